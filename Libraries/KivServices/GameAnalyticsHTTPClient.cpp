/*
 * Runs the upload thread that posts analytics batches and tells the cache how the finished ones
 * ended. Batches enter through queue(); each running or draining pass of run() moves them from
 * mQueue into mInFlight, drives curl without blocking, then collects what has finished. Only the
 * upload thread touches mInFlight, while mQueue is shared under mQueueLock. Stopping goes from
 * kRunning through kDraining to kStopped, and stopAndJoin() waits for the end of it.
 */
#include "KivServices/GameAnalyticsHTTPClient.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Time/Clock.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <utility>

namespace Kiv::Services {

namespace {

uint64_t nowTicks()
{
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    return ticks;
}

// The collector's answer is not read.
size_t discardBody(char*, size_t size, size_t count, void*) { return size * count; }

} // namespace

struct GameAnalyticsHTTPClient::Transfer {
    std::string mName;
    std::string mBody;
    CURL* mpEasy = nullptr;
};

GameAnalyticsHTTPClient::GameAnalyticsHTTPClient(std::string url, std::string key, AnalyticsEventCache* pCache)
    : mUrl(std::move(url)), mKey(std::move(key)), mpCache(pCache)
{
    mQueueLock.init();
}

GameAnalyticsHTTPClient::~GameAnalyticsHTTPClient()
{
    // The thread takes mQueueLock, so it has to end before the lock is destroyed.
    stopAndJoin();
    mQueueLock.destroy();
}

bool GameAnalyticsHTTPClient::start()
{
    // libcurl's global set-up is only safe on one thread at a time: the
    // starting thread takes a reference first, so the uploader's own
    // (counted) set-up finds the work done.
    curl_global_init(CURL_GLOBAL_ALL);
    mbGlobalHeld = true;
    // Set before the thread exists, so its first pass sees kRunning and a stop request from here
    // on takes effect.
    mState = kRunning;
    if (Kiv::Base::Thread::create(&mThread, &GameAnalyticsHTTPClient::threadEntry, this, Kiv::Base::kThreadClassLow,
                                  0) != 0) {
        KIV_LOG(Kiv::Base::kLogError, "analytics: the upload thread could not be started");
        mState = kStopped;
        return false;
    }
    mbThreadStarted = true;
    return true;
}

void GameAnalyticsHTTPClient::queue(std::vector<AnalyticsUpload> uploads)
{
    Kiv::Base::ScopedLock lock(mQueueLock);
    for (AnalyticsUpload& upload : uploads)
        mQueue.push_back(std::move(upload));
}

void GameAnalyticsHTTPClient::requestStop()
{
    uint32_t running = kRunning;
    // The time first: the thread reads it once it sees the new state.
    const uint64_t now = nowTicks();
    // Only kRunning moves to kDraining: a client that never started stays as it is, and the
    // exchange cannot turn kStopped back into kDraining.
    if (mState.load() == kRunning) {
        mStopRequestTicks = now;
        mState.compare_exchange_strong(running, kDraining);
    }
}

// Can be called again: the first call clears both flags, so a later one, such as the destructor's,
// neither joins nor releases twice.
void GameAnalyticsHTTPClient::stopAndJoin()
{
    requestStop();
    if (!mbThreadStarted) {
        releaseGlobal();
        return;
    }
    Kiv::Base::Thread::join(mThread);
    mbThreadStarted = false;
    releaseGlobal();
}

void GameAnalyticsHTTPClient::releaseGlobal()
{
    if (mbGlobalHeld)
        curl_global_cleanup();
    mbGlobalHeld = false;
}

void* GameAnalyticsHTTPClient::threadEntry(void* argument)
{
    static_cast<GameAnalyticsHTTPClient*>(argument)->run();
    return nullptr;
}

// Asked only while draining, once mStopRequestTicks is set. With one transfer still open it
// answers false at 3.9 s and true at 4.0 s; with nothing queued or open it answers true at once.
bool GameAnalyticsHTTPClient::shouldStop()
{
    Kiv::Base::ScopedLock lock(mQueueLock);
    const double waited = Kiv::Base::ticksToSeconds(nowTicks() - mStopRequestTicks.load());
    return waited >= kDrainSeconds || (mQueue.empty() && mInFlight.empty());
}

void GameAnalyticsHTTPClient::run()
{
    Kiv::Base::setCurrentThreadName("GameAnalyticsHTTPClient");
    const uint32_t period = mPeriodMs;
    curl_global_init(CURL_GLOBAL_ALL);
    CURLM* multi = curl_multi_init();
    curl_slist* headers = curl_slist_append(nullptr, ("Authorization: " + mKey).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    while (mState.load() != kStopped) {
        const uint64_t t0 = nowTicks();
        const uint32_t state = mState.load();
        bool pass = state == kRunning;
        if (state == kDraining) {
            if (shouldStop())
                mState = kStopped;
            else
                pass = true;
        }
        // Without a multi handle nothing is started, so a drain with batches still queued ends by
        // the time limit.
        if (pass && multi) {
            startTransfers(multi, headers);
            int running = 0;
            curl_multi_perform(multi, &running);
            finishTransfers(multi);
        }
        const double spent = Kiv::Base::ticksToSeconds(nowTicks() - t0) * 1000.0;
        // The sleep fills the pass up to the period: of 200 ms, 50 spent leaves 150, while 260
        // spent gives -60, clamped to 0.
        const double left = std::clamp(double(period) - spent, 0.0, double(period));
        if (mState.load() != kStopped)
            Kiv::Base::sleepMs(int32_t(left));
    }
    // What is still in flight is abandoned; its file stays for the next
    // recovery scan.
    for (auto& entry : mInFlight) {
        // Each easy handle leaves the multi handle before it is freed. The bodies and the header
        // list go afterwards, because the handles point into them.
        curl_multi_remove_handle(multi, entry.second->mpEasy);
        curl_easy_cleanup(entry.second->mpEasy);
    }
    mInFlight.clear();
    curl_slist_free_all(headers);
    if (multi)
        curl_multi_cleanup(multi);
    curl_global_cleanup();
    // The TLS library keeps per-thread state that it does not free by itself
    // when the thread ends.
    OPENSSL_thread_stop();
}

void GameAnalyticsHTTPClient::startTransfers(void* pMulti, void* pHeaders)
{
    Kiv::Base::ScopedLock lock(mQueueLock);
    for (AnalyticsUpload& upload : mQueue) {
        CURL* easy = curl_easy_init();
        if (!easy)
            continue;
        auto transfer = std::make_unique<Transfer>();
        transfer->mName = std::move(upload.mName);
        transfer->mBody = std::move(upload.mBody);
        transfer->mpEasy = easy;
        // Resolved names are in effect kept for the life of the process.
        curl_easy_setopt(easy, CURLOPT_DNS_CACHE_TIMEOUT, 4294967295L);
        curl_easy_setopt(easy, CURLOPT_URL, mUrl.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discardBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(pHeaders));
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // curl keeps this pointer and does not copy the body. It stays valid because only the
        // unique_ptr moves into mInFlight, not the Transfer; the explicit size lets the body
        // contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->mBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(transfer->mBody.size()));
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_multi_add_handle(static_cast<CURLM*>(pMulti), easy);
        mInFlight[easy] = std::move(transfer);
    }
    mQueue.clear();
}

void GameAnalyticsHTTPClient::finishTransfers(void* pMulti)
{
    CURLM* multi = static_cast<CURLM*>(pMulti);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // Both fields are copied out first, since the message is no longer valid once the handle
        // is removed.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        // Declared outside the locked block, so the cache is called below with the queue lock
        // released.
        std::unique_ptr<Transfer> transfer;
        {
            // The map is the thread's own; the queue lock guards it for the
            // drain test.
            Kiv::Base::ScopedLock lock(mQueueLock);
            auto found = mInFlight.find(easy);
            if (found == mInFlight.end())
                continue;
            transfer = std::move(found->second);
            mInFlight.erase(found);
        }
        // An HTTP 500 still ends in CURLE_OK and is passed as true; a refused connection gives
        // another code and is passed as false.
        if (mpCache)
            mpCache->batchResult(transfer->mName, result == CURLE_OK);
    }
}

} // namespace Kiv::Services
