#include "ToolRunner.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

namespace velmora {

namespace {

// Descriptors the program opened without close-on-exec (sockets, files of other threads) would
// otherwise leak into every tool and keep them open as long as the tool runs. Marking them
// close-on-exec instead of closing them keeps QProcess's own exec-status pipe working: it already
// carries the flag, and the kernel closes the rest at exec.
void MarkInheritedDescriptorsCloseOnExec(int OpenMax)
{
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    for (int Fd = 3; Fd < OpenMax; ++Fd) {
        const int Flags = fcntl(Fd, F_GETFD);
        if (Flags >= 0 && !(Flags & FD_CLOEXEC))
            fcntl(Fd, F_SETFD, Flags | FD_CLOEXEC);
    }
}

// The locale a child started with Environment gets for its character handling, as the C library
// resolves it: LC_ALL, then LC_CTYPE, then LANG; a name that is not installed means "C".
bool ChildLocaleIsUTF8(const QProcessEnvironment &Environment)
{
    QByteArray Name;
    for (const char *Variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        Name = Environment.value(QString::fromLatin1(Variable)).toLocal8Bit();
        if (!Name.isEmpty())
            break;
    }
    if (Name.isEmpty())
        return false;
    const locale_t Locale = newlocale(LC_CTYPE_MASK, Name.constData(), locale_t(nullptr));
    if (Locale == locale_t(nullptr))
        return false;
    const bool UTF8 = std::strcmp(nl_langinfo_l(CODESET, Locale), "UTF-8") == 0;
    freelocale(Locale);
    return UTF8;
}

bool NeedsQuoting(const QString &Word)
{
    if (Word.isEmpty())
        return true;
    for (const QChar C : Word) {
        const char16_t U = C.unicode();
        const bool Plain = (U >= 'a' && U <= 'z') || (U >= 'A' && U <= 'Z') || (U >= '0' && U <= '9') ||
                           U == '_' || U == '@' || U == '%' || U == '+' || U == '=' || U == ':' || U == ',' ||
                           U == '.' || U == '/' || U == '-' || U > 0x7F;
        if (!Plain)
            return true;
    }
    return false;
}

bool HasControlCharacters(const QString &Word)
{
    for (const QChar C : Word) {
        if (C.unicode() < 0x20 || C.unicode() == 0x7F)
            return true;
    }
    return false;
}

QString RenderWord(const QString &Word)
{
    if (!NeedsQuoting(Word))
        return Word;
    if (!HasControlCharacters(Word)) {
        QString Quoted = Word;
        Quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
        return QLatin1Char('\'') + Quoted + QLatin1Char('\'');
    }
    // Bash's $'...' form keeps a line break visible as \n instead of splitting the log line.
    QString Quoted = QStringLiteral("$'");
    for (const QChar C : Word) {
        switch (C.unicode()) {
        case '\n': Quoted += QStringLiteral("\\n"); break;
        case '\r': Quoted += QStringLiteral("\\r"); break;
        case '\t': Quoted += QStringLiteral("\\t"); break;
        case '\\': Quoted += QStringLiteral("\\\\"); break;
        case '\'': Quoted += QStringLiteral("\\'"); break;
        default:
            if (C.unicode() < 0x20 || C.unicode() == 0x7F)
                Quoted += QStringLiteral("\\x%1").arg(C.unicode(), 2, 16, QLatin1Char('0'));
            else
                Quoted += C;
        }
    }
    return Quoted + QLatin1Char('\'');
}

} // namespace

int RunProcessAndWait(const QString &Program, const QStringList &Arguments)
{
    const long OpenMaxLimit = sysconf(_SC_OPEN_MAX);
    const int OpenMax = OpenMaxLimit > 0 && OpenMaxLimit < 65536 ? int(OpenMaxLimit) : 65536;

    QProcess Process;
    // No pipes at all: a child writing a lot can never stall on a full pipe nobody reads, and
    // nothing it prints reaches our own output.
    Process.setStandardInputFile(QProcess::nullDevice());
    Process.setStandardOutputFile(QProcess::nullDevice());
    Process.setStandardErrorFile(QProcess::nullDevice());
    Process.setChildProcessModifier([OpenMax] { MarkInheritedDescriptorsCloseOnExec(OpenMax); });
    // Arguments are passed as UTF-8. Under a C or other non-UTF-8 locale the MKVToolNix programs
    // decode them in that charset and fail to open any file whose name is not plain ASCII, so such
    // a child gets a UTF-8 locale; a child already in one inherits the environment untouched.
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    if (!ChildLocaleIsUTF8(Environment)) {
        Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        Process.setProcessEnvironment(Environment);
    }
    Process.start(Program, Arguments);
    if (!Process.waitForStarted(-1))
        return mkvrcProcessNotStarted;
    Process.waitForFinished(-1);
    if (Process.state() != QProcess::NotRunning) {
        // Only reachable if waiting itself failed; never leave a child behind.
        Process.kill();
        Process.waitForFinished(-1);
        return mkvrcProcessCrashed;
    }
    if (Process.exitStatus() == QProcess::CrashExit)
        return mkvrcProcessCrashed;
    return Process.exitCode();
}

QString RenderCommandLine(const QString &Program, const QStringList &Arguments)
{
    QString Line = RenderWord(Program);
    for (const QString &Argument : Arguments)
        Line += QLatin1Char(' ') + RenderWord(Argument);
    return Line;
}

} // namespace velmora
