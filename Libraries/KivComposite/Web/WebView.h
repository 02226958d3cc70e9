#pragma once
// The engine's side of an in-game web page: it owns the platform web view,
// which it creates and loads on the main thread, and forwards the host's
// per-frame update and placement there. Its cache (title and URL) is
// refreshed by update.
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::Composite {

class WebViewWKWebViewCocoa;

class WebView {
public:
    // Creates the platform view and loads the address (main thread).
    explicit WebView(const char* url);
    // Destroys the platform view on the main thread.
    virtual ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Copies the page's title and URL into the cache (main thread).
    virtual void update();
    virtual void setSize(uint32_t width, uint32_t height);
    virtual void setTranslation(float x, float y);

    void goBack();
    void goForward();
    // The cache as the last update left it.
    Kiv::Base::WString getTitle() const;
    std::string getURL() const;

    const std::shared_ptr<WebViewWKWebViewCocoa>& platformView() const { return mpView; }

private:
    std::shared_ptr<WebViewWKWebViewCocoa> mpView;
};

} // namespace Kiv::Composite
