#pragma once
// A small HTTP client over a libcurl multi handle of its own, apart from the
// platform's kernel: no endpoints, no properties, no thread. A caller fills
// a SimpleHttpRequest and sends it with a callback; the one client is
// polled once a frame, and the callback runs inside that poll with the HTTP
// status (or libcurl's error code) and the body. Frame thread; a recursive
// mutex guards the client all the same, and callbacks run under it, so a
// callback may reset or send requests.
#include "KivBase/Containers/Array.h"
#include "KivBase/Strings/String.h"
#include "KivPlatform2/Platform.h"

#include <cstdint>

namespace Kiv::Platform {

// What a request's callback receives.
struct SimpleHttpResult {
    // The HTTP status; libcurl's result code when the transfer failed; 0
    // when no transfer could be made.
    int64_t mCode = 0;
    // The received bytes (no terminator); after a failed transfer,
    // "<libcurl's text> (<url>)" followed by a zero byte.
    Kiv::Base::Array<uint8_t> mBody;
    uint32_t mId = 0;
};

// One request, owned by its caller. Sent, it holds the id its callback is
// known by; a reset or destroyed request withdraws that id and its callback
// never runs. It can be sent again only after a reset.
class SimpleHttpRequest {
public:
    enum Method : uint32_t { kGet = 0, kPost = 1, kDelete = 3 };

    SimpleHttpRequest() { reset(); }
    ~SimpleHttpRequest();
    SimpleHttpRequest(const SimpleHttpRequest&) = delete;
    SimpleHttpRequest& operator=(const SimpleHttpRequest&) = delete;

    // Withdraws the id, then: no URL, id 0, limits 10000 and 1000 ms, GET,
    // no body and no header lines.
    void reset();
    // Null gives an empty URL.
    void setUrl(const char* url);
    // Seconds each, kept as whole milliseconds; 0 is no limit.
    void setLimits(float seconds, float connectSeconds);
    // kGet, kPost (with the body), kDelete; any other value sets no method
    // (libcurl's GET).
    void setMethod(uint32_t method) { mMethod = method; }
    void setBody(const Kiv::Base::String& body) { mBody = body; }
    // One "Name: value" line.
    void addHeaderLine(const Kiv::Base::String& line);
    // False when the request holds an id already, has no URL, holds a
    // header line with a CR, LF or NUL byte, or there is no client;
    // otherwise queued for the next poll with the callback (a delegate made
    // with PlatformDelegate::forResult).
    bool send(PlatformDelegate callback);

    uint32_t id() const { return mId; }
    const Kiv::Base::String& url() const { return mUrl; }
    float timeLimitMs() const { return mTimeLimitMs; }
    float connectTimeLimitMs() const { return mConnectTimeLimitMs; }
    uint32_t method() const { return mMethod; }

    static constexpr float kDefaultTimeLimitMs = 10000.0f;
    static constexpr float kDefaultConnectTimeLimitMs = 1000.0f;

private:
    void withdraw();

    Kiv::Base::String mUrl;
    Kiv::Base::Array<Kiv::Base::String> mHeaderLines;
    uint32_t mId = 0;
    float mTimeLimitMs = kDefaultTimeLimitMs;
    float mConnectTimeLimitMs = kDefaultConnectTimeLimitMs;
    uint32_t mMethod = kGet;
    Kiv::Base::String mBody;
};

namespace SimpleHttpClient {

// Received bytes past this end the transfer with libcurl's write error.
inline constexpr uint32_t kMaxReceivedBytes = 16u * 1024u * 1024u;

// The one client with its mutex, libcurl's global set-up and the multi
// handle; false (nothing made) when it exists already or libcurl fails.
bool create();
// Pending requests are dropped, active transfers ended; no callback runs.
// Refused from inside a callback.
void destroy();
bool exists();
// Starts every due request, performs once, and delivers each finished
// transfer to its callback while its id is live. Nothing without a client
// or from inside a callback.
void poll();

// The client's records and live ids, for diagnostics and tests.
struct Counts {
    uint32_t mFree = 0;
    uint32_t mPending = 0;
    uint32_t mActive = 0;
    uint32_t mLiveIds = 0;
};
Counts counts();

// Seams for tests: the recorder sees every whole-number option an easy
// handle is given (libcurl's option number and value); the maker replaces
// curl_easy_init (null: libcurl's own). Both null restore the plain client.
using OptionRecorder = void (*)(void* context, int32_t option, int64_t value);
void setOptionRecorder(OptionRecorder recorder, void* context);
using EasyHandleMaker = void* (*)();
void setEasyHandleMaker(EasyHandleMaker maker);

} // namespace SimpleHttpClient

} // namespace Kiv::Platform
