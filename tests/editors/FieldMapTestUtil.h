/*
 * Test helpers that turn compact text into a tag document and back, and that reach the fields of a
 * TTagFieldValues record by name. BuildDocument splits each line into targets and a tag list and
 * hands the list to BuildTags, which recurses into braces. DumpLines prints a document in that
 * same line form, so a table can give one document both as input and as expected output.
 * FieldAccess maps each field name to member pointers, and Shown and Assign use that same map to
 * read and write a field as text.
 */
#pragma once

#include "../tags/TagTestUtil.h"
#include "TTagFieldValues.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace velmora::test {

// Tags "A=1;B=2{C=3;D=4}" below Parent; a value cannot hold ';', '{', '}'.
inline void BuildTags(TMKVTagBase &Parent, QStringView Text)
{
    // The split happens only at top-level ';'. Depth counts open braces, so a ';' inside a child
    // list stays part of the current item: "A=1;B=2{C=3;D=4}" gives the items "A=1" and
    // "B=2{C=3;D=4}".
    qsizetype Pos = 0;
    while (Pos < Text.size()) {
        qsizetype End = Pos;
        int Depth = 0;
        while (End < Text.size() && (Depth > 0 || Text[End] != QLatin1Char(';'))) {
            if (Text[End] == QLatin1Char('{'))
                ++Depth;
            else if (Text[End] == QLatin1Char('}'))
                --Depth;
            ++End;
        }
        // An item that ends in '}' carries children, which are the text between its first '{' and
        // its last character. For example, "B=2{C=3;D=4}" gives Children "C=3;D=4" and Item "B=2".
        QStringView Item = Text.mid(Pos, End - Pos);
        QStringView Children;
        if (Item.endsWith(QLatin1Char('}'))) {
            const qsizetype Brace = Item.indexOf(QLatin1Char('{'));
            Children = Item.mid(Brace + 1, Item.size() - Brace - 2);
            Item = Item.left(Brace);
        }
        // The name is the text before the first '=' and the value is everything after it, so a
        // value may itself contain '='.
        const qsizetype Equal = Item.indexOf(QLatin1Char('='));
        TMKVTag *Tag = AddTag(Parent, Item.left(Equal).toString(), Item.mid(Equal + 1).toString());
        // With empty Children the recursive call adds nothing, because its loop does not run on an
        // empty view.
        BuildTags(*Tag, Children);
        // This steps past the ';' that ended the item; after the last item End equals the size, so
        // the loop stops.
        Pos = End + 1;
    }
}

// A document from lines "Name=Value,Name=Value: TAG=value;TAG=value{CHILD=value}", the form
// Dump() prints; a line starting with ": " is a root tag without targets.
inline void BuildDocument(TMKVTags &Document, const QStringList &Lines)
{
    for (const QString &Line : Lines) {
        // Without ": " the whole line is targets and the root tag gets no child tags. A line that
        // starts with ": " gives empty targets.
        const qsizetype Colon = Line.indexOf(QLatin1String(": "));
        const QString Targets = Colon < 0 ? Line : Line.left(Colon);
        QList<QPair<QString, QString>> Pairs;
        // Each target "Name=Value" becomes a pair, and section(1) keeps any later '=' in the
        // value. SkipEmptyParts makes empty target text give no pairs.
        for (const QString &Target : Targets.split(QLatin1Char(','), Qt::SkipEmptyParts))
            Pairs << qMakePair(Target.section(QLatin1Char('='), 0, 0), Target.section(QLatin1Char('='), 1));
        TMKVRootTag *RootTag = AddRootTag(Document, Pairs);
        if (Colon >= 0)
            BuildTags(*RootTag, QStringView(Line).mid(Colon + 2));
    }
}

// Prints each root tag in document order as its targets, ": " and its tags, which is the line form
// BuildDocument reads.
inline QStringList DumpLines(const TMKVTags &Document)
{
    QStringList Lines;
    for (const auto &RootTag : Document.Tags)
        Lines << DumpTargets(*RootTag) + QStringLiteral(": ") + Dump(*RootTag);
    return Lines;
}

// Access to the record by field name, so tables can say which field they set and look at.
struct TFieldAccess
{
    // This is the field that Assign answers for this name.
    TTagField Field;
    // In every entry exactly one of Text, Number or Date is set. Second is set only together with
    // Number, for a number stored with its total: CD with TotalCDs and Track with TotalTracks.
    QString TTagFieldValues::*Text = nullptr;
    int TTagFieldValues::*Number = nullptr;
    TTagDate TTagFieldValues::*Date = nullptr;
    int TTagFieldValues::*Second = nullptr; // the total of a pair
};

