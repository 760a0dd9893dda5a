/*
 * Exercises the process runner. RunProcessAndWait returns a tool's exit status or one of the
 * runner's own result codes. RunProcessWithResult also returns a TToolResult holding the tail of
 * the tool's output, the tool's name and a quotable command line. Most tests run /bin/sh -c with a
 * script that writes what it sees into a file in a QTemporaryDir, passing that file's path as $0,
 * and then compare the file's bytes. Other tests cover deadlines and a cancel flag given through
 * TToolRunOptions, the child's locale, folder, environment, inherited descriptors and standard
 * input, use from several threads, RenderCommandLine quoting and ResultCodeToText.
 */
#include "MKVResultCodes.h"
#include "ToolRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace velmora;

namespace {

const QString Shell = QStringLiteral("/bin/sh");

// Returns the file's bytes, or the marker "<missing>" when the file cannot be opened; the /proc
// check further down takes that marker to mean the process is gone.
QByteArray ReadAll(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

// Runs a shell script through the runner; the script sees OUT as $0 and Extra as $1...
int RunScript(const QString &Script, const QString &Out, const QStringList &Extra = {})
{
    return RunProcessAndWait(Shell, QStringList{QStringLiteral("-c"), Script, Out} + Extra);
}

// Sends our own standard output and error into a file while alive, to see whether a child
// writes to them.
class TCapturedOutput
{
public:
    // Pending stdio buffers are flushed first so the test's own earlier output does not land in
    // the capture file. The original descriptors 1 and 2 are kept with dup, both are pointed at
    // the file, and the extra descriptor is closed because 1 and 2 now hold it.
    explicit TCapturedOutput(const QString &FileName)
    {
        fflush(stdout);
        fflush(stderr);
        FSavedOut = dup(1);
        FSavedErr = dup(2);
        const int Fd = open(QFile::encodeName(FileName).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(Fd, 1);
        dup2(Fd, 2);
        close(Fd);
    }
    // Flushes again so anything printed while capturing goes to the file, then puts the saved
    // descriptors back on 1 and 2 and closes the copies.
    ~TCapturedOutput()
    {
        fflush(stdout);
        fflush(stderr);
        dup2(FSavedOut, 1);
        dup2(FSavedErr, 2);
        close(FSavedOut);
        close(FSavedErr);
    }

private:
    // Copies of the original standard output and error, put back by the destructor.
    int FSavedOut = -1;
    int FSavedErr = -1;
};

} // namespace

class TestToolRunner : public QObject
{
    Q_OBJECT

private slots:
    void ArgumentsReachTheProgramIntact_data()
    {
        QTest::addColumn<QStringList>("Arguments");
        QTest::newRow("blanks") << QStringList{QStringLiteral("a file name.mkv"), QStringLiteral("  two  ")};
        QTest::newRow("quotes") << QStringList{QStringLiteral("say \"hi\""), QStringLiteral("it's"),
                                               QStringLiteral("\"")};
        QTest::newRow("leading dashes")
            << QStringList{QStringLiteral("-r"), QStringLiteral("--ui-language"), QStringLiteral("-")};
        // A shell would interpret each of these; the child must see them as literal text.
        QTest::newRow("shell syntax")
            << QStringList{QStringLiteral("`id`"), QStringLiteral("a;b|c&d>e"), QStringLiteral("*"),
                           QStringLiteral("$HOME"), QStringLiteral("\\n")};
        QTest::newRow("line breaks") << QStringList{QStringLiteral("one\ntwo"), QStringLiteral("cr\rlf\r\n"),
                                                    QStringLiteral("tab\there")};
        QTest::newRow("empty and unicode")
            << QStringList{QString(), QStringLiteral("\u00e9t\u00e9 \u6f22\u5b57")};
        // With no arguments the loop writes nothing, so the file must exist and be empty.
        QTest::newRow("none") << QStringList{};
    }

    void ArgumentsReachTheProgramIntact()
    {
        QFETCH(QStringList, Arguments);
        QTemporaryDir Dir;
        const QString Out = Dir.filePath(QStringLiteral("args"));
        // NUL-separated, so line breaks inside arguments stay visible.
        QCOMPARE(RunScript(QStringLiteral("for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0\""), Out,
                           Arguments),
                 0);
        // Each argument's UTF-8 bytes followed by a NUL, matching what the printf loop writes; an
        // empty argument shows up as a lone NUL.
        QByteArray Expected;
        for (const QString &Argument : Arguments)
            Expected += Argument.toUtf8() + '\0';
        QCOMPARE(ReadAll(Out), Expected);
    }

    void CommandSubstitutionIsNeverExecuted()
    {
        QTemporaryDir Dir;
        const QString Marker = Dir.filePath(QStringLiteral("injected"));
        const QString Out = Dir.filePath(QStringLiteral("out"));
        // If this argument were ever expanded by a shell, touch would create Marker.
        const QString Hostile = QStringLiteral("$(touch %1)").arg(Marker);
        // The script quotes "$1", so sh passes the text on without expanding it again; the file
        // must hold it byte for byte.
        QCOMPARE(RunScript(QStringLiteral("printf '%s' \"$1\" > \"$0\""), Out, {Hostile}), 0);
        QCOMPARE(ReadAll(Out), Hostile.toUtf8());
        // printf is a real program here: the argument must not be expanded on its way either.
        QCOMPARE(RunProcessAndWait(QStringLiteral("printf"), {QStringLiteral("%s"), Hostile}), 0);
        // Checked only after both runs, so it covers the script and the direct printf alike.
        QVERIFY(!QFile::exists(Marker));
    }

    void ExitCodesAndFailures_data()
    {
        QTest::addColumn<QString>("Program");
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<int>("Expected");
        const QString C = QStringLiteral("-c");
        QTest::newRow("success") << Shell << QStringList{C, QStringLiteral("exit 0")} << 0;
        QTest::newRow("warning") << Shell << QStringList{C, QStringLiteral("exit 1")} << 1;
        QTest::newRow("error") << Shell << QStringList{C, QStringLiteral("exit 2")} << 2;
        // Exit statuses up to 255 come back unchanged.
        QTest::newRow("highest exit code") << Shell << QStringList{C, QStringLiteral("exit 255")} << 255;
        // With kill $$ the shell signals itself, so it ends by a signal instead of an exit status;
        // the runner reports that as mkvrcProcessCrashed.
        QTest::newRow("segmentation fault")
            << Shell << QStringList{C, QStringLiteral("kill -SEGV $$")} << mkvrcProcessCrashed;
        QTest::newRow("killed") << Shell << QStringList{C, QStringLiteral("kill -KILL $$")}
                                << mkvrcProcessCrashed;
        // A missing path, a name not found on PATH, an empty name and a folder all yield
        // mkvrcProcessNotStarted rather than an exit status.
        QTest::newRow("missing path")
            << QStringLiteral("/nonexistent/velmora-no-such-tool") << QStringList{} << mkvrcProcessNotStarted;
        QTest::newRow("missing on PATH")
            << QStringLiteral("velmora-no-such-tool") << QStringList{} << mkvrcProcessNotStarted;
        QTest::newRow("empty program") << QString() << QStringList{} << mkvrcProcessNotStarted;
        QTest::newRow("a folder") << QDir::tempPath() << QStringList{} << mkvrcProcessNotStarted;
    }

    void ExitCodesAndFailures()
    {
        QFETCH(QString, Program);
        QFETCH(QStringList, Arguments);
        QFETCH(int, Expected);
        QCOMPARE(RunProcessAndWait(Program, Arguments), Expected);
    }

    void FileWithoutExecutePermissionIsNotStarted()
    {
        QTemporaryDir Dir;
        const QString Script = Dir.filePath(QStringLiteral("tool"));
        QFile File(Script);
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write("#!/bin/sh\nexit 0\n");
        File.close();
        // Read and write only: the file exists but cannot be executed.
        QVERIFY(File.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(RunProcessAndWait(Script, {}), mkvrcProcessNotStarted);
        // Adding the execute bit to the same file makes the run succeed, so the earlier failure
        // came from the missing permission alone.
        QVERIFY(
            File.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QCOMPARE(RunProcessAndWait(Script, {}), 0);
    }

    void ChildOutputNeverReachesUsAndCannotBlock()
    {
        QTemporaryDir Dir;
        const QString Captured = Dir.filePath(QStringLiteral("captured"));
        TToolResult Result;
        {
            // While Capture lives, anything written to this process's descriptors 1 and 2 lands in
            // Captured.
            TCapturedOutput Capture(Captured);
            // Far more than any pipe buffer on both channels: a runner that pipes without reading
            // would hang here.
            Result = RunProcessWithResult(
                Shell, {QStringLiteral("-c"),
                        QStringLiteral("head -c 8000000 /dev/zero; "
                                       "head -c 8000000 /dev/zero >&2; echo; echo visible; exit 3")});
        }
        // An empty capture file shows that none of the 16000000 bytes reached the test's own
        // standard output or error. The lone echo ends the line of zero bytes, so "visible" is a
        // line of its own.
        QCOMPARE(Result.ExitCode, 3);
        QCOMPARE(QFileInfo(Captured).size(), 0);
        // Only the tail is kept, and of it the last whole line.
        QCOMPARE(Result.Output, QStringLiteral("visible"));
    }

    void ResultTellsWhatTheToolSaid_data()
    {
        QTest::addColumn<QString>("Script");
        QTest::addColumn<int>("ExitCode");
        QTest::addColumn<QString>("Output");
        QTest::newRow("both channels in the order written")
            << "echo out; echo err >&2; echo out again; exit 2" << 2 << "out\nerr\nout again";
        QTest::newRow("silent success") << "exit 0" << 0 << QString();
        // A hundred lines, of which the last twenty, 81 to 100, are expected.
        QTest::newRow("the last lines of many")
            << "i=0; while [ $i -lt 100 ]; do i=$((i+1)); echo line $i; done" << 0
            << [] {
                   QStringList Lines;
                   for (int i = 81; i <= 100; ++i)
                       Lines << QStringLiteral("line %1").arg(i);
                   return Lines.join(QLatin1Char('\n'));
               }();
        // What a tool said before it died is still reported next to the crash code.
        QTest::newRow("crash after a message") << "echo dying >&2; kill -SEGV $$" << mkvrcProcessCrashed << "dying";
        // The tool closes its output and goes on: its end is still waited for.
        QTest::newRow("output closed early") << "echo bye; exec >&- 2>&-; sleep 1; exit 4" << 4 << "bye";
    }

    void ResultTellsWhatTheToolSaid()
    {
        QFETCH(QString, Script);
        QFETCH(int, ExitCode);
        QFETCH(QString, Output);
        // A 60-second deadline and a cancel flag that stays false must leave the result as it
        // would be with no options.
        const std::atomic<bool> NeverSet{false};
        TToolRunOptions Options;
        Options.DeadlineMs = 60000;
        Options.Cancel = &NeverSet;
        const TToolResult Result = RunProcessWithResult(Shell, {QStringLiteral("-c"), Script}, Options);
        QCOMPARE(Result.ExitCode, ExitCode);
        QCOMPARE(Result.Output, Output);
        // ToolName is the last part of the program path, here "sh" from /bin/sh.
        QCOMPARE(Result.ToolName, QStringLiteral("sh"));
        // CommandLine is the same text RenderCommandLine makes for this program and these
        // arguments.
        QCOMPARE(Result.CommandLine, velmora::RenderCommandLine(Shell, {QStringLiteral("-c"), Script}));
    }

    void NotStartedSaysNothing()
    {
        // Even when nothing started, ToolName is taken from the path, so a failure message can
        // still name the tool; Output stays empty.
        const TToolResult Result = RunProcessWithResult(QStringLiteral("/nonexistent/mkvextract"), {});
        QCOMPARE(Result.ExitCode, mkvrcProcessNotStarted);
        QCOMPARE(Result.Output, QString());
        QCOMPARE(Result.ToolName, QStringLiteral("mkvextract"));
    }

    // A stopped tool is killed with what it started and reaped before the call returns. Left
    // alone the script would run for a minute and say "finished" at its end.
    void StoppedToolsAndTheirChildrenAreKilled_data()
    {
        QTest::addColumn<bool>("ByCancel");
        QTest::addColumn<QString>("Script");
        // The background sleep is a child of the tool. Its pid ($!) is written to $0, and
        // "started" is echoed before the tool blocks in its own sleep.
        const QString WithChild = QStringLiteral("sleep 60 & echo started; echo $! > \"$0\"; sleep 60; echo finished");
        QTest::newRow("deadline") << false << WithChild;
        QTest::newRow("cancel flag set by another thread") << true << WithChild;
        // The tool moves itself into our own process group, so the group the runner made for it
        // is empty; the tool itself must still be stopped.
        QTest::newRow("tool that left its group")
            << false
            << QStringLiteral("echo started; echo $$ > \"$0\"; exec perl -e "
                              "'setpgrp(0, getpgrp(getppid())) or exit 9; sleep 60; print \"finished\\n\"'");
    }

    void StoppedToolsAndTheirChildrenAreKilled()
    {
        QFETCH(bool, ByCancel);
        QFETCH(QString, Script);
        QTemporaryDir Dir;
        const QString ChildPid = Dir.filePath(QStringLiteral("child"));
        std::atomic<bool> Cancel{false};
        TToolRunOptions Options;
        // Each row arms only one stop, either the flag with no deadline or a 500 ms deadline with
        // no flag, so the result code shows which one acted.
        if (ByCancel)
            Options.Cancel = &Cancel;
        else
            Options.DeadlineMs = 500;
        TToolResult Result;
        // The runner on a thread without any event loop; the flag is set from this one.
        std::thread Runner([&] {
            Result = RunProcessWithResult(Shell, {QStringLiteral("-c"), Script, ChildPid}, Options);
        });
        // The deadline row waits for nothing here, because the runner stops the tool by itself.
        bool Started = true;
        if (ByCancel) {
            // The flag is set only once the pid file has content, so the tool has started and
            // recorded the pid before it is cancelled.
            Started = QTest::qWaitFor([&] { return QFileInfo(ChildPid).size() > 0; }, 10000);
            Cancel = true;
        }
        // After the join the runner has returned, so the tool has already been stopped when the
        // checks below run.
        Runner.join();
        QVERIFY(Started);
        QCOMPARE(Result.ExitCode, ByCancel ? mkvrcProcessCancelled : mkvrcProcessTimedOut);
        // Output written before the stop is kept, and "finished" must never appear.
        QCOMPARE(Result.Output, QStringLiteral("started"));

        bool Ok = false;
        const int Pid = ReadAll(ChildPid).trimmed().toInt(&Ok);
        QVERIFY(Ok && Pid > 0);
        // Gone, or a zombie its new parent has not reaped yet: either way no longer running.
        const auto Running = [Pid] {
            const QByteArray Stat = ReadAll(QStringLiteral("/proc/%1/stat").arg(Pid));
            if (Stat == "<missing>")
                return false;
            // The state letter follows ") " after the command name, and lastIndexOf is used
            // because that name may itself contain parentheses. For "123 (sleep) S 1 ...", the
            // index of ')' plus 2 points at S.
            const qsizetype State = Stat.lastIndexOf(')') + 2;
            return State < Stat.size() && Stat.at(State) != 'Z' && Stat.at(State) != 'X';
        };
        // Polled for up to ten seconds, since a killed process may take a moment to leave /proc.
        QTRY_VERIFY_WITH_TIMEOUT(!Running(), 10000);
    }

    void AFlagSetBeforehandStartsNothing()
    {
        QTemporaryDir Dir;
        const QString Marker = Dir.filePath(QStringLiteral("ran"));
        // The flag is already true before the call, so the runner must not start the tool at all.
        const std::atomic<bool> Cancel{true};
        TToolRunOptions Options;
        Options.Cancel = &Cancel;
        const TToolResult Result = RunProcessWithResult(
            Shell, {QStringLiteral("-c"), QStringLiteral("touch \"$0\""), Marker}, Options);
        QCOMPARE(Result.ExitCode, mkvrcProcessCancelled);
        // No Marker file means the script never ran, not merely that it was stopped.
        QVERIFY(!QFile::exists(Marker));
    }

    void StandardInputIsAtEndOfFile()
    {
        QTemporaryDir Dir;
        const QString Out = Dir.filePath(QStringLiteral("stdin"));
        // cat copies standard input into the file and ends at once with nothing copied only if
        // that input is at end of file, so the file then holds just "done".
        QCOMPARE(RunScript(QStringLiteral("cat > \"$0\"; echo done >> \"$0\""), Out), 0);
        QCOMPARE(ReadAll(Out), QByteArray("done\n"));
    }

    void RunsInCallersFolderAndEnvironment()
    {
        QTemporaryDir Dir;
        const QString Saved = QDir::currentPath();
        // The output path is the relative "out", so it lands in Dir only if the child runs in the
        // caller's current folder.
        QVERIFY(QDir::setCurrent(Dir.path()));
        qputenv("VELMORA_RUNNER_PROBE", "probe value");
        const int Result =
            RunScript(QStringLiteral("printf '%s|%s' \"$(pwd -P)\" \"$VELMORA_RUNNER_PROBE\" > \"$0\""),
                      QStringLiteral("out"));
        // The folder and variable are restored before any QCOMPARE, which returns early on failure
        // and would otherwise leave them changed for later tests.
        QDir::setCurrent(Saved);
        qunsetenv("VELMORA_RUNNER_PROBE");
        QCOMPARE(Result, 0);
        // pwd -P resolves symbolic links, so the expected folder is canonicalised the same way.
        const QString Expected = QDir(Dir.path()).canonicalPath() + QStringLiteral("|probe value");
        QCOMPARE(QString::fromUtf8(ReadAll(Dir.filePath(QStringLiteral("out")))), Expected);
    }

    // A child gets LC_ALL=C.UTF-8 only where the caller's locale variables would not give it a
    // UTF-8 locale; otherwise its locale variables are the caller's.
    void ChildLocale_data()
    {
        QTest::addColumn<QByteArray>("LcAll");
        QTest::addColumn<QByteArray>("LcCtype");
        QTest::addColumn<QByteArray>("Lang");
        QTest::addColumn<QString>("Seen");
        // Seen is "LC_ALL|LANG" as the child prints them; an empty side means unset or empty.
        QTest::newRow("UTF-8 LANG kept") << QByteArray() << QByteArray() << QByteArray("C.UTF-8") << "|C.UTF-8";
        // With LC_ALL unset, LC_CTYPE decides the character set, so a UTF-8 LC_CTYPE is enough
        // even with LANG=C.
        QTest::newRow("UTF-8 LC_CTYPE kept") << QByteArray() << QByteArray("C.utf8") << QByteArray("C") << "|C";
        QTest::newRow("LANG=C") << QByteArray() << QByteArray() << QByteArray("C") << "C.UTF-8|C";
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << "C.UTF-8|";
        // LC_ALL overrides the other variables, so a non-UTF-8 LC_ALL is replaced even though LANG
        // alone would have been UTF-8.
        QTest::newRow("LC_ALL=POSIX wins over UTF-8 LANG") << QByteArray("POSIX") << QByteArray()
                                                         << QByteArray("C.UTF-8") << "C.UTF-8|C.UTF-8";
        // A name ending in UTF-8 is not enough: a locale the system does not have still gets
        // LC_ALL=C.UTF-8.
        QTest::newRow("locale not installed") << QByteArray() << QByteArray() << QByteArray("xx_YY.UTF-8")
                                              << "C.UTF-8|xx_YY.UTF-8";
    }

    void ChildLocale()
    {
        QFETCH(QByteArray, LcAll);
        QFETCH(QByteArray, LcCtype);
        QFETCH(QByteArray, Lang);
        QFETCH(QString, Seen);
        // The three variables are saved, set from the row with empty meaning unset, and restored
        // before any check, so a failing row leaves the environment as it was.
        const QByteArray Saved[] = {qgetenv("LC_ALL"), qgetenv("LC_CTYPE"), qgetenv("LANG")};
        const char *Names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
        const QByteArray Values[] = {LcAll, LcCtype, Lang};
        for (int i = 0; i < 3; ++i) {
            if (Values[i].isEmpty())
                qunsetenv(Names[i]);
            else
                qputenv(Names[i], Values[i]);
        }
        QTemporaryDir Dir;
        const QString Out = Dir.filePath(QStringLiteral("out"));
        const int Result = RunScript(QStringLiteral("printf '%s|%s' \"$LC_ALL\" \"$LANG\" > \"$0\""), Out);
        for (int i = 0; i < 3; ++i) {
            if (Saved[i].isEmpty())
                qunsetenv(Names[i]);
            else
                qputenv(Names[i], Saved[i]);
        }
        QCOMPARE(Result, 0);
        QCOMPARE(QString::fromUtf8(ReadAll(Out)), Seen);
    }

    void OpenFilesAreNotInherited()
    {
        QTemporaryDir Dir;
        const QString Held = Dir.filePath(QStringLiteral("held"));
        const int Fd = open(QFile::encodeName(Held).constData(), O_WRONLY | O_CREAT, 0600); // no O_CLOEXEC
        // Above 2, so it is not one of the standard channels the child is meant to get.
        QVERIFY(Fd > 2);
        const QString Out = Dir.filePath(QStringLiteral("out"));
        // /proc/$$/fd/N exists only if the child shell holds descriptor N, the number passed as
        // $1.
        const int Result = RunScript(
            QStringLiteral("if [ -e /proc/$$/fd/$1 ]; then echo inherited; else echo closed; fi > \"$0\""),
            Out, {QString::number(Fd)});
        close(Fd);
        QCOMPARE(Result, 0);
        QCOMPARE(ReadAll(Out), QByteArray("closed\n"));
    }

    void WorksOnThreadsWithoutEventLoop()
    {
        // std::thread has no Qt event loop at all; QThread::create runs a plain function.
        constexpr int RunsPerThread = 15;
        std::atomic<int> Wrong{0};
        auto Work = [&Wrong](int Base) {
            for (int i = 0; i < RunsPerThread; ++i) {
                // The bases 0, 50 and 100 give the disjoint codes 0-14, 50-64 and 100-114, so a
                // status handed to the wrong concurrent caller would not match.
                const int Code = (Base + i) % 200;
                if (RunProcessAndWait(Shell, {QStringLiteral("-c"), QStringLiteral("exit %1").arg(Code)}) !=
                    Code)
                    ++Wrong;
            }
        };
        std::thread Plain(Work, 0);
        QThread *Qt = QThread::create(Work, 100);
        Qt->start();
        // The main thread works too, so three runners are in flight at once.
        Work(50);
        Plain.join();
        QVERIFY(Qt->wait());
        delete Qt;
        QCOMPARE(Wrong.load(), 0);
    }

    void RenderCommandLine_data()
    {
        QTest::addColumn<QString>("Program");
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<QString>("Expected");
        // Words made only of safe characters are left unquoted.
        QTest::newRow("plain words") << QStringLiteral("/usr/bin/mkvinfo")
                                     << QStringList{QStringLiteral("--ui-language"), QStringLiteral("en_US"),
                                                    QStringLiteral("-r"), QStringLiteral("/tmp/r.txt")}
                                     << QStringLiteral("/usr/bin/mkvinfo --ui-language en_US -r /tmp/r.txt");
        // A blank forces single quotes. A quote inside becomes '\'', which closes the quotes, adds
        // an escaped quote and reopens them.
        QTest::newRow("blank and quote")
            << QStringLiteral("mkvinfo") << QStringList{QStringLiteral("my file.mkv"), QStringLiteral("it's")}
            << QStringLiteral("mkvinfo 'my file.mkv' 'it'\\''s'");
        // An empty word shows as '' and $(...) is single-quoted, so a shell reading the line would
        // neither drop nor expand them.
        QTest::newRow("empty and substitution")
            << QStringLiteral("a b") << QStringList{QString(), QStringLiteral("$(touch x)")}
            << QStringLiteral("'a b' '' '$(touch x)'");
        // A word with a line break uses bash's $'...' form with \n and \' escapes, so the whole
        // command stays on one line.
        QTest::newRow("line break stays on one line")
            << QStringLiteral("p") << QStringList{QStringLiteral("a\nb's")}
            << QStringLiteral("p $'a\\nb\\'s'");
        // Non-ASCII characters need no quoting and are kept as they are.
        QTest::newRow("non-ASCII is plain")
            << QStringLiteral("p") << QStringList{QStringLiteral("\u00e9t\u00e9")}
            << QStringLiteral("p \u00e9t\u00e9");
    }

    void RenderCommandLine()
    {
        QFETCH(QString, Program);
        QFETCH(QStringList, Arguments);
        QFETCH(QString, Expected);
        QCOMPARE(velmora::RenderCommandLine(Program, Arguments), Expected);
    }

    void RenderedLineSplitsBackIntoTheSameWords()
    {
        // bash (not POSIX sh) understands $'...'; when it is there, prove the rendering is faithful.
        if (!QFile::exists(QStringLiteral("/bin/bash")))
            QSKIP("bash not installed");
        QTemporaryDir Dir;
        const QString Out = Dir.filePath(QStringLiteral("words"));
        const QStringList Words{
            QStringLiteral("a b"),     QStringLiteral("it's"),       QString(),
            QStringLiteral("x\ny\tz"), QStringLiteral("$(touch y)"), QStringLiteral("\\")};
        // printf writes each rendered word back followed by a NUL. Equal bytes mean bash parses
        // the line into the same words, including blanks, quotes, an empty word, control
        // characters, a substitution and a backslash.
        const QString Line = velmora::RenderCommandLine(QStringLiteral("printf"),
                                                        QStringList{QStringLiteral("%s\\0")} + Words);
        // The redirection is appended after rendering, with Out passed as $0.
        QCOMPARE(RunProcessAndWait(QStringLiteral("/bin/bash"),
                                   {QStringLiteral("-c"), Line + QStringLiteral(" > \"$0\""), Out}),
                 0);
        QByteArray Expected;
        for (const QString &Word : Words)
            Expected += Word.toUtf8() + '\0';
        QCOMPARE(ReadAll(Out), Expected);
    }

    void ResultCodeToText_data()
    {
        QTest::addColumn<int>("Code");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("0") << 0 << QStringLiteral("Success.");
        QTest::newRow("1") << 1 << QStringLiteral("Warning.");
        QTest::newRow("2") << 2 << QStringLiteral("Unknown error occured.");
        QTest::newRow("3") << 3 << QStringLiteral("Error opening file.");
        QTest::newRow("4") << 4 << QStringLiteral("Error mkvinfo not found.");
        QTest::newRow("5") << 5 << QStringLiteral("Error mkvpropedit not found.");
        QTest::newRow("6") << 6 << QStringLiteral("Error mkvextract not found.");
        QTest::newRow("7") << 7 << QStringLiteral("Error mkvmerge not found.");
        // Codes the runner makes itself have texts of their own too.
        QTest::newRow("timed out") << mkvrcProcessTimedOut
                                   << QStringLiteral("The tool did not finish in time and was stopped.");
        QTest::newRow("cancelled") << mkvrcProcessCancelled << QStringLiteral("Stopped by the user.");
        QTest::newRow("65533") << 65533 << QStringLiteral("Error the program crashed.");
        QTest::newRow("65534") << 65534 << QStringLiteral("Error the program could not be started.");
        QTest::newRow("65535") << 65535 << QStringLiteral("Unknown error occured.");
        // Any code without a text is shown with its number, including negative ones and those just
        // above 7, 255 and 65535.
        QTest::newRow("8") << 8 << QStringLiteral("Unknown error code 8");
        QTest::newRow("42") << 42 << QStringLiteral("Unknown error code 42");
        QTest::newRow("255") << 255 << QStringLiteral("Unknown error code 255");
        QTest::newRow("65536") << 65536 << QStringLiteral("Unknown error code 65536");
        QTest::newRow("-1") << -1 << QStringLiteral("Unknown error code -1");
    }

    void ResultCodeToText()
    {
        QFETCH(int, Code);
        QFETCH(QString, Expected);
        QCOMPARE(velmora::ResultCodeToText(Code), Expected);
    }

    void RunnerCodesCollideWithNothing()
    {
        // Every result code, listed once; a set of them must be as large as the list, so no two
        // share a value.
        const QList<int> Codes{mkvrcSuccess,
                               mkvrcWarning,
                               mkvrcError,
                               mkvrcFileOpenError,
                               mkvrcMKVInfoNotFound,
                               mkvrcMKVPropEditNotFound,
                               mkvrcMKVExtractNotFound,
                               mkvrcMKVMergeNotFound,
                               mkvrcProcessTimedOut,
                               mkvrcProcessCancelled,
                               mkvrcProcessCrashed,
                               mkvrcProcessNotStarted,
                               mkvrcNotReached};
        QCOMPARE(QSet<int>(Codes.begin(), Codes.end()).size(), Codes.size());
        // Exit statuses run from 0 to 255, so the runner's own codes must lie above that range and
        // can never be mistaken for a status a tool returned.
        for (const int Code : {mkvrcProcessTimedOut, mkvrcProcessCancelled, mkvrcProcessCrashed, mkvrcProcessNotStarted})
            QVERIFY(Code > 255);
    }
};

QTEST_GUILESS_MAIN(TestToolRunner)
#include "tst_toolrunner.moc"
