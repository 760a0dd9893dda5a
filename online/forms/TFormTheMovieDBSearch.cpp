/*
 * Connects the search dialog's widgets to a TMovieSearchDialogModel, which runs the searching,
 * paging and record loading. Each button copies the widget values into the model's Inputs and then
 * runs one model command inside Guarded, so a failure is logged and never thrown. The model
 * answers through signals: StateChanged redraws enabling, page labels, cursor and status overlay;
 * ListingChanged refills the tile model; PosterArrived goes straight to the tiles; RecordChosen
 * emits MovieDataChosen and accepts. The language choice is read in the constructor, while window
 * placement and model activation wait for the first show. Settings are written in done, or in the
 * destructor for a shown dialog that never reached done.
 */
#include "TFormTheMovieDBSearch.h"

#include "ILog.h"
#include "TDisplayScale.h"
#include "TMovieSearchDialogModel.h"
#include "TSearchResultTileDelegate.h"
#include "TSearchResultTileModel.h"
#include "TmdbDialogSettings.h"
#include "TmdbLanguages.h"
#include "ui_TFormTheMovieDBSearch.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>

#include <exception>

namespace velmora {

TFormTheMovieDBSearch::TFormTheMovieDBSearch(TTmdbEndpoint Endpoint, std::shared_ptr<TTmdbConfiguration> Configuration,
                                             const QString &IniFileName, QWidget *Parent)
    : TFormTheMovieDBSearch(TKind::Movie, std::move(Endpoint), std::move(Configuration), IniFileName, Parent)
{
}

TFormTheMovieDBSearch::TFormTheMovieDBSearch(TKind Kind, TTmdbEndpoint Endpoint,
                                             std::shared_ptr<TTmdbConfiguration> Configuration,
                                             const QString &IniFileName, QWidget *Parent)
    : QDialog(Parent), FUi(std::make_unique<Ui::TFormTheMovieDBSearch>()), FIniFileName(IniFileName)
{
    FUi->setupUi(this);
    // The scale is relative to 96 dots per inch: at a UIScale of 144 it is 1.5, so the poster box
    // below becomes 231 by 357 pixels.
    FScale = DisplayScale().UIScale / 96.0;
    // The model is a child of the dialog, so Qt deletes it together with the dialog.
    FModel = new TMovieSearchDialogModel(std::move(Endpoint), std::move(Configuration), this);
    if (Kind == TKind::Series) {
        // Every search is a TV search and the season and episode come from each file's name.
        FModel->SeriesMode = true;
        setWindowTitle(QStringLiteral("Look-up series movie details from The Movie DB"));
        // In the series kind these inputs are hidden, but CopyInputs still copies their values
        // into the model.
        for (QWidget *Control : {static_cast<QWidget *>(FUi->CheckBoxTVShow), static_cast<QWidget *>(FUi->Label7),
                                 static_cast<QWidget *>(FUi->SpinEditSeason), static_cast<QWidget *>(FUi->Label6),
                                 static_cast<QWidget *>(FUi->SpinEditEpisode)})
            Control->hide();
        // In the series kind a taken show closes the dialog as accepted without loading a record;
        // the series subclass reads the show back from the model.
        connect(FModel, &TMovieSearchDialogModel::ShowChosen, this, [this] { accept(); });
    }
    FModel->PosterBox = QSize(static_cast<int>(FScale * 154), static_cast<int>(FScale * 238));
    FTiles = new TSearchResultTileModel(this);
    FUi->ComboBoxLanguage->addItems(TmdbLanguageList());
    // The first language is selected by default; LoadSettings may replace it with the saved
    // choice.
    FUi->ComboBoxLanguage->setCurrentIndex(0);
    SetupResultColumns();

    // The logo is drawn at its default size times the scale into a transparent pixmap. If the
    // resource does not load, the label keeps whatever the form gave it.
    QSvgRenderer Logo(QStringLiteral(":/online/TMDBLOGO.svg"));
    if (Logo.isValid()) {
        QPixmap Picture(Logo.defaultSize() * FScale);
        Picture.fill(Qt::transparent);
        QPainter Painter(&Picture);
        Logo.render(&Painter);
        Painter.end();
        FUi->Image321->setPixmap(Picture);
    }
    // The event filter turns a left click on the logo into Image321Click.
    FUi->Image321->installEventFilter(this);

    connect(FUi->ButtonSearch, &QPushButton::clicked, this, &TFormTheMovieDBSearch::ButtonSearchClick);
    // Pressing Return in the search text runs the same search as the button.
    connect(FUi->Edit1, &QLineEdit::returnPressed, this, &TFormTheMovieDBSearch::ButtonSearchClick);
    connect(FUi->ButtonNextPage, &QPushButton::clicked, this, &TFormTheMovieDBSearch::ButtonNextPageClick);
    connect(FUi->ButtonPreviousPage, &QPushButton::clicked, this, &TFormTheMovieDBSearch::ButtonPreviousPageClick);
    connect(FUi->ButtonUse, &QPushButton::clicked, this, &TFormTheMovieDBSearch::ButtonUseClick);
    connect(FUi->ButtonCancel, &QPushButton::clicked, this, &TFormTheMovieDBSearch::ButtonCancelClick);
    // A double click selects the row under the pointer first, so ButtonUseClick takes that tile.
    connect(FUi->ResultTiles, &QAbstractItemView::doubleClicked, this, [this] { ButtonUseClick(); });

    connect(FModel, &TMovieSearchDialogModel::StateChanged, this, &TFormTheMovieDBSearch::ShowState);
    connect(FModel, &TMovieSearchDialogModel::ListingChanged, this, &TFormTheMovieDBSearch::ListSearchResults);
    connect(FModel, &TMovieSearchDialogModel::PosterArrived, FTiles, &TSearchResultTileModel::SetPoster);
    connect(FModel, &TMovieSearchDialogModel::RecordChosen, this, [this](std::shared_ptr<TMovieData> Record) {
        emit MovieDataChosen(std::move(Record));
        accept();
    });

    // The language box is restored before ShowState, while the window geometry waits for
    // showEvent.
    LoadSettings();
    ShowState();
}

TFormTheMovieDBSearch::~TFormTheMovieDBSearch()
{
    // Any running model work is stopped before the dialog's children, the model among them, are
    // destroyed.
    FModel->Cancel();
    // Only a dialog that was shown and never went through done saves here. A dialog that was never
    // shown leaves the settings file untouched.
    if (!FFirstShow && !FSettingsSaved)
        SaveSettings();
}

void TFormTheMovieDBSearch::SetupResultColumns()
{
    QTableView *View = FUi->ResultTiles;
    View->setModel(FTiles);
    // The delegate is a child of the view and paints both columns of every tile.
    View->setItemDelegate(new TSearchResultTileDelegate(FScale, View));
    View->setStyleSheet(QStringLiteral("QTableView { background-color: black; }"));
    View->verticalHeader()->hide();
    View->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row has the fixed tile height, for example 238 times 1.5, or 357 pixels.
    View->verticalHeader()->setDefaultSectionSize(static_cast<int>(TSearchResultTileDelegate::TileHeight * FScale));
    QHeaderView *Header = View->horizontalHeader();
    QFont HeaderFont = Header->font();
    HeaderFont.setPointSize(8);
    Header->setFont(HeaderFont);
    Header->setSectionResizeMode(QHeaderView::Fixed);
    Header->setSectionsMovable(false);
    Header->setStretchLastSection(false);
    // Both columns have fixed scaled widths that match the delegate's sizeHint, so tiles are never
    // stretched.
    Header->resizeSection(TSearchResultTileModel::ColumnCover,
                          static_cast<int>(TSearchResultTileDelegate::CoverWidth * FScale));
    Header->resizeSection(TSearchResultTileModel::ColumnDetails,
                          static_cast<int>(TSearchResultTileDelegate::DetailsWidth * FScale));
    View->setContentsMargins(static_cast<int>(10 * FScale), static_cast<int>(10 * FScale),
                             static_cast<int>(10 * FScale), static_cast<int>(10 * FScale));

    // The status text is an overlay label on the viewport. It ignores the mouse so clicks reach
    // the tiles, and it stays hidden until a status text arrives.
    FStatusLayer = new QLabel(View->viewport());
    FStatusLayer->setObjectName(QStringLiteral("StatusLayer"));
    QFont StatusFont(QStringLiteral("Tahoma"), 14);
    StatusFont.setBold(true);
    FStatusLayer->setFont(StatusFont);
    FStatusLayer->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    FStatusLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    FStatusLayer->hide();
    // A viewport resize recenters the overlay through eventFilter.
    View->viewport()->installEventFilter(this);
}

template <typename TCommand> void TFormTheMovieDBSearch::Guarded(const char *Name, TCommand Command)
{
    // A command that fails must leave the dialog usable; nothing may reach the event loop.
    try {
        Command();
    } catch (const std::exception &Error) {
        ILog::Current().Log(QStringLiteral("Movie search: %1 failed: %2")
                                .arg(QString::fromLatin1(Name), QString::fromLocal8Bit(Error.what())),
                            false);
    } catch (...) {
        ILog::Current().Log(QStringLiteral("Movie search: %1 failed").arg(QString::fromLatin1(Name)), false);
    }
}

void TFormTheMovieDBSearch::SetStartInputs(const TMovieSearchStart &Start)
{
    FUi->Edit1->setText(Start.SearchText);
    FUi->SpinEditSeason->setValue(Start.Season);
    FUi->SpinEditEpisode->setValue(Start.Episode);
    FUi->CheckBoxTVShow->setChecked(Start.TVShow);
}

std::shared_ptr<TMovieData> TFormTheMovieDBSearch::Record() const { return FModel->Record(); }

int TFormTheMovieDBSearch::LanguageIndex() const
{
    // The box's index stays on the last item picked while a text is typed over it.
    const QComboBox *Box = FUi->ComboBoxLanguage;
    // For example, with the items "English" and "German", typing "German" gives 1, while typing
    // "Klingon" gives -1 even though currentIndex still holds the last item picked.
    return Box->findText(Box->currentText(), Qt::MatchExactly);
}

void TFormTheMovieDBSearch::CopyInputs()
{
    // The model's Inputs are written in place. Every model command reads them, so each button
    // handler calls this first.
    TMovieSearchDialogModel::TInputs &Inputs = FModel->Inputs;
    Inputs.SearchText = FUi->Edit1->text();
    Inputs.TVShow = FUi->CheckBoxTVShow->isChecked();
    Inputs.Season = FUi->SpinEditSeason->value();
    Inputs.Episode = FUi->SpinEditEpisode->value();
    Inputs.LanguageIndex = LanguageIndex();
    Inputs.LanguageText = FUi->ComboBoxLanguage->currentText();
}

void TFormTheMovieDBSearch::ShowState()
{
    // One model flag enables all input controls and Use at once. The paging buttons follow flags
    // of their own.
    const bool Idle = FModel->InputsEnabled();
    for (QWidget *Control : {static_cast<QWidget *>(FUi->Edit1), static_cast<QWidget *>(FUi->ButtonSearch),
                             static_cast<QWidget *>(FUi->ComboBoxLanguage), static_cast<QWidget *>(FUi->CheckBoxTVShow),
                             static_cast<QWidget *>(FUi->SpinEditSeason), static_cast<QWidget *>(FUi->SpinEditEpisode),
                             static_cast<QWidget *>(FUi->ButtonUse)})
        Control->setEnabled(Idle);
    FUi->ButtonPreviousPage->setEnabled(FModel->PreviousPageEnabled());
    FUi->ButtonNextPage->setEnabled(FModel->NextPageEnabled());
    FUi->LabelCurrentPage->setText(QString::number(FModel->CurrentPage()));
    FUi->LabelTotalPages->setText(QString::number(FModel->TotalPages()));
    if (FModel->Busy())
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    // An empty status hides the overlay.
    DisplayStatus(FModel->Status());
}

void TFormTheMovieDBSearch::ListSearchResults()
{
    FTiles->SetResults(FModel->Results());
    // Both scroll bars go back to the start, so a new page begins at its first tile.
    FUi->ResultTiles->horizontalScrollBar()->setValue(0);
    FUi->ResultTiles->verticalScrollBar()->setValue(0);
    // Selecting the first row lets Use work without a click. An empty page leaves nothing
    // selected, so Use passes -1.
    if (!FModel->Results().isEmpty()) {
        FUi->ResultTiles->setFocus();
        FUi->ResultTiles->selectRow(0);
    }
}

void TFormTheMovieDBSearch::DisplayStatus(const QString &Status)
{
    FStatusLayer->setText(Status);
    FStatusLayer->setVisible(!Status.isEmpty());
    CenterStatusLayer();
}

void TFormTheMovieDBSearch::CenterStatusLayer()
{
    FStatusLayer->adjustSize();
    const QWidget *Viewport = FUi->ResultTiles->viewport();
    // The overlay is centered in the viewport: a 600 by 400 viewport and a 200 by 30 label put the
    // label at (200, 185).
    FStatusLayer->move((Viewport->width() - FStatusLayer->width()) / 2, (Viewport->height() - FStatusLayer->height()) / 2);
    // raise keeps the overlay above the viewport's other children.
    FStatusLayer->raise();
}

bool TFormTheMovieDBSearch::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FUi->ResultTiles->viewport() && Event->type() == QEvent::Resize)
        CenterStatusLayer();
    else if (Watched == FUi->Image321 && Event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton)
        Guarded("opening the web site", [this] { Image321Click(); });
    // Neither event is consumed; both still reach their widgets.
    return QDialog::eventFilter(Watched, Event);
}

