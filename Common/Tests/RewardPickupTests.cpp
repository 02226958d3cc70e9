// The reward pickup chain on a headless level with the game's real blocks:
// who may collect the pickup in which room and mode, the trigger buff that
// waits for a hero, hands the recipients to the rewards manager, shoots at
// every hero and removes the pickup, the payload's request, and the shot's
// arc draws and set-up.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/GenericRewardPickup.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/EncounterWorld.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ResponseDatabase.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using namespace GenericRewardPickup;
using Kiv::Base::hashFnv1a;

// Doubles as the key the listener logic is registered under and the definition hash that PickupRun
// passes to instantiate, so the two calls must use the same value.
constexpr uint32_t kListener = hashFnv1a("Test_PickupListener");
constexpr uint32_t kCollectedHeard = LogicEvent_OnRewardPickupCollected;

// Log shared by note, which appends, and the tests, which count entries. It is a function-local
// static and outlives each world, so PickupRun empties it on construction and destruction;
// otherwise one case would count the broadcasts of the case before it.
std::vector<uint32_t>& heard()
{
    static std::vector<uint32_t> events;
    return events;
}

// The event number is the one bound by setCallback in buildListener, handed back on each call, so
// the log holds event ids and the tests can count a particular one.
uint32_t note(G::LevelLogicRunContext&, int32_t event)
{
    heard().push_back(static_cast<uint32_t>(event));
    return 1;
}

// Builds a logic that does nothing but log the collected broadcast. The scratch scope is opened on
// the logic's own arena and has to be closed again after the node and its block have been created.
// If no node can be made the log stays empty, and the tests that expect a broadcast fail.
void buildListener(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, kCollectedHeard);
    G::CallbackParams params;
    params.setCallback(&note, static_cast<int32_t>(kCollectedHeard));
    if (node)
        node->mBlocks.append(G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &params));
    G::ScratchArena::close(&scope);
}

// Runs beside "BB_ShootProjectile" (which cannot launch without archetypes
// here): counts the shots asked for, one per selected actor.
struct ShotOrders {
    int count = 0;
};
// The counting block is created through the block registry, out of the test's reach, so its total
// goes through this static. PickupRun does not reset it; a test that reads the count must assign a
// fresh ShotOrders first.
ShotOrders& shotOrders()
{
    static ShotOrders orders;
    return orders;
}
class CountShots : public G::BuildingBlock {
public:
    // Adds the size of the selection instead of one per call: two selected heroes add 2 whether
    // they arrive in one execution or in two.
    int32_t execute(G::EvalContext& context) override
    {
        shotOrders().count += static_cast<int>(context.mSelection.count());
        return 1;
    }
    // Not read by execute. The type matches the parameter type given to makeBuffBlock when the
    // block is registered.
    G::ShootProjectileParams mParams;
};

// Entry 1, bit 5 is bit 13 when counting eight bits per entry: 1 * 8 + 5. The shift binds tighter
// than the mask, so the expression reads (bits >> 5) & 1.
bool profileBit13() { return (GameStateRecord::instance()->mLifetime.mNarrative.mBits[1] >> 5 & 1) != 0; }

// One headless world with the listener already running, built anew for each case. The world is a
// member, so it is still alive while the destructor body clears the state kept outside it.
class PickupRun {
public:
    // The defaults, mode kind 1 and room type 3, are the plain case in which a hero who walks in
    // collects at once. Tests pass other values to leave that case.
    explicit PickupRun(int32_t kind = 1, int32_t roomType = 3) : mWorld(kind, 3)
    {
        heard().clear();
        mWorld.room(roomType, 0);
        // The record is reached through a global instance, so a bit set by an earlier case could
        // still be there; clearing the entry lets profileBit13 report this run alone.
        GameStateRecord::instance()->mLifetime.mNarrative.mBits[1] = 0;
        G::setServer(true);
        G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
        G::foldShotDefinitions();
        G::foldBuffDefinitions();
        // Loads the buffs that the tests apply or expect to be applied. Tests must assert mLoaded
        // before making a hero, because actor(true) goes through descriptor, which dereferences
        // its lookup result.
        mLoaded = Kiv::Testing::loadBuffDescriptors(
            {{"Buff_Vonnel"}, {kTriggerBuff}, {kPayloadBuff}, {kFireShotBuff}, {"Buff_Rewards_Obtained"}});
        // Started after its definition is registered, since it is named by hash alone, and before
        // a test can start a pickup, so no broadcast is missed. It needs no delegate actor.
        instantiate(kListener, nullptr);
    }
    ~PickupRun()
    {
        G::ActorHelpers::clearLocalPlayers();
        G::clearShotDefinitions();
        heard().clear();
    }

