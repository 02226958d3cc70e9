// The stations' trigger volumes with the game's real blocks on a headless
// level: where this process has authority only the local hero of slot 0
// gets an upgrade-station button (a dedicated server, which has no local
// hero, gives it to every joined hero), the shop gives it to every actor inside;
// leaving takes the button and closes that player's store.
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/HudButtonBuffs.h"
#include "Common/Behaviors/LevelLogic/StationInteraction.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/GameBlockRegistration.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// Walks actors in and out of station trigger volumes and checks who ends up with a button and
// whose store is told to close. A test starts a level logic by name, fires inside and exit events
// at it and reads the buff stacks straight after. Closing is seen from the side, by an observer on
// the action queue that notes the recipient of each force-close action. The local player slot, the
// process roles, the registries and the chapter plan live outside the fixture's members, so what a
// test sets there has to be put back for the next one.
class ClosedStores : public G::ActionDispatchObserver {
public:
    // The queue is given one observer pointer through a static call, and the destructor sets it to
    // null instead of restoring an earlier one. Keep only one of these alive at a time, and create
    // it after the steps whose actions should not be counted.
    ClosedStores() { G::ActionQueue::setDispatchObserver(this); }
    ~ClosedStores() override { G::ActionQueue::setDispatchObserver(nullptr); }
    ClosedStores(const ClosedStores&) = delete;
    ClosedStores& operator=(const ClosedStores&) = delete;
    void onApplied(const G::GameplayAction& action) override
    {
        // Other applied actions fail the cast and are skipped. Recipients are kept in the order
        // the actions were applied, which the tests compare as well as the membership.
        if (const auto* close = dynamic_cast<const ActionForceCloseStore*>(&action))
            mFor.push_back(G::ActorReference(close->mRecipient).resolve());
    }
    std::vector<G::CActor*> mFor;
};

class StationButtonTest : public ::testing::Test {
protected:
    // The descriptors are loaded and the blocks registered before the definitions are linked,
    // folded and registered, and all of that comes before any logic is started. Failures are
    // reported with EXPECT because a fatal gtest assertion cannot return from a constructor.
    StationButtonTest()
    {
        mWorld.addLevel();
        std::vector<Kiv::Testing::TestBuff> descriptors;
        for (const HudButtonBuffs::Row& row : HudButtonBuffs::kRows)
            descriptors.push_back({row.mpName, 0, 1u, true});
        // The lock has no row in the button table's loop above, so it gets its descriptor by hand;
        // the cabinet test grants it by name.
        descriptors.push_back({StationInteraction::kCabinetLockBuff, 0, 1u, true});
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
        Testing::clearRegistries();
        Testing::registerGameLevelAndBuffBlocks();
        HudButtonBuffs::linkDefinitions();
        StationInteraction::linkDefinitions();
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerAll();
        mpHero = mWorld.addActor();
        mpSecond = mWorld.addActor();
        mpStation = mWorld.addActor();
        // Only mpHero fills slot 0. mpSecond is an ordinary actor to the stations unless a test
        // changes the slot or the authority.
        G::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
    }
    ~StationButtonTest() override
    {
        // Runs before the members are destroyed, so the slot stops naming mpHero while mWorld
        // still exists.
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        Testing::clearRegistries();
    }

