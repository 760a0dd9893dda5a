#pragma once

#include "IDialogs.h"

class QWidget;

namespace velmora {

// The dialogs the user sees: Qt message boxes captioned "Velmora", and file dialogs that are
// the platform's native ones or Qt's own widget-based ones, as the settings choose.
class TQtDialogs final : public IDialogs
{
public:
    void Information(const QString &Text) override;
    void Warning(const QString &Text) override;
    TButton Error(const QString &Text, TButtons Buttons) override;
    TButton Confirmation(const QString &Text, TButtons Buttons) override;
    QStringList OpenFiles(const QString &Title, const QString &Filter, const QString &InitialFolder,
                          bool Multiple) override;
    QString SaveFile(const QString &Title, const QString &Filter, const QString &InitialFolder,
                     const QString &FileName) override;
    QString PickFolder(const QString &Title, const QString &InitialFolder) override;
    QString SaveFileWithFilter(const QString &Title, const QString &Filter, const QString &InitialFolder,
                               const QString &FileName, QString &SelectedFilter) override;

private:
    static QWidget *Owner();
};

} // namespace velmora
