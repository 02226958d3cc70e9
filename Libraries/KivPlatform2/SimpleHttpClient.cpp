/*
 * Sends HTTP requests through one libcurl multi handle. A record moves through three lists:
 * pending after send, active once poll has set up its easy handle, and free after its callback has
 * had its turn. A request and its record are tied by the id alone, so withdrawing the id silences
 * the callback while the transfer itself runs on to its end. The lists and the live ids sit in
 * gpClient under gpMutex, which stays locked while callbacks run. create has to come before send
 * and poll.
 */
#include "KivPlatform2/SimpleHttpClient.h"

#include "KivBase/Files/SecureTransfer.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Threads/Mutex.h"
#include "KivBase/Time/Clock.h"

#include <curl/curl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Kiv::Platform {

namespace {

// One sent request, from its submit to the end of its transfer; recycled
// through the free list.
struct Record {
    int64_t mStartTime = 0;
    Kiv::Base::String mUrl;
    Kiv::Base::Array<Kiv::Base::String> mHeaderLines;
    uint32_t mId = 0;
    CURL* mpEasy = nullptr;
    curl_slist* mpHeaders = nullptr;
    PlatformDelegate mCallback;
    uint32_t mMethod = 0;
    // libcurl reads a POST body from here without copying it, so the text must not change until
    // the easy handle is gone.
    Kiv::Base::String mBody;
    Kiv::Base::Array<uint8_t> mReceived;
    int32_t mTimeLimitMs = 0;
    int32_t mConnectTimeLimitMs = 0;
    Record* mpPrevious = nullptr;
    Record* mpNext = nullptr;
};

// The links sit in the record itself, so a record can be in one list at a time and has to be
// unlinked from that list before it is appended to another.
struct RecordList {
    Record* mpFirst = nullptr;
    Record* mpLast = nullptr;
    uint32_t mCount = 0;

