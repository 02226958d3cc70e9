#include "Tools/kivbackend/Analytics.h"

#include <utility>

namespace Kiv::Backend {

AnalyticsCollector::AnalyticsCollector(FakeBackend& backend, std::string stagePath)
    : mBackend(backend), mStagePath(std::move(stagePath))
{
    mBackend.addRoute("POST", mStagePath + "/applications/([^/]+)/events", [this](const Exchange& exchange, Answer& answer) {
        const std::string prefix = mStagePath + "/applications/";
        const std::string appId = exchange.mPath.substr(prefix.size(), exchange.mPath.size() - prefix.size() - 7);
        Batch batch;
        batch.mAppId = appId;
        batch.mAuthorization = exchange.header("Authorization");
        batch.mContentType = exchange.header("Content-Type");
        batch.mBody = exchange.mBody;
        std::lock_guard<std::mutex> lock(mMutex);
        auto key = mKeys.find(appId);
        if (key == mKeys.end() || key->second != batch.mAuthorization) {
            answer.mStatus = 401;
            answer.mBody = "{\"error\":\"unauthorized\"}";
        } else {
            answer.mStatus = 200;
            answer.mBody = "{}";
        }
        batch.mStatus = answer.mStatus;
        mBatches.push_back(std::move(batch));
    });
}

void AnalyticsCollector::addApplication(const std::string& appId, const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mKeys[appId] = key;
}

std::string AnalyticsCollector::baseUrl() const { return mBackend.url(mStagePath); }

std::vector<AnalyticsCollector::Batch> AnalyticsCollector::batches() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mBatches;
}

size_t AnalyticsCollector::batchCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mBatches.size();
}

void AnalyticsCollector::clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mBatches.clear();
}

} // namespace Kiv::Backend
