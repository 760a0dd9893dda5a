/*
 * Maps the settings record to keys of an INI-style file in both directions. Load starts from the
 * caller's record and overwrites each option it knows with the file's value or the record type's
 * default. Save writes the same keys back, except the template merge mode, which only
 * SaveMergeTagsTemplate writes. The ToFile methods wrap these around a file on disk: they make a
 * missing file first, set their keys on the file object and write it once through UpdateFile.
 */
#include "TSettingsStore.h"

#include "TIniFile.h"

namespace velmora {

namespace {

// These section names are shared by Load and Save, so a key is read from the same section it is
// written to.
const QString Search = QStringLiteral("Search");
const QString Display = QStringLiteral("Display");
const QString Options = QStringLiteral("Options");
const QString FileDialogs = QStringLiteral("File dialogs");
const QString Frames = QStringLiteral("Video frames preview");
const QString Hints = QStringLiteral("Hints");
const QString Poster = QStringLiteral("Poster");
const QString MergeTags = QStringLiteral("Dialog merge tags");
const QString MergeTagsTemplate = QStringLiteral("Dialog merge tags template");
const QString Tags = QStringLiteral("Tags");
const QString Web = QStringLiteral("Web");
const QString Tmdb = QStringLiteral("TMDB");

} // namespace

TSettingsValues TSettingsStore::Load(const TIniFile &File, const TSettingsValues &Current)
{
    // A default-built record gives the fallback for every key, so a key missing from the file
    // resets the field to its default rather than keeping Current's value: with Current.Scaling
    // 120 and no "Scaling" key, V.Scaling becomes D.Scaling.
    const TSettingsValues D;
    // Starting from Current keeps the fields no key is read for.
    TSettingsValues V = Current;
    V.CollectFolders = File.ReadBool(Search, QStringLiteral("Collect folders"), D.CollectFolders);
    // The program's start reads this same key and takes 0 or less as the screen's own dots per
    // inch.
    V.Scaling = File.ReadInteger(Display, QStringLiteral("Scaling"), D.Scaling);
    V.AnimatePageChange = File.ReadBool(Display, QStringLiteral("Animate page change"), D.AnimatePageChange);
    // Each line pairs one field with one section and key, and Save uses the same pairs; a key
    // changed here but not there would be read from a key that is never written.
    V.PreserveFileDateTime = File.ReadBool(Options, QStringLiteral("Preserve file date time"), D.PreserveFileDateTime);
    V.SetDateTimeTagged = File.ReadBool(Options, QStringLiteral("Set date and time tagged"), D.SetDateTimeTagged);
    V.LoadLastListOnStartup = File.ReadBool(Options, QStringLiteral("Load last list on startup"), D.LoadLastListOnStartup);
    V.UseTagCache = File.ReadBool(Options, QStringLiteral("Use tag cache"), D.UseTagCache);
    V.ShowSplashScreenOnStartup =
        File.ReadBool(Options, QStringLiteral("Show splash screen on startup"), D.ShowSplashScreenOnStartup);
    // The second key is read last and wins when the file holds both as 1.
    V.UseStandardFileDialogs = File.ReadBool(FileDialogs, QStringLiteral("Use Windows"), true);
    V.UseStandardFileDialogs = !File.ReadBool(FileDialogs, QStringLiteral("Use Quarnel Dialogs"), false);
    V.FramesAutomatic = File.ReadBool(Frames, QStringLiteral("Automatic"), D.FramesAutomatic);
    V.FramesSeconds = File.ReadBool(Frames, QStringLiteral("Seconds"), D.FramesSeconds);
    V.FramesSecondsValue = File.ReadInteger(Frames, QStringLiteral("Seconds value"), D.FramesSecondsValue);
    V.FrameThumbnailWidth = File.ReadInteger(Frames, QStringLiteral("Thumbnail width"), D.FrameThumbnailWidth);
    V.FrameThumbnailHeight = File.ReadInteger(Frames, QStringLiteral("Thumbnail height"), D.FrameThumbnailHeight);
    V.HintMultipleTagEdit = File.ReadBool(Hints, QStringLiteral("Multiple tag edit"), D.HintMultipleTagEdit);
    V.HintMultipleTagEditLockAllFields =
        File.ReadBool(Hints, QStringLiteral("Multiple tag edit lock all fields"), D.HintMultipleTagEditLockAllFields);
    V.HintDisplayAddPosterDialog =
        File.ReadBool(Hints, QStringLiteral("Display add poster dialog"), D.HintDisplayAddPosterDialog);
    V.HintAddPosterChoice = File.ReadBool(Hints, QStringLiteral("Add poster choice"), D.HintAddPosterChoice);
    V.HintSeries = File.ReadBool(Hints, QStringLiteral("Series"), D.HintSeries);
    V.HintEditChapterTags = File.ReadBool(Hints, QStringLiteral("Edit chapter tags"), D.HintEditChapterTags);
    V.PreferPortrait = File.ReadBool(Poster, QStringLiteral("Prefer portrait"), D.PreferPortrait);
    V.PreferLandscape = File.ReadBool(Poster, QStringLiteral("Prefer landscape"), D.PreferLandscape);
    V.DisplayMergeTagsDialog = File.ReadBool(MergeTags, QStringLiteral("Display dialog"), D.DisplayMergeTagsDialog);
    V.DisplayMergeTagsTemplateDialog =
        File.ReadBool(MergeTagsTemplate, QStringLiteral("Display dialog"), D.DisplayMergeTagsTemplateDialog);
    // These are read here although Save never writes them: the two flags carry the remembered
    // answer of the template merge question.
    V.MergeTemplateReplace = File.ReadBool(MergeTagsTemplate, QStringLiteral("Merge"), D.MergeTemplateReplace);
    V.MergeTemplateKeepExisting =
        File.ReadBool(MergeTagsTemplate, QStringLiteral("Merge keep existing"), D.MergeTemplateKeepExisting);
    V.DefaultTargetTypeVideo = File.ReadString(Tags, QStringLiteral("Default target type video"), D.DefaultTargetTypeVideo);
    V.DefaultTargetTypeAudio = File.ReadString(Tags, QStringLiteral("Default target type audio"), D.DefaultTargetTypeAudio);
    V.WebSearchHost = File.ReadString(Web, QStringLiteral("Search host"), D.WebSearchHost);
    V.IMDbHost = File.ReadString(Web, QStringLiteral("IMDb host"), D.IMDbHost);
    V.TaggingHelpURL = File.ReadString(Web, QStringLiteral("Tagging help"), D.TaggingHelpURL);
    V.TmdbApiHost = File.ReadString(Tmdb, QStringLiteral("API host"), D.TmdbApiHost);
    V.TmdbApiKey = File.ReadString(Tmdb, QStringLiteral("API key"), D.TmdbApiKey);
    V.TmdbTimeoutSeconds = File.ReadInteger(Tmdb, QStringLiteral("Time-out seconds"), D.TmdbTimeoutSeconds);
    V.TmdbWebSite = File.ReadString(Tmdb, QStringLiteral("Web site"), D.TmdbWebSite);
    // Lumbra and Beta belong to the main window's state; they pass through unchanged.
    return V;
}

void TSettingsStore::Save(TIniFile &File, const TSettingsValues &V)
{
    // Keys are written in the order of Load, one write per field, and the caller still has to
    // write the file, as SaveToFile does.
    File.WriteBool(Search, QStringLiteral("Collect folders"), V.CollectFolders);
    // A Scaling of 0 is written as 0, so the next start again takes the screen's dots per inch.
    File.WriteInteger(Display, QStringLiteral("Scaling"), V.Scaling);
    File.WriteBool(Display, QStringLiteral("Animate page change"), V.AnimatePageChange);
    File.WriteBool(Options, QStringLiteral("Preserve file date time"), V.PreserveFileDateTime);
    File.WriteBool(Options, QStringLiteral("Set date and time tagged"), V.SetDateTimeTagged);
    File.WriteBool(Options, QStringLiteral("Load last list on startup"), V.LoadLastListOnStartup);
    File.WriteBool(Options, QStringLiteral("Use tag cache"), V.UseTagCache);
    File.WriteBool(Options, QStringLiteral("Show splash screen on startup"), V.ShowSplashScreenOnStartup);
    // Both keys are written, each the inverse of the other, so a reader of either key gets the
    // same choice: UseStandardFileDialogs true writes "Use Windows" as 1 and "Use Quarnel Dialogs"
    // as 0.
    File.WriteBool(FileDialogs, QStringLiteral("Use Windows"), V.UseStandardFileDialogs);
    File.WriteBool(FileDialogs, QStringLiteral("Use Quarnel Dialogs"), !V.UseStandardFileDialogs);
    File.WriteBool(Frames, QStringLiteral("Automatic"), V.FramesAutomatic);
    File.WriteBool(Frames, QStringLiteral("Seconds"), V.FramesSeconds);
    File.WriteInteger(Frames, QStringLiteral("Seconds value"), V.FramesSecondsValue);
    File.WriteInteger(Frames, QStringLiteral("Thumbnail width"), V.FrameThumbnailWidth);
    File.WriteInteger(Frames, QStringLiteral("Thumbnail height"), V.FrameThumbnailHeight);
    File.WriteBool(Hints, QStringLiteral("Multiple tag edit"), V.HintMultipleTagEdit);
    File.WriteBool(Hints, QStringLiteral("Multiple tag edit lock all fields"), V.HintMultipleTagEditLockAllFields);
    File.WriteBool(Hints, QStringLiteral("Display add poster dialog"), V.HintDisplayAddPosterDialog);
    File.WriteBool(Hints, QStringLiteral("Add poster choice"), V.HintAddPosterChoice);
    File.WriteBool(Hints, QStringLiteral("Series"), V.HintSeries);
    File.WriteBool(Hints, QStringLiteral("Edit chapter tags"), V.HintEditChapterTags);
    File.WriteBool(Poster, QStringLiteral("Prefer portrait"), V.PreferPortrait);
    File.WriteBool(Poster, QStringLiteral("Prefer landscape"), V.PreferLandscape);
    File.WriteBool(MergeTags, QStringLiteral("Display dialog"), V.DisplayMergeTagsDialog);
    // The paste question keeps a copy of its flag in its own section; the two never disagree.
    File.WriteBool(QStringLiteral("Dialog merge tags MKV"), QStringLiteral("Display dialog"), V.DisplayMergeTagsDialog);
    // The remembered merge mode is written only by the question that asks it.
    File.WriteBool(MergeTagsTemplate, QStringLiteral("Display dialog"), V.DisplayMergeTagsTemplateDialog);
    File.WriteString(Tags, QStringLiteral("Default target type video"), V.DefaultTargetTypeVideo);
    File.WriteString(Tags, QStringLiteral("Default target type audio"), V.DefaultTargetTypeAudio);
    File.WriteString(Web, QStringLiteral("Search host"), V.WebSearchHost);
    File.WriteString(Web, QStringLiteral("IMDb host"), V.IMDbHost);
    File.WriteString(Web, QStringLiteral("Tagging help"), V.TaggingHelpURL);
    // Only the service's keys: the search dialogs keep their own [TMDB] keys (language, window).
    File.WriteString(Tmdb, QStringLiteral("API host"), V.TmdbApiHost);
    File.WriteString(Tmdb, QStringLiteral("API key"), V.TmdbApiKey);
    File.WriteInteger(Tmdb, QStringLiteral("Time-out seconds"), V.TmdbTimeoutSeconds);
    File.WriteString(Tmdb, QStringLiteral("Web site"), V.TmdbWebSite);
}

// Writes the question's flag and both mode flags together, so each answer is stored as one set of
// three keys; the caller writes the file.
void TSettingsStore::SaveMergeTagsTemplate(TIniFile &File, const TSettingsValues &V)
{
    File.WriteBool(MergeTagsTemplate, QStringLiteral("Display dialog"), V.DisplayMergeTagsTemplateDialog);
    // The template run reads these back: with the question switched off and either flag set, it
    // uses the stored mode without asking.
    File.WriteBool(MergeTagsTemplate, QStringLiteral("Merge"), V.MergeTemplateReplace);
    File.WriteBool(MergeTagsTemplate, QStringLiteral("Merge keep existing"), V.MergeTemplateKeepExisting);
}

bool TSettingsStore::SaveMergeTagsTemplateToFile(const QString &FileName, const TSettingsValues &Values)
{
    // Only a missing file is made here, so a new settings file starts in the UTF-16 LE form before
    // it is opened.
    TIniFile::CreateUtf16FileIfMissing(FileName);
    TIniFile File(FileName);
    SaveMergeTagsTemplate(File, Values);
    // UpdateFile's answer is this method's answer: false when the file cannot be written.
    return File.UpdateFile();
}

TSettingsValues TSettingsStore::LoadFromFile(const QString &FileName, const TSettingsValues &Current)
{
    // The file object lives only for this call, and Current supplies the fields Load does not
    // read.
    return Load(TIniFile(FileName), Current);
}

bool TSettingsStore::SaveToFile(const QString &FileName, const TSettingsValues &Values)
{
    // Follows the same order as SaveMergeTagsTemplateToFile: make a missing file, set every key of
    // the record, then write it once.
    TIniFile::CreateUtf16FileIfMissing(FileName);
    TIniFile File(FileName);
    Save(File, Values);
    return File.UpdateFile();
}

} // namespace velmora
