/*
 * Reads a document's tags XML line by line and writes it back. ParseTagsXML strips comments, finds
 * the Tags start line, and for each line holding Tag appends a root tag. TTagsReader fills that
 * root tag with targets and hands each Simple block to ParseSimpleTag, which recurses for nested
 * blocks. The reader throws when it reads past the last line or nests too deep; ParseTagsXML
 * catches this and keeps every root tag appended so far. GenerateXML writes the tree through
 * TTagsWriter with fixed indentation.
 */
#include "TMKVTags.h"

#include "TagsXML.h"

#include <stdexcept>

namespace velmora {

// Copied into PreserveFileDateTime when a document is constructed, so a later change only affects
// documents made afterwards.
std::atomic<bool> PreserveFileDateTimeDefault = false;

namespace {

// Nesting deeper than any real file has is refused, so hostile input cannot exhaust the stack of
// the reader or of the recursive tree operations afterwards.
constexpr int MaxSimpleTagDepth = 256;

// Every marker is matched with contains on a whole line, so the parser expects at most one element
// start per line; "<Tag>" does not match inside "<Tags>" or "</Tag>", nor "<TagLanguage>" inside
// "<TagLanguageIETF>".
const QLatin1String MarkTag("<Tag>");
const QLatin1String MarkTagEnd("</Tag>");
const QLatin1String MarkTargets("<Targets>");
const QLatin1String MarkTargetsEnd("</Targets>");
const QLatin1String MarkTargetsEmpty("<Targets />");
const QLatin1String MarkTargetsClosed("<Targets/>");
const QLatin1String MarkSimple("<Simple>");
const QLatin1String MarkSimpleEnd("</Simple>");
const QLatin1String MarkName("<Name>");
const QLatin1String MarkString("<String>");
const QLatin1String MarkTagLanguage("<TagLanguage>");
const QLatin1String MarkTagLanguageIETF("<TagLanguageIETF>");
const QLatin1String MarkDefaultLanguage("<DefaultLanguage>");
const QLatin1String MarkBinary("<Binary>");
const QLatin1String MarkBinaryWithAttributes("<Binary ");

// mkvextract writes binary values as <Binary format="hex">, but a Binary element without a format,
// which is what the writer produces, is read back by mkvpropedit as base64. Holding every binary
// value as base64 keeps its bytes intact through a load and save.
QString BinaryAsBase64(QStringView OpeningLine, const QString &Value)
{
    // Example: the line `<Binary format="hex">0a 1B</Binary>` with value "0a 1B" keeps "0a1B",
    // giving bytes 0x0A 0x1B and the base64 text "Chs=".
    const qsizetype Open = OpeningLine.indexOf(MarkBinaryWithAttributes);
    if (Open < 0)
        return Value;
    const qsizetype End = OpeningLine.indexOf(QLatin1Char('>'), Open);
    // With no closing '>' the attributes run to the end of the line.
    const QStringView Attributes = OpeningLine.mid(Open, End < 0 ? -1 : End - Open);
    QByteArray Bytes;
    if (Attributes.contains(QLatin1String("\"hex\"")) || Attributes.contains(QLatin1String("'hex'"))) {
        QByteArray Hex;
        for (const QChar C : Value) {
            // Only ASCII letters and digits are kept, so spaces and line breaks inside the hex
            // text are dropped before decoding.
            if (C.isLetterOrNumber() && C.unicode() < 128)
                Hex += char(C.unicode());
        }
        Bytes = QByteArray::fromHex(Hex);
    } else if (Attributes.contains(QLatin1String("\"ascii\"")) || Attributes.contains(QLatin1String("'ascii'"))) {
        // An ascii value is stored as the base64 of its UTF-8 bytes.
        Bytes = Value.toUtf8();
    } else {
        // Any other format attribute leaves the value as read.
        return Value;
    }
    return QString::fromLatin1(Bytes.toBase64());
}

// Holds a reference to the lines, which must outlive the reader.
class TTagsReader
{
public:
    explicit TTagsReader(const QStringList &Lines) : FLines(Lines) {}

    const QString &Line(int Index) const
    {
        // This throw is how text that breaks off inside a block ends parsing; ParseTagsXML catches
        // it.
        if (Index < 0 || Index >= FLines.size())
            throw std::out_of_range("tags text ends inside a block");
        return FLines.at(Index);
    }
    int Count() const { return int(FLines.size()); }

