#include "TAboutBox.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    FButtonOK->hide();
    show();
}

void TAboutBox::CloseSplash()
{
    hide();
    setWindowFlags(Qt::Dialog);
    FButtonOK->show();
}

} // namespace velmora
