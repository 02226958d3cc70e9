/*
 * Checks what the game's component classes do when they are registered, created and destroyed,
 * along with the move speed aggregator and the tables those components hold. Fixture tests spawn
 * components into a ready world, compare the values their create hooks leave, drive event and
 * timer callbacks by hand, and free the components again. Subscriptions and list buffers must go
 * with the component that owns them. The plain tests need no fixture: they feed the aggregator and
 * the tables known numbers and look at the results.
 */
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Components/GameComponentLifecycle.h"
#include "Common/Statics/ComponentTypeSlots.h"
#include "Common/Tests/SolvaneWorld.h"

#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/AttributeSet.h"
#include "KivGameplay/Common/World/AttributeValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

class GameComponentHooksTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mWorld.ready()); }

    // Spawns by the class's own type index, which is what makes the unchecked downcast valid. A
    // failed spawn stays null through the cast, so callers can test the result.
    template <class T>
    T* make(Component* parent = nullptr)
    {
        return static_cast<T*>(spawnComponent(T::sTypeIndex, parent));
    }

    Kiv::Solvane::Testing::SolvaneWorld mWorld;
};

} // namespace

TEST(MoveSpeedAggregator, FollowsTheCurveAndIsContinuousAtItsBends)
{
    // Pairs of bonus and expected factor. The slope falls at each bend: 1 up to 0.3, then 0.4 up
    // to 1, 0.25 up to 2, and 0.1 from there to 3. A bonus of -0.5 stays on the first line and
    // gives 0.5.
    const std::pair<float, float> factors[] = {{0.0f, 1.0f}, {0.3f, 1.3f}, {1.0f, 1.58f}, {2.0f, 1.83f},
                                               {3.0f, 1.93f}, {0.15f, 1.15f}, {-0.5f, 0.5f}};
    for (const auto& [bonus, factor] : factors) {
        // Base and flat bonus are added before the factor applies: 4 + 1 = 5, so a bonus of 0.3
        // gives 5 * 1.3 = 6.5.
        EXPECT_NEAR(MoveSpeedAggregator::combine(4.0f, 1.0f, bonus), 5.0f * factor, 1e-5f) << bonus;
    }
    // Takes the neighbouring floats just below and just above each bend. Two segments that don't
    // meet there would show as a jump larger than the tolerance.
    for (float bend : {0.3f, 1.0f, 2.0f}) {
        const float below = MoveSpeedAggregator::curve(std::nextafter(bend, 0.0f));
        const float above = MoveSpeedAggregator::curve(std::nextafter(bend, 10.0f));
        EXPECT_NEAR(below, above, 1e-6f) << bend;
    }

    MoveSpeedAggregator aggregator;
    EXPECT_EQ(aggregator.modifierCount(), 4u);
    AttributeValue value;
    value.mBase = 2.0f;
    // The first modifier adds to the base and the second goes through the curve: (2 + 2) *
    // curve(1) = 4 * 1.58 = 6.32. The 7 and 9 would change the result if they were used.
    const float modifiers[4] = {2.0f, 1.0f, 7.0f, 9.0f}; // the last two are not read
    Kiv::Gameplay::AttributeSet set;
    aggregator.recompute(set, value, modifiers);
    EXPECT_FLOAT_EQ(value.mCurrent, 4.0f * 1.58f);
}

TEST(MoveSpeedAggregator, IsTheDefaultSchemasKindForMoveSpeedOnly)
{
    Kiv::Solvane::Testing::SolvaneWorld world; // its session installs the schema
    ASSERT_TRUE(world.ready());
    AttributeSchema* schema = AttributeSchema::get();
    ASSERT_NE(schema, nullptr);
    // Counts by dynamic type, so a schema that lacks the aggregator and one that holds it twice
    // both fail.
    uint32_t moveSpeedKinds = 0;
    for (uint32_t i = 0; i < schema->aggregatorCount(); ++i)
        moveSpeedKinds += dynamic_cast<MoveSpeedAggregator*>(schema->aggregatorAt(i)) != nullptr;
    EXPECT_EQ(moveSpeedKinds, 1u);
    for (uint32_t id : {0u, 1u, 2u})
        EXPECT_TRUE(schema->findDefinition(id, nullptr, nullptr, nullptr, nullptr)) << id;
}

