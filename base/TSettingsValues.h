#pragma once

#include <QString>

namespace velmora {

// The user options of the settings file and the program-wide remembered answers, as one plain
// record. The settings dialog binds its controls to it; every other window reads the options it
// needs from the program-wide instance, CurrentSettings().
struct TSettingsValues
{
    // [Search]
    bool CollectFolders = true;
    // [Display]
    int Scaling = 0;
    bool AnimatePageChange = false;
    // [Options]
    bool PreserveFileDateTime = false;
    bool SetDateTimeTagged = true;
    bool LoadLastListOnStartup = true;
    bool ShowSplashScreenOnStartup = true;
    // Keep what the tools said about each file, so unchanged files are listed and searched
    // without running them again.
    bool UseTagCache = true;
    // [File dialogs] "Use Windows" / "Use Quarnel Dialogs": the platform's native file dialogs,
    // or Qt's own widget-based ones.
    bool UseStandardFileDialogs = true;
    // [Video frames preview]
    bool FramesAutomatic = true;
    bool FramesSeconds = false;
    int FramesSecondsValue = 60;
    int FrameThumbnailWidth = 240;  // at 96 dots per inch
    int FrameThumbnailHeight = 180; // at 96 dots per inch
    // [Hints]
    bool HintMultipleTagEdit = true;
    bool HintMultipleTagEditLockAllFields = true;
    bool HintDisplayAddPosterDialog = true;
    bool HintAddPosterChoice = true;
    bool HintSeries = true;
    bool HintEditChapterTags = true;
    bool HintLumbra = true; // main-window state, kept with the other hints
    bool HintBeta = true;
    // [Poster]
    bool PreferPortrait = true;
    bool PreferLandscape = false;
    // [Dialog merge tags] and [Dialog merge tags template]
    bool DisplayMergeTagsDialog = true;
    bool DisplayMergeTagsTemplateDialog = true;
    // The template merge question's remembered mode: the template's values replace the file's,
    // or the file's values stay and only new tags are added. Neither is chosen at first.
    bool MergeTemplateReplace = false;
    bool MergeTemplateKeepExisting = false;
    // [Tags]
    QString DefaultTargetTypeVideo = QStringLiteral("50");
    QString DefaultTargetTypeAudio = QStringLiteral("30");
    // [Web] Where the editors' look-ups go: the web search engine, the film database site and the
    // help page about target types.
    QString WebSearchHost = QStringLiteral("https://www.google.com");
    QString IMDbHost = QStringLiteral("https://www.imdb.com");
    QString TaggingHelpURL = QStringLiteral("https://www.matroska.org/technical/tagging.html");
    // [TMDB] The movie database service: its API host, the user's own API key (there is no
    // shared one), the transfer time-out of each request and the site its logo opens.
    QString TmdbApiHost = QStringLiteral("https://api.themoviedb.org");
    QString TmdbApiKey;
    int TmdbTimeoutSeconds = 15;
    QString TmdbWebSite = QStringLiteral("https://www.themoviedb.org");

    bool operator==(const TSettingsValues &) const = default;
};

TSettingsValues &CurrentSettings();

} // namespace velmora