void TFormTheMovieDBSearch::ButtonSearchClick()
{
    Guarded("search", [this] {
        CopyInputs();
        FModel->Search();
    });
}

void TFormTheMovieDBSearch::ButtonNextPageClick()
{
    Guarded("next page", [this] {
        CopyInputs();
        FModel->NextPage();
    });
}

void TFormTheMovieDBSearch::ButtonPreviousPageClick()
{
    Guarded("previous page", [this] {
        CopyInputs();
        FModel->PreviousPage();
    });
}

void TFormTheMovieDBSearch::ButtonUseClick()
{
    Guarded("use", [this] {
        CopyInputs();
        const QModelIndexList Rows = FUi->ResultTiles->selectionModel()->selectedRows();
        // Only the first selected row counts; the model gets -1 when nothing is selected.
        FModel->Use(Rows.isEmpty() ? -1 : Rows.first().row());
    });
}

// Cancel takes the same path as Esc and the window frame.
void TFormTheMovieDBSearch::ButtonCancelClick() { reject(); }

void TFormTheMovieDBSearch::Image321Click()
{
    // An endpoint without a web site makes the logo do nothing.
    const QString Site = FModel->Endpoint().WebSite;
    if (!Site.isEmpty())
        QDesktopServices::openUrl(QUrl(Site));
}

