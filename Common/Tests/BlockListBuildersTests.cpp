// The shared block lists, the reward-drop, detonating and damage shots, the
// interactable branch and the script-node sequences.
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Behaviors/GameBlockRecords.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CSolvaneInteractionManagerDelegate.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/ScriptNodeLists.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "Common/Blocks/BlockParams.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivBase/Math/Random.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::BuildingBlock;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CShot;
using Kiv::Solvane::Testing::BlockRecorder;
using Kiv::Solvane::Testing::createdBlocks;
using Kiv::Solvane::Testing::DesignWorld;

namespace {

// "Buff_Increase_AttackSpeed" is the shared buffs' definition (linked once).
const Kiv::Gameplay::BuffDescriptor kAttackSpeed{"Buff_Increase_AttackSpeed", 0, 20, 0, 0, {}, 0};

// A scratch scope over a test arena for the whole test.
class ScratchScope {
public:
    // Opening the scope makes it the current one, which is where the builders take their blocks
    // from. A test therefore has to hold a ScratchScope before it calls a builder or makes a block
    // of its own.
    ScratchScope() { Kiv::Gameplay::ScratchArena::open(&mScope, &mArena); }
    ~ScratchScope()
    {
        // The scope is closed before the arena beneath it is reset, so no current scope is left
        // pointing at released memory. One test closes the current scope by hand before this runs,
        // so closing twice has to stay harmless.
        Kiv::Gameplay::ScratchArena::close(&mScope);
        mArena.reset(false);
    }

private:
    // Members are built in declaration order, so the arena has to stay above the scope that is
    // opened on it.
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 8000};
    Kiv::Gameplay::ScratchArena mScope{};
};

// Follows the mpNext links from mpFirst and ignores mCount and mpLast. A comparison with it
// therefore checks the links themselves, and the tests that care about the count or the tail check
// those separately.
std::vector<const void*> blocksOf(const Kiv::Gameplay::BuildingBlockList& list)
{
    std::vector<const void*> out;
    for (BuildingBlock* block = list.mpFirst; block; block = block->mpNext)
        out.push_back(block);
    return out;
}

// Gives the recorded blocks in the order they were made. When this equals blocksOf(list), every
// recorded block was linked once, in creation order, and nothing else is in the list.
std::vector<const void*> createdPointers()
{
    std::vector<const void*> out;
    for (const auto& created : createdBlocks())
        out.push_back(created.block);
    return out;
}

// A fixed sequence of draws for the process-wide source.
std::vector<int> gDraws;
// Index of the next entry of gDraws to hand out. A test sets it back to 0 whenever it loads new
// draws, and reads it afterwards to see how many were used.
size_t gNextDraw = 0;
// The random source is a plain function pointer, so the script has to live in globals. Past the
// end it answers 0 and leaves gNextDraw where it is, so the index stops at gDraws.size().
int scriptedDraw()
{
    return gNextDraw < gDraws.size() ? gDraws[gNextDraw++] : 0;
}

} // namespace

// ------------------------------------------------------------ block lists

TEST(BlockListBuilders, BuffListsAppendBehindExistingBlocksInOrder)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    ScratchScope scope;
    BlockRecorder recorder;
    Kiv::Gameplay::BuildingBlockList list;
    // Made directly and not through the recorder's factories, so it does not appear in
    // createdBlocks(). That is why index 0 there is the block expected right behind it.
    BuildingBlock* existing = Kiv::Gameplay::makeBuffBlock<BuildingBlock>(nullptr);
    list.append(existing);

    Kiv::Gameplay::ResponseTriggerParams response(0x60ebb057u);
    Kiv::Gameplay::ApplyBuffParams apply("Buff_A");
    Kiv::Gameplay::CustomBuffEventParams event;
    BehaviorList::appendResponseApplyEvent(list, response, apply, event);
    // One block was there before and the builder added three, one for each record it was given.
    EXPECT_EQ(list.mCount, 4u);
    EXPECT_EQ(existing->mpNext, createdBlocks().at(0).block);
    EXPECT_EQ(BlockRecorder::names(),
              (std::vector<std::string>{"BB_ResponseTrigger", "BB_ApplyBuff", "BB_CustomBuffEvent"}));

    Kiv::Gameplay::ShootProjectileParams shoot;
    Kiv::Gameplay::ApplyBuffParams first("Buff_B");
    Kiv::Gameplay::ApplyBuffParams second("Buff_C");
    // Three records go in but four blocks come out, because the closing cancel block takes no
    // record from the caller. The count goes from 4 to 8.
    BehaviorList::appendShootApplyApplyCancel(list, shoot, first, second);
    EXPECT_EQ(list.mCount, 8u);
    // The recorder still holds the three blocks of the first call, so the expected chain is the
    // existing block followed by the seven made by both calls.
    std::vector<const void*> expected{existing};
    for (const void* block : createdPointers())
        expected.push_back(block);
    EXPECT_EQ(blocksOf(list), expected);
    EXPECT_EQ(list.mpLast, createdBlocks().back().block);
    EXPECT_EQ(createdBlocks().back().name, "BB_CancelThisBuff");
}

