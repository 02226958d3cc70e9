#include "KivGameplay/Common/Modules/WorldModule.h"

#include "KivBase/DataMgr/DefinitionLoader.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Stores/DefinitionStore.h"
#include "KivBase/DataMgr/Stores/ResponseStore.h"
#include "KivBase/DecayGrid/DecayGridSet.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Modules/DataCoreModule.h"
#include "KivBase/Modules/ModuleRegistry.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Session/ResponseDatabase.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/PhysicsWorld.h"

namespace Kiv::Gameplay {

namespace {

// The response loader as the response database asks for documents: each
// request goes to "responseData" with the request handle as completion id.
class ResponseLoaderSource : public ResponseDocumentSource {
public:
    explicit ResponseLoaderSource(Kiv::DataMgr::Scheduler* scheduler) : mLoader(scheduler) {}
    void requestDocument(const char* name, uint32_t requestHandle) override
    {
        if (!mLoader.request(name, requestHandle))
            KIV_LOG(Kiv::Base::kLogWarning, "World: the response document %s was not requested", name ? name : "");
    }

private:
    Kiv::DataMgr::ResponseLoader mLoader;
};

} // namespace

WorldModule::~WorldModule() { releaseLoaders(); }

void WorldModule::init()
{
    NavigationManager::create();
    createPhysicsWorld();
    Kiv::Base::DecayGridSet::create(1);
    setDefinitionPoolOps(Kiv::DataMgr::definitionPoolOps());
    if (!initGameplayWorld(mBlockSize, mpRegistration, (mFlags & kWorldDefaultQueue) != 0, mReservedBytes,
                           mPoolBytes))
        KIV_LOG(Kiv::Base::kLogWarning, "World: the world queues were not made (dispatch is off)");
    ResponseRuleSystem::create();
}

void WorldModule::shutdown()
{
    ResponseRuleSystem::destroy();
    shutdownGameplayWorld();
    destroyPhysicsWorld();
    NavigationManager::destroy();
}

void WorldModule::startModule() { markWorldBlock(); }

void WorldModule::stopModule() { resetWorld(); }

bool WorldModule::connect()
{
    mpDataCore = Kiv::DataMgr::findDataCoreModule();
    Kiv::DataMgr::Scheduler* scheduler = mpDataCore ? mpDataCore->scheduler() : nullptr;
    if (!scheduler) {
        KIV_LOG(Kiv::Base::kLogWarning, "World: no data core to connect to; no stores made");
        return false;
    }
    releaseLoaders();
    DefinitionPools* pools = getDefinitionPools();
    ResponseRuleSystem* rules = ResponseRuleSystem::instance();

    mpDefinitionLoader = new Kiv::DataMgr::DefinitionLoader(scheduler, mpDataCore->bundleTable());
    if (pools)
        pools->setLoader(mpDefinitionLoader);
    mpResponseLoader = new ResponseLoaderSource(scheduler);
    if (rules)
        rules->database().setDocumentSource(mpResponseLoader);

    scheduler->addStore(new Kiv::DataMgr::DefinitionStore(pools));
    scheduler->addStore(new Kiv::DataMgr::ResponseStore(rules, &ResponseRuleSystem::loadFromStore));
    return true;
}

void WorldModule::disconnect() { releaseLoaders(); }

void WorldModule::releaseLoaders()
{
    // Uninstalled only where they are still this module's.
    DefinitionPools* pools = getDefinitionPools();
    if (mpDefinitionLoader && pools && pools->loader() == mpDefinitionLoader)
        pools->clearLoader();
    ResponseRuleSystem* rules = ResponseRuleSystem::instance();
    if (mpResponseLoader && rules && rules->database().documentSource() == mpResponseLoader)
        rules->database().setDocumentSource(nullptr);
    delete mpDefinitionLoader;
    mpDefinitionLoader = nullptr;
    delete mpResponseLoader;
    mpResponseLoader = nullptr;
}

WorldModule* createWorldModule(uint32_t blockSize, ComponentRegistrationCallback registration, uint32_t flags,
                               uint32_t reservedBytes, uint32_t poolBytes)
{
    auto* module = new WorldModule(blockSize, registration, flags, reservedBytes, poolBytes);
    Kiv::Base::registerModule(module);
    return module;
}

} // namespace Kiv::Gameplay
