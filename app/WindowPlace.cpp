#include "WindowPlace.h"

#include "ClampToScreens.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace velmora {

namespace {

QList<QRect> AvailableScreens()
{
    QList<QRect> Screens;
    for (const QScreen *Screen : QGuiApplication::screens())
        Screens << Screen->availableGeometry();
    return Screens;
}

QMargins FrameOf(const QWidget *Window)
{
    if (!Window)
        return {};
    const QRect Outer = Window->frameGeometry();
    const QRect Inner = Window->geometry();
    return QMargins(Inner.left() - Outer.left(), Inner.top() - Outer.top(), Outer.right() - Inner.right(),
                    Outer.bottom() - Inner.bottom());
}

// The window system frames a window only once it is shown; until then the frame of the window it
// belongs to, or of the active one, is the best guess of how much the frame adds, and without
// any a title bar and borders as large as common window managers draw them, so the whole
// window fits rather than losing its bottom edge below the screen.
QMargins FrameMargins(const QWidget &Window)
{
    const QWidget *Owner = Window.parentWidget() ? Window.parentWidget()->window() : nullptr;
    for (const QWidget *Candidate : {&Window, Owner, static_cast<const QWidget *>(QApplication::activeWindow())})
        if (const QMargins Frame = FrameOf(Candidate); !Frame.isNull())
            return Frame;
    const int Border = TitleBarGrip / 4;
    return QMargins(Border, TitleBarGrip, Border, Border);
}

} // namespace

bool WindowPositionsKept()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void RestoreWindowPlace(QWidget &Window, const QRect &Stored)
{
    RestoreWindowPlace(Window, Stored, WindowPositionsKept());
}

void RestoreWindowPlace(QWidget &Window, const QRect &Stored, bool PositionsKept)
{
    if (Stored.width() <= 0 || Stored.height() <= 0)
        return;
    const QMargins Frame = FrameMargins(Window);
    QRect Outer = Stored.marginsAdded(Frame);
    if (!PositionsKept) {
        // The window system places the window on a screen of its choice; only the size counts.
        const QScreen *Screen = Window.screen() ? Window.screen() : QGuiApplication::primaryScreen();
        QList<QRect> Screens;
        if (Screen) {
            Outer.moveTopLeft(Screen->availableGeometry().topLeft());
            Screens << Screen->availableGeometry();
        }
        Window.resize(ClampToScreens(Outer, Screens).marginsRemoved(Frame).size());
        return;
    }
    Window.setGeometry(ClampToScreens(Outer, AvailableScreens()).marginsRemoved(Frame));
}

void StoreWindowPlace(const QWidget &Window, int &X, int &Y, int &Width, int &Height)
{
    StoreWindowPlace(Window, X, Y, Width, Height, WindowPositionsKept());
}

void StoreWindowPlace(const QWidget &Window, int &X, int &Y, int &Width, int &Height, bool PositionsKept)
{
    const QRect Contents = Window.geometry();
    if (PositionsKept) {
        X = Contents.x();
        Y = Contents.y();
    }
    Width = Contents.width();
    Height = Contents.height();
}

void KeepWindowOnScreen(QWidget &Window)
{
    if (!WindowPositionsKept())
        return;
    const QMargins Frame = FrameMargins(Window);
    const QRect Outer = Window.geometry().marginsAdded(Frame);
    const QRect Placed = ClampToScreens(Outer, AvailableScreens());
    // Moving a window that fits would mark it as placed by the program (a dialog would no longer
    // centre itself over its owner).
    if (Placed != Outer)
        Window.setGeometry(Placed.marginsRemoved(Frame));
}

} // namespace velmora
