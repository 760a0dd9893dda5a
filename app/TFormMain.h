#pragma once

#include <QMainWindow>

namespace velmora {

// The main window: it owns the stream list and hosts the browser, the list and the tool bars.
class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFormMain(QWidget *Parent = nullptr);
};

} // namespace velmora
