#include "Client/App/ClientModels.h"

#include "Client/App/HostHooks.h"
#include "Client/App/Platform/SolvaneClientPlatform.h"
#include "Client/App/SolvaneClientNetworkingPing.h"
#include "Client/Models/ClientIdentityModel.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Views/Store/StoreClientBus.h"

namespace Kiv::Solvane::ClientModels {

namespace {

struct Step {
    const char* mpName;
    void (*mpRun)(); // null: the model is a named step only
};

void destroyStoreListener() { StoreClientBus::destroy(); }

const Step kMake[] = {
    {"game elements registry", nullptr},
    {"progression model", &ProgressionModel::create},
    {"consent AnalyticsConsent", nullptr},
    {"consent DataCollectionConsent", nullptr},
    {"multiplayer helpers", nullptr},
    {"client authenticator", nullptr},
    {"QueueingModel", &QueueingModel::create},
    {"DifficultyModel", nullptr},
    {"client identity model", &ClientIdentityModel::create},
    {"MultiPlayerModel", &MultiPlayerModel::create},
    {"NewsModel", nullptr},
    {"run counter", nullptr},
    {"PromptForReviewManager", nullptr},
    {"controller count model", nullptr},
    {"authenticator start listener", nullptr},
};

const Step kDestroy[] = {
    {"theme style cache", nullptr},
    {"store listener", &destroyStoreListener},
    {"PromptForReviewManager", nullptr},
    {"network ping probe", &ClientNetworkPing::stop},
    {"multiplayer helpers", nullptr},
    {"controller count model", nullptr},
    {"run counter", nullptr},
    {"NewsModel", nullptr},
    {"MultiPlayerModel", &MultiPlayerModel::destroy},
    {"client identity model", &ClientIdentityModel::destroy},
    {"DifficultyModel", nullptr},
    {"QueueingModel", &QueueingModel::destroy},
    {"authenticator start listener", nullptr},
    {"client authenticator", nullptr},
    {"consent AnalyticsConsent", nullptr},
    {"consent DataCollectionConsent", nullptr},
    {"progression model", &ProgressionModel::destroy},
    {"game elements registry", nullptr},
};

template <size_t N>
void run(const Step (&steps)[N], const char* verb)
{
    for (const Step& step : steps) {
        if (step.mpRun)
            step.mpRun();
        traceLine("models %s %s", verb, step.mpName);
    }
}

} // namespace

void create() { run(kMake, "make"); }

void destroy() { run(kDestroy, "destroy"); }

} // namespace Kiv::Solvane::ClientModels
