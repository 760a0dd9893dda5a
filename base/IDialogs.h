#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

namespace velmora {

// Every message box, question and file dialog of the program goes through this interface, so a
// window of any layer can ask the user without knowing how the question is shown, and a test
// can answer from a script and check the exact texts without ever blocking on a modal dialog.
class IDialogs
{
public:
    enum TButton {
        dbNone = 0x00,
        dbOK = 0x01,
        dbCancel = 0x02,
        dbYes = 0x04,
        dbNo = 0x08,
        dbAbort = 0x10,
        dbRetry = 0x20,
        dbIgnore = 0x40,
    };
    Q_DECLARE_FLAGS(TButtons, TButton)

    virtual ~IDialogs() = default;

    virtual void Information(const QString &Text) = 0;
    virtual void Warning(const QString &Text) = 0;
    // An error box offering Buttons; answers the button clicked (Cancel-like when closed).
    virtual TButton Error(const QString &Text, TButtons Buttons) = 0;
    // A question; answers the button clicked, or dbCancel when the box is closed.
    virtual TButton Confirmation(const QString &Text, TButtons Buttons) = 0;

    // File dialogs answer the chosen names, or an empty value when cancelled.
    virtual QStringList OpenFiles(const QString &Title, const QString &Filter,
                                  const QString &InitialFolder, bool Multiple) = 0;
    virtual QString SaveFile(const QString &Title, const QString &Filter,
                             const QString &InitialFolder, const QString &FileName) = 0;
    virtual QString PickFolder(const QString &Title, const QString &InitialFolder) = 0;
    // A save dialog that also tells which filter entry was chosen: SelectedFilter comes in as the
    // entry to preset and goes out as the one chosen. Answerers without a choice of entries keep
    // the preset.
    virtual QString SaveFileWithFilter(const QString &Title, const QString &Filter, const QString &InitialFolder,
                                       const QString &FileName, QString &SelectedFilter)
    {
        Q_UNUSED(SelectedFilter);
        return SaveFile(Title, Filter, InitialFolder, FileName);
    }

    // The process-wide instance. Until one is installed, questions are not shown: boxes are
    // written to the warning log and answered with their first button, file dialogs as
    // cancelled, so code running without a user never waits for one.
    static IDialogs &Current();
    // Installs Dialogs (not owned; nullptr restores the silent default) and answers the
    // previous instance so a caller can put it back.
    static IDialogs *SetCurrent(IDialogs *Dialogs);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(IDialogs::TButtons)

} // namespace velmora
