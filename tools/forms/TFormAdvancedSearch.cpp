/*
 * Edits a TSearchCriteria through the widgets of the advanced search dialog. Criteria reads every
 * widget into a fresh value and SetCriteria writes one back. The text criteria listed by
 * TextCriterionFields and the date spin boxes are looked up by object name, so those names must
 * match the form's. LoadSettings runs in the constructor, and SaveSettings runs from done however
 * the dialog closes. Each button handler runs inside Guarded, so an exception is logged and the
 * dialog stays usable.
 */
#include "TFormAdvancedSearch.h"

#include "IDialogs.h"
#include "ILog.h"
#include "SearchTextCriteria.h"
#include "TDisplayScale.h"
#include "TIniFile.h"
#include "TextFileLines.h"
#include "ui_TFormAdvancedSearch.h"

#include <QDesktopServices>
#include <QDir>
#include <QLocale>
#include <QUrl>

#include <exception>

namespace velmora {

namespace {

// Section holds the dialog's own keys, and WindowsSection holds the window's place under the key
// "AdvancedSearch".
const QString Section = QStringLiteral("AdvancedSearch");
const QString WindowsSection = QStringLiteral("Windows");

// A handler's failure is logged; it must never reach the event loop.
template <typename Call> void Guarded(const char *What, Call &&Function)
{
    try {
        Function();
    } catch (const std::exception &Error) {
        // Only the handler's short name and the exception text go into the log, and the dialog
        // stays open.
        ILog::Current().Log(QStringLiteral("Error in the advanced search dialog (%1): %2")
                                .arg(QLatin1String(What), QString::fromLocal8Bit(Error.what())), false);
    } catch (...) {
        ILog::Current().Log(QStringLiteral("Error in the advanced search dialog (%1).").arg(QLatin1String(What)), false);
    }
}

// These are the name suffixes of the date spin boxes, as in "SpinBoxReleaseDateMinYear". Their
// order matches the Fields arrays in Criteria and SetCriteria.
const char *const DateParts[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};

// Every territory after AnyTerritory is visited. Empty names are skipped, a name that several
// territories share is added only once, and the list is sorted without regard to case.
QStringList CountryNames()
{
    QStringList Names;
    for (int Territory = QLocale::AnyTerritory + 1; Territory <= QLocale::LastTerritory; ++Territory) {
        const QString Name = QLocale::territoryToString(QLocale::Territory(Territory));
        if (!Name.isEmpty() && !Names.contains(Name))
            Names << Name;
    }
    Names.sort(Qt::CaseInsensitive);
    return Names;
}

} // namespace

QString TFormAdvancedSearch::NoCriteriaText()
{
    return QStringLiteral("No search criteria has been specified. Please specify at least one criteria.");
}

QString TFormAdvancedSearch::ActorPlaceholder()
{
    return QStringLiteral("> Enter actor's name <");
}

TFormAdvancedSearch::TFormAdvancedSearch(QWidget *Parent, const QString &SettingsFileName)
    : QDialog(Parent), Form(std::make_unique<Ui::TFormAdvancedSearch>()), FSettingsFileName(SettingsFileName)
{
    Form->setupUi(this);
    // This is the same default unit that ClearAllFields restores.
    Form->ComboBoxFileSizeUnit->setCurrentIndex(2);
    Form->ComboBoxCountry->addItems(CountryNames());
    Form->TableWidgetActors->horizontalHeader()->setStretchLastSection(true);
    // The actor column gets a width scaled for the display, and the character column stretches
    // over the rest.
    Form->TableWidgetActors->setColumnWidth(0, DisplayScale().Scaled(220));

    // Each handler goes through Guarded, so a failure is logged instead of escaping the slot.
    connect(Form->ButtonSearch, &QPushButton::clicked, this, [this] { Guarded("Search", [this] { ButtonSearchClick(); }); });
    connect(Form->ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Form->ButtonClearAllFields, &QPushButton::clicked, this, [this] { Guarded("Clear", [this] { ClearAllFields(); }); });
    connect(Form->ButtonAddActor, &QPushButton::clicked, this, [this] { Guarded("Add", [this] { ButtonAddActorClick(); }); });
    connect(Form->ButtonDeleteActor, &QPushButton::clicked, this,
            [this] { Guarded("Delete", [this] { ButtonDeleteActorClick(); }); });
    connect(Form->ButtonLoadLyrics, &QPushButton::clicked, this,
            [this] { Guarded("Load lyrics", [this] { ButtonLoadLyricsClick(); }); });
    connect(Form->ButtonClearLyrics, &QPushButton::clicked, Form->MemoLyrics, &QPlainTextEdit::clear);
    connect(Form->ButtonBrowseFolder, &QToolButton::clicked, this,
            [this] { Guarded("Folder", [this] { ButtonBrowseFolderClick(); }); });
    // Raising the minimum minutes pushes the maximum minutes up with it.
    connect(Form->SpinBoxPlayTimeMinMinutes, &QSpinBox::valueChanged, this,
            &TFormAdvancedSearch::SpinBoxPlayTimeMinMinutesChange);
    // Each "Visit URL." button sits beside its field, named after it.
    for (QPushButton *Button : findChildren<QPushButton *>()) {
        if (!Button->objectName().startsWith(QLatin1String("ButtonVisit")))
            continue;
        // mid(11) drops "ButtonVisit", which is 11 characters, so "ButtonVisitX" pairs with
        // "EditX". A button without such an edit stays unconnected.
        auto *Edit = findChild<QLineEdit *>(QStringLiteral("Edit") + Button->objectName().mid(11));
        if (Edit)
            connect(Button, &QPushButton::clicked, this, [this, Edit] { Guarded("Visit", [&] { VisitURL(Edit->text()); }); });
    }
    // This runs after setupUi so the loaded folder, options and window place land on existing
    // widgets.
    LoadSettings();
}

TFormAdvancedSearch::~TFormAdvancedSearch() = default;

void TFormAdvancedSearch::showEvent(QShowEvent *Event)
{
    // Clearing the flag here means a dialog reopened and then cancelled does not report an earlier
    // search.
    SearchClicked = false;
    QDialog::showEvent(Event);
}

void TFormAdvancedSearch::done(int Result)
{
    // accept and reject both end in done, so settings are saved on every close. A failed save is
    // logged and does not stop the dialog from closing.
    Guarded("Close", [this] { SaveSettings(); });
    QDialog::done(Result);
}

TSearchCriteria TFormAdvancedSearch::Criteria() const
{
    TSearchCriteria C;
    C.FileName = Form->EditFileName->text();
    C.IncludeFolderNames = Form->CheckBoxIncludeFolderNames->isChecked();
    C.FileSizeMin = Form->EditFileSizeMin->text();
    C.FileSizeMax = Form->EditFileSizeMax->text();
    C.FileSizeUnit = Form->ComboBoxFileSizeUnit->currentIndex();
    C.PlayTimeMinMinutes = Form->SpinBoxPlayTimeMinMinutes->value();
    C.PlayTimeMinSeconds = Form->SpinBoxPlayTimeMinSeconds->value();
    C.PlayTimeMaxMinutes = Form->SpinBoxPlayTimeMaxMinutes->value();
    C.PlayTimeMaxSeconds = Form->SpinBoxPlayTimeMaxSeconds->value();
    C.PlayCountMin = Form->SpinBoxPlayCountMin->value();
    C.PlayCountMax = Form->SpinBoxPlayCountMax->value();
    C.FileType = Form->ComboBoxFileType->currentIndex();

    // Text criteria are matched to controls by position: entry i of TextCriterionFields fills
    // C.Texts[i]. A control that is missing or of another type gives empty text, and index 0 of a
    // combo box counts as no choice.
    const auto &TextFields = TextCriterionFields();
    for (size_t i = 0; i < TextFields.size(); ++i) {
        QWidget *Control = findChild<QWidget *>(TextFields[i].ControlName);
        QString Text;
        if (auto *Edit = qobject_cast<QLineEdit *>(Control))
            Text = Edit->text();
        else if (auto *Memo = qobject_cast<QPlainTextEdit *>(Control))
            Text = Memo->toPlainText();
        else if (auto *List = qobject_cast<QComboBox *>(Control))
            Text = List->currentIndex() > 0 ? List->currentText() : QString();
        C.Texts[qsizetype(i)] = Text;
    }
    C.ReleaseType = Form->ComboBoxReleaseType->currentIndex();
    // For each prefix the Min boxes are read first, then the Max boxes. A spin box that cannot be
    // found leaves that field at its default value.
    const auto Dates = [this](const QString &Prefix, TDateCriterion &Date) {
        for (int End = 0; End < 2; ++End) {
            TDateBoxes &Boxes = End == 0 ? Date.Min : Date.Max;
            int *Fields[] = {&Boxes.Year, &Boxes.Month, &Boxes.Day, &Boxes.Hour, &Boxes.Minute, &Boxes.Second};
            for (int Part = 0; Part < 6; ++Part)
                if (auto *Box = findChild<QSpinBox *>(QStringLiteral("SpinBox") + Prefix +
                                                       (End == 0 ? QStringLiteral("Min") : QStringLiteral("Max")) +
                                                       QLatin1String(DateParts[Part])))
                    *Fields[Part] = Box->value();
        }
    };
    Dates(QStringLiteral("ReleaseDate"), C.ReleaseDate);
    Dates(QStringLiteral("RecordingDate"), C.RecordingDate);
    Dates(QStringLiteral("OriginalReleaseDate"), C.OriginalReleaseDate);
    C.Track = Form->SpinBoxTrack->value();
    C.TotalTracks = Form->SpinBoxTotalTracks->value();
    C.CD = Form->SpinBoxCD->value();
    C.TotalCDs = Form->SpinBoxTotalCDs->value();
    C.BPMMin = Form->SpinBoxBPMMin->value();
    C.BPMMax = Form->SpinBoxBPMMax->value();
    C.InitialKey = Form->ComboBoxInitialKey->currentIndex();
    // Every row is kept, even an empty one. A cell that still shows the placeholder is read as
    // empty.
    for (int Row = 0; Row < Form->TableWidgetActors->rowCount(); ++Row) {
        const auto Cell = [this, Row](int Column) {
            const QTableWidgetItem *Item = Form->TableWidgetActors->item(Row, Column);
            const QString Text = Item ? Item->text().trimmed() : QString();
            return Text == ActorPlaceholder() ? QString() : Text;
        };
        C.Actors << TActorCriterion{Cell(0), Cell(1)};
    }
    C.RatingMin = Form->ComboBoxRatingMin->currentIndex();
    C.RatingMax = Form->ComboBoxRatingMax->currentIndex();
    C.PopularityMin = Form->ComboBoxPopularityMin->currentIndex();
    C.PopularityMax = Form->ComboBoxPopularityMax->currentIndex();
    C.QualityMin = Form->ComboBoxQualityMin->currentIndex();
    C.QualityMax = Form->ComboBoxQualityMax->currentIndex();
    return C;
}

// This is the reverse of Criteria. For a combo box, empty text selects index 0, and text not in
// the list also selects index 0.
void TFormAdvancedSearch::SetCriteria(const TSearchCriteria &C)
{
    Form->EditFileName->setText(C.FileName);
    Form->CheckBoxIncludeFolderNames->setChecked(C.IncludeFolderNames);
    Form->EditFileSizeMin->setText(C.FileSizeMin);
    Form->EditFileSizeMax->setText(C.FileSizeMax);
    Form->ComboBoxFileSizeUnit->setCurrentIndex(C.FileSizeUnit);
    Form->SpinBoxPlayTimeMinMinutes->setValue(C.PlayTimeMinMinutes);
    Form->SpinBoxPlayTimeMinSeconds->setValue(C.PlayTimeMinSeconds);
    Form->SpinBoxPlayTimeMaxMinutes->setValue(C.PlayTimeMaxMinutes);
    Form->SpinBoxPlayTimeMaxSeconds->setValue(C.PlayTimeMaxSeconds);
    Form->SpinBoxPlayCountMin->setValue(C.PlayCountMin);
    Form->SpinBoxPlayCountMax->setValue(C.PlayCountMax);
    Form->ComboBoxFileType->setCurrentIndex(C.FileType);
    const auto &TextFields = TextCriterionFields();
    for (size_t i = 0; i < TextFields.size(); ++i) {
        QWidget *Control = findChild<QWidget *>(TextFields[i].ControlName);
        // value returns empty text when C.Texts holds fewer entries than there are fields.
        const QString Text = C.Texts.value(qsizetype(i));
        if (auto *Edit = qobject_cast<QLineEdit *>(Control))
            Edit->setText(Text);
        else if (auto *Memo = qobject_cast<QPlainTextEdit *>(Control))
            Memo->setPlainText(Text);
        else if (auto *List = qobject_cast<QComboBox *>(Control))
            List->setCurrentIndex(Text.isEmpty() ? 0 : std::max(0, List->findText(Text)));
    }
    Form->ComboBoxReleaseType->setCurrentIndex(C.ReleaseType);
    const auto Dates = [this](const QString &Prefix, const TDateCriterion &Date) {
        for (int End = 0; End < 2; ++End) {
            const TDateBoxes &Boxes = End == 0 ? Date.Min : Date.Max;
            const int Fields[] = {Boxes.Year, Boxes.Month, Boxes.Day, Boxes.Hour, Boxes.Minute, Boxes.Second};
            for (int Part = 0; Part < 6; ++Part)
                if (auto *Box = findChild<QSpinBox *>(QStringLiteral("SpinBox") + Prefix +
                                                       (End == 0 ? QStringLiteral("Min") : QStringLiteral("Max")) +
                                                       QLatin1String(DateParts[Part])))
                    Box->setValue(Fields[Part]);
        }
    };
    Dates(QStringLiteral("ReleaseDate"), C.ReleaseDate);
    Dates(QStringLiteral("RecordingDate"), C.RecordingDate);
    Dates(QStringLiteral("OriginalReleaseDate"), C.OriginalReleaseDate);
    Form->SpinBoxTrack->setValue(C.Track);
    Form->SpinBoxTotalTracks->setValue(C.TotalTracks);
    Form->SpinBoxCD->setValue(C.CD);
    Form->SpinBoxTotalCDs->setValue(C.TotalCDs);
    Form->SpinBoxBPMMin->setValue(C.BPMMin);
    Form->SpinBoxBPMMax->setValue(C.BPMMax);
    Form->ComboBoxInitialKey->setCurrentIndex(C.InitialKey);
    // Existing rows are dropped first so the table holds exactly C.Actors. The table takes
    // ownership of the new items.
    Form->TableWidgetActors->setRowCount(0);
    for (const TActorCriterion &Row : C.Actors) {
        const int Index = Form->TableWidgetActors->rowCount();
        Form->TableWidgetActors->insertRow(Index);
        Form->TableWidgetActors->setItem(Index, 0, new QTableWidgetItem(Row.Actor));
        Form->TableWidgetActors->setItem(Index, 1, new QTableWidgetItem(Row.Character));
    }
    Form->ComboBoxRatingMin->setCurrentIndex(C.RatingMin);
    Form->ComboBoxRatingMax->setCurrentIndex(C.RatingMax);
    Form->ComboBoxPopularityMin->setCurrentIndex(C.PopularityMin);
    Form->ComboBoxPopularityMax->setCurrentIndex(C.PopularityMax);
    Form->ComboBoxQualityMin->setCurrentIndex(C.QualityMin);
    Form->ComboBoxQualityMax->setCurrentIndex(C.QualityMax);
}

bool TFormAdvancedSearch::SearchLocationFavourites() const
{
    return Form->RadioButtonFavourites->isChecked();
}

QString TFormAdvancedSearch::SearchFolder() const
{
    return Form->EditSearchFolder->text();
}

void TFormAdvancedSearch::ClearAllFields()
{
    // The play-time helper's lower limit goes first, so the boxes can go back to 0.
    Form->SpinBoxPlayTimeMaxMinutes->setMinimum(0);
    // The seconds box gets its lower limit reset as well, before SetCriteria writes zeros into it.
    Form->SpinBoxPlayTimeMaxSeconds->setMinimum(0);
    // Passing the current file type keeps SetCriteria from changing it. The type then drops to
    // index 0 only after every other field has been cleared.
    TSearchCriteria Empty;
    Empty.FileType = Form->ComboBoxFileType->currentIndex();
    SetCriteria(Empty);
    Form->ComboBoxFileType->setCurrentIndex(0);
    // SetCriteria set the unit from the default-constructed criteria, and this puts it back to the
    // dialog's default of 2.
    Form->ComboBoxFileSizeUnit->setCurrentIndex(2);
}

void TFormAdvancedSearch::SpinBoxPlayTimeMinMinutesChange(int Minutes)
{
    // The value is raised before the minimum is, so a maximum of 3 meets a new minimum of 5 as 5.
    // The seconds boxes are not tied together here.
    if (Form->SpinBoxPlayTimeMaxMinutes->value() < Minutes)
        Form->SpinBoxPlayTimeMaxMinutes->setValue(Minutes);
    Form->SpinBoxPlayTimeMaxMinutes->setMinimum(Minutes);
}

void TFormAdvancedSearch::ButtonSearchClick()
{
    const TSearchCriteria C = Criteria();
    // If neither kind of criterion is given, a warning is shown and the dialog stays open.
    if (!C.NeedMetaDataMatch() && !C.HasBasicCriterion()) {
        IDialogs::Current().Warning(NoCriteriaText());
        return;
    }
    // The flag is set before accept, so the caller sees it once exec returns.
    SearchClicked = true;
    accept();
}

void TFormAdvancedSearch::ButtonAddActorClick()
{
    const int Row = Form->TableWidgetActors->rowCount();
    Form->TableWidgetActors->insertRow(Row);
    // A new row starts with the placeholder, which Criteria reads as no actor, and an empty
    // character cell.
    Form->TableWidgetActors->setItem(Row, 0, new QTableWidgetItem(ActorPlaceholder()));
    Form->TableWidgetActors->setItem(Row, 1, new QTableWidgetItem(QString()));
    Form->TableWidgetActors->setCurrentCell(Row, 0);
    // Editing starts only on a visible dialog, so calling the handler while the dialog is hidden
    // just adds the row.
    if (isVisible())
        Form->TableWidgetActors->editItem(Form->TableWidgetActors->item(Row, 0));
}

void TFormAdvancedSearch::ButtonDeleteActorClick()
{
    // currentRow is -1 when no row is selected, and then nothing is removed.
    const int Row = Form->TableWidgetActors->currentRow();
    if (Row >= 0)
        Form->TableWidgetActors->removeRow(Row);
}

void TFormAdvancedSearch::ButtonLoadLyricsClick()
{
    const QStringList Files = IDialogs::Current().OpenFiles(QStringLiteral("Load lyrics from file"),
                                                            QStringLiteral("Text files (*.txt);;All files (*)"),
                                                            QString(), false);
    // Cancelling leaves the lyrics as they were. When files are chosen, only the first one is
    // read, with its lines joined by '\n'.
    if (Files.isEmpty())
        return;
    Form->MemoLyrics->setPlainText(ReadTextFileLines(Files.first()).join(QLatin1Char('\n')));
}

void TFormAdvancedSearch::ButtonBrowseFolderClick()
{
    // The picker opens at the current folder. An empty answer means nothing was picked.
    const QString Folder = IDialogs::Current().PickFolder(QStringLiteral("Search folder"), SearchFolder());
    if (!Folder.isEmpty()) {
        Form->EditSearchFolder->setText(Folder);
        // Choosing a folder also switches the search to that folder.
        Form->RadioButtonSpecifiedFolder->setChecked(true);
    }
}

void TFormAdvancedSearch::VisitURL(const QString &Text)
{
    // Blank text does nothing. fromUserInput adds a scheme to a bare host name before the system
    // opens it.
    if (!Text.trimmed().isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(Text.trimmed()));
}

void TFormAdvancedSearch::LoadSettings()
{
    // Without a settings file, the form's own defaults stay as they are.
    if (FSettingsFileName.isEmpty())
        return;
    const TIniFile File(FSettingsFileName);
    // The default is the home folder with a trailing '/'.
    Form->EditSearchFolder->setText(
        File.ReadString(Section, QStringLiteral("SearchFolder"), QDir::homePath() + QLatin1Char('/')));
    const bool Favourites = File.ReadBool(Section, QStringLiteral("SearchLocationFavourites"), true);
    // The specified folder is used only when it is set and favourites is not. Both set, or neither
    // set, selects favourites.
    const bool Specified = File.ReadBool(Section, QStringLiteral("SearchLocationSpecifiedFolder"), false);
    (Specified && !Favourites ? Form->RadioButtonSpecifiedFolder : Form->RadioButtonFavourites)->setChecked(true);
    Form->CheckBoxIncludeFolderNames->setChecked(File.ReadBool(Section, QStringLiteral("IncludeFolderNames"), false));
    // Width, height, left and top under one key; sizes at 96 dots per inch.
    const QStringList Place = File.ReadString(WindowsSection, QStringLiteral("AdvancedSearch"), QString())
                                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (Place.size() == 4) {
        bool Ok[4] = {};
        const int Values[] = {Place[0].toInt(&Ok[0]), Place[1].toInt(&Ok[1]), Place[2].toInt(&Ok[2]), Place[3].toInt(&Ok[3])};
        // Only positive sizes are applied, scaled from 96 dots per inch to the display. The
        // position is used as stored.
        if (Ok[0] && Ok[1] && Values[0] > 0 && Values[1] > 0)
            resize(DisplayScale().Scaled(Values[0]), DisplayScale().Scaled(Values[1]));
        if (Ok[2] && Ok[3])
            move(Values[2], Values[3]);
    }
}

void TFormAdvancedSearch::SaveSettings()
{
    if (FSettingsFileName.isEmpty())
        return;
    // The window size is written unscaled to 96 dots per inch and the position is written raw,
    // matching what LoadSettings expects.
    TIniFile File(FSettingsFileName);
    File.WriteString(Section, QStringLiteral("SearchFolder"), SearchFolder());
    File.WriteBool(Section, QStringLiteral("SearchLocationFavourites"), Form->RadioButtonFavourites->isChecked());
    File.WriteBool(Section, QStringLiteral("SearchLocationSpecifiedFolder"), Form->RadioButtonSpecifiedFolder->isChecked());
    File.WriteBool(Section, QStringLiteral("IncludeFolderNames"), Form->CheckBoxIncludeFolderNames->isChecked());
    File.WriteString(WindowsSection, QStringLiteral("AdvancedSearch"),
                     QStringLiteral("%1,%2,%3,%4")
                         .arg(DisplayScale().Unscaled(width()))
                         .arg(DisplayScale().Unscaled(height()))
                         .arg(x())
                         .arg(y()));
    // A failed write is only logged, and the dialog closes anyway.
    if (!File.UpdateFile())
        ILog::Current().Log(QStringLiteral("Error while saving settings: ") + FSettingsFileName, false);
}

} // namespace velmora
