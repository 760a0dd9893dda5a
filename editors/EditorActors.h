#pragma once

#include <QString>

#include <vector>

namespace velmora {

class TMKVRootTag;
class TMKVTag;
class TMKVTags;

// Where the actors list of the video editor lives: the root tags whose level, edition, chapter
// and track targets equal these four texts exactly (a missing target reads as empty).
struct TActorScope
{
    QString TargetTypeValue;
    QString EditionUID;
    QString ChapterUID;
    QString TrackUID;
};

struct TActorRow
{
    QString Name;
    QString Character;

    bool operator==(const TActorRow &) const = default;
};

// What the actors list shows for a row the user added and has not named yet. Never a name: a
// row still holding it is not written (DeleteActorPlaceholders).
extern const QString ActorNamePlaceholder;
extern const QString ActorCharacterPlaceholder;

bool RootTagInActorScope(const TMKVRootTag &RootTag, const TActorScope &Scope);

// One row per ACTOR SimpleTag (ASCII case ignored) of the root tags in scope, in document order:
// its value and the value of its CHARACTER child. One walk over the document.
std::vector<TActorRow> ListActors(const TMKVTags &MKVTags, const TActorScope &Scope);

// The ACTOR tag of row Index (0-based) counted the same way; nullptr when there is none.
TMKVTag *FindActorTagByIndex(const TMKVTags &MKVTags, const TActorScope &Scope, int Index);
// Its root tag and its position in the root tag's SimpleTags; false with nullptr and -1 when
// there is no such row.
bool FindActorTagAndRootByIndex(const TMKVTags &MKVTags, const TActorScope &Scope, int Index,
                                TMKVRootTag *&RootTag, int &TagIndex);

// Sets the document's context to the scope's edition, chapter and track, and appends an ACTOR
// SimpleTag with Value to the root tag of the scope, created when there is none.
TMKVTag *AddActorTag(TMKVTags &MKVTags, const TActorScope &Scope, const QString &Value);

// Frees the ACTOR tag of row Index with its children; false when there is no such row.
bool DeleteActorTag(TMKVTags &MKVTags, const TActorScope &Scope, int Index);

// The ACTOR tags of rows A and B change places, each taking the other's position in its root
// tag (the two may lie in different root tags). False when either row does not exist.
bool SwapActorTags(TMKVTags &MKVTags, const TActorScope &Scope, int A, int B);

// Every ACTOR SimpleTag of the scope's level in the scope's context is deleted.
void ClearActorTags(TMKVTags &MKVTags, const TActorScope &Scope);

// Deletes the ACTOR SimpleTags whose value is ActorNamePlaceholder and the CHARACTER children
// whose value is ActorCharacterPlaceholder, anywhere in the document; answers how many.
int DeleteActorPlaceholders(TMKVTags &MKVTags);

} // namespace velmora
