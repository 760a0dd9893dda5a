// The video tag editor's "Copy", "Paste", "Import..." and "Export..." buttons.

#include "TFormDialogMergeTagsMKV.h"
#include "TFormEditMKVVideoTagDetails.h"
#include "TTagClipboardNotifier.h"
#include "TagClipboard.h"
#include "ui_TFormEditMKVVideoTagDetails.h"

#include <QApplication>
#include <QToolButton>

namespace velmora {

namespace {

// Tool runs take a moment; the cursor says so, and is put back on every way out. Not around
// actions that ask the user something.
struct TWaitCursor
{
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

void TFormEditMKVVideoTagDetails::ConnectClipboardButtons()
{
    Ui::TFormEditMKVVideoTagDetails &U = *FUi;
    Clipboard.IniFileName = FIniFileName;
    Clipboard.AskMergeChoice = [this](TMergeTagsMKVSettings &Settings) {
        return TFormDialogMergeTagsMKV::Ask(this, FIniFileName, Settings);
    };
    for (QToolButton *Button : {U.ToolButtonImport, U.ToolButtonExport, U.ToolButtonCopy})
        Button->setEnabled(true);
    // Paste is offered once something was copied, in this window or any other.
    U.ToolButtonPaste->setEnabled(TagClipboardHasTags());
    connect(&TTagClipboardNotifier::Instance(), &TTagClipboardNotifier::Changed, this,
            [this] { FUi->ToolButtonPaste->setEnabled(TagClipboardHasTags()); });
    connect(U.ToolButtonCopy, &QToolButton::clicked, this, &TFormEditMKVVideoTagDetails::CopyClick);
    connect(U.ToolButtonPaste, &QToolButton::clicked, this, &TFormEditMKVVideoTagDetails::PasteClick);
    connect(U.ToolButtonImport, &QToolButton::clicked, this, &TFormEditMKVVideoTagDetails::ImportClick);
    connect(U.ToolButtonExport, &QToolButton::clicked, this, &TFormEditMKVVideoTagDetails::ExportClick);
}

void TFormEditMKVVideoTagDetails::ShowPastedTags()
{
    ShowFields();
    if (FUi->PageControl->currentWidget() == FUi->TabSheetTree)
        ListTagsTree();
}

void TFormEditMKVVideoTagDetails::CopyClick()
{
    Guarded("Copy", [&] {
        ReadFields();
        const TWaitCursor Wait;
        Clipboard.CopyClicked();
    });
}

void TFormEditMKVVideoTagDetails::PasteClick()
{
    Guarded("Paste", [&] {
        ReadFields();
        if (Clipboard.PasteClicked())
            ShowPastedTags();
    });
}

void TFormEditMKVVideoTagDetails::ImportClick()
{
    Guarded("Import", [&] {
        if (Clipboard.ImportClicked())
            ShowPastedTags();
    });
}

void TFormEditMKVVideoTagDetails::ExportClick()
{
    Guarded("Export", [&] {
        ReadFields();
        Clipboard.ExportClicked();
    });
}

} // namespace velmora
