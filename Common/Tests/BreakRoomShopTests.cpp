// The break room's shop logic on a headless level with the game's real
// blocks and archetypes: what it spawns at the room's markers and tracks
// (the visitor only in the second story chapter with its data loaded), the
// shop-entered event to every level logic and every hero, the greeting of
// a hero becoming ready, and the transition out closing every store and
// removing what was spawned.
#include "Common/Actions/HudActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/BreakRoomShop.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "Common/Tests/GameBlockRegistration.h"
#include "Common/Tests/LiveWorld.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/EventListener.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace Shop = BreakRoomShop;

// Plain globals, because the two callbacks below are handed over as bare function pointers and
// carry no object to count in. Each BreakRoom zeroes both as it is built, so a count belongs to
// the latest room.
int gLogicHeard = 0;
int gHeroesHeard = 0;

uint32_t heardByLogic(G::LevelLogicRunContext&, int32_t)
{
    ++gLogicHeard;
    return 1;
}
void heardByHero(G::EvalContext&) { ++gHeroesHeard; }

// Registered as the level logic "Test_ShopListener", which every room starts before a test starts
// the shop, so it is already listening when the shop-entered event goes out.
void buildListener(G::CLevelLogic* logic)
{
    Testing::buildEventCallback(logic, Shop::kShopEnteredEvent, &heardByLogic);
}

// Gives the buff one operation: when the shop-entered event reaches its bearer, heardByHero runs.
// The scratch arena is opened on the buff's own arena before any block is made and has to be
// closed again at the end.
void buildEar(G::CBuff* buff)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &buff->mArena);
    G::CallbackBlockParams params{&heardByHero};
    Steps::block(Steps::operation(buff, G::CustomEventTrigger::fromHash(Shop::kShopEnteredEvent)),
                 hashFnv1a("BB_Callback"), &params);
    G::ScratchArena::close(&scope);
}

// Static storage, since its address is linked into the buff definitions and has to outlast every
// room.
G::BuffDefinitionRecord gEar{"Test_ShopEar", &buildEar, nullptr};

// Records the store closes that are applied while it lives. There is one observer place and the
// destructor empties it, so keep one instance at a time and create it before the queue is flushed.
// A copy's destructor would unhook the original, hence no copying.
class ClosedStores : public G::ActionDispatchObserver {
public:
    ClosedStores() { G::ActionQueue::setDispatchObserver(this); }
    ~ClosedStores() override { G::ActionQueue::setDispatchObserver(nullptr); }
    ClosedStores(const ClosedStores&) = delete;
    ClosedStores& operator=(const ClosedStores&) = delete;
    void onApplied(const G::GameplayAction& action) override
    {
        // Other kinds of action pass by unrecorded. The entry is false when the recipient resolves
        // to no actor.
        if (const auto* close = dynamic_cast<const ActionForceCloseStore*>(&action))
            mClosed.push_back(G::ActorReference(close->mRecipient).resolve() != nullptr);
    }
    std::vector<bool> mClosed; // per close: whether it named a player
};

// Collects announcement ids from the bus for as long as it lives. The bus is given this object's
// address, so it can't be copied, and it unsubscribes before it goes.
struct Announced {
    Announced() { Kiv::Base::gGameEventBus.subscribe(this, kOnAnnouncement, &onAnnouncement); }
    ~Announced() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Announced(const Announced&) = delete;
    Announced& operator=(const Announced&) = delete;
    static void onAnnouncement(void* self, uint32_t id, G::CActor*, G::CActor*, int8_t, uint32_t, uint32_t, uint32_t,
                               uint8_t)
    {
        static_cast<Announced*>(self)->mIds.push_back(id);
    }
    std::vector<uint32_t> mIds;
};

Kiv::Math::Matrix4 at(float x, float z) { return Kiv::Solvane::Testing::placedAt(x, z); }

