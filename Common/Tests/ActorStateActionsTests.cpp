// The actor-state actions: enabling and disabling abilities by id and by
// slot with the slot helper that keeps the player's client in step,
// selecting abilities by name, the transform and capture-point packets.
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "Common/Actions/AbilitySlots.h"
#include "Common/Actions/ActorStateActions.h"
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Components/CSolvaneAbilitySynchronizationHelper.h"
#include "Common/Components/CTransformation.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionPeerSetActor.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// Drives the actor-state actions against a spawned scene and compares what they change with what
// they publish and send. The fixture spawns two copies of one hero and binds peer 7 to the first
// alone, so the same call can be watched with and without a peer. Slot events pass through the
// global event bus into a shared list, while packets land in a recording sink that a test creates
// before the calls it measures. Roles, network, subscription and local player are process-wide
// state, so setup establishes them before a test body runs and teardown resets them.
struct SlotEvent {
    CActor* actor;
    uint32_t slot;
    uint32_t enabled;
    bool operator==(const SlotEvent&) const = default;
};
// Does two jobs: it collects the events, and its address is the subscriber key that setup
// registers and teardown removes. The callback ignores that key and appends here directly.
std::vector<SlotEvent> gSlotEvents;
void onSlotEvent(void*, CActor* actor, uint32_t slot, uint32_t enabled)
{
    gSlotEvents.push_back({actor, slot, enabled});
}

constexpr int32_t kPeer = 7;

class ActorStateActionsTest : public ::testing::Test {
protected:
    ActorStateActionsTest()
        : mScene({hero()})
    {
    }
    // The second string of an ability is its slot key. In the order given, primary, special, tool
    // and dash are slots 0 to 3. Ability_Taunt has no key on purpose: it is the ability that can
    // be disabled but belongs to no slot.
    static Kiv::Testing::TestActor hero()
    {
        Kiv::Testing::TestActor actor;
        actor.name = "Hero";
        actor.abilities = {{"Ability_Swing", "primary"}, {"Ability_Bolt", "special"}, {"Ability_Bomb", "tool"},
                           {"Ability_Roll", "dash"},     {"Ability_Taunt"}};
        return actor;
    }
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        // Both roles are on by default, so an action run here applies as on a server, which also
        // keeps the slot helper. The receiving-client test switches the server role off again for
        // itself.
        setServer(true);
        setClient(true);
        gSlotEvents.clear();
        Kiv::Base::gGameEventBus.subscribe(&gSlotEvents, CSolvaneAbilitySynchronizationHelper::kOnSetAbilitySlotEnabled,
                                           &onSlotEvent);
        mpHero = mScene.spawnStandard("Hero");
        mpOther = mScene.spawnStandard("Hero");
        ASSERT_TRUE(mpHero && mpOther);
        ASSERT_TRUE(networkStart(5, -1));
        PeerInfo peer;
        peer.mUuid = "remote";
        // The peer is tied to the hero by world id, so the hero must be spawned before this entry
        // is filled. mpOther gets no entry, and the cases that expect no packet for lack of a peer
        // depend on that.
        peer.mActor = getWorldId(mpHero);
        ASSERT_TRUE(PeerInfoManager::addPeer(kPeer, peer));
    }
    void TearDown() override
    {
        networkStop();
        // The bus outlives the fixture, so the subscription has to go here; otherwise each later
        // test would add another one and record every slot event more than once.
        Kiv::Base::gGameEventBus.unsubscribeAll(&gSlotEvents);
        ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        setServer(false);
        setClient(false);
    }
    CAbility* ability(CActor* actor, const char* name)
    {
        return findChild<CAbilitySet>(actor)->findChildAbility(hashFnv1a(name));
    }
    // Returns null while the actor has no helper. That is a normal state, as one appears only
    // after a slot has been disabled on the server.
    CSolvaneAbilitySynchronizationHelper* helper(CActor* actor)
    {
        return findChild<CSolvaneAbilitySynchronizationHelper>(actor);
    }
    // Copies the four per-slot bytes, where 1 means disabled, so that a whole state compares in
    // one expectation. The helper must not be null; callers assert that first.
    static std::vector<uint8_t> disabledOf(const CSolvaneAbilitySynchronizationHelper* helper)
    {
        return std::vector<uint8_t>(helper->mbSlotDisabled, helper->mbSlotDisabled + 4);
    }
    // Runs the action the way the deciding side does: an explicit target and execute(false). A
    // received action instead passes true and has no target set.
    void bySlot(CActor* target, uint32_t slot, bool enabled)
    {
        ActionSetAbilityEnabled action(ActionSetAbilityEnabled::BySlot{}, slot, enabled ? 1 : 0);
        action.mTarget = ActorRef(target);
        action.execute(false);
    }

    Kiv::Solvane::Testing::RoleScene mScene;
    CActor* mpHero = nullptr;
    CActor* mpOther = nullptr;
};