inline const QHash<QString, TFieldAccess> &FieldAccess()
{
    using V = TTagFieldValues;
    using F = TTagField;
    // The map is built once, on the first call, as a function-local static. The brace order fills
    // Field, Text, Number, Date, Second, so the nullptr placeholders put each pointer into the
    // right member.
    static const QHash<QString, TFieldAccess> Access = {
        {"Artist", {F::Artist, &V::Artist}},
        {"Composer", {F::Composer, &V::Composer}},
        {"Title", {F::Title, &V::Title}},
        {"Album", {F::Album, &V::Album}},
        {"Show", {F::Show, &V::Show}},
        {"Genre", {F::Genre, &V::Genre}},
        {"Copyright", {F::Copyright, &V::Copyright}},
        {"Grouping", {F::Grouping, &V::Grouping}},
        {"Media", {F::Media, &V::Media}},
        {"Comment", {F::Comment, &V::Comment}},
        {"Lyrics", {F::Lyrics, &V::Lyrics}},
        {"ArtistSortOrder", {F::ArtistSortOrder, &V::ArtistSortOrder}},
        {"TitleSortOrder", {F::TitleSortOrder, &V::TitleSortOrder}},
        {"ShowSortOrder", {F::ShowSortOrder, &V::ShowSortOrder}},
        {"AlbumSortOrder", {F::AlbumSortOrder, &V::AlbumSortOrder}},
        {"ComposerSortOrder", {F::ComposerSortOrder, &V::ComposerSortOrder}},
        {"PurchaseDate", {F::PurchaseDate, &V::PurchaseDate}},
        {"Rating", {F::Rating, nullptr, &V::Rating}},
        {"Key", {F::Key, nullptr, &V::Key}},
        {"BPM", {F::BPM, nullptr, &V::BPM}},
        {"SeasonNumber", {F::SeasonNumber, nullptr, &V::SeasonNumber}},
        {"EpisodeNumber", {F::EpisodeNumber, nullptr, &V::EpisodeNumber}},
        {"CD", {F::CD, nullptr, &V::CD, nullptr, &V::TotalCDs}},
        {"Track", {F::Track, nullptr, &V::Track, nullptr, &V::TotalTracks}},
        {"RecordingDate", {F::RecordingDate, nullptr, nullptr, &V::Recording}},
        {"ReleaseDate", {F::ReleaseDate, nullptr, nullptr, &V::Release}},
    };
    return Access;
}

// The field as text: a number, "cd/total" for a pair, "y,m,d,h,m,s,ms" for a date.
inline QString Shown(const TTagFieldValues &Values, const QString &Name)
{
    // An unknown name aborts the run instead of going on to read through null member pointers.
    if (!FieldAccess().contains(Name))
        qFatal("unknown field %s", qPrintable(Name));
    const TFieldAccess Access = FieldAccess().value(Name);
    // The checks test Second before Number because a pair also has Number set. For example, CD 2
    // of 3 shows "2/3", not "2".
    if (Access.Text)
        return Values.*Access.Text;
    if (Access.Second)
        return QStringLiteral("%1/%2").arg(Values.*Access.Number).arg(Values.*Access.Second);
    if (Access.Number)
        return QString::number(Values.*Access.Number);
    // This is reached only when Text and Number are both null, which in the table means Date is
    // the one set.
    const TTagDate &D = Values.*Access.Date;
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
        .arg(D.Year)
        .arg(D.Month)
        .arg(D.Day)
        .arg(D.Hour)
        .arg(D.Minute)
        .arg(D.Second)
        .arg(D.Ms);
}

// Sets a field from the text form Shown() prints; answers the field.
inline TTagField Assign(TTagFieldValues &Values, const QString &Name, const QString &Text)
{
    if (!FieldAccess().contains(Name))
        qFatal("unknown field %s", qPrintable(Name));
    const TFieldAccess Access = FieldAccess().value(Name);
    if (Access.Text) {
        Values.*Access.Text = Text;
    } else if (Access.Second) {
        // A pair "2/3" sets the number to 2 and the total to 3; a missing or non-numeric part
        // becomes 0 through toInt.
        Values.*Access.Number = Text.section(QLatin1Char('/'), 0, 0).toInt();
        Values.*Access.Second = Text.section(QLatin1Char('/'), 1, 1).toInt();
    } else if (Access.Number) {
        Values.*Access.Number = Text.toInt();
    } else {
        // Missing date parts get different defaults: year, month and day become 0, while hour,
        // minute, second and ms become -1. For example, "2020,5,1" gives 2020,5,1,-1,-1,-1,-1.
        const QStringList P = Text.split(QLatin1Char(','));
        Values.*Access.Date = {P.value(0).toInt(),      P.value(1).toInt(),      P.value(2).toInt(),
                               P.value(3, "-1").toInt(), P.value(4, "-1").toInt(), P.value(5, "-1").toInt(),
                               P.value(6, "-1").toInt()};
    }
    return Access.Field;
}

} // namespace velmora::test
