#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TFormDialogIMDbNotice;
}

namespace velmora {

// Shown before the IMDb panel opens: the panel only displays IMDb's pages, and using them is
// bound by IMDb's conditions, which the link opens in the user's browser. "Accept" lets the panel
// open; "Cancel", Esc and the window frame keep it closed.
class TFormDialogIMDbNotice final : public QDialog
{
    Q_OBJECT

public:
    TFormDialogIMDbNotice(const QString &ConditionsAddress, QWidget *Parent = nullptr);
    ~TFormDialogIMDbNotice() override;

    bool ClickedAccept() const { return FClickedAccept; }
    bool DoNotShowAgain() const;
    void ButtonAcceptClick();
    void ButtonCancelClick();
    void LabelConditionsClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void SetLinkUnderlined(bool Underlined);

    std::unique_ptr<Ui::TFormDialogIMDbNotice> FUi;
    QString FConditionsAddress;
    bool FClickedAccept = false;
};

} // namespace velmora
