#include "TAboutBox.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace velmora {

TAboutBox::TAboutBox(QWidget *Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("About Velmora"));
    auto *Icon = new QLabel(this);
    Icon->setPixmap(QIcon(QStringLiteral(":/icons/00MAINICON.svg")).pixmap(64, 64));
    auto *Name = new QLabel(QStringLiteral("Velmora"), this);
    QFont NameFont = Name->font();
    NameFont.setPointSizeF(NameFont.pointSizeF() * 1.8);
    NameFont.setBold(true);
    Name->setFont(NameFont);
    auto *Version = new QLabel(VersionCaption(), this);
    auto *Purpose = new QLabel(QStringLiteral("Tag editor for Matroska files"), this);
    FButtonOK = new QPushButton(QStringLiteral("OK"), this);
    FButtonOK->setDefault(true);
    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *Texts = new QVBoxLayout;
    Texts->addWidget(Name);
    Texts->addWidget(Version);
    Texts->addWidget(Purpose);
    auto *Top = new QHBoxLayout;
    Top->addWidget(Icon, 0, Qt::AlignTop);
    Top->addSpacing(12);
    Top->addLayout(Texts);
    auto *Layout = new QVBoxLayout(this);
    Layout->addLayout(Top);
    Layout->addWidget(FButtonOK, 0, Qt::AlignRight);
    Layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TAboutBox::VersionCaption()
{
    return QStringLiteral("Version %1").arg(QStringLiteral(VELMORA_VERSION));
}

void TAboutBox::ShowAsSplash()
{
    FSplash = true;
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    FButtonOK->hide();
    if (parentWidget())
        parentWidget()->window()->installEventFilter(this);
    adjustSize();
    // In the middle of the screen the main window will open on.
    if (const QScreen *Screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        QRect Place(QPoint(), size());
        Place.moveCenter(Screen->availableGeometry().center());
        move(Place.topLeft());
    }
    show();
    KeepAboveOwner();
}

void TAboutBox::CloseSplash()
{
    if (!FSplash)
        return;
    FSplash = false;
    if (parentWidget())
        parentWidget()->window()->removeEventFilter(this);
    hide();
    setWindowFlags(Qt::Dialog);
    FButtonOK->show();
}

bool TAboutBox::eventFilter(QObject *Watched, QEvent *Event)
{
    // The owner shown or brought to the front after the splash: the splash goes on top again.
    if (FSplash && isVisible() &&
        (Event->type() == QEvent::Show || Event->type() == QEvent::WindowActivate ||
         Event->type() == QEvent::ZOrderChange))
        QTimer::singleShot(0, this, [this] { KeepAboveOwner(); });
    return QDialog::eventFilter(Watched, Event);
}

void TAboutBox::KeepAboveOwner()
{
    if (!FSplash || !isVisible())
        return;
    // A window that belongs to the main window is kept above it by the window manager; the
    // main window had no native window yet when the splash was first shown.
    QWidget *Owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (Owner && Owner->windowHandle() && windowHandle() && windowHandle()->transientParent() != Owner->windowHandle())
        windowHandle()->setTransientParent(Owner->windowHandle());
    raise();
}

} // namespace velmora