// Checks both directions of the mapping. An index past 3 gives hash 0, and hash 0 must in turn
// give kNoAbilitySlot rather than a slot number, so 4 and 260 both end up as no slot.
TEST(AbilitySlots, HashesOfTheFourSlotsAndNothingBeyond)
{
    const std::pair<uint32_t, uint32_t> slots[] = {
        {0, 0x5a2e5fd9}, {1, 0xd940d530}, {2, 0x51750ec7}, {3, 0x0179def5}, {4, 0}, {260, 0}};
    for (const auto& [index, hash] : slots) {
        EXPECT_EQ(abilitySlotHash(index), hash) << index;
        EXPECT_EQ(abilitySlotOfHash(hash), index < 4 ? index : kNoAbilitySlot) << index;
    }
}

TEST_F(ActorStateActionsTest, SlotCases)
{
    struct Case {
        const char* name;
        bool bySlot;
        uint32_t value; // slot index or ability id
        uint8_t enabled;
        const char* ability; // the ability that changes, or null
        std::vector<SlotEvent> events;
        // Expected mbApplied, and also the expected number of packets. It can be 0 although the
        // ability did change: Ability_Taunt ends up disabled, but without a slot there is no event
        // and nothing to send.
        uint8_t applied;
    };
    const Case cases[] = {
        {"slot 260 uses slot 4: nothing", true, 260, 0, nullptr, {}, 0},
        {"by id with the hash of \"tool\": slot 2", false, hashFnv1a("tool"), 0, "Ability_Bomb", {{mpHero, 2, 0}}, 1},
        {"by the ability's own id: its key's slot", false, hashFnv1a("Ability_Roll"), 0, "Ability_Roll",
         {{mpHero, 3, 0}}, 1},
        {"an ability in no slot: disabled, no event", false, hashFnv1a("Ability_Taunt"), 0, "Ability_Taunt", {}, 0},
        {"an unknown ability: nothing", false, hashFnv1a("Ability_Missing"), 0, nullptr, {}, 0},
        {"by slot 1", true, 1, 0, "Ability_Bolt", {{mpHero, 1, 0}}, 1},
    };
    // The cases share one hero and their effects add up. Each row that expects a change names a
    // different ability, so an earlier row cannot satisfy the isDisabled check of a later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSlotEvents.clear();
        // A new sink for each case keeps the packet count and packets[0] free of earlier cases.
        Kiv::Testing::RecordingPacketSink sink;
        ActionSetAbilityEnabled action = c.bySlot ? ActionSetAbilityEnabled(ActionSetAbilityEnabled::BySlot{},
                                                                            c.value, c.enabled)
                                                  : ActionSetAbilityEnabled(c.value, c.enabled);
        action.mTarget = ActorRef(mpHero);
        action.execute(false);
        EXPECT_EQ(action.mbApplied, c.applied);
        EXPECT_EQ(gSlotEvents, c.events);
        if (c.ability) {
            EXPECT_TRUE(ability(mpHero, c.ability)->isDisabled());
        }
        // Sent only after a successful apply, to the target's own peer.
        const auto packets = sink.packets();
        ASSERT_EQ(packets.size(), size_t(c.applied));
        if (c.applied) {
            EXPECT_EQ(packets[0].peer, kPeer);
            EXPECT_EQ(packets[0].name, "PktSetAbilityEnabled");
            // Bit 1 marks the value as a slot index instead of an ability id. The enabled bit
            // stays clear because every row disables. For slot 1 the packet is 180, 0, then 1, 0,
            // 0, 0 as the little-endian value, then 2.
            const uint8_t flags = c.bySlot ? 2 : 0;
            const std::vector<uint8_t> expected = {180, 0, uint8_t(c.value), uint8_t(c.value >> 8),
                                                   uint8_t(c.value >> 16), uint8_t(c.value >> 24), flags};
            EXPECT_EQ(packets[0].bytes, expected);
        }
    }
}

// Disabling is a state and not a count: a single enable undoes two disables, and a surplus enable
// leaves the ability enabled. Only the last event is compared, so the number of events that
// repeated calls publish is left open.
TEST_F(ActorStateActionsTest, DisablingTwiceIsOneDisable)
{
    bySlot(mpHero, 0, false);
    bySlot(mpHero, 0, false);
    EXPECT_TRUE(ability(mpHero, "Ability_Swing")->isDisabled());
    bySlot(mpHero, 0, true);
    EXPECT_FALSE(ability(mpHero, "Ability_Swing")->isDisabled());
    bySlot(mpHero, 0, true);
    EXPECT_FALSE(ability(mpHero, "Ability_Swing")->isDisabled());
    EXPECT_EQ(gSlotEvents.back(), (SlotEvent{mpHero, 0, 1}));
}