TEST(BlockListBuilders, AreaListsAppendTheirChainsInArgumentOrder)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    ScratchScope scope;
    // The recorder refuses to make the block named in missing, which is how a test plays a factory
    // that answers nothing. damageList is what must remain, in order.
    struct Case {
        const char* missing;
        std::vector<std::string> damageList;
    } cases[] = {
        {"", {"BB_SelectActorsFromFilter", "BB_DealDamage", "BB_If", "BB_If"}},
        // A damage record whose block is not made leaves the rest in order.
        {"BB_DealDamage", {"BB_SelectActorsFromFilter", "BB_If", "BB_If"}},
    };
    for (const Case& c : cases) {
        // A new recorder for each case starts with an empty record, so the names compared below
        // belong to this case alone.
        BlockRecorder recorder(c.missing);
        Kiv::Gameplay::BuildingBlockList list;
        Kiv::Gameplay::SelectActorsParams select;
        DealDamageParams damage;
        Kiv::Gameplay::IfParams first;
        Kiv::Gameplay::IfParams second;
        BehaviorList::appendSelectDamageIfIf(list, select, damage, first, second);
        EXPECT_EQ(BlockRecorder::names(), c.damageList) << c.missing;
        EXPECT_EQ(blocksOf(list), createdPointers());
        // The count has to follow the blocks really linked. With the damage block refused it is 3
        // and not 4, so a builder must not add a fixed number.
        EXPECT_EQ(list.mCount, c.damageList.size());
    }

    BlockRecorder recorder;
    Kiv::Gameplay::BuildingBlockList list;
    Kiv::Gameplay::BuffModifyVariableParams modify;
    Kiv::Gameplay::CustomBuffEventParams event;
    // The last argument is null, and the three blocks are still made and linked in order.
    BehaviorList::appendModifyEventCancel(list, modify, event, nullptr);
    EXPECT_EQ(BlockRecorder::names(),
              (std::vector<std::string>{"BB_ModifyInt", "BB_CustomBuffEvent", "BB_CancelThisBuff"}));
    EXPECT_EQ(blocksOf(list), createdPointers());
}

TEST(BlockListBuilders, TheBearerDamageListKeepsItsOrderWhenABlockIsNotMade)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    ScratchScope scope;
    struct Case {
        const char* missing;
        std::vector<std::string> names;
    } cases[] = {
        {"", {"BB_SelectBearer", "BB_DealDamage", "BB_ClearSelection"}},
        {"BB_SelectBearer", {"BB_DealDamage", "BB_ClearSelection"}},
        {"BB_DealDamage", {"BB_SelectBearer", "BB_ClearSelection"}},
    };
    for (const Case& c : cases) {
        BlockRecorder recorder(c.missing);
        Kiv::Gameplay::BuildingBlockList list;
        // With a block already in the list, refusing BB_SelectBearer tests the harder link: the
        // damage block then has to hang directly behind this one, with no gap and no lost head.
        BuildingBlock* existing = Kiv::Gameplay::makeBuffBlock<BuildingBlock>(nullptr);
        list.append(existing);
        DealDamageParams damage;
        BehaviorList::appendSelectDamageClear(list, damage);
        EXPECT_EQ(BlockRecorder::names(), c.names) << c.missing;
        std::vector<const void*> expected{existing};
        for (const void* block : createdPointers())
            expected.push_back(block);
        EXPECT_EQ(blocksOf(list), expected) << c.missing;
    }
}