    // Starts with p on the Targets line and returns with p on the line holding </Targets>; each
    // non-blank line between becomes one target.
    void ReadTargets(int &p, TMKVRootTag &RootTag) const
    {
        for (;;) {
            const QString &L = Line(++p);
            if (L.contains(MarkTargetsEnd))
                return;
            if (!IsBlank(L))
                ReadTarget(L, RootTag);
        }
    }

    // Moves p past blank lines (comments are gone by now); stops at the end of the text.
    void SkipBlankLines(int &p) const
    {
        // A p outside the list is left unchanged.
        while (p >= 0 && p < Count() && IsBlank(FLines.at(p)))
            ++p;
    }

    static bool IsBlank(QStringView L) { return L.trimmed().isEmpty(); }

    static bool IsEmptyTargets(QStringView L) { return L.contains(MarkTargetsEmpty) || L.contains(MarkTargetsClosed); }

    static void ReadTarget(QStringView L, TMKVRootTag &RootTag)
    {
        // Example: "<TargetTypeValue>50</TargetTypeValue>" gives the name "TargetTypeValue" from
        // between the first '<' and '>', and the value "50" from between that '>' and "</".
        // Without "</" the value is empty.
        const qsizetype Lt = L.indexOf(QLatin1Char('<'));
        const qsizetype Gt = L.indexOf(QLatin1Char('>'));
        const qsizetype Close = L.indexOf(QLatin1String("</"));
        RootTag.AddTarget(Between(L, Lt, Gt).toString(), Between(L, Gt, Close).toString());
    }

    // Expects p on the first line inside a Simple block and returns with p on its </Simple> line.
    // The new SimpleTag is appended before its content is read, so a throw leaves it partly filled
    // in the tree.
    void ParseSimpleTag(int &p, TMKVTagBase &Parent, int Depth) const
    {
        if (p >= Count() - 1)
            return;
        if (Depth > MaxSimpleTagDepth)
            throw std::length_error("SimpleTags nested too deeply");
        Parent.Tags.push_back(std::make_unique<TMKVTag>(&Parent));
        TMKVTag &Tag = *Parent.Tags.back();
        for (;;) {
            const QString &L = Line(p);
            if (L.contains(MarkSimpleEnd))
                return;
            if (L.contains(MarkName)) {
                Tag.Name = ReadElementValue(FLines, p);
            } else if (L.contains(MarkString)) {
                Tag.Value = ReadElementValue(FLines, p);
            } else if (L.contains(MarkTagLanguage)) {
                Tag.TagLanguage = ReadElementValue(FLines, p);
            } else if (L.contains(MarkTagLanguageIETF)) {
                Tag.TagLanguageIETF = ReadElementValue(FLines, p);
            } else if (L.contains(MarkDefaultLanguage)) {
                Tag.DefaultLanguage = ReadElementValue(FLines, p);
            } else if (L.contains(MarkBinary) || L.contains(MarkBinaryWithAttributes)) {
                Tag.Binary = BinaryAsBase64(L, ReadElementValue(FLines, p));
            } else if (L.contains(MarkSimple)) {
                // Sibling nested blocks are read in turn: ++p passes <Simple>, the call returns on
                // </Simple>, the second ++p passes that.
                while (Line(p).contains(MarkSimple)) {
                    ++p;
                    ParseSimpleTag(p, Tag, Depth + 1);
                    ++p;
                }
                // Skips the ++p below so the line after the last nested block is examined, not
                // passed over.
                continue;
            }
            ++p;
        }
    }

private:
    // The text between the character at From and the one at To, taking a missing From as the
    // start of the line and a missing To (or one before From) as nothing.
    static QStringView Between(QStringView L, qsizetype From, qsizetype To)
    {
        // A missing From (-1) gives Start 0, the start of the line.
        const qsizetype Start = From + 1;
        if (To < 0 || To < Start)
            return {};
        return L.mid(Start, To - Start);
    }

    const QStringList &FLines;
};

class TTagsWriter
{
public:
    explicit TTagsWriter(QStringList &Lines) : FLines(Lines) {}

