#pragma once

#include <QUrl>

class QWidget;

namespace velmora {

// What the main window's web panel needs of a browser: go to an address, walk its history and
// tell where it is. The window uses an embedded Chromium view; tests put a recording fake in its
// place, so the panel's rules run without a browser process.
class IWebView
{
public:
    virtual ~IWebView() = default;

    virtual void Navigate(const QUrl &Url) = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    // The address of the page shown now; empty before the first navigation.
    virtual QUrl CurrentUrl() const = 0;
    // The widget that shows the pages; owned by the view's parent widget.
    virtual QWidget *Widget() = 0;
};

} // namespace velmora
