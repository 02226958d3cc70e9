// The generated encounter run with the game's real blocks on a headless
// level: without enemies it waits on wave 0 until another logic ends it,
// forced or gracefully; either way it announces the end to every level
// logic, puts the rank totals back to 0 and removes itself.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_EncounterBuilder.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/EncounterFixture.h"
#include "Common/Tests/EncounterWorld.h"
#include "Common/Tests/EventListener.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/WorldSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Testing::EncounterWorld;
using Testing::heardEvents;

// Runs the registered Rogue_EncounterBuilder logic frame by frame and watches it in three ways:
// the events a second logic records, the integers in its own variable table, and whether its weak
// handle still resolves. EncounterRun owns the world and starts the listener before a test starts
// the encounter, so the wave 0 event is recorded too. Enemies and setOwn play the spawner's part
// by filling the tagged actor set and writing the remaining count. The recorded events sit in one
// shared list, which each run empties at both ends.
constexpr uint32_t kListener = Kiv::Base::hashFnv1a("Test_EncounterListener");

// Wave 2 is listed although no test expects it: a wave too many then shows up as an extra entry
// and breaks the exact list comparisons.
void buildListener(G::CLevelLogic* logic)
{
    Testing::buildEventListener(logic, {EncounterIds::encounterSpawner_AllEnemiesDefeated, EncounterIds::waveEventId(0),
                                        EncounterIds::waveEventId(1), EncounterIds::waveEventId(2),
                                        EncounterIds::EndOfWaveReward});
}

class EncounterRun {
public:
    explicit EncounterRun(int32_t kind = 1) : mWorld(kind)
    {
        heardEvents().clear();
        Testing::MapSpec map;
        map.goalBase = 1;
        map.goalSpread = 0;
        Testing::EncounterSource source;
        source.map(EncounterWorld::kMapName, map); // no enemy entries
        // ASSERT macros cannot be used in a constructor, so the error text is kept and the tests
        // assert that it is empty.
        mLoaded = mWorld.load(source.text());
        // The definition has to be registered before instantiate starts a logic from its hash.
        G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
        instantiate(kListener);
    }
    ~EncounterRun()
    {
        heardEvents().clear();
    }

    // Returns a weak handle because the encounter removes itself when it ends; a raw pointer would
    // dangle there. A failed creation gives a handle made from null, which callers notice through
    // resolve().
    G::WeakHandle instantiate(uint32_t definition)
    {
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, definition);
        return G::WeakHandle(logic);
    }
    void frame(float delta)
    {
        // delta is in seconds and the clock takes whole milliseconds, so the cast drops any
        // fraction: 0.1 becomes 100.
        const auto milliseconds = static_cast<uint64_t>(delta * 1000.0f);
        G::beginWorldFrame(milliseconds, milliseconds, G::getFrameNumber() + 1, delta, delta);
        G::updateWorld();
        G::lateUpdateWorld();
    }
    void raiseOnAll(uint32_t event)
    {
        G::LevelEventArgs arguments;
        G::CLevelLogic::fireOnAll(event, &arguments);
    }

    EncounterWorld mWorld;
    std::string mLoaded;
};

// Gives -99 when the logic is gone or holds no such key, so a missing variable cannot pass for a
// stored 0. The table hands out an untyped pointer, hence the copy into an int32_t.
int32_t ownInt(G::WeakHandle& handle, uint32_t key)
{
    auto* logic = G::componentAs<G::CLevelLogic>(handle.resolve());
    const void* stored = logic ? logic->mVariables.find(key, false) : nullptr;
    int32_t value = -99;
    if (stored)
        std::memcpy(&value, stored, sizeof value);
    return value;
}

TEST(EncounterRun, WithoutEnemiesItWaitsUntilEndedForcedOrGracefully)
{
    // Ending the encounter removes its logic, so each end event gets a whole new run.
    for (const uint32_t end : {EncounterIds::encounterSpawner_ForceEndEncounter,
                               EncounterIds::encounterSpawner_GracefulEndEncounter}) {
        SCOPED_TRACE(Testing::hexDigits(end));
        EncounterRun run;
        ASSERT_EQ(run.mLoaded, "");
        G::WeakHandle logic = run.instantiate(Kiv::Base::hashFnv1a("Rogue_EncounterBuilder"));
        ASSERT_NE(logic.resolve(), nullptr);
        run.raiseOnAll(EncounterIds::LevelLogic_OnInstantiated);
        for (int i = 0; i < 5; ++i)
            run.frame(0.1f);
        EXPECT_EQ(ownInt(logic, EncounterIds::encounterSpawner_CurrentWave), 0);
        EXPECT_EQ(ownInt(logic, EncounterIds::encounterSpawner_LastTriggeredWave), 0);
        EXPECT_EQ(ownInt(logic, EncounterIds::encounterSpawner_TotalEncounterEnemies), 0);
        EXPECT_EQ(heardEvents(), (std::vector<uint32_t>{EncounterIds::waveEventId(0)}));
        EXPECT_EQ(run.mWorld.lines(Kiv::Base::kLogWarning).size(), 1u); // nothing to compose

        run.raiseOnAll(end);
        for (int i = 0; i < 5; ++i)
            run.frame(0.1f);
        // The list was not cleared after the first half, so this also proves that no second wave
        // event came and that the end was announced exactly once.
        EXPECT_EQ(heardEvents(), (std::vector<uint32_t>{EncounterIds::waveEventId(0),
                                                        EncounterIds::encounterSpawner_AllEnemiesDefeated}));
        // The default of -1 differs from the expected 0, so the check fails if the variable was
        // never written.
        EXPECT_EQ(LevelVariables::getInt(EncounterIds::kScriptVar_EncounterBuilder_CommonCount, -1), 0);
        EXPECT_EQ(logic.resolve(), nullptr);
    }
}