TEST_F(ActorStateActionsTest, TheHelperFollowsItsActorsSlotsAndResends)
{
    bySlot(mpHero, 1, false);
    bySlot(mpHero, 2, false);
    ASSERT_NE(helper(mpHero), nullptr);
    // Slot 2 is still disabled at this point, so the helper must survive and only clear byte 1.
    // The result is 0, 0, 1, 0.
    bySlot(mpHero, 1, true);
    EXPECT_EQ(disabledOf(helper(mpHero)), (std::vector<uint8_t>{0, 0, 1, 0}));
    // Another actor's slot event is ignored.
    Kiv::Base::gGameEventBus.publish(CSolvaneAbilitySynchronizationHelper::kOnSetAbilitySlotEnabled, mpOther,
                                     uint32_t(3), uint32_t(0));
    EXPECT_EQ(disabledOf(helper(mpHero)), (std::vector<uint8_t>{0, 0, 1, 0}));

    // A resend: one packet for slot 2, by slot, enabled bit clear.
    Kiv::Testing::RecordingPacketSink sink;
    // The sink was created after the calls above, so their packets are not counted and the resend
    // must account for exactly one.
    sendMessage(helper(mpHero), CSolvaneAbilitySynchronizationHelper::kMsgResend);
    ASSERT_EQ(sink.count(), 1u);
    EXPECT_EQ(sink.packets()[0].peer, kPeer);
    EXPECT_EQ(sink.packets()[0].bytes, (std::vector<uint8_t>{180, 0, 2, 0, 0, 0, 2}));
    // The peer table binding a peer to the actor triggers the same resend.
    PeerInfo* peer = PeerInfoManager::infoById(kPeer);
    ASSERT_NE(peer, nullptr);
    // Nothing in the peer entry has changed; the notification alone, for a peer whose actor owns
    // the helper, is enough to send the state again.
    Kiv::Base::gGameEventBus.publish(SessionEvents::kOnPeerInfoChanged, peer);
    EXPECT_EQ(sink.count(), 2u);
    // A resend for an actor without a peer sends nothing.
    bySlot(mpOther, 3, false);
    ASSERT_NE(helper(mpOther), nullptr);
    EXPECT_EQ(sink.count(), 2u);
    sendMessage(helper(mpOther), CSolvaneAbilitySynchronizationHelper::kMsgResend);
    EXPECT_EQ(sink.count(), 2u);
    // Enabling the last disabled slot removes the helper.
    bySlot(mpHero, 2, true);
    // Removal is deferred: the helper can still be found but is marked. That leaves a window in
    // which a slot may be disabled again, which the next step uses.
    EXPECT_TRUE(helper(mpHero)->isPendingDestroy());
    // A slot disabled again before it is gone gets a new helper that keeps
    // it.
    bySlot(mpHero, 3, false);
    ASSERT_NE(helper(mpHero), nullptr);
    EXPECT_FALSE(helper(mpHero)->isPendingDestroy());
    // Only slot 3 is set, so the new helper starts from the slot just disabled and takes over
    // nothing from the one being removed.
    EXPECT_EQ(disabledOf(helper(mpHero)), (std::vector<uint8_t>{0, 0, 0, 1}));
}

TEST_F(ActorStateActionsTest, AReceivingClientAppliesTheSlotToItsLocalHero)
{
    setServer(false);
    // The received action below names no target; the actor it changes is the local player's, so
    // this has to be set before it runs.
    ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
    Kiv::Testing::RecordingPacketSink sink;
    ActionSetAbilityEnabled received(ActionSetAbilityEnabled::BySlot{}, 3, 0);
    received.execute(true);
    EXPECT_TRUE(ability(mpHero, "Ability_Roll")->isDisabled());
    EXPECT_EQ(gSlotEvents, (std::vector<SlotEvent>{{mpHero, 3, 0}}));
    EXPECT_EQ(helper(mpHero), nullptr); // only the server keeps one
    EXPECT_EQ(sink.count(), 0u);
    // Without a local player the apply stops (and says so).
    ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
    Kiv::Testing::LogCapture log;
    gSlotEvents.clear();
    ActionSetAbilityEnabled(ActionSetAbilityEnabled::BySlot{}, 3, 1).execute(true);
    EXPECT_TRUE(gSlotEvents.empty());
    // The second action asked for enabled, so had it reached the hero, the disable from the first
    // half would be gone. Still being disabled proves that nothing was applied.
    EXPECT_TRUE(ability(mpHero, "Ability_Roll")->isDisabled());
}

