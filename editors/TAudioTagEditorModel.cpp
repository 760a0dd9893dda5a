#include "TAudioTagEditorModel.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

TAudioTagEditorModel::TAudioTagEditorModel(IStreamListHost &Host) : TTagEditorModel(TTagEditorKind::Audio, Host) {}

TTagFieldSet TAudioTagEditorModel::AudioFields()
{
    return KindFields(TTagEditorKind::Audio);
}

void TAudioTagEditorModel::GuessTags()
{
    TTagEditorModel::GuessTags();
    if (StreamNames.isEmpty())
        return;
    // The folder's own name, not its path: a file at the root of the file system has none.
    QString Album = QFileInfo(StreamNames.first()).absoluteDir().dirName();
    Album.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!Album.isEmpty())
        Values.Album = Album;
}

} // namespace velmora