TEST_F(GameComponentHooksTest, RegistersEveryGameClassWithItsCapacityAndHooks)
{
    // Expected capacities by class name. A class whose registered capacity changes needs its
    // number changed here too.
    const std::pair<const char*, uint32_t> capacities[] = {
        {"CActorDelegate", 384}, {"CArenaManager", 1},   {"CArenaPlayerData", 4}, {"CAuthoritativePlayerController", 4},
        {"CBotPersonality", 256}, {"CCapturePoint", 32}, {"CCombatManager", 1},   {"CDidoStrategy", 1},
        {"CFlexHexChoice", 8},   {"CGameMode", 1},      {"CHeroAccessory", 8},   {"CInvalidUpgradeStorage", 4},
        {"CLoadout", 4},         {"COutpostLink", 32},  {"COutpost", 8},         {"CPet", 4},
        {"CPickup", 32},         {"CSolvaneInteractionManagerDelegate", 1},      {"CTransformation", 4}};
    for (const auto& [name, capacity] : capacities) {
        // Looks the slot up by name. The std::string makes this a comparison of text; two char
        // pointers would be compared by address.
        const ComponentTypeSlot* found = nullptr;
        for (const ComponentTypeSlot& slot : kGameComponentTypeSlots)
            if (std::string(slot.mpClassName) == name)
                found = &slot;
        ASSERT_NE(found, nullptr) << name;
        // The slot table holds pointers to the type indices, so the index is read through the
        // pointer after the world has registered the classes.
        ComponentType* type = getComponentType(*found->mpSlot);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(type->mNameHash, Kiv::Base::hashFnv1a(name)) << name;
        EXPECT_EQ(getComponentTypeCapacity(*found->mpSlot), capacity) << name;
    }
    // Goes over the whole slot table, which also takes in classes that have no row in the capacity
    // list above.
    for (const ComponentTypeSlot& slot : kGameComponentTypeSlots) {
        ComponentType* type = getComponentType(*slot.mpSlot);
        ASSERT_NE(type, nullptr) << slot.mpClassName;
        // Destroying an empty slot does nothing.
        type->mpDestroy(nullptr);
    }
}

