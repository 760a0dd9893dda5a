#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace velmora {

// A new, empty file in the temporary folder named "TessalyInfo" + a random number from 0 to
// 2147483646 + Extension, readable and writable by the user only. The name is claimed by creating
// the file exclusively, so two threads or processes can never be handed the same name; the tool
// that gets the name overwrites the empty file. Throws std::runtime_error when no file can be
// created there (folder missing, not writable, full).
QString MakeTempFileName(const QString &Extension);

// For tests only: draws the numbers of MakeTempFileName from Source (taken modulo 2147483647)
// instead of the process-wide random generator, so a test can plant files under the names that
// come next. An empty function restores the generator. Not to be called while other threads make
// temporary names.
void SetTempNameSource(std::function<quint32()> Source);

// Size of the file in bytes; -1 when there is no such file or the name is a folder.
qint64 GetFileSizeOf(const QString &FileName);

// Removes its file when it goes out of scope, whichever way the scope is left.
class TTempFile
{
public:
    TTempFile() = default;
    explicit TTempFile(QString FileName);
    ~TTempFile();

    TTempFile(const TTempFile &) = delete;
    TTempFile &operator=(const TTempFile &) = delete;
    TTempFile(TTempFile &&Other) noexcept;
    TTempFile &operator=(TTempFile &&Other) noexcept;

    // Makes and guards a new temporary file (MakeTempFileName).
    static TTempFile Create(const QString &Extension);

    const QString &FileName() const { return FFileName; }
    // Removes the file now; the guard then holds nothing.
    void Remove();
    // Stops guarding and answers the name; the file stays.
    QString Release();

private:
    QString FFileName;
};

} // namespace velmora
