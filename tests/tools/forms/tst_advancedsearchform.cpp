// The search dialog's wiring: every criterion control reaches its place in the record, the
// warning when nothing is asked, the play-time helper, clearing, actors and the settings.
#include "ScriptedDialogs.h"
#include "SearchTextCriteria.h"
#include "TFormAdvancedSearch.h"
#include "TIniFile.h"
#include "ui_TFormAdvancedSearch.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

// Each slot builds its own dialog. An empty settings path is given where settings don't matter,
// and FTemp holds the ini and lyrics files for the others.
class TestAdvancedSearchForm : public QObject
{
    Q_OBJECT

    QTemporaryDir FTemp;

    // The same path serves both dialogs in settingsKept, so the second one reads what the first
    // one wrote.
    QString Settings() const { return FTemp.filePath(QStringLiteral("velmora.ini")); }

private slots:
    // Finds each control by the name the text criteria table gives, checks that the tab it sits on
    // carries the table's page name, then fills every text slot and reads them all back through
    // the dialog.
    void everyTextCriterionOnItsPage()
    {
        TFormAdvancedSearch Dialog(nullptr, QString());
        const auto &TextFields = TextCriterionFields();
        TSearchCriteria Filled;
        for (size_t i = 0; i < TextFields.size(); ++i) {
            QWidget *Control = Dialog.findChild<QWidget *>(TextFields[i].ControlName);
            QVERIFY2(Control, qPrintable(TextFields[i].ControlName));
            // The page that holds it is the one the criterion belongs to.
            QWidget *Page = Control;
            // indexOf is -1 for any widget that is not a page of the tab control, so the climb
            // stops at the page. Reaching null means the control sits on no page, and the check
            // below fails with its name.
            while (Page && Dialog.Form->PageControl->indexOf(Page) < 0)
                Page = Page->parentWidget();
            QVERIFY2(Page, qPrintable(TextFields[i].ControlName));
            // The table's page name is compared with each '&' doubled, the form in which a literal
            // ampersand appears in tab label text.
            QCOMPARE(Dialog.Form->PageControl->tabText(Dialog.Form->PageControl->indexOf(Page)),
                     QString(TextFields[i].Page).replace(QLatin1Char('&'), QStringLiteral("&&")));
            // Lists hold fixed entries; their second entry stands for a chosen one.
            if (auto *List = qobject_cast<QComboBox *>(Control))
                Filled.Texts[qsizetype(i)] = List->itemText(1);
            else
                Filled.Texts[qsizetype(i)] = QStringLiteral("text %1").arg(i);
        }
        Dialog.SetCriteria(Filled);
        QCOMPARE(Dialog.Criteria().Texts, Filled.Texts);
    }

