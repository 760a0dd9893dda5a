#include "TTemplateApply.h"

#include "IDialogs.h"
#include "IStreamListHost.h"
#include "LoadStreamItem.h"
#include "MKVResultCodes.h"
#include "MKVToolCommands.h"
#include "TAppPaths.h"
#include "TFileIntake.h"
#include "TLongRun.h"
#include "TMKVTags.h"
#include "TSettingsStore.h"
#include "TStreamList.h"
#include "ToolFailureText.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>

namespace velmora {

namespace {

const QString Busy = QStringLiteral("Applying a tag template is not possible while files are being processed.");

// A log line stays one line whatever a file name or an exception's text holds.
QString OneLine(QString Text)
{
    Text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    Text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return Text;
}

} // namespace

TTemplateApplySummary TTemplateApply::Run()
{
    TTemplateApplySummary Summary;
    if (FHost.LongRuns().Running()) {
        FHost.Log(Busy);
        return Summary;
    }
    IDialogs &Dialogs = IDialogs::Current();
    const QStringList Names = FHost.StreamNames(true);
    if (Names.isEmpty()) {
        Dialogs.Information(QStringLiteral("Please select at least one stream from the stream list first!"));
        return Summary;
    }
    const QString TemplateName =
        Dialogs
            .OpenFiles(DialogTitle(), FileIntake::ToQtFilter(FileIntake::OpenDialogFilter()),
                       QFileInfo(Names.first()).absolutePath(), false)
            .value(0);
    if (TemplateName.isEmpty())
        return Summary;
    // Read once for the whole run, and before the merge question: every file gets the same tags,
    // and a template that cannot be read stops the run before any file is touched.
    TMKVTags Template;
    const int TemplateLoaded = Template.LoadFromFile(TemplateName, false);
    if (TemplateLoaded != mkvrcSuccess) {
        const QString What = QStringLiteral("reading the tag template");
        FHost.Log(ToolFailureText(What, TemplateName, TemplateLoaded, Template.LastToolRun));
        QString Box = QStringLiteral("Error while ") + What + QStringLiteral(": ") + TemplateName +
                      QStringLiteral("\r\n") + ResultCodeToText(TemplateLoaded);
        if (!Template.LastToolRun.Output.trimmed().isEmpty())
            Box += QStringLiteral("\r\n") + Template.LastToolRun.ToolName + QStringLiteral(" said: ") +
                   Template.LastToolRun.Output.trimmed();
        Dialogs.Error(Box, IDialogs::dbOK);
        return Summary;
    }
    // DATE_TAGGED in a template is the moment the template itself was saved: merged into a file it
    // would claim the file was tagged then, before anything was applied to it.
    for (const auto &RootTag : Template.Tags)
        RootTag->DeleteAllTagsByName(QStringLiteral("DATE_TAGGED"));
    const std::optional<TMKVMergeMode> MergeMode = ChooseMergeMode();
    if (!MergeMode)
        return Summary;

    // Taken only now, so the questions above are not asked under a busy cursor; a modal question
    // lets timers run, so another run may have begun meanwhile.
    TLongRun Guard(FHost.LongRuns());
    if (!Guard.Started()) {
        FHost.Log(Busy);
        return Summary;
    }
    Summary.Ran = true;
    const qint64 Count = Names.size();
    Guard.SetProgress(0, Count);
    for (qint64 i = 0; i < Count; ++i) {
        QCoreApplication::processEvents();
        if (Guard.Cancelled()) {
            FHost.Log(QStringLiteral("Applying tag template stopped."));
            break;
        }
        const QString &FileName = Names.at(i);
        // Events may have taken the entry out of the list; such a file is no longer the user's choice.
        if (const TStreamItem *Item = FHost.Streams().Find(FileName)) {
            TToolResult Run;
            const TFileOutcome Outcome =
                ApplyToFile(FileName, Item->MediaInfoVideo.IsVideo, Template, *MergeMode, Run);
            if (Outcome.Written) {
                ++Summary.Done;
                FHost.Log(QStringLiteral("Template tags successfully applyed to: ") + FileName);
                // The file is written; the window may breathe before its entry is read again.
                QCoreApplication::processEvents();
                ReloadEntryAfterWrite(FHost, FileName);
            } else {
                ++Summary.Failed;
                const QString Reason = Outcome.Exception.isNull() ? ResultCodeToText(Outcome.Code) : Outcome.Exception;
                FHost.Log(OneLine(QStringLiteral("Error: ") + FileName + QStringLiteral(" - ") + Reason));
                if (Outcome.Exception.isNull() && !Run.Output.trimmed().isEmpty())
                    FHost.Log(ToolFailureText(QStringLiteral("applying the tag template to file"), FileName,
                                              Outcome.Code, Run),
                              true);
            }
        }
        Guard.SetProgress(i + 1, Count);
    }
    if (Count > 1)
        FHost.Log(QStringLiteral("Template tags successfully applyed: %1, failed: %2").arg(Summary.Done).arg(Summary.Failed));
    FHost.UpdateAllStreamListItems();
    return Summary;
}

std::optional<TMKVMergeMode> TTemplateApply::ChooseMergeMode()
{
    const QString SettingsFileName = TAppPaths::SettingsFileName();
    TSettingsValues Settings = TSettingsStore::LoadFromFile(SettingsFileName, CurrentSettings());
    const bool Remembered = !Settings.DisplayMergeTagsTemplateDialog &&
                            (Settings.MergeTemplateReplace || Settings.MergeTemplateKeepExisting);
    // Without a remembered mode the question is asked even when it was switched off: a run
    // without a mode would rewrite every file and merge nothing.
    if (!Remembered) {
        if (!AskMergeMode || !AskMergeMode(Settings))
            return std::nullopt;
        if (!Settings.MergeTemplateReplace && !Settings.MergeTemplateKeepExisting)
            return std::nullopt;
        if (!TSettingsStore::SaveMergeTagsTemplateToFile(SettingsFileName, Settings))
            FHost.Log(QStringLiteral("Error while saving settings: ") + SettingsFileName);
        TSettingsValues &Current = CurrentSettings();
        Current.DisplayMergeTagsTemplateDialog = Settings.DisplayMergeTagsTemplateDialog;
        Current.MergeTemplateReplace = Settings.MergeTemplateReplace;
        Current.MergeTemplateKeepExisting = Settings.MergeTemplateKeepExisting;
    }
    return Settings.MergeTemplateKeepExisting ? mkvmmKeepOriginal : mkvmmReplace;
}

TTemplateApply::TFileOutcome TTemplateApply::ApplyToFile(const QString &FileName, bool IsVideo,
                                                         const TMKVTags &Template, TMKVMergeMode MergeMode,
                                                         TToolResult &Run) const
{
    TFileOutcome Outcome;
    try {
        TMKVTags Document;
        Outcome.Code = Document.LoadFromFile(FileName, false);
        if (Outcome.Code != mkvrcSuccess) {
            Run = Document.LastToolRun;
            return Outcome;
        }
        const TSettingsValues &Settings = CurrentSettings();
        SetDefaultTargetTypeValue(Document, IsVideo ? Settings.DefaultTargetTypeVideo : Settings.DefaultTargetTypeAudio);
        Document.NormalizeTags();
        Document.MergeTags(&Template, MergeMode);
        Document.NormalizeTags();
        Outcome.Code = Document.SaveToFile(FileName);
        Run = Document.LastToolRun;
        Outcome.Written = ToolRunSucceeded(Outcome.Code);
    } catch (const std::exception &Error) {
        Outcome.Exception = QString::fromLocal8Bit(Error.what());
    } catch (...) {
        Outcome.Exception = QStringLiteral("unknown error");
    }
    return Outcome;
}


} // namespace velmora