// One break room: the game mode's kind, whether the visitor's data is
// loaded, whether this process has authority; two heroes, the first the
// local player's.
class BreakRoom {
public:
    // Leaves a room with its definitions registered, its listener running and its heroes in place,
    // but with the shop not started: each test calls start("Break_Room_Shop") itself, after any
    // change it wants to make.
    BreakRoom(int32_t kind, bool visitorLoaded, bool authority = true, int heroes = 2, bool markers = true)
    {
        gLogicHeard = gHeroesHeard = 0;
        G::setServer(true);
        mWorld.mbAuthority = authority;
        mWorld.addLevel();
        mWorld.setModeI32(GameModeLayout::kModeKind, kind);
        mWorld.addMode();
        // The session creates the spawned actors under its level.
        if (G::CGameSession* session = mWorld.addSession())
            session->setLevel(mWorld.mpLevel);
        std::vector<Kiv::Testing::TestBuff> buffs;
        for (const char* name : {"Buff_HasDialog", "Buff_Rogue_Interactable_Npc", "Buff_Shop_Effect", "Buff_Vonnel",
                                 "Test_ShopEar"})
            buffs.push_back({name, 0, 1u, true});
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(buffs));
        Kiv::Testing::DesignImage image;
        // An actor is written for each spawn row, except that without the visitor's data the row
        // sharing the second row's marker is left out. With kind 2 that is the difference between
        // four spawned actors and three.
        for (const Shop::SpawnRow& row : Shop::kSpawnRows)
            if (visitorLoaded || row.mLocator != Shop::kSpawnRows[1].mLocator) {
                Testing::ActorFixture actor;
                actor.name = row.mpSymbol;
                Testing::writeActor(image, actor);
            }
        EXPECT_TRUE(image.load());
        G::CLocatorSet* locators = mWorld.mpLevel ? mWorld.mpLevel->getLocatorSet() : nullptr;
        EXPECT_NE(locators, nullptr);
        // Markers stand 3 apart along x, the first at x = 3, the next at x = 6, all at z = 5. With
        // markers false none is set, which is the case of the room without markers.
        float x = 0.0f;
        for (const Shop::SpawnRow& row : Shop::kSpawnRows)
            if (locators && markers)
                locators->setLocator(row.mLocator, at(x += 3.0f, 5.0f), 0, true);

        // The registries outlive a single room, so they are emptied before this room fills them.
        Testing::clearRegistries();
        Testing::registerGameLevelAndBuffBlocks();
        // The ear is linked for the first room of the process only; later rooms find it linked and
        // just fold again.
        static bool linked = false;
        if (!linked) {
            G::linkBuffDefinition(&gEar);
            linked = true;
        }
        Shop::linkDefinitions();
        // Folding comes after both links, so that the ear and the shop's own buffs are among the
        // definitions folded.
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerAll();
        G::LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a("Test_ShopListener"), &buildListener);
        start("Test_ShopListener");
        for (int i = 0; i < heroes; ++i) {
            G::CActor* hero = mWorld.addActor();
            G::changeWorldFlags(hero, G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5 | G::ActorQuery::kStateFlag17,
                                true);
            Testing::applyListedBuff(hero, "Buff_Vonnel");
            // Each hero with the ear adds one to gHeroesHeard per event, so two heroes make 2. It
            // must be on before the shop starts, as the event is sent during that start.
            Testing::applyListedBuff(hero, "Test_ShopEar");
            mHeroes.push_back(hero);
        }
        // The first hero becomes the local player's, by the registration and by the flag. The
        // greeting case without a local hero takes back only the registration.
        if (!mHeroes.empty()) {
            G::ActorHelpers::setLocalPlayerActor(mHeroes[0], 0, 0);
            G::changeWorldFlags(mHeroes[0], G::kActorFlagLocalPlayer, true);
        }
    }
    // Undoes the process-wide state that the constructor set. The world is a member, so it is
    // destroyed only after this body has run.
    ~BreakRoom()
    {
        G::setServer(false);
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        Testing::clearRegistries();
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    }

    // One frame of 50 ms, given as 0.05 s too.
    static void frame()
    {
        Kiv::Gameplay::beginWorldFrame(50, 50, Kiv::Gameplay::getFrameNumber() + 1, 0.05f, 0.05f);
        Kiv::Gameplay::updateWorld();
        Kiv::Gameplay::lateUpdateWorld();
    }
    // Creates a logic on the room's level and runs the named definition; null if the component
    // couldn't be created. Tests read the tracked actors and the counters straight after it, with
    // no frame or flush between, so they rely on the shop doing its opening work within start.
    G::CLevelLogic* start(const char* name)
    {
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, hashFnv1a(name));
        return logic;
    }
    // The live actors of the shop's tracked set, in the set's order, which tests use to pick out
    // the shopkeeper at 0 and the visitor at 1. A missing set gives an empty list, and entries
    // that are null are skipped.
    std::vector<G::CActor*> tracked()
    {
        std::vector<G::CActor*> out;
        G::CActorSet* set = G::findTrackedSet(hashFnv1a(Shop::kTrackedSet));
        for (uint32_t i = 0; set && i < set->getCount(); ++i)
            if (G::CActor* actor = set->get(i))
                out.push_back(actor);
        return out;
    }
    static int32_t stacks(G::CActor* actor, const char* buff)
    {
        // A negative count is read as no stacks, so a test can compare with 0 in either case.
        const int32_t count = G::getBuffStacks(actor, hashFnv1a(buff));
        return count < 0 ? 0 : count;
    }

    Testing::ContentWorld mWorld;
    std::vector<G::CActor*> mHeroes;
};

// Empty on purpose: the cases differ in constructor arguments, so each test builds its own
// BreakRoom.
class BreakRoomShopTest : public ::testing::Test {};