    // Creates a new logic component on the level for each call and starts it by the hash of its
    // name. The handle is weak, so a caller that depends on the logic checks resolve() itself.
    G::WeakHandle start(const char* name)
    {
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, hashFnv1a(name));
        return G::WeakHandle(logic);
    }
    // Fires one volume event with the visiting actor as A and the station as B. The handle is
    // resolved again on each call, and the event is dropped without a word if the logic is gone,
    // so a test that expects no button should have other proof that the logic runs.
    void volume(G::WeakHandle& logic, uint32_t event, G::CActor* actor)
    {
        G::LevelEventArgs arguments;
        arguments.mActorA = G::WeakHandle(actor);
        arguments.mActorB = G::WeakHandle(mpStation);
        if (auto* target = G::componentAs<G::CLevelLogic>(logic.resolve()))
            target->fire(event, &arguments);
    }
    // Folds a negative count into 0, so that "does not carry the buff" can be compared with 0
    // directly.
    int32_t stacks(G::CActor* actor, const char* buff)
    {
        const int32_t count = G::getBuffStacks(actor, hashFnv1a(buff));
        return count < 0 ? 0 : count;
    }

    Testing::ContentWorld mWorld;
    G::CActor* mpHero = nullptr;
    G::CActor* mpSecond = nullptr;
    G::CActor* mpStation = nullptr;
};

TEST_F(StationButtonTest, UpgradeStationsGiveTheButtonToTheLocalHeroOnlyAndTheShopToEveryone)
{
    using namespace G::LevelEvents;
    struct Case {
        const char* logic;
        const char* button;
        // Whether mpSecond, who is not the local hero, gets the button too; the same flag decides
        // below whether that actor's store is closed.
        bool secondGetsIt;
    };
    const Case cases[] = {
        {"PermaUpgradeActor_Combat", "Buff_Rogue_PermaUpgrade_Combat_ShowButton", false},
        {"PermaUpgradeActor_Vonnels", "Buff_Rogue_PermaUpgrade_Vonnels_ShowButton", false},
        {"PermaUpgradeActor_Fortune", "Buff_Rogue_PermaUpgrade_Fortune_ShowButton", false},
        {"GenericLifetimeStatViewerActor", "Buff_Rogue_LifetimeStats_ShowButton", false},
        {"GenericShopActor", "Buff_Rogue_Shop_ShowButton", true},
    };
    for (const Case& c : cases) {
        G::WeakHandle logic = start(c.logic);
        ASSERT_NE(logic.resolve(), nullptr) << c.logic;
        volume(logic, kOnVolumeInside, mpHero);
        volume(logic, kOnVolumeInside, mpSecond);
        EXPECT_EQ(stacks(mpHero, c.button), 1) << c.logic;
        EXPECT_EQ(stacks(mpSecond, c.button), c.secondGetsIt ? 1 : 0) << c.logic;

        // Created after the inside events and destroyed with each pass of the loop, so it holds
        // just the closes caused by this case's two exits.
        ClosedStores closed;
        volume(logic, kOnVolumeExit, mpSecond);
        volume(logic, kOnVolumeExit, mpHero);
        EXPECT_EQ(stacks(mpHero, c.button), 0) << c.logic;
        EXPECT_EQ(stacks(mpSecond, c.button), 0) << c.logic;
        // The second actor leaves first, so the shop must give {mpSecond, mpHero} in that order.
        // An upgrade station gives {mpHero} alone: an actor it does not serve leaves without a
        // close action.
        const std::vector<G::CActor*> expected =
            c.secondGetsIt ? std::vector<G::CActor*>{mpSecond, mpHero} : std::vector<G::CActor*>{mpHero};
        EXPECT_EQ(closed.mFor, expected) << c.logic;
    }
}

TEST_F(StationButtonTest, WithoutAuthorityEveryHeroGetsTheStationButton)
{
    // Same actor and same station as in the test above, where mpSecond got nothing. Only the
    // missing authority, together with the session, changes the answer to 1.
    mWorld.mbAuthority = false;
    ASSERT_NE(mWorld.addSession(), nullptr);
    G::WeakHandle logic = start("PermaUpgradeActor_Combat");
    volume(logic, G::LevelEvents::kOnVolumeInside, mpSecond);
    EXPECT_EQ(stacks(mpSecond, "Buff_Rogue_PermaUpgrade_Combat_ShowButton"), 1);
    // The constructor's linking step must also have defined the cabinet's lock, which has no
    // button of its own.
    EXPECT_TRUE(G::hasBuffDefinition(hashFnv1a(StationInteraction::kCabinetLockBuff)));
}