    // Values at the edges of their controls: 100000 minutes, an unset ReleaseDate.Max, a minimum
    // rating above the maximum, and an actor row with no actor name. Each must come back from the
    // controls as it went in.
    void otherCriteriaRoundTrip()
    {
        TFormAdvancedSearch Dialog(nullptr, QString());
        TSearchCriteria C;
        C.FileName = QStringLiteral("s01");
        C.IncludeFolderNames = true;
        C.FileSizeMin = QStringLiteral("1");
        C.FileSizeMax = QStringLiteral("2");
        C.FileSizeUnit = 3;
        C.PlayTimeMinMinutes = 100000;
        C.PlayTimeMinSeconds = 59;
        C.PlayTimeMaxMinutes = 100000;
        C.PlayTimeMaxSeconds = 59;
        C.PlayCountMin = 3;
        C.FileType = 4;
        C.ReleaseType = 14;
        C.ReleaseDate.Min = {2019, 5, 17, 0, 0, 0};
        C.RecordingDate.Max = {2020, 12, 31, 23, 59, 59};
        C.OriginalReleaseDate.Min.Year = 1999;
        C.Track = 3;
        C.TotalTracks = 12;
        C.CD = 1;
        C.TotalCDs = 2;
        C.BPMMin = 99.5;
        C.BPMMax = 120;
        C.InitialKey = 27;
        C.Actors = {{QStringLiteral("John"), QStringLiteral("Hook")}, {QString(), QStringLiteral("Doctor")}};
        C.RatingMin = 10;
        C.RatingMax = 1;
        C.PopularityMin = 10;
        C.QualityMax = 5;
        Dialog.SetCriteria(C);
        const TSearchCriteria R = Dialog.Criteria();
        QCOMPARE(R.FileName, C.FileName);
        QCOMPARE(R.IncludeFolderNames, true);
        QCOMPARE(R.FileSizeMin, C.FileSizeMin);
        QCOMPARE(R.FileSizeMax, C.FileSizeMax);
        QCOMPARE(R.FileSizeUnit, 3);
        QCOMPARE(R.PlayTimeMinMinutes, 100000);
        QCOMPARE(R.PlayTimeMaxSeconds, 59);
        QCOMPARE(R.PlayCountMin, 3);
        QCOMPARE(R.FileType, 4);
        QCOMPARE(R.ReleaseType, 14);
        QCOMPARE(R.ReleaseDate.Min.Day, 17);
        QCOMPARE(R.ReleaseDate.Min.Hour, 0);
        // Max was never set, so its hour comes back -1, the unset mark, while Min's hour of 0
        // stays 0.
        QCOMPARE(R.ReleaseDate.Max.Hour, -1);
        QCOMPARE(R.RecordingDate.Max.Second, 59);
        QCOMPARE(R.OriginalReleaseDate.Min.Year, 1999);
        // 3 + 12 + 1 + 2 = 18 checks the four track and disc fields in one compare.
        QCOMPARE(R.Track + R.TotalTracks + R.CD + R.TotalCDs, 18);
        QCOMPARE(R.BPMMin, 99.5);
        QCOMPARE(R.InitialKey, 27);
        QCOMPARE(R.Actors.size(), 2);
        QCOMPARE(R.Actors[0].Character, QStringLiteral("Hook"));
        QCOMPARE(R.Actors[1].Actor, QString());
        QCOMPARE(R.RatingMin, 10);
        // A minimum of 10 over a maximum of 1 is kept as given, not swapped.
        QCOMPARE(R.RatingMax, 1);
        QCOMPARE(R.PopularityMin, 10);
        QCOMPARE(R.QualityMax, 5);
    }

    // TScriptedDialogs records message boxes in Asked instead of showing them. With nothing asked,
    // Search shows one warning and the dialog stays open. A single set criterion then lets the
    // search go through.
    void untouchedDialogAsksNothing()
    {
        TScriptedDialogs Dialogs;
        TFormAdvancedSearch Dialog(nullptr, QString());
        const TSearchCriteria C = Dialog.Criteria();
        QVERIFY(!C.NeedMetaDataMatch());
        QVERIFY(!C.HasBasicCriterion());
        Dialog.show();
        Dialog.Form->ButtonSearch->click();
        QCOMPARE(Dialogs.Asked, QStringList{QStringLiteral("Warning: ") + TFormAdvancedSearch::NoCriteriaText()});
        QVERIFY(!Dialog.SearchClicked);
        QVERIFY(Dialog.isVisible());
        // A placeholder actor row asks nothing either.
        Dialog.ButtonAddActorClick();
        QVERIFY(!Dialog.Criteria().ActorsSet());
        // A total of one CD is enough of a criterion for Search to close the dialog.
        Dialog.Form->SpinBoxTotalCDs->setValue(1);
        Dialog.Form->ButtonSearch->click();
        QVERIFY(Dialog.SearchClicked);
        QVERIFY(!Dialog.isVisible());
        // The successful search adds no second message.
        QCOMPARE(Dialogs.Asked.size(), 1);
    }

    // Raising the minimum play time pulls the maximum up with it and becomes the maximum's floor.
    // Clearing resets the fields and lowers that floor back to 0.
    void playTimeHelperAndClearing()
    {
        TFormAdvancedSearch Dialog(nullptr, QString());
        Dialog.Form->SpinBoxPlayTimeMinMinutes->setValue(5);
        QCOMPARE(Dialog.Form->SpinBoxPlayTimeMaxMinutes->value(), 5);
        Dialog.Form->SpinBoxPlayTimeMaxMinutes->setValue(2);
        // QSpinBox clamps setValue to its range, so 2 falls below the minimum of 5 and the value
        // stays 5.
        QCOMPARE(Dialog.Form->SpinBoxPlayTimeMaxMinutes->value(), 5);
        Dialog.Form->EditFileSizeMax->setText(QStringLiteral("7"));
        Dialog.Form->ComboBoxRatingMin->setCurrentIndex(3);
        Dialog.Form->SpinBoxRecordingDateMinHour->setValue(4);
        Dialog.ButtonAddActorClick();
        Dialog.ClearAllFields();
        const TSearchCriteria C = Dialog.Criteria();
        QVERIFY(!C.NeedMetaDataMatch());
        QVERIFY(!C.HasBasicCriterion());
        // A cleared size bound reads as "0", not as an empty string.
        QCOMPARE(C.FileSizeMax, QStringLiteral("0"));
        QCOMPARE(C.RecordingDate.Min.Hour, -1);
        QCOMPARE(C.Actors.size(), 0);
        QCOMPARE(Dialog.Form->SpinBoxPlayTimeMaxMinutes->minimum(), 0);
    }