TEST_F(GameComponentHooksTest, CreateHooksSetTheInitialValues)
{
    auto* capture = make<CCapturePoint>();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->mBonusCap, 2u);
    // Fields are gathered into vectors so that one assertion compares them in order and a failure
    // prints the whole set.
    EXPECT_EQ(std::vector<float>({capture->mBonusPerCapturer, capture->mDecayPerSecond, capture->mPulseInterval,
                                  capture->mPulseJitter, capture->mNextPulseTime, capture->mProgress}),
              std::vector<float>({0.5f, 2.0f, 0.8f, 0.2f, 1.0f, 0.0f}));
    // The raw byte 255 stands for no team, and the getter turns it into -1. Code that reads the
    // field directly has to compare with 255.
    EXPECT_EQ(capture->mCapturingTeam, 255);
    EXPECT_EQ(capture->getCapturingTeam(), -1);
    EXPECT_EQ(std::vector<uint8_t>({capture->mbContested, capture->mbActive, capture->mbProgressAnnounced}),
              std::vector<uint8_t>({0, 1, 0}));
    EXPECT_EQ(capture->mpDefinition, nullptr);
    EXPECT_EQ(capture->mpLevelEvents[0], nullptr);
    EXPECT_EQ(capture->mpLevelEvents[1], nullptr);

    auto* pet = make<CPet>();
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->mPet.target(), nullptr);
    EXPECT_EQ(std::vector<float>({pet->mPositionRate, pet->mRotationRate, pet->mBackOffset, pet->mSideOffset,
                                  pet->mHeightOffset}),
              std::vector<float>({5.0f, 8.0f, 1.0f, 0.3f, 0.5f}));

    auto* controller = make<CAuthoritativePlayerController>();
    ASSERT_NE(controller, nullptr);
    // The queue starts with a limit of one record but with no storage behind it.
    EXPECT_EQ(controller->mQueue.mMaxCount, 1u);
    EXPECT_FLOAT_EQ(controller->mQueue.mDefaultTimeout, 0.3f);
    // Both numbers are unsigned, so a sum of 0 shows in one check that neither has been set. The
    // same trick is used for the camp and the combat manager below.
    EXPECT_EQ(controller->mQueue.mCount + controller->mQueue.mCapacity, 0u);
    EXPECT_EQ(controller->mQueue.mpRecords, nullptr);

    auto* loadout = make<CLoadout>();
    ASSERT_NE(loadout, nullptr);
    EXPECT_EQ(loadout->mWord, 3u);
    // -1 means no override, since 0 could be a real value.
    EXPECT_EQ(loadout->mLoadoutOverride, -1);
    for (const GearSlot& slot : loadout->mLoadout.mSlots)
        EXPECT_EQ(slot.mItem.mDefinitionSymbol, 0u);
    // A handle left by the create hook must equal a default-built one in its serial as well, not
    // just resolve to null.
    for (const WeakHandle& handle : loadout->mAttachedActors) {
        EXPECT_EQ(handle.target(), nullptr);
        EXPECT_EQ(handle.serial(), WeakHandle().serial());
    }

    auto* minion = make<CSpawnCampMinion>();
    ASSERT_NE(minion, nullptr);
    EXPECT_EQ(std::vector<float>({minion->mDirection.x, minion->mDirection.y, minion->mDirection.z}),
              std::vector<float>({1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(std::vector<float>({minion->mPost.x, minion->mPost.y, minion->mPost.z}),
              std::vector<float>({0.0f, 0.0f, 0.0f}));

    // The create hook reads the clock, so its stamp can't be compared with a fixed number. Ticks
    // taken before and after the spawn bracket it, and the second stamp must equal the first.
    uint64_t before = 0;
    Kiv::Base::highResTicks(before);
    auto* transformation = make<CTransformation>();
    uint64_t after = 0;
    Kiv::Base::highResTicks(after);
    ASSERT_NE(transformation, nullptr);
    EXPECT_GE(transformation->mTickStampA, before);
    EXPECT_LE(transformation->mTickStampA, after);
    EXPECT_EQ(transformation->mTickStampB, transformation->mTickStampA);
    EXPECT_EQ(transformation->mpFormDef, nullptr);
    EXPECT_EQ(transformation->mpRevertArmed, nullptr);

    auto* flex = make<CFlexHexChoice>();
    ASSERT_NE(flex, nullptr);
    EXPECT_EQ(flex->mbShowButtonEnabled, 1);
    auto* arena = make<CArenaManager>();
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(std::vector<float>({arena->mPreviousStage.mMovementSpeed, arena->mPreviousStage.mHealth,
                                  arena->mPreviousStage.mDamage, arena->mCurrentStage.mMovementSpeed,
                                  arena->mCurrentStage.mHealth, arena->mCurrentStage.mDamage}),
              std::vector<float>(6, 1.0f));
    auto* camp = make<CSpawnCamp>();
    ASSERT_NE(camp, nullptr);
    // A new camp already carries a serial of its own, different from the one in an empty handle.
    EXPECT_NE(camp->serial(), WeakHandle().serial());
    EXPECT_EQ(camp->mSpawnTimer.target(), nullptr);
    EXPECT_EQ(camp->mbAlerted, 0);
    EXPECT_EQ(camp->mAlive + camp->mWavesSpawned, 0u);
    auto* combat = make<CCombatManager>();
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(combat->mPlayerCount + combat->mTrackedCount, 0u);
    EXPECT_EQ(combat->mNavMeshSlot, -1);
    auto* rewards = make<CSolvaneRoomRewardsManager>();
    ASSERT_NE(rewards, nullptr);
    EXPECT_EQ(rewards->mRewards.registry().valueCount(), 0u);
    // The first record goes into value slot 0. It stays in the table, so freeing the manager below
    // also runs with a table that isn't empty.
    RewardRecord offer{};
    offer.mBuffCount = 1;
    EXPECT_EQ(rewards->mRewards.insert(5, offer), 0u);
    auto* sync = make<CSolvaneAbilitySynchronizationHelper>();
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(sync->mbSlotDisabled, sync->mbSlotDisabled + 4), std::vector<uint8_t>(4, 0));

    // The explicit element type is needed because the pointers have different classes and the list
    // can't deduce a common one. They are freed here, while the fixture's world is still alive.
    for (Component* component : std::initializer_list<Component*>{capture, pet, controller, loadout, minion,
                                                                  transformation, flex, arena, camp, combat, rewards, sync})
        freeComponentNow(component);
}

TEST(IntListTable, StoresExactCopiesReusesFreedSlotsAndGrowsBySixteen)
{
    // A new table has no storage until the first insert.
    IntListTable table;
    EXPECT_EQ(table.registry().valueCapacity(), 0u);
    // The list length is key % 4, so keys 4, 8, 12 and 16 store empty lists, while the returned
    // slots run from 0 to 15 in insertion order.
    const int32_t values[] = {4, 5, 6};
    for (uint32_t key = 1; key <= 16; ++key)
        EXPECT_EQ(table.insert(key, values, key % 4), key - 1);
    EXPECT_EQ(table.registry().valueCapacity(), 16u);
    // The first 16 values fill the capacity exactly; the 17th lands in slot 16 and grows the
    // storage from 16 to 32.
    EXPECT_EQ(table.insert(17, values, 3), 16u);
    EXPECT_EQ(table.registry().valueCapacity(), 32u);

    const IntList* three = table.find(3);
    ASSERT_NE(three, nullptr);
    // Key 3 was stored with 3 % 4 = 3 values, and its buffer is exactly that long, with no spare
    // room.
    EXPECT_EQ(three->mCount, 3u);
    EXPECT_EQ(three->mCapacity, 3u);
    EXPECT_EQ(std::vector<int32_t>(three->mpData, three->mpData + 3), std::vector<int32_t>({4, 5, 6}));
    // Key 4 was stored with 4 % 4 = 0 values. Such a key is present but has no buffer, unlike key
    // 99, for which find itself gives null.
    EXPECT_EQ(table.find(4)->mpData, nullptr);
    EXPECT_EQ(table.find(4)->mCapacity, 0u);
    EXPECT_EQ(table.find(99), nullptr);

    // Replacing a key's list keeps its slot.
    EXPECT_EQ(table.insert(3, values, 1), 2u);
    EXPECT_EQ(table.find(3)->mCount, 1u);

    // Releasing drops the values and the keys together, so a lookup afterwards misses instead of
    // reaching freed lists.
    table.release();
    EXPECT_EQ(table.registry().valueCount(), 0u);
    EXPECT_EQ(table.find(3), nullptr);
}

TEST(IntListTable, AFreedSlotIsTakenFirst)
{
    // Works on the registry beneath the table, with list headers that own no buffer, so nothing
    // but the slots has to be released.
    Kiv::Base::HashRegistry registry(sizeof(IntList));
    IntList empty{nullptr, 0, 0};
    registry.append(&empty);
    registry.append(&empty);
    registry.release(0);
    // Read after the release on purpose. Refilling slot 0 must leave this number alone, so it
    // doesn't count live values and can't be used for that.
    const uint32_t length = registry.valueCount();
    EXPECT_EQ(registry.append(&empty), 0u);
    EXPECT_EQ(registry.valueCount(), length);
}

TEST(RewardRecordTable, CopiesEachListUpToItsCount)
{
    // Zeroed first, so a value that turns up in the stored copy must have been set below. Entries
    // past their counts are given values to show that the copy drops them.
    RewardRecord record{};
    record.mBuffs[0] = 7;
    record.mBuffs[1] = 8;
    record.mBuffs[2] = 9; // beyond the count
    record.mBuffCount = 2;
    record.mTripleCount = 1;
    record.mTriples[0] = {{1, 2, 3}};
    record.mTriples[1] = {{4, 5, 6}};
    record.mByteCount = 99; // cut to the bound
    record.mBytes[7] = 3;
    record.mFields[2] = 12;
    record.mTail[16] = 5;
    RewardRecordTable table;
    EXPECT_EQ(table.insert(0x1234, record), 0u);
    const RewardRecord* stored = table.find(0x1234);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->mBuffCount, 2u);
    EXPECT_EQ(stored->mBuffs[1], 8);
    // With a count of 2, indices 0 and 1 are copied; the 9 at index 2 is left behind and the
    // stored entry reads 0. The second triple goes the same way with a count of 1.
    EXPECT_EQ(stored->mBuffs[2], 0);
    EXPECT_EQ(stored->mTriples[0].mValues[2], 3u);
    EXPECT_EQ(stored->mTriples[1].mValues[0], 0u);
    // The count of 99 is lowered to the array's bound before copying, so the copy stays inside the
    // array and byte 7 still arrives.
    EXPECT_EQ(stored->mByteCount, RewardRecord::kMaxBytes);
    EXPECT_EQ(stored->mBytes[7], 3);
    // These two arrays have no count in this record, and their values arrive without one.
    EXPECT_EQ(stored->mFields[2], 12);
    EXPECT_EQ(stored->mTail[16], 5);
}

