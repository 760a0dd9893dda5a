// libFuzzer target for the settings file reader: any bytes, as they are and as the same text in
// UTF-16 LE with a byte-order mark, must load without a crash, hang, leak or undefined behaviour;
// the file written back must keep its encoding, read back with the same sections, keys and values,
// and come out byte for byte the same when written once more.
#include "PrivateFolder.h"
#include "TIniFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

[[noreturn]] void Fail(const char *What, const QString &Detail = {})
{
    std::fprintf(stderr, "fuzz_inifile: %s %s\n", What, qPrintable(Detail));
    std::abort();
}

QByteArray ReadAll(const QString &FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        Fail("cannot read back", FileName);
    return File.readAll();
}

void WriteAll(const QString &FileName, const QByteArray &Bytes)
{
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate) || File.write(Bytes) != Bytes.size())
        Fail("cannot write the input to", FileName);
}

// The names between brackets on lines of the text: a superset of the sections either reading can
// hold, used only as the names to compare the two readings by.
void AddSectionNames(const QString &Text, QSet<QString> &Names)
{
    static const QRegularExpression Break(QStringLiteral("\r\n|\r|\n"));
    for (const QString &Line : Text.split(Break)) {
        const QString Trimmed = Line.trimmed();
        if (Trimmed.size() >= 2 && Trimmed.startsWith(QLatin1Char('[')) && Trimmed.endsWith(QLatin1Char(']')))
            Names.insert(Trimmed.mid(1, Trimmed.size() - 2).trimmed());
    }
}

QString Decode(const QByteArray &Bytes)
{
    if (Bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(Bytes.constData() + 2), (Bytes.size() - 2) / 2);
    return QString::fromUtf8(Bytes);
}

void CompareReadings(const TIniFile &First, const TIniFile &Second, const QSet<QString> &Names)
{
    for (const QString &Name : Names) {
        if (First.SectionExists(Name) != Second.SectionExists(Name))
            Fail("a section appears or vanishes when the file is written back:", Name);
        const QStringList Keys = First.ReadSection(Name);
        if (Keys != Second.ReadSection(Name))
            Fail("the keys of a section change when the file is written back:", Name);
        for (const QString &Key : Keys) {
            if (First.ReadString(Name, Key, QStringLiteral("\x01missing")) !=
                Second.ReadString(Name, Key, QStringLiteral("\x01missing")))
                Fail("a value changes when the file is written back:", Name + QLatin1Char('/') + Key);
        }
    }
}

void Check(const QString &FileName, const QByteArray &Input)
{
    WriteAll(FileName, Input);
    // The encoding a new file would get must not decide that of a file that exists.
    TIniFile First(FileName, Input.startsWith("\xFF\xFE") ? TIniFile::TEncoding::Utf8 : TIniFile::TEncoding::Utf16LE);
    const TIniFile::TEncoding Expected =
        Input.startsWith("\xFF\xFE") ? TIniFile::TEncoding::Utf16LE : TIniFile::TEncoding::Utf8;
    if (First.Encoding() != Expected)
        Fail("the file's encoding is not the one its first bytes name");
    if (!First.UpdateFile())
        Fail("cannot write the file back");
    const QByteArray Written = ReadAll(FileName);

    const TIniFile Second(FileName, TIniFile::TEncoding::Utf16LE);
    if (Second.Encoding() != Expected)
        Fail("writing the file back changed its encoding");
    QSet<QString> Names;
    AddSectionNames(Decode(Input), Names);
    AddSectionNames(Decode(Written), Names);
    CompareReadings(First, Second, Names);

    TIniFile Third(FileName, TIniFile::TEncoding::Utf16LE);
    if (!Third.UpdateFile())
        Fail("cannot write the file back a second time");
    const QByteArray Rewritten = ReadAll(FileName);
    if (Rewritten != Written) {
        if (std::getenv("VELMORA_FUZZ_EXPLAIN"))
            std::fprintf(stderr, "input     %s\nwritten   %s\nrewritten %s\n", Input.toHex(' ').constData(),
                         Written.toHex(' ').constData(), Rewritten.toHex(' ').constData());
        Fail("a file written back and read again is written differently");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    // The settings file in the process's private folder is rewritten every run.
    static const QString FileName = FuzzPrivateFolder() + QStringLiteral("/velmora.ini");

    const QByteArray Input(reinterpret_cast<const char *>(Data), qsizetype(Size));
    Check(FileName, Input);
    if (!Input.startsWith("\xFF\xFE")) {
        const QString Text = QString::fromUtf8(Input);
        Check(FileName, QByteArray("\xFF\xFE", 2) +
                            QByteArray(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2));
    }
    return 0;
}
