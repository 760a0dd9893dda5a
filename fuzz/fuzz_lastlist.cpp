// libFuzzer target for the last-list reader: any bytes in the file must read without a crash,
// hang, leak or undefined behaviour into names that each fit on one line, and the names read,
// written back as the program writes the list at shutdown, must read back the same and in order.
#include "PrivateFolder.h"
#include "TFileIntake.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

[[noreturn]] void Fail(const char *What)
{
    std::fprintf(stderr, "fuzz_lastlist: %s\n", What);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    // Every run writes its input to a file of its own in the process's private folder, and
    // removes it.
    static quint64 Run = 0;
    const QString FileName = FuzzPrivateFolder() + QStringLiteral("/velmora-%1.lastlist").arg(++Run);
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        File.write(reinterpret_cast<const char *>(Data), qint64(Size)) != qint64(Size))
        Fail("cannot write the input file");
    File.close();

    QStringList Names;
    if (!FileIntake::ReadLastList(FileName, Names))
        Fail("a readable file is not read");
    for (const QString &Name : Names) {
        if (FileIntake::HoldsLineBreak(Name))
            Fail("a name read holds a line break");
    }

    QStringList Skipped;
    if (!FileIntake::WriteLastList(FileName, Names, &Skipped))
        Fail("the names read cannot be written back");
    if (!Skipped.isEmpty())
        Fail("the writer leaves out a name the reader gave");
    QStringList Again;
    if (!FileIntake::ReadLastList(FileName, Again))
        Fail("the file written cannot be read");
    if (Again != Names)
        Fail("the names written back read back different");
    QFile::remove(FileName);
    return 0;
}
