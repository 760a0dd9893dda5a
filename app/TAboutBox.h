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
    void ShowAsSplash();
    void CloseSplash();

private:
    class QPushButton *FButtonOK = nullptr;
};

} // namespace velmora
