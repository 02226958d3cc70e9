/*
 * Forwards each operation on the page to the main thread queue as a job holding its own shared
 * pointer to the platform view. The jobs capture that pointer and never the WebView, so they stay
 * valid after it is deleted. Title and URL come back through a cache guarded by the view's mutex:
 * update fills it and the getters copy from it.
 */
#include "KivComposite/Web/WebView.h"

#include "KivComposite/Platforms/Cocoa/KivWebViewHelper.h"
#include "KivComposite/Platforms/Cocoa/WebViewWKWebViewCocoa.h"

namespace Kiv::Composite {

namespace {

using View = std::shared_ptr<WebViewWKWebViewCocoa>;

} // namespace

WebView::WebView(const char* url) : mpView(std::make_shared<WebViewWKWebViewCocoa>())
{
    View view = mpView;
    // The address is copied because the caller's text may be gone when the job runs.
    const std::string address = url ? url : "";
    KivWebViewHelper::executeOnMainThreadQueue([view, address] {
        view->create();
        view->setURL(address.c_str());
    });
}

WebView::~WebView()
{
    View view = mpView;
    KivWebViewHelper::executeOnMainThreadQueue([view] { view->destroy(); });
}

void WebView::update()
{
    View view = mpView;
    KivWebViewHelper::executeOnMainThreadQueue([view] {
        // The page is read into locals first, so the mutex is held just for the two assignments
        // and getters wait briefly.
        Kiv::Base::WString title;
        std::string url;
        view->getTitle(&title);
        view->getURL(&url);
        view->getMutex()->lock();
        view->getCache()->mTitle = title;
        view->getCache()->mURL = url;
        view->getMutex()->unlock();
    });
}

void WebView::setSize(uint32_t width, uint32_t height)
{
    View view = mpView;
    KivWebViewHelper::executeOnMainThreadQueue([view, width, height] { view->setSize(width, height); });
}

void WebView::setTranslation(float x, float y)
{
    View view = mpView;
    KivWebViewHelper::executeOnMainThreadQueue([view, x, y] { view->setTranslation(x, y); });
}

void WebView::goBack()
{
    View view = mpView;
    KivWebViewHelper::executeOnMainThreadQueue([view] { view->goBack(); });
}

void WebView::goForward()
{
    View view = mpView;
    KivWebViewHelper::executeOnMainThreadQueue([view] { view->goForward(); });
}

// Title and URL are locked separately, so a pair of calls may straddle an update.
Kiv::Base::WString WebView::getTitle() const
{
    mpView->getMutex()->lock();
    Kiv::Base::WString title = mpView->getCache()->mTitle;
    mpView->getMutex()->unlock();
    return title;
}

std::string WebView::getURL() const
{
    mpView->getMutex()->lock();
    std::string url = mpView->getCache()->mURL;
    mpView->getMutex()->unlock();
    return url;
}

} // namespace Kiv::Composite