TEST_F(GameComponentHooksTest, InteractionDelegateStartsEmptyAndReleasesItsTable)
{
    // Destruction is run twice: once with a stored list and once with a table that never
    // allocated.
    auto* delegate = make<CSolvaneInteractionManagerDelegate>();
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->mInteractions.registry().capacity(), 0u);
    EXPECT_EQ(delegate->mInteractions.registry().valueCount(), 0u);
    const int32_t values[] = {1, 2};
    delegate->mInteractions.insert(Kiv::Base::hashFnv1a("Guard"), values, 2);
    freeComponentNow(delegate); // the list buffer goes with it (leak-checked)

    auto* empty = make<CSolvaneInteractionManagerDelegate>();
    ASSERT_NE(empty, nullptr);
    freeComponentNow(empty);
}

TEST_F(GameComponentHooksTest, AbilitySyncHelperListensUntilDestroyed)
{
    auto* actor = make<CActor>();
    ASSERT_NE(actor, nullptr);
    // The helper is created under the actor whose events it is to hear; the actor is also the
    // first argument of each publish.
    auto* helper = make<CSolvaneAbilitySynchronizationHelper>(actor);
    ASSERT_NE(helper, nullptr);
    auto& bus = Kiv::Base::gGameEventBus;
    const uint32_t key = CSolvaneAbilitySynchronizationHelper::kOnSetAbilitySlotEnabled;
    // Ties the constant to the event's text: renaming the event without recomputing the key fails
    // here.
    EXPECT_EQ(key, Kiv::Base::hashFnv1a("gameEvent_onSetAbilitySlotEnabled"));
    // The arguments are actor, slot and enabled flag. Slot 2 with flag 0 sets mbSlotDisabled[2];
    // slot 9 lies outside the four entries and must write nothing.
    bus.publish(key, actor, uint32_t(2), uint32_t(0));
    bus.publish(key, actor, uint32_t(9), uint32_t(0)); // not a slot
    EXPECT_EQ(std::vector<uint8_t>(helper->mbSlotDisabled, helper->mbSlotDisabled + 4),
              std::vector<uint8_t>({0, 0, 1, 0}));
    // Every slot enabled again: the helper goes away.
    bus.publish(key, actor, uint32_t(2), uint32_t(1));
    // The helper is only marked here, not freed, so it can still be read and has to be freed
    // below.
    EXPECT_TRUE(helper->isPendingDestroy());

    // A second helper that has heard no event, so its destruction has to remove a subscription
    // that was never used.
    auto* other = make<CSolvaneAbilitySynchronizationHelper>(actor);
    ASSERT_NE(other, nullptr);
    freeComponentNow(other);
    freeComponentNow(helper);
    // Nobody is left to hear it; under ASan a freed subscriber would show.
    bus.publish(key, actor, uint32_t(1), uint32_t(0));
    // Freed last, because it is the helpers' parent and the publish above still passes it.
    freeComponentNow(actor);
}

