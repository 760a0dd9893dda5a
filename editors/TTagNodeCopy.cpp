/*
 * Keeps one deep copy, shared by the whole program, of either a root tag or a SimpleTag. Each copy
 * call builds the new copy before clearing the old one, so if Assign throws, the previous copy
 * stays.
 */
#include "TTagNodeCopy.h"

#include "TMKVRootTag.h"

namespace velmora {

TTagNodeCopy &TTagNodeCopy::Instance()
{
    static TTagNodeCopy Copy;
    return Copy;
}

void TTagNodeCopy::CopyRootTag(const TMKVRootTag &RootTag)
{
    auto Copy = std::make_unique<TMKVRootTag>(nullptr);
    Copy->Assign(&RootTag);
    Clear();
    FRootTag = std::move(Copy);
}

void TTagNodeCopy::CopyTag(const TMKVTag &Tag)
{
    auto Copy = std::make_unique<TMKVTag>(nullptr);
    Copy->Assign(&Tag);
    Clear();
    FTag = std::move(Copy);
}

void TTagNodeCopy::Clear()
{
    FRootTag.reset();
    FTag.reset();
}

} // namespace velmora
