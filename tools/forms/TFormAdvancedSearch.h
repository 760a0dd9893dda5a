#pragma once

#include "TSearchCriteria.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFormAdvancedSearch;
}

namespace velmora {

// The advanced search dialog: the criteria, the file type and where to search. It is made once
// per run and kept, so the criteria stay filled between searches; closing it saves its settings.
// The search itself runs after the dialog has closed, in the main window.
class TFormAdvancedSearch : public QDialog
{
    Q_OBJECT

public:
    TFormAdvancedSearch(QWidget *Parent, const QString &SettingsFileName);
    ~TFormAdvancedSearch() override;

    static QString NoCriteriaText();
    static QString ActorPlaceholder();

    // Set by "Search" when a criterion was given; cleared when the dialog is shown again.
    bool SearchClicked = false;

    TSearchCriteria Criteria() const;
    void SetCriteria(const TSearchCriteria &Criteria);
    bool SearchLocationFavourites() const;
    QString SearchFolder() const;

    void LoadSettings();
    void SaveSettings();
    void ClearAllFields();

    std::unique_ptr<Ui::TFormAdvancedSearch> Form;

    // Handlers, reachable for tests.
    void ButtonSearchClick();
    void ButtonAddActorClick();
    void ButtonDeleteActorClick();
    void ButtonLoadLyricsClick();
    void ButtonBrowseFolderClick();
    void SpinBoxPlayTimeMinMinutesChange(int Minutes);

protected:
    void showEvent(QShowEvent *Event) override;

public:
    void done(int Result) override;

private:
    void VisitURL(const QString &Text);

    QString FSettingsFileName;
};

} // namespace velmora
