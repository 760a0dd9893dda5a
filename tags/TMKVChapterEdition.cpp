/*
 * Clear frees the chapters; the lookup scans them in order and answers the first exact UID match.
 */
#include "TMKVChapterEdition.h"

namespace velmora {

void TMKVChapterEdition::Clear()
{
    Chapters.clear();
}

int TMKVChapterEdition::FindChapterUIDIndex(const QString &ChapterUID) const
{
    for (size_t i = 0; i < Chapters.size(); ++i) {
        if (Chapters[i]->ChapterUID == ChapterUID)
            return int(i);
    }
    return -1;
}

} // namespace velmora
