#pragma once
// The platform web view over the game view: a WKWebView made by create and
// placed in pixels (divided by the controller's full content scale). Main
// thread only; the mutex guards the cache that others read.
#include "KivBase/Text/WString.h"
#include "KivBase/Threads/Mutex.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Kiv::Platform {
class WKWebView;
}

namespace Kiv::Composite {

class WebViewWKWebViewCocoa {
public:
    struct Cache {
        Kiv::Base::WString mTitle;
        std::string mURL;
        uint8_t mFlags[4] = {0, 0, 0, 0};
    };
    // UIViewContentModeScaleAspectFit.
    static constexpr int32_t kContentModeAspectFit = 1;

    WebViewWKWebViewCocoa();
    ~WebViewWKWebViewCocoa();
    WebViewWKWebViewCocoa(const WebViewWKWebViewCocoa&) = delete;
    WebViewWKWebViewCocoa& operator=(const WebViewWKWebViewCocoa&) = delete;

    void create();
    void destroy();
    Kiv::Base::Mutex* getMutex() { return mpMutex; }
    Cache* getCache() { return mpCache; }
    // Only http(s) addresses load.
    void setURL(const char* utf8);
    void getTitle(Kiv::Base::WString* out);
    void getURL(std::string* out);
    void getDimensions(uint32_t* width, uint32_t* height);
    void isLoading(bool* out);
    void canBack(bool* out);
    void canForward(bool* out);
    void setSize(uint32_t width, uint32_t height);
    void setTranslation(float x, float y);
    void setKivAlpha(float alpha);
    void setVisible(bool visible);
    void goBack();
    void goForward();
    void refresh();
    void stop();

    Kiv::Platform::WKWebView* webView() const { return mpWebView.load(); }

private:
    // The controller's full content scale; 1 without a controller or for a
    // scale of 0 or less.
    static double contentScale();

    std::atomic<Kiv::Platform::WKWebView*> mpWebView{nullptr};
    Kiv::Base::Mutex* mpMutex = nullptr;
    Cache* mpCache = nullptr;
};

} // namespace Kiv::Composite
