#pragma once
// A headless web view: loads fetch http(s) pages with libcurl on a worker
// thread (redirects followed, a time-out), and the result arrives on the
// main thread through the main-thread hook (at once until one is set). It
// keeps a back-forward history and the page's title and URL, records its
// frame, alpha, hidden flag, content mode and superview, and draws nothing.
// Main thread only.
#include "Platform/UIKit/UIGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Platform {

// Hands a job to the main thread.
using WKMainThreadPoster = void (*)(std::function<void()> job);
void setWKMainThreadPoster(WKMainThreadPoster poster);
// The time a load may take before it fails; 30,000 ms at start-up.
void setWKLoadTimeoutMilliseconds(long milliseconds);

class WKWebView {
public:
    explicit WKWebView(const CGRect& frame);
    // Stops a load still running (its result is dropped).
    ~WKWebView();
    WKWebView(const WKWebView&) = delete;
    WKWebView& operator=(const WKWebView&) = delete;

    // Any URL but http(s) fails at once without a fetch.
    void loadRequest(const std::string& url);
    void goBack();
    void goForward();
    void reload();
    void stopLoading();

    bool isLoading() const { return mbLoading; }
    bool canGoBack() const { return mCurrent > 0; }
    bool canGoForward() const { return mCurrent + 1 < int32_t(mHistory.size()); }
    // Empty before a page with a title loaded.
    const std::string& title() const { return mTitle; }
    // The absolute URL of the page shown (after redirects); empty before one.
    const std::string& URL() const { return mURL; }
    // The last load's failure text; empty after a success.
    const std::string& lastError() const { return mError; }

    CGRect frame() const { return mFrame; }
    void setFrame(const CGRect& frame) { mFrame = frame; }
    CGRect bounds() const { return {0.0, 0.0, mFrame.mWidth, mFrame.mHeight}; }
    double alpha() const { return mAlpha; }
    void setAlpha(double alpha) { mAlpha = alpha; }
    bool isHidden() const { return mbHidden; }
    void setHidden(bool hidden) { mbHidden = hidden; }
    int32_t contentMode() const { return mContentMode; }
    void setContentMode(int32_t mode) { mContentMode = mode; }
    void* superview() const { return mpSuperview; }
    void addToSuperview(void* view) { mpSuperview = view; }
    void removeFromSuperview() { mpSuperview = nullptr; }

private:
    struct Load;
    // index: the history entry the load shows (-1: a new entry).
    void start(const std::string& url, int32_t index);
    void finish(const std::shared_ptr<Load>& load);

    std::vector<std::string> mHistory;
    int32_t mCurrent = -1;
    std::shared_ptr<Load> mpLoad;
    bool mbLoading = false;
    std::string mTitle;
    std::string mURL;
    std::string mError;
    CGRect mFrame;
    double mAlpha = 1.0;
    bool mbHidden = false;
    int32_t mContentMode = 0;
    void* mpSuperview = nullptr;
};

} // namespace Kiv::Platform
