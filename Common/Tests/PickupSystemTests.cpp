// The pickup spawn service with the game's real blocks on a headless level
// (the spawn block stands in: it records what it was asked and creates a
// plain actor): one pickup per request with the value and the spawn lock,
// the reset of the request, the end when every hero is down, and the
// pickup value callbacks.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/EnhancementPickups.h"
#include "Common/Behaviors/LevelLogic/PickupSystem.h"
#include "Common/Behaviors/PickupValue.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ActorSelection.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// One entry per run of the spawn block. The values are evaluated while the block runs, so they
// keep the request as it stood then, even though the request variables are back at 0 by the time a
// test looks.
struct Spawned {
    uint32_t kind;
    int32_t archetype;
    Kiv::Math::Vector3 position;
    float radius;
    bool random;
    G::CActor* actor;
};

// The registered factory is a plain function pointer and can't carry the fixture's world, so the
// block reaches it through this global. It is set only while a fixture lives.
Testing::ContentWorld* gWorld = nullptr;

std::vector<Spawned>& spawned()
{
    // The list outlives each test, so the fixture's constructor empties it, and a test that counts
    // again clears it first.
    static std::vector<Spawned> list;
    return list;
}

// Records the request it was built for and creates a plain actor into the
// run's selection.
class StandInSpawn : public G::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(G::LevelLogicRunContext& context) override
    {
        // The initialisers fill Spawned by position, so the order must follow its fields: the
        // params' mArchetype lands in kind, and the evaluated mActor in archetype.
        Spawned entry{mParams.mArchetype, G::evaluateInt(mParams.mActor, context),
                      mParams.mPosition.evaluate(context, nullptr), mParams.mNavRadius,
                      mParams.hasFlag(G::kSpawnRandomOnNavMesh), gWorld ? gWorld->addActor() : nullptr};
        // The actor joins a selection only if the params ask for it and the context yields one.
        // This block gives the actor neither a value nor a lock, so finding them on it shows that
        // the service's other steps reached it.
        if (entry.actor && mParams.hasFlag(G::kSpawnAddToActorSet))
            if (G::ActorSelection* selection = mParams.selection(G::BlockContextRef(context)))
                selection->add(entry.actor);
        // The entry is kept even when no actor was made, so the list's size counts spawn requests.
        // Tests check the actor pointer separately.
        spawned().push_back(entry);
        return G::kBlockDone;
    }
    G::LevelSpawnActorParams mParams;
};

class PickupSystemTest : public ::testing::Test {
protected:
    // The order matters: the world and its level come first, then the buff descriptor, then the
    // block factories, and last the definitions that are linked, folded and registered.
    PickupSystemTest()
    {
        gWorld = &mWorld;
        spawned().clear();
        mWorld.addLevel();
        // An ASSERT can't be used in a constructor because it returns from the function, so a
        // failed load is reported here and the test still runs on.
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors({{"Buff_Pickup_SpawnLock", 0, 1u, true}}));
        // The level's blocks of the game, but the spawn stands in: the
        // session's level-logic blocks are registered again in front of it.
        G::LevelLogicBlockRegistry::clear();
        // The clear above dropped all level-logic factories, so the spawn block and the game's own
        // rows both have to be put back before any logic starts.
        G::LevelLogicBlockRegistry::registerFactory(hashFnv1a("LB_SpawnActor"),
                                                    &G::makeLevelLogicBlock<StandInSpawn, G::LevelSpawnActorParams>);
        // The table also holds rows without a level-logic factory. They are skipped, so no null
        // factory gets registered.
        for (const GameBlockRow& row : gameBlockTable())
            if (row.mpLevel)
                G::LevelLogicBlockRegistry::registerFactory(row.mKey, row.mpLevel);
        EnhancementPickups::linkDefinitions();
        PickupSystem::linkDefinitions();
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerAll();
    }
    // The registries are global and would leak into the next test. The body runs before mWorld is
    // destroyed, so gWorld is null before the world it points to goes away.
    ~PickupSystemTest() override
    {
        Testing::clearRegistries();
        gWorld = nullptr;
    }

    // Creates the logic component on the level and starts the service by the hash of its
    // definition name. The result is null if the component could not be made, so callers assert on
    // it. The weak handle is kept for checking later whether the component still exists.
    G::CLevelLogic* start()
    {
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, hashFnv1a(PickupSystem::kDefinitionName));
        mHandle = G::WeakHandle(logic);
        return logic;
    }
    // Fires on all level logics instead of on the one from start(), so it can still be called
    // after the service has ended.
    void raise(uint32_t event)
    {
        G::LevelEventArgs arguments;
        G::CLevelLogic::fireOnAll(event, &arguments);
    }
    // Only fills in the request variables; nothing spawns until kSpawnRequestEvent is raised.
    void request(float x, float y, float z, int32_t archetype, int32_t value)
    {
        LevelVariables::setFloat(PickupSystem::kRogueVar_PickupSpawnX, x);
        LevelVariables::setFloat(PickupSystem::kRogueVar_PickupSpawnY, y);
        LevelVariables::setFloat(PickupSystem::kRogueVar_PickupSpawnZ, z);
        // An archetype of 0 means "leave it alone", which lets a test show that the one from the
        // previous request is used again.
        if (archetype != 0)
            LevelVariables::setInt(PickupSystem::kRogueVar_PickupSpawnArchetype, archetype);
        LevelVariables::setInt(PickupSystem::kRogueVar_PickupSpawnValue, value);
    }

    Testing::ContentWorld mWorld;
    // A weak handle resolves to null once the component is gone, where a raw pointer would dangle.
    G::WeakHandle mHandle;
};