TEST_F(ActorStateActionsTest, SelectingByNameTogglesTheMatchingAbilities)
{
    // Selection works through this component, so the hero needs it first. mpOther is left without
    // one for the negative case further down.
    ASSERT_NE(createComponent(mpHero, CActorDelegate::sTypeIndex), nullptr);
    const auto selected = [&]() {
        std::vector<std::string> names;
        // Bit 0 of an ability's world flags is read as selected. Going through all five abilities
        // also shows that selecting Ability_Bolt leaves the other four alone.
        for (const char* name : {"Ability_Swing", "Ability_Bolt", "Ability_Bomb", "Ability_Roll", "Ability_Taunt"})
            if (getWorldFlags(ability(mpHero, name)) & 1)
                names.push_back(name);
        return names;
    };
    Kiv::Testing::RecordingPacketSink sink;
    ActionSelectAbilityByName(ActorRef(mpHero), hashFnv1a("Ability_Bolt")).execute(false);
    EXPECT_EQ(selected(), (std::vector<std::string>{"Ability_Bolt"}));
    ActionSelectAbilityByName(ActorRef(mpHero), hashFnv1a("Ability_Bolt")).execute(false);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(sink.count(), 0u);
    // No delegate, or no target: nothing.
    ActionSelectAbilityByName(ActorRef(mpOther), hashFnv1a("Ability_Bolt")).execute(false);
    ActionSelectAbilityByName(ActorRef::fromGuid(0x5555), hashFnv1a("Ability_Bolt")).execute(false);
    EXPECT_EQ(getWorldFlags(ability(mpOther, "Ability_Bolt")) & 1, 0u);
}

TEST_F(ActorStateActionsTest, TransformAndCapturePointPackets)
{
    ASSERT_NE(createComponent(mpHero, CTransformation::sTypeIndex), nullptr);
    Kiv::Testing::RecordingPacketSink sink;
    ActionTransform(ActorRef(mpHero)).execute(false);
    EXPECT_TRUE(getWorldFlags(mpHero) & CTransformation::kFlagTransformed);
    // Without a transformation nothing switches, yet the packet names the
    // actor; an actor that does not resolve sends nothing.
    ActionTransform(ActorRef(mpOther)).execute(false);
    ActionTransform(ActorRef::fromGuid(0x5555)).execute(false);
    const auto packets = sink.packets();
    // Three actions ran but two packets are expected, as the unresolved actor adds none. Peer -1
    // below shows that this packet is not addressed to the hero's own peer 7.
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].peer, -1);
    std::vector<uint8_t> expected(10, 0);
    Kiv::Base::writeU16(expected.data(), 166);
    Kiv::Base::writeU64(expected.data() + 2, getWorldId(mpHero));
    EXPECT_EQ(packets[0].bytes, expected);

    auto* point = componentAs<CCapturePoint>(createComponent(mpOther, CCapturePoint::sTypeIndex));
    ASSERT_NE(point, nullptr);
    // A team other than the default has to be in place first, so that kKeepTeam has something
    // visible to preserve. The later call with team 1 then shows that an ordinary value does
    // replace it.
    point->mCapturingTeam = 2;
    sink.clear();
    ActionSetCapturePointState(point, ActionSetCapturePointState::kKeepTeam, 1, 3.0f).execute(false);
    EXPECT_EQ(point->mCapturingTeam, 2);
    EXPECT_EQ(point->mProgress, 3.0f);
    EXPECT_EQ(point->mbActive, 1);
    ActionSetCapturePointState(point, 1, 0, 0.0f).execute(false);
    EXPECT_EQ(point->mCapturingTeam, 1);
    EXPECT_EQ(point->mbActive, 0);
    ASSERT_EQ(sink.count(), 2u);
    const std::vector<uint8_t> state = sink.packets()[0].bytes;
    // The size adds up as 2 bytes of packet id, 8 of actor id, 1 of team, 2 of half-precision
    // progress and 1 of active flag.
    ASSERT_EQ(state.size(), 14u);
    EXPECT_EQ(Kiv::Base::readU16(state.data()), 168);
    EXPECT_EQ(Kiv::Base::readU64(state.data() + 2), getWorldId(mpOther));
    // The packet carries the keep marker itself and not the team it resolved to, which is 2 here,
    // so the receiver is also told to keep its team.
    EXPECT_EQ(state[10], 255);
    // A half float holds 3.0 exactly, which is why strict equality works; a value such as 0.1
    // would come back rounded.
    EXPECT_EQ(readHalfField(state.data() + 11), 3.0f);
    EXPECT_EQ(state[13], 1);
    // A capture point not under an actor, or none at all: applied, not sent.
    sink.clear();
    ActionSetCapturePointState(nullptr, 1, 1, 1.0f).execute(false);
    EXPECT_EQ(sink.count(), 0u);
}

} // namespace
} // namespace Kiv::Solvane
