#pragma once

#include <QDialog>

namespace velmora {

// The about box; without its button and frame it also serves as the splash window.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *Parent = nullptr);

    static QString VersionCaption(); // "Version " + the build's version
    // Shows the box without blocking, above the main window (its parent) for as long as it is
    // shown: the main window appears after the splash and would otherwise cover it.
    void ShowAsSplash();
    void CloseSplash();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void KeepAboveOwner();

    class QPushButton *FButtonOK = nullptr;
    bool FSplash = false;
};

} // namespace velmora
