#pragma once
// The analytics collector on a FakeBackend: POST "<stage path>/applications/
// <application id>/events" takes one batch body and answers 200 "{}" (401
// when the Authorization header is not the key of the application). Every
// batch that arrives is kept, with its headers, for the tests to read.
#include "Tools/kivbackend/FakeBackend.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Backend {

class AnalyticsCollector {
public:
    struct Batch {
        std::string mAppId;
        std::string mAuthorization;
        std::string mContentType;
        std::string mBody;
        int mStatus = 0;
    };

    // stagePath begins with "/" (for instance "/live").
    AnalyticsCollector(FakeBackend& backend, std::string stagePath);

    // The key an application's batches must carry.
    void addApplication(const std::string& appId, const std::string& key);
    // backend.url(stage path): what the client takes as its base URL.
    std::string baseUrl() const;

    std::vector<Batch> batches() const;
    size_t batchCount() const;
    void clear();

private:
    FakeBackend& mBackend;
    std::string mStagePath;
    mutable std::mutex mMutex;
    std::map<std::string, std::string> mKeys;
    std::vector<Batch> mBatches;
};

} // namespace Kiv::Backend
