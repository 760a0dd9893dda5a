/*
 * Holds the process-wide dialog answerer as a pointer that SetCurrent swaps. While it is unset, a
 * built-in silent implementation logs each box as a warning and answers without waiting for a
 * user.
 */
#include "IDialogs.h"

#include <QDebug>

namespace velmora {

namespace {

IDialogs::TButton FirstButton(IDialogs::TButtons Buttons)
{
    // Walks the flag bits from dbOK upward, so the lowest set bit wins: Yes|No answers dbYes, and
    // an empty set answers dbOK.
    for (int Bit = 1; Bit <= IDialogs::dbIgnore; Bit <<= 1)
        if (Buttons.testFlag(static_cast<IDialogs::TButton>(Bit)))
            return static_cast<IDialogs::TButton>(Bit);
    return IDialogs::dbOK;
}

class TSilentDialogs final : public IDialogs
{
public:
    void Information(const QString &Text) override { qWarning().noquote() << "Information:" << Text; }
    void Warning(const QString &Text) override { qWarning().noquote() << "Warning:" << Text; }
    TButton Error(const QString &Text, TButtons Buttons) override
    {
        qWarning().noquote() << "Error:" << Text;
        return FirstButton(Buttons);
    }
    TButton Confirmation(const QString &Text, TButtons Buttons) override
    {
        qWarning().noquote() << "Confirmation:" << Text;
        return FirstButton(Buttons);
    }
    // File dialogs answer empty, the same value a cancelled dialog gives.
    QStringList OpenFiles(const QString &, const QString &, const QString &, bool) override { return {}; }
    QString SaveFile(const QString &, const QString &, const QString &, const QString &) override { return {}; }
    QString PickFolder(const QString &, const QString &) override { return {}; }
};

TSilentDialogs SilentDialogs;
IDialogs *CurrentDialogs = nullptr;

} // namespace

IDialogs &IDialogs::Current()
{
    return CurrentDialogs ? *CurrentDialogs : SilentDialogs;
}

IDialogs *IDialogs::SetCurrent(IDialogs *Dialogs)
{
    IDialogs *Previous = CurrentDialogs;
    CurrentDialogs = Dialogs;
    return Previous;
}

} // namespace velmora
