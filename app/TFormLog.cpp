#include "TFormLog.h"

#include "TAppPaths.h"
#include "TIniFile.h"
#include "TLogFile.h"
#include "ClampToScreens.h"
#include "WindowPlace.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velmora {

namespace {

const QString LogSection = QStringLiteral("Log");

} // namespace

TFormLog::TFormLog(QWidget *Owner, const QString &LogFileName, const QString &SettingsFileName)
    : QWidget(Owner, Qt::Window), FLogFileName(LogFileName), FSettingsFileName(SettingsFileName)
{
    setWindowTitle(QStringLiteral("Log"));
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setReadOnly(true);
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    ButtonClear = new QPushButton(QStringLiteral("Clear"), this);
    ButtonCopy = new QPushButton(QStringLiteral("Copy"), this);
    connect(ButtonClear, &QPushButton::clicked, this, &TFormLog::ButtonClearClick);
    connect(ButtonCopy, &QPushButton::clicked, this, &TFormLog::ButtonCopyClick);

    auto *Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(ButtonClear);
    Buttons->addWidget(ButtonCopy);
    auto *Layout = new QVBoxLayout(this);
    Layout->addWidget(MemoLog);
    Layout->addLayout(Buttons);

    // The designed place; showing it moves it onto the screen where a small screen would leave
    // its buttons below the edge.
    setGeometry(64, 512, 800, 600);

    // A settings file beside the program, not the user's, asks for a see-through log window.
    const TIniFile ProgramIni(TAppPaths::ProgramFolder() + QStringLiteral("velmora.ini"));
    if (ProgramIni.ReadBool(QStringLiteral("Windows"), QStringLiteral("Alpha"), false))
        setWindowOpacity(0.9);
}

void TFormLog::AddLogLine(const QString &Text)
{
    MemoLog->appendPlainText(Text);
    ScrollToEnd();
}

QString TFormLog::Text() const
{
    return MemoLog->toPlainText();
}

void TFormLog::showEvent(QShowEvent *Event)
{
    const TIniFile Ini(FSettingsFileName);
    const QRect Current = geometry();
    RestoreWindowPlace(*this, StoredWindowRect(Ini.ReadInteger(LogSection, QStringLiteral("Window position X"), Current.x()),
                                    Ini.ReadInteger(LogSection, QStringLiteral("Window position Y"), Current.y()),
                                    Ini.ReadInteger(LogSection, QStringLiteral("Window width"), Current.width()),
                                    Ini.ReadInteger(LogSection, QStringLiteral("Window height"), Current.height())));
    QString Log = TLogFile(FLogFileName).ReadAll();
    Log.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (Log.endsWith(QLatin1Char('\n')))
        Log.chop(1);
    MemoLog->setPlainText(Log);
    ScrollToEnd();
    QWidget::showEvent(Event);
}

void TFormLog::closeEvent(QCloseEvent *Event)
{
    if (isMaximized() || isMinimized()) {
        Event->ignore();
        showNormal();
        return;
    }
    TIniFile::CreateUtf16FileIfMissing(FSettingsFileName);
    TIniFile Ini(FSettingsFileName);
    // Where positions cannot be read, the stored ones stay.
    int X = Ini.ReadInteger(LogSection, QStringLiteral("Window position X"), geometry().x());
    int Y = Ini.ReadInteger(LogSection, QStringLiteral("Window position Y"), geometry().y());
    int Width = 0;
    int Height = 0;
    StoreWindowPlace(*this, X, Y, Width, Height);
    Ini.WriteInteger(LogSection, QStringLiteral("Window position X"), X);
    Ini.WriteInteger(LogSection, QStringLiteral("Window position Y"), Y);
    Ini.WriteInteger(LogSection, QStringLiteral("Window width"), Width);
    Ini.WriteInteger(LogSection, QStringLiteral("Window height"), Height);
    Ini.UpdateFile();
    QWidget::closeEvent(Event); // hides; the window lives as long as the main window
}

void TFormLog::ButtonClearClick()
{
    MemoLog->clear();
}

void TFormLog::ButtonCopyClick()
{
    QApplication::clipboard()->setText(MemoLog->toPlainText());
}

void TFormLog::ScrollToEnd()
{
    MemoLog->verticalScrollBar()->setValue(MemoLog->verticalScrollBar()->maximum());
}

// Esc reaches the window only when no control wanted it (an edit being typed takes its own
// Esc), and then closes it, as in a dialog.
void TFormLog::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        Event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(Event);
}

} // namespace velmora
