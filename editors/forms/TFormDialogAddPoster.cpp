/*
 * Wraps the generated poster question. OK and Esc both end in ButtonOKClick, which stores the
 * answer through ApplyAddPosterAnswer. A close by the window frame is told apart by
 * FClosingByFrame, which is set only around closeEvent. Every close passes through done, which
 * writes the settings afterwards.
 */
#include "TFormDialogAddPoster.h"

#include "EditorTmdbFill.h"
#include "SettingsSaveLogged.h"
#include "ui_TFormDialogAddPoster.h"


namespace velmora {

TFormDialogAddPoster::TFormDialogAddPoster(std::function<void()> SaveSettings, QWidget *Parent)
    : QDialog(Parent), FUi(std::make_unique<Ui::TFormDialogAddPoster>()), FSaveSettings(std::move(SaveSettings))
{
    FUi->setupUi(this);
    connect(FUi->ButtonOK, &QPushButton::clicked, this, &TFormDialogAddPoster::ButtonOKClick);
}

TFormDialogAddPoster::~TFormDialogAddPoster() = default;

bool TFormDialogAddPoster::AddPosterChosen() const { return FUi->RadioButtonAddPoster->isChecked(); }

void TFormDialogAddPoster::SetAddPosterChosen(bool AddPoster)
{
    (AddPoster ? FUi->RadioButtonAddPoster : FUi->RadioButtonDoNotAddPoster)->setChecked(true);
}

void TFormDialogAddPoster::SetDoNotShowAgain(bool DoNotShow) { FUi->CheckBoxDoNotShowAgain->setChecked(DoNotShow); }

void TFormDialogAddPoster::ButtonOKClick()
{
    ApplyAddPosterAnswer(AddPosterChosen(), FUi->CheckBoxDoNotShowAgain->isChecked());
    accept();
}

void TFormDialogAddPoster::reject()
{
    // QDialog::closeEvent answers a frame close by calling reject(), so the flag set there is what
    // separates that path from Esc.
    if (FClosingByFrame)
        QDialog::reject();
    else
        ButtonOKClick();
}

void TFormDialogAddPoster::closeEvent(QCloseEvent *Event)
{
    FClosingByFrame = true;
    QDialog::closeEvent(Event);
    // Cleared again so that a later Esc once more answers like OK.
    FClosingByFrame = false;
}

void TFormDialogAddPoster::done(int Result)
{
    QDialog::done(Result);
    // Runs after the base done on every close, including a frame close that changed nothing.
    SaveSettingsLogged(FSaveSettings);
}

} // namespace velmora
