/*
 * Keeps one platform web view behind an atomic pointer that create fills and destroy empties. The
 * methods that act on the view load that pointer once into a local; while it is null, the setters
 * and navigation calls do nothing and the getters write an empty, zero or false result. Sizes and
 * positions arrive in pixels and are divided by contentScale before they reach the view's frame.
 */
#include "KivComposite/Platforms/Cocoa/WebViewWKWebViewCocoa.h"

#include "KivBase/Log/Log.h"
#include "KivComposite/Platforms/Cocoa/KivVideoPlaybackExecutor.h"
#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "Platform/WebKit/WKWebView.h"

#include <cstring>

namespace Kiv::Composite {

namespace {

using Kiv::Platform::CGRect;
using Kiv::Platform::WKWebView;

// Loads finish on the main thread, after the message that started them.
void postToMainThread(std::function<void()> job)
{
    KivVideoPlaybackExecutor::dispatchToMainThreadQueue(std::move(job));
}

} // namespace

WebViewWKWebViewCocoa::WebViewWKWebViewCocoa()
{
    // The poster is a plain function with no tie to this object. It is registered here, ahead of
    // create, so it is in place before this object's view can start a load.
    Kiv::Platform::setWKMainThreadPoster(&postToMainThread);
    mpMutex = new Kiv::Base::Mutex;
    mpMutex->init(false);
    mpCache = new Cache;
}

WebViewWKWebViewCocoa::~WebViewWKWebViewCocoa()
{
    // The view goes first, while the cache and mutex still exist. The mutex is then closed with
    // its own destroy before its memory is freed, mirroring new and init in the constructor.
    destroy();
    delete mpCache;
    mpMutex->destroy();
    delete mpMutex;
}

double WebViewWKWebViewCocoa::contentScale()
{
    Kiv::GameEntry::AppController* controller = Kiv::GameEntry::AppController::live();
    const double scale = controller ? double(controller->getFullContentScale()) : 1.0;
    // A scale of 0 or less would give infinite frames.
    return scale > 0.0 ? scale : 1.0;
}

void WebViewWKWebViewCocoa::create()
{
    // A second create keeps the existing view; storing a new one over it would leak the old.
    if (mpWebView.load())
        return;
    WKWebView* view = new WKWebView(CGRect{});
    // Without a live controller there is no game view to attach to. The view is still made and
    // stored, so later calls reach it, but it has no parent.
    if (Kiv::GameEntry::AppController* controller = Kiv::GameEntry::AppController::live()) {
        view->setContentMode(kContentModeAspectFit);
        view->addToSuperview(controller->getGameView());
    }
    // Stored last, so whoever loads the pointer finds the content mode and parent already set.
    mpWebView.store(view);
}

void WebViewWKWebViewCocoa::destroy()
{
    // The exchange takes the pointer and clears it in one step, so a repeated destroy gets null
    // and returns instead of deleting the view twice.
    WKWebView* view = mpWebView.exchange(nullptr);
    if (!view)
        return;
    if (view->isLoading())
        view->stopLoading();
    view->removeFromSuperview();
    delete view;
}

void WebViewWKWebViewCocoa::setURL(const char* utf8)
{
    WKWebView* view = mpWebView.load();
    if (!view || !utf8)
        return;
    if (std::strncmp(utf8, "http://", 7) != 0 && std::strncmp(utf8, "https://", 8) != 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "Composite: web view address refused: '%s'", utf8);
        return;
    }
    view->loadRequest(utf8);
}

void WebViewWKWebViewCocoa::getTitle(Kiv::Base::WString* out)
{
    if (!out)
        return;
    WKWebView* view = mpWebView.load();
    if (!view || view->title().empty()) {
        out->clear();
        return;
    }
    out->assign(view->title().c_str());
}

void WebViewWKWebViewCocoa::getURL(std::string* out)
{
    if (!out)
        return;
    WKWebView* view = mpWebView.load();
    *out = view ? view->URL() : std::string();
}

void WebViewWKWebViewCocoa::getDimensions(uint32_t* width, uint32_t* height)
{
    WKWebView* view = mpWebView.load();
    // Without a view the bounds are zero, so both results are 0. The casts below drop fractions:
    // 320.5 becomes 320.
    const CGRect bounds = view ? view->bounds() : CGRect{};
    if (width)
        *width = uint32_t(bounds.mWidth);
    if (height)
        *height = uint32_t(bounds.mHeight);
}

void WebViewWKWebViewCocoa::isLoading(bool* out)
{
    WKWebView* view = mpWebView.load();
    if (out)
        *out = view && view->isLoading();
}

void WebViewWKWebViewCocoa::canBack(bool* out)
{
    WKWebView* view = mpWebView.load();
    if (out)
        *out = view && view->canGoBack();
}

void WebViewWKWebViewCocoa::canForward(bool* out)
{
    WKWebView* view = mpWebView.load();
    if (out)
        *out = view && view->canGoForward();
}

void WebViewWKWebViewCocoa::setSize(uint32_t width, uint32_t height)
{
    WKWebView* view = mpWebView.load();
    if (!view)
        return;
    const double scale = contentScale();
    // Starting from the current frame keeps the position that setTranslation gave, as
    // setTranslation in turn keeps the size. At scale 3, a width of 1170 pixels becomes 390.
    CGRect frame = view->frame();
    frame.mWidth = double(width) / scale;
    frame.mHeight = double(height) / scale;
    view->setFrame(frame);
}

void WebViewWKWebViewCocoa::setTranslation(float x, float y)
{
    WKWebView* view = mpWebView.load();
    if (!view)
        return;
    const double scale = contentScale();
    CGRect frame = view->frame();
    frame.mX = double(x) / scale;
    frame.mY = double(y) / scale;
    view->setFrame(frame);
}

void WebViewWKWebViewCocoa::setKivAlpha(float alpha)
{
    if (WKWebView* view = mpWebView.load())
        view->setAlpha(alpha);
}

void WebViewWKWebViewCocoa::setVisible(bool visible)
{
    if (WKWebView* view = mpWebView.load())
        view->setHidden(!visible);
}

void WebViewWKWebViewCocoa::goBack()
{
    if (WKWebView* view = mpWebView.load())
        view->goBack();
}

void WebViewWKWebViewCocoa::goForward()
{
    if (WKWebView* view = mpWebView.load())
        view->goForward();
}

void WebViewWKWebViewCocoa::refresh()
{
    if (WKWebView* view = mpWebView.load())
        view->reload();
}

void WebViewWKWebViewCocoa::stop()
{
    if (WKWebView* view = mpWebView.load())
        view->stopLoading();
}

} // namespace Kiv::Composite
