#include "Testing/Scenarios/RoleWorld.h"

#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldSetup.h"
#include "KivBase/Log/Log.h"
#include "KivRTTI/Data/DefinitionPool.h"

namespace Kiv::Testing {

namespace {

// The world set-up takes a plain callback: the fixture's overrides wait here
// while it runs.
void (*gFixtureCapacities)(Kiv::Gameplay::ComponentRegistry&) = nullptr;
void (*gFixtureTypes)(Kiv::Gameplay::ComponentRegistry&) = nullptr;

void registerWithFixture(Kiv::Gameplay::ComponentRegistry& registry)
{
    if (gFixtureCapacities)
        gFixtureCapacities(registry);
    // A callback that registered the types itself (one ending with the
    // game's registration) already made the table.
    if (registry.typeCount() == 0)
        Kiv::Solvane::registerComponentTypes(registry);
    if (gFixtureTypes)
        gFixtureTypes(registry);
}

bool loadDefinitions(const std::string& blob)
{
    Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    Kiv::Gameplay::DefinitionPool* pool = pools ? pools->pool(0) : nullptr;
    if (pool && pool->loadBlob(blob.data(), blob.size()))
        return true;
    KIV_LOG(Kiv::Base::kLogError, "RoleWorld: the definition blob (%zu bytes) did not load", blob.size());
    return false;
}

} // namespace

RoleWorld::RoleWorld(Kiv::Solvane::GameRole role, const RoleWorldOptions& options) : mRole(role)
{
    using namespace Kiv::Gameplay;
    setDefinitionPoolOps(Kiv::DataMgr::definitionPoolOps());
    gFixtureCapacities = options.mpCapacities;
    gFixtureTypes = options.mpTestTypes;
    // The answer is about the world's worker queues, which tests do without.
    static_cast<void>(initGameplayWorld(options.mBlockBytes, &registerWithFixture, false, options.mDefinitionBytes,
                                        options.mDefinitionBytes));
    gFixtureCapacities = nullptr;
    gFixtureTypes = nullptr;
    mbReady = Kiv::Solvane::startRole(role, options.mbHasConfig ? options.mConfig : Kiv::Solvane::roleWorldConfig());
    if (options.mbSession) {
        Kiv::Solvane::startSession(role);
        mbSession = true;
    }
    if (mbReady && !options.mDefinitionBlob.empty())
        mbReady = loadDefinitions(options.mDefinitionBlob);
}

RoleWorld::~RoleWorld()
{
    using namespace Kiv::Gameplay;
    if (mbSession)
        Kiv::Solvane::stopSession(mRole);
    Kiv::Solvane::stopRole(mRole);
    resetWorld();
    shutdownGameplayWorld();
    setDefinitionPoolOps(nullptr);
}

} // namespace Kiv::Testing
