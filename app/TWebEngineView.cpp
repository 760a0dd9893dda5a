/*
 * Wraps a QWebEngineView behind IWebView; each method passes straight through to the view.
 */
#include "TWebEngineView.h"

#include <QWebEngineView>

namespace velmora {

// The view is created as a child of Parent, so Parent owns it and deletes it.
TWebEngineView::TWebEngineView(QWidget *Parent) : FView(new QWebEngineView(Parent))
{
    FView->setObjectName(QStringLiteral("WebBrowser1"));
}

void TWebEngineView::Navigate(const QUrl &Url)
{
    FView->setUrl(Url);
}

void TWebEngineView::Back()
{
    FView->back();
}

void TWebEngineView::Forward()
{
    FView->forward();
}

QUrl TWebEngineView::CurrentUrl() const
{
    return FView->url();
}

QWidget *TWebEngineView::Widget()
{
    return FView;
}

} // namespace velmora
