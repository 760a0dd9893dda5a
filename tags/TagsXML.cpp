/*
 * Moves tags text between free XML and a layout of one element per line that a line-by-line reader
 * can walk. Comments are cut out first, values are gathered across lines up to their closing tag,
 * and the five predefined entities are escaped and unescaped on the way. Text out of that layout
 * can be reparsed with Qt's stream reader and reprinted in it. A layout check also bounds the Tag
 * and Simple elements by given counts.
 */
#include "TagsXML.h"

#include <QXmlStreamReader>

#include <stdexcept>

namespace velmora {

QString XMLEscape(const QString &Text)
{
    QString Result;
    Result.reserve(Text.size() + Text.size() / 8);
    for (const QChar C : Text) {
        switch (C.unicode()) {
        case u'&': Result += QLatin1String("&amp;"); break;
        case u'<': Result += QLatin1String("&lt;"); break;
        case u'>': Result += QLatin1String("&gt;"); break;
        case u'\'': Result += QLatin1String("&apos;"); break;
        case u'"': Result += QLatin1String("&quot;"); break;
        default: Result += C;
        }
    }
    return Result;
}

QString XMLUnescape(const QString &Text)
{
    struct Entity
    {
        QLatin1String Name;
        QChar Character;
    };
    // Matching is case-sensitive and limited to these five; numeric references and any other '&'
    // are copied unchanged.
    static const Entity Entities[] = {
        {QLatin1String("&lt;"), QLatin1Char('<')},    {QLatin1String("&gt;"), QLatin1Char('>')},
        {QLatin1String("&apos;"), QLatin1Char('\'')}, {QLatin1String("&quot;"), QLatin1Char('"')},
        {QLatin1String("&amp;"), QLatin1Char('&')},
    };
    if (!Text.contains(QLatin1Char('&')))
        return Text;
    // One pass over the input: a character produced by a replacement is never looked at again,
    // so "&amp;lt;" gives "&lt;" and not "<".
    QString Result;
    Result.reserve(Text.size());
    const QStringView View(Text);
    for (qsizetype i = 0; i < View.size();) {
        if (View[i] == u'&') {
            bool Replaced = false;
            for (const Entity &E : Entities) {
                if (View.mid(i, E.Name.size()) == E.Name) {
                    Result += E.Character;
                    i += E.Name.size();
                    Replaced = true;
                    break;
                }
            }
            if (Replaced)
                continue;
        }
        Result += View[i];
        ++i;
    }
    return Result;
}

// Index starts on the element's first line and ends on the line with its closing tag; lines in
// between are joined with CR LF before unescaping. Example: "<String>a" and "b</String>" give
// "a\r\nb", with Index moved on by one.
QString ReadElementValue(const QStringList &Lines, int &Index)
{
    if (Index < 0 || Index >= Lines.size())
        throw std::out_of_range("element value starts outside the text");
    QString Value;
    for (bool First = true;; First = false) {
        const QStringView Line(Lines.at(Index));
        const qsizetype Close = Line.indexOf(QLatin1String("</"));
        if (First) {
            const qsizetype Open = Line.indexOf(QLatin1Char('>'));
            if (Close >= 0)
                Value += (Open >= 0 && Open < Close) ? Line.mid(Open + 1, Close - Open - 1) : Line.left(Close);
            else
                Value += Open >= 0 ? Line.mid(Open + 1) : Line;
        } else {
            // A continuation line is text up to the closing tag: a '>' in it is part of the value.
            Value += Close >= 0 ? Line.left(Close) : Line;
        }
        if (Close >= 0)
            break;
        // When the lines run out, Index is left on the last line before throwing, so it still
        // names a real line.
        if (++Index >= Lines.size()) {
            Index = int(Lines.size()) - 1;
            throw std::out_of_range("element value runs past the end of the text");
        }
        Value += QLatin1String("\r\n");
    }
    return XMLUnescape(Value);
}

// Accepts a restricted ASCII form of an XML name: a letter or '_' first, then letters, digits,
// '_', '-' or '.'. "Targets" itself is refused, compared case-sensitively.
bool WritableTargetName(const QString &Name)
{
    if (Name == QLatin1String("Targets"))
        return false;
    for (qsizetype i = 0; i < Name.size(); ++i) {
        const char16_t C = Name.at(i).unicode();
        const bool Letter = (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_';
        const bool Other = (C >= u'0' && C <= u'9') || C == u'-' || C == u'.';
        if (!Letter && (i == 0 || !Other))
            return false;
    }
    return true;
}

namespace {

const QLatin1String CommentOpen("<!--");
const QLatin1String CommentClose("-->");

bool IsMarkup(QStringView Piece, bool AtEnd)
{
    const QStringView Trimmed = Piece.trimmed();
    return !Trimmed.isEmpty() && (AtEnd ? Trimmed.endsWith(QLatin1Char('>')) : Trimmed.startsWith(QLatin1Char('<')));
}

} // namespace

QStringList WithoutXMLComments(const QStringList &Lines)
{
    // Lines before the first comment opener are copied unchanged; without any opener the input
    // comes back as it is.
    qsizetype First = 0;
    while (First < Lines.size() && !Lines.at(First).contains(CommentOpen))
        ++First;
    if (First == Lines.size())
        return Lines;

    QStringList Result = Lines.mid(0, First);
    Result.reserve(Lines.size());
    QString Out;             // the visible text of the line being built
    bool InComment = false;
    bool SpansLines = false; // the open comment began on an earlier line
    for (qsizetype Index = First; Index < Lines.size(); ++Index) {
        const QString &Line = Lines.at(Index);
        if (!InComment && !Line.contains(CommentOpen)) {
            Result.append(Line);
            continue;
        }
        qsizetype i = 0;
        for (;;) {
            if (InComment) {
                const qsizetype End = Line.indexOf(CommentClose, i);
                if (End < 0)
                    break;
                i = End + CommentClose.size();
                InComment = false;
                // Text before and after a comment over several lines joins into one line unless
                // both sides are markup. "<a><!-- x" then "y --><b>" give "<a>" and "<b>", but
                // "x<!--" then "-->y" give "xy".
                if (SpansLines && IsMarkup(Out, true) && IsMarkup(QStringView(Line).mid(i), false)) {
                    Result.append(Out);
                    Out.clear();
                }
                SpansLines = false;
                continue;
            }
            const qsizetype Start = Line.indexOf(CommentOpen, i);
            if (Start < 0) {
                Out += QStringView(Line).mid(i);
                break;
            }
            Out += QStringView(Line).mid(i, Start - i);
            i = Start + CommentOpen.size();
            InComment = true;
        }
        // The line ends inside a comment, so its visible text waits in Out for the line the
        // comment closes on.
        if (InComment) {
            SpansLines = true;
            continue;
        }
        // This is the visible text of a line with comments; a line holding only a comment leaves
        // an empty line here.
        Result.append(Out);
        Out.clear();
    }
    if (InComment && !Out.isEmpty())
        Result.append(Out);
    return Result;
}

// Only the bare start tag counts, in any letter case; attributes or a space before '>' make it
// fail.
bool IsTagsStartLine(QStringView Line)
{
    return Line.trimmed().compare(QLatin1String("<Tags>"), Qt::CaseInsensitive) == 0;
}

namespace {

// The elements a line of a tags text starts and ends, as far as the reader's layout cares.
struct TLineElements
{
    int Starts = 0;
    int Ends = 0;
    qsizetype FirstStart = -1;
    qsizetype FirstEnd = -1;
    QStringView StartName;
    bool StartClosed = false; // the start tag closes itself ("<Targets />")
};

// Each "</" counts as an end and a '<' before a letter or '_' as a start; only the first start has
// its name read. Example: "<String>x</String>" gives a start String at 0 and an end at 9.
TLineElements ElementsOf(QStringView Line)
{
    TLineElements Result;
    for (qsizetype i = Line.indexOf(QLatin1Char('<')); i >= 0 && i + 1 < Line.size();
         i = Line.indexOf(QLatin1Char('<'), i + 1)) {
        const QChar Next = Line.at(i + 1);
        if (Next == QLatin1Char('/')) {
            if (Result.Ends++ == 0)
                Result.FirstEnd = i;
            continue;
        }
        if (!Next.isLetter() && Next != QLatin1Char('_'))
            continue; // a declaration, processing instruction or stray '<'
        if (Result.Starts++ > 0)
            continue;
        Result.FirstStart = i;
        qsizetype End = i + 1;
        while (End < Line.size() && !Line.at(End).isSpace() && Line.at(End) != QLatin1Char('/') &&
               Line.at(End) != QLatin1Char('>'))
            ++End;
        Result.StartName = Line.mid(i + 1, End - i - 1);
        const qsizetype Gt = Line.indexOf(QLatin1Char('>'), End);
        // Self-closing is judged by the character before the first '>' after the name; Gt is -1
        // when none follows.
        Result.StartClosed = Gt > 0 && Line.at(Gt - 1) == QLatin1Char('/');
    }
    return Result;
}

bool NameIs(QStringView Name, const char *Expected)
{
    return Name.compare(QLatin1String(Expected), Qt::CaseInsensitive) == 0;
}

} // namespace

// True when a Tags start is present, each line keeps to one element, and the Tag and Simple
// elements with content number no more than RootTags and SimpleTags. Self-closed ones are not
// counted.
bool TagsXMLReadWhole(const QStringList &Lines, size_t RootTags, size_t SimpleTags)
{
    bool HasTags = false;
    size_t TagElements = 0;
    size_t SimpleElements = 0;
    for (const QString &Line : Lines) {
        const TLineElements E = ElementsOf(Line);
        if (E.Starts > 1 || E.Ends > 1)
            return false;
        if (E.Starts == 0)
            continue;
        // Example: "</Simple><Simple>" fails because its end comes first, and "<Tag></Tag>" fails
        // because Tag is a container.
        const bool Container = NameIs(E.StartName, "Tag") || NameIs(E.StartName, "Targets") ||
                               NameIs(E.StartName, "Simple");
        // One line holds one element: a value opened and closed on it, a container opened on it,
        // or the closing tag alone. An empty Tags element is the one container that may close on
        // its own line: there is nothing in it to read.
        if (E.Ends == 1 && (E.FirstEnd < E.FirstStart || Container))
            return false;
        if (NameIs(E.StartName, "Tags"))
            HasTags = true;
        else if (NameIs(E.StartName, "Tag") && !E.StartClosed)
            ++TagElements;
        else if (NameIs(E.StartName, "Simple") && !E.StartClosed)
            ++SimpleElements;
    }
    return HasTags && TagElements <= RootTags && SimpleElements <= SimpleTags;
}

// Prints each element on its own line, two spaces deeper per level, with a leaf's text between its
// tags. Attributes, comments and text beside child elements are dropped.
std::optional<QStringList> LayOutTagsXML(const QStringList &Lines)
{
    QXmlStreamReader Reader(Lines.join(QLatin1Char('\n')));
    QString Text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    int Depth = 0;
    // The element opened last, held back until it is known whether it holds text or elements.
    QString OpenName;
    QString OpenText;
    bool Open = false;
    const auto Indent = [&](int Level) { Text += QString(Level * 2, QLatin1Char(' ')); };
    while (!Reader.atEnd()) {
        switch (Reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // A new start shows that the held element holds elements, so its start tag goes out
            // alone, one level shallower than the depth already raised for it.
            if (Open) {
                Indent(Depth - 1);
                Text += QLatin1Char('<') + OpenName + QStringLiteral(">\n");
            }
            OpenName = Reader.name().toString();
            OpenText.clear();
            Open = true;
            ++Depth;
            break;
        case QXmlStreamReader::Characters:
            if (Open)
                OpenText += Reader.text();
            break;
        case QXmlStreamReader::EndElement:
            --Depth;
            Indent(Depth);
            // Still held means a leaf, written whole on one line with its text escaped again,
            // since the reader unescaped it. "<Targets/>" thus prints as "<Targets></Targets>".
            if (Open)
                Text += QLatin1Char('<') + OpenName + QLatin1Char('>') + XMLEscape(OpenText);
            Text += QStringLiteral("</") + Reader.name().toString() + QStringLiteral(">\n");
            Open = false;
            break;
        default:
            break;
        }
    }
    // Malformed input, including an element left unclosed at the end, gives no result rather than
    // a partial layout.
    if (Reader.hasError())
        return std::nullopt;
    // A value over several lines stays over several lines, as the line reader expects it.
    return Text.split(QLatin1Char('\n'));
}

} // namespace velmora