// The process's roles for one case, put back afterwards.
class RolesFor {
public:
    // The old roles are read in the initializer list, before the body overwrites them. Swapping
    // that order would save the new roles and restore nothing.
    RolesFor(bool server, bool client) : mbServer(G::isServer()), mbClient(G::isClient())
    {
        G::setServer(server);
        G::setClient(client);
    }
    ~RolesFor()
    {
        G::setServer(mbServer);
        G::setClient(mbClient);
    }
    // Not copyable, since a second copy would put the roles back at a moment of its own.
    RolesFor(const RolesFor&) = delete;
    RolesFor& operator=(const RolesFor&) = delete;

private:
    bool mbServer;
    bool mbClient;
};

TEST_F(StationButtonTest, EachRoleGivesTheStationButtonToItsOwnHeroesWithoutAnError)
{
    using namespace G::LevelEvents;
    struct Case {
        const char* what;
        bool server;
        bool client;
        bool authority;
        bool localHero;
        int32_t joined;   // heroes in the volume besides the local one
        bool joinedGetIt; // each of them gets the button
    };
    const Case cases[] = {
        {"a local host", true, true, true, true, 1, false},
        {"a dedicated server with one joined player", true, false, true, false, 1, true},
        {"a dedicated server with two joined players", true, false, true, false, 2, true},
        {"a client", false, true, false, true, 1, true},
    };
    const char* button = "Buff_Rogue_PermaUpgrade_Combat_ShowButton";
    for (const Case& c : cases) {
        RolesFor roles(c.server, c.client);
        mWorld.mbAuthority = c.authority;
        // The session is made in the first case and reused by the later ones; the roles, the
        // authority and the local hero are set anew each time.
        if (!mWorld.mpSession) {
            ASSERT_NE(mWorld.addSession(), nullptr) << c.what;
        }
        G::ActorHelpers::setLocalPlayerActor(c.localHero ? mpHero : nullptr, 0, 0);
        std::vector<G::CActor*> joined;
        // New actors for each case, so no joined hero brings a button over from the case before.
        for (int32_t i = 0; i < c.joined; ++i)
            joined.push_back(mWorld.addActor());
        // Starts after the session and actors are set up, so only messages from the station's own
        // work are judged.
        Kiv::Testing::LogCapture log;
        G::WeakHandle logic = start("PermaUpgradeActor_Combat");
        if (c.localHero)
            volume(logic, kOnVolumeInside, mpHero);
        for (G::CActor* hero : joined)
            volume(logic, kOnVolumeInside, hero);
        if (c.localHero) {
            EXPECT_EQ(stacks(mpHero, button), 1) << c.what;
        }
        for (G::CActor* hero : joined)
            EXPECT_EQ(stacks(hero, button), c.joinedGetIt ? 1 : 0) << c.what;

        // mpHero is not walked out here, so the recorded closes can be compared with the joined
        // heroes alone.
        ClosedStores closed;
        for (G::CActor* hero : joined)
            volume(logic, kOnVolumeExit, hero);
        for (G::CActor* hero : joined)
            EXPECT_EQ(stacks(hero, button), 0) << c.what;
        // With two joined players on a dedicated server both are listed, in the order they left.
        // On a local host the list stays empty, because the joined hero was not served there.
        EXPECT_EQ(closed.mFor, c.joinedGetIt ? joined : std::vector<G::CActor*>{}) << c.what;
        for (const Kiv::Testing::LoggedMessage& message : log.messages())
            EXPECT_LT(message.level, Kiv::Base::kLogError) << c.what << ": " << message.text;
    }
}

