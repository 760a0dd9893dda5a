#pragma once

#include "TMergeTagsMKVSettings.h"

#include <QString>

#include <functional>

namespace velmora {

class IStreamListHost;
class TTagEditorModel;

// A detail editor's "Copy", "Paste", "Import..." and "Export..." on its model, without a widget
// (the audio editor's copy carries no cover arts).
// Each action that answers true changed the model's document and fields: the window shows them
// again (fields, actors, tree). Dialogs go through IDialogs::Current(); the merge question
// through AskMergeChoice.
class TVideoEditorClipboard
{
public:
    TVideoEditorClipboard(TTagEditorModel &Model, IStreamListHost &Host);

    // The settings file the merge question remembers its choice in.
    QString IniFileName;
    // Shows the merge question with Settings' choice preset; answers false when cancelled, else
    // true with the choice and the flag in Settings (and saved). Unset: every paste that would
    // ask is cancelled.
    std::function<bool(TMergeTagsMKVSettings &Settings)> AskMergeChoice;

    // Stores the fields, then copies the document (with the first file's cover arts and the
    // pending poster) when it holds a root tag. True when copied.
    bool CopyClicked();
    // Stores the fields, pastes, stores them again.
    bool PasteClicked();
    // Brings the clipboard's tags into the document after asking how (or with the remembered
    // choice when the question is switched off) and fills the fields again.
    bool PasteTagToMKVTags();
    // Asks for a Matroska or tags XML file and takes its tags in place of the document's.
    bool ImportClicked();
    // Stores the fields and writes the document to a chosen file; never changes the document.
    bool ExportClicked();

private:
    QString DialogFolder() const;

    TTagEditorModel &FModel;
    IStreamListHost &FHost;
};

} // namespace velmora
