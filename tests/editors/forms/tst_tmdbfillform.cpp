/*
 * Tests the video tag details window as it is filled from a movie record, together with the
 * add-poster hint dialog and the search start taken from the fields. TRecordSender delivers a
 * shared record over a queued connection, like the search dialog does. Send keeps only a weak
 * handle, and that handle's expiry shows the window has finished with the record.
 * TPosterDialogAnswerer polls for the modal add-poster dialog and clicks OK with a chosen radio
 * button. init restores the global settings saved in initTestCase, so every test starts from the
 * same hint settings.
 */
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TFormDialogAddPoster.h"
#include "TFormEditMKVVideoTagDetails.h"
#include "TMovieData.h"
#include "TPlainStreamListHost.h"
#include "TSettingsValues.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

QString Simple(const QString &Name, const QString &Value, const QString &Children = {})
{
    // Only the value is HTML-escaped. Name and Children go in as raw markup, so Children can nest
    // further Simple elements inside this one.
    return QStringLiteral("<Simple><Name>%1</Name><String>%2</String>%3</Simple>").arg(Name, Value.toHtmlEscaped(), Children);
}

QString TagsXml(const QStringList &Simples50)
{
    // Every given simple tag lands in one Tag at target type 50, the level the tests read back
    // with TagInFile(…, "50").
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>"
                          "%1</Tag></Tags>\n")
        .arg(Simples50.join(QString()));
}

QString TagInFile(const QString &Media, const QString &Name, const QString &Level)
{
    // Reads the tags back through TMKVTags rather than mkvextract. The marker text returned on a
    // failed load cannot equal any expected value.
    TMKVTags Document;
    if (Document.LoadFromFile(Media, false) != mkvrcSuccess)
        return QStringLiteral("<load failed>");
    return Document.GetText(Name, Level);
}

QByteArray Jpeg()
{
    // A small single-colour JPEG encoded in memory. It serves as the record's poster and later as
    // the attachment that mkvmerge must report.
    QImage Image(40, 60, QImage::Format_RGB32);
    Image.fill(QColor(200, 120, 40));
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "JPG");
    return Bytes;
}

template <typename T> T *Child(QWidget *Parent, const char *Name)
{
    T *Widget = Parent->findChild<T *>(QLatin1String(Name));
    if (!Widget)
        qFatal("no widget %s", Name);
    return Widget;
}

void ReplaceText(QLineEdit *Edit, const QString &Text)
{
    // Select-all, Delete and key clicks make the change arrive as a user's typing. A plain setText
    // would skip the key events the window may react to.
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClicks(Edit, Text);
}

QStringList TreeTexts(QTreeWidgetItem *Item)
{
    // Pre-order list of column-0 texts of the item and all its descendants, used to search the
    // whole tag tree for one caption.
    QStringList Texts{Item->text(0)};
    for (int i = 0; i < Item->childCount(); ++i)
        Texts << TreeTexts(Item->child(i));
    return Texts;
}

TMovieData Episode()
{
    TMovieData Record;
    Record.ID = QStringLiteral("1234567");
    Record.Title = QStringLiteral("The Long Night");
    Record.Show = QStringLiteral("Northern Keep");
    Record.ReleaseDate = QStringLiteral("2019-07-14");
    Record.Genre = QStringLiteral("Drama");
    // Entries are written as character=actor. The test expects "Lord=Ida Marsh" to give the
    // already listed Ida Marsh the character Lord, and "Cook=Pia Holm" to add a new row.
    Record.Cast = {QStringLiteral("Lord=Ida Marsh"), QStringLiteral("Cook=Pia Holm")};
    // Two directors, expected in the Directed by field as "Ana Lind, Bo Ek".
    Record.Crew = {QStringLiteral("Director=Ana Lind"), QStringLiteral("Director=Bo Ek")};
    Record.Poster = Jpeg();
    // With this set, the test expects Show to be stored as TITLE at level 70 and the episode title
    // at level 50.
    Record.IsTVShowEpisode = true;
    return Record;
}

