#pragma once

#include "TMKVTag.h"
#include "TMKVTarget.h"

#include <memory>
#include <vector>

namespace velmora {

class TMKVTags;

// One Tag element: a Targets block and the SimpleTags below it. The node-level parent of a root
// tag is the root tag itself; its owner is the document, held in the Parent field declared here.
class TMKVRootTag : public TMKVTag
{
public:
    explicit TMKVRootTag(TMKVTags *Parent);
    ~TMKVRootTag() override;

    TMKVTags *Parent = nullptr; // hides the node-level parent on purpose
    std::vector<std::unique_ptr<TMKVTarget>> Targets;

    void Clear() override;
    bool ClearTargets();
    TMKVTarget *AddTarget(const QString &Name, const QString &Value);
    TMKVTarget *FindTarget(const QString &Name) const;
    bool DeleteTarget(const TMKVTarget *Target);

    QString GetTargetTypeValue() const;
    QString GetTargetEdition() const;
    QString GetTargetChapter() const;
    QString GetTargetTrackUID() const;
    bool SetTargetTypeValue(const QString &TargetTypeValue);

    using TMKVTagBase::Delete;
    // Frees this root tag through its document; it must not be used afterwards.
    bool Delete() override;

    using TMKVTag::Assign;
    bool Assign(const TMKVRootTag *RootTag);

private:
    QString TargetValue(const QString &Name) const;
};

} // namespace velmora