TEST(BlockListBuilders, LevelListsSkipUnknownNamesAndAnswerTheLastBlock)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    ScratchScope scope;
    struct Case {
        const char* missing;
        size_t expectedCount;
        bool lastIsNull;
    };
    // LB_Trace stands in the middle of the sequence and LB_ClearSelection at its end. Refusing the
    // second one shows what the builder answers when its final block is not made.
    const Case cases[] = {{"", 6, false}, {"LB_Trace", 5, false}, {"LB_ClearSelection", 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        BlockRecorder recorder(c.missing);
        Kiv::Gameplay::BuildingBlockList list;
        // Null records are enough here, since the blocks are compared by name and address and
        // their parameters are not looked at.
        const void* const params[6] = {};
        Kiv::Gameplay::LevelLogicBlock* last = LevelLogicList::appendDelaySelectCancelTraceApplyClear(list, params);
        EXPECT_EQ(list.mCount, c.expectedCount);
        EXPECT_EQ(blocksOf(list), createdPointers());
        // The answer is the last block that was made, not the last one asked for. Without
        // LB_ClearSelection it is the fifth block. The script-node sequences further down differ:
        // they answer null when their last node is missing.
        EXPECT_EQ(last, createdBlocks().back().block);
    }

    BlockRecorder recorder;
    Kiv::Gameplay::BuildingBlockList list;
    // One slot for each of the sixteen blocks in the sequence. The builder takes a bare pointer,
    // so the array length has to be kept in step with the sequence by hand.
    const void* const portal[16] = {};
    LevelLogicList::appendPortalStepsB(list, portal);
    const std::vector<std::string> expected{
        "LB_Callback",   "LB_BehaviorList", "LB_Callback",  "LB_DestroyActor", "LB_ModifyInt",
        "LB_ClearSelection", "LB_SpawnActor", "LB_BehaviorList", "LB_Delay", "LB_ApplyBuff",
        "LB_ApplyBuff",  "LB_ApplyBuff",    "LB_Callback",  "LB_CustomBuffEvent", "LB_ClearSelection",
        "LB_If"};
    EXPECT_EQ(BlockRecorder::names(), expected);
    EXPECT_EQ(list.mCount, 16u);

    // Without a scratch scope nothing is created and nothing appended.
    Kiv::Gameplay::ScratchArena::close(Kiv::Gameplay::ScratchArena::current());
    Kiv::Gameplay::BuildingBlockList empty;
    const void* const six[6] = {};
    // A null answer here goes with an untouched list, because not one of the six blocks could be
    // made.
    EXPECT_EQ(LevelLogicList::appendSixIfs(empty, six), nullptr);
    EXPECT_EQ(empty.mCount, 0u);
}

// ------------------------------------------------------------ shots

class ShotBuildersTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes the test body be skipped, so the tests can use mpShot without
    // checking it again.
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        ASSERT_NE(mWorld.addLevel(), nullptr);
        mpShot = Kiv::Gameplay::componentAs<CShot>(Kiv::Gameplay::spawnComponent(CShot::sTypeIndex, nullptr));
        ASSERT_NE(mpShot, nullptr);
        // The scope is opened on the shot's own arena, so what the builders allocate from it lives
        // in the shot and not in a separate test arena.
        Kiv::Gameplay::ScratchArena::open(&mScope, &mpShot->getArena());
    }
    void TearDown() override
    {
        Kiv::Gameplay::ScratchArena::close(&mScope);
        // The random source is process-wide. Without this reset, later tests in the same run would
        // go on drawing from scriptedDraw.
        Kiv::Base::setRandomSource(nullptr);
    }

    // Describes the shot's triggers in list order as kind and block count, so "hit:0" is a hit
    // trigger with no block in it. The first cast that succeeds decides the kind, so a trigger
    // type derived from another listed here would have to be tested before its base.
    static std::vector<std::string> triggerKinds(CShot* shot)
    {
        std::vector<std::string> kinds;
        for (Kiv::Gameplay::ShotTrigger* t = shot->getFirstTrigger(); t; t = t->mpNext) {
            std::string kind = dynamic_cast<Kiv::Gameplay::ShotTrigger_Expire*>(t)           ? "expire"
                               : dynamic_cast<Kiv::Gameplay::ShotTrigger_MotionFinished*>(t) ? "finished"
                               : dynamic_cast<Kiv::Gameplay::ShotTrigger_MotionStopped*>(t)  ? "stopped"
                               : dynamic_cast<Kiv::Gameplay::ShotTrigger_Hit*>(t)            ? "hit"
                                                                                              : "other";
            kinds.push_back(kind + ":" + std::to_string(t->mBlocks.mCount));
        }
        return kinds;
    }

    // Declared first and so destroyed last: the recorder and the scope below go away while the
    // world still exists.
    DesignWorld mWorld;
    CShot* mpShot = nullptr;
    Kiv::Gameplay::ScratchArena mScope{};
    BlockRecorder mRecorder;
};

