/*
 * Implements the program's dialog interface with Qt. Each message method goes through Ask, which
 * turns the interface's button flags into Qt buttons, runs a modal box over the active window and
 * maps the pressed button back. File and folder pickers call QFileDialog's static functions with
 * options read from the current settings at each call.
 */
#include "TQtDialogs.h"

#include "TSettingsValues.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace velmora {

namespace {

QMessageBox::StandardButtons ToQt(IDialogs::TButtons Buttons)
{
    QMessageBox::StandardButtons Result;
    if (Buttons & IDialogs::dbOK) Result |= QMessageBox::Ok;
    if (Buttons & IDialogs::dbCancel) Result |= QMessageBox::Cancel;
    if (Buttons & IDialogs::dbYes) Result |= QMessageBox::Yes;
    if (Buttons & IDialogs::dbNo) Result |= QMessageBox::No;
    if (Buttons & IDialogs::dbAbort) Result |= QMessageBox::Abort;
    if (Buttons & IDialogs::dbRetry) Result |= QMessageBox::Retry;
    if (Buttons & IDialogs::dbIgnore) Result |= QMessageBox::Ignore;
    // A value with no flags at all would give a box without buttons, so it gets OK instead.
    return Result ? Result : QMessageBox::Ok;
}

// Box.exec answers the pressed standard button; Cancel and any value not listed here read as
// dbCancel.
IDialogs::TButton FromQt(int Button)
{
    switch (Button) {
    case QMessageBox::Ok: return IDialogs::dbOK;
    case QMessageBox::Yes: return IDialogs::dbYes;
    case QMessageBox::No: return IDialogs::dbNo;
    case QMessageBox::Abort: return IDialogs::dbAbort;
    case QMessageBox::Retry: return IDialogs::dbRetry;
    case QMessageBox::Ignore: return IDialogs::dbIgnore;
    default: return IDialogs::dbCancel;
    }
}

IDialogs::TButton Ask(QMessageBox::Icon Icon, QWidget *Owner, const QString &Text, IDialogs::TButtons Buttons)
{
    QMessageBox Box(Icon, QStringLiteral("Velmora"), Text, ToQt(Buttons), Owner);
    // An error box that offers to go on or to abort a run over many files goes on when Enter is
    // pressed: ending a run takes a deliberate click.
    if ((Buttons & IDialogs::dbAbort) && (Buttons & IDialogs::dbCancel))
        Box.setDefaultButton(QMessageBox::Cancel);
    return FromQt(Box.exec());
}

QFileDialog::Options FileDialogOptions()
{
    // The setting is read anew for each dialog, so a change in the settings takes effect at the
    // next one.
    return CurrentSettings().UseStandardFileDialogs ? QFileDialog::Options() : QFileDialog::DontUseNativeDialog;
}

} // namespace

QWidget *TQtDialogs::Owner()
{
    // This may be null when no window of the program is active, and the dialog then has no parent.
    return QApplication::activeWindow();
}

void TQtDialogs::Information(const QString &Text)
{
    Ask(QMessageBox::Information, Owner(), Text, dbOK);
}

void TQtDialogs::Warning(const QString &Text)
{
    Ask(QMessageBox::Warning, Owner(), Text, dbOK);
}

IDialogs::TButton TQtDialogs::Error(const QString &Text, TButtons Buttons)
{
    return Ask(QMessageBox::Critical, Owner(), Text, Buttons);
}

IDialogs::TButton TQtDialogs::Confirmation(const QString &Text, TButtons Buttons)
{
    return Ask(QMessageBox::Question, Owner(), Text, Buttons);
}

QStringList TQtDialogs::OpenFiles(const QString &Title, const QString &Filter, const QString &InitialFolder,
                                  bool Multiple)
{
    if (Multiple)
        return QFileDialog::getOpenFileNames(Owner(), Title, InitialFolder, Filter, nullptr, FileDialogOptions());
    // A cancelled dialog answers an empty name, which becomes an empty list here, so callers test
    // one case for both branches.
    const QString Name = QFileDialog::getOpenFileName(Owner(), Title, InitialFolder, Filter, nullptr, FileDialogOptions());
    return Name.isEmpty() ? QStringList() : QStringList{Name};
}

QString TQtDialogs::SaveFile(const QString &Title, const QString &Filter, const QString &InitialFolder,
                             const QString &FileName)
{
    // Joining the name to the folder opens the dialog in InitialFolder with the name filled in,
    // e.g. "/media" and "a.mkv" start at "/media/a.mkv".
    const QString Start = FileName.isEmpty() ? InitialFolder : InitialFolder + QLatin1Char('/') + FileName;
    return QFileDialog::getSaveFileName(Owner(), Title, Start, Filter, nullptr, FileDialogOptions());
}

QString TQtDialogs::SaveFileWithFilter(const QString &Title, const QString &Filter, const QString &InitialFolder,
                                       const QString &FileName, QString &SelectedFilter)
{
    const QString Start = FileName.isEmpty() ? InitialFolder : InitialFolder + QLatin1Char('/') + FileName;
    // SelectedFilter works both ways: it picks the filter shown first and receives the one the
    // user chose.
    return QFileDialog::getSaveFileName(Owner(), Title, Start, Filter, &SelectedFilter, FileDialogOptions());
}

QString TQtDialogs::PickFolder(const QString &Title, const QString &InitialFolder)
{
    return QFileDialog::getExistingDirectory(Owner(), Title, InitialFolder,
                                             FileDialogOptions() | QFileDialog::ShowDirsOnly);
}

} // namespace velmora
