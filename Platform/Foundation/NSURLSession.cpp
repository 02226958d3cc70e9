#include "Platform/Foundation/NSURLSession.h"

#include "KivBase/Files/SecureTransfer.h"
#include "KivBase/Log/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

namespace Kiv::Platform {

// What the session's tasks share with it: the delegate and its queue, and
// whether the session was invalidated (after which nothing is delivered).
struct NSURLSessionDataTask::Shared {
    std::mutex mMutex;
    NSURLSession* mpSession = nullptr;
    NSURLSessionDataDelegate* mpDelegate = nullptr;
    OperationQueue* mpQueue = nullptr;
    std::atomic<bool> mbInvalidated{false};
};

namespace {

using Shared = std::shared_ptr<NSURLSessionDataTask::Shared>;

struct MimeEntry {
    const char* mpExtension;
    const char* mpType;
};

constexpr MimeEntry kMimeTypes[] = {
    {"mp4", "video/mp4"},     {"m4v", "video/x-m4v"},       {"mov", "video/quicktime"},
    {"m4a", "audio/mp4"},     {"mp3", "audio/mpeg"},        {"wav", "audio/wav"},
    {"png", "image/png"},     {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},
    {"json", "application/json"}, {"txt", "text/plain"},    {"html", "text/html"},
};

// The transfer state of one task while curl runs it.
struct Transfer {
    NSURLSessionDataTask* mpTask = nullptr;
    const std::atomic<bool>* mpCancelled = nullptr;
    Shared mpShared;
    CURL* mpCurl = nullptr;
    std::string mUrl;
    bool mbResponseSent = false;
    bool mbRefused = false;
};

bool stopped(const Transfer& transfer)
{
    return transfer.mpCancelled->load() || transfer.mpShared->mbInvalidated.load() || transfer.mbRefused;
}

// Queues one delegate call; it is skipped when the session was invalidated
// meanwhile.
void deliver(const Shared& shared, std::function<void(NSURLSession*, NSURLSessionDataDelegate*)> call)
{
    // Under the lock: invalidation forgets the queue, which may go after it.
    std::lock_guard<std::mutex> queueLock(shared->mMutex);
    if (!shared->mpQueue)
        return;
    shared->mpQueue->addOperation([shared, call = std::move(call)] {
        NSURLSession* session;
        NSURLSessionDataDelegate* delegate;
        {
            std::lock_guard<std::mutex> lock(shared->mMutex);
            session = shared->mpSession;
            delegate = shared->mpDelegate;
        }
        if (delegate && !shared->mbInvalidated.load())
            call(session, delegate);
    });
}

// A file named without a known extension (a packed file's hashed name) is
// known by its first bytes.
std::string sniffMimeType(const uint8_t* bytes, size_t length)
{
    if (length >= 8 && std::memcmp(bytes + 4, "ftyp", 4) == 0)
        return "video/mp4";
    if (length >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0)
        return "image/png";
    return "application/octet-stream";
}

void sendResponse(Transfer& transfer, const uint8_t* first, size_t firstLength)
{
    if (transfer.mbResponseSent)
        return;
    transfer.mbResponseSent = true;
    NSURLResponse response;
    response.mURL = transfer.mUrl;
    curl_off_t length = -1;
    if (curl_easy_getinfo(transfer.mpCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        response.mExpectedContentLength = int64_t(length);
    long status = 0;
    if (curl_easy_getinfo(transfer.mpCurl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        response.mStatusCode = int32_t(status);
    char* type = nullptr;
    if (curl_easy_getinfo(transfer.mpCurl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type && *type) {
        response.mMIMEType = type;
        const size_t semicolon = response.mMIMEType.find(';');
        if (semicolon != std::string::npos)
            response.mMIMEType.resize(semicolon);
    } else {
        std::string path = transfer.mUrl;
        const size_t query = path.find_first_of("?#");
        if (query != std::string::npos)
            path.resize(query);
        response.mMIMEType = mimeTypeForPath(path);
        if (response.mMIMEType == "application/octet-stream" && first)
            response.mMIMEType = sniffMimeType(first, firstLength);
    }
    NSURLSessionDataTask* task = transfer.mpTask;
    deliver(transfer.mpShared, [task, response](NSURLSession* session, NSURLSessionDataDelegate* delegate) {
        if (!delegate->URLSessionDidReceiveResponse(session, task, response))
            task->cancel();
    });
}

size_t writeChunk(char* bytes, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (stopped(*transfer))
        return 0;
    sendResponse(*transfer, reinterpret_cast<const uint8_t*>(bytes), length);
    auto chunk = std::make_shared<std::vector<uint8_t>>(bytes, bytes + length);
    NSURLSessionDataTask* task = transfer->mpTask;
    deliver(transfer->mpShared, [task, chunk](NSURLSession* session, NSURLSessionDataDelegate* delegate) {
        delegate->URLSessionDidReceiveData(session, task, chunk->data(), chunk->size());
    });
    return length;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return stopped(*static_cast<Transfer*>(user)) ? 1 : 0;
}

} // namespace

std::string mimeTypeForPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "application/octet-stream";
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const MimeEntry& entry : kMimeTypes)
        if (extension == entry.mpExtension)
            return entry.mpType;
    return "application/octet-stream";
}

NSURLSessionDataTask::NSURLSessionDataTask(std::shared_ptr<Shared> shared, std::string url)
    : mpShared(std::move(shared)), mUrl(std::move(url))
{
}

NSURLSessionDataTask::~NSURLSessionDataTask()
{
    cancel();
    std::lock_guard<std::mutex> lock(mMutex);
    if (mThread.joinable()) {
        if (mThread.get_id() == std::this_thread::get_id())
            mThread.detach();
        else
            mThread.join();
    }
}

void NSURLSessionDataTask::resume()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mThread.joinable() || mpShared->mbInvalidated.load())
        return;
    mThread = std::thread([this] { run(); });
}

void NSURLSessionDataTask::run()
{
    Transfer transfer;
    transfer.mpTask = this;
    transfer.mpCancelled = &mbCancelled;
    transfer.mpShared = mpShared;
    transfer.mUrl = mUrl;
    std::string error;
    CURL* curl = curl_easy_init();
    transfer.mpCurl = curl;
    if (!curl) {
        error = "no transfer handle";
    } else if (!Kiv::Base::secureTransfer(curl)) {
        error = "the transfer could not be made secure";
    } else {
        curl_easy_setopt(curl, CURLOPT_URL, mUrl.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "file,http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeChunk);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        const CURLcode code = curl_easy_perform(curl);
        if (code == CURLE_OK)
            sendResponse(transfer, nullptr, 0);
        else if (mbCancelled.load() || transfer.mbRefused)
            error = "cancelled";
        else
            error = curl_easy_strerror(code);
    }
    if (curl)
        curl_easy_cleanup(curl);
    if (!error.empty())
        KIV_LOG(Kiv::Base::kLogInfo, "url session: task ended without its data: %s", error.c_str());
    NSURLSessionDataTask* task = this;
    deliver(mpShared, [task, error](NSURLSession* session, NSURLSessionDataDelegate* delegate) {
        delegate->URLSessionDidComplete(session, task, error);
    });
}

std::shared_ptr<NSURLSession> NSURLSession::sessionWithDelegate(NSURLSessionDataDelegate* delegate,
                                                                OperationQueue* delegateQueue)
{
    std::shared_ptr<NSURLSession> session(new NSURLSession);
    session->mpShared = std::make_shared<NSURLSessionDataTask::Shared>();
    session->mpShared->mpSession = session.get();
    session->mpShared->mpDelegate = delegate;
    session->mpShared->mpQueue = delegateQueue;
    return session;
}

NSURLSession::~NSURLSession() { invalidateAndCancel(); }

std::shared_ptr<NSURLSessionDataTask> NSURLSession::dataTaskWithURL(const std::string& url)
{
    if (mpShared->mbInvalidated.load())
        return nullptr;
    std::shared_ptr<NSURLSessionDataTask> task(new NSURLSessionDataTask(mpShared, url));
    std::lock_guard<std::mutex> lock(mMutex);
    mTasks.push_back(task);
    return task;
}

void NSURLSession::invalidateAndCancel()
{
    {
        std::lock_guard<std::mutex> lock(mpShared->mMutex);
        mpShared->mbInvalidated.store(true);
        mpShared->mpDelegate = nullptr;
        mpShared->mpSession = nullptr;
        mpShared->mpQueue = nullptr;
    }
    std::vector<std::shared_ptr<NSURLSessionDataTask>> tasks;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        tasks.swap(mTasks);
    }
    for (const auto& task : tasks)
        task->cancel();
    // A task's thread ends once curl sees the cancellation; the last
    // reference (here, or a caller's) joins it.
    tasks.clear();
}

bool NSURLSession::isInvalidated() const { return mpShared->mbInvalidated.load(); }

} // namespace Kiv::Platform
