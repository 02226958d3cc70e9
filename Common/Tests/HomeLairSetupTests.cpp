// The home lair's set-up logic keeps heroes in play: players' actors that
// arrive dead and never came into play, and dead heroes, are brought back
// where they stand within 0.3 s; a hero who dies is back 0.1 s later,
// sooner than the next check; actors that are no players' stay as they are.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_HomeLairSetup.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// A player's actor (flag 0) that can be selected (flag 5).
constexpr uint64_t kPlayer = G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5;
constexpr uint64_t kSelectable = G::ActorQuery::kStateFlag5;

class Lair {
public:
    Lair()
    {
        G::setServer(true);
        mWorld.addLevel();
        mWorld.setModeI32(GameModeLayout::kModeKind, 0);
        mWorld.addMode();
        if (G::CGameSession* session = mWorld.addSession())
            session->setLevel(mWorld.mpLevel);
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors({{"Buff_Vonnel", 0, 1u, true}}));
        Testing::clearRegistries();
        for (const GameBlockRow& row : gameBlockTable()) {
            if (row.mpLevel)
                G::LevelLogicBlockRegistry::registerFactory(row.mKey, row.mpLevel);
            if (row.mpBuff)
                G::registerBuildingBlock(row.mKey, row.mpBuff);
        }
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerAll();
    }
    ~Lair()
    {
        G::setServer(false);
        Testing::clearRegistries();
    }

    // An actor with the world flags, bearing "Buff_Vonnel" when asked.
    G::CActor* actor(uint64_t flags, bool heroBuff, float x)
    {
        G::CActor* actor = mWorld.addActor(0, {x, 0.0f, 2.0f});
        if (!actor)
            return nullptr;
        // The buff first: a dead actor takes no new buff.
        const auto* descriptor =
            static_cast<const G::BuffDescriptor*>(G::findNamedDefinition(kBuffVonnel, "*AllBuffs*"));
        G::CBuffSet* set = G::findBuffSet(actor);
        if (heroBuff && descriptor && set) {
            G::BuffApplyArgs args;
            args.mpDescriptor = descriptor;
            bool created = false;
            set->applyBuff(created, args);
            EXPECT_GT(G::getBuffStacks(actor, kBuffVonnel), 0);
        }
        G::changeWorldFlags(actor, flags, true);
        return actor;
    }
    G::CLevelLogic* start()
    {
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, hashFnv1a(LairSetup::kDefinitionName));
        return logic;
    }
    // Frames of 50 ms up to the time since the start.
    void runTo(float seconds)
    {
        while (mElapsed + 0.025f < seconds) {
            G::beginWorldFrame(50, 50, G::getFrameNumber() + 1, 0.05f, 0.05f);
            G::updateWorld();
            G::lateUpdateWorld();
            G::ActionQueue::flush();
            mElapsed += 0.05f;
        }
    }
    static bool dead(G::CActor* actor) { return (G::getWorldFlags(actor) & G::kActorFlagDead) != 0; }
    static bool spawned(G::CActor* actor) { return (G::getWorldFlags(actor) & G::kActorFlagSpawned) != 0; }
    static void kill(G::CActor* actor)
    {
        const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
        G::changeWorldFlags(actor, G::kActorFlagDead, true);
        Kiv::Base::gGameEventBus.publish(G::kEventOnActorDeath, actor, static_cast<G::CActor*>(nullptr), int32_t(0),
                                         0.0f, static_cast<const void*>(&direction));
    }

    Testing::ContentWorld mWorld;
    float mElapsed = 0.0f;
};

TEST(HomeLairSetup, ActorsArrivingDeadComeIntoPlayWhereTheyStand)
{
    const struct {
        const char* what;
        uint64_t flags;
        bool heroBuff;
        bool broughtBack;
    } cases[] = {
        {"a player's actor that never came into play", kPlayer | G::kActorFlagDead, false, true},
        {"a dead hero", kPlayer | G::kActorFlagDead | G::kActorFlagSpawned, true, true},
        {"a dead actor that is no player's", kSelectable | G::kActorFlagDead, false, false},
        {"a dead actor with the hero buff that is no player's", kSelectable | G::kActorFlagDead, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lair lair;
        G::CActor* actor = lair.actor(c.flags, c.heroBuff, 3.0f);
        ASSERT_NE(actor, nullptr);
        ASSERT_NE(lair.start(), nullptr);
        lair.runTo(0.15f); // before the first check
        EXPECT_TRUE(Lair::dead(actor));
        lair.runTo(0.35f); // the first check at 0.2 s, its respawn 0.1 s later
        EXPECT_EQ(Lair::dead(actor), !c.broughtBack);
        if (c.broughtBack) {
            EXPECT_TRUE(Lair::spawned(actor));
            EXPECT_FLOAT_EQ(actor->getPosition().x, 3.0f);
            EXPECT_FLOAT_EQ(actor->getPosition().z, 2.0f);
        }
        lair.runTo(1.0f);
        EXPECT_EQ(Lair::dead(actor), !c.broughtBack);
    }
}

TEST(HomeLairSetup, AHeroWhoDiesIsBackBeforeTheNextCheck)
{
    Lair lair;
    G::CActor* hero = lair.actor(kPlayer | G::kActorFlagSpawned, true, 1.0f);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(lair.start(), nullptr);
    lair.runTo(0.25f); // just past the first check
    ASSERT_FALSE(Lair::dead(hero));
    Lair::kill(hero);
    lair.runTo(0.3f);
    EXPECT_TRUE(Lair::dead(hero));
    // 0.1 s after the death, while the check at 0.4 s would only just
    // have found it.
    lair.runTo(0.4f);
    EXPECT_FALSE(Lair::dead(hero));
    EXPECT_FLOAT_EQ(hero->getPosition().x, 1.0f);
}

} // namespace
} // namespace Kiv::Solvane