void TFormTheMovieDBSearch::reject()
{
    // Base reject ends in done, which cancels again and saves the settings.
    FModel->Cancel();
    QDialog::reject();
}

void TFormTheMovieDBSearch::done(int Result)
{
    // Both accept and reject end here, so every close saves the settings once. FSettingsSaved then
    // keeps the destructor from saving again.
    FModel->Cancel();
    QDialog::done(Result);
    SaveSettings();
    FSettingsSaved = true;
}

void TFormTheMovieDBSearch::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // Later shows of the same dialog keep the geometry they have and do not activate the model
    // again.
    if (!FFirstShow)
        return;
    FFirstShow = false;
    LoadWindowSettings();
    // If activation fails it is logged, and the dialog stays open with its inputs.
    Guarded("initialization", [this] { FModel->Activate(); });
}

void TFormTheMovieDBSearch::LoadSettings()
{
    TTmdbDialogSettings Settings;
    // The current index is the seed, and it is used unless the loader replaces it.
    Settings.LanguageIndex = FUi->ComboBoxLanguage->currentIndex();
    if (!LoadTmdbDialogSettings(FIniFileName, DisplayScale().UIScale, Settings))
        return;
    QComboBox *Box = FUi->ComboBoxLanguage;
    // An index of -1 stands for a typed language; its text goes back into the edit field with no
    // item selected.
    if (Settings.LanguageIndex == -1) {
        Box->setCurrentIndex(-1);
        Box->setEditText(Settings.LanguageString);
    } else if (Settings.LanguageIndex >= 0 && Settings.LanguageIndex < Box->count()) {
        Box->setCurrentIndex(Settings.LanguageIndex);
    }
}

