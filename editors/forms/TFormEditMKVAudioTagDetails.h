#pragma once

#include "TAudioTagEditorModel.h"
#include "TTagDetailsForm.h"

#include <memory>

namespace Ui {
class TFormEditMKVAudioTagDetails;
}

namespace velmora {

// The audio tag details window: the shared details form over TAudioTagEditorModel, with the
// audio fields (album, track and CD numbers, BPM, initial key). The track and total-tracks boxes
// show what the file holds and are read only: no save writes them.
class TFormEditMKVAudioTagDetails final : public TTagDetailsForm
{
    Q_OBJECT

public:
    // IniFileName is the settings file the window keeps its place in.
    TFormEditMKVAudioTagDetails(IStreamListHost &Host, const QString &IniFileName, QWidget *Parent = nullptr);
    ~TFormEditMKVAudioTagDetails() override;

    TAudioTagEditorModel &Model;

private:
    void BuildBindings();

    std::unique_ptr<Ui::TFormEditMKVAudioTagDetails> FUi;
};

} // namespace velmora
