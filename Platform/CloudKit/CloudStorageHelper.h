#pragma once
// The cloud storage stand-in (key-value store, document queries and the
// record zone). Its least form: once started, the record zone reports ready
// once, on the helper's callback thread.
#include "Platform/Foundation/OperationQueue.h"

#include <functional>

namespace Kiv::Platform {

class CloudStorageHelper {
public:
    using ZoneReadyHandler = std::function<void()>;

    CloudStorageHelper();
    // Stops the callback thread.
    ~CloudStorageHelper();
    CloudStorageHelper(const CloudStorageHelper&) = delete;
    CloudStorageHelper& operator=(const CloudStorageHelper&) = delete;

    // The first call with a handler opens the record zone; the handler runs
    // once it is ready. Later calls, an empty handler or a stopped helper:
    // false, and no answer.
    bool start(ZoneReadyHandler onZoneReady);

    // Returns once every answer due so far has run (tests).
    void waitForCallbacks();
    // Runs the answers already due, then ends the callback thread. Not from
    // inside a handler.
    void stop();
    bool isCallbackThread() const { return mCallbacks.isCurrent(); }

private:
    OperationQueue mCallbacks;
    bool mbStarted = false; // the caller's thread only
};

} // namespace Kiv::Platform