// Answers the add-poster dialog whenever it is up, as a user would: a choice and OK.
class TPosterDialogAnswerer : public QObject
{
public:
    int Shown = 0;
    bool AddPoster = true;
    explicit TPosterDialogAnswerer(QObject *Parent) : QObject(Parent)
    {
        // Every 5 ms the timer looks for a visible add-poster dialog as the active modal widget.
        // It stays idle otherwise, so it can run through a whole test and count how often the
        // dialog appeared.
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
            auto *Dialog = qobject_cast<TFormDialogAddPoster *>(QApplication::activeModalWidget());
            if (!Dialog || !Dialog->isVisible())
                return;
            ++Shown;
            Child<QRadioButton>(Dialog, AddPoster ? "RadioButtonAddPoster" : "RadioButtonDoNotAddPoster")->setChecked(true);
            QTest::mouseClick(Child<QPushButton>(Dialog, "ButtonOK"), Qt::LeftButton);
        });
        FTimer.start();
    }

private:
    QTimer FTimer;
};

} // namespace

// Stands in for the search dialog: hands over a record the way it does, as a queued signal.
class TRecordSender : public QObject
{
    Q_OBJECT
signals:
    // Carries a shared_ptr, so the record lives until the queued event and the receiving slot have
    // both let go of it.
    void Chosen(std::shared_ptr<velmora::TMovieData> Record);
};

class TestTmdbFillForm : public QObject
{
    Q_OBJECT

    FixtureBuilder Builder;
    TPlainStreamListHost Host;
    TSettingsValues SavedSettings;
    QString IniFileName;

    QString MakeFile(const QStringList &Simples50)
    {
        FixtureRecipe Recipe;
        Recipe.TagsXml = TagsXml(Simples50);
        const QString File = Builder.Make(Recipe);
        // An empty path means the fixture could not be built. qFatal stops the run with the
        // builder's error.
        if (File.isEmpty())
            qFatal("fixture: %s", qPrintable(Builder.LastError()));
        return File;
    }

    TFormEditMKVVideoTagDetails *OpenForm(const QString &File, TRecordSender &Sender)
    {
        // A failed open deletes the form and returns null, which callers check with QVERIFY.
        auto *Form = new TFormEditMKVVideoTagDetails(Host, IniFileName);
        if (!Form->OpenFiles({File})) {
            delete Form;
            return nullptr;
        }
        // Queued, so MovieDataReceived runs only when the event loop next turns, as it would with
        // the real search dialog.
        connect(&Sender, &TRecordSender::Chosen, Form, &TFormEditMKVVideoTagDetails::MovieDataReceived,
                Qt::QueuedConnection);
        return Form;
    }

