#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TFormHintEditChapters;
}

namespace velmora {

// Shown when the video editor enters chapter mode: how the edit target follows the chapter
// selection. Whether to show it again goes into the [Hints] settings.
class TFormHintEditChapters final : public QDialog
{
    Q_OBJECT

public:
    // SaveSettings writes the program's settings file; called however the dialog is closed.
    explicit TFormHintEditChapters(std::function<void()> SaveSettings, QWidget *Parent = nullptr);
    ~TFormHintEditChapters() override;

    QString InformationText() const;
    void SetDoNotShowAgain(bool DoNotShow);
    // "OK" (and Esc): the [Hints] flag from the check box, then the dialog closes.
    void ButtonOKClick();

    void done(int Result) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TFormHintEditChapters> FUi;
    std::function<void()> FSaveSettings;
};

} // namespace velmora