    // Appends to the caller's list; the writer holds no lines of its own.
    void Line(const QString &Text) { FLines.append(Text); }

    // An element whose text holds line breaks spans several lines of the list.
    void Element(int Indent, QLatin1String Name, const QString &Text)
    {
        // Example: Indent 6, Name "Name" and text "a\r\nb" (if the escaped text keeps the break)
        // give "      <Name>a" and "b</Name>" as two lines.
        QString Out;
        Out.reserve(Indent + 2 * Name.size() + Text.size() + 8);
        Out.fill(QLatin1Char(' '), Indent);
        Out += QLatin1Char('<');
        Out += Name;
        Out += QLatin1Char('>');
        Out += XMLEscape(Text);
        Out += QLatin1String("</");
        Out += Name;
        Out += QLatin1Char('>');
        if (!Out.contains(QLatin1Char('\r')) && !Out.contains(QLatin1Char('\n'))) {
            FLines.append(Out);
            return;
        }
        qsizetype Start = 0;
        for (qsizetype i = 0; i < Out.size(); ++i) {
            const QChar C = Out.at(i);
            if (C != QLatin1Char('\r') && C != QLatin1Char('\n'))
                continue;
            FLines.append(Out.mid(Start, i - Start));
            // A CR directly followed by LF counts as one break, so no empty line appears between
            // them.
            if (C == QLatin1Char('\r') && i + 1 < Out.size() && Out.at(i + 1) == QLatin1Char('\n'))
                ++i;
            Start = i + 1;
        }
        FLines.append(Out.mid(Start));
    }