    // Sends a copy of Record and answers a handle that expires when the record is freed.
    static std::weak_ptr<TMovieData> Send(TRecordSender &Sender, const TMovieData &Record)
    {
        // The only strong reference moves into the signal. Once the queued call has run and
        // dropped it, Handle expires, and tests wait on that to know the slot is done.
        auto Shared = std::make_shared<TMovieData>(Record);
        std::weak_ptr<TMovieData> Handle = Shared;
        emit Sender.Chosen(std::move(Shared));
        return Handle;
    }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        // Taken once before any test. init copies it back, so hint choices written by one test do
        // not leak into the next.
        SavedSettings = CurrentSettings();
        IniFileName = Builder.Path(QStringLiteral("settings.ini"));
    }

    void init()
    {
        CurrentSettings() = SavedSettings;
        CurrentSettings().DefaultTargetTypeVideo = QStringLiteral("50");
        CurrentSettings().SetDateTimeTagged = false;
        // Both hints on, so a record with a poster raises the add-poster dialog and its default
        // choice is to add.
        CurrentSettings().HintDisplayAddPosterDialog = true;
        CurrentSettings().HintAddPosterChoice = true;
    }

    void AddPosterDialogTexts()
    {
        // An empty callback is passed because nothing is closed here. Only the texts, the default
        // add choice and the unchecked checkbox are checked.
        TFormDialogAddPoster Dialog({});
        QCOMPARE(Dialog.windowTitle(), QStringLiteral("Hint"));
        QCOMPARE(Child<QGroupBox>(&Dialog, "GroupBoxInformation")->title(), QStringLiteral(" Information: "));
        QCOMPARE(Child<QLabel>(&Dialog, "LabelInformation")->text(), QStringLiteral("Add cover art (poster)?"));
        QCOMPARE(Child<QRadioButton>(&Dialog, "RadioButtonAddPoster")->text(), QStringLiteral("Add poster"));
        QCOMPARE(Child<QRadioButton>(&Dialog, "RadioButtonDoNotAddPoster")->text(), QStringLiteral("Do not add poster"));
        QCOMPARE(Child<QCheckBox>(&Dialog, "CheckBoxDoNotShowAgain")->text(),
                 QStringLiteral("Remember choice and do not show this dialog again"));
        QCOMPARE(Child<QPushButton>(&Dialog, "ButtonOK")->text(), QStringLiteral("OK"));
        QVERIFY(Dialog.AddPosterChosen());
        QVERIFY(!Child<QCheckBox>(&Dialog, "CheckBoxDoNotShowAgain")->isChecked());
    }

    void AddPosterDialogAnswers_data()
    {
        QTest::addColumn<QString>("Way");
        QTest::addColumn<bool>("AddPoster");
        QTest::addColumn<bool>("Remember");
        QTest::addColumn<bool>("DisplayAfter");
        QTest::addColumn<bool>("ChoiceAfter");
        // Rows trace the rule: the choice is always stored on OK or Esc, while the display hint
        // turns off only when Remember is checked. Closing by the frame leaves both settings at
        // their initial true, yet the write callback still runs once.
        QTest::newRow("OK, add") << "ok" << true << false << true << true;
        QTest::newRow("OK, do not add this time") << "ok" << false << false << true << false;
        QTest::newRow("OK, do not add, remembered") << "ok" << false << true << false << false;
        QTest::newRow("Esc answers like OK") << "esc" << false << true << false << false;
        QTest::newRow("window frame changes nothing") << "frame" << false << true << true << true;
    }

    void AddPosterDialogAnswers()
    {
        QFETCH(QString, Way);
        QFETCH(bool, AddPoster);
        QFETCH(bool, Remember);
        QFETCH(bool, DisplayAfter);
        QFETCH(bool, ChoiceAfter);
        int Writes = 0;
        // The callback counts settings writes. Every way of closing is expected to call it exactly
        // once.
        TFormDialogAddPoster Dialog([&] { ++Writes; });
        Dialog.show();
        Dialog.SetAddPosterChosen(AddPoster);
        Dialog.SetDoNotShowAgain(Remember);
        if (Way == QLatin1String("ok"))
            QTest::mouseClick(Child<QPushButton>(&Dialog, "ButtonOK"), Qt::LeftButton);
        else if (Way == QLatin1String("esc"))
            QTest::keyClick(&Dialog, Qt::Key_Escape);
        else
            Dialog.close();
        QVERIFY(!Dialog.isVisible());
        QCOMPARE(Writes, 1);
        QCOMPARE(CurrentSettings().HintDisplayAddPosterDialog, DisplayAfter);
        QCOMPARE(CurrentSettings().HintAddPosterChoice, ChoiceAfter);
    }

    // The whole road in the window: the record arrives queued, the poster dialog and the actors
    // question are answered, every field, the actors and the tree show the result, and the save
    // writes it with the poster.
    void RecordFillsTheWindow()
    {
        TScriptedDialogs Dialogs;
        // Answers No to the question raised because the file already has actors, so existing rows
        // are merged rather than replaced.
        Dialogs.Buttons << IDialogs::dbNo;
        const QString File = MakeFile({Simple("TITLE", "Episode 3"), Simple("GENRE", "Comedy"),
                                       Simple("ACTOR", "Ida Marsh"), Simple("ACTOR", "Zed Oak", Simple("CHARACTER", "Cook"))});
        TRecordSender Sender;
        QPointer<TFormEditMKVVideoTagDetails> Form;
        const auto Cleanup = qScopeGuard([&] { delete Form.data(); });
        Form = OpenForm(File, Sender);
        QVERIFY(Form);
        int SettingsWrites = 0;
        // Replaces the real settings write with a counter. One write is expected, from the poster
        // dialog's answer.
        Form->SaveSettingsFile = [&] { ++SettingsWrites; };
        Form->show();
        QCoreApplication::processEvents();
        // Locks the genre, so the fill keeps "Comedy" from the file and the record's "Drama" is
        // not applied.
        Child<QToolButton>(Form, "ToolButtonLockGenre")->click();
        auto *Tabs = Child<QTabWidget>(Form, "PageControl");
        Tabs->setCurrentWidget(Child<QWidget>(Form, "TabSheetTree"));
        Child<QRadioButton>(Form, "RadioButtonCurrent")->setChecked(true);
        // Typed after the last page change, so not stored yet: the fill must not lose it.
        Child<QLineEdit>(Form, "EditArtist")->setText(QStringLiteral("Typed artist"));

        TPosterDialogAnswerer Answerer(this);
        const std::weak_ptr<TMovieData> Record = Send(Sender, Episode());
        // Waiting until the record is freed means the queued slot has run the whole fill,
        // including the poster dialog and the actors question.
        QTRY_VERIFY(Record.expired());
        QCOMPARE(Answerer.Shown, 1);
        QCOMPARE(SettingsWrites, 1);
        QCOMPARE(Dialogs.Asked.size(), 1);
        QVERIFY(Dialogs.Asked.first().startsWith("Confirmation: There are already actors on the actors list."));

        QCOMPARE(Child<QLineEdit>(Form, "EditTitle")->text(), QStringLiteral("The Long Night"));
        QCOMPARE(Child<QLineEdit>(Form, "EditShow")->text(), QStringLiteral("Northern Keep"));
        QCOMPARE(Child<QLineEdit>(Form, "EditArtist")->text(), QStringLiteral("Typed artist"));
        QCOMPARE(Child<QLineEdit>(Form, "EditDirectedBy")->text(), QStringLiteral("Ana Lind, Bo Ek"));
        QCOMPARE(Child<QComboBox>(Form, "ComboBoxGenreVideo")->currentText(), QStringLiteral("Comedy"));
        QCOMPARE(Child<QSpinBox>(Form, "SpinEditReleaseYear")->value(), 2019);
        QCOMPARE(Child<QSpinBox>(Form, "SpinEditReleaseMonth")->value(), 7);
        QCOMPARE(Child<QSpinBox>(Form, "SpinEditReleaseDay")->value(), 14);
        auto *Actors = Child<QTableWidget>(Form, "ListViewActors");
        QStringList Rows;
        for (int Row = 0; Row < Actors->rowCount(); ++Row)
            Rows << Actors->item(Row, 0)->text() + "/" + Actors->item(Row, 1)->text();
        // The existing Ida Marsh row gains Lord, Zed Oak keeps Cook from the nested CHARACTER, and
        // Pia Holm is appended. Row order is part of the expectation.
        QCOMPARE(Rows, (QStringList{"Ida Marsh/Lord", "Zed Oak/Cook", "Pia Holm/Cook"}));
        auto *Tree = Child<QTreeWidget>(Form, "TreeViewTags");
        QStringList Texts;
        for (int i = 0; i < Tree->topLevelItemCount(); ++i)
            Texts << TreeTexts(Tree->topLevelItem(i));
        QVERIFY2(Texts.contains("TMDB_ID: 1234567"), qPrintable(Texts.join(" | ")));
        // The poster is held in a temporary file until the save. The test expects the save to
        // attach it and then remove the file.
        const QString Poster = Form->Model.CoverArtTempFileName;
        QVERIFY(QFile::exists(Poster));

        QTest::mouseClick(Child<QPushButton>(Form, "ButtonSave"), Qt::LeftButton);
        // Runs the pending deleteLater, so the QPointer is cleared if the save closed and freed
        // the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(!Form, "a successful save closes and frees the window");
        QVERIFY(!QFile::exists(Poster));
        QCOMPARE(TagInFile(File, "TITLE", "50"), QStringLiteral("The Long Night"));
        QCOMPARE(TagInFile(File, "TITLE", "70"), QStringLiteral("Northern Keep"));
        QCOMPARE(TagInFile(File, "ARTIST", "50"), QStringLiteral("Typed artist"));
        QCOMPARE(TagInFile(File, "GENRE", "50"), QStringLiteral("Comedy"));
        QCOMPARE(TagInFile(File, "TMDB_ID", "50"), QStringLiteral("1234567"));
        // mkvmerge -i must list an attachment named cover.jpg with type image/jpeg. The output is
        // printed if the check fails.
        const ToolRun Identify = FixtureBuilder::Run(QStringLiteral("mkvmerge"), {QStringLiteral("-i"), File});
        QVERIFY2(Identify.Output.contains("type 'image/jpeg'") && Identify.Output.contains("file name 'cover.jpg'"),
                 Identify.Output.constData());
    }

    // A record that arrives while the window writes its files, or after it was closed, changes
    // nothing and asks nothing; it is freed all the same.
    void RecordIgnoredWhileSavingOrClosed_data()
    {
        QTest::addColumn<bool>("WhileSaving");
        QTest::newRow("while saving") << true;
        QTest::newRow("after closing") << false;
    }

    void RecordIgnoredWhileSavingOrClosed()
    {
        QFETCH(bool, WhileSaving);
        TScriptedDialogs Dialogs;
        const QString File = MakeFile({Simple("TITLE", "Episode 3"), Simple("ACTOR", "Zed Oak")});
        TRecordSender Sender;
        QPointer<TFormEditMKVVideoTagDetails> Form;
        const auto Cleanup = qScopeGuard([&] { delete Form.data(); });
        Form = OpenForm(File, Sender);
        QVERIFY(Form);
        // Kept after closing, so what a late record would have done can be seen.
        Form->setAttribute(Qt::WA_DeleteOnClose, false);
        Form->show();
        QCoreApplication::processEvents();
        // Typed text that the save, when one runs, is expected to write, and that the
        // closed-window case must not pick up.
        ReplaceText(Child<QLineEdit>(Form, "EditTitle"), QStringLiteral("Typed title"));
        TPosterDialogAnswerer Answerer(this);
        std::weak_ptr<TMovieData> Record;
        if (WhileSaving) {
            // Sent when the save has begun: it arrives while the save lets events run.
            Form->Model.OnFileProgress = [&](int, int, const QString &) { Record = Send(Sender, Episode()); };
            QTest::mouseClick(Child<QPushButton>(Form, "ButtonSave"), Qt::LeftButton);
            QVERIFY(!Form->isVisible());
        } else {
            Form->close();
            Record = Send(Sender, Episode());
        }
        QTRY_VERIFY(Record.expired());
        // One more pass of events, so anything the ignored record might have queued gets a chance
        // to show before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(Answerer.Shown, 0);
        QCOMPARE(Dialogs.Asked, QStringList());
        // The save read the typed title; a closed window never reads its fields again.
        QCOMPARE(Form->Model.Values.Title, WhileSaving ? QStringLiteral("Typed title") : QStringLiteral("Episode 3"));
        QVERIFY(Form->Model.CoverArtTempFileName.isEmpty());
        // One actor row means the record's cast was not merged in.
        QCOMPARE(Form->Model.ActorRows.size(), size_t(1));
        QCOMPARE(TagInFile(File, "TITLE", "50"), WhileSaving ? QStringLiteral("Typed title") : QStringLiteral("Episode 3"));
        // No TMDB_ID in the file confirms the record's data never reached the tags.
        QVERIFY(TagInFile(File, "TMDB_ID", "50").isEmpty());
    }

    // The search starts from what the fields show now, typed or not.
    void SearchStartFromTheFields()
    {
        TScriptedDialogs Dialogs;
        const QString File = MakeFile({Simple("TITLE", "Episode 3")});
        TRecordSender Sender;
        QPointer<TFormEditMKVVideoTagDetails> Form;
        const auto Cleanup = qScopeGuard([&] { delete Form.data(); });
        Form = OpenForm(File, Sender);
        QVERIFY(Form);
        Form->show();
        QCoreApplication::processEvents();
        TMovieSearchStart Start = Form->MovieSearchStart();
        // With no show filled, the search text comes from the title and the search is for a movie.
        QCOMPARE(Start.SearchText, QStringLiteral("Episode 3"));
        QVERIFY(!Start.TVShow);
        ReplaceText(Child<QLineEdit>(Form, "EditShow"), QStringLiteral("Northern Keep"));
        Child<QSpinBox>(Form, "SpinEditEpisodeNumber")->setValue(4);
        // Read again after the edits, so the result reflects the fields now and not what was
        // loaded.
        Start = Form->MovieSearchStart();
        QCOMPARE(Start.SearchText, QStringLiteral("Northern Keep"));
        // The season spin box was left untouched, and the test expects -1 for it, while the
        // episode comes through as 4.
        QCOMPARE(Start.Season, -1);
        QCOMPARE(Start.Episode, 4);
        QVERIFY(Start.TVShow);
    }
};

// Provides main with an application object, which the widgets in every test need.
QTEST_MAIN(TestTmdbFillForm)
#include "tst_tmdbfillform.moc"
