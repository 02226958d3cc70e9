#include "Testing/Scenarios/RoleWorld.h"

#include "Common/DesignData/CompanionValues.h"

#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldSetup.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "Common/Statics/SessionGlobals.h"
#include "Testing/ShippedData.h"

#include <algorithm>

namespace Kiv::Testing {

namespace {

// The world set-up takes a plain callback: the fixture's callbacks wait here
// while it runs.
void (*gFixtureCapacities)(Kiv::Gameplay::ComponentRegistry&) = nullptr;
void (*gFixtureComponentTypes)(Kiv::Gameplay::ComponentRegistry&) = nullptr;
void (*gFixtureTestTypes)(Kiv::Gameplay::ComponentRegistry&) = nullptr;

void registerWithFixture(Kiv::Gameplay::ComponentRegistry& registry)
{
    if (gFixtureCapacities)
        gFixtureCapacities(registry);
    if (gFixtureComponentTypes)
        gFixtureComponentTypes(registry);
    // A capacity callback that registered the types itself (one ending with
    // the game's registration) already made the table.
    else if (registry.typeCount() == 0)
        Kiv::Solvane::registerComponentTypes(registry);
    if (gFixtureTestTypes)
        gFixtureTestTypes(registry);
}

// Whether the world's table holds the game's types. A capacity callback that
// registers types of its own without ending with the game's registration
// leaves them out, and the game's classes would keep the type indices of an
// earlier world (another type's pool, or none).
bool holdsGameTypes()
{
    const Kiv::Gameplay::ComponentType* actor = Kiv::Gameplay::getComponentType(Kiv::Gameplay::CActor::sTypeIndex);
    if (actor && actor->mNameHash == Kiv::Base::hashFnv1a("CActor"))
        return true;
    KIV_LOG(Kiv::Base::kLogError, "RoleWorld: the fixture's registration left out the game's component types");
    return false;
}

// The response documents the response player asks for, read from the
// shipped data as the program's data core reads them, into the rule system.
class ShippedResponseSource : public Kiv::Gameplay::ResponseDocumentSource {
public:
    void requestDocument(const char* name, uint32_t) override
    {
        std::string hashed;
        std::string bytes;
        Kiv::Gameplay::ResponseRuleSystem* rules = Kiv::Gameplay::ResponseRuleSystem::instance();
        if (!name || !rules || !readShippedFile(name, hashed, bytes) ||
            !Kiv::Gameplay::ResponseRuleSystem::loadFromStore(rules, name, bytes.data(), bytes.size()))
            KIV_LOG(Kiv::Base::kLogError, "RoleWorld: the response document %s did not load", name ? name : "");
    }
};

ShippedResponseSource gShippedResponses;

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
    gFixtureComponentTypes = options.mpComponentTypes;
    gFixtureTestTypes = options.mpTestTypes;
    // The answer is about the world's worker queues, which most fixtures do
    // without.
    const uint32_t definitionBytes =
        options.mbShippedData ? std::max(options.mDefinitionBytes, kShippedDefinitionBytes) : options.mDefinitionBytes;
    const bool queues = initGameplayWorld(options.mBlockBytes, &registerWithFixture, options.mbWorkerQueues,
                                          definitionBytes, definitionBytes);
    gFixtureCapacities = nullptr;
    gFixtureComponentTypes = nullptr;
    gFixtureTestTypes = nullptr;
    // The level's and actors' lights go to the light manager, which the
    // presentation module makes before the game's client side starts.
    if (role != Kiv::Solvane::GameRole::kServer && !Kiv::Rasterizer::getLightManager()) {
        Kiv::Rasterizer::createLightManager();
        mbLightManager = true;
    }
    mbReady = Kiv::Solvane::startRole(role, options.mbHasConfig ? options.mConfig : Kiv::Solvane::roleWorldConfig()) &&
              (queues || !options.mbWorkerQueues) && (options.mpComponentTypes || holdsGameTypes());
    if (options.mbSession && !options.mpComponentTypes) {
        Kiv::Solvane::startSession(role);
        mbSession = true;
    }
    if (mbReady && options.mbShippedData) {
        mbShippedData = true;
        mbReady = loadShippedDefinitions(0);
        // The response rules, which the program's world module makes and
        // its data core fills when the level's response player asks.
        if (!ResponseRuleSystem::instance()) {
            mbResponseRules = ResponseRuleSystem::create() != nullptr;
            if (mbResponseRules)
                ResponseRuleSystem::instance()->database().setDocumentSource(&gShippedResponses);
        }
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
    // The session's player slots hold handles into this world's memory; a
    // later world in the same process must not resolve them.
    Kiv::Solvane::SessionGlobals::instance().reset();
    shutdownGameplayWorld();
    setDefinitionPoolOps(nullptr);
    if (mbResponseRules)
        ResponseRuleSystem::destroy();
    if (mbShippedData) {
        Kiv::Solvane::CompanionValues::instance().clear();
        unmountShippedData();
    }
    if (mbLightManager)
        Kiv::Rasterizer::destroyLightManager();
}

} // namespace Kiv::Testing
