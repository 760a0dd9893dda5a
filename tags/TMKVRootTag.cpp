/*
 * Implements a Tag element as a tag node that is its own node-level parent and owns a list of
 * target name/value pairs. The targets are held by unique_ptr, so ClearTargets, DeleteTarget and
 * Assign free them. The Get readers find a target by name through FindTarget and return an empty
 * string when it is absent. Delete asks the owning document to remove the tag.
 */
#include "TMKVRootTag.h"

#include "TMKVTags.h"
#include "TagNames.h"

namespace velmora {

TMKVRootTag::TMKVRootTag(TMKVTags *Parent) : TMKVTag(nullptr), Parent(Parent)
{
    // This is set in the body because the base is built with nullptr. With the node parent
    // pointing at itself, TMKVTagBase::Delete returns false for a root tag instead of removing it
    // from some node.
    TMKVTagBase::Parent = this;
}

TMKVRootTag::~TMKVRootTag()
{
    ClearTargets();
}

void TMKVRootTag::Clear()
{
    ClearTargets();
    TMKVTag::Clear();
}

bool TMKVRootTag::ClearTargets()
{
    Targets.clear();
    return true;
}

TMKVTarget *TMKVRootTag::AddTarget(const QString &Name, const QString &Value)
{
    auto Target = std::make_unique<TMKVTarget>(this);
    Target->Name = Name;
    Target->Value = Value;
    Targets.push_back(std::move(Target));
    return Targets.back().get();
}

TMKVTarget *TMKVRootTag::FindTarget(const QString &Name) const
{
    for (const auto &Target : Targets) {
        // The first match in insertion order wins, so with duplicate names the later targets stay
        // hidden from FindTarget and the getters.
        if (NamesMatch(Target->Name, Name))
            return Target.get();
    }
    return nullptr;
}

bool TMKVRootTag::DeleteTarget(const TMKVTarget *Target)
{
    for (auto It = Targets.begin(); It != Targets.end(); ++It) {
        if (It->get() == Target) {
            Targets.erase(It);
            return true;
        }
    }
    return false;
}

QString TMKVRootTag::TargetValue(const QString &Name) const
{
    const TMKVTarget *Target = FindTarget(Name);
    return Target ? Target->Value : QString();
}

QString TMKVRootTag::GetTargetTypeValue() const
{
    return TargetValue(QStringLiteral("TargetTypeValue"));
}

QString TMKVRootTag::GetTargetEdition() const
{
    return TargetValue(QStringLiteral("EditionUID"));
}

QString TMKVRootTag::GetTargetChapter() const
{
    return TargetValue(QStringLiteral("ChapterUID"));
}

QString TMKVRootTag::GetTargetTrackUID() const
{
    return TargetValue(QStringLiteral("TrackUID"));
}

bool TMKVRootTag::SetTargetTypeValue(const QString &TargetTypeValue)
{
    TMKVTarget *Target = FindTarget(QStringLiteral("TargetTypeValue"));
    if (Target) {
        // An empty value removes an existing TargetTypeValue target and returns true; when no such
        // target exists, false is returned and nothing is added.
        if (TargetTypeValue.isEmpty())
            DeleteTarget(Target);
        else
            Target->Value = TargetTypeValue;
        return true;
    }
    if (TargetTypeValue.isEmpty())
        return false;
    AddTarget(QStringLiteral("TargetTypeValue"), TargetTypeValue);
    return true;
}

bool TMKVRootTag::Delete()
{
    // Without an owning document nothing happens and false is returned.
    return Parent ? Parent->Delete(this) : false;
}

bool TMKVRootTag::Assign(const TMKVRootTag *RootTag)
{
    // The source is a root tag, so TMKVTag::Assign copies only its child tags and leaves this
    // tag's strings as they were.
    TMKVTag::Assign(static_cast<const TMKVTag *>(RootTag));
    // On self-assignment the return comes before ClearTargets, which would otherwise wipe the very
    // targets about to be copied.
    if (RootTag == this)
        return true;
    ClearTargets();
    if (RootTag) {
        for (const auto &Target : RootTag->Targets)
            AddTarget(Target->Name, Target->Value);
    }
    return true;
}

} // namespace velmora