TEST_F(StationButtonTest, ADedicatedServersJoinedHeroGetsTheCabinetButtonByItsOwnLevel)
{
    RolesFor roles(true, false);
    ASSERT_NE(mWorld.addSession(), nullptr);
    G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
    const char* button = "Buff_Rogue_PermaUpgrade_Artifact_ShowButton";
    G::CActor* ready = mWorld.addActor();
    G::CActor* fresh = mWorld.addActor();
    // Both heroes get the same buff and differ only in station level, 1 against 0, so the level
    // alone explains the different result. It is stored in each hero's own player info, which is
    // what the station has to read when there is no local hero.
    for (G::CActor* hero : {ready, fresh}) {
        CPlayerInfo* info = PlayerInfo::getOrCreate(hero);
        ASSERT_NE(info, nullptr);
        PlayerInfo::setInfoField(*info, 3, PlayerInfo::kStationLevelKey, hero == ready ? 1.0f : 0.0f);
        mWorld.grant(hero, "Buff_Vonnel");
    }
    Kiv::Testing::LogCapture log;
    G::WeakHandle logic = start("PermaUpgradeActor_Artifact");
    volume(logic, G::LevelEvents::kOnVolumeInside, ready);
    volume(logic, G::LevelEvents::kOnVolumeInside, fresh);
    EXPECT_EQ(stacks(ready, button), 1);
    EXPECT_EQ(stacks(fresh, button), 0);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
}

TEST_F(StationButtonTest, TheCabinetNeedsAHeroTheStationLevelAndNoLock)
{
    struct Case {
        const char* what;
        int32_t level;
        bool breakRoom;
        bool locked;
        bool hero;
        bool button;
    };
    // The level needed depends on the room: 1 is enough outside a break room, while inside one 1
    // fails and 2 passes. The last two rows use level 3, so that only the lock or the missing hero
    // buff can be the reason for the refusal.
    const Case cases[] = {
        {"level 1 in the lair", 1, false, false, true, true},
        {"level 1 in a break room", 1, true, false, true, false},
        {"level 2 in a break room", 2, true, false, true, true},
        {"level 0", 0, false, false, true, false},
        {"locked", 3, false, true, true, false},
        {"not a hero", 3, false, false, false, false},
    };
    const char* button = "Buff_Rogue_PermaUpgrade_Artifact_ShowButton";
    for (const Case& c : cases) {
        G::CActor* hero = mWorld.addActor();
        // Each case brings a new actor and puts it in the local slot, because with authority the
        // station serves that slot's hero.
        G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
        CPlayerInfo* info = PlayerInfo::getOrCreate(hero);
        ASSERT_NE(info, nullptr);
        PlayerInfo::setInfoField(*info, 3, PlayerInfo::kStationLevelKey, static_cast<float>(c.level));
        if (c.hero)
            mWorld.grant(hero, "Buff_Vonnel");
        if (c.locked)
            mWorld.grant(hero, StationInteraction::kCabinetLockBuff);
        // The plan holds a single room and the sequence index is 0, so this room is the current
        // one. Type 4 stands for the break room case and type 1 for the other.
        PlannedRoom room;
        room.mRoomType = c.breakRoom ? 4 : 1;
        GameStatics::chapterPlan().mRooms = {room};
        mWorld.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0);

        G::WeakHandle logic = start("PermaUpgradeActor_Artifact");
        volume(logic, G::LevelEvents::kOnVolumeInside, hero);
        EXPECT_EQ(stacks(hero, button), c.button ? 1 : 0) << c.what;
        ClosedStores closed;
        volume(logic, G::LevelEvents::kOnVolumeExit, hero);
        EXPECT_EQ(stacks(hero, button), 0) << c.what;
        // The close does not depend on the button: the level 0 hero never had one, yet is still
        // the recipient when leaving.
        EXPECT_EQ(closed.mFor, std::vector<G::CActor*>{hero}) << c.what << ": the store closes anyway";
    }
    // The plan is reached through a static accessor and outlives the fixture, so the room is
    // removed for later tests.
    GameStatics::chapterPlan().mRooms.clear();
}

} // namespace
} // namespace Kiv::Solvane