TEST_F(GameComponentHooksTest, SpawnTimerCallbacksDestroyTheirTimerOnce)
{
    auto* camp = make<CSpawnCamp>();
    ASSERT_NE(camp, nullptr);
    auto* timer = static_cast<CTimer*>(createComponent(camp, CTimer::sTypeIndex));
    ASSERT_NE(timer, nullptr);
    // The callback pairs the camp with a function, and the test invokes it by hand, so no time has
    // to pass in the world.
    TimerCallback callback{camp, 0, &CSpawnCamp::onSpawnTimer};
    camp->mSpawnTimer.set(timer);

    // Without a definition the wave does nothing; the timer goes.
    callback.mpfnInvoke(&callback, timer, 0.0f, 10.0f);
    // The camp was spawned without a definition, so the wave count stays at 0 although the
    // callback ran.
    EXPECT_EQ(camp->mWavesSpawned, 0u);
    EXPECT_TRUE(timer->isPendingDestroy());
    // Already on its way out: the timer is left alone.
    callback.mpfnInvoke(&callback, timer, 0.0f, 10.0f);
    EXPECT_TRUE(timer->isPendingDestroy());
    // A timer that is pending destruction still exists, so the handle goes on resolving to it. It
    // must be freed before the handle can go stale.
    EXPECT_EQ(camp->mSpawnTimer.target(), timer);

    // A stale handle is reset.
    freeComponentNow(timer);
    // Null is passed because the timer's own pointer is dangling by now; the callback has to
    // manage with the camp's handle alone.
    callback.mpfnInvoke(&callback, nullptr, 0.0f, 10.0f);
    EXPECT_EQ(camp->mSpawnTimer.target(), nullptr);

    auto* alertTimer = static_cast<CTimer*>(createComponent(camp, CTimer::sTypeIndex));
    ASSERT_NE(alertTimer, nullptr);
    camp->mAlertTimer.set(alertTimer);
    // Set by hand so that the callback has something to clear. The alert ends with its timer: the
    // flag goes to 0 and the timer is marked for destruction.
    camp->mbAlerted = 1;
    TimerCallback alertCallback{camp, 0, &CSpawnCamp::onAlertTimer};
    alertCallback.mpfnInvoke(&alertCallback, alertTimer, 0.0f, 1.0f);
    EXPECT_EQ(camp->mbAlerted, 0);
    EXPECT_TRUE(alertTimer->isPendingDestroy());
    freeComponentNow(camp);
}

