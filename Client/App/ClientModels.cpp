/*
 * Walks two fixed tables of steps, one that makes the client's models and one that destroys them.
 * A row holds a name and a plain function pointer; calls that need an argument, a reload or a
 * second call go through the small wrappers in the unnamed namespace. A row's position is its
 * place in the order, so moving one changes what the later steps find already made or already
 * gone.
 */
#include "Client/App/ClientModels.h"

#include "Client/Analytics/Analytics.h"
#include "Client/Analytics/AnalyticsEvents.h"

#include "Client/App/HostHooks.h"
#include "Client/App/Platform/SolvaneClientPlatform.h"
#include "Client/App/SolvaneClientNetworkingPing.h"
#include "Client/Helpers/ControllerCountModel.h"
#include "Client/Models/AuthenticatorStartListener.h"
#include "Client/Models/SessionDriver.h"
#include "Client/Models/ClientIdentityModel.h"
#include "Client/Models/ConnectivityCheck.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/DifficultyModel.h"
#include "Client/Models/LoadingTips.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/MultiplayerHelpers.h"
#include "Client/Models/NewsModel.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Models/PromptForReviewManager.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Models/TitleConfig.h"
#include "Client/Models/HelpDeskSetup.h"
#include "Client/UI/Kit/BadgeTopicRegistry.h"
#include "Client/UI/Kit/ThemeStyleCache.h"
#include "Client/Views/Store/StoreClientBus.h"
#include "Common/Helpers/RunCounter.h"

namespace Kiv::Solvane::ClientModels {

namespace {

// mpRun takes and returns nothing, so a function of that shape goes into a table directly and
// anything else needs a wrapper. mpName serves the trace line only.
struct Step {
    const char* mpName;
    void (*mpRun)();
};

void destroyStyleCache() { ThemeStyleCache::destroy(ThemeStyleCache::kAll); }
void destroyStoreListener() { StoreClientBus::destroy(); }
// Each consent answer as its documents hold it.
void createAnalyticsConsent()
{
    // create comes first, since reload works on the model just made. The other consent below does
    // the same with its own kind.
    ConsentModel::create(ConsentModel::Analytics);
    ConsentModel::reload(ConsentModel::Analytics);
}
void createDataCollectionConsent()
{
    ConsentModel::create(ConsentModel::DataCollection);
    ConsentModel::reload(ConsentModel::DataCollection);
}
void destroyAnalyticsConsent() { ConsentModel::destroy(ConsentModel::Analytics); }
void destroyDataCollectionConsent() { ConsentModel::destroy(ConsentModel::DataCollection); }
// The light sign-in's analytics go to the uploader.
void setUploadConsent(bool allowed) { Analytics::setCollectionEnabled(allowed, Analytics::kProviderUploader); }
void sendSessionStart(bool hasCompletedFtux, int64_t firstRunTime, int64_t lastRunTime)
{
    AnalyticsEvents::sessionStart(hasCompletedFtux, firstRunTime, lastRunTime);
}
void createSessionDriver()
{
    // The hooks go in before create, so the driver already has them for whatever it starts while
    // it is being made.
    SessionDriver::setAnalyticsHooks({&setUploadConsent, &sendSessionStart});
    SessionDriver::create();
}
// The player's choice as its documents hold it.
void createDifficulty()
{
    DifficultyModel::create();
    DifficultyModel::reload();
}

// The title configuration, with the help desk's hook on its loads.
void createTitleConfig()
{
    // The hook on the loads is registered once the configuration exists; destroyTitleConfig undoes
    // the two in reverse, so the hook is gone before the configuration.
    TitleConfig::create();
    registerHelpDeskSetup();
}
void destroyTitleConfig()
{
    unregisterHelpDeskSetup();
    TitleConfig::destroy();
}

// The slot the player played last, loaded as a sign-in's end loads it.
void createProgression()
{
    ProgressionModel::create();
    ProgressionModel::loadActiveSlot();
}

// The consents and the connectivity check stand before the session driver, and the driver before
// the queueing and multiplayer models.
const Step kMake[] = {
    {"title configuration", &createTitleConfig},
    {"region latency map", &RegionLatencyMap::create},
    {"game elements registry", &BadgeTopicRegistry::create},
    {"progression model", &createProgression},
    {"consent AnalyticsConsent", &createAnalyticsConsent},
    {"consent DataCollectionConsent", &createDataCollectionConsent},
    {"connectivity check", &ConnectivityCheck::create},
    {"session driver", &createSessionDriver},
    {"multiplayer helpers", &MultiplayerHelpers::create},
    {"QueueingModel", &QueueingModel::create},
    {"DifficultyModel", &createDifficulty},
    {"client identity model", &ClientIdentityModel::create},
    {"MultiPlayerModel", &MultiPlayerModel::create},
    {"NewsModel", &NewsModel::create},
    {"LoadingTips", &LoadingTips::create},
    {"run counter", &RunCounter::create},
    {"PromptForReviewManager", &PromptForReviewManager::create},
    {"controller count model", &ControllerCountModel::create},
    {"authenticator start listener", &AuthenticatorStartListener::create},
};

// Largely the reverse of kMake, with exceptions to keep when rows move: the multiplayer helpers go
// before the queueing and multiplayer models, the authenticator listener goes just before the
// session driver, and the two consents keep their making order. The style cache, store listener
// and ping probe have no row in kMake, which gives 22 rows here against 19 there.
const Step kDestroy[] = {
    {"theme style cache", &destroyStyleCache},
    {"store listener", &destroyStoreListener},
    {"PromptForReviewManager", &PromptForReviewManager::destroy},
    {"network ping probe", &ClientNetworkPing::stop},
    {"multiplayer helpers", &MultiplayerHelpers::destroy},
    {"controller count model", &ControllerCountModel::destroy},
    {"run counter", &RunCounter::destroy},
    {"LoadingTips", &LoadingTips::destroy},
    {"NewsModel", &NewsModel::destroy},
    {"MultiPlayerModel", &MultiPlayerModel::destroy},
    {"client identity model", &ClientIdentityModel::destroy},
    {"DifficultyModel", &DifficultyModel::destroy},
    {"QueueingModel", &QueueingModel::destroy},
    {"authenticator start listener", &AuthenticatorStartListener::destroy},
    {"session driver", &SessionDriver::destroy},
    {"connectivity check", &ConnectivityCheck::destroy},
    {"consent AnalyticsConsent", &destroyAnalyticsConsent},
    {"consent DataCollectionConsent", &destroyDataCollectionConsent},
    {"progression model", &ProgressionModel::destroy},
    {"game elements registry", &BadgeTopicRegistry::destroy},
    {"region latency map", &RegionLatencyMap::destroy},
    {"title configuration", &destroyTitleConfig},
};

// N is deduced from the array, so a table can grow without a count to update.
template <size_t N>
void run(const Step (&steps)[N], const char* verb)
{
    for (const Step& step : steps) {
        step.mpRun();
        // Written after the step has returned: if a step does not come back, the last line in the
        // trace names the one before it.
        traceLine("models %s %s", verb, step.mpName);
    }
}

} // namespace

void create() { run(kMake, "make"); }

void destroy() { run(kDestroy, "destroy"); }

} // namespace Kiv::Solvane::ClientModels
