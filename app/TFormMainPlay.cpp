// The main window's "Play": the selected file in the desktop's default application.
#include "TFormMain.h"

#include "IDialogs.h"

#include <QDesktopServices>
#include <QUrl>

#include <exception>

namespace velmora {

void TFormMain::ToolButtonStreamPlayClick()
{
    try {
        const QStringList Selected = StreamNames(true);
        if (Selected.isEmpty())
            return;
        const QString &FileName = Selected.first();
        // A file URL, not a text: blanks, "#", "%" and letters beyond ASCII in the name are
        // encoded instead of being read as parts of an address.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(FileName)))
            return;
        const QString Text = QStringLiteral("Error while opening file with its default application: ") + FileName;
        Log(Text);
        IDialogs::Current().Error(Text, IDialogs::dbOK);
    } catch (const std::exception &Error) {
        Log(QStringLiteral("Error while opening file: ") + QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        Log(QStringLiteral("Error while opening file."));
    }
}

} // namespace velmora
