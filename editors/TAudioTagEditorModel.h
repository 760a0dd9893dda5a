#pragma once

#include "TTagEditorModel.h"

namespace velmora {

// The audio tag details window without a widget: the shared editor model with the audio field
// map. It has no actors, chapters, cover art or series tagging; its guess also names the album.
class TAudioTagEditorModel final : public TTagEditorModel
{
public:
    explicit TAudioTagEditorModel(IStreamListHost &Host);

    // The fields the audio editor has (what lock-all locks).
    static TTagFieldSet AudioFields();

    // Title and artist as the shared guess; the album is the name of the first file's folder,
    // "_" read as a blank.
    void GuessTags() override;
};

} // namespace velmora
