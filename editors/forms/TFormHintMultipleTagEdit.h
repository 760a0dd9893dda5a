#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TFormHintMultipleTagEdit;
}

namespace velmora {

// Asked when an editor opens on several files: whether to start with every field locked, so that
// only the fields the user unlocks reach the files. The answer, and whether to ask again, go into
// the [Hints] settings.
class TFormHintMultipleTagEdit final : public QDialog
{
    Q_OBJECT

public:
    // SaveSettings writes the program's settings file; called however the dialog is closed.
    explicit TFormHintMultipleTagEdit(std::function<void()> SaveSettings, QWidget *Parent = nullptr);
    ~TFormHintMultipleTagEdit() override;

    bool LockAllChosen() const;
    void SetLockAllChosen(bool LockAll);
    void SetDoNotShowAgain(bool DoNotShow);
    // "OK": both [Hints] values from the choices, then the dialog closes.
    void ButtonOKClick();

    void done(int Result) override;
    // Esc answers like "OK"; closing by the window frame leaves the settings as they were.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *Event) override;

private:
    std::unique_ptr<Ui::TFormHintMultipleTagEdit> FUi;
    std::function<void()> FSaveSettings;
    bool FClosingByFrame = false;
};

} // namespace velmora
