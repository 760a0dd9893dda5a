// The video editor's chapter mode: the chapters panel, its frame thumbnails and the hint.
#include "EditorWindowGeometry.h"
#include "TDisplayScale.h"
#include "TFormEditMKVVideoTagDetails.h"
#include "TFormHintEditChapters.h"
#include "TSettingsValues.h"
#include "TVideoFrameThumbnailPanel.h"
#include "ui_TFormEditMKVVideoTagDetails.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPixmap>

namespace velmora {

namespace {

// The thumbnail size at 96 dpi, scaled to the display. It is set as the list's icon size, and
// ListChapterEdition reads it back as the size of each frame request.
constexpr int ChapterThumbnailWidth96 = 160;
constexpr int ChapterThumbnailHeight96 = 120;

} // namespace

void TFormEditMKVVideoTagDetails::ConnectChapterHandlers()
{
    Ui::TFormEditMKVVideoTagDetails &U = *FUi;
    const TDisplayScale &Scale = DisplayScale();
    // The fixed height uses the same constant that ShowChaptersPanel adds and removes, so the
    // window changes by exactly the panel's height.
    U.GroupBoxChapters->setFixedHeight(Scale.Scaled(ChaptersPanelHeight96));
    U.ListViewChapters->setIconSize(QSize(Scale.Scaled(ChapterThumbnailWidth96), Scale.Scaled(ChapterThumbnailHeight96)));
    // As a child of the chapter list, the label moves with it and is deleted with it. It stays
    // hidden until an edition has no chapters.
    FNoChaptersPanel = new QLabel(QStringLiteral("No chapters found in file"), U.ListViewChapters);
    FNoChaptersPanel->setObjectName(QStringLiteral("PanelNoChapters"));
    FNoChaptersPanel->setAlignment(Qt::AlignCenter);
    FNoChaptersPanel->setAutoFillBackground(true);
    FNoChaptersPanel->hide();
    // The filter resizes the label each time the list is resized.
    U.ListViewChapters->installEventFilter(this);
    connect(U.ToolButtonChapters, &QToolButton::toggled, this, &TFormEditMKVVideoTagDetails::ChaptersClick);
    // activated fires only on the user's choice, not when ListChapterEdition sets the index.
    connect(U.ComboBoxEditions, &QComboBox::activated, this, &TFormEditMKVVideoTagDetails::EditionChosen);
    connect(U.ListViewChapters, &QListWidget::itemSelectionChanged, this,
            &TFormEditMKVVideoTagDetails::ChapterSelectionChanged);
    connect(&FFrameLoader, &TVideoFrameLoader::ThumbnailLoaded, this, &TFormEditMKVVideoTagDetails::VideoThumbnailLoaded);
}

bool TFormEditMKVVideoTagDetails::eventFilter(QObject *Watched, QEvent *Event)
{
    // The panel covers the list one pixel inside its frame, whatever the window's size.
    if (FUi && Watched == FUi->ListViewChapters && Event->type() == QEvent::Resize && FNoChaptersPanel)
        FNoChaptersPanel->setGeometry(FUi->ListViewChapters->rect().adjusted(1, 1, -1, -1));
    return TTagDetailsForm::eventFilter(Watched, Event);
}

// The whole toggle runs in Guarded, so an error is logged and the window stays.
void TFormEditMKVVideoTagDetails::ChaptersClick(bool Checked)
{
    Guarded("Edit chapter tags", [&] {
        // Covers a toggle to the state the mode already has.
        if (Checked == FChapterMode.Active())
            return;
        // Typed values are stored before the mode changes, so they go to the target being left.
        ReadFields();
        if (Checked) {
            // If Enter refuses, the button is unchecked with its signals blocked, so this handler
            // does not run again for the uncheck.
            if (!FChapterMode.Enter()) {
                const QSignalBlocker Blocker(FUi->ToolButtonChapters);
                FUi->ToolButtonChapters->setChecked(false);
                return;
            }
            ShowChaptersPanel(true);
            ListChapterEdition();
        } else {
            FChapterMode.Leave();
            // Stopping the listing, together with the Active check in VideoThumbnailLoaded, drops
            // frames that arrive after leaving.
            FFrameLoader.StopListing();
            {
                // Clearing with signals blocked keeps ChapterSelectionChanged from running for the
                // emptied list.
                const QSignalBlocker Blocker(FUi->ListViewChapters);
                FUi->ListViewChapters->clear();
            }
            ShowChaptersPanel(false);
        }
        ShowSelectedChapter();
        ShowFields();
        // The hint comes after the fields are shown, and only on entering chapter mode when the
        // settings ask for it.
        if (Checked && CurrentSettings().HintEditChapterTags) {
            TFormHintEditChapters Hint(SaveSettingsFile, this);
            Hint.exec();
        }
    });
}

void TFormEditMKVVideoTagDetails::ShowChaptersPanel(bool Shown)
{
    QGroupBox *Panel = FUi->GroupBoxChapters;
    // Without this check a repeated call would grow or shrink the window a second time.
    if (Panel->isVisible() == Shown)
        return;
    // The window grows by the panel and shrinks back, keeping the tabs' height; it is only
    // resized, as a window cannot place itself everywhere (Wayland). The window's layout raises
    // and lowers its minimum height by the panel's.
    const int Height = DisplayScale().Scaled(ChaptersPanelHeight96);
    // For example, a 600-pixel window with a 150-pixel scaled panel becomes 750 when shown and 600
    // again when hidden.
    const int NewHeight = height() + (Shown ? Height : -Height);
    Panel->setVisible(Shown);
    // The layout is activated before the resize, so the new minimum height is already in force
    // when the window is resized.
    if (layout())
        layout()->activate();
    resize(width(), NewHeight);
}

void TFormEditMKVVideoTagDetails::EditionChosen(int Index)
{
    Guarded("Editions", [&] {
        // The fields are read before the edition changes, so typed values stay with the edition
        // being left.
        ReadFields();
        FChapterMode.ChooseEdition(Index);
        ListChapterEdition();
        ShowSelectedChapter();
        ShowFields();
    });
}

void TFormEditMKVVideoTagDetails::ListChapterEdition()
{
    Ui::TFormEditMKVVideoTagDetails &U = *FUi;
    {
        // The edition box is refilled with its signals blocked, so setting the index does not
        // count as a choice.
        const QSignalBlocker Blocker(U.ComboBoxEditions);
        U.ComboBoxEditions->clear();
        U.ComboBoxEditions->addItems(FChapterMode.EditionTexts());
        U.ComboBoxEditions->setCurrentIndex(FChapterMode.EditionIndex());
    }
    {
        const QSignalBlocker Blocker(U.ListViewChapters);
        U.ListViewChapters->clear();
    }
    // The label's size is set here too, because the event filter acts only when the list is
    // resized.
    FNoChaptersPanel->setGeometry(U.ListViewChapters->rect().adjusted(1, 1, -1, -1));
    FNoChaptersPanel->setVisible(FChapterMode.NoChapters());
    FNoChaptersPanel->raise();
    // With no chapters, any running listing is stopped and no frames are requested.
    if (FChapterMode.NoChapters()) {
        FFrameLoader.StopListing();
        return;
    }
    // Frames come from the first stream only, so StreamNames must hold at least one name here.
    const QString FileName = Model.StreamNames.first();
    // The returned GUID marks this listing. Packets carrying another GUID or file are dropped in
    // VideoThumbnailLoaded.
    const QString ListingGUID = FFrameLoader.StartListing(FileName);
    const QSize Size = U.ListViewChapters->iconSize();
    for (const TChapterFrameRequest &Chapter : FChapterMode.FrameRequests()) {
        TLoadThreadParameters Parameters;
        Parameters.FileName = FileName;
        Parameters.ListingGUID = ListingGUID;
        Parameters.FramePosition = Chapter.StartSeconds;
        // The chapter index rides in ThreadNumber, comes back in the packet and is stored on the
        // row.
        Parameters.ThreadNumber = Chapter.ChapterIndex;
        Parameters.VideoFrameWidth = Size.width();
        Parameters.VideoFrameHeight = Size.height();
        Parameters.ChapterName = Chapter.ChapterName;
        FFrameLoader.Request(Parameters);
    }
}

void TFormEditMKVVideoTagDetails::VideoThumbnailLoaded(const TLoadThreadThumbnailPacket &Packet)
{
    Guarded("chapter frame", [&] {
        // Drops frames that arrive after chapter mode was left, and frames from a listing that is
        // no longer current.
        if (!FChapterMode.Active() || !FFrameLoader.IsCurrent(Packet.FileName, Packet.ListingGUID))
            return;
        QListWidget *List = FUi->ListViewChapters;
        // The frame is centred in the list's icon size.
        const QImage Picture = TVideoFrameThumbnailPanel::CentredFrame(Packet.Bitmap, List->iconSize());
        auto *Item = new QListWidgetItem(QIcon(QPixmap::fromImage(Picture)),
                                         Packet.FrameName + QStringLiteral(" - ") + Packet.ChapterName);
        // The row keeps the chapter it shows: rows are sorted by caption and some frames never
        // come, so a row's position says nothing about its chapter.
        Item->setData(Qt::UserRole, Packet.ThreadNumber);
        const QSignalBlocker Blocker(List);
        List->addItem(Item);
        // Rows are sorted by their caption. The list's signals stay blocked, so adding a row does
        // not count as a selection change.
        List->sortItems();
    });
}

void TFormEditMKVVideoTagDetails::ChapterSelectionChanged()
{
    Guarded("chapter", [&] {
        const QList<QListWidgetItem *> Selected = FUi->ListViewChapters->selectedItems();
        // The chapter is the index stored on the first selected row, or -1 when nothing is
        // selected.
        const int ChapterIndex = Selected.isEmpty() ? -1 : Selected.first()->data(Qt::UserRole).toInt();
        // Reselecting the same chapter does nothing, so the fields are not read again.
        if (ChapterIndex == FChapterMode.ChapterIndex())
            return;
        // Typed values are stored before the switch, so they go to the chapter that was selected
        // before.
        ReadFields();
        FChapterMode.SelectChapter(ChapterIndex);
        ShowSelectedChapter();
        ShowFields();
    });
}

void TFormEditMKVVideoTagDetails::ShowSelectedChapter()
{
    // The three labels show the texts that chapter mode keeps for the selected chapter.
    FUi->LabelChapterName->setText(FChapterMode.NameText);
    FUi->LabelChapterLanguage->setText(FChapterMode.LanguageText);
    FUi->LabelChapterLength->setText(FChapterMode.LengthText);
}

} // namespace velmora
