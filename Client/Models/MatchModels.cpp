#include "Client/Models/ClientIdentityModel.h"
#include "Client/Models/OnlineActivity.h"
#include "Client/Models/QueueingModel.h"
#include "Common/Models/ProgressionRecords.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Text/WString.h"

namespace Kiv::Solvane {

namespace {

ClientIdentityModel* gpIdentity = nullptr;
StateCounterRecord* gpIdentityConsent = nullptr;
bool gbQueueing = false;

struct Queue {
    MatchRequest mRequest;
    std::string mId;
    int32_t mCount = 0;
    bool mbQueueing = false;
};
Queue gQueue;

std::string levelOrDefault(const std::string& level)
{
    return level.empty() ? std::string(QueueingModel::kDefaultLevel) : level;
}

} // namespace

void ClientIdentityModel::create()
{
    if (!gpIdentityConsent)
        gpIdentityConsent = new StateCounterRecord();
    if (!gpIdentity)
        gpIdentity = new ClientIdentityModel();
}

void ClientIdentityModel::destroy()
{
    delete gpIdentity;
    gpIdentity = nullptr;
    delete gpIdentityConsent;
    gpIdentityConsent = nullptr;
}

StateCounterRecord* ClientIdentityModel::consentRecord() { return gpIdentityConsent; }

ClientIdentityModel* ClientIdentityModel::get() { return gpIdentity; }

void QueueingModel::create() { gbQueueing = true; }

void QueueingModel::destroy()
{
    leaveQueue();
    gbQueueing = false;
}

bool QueueingModel::exists() { return gbQueueing; }

bool QueueingModel::hasActiveQueue() { return gbQueueing && !gQueue.mId.empty() && gQueue.mCount > 0; }

bool QueueingModel::startMatchmaking(const MatchRequest& request)
{
    if (!gbQueueing) {
        KIV_LOG(Kiv::Base::kLogWarning, "QueueingModel: matchmaking asked for without a model");
        return false;
    }
    gQueue.mRequest = request;
    gQueue.mRequest.mLevelName = levelOrDefault(request.mLevelName);
    gQueue.mId.clear();
    gQueue.mCount = 0;
    gQueue.mbQueueing = true;
    OnlineActivity::set();
    KIV_LOG(Kiv::Base::kLogInfo, "QueueingModel: matchmaking for %s with hero %08x", gQueue.mRequest.mLevelName.c_str(),
                 unsigned(request.mHeroId));
    return true;
}

bool QueueingModel::requeue(const MatchRequest& request)
{
    if (!hasActiveQueue())
        return false;
    gQueue.mRequest.mHeroId = request.mHeroId;
    gQueue.mRequest.mLevelName = levelOrDefault(request.mLevelName);
    KIV_LOG(Kiv::Base::kLogInfo, "QueueingModel: queue %s now for %s with hero %08x", gQueue.mId.c_str(),
                 gQueue.mRequest.mLevelName.c_str(), unsigned(request.mHeroId));
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a(kRequeuedEvent), request.mHeroId);
    return true;
}

void QueueingModel::setQueue(const std::string& queueId, int32_t count)
{
    if (!gbQueueing)
        return;
    gQueue.mId = queueId;
    gQueue.mCount = count;
}

void QueueingModel::leaveQueue()
{
    const bool wasQueueing = gQueue.mbQueueing;
    gQueue = Queue();
    if (wasQueueing)
        OnlineActivity::clear();
}

const MatchRequest& QueueingModel::currentRequest() { return gQueue.mRequest; }

bool QueueingModel::isQueueing() { return gQueue.mbQueueing; }

} // namespace Kiv::Solvane