TEST_F(PickupSystemTest, EachRequestSpawnsOnePickupWithItsValueAndLockThenTheRequestIsCleared)
{
    ASSERT_NE(start(), nullptr);
    // The hash is unsigned but the variable holds an int. Both sides of the later comparisons go
    // through the same cast, so a hash above the int range still matches.
    const int32_t coin = static_cast<int32_t>(hashFnv1a("*DragonCoinPickup*"));
    struct Case {
        float x, y, z;
        int32_t archetype; // 0: not set this time
        int32_t value;
        int32_t expectedArchetype;
    };
    const Case cases[] = {
        {4.0f, 0.5f, -2.0f, coin, 7, coin},
        {-1.0f, 0.0f, 3.0f, 0, 2, coin}, // only the position: the archetype repeats
    };
    // Both cases run against the same service, and their order counts: the second sets no
    // archetype and expects the coin that the first one left behind.
    for (const Case& c : cases) {
        spawned().clear();
        request(c.x, c.y, c.z, c.archetype, c.value);
        raise(PickupSystem::kSpawnRequestEvent);
        ASSERT_EQ(spawned().size(), 1u);
        const Spawned& pickup = spawned()[0];
        EXPECT_EQ(pickup.kind, Archetype::kPickupActor);
        EXPECT_EQ(pickup.archetype, c.expectedArchetype);
        EXPECT_FLOAT_EQ(pickup.position.x, c.x);
        EXPECT_FLOAT_EQ(pickup.position.y, c.y);
        EXPECT_FLOAT_EQ(pickup.position.z, c.z);
        EXPECT_FLOAT_EQ(pickup.radius, 1.5f);
        EXPECT_TRUE(pickup.random);
        ASSERT_NE(pickup.actor, nullptr);
        // The value was handed to the actor before the reset, since the request variable itself
        // reads 0 below.
        EXPECT_EQ(PickupValue::read(pickup.actor), c.value);
        EXPECT_EQ(G::getBuffStacks(pickup.actor, hashFnv1a("Buff_Pickup_SpawnLock")), 1);
        // Cleared: the position and value back to 0, the archetype kept.
        EXPECT_EQ(LevelVariables::getFloat(PickupSystem::kRogueVar_PickupSpawnX, -1.0f), 0.0f);
        // The fallback of -1 would come back if the variable did not exist, so reading 0 proves
        // that the reset wrote it.
        EXPECT_EQ(LevelVariables::getFloat(PickupSystem::kRogueVar_PickupSpawnY, -1.0f), 0.0f);
        EXPECT_EQ(LevelVariables::getFloat(PickupSystem::kRogueVar_PickupSpawnZ, -1.0f), 0.0f);
        EXPECT_EQ(LevelVariables::getInt(PickupSystem::kRogueVar_PickupSpawnValue, -1), 0);
        EXPECT_EQ(LevelVariables::getInt(PickupSystem::kRogueVar_PickupSpawnArchetype, 0), coin);
    }

    // A request without a position lands near the origin.
    spawned().clear();
    // Nothing was set since the last reset, so this request runs on the zeroed position and value
    // with the coin archetype still in place.
    raise(PickupSystem::kSpawnRequestEvent);
    ASSERT_EQ(spawned().size(), 1u);
    EXPECT_FLOAT_EQ(spawned()[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(spawned()[0].position.z, 0.0f);
    EXPECT_EQ(PickupValue::read(spawned()[0].actor), 0);
}

TEST_F(PickupSystemTest, StartingClearsTheRequestAndEveryHeroDownEndsTheService)
{
    // The request is made before the service exists, so the zeros read after start() come from the
    // start itself and not from a handled event.
    request(9.0f, 1.0f, 8.0f, 5, 3);
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(LevelVariables::getFloat(PickupSystem::kRogueVar_PickupSpawnX, -1.0f), 0.0f);
    EXPECT_EQ(LevelVariables::getInt(PickupSystem::kRogueVar_PickupSpawnValue, -1), 0);
    // The start keeps the archetype just as the reset after a spawn does: 5 stays 5.
    EXPECT_EQ(LevelVariables::getInt(PickupSystem::kRogueVar_PickupSpawnArchetype, 0), 5);
    raise(PickupSystem::kSpawnRequestEvent);
    EXPECT_EQ(spawned().size(), 1u);

    raise(PickupSystem::LogicEvent_OnAllHeroesDown);
    // The service is checked only after a full world frame has run. The frame number moves on by
    // one from the current one.
    G::beginWorldFrame(100, 100, G::getFrameNumber() + 1, 0.1f, 0.1f);
    G::updateWorld();
    G::lateUpdateWorld();
    EXPECT_EQ(mHandle.resolve(), nullptr);
    // Drops the pickup spawned earlier in this test, so an empty list can only mean that the last
    // request went unanswered.
    spawned().clear();
    raise(PickupSystem::kSpawnRequestEvent);
    EXPECT_TRUE(spawned().empty()) << "the service is gone";
}

// The order the reset writes the request variables in, as created.
std::vector<uint32_t>& writes()
{
    static std::vector<uint32_t> keys;
    return keys;
}

// A factory that logs the name hash from the params when a block is created, not when it runs. It
// reads the params as ModifyVariableParams, so it may be registered only for the modify blocks.
// The block it returns is a plain one built without params, so no variable changes.
G::LevelLogicBlock* recordWrite(const void* params)
{
    if (params)
        writes().push_back(static_cast<const G::ModifyVariableParams*>(params)->mNameHash);
    return G::makeLevelLogicBlock<G::LevelLogicBlock>(nullptr);
}

TEST_F(PickupSystemTest, TheResetWritesXZYThenTheValue)
{
    writes().clear();
    // Removes the fixture's factories too, leaving just the two modify blocks, both of which go to
    // recordWrite.
    G::LevelLogicBlockRegistry::clear();
    for (const char* name : {"LB_ModifyFloat", "LB_ModifyInt"})
        G::LevelLogicBlockRegistry::registerFactory(hashFnv1a(name), &recordWrite);
    // Starting the service is enough to create the blocks; no request is raised, yet the write for
    // the pickup's value is in the list as well.
    ASSERT_NE(start(), nullptr);
    using namespace PickupSystem;
    // The reset node, then the request's hand-over of the value.
    EXPECT_EQ(writes(), (std::vector<uint32_t>{kRogueVar_PickupSpawnX, kRogueVar_PickupSpawnZ, kRogueVar_PickupSpawnY,
                                               kRogueVar_PickupSpawnValue, PickupValue::kScriptVar_PickupValue}));
}

TEST_F(PickupSystemTest, ValueCallbacksReadThePickupsVariableOrZero)
{
    G::CActor* pickup = mWorld.addActor();
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(PickupValue::intValue(pickup).asInt(), 0) << "no variables yet";
    EXPECT_EQ(PickupValue::intValue(nullptr).asInt(), 0);
    G::BehaviorMemory* memory = G::getOrAddScriptMemory(pickup);
    ASSERT_NE(memory, nullptr);
    const int32_t value = 12;
    // The variable's cell is raw memory, so the four bytes of the int are copied in. Passing true
    // makes the lookup add the variable, which this pickup does not have yet.
    std::memcpy(memory->find(PickupValue::kScriptVar_PickupValue, true), &value, sizeof value);
    EXPECT_EQ(PickupValue::intValue(pickup).asInt(), 12);
    // The float callback converts the stored int, giving 12.0. Reading the same bits as a float
    // would give about 1.7e-44.
    EXPECT_FLOAT_EQ(PickupValue::floatValue(pickup).asFloat(), 12.0f);
}

} // namespace
} // namespace Kiv::Solvane
