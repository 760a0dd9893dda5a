#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TFormDialogAddPoster;
}

namespace velmora {

// Asked when a TMDB record with a poster fills the video editor: whether the poster becomes the
// files' cover. The answer, and whether to ask again, go into the [Hints] settings, where the
// fill reads them.
class TFormDialogAddPoster final : public QDialog
{
    Q_OBJECT

public:
    // SaveSettings writes the program's settings file; called however the dialog is closed.
    explicit TFormDialogAddPoster(std::function<void()> SaveSettings, QWidget *Parent = nullptr);
    ~TFormDialogAddPoster() override;

    bool AddPosterChosen() const;
    void SetAddPosterChosen(bool AddPoster);
    void SetDoNotShowAgain(bool DoNotShow);
    // "OK": both [Hints] values from the choices, then the dialog closes.
    void ButtonOKClick();

    void done(int Result) override;
    // Esc answers like "OK"; closing by the window frame leaves the settings as they were.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *Event) override;

private:
    std::unique_ptr<Ui::TFormDialogAddPoster> FUi;
    std::function<void()> FSaveSettings;
    bool FClosingByFrame = false;
};

} // namespace velmora
