/*
 * Keeps the video editor's actors list as ACTOR SimpleTags of the root tags in one scope, matched
 * by level, edition, chapter and track. Rows are counted by a single walk in document order. A row
 * number used by find, delete and swap therefore means the same tag ListActors showed at that
 * position, as long as the document does not change between the calls. Adding and clearing first
 * set the document's context to the scope, while placeholder removal works over the whole document
 * regardless of scope.
 */
#include "EditorActors.h"

#include "TMKVTags.h"
#include "TagNames.h"

namespace velmora {

const QString ActorNamePlaceholder = QStringLiteral("> Enter actor's name <");
const QString ActorCharacterPlaceholder = QStringLiteral("> Click here to enter a name <");

namespace {

const QString ActorName = QStringLiteral("ACTOR");
const QString CharacterName = QStringLiteral("CHARACTER");

bool IsNamed(const QString &Name, const QString &Upper)
{
    return NamesMatch(Name, Upper);
}

// Calls Visit(RootTag, Position) for each ACTOR tag in scope, in row order, until it answers false.
template <typename F>
void ForEachActor(const TMKVTags &MKVTags, const TActorScope &Scope, F Visit)
{
    for (const auto &RootTag : MKVTags.Tags) {
        if (!RootTagInActorScope(*RootTag, Scope))
            continue;
        // Only direct SimpleTags of a root tag count: an ACTOR nested inside another SimpleTag is
        // never a row.
        for (int i = 0; i < int(RootTag->Tags.size()); ++i)
            if (IsNamed(RootTag->Tags[size_t(i)]->Name, ActorName) && !Visit(*RootTag, i))
                return;
    }
}

void SetContext(TMKVTags &MKVTags, const TActorScope &Scope)
{
    MKVTags.ContextEdition = Scope.EditionUID;
    MKVTags.ContextChapter = Scope.ChapterUID;
    MKVTags.ContextTrackUID = Scope.TrackUID;
}

} // namespace

bool RootTagInActorScope(const TMKVRootTag &RootTag, const TActorScope &Scope)
{
    return RootTag.GetTargetTypeValue() == Scope.TargetTypeValue && RootTag.GetTargetEdition() == Scope.EditionUID &&
           RootTag.GetTargetChapter() == Scope.ChapterUID && RootTag.GetTargetTrackUID() == Scope.TrackUID;
}

std::vector<TActorRow> ListActors(const TMKVTags &MKVTags, const TActorScope &Scope)
{
    std::vector<TActorRow> Rows;
    ForEachActor(MKVTags, Scope, [&Rows](TMKVRootTag &RootTag, int Position) {
        const TMKVTag &Actor = *RootTag.Tags[size_t(Position)];
        Rows.push_back({Actor.Value, Actor.FindValueByName(CharacterName)});
        return true;
    });
    return Rows;
}

bool FindActorTagAndRootByIndex(const TMKVTags &MKVTags, const TActorScope &Scope, int Index,
                                TMKVRootTag *&RootTag, int &TagIndex)
{
    RootTag = nullptr;
    TagIndex = -1;
    if (Index < 0)
        return false;
    // Row counts the actors seen so far. For Index 2 the visitor passes rows 0 and 1, stores row 2
    // and stops the walk; an Index past the last row leaves RootTag null and answers false.
    int Row = 0;
    ForEachActor(MKVTags, Scope, [&](TMKVRootTag &Root, int Position) {
        if (Row++ < Index)
            return true;
        RootTag = &Root;
        TagIndex = Position;
        return false;
    });
    return RootTag != nullptr;
}

TMKVTag *FindActorTagByIndex(const TMKVTags &MKVTags, const TActorScope &Scope, int Index)
{
    TMKVRootTag *RootTag = nullptr;
    int TagIndex = -1;
    if (!FindActorTagAndRootByIndex(MKVTags, Scope, Index, RootTag, TagIndex))
        return nullptr;
    return RootTag->Tags[size_t(TagIndex)].get();
}

TMKVTag *AddActorTag(TMKVTags &MKVTags, const TActorScope &Scope, const QString &Value)
{
    // The context is set before the root tag is looked up or created, so both calls run with the
    // scope's edition, chapter and track.
    SetContext(MKVTags, Scope);
    TMKVRootTag *RootTag = MKVTags.FindRootTag(Scope.TargetTypeValue);
    if (!RootTag)
        RootTag = MKVTags.AddRootTag(Scope.TargetTypeValue);
    return RootTag->AddValueByName(ActorName, Value);
}

bool DeleteActorTag(TMKVTags &MKVTags, const TActorScope &Scope, int Index)
{
    TMKVRootTag *RootTag = nullptr;
    int TagIndex = -1;
    if (!FindActorTagAndRootByIndex(MKVTags, Scope, Index, RootTag, TagIndex))
        return false;
    return RootTag->DeleteTag(TagIndex);
}

bool SwapActorTags(TMKVTags &MKVTags, const TActorScope &Scope, int A, int B)
{
    TMKVRootTag *RootA = nullptr;
    TMKVRootTag *RootB = nullptr;
    int IndexA = -1;
    int IndexB = -1;
    if (!FindActorTagAndRootByIndex(MKVTags, Scope, A, RootA, IndexA) ||
        !FindActorTagAndRootByIndex(MKVTags, Scope, B, RootB, IndexB))
        return false;
    // Swapping the owning pointers moves the tags, and each then gets the parent of its new place
    // because the two root tags may differ; A equal to B swaps a tag with itself.
    std::swap(RootA->Tags[size_t(IndexA)], RootB->Tags[size_t(IndexB)]);
    RootA->Tags[size_t(IndexA)]->TMKVTagBase::Parent = RootA;
    RootB->Tags[size_t(IndexB)]->TMKVTagBase::Parent = RootB;
    return true;
}

void ClearActorTags(TMKVTags &MKVTags, const TActorScope &Scope)
{
    SetContext(MKVTags, Scope);
    MKVTags.DeleteTagByNameAll(ActorName, Scope.TargetTypeValue);
}

int DeleteActorPlaceholders(TMKVTags &MKVTags)
{
    int Deleted = 0;
    for (const auto &RootTag : MKVTags.Tags) {
        TMKVTagList &Tags = RootTag->Tags;
        // Walking backwards keeps the indices not yet visited valid while entries are erased
        // behind them.
        for (size_t i = Tags.size(); i-- > 0;) {
            TMKVTag &Tag = *Tags[i];
            if (!IsNamed(Tag.Name, ActorName))
                continue;
            // An unnamed actor goes with all its children, so its CHARACTER is not looked at; only
            // named actors can lose a placeholder character.
            if (Tag.Value == ActorNamePlaceholder) {
                Tags.erase(Tags.begin() + qsizetype(i));
                ++Deleted;
                continue;
            }
            for (size_t j = Tag.Tags.size(); j-- > 0;)
                if (IsNamed(Tag.Tags[j]->Name, CharacterName) && Tag.Tags[j]->Value == ActorCharacterPlaceholder) {
                    Tag.Tags.erase(Tag.Tags.begin() + qsizetype(j));
                    ++Deleted;
                }
        }
    }
    return Deleted;
}

} // namespace velmora
