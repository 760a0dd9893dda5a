/*
 * Shows and edits the four cover art slots of the opened files through Model, which holds the
 * pictures and pending changes. Each slot's widgets are found by name, a fixed prefix plus
 * KindName, so the form's object names must follow that scheme. Every button handler runs inside
 * Guarded, which logs an exception instead of letting it leave the Qt slot. Save applies all
 * changes under a window lock, and FSaving keeps closes and a second save out while it runs. Each
 * close outside a save stores the window size in the settings file.
 */
#include "TFormEditCoverArts.h"

#include "EditorWindowGeometry.h"
#include "IStreamListHost.h"
#include "TDisplayScale.h"
#include "TWindowContentLock.h"
#include "ui_TFormEditCoverArts.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <exception>

namespace velmora {

namespace {

// Prefix of the settings keys for this window's size.
const QString GeometryKeyPrefix = QStringLiteral("EditCoverArts");

} // namespace

TFormEditCoverArts::TFormEditCoverArts(IStreamListHost &Host, const QString &IniFileName, QWidget *Parent)
    : QDialog(Parent), Model(Host), FUi(std::make_unique<Ui::TFormEditCoverArts>()), FHost(Host),
      FIniFileName(IniFileName)
{
    FUi->setupUi(this);
    setModal(true);
    for (const TMKVCoverArtType Kind : AllCoverArtTypes) {
        const QString Name = KindName(Kind);
        // Scaled to fit and centred: the label's size must follow the window, not the picture.
        PictureLabel(Kind)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        connect(findChild<QPushButton *>(QStringLiteral("ButtonExtract") + Name), &QPushButton::clicked, this,
                [this, Kind] { Guarded("extract", [&] { ExtractClick(Kind); }); });
        connect(findChild<QPushButton *>(QStringLiteral("ButtonReplace") + Name), &QPushButton::clicked, this,
                [this, Kind] { Guarded("replace", [&] { ReplaceClick(Kind); }); });
        connect(findChild<QPushButton *>(QStringLiteral("ButtonDelete") + Name), &QPushButton::clicked, this,
                [this, Kind] { Guarded("delete", [&] { DeleteClick(Kind); }); });
    }
    connect(FUi->ButtonSave, &QPushButton::clicked, this, [this] { Guarded("save", [&] { SaveClick(); }); });
    // Cancel ends in done, so it stores the window size too.
    connect(FUi->ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    LoadSettings();
}

TFormEditCoverArts::~TFormEditCoverArts() = default;

QString TFormEditCoverArts::KindName(TMKVCoverArtType Kind) const
{
    // Landscape120 and any value outside the four listed reach the final return and use the
    // Landscape120 widgets.
    switch (Kind) {
    case mkvcatPortraitSquare600: return QStringLiteral("PortraitSquare600");
    case mkvcatPortraitSquare120: return QStringLiteral("PortraitSquare120");
    case mkvcatLandscape600: return QStringLiteral("Landscape600");
    case mkvcatLandscape120: break;
    }
    return QStringLiteral("Landscape120");
}

QLabel *TFormEditCoverArts::PictureLabel(TMKVCoverArtType Kind) const
{
    return findChild<QLabel *>(QStringLiteral("Image") + KindName(Kind));
}

QLabel *TFormEditCoverArts::WidthLabel(TMKVCoverArtType Kind) const
{
    return findChild<QLabel *>(QStringLiteral("LabelWidth") + KindName(Kind));
}

QLabel *TFormEditCoverArts::HeightLabel(TMKVCoverArtType Kind) const
{
    return findChild<QLabel *>(QStringLiteral("LabelHeight") + KindName(Kind));
}

QLabel *TFormEditCoverArts::FormatLabel(TMKVCoverArtType Kind) const
{
    return findChild<QLabel *>(QStringLiteral("LabelFormat") + KindName(Kind));
}

QPushButton *TFormEditCoverArts::ExtractButton(TMKVCoverArtType Kind) const
{
    return findChild<QPushButton *>(QStringLiteral("ButtonExtract") + KindName(Kind));
}

// What names the action in the log line, for example "Error in the cover art editor (save): ...".
void TFormEditCoverArts::Guarded(const char *What, const std::function<void()> &Handler)
{
    try {
        Handler();
    } catch (const std::exception &Error) {
        FHost.Log(QStringLiteral("Error in the cover art editor (%1): %2")
                      .arg(QLatin1String(What), QString::fromLocal8Bit(Error.what())));
    } catch (...) {
        FHost.Log(QStringLiteral("Error in the cover art editor (%1).").arg(QLatin1String(What)));
    }
}

void TFormEditCoverArts::OpenFiles(const QStringList &FileList)
{
    Model.OpenFiles(FileList);
    setWindowTitle(Model.Caption());
    ShowCoverArts();
}

void TFormEditCoverArts::ShowCoverArts()
{
    for (const TMKVCoverArtType Kind : AllCoverArtTypes)
        ShowCoverArt(Kind);
}

void TFormEditCoverArts::ShowCoverArt(TMKVCoverArtType Kind)
{
    QLabel *Picture = PictureLabel(Kind);
    const QImage &Image = Model.Shown(Kind).Picture;
    if (Image.isNull()) {
        Picture->clear();
    } else {
        // contentsRect leaves out the frame; the 1×1 floor keeps a label not yet laid out from
        // giving scaled() an empty size, which would yield a null image.
        const QSize Box = Picture->contentsRect().size().expandedTo(QSize(1, 1));
        Picture->setPixmap(
            QPixmap::fromImage(Image.scaled(Box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    WidthLabel(Kind)->setText(Model.WidthText(Kind));
    HeightLabel(Kind)->setText(Model.HeightText(Kind));
    FormatLabel(Kind)->setText(Model.FormatText(Kind));
    // Extract is enabled only when ShownFile gives a name for this slot.
    ExtractButton(Kind)->setEnabled(!Model.ShownFile(Kind).isEmpty());
}

void TFormEditCoverArts::resizeEvent(QResizeEvent *Event)
{
    QDialog::resizeEvent(Event);
    // Each resize scales again from Model's image, not from the previous pixmap, so repeated
    // resizes lose no quality.
    ShowCoverArts();
}

void TFormEditCoverArts::ExtractClick(TMKVCoverArtType Kind)
{
    Model.ExtractClicked(Kind, DialogFolder);
}

void TFormEditCoverArts::ReplaceClick(TMKVCoverArtType Kind)
{
    // The slot is redrawn only when ReplaceClicked returns true.
    if (Model.ReplaceClicked(Kind, DialogFolder))
        ShowCoverArt(Kind);
}

void TFormEditCoverArts::DeleteClick(TMKVCoverArtType Kind)
{
    Model.Delete(Kind);
    ShowCoverArt(Kind);
}

void TFormEditCoverArts::SaveClick()
{
    // The lock lets events run during the save, so without this guard a second Save click could
    // start ApplyChanges again.
    if (FSaving)
        return;
    FSaving = true;
    {
        // Events run between files: nothing in the window may change the changes meanwhile.
        const TWindowContentLock Lock(*this);
        try {
            Model.ApplyChanges();
        } catch (...) {
            // Cleared before rethrowing so that Guarded logs the error and the window can still be
            // closed; the lock is released as the exception leaves its block.
            FSaving = false;
            throw;
        }
    }
    FSaving = false;
    // Reached only after a complete save, with the lock already released.
    accept();
}

void TFormEditCoverArts::done(int Result)
{
    // Esc or the frame while a save runs would close the window under it.
    if (FSaving)
        return;
    // The size is stored before the base done hides the window.
    SaveSettings();
    QDialog::done(Result);
}

bool TFormEditCoverArts::LoadSettings()
{
    try {
        QRect Rect;
        // On failure the window keeps the size from the form.
        if (!LoadEditorGeometry(FIniFileName, geometry(), DisplayScale().UIScale, Rect, nullptr, GeometryKeyPrefix))
            return false;
        // Only the size: a modal box is placed over its parent.
        resize(Rect.size());
        // Position is not restored, only the size.
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TFormEditCoverArts::SaveSettings()
{
    try {
        return SaveEditorGeometry(FIniFileName, geometry(), DisplayScale().UIScale, false, GeometryKeyPrefix);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace velmora
