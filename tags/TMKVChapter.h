#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace velmora {

// One title of a chapter in one language.
struct TMKVChapterDisplay
{
    QString ChapterString;
    QString ChapterLanguage;
};

// One chapter atom; its texts are kept exactly as the tool wrote them.
class TMKVChapter
{
public:
    TMKVChapter() = default;
    TMKVChapter(const TMKVChapter &) = delete;
    TMKVChapter &operator=(const TMKVChapter &) = delete;

    QString ChapterUID;
    QString ChapterTimeStart; // HH:MM:SS.nnnnnnnnn
    QString ChapterTimeEnd;
    QString ChapterFlagHidden;
    QString ChapterFlagEnabled;
    std::vector<std::unique_ptr<TMKVChapterDisplay>> Displays;

    void Clear();
};

} // namespace velmora
