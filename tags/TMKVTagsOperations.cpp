#include "TMKVChapters.h"
#include "TMKVTags.h"
#include "TagNames.h"
#include "WholeNumbers.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace velmora {

namespace {

const QString TargetTypeValueName = QStringLiteral("TargetTypeValue");

// The four values that address a root tag. Other targets (TargetType, AttachmentUID) play no part.
struct TAddress
{
    QString Level;
    QString Edition;
    QString Chapter;
    QString TrackUID;

    static TAddress Of(const TMKVRootTag &RootTag)
    {
        return {RootTag.GetTargetTypeValue(), RootTag.GetTargetEdition(), RootTag.GetTargetChapter(),
                RootTag.GetTargetTrackUID()};
    }
};

TAddress Wanted(const TMKVTags &Document, const QString &TargetTypeValue)
{
    return {TargetTypeValue, Document.ContextEdition, Document.ContextChapter, Document.ContextTrackUID};
}

// Identical texts, case included; a null and an empty text are the same.
bool FitsExactly(const TMKVRootTag &RootTag, const TAddress &Address)
{
    const TAddress Own = TAddress::Of(RootTag);
    return Own.Level == Address.Level && Own.Edition == Address.Edition && Own.Chapter == Address.Chapter &&
           Own.TrackUID == Address.TrackUID;
}

bool FitsByName(const TMKVRootTag &RootTag, const TAddress &Address)
{
    const TAddress Own = TAddress::Of(RootTag);
    return NamesMatch(Own.Level, Address.Level) && NamesMatch(Own.Edition, Address.Edition) &&
           NamesMatch(Own.Chapter, Address.Chapter) && NamesMatch(Own.TrackUID, Address.TrackUID);
}

std::unique_ptr<TMKVRootTag> NewRootTag(TMKVTags *Document, const TAddress &Address)
{
    auto RootTag = std::make_unique<TMKVRootTag>(Document);
    if (!Address.Level.isEmpty())
        RootTag->AddTarget(TargetTypeValueName, Address.Level);
    if (!Address.Edition.isEmpty())
        RootTag->AddTarget(QStringLiteral("EditionUID"), Address.Edition);
    if (!Address.Chapter.isEmpty())
        RootTag->AddTarget(QStringLiteral("ChapterUID"), Address.Chapter);
    if (!Address.TrackUID.isEmpty())
        RootTag->AddTarget(QStringLiteral("TrackUID"), Address.TrackUID);
    return RootTag;
}

// Where a root tag stands in the sorted document, worked out once per root tag so that the
// comparison itself is cheap and a valid ordering.
struct TSortKey
{
    int Level;            // higher first; no level or not a number ranks above every level
    quint64 TrackUID;     // 0 (none) first, then ascending
    int EditionIndex;     // position of the edition in the file, -1 when it has none there
    int ChapterIndex;     // position of the chapter in that edition, -1 when not there

    bool operator<(const TSortKey &Other) const
    {
        if (Level != Other.Level)
            return Level > Other.Level;
        if (TrackUID != Other.TrackUID)
            return TrackUID < Other.TrackUID;
        if (EditionIndex != Other.EditionIndex)
            return EditionIndex < Other.EditionIndex;
        return ChapterIndex < Other.ChapterIndex;
    }
};

// The chapter positions of a file as hash look-ups, so keying n root tags costs n look-ups rather
// than n scans of the chapter lists. Gives the same order as TMKVChapters::CompareTargets: tags of
// different editions go by the editions' positions, tags of one edition by their chapters'
// positions in it, and tags of one edition the file does not have are all equal.
class TChapterPositions
{
public:
    explicit TChapterPositions(const TMKVChapters &Chapters)
    {
        FChapters.resize(Chapters.Editions.size());
        for (size_t e = 0; e < Chapters.Editions.size(); ++e) {
            const TMKVChapterEdition &Edition = *Chapters.Editions[e];
            // A UID that comes again names its first edition, and a chapter UID its first chapter.
            if (FEditions.contains(Edition.EditionUID))
                continue;
            FEditions.insert(Edition.EditionUID, int(e));
            auto &Positions = FChapters[e];
            for (size_t c = Edition.Chapters.size(); c-- > 0;)
                Positions.insert(Edition.Chapters[c]->ChapterUID, int(c));
        }
    }

