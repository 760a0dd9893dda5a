#pragma once

#include "TMovieData.h"
#include "TMovieSearchStart.h"
#include "TTmdbClient.h"
#include "TTmdbEndpoint.h"

#include <QDialog>

#include <memory>

class QLabel;

namespace Ui {
class TFormTheMovieDBSearch;
}

namespace velmora {

class TMovieSearchDialogModel;
class TSearchResultTileModel;

// "Look-up movie details from The Movie DB": search by title page by page, look at the tiles,
// take one with "Use" (or a double click). The loaded record is handed out with MovieDataChosen
// and kept in Record(); then the dialog closes accepted. Cancel, Esc and the window frame abort
// whatever runs and close without a record. The series search is this dialog in its series
// kind (TFormTheMovieDBSearchSeries).
class TFormTheMovieDBSearch : public QDialog {
    Q_OBJECT

public:
    // IniFileName is the settings file the dialog keeps its [TMDB] values in.
    TFormTheMovieDBSearch(TTmdbEndpoint Endpoint, std::shared_ptr<TTmdbConfiguration> Configuration,
                          const QString &IniFileName, QWidget *Parent = nullptr);
    ~TFormTheMovieDBSearch() override;

    void SetStartInputs(const TMovieSearchStart &Start);
    std::shared_ptr<TMovieData> Record() const;
    TMovieSearchDialogModel &Model() const { return *FModel; }
    TSearchResultTileModel &Tiles() const { return *FTiles; }

    void ButtonSearchClick();
    void ButtonNextPageClick();
    void ButtonPreviousPageClick();
    void ButtonUseClick();
    void ButtonCancelClick();
    void Image321Click();

    void reject() override;
    void done(int Result) override;

protected:
    enum class TKind { Movie, Series };
    TFormTheMovieDBSearch(TKind Kind, TTmdbEndpoint Endpoint, std::shared_ptr<TTmdbConfiguration> Configuration,
                          const QString &IniFileName, QWidget *Parent);

signals:
    void MovieDataChosen(std::shared_ptr<velmora::TMovieData> Record);

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void SetupResultColumns();
    void CopyInputs();
    void ShowState();
    void ListSearchResults();
    void DisplayStatus(const QString &Status);
    void CenterStatusLayer();
    void LoadSettings();
    void SaveSettings();
    void LoadWindowSettings();
    int LanguageIndex() const;
    template <typename TCommand> void Guarded(const char *Name, TCommand Command);

    std::unique_ptr<Ui::TFormTheMovieDBSearch> FUi;
    TMovieSearchDialogModel *FModel = nullptr;
    TSearchResultTileModel *FTiles = nullptr;
    QLabel *FStatusLayer = nullptr;
    QString FIniFileName;
    double FScale = 1.0;
    bool FFirstShow = true;
    bool FSettingsSaved = false;
};

} // namespace velmora
