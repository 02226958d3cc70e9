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
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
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

constexpr uint32_t kListener = Kiv::Base::hashFnv1a("Test_EncounterListener");

std::vector<uint32_t>& heard()
{
    static std::vector<uint32_t> events;
    return events;
}

uint32_t note(G::LevelLogicRunContext&, int32_t event)
{
    heard().push_back(static_cast<uint32_t>(event));
    return 1;
}

void buildListener(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    for (uint32_t event : {EncounterIds::encounterSpawner_AllEnemiesDefeated, EncounterIds::waveEventId(0),
                           EncounterIds::waveEventId(1)}) {
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
        G::CallbackParams params;
        params.setCallback(&note, static_cast<int32_t>(event));
        if (node)
            node->mBlocks.append(G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &params));
    }
    G::ScratchArena::close(&scope);
}

class EncounterRun {
public:
    EncounterRun()
    {
        heard().clear();
        Testing::MapSpec map;
        map.goalBase = 1;
        map.goalSpread = 0;
        Testing::EncounterSource source;
        source.map(EncounterWorld::kMapName, map); // no enemy entries
        mLoaded = mWorld.load(source.text());
        registerSharedBlocks();
        registerAuthorityBlocks();
        G::LevelLogicDefinitionRegistry::registerAll();
        G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
        instantiate(kListener);
    }
    ~EncounterRun()
    {
        Testing::clearRegistries();
        heard().clear();
    }

    G::WeakHandle instantiate(uint32_t definition)
    {
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, definition);
        return G::WeakHandle(logic);
    }
    void frame(float delta)
    {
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
        EXPECT_EQ(heard(), (std::vector<uint32_t>{EncounterIds::waveEventId(0)}));
        EXPECT_EQ(run.mWorld.lines(Kiv::Base::kLogWarning).size(), 1u); // nothing to compose

        run.raiseOnAll(end);
        for (int i = 0; i < 5; ++i)
            run.frame(0.1f);
        EXPECT_EQ(heard(), (std::vector<uint32_t>{EncounterIds::waveEventId(0),
                                                  EncounterIds::encounterSpawner_AllEnemiesDefeated}));
        EXPECT_EQ(LevelVariables::getInt(EncounterIds::kScriptVar_EncounterBuilder_CommonCount, -1), 0);
        EXPECT_EQ(logic.resolve(), nullptr);
    }
}

} // namespace
} // namespace Kiv::Solvane