    // Browsing for a folder switches the location from favourites to that folder. Folder, location
    // choice, the IncludeFolderNames check box and the window size must all survive into a second
    // dialog built on the same ini file.
    void settingsKept()
    {
        TScriptedDialogs Dialogs;
        {
            TFormAdvancedSearch Dialog(nullptr, Settings());
            QVERIFY(Dialog.SearchLocationFavourites());
            // Queues the answer the next file or folder dialog will return.
            Dialogs.Files.enqueue({QStringLiteral("/srv/films/")});
            Dialog.ButtonBrowseFolderClick();
            QCOMPARE(Dialog.SearchFolder(), QStringLiteral("/srv/films/"));
            QVERIFY(!Dialog.SearchLocationFavourites());
            Dialog.Form->CheckBoxIncludeFolderNames->setChecked(true);
            Dialog.resize(700, 500);
            // The dialog is closed with reject, and the inner scope destroys it before the ini
            // file is read below.
            Dialog.reject();
        }
        const TIniFile File(Settings());
        QCOMPARE(File.ReadString(QStringLiteral("AdvancedSearch"), QStringLiteral("SearchFolder"), QString()),
                 QStringLiteral("/srv/films/"));
        QCOMPARE(File.ReadBool(QStringLiteral("AdvancedSearch"), QStringLiteral("SearchLocationFavourites"), true), false);
        QCOMPARE(File.ReadBool(QStringLiteral("AdvancedSearch"), QStringLiteral("SearchLocationSpecifiedFolder"), false), true);
        QCOMPARE(File.ReadBool(QStringLiteral("AdvancedSearch"), QStringLiteral("IncludeFolderNames"), false), true);
        // The window entry holds four comma-separated numbers.
        QCOMPARE(File.ReadString(QStringLiteral("Windows"), QStringLiteral("AdvancedSearch"), QString()).split(QLatin1Char(',')).size(), 4);

        TFormAdvancedSearch Again(nullptr, Settings());
        QCOMPARE(Again.SearchFolder(), QStringLiteral("/srv/films/"));
        QVERIFY(!Again.SearchLocationFavourites());
        QVERIFY(Again.Form->CheckBoxIncludeFolderNames->isChecked());
        // The second dialog comes back at the 700 by 500 size the first one was given.
        QCOMPARE(Again.size(), QSize(700, 500));
    }

    void lyricsFromFile()
    {
        TScriptedDialogs Dialogs;
        const QString Name = FTemp.filePath(QStringLiteral("lyrics.txt"));
        QFile File(Name);
        QVERIFY(File.open(QIODevice::WriteOnly));
        // The file starts with the UTF-8 byte order mark and uses CRLF line ends. The loaded text
        // at 378 has no mark, LF line ends and no trailing line break.
        File.write("\xEF\xBB\xBFline one\r\nline two\r\n");
        File.close();
        TFormAdvancedSearch Dialog(nullptr, QString());
        Dialogs.Files.enqueue({Name});
        Dialog.ButtonLoadLyricsClick();
        QCOMPARE(Dialog.Criteria().Text(QStringLiteral("MemoLyrics")), QStringLiteral("line one\nline two"));
        Dialog.Form->ButtonClearLyrics->click();
        // Clearing the lyrics leaves no criterion that needs metadata.
        QVERIFY(!Dialog.Criteria().NeedMetaDataMatch());
    }
};

// QTEST_MAIN creates the full application object that the dialog's widgets need.
QTEST_MAIN(TestAdvancedSearchForm)
#include "tst_advancedsearchform.moc"