TEST_F(ShotBuildersTest, DamageShotScalesByTheRunModifiers)
{
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Power2, 1);
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Pacing, 1);
    CActor* owner = mWorld.addPlayer();
    mWorld.addBuff(owner, kAttackSpeed, 2);
    // The owner has to be set before the builder runs, because the builder reads it: the shot gets
    // its motion by way of the owner, and a shot without one gets none.
    mpShot->mOwner.set(owner);

    // The first flag switches the scaling by run modifiers on. The last three numbers are the
    // launch speed, the lifetime and the damage.
    Kiv::Gameplay::ShotBlock* block =
        ShotList::appendDealDamage(mpShot, nullptr, true, false, "Weapon", "", 12.0f, 1.0f, 100.0f);
    ASSERT_NE(block, nullptr);
    // The lifetime of 1.0 is shortened to 0.64 by the modifiers set above, while the launch speed
    // of 12 passes through unchanged. The tolerance allows for rounding in the multiplied factors.
    EXPECT_NEAR(mpShot->mLifetime, 0.64f, 1e-6f);
    EXPECT_FLOAT_EQ(mpShot->mLaunchSpeed, 12.0f);
    EXPECT_EQ(mpShot->mbMarked, 1);
    ASSERT_NE(mpShot->getMotion(), nullptr);
    // The three ways a flight can end come first, each with one detonation, and the hit trigger
    // with the damage block is added last. The block names below confirm the same order.
    EXPECT_EQ(triggerKinds(mpShot), (std::vector<std::string>{"finished:1", "stopped:1", "expire:1", "hit:1"}));
    EXPECT_EQ(BlockRecorder::names(),
              (std::vector<std::string>{"SB_Detonate", "SB_Detonate", "SB_Detonate", "SB_DealDamage"}));

    // Without the flag neither factor applies.
    CShot* plain = Kiv::Gameplay::componentAs<CShot>(Kiv::Gameplay::spawnComponent(CShot::sTypeIndex, nullptr));
    ASSERT_NE(plain, nullptr);
    plain->mOwner.set(owner);
    // The same owner with the same buff stacks and the same level variables is used, so the flag
    // is the one thing that can keep the lifetime at 1.0.
    ShotList::setupDetonatingShot(plain, nullptr, "Weapon", false, "Buff_Required", 3.0f, 1.0f);
    EXPECT_FLOAT_EQ(plain->mLifetime, 1.0f);
}

