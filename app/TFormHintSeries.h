#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TFormHintSeries;
}

namespace velmora {

// Shown before automatic series tagging: what the list must hold and how the files must be
// named. "OK" goes on (and stores whether to ask again in [Hints] "Series"); "Cancel", Esc and
// the window frame stop the run before it starts.
class TFormHintSeries final : public QDialog
{
    Q_OBJECT

public:
    // SaveSettings writes the program's settings file; called however the dialog is closed.
    explicit TFormHintSeries(std::function<void()> SaveSettings, QWidget *Parent = nullptr);
    ~TFormHintSeries() override;

    bool ClickedOK() const { return FClickedOK; }
    void SetDoNotShowAgain(bool DoNotShow);
    void ButtonOKClick();
    void ButtonCancelClick();

    void done(int Result) override;

private:
    std::unique_ptr<Ui::TFormHintSeries> FUi;
    std::function<void()> FSaveSettings;
    bool FClickedOK = false;
};

} // namespace velmora