// Stand-ins for spawned enemies: actors of the encounter's tracked set.
struct Enemies {
    explicit Enemies(EncounterRun& run) : mpRun(&run)
    {
        mpSet = G::componentAs<G::CActorSet>(G::createComponent(run.mWorld.world().mpLevel, G::CActorSet::sTypeIndex));
        // The tag marks this set as the encounter's enemies; an actor has to be in it for its
        // death to count towards clearing the wave.
        if (mpSet)
            G::setSlotTag(mpSet, EncounterIds::encounterSpawner_Enemies);
    }
    G::CActor* add()
    {
        auto* actor = G::componentAs<G::CActor>(G::createComponent(mpRun->mWorld.world().mpLevel, G::CActor::sTypeIndex));
        if (actor && mpSet)
            mpSet->add(actor);
        return actor;
    }
    // The flag changes before the event goes out, so whoever handles the death already sees the
    // new state. The actor is neither destroyed nor taken out of the set here. The event carries a
    // null second actor, and its direction points to a local that lives only until this returns.
    static void kill(G::CActor* actor)
    {
        const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
        G::changeWorldFlags(actor, 0x800, true);
        Kiv::Base::gGameEventBus.publish(G::kEventOnActorDeath, actor, static_cast<G::CActor*>(nullptr), int32_t(0),
                                         0.0f, static_cast<const void*>(&direction));
    }
    EncounterRun* mpRun;
    G::CActorSet* mpSet = nullptr;
};

// The writing counterpart of ownInt; it does nothing once the logic is gone.
void setOwn(G::WeakHandle& handle, uint32_t key, int32_t value)
{
    if (auto* logic = G::componentAs<G::CLevelLogic>(handle.resolve()))
        G::ScriptVariables::applyToTable(&logic->mVariables, 1, key, value);
}

TEST(EncounterRun, ClearedWavesAdvanceAndTheLastDeathFinishesTheRoom)
{
    using namespace EncounterIds;
    for (const int32_t kind : {1, 10}) {
        SCOPED_TRACE(kind);
        EncounterRun run(kind);
        ASSERT_EQ(run.mLoaded, "");
        G::WeakHandle logic = run.instantiate(Kiv::Base::hashFnv1a("Rogue_EncounterBuilder"));
        run.raiseOnAll(LevelLogic_OnInstantiated);
        run.frame(0.1f);
        Enemies enemies(run);
        G::CActor* first = enemies.add();
        G::CActor* second = enemies.add();
        ASSERT_TRUE(first && second);
        // Wave 0's two are out; one enemy of the encounter is still to come.
        setOwn(logic, encounterSpawner_RemainingEncounterEnemies, 1);
        Enemies::kill(first);
        // Read without a frame in between: the first of two deaths must not request the next wave.
        EXPECT_EQ(ownInt(logic, encounterSpawner_RequestedWave), 0); // one still lives
        Enemies::kill(second);
        run.frame(0.1f);
        EXPECT_EQ(ownInt(logic, encounterSpawner_RequestedWave), 1);
        // Both kinds reach wave 1 here, but for kind 10 only the number has moved on: its wave 1
        // event is held back until the reward is picked.
        EXPECT_EQ(ownInt(logic, encounterSpawner_CurrentWave), 1);
        if (kind == 10) {
            // A hub waits for the end-of-wave reward to be picked.
            EXPECT_EQ(heardEvents(), (std::vector<uint32_t>{waveEventId(0), EndOfWaveReward}));
            run.raiseOnAll(EndOfWaveRewardPicked);
            run.frame(0.1f);
            EXPECT_EQ(heardEvents(), (std::vector<uint32_t>{waveEventId(0), EndOfWaveReward, waveEventId(1)}));
        } else {
            EXPECT_EQ(heardEvents(), (std::vector<uint32_t>{waveEventId(0), waveEventId(1)}));
        }
        EXPECT_EQ(ownInt(logic, encounterSpawner_LastTriggeredWave), 1);

        // The last enemy dies: the encounter count is 0, so the room finishes
        // after its slow-motion beat.
        G::CActor* last = enemies.add();
        setOwn(logic, encounterSpawner_RemainingEncounterEnemies, 0);
        // Emptied so that what is found below can only come from the last death.
        heardEvents().clear();
        Enemies::kill(last);
        // Ten frames of 0.1 make one second, enough to outlast the beat before the finish.
        for (int i = 0; i < 10; ++i)
            run.frame(0.1f);
        // This has to be an ASSERT, since back() on an empty vector is undefined. Only the final
        // event is pinned; others may come before it.
        ASSERT_FALSE(heardEvents().empty());
        EXPECT_EQ(heardEvents().back(), encounterSpawner_AllEnemiesDefeated);
        EXPECT_EQ(logic.resolve(), nullptr);
    }
}

} // namespace
} // namespace Kiv::Solvane
