// Applying a tag template to the selected entries on real files: the merge modes, the merge
// question and its remembered answer, unreadable templates and failures on single files, and
// "Dummy.mkv", the tag-less file new templates start from.
#include "DummyFile.h"
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFormDialogMergeTagsTemplate.h"
#include "TFormMain.h"
#include "TFormSettings.h"
#include "TIniFile.h"
#include "TLongRun.h"
#include "TMKVTags.h"
#include "TPlainStreamListHost.h"
#include "TSettingsStore.h"
#include "TSettingsValues.h"
#include "TStreamList.h"
#include "TTemplateApply.h"
#include "TVideoTagEditorModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

QString Simple(const QString &Name, const QString &Value)
{
    return QStringLiteral("<Simple><Name>%1</Name><String>%2</String></Simple>").arg(Name, Value);
}

QString TagsAt(const QString &Level, const QStringList &Simples)
{
    return QStringLiteral("<Tag><Targets><TargetTypeValue>%1</TargetTypeValue></Targets>%2</Tag>")
        .arg(Level, Simples.join(QString()));
}

QString TagsXml(const QStringList &Tags)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Tags>%1</Tags>\n").arg(Tags.join(QLatin1Char('\n')));
}

QByteArray FileBytes(const QString &Name)
{
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<unreadable>");
}

// The value of a tag in the file as a fresh load reads it.
QString TagInFile(const QString &Media, const QString &Name, const QString &Level)
{
    TMKVTags Document;
    if (Document.LoadFromFile(Media, false) != mkvrcSuccess)
        return QStringLiteral("<load failed>");
    return Document.GetText(Name, Level);
}

// A control of a dialog by its object name.
template <class TWidget>
TWidget *Child(QWidget &Dialog, const char *Name)
{
    auto *Widget = Dialog.findChild<TWidget *>(QLatin1String(Name));
    if (!Widget)
        qFatal("no control %s", Name);
    return Widget;
}

// How the merge question is answered through the real dialog.
enum class TAnswer { Replace, KeepExisting, NoMode, Cancel, CloseFrame, Escape };

struct TMergeQuestion
{
    TAnswer Answer = TAnswer::Replace;
    bool Remember = false;
    int Asked = 0;
    // What the dialog showed when it was asked last: the remembered choice.
    bool ShownReplace = false;
    bool ShownKeep = false;

    std::function<bool(TSettingsValues &)> Callback()
    {
        return [this](TSettingsValues &Settings) {
            ++Asked;
            TFormDialogMergeTagsTemplate Dialog(nullptr, Settings);
            ShownReplace = Child<QRadioButton>(Dialog, "RadioButtonMerge")->isChecked();
            ShownKeep = Child<QRadioButton>(Dialog, "RadioButtonMergeKeep")->isChecked();
            Dialog.show();
            // A user who cancels has often chosen a mode first.
            if (Answer != TAnswer::KeepExisting && Answer != TAnswer::NoMode)
                Child<QRadioButton>(Dialog, "RadioButtonMerge")->click();
            else if (Answer == TAnswer::KeepExisting)
                Child<QRadioButton>(Dialog, "RadioButtonMergeKeep")->click();
            Child<QCheckBox>(Dialog, "CheckBoxDoNotShowAgain")->setChecked(Remember);
            switch (Answer) {
            case TAnswer::Cancel: Child<QPushButton>(Dialog, "ButtonCancel")->click(); break;
            case TAnswer::CloseFrame: Dialog.close(); break;
            case TAnswer::Escape: QTest::keyClick(&Dialog, Qt::Key_Escape); break;
            default: Child<QPushButton>(Dialog, "ButtonOK")->click(); break;
            }
            // As the window does after exec(): only the dialog's own answer counts.
            if (Dialog.Canceled)
                return false;
            Dialog.SaveSettings(Settings);
            return true;
        };
    }
};

// What a long run showed: "run on"/"run off" and "position/maximum" lines.
struct TProgressRecorder final : ILongRunHost
{
    QStringList Shown;
    void LongRunChanged(bool Running) override { Shown << (Running ? QStringLiteral("run on") : QStringLiteral("run off")); }
    void LongRunProgress(qint64 Position, qint64 Maximum) override
    {
        Shown << QStringLiteral("%1/%2").arg(Position).arg(Maximum);
    }
};