    // The delegate is the actor the logic acts for: the pickup for pickup logics, null for the
    // listener. Returns null if the component cannot be created, in which case nothing is started.
    G::CLevelLogic* instantiate(uint32_t definition, G::CActor* delegate)
    {
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(delegate, definition);
        return logic;
    }
    // Both the pickup and the "not a hero" walker are the bare form: an actor with a buff set. A
    // hero also gets player info, world flags, team 1 and its own buff.
    G::CActor* actor(bool hero)
    {
        auto* actor = G::componentAs<G::CActor>(G::createComponent(mWorld.world().mpLevel, G::CActor::sTypeIndex));
        if (!actor)
            return nullptr;
        // Must come before the addBuff call below. The pickup needs a buff set as well, because
        // the trigger buff is applied to it and stacks reads it from there.
        G::createComponent(actor, G::CBuffSet::sTypeIndex);
        if (hero) {
            G::createComponent(actor, CPlayerInfo::sTypeIndex);
            G::changeWorldFlags(actor, 0x20 | 0x20000 | 0x1, true);
            actor->mTeam = 1;
            mWorld.world().addBuff(actor, descriptor("Buff_Vonnel"), 1);
        }
        return actor;
    }
    // Precondition: the name is among those loaded by the constructor and mLoaded is true. The
    // result is a reference, so there is no way to report a missing buff.
    const G::BuffDescriptor& descriptor(const char* name)
    {
        return *static_cast<const G::BuffDescriptor*>(G::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
    }
    // Fires the volume's enter event straight at one logic with the walker as actor A, so a test
    // needs neither a trigger volume nor movement. Other logics do not receive this event from
    // here.
    void enter(G::CLevelLogic* logic, G::CActor* who)
    {
        G::LevelEventArgs arguments;
        arguments.mActorA.set(who);
        logic->fire(G::CLevelLogicTriggerVolume::kOnTriggerVolumeEnter, &arguments);
    }
    // Sends the event with empty arguments, so the handlers get no actor from it.
    void raiseOnAll(uint32_t event)
    {
        G::LevelEventArgs arguments;
        G::CLevelLogic::fireOnAll(event, &arguments);
    }
    // Steps whole frames in the order begin, update, late update, raising the frame number by one
    // each time. With the default delta each step is 100 ms, so frames(7) advances 0.7 s. The
    // millisecond value is truncated: a delta below 0.001 would pass 0 ms.
    void frames(int count, float delta = 0.1f)
    {
        for (int i = 0; i < count; ++i) {
            const auto milliseconds = static_cast<uint64_t>(delta * 1000.0f);
            G::beginWorldFrame(milliseconds, milliseconds, G::getFrameNumber() + 1, delta, delta);
            G::updateWorld();
            G::lateUpdateWorld();
        }
    }
    // Gives 0 for a null actor, for one without a buff set and for one without the buff, so a
    // result of 0 does not tell these apart.
    static uint32_t stacks(G::CActor* actor, const char* buff)
    {
        const G::CBuffSet* buffs = actor ? G::findBuffSet(actor) : nullptr;
        return buffs ? buffs->getStacks(hashFnv1a(buff)) : 0;
    }
    // Returns -1 when there is no logic or the variable does not exist, which keeps "never
    // created" apart from the 0 of a pickup not yet collected. The storage is untyped, hence the
    // copy into an int32_t.
    static int collected(G::CLevelLogic* logic)
    {
        const void* stored = logic ? logic->mVariables.find(kScriptVar_GenericRewardPickup_Collected, false) : nullptr;
        int32_t value = -1;
        if (stored)
            std::memcpy(&value, stored, sizeof value);
        return value;
    }
    static int shots()
    {
        int count = 0;
        G::ComponentQuery query;
        query.mFlags = G::kQueryType;
        query.mTypeIndex = G::CShot::sTypeIndex;
        for (G::ComponentIterator iterator(query); iterator.hasNext(); iterator.advance())
            ++count;
        return count;
    }

    Testing::EncounterWorld mWorld;
    // Result of loading the buff descriptors; each test asserts it before creating actors.
    bool mLoaded = false;
};

// Who collects the pickup by walking in: heroes in a mode of kind 1 or
// more; in first-time-experience modes nobody outside rooms of type 2; in
// rooms of type 2 the pickup's response is asked for first (none starts
// here, so its failure collects at once) and profile bit 13 is set.
TEST(GenericRewardPickup, EnteringCollectsByModeRoomAndActor)
{
    // One row of inputs and expected results. The variable and the broadcast have separate columns
    // because they are separate effects: a collect order can broadcast without setting the
    // variable.
    struct Case {
        const char* name;
        int32_t kind;
        int32_t roomType;
        // Written to the mode variant: 0 is an ordinary mode, while the rows use 1 and 2 as
        // first-time-experience modes.
        int32_t ftue;
        bool hero;
        int collectedAfter; // the pickup's variable
        bool collects;      // broadcast heard and trigger buff applied
        bool profileBit;
    };
    // The first row is the baseline and most others change one input from it. The two first-time
    // rows form a pair: in room type 3 the hero gets nothing (variable 0, no broadcast), in room
    // type 2 the same walk-in collects and sets the profile bit.
    const Case cases[] = {
        {"plain room, hero", 1, 3, 0, true, 1, true, false},
        {"room type 0, hero", 1, 0, 0, true, 1, true, false},
        {"plain room, not a hero", 1, 3, 0, false, 0, false, false},
        {"mode kind 0", 0, 3, 0, true, 0, false, false},
        {"first-time mode, plain room", 1, 3, 1, true, 0, false, false},
        {"first-time mode, room type 2", 1, 2, 2, true, 1, true, true},
        {"room type 2, no response starts", 1, 2, 0, true, 1, true, true},
        {"room type 2, not a hero", 1, 2, 0, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickupRun run(c.kind, c.roomType);
        ASSERT_TRUE(run.mLoaded);
        // Set before the pickup logic starts and before anyone walks in, so both steps see the
        // same mode.
        run.mWorld.world().setModeI32(GameModeLayout::kModeVariant, c.ftue);
        G::CActor* pickup = run.actor(false);
        G::CActor* walker = run.actor(c.hero);
        G::CLevelLogic* logic = run.instantiate(kDefinition, pickup);
        ASSERT_NE(logic, nullptr);
        // 0 rather than -1 shows that starting the logic created the variable.
        EXPECT_EQ(PickupRun::collected(logic), 0);
        run.enter(logic, walker);
        // No frame is stepped between entering and these checks: in these cases collection
        // finishes inside the event call.
        EXPECT_EQ(PickupRun::collected(logic), c.collectedAfter);
        EXPECT_EQ(std::count(heard().begin(), heard().end(), kCollectedHeard), c.collects ? 1 : 0);
        EXPECT_EQ(PickupRun::stacks(pickup, kTriggerBuff), c.collects ? 1u : 0u);
        EXPECT_EQ(profileBit13(), c.profileBit);
        // Once collected, a second hero walking in changes nothing.
        if (c.collectedAfter == 1) {
            run.enter(logic, run.actor(true));
            EXPECT_EQ(std::count(heard().begin(), heard().end(), kCollectedHeard), 1);
        }
    }
}

// The collect orders ignore the variable: the request of others collects
// 0.8 s later (also where walking in does nothing), a finished response
// collects every pickup on a nonzero result and none on 0.
TEST(GenericRewardPickup, CollectOrdersAndResponseResults)
{
    {
        SCOPED_TRACE("first-time mode: collected on request after 0.8 s");
        PickupRun run;
        ASSERT_TRUE(run.mLoaded);
        run.mWorld.world().setModeI32(GameModeLayout::kModeVariant, 1);
        G::CActor* pickup = run.actor(false);
        // The pickup is expected to be destroyed by the end, so it is tracked by a weak handle;
        // the raw pointer must not be used after that.
        G::WeakHandle pickupHandle(pickup);
        G::CLevelLogic* logic = run.instantiate(kDefinition, pickup);
        // Collects nothing in this mode, but the hero it creates stays in the world, and the
        // trigger buff later needs one to finish.
        run.enter(logic, run.actor(true));
        run.raiseOnAll(LogicEvent_CollectRewardPickups);
        // Seven frames reach 0.7 s and two more 0.9 s, on either side of the 0.8 s delay. Stopping
        // at exactly 0.8 s would leave the result to the rounding of summed floats.
        run.frames(7);
        EXPECT_EQ(std::count(heard().begin(), heard().end(), kCollectedHeard), 0) << "0.7 s";
        run.frames(2);
        EXPECT_EQ(std::count(heard().begin(), heard().end(), kCollectedHeard), 1) << "0.9 s";
        EXPECT_EQ(PickupRun::collected(logic), 0) << "only walking in sets the variable";
        // The trigger buff was applied during the previous frames; these two give it time to find
        // the hero and remove the pickup.
        run.frames(2);
        EXPECT_EQ(pickupHandle.resolve(), nullptr) << "the trigger found the hero";
    }
    // 7 stands for nonzero results other than 1, showing that the value itself does not matter.
    for (const int32_t result : {0, 1, 7}) {
        SCOPED_TRACE(result);
        PickupRun run;
        ASSERT_TRUE(run.mLoaded);
        G::CActor* first = run.actor(false);
        G::CActor* second = run.actor(false);
        run.instantiate(kDefinition, first);
        run.instantiate(kDefinition, second);
        // Called directly, without a response having run. The return value reports whether a
        // collection was ordered: 0 gives 0, while 1 and 7 both give 1.
        EXPECT_EQ(RewardPickupCallbacks::onResponseFinished(result), result ? 1u : 0u);
        // Both pickups collect, each telling every logic.
        EXPECT_EQ(std::count(heard().begin(), heard().end(), kCollectedHeard), result ? 2 : 0);
        EXPECT_EQ(PickupRun::stacks(first, kTriggerBuff), result ? 1u : 0u);
        EXPECT_EQ(PickupRun::stacks(second, kTriggerBuff), result ? 1u : 0u);
    }
}

// The trigger buff polls until a hero exists; then the heroes become the
// recipients (four at most), one shot flies at each and the pickup goes.
TEST(GenericRewardPickup, TriggerWaitsForHeroesThenShootsAndVanishes)
{
    // No hero, fewer than the four recipient slots, and more than four.
    for (const int heroes : {0, 2, 5}) {
        SCOPED_TRACE(heroes);
        PickupRun run;
        ASSERT_TRUE(run.mLoaded);
        shotOrders() = ShotOrders{};
        // Done before the pickup is collected, so the shots ordered by the trigger buff are
        // counted from the first one.
        G::registerBuildingBlock(hashFnv1a("BB_ShootProjectile"), &G::makeBuffBlock<CountShots, G::ShootProjectileParams>);
        G::CActor* pickup = run.actor(false);
        G::WeakHandle pickupHandle(pickup);
        // Collected through its logic: the pickup is the trigger's instigator.
        G::CLevelLogic* logic = run.instantiate(kDefinition, pickup);
        G::LevelEventArgs arguments;
        // Orders this one logic to collect, with no walker, so no hero has to exist yet and the
        // trigger buff is left waiting.
        logic->fire(LogicEvent_GenericRewardPickup_Collect, &arguments);
        ASSERT_EQ(std::count(heard().begin(), heard().end(), kCollectedHeard), 1);
        ASSERT_EQ(PickupRun::stacks(pickup, kTriggerBuff), 1u);
        // Must exist before heroes appear, because the trigger buff hands its recipients over in
        // the frame that finds them.
        auto* manager = G::componentAs<CSolvaneRoomRewardsManager>(
            G::spawnComponent(CSolvaneRoomRewardsManager::sTypeIndex, nullptr));
        ASSERT_NE(manager, nullptr);
        // Half a second without a hero: the trigger has to keep polling instead of giving up or
        // removing the pickup.
        run.frames(5);
        ASSERT_NE(pickupHandle.resolve(), nullptr) << "nobody to shoot at yet";
        std::vector<G::CActor*> made;
        for (int i = 0; i < heroes; ++i)
            made.push_back(run.actor(true));
        run.frames(2);
        // Compares two booleans, so the case without heroes is checked as well: there the pickup
        // must still be present.
        EXPECT_EQ(pickupHandle.resolve() == nullptr, heroes > 0);
        EXPECT_EQ(manager->mPlayerCount, std::min(heroes, 4));
        std::vector<G::Component*> recipients;
        for (int i = 0; i < std::min(heroes, 4); ++i)
            recipients.push_back(manager->mPlayers[i].mPlayer.resolve());
        // With five heroes it is not fixed which four are chosen or in what order, so the check is
        // that each recipient is one of the heroes made and appears once.
        for (G::Component* recipient : recipients) {
            EXPECT_NE(std::find(made.begin(), made.end(), recipient), made.end());
            EXPECT_EQ(std::count(recipients.begin(), recipients.end(), recipient), 1);
        }
        // Shots are not capped like recipients: five heroes give four recipients but five shots.
        EXPECT_EQ(shotOrders().count, heroes);
    }
}

// The payload asks for the room offer once per application, reapplication
// and peer change while the hero lacks "Buff_Rewards_Obtained".
TEST(GenericRewardPickup, PayloadRequestsUnlessTheRewardWasObtained)
{
    for (const bool obtained : {false, true}) {
        SCOPED_TRACE(obtained);
        PickupRun run;
        ASSERT_TRUE(run.mLoaded);
        auto* manager = G::componentAs<CSolvaneRoomRewardsManager>(
            G::spawnComponent(CSolvaneRoomRewardsManager::sTypeIndex, nullptr));
        ASSERT_NE(manager, nullptr);
        G::CActor* hero = run.actor(true);
        G::CActor* other = run.actor(true);
        // Makes hero this machine's player. The payload sends a request for a local player's hero,
        // so other, which is not registered here, must leave its slot untouched. The destructor
        // clears the registration.
        G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
        G::CActor* both[] = {hero, other};
        // Array order decides the slots: hero is slot 0 and other is slot 1, which the checks
        // below rely on.
        manager->setPlayers(both, 2);
        // Has to be on the hero before the payload, since the payload decides whether to ask at
        // the moment it is applied.
        if (obtained)
            run.mWorld.world().addBuff(hero, run.descriptor("Buff_Rewards_Obtained"), 1);
        run.mWorld.world().addBuff(other, run.descriptor(kPayloadBuff), 1);
        EXPECT_EQ(manager->mPlayers[1].mbRequested, 0) << "another machine's hero asks itself";
        run.mWorld.world().addBuff(hero, run.descriptor(kPayloadBuff), 1);
        EXPECT_EQ(manager->mPlayers[0].mbRequested, obtained ? 0 : 1);
        EXPECT_EQ(manager->mPlayers[0].mSource, obtained ? 0 : 1);
        // Cleared by hand so that a 1 after the peer event can come from a new request and not
        // from the first one.
        manager->mPlayers[0].mbRequested = 0;
        G::findBuffSet(hero)->raiseOnAll(hashFnv1a("onPeerInfoChanged"), 0);
        EXPECT_EQ(manager->mPlayers[0].mbRequested, obtained ? 0 : 1) << "a peer change asks again";
    }
}

// Each shot draws u1, u2, u3 before its motion and u4 after: four draws of
// the C generator per shot, so two shots of one pickup fly apart.
TEST(GenericRewardPickup, ShotDrawsFourValuesAndSetsItselfUp)
{
    struct Arc {
        float u[4];
        float fraction, lateral, elevation;
    };
    // Traces the draws at their ends and middle. Fraction runs evenly from 0.15 to 0.5, so 0.5
    // gives 0.325. Lateral does not: the midpoint of -0.4 and 1.2 is 0.4, yet the middle row
    // expects 0. Elevation falls as the draws rise, from 40 degrees (pi / 4.5) to about 27.7 (pi /
    // 6.5).
    const Arc arcs[] = {
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0.15f, -0.4f, 3.14159265f / 4.5f},
        {{1.0f, 1.0f, 1.0f, 1.0f}, 0.5f, 1.2f, 3.14159265f / 6.5f},
        {{0.5f, 0.5f, 0.5f, 0.5f}, 0.325f, 0.0f, 3.14159265f / 5.5f},
    };
    for (const Arc& a : arcs) {
        const ArcPoint p = arcPoint(a.u[0], a.u[1], a.u[2], a.u[3]);
        EXPECT_NEAR(p.mFraction, a.fraction, 1e-5f);
        EXPECT_NEAR(p.mLateral, a.lateral, 1e-5f);
        EXPECT_NEAR(p.mElevation, a.elevation, 1e-5f);
    }

    PickupRun run;
    ASSERT_TRUE(run.mLoaded);
    // Records the generator's first nine values, then reseeds so the shots consume the same ones:
    // eight for two shots and a ninth to detect a draw too many or too few. Nothing else may call
    // rand between the reseed and the final check.
    std::srand(11);
    std::vector<int> sequence;
    for (int i = 0; i < 9; ++i)
        sequence.push_back(std::rand());
    std::srand(11);
    float lateral[2] = {};
    for (int s = 0; s < 2; ++s) {
        auto* shot = G::componentAs<G::CShot>(G::spawnComponent(G::CShot::sTypeIndex, nullptr));
        ASSERT_NE(shot, nullptr);
        G::ShotVisuals visuals;
        G::buildShot(hashFnv1a(kShot), shot, &visuals);
        EXPECT_STREQ(visuals.mpProjectileEffect, kShotEffect);
        EXPECT_EQ(visuals.mTint.r, 215);
        EXPECT_EQ(visuals.mTint.b, 245);
        EXPECT_EQ(visuals.mSecondColour.g, 255);
        EXPECT_EQ(visuals.mSecondColour.r, 0);
        EXPECT_EQ(visuals.mReleaseModes[0], 0);
        EXPECT_EQ(visuals.mReleaseModes[1], 1);
        EXPECT_FLOAT_EQ(shot->mLaunchSpeed, kShotSpeed);
        EXPECT_FLOAT_EQ(shot->mLifetime, kShotLifetime);
        // The cast yields null if the shot was given another kind of motion, which the next line
        // turns into a failure.
        auto* motion = dynamic_cast<G::ArcShotMotion*>(shot->getMotion());
        ASSERT_NE(motion, nullptr);
        EXPECT_FLOAT_EQ(motion->mDuration, kFlightSeconds);
        EXPECT_EQ(motion->mControlPointCount, 1);
        // Maps a recorded value to a fraction by dividing by 2^31. Shot s owns four consecutive
        // values, so u(2) of the second shot is sequence[6].
        const auto u = [&](int i) { return static_cast<float>(sequence[s * 4 + i]) / 2147483648.0f; };
        // Recomputed from the recorded draws rather than read back from the motion.
        lateral[s] = arcPoint(u(0), u(1), u(2), u(3)).mLateral;
        int triggers = 0;
        for (G::ShotTrigger* t = shot->getFirstTrigger(); t; t = t->mpNext)
            ++triggers;
        EXPECT_EQ(triggers, 2) << "reach and lifetime end";
    }
    // If the shots had used seven or nine draws, the generator would now stand at another position
    // and return a different value.
    EXPECT_EQ(std::rand(), sequence[8]) << "eight draws for two shots";
    EXPECT_NE(lateral[0], lateral[1]);
}

// In a room of type 2 a response that starts holds the collection back until
// the response manager reports it over; then the pickup collects.
TEST(GenericRewardPickup, PlayedResponseCollectsWhenItIsOver)
{
    struct Lines : G::ResponseManagerDelegate {
        uint64_t prepare(G::CResponseManager&, G::ResponseFactSet&, const G::ResponseCallbacks&, uint64_t extra) override
        {
            return extra;
        }
        void playEvent(G::CResponseManager&, uint32_t) override {}
        void playScene(G::CResponseManager&, const char*, uint32_t) override {}
        void playSound(G::CResponseManager&, const char*, float, uint32_t) override { ++played; }
        void playVoice(G::CResponseManager&, const char*, const char*, float, uint32_t) override {}
        // Never busy, so nothing keeps the response going after its sound and the second update
        // can end it.
        bool isBusy(G::CResponseManager&) override { return false; }
        int played = 0;
    } lines;
    // One response with a single sound line. The rule below refers to it by the hash of its
    // "name", PickupLines, not by the key "pickup".
    static constexpr const char* kDocument =
        R"({"responses": {"pickup": {"name": "PickupLines", "lines": [{"type": "sound", "resource": "SFX/Pickup"}]}}})";
    PickupRun run(1, 2);
    ASSERT_TRUE(run.mLoaded);
    G::ResponseRuleSystem* system = G::ResponseRuleSystem::create();
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(system->loadDocument("pickup.response", kDocument, std::strlen(kDocument)));
    // Ties the concept the pickup asks for to the loaded response. Without this rule no response
    // would start and the pickup would collect on entry, as in the table test.
    G::ResponseRule rule;
    rule.mEvent = ResponseConcept_RewardPickup;
    rule.mResponse = hashFnv1a("PickupLines");
    system->database().addRule(rule);
    auto* responses = static_cast<G::CResponseManager*>(
        G::createComponent(run.mWorld.world().mpLevel, G::CResponseManager::sTypeIndex));
    ASSERT_NE(responses, nullptr);
    responses->setDelegate(&lines);
    G::CActor* pickup = run.actor(false);
    G::CLevelLogic* logic = run.instantiate(kDefinition, pickup);
    run.enter(logic, run.actor(true));
    // The variable and the profile bit are set on entry, while the broadcast and the trigger buff
    // wait for the response to end.
    EXPECT_EQ(PickupRun::collected(logic), 1);
    EXPECT_TRUE(profileBit13());
    // Updates the manager directly instead of stepping frames, so nothing else in the world
    // advances. The first update plays the sound; the second finds the response over and triggers
    // the collection.
    responses->update(0.1f);
    EXPECT_EQ(lines.played, 1);
    EXPECT_EQ(std::count(heard().begin(), heard().end(), kCollectedHeard), 0) << "still playing";
    responses->update(0.1f);
    EXPECT_EQ(std::count(heard().begin(), heard().end(), kCollectedHeard), 1) << "over: collected";
    EXPECT_EQ(PickupRun::stacks(pickup, kTriggerBuff), 1u);
    // The manager is freed first, so it is gone before the rule system it works with is destroyed.
    G::freeComponentNow(responses);
    G::ResponseRuleSystem::destroy();
}

} // namespace
} // namespace Kiv::Solvane
