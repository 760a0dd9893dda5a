#pragma once

#include <QList>
#include <QRect>

namespace velmora {

// How much of a window's top a user grabs to move it: its title bar.
inline constexpr int TitleBarGrip = 32;

// Where a window goes so that a user can see and reach all of it. Wanted is the window's outer
// rectangle, frame and title bar included; AvailableScreens are the screens' areas without their
// panels. A window lying wholly on the screens (spanning two of them included) stays where it is;
// any other is moved onto the screen holding most of its title bar, else most of the window, else
// the nearest one, as little as it takes, and shrunk where it is larger than that screen. So a
// place stored on a screen that is gone, or one whose title bar or buttons would be off the
// screen, comes back where it can be used. Without screens, or for an empty Wanted, Wanted.
QRect ClampToScreens(QRect Wanted, QList<QRect> AvailableScreens);

// A window rectangle from the four numbers of a settings file. The file may be edited by hand: a
// number near the integer limit would overflow inside QRect, so each is bounded first (positions
// to +-1,000,000, sizes to 1 to 1,000,000); the place is then clamped onto the screens as usual.
QRect StoredWindowRect(int X, int Y, int Width, int Height);

} // namespace velmora
