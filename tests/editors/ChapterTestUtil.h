#pragma once

#include "FixtureBuilder.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace velmora::test {

// Two editions. The first has a chapter with an end, one without a display and a last one
// without an end; the second has a chapter past the end of a three-second film (no frame can be
// grabbed there) listed between two that have frames.
inline QString TwoEditionChaptersXml()
{
    const auto Atom = [](const QString &UID, const QString &Start, const QString &End, const QString &Name,
                         const QString &Language) {
        QString Text = QStringLiteral("<ChapterAtom><ChapterUID>%1</ChapterUID><ChapterTimeStart>%2</ChapterTimeStart>")
                           .arg(UID, Start);
        if (!End.isEmpty())
            Text += QStringLiteral("<ChapterTimeEnd>%1</ChapterTimeEnd>").arg(End);
        if (!Name.isEmpty())
            Text += QStringLiteral("<ChapterDisplay><ChapterString>%1</ChapterString><ChapterLanguage>%2</ChapterLanguage>"
                                   "</ChapterDisplay>")
                        .arg(Name, Language);
        return Text + QStringLiteral("</ChapterAtom>");
    };
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Chapters><EditionEntry><EditionUID>1001</EditionUID>") +
           Atom("11", "00:00:00.000000000", "00:00:01.250000000", "Intro", "eng") +
           Atom("12", "00:00:01.500000000", {}, {}, {}) + Atom("13", "00:00:02.000000000", {}, "Outro", "ger") +
           QStringLiteral("</EditionEntry><EditionEntry><EditionUID>2002</EditionUID>") +
           Atom("21", "00:00:00.000000000", {}, "Cut start", "eng") + Atom("22", "00:00:50.000000000", {}, "Lost", "eng") +
           Atom("23", "00:00:02.000000000", {}, "Cut end", "eng") + QStringLiteral("</EditionEntry></Chapters>\n");
}

// A three-second film titled "Film" at level 50, with the two editions above or without chapters.
inline QString MakeChapterFilm(FixtureBuilder &Builder, bool WithChapters = true)
{
    FixtureRecipe Recipe;
    Recipe.Seconds = 3;
    Recipe.TagsXml = QStringLiteral("<?xml version=\"1.0\"?>\n<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue>"
                                    "</Targets><Simple><Name>TITLE</Name><String>Film</String></Simple></Tag></Tags>\n");
    if (WithChapters)
        Recipe.ChaptersXml = TwoEditionChaptersXml();
    const QString Media = Builder.Make(Recipe);
    if (Media.isEmpty())
        qWarning("%s", qPrintable(Builder.LastError()));
    return Media;
}

// Every simple tag of the file as mkvextract writes it: "level edition chapter NAME=value", the
// edition and chapter "-" when the tag has none; sorted.
inline QStringList ExtractedTagLines(const QString &Media)
{
    const ToolRun Run = FixtureBuilder::Run(QStringLiteral("mkvextract"), {QStringLiteral("tags"), Media});
    if (Run.ExitCode != 0)
        return {QStringLiteral("<mkvextract failed>")};
    QStringList Lines;
    QXmlStreamReader Xml(Run.Output);
    QString Level, Edition, Chapter, Name;
    QStringList Pending;
    while (!Xml.atEnd()) {
        Xml.readNext();
        const QString Element = Xml.name().toString();
        if (Xml.isStartElement()) {
            if (Element == QLatin1String("Tag")) {
                Level = QStringLiteral("50");
                Edition = Chapter = QStringLiteral("-");
                Pending.clear();
            } else if (Element == QLatin1String("TargetTypeValue")) {
                Level = Xml.readElementText();
            } else if (Element == QLatin1String("EditionUID")) {
                Edition = Xml.readElementText();
            } else if (Element == QLatin1String("ChapterUID")) {
                Chapter = Xml.readElementText();
            } else if (Element == QLatin1String("Name")) {
                Name = Xml.readElementText();
            } else if (Element == QLatin1String("String")) {
                Pending << Name + QLatin1Char('=') + Xml.readElementText();
            }
        } else if (Xml.isEndElement() && Element == QLatin1String("Tag")) {
            for (const QString &Simple : Pending)
                Lines << QStringLiteral("%1 %2 %3 %4").arg(Level, Edition, Chapter, Simple);
        }
    }
    if (Xml.hasError())
        return {QStringLiteral("<unreadable tags>")};
    Lines.sort();
    return Lines;
}

} // namespace velmora::test
