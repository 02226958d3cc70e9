#include "Testing/Scenarios/RoleWorld.h"

#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldSetup.h"
#include "Testing/Scenarios/TestAttributeSchema.h"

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
    Kiv::Solvane::registerComponentTypes(registry);
    if (gFixtureTypes)
        gFixtureTypes(registry);
}

} // namespace

RoleWorld::RoleWorld(Kiv::Solvane::GameRole role, const RoleWorldOptions& options) : mRole(role)
{
    using namespace Kiv::Gameplay;
    setDefinitionPoolOps(Kiv::DataMgr::definitionPoolOps());
    gFixtureCapacities = options.mpCapacities;
    gFixtureTypes = options.mpFixtureTypes;
    // The answer is about the world's worker queues, which tests do without.
    static_cast<void>(initGameplayWorld(options.mBlockBytes, &registerWithFixture, false, options.mDefinitionBytes,
                                        options.mDefinitionBytes));
    gFixtureCapacities = nullptr;
    gFixtureTypes = nullptr;
    mbReady = Kiv::Solvane::startRole(role, options.mbHasConfig ? options.mConfig : Kiv::Solvane::roleWorldConfig());
    if (options.mbSession) {
        Kiv::Solvane::startSession(role);
        mbSession = true;
        // A fixture's schema made before the world stays the world's.
        restoreTestAttributeSchema();
    }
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
