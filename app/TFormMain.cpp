#include "TFormMain.h"

#include <QIcon>

namespace velmora {

TFormMain::TFormMain(QWidget *Parent) : QMainWindow(Parent)
{
    setWindowTitle(QStringLiteral("Velmora"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/velmora.svg")));
    resize(1024, 700);
}

} // namespace velmora
