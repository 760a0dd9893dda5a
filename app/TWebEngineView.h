#pragma once

#include "IWebView.h"

class QWebEngineView;

namespace velmora {

// The web panel's browser: a QWebEngineView made as a child of Parent, which owns it.
class TWebEngineView final : public IWebView
{
public:
    explicit TWebEngineView(QWidget *Parent);

    void Navigate(const QUrl &Url) override;
    void Back() override;
    void Forward() override;
    QUrl CurrentUrl() const override;
    QWidget *Widget() override;

private:
    QWebEngineView *FView = nullptr;
};

} // namespace velmora
