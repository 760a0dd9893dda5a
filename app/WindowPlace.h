#pragma once

#include <QRect>

class QWidget;

namespace velmora {

// Where top-level windows are kept between runs, the same way for every window: the place of the
// window's contents, without frame and title bar (QWidget::geometry, set back with setGeometry).
// Saving the frame's place and restoring it as the contents' (or the other way round) moves the
// window by its title bar's height at every start. The contents' place is the one an X11
// window manager keeps exactly; a frame position asked for before the window is first shown is
// taken as the contents' by some (Openbox).

// False where the window system does not let a program place its windows (Wayland): there only
// sizes are restored, and stored positions are kept as they are.
bool WindowPositionsKept();

// Puts Window's contents at Stored, moved and shrunk where needed so that the whole window, frame
// and title bar included, lies on the available screens (ClampToScreens). Without kept positions
// only the size is restored, shrunk to the window's screen.
void RestoreWindowPlace(QWidget &Window, const QRect &Stored);
void RestoreWindowPlace(QWidget &Window, const QRect &Stored, bool PositionsKept);

// Window's place as RestoreWindowPlace takes it. Without kept positions X and Y are left as
// they are, so a stored position is never overwritten with the 0 such a system reports.
void StoreWindowPlace(const QWidget &Window, int &X, int &Y, int &Width, int &Height);
void StoreWindowPlace(const QWidget &Window, int &X, int &Y, int &Width, int &Height, bool PositionsKept);

// Moves a window about to be shown onto the screens when its place would leave part of it off
// them; a window that fits is not touched.
void KeepWindowOnScreen(QWidget &Window);

} // namespace velmora
