#pragma once

#include "TCoverArtEditorModel.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class TFormEditCoverArts;
}

namespace velmora {

class IStreamListHost;

// The cover-art editor's window: four panels (portrait and landscape, full size and thumbnail)
// bound to the editor model, "Save" and "Cancel". Modal; its size is kept in the settings file.
// Every handler catches what it throws (logged through the host); the window stays.
class TFormEditCoverArts final : public QDialog
{
    Q_OBJECT

public:
    TFormEditCoverArts(IStreamListHost &Host, const QString &IniFileName, QWidget *Parent = nullptr);
    ~TFormEditCoverArts() override;

    TCoverArtEditorModel Model;
    // The folder the file dialogs start in.
    QString DialogFolder;

    // Reads the first file's covers and shows them; the caption names the files.
    void OpenFiles(const QStringList &FileList);
    // Fills the four panels from the model.
    void ShowCoverArts();

    // The window's handlers, public so tests reach them.
    void ExtractClick(TMKVCoverArtType Kind);
    void ReplaceClick(TMKVCoverArtType Kind);
    void DeleteClick(TMKVCoverArtType Kind);
    // "Save": writes, then the window closes whatever the outcome.
    void SaveClick();

    QLabel *PictureLabel(TMKVCoverArtType Kind) const;
    QLabel *WidthLabel(TMKVCoverArtType Kind) const;
    QLabel *HeightLabel(TMKVCoverArtType Kind) const;
    QLabel *FormatLabel(TMKVCoverArtType Kind) const;
    QPushButton *ExtractButton(TMKVCoverArtType Kind) const;

    bool LoadSettings();
    bool SaveSettings();

    void done(int Result) override;

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void Guarded(const char *What, const std::function<void()> &Handler);
    void ShowCoverArt(TMKVCoverArtType Kind);
    QString KindName(TMKVCoverArtType Kind) const;

    std::unique_ptr<Ui::TFormEditCoverArts> FUi;
    IStreamListHost &FHost;
    QString FIniFileName;
    bool FSaving = false;
};

} // namespace velmora
