#include "MKVToolCommands.h"

#include <QFileInfo>

#include "MKVToolPaths.h"
#include "ToolRunner.h"

namespace velmora {

namespace {

QStringList UiLanguage()
{
    return {QStringLiteral("--ui-language"), QStringLiteral("en_US")};
}

QString RenderedArgument(const QString &Argument)
{
    static const QString Special = QStringLiteral(" \t\r\n\"'\\$`;&|<>()*?[]#~");
    bool Plain = !Argument.isEmpty();
    for (const QChar C : Argument) {
        if (Special.contains(C)) {
            Plain = false;
            break;
        }
    }
    if (Plain)
        return Argument;
    QString Quoted = Argument;
    Quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + Quoted + QLatin1Char('\'');
}

} // namespace

QString TToolCommand::Rendered() const
{
    QStringList Parts{RenderedArgument(Program)};
    for (const QString &Argument : Arguments)
        Parts << RenderedArgument(Argument);
    return Parts.join(QLatin1Char(' '));
}

int RunTool(const TToolCommand &Command)
{
    const int Code = RunProcessAndWait(Command.Program, Command.Arguments);
    switch (Code) {
    case mkvrcSuccess:
    case mkvrcWarning:
    case mkvrcProcessCrashed:
    case mkvrcProcessNotStarted:
        return Code;
    default:
        return mkvrcError;
    }
}

bool ToolFound(const QString &Path)
{
    return QFileInfo(Path).isFile();
}

bool ToolRunSucceeded(int Code)
{
    return Code == mkvrcSuccess || Code == mkvrcWarning;
}

QString ToolFileArgument(const QString &FileName)
{
    if (FileName.startsWith(QLatin1Char('-')) || FileName.startsWith(QLatin1Char('@')))
        return QStringLiteral("./") + FileName;
    return FileName;
}

TToolCommand MKVInfoReportCommand(const QString &Report, const QString &Media)
{
    return {MKVInfoPath,
            UiLanguage() << QStringLiteral("-r") << ToolFileArgument(Report) << ToolFileArgument(Media)};
}

TToolCommand MKVExtractTagsCommand(const QString &Media, const QString &Xml)
{
    return {MKVExtractPath, UiLanguage() << QStringLiteral("tags") << ToolFileArgument(Media)
                                         << QStringLiteral("--redirect-output") << ToolFileArgument(Xml)};
}

TToolCommand MKVExtractChaptersCommand(const QString &Media, const QString &Xml)
{
    return {MKVExtractPath, UiLanguage() << QStringLiteral("chapters") << ToolFileArgument(Media)
                                         << QStringLiteral("--redirect-output") << ToolFileArgument(Xml)};
}

TToolCommand MKVExtractAttachmentCommand(const QString &Media, int Number, const QString &Output)
{
    return {MKVExtractPath, UiLanguage() << QStringLiteral("attachments") << ToolFileArgument(Media)
                                         << QString::number(Number) + QLatin1Char(':') + Output};
}

TToolCommand MKVPropEditWriteTagsCommand(const QString &Media, const QString &Report)
{
    return {MKVPropEditPath, UiLanguage() << QStringLiteral("-t") << QStringLiteral("all:") + Media + QStringLiteral(".xml")
                                          << ToolFileArgument(Media) << QStringLiteral("-r")
                                          << ToolFileArgument(Report)};
}

TToolCommand MKVPropEditRemoveAllTagsCommand(const QString &Media)
{
    return {MKVPropEditPath,
            UiLanguage() << QStringLiteral("-t") << QStringLiteral("all:") << ToolFileArgument(Media)};
}

TToolCommand MKVPropEditDeleteAttachmentsCommand(const QString &Media, const QList<int> &Numbers,
                                                 const QString &Report)
{
    QStringList Arguments = UiLanguage() << ToolFileArgument(Media);
    for (const int Number : Numbers)
        Arguments << QStringLiteral("--delete-attachment") << QString::number(Number);
    Arguments << QStringLiteral("-r") << ToolFileArgument(Report);
    return {MKVPropEditPath, Arguments};
}

TToolCommand MKVPropEditAddAttachmentsCommand(const QString &Media, const QList<TNamedAttachment> &Attachments,
                                              const QString &Report)
{
    QStringList Arguments = UiLanguage() << ToolFileArgument(Media);
    for (const TNamedAttachment &Attachment : Attachments) {
        Arguments << QStringLiteral("--attachment-name") << Attachment.first << QStringLiteral("--add-attachment")
                  << ToolFileArgument(Attachment.second);
    }
    Arguments << QStringLiteral("-r") << ToolFileArgument(Report);
    return {MKVPropEditPath, Arguments};
}

TToolCommand MKVMergeIdentifyCommand(const QString &Media, const QString &Report)
{
    return {MKVMergePath, UiLanguage() << QStringLiteral("-i") << ToolFileArgument(Media) << QStringLiteral("-r")
                                       << ToolFileArgument(Report)};
}

} // namespace velmora
