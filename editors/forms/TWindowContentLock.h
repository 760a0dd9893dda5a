#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

namespace velmora {

// Disables what a window shows while a save lets events run, so nothing the user clicks can
// change the document between one file and the next (the files would get different tags).
// Only the window's own content is disabled: boxes the save opens are windows of their own and
// stay usable. What was disabled before stays disabled afterwards.
class TWindowContentLock
{
public:
    explicit TWindowContentLock(QWidget &Window)
    {
        for (QWidget *Child : Window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (Child->isWindow() || !Child->isEnabled())
                continue;
            Child->setEnabled(false);
            FDisabled.emplace_back(Child);
        }
    }
    ~TWindowContentLock()
    {
        for (const QPointer<QWidget> &Child : FDisabled)
            if (Child)
                Child->setEnabled(true);
    }
    TWindowContentLock(const TWindowContentLock &) = delete;
    TWindowContentLock &operator=(const TWindowContentLock &) = delete;

private:
    std::vector<QPointer<QWidget>> FDisabled;
};

} // namespace velmora
