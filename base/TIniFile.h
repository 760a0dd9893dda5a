#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace velmora {

// The settings file format: "[Section]" headers and "Key=Value" lines, section and key names
// matched without regard to case, keys with blanks kept as they are, Booleans as 1 and 0 and
// read as true for anything but 0. QSettings does not fit: it escapes blanks in keys and cannot
// write UTF-16. Changes are kept in memory until UpdateFile(); lines that are neither a
// section nor a key (comments, junk) survive a rewrite unchanged.
class TIniFile
{
public:
    enum class TEncoding { Utf16LE, Utf8 };

    // Reads the file when it exists. A file that does not exist yet is written with
    // NewFileEncoding (UTF-16 LE with a byte-order mark for the settings, plain UTF-8 for the
    // search-folder file); an existing file keeps the encoding it was found in.
    explicit TIniFile(const QString &FileName, TEncoding NewFileEncoding = TEncoding::Utf16LE);

    QString FileName() const { return FFileName; }
    TEncoding Encoding() const { return FEncoding; }

    bool SectionExists(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Key) const;
    QStringList ReadSection(const QString &Section) const; // the key names, in file order

    QString ReadString(const QString &Section, const QString &Key, const QString &Default) const;
    int ReadInteger(const QString &Section, const QString &Key, int Default) const;
    bool ReadBool(const QString &Section, const QString &Key, bool Default) const;

    // A line break in the section, key or value would end the line early and make the rest a line
    // of its own: a folder named "x\n[Options]\n..." would write settings of its own. Such a write
    // is refused (false) and the file keeps what it had.
    bool WriteString(const QString &Section, const QString &Key, const QString &Value);
    void WriteInteger(const QString &Section, const QString &Key, int Value);
    void WriteBool(const QString &Section, const QString &Key, bool Value);

    void DeleteKey(const QString &Section, const QString &Key);
    void EraseSection(const QString &Section);

    // Writes the whole file (CR LF line ends); false when it cannot be written.
    bool UpdateFile();

    // Makes an empty UTF-16 LE file with a byte-order mark when none exists, so later writes
    // by any writer keep UTF-16.
    static bool CreateUtf16FileIfMissing(const QString &FileName);

private:
    struct TEntry
    {
        QString Key;  // empty for a line kept verbatim
        QString Value;
        QString Raw;  // the verbatim line when Key is empty
    };
    struct TSection
    {
        QString Name; // empty for lines before the first section header
        std::vector<TEntry> Entries;
    };

    void Parse(const QString &Text);
    const TEntry *FindEntry(const QString &Section, const QString &Key) const;
    TSection *FindSection(const QString &Section);
    const TSection *FindSection(const QString &Section) const;

    QString FFileName;
    TEncoding FEncoding;
    bool FUtf8Mark = false; // a UTF-8 file read with a byte-order mark is written with one
    std::vector<TSection> FSections;
};

} // namespace velmora