    void append(Record* record)
    {
        record->mpPrevious = mpLast;
        record->mpNext = nullptr;
        if (mpLast)
            mpLast->mpNext = record;
        else
            mpFirst = record;
        mpLast = record;
        ++mCount;
    }
    void unlink(Record* record)
    {
        if (record->mpPrevious)
            record->mpPrevious->mpNext = record->mpNext;
        else
            mpFirst = record->mpNext;
        if (record->mpNext)
            record->mpNext->mpPrevious = record->mpPrevious;
        else
            mpLast = record->mpPrevious;
        record->mpPrevious = record->mpNext = nullptr;
        --mCount;
    }
};

struct Client {
    RecordList mFree;
    RecordList mPending;
    RecordList mActive;
    // Starts at 1 and goes from 2147483647 back to 1, which keeps 0 free to mean that a request
    // holds no id.
    int32_t mNextId = 1;
    CURLM* mpMulti = nullptr;
    int mQueuedMessages = 0;
    Kiv::Base::Array<uint32_t> mLiveIds;
    // Set for the length of a poll. A recursive mutex can't keep a callback on the same thread out
    // of poll or destroy, so both test this flag.
    bool mbPolling = false;
};

Kiv::Base::Mutex* gpMutex = nullptr;
Client* gpClient = nullptr;

SimpleHttpClient::OptionRecorder gpRecorder = nullptr;
void* gpRecorderContext = nullptr;
SimpleHttpClient::EasyHandleMaker gpEasyMaker = nullptr;

bool isLive(const Client& client, uint32_t id)
{
    for (uint32_t live : client.mLiveIds) {
        if (live == id)
            return true;
    }
    return false;
}

// An id that isn't there changes nothing, so finish can withdraw one that the callback has already
// withdrawn by resetting its request.
void withdrawId(Client& client, uint32_t id)
{
    for (uint32_t i = 0; i < client.mLiveIds.count(); ++i) {
        if (client.mLiveIds[i] == id) {
            client.mLiveIds.removeAt(i);
            return;
        }
    }
}

// The caller must have unlinked the record and freed its easy handle and header list: the two
// pointers are just set to null here.
void recycle(Client& client, Record* record)
{
    record->mUrl.clear();
    record->mBody.clear();
    record->mHeaderLines.clear();
    record->mId = 0;
    record->mpEasy = nullptr;
    record->mpHeaders = nullptr;
    record->mCallback = PlatformDelegate();
    record->mReceived.release();
    record->mStartTime = 0;
    client.mFree.append(record);
}

// Appends the bytes; past the bound the transfer ends with libcurl's write
// error.
size_t receive(char* data, size_t size, size_t count, void* user)
{
    auto* record = static_cast<Record*>(user);
    const size_t bytes = size * count;
    if (bytes == 0)
        return 0;
    // The sum may reach the bound but not pass it: with 16777000 bytes held, 216 more are taken
    // (16777216) and 217 are refused. Returning a count other than the offered one is what makes
    // libcurl stop. As gzip replies are accepted, these are decoded bytes.
    const uint64_t total = uint64_t(record->mReceived.count()) + bytes;
    if (bytes > SimpleHttpClient::kMaxReceivedBytes || total > SimpleHttpClient::kMaxReceivedBytes)
        return 0;
    if (!record->mReceived.reserve(uint32_t(total)))
        return 0;
    for (size_t i = 0; i < bytes; ++i)
        record->mReceived.add(uint8_t(data[i]));
    return bytes;
}

// libcurl fetches a numeric option from its variable arguments as a long, so the parameter type
// matters: a plain int has another width on some platforms.
void setLong(CURL* easy, CURLoption option, long value)
{
    curl_easy_setopt(easy, option, value);
    if (gpRecorder)
        gpRecorder(gpRecorderContext, int32_t(option), int64_t(value));
}

// Whole milliseconds of a limit; anything negative or not finite is none.
int32_t wholeMilliseconds(float milliseconds)
{
    if (!std::isfinite(milliseconds) || milliseconds <= 0.0f)
        return 0;
    // float(2147483647) rounds up to 2147483648, which an int32_t can't hold, hence >=. The next
    // float below, 2147483520, still converts.
    if (milliseconds >= float(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(milliseconds);
}

bool safeHeaderLine(const Kiv::Base::String& line)
{
    // The explicit length keeps the zero byte in the set. A line break inside a line would begin a
    // second header in the request, and c_str would end the line at a zero byte.
    return line.find_first_of(Kiv::Base::String("\r\n\0", 3)) == Kiv::Base::String::npos;
}

void deliver(Client& client, Record* record, SimpleHttpResult& result)
{
    if (isLive(client, record->mId))
        record->mCallback.invokeResult(result);
}

// Moves a pending record to the active list with its transfer set up; when
// libcurl gives no easy handle the callback gets code 0 and an empty body
// and the record is recycled.
void start(Client& client, Record* record)
{
    client.mPending.unlink(record);
    CURL* easy = gpEasyMaker ? static_cast<CURL*>(gpEasyMaker()) : curl_easy_init();
    if (!easy) {
        KIV_LOG(Kiv::Base::kLogWarning, "SimpleHttpClient: no transfer handle for request %u", record->mId);
        SimpleHttpResult result;
        result.mId = record->mId;
        deliver(client, record, result);
        // The id would otherwise stay live for ever.
        withdrawId(client, record->mId);
        recycle(client, record);
        return;
    }
    record->mpEasy = easy;
    setLong(easy, CURLOPT_DNS_CACHE_TIMEOUT, -1L);
    curl_easy_setopt(easy, CURLOPT_URL, record->mUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, record);
    if (!record->mHeaderLines.empty()) {
        for (const Kiv::Base::String& line : record->mHeaderLines) {
            // A failed append returns null and leaves the old list as it was. Assigning that null
            // would lose the lines added so far.
            if (curl_slist* list = curl_slist_append(record->mpHeaders, line.c_str()))
                record->mpHeaders = list;
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, record->mpHeaders);
    }
    if (record->mTimeLimitMs != 0)
        setLong(easy, CURLOPT_TIMEOUT_MS, long(record->mTimeLimitMs));
    if (record->mConnectTimeLimitMs != 0)
        setLong(easy, CURLOPT_CONNECTTIMEOUT_MS, long(record->mConnectTimeLimitMs));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    switch (record->mMethod) {
    case SimpleHttpRequest::kDelete:
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    case SimpleHttpRequest::kPost:
        setLong(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, record->mBody.data());
        // With an explicit size the body may hold zero bytes; otherwise libcurl would measure it
        // with strlen.
        setLong(easy, CURLOPT_POSTFIELDSIZE, long(record->mBody.size()));
        break;
    case SimpleHttpRequest::kGet:
        setLong(easy, CURLOPT_HTTPGET, 1L);
        break;
    default:
        break;
    }
    setLong(easy, CURLOPT_NOSIGNAL, 1L);
    // A web client: no other scheme (no local files through a URL).
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Kiv::Base::secureTransfer(easy);
    curl_multi_add_handle(client.mpMulti, easy);
    client.mActive.append(record);
}

void finish(Client& client, CURLMsg* message)
{
    CURL* easy = message->easy_handle;
    // Result and status are read first, because the message is no longer valid once its easy
    // handle has left the multi handle.
    const CURLcode code = message->data.result;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(client.mpMulti, easy);
    curl_easy_cleanup(easy);
    Record* record = nullptr;
    for (Record* at = client.mActive.mpFirst; at; at = at->mpNext) {
        if (at->mpEasy == easy) {
            record = at;
            break;
        }
    }
    if (!record)
        return;
    curl_slist_free_all(record->mpHeaders);
    record->mpHeaders = nullptr;
    record->mpEasy = nullptr;
    client.mActive.unlink(record);

    SimpleHttpResult result;
    result.mId = record->mId;
    // To libcurl an HTTP error is a completed transfer: a 404 comes with CURLE_OK and is delivered
    // as 404 with the server's body.
    result.mCode = status;
    result.mBody = std::move(record->mReceived);
    if (code != CURLE_OK) {
        result.mCode = code;
        result.mBody.clear();
        const char* text = curl_easy_strerror(code);
        // The first call only measures. If text and URL form 40 characters, 41 bytes are reserved
        // and copied, the last being the zero byte. When the memory can't be had, the body stays
        // empty.
        const int length = std::snprintf(nullptr, 0, "%s (%s)", text, record->mUrl.c_str());
        if (length > 0 && result.mBody.reserve(uint32_t(length) + 1)) {
            Kiv::Base::String formed(size_t(length) + 1, '\0');
            std::snprintf(formed.data(), formed.size(), "%s (%s)", text, record->mUrl.c_str());
            for (char c : formed)
                result.mBody.add(uint8_t(c));
        }
    }
    // The id is withdrawn after the callback, since deliver runs it just for a live id. The record
    // is recycled last, so a send from inside the callback takes another one.
    deliver(client, record, result);
    withdrawId(client, record->mId);
    recycle(client, record);
}

void freeList(RecordList& list)
{
    while (Record* record = list.mpFirst) {
        list.unlink(record);
        delete record;
    }
}

} // namespace

SimpleHttpRequest::~SimpleHttpRequest() { withdraw(); }

void SimpleHttpRequest::withdraw()
{
    if (mId == 0)
        return;
    if (gpClient) {
        Kiv::Base::ScopedLock lock(*gpMutex);
        withdrawId(*gpClient, mId);
    }
    mId = 0;
}

void SimpleHttpRequest::reset()
{
    withdraw();
    mUrl.clear();
    mId = 0;
    mTimeLimitMs = kDefaultTimeLimitMs;
    mConnectTimeLimitMs = kDefaultConnectTimeLimitMs;
    mMethod = kGet;
    mBody.clear();
    mHeaderLines.release();
}

void SimpleHttpRequest::setUrl(const char* url) { mUrl = url ? url : ""; }

void SimpleHttpRequest::setLimits(float seconds, float connectSeconds)
{
    // 2.5 seconds become 2500 ms; 0.0005 seconds become 0.5 and are cut to 0, so that no limit is
    // set.
    mTimeLimitMs = std::trunc(seconds * 1000.0f);
    mConnectTimeLimitMs = std::trunc(connectSeconds * 1000.0f);
}

void SimpleHttpRequest::addHeaderLine(const Kiv::Base::String& line) { mHeaderLines.add(line); }

bool SimpleHttpRequest::send(PlatformDelegate callback)
{
    if (mId != 0 || mUrl.empty() || !gpClient)
        return false;
    for (const Kiv::Base::String& line : mHeaderLines) {
        if (!safeHeaderLine(line)) {
            KIV_LOG(Kiv::Base::kLogWarning, "SimpleHttpClient: a header line holds a line break; not sent");
            return false;
        }
    }
    Kiv::Base::ScopedLock lock(*gpMutex);
    Client& client = *gpClient;
    Record* record = client.mFree.mpFirst;
    if (record)
        client.mFree.unlink(record);
    else
        record = new Record();
    // The id is registered before the request changes. If the array can't grow, mId stays 0 and
    // the request can be sent again without a reset.
    if (!client.mLiveIds.add(uint32_t(client.mNextId))) {
        client.mFree.append(record);
        return false;
    }
    mId = uint32_t(client.mNextId);
    client.mNextId = client.mNextId == std::numeric_limits<int32_t>::max() ? 1 : client.mNextId + 1;
    record->mId = mId;
    record->mUrl = mUrl;
    for (const Kiv::Base::String& line : mHeaderLines)
        record->mHeaderLines.add(line);
    record->mCallback = callback;
    record->mTimeLimitMs = wholeMilliseconds(mTimeLimitMs);
    record->mConnectTimeLimitMs = wholeMilliseconds(mConnectTimeLimitMs);
    record->mMethod = mMethod;
    record->mBody = mBody;
    record->mStartTime = 0;
    client.mPending.append(record);
    return true;
}

namespace SimpleHttpClient {

bool create()
{
    if (gpClient)
        return false;
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
        KIV_LOG(Kiv::Base::kLogError, "SimpleHttpClient: libcurl's global set-up failed");
        return false;
    }
    auto* mutex = new Kiv::Base::Mutex();
    // Callbacks run with this mutex locked and may send or reset requests, which locks it again on
    // the same thread, so it has to be recursive.
    mutex->init(true);
    auto* client = new Client();
    {
        Kiv::Base::ScopedLock lock(*mutex);
        client->mpMulti = curl_multi_init();
    }
    if (!client->mpMulti) {
        KIV_LOG(Kiv::Base::kLogError, "SimpleHttpClient: no multi handle");
        delete client;
        mutex->destroy();
        delete mutex;
        curl_global_cleanup();
        return false;
    }
    // The mutex is set before the client, because the other functions test gpClient and then lock
    // *gpMutex.
    gpMutex = mutex;
    gpClient = client;
    return true;
}

void destroy()
{
    if (!gpClient)
        return;
    if (gpClient->mbPolling) {
        KIV_LOG(Kiv::Base::kLogError, "SimpleHttpClient: destroy from inside a callback is refused");
        return;
    }
    {
        Kiv::Base::ScopedLock lock(*gpMutex);
        Client& client = *gpClient;
        while (Record* record = client.mPending.mpFirst) {
            client.mPending.unlink(record);
            withdrawId(client, record->mId);
            recycle(client, record);
        }
        while (Record* record = client.mActive.mpFirst) {
            client.mActive.unlink(record);
            curl_slist_free_all(record->mpHeaders);
            curl_multi_remove_handle(client.mpMulti, record->mpEasy);
            curl_easy_cleanup(record->mpEasy);
            withdrawId(client, record->mId);
            recycle(client, record);
        }
        freeList(client.mFree);
        curl_multi_cleanup(client.mpMulti);
        client.mpMulti = nullptr;
        curl_global_cleanup();
    }
    // Outside the block above, so that the lock is released before its mutex is deleted.
    delete gpClient;
    gpClient = nullptr;
    gpMutex->destroy();
    delete gpMutex;
    gpMutex = nullptr;
}

bool exists() { return gpClient != nullptr; }

void poll()
{
    if (!gpClient)
        return;
    Kiv::Base::ScopedLock lock(*gpMutex);
    Client& client = *gpClient;
    if (client.mbPolling)
        return;
    client.mbPolling = true;
    const int64_t now = Kiv::Base::timeNow();
    // Requests a callback sends from here on wait for the next poll.
    Record* last = client.mPending.mpLast;
    for (Record* record = client.mPending.mpFirst; record;) {
        // Read before start, which takes the record out of this list and changes its links.
        Record* next = record == last ? nullptr : record->mpNext;
        if (record->mStartTime <= now)
            start(client, record);
        record = next;
    }
    int running = 0;
    curl_multi_perform(client.mpMulti, &running);
    while (CURLMsg* message = curl_multi_info_read(client.mpMulti, &client.mQueuedMessages)) {
        if (message->msg == CURLMSG_DONE)
            finish(client, message);
    }
    client.mbPolling = false;
}

Counts counts()
{
    Counts counts;
    if (!gpClient)
        return counts;
    Kiv::Base::ScopedLock lock(*gpMutex);
    counts.mFree = gpClient->mFree.mCount;
    counts.mPending = gpClient->mPending.mCount;
    counts.mActive = gpClient->mActive.mCount;
    counts.mLiveIds = gpClient->mLiveIds.count();
    return counts;
}

void setOptionRecorder(OptionRecorder recorder, void* context)
{
    gpRecorder = recorder;
    gpRecorderContext = context;
}

void setEasyHandleMaker(EasyHandleMaker maker) { gpEasyMaker = maker; }

} // namespace SimpleHttpClient

} // namespace Kiv::Platform