TEST_F(GameComponentHooksTest, TriggerRelaysSubscribeOnTheOwnersEventTable)
{
    Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
    ASSERT_NE(level, nullptr);
    // The logic needs a level as its parent, and it is the logic's event table that the relays
    // below subscribe on.
    auto* logic = static_cast<CLevelLogic*>(createComponent(level, CLevelLogic::sTypeIndex));
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(TriggerRelays::kOnPurchased, Kiv::Base::hashFnv1a("onPurchased"));
    // The triggers are locals, and the level is freed before they go out of scope, so they are
    // still there when the event fires.
    EventRelayTrigger purchased = TriggerRelays::onPurchased();
    EventRelayTrigger restored = TriggerRelays::onProgressionRestored();
    EventRelayTrigger other = TriggerRelays::onEvent(0x1234);
    purchased.bind(logic);
    restored.bind(logic);
    other.bind(logic);
    // One handler under each key shows that every bind subscribed once and under its own event.
    // The second number is the key that the progression relay uses.
    for (uint32_t event : {TriggerRelays::kOnPurchased, 0x54e85f74u, 0x1234u}) {
        const auto* handlers = logic->mEvents.find(event);
        ASSERT_NE(handlers, nullptr) << event;
        EXPECT_EQ(handlers->size(), 1u) << event;
    }
    // Without a script the relay runs nothing.
    logic->mEvents.fire(logic, TriggerRelays::kOnPurchased, nullptr);
    freeComponentNow(level);
}
