#pragma once

#include "TMKVChapter.h"

#include <QString>

#include <memory>
#include <vector>

namespace velmora {

class TMKVChapterEdition
{
public:
    TMKVChapterEdition() = default;
    TMKVChapterEdition(const TMKVChapterEdition &) = delete;
    TMKVChapterEdition &operator=(const TMKVChapterEdition &) = delete;

    QString EditionUID;
    int EditionFlagHidden = 0;
    int EditionFlagDefault = 0;
    std::vector<std::unique_ptr<TMKVChapter>> Chapters;

    void Clear();

    // Position of the first chapter whose UID is exactly ChapterUID, case included; -1 if none.
    int FindChapterUIDIndex(const QString &ChapterUID) const;
};

} // namespace velmora
