#pragma once

#include <QString>

namespace velmora {

class TMKVRootTag;

// One entry of a Targets block; UIDs and levels stay text, as they are only ever passed through.
class TMKVTarget
{
public:
    explicit TMKVTarget(TMKVRootTag *Parent);
    TMKVTarget(const TMKVTarget &) = delete;
    TMKVTarget &operator=(const TMKVTarget &) = delete;

    QString Name;
    QString Value;
    TMKVRootTag *Parent = nullptr;

    // Frees this target through its root tag; the target must not be used afterwards.
    bool Delete();
};

} // namespace velmora
