/*
 * Moves a window's outer rectangle onto the screens. A rectangle already covered by the screens
 * together comes back unchanged; any other is shrunk to one chosen screen and moved onto it as
 * little as possible. Coverage is tested by cutting each screen out of the still uncovered pieces
 * in turn.
 */
#include "ClampToScreens.h"

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

// The parts of Area outside Cut (at most four rectangles).
QList<QRect> Subtract(const QRect &Area, const QRect &Cut)
{
    // The bands come from Common, which lies inside Area; e.g. Area 100x100 at (0,0) minus a Cut
    // at (50,50) leaves a 100x50 top band and a 50x50 left band.
    const QRect Common = Area.intersected(Cut);
    if (Common.isEmpty())
        return {Area};
    QList<QRect> Parts;
    if (Common.top() > Area.top())
        Parts << QRect(Area.left(), Area.top(), Area.width(), Common.top() - Area.top());
    if (Common.bottom() < Area.bottom())
        Parts << QRect(Area.left(), Common.bottom() + 1, Area.width(), Area.bottom() - Common.bottom());
    if (Common.left() > Area.left())
        Parts << QRect(Area.left(), Common.top(), Common.left() - Area.left(), Common.height());
    if (Common.right() < Area.right())
        Parts << QRect(Common.right() + 1, Common.top(), Area.right() - Common.right(), Common.height());
    return Parts;
}

bool CoveredByScreens(const QRect &Area, const QList<QRect> &Screens)
{
    // An empty remainder means each pixel lay on some screen, so a window spanning adjoining
    // screens counts as covered.
    QList<QRect> Uncovered{Area};
    for (const QRect &Screen : Screens) {
        QList<QRect> Rest;
        for (const QRect &Part : std::as_const(Uncovered))
            Rest << Subtract(Part, Screen);
        Uncovered = Rest;
    }
    return Uncovered.isEmpty();
}

qint64 Area(const QRect &Rect)
{
    return Rect.isEmpty() ? 0 : qint64(Rect.width()) * Rect.height();
}

// The squared gap between two rectangles; 0 when they touch or overlap.
qint64 GapSquared(const QRect &A, const QRect &B)
{
    // qint64 keeps far-off coordinates from overflowing; the result is only used to rank screens
    // by distance.
    const qint64 Dx = std::max<qint64>({0, qint64(B.left()) - A.right(), qint64(A.left()) - B.right()});
    const qint64 Dy = std::max<qint64>({0, qint64(B.top()) - A.bottom(), qint64(A.top()) - B.bottom()});
    return Dx * Dx + Dy * Dy;
}

const QRect &TargetScreen(const QRect &Wanted, const QList<QRect> &Screens)
{
    const QRect TitleBar(Wanted.left(), Wanted.top(), Wanted.width(), std::min(Wanted.height(), TitleBarGrip));
    const auto MostOf = [&Screens](const QRect &Part) -> const QRect * {
        const QRect *Best = nullptr;
        qint64 BestArea = 0;
        for (const QRect &Screen : Screens)
            if (const qint64 Shared = Area(Screen.intersected(Part)); Shared > BestArea) {
                Best = &Screen;
                BestArea = Shared;
            }
        return Best;
    };
    // Only a positive shared area picks a screen, so a window lying wholly off the screens falls
    // through to the nearest one.
    if (const QRect *Screen = MostOf(TitleBar))
        return *Screen;
    if (const QRect *Screen = MostOf(Wanted))
        return *Screen;
    // Screens is non-empty here, because ClampToScreens returns early otherwise.
    const QRect *Nearest = &Screens.first();
    qint64 NearestGap = std::numeric_limits<qint64>::max();
    for (const QRect &Screen : Screens)
        if (const qint64 Gap = GapSquared(Screen, Wanted); Gap < NearestGap) {
            Nearest = &Screen;
            NearestGap = Gap;
        }
    return *Nearest;
}

} // namespace

QRect ClampToScreens(QRect Wanted, QList<QRect> AvailableScreens)
{
    AvailableScreens.removeIf([](const QRect &Screen) { return Screen.isEmpty(); });
    if (AvailableScreens.isEmpty() || Wanted.isEmpty() || CoveredByScreens(Wanted, AvailableScreens))
        return Wanted;
    const QRect &Screen = TargetScreen(Wanted, AvailableScreens);
    // E.g. on a 1920x1080 screen at (0,0), an 800x600 window at (1500,900) moves to (1120,480),
    // and a 2000x1200 window at (-500,0) becomes the screen's full rectangle.
    const int Width = std::min(Wanted.width(), Screen.width());
    const int Height = std::min(Wanted.height(), Screen.height());
    const int X = std::clamp(Wanted.left(), Screen.left(), Screen.left() + Screen.width() - Width);
    const int Y = std::clamp(Wanted.top(), Screen.top(), Screen.top() + Screen.height() - Height);
    return QRect(X, Y, Width, Height);
}

QRect StoredWindowRect(int X, int Y, int Width, int Height)
{
    // Bounding each number first keeps left plus width within int range inside QRect.
    constexpr int Limit = 1000000;
    return QRect(std::clamp(X, -Limit, Limit), std::clamp(Y, -Limit, Limit), std::clamp(Width, 1, Limit),
                 std::clamp(Height, 1, Limit));
}

} // namespace velmora
