#include "TIniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace velmora {

namespace {

bool SameName(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

TIniFile::TIniFile(const QString &FileName, TEncoding NewFileEncoding)
    : FFileName(FileName), FEncoding(NewFileEncoding)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return;
    QByteArray Bytes = File.readAll();
    if (Bytes.startsWith("\xFF\xFE")) {
        FEncoding = TEncoding::Utf16LE;
        Bytes.remove(0, 2);
        if (Bytes.size() % 2 != 0)
            Bytes.chop(1); // a file cut in the middle of a character
        // Exactly one byte-order mark is the encoding's; a second one is text and must stay text,
        // or each rewrite would eat one more.
        QStringDecoder Decoder(QStringDecoder::Utf16LE, QStringConverter::Flag::ConvertInitialBom);
        Parse(Decoder.decode(Bytes));
        return;
    }
    FEncoding = TEncoding::Utf8;
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        FUtf8Mark = true;
        Bytes.remove(0, 3);
    }
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    Parse(Decoder.decode(Bytes));
}

void TIniFile::Parse(const QString &Text)
{
    FSections.push_back(TSection{});
    // Split by hand, not by a regular expression: one unpaired surrogate in a UTF-16 file makes a
    // regular expression match nothing, and the whole file would read as a single junk line.
    QString Normalised = Text;
    Normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList Lines = Normalised.split(QLatin1Char('\n'));
    for (int i = 0; i < Lines.size(); ++i) {
        const QString &Line = Lines.at(i);
        if (i == Lines.size() - 1 && Line.isEmpty())
            break; // the break after the last line
        const QString Trimmed = Line.trimmed();
        if (Trimmed.startsWith(QLatin1Char('[')) && Trimmed.endsWith(QLatin1Char(']'))) {
            FSections.push_back(TSection{Trimmed.mid(1, Trimmed.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype Equal = Line.indexOf(QLatin1Char('='));
        if (Equal > 0 && !Trimmed.startsWith(QLatin1Char(';')) && !Line.left(Equal).trimmed().isEmpty()) {
            FSections.back().Entries.push_back(
                TEntry{Line.left(Equal).trimmed(), Line.mid(Equal + 1).trimmed(), QString()});
            continue;
        }
        FSections.back().Entries.push_back(TEntry{QString(), QString(), Line});
    }
}

const TIniFile::TSection *TIniFile::FindSection(const QString &Section) const
{
    for (const TSection &Item : FSections)
        if (!Item.Name.isEmpty() && SameName(Item.Name, Section))
            return &Item;
    return nullptr;
}

TIniFile::TSection *TIniFile::FindSection(const QString &Section)
{
    return const_cast<TSection *>(std::as_const(*this).FindSection(Section));
}

const TIniFile::TEntry *TIniFile::FindEntry(const QString &Section, const QString &Key) const
{
    const TSection *Found = FindSection(Section);
    if (!Found)
        return nullptr;
    for (const TEntry &Entry : Found->Entries)
        if (!Entry.Key.isEmpty() && SameName(Entry.Key, Key))
            return &Entry;
    return nullptr;
}

bool TIniFile::SectionExists(const QString &Section) const
{
    return FindSection(Section) != nullptr;
}

bool TIniFile::ValueExists(const QString &Section, const QString &Key) const
{
    return FindEntry(Section, Key) != nullptr;
}

QStringList TIniFile::ReadSection(const QString &Section) const
{
    QStringList Keys;
    if (const TSection *Found = FindSection(Section))
        for (const TEntry &Entry : Found->Entries)
            if (!Entry.Key.isEmpty())
                Keys << Entry.Key;
    return Keys;
}

QString TIniFile::ReadString(const QString &Section, const QString &Key, const QString &Default) const
{
    const TEntry *Entry = FindEntry(Section, Key);
    return Entry ? Entry->Value : Default;
}

int TIniFile::ReadInteger(const QString &Section, const QString &Key, int Default) const
{
    const TEntry *Entry = FindEntry(Section, Key);
    if (!Entry)
        return Default;
    bool Ok = false;
    const int Value = Entry->Value.toInt(&Ok);
    return Ok ? Value : Default;
}

bool TIniFile::ReadBool(const QString &Section, const QString &Key, bool Default) const
{
    const TEntry *Entry = FindEntry(Section, Key);
    if (!Entry)
        return Default;
    bool Ok = false;
    const int Value = Entry->Value.toInt(&Ok);
    // Anything but 0 is true; a value that is no number at all falls back to the default.
    return Ok ? Value != 0 : Default;
}

bool TIniFile::WriteString(const QString &Section, const QString &Key, const QString &Value)
{
    for (const QString *Text : {&Section, &Key, &Value})
        if (Text->contains(QLatin1Char('\n')) || Text->contains(QLatin1Char('\r')))
            return false;
    TSection *Found = FindSection(Section);
    if (!Found) {
        FSections.push_back(TSection{Section, {}});
        Found = &FSections.back();
    }
    for (TEntry &Entry : Found->Entries) {
        if (!Entry.Key.isEmpty() && SameName(Entry.Key, Key)) {
            Entry.Value = Value;
            return true;
        }
    }
    // New keys go after the section's last key, before any trailing blank lines.
    auto Position = Found->Entries.end();
    while (Position != Found->Entries.begin() && std::prev(Position)->Key.isEmpty() &&
           std::prev(Position)->Raw.trimmed().isEmpty())
        --Position;
    Found->Entries.insert(Position, TEntry{Key, Value, QString()});
    return true;
}

void TIniFile::WriteInteger(const QString &Section, const QString &Key, int Value)
{
    WriteString(Section, Key, QString::number(Value));
}

void TIniFile::WriteBool(const QString &Section, const QString &Key, bool Value)
{
    WriteString(Section, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString &Section, const QString &Key)
{
    if (TSection *Found = FindSection(Section)) {
        std::erase_if(Found->Entries, [&Key](const TEntry &Entry) {
            return !Entry.Key.isEmpty() && SameName(Entry.Key, Key);
        });
    }
}

void TIniFile::EraseSection(const QString &Section)
{
    std::erase_if(FSections, [&Section](const TSection &Item) {
        return !Item.Name.isEmpty() && SameName(Item.Name, Section);
    });
}

bool TIniFile::UpdateFile()
{
    QString Text;
    for (const TSection &Section : FSections) {
        // Only the lines before the first header have none; a section read from "[]" keeps its
        // header, or its keys would join the section above it when the file is read again.
        if (!Section.Name.isEmpty() || &Section != &FSections.front())
            Text += QLatin1Char('[') + Section.Name + QStringLiteral("]\r\n");
        for (const TEntry &Entry : Section.Entries) {
            Text += Entry.Key.isEmpty() ? Entry.Raw : Entry.Key + QLatin1Char('=') + Entry.Value;
            Text += QStringLiteral("\r\n");
        }
    }
    QByteArray Bytes;
    if (FEncoding == TEncoding::Utf16LE) {
        QStringEncoder Encoder(QStringEncoder::Utf16LE);
        Bytes = QByteArray("\xFF\xFE", 2) + QByteArray(Encoder.encode(Text));
    } else {
        // A file found with a byte-order mark keeps it; a text that itself begins with one needs
        // the mark in front, or reading it again would take its first character for the mark.
        if (FUtf8Mark || Text.startsWith(QChar(0xFEFF)))
            Bytes = QByteArray("\xEF\xBB\xBF");
        Bytes += Text.toUtf8();
    }
    // Written to a temporary file and renamed, so a crash or a full disk never leaves half a file.
    QSaveFile File(FFileName);
    if (!File.open(QIODevice::WriteOnly))
        return false;
    File.write(Bytes);
    return File.commit();
}

bool TIniFile::CreateUtf16FileIfMissing(const QString &FileName)
{
    if (QFile::exists(FileName))
        return true;
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    return File.write("\xFF\xFE", 2) == 2;
}

} // namespace velmora
