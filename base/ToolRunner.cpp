#include "ToolRunner.h"

#include "ToolOutputTail.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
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

bool CancelRequested(const TToolRunOptions &Options)
{
    return Options.Cancel && Options.Cancel->load();
}

// Short enough that a cancel is seen at once by a user, long enough to cost no CPU to speak of.
constexpr int PollMs = 50;

int PollSlice(const QDeadlineTimer &Deadline)
{
    const qint64 Left = Deadline.remainingTime();
    return Left < 0 ? PollMs : int(qMin<qint64>(Left, PollMs));
}

// The last bytes a child printed: only the tail is ever reported, and a child may print without end.
class TOutputTail
{
public:
    void Append(const QByteArray &Bytes)
    {
        FBytes += Bytes;
        // One byte more than the tail keeps, so ToolOutputTail still sees that the start was cut.
        if (FBytes.size() > 2 * ToolOutputTailBytes)
            FBytes.remove(0, FBytes.size() - ToolOutputTailBytes - 1);
    }
    const QByteArray &Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};

} // namespace

TToolResult RunProcessWithResult(const QString &Program, const QStringList &Arguments,
                                 const TToolRunOptions &Options)
{
    TToolResult Result;
    Result.CommandLine = RenderCommandLine(Program, Arguments);
    Result.ToolName = QFileInfo(Program).fileName();
    if (CancelRequested(Options)) {
        Result.ExitCode = mkvrcProcessCancelled;
        return Result;
    }

    const long OpenMaxLimit = sysconf(_SC_OPEN_MAX);
    const int OpenMax = OpenMaxLimit > 0 && OpenMaxLimit < 65536 ? int(OpenMaxLimit) : 65536;

    QProcess Process;
    Process.setStandardInputFile(QProcess::nullDevice());
    // One pipe for both channels, read while waiting, so a child that prints a lot never stalls
    // on a full pipe and the tool's last words come out in the order it wrote them.
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.setChildProcessModifier([OpenMax] {
        // A group of its own lets a stop reach whatever the tool started (a shell's children).
        setpgid(0, 0);
        MarkInheritedDescriptorsCloseOnExec(OpenMax);
    });
    // Arguments are passed as UTF-8. Under a C or other non-UTF-8 locale the MKVToolNix programs
    // decode them in that charset and fail to open any file whose name is not plain ASCII, so such
    // a child gets a UTF-8 locale; a child already in one inherits the environment untouched.
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    if (!ChildLocaleIsUTF8(Environment)) {
        Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        Process.setProcessEnvironment(Environment);
    }
    const QDeadlineTimer Deadline =
        Options.DeadlineMs > 0 ? QDeadlineTimer(Options.DeadlineMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    Process.start(Program, Arguments, QIODevice::ReadOnly);
    if (!Process.waitForStarted(-1)) {
        Result.ExitCode = mkvrcProcessNotStarted;
        return Result;
    }
    const pid_t Group = pid_t(Process.processId());

    TOutputTail Tail;
    int StopCode = mkvrcSuccess;
    while (Process.state() != QProcess::NotRunning) {
        // Wakes for output, for the child's end, or after one slice to look at the flag and clock.
        const QDeadlineTimer Slice(PollSlice(Deadline));
        if (!Process.waitForReadyRead(int(Slice.remainingTime())) && Process.state() != QProcess::NotRunning &&
            !Slice.hasExpired()) {
            // Answered at once when the child closed its output but goes on running; wait the
            // slice out instead of turning this loop into a busy one.
            Process.waitForFinished(int(Slice.remainingTime()));
        }
        Tail.Append(Process.readAll());
        if (Process.state() == QProcess::NotRunning)
            break;
        if (CancelRequested(Options)) {
            StopCode = mkvrcProcessCancelled;
            break;
        }
        if (Deadline.hasExpired()) {
            StopCode = mkvrcProcessTimedOut;
            break;
        }
    }
    if (StopCode != mkvrcSuccess) {
        // Killed before it is reaped, so the group id still belongs to this child's group. No
        // grace period: the runs that may be stopped only read, and a stop must be prompt. The
        // child itself is killed too: it may have left its group, and the wait below would then
        // last as long as it does.
        if (Group > 0)
            ::kill(-Group, SIGKILL);
        Process.kill();
        Process.waitForFinished(-1);
        Tail.Append(Process.readAll());
        Result.ExitCode = StopCode;
    } else if (Process.exitStatus() == QProcess::CrashExit) {
        Result.ExitCode = mkvrcProcessCrashed;
    } else {
        Result.ExitCode = Process.exitCode();
    }
    Result.Output = ToolOutputTail(Tail.Bytes());
    return Result;
}

int RunProcessAndWait(const QString &Program, const QStringList &Arguments)
{
    return RunProcessWithResult(Program, Arguments).ExitCode;
}

QString RenderCommandLine(const QString &Program, const QStringList &Arguments)
{
    QString Line = RenderWord(Program);
    for (const QString &Argument : Arguments)
        Line += QLatin1Char(' ') + RenderWord(Argument);
    return Line;
}

} // namespace velmora