    void SimpleTag(const TMKVTag &Tag, int Depth)
    {
        // Depth 0 puts <Simple> at 4 spaces and its elements at 6; each nesting level adds 2 to
        // both.
        const int P = 2 * Depth;
        Line(QString(P + 4, QLatin1Char(' ')) + MarkSimple);
        // Empty fields are not written at all, so they read back as empty.
        if (!Tag.Name.isEmpty())
            Element(P + 6, QLatin1String("Name"), Tag.Name);
        if (!Tag.Value.isEmpty())
            Element(P + 6, QLatin1String("String"), Tag.Value);
        if (!Tag.TagLanguage.isEmpty())
            Element(P + 6, QLatin1String("TagLanguage"), Tag.TagLanguage);
        if (!Tag.DefaultLanguage.isEmpty())
            Element(P + 6, QLatin1String("DefaultLanguage"), Tag.DefaultLanguage);
        if (!Tag.Binary.isEmpty())
            Element(P + 6, QLatin1String("Binary"), Tag.Binary);
        for (const auto &Child : Tag.Tags)
            SimpleTag(*Child, Depth + 1);
        Line(QString(P + 4, QLatin1Char(' ')) + MarkSimpleEnd);
    }

private:
    QStringList &FLines;
};

} // namespace

TMKVTags::TMKVTags() : PreserveFileDateTime(PreserveFileDateTimeDefault) {}

TMKVTags::~TMKVTags()
{
    Clear();
}

void TMKVTags::Clear()
{
    // Clearing the vector frees every root tag and its subtree through unique_ptr.
    Tags.clear();
    TagsText.clear();
    InfoText.clear();
    SaveReport.clear();
    TagsTextString.clear();
    InfoTextString.clear();
    SaveReportString.clear();
    Loaded = false;
    ContentTypes = {};
    PlayTime = 0;
    FileSize = 0;
    VideoAttributes = {};
    AudioAttributes = {};
}

bool TMKVTags::Delete(const TMKVRootTag *RootTag)
{
    // Matches by address only; erase frees the root tag, so the pointer is dangling after true.
    for (auto It = Tags.begin(); It != Tags.end(); ++It) {
        if (It->get() == RootTag) {
            Tags.erase(It);
            return true;
        }
    }
    return false;
}

bool TMKVTags::GenerateXML(QStringList &XMLText) const
{
    // Cleared first so that on failure XMLText holds only what was written before the exception.
    XMLText.clear();
    try {
        TTagsWriter Writer(XMLText);
        Writer.Line(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        Writer.Line(QStringLiteral("<!DOCTYPE Tags SYSTEM \"matroskatags.dtd\">"));
        Writer.Line(QStringLiteral("<Tags>"));
        for (const auto &RootTag : Tags) {
            // A root tag without SimpleTags is left out completely, its targets too.
            if (RootTag->Tags.empty())
                continue;
            Writer.Line(QStringLiteral("  <Tag>"));
            if (!RootTag->Targets.empty()) {
                Writer.Line(QStringLiteral("    <Targets>"));
                for (const auto &Target : RootTag->Targets) {
                    // The target name goes out unescaped and only the value is escaped, so only
                    // names WritableTargetName accepts are written.
                    if (Target->Name.isEmpty() || Target->Value.isEmpty() || !WritableTargetName(Target->Name))
                        continue;
                    Writer.Line(QStringLiteral("      <") + Target->Name + QLatin1Char('>') +
                                XMLEscape(Target->Value) + QStringLiteral("</") + Target->Name + QLatin1Char('>'));
                }
                Writer.Line(QStringLiteral("    </Targets>"));
            }
            for (const auto &Tag : RootTag->Tags)
                Writer.SimpleTag(*Tag, 0);
            Writer.Line(QStringLiteral("  </Tag>"));
        }
        Writer.Line(QStringLiteral("</Tags>"));
        return true;
    } catch (...) {
        return false;
    }
}

bool TMKVTags::ParseTagsXML(const QStringList &TagsTextXML)
{
    bool Result = false;
    try {
        // Files written by people carry comments anywhere and blank lines between elements; with
        // the comments gone, blank lines are passed over wherever the layout expects an element.
        const QStringList Lines = WithoutXMLComments(TagsTextXML);
        const TTagsReader Reader(Lines);
        int p = -1;
        for (int i = 0; i < Reader.Count(); ++i) {
            if (IsTagsStartLine(Lines.at(i))) {
                p = i + 1;
                break;
            }
        }
        if (p < 0)
            return false;
        Reader.SkipBlankLines(p);
        // Each pass reads one Tag block; Result turns true at the first one, even if it later
        // breaks off.
        while (p < Reader.Count() && Lines.at(p).contains(MarkTag)) {
            Result = true;
            // Appended before its content is read, so a throw inside leaves this root tag in the
            // document as far as read.
            Tags.push_back(std::make_unique<TMKVRootTag>(this));
            TMKVRootTag &RootTag = *Tags.back();
            // Text ending right after <Tag> leaves one empty root tag and Result true.
            if (++p >= Reader.Count())
                break;
            Reader.SkipBlankLines(p);
            if (Reader.Line(p).contains(MarkTargets)) {
                Reader.ReadTargets(p, RootTag);
                ++p;
                Reader.SkipBlankLines(p);
            }
            // The empty Targets form is passed over before the SimpleTags.
            if (TTagsReader::IsEmptyTargets(Reader.Line(p))) {
                ++p;
                Reader.SkipBlankLines(p);
            }
            if (Reader.Line(p).contains(MarkSimple)) {
                // Only the first line must hold <Simple>; after that, any non-blank line that is
                // neither </Tag> nor a Targets form is taken as the start of a SimpleTag.
                while (!Reader.Line(p).contains(MarkTagEnd)) {
                    if (TTagsReader::IsBlank(Reader.Line(p))) {
                        // nothing to read between two SimpleTags
                    } else if (Reader.Line(p).contains(MarkTargets)) {
                        // Targets after SimpleTags are read too; p stops on </Targets> and the ++p
                        // below passes it.
                        Reader.ReadTargets(p, RootTag);
                    } else if (TTagsReader::IsEmptyTargets(Reader.Line(p))) {
                        // mkvextract writes the empty block of a tag without targets after its
                        // SimpleTags; taken for a SimpleTag it would swallow the rest of the text.
                    } else {
                        ++p;
                        Reader.ParseSimpleTag(p, RootTag, 0);
                    }
                    ++p;
                }
            }
            // Moves past </Tag> to where the next Tag block may start.
            ++p;
            Reader.SkipBlankLines(p);
        }
    } catch (...) {
        // Whatever was read before the text broke off stays in the document.
    }
    return Result;
}

void TMKVTags::ParseTags()
{
    // Loaded is true only when a Tags start line and at least one Tag line were found in TagsText.
    Loaded = ParseTagsXML(TagsText);
}

} // namespace velmora