// A list of files in a host without a window, recording its log lines.
struct TListedFiles
{
    TPlainStreamListHost Host;
    QStringList Log;
    TListedFiles()
    {
        Host.OnLog = [this](const QString &Text) { Log << Text; };
    }
};

} // namespace

class TestTemplates : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;
    FixtureBuilder FBuilder;
    TSettingsValues FSettings;

    QString Ini() const { return TAppPaths::SettingsFileName(); }

    QString MakeFile(const QStringList &Tags, const QString &Name = {})
    {
        FixtureRecipe Recipe;
        Recipe.FileName = Name;
        if (!Tags.isEmpty())
            Recipe.TagsXml = TagsXml(Tags);
        const QString Media = FBuilder.Make(Recipe);
        if (Media.isEmpty())
            qWarning("%s", qPrintable(FBuilder.LastError()));
        return Media;
    }

    // A file with TITLE "A" at 50 and a tag of its own.
    QString MakeTarget() { return MakeFile({TagsAt("50", {Simple("TITLE", "A"), Simple("MY_OWN_TAG", "kept")})}); }

    // A template with TITLE "B" at 50, a new tag at 50 and a title at 70.
    QString MakeTemplate()
    {
        return MakeFile({TagsAt("50", {Simple("TITLE", "B"), Simple("GENRE", "Drama"), Simple("DATE_TAGGED", "2020-01-01 10:00:00.000")}),
                         TagsAt("70", {Simple("TITLE", "Saga")})});
    }

    // Runs the apply on Files (all of them selected), the template dialog answering Template.
    TTemplateApplySummary Apply(TListedFiles &Listed, const QStringList &Files, const QString &Template,
                                TMergeQuestion &Question, TScriptedDialogs &Dialogs)
    {
        for (const QString &File : Files)
            if (!Listed.Host.Streams().Find(File) && !Listed.Host.AddFileToList(File))
                qWarning("not listed: %s", qPrintable(File));
        Listed.Log.clear(); // only the run's own lines count
        Dialogs.Files.enqueue({Template});
        TTemplateApply Run(Listed.Host);
        Run.AskMergeMode = Question.Callback();
        return Run.Run();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        TAppPaths::SetDataFolder(FDir.path());
        SetToolPathsFromProgramFolder(QString());
        DisplayScale().SetScale(96);
        CurrentSettings().LoadLastListOnStartup = false;
        qputenv("XDG_CACHE_HOME", FDir.filePath(QStringLiteral("cache")).toUtf8());
        FSettings = CurrentSettings();
    }

    void init()
    {
        QFile::remove(Ini());
        CurrentSettings() = FSettings;
    }

    void dummyIsATaglessMatroskaFileBesideTheProgram()
    {
        const QString Built = QStringLiteral(VELMORA_DUMMY_MKV);
        QCOMPARE(DummyFileIn(QFileInfo(Built).absolutePath()), QFileInfo(Built).absoluteFilePath());
        QCOMPARE(DummyFileIn(FDir.path()), QString());
        const ToolRun Tags = FixtureBuilder::Run(QStringLiteral("mkvextract"), {QStringLiteral("tags"), Built});
        QCOMPARE(Tags.ExitCode, 0);
        QCOMPARE(Tags.Output, QByteArray());
        const ToolRun Identify = FixtureBuilder::Run(QStringLiteral("mkvmerge"), {QStringLiteral("-i"), Built});
        QCOMPARE(Identify.ExitCode, 0);
        QVERIFY2(Identify.Output.contains("container: Matroska"), Identify.Output.constData());
    }

    // A template saved by the editor under a new name starts as a copy of Dummy.mkv, gets its
    // tags, and then serves as the template of a run; Dummy.mkv itself stays as it was.
    void templateMadeFromDummyIsApplied()
    {
        const QString Built = QStringLiteral(VELMORA_DUMMY_MKV);
        const QByteArray DummyBefore = FileBytes(Built);
        TScriptedDialogs Dialogs;
        TListedFiles Listed;
        const QString Template = FBuilder.Path(QStringLiteral("new template.mkv"));
        TVideoTagEditorModel Editor(Listed.Host);
        Editor.TemplateMode = true;
        Editor.DummyFileName = DummyFileIn(QFileInfo(Built).absolutePath());
        Editor.Values.Title = QStringLiteral("From the template");
        Dialogs.Files.enqueue({Template});
        QCOMPARE(Editor.SaveClicked(), TVideoTagEditorModel::TSaveOutcome::Saved);
        QVERIFY(QFile::permissions(Template).testFlag(QFileDevice::WriteOwner));
        QCOMPARE(FileBytes(Built), DummyBefore);

        const QString Target = MakeTarget();
        TMergeQuestion Question;
        const TTemplateApplySummary Summary = Apply(Listed, {Target}, Template, Question, Dialogs);
        QCOMPARE(Summary.Done, 1);
        QCOMPARE(TagInFile(Target, "TITLE", "50"), QStringLiteral("From the template"));
        QCOMPARE(TagInFile(Target, "MY_OWN_TAG", "50"), QStringLiteral("kept"));
    }

    void mergeModes_data()
    {
        QTest::addColumn<TAnswer>("Answer");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<QString>("MergeKey");
        QTest::newRow("replace") << TAnswer::Replace << "B" << "Merge";
        QTest::newRow("keep existing") << TAnswer::KeepExisting << "A" << "Merge keep existing";
    }
    void mergeModes()
    {
        QFETCH(TAnswer, Answer);
        QFETCH(QString, Title);
        QFETCH(QString, MergeKey);
        const QString Target = MakeTarget();
        const QString Template = MakeTemplate();
        const QByteArray TemplateBefore = FileBytes(Template);
        TScriptedDialogs Dialogs;
        TListedFiles Listed;
        TMergeQuestion Question;
        Question.Answer = Answer;
        const TTemplateApplySummary Summary = Apply(Listed, {Target}, Template, Question, Dialogs);

        QCOMPARE(Dialogs.Asked, QStringList{"Open: Apply MKV template file..."});
        QCOMPARE(Question.Asked, 1);
        QVERIFY(!Question.ShownReplace && !Question.ShownKeep); // nothing chosen the first time
        QCOMPARE(Summary.Done, 1);
        QCOMPARE(Summary.Failed, 0);
        QCOMPARE(TagInFile(Target, "TITLE", "50"), Title);
        QCOMPARE(TagInFile(Target, "GENRE", "50"), QStringLiteral("Drama"));
        QCOMPARE(TagInFile(Target, "TITLE", "70"), QStringLiteral("Saga"));
        QCOMPARE(TagInFile(Target, "MY_OWN_TAG", "50"), QStringLiteral("kept"));
        QCOMPARE(TagInFile(Target, "DATE_TAGGED", "50"), QString()); // the template's own time stays in it
        QCOMPARE(FileBytes(Template), TemplateBefore);
        // One file: its line and no summary.
        QCOMPARE(Listed.Log, QStringList{QStringLiteral("Template tags successfully applyed to: ") + Target});
        // The entry shows the file's new tags.
        QCOMPARE(Listed.Host.Streams().Find(Target)->MKVTags->GetText(QStringLiteral("GENRE"), QStringLiteral("50")),
                 QStringLiteral("Drama"));

        const TIniFile Stored(Ini());
        const QString Section = QStringLiteral("Dialog merge tags template");
        QVERIFY(Stored.ReadBool(Section, QStringLiteral("Display dialog"), false));
        QVERIFY(Stored.ReadBool(Section, MergeKey, false));
        QCOMPARE(Stored.ReadBool(Section, QStringLiteral("Merge"), false) +
                     Stored.ReadBool(Section, QStringLiteral("Merge keep existing"), false),
                 1);
    }

    // "Remember choice" runs the next apply without the question and with the same mode, until
    // the settings dialog's check box turns the question on again.
    void rememberedChoiceAndTheSettingsCheckBox()
    {
        const QString Template = MakeTemplate();
        TScriptedDialogs Dialogs;
        TListedFiles Listed;
        TMergeQuestion Question;
        Question.Answer = TAnswer::KeepExisting;
        Question.Remember = true;
        const QString First = MakeTarget();
        QCOMPARE(Apply(Listed, {First}, Template, Question, Dialogs).Done, 1);
        QCOMPARE(Question.Asked, 1);
        QVERIFY(!CurrentSettings().DisplayMergeTagsTemplateDialog);

        // Asked no more, and still keeping existing values.
        Question.Answer = TAnswer::Cancel;
        TListedFiles Second;
        const QString Other = MakeTarget();
        QCOMPARE(Apply(Second, {Other}, Template, Question, Dialogs).Done, 1);
        QCOMPARE(Question.Asked, 1);
        QCOMPARE(TagInFile(Other, "TITLE", "50"), QStringLiteral("A"));

        // The settings dialog shows the question as off; ticking it and saving brings it back
        // without losing the remembered mode.
        TFormSettings Form(nullptr, Ini(), FDir.filePath(QStringLiteral("velmora.fav")));
        Form.show();
        QVERIFY(!Form.CheckBoxDisplayMergeTagsTemplateDialog->isChecked());
        Form.CheckBoxDisplayMergeTagsTemplateDialog->setChecked(true);
        Form.ButtonSave->click();
        const TSettingsValues Stored = TSettingsStore::LoadFromFile(Ini());
        QVERIFY(Stored.DisplayMergeTagsTemplateDialog);
        QVERIFY(Stored.MergeTemplateKeepExisting);

        Question.Answer = TAnswer::Replace;
        Question.Remember = false;
        TListedFiles Third;
        const QString Last = MakeTarget();
        QCOMPARE(Apply(Third, {Last}, Template, Question, Dialogs).Done, 1);
        QCOMPARE(Question.Asked, 2);
        QVERIFY(Question.ShownKeep); // the dialog comes back with the remembered mode chosen
        QCOMPARE(TagInFile(Last, "TITLE", "50"), QStringLiteral("B"));
    }

    // Anything but OK with a mode chosen leaves every file and the settings as they were.
    void questionNotConfirmed_data()
    {
        QTest::addColumn<TAnswer>("Answer");
        QTest::newRow("cancel") << TAnswer::Cancel;
        QTest::newRow("window frame") << TAnswer::CloseFrame;
        QTest::newRow("escape") << TAnswer::Escape;
        QTest::newRow("OK without a mode") << TAnswer::NoMode;
    }
    void questionNotConfirmed()
    {
        QFETCH(TAnswer, Answer);
        const QString Target = MakeTarget();
        const QByteArray Before = FileBytes(Target);
        TScriptedDialogs Dialogs;
        TListedFiles Listed;
        TMergeQuestion Question;
        Question.Answer = Answer;
        Question.Remember = true;
        const TTemplateApplySummary Summary = Apply(Listed, {Target}, MakeTemplate(), Question, Dialogs);
        QCOMPARE(Question.Asked, 1);
        QVERIFY(!Summary.Ran);
        QCOMPARE(FileBytes(Target), Before);
        QVERIFY2(Listed.Log.isEmpty(), qPrintable(Listed.Log.join('\n')));
        QVERIFY(!QFile::exists(Ini()));
        QVERIFY(CurrentSettings().DisplayMergeTagsTemplateDialog);
    }

    void okNeedsAMode()
    {
        TFormDialogMergeTagsTemplate Dialog(nullptr, TSettingsValues{});
        QCOMPARE(Dialog.windowTitle(), QStringLiteral("Confirmation"));
        QVERIFY(!Child<QPushButton>(Dialog, "ButtonOK")->isEnabled());
        Child<QRadioButton>(Dialog, "RadioButtonMergeKeep")->click();
        QVERIFY(Child<QPushButton>(Dialog, "ButtonOK")->isEnabled());

        // A remembered mode is shown chosen, so OK is ready at once.
        TSettingsValues Remembered;
        Remembered.MergeTemplateReplace = true;
        TFormDialogMergeTagsTemplate Again(nullptr, Remembered);
        QVERIFY(Child<QRadioButton>(Again, "RadioButtonMerge")->isChecked());
        QVERIFY(Child<QPushButton>(Again, "ButtonOK")->isEnabled());
    }

    void nothingSelected()
    {
        TScriptedDialogs Dialogs;
        TListedFiles Listed;
        TTemplateApply Run(Listed.Host);
        TMergeQuestion Question;
        Run.AskMergeMode = Question.Callback();
        QVERIFY(!Run.Run().Ran);
        QCOMPARE(Dialogs.Asked,
                 QStringList{"Information: Please select at least one stream from the stream list first!"});
        QCOMPARE(Question.Asked, 0);
    }

    // While another long run works on the list, the command is refused before any question.
    void refusedDuringAnotherRun()
    {
        const QString Target = MakeTarget();
        TScriptedDialogs Dialogs;
        TListedFiles Listed;
        QVERIFY(Listed.Host.AddFileToList(Target));
        Listed.Log.clear();
        const QByteArray Before = FileBytes(Target);
        TLongRun Other(Listed.Host.LongRuns());
        TTemplateApply Run(Listed.Host);
        TMergeQuestion Question;
        Run.AskMergeMode = Question.Callback();
        QVERIFY(!Run.Run().Ran);
        QVERIFY(Dialogs.Asked.isEmpty());
        QCOMPARE(Listed.Log,
                 QStringList{"Applying a tag template is not possible while files are being processed."});
        QCOMPARE(FileBytes(Target), Before);
    }

    // A template that cannot be read stops the run before the question and before any file.
    void unreadableTemplate_data()
    {
        QTest::addColumn<QString>("Template");
        QTest::addColumn<int>("Code");
        QTest::newRow("missing") << FBuilder.Path(QStringLiteral("no such template.mkv")) << mkvrcFileOpenError;
        QTest::newRow("not Matroska") << FBuilder.WriteText(QStringLiteral("text template.mkv"), QStringLiteral("plain text"))
                                      << mkvrcError;
    }
    void unreadableTemplate()
    {
        QFETCH(QString, Template);
        QFETCH(int, Code);
        const QStringList Files{MakeTarget(), MakeTarget()};
        const QList<QByteArray> Before{FileBytes(Files[0]), FileBytes(Files[1])};
        TScriptedDialogs Dialogs;
        TListedFiles Listed;
        TMergeQuestion Question;
        QVERIFY(!Apply(Listed, Files, Template, Question, Dialogs).Ran);
        QCOMPARE(Question.Asked, 0);
        QCOMPARE(Dialogs.Asked.size(), 2);
        const QString Box = QStringLiteral("Error: Error while reading the tag template: ") + Template +
                            QStringLiteral("\r\n") + ResultCodeToText(Code);
        QVERIFY2(Dialogs.Asked[1].startsWith(Box), qPrintable(Dialogs.Asked[1]));
        QCOMPARE(FileBytes(Files[0]), Before[0]);
        QCOMPARE(FileBytes(Files[1]), Before[1]);
        QCOMPARE(Listed.Log.size(), 1); // the failure, no file lines and no summary
        QVERIFY(Listed.Log[0].contains(Template));
    }

    // One file of three fails; the others are done, the failed file keeps its bytes and its entry
    // its document, and the run shows its progress between files.
    void failureOnOneOfThree_data()
    {
        QTest::addColumn<QString>("Fault");
        QTest::newRow("load fails") << "load";
        QTest::newRow("save throws") << "save";
    }
    void failureOnOneOfThree()
    {
        QFETCH(QString, Fault);
        const QString Template = MakeTemplate();
        const QStringList Files{MakeTarget(), MakeTarget(), MakeTarget()};
        TScriptedDialogs Dialogs;
        TListedFiles Listed;
        for (const QString &File : Files)
            QVERIFY(Listed.Host.AddFileToList(File));
        QString Reason;
        if (Fault == QLatin1String("load")) {
            // The file changes under the list into something that is not Matroska.
            QFile File(Files[1]);
            QVERIFY(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
            File.write("no longer Matroska");
            Reason = ResultCodeToText(mkvrcError);
        } else {
            // The save's tags file beside the media is taken, so the save throws.
            QFile Blocker(Files[1] + QStringLiteral(".xml"));
            QVERIFY(Blocker.open(QIODevice::WriteOnly));
            Blocker.write("in the way");
        }
        const QByteArray Before = FileBytes(Files[1]);
        TProgressRecorder Progress;
        Listed.Host.LongRuns().SetHost(&Progress);
        TMergeQuestion Question;
        const TTemplateApplySummary Summary = Apply(Listed, Files, Template, Question, Dialogs);
        Listed.Host.LongRuns().SetHost(nullptr);

        QCOMPARE(Summary.Done, 2);
        QCOMPARE(Summary.Failed, 1);
        QCOMPARE(TagInFile(Files[0], "TITLE", "50"), QStringLiteral("B"));
        QCOMPARE(TagInFile(Files[2], "TITLE", "50"), QStringLiteral("B"));
        QCOMPARE(FileBytes(Files[1]), Before);
        const TStreamItem *Failed = Listed.Host.Streams().Find(Files[1]);
        QCOMPARE(Failed->MKVTags->GetText(QStringLiteral("TITLE"), QStringLiteral("50")), QStringLiteral("A"));
        QCOMPARE(Failed->MKVTags->GetText(QStringLiteral("GENRE"), QStringLiteral("50")), QString());

        QStringList Lines = Listed.Log;
        Lines.removeIf([](const QString &Line) { return Line.startsWith(QStringLiteral("Error while")); });
        QCOMPARE(Lines.size(), 4);
        QCOMPARE(Lines[0], QStringLiteral("Template tags successfully applyed to: ") + Files[0]);
        const QString ErrorLine = QStringLiteral("Error: ") + Files[1] + QStringLiteral(" - ") + Reason;
        QVERIFY2(Reason.isEmpty() ? Lines[1].startsWith(ErrorLine) && Lines[1].size() > ErrorLine.size()
                                  : Lines[1] == ErrorLine,
                 qPrintable(Lines[1]));
        QCOMPARE(Lines[2], QStringLiteral("Template tags successfully applyed to: ") + Files[2]);
        QCOMPARE(Lines[3], QStringLiteral("Template tags successfully applyed: 2, failed: 1"));
        QCOMPARE(Progress.Shown, (QStringList{"run on", "0/3", "1/3", "2/3", "3/3", "0/0", "run off"}));
        QFile::remove(Files[1] + QStringLiteral(".xml"));
    }

    // "Stop processing" during the run ends it before the next file; what was written stays.
    void stopBetweenFiles()
    {
        const QString Template = MakeTemplate();
        const QStringList Files{MakeTarget(), MakeTarget()};
        TScriptedDialogs Dialogs;
        TListedFiles Listed;
        for (const QString &File : Files)
            QVERIFY(Listed.Host.AddFileToList(File));
        const QByteArray Second = FileBytes(Files[1]);
        Listed.Host.OnLog = [&Listed](const QString &Text) {
            Listed.Log << Text;
            if (Text.startsWith(QStringLiteral("Template tags successfully applyed to: ")))
                Listed.Host.LongRuns().CancelProcessing = true;
        };
        TMergeQuestion Question;
        const TTemplateApplySummary Summary = Apply(Listed, Files, Template, Question, Dialogs);
        QCOMPARE(Summary.Done, 1);
        QCOMPARE(TagInFile(Files[0], "TITLE", "50"), QStringLiteral("B"));
        QCOMPARE(FileBytes(Files[1]), Second);
        QCOMPARE(Listed.Log, (QStringList{QStringLiteral("Template tags successfully applyed to: ") + Files[0],
                                          QStringLiteral("Applying tag template stopped."),
                                          QStringLiteral("Template tags successfully applyed: 1, failed: 0")}));
        QVERIFY(!Listed.Host.LongRuns().CancelProcessing);
    }

    // The menu command asks the real dialog modally and works on the selected entries only.
    void menuCommandOnTheSelection()
    {
        TAppLog Log(TAppPaths::LogFileName());
        TMainStartup Startup;
        Startup.ShowSplash = false;
        auto Main = std::make_unique<TFormMain>(Log, Startup);
        Main->show();
        const QStringList Files{MakeTarget(), MakeTarget(), MakeTarget()};
        for (const QString &File : Files)
            QVERIFY(Main->AddFileToList(File));
        QItemSelectionModel *Selection = Main->VirtualStringTreeStreamList->selectionModel();
        for (const int Row : {0, 2})
            Selection->select(Main->StreamListModel->index(Row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QByteArray Unselected = FileBytes(Files[1]);

        TScriptedDialogs Dialogs;
        Dialogs.Files.enqueue({MakeTemplate()});
        bool Answered = false;
        QTimer::singleShot(0, [&Answered] {
            auto *Dialog = qobject_cast<TFormDialogMergeTagsTemplate *>(QApplication::activeModalWidget());
            if (!Dialog)
                return;
            Child<QRadioButton>(*Dialog, "RadioButtonMerge")->click();
            Child<QPushButton>(*Dialog, "ButtonOK")->click();
            Answered = true;
        });
        QAction *Command = Main->Command(QStringLiteral("Apply Tag Template To All Selected Files..."));
        QVERIFY(Command && Command->isEnabled());
        Command->trigger();
        QVERIFY(Answered);
        QCOMPARE(TagInFile(Files[0], "TITLE", "50"), QStringLiteral("B"));
        QCOMPARE(FileBytes(Files[1]), Unselected);
        QCOMPARE(TagInFile(Files[2], "TITLE", "50"), QStringLiteral("B"));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!Main->LongRuns().Running());
        QVERIFY(Main->Command(QStringLiteral("Clear"))->isEnabled());
    }
};

QTEST_MAIN(TestTemplates)
#include "tst_templates.moc"
