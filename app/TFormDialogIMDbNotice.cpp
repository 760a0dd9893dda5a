/*
 * A fixed-size notice whose two buttons record which of them closed it before accepting or
 * rejecting. Its conditions label is made to act as a link. It takes the palette's link colour,
 * and an event filter on it underlines it while the pointer is over it. A left-button release on
 * the label opens the stored address in the desktop's browser. DoNotShowAgain reads the check box
 * at the time it is asked.
 */
#include "TFormDialogIMDbNotice.h"

#include "ui_TFormDialogIMDbNotice.h"

#include <QDesktopServices>
#include <QEvent>
#include <QMouseEvent>
#include <QUrl>

namespace velmora {

TFormDialogIMDbNotice::TFormDialogIMDbNotice(const QString &ConditionsAddress, QWidget *Parent)
    : QDialog(Parent), FUi(std::make_unique<Ui::TFormDialogIMDbNotice>()), FConditionsAddress(ConditionsAddress)
{
    FUi->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // A label draws its text in WindowText, so the link colour is copied into that role.
    QPalette LinkColours = FUi->LabelConditions->palette();
    LinkColours.setColor(QPalette::WindowText, LinkColours.color(QPalette::Link));
    FUi->LabelConditions->setPalette(LinkColours);
    // A label has no click signal; this dialog's eventFilter receives the label's events instead.
    FUi->LabelConditions->installEventFilter(this);
    connect(FUi->ButtonAccept, &QPushButton::clicked, this, &TFormDialogIMDbNotice::ButtonAcceptClick);
    connect(FUi->ButtonCancel, &QPushButton::clicked, this, &TFormDialogIMDbNotice::ButtonCancelClick);
}

TFormDialogIMDbNotice::~TFormDialogIMDbNotice() = default;

bool TFormDialogIMDbNotice::DoNotShowAgain() const
{
    return FUi->CheckBoxDoNotShowAgain->isChecked();
}

void TFormDialogIMDbNotice::ButtonAcceptClick()
{
    // Esc and the window frame call reject() without this handler, so FClickedAccept keeps its
    // false.
    FClickedAccept = true;
    accept();
}

void TFormDialogIMDbNotice::ButtonCancelClick()
{
    FClickedAccept = false;
    reject();
}

void TFormDialogIMDbNotice::LabelConditionsClick()
{
    QDesktopServices::openUrl(QUrl(FConditionsAddress));
}

void TFormDialogIMDbNotice::SetLinkUnderlined(bool Underlined)
{
    QFont Font = FUi->LabelConditions->font();
    Font.setUnderline(Underlined);
    FUi->LabelConditions->setFont(Font);
}

bool TFormDialogIMDbNotice::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FUi->LabelConditions) {
        switch (Event->type()) {
        case QEvent::Enter: SetLinkUnderlined(true); break;
        case QEvent::Leave: SetLinkUnderlined(false); break;
        // Only a release of the left button opens the address; presses and other buttons are
        // ignored.
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton)
                LabelConditionsClick();
            break;
        default: break;
        }
    }
    // Nothing is swallowed here: the base filter's answer decides, so the label still handles its
    // own events.
    return QDialog::eventFilter(Watched, Event);
}

} // namespace velmora