void TFormTheMovieDBSearch::LoadWindowSettings()
{
    TTmdbDialogSettings Settings;
    // Maximized and the current geometry are the seeds for the loader.
    Settings.WindowState = TTmdbDialogSettings::wsMaximized;
    Settings.Geometry = geometry();
    if (!LoadTmdbDialogSettings(FIniFileName, DisplayScale().UIScale, Settings))
        return;
    setGeometry(Settings.Geometry);
    if (Settings.WindowState == TTmdbDialogSettings::wsMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (Settings.WindowState == TTmdbDialogSettings::wsMinimized)
        setWindowState(windowState() | Qt::WindowMinimized);
}

void TFormTheMovieDBSearch::SaveSettings()
{
    TTmdbDialogSettings Settings;
    Settings.LanguageIndex = LanguageIndex();
    Settings.LanguageString = FUi->ComboBoxLanguage->currentText();
    Settings.WindowState = isMaximized()   ? TTmdbDialogSettings::wsMaximized
                           : isMinimized() ? TTmdbDialogSettings::wsMinimized
                                           : TTmdbDialogSettings::wsNormal;
    // When the window is maximized or minimized, its normal geometry is stored, so a later restore
    // gets the size it had before.
    Settings.Geometry = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    // A failure to save is logged only when a settings file name was given.
    if (!SaveTmdbDialogSettings(FIniFileName, DisplayScale().UIScale, Settings) && !FIniFileName.isEmpty())
        ILog::Current().Log(QStringLiteral("Error while saving settings: ") + FIniFileName, false);
}

} // namespace velmora
