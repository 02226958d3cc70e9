/*
 * Runs a page load as a shared Load record, which a worker thread fills through libcurl and a
 * posted job hands back to the view. Navigation goes through start, which first cancels the load
 * before it, so a view has at most one current load. History, URL and title change only in finish
 * after a successful transfer, so a failed or stopped load leaves them as they were.
 */
#include "Platform/WebKit/WKWebView.h"

#include "KivBase/Files/SecureTransfer.h"
#include "Platform/WebKit/HTMLTitle.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace Kiv::Platform {

namespace {

// Both settings are atomic because worker threads read them while another thread may set them.
std::atomic<WKMainThreadPoster> gPoster{nullptr};
std::atomic<long> gTimeoutMs{30000};
// Pages larger than this are cut (their title still comes from the start).
constexpr size_t kMaxPageBytes = 8u * 1024u * 1024u;

void postToMain(std::function<void()> job)
{
    WKMainThreadPoster poster = gPoster.load();
    if (poster)
        poster(std::move(job));
    else
        job();
}

bool isWebURL(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

} // namespace

void setWKMainThreadPoster(WKMainThreadPoster poster) { gPoster.store(poster); }
// Zero would switch libcurl's time-out off, so zero and negative values become 1 ms.
void setWKLoadTimeoutMilliseconds(long milliseconds) { gTimeoutMs.store(milliseconds > 0 ? milliseconds : 1); }

struct WKWebView::Load {
    std::string mURL;
    int32_t mIndex = -1;
    std::atomic<bool> mbCancelled{false};
    std::thread mWorker;
    std::string mBody;
    std::string mEffectiveURL;
    std::string mError;
    long mStatus = 0;

    // Without a poster, finish runs on the worker itself, and a thread cannot join itself, so it
    // is detached. Either way the thread object ends up not joinable, which its destructor
    // requires.
    void join()
    {
        if (!mWorker.joinable())
            return;
        if (mWorker.get_id() == std::this_thread::get_id())
            mWorker.detach();
        else
            mWorker.join();
    }

    static size_t onData(char* bytes, size_t size, size_t count, void* user)
    {
        Load* self = static_cast<Load*>(user);
        const size_t length = size * count;
        if (self->mbCancelled)
            return 0;
        // With 100 bytes of room left, a 300-byte chunk adds 100 bytes but still reports 300,
        // since libcurl treats a short count as a write error and would fail the load.
        const size_t room = kMaxPageBytes - std::min(kMaxPageBytes, self->mBody.size());
        self->mBody.append(bytes, std::min(room, length));
        return length;
    }

    // A non-zero result aborts the transfer, so a cancel also takes effect while no data arrives.
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Load*>(user)->mbCancelled ? 1 : 0;
    }

    void fetch()
    {
        CURL* curl = curl_easy_init();
        if (!curl) {
            mError = "no transfer";
            return;
        }
        curl_easy_setopt(curl, CURLOPT_URL, mURL.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // The URL check in start sees only the first address; this limit covers the ones redirects
        // lead to.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, gTimeoutMs.load());
        // Keeps libcurl from using signals for time-outs, which does not suit a process with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Load::onData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        // libcurl calls the progress function only when this is 0.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Load::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        Kiv::Base::secureTransfer(curl);
        const CURLcode result = curl_easy_perform(curl);
        if (result != CURLE_OK) {
            mError = curl_easy_strerror(result);
        } else {
            char* effective = nullptr;
            curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
            mEffectiveURL = effective ? effective : mURL;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &mStatus);
        }
        curl_easy_cleanup(curl);
    }
};

WKWebView::WKWebView(const CGRect& frame) : mFrame(frame) {}

WKWebView::~WKWebView() { stopLoading(); }

void WKWebView::loadRequest(const std::string& url) { start(url, -1); }

// The current index moves only in finish, so a failed step back leaves the position unchanged.
void WKWebView::goBack()
{
    if (canGoBack())
        start(mHistory[size_t(mCurrent - 1)], mCurrent - 1);
}

void WKWebView::goForward()
{
    if (canGoForward())
        start(mHistory[size_t(mCurrent + 1)], mCurrent + 1);
}

void WKWebView::reload()
{
    if (mCurrent >= 0)
        start(mHistory[size_t(mCurrent)], mCurrent);
}

void WKWebView::stopLoading()
{
    if (!mpLoad)
        return;
    // The flag must be set before the join, or the caller would wait for the whole transfer. The
    // join still blocks until libcurl next runs a callback and gives up.
    mpLoad->mbCancelled = true;
    mpLoad->join();
    mpLoad.reset();
    mbLoading = false;
}

void WKWebView::start(const std::string& url, int32_t index)
{
    // Runs before the URL check, so an unsupported URL also ends the load in progress.
    stopLoading();
    if (!isWebURL(url)) {
        mError = "unsupported URL";
        return;
    }
    auto load = std::make_shared<Load>();
    load->mURL = url;
    load->mIndex = index;
    mpLoad = load;
    mbLoading = true;
    mError.clear();
    load->mWorker = std::thread([this, load] {
        load->fetch();
        // The job's shared pointer keeps the load and its cancel flag alive even when the view is
        // gone. Testing the flag first means mpLoad is not touched in that case.
        postToMain([this, load] {
            // A load stopped or replaced meanwhile is dropped; the view is
            // alive while its load is current (it stops the load first).
            if (!load->mbCancelled && mpLoad == load)
                finish(load);
        });
    });
}

void WKWebView::finish(const std::shared_ptr<Load>& load)
{
    load->join();
    mpLoad.reset();
    mbLoading = false;
    if (!load->mError.empty()) {
        mError = load->mError;
        return;
    }
    // A new page drops the entries ahead of the current one: with A, B, C and A current, loading D
    // gives A, D and index 1. Back, forward and reload keep the list and store the address reached
    // this time in their entry.
    if (load->mIndex < 0) {
        if (mCurrent + 1 < int32_t(mHistory.size()))
            mHistory.resize(size_t(mCurrent + 1));
        mHistory.push_back(load->mEffectiveURL);
        mCurrent = int32_t(mHistory.size()) - 1;
    } else {
        mCurrent = load->mIndex;
        mHistory[size_t(mCurrent)] = load->mEffectiveURL;
    }
    mURL = load->mEffectiveURL;
    mTitle = readHTMLTitle(load->mBody.data(), load->mBody.size());
}

} // namespace Kiv::Platform