// A riding hitbox takes its size as its collision radius and ends with its
// ride: when the owner drops the marker it requires (the motion's result 1,
// raised as motion stopped) and when its lifetime runs out, each through a
// detonation.
TEST_F(ShotBuildersTest, RidingHitboxHasItsRadiusAndEndsWithItsRide)
{
    static const Kiv::Gameplay::BuffDescriptor kMarker{"Buff_SelfProjectileMarker", 0, 1, 0, 0, {}, 0};
    struct Case {
        const char* name;
        bool holdsMarker;
        int32_t result;
    };
    const Case cases[] = {{"owner holds the marker", true, Kiv::Gameplay::kShotKeepFlying},
                          {"owner dropped the marker", false, Kiv::Gameplay::kShotFlightOver}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own player. A shared one would still hold the marker from the first
        // case when the second expects it gone.
        CActor* owner = mWorld.addPlayer();
        if (c.holdsMarker)
            mWorld.addBuff(owner, kMarker, 1);
        CShot* shot = Kiv::Gameplay::componentAs<CShot>(Kiv::Gameplay::spawnComponent(CShot::sTypeIndex, nullptr));
        ASSERT_NE(shot, nullptr);
        shot->mOwner.set(owner);
        // The 0.5 sits where the launch speed of an ordinary damage shot is passed, and comes out
        // as the radius here. The scaling flag is off, so the lifetime stays at 0.3.
        ShotList::appendDealDamage(shot, nullptr, false, false, "CenterBody", "Buff_SelfProjectileMarker", 0.5f, 0.3f,
                                   6.0f);
        EXPECT_FLOAT_EQ(shot->getRadius(), 0.5f);
        EXPECT_FLOAT_EQ(shot->getEffectiveRadius(), 0.5f);
        EXPECT_FLOAT_EQ(shot->mLifetime, 0.3f);
        ASSERT_NE(shot->getMotion(), nullptr);
        // One step of a sixtieth of a second is enough to see the result: the motion looks for the
        // marker on its update and does not wait for the lifetime to run out.
        EXPECT_EQ(shot->getMotion()->update(shot, 1.0f / 60.0f), c.result);
        // Both ends of the ride detonate.
        EXPECT_EQ(triggerKinds(shot), (std::vector<std::string>{"finished:1", "stopped:1", "expire:1", "hit:1"}));
    }
}

TEST_F(ShotBuildersTest, DamageValueIsScaledWhenTheFlagIsSet)
{
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Power2, 1);
    CActor* owner = mWorld.addPlayer();
    mpShot->mOwner.set(owner);
    // The damage record is the game's: read it back from the created block.
    Kiv::Solvane::Testing::clearRegistries();
    // The cast below is unchecked and valid only because this factory makes a real SB_DealDamage
    // with its record. The test reads nothing from the detonation blocks, so no factory is
    // registered for them.
    Kiv::Gameplay::ShotBlockRegistry::registerFactory(
        hashFnv1a("SB_DealDamage"), &Kiv::Gameplay::makeShotBlock<SB_DealDamage, DealDamageParams>);
    auto* block = static_cast<SB_DealDamage*>(
        ShotList::appendDealDamage(mpShot, nullptr, true, false, "Weapon", "", 1.0f, 1.0f, 100.0f));
    ASSERT_NE(block, nullptr);
    // With this one level variable set, the damage of 100 is raised by 15 percent: 100 * 1.15 =
    // 115.
    EXPECT_FLOAT_EQ(Kiv::Solvane::Testing::floatOf(block->mParams.mAmount), 115.0f);
}

TEST_F(ShotBuildersTest, ShotWithoutOwnerGetsNoMotion)
{
    // The shot is otherwise set up as usual. The lifetime stays 2.0 although the scaling flag is
    // on, since this test sets no modifier.
    ShotList::setupDetonatingShot(mpShot, nullptr, "Weapon", true, "", 7.0f, 2.0f);
    EXPECT_EQ(mpShot->getMotion(), nullptr);
    EXPECT_FLOAT_EQ(mpShot->mLaunchSpeed, 7.0f);
    EXPECT_FLOAT_EQ(mpShot->mLifetime, 2.0f);
    EXPECT_EQ(mpShot->mbMarked, 1);
    // There are three triggers and not four: the hit trigger is added by appendDealDamage, not by
    // the detonating setup it shares.
    EXPECT_EQ(triggerKinds(mpShot), (std::vector<std::string>{"finished:1", "stopped:1", "expire:1"}));

    // A damage shot whose block cannot be created keeps an empty hit trigger.
    BlockRecorder missing("SB_DealDamage");
    CShot* other = Kiv::Gameplay::componentAs<CShot>(Kiv::Gameplay::spawnComponent(CShot::sTypeIndex, nullptr));
    ASSERT_NE(other, nullptr);
    // A null answer does not mean the shot was left alone. The detonations and the hit trigger are
    // already on it, so a caller must not take null as a sign that it can set the shot up again.
    EXPECT_EQ(ShotList::appendDealDamage(other, nullptr, false, false, "", "", 1.0f, 1.0f, 5.0f), nullptr);
    EXPECT_EQ(triggerKinds(other), (std::vector<std::string>{"finished:1", "stopped:1", "expire:1", "hit:0"}));
}

