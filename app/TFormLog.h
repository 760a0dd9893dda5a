#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace velmora {

// The log window: the whole log of the run, kept current while it is visible.
class TFormLog : public QWidget
{
    Q_OBJECT

public:
    TFormLog(QWidget *Owner, const QString &LogFileName, const QString &SettingsFileName);

    void AddLogLine(const QString &Text);
    QString Text() const;

    QPlainTextEdit *MemoLog = nullptr;
    QPushButton *ButtonClear = nullptr;
    QPushButton *ButtonCopy = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void ButtonClearClick();
    void ButtonCopyClick();
    void ScrollToEnd();

    QString FLogFileName;
    QString FSettingsFileName;
};

} // namespace velmora