TEST_F(BreakRoomShopTest, TheVisitorComesOnlyInTheSecondChapterWithItsData)
{
    struct Case {
        int32_t kind;
        bool loaded;
        size_t actors;
    };
    // Both conditions are needed: kind 2 with the data gives 4 actors, while dropping the data or
    // changing the kind to 1 gives 3.
    for (const Case& c : {Case{2, true, 4}, Case{2, false, 3}, Case{1, true, 3}}) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.loaded ? " with" : " without") + " the visitor's data");
        BreakRoom room(c.kind, c.loaded);
        ASSERT_NE(room.start("Break_Room_Shop"), nullptr);
        const std::vector<G::CActor*> spawned = room.tracked();
        ASSERT_EQ(spawned.size(), c.actors);
        EXPECT_EQ(BreakRoom::stacks(spawned[0], "Buff_Shop_Effect"), 1) << "the shopkeeper without dialogue shows the shop";
        // Only with four actors is index 1 the visitor; with three, another actor takes that
        // place.
        if (c.actors == 4) {
            EXPECT_EQ(BreakRoom::stacks(spawned[1], "Buff_Shop_Effect"), 0) << "the visitor never shows the shop";
        }
        EXPECT_EQ(gLogicHeard, 1) << "the shop-entered event reaches every level logic once";
        EXPECT_EQ(gHeroesHeard, 2) << "and every hero's buffs once";
    }
}

TEST_F(BreakRoomShopTest, ARoomWithoutItsMarkersSpawnsNothingAndStillAnnouncesTheShop)
{
    BreakRoom room(2, true, true, 2, false);
    ASSERT_NE(room.start("Break_Room_Shop"), nullptr);
    EXPECT_TRUE(room.tracked().empty());
    EXPECT_EQ(gLogicHeard, 1);
    EXPECT_EQ(gHeroesHeard, 2);
    // The heroes are the actors left in the room, so an effect meant for the missing shopkeeper
    // would show up here if it fell on them.
    for (G::CActor* hero : room.mHeroes)
        EXPECT_EQ(BreakRoom::stacks(hero, "Buff_Shop_Effect"), 0) << "the empty selection gets nothing";
    // Nothing was spawned, so this only has to run through without failing.
    G::LevelEventArgs arguments;
    G::CLevelLogic::fireOnAll(Shop::kTransitionOutEvent, &arguments);
    G::ActionQueue::flush();
}

TEST_F(BreakRoomShopTest, TheTransitionOutClosesEveryStoreAndRemovesWhatWasSpawned)
{
    BreakRoom room(2, true);
    G::CLevelLogic* logic = room.start("Break_Room_Shop");
    ASSERT_NE(logic, nullptr);
    // Handles instead of pointers, because the logic and its actors are expected to be gone by the
    // time they are checked.
    G::WeakHandle handle(logic);
    const std::vector<G::CActor*> spawned = room.tracked();
    ASSERT_EQ(spawned.size(), 4u);
    std::vector<G::WeakHandle> handles(spawned.begin(), spawned.end());
    // Must exist before the event is fired, or the close would be applied unseen.
    ClosedStores closed;
    G::LevelEventArgs arguments;
    G::CLevelLogic::fireOnAll(Shop::kTransitionOutEvent, &arguments);
    G::ActionQueue::flush();
    EXPECT_EQ(closed.mClosed, std::vector<bool>{false}) << "one close for every player, none open or not";
    // The removals are checked after a whole frame, not right after the flush.
    BreakRoom::frame();
    for (G::WeakHandle& actor : handles)
        EXPECT_EQ(actor.resolve(), nullptr);
    EXPECT_EQ(handle.resolve(), nullptr) << "the logic ends itself";
}

TEST_F(BreakRoomShopTest, AHeroBecomingReadyIsGreetedWhenOneHeroIsSelected)
{
    struct Case {
        const char* what;
        bool authority;
        int heroes;
        bool local;
        size_t greetings;
    };
    // With authority the greeting depends on the local hero and not on the number of heroes;
    // without it, two heroes give no greeting and a single one gives one.
    const Case cases[] = {
        {"authority: the local hero of slot 0", true, 2, true, 1},
        {"authority without a local hero", true, 2, false, 0},
        {"no authority, two heroes", false, 2, true, 0},
        {"no authority, one hero", false, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BreakRoom room(1, false, c.authority, c.heroes);
        if (!c.local)
            G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        ASSERT_NE(room.start("Break_Room_Shop"), nullptr);
        // Subscribed after the shop has started, so only announcements caused by the ready event
        // are counted.
        Announced announced;
        // With two heroes the one becoming ready is the second, while the local player's is the
        // first. The first case therefore expects its greeting though the ready hero is not the
        // local one.
        Kiv::Base::gGameEventBus.publish(G::kEventOnHeroReady, room.mHeroes.back());
        G::ActionQueue::flush();
        EXPECT_EQ(announced.mIds.size(), c.greetings);
        for (uint32_t id : announced.mIds)
            EXPECT_EQ(id, hashFnv1a("ZoneEntry_BreakRoom"));
    }
}

} // namespace
} // namespace Kiv::Solvane