TEST_F(ShotBuildersTest, RewardDropVisualsAndRandomEnds)
{
    struct Case {
        const char* name;
        int draw;
        float turn, acceleration, speed;
    };
    // 0 and 0x7fffffff are the two ends of what a non-negative 32-bit draw can be, so they must
    // land exactly on the lower and upper ends of the ranges: acceleration 10 to 20 and speed 5 to
    // 10.
    const Case cases[] = {{"smallest draws", 0, 60.0f, 10.0f, 5.0f},
                          {"largest draws", 0x7fffffff, 180.0f, 20.0f, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One entry for each of the three draws the builder makes. They are equal, so the expected
        // values do not depend on the order in which the builder uses them.
        gDraws = {c.draw, c.draw, c.draw};
        gNextDraw = 0;
        Kiv::Base::setRandomSource(&scriptedDraw);
        CShot* shot = Kiv::Gameplay::componentAs<CShot>(Kiv::Gameplay::spawnComponent(CShot::sTypeIndex, nullptr));
        ASSERT_NE(shot, nullptr);
        Kiv::Gameplay::ShotVisuals visuals;
        RewardDrop::buildShot(shot, &visuals);
        // The whole script was used, so the values below come from the scripted draws and not from
        // the 0 handed out past the end.
        EXPECT_EQ(gNextDraw, 3u);
        EXPECT_STREQ(visuals.mpProjectileEffect, "build://Effects/UI/RewardDrop_Shot/RewardDrop_Shot.pfx");
        EXPECT_EQ(visuals.mReleaseModes[0], 0);
        EXPECT_EQ(visuals.mReleaseModes[1], 1);
        // The colour channels are copied into int vectors so that one comparison covers a colour
        // and a failure prints readable numbers.
        EXPECT_EQ((std::vector<int>{visuals.mTint.r, visuals.mTint.g, visuals.mTint.b, visuals.mTint.a}),
                  (std::vector<int>{255, 192, 203, 255}));
        EXPECT_EQ((std::vector<int>{visuals.mSecondColour.r, visuals.mSecondColour.g, visuals.mSecondColour.b,
                                    visuals.mSecondColour.a}),
                  (std::vector<int>{0, 255, 0, 255}));
        auto* motion = dynamic_cast<Kiv::Gameplay::LinearShotMotion*>(shot->getMotion());
        ASSERT_NE(motion, nullptr);
        EXPECT_FLOAT_EQ(motion->mAcceleration, c.acceleration);
        // The speed limits are fixed at 5 and 30 and come out the same for both draws.
        EXPECT_FLOAT_EQ(motion->mMinimumSpeed, 5.0f);
        EXPECT_FLOAT_EQ(motion->mMaximumSpeed, 30.0f);
        // The drawn speed is added to the shot's launch speed and does not replace it, so the
        // expected value has to include both.
        EXPECT_FLOAT_EQ(motion->mSpeed, c.speed + shot->getLaunchSpeed());
        EXPECT_EQ(shot->mbMarked, 1);
        // A reward drop has no finished, stopped or hit trigger. Its one block runs when the
        // lifetime ends.
        EXPECT_EQ(triggerKinds(shot), (std::vector<std::string>{"expire:1"}));
    }
}

// ------------------------------------------------------------ interactables

class InteractablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpLevel = mWorld.addLevel();
        ASSERT_NE(mpLevel, nullptr);
        // The lookups take just an actor name and no delegate, so the delegate has to exist on the
        // level before a test calls them.
        mpDelegate = Kiv::Gameplay::componentAs<CSolvaneInteractionManagerDelegate>(
            Kiv::Gameplay::createComponent(mpLevel, CSolvaneInteractionManagerDelegate::sTypeIndex));
        ASSERT_NE(mpDelegate, nullptr);
        // A design record whose third word is 77.
        std::string bytes(120, '\0');
        // Two 32-bit words come before it, so the third word starts at byte 8. Its lowest byte is
        // stored first, which makes the word read 77 with the other bytes zero.
        bytes[8] = 77;
        ASSERT_TRUE(mWorld.loadRecords({{"Dialogue_Vendor", "BossEncounter", bytes}}));
    }
    // Enters an actor name in two steps: the hash part gets the key, the entry itself is appended
    // to the array, and the pair's index joins the two. A failed ASSERT leaves this helper but not
    // the calling test.
    void addEntry(uint32_t actorName, const char* recordName)
    {
        Kiv::Base::HashPair* pair = mpDelegate->mTable.insert(actorName);
        ASSERT_NE(pair, nullptr);
        CSolvaneInteractionManagerDelegate::Entry entry{recordName};
        // Without this index the key would exist but not lead to its own entry.
        pair->index = mpDelegate->mTable.append(&entry);
    }

    DesignWorld mWorld;
    Kiv::Gameplay::CLevel* mpLevel = nullptr;
    CSolvaneInteractionManagerDelegate* mpDelegate = nullptr;
};

