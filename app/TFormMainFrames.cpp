// The main window's frame panel: the strip of frames under the list, its menu command and the
// list view that mirrors the panel's frames.
#include "TFormMain.h"

#include "TDisplayScale.h"
#include "TSettingsValues.h"
#include "TVideoFrameThumbnailPanel.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>

#include <exception>

namespace velmora {

namespace {

// One caption serves to wire the action and, later, to read its checked state in BuildFramePanel
// and ShowVideoFrameThumbnails1Click.
const QString ShowFramesCaption = QStringLiteral("Show Video Frame Thumbnails");

// Frame panel handlers run from the event loop; nothing they throw may reach it.
template <typename THandler>
void GuardFrames(TFormMain &Window, THandler Handler)
{
    // Messages from std::exception are logged with their text; any other throw gets a plain line,
    // and nothing goes on to the event loop.
    try {
        Handler();
    } catch (const std::exception &Error) {
        Window.Log(QStringLiteral("Error while showing video frames: ") + QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        Window.Log(QStringLiteral("Error while showing video frames."));
    }
}

} // namespace

void TFormMain::BuildFramePanel()
{
    // The panel works on StreamList and holds the frames; the QListWidget only displays them
    // inside PanelVideoFrameThumbnails.
    FFramePanel = new TVideoFrameThumbnailPanel(*StreamList, this);
    ListViewVideoFrameThumbnails = new QListWidget(PanelVideoFrameThumbnails);
    ListViewVideoFrameThumbnails->setObjectName(QStringLiteral("ListViewVideoFrameThumbnails"));
    // These settings make a single row of icons, laid out left to right without wrapping, that can
    // be neither dragged nor edited.
    ListViewVideoFrameThumbnails->setViewMode(QListView::IconMode);
    ListViewVideoFrameThumbnails->setFlow(QListView::LeftToRight);
    ListViewVideoFrameThumbnails->setWrapping(false);
    ListViewVideoFrameThumbnails->setMovement(QListView::Static);
    ListViewVideoFrameThumbnails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewVideoFrameThumbnails->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *Layout = new QVBoxLayout(PanelVideoFrameThumbnails);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(ListViewVideoFrameThumbnails);

    // On a reset the whole widget is rebuilt in the order of Frames(), so widget row i shows panel
    // frame i.
    connect(FFramePanel, &TVideoFrameThumbnailPanel::FramesReset, this, [this] {
        ListViewVideoFrameThumbnails->clear();
        for (const TFramePanelEntry &Entry : FFramePanel->Frames())
            ListViewVideoFrameThumbnails->addItem(
                new QListWidgetItem(QIcon(QPixmap::fromImage(Entry.Picture)), Entry.FrameName));
    });
    // Row indexes the panel's frame list. Inserting at the same row keeps the widget mirroring the
    // panel.
    connect(FFramePanel, &TVideoFrameThumbnailPanel::FrameInserted, this, [this](int Row) {
        const TFramePanelEntry &Entry = FFramePanel->Frames().at(size_t(Row));
        ListViewVideoFrameThumbnails->insertItem(
            Row, new QListWidgetItem(QIcon(QPixmap::fromImage(Entry.Picture)), Entry.FrameName));
    });
    // Pressing an entry loads its frames only while the show action is checked; otherwise a press
    // does nothing here.
    connect(VirtualStringTreeStreamList, &TStreamListView::EntryPressed, this, [this](int Row) {
        GuardFrames(*this, [&] {
            const QAction *Show = Command(ShowFramesCaption);
            if (Show && Show->isChecked() && StreamListModel)
                LoadVideoFrameThumbnails(StreamListModel->FileNameAt(Row));
        });
    });

    // The action starts unchecked, so the panel shows nothing until the user turns it on.
    if (QAction *Show = Command(ShowFramesCaption)) {
        Show->setEnabled(true);
        Show->setCheckable(true);
        Show->setChecked(false);
        Show->setStatusTip(QStringLiteral("Display video frames for selected video file in a panel. Options in settings."));
        connect(Show, &QAction::triggered, this, [this] { GuardFrames(*this, [this] { ShowVideoFrameThumbnails1Click(); }); });
    }
}

void TFormMain::ApplyFramePanelSettings()
{
    const TSettingsValues &Settings = CurrentSettings();
    // Thumbnail size comes from the display scale, and the sampling options from the settings. The
    // widget's icon size then follows the panel's size, so icons fit the frames.
    FFramePanel->ThumbnailSize = QSize(DisplayScale().FrameThumbnailWidth, DisplayScale().FrameThumbnailHeight);
    FFramePanel->SampleAutomatic = Settings.FramesAutomatic;
    FFramePanel->SampleEverySeconds = Settings.FramesSeconds;
    FFramePanel->SampleSecondsValue = Settings.FramesSecondsValue;
    ListViewVideoFrameThumbnails->setIconSize(FFramePanel->ThumbnailSize);
}

void TFormMain::LoadVideoFrameThumbnails(const QString &FileName)
{
    // Before BuildFramePanel has made the panel, loading does nothing.
    if (!FFramePanel)
        return;
    ApplyFramePanelSettings();
    // The panel spans the list area, so the list's width is the panel's even while it is hidden.
    FFramePanel->LoadVideoFrameThumbnails(FileName, VirtualStringTreeStreamList->width());
}

void TFormMain::ShowVideoFrameThumbnails1Click()
{
    const QAction *Show = Command(ShowFramesCaption);
    if (!FFramePanel || !Show)
        return;
    // Unchecked: a fixed height of 0 leaves the layout no room for the hidden panel.
    if (!Show->isChecked()) {
        PanelVideoFrameThumbnails->setFixedHeight(0);
        PanelVideoFrameThumbnails->hide();
        return;
    }
    ApplyFramePanelSettings();
    // Height is the scaled 26 plus one thumbnail. Example: if Scaled(26) is 26 and thumbnails are
    // 90 high, the panel is 116 pixels high.
    PanelVideoFrameThumbnails->setFixedHeight(DisplayScale().Scaled(26) + FFramePanel->ThumbnailSize.height());
    PanelVideoFrameThumbnails->show();
    // Only the first name StreamNames(true) returns is shown; with no names the panel opens
    // without reloading.
    const QStringList Selected = StreamNames(true);
    if (!Selected.isEmpty())
        FFramePanel->Reload(Selected.first(), VirtualStringTreeStreamList->width());
}

} // namespace velmora