    void Place(const TMKVRootTag &RootTag, TSortKey &Key) const
    {
        Key.EditionIndex = FEditions.value(RootTag.GetTargetEdition(), -1);
        Key.ChapterIndex =
            Key.EditionIndex < 0 ? 0 : FChapters[size_t(Key.EditionIndex)].value(RootTag.GetTargetChapter(), -1);
    }

private:
    QHash<QString, int> FEditions;
    std::vector<QHash<QString, int>> FChapters;
};

class TContextGuard
{
public:
    explicit TContextGuard(TMKVTags &Document)
        : FDocument(Document), FEdition(Document.ContextEdition), FChapter(Document.ContextChapter),
          FTrackUID(Document.ContextTrackUID)
    {
    }
    ~TContextGuard()
    {
        FDocument.ContextEdition = FEdition;
        FDocument.ContextChapter = FChapter;
        FDocument.ContextTrackUID = FTrackUID;
    }
    TContextGuard(const TContextGuard &) = delete;
    TContextGuard &operator=(const TContextGuard &) = delete;

private:
    TMKVTags &FDocument;
    QString FEdition;
    QString FChapter;
    QString FTrackUID;
};

} // namespace

TMKVRootTag *TMKVTags::FindRootTag(const QString &TargetTypeValue) const
{
    const TAddress Address = Wanted(*this, TargetTypeValue);
    for (const auto &RootTag : Tags) {
        if (!RootTag->Targets.empty() && FitsExactly(*RootTag, Address))
            return RootTag.get();
    }
    return nullptr;
}

TMKVTag *TMKVTags::FindRootTagByName(const QString &Name, const QString &TargetTypeValue) const
{
    const TAddress Address = Wanted(*this, TargetTypeValue);
    for (const auto &RootTag : Tags) {
        if (!FitsByName(*RootTag, Address))
            continue;
        if (TMKVTag *Tag = RootTag->FindTagByName(Name))
            return Tag;
    }
    return nullptr;
}

TMKVRootTag *TMKVTags::FindRootTagByTargetList(const std::vector<std::unique_ptr<TMKVTarget>> *TargetList) const
{
    for (const auto &RootTag : Tags) {
        if (&RootTag->Targets == TargetList)
            return RootTag.get();
    }
    return nullptr;
}

TMKVRootTag *TMKVTags::FindRootTagByTagList(const TMKVTagList *TagList) const
{
    for (const auto &RootTag : Tags) {
        if (&RootTag->Tags == TagList)
            return RootTag.get();
    }
    return nullptr;
}

QString TMKVTags::GetText(const QString &Name, const QString &TargetTypeValue) const
{
    const TAddress Address = Wanted(*this, TargetTypeValue);
    for (const auto &RootTag : Tags) {
        if (!FitsByName(*RootTag, Address))
            continue;
        const QString Value = RootTag->FindValueByName(Name);
        if (!Value.isEmpty())
            return Value;
    }
    return {};
}

TMKVTag *TMKVTags::SetText(const QString &Name, const QString &Value, const QString &TargetTypeValue)
{
    const TAddress Address = Wanted(*this, TargetTypeValue);
    for (const auto &RootTag : Tags) {
        if (!FitsByName(*RootTag, Address))
            continue;
        if (TMKVTag *Tag = RootTag->FindTagByName(Name)) {
            Tag->Value = Value;
            return Tag;
        }
        return RootTag->SetValueByName(Name, Value);
    }
    auto RootTag = NewRootTag(this, Address);
    TMKVTag *Tag = RootTag->SetValueByName(Name, Value);
    Tags.push_back(std::move(RootTag));
    return Tag;
}

bool TMKVTags::DeleteTag(int Index)
{
    if (Index < 0 || size_t(Index) >= Tags.size())
        throw std::out_of_range("root tag index out of range");
    Tags.erase(Tags.begin() + Index);
    return true;
}

bool TMKVTags::DeleteAllTags()
{
    if (Tags.empty())
        return false;
    Tags.clear();
    return true;
}

bool TMKVTags::DeleteTagByName(const QString &Name, const QString &TargetTypeValue)
{
    TMKVRootTag *RootTag = FindRootTag(TargetTypeValue);
    return RootTag && RootTag->DeleteAllTagsByName(Name);
}

bool TMKVTags::DeleteTagByNameAll(const QString &Name, const QString &TargetTypeValue)
{
    bool Result = false;
    for (const auto &RootTag : Tags) {
        const bool LevelFits = std::any_of(RootTag->Targets.begin(), RootTag->Targets.end(), [&](const auto &T) {
            return NamesMatch(T->Name, TargetTypeValueName) && NamesMatch(T->Value, TargetTypeValue);
        });
        if (!LevelFits || RootTag->GetTargetEdition() != ContextEdition ||
            RootTag->GetTargetChapter() != ContextChapter || RootTag->GetTargetTrackUID() != ContextTrackUID)
            continue;
        if (!RootTag->Tags.empty())
            Result = true;
        RootTag->DeleteAllTagsByName(Name);
    }
    return Result;
}

TMKVRootTag *TMKVTags::AddRootTag(const QString &TargetTypeValue)
{
    Tags.push_back(NewRootTag(this, Wanted(*this, TargetTypeValue)));
    return Tags.back().get();
}