TEST_F(InteractablesTest, LookupNeedsAnEntryAndItsRecord)
{
    EXPECT_FALSE(Interactables::isDialogueNpc(11)); // empty table
    addEntry(11, "Dialogue_Vendor");
    // This entry names a record that was not loaded. The lookup therefore finds the actor but not
    // its data, and has to answer like an unknown actor: false and 0.
    addEntry(12, "Dialogue_Missing");
    EXPECT_TRUE(Interactables::isDialogueNpc(11));
    EXPECT_EQ(Interactables::dialogueRecordValue(11), 77u);
    EXPECT_FALSE(Interactables::isDialogueNpc(12));
    EXPECT_EQ(Interactables::dialogueRecordValue(12), 0u);
    EXPECT_FALSE(Interactables::isDialogueNpc(13));
}

TEST_F(InteractablesTest, BranchAppliesBuffsByPartnerAndShopFlag)
{
    addEntry(21, "Dialogue_Vendor");
    CActor* partner = mWorld.addPlayer();
    CActor* stranger = mWorld.addPlayer();
    // The slot tag is what the branch compares with the table. Tag 21 has an entry and makes the
    // partner; tag 22 has none.
    Kiv::Gameplay::setSlotTag(partner, 21);
    Kiv::Gameplay::setSlotTag(stranger, 22);

    struct Case {
        const char* name;
        CActor* actor;
        int32_t shopFlag;
        std::vector<uint32_t> applied;
    };
    const Case cases[] = {
        {"stranger, no shop", stranger, 0, {}},
        {"partner", partner, 0, {hashFnv1a("Buff_HasDialog"), hashFnv1a("Buff_Rogue_Interactable_Npc")}},
        {"stranger, shop", stranger, 1, {hashFnv1a("Buff_Shop_Effect")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scope and recorder are made anew for each case and declared before the branch, so its
        // blocks stay valid until the case is done and the record holds no blocks of an earlier
        // case.
        ScratchScope scope;
        BlockRecorder recorder;
        // The shop flag is fixed when the branch is built, while the actor is looked up when a
        // condition is evaluated. That is why each case builds its own branch.
        Kiv::Gameplay::BuildingBlockList branch = Interactables::buildNpcOrShopBranch(c.shopFlag);
        ASSERT_EQ(branch.mCount, 1u);
        auto* outer = static_cast<Kiv::Gameplay::LB_If*>(branch.mpFirst);
        ASSERT_NE(outer->mParams.mpCondition, nullptr);
        auto run = std::make_unique<Kiv::Gameplay::LevelLogicRunContext>();
        // The selection is how the conditions learn which actor they are asked about.
        run->mSelection.add(c.actor);
        // Follow the branch the conditions choose and collect what it applies.
        std::vector<uint32_t> applied;
        // The conditions are evaluated but the blocks are not run. For the partner the first
        // condition holds and its list is final; otherwise the else list holds a second LB_If that
        // decides about the shop.
        const Kiv::Gameplay::BuildingBlockList* chosen =
            outer->mParams.mpCondition->evaluate(*run) ? &outer->mParams.mThen : &outer->mParams.mElse;
        if (chosen == &outer->mParams.mElse) {
            auto* inner = static_cast<Kiv::Gameplay::LB_If*>(chosen->mpFirst);
            ASSERT_NE(inner, nullptr);
            chosen = inner->mParams.mpCondition->evaluate(*run) ? &inner->mParams.mThen : &inner->mParams.mElse;
        }
        for (BuildingBlock* block = chosen->mpFirst; block; block = block->mpNext) {
            // The chosen blocks are matched by address with the recorder's entries, which know the
            // hash of the buff. For the stranger without a shop the chosen list must give no match
            // at all.
            for (const auto& created : createdBlocks()) {
                if (created.block == block) {
                    applied.push_back(created.id);
                    EXPECT_EQ(created.target, 1u);
                    EXPECT_FLOAT_EQ(created.value, -1.0f);
                }
            }
        }
        EXPECT_EQ(applied, c.applied);
    }
}

// ------------------------------------------------------------ script nodes

namespace {

std::vector<uint32_t> gNodeTypes;

// The registry takes a plain function that is not told which type it was registered for, so the
// type is baked in as a template argument. Every element made is an AB_BehaviorList, which is why
// the tests compare gNodeTypes and not the elements.
template <uint32_t Type>
Kiv::Gameplay::TimelineElement* recordNode(const void*)
{
    gNodeTypes.push_back(Type);
    return Kiv::Gameplay::makeTimelineElement<Kiv::Gameplay::AB_BehaviorList>(nullptr);
}

} // namespace

TEST(ScriptNodeLists, SequencesSkipMissingNodesAndLinkBehindTheTail)
{
    using namespace ScriptNodeLists;
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    ScratchScope scope;
    Kiv::Solvane::Testing::clearRegistries();
    Kiv::Gameplay::registerTimelineElement(kNodeC, &recordNode<kNodeC>);
    Kiv::Gameplay::registerTimelineElement(kNodeIf, &recordNode<kNodeIf>);
    Kiv::Gameplay::registerTimelineElement(kNodeB, &recordNode<kNodeB>);
    Kiv::Gameplay::registerTimelineElement(kNodeBehaviorList, &recordNode<kNodeBehaviorList>);
    // kNodeG has no factory.
    gNodeTypes.clear();

    Kiv::Gameplay::Timeline list;
    // Made directly and not through a registered factory, so it adds nothing to gNodeTypes.
    Kiv::Gameplay::TimelineElement* head = Kiv::Gameplay::makeTimelineElement<Kiv::Gameplay::AB_BehaviorList>(nullptr);
    list.append(head);
    Kiv::Gameplay::TimelineElement* last = appendSequence9(list, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(gNodeTypes, (std::vector<uint32_t>{kNodeC, kNodeIf, kNodeB, kNodeBehaviorList}));
    // The head and the four nodes that have a factory: 1 + 4 = 5. The node without a factory takes
    // no place and leaves no gap.
    EXPECT_EQ(list.count(), 5u);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(list.mpLast, last);
    EXPECT_NE(head->mpNext, nullptr);

    // A missing node is skipped and the count grows by one less.
    Kiv::Gameplay::TimelineElement* behaviors = appendSequence8(list, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(list.count(), 5u + 3u);
    EXPECT_EQ(behaviors, list.mpLast);
    Kiv::Gameplay::Timeline other;
    // This timeline starts empty, so the first node made also has to become its head.
    EXPECT_EQ(appendSequence7(other, nullptr, nullptr, nullptr), other.mpLast);
    EXPECT_EQ(other.count(), 2u);

    // A missing last node answers null though the others were appended.
    Kiv::Gameplay::clearTimelineElementFactories();
    Kiv::Gameplay::registerTimelineElement(kNodeIf, &recordNode<kNodeIf>);
    Kiv::Gameplay::Timeline single;
    // Callers must not read null as nothing appended: the kNodeIf node is in the list. The
    // timeline's own mpLast still tells where it ends.
    EXPECT_EQ(appendSequence1(single, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(single.count(), 1u);
    // The timelines are emptied while the scratch scope their elements were made under is still
    // open.
    single.clear();
    list.clear();
    other.clear();
}
