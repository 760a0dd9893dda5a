// The main window's IMDb web panel: showing and hiding it, the entry's page, the browser's
// history and storing the page's identifier into the selected file; and where "Play" is connected.
#include "TFormMain.h"

#include "IDialogs.h"
#include "IWebView.h"
#include "LoadStreamItem.h"
#include "MKVResultCodes.h"
#include "TDisplayScale.h"
#include "TFormDialogIMDbNotice.h"
#include "TMKVTags.h"
#include "TStreamItem.h"
#include "TWebEngineView.h"
#include "ToolFailureText.h"

#include <QAction>
#include <QApplication>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace velmora {

namespace {

// Also the key of every Command lookup for the panel's action, so the menu caption and these
// lookups must match.
const QString PanelCaption = QStringLiteral("Display IMDb Details Webpage Panel");
// Name and level are used both to read the identifier for an entry's page and to store it, so both
// sides always address the same tag.
const QString ImdbIdName = QStringLiteral("IMDB_ID");
const QString ImdbIdLevel = QStringLiteral("50");

// Panel handlers run from the event loop; nothing they throw may reach it.
template <typename THandler>
void GuardPanel(TFormMain &Window, THandler Handler)
{
    try {
        Handler();
    } catch (const std::exception &Error) {
        Window.Log(QStringLiteral("Error in the IMDb panel: ") + QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        Window.Log(QStringLiteral("Error in the IMDb panel."));
    }
}

} // namespace

void TFormMain::BuildWebPanel()
{
    // Hidden until it is asked for; the browser itself is made only then, so a run that never
    // shows the panel never starts a browser process.
    PanelWebBrowser = new QWidget(this);
    PanelWebBrowser->setObjectName(QStringLiteral("PanelWebBrowser"));
    auto *WebToolBar = new QToolBar(PanelWebBrowser);
    // Buttons get no icon here; each is recorded in FButtonIcons with its icon name, while its
    // text and tooltip are set at once.
    const auto AddButton = [&](const QString &Name, const QString &Text, const QString &Hint, const QString &Icon) {
        auto *Button = new QToolButton(WebToolBar);
        Button->setObjectName(Name);
        Button->setText(Text);
        Button->setToolTip(Hint);
        WebToolBar->addWidget(Button);
        FButtonIcons << qMakePair(Button, Icon);
        return Button;
    };
    ToolButtonBrowserBack = AddButton(QStringLiteral("ToolButtonBrowserBack"), QString(),
                                      QStringLiteral("Navigate page back."), QStringLiteral("B01BACK"));
    ToolButtonBrowserForward = AddButton(QStringLiteral("ToolButtonBrowserForward"), QString(),
                                         QStringLiteral("Navigate page forward."), QStringLiteral("B02FORWARD"));
    ToolButtonWebBrowserSet = AddButton(QStringLiteral("ToolButtonWebBrowserSet"),
                                        QStringLiteral(" Set current IMDb page movie ID to selected video "),
                                        QStringLiteral("Save current IMDb page movie ID to selected video file's tags."),
                                        QStringLiteral("B03STAR"));
    ToolButtonWebBrowserSet->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(ToolButtonBrowserBack, &QToolButton::clicked, this,
            [this] { GuardPanel(*this, [this] { ToolButtonBrowserBackClick(); }); });
    connect(ToolButtonBrowserForward, &QToolButton::clicked, this,
            [this] { GuardPanel(*this, [this] { ToolButtonBrowserForwardClick(); }); });
    connect(ToolButtonWebBrowserSet, &QToolButton::clicked, this,
            [this] { GuardPanel(*this, [this] { ToolButtonWebBrowserSetClick(); }); });
    // The toolbar is the layout's first item; EnsureWebView later adds the browser below it with
    // stretch 1, so the page takes the free height.
    auto *WebLayout = new QVBoxLayout(PanelWebBrowser);
    WebLayout->setContentsMargins(0, 0, 0, 0);
    WebLayout->addWidget(WebToolBar, 0, Qt::AlignTop);
    PanelWebBrowser->hide();

    // Only the factory is stored; EnsureWebView calls it on first need.
    MakeWebView = [](QWidget *Parent) -> std::unique_ptr<IWebView> { return std::make_unique<TWebEngineView>(Parent); };
}

void TFormMain::ConnectPlaybackAndWebPanelCommands()
{
    if (QAction *Play = Command(QStringLiteral("Play"))) {
        Play->setEnabled(true);
        connect(Play, &QAction::triggered, this, &TFormMain::ToolButtonStreamPlayClick);
    }
    // Checkable and starting unchecked to match the hidden panel; DisplayIMDbWebpage1Click decides
    // between showing and hiding by this check state.
    if (QAction *Show = Command(PanelCaption)) {
        Show->setEnabled(true);
        Show->setCheckable(true);
        Show->setChecked(false);
        connect(Show, &QAction::triggered, this, [this] { GuardPanel(*this, [this] { DisplayIMDbWebpage1Click(); }); });
    }
    if (QAction *LookUp = Command(QStringLiteral("IMDb look-up"))) {
        LookUp->setEnabled(true);
        connect(LookUp, &QAction::triggered, this, [this] { GuardPanel(*this, [this] { ToolButton2Click(); }); });
    }
    // Pressing an entry only loads a page while the panel is shown, since DisplayIMDbWebPage
    // returns at once when it is hidden.
    connect(VirtualStringTreeStreamList, &TStreamListView::EntryPressed, this,
            [this](int Row) { GuardPanel(*this, [this, Row] { DisplayIMDbWebPage(Row); }); });
}

bool TFormMain::EnsureWebView()
{
    // The view is made at most once while the factory succeeds; a null result adds nothing, and
    // the next call tries again.
    if (!FWebView && MakeWebView) {
        FWebView = MakeWebView(PanelWebBrowser);
        if (FWebView) {
            // The cast relies on the layout made by BuildWebPanel being a QVBoxLayout, so
            // BuildWebPanel must have run before this.
            static_cast<QVBoxLayout *>(PanelWebBrowser->layout())->addWidget(FWebView->Widget(), 1);
            FImdbPanel.SetView(FWebView.get());
        }
    }
    return FWebView != nullptr;
}

void TFormMain::ToolButton2Click()
{
    QAction *Show = Command(PanelCaption);
    if (!Show)
        return;
    // The look-up command flips the check itself and then goes the same way as a trigger of the
    // panel's own action.
    Show->setChecked(!Show->isChecked());
    DisplayIMDbWebpage1Click();
}

void TFormMain::DisplayIMDbWebpage1Click()
{
    QAction *Show = Command(PanelCaption);
    if (!Show)
        return;
    if (!Show->isChecked()) {
        // The width the user left it at is what it opens with next time, and what is saved.
        if (!PanelWebBrowser->isHidden()) {
            // Index 2 is the panel, the third splitter pane; a collapsed panel of width 0 is not
            // stored, so the last real width is kept.
            const int Width = FSplitterMain->sizes().value(2);
            if (Width > 0)
                FState.PanelWebBrowserWidth = DisplayScale().Unscaled(Width);
        }
        PanelWebBrowser->hide();
        return;
    }
    // Declining unchecks the action so it matches the panel that stays hidden; accepting stores
    // and saves at once whether the notice shows again.
    if (FState.DisplayIMDbNotice) {
        TFormDialogIMDbNotice Notice(FImdbPanel.Site().ConditionsOfUse, this);
        Notice.exec();
        if (!Notice.ClickedAccept()) {
            Show->setChecked(false);
            return;
        }
        FState.DisplayIMDbNotice = !Notice.DoNotShowAgain();
        SaveStateSettings();
    }
    if (!PanelWebBrowser->isHidden())
        return; // already shown: keeps its width and page
    // The splitter's panes are 0, then the list as 1 and the panel as 2; the panel's width is
    // worked out unscaled from the list's width and the stored width, then scaled back.
    const QList<int> Sizes = FSplitterMain->sizes();
    const int ListWidth = Sizes.value(1);
    const int Width = DisplayScale().Scaled(
        TImdbPanelLogic::PanelWidth(DisplayScale().Unscaled(ListWidth), FState.PanelWebBrowserWidth));
    // The browser is made before the panel is shown, so a failure leaves the panel hidden and the
    // action unchecked.
    if (!EnsureWebView()) {
        Log(QStringLiteral("Error while showing the IMDb panel: no web browser could be made."));
        Show->setChecked(false);
        return;
    }
    PanelWebBrowser->show();
    // The panel's width is taken from the list alone: with a list of 900 and a panel of 300, the
    // sizes become the first pane unchanged, 600 and 300.
    FSplitterMain->setSizes({Sizes.value(0), ListWidth - Width, Width});

    // Exactly one selected row shows that entry's page; none or several show the site's start
    // page.
    const QList<int> Selected = VirtualStringTreeStreamList->SelectedRows();
    if (Selected.size() == 1)
        DisplayIMDbWebPage(Selected.first());
    else
        FImdbPanel.NavigateToWebPage(FImdbPanel.Site().StartPage);
}

void TFormMain::DisplayIMDbWebPage(int Row)
{
    if (PanelWebBrowser->isHidden() || !StreamListModel || !StreamList)
        return;
    // The item is found by the file name at the row; an entry without tags loads no page, and a
    // row with no data gives an empty title.
    TStreamItem *Item = StreamList->Find(StreamListModel->FileNameAt(Row));
    const TStreamItemData *Data = StreamListModel->DataAt(Row);
    if (!Item || !Item->MKVTags)
        return;
    const QString ImdbId = Item->MKVTags->GetText(ImdbIdName, ImdbIdLevel);
    FImdbPanel.NavigateToWebPage(FImdbPanel.EntryAddress(ImdbId, Data ? Data->Title : QString()));
}

void TFormMain::ToolButtonBrowserBackClick()
{
    // Until the panel first shows a browser, Back and Forward do nothing.
    if (FWebView)
        FWebView->Back();
}

void TFormMain::ToolButtonBrowserForwardClick()
{
    if (FWebView)
        FWebView->Forward();
}

void TFormMain::ToolButtonWebBrowserSetClick()
{
    // All checks that only tell the user come before the long-run guard, so none of them needs it.
    IDialogs &Dialogs = IDialogs::Current();
    const QStringList Selected = StreamNames(true);
    if (Selected.size() != 1) {
        Dialogs.Information(QStringLiteral("Please select one video file on the list first!"));
        return;
    }
    // Without a browser yet the address is empty, giving the same message as a page not navigated.
    const QUrl Address = FWebView ? FWebView->CurrentUrl() : QUrl();
    if (Address.isEmpty()) {
        Dialogs.Information(QStringLiteral("Please navigate to a movie IMDb details page first!"));
        return;
    }
    const QString Identifier = FImdbPanel.IdentifierFromAddress(Address);
    if (Identifier.isEmpty()) {
        Dialogs.Error(QStringLiteral("Sorry, there was an error parsing the movie's IMDb ID. Please make sure the "
                                     "current web page is the movie's details page!"),
                      IDialogs::dbCancel);
        return;
    }
    // Saving lets events run; a batch run working on the same files meanwhile must not be crossed.
    TLongRun Guard(LongRuns());
    // The guard is held to the end of the method, covering the save and the reload of the entry.
    if (!Guard.Started()) {
        Log(QStringLiteral("Storing the IMDb ID is not possible while files are being processed; press Stop first."));
        return;
    }
    const QString FileName = Selected.first();

    // The file's own tags, read now: the entry's document may be older than the file, and a
    // document that could not be read must never be written back over the file's tags.
    TMKVTags Document;
    const int Loaded = Document.LoadFromFile(FileName, true);
    if (Loaded != mkvrcSuccess) {
        Log(ToolFailureText(QStringLiteral("loading MKV tags from file"), FileName, Loaded, Document.LastToolRun));
        Dialogs.Error(QStringLiteral("Error while loading MKV tags from file: ") + FileName + QStringLiteral("\r\n") +
                          ResultCodeToText(Loaded),
                      IDialogs::dbOK);
        return;
    }
    // The loaded tags are normalized before the identifier is set and again right before saving,
    // after events have run.
    Document.NormalizeTags();
    Document.SetText(ImdbIdName, Identifier, ImdbIdLevel);

    Log(QStringLiteral("Saving MKV tag to file: ") + FileName);
    QCoreApplication::processEvents();
    Document.NormalizeTags();
    // Starting from mkvrcNotReached, a throw from SaveToFile keeps a code other than success, so
    // the error branch runs with the exception's text as the reason.
    int Saved = mkvrcNotReached;
    QString Reason;
    try {
        Saved = Document.SaveToFile(FileName);
        Reason = ResultCodeToText(Saved);
    } catch (const std::exception &Error) {
        Reason = QString::fromLocal8Bit(Error.what());
    }
    if (Saved == mkvrcSuccess) {
        Log(QStringLiteral("Successfully saved MKV tag to file: ") + FileName);
    } else {
        Log(QStringLiteral("Error while saving MKV tag to file: ") + FileName + QStringLiteral(", ") + Reason);
        Dialogs.Error(QStringLiteral("Error while saving MKV tag to file: ") + FileName + QStringLiteral("\r\n") + Reason,
                      IDialogs::dbOK);
    }
    // The entry shows what the file now holds, whichever way the save went.
    ReloadEntryAfterWrite(*this, FileName);
}

} // namespace velmora