void TMKVTags::SortByTarget()
{
    // The chapter order only tells apart root tags that name an edition or a chapter; without
    // one, every root tag gets the same place from it, and reading the file's chapters (a tool
    // run per sort, so per save and per reload) would change nothing.
    const bool ChapterTargets = std::any_of(Tags.cbegin(), Tags.cend(), [](const auto &RootTag) {
        return !RootTag->GetTargetEdition().isEmpty() || !RootTag->GetTargetChapter().isEmpty();
    });
    TMKVChapters Chapters;
    if (ChapterTargets && !FileName.isEmpty() && QFileInfo(FileName).isFile())
        Chapters.LoadFromFile(FileName); // a failed load leaves no editions: no chapter order
    const TChapterPositions Positions(Chapters);

    std::vector<std::pair<TSortKey, std::unique_ptr<TMKVRootTag>>> Keyed;
    Keyed.reserve(Tags.size());
    for (auto &RootTag : Tags) {
        TSortKey Key{};
        Key.Level = ToIntDef(RootTag->GetTargetTypeValue(), std::numeric_limits<int>::max());
        Key.TrackUID = ToUInt64Def(RootTag->GetTargetTrackUID(), 0);
        Positions.Place(*RootTag, Key);
        Keyed.emplace_back(Key, std::move(RootTag));
    }
    std::stable_sort(Keyed.begin(), Keyed.end(),
                     [](const auto &Left, const auto &Right) { return Left.first < Right.first; });
    for (size_t i = 0; i < Keyed.size(); ++i)
        Tags[i] = std::move(Keyed[i].second);
}

int TMKVTags::UnifySameTargets()
{
    // Each root tag joins the first earlier one with the same address; moving the SimpleTags
    // forward in document order leaves every group's SimpleTags in its first root tag, in order.
    QHash<QStringList, TMKVRootTag *> First;
    std::vector<bool> Joined(Tags.size(), false);
    int Count = 0;
    for (size_t i = 0; i < Tags.size(); ++i) {
        const TAddress A = TAddress::Of(*Tags[i]);
        TMKVRootTag *&Keeper = First[QStringList{A.Level, A.Edition, A.Chapter, A.TrackUID}];
        if (!Keeper) {
            Keeper = Tags[i].get();
            continue;
        }
        for (auto &Tag : Tags[i]->Tags) {
            Tag->Parent = static_cast<TMKVTagBase *>(Keeper);
            Keeper->Tags.push_back(std::move(Tag));
        }
        Tags[i]->Tags.clear();
        Joined[i] = true;
        ++Count;
    }
    if (Count > 0) {
        size_t Kept = 0;
        for (size_t i = 0; i < Tags.size(); ++i) {
            if (!Joined[i])
                Tags[Kept++] = std::move(Tags[i]);
        }
        Tags.resize(Kept);
    }
    return Count;
}

bool TMKVTags::MergeTags(const TMKVTags *MKVTags, TMKVMergeMode MergeMode)
{
    if (!MKVTags)
        return true;
    const TContextGuard Guard(*this);
    // Counted once: merging a document into itself appends root tags that must not be merged again.
    const size_t Count = MKVTags->Tags.size();
    for (size_t i = 0; i < Count; ++i) {
        const TMKVRootTag &Source = *MKVTags->Tags[i];
        ContextEdition = Source.GetTargetEdition();
        ContextChapter = Source.GetTargetChapter();
        ContextTrackUID = Source.GetTargetTrackUID();
        const QString Level = Source.GetTargetTypeValue();
        TMKVRootTag *RootTag = FindRootTag(Level);
        if (!RootTag)
            RootTag = AddRootTag(Level);
        RootTag->TMKVTagBase::MergeTags(&Source, MergeMode);
    }
    return true;
}

void TMKVTags::NormalizeTags()
{
    UnifySameTargets();
    DeleteAllDuplicateTags(0);
    SortByTarget();
}

int TMKVTags::DeleteAllDuplicateTags(TMKVDuplicateIgnoreTypes IgnoreTypes)
{
    int Count = 0;
    for (size_t i = Tags.size(); i-- > 0;)
        Count += Tags[i]->DeleteAllDuplicateTags(IgnoreTypes);
    return Count;
}

bool SetDefaultTargetTypeValue(TMKVTags &MKVTags, const QString &TargetTypeValue)
{
    for (const auto &RootTag : MKVTags.Tags) {
        const QString Level = RootTag->GetTargetTypeValue();
        if (Level.isEmpty() || Level == QLatin1String("0"))
            RootTag->SetTargetTypeValue(TargetTypeValue);
    }
    return true;
}

} // namespace velmora
