#pragma once

#include "CoverArtPicture.h"
#include "TMKVCoverArts.h"

#include <QString>
#include <QStringList>

#include <array>

namespace velmora {

class IStreamListHost;

// What the cover-art editor holds and does, without a widget: the first file's covers, the
// picture each panel shows, the pending change of each kind, extracting, and writing the changes
// to one or many files. Questions and boxes go through IDialogs::Current().
class TCoverArtEditorModel
{
public:
    explicit TCoverArtEditorModel(IStreamListHost &Host);
    TCoverArtEditorModel(const TCoverArtEditorModel &) = delete;
    TCoverArtEditorModel &operator=(const TCoverArtEditorModel &) = delete;

    enum class TSaveOutcome { NothingToSave, Saved, Failed, Aborted };

    QStringList FileNames;
    // The first file's covers with their extracted copies, which go when the editor goes.
    TMKVCoverArts MKVCoverArts;

    // Sets FileNames, reads the first file's covers with their copies and shows them.
    void OpenFiles(const QStringList &FileList);
    // "Edit cover arts for " + the file name without folder, or + the count + " files".
    QString Caption() const;

    // Shows every kind from MKVCoverArts' extracted copies.
    void LoadCoverArts();
    // Shows FileName in Kind's panel; a missing file (no cover, the delete marker) clears it.
    void LoadCoverArt(TMKVCoverArtType Kind, const QString &FileName);
    void LoadCoverArtPortraitSquare600(const QString &FileName) { LoadCoverArt(mkvcatPortraitSquare600, FileName); }
    void LoadCoverArtPortraitSquare120(const QString &FileName) { LoadCoverArt(mkvcatPortraitSquare120, FileName); }
    void LoadCoverArtLandscape600(const QString &FileName) { LoadCoverArt(mkvcatLandscape600, FileName); }
    void LoadCoverArtLandscape120(const QString &FileName) { LoadCoverArt(mkvcatLandscape120, FileName); }

    const TCoverArtPicture &Shown(TMKVCoverArtType Kind) const { return FShown.at(Kind); }
    int FileFormat(TMKVCoverArtType Kind) const { return FShown.at(Kind).Format; }
    // The panel's labels: the picture's width and height, or "Unknown" without one.
    QString WidthText(TMKVCoverArtType Kind) const;
    QString HeightText(TMKVCoverArtType Kind) const;
    QString FormatText(TMKVCoverArtType Kind) const { return CoverArtFormatLabel(FileFormat(Kind)); }
    // Empty (keep), a picture path (replace) or the delete marker (remove).
    const QString &PendingChange(TMKVCoverArtType Kind) const { return FPending.at(Kind); }
    bool HasChanges() const;

    // The picture file the panel shows: the pending replacement, nothing after Delete, else the
    // file's own cover. Empty when the panel is empty.
    QString ShownFile(TMKVCoverArtType Kind) const;
    // "PortraitSquare600" and so on with the extension of the shown picture's format.
    QString ProposedExtractName(TMKVCoverArtType Kind) const;

    // "Extract...": asks for a name and writes the shown picture there. False when nothing was
    // written (no picture, cancelled, a write that failed, which is told).
    bool ExtractClicked(TMKVCoverArtType Kind, const QString &Folder = QString());
    // Writes the shown picture to Target, replacing it only once the copy is whole.
    bool Extract(TMKVCoverArtType Kind, const QString &Target);
    // "Replace...": asks for a picture; false when cancelled.
    bool ReplaceClicked(TMKVCoverArtType Kind, const QString &Folder = QString());
    void Replace(TMKVCoverArtType Kind, const QString &PictureFile);
    // "Delete".
    void Delete(TMKVCoverArtType Kind);

    // "Save": writes the pending changes to every file in turn under the window's long run.
    TSaveOutcome ApplyChanges();

private:
    // Writes one file; answers whether it holds the changes now. Text gets the failure's words.
    bool SaveOneFile(const QString &FileName, QString &Text);
    void RefreshEntry(const QString &FileName);

    IStreamListHost &FHost;
    std::array<TCoverArtPicture, 4> FShown;
    std::array<QString, 4> FPending;
};

} // namespace velmora
