#pragma once
// URL sessions of data tasks: each task moves its URL's bytes (file://,
// http:// or https://) on a thread of its own through libcurl, and the
// session's delegate is told the response, each chunk and the completion,
// in that order, as operations of the session's delegate queue. Every
// transfer is made secure first (certificate chain and host name checked).
#include "Platform/Foundation/OperationQueue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::Platform {

struct NSURLResponse {
    std::string mURL;
    // From the server's Content-Type, else from the path's extension.
    std::string mMIMEType;
    // -1 when unknown.
    int64_t mExpectedContentLength = -1;
    // The HTTP status; 0 for a file.
    int32_t mStatusCode = 0;
};

// The MIME type of a path's extension: a small table, else
// "application/octet-stream".
std::string mimeTypeForPath(const std::string& path);

class NSURLSession;
class NSURLSessionDataTask;

class NSURLSessionDataDelegate {
public:
    virtual ~NSURLSessionDataDelegate() = default;
    // False cancels the task (its completion still comes).
    virtual bool URLSessionDidReceiveResponse(NSURLSession* session, NSURLSessionDataTask* task,
                                              const NSURLResponse& response) = 0;
    virtual void URLSessionDidReceiveData(NSURLSession* session, NSURLSessionDataTask* task, const uint8_t* bytes,
                                          size_t length) = 0;
    // error: empty when the transfer completed.
    virtual void URLSessionDidComplete(NSURLSession* session, NSURLSessionDataTask* task,
                                       const std::string& error) = 0;
};

class NSURLSessionDataTask {
public:
    ~NSURLSessionDataTask();
    NSURLSessionDataTask(const NSURLSessionDataTask&) = delete;
    NSURLSessionDataTask& operator=(const NSURLSessionDataTask&) = delete;

    const std::string& url() const { return mUrl; }
    // Starts the transfer; a second call does nothing.
    void resume();
    // Stops the transfer; its completion reports "cancelled".
    void cancel() { mbCancelled.store(true); }

    // The session's state its tasks share.
    struct Shared;

private:
    friend class NSURLSession;
    NSURLSessionDataTask(std::shared_ptr<Shared> shared, std::string url);
    void run();

    std::shared_ptr<Shared> mpShared;
    std::string mUrl;
    std::atomic<bool> mbCancelled{false};
    std::mutex mMutex;
    std::thread mThread;
};

class NSURLSession : public std::enable_shared_from_this<NSURLSession> {
public:
    // sessionWithConfiguration:delegate:delegateQueue: with the default
    // configuration. Neither the delegate nor the queue is owned; both must
    // outlive the session's invalidation.
    static std::shared_ptr<NSURLSession> sessionWithDelegate(NSURLSessionDataDelegate* delegate,
                                                             OperationQueue* delegateQueue);
    // Invalidates and cancels.
    ~NSURLSession();
    NSURLSession(const NSURLSession&) = delete;
    NSURLSession& operator=(const NSURLSession&) = delete;

    // Null once invalidated.
    std::shared_ptr<NSURLSessionDataTask> dataTaskWithURL(const std::string& url);
    // Cancels every task and forgets the delegate: nothing more reaches it
    // once this returns, except an operation already running on the queue.
    // Waits for the transfer threads unless called from one of them.
    void invalidateAndCancel();
    bool isInvalidated() const;

private:
    NSURLSession() = default;

    std::shared_ptr<NSURLSessionDataTask::Shared> mpShared;
    std::mutex mMutex;
    std::vector<std::shared_ptr<NSURLSessionDataTask>> mTasks;
};

} // namespace Kiv::Platform
