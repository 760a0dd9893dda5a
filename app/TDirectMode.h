#pragma once

#include <QStringList>

#include <memory>

class QWidget;

namespace velmora {

class IStreamListHost;

// The start in which one tool window is opened for the files named after a switch, instead
// of the main window.
class TDirectMode
{
public:
    // The first argument is exactly one of the four switches (letter case counts).
    static bool IsDirectMode(const QStringList &Arguments);
    // The arguments after the switch that name existing regular files (or links to them), in
    // their order: folders, devices and pipes are no files to edit or rename.
    static QStringList ExistingFiles(const QStringList &Arguments);
    // Runs the direct mode Arguments ask for, telling the user through IDialogs when there is
    // nothing to open; answers whether a window was opened and the program should go on. The
    // window works through Host, which holds no main window. The window goes into Window when
    // given (its owner keeps it until the program ends); without one it frees itself on closing.
    // It is shown at once and appears when the event loop runs; Save, Cancel and closing it end
    // the event loop.
    static bool StartDirectMode(const QStringList &Arguments, IStreamListHost &Host,
                                std::unique_ptr<QWidget> *Window = nullptr);
};

} // namespace velmora
