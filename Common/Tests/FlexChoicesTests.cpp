// The flex run choices: each definition's operations (trigger, filter and
// blocks, in order), their records' values, the shipped rewards, buff
// descriptors and power rows, and the flex-and-hex manager's pool on the
// shipped data.
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/Upgrades/RunChoiceCallbacks.h"
#include "Common/Behaviors/Upgrades/RunChoices.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/FlexHexVotes.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/DesignWorld.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
namespace G = Kiv::Gameplay;

namespace {

// Prints lower-case hex with no prefix and no padding. Masks and name hashes both go through here,
// so every flag field in the expected texts below is hex: "f1000" means 0x1000.
std::string hex(uint64_t value)
{
    // A 64-bit value needs at most 16 hex digits and a terminator, so the text can't be cut short.
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

// %g drops trailing zeros and keeps six significant digits, so a float 0.15 prints as "0.15" and
// 2.0 as "2". The expected texts depend on that short form.
std::string number(float value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

// A value that is not a constant comes back as -999, so a callback or an unset field shows up in
// the text as an odd number and isn't mistaken for a real 0.
float constantFloat(const G::TypedValue32& value)
{
    return value.kind() == G::kValueConstant ? G::ValueWord{value.constant(), 0}.asFloat() : -999.0f;
}

// Every block made records a short text of its name and record.
std::vector<std::pair<const void*, std::string>>& made()
{
    // Shared by the block factories, which are plain functions without a fixture to write to, and
    // by the tests that read it. The key is a block's address, which can be used again once the
    // block is freed, and madeText takes the first match, so stale entries have to be cleared
    // between builds.
    static std::vector<std::pair<const void*, std::string>> texts;
    return texts;
}

// Looks a block of an assembled script back up by its address. A block that did not come from
// recordMade gives "?", which matches none of the expected texts.
std::string madeText(const void* block)
{
    for (const auto& [pointer, text] : made())
        if (pointer == block)
            return text;
    return "?";
}

// Pairs a block name with the function that turns its parameter record into text. The record
// arrives untyped, so the describer has to cast it to exactly the type that this block is built
// with; nothing checks the pairing.
struct Named {
    const char* mpName;
    std::string (*mpfnDescribe)(const void* record);
};

std::string none(const void*) { return ""; }
// Writes the buff's hash, "t" target and "d" duration, and adds the rest only where it differs
// from the plain case. Four stacks on target 2 with duration -1 reads "<hash> t2 d-1 x4".
std::string applyText(const void* record)
{
    const auto* p = static_cast<const G::ApplyBuffParams*>(record);
    // A buff chosen at run time has no constant hash to print, so the word "picked" stands in its
    // place.
    std::string out = p->mBuff.kind() == G::kValueConstant ? hex(p->mBuff.constant()) : "picked";
    out += " t" + std::to_string(p->mTarget) + " d" + number(constantFloat(p->mDuration));
    // One stack is the ordinary case and is left out to keep the texts short. A stack count that
    // is not a constant is left out too.
    if (p->mStacks.kind() == G::kValueConstant && p->mStacks.constant() != 1)
        out += " x" + std::to_string(int32_t(p->mStacks.constant()));
    // The cast to a signed integer matters for negative amounts: Buff_Hex_001 passes -3 and has to
    // read "i-3", not a huge unsigned number.
    if (p->mIntParam1.kind() == G::kValueConstant && p->mIntParam1.constant() != 0)
        out += " i" + std::to_string(int32_t(p->mIntParam1.constant()));
    // A float parameter is shown only when it is neither absent nor constant, as "f=cb". The text
    // then proves that the value is worked out later, but not what it will be.
    if (p->mFloatParam1.kind() != G::kValueNone && p->mFloatParam1.kind() != G::kValueConstant)
        out += " f=cb";
    return out;
}
// The amount is printed as a float after the mode, so "m1 2" is mode 1 with an amount of 2.
std::string limitText(const void* record)
{
    const auto* p = static_cast<const G::ModifyAbilityLimitParams*>(record);
    return hex(p->mAbility) + " m" + std::to_string(p->mMode) + " " + number(constantFloat(p->mAmount));
}
std::string attributeText(const void* record)
{
    const auto* p = static_cast<const G::ModifyAttributeParams*>(record);
    return std::to_string(p->mAttributeIndex) + " t" + std::to_string(p->mTargets) + " " +
           number(constantFloat(p->mValue));
}
std::string bonusText(const void* record)
{
    const auto* p = static_cast<const ModifyValueParams*>(record);
    return number(constantFloat(p->mValue)) + " op" + std::to_string(p->mOperation);
}
// A computed amount prints "cb" and a fixed one prints its number. Flags are in hex after "f", and
// the digit after "s" tells whether the damage is dealt per selection.
std::string damageText(const void* record)
{
    const auto* p = static_cast<const DealDamageParams*>(record);
    return (p->mAmount.kind() == G::kValueConstant ? number(constantFloat(p->mAmount)) : std::string("cb")) + " f" +
           hex(p->mDamageFlags) + " s" + std::to_string(p->mPerSelection);
}
// A callback carries no name in its record, so it is recognised by comparing function addresses. A
// callback that a definition starts to use has to be added here, or its block reads "?".
std::string callbackText(const void* record)
{
    const auto fn = static_cast<const G::CallbackBlockParams*>(record)->mpfnCallback;
    if (fn == &RunChoices::markChainEnd)
        return "chain end";
    if (fn == &RunChoices::markFlameDamage)
        return "flame";
    if (fn == &RunChoices::markWaterDamage)
        return "water";
    if (fn == &RunChoices::markElectricDamage)
        return "electric";
    if (fn == &RunChoices::storeAllySpawnLocation)
        return "ally location";
    if (fn == &RunChoices::storeEnemySpawnLocation)
        return "enemy location";
    // The cast spells out the signature that is meant, so the name resolves to one function even
    // if it is overloaded.
    if (fn == static_cast<void (*)(G::EvalContext&)>(&PowerUpgrades::cancelListedBuffs))
        return "cancel listed";
    return "?";
}
std::string levelEventText(const void* record)
{
    const auto* p = static_cast<const G::CustomLevelEventParams*>(record);
    return hex(p->mEvent.constant()) + " a" + std::to_string(p->mActorAKind);
}
// The word "joins" is added when the record has a spawned callback, so a case can tell a bare
// spawn from one that does something with the new actor.
std::string spawnText(const void* record)
{
    const auto* p = static_cast<const G::SpawnActorParams*>(record);
    return hex(p->mArchetype) + " " + hex(p->mActor.constant()) + (p->mSpawnedCallback ? " joins" : "");
}
std::string tagText(const void* record)
{
    const auto* p = static_cast<const SolvaneTagParams*>(record);
    return std::to_string(p->mTagIndex) + " op" + std::to_string(p->mOperation);
}
std::string statText(const void* record)
{
    const auto* p = static_cast<const BuffStatParams*>(record);
    return std::to_string(p->mEntry.mStatId) + " t" + std::to_string(p->mTargetKind) + " set" +
           std::to_string(p->mEntry.mStatSet);
}
// Shows only how many blocks each branch holds. The branch blocks themselves are still recorded in
// made() when they are built, which is where the flame strike test finds them.
std::string ifText(const void* record)
{
    const auto* p = static_cast<const G::IfParams*>(record);
    return "then " + std::to_string(p->mThen.mCount) + " else " + std::to_string(p->mElse.mCount);
}

// The blocks that the tested definitions may use. The row number becomes a template argument of
// recordMade, so rows can be added or moved freely, but a block whose name has no row gets no
// recorder and can't show up by name in an operation.
constexpr Named kNamed[] = {
    {"BB_Callback", &callbackText},
    {"BB_ModifyDamageInstance", &bonusText},
    {"BB_ModifyAbilityMaxCharges", &limitText},
    {"BB_ModifyAttribute", &attributeText},
    {"BB_ApplyBuff", &applyText},
    {"BB_PlayPfx", &none},
    {"BB_If", &ifText},
    {"BB_SpawnActor", &spawnText},
    {"BB_IncPlayerStat", &none},
    {"BB_SelectActorOfInterest", &none},
    {"BB_DealDamage", &damageText},
    {"BB_ClearSelection", &none},
    {"BB_Sound3D", &none},
    {"BB_ExpandDuration", &none},
    {"BB_SelectActorsFromFilter", &none},
    {"BB_TriggerCustomLevelEvent", &levelEventText},
    {"BB_ModifyFloat", &none},
    {"BB_ModifySolvaneTag", &tagText},
    {"BB_SetPlayerStat", &statText},
    {"BB_ShootProjectile", &none},
    {"BB_CancelThisBuff", &none},
    {"BB_DestroyActor", &none},
};

template <size_t I>
G::BuildingBlock* recordMade(const void* params)
{
    std::string text = kNamed[I].mpName;
    // The record is described now, while the factory is being handed it, because the block made
    // below does not receive it. A null record simply gives no detail.
    const std::string detail = params ? kNamed[I].mpfnDescribe(params) : "";
    if (!detail.empty())
        text += " " + detail;
    // A plain base block takes the real one's place in the script, so the order of the blocks can
    // be read back without their effects running.
    G::BuildingBlock* block = G::makeBuffBlock<G::BuildingBlock>(nullptr);
    made().push_back({block, text});
    return block;
}

// The fold expression registers one recorder per table row. Keys come from
// HeroBlockLists::blockKey, not from a hash taken here, so they can't drift from the keys that
// function gives out.
template <size_t... I>
void registerNamed(std::index_sequence<I...>)
{
    (G::registerBuildingBlock(HeroBlockLists::blockKey(kNamed[I].mpName), &recordMade<I>), ...);
}

// The first cast that succeeds decides the text, so a trigger type that derives from another one
// listed here has to be tested before its base.
std::string triggerText(G::ScriptTrigger* t)
{
    // Both masks are always printed, also when 0: "pre all 0 any 80 by bearer" requires no single
    // flag, asks for 0x80 and wants the bearer as attacker. The two bearer notes appear only when
    // their filter is set.
    if (auto* pre = dynamic_cast<G::PreDamageTrigger*>(t))
        return "pre all " + hex(pre->mFilter.mRequiredFlags) + " any " + hex(pre->mFilter.mAnyFlags) +
               (pre->mFilter.mbAttackerIsBearer ? " by bearer" : "") + (pre->mFilter.mbVictimIsBearer ? " on bearer" : "");
    if (auto* deal = dynamic_cast<G::DealDamageTrigger*>(t))
        return "deal all " + hex(deal->mRequiredFlags) + " none " + hex(deal->mExcludedFlags);
    if (auto* death = dynamic_cast<G::DeathTrigger*>(t))
        return death->mFilter.mbVictimIsBearer ? "death of bearer" : "death";
    if (auto* custom = dynamic_cast<G::CustomEventTrigger*>(t))
        return "event " + hex(custom->mEventHash);
    if (auto* ability = dynamic_cast<G::AbilityActivateTrigger*>(t))
        return "ability " + hex(ability->mAbilityHash);
    if (auto* after = dynamic_cast<G::DelayedFireTrigger*>(t))
        return "after " + number(after->mDelay);
    // The interval is a value and not a plain float like the delay above, so an interval that
    // isn't constant would read "every -999".
    if (auto* every = dynamic_cast<G::RepeatingTimerTrigger*>(t))
        return "every " + number(constantFloat(every->mInterval));
    if (auto* active = dynamic_cast<G::WhileActiveTrigger*>(t))
        return active->mbRestartOnChange ? "active restart" : "active";
    if (dynamic_cast<G::OnApplyOrReapplyTrigger*>(t))
        return "apply or reapply";
    if (dynamic_cast<G::OnReapplyTrigger*>(t))
        return "reapply";
    if (dynamic_cast<G::OnApplyTrigger*>(t))
        return "apply";
    return "?";
}

class FlexChoicesTest : public ::testing::Test {
protected:
    // The order matters. The world comes up first, then the registered factories are dropped and
    // replaced by the recorders, so scripts built afterwards are made of recorded blocks. A failed
    // assertion here makes the test framework skip the test body, so tests may use mpHero without
    // checking it.
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        ASSERT_NE(mWorld.addLevel(), nullptr);
        G::clearBuildingBlockFactories();
        registerNamed(std::make_index_sequence<std::size(kNamed)>());
        mpHero = mWorld.addPlayer();
        ASSERT_NE(mpHero, nullptr);
    }
    // The factory registry and the made() list both live outside the fixture, so they are emptied
    // here to keep the recorders out of tests that follow in the same process.
    void TearDown() override
    {
        G::clearBuildingBlockFactories();
        made().clear();
    }

    // The definition's own operations (after the standard ones a flex
    // opening adds), as "trigger: blocks".
    std::vector<std::string> operations(const char* name, size_t standard)
    {
        // Leaves only this build's blocks in the list, so callers may also read made() directly
        // after the call.
        made().clear();
        // The descriptor is filled in by hand around the name, so the operations can be built
        // without any shipped buff definition.
        const G::BuffDescriptor descriptor{name, 0, 1, 0, 0, {}, 0};
        mWorld.addBuff(mpHero, descriptor, 1);
        // The buff is found again through its name's hash: first the net id, with 0 for absent,
        // then the instance. If any step fails the list stays empty, which a case that expects
        // operations reports as a mismatch.
        G::CBuffSet* set = G::findBuffSet(mpHero);
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        G::CBuff* buff = id ? set->findByNetId(id) : nullptr;
        std::vector<std::string> out;
        if (!buff)
            return out;
        // Counts operations from 0 in script order. With standard at 2 the operations 0 and 1 are
        // passed over and the text starts at the third; payload buffs, which have no opening, pass
        // 0.
        size_t index = 0;
        for (G::BuffScript* script = buff->mpFirstOperation; script; script = script->mpNext, ++index) {
            if (index < standard)
                continue;
            std::string text;
            // Several triggers on one operation are joined with " + ", as for Buff_Flex_023, which
            // listens to two abilities.
            for (G::ScriptTrigger* t = script->mpFirstTrigger; t; t = t->mpNext)
                text += (text.empty() ? "" : " + ") + triggerText(t);
            text += ":";
            for (G::BuildingBlock* block = script->mBlocks.mpFirst; block; block = block->mpNext)
                text += " [" + madeText(block) + "]";
            out.push_back(text);
        }
        return out;
    }

    // Owns the session that each test of the fixture runs in. mpHero only points at an actor this
    // world made and must not be used beyond it.
    Kiv::Solvane::Testing::DesignWorld mWorld;
    G::CActor* mpHero = nullptr;
};

} // namespace

namespace {

// Expected texts are built from readable names hashed here, in the same form the describers print,
// so a failure shows hashes and not names.
std::string h(const char* name) { return hex(hashFnv1a(name)); }

// Builds the expected list for a buff with a single operation and many blocks. "apply" with blocks
// a and b gives one text, "apply: [a] [b]".
std::vector<std::string> repeatedBlocks(const std::string& trigger, const std::vector<std::string>& blocks)
{
    std::string text = trigger + ":";
    for (const std::string& block : blocks)
        text += " [" + block + "]";
    return {text};
}

} // namespace

TEST_F(FlexChoicesTest, EachFlexAssemblesItsOperationsInOrder)
{
    // One block for each of the 19 tool slots, all in mode 1 with amount 2. The comparison is on a
    // single joined text, so the order of the slots is checked as well as their presence.
    std::vector<std::string> toolSlots;
    for (const char* slot : {"tool", "tool_common_1", "tool_common_2", "tool_common_3", "tool_common_4",
                             "tool_common_5", "tool_common_6", "tool_flame_1", "tool_flame_2", "tool_water_1",
                             "tool_water_2", "tool_ooze_1", "tool_ooze_2", "tool_zhelk_1", "tool_zhelk_2",
                             "tool_metal_1", "tool_metal_2", "tool_ninja_1", "tool_ninja_2"})
        toolSlots.push_back("BB_ModifyAbilityMaxCharges " + h(slot) + " m1 2");
    // Five blocks, for attributes 39 to 43 in rising order.
    std::vector<std::string> crit5;
    for (int a = 39; a <= 43; ++a)
        crit5.push_back("BB_ModifyAttribute " + std::to_string(a) + " t2 0.15");
    // The same five attributes at 0.25, followed by attribute 36 at 0.5. That last block belongs
    // to the same operation, so it has to come after the loop.
    std::vector<std::string> crit6;
    for (int a = 39; a <= 43; ++a)
        crit6.push_back("BB_ModifyAttribute " + std::to_string(a) + " t2 0.25");
    crit6.push_back("BB_ModifyAttribute 36 t2 0.5");
    // The period buff applies this same payload from three operations: at once, on each interval
    // and on a reapply. Sharing the text keeps the three expectations equal.
    const std::string pulse = "BB_ApplyBuff " + h("Buff_Metal_020_PhotonLance_Payload") + " t2 d0.2 f=cb";
    // Already carries its brackets, unlike pulse, and is appended as it stands. The damage sits
    // between selecting the actor and clearing the selection, because it is dealt per selection.
    const std::string strike = "[BB_SelectActorOfInterest] [BB_DealDamage cb f1000 s1] [BB_ClearSelection]";

    // "standard" is the number of leading operations to skip: 2 for buffs with the flex opening, 0
    // for payloads that start with their own.
    struct Case {
        const char* name;
        size_t standard;
        std::vector<std::string> operations;
    };
    const Case cases[] = {
        {"Buff_Flex_001", 2, {"pre all 1 any 0 by bearer: [BB_Callback chain end]"}},
        {"Buff_Flex_002", 2, {"apply: [BB_If then 2 else 0] [BB_If then 1 else 0]"}},
        {"Buff_Flex_003", 2, {"active restart: [BB_ModifyAbilityMaxCharges " + h("special") + " m1 2]"}},
        {"Buff_Flex_004", 2, repeatedBlocks("active restart", toolSlots)},
        {"Buff_Flex_005", 2, {"pre all 1 any 0 by bearer: [BB_Callback flame]"}},
        {"Buff_Flex_006", 2, {"pre all 1 any 0 by bearer: [BB_Callback water]"}},
        {"Buff_Flex_007", 2, {"pre all 0 any 80 by bearer: [BB_ModifyDamageInstance 0.5 op2]"}},
        {"Buff_Flex_008", 2, {"pre all 1 any 0 by bearer: [BB_Callback electric]"}},
        {"Buff_Flex_009", 2, {"pre all 0 any c by bearer: [BB_ModifyDamageInstance 0.3 op2]"}},
        {"Buff_Flex_010", 2, {"pre all 0 any 40000 by bearer: [BB_ModifyDamageInstance 0.3 op2]"}},
        {"Buff_Flex_011", 2, repeatedBlocks("active restart", crit5)},
        {"Buff_Flex_012", 2, {"active restart: [BB_ModifyAttribute 38 t2 0.25]"}},
        // The pickup archetype's slice, joining the room's actors.
        {"Buff_Flex_013", 2,
         {"event " + h("RogueEvent_OnShopEntered") + ": [BB_SpawnActor 1bf227d1 " + h("*PizzaSliceActor*") + " joins]"}},
        {"Buff_Flex_014", 2,
         {"apply: [BB_ApplyBuff " + h("Buff_Currency_Gained_FromMisc") + " t2 d0.1 i800] [BB_PlayPfx]"}},
        {"Buff_Flex_015", 2, {"apply: [BB_IncPlayerStat] [BB_PlayPfx]"}},
        {"Buff_Flex_016", 2,
         {"event " + h("BuffEvent_OnRoomEnter") + ": [BB_ApplyBuff " +
          h("Buff_Ability_Common_003_Invulnerability_Payload") + " t2 d15]"}},
        {"Buff_Flex_017", 2, {"deal all 8 none 40000800: " + strike}},
        {"Buff_Flex_018", 2, repeatedBlocks("active restart", crit6)},
        {"Buff_Flex_019", 2, {"active restart: [BB_ModifyAbilityMaxCharges " + h("dash") + " m1 2]"}},
        {"Buff_Flex_020", 2,
         {"deal all 80 none 40000800: [BB_Sound3D] [BB_ApplyBuff " +
          h("BuffMarker_Ability_Ninja_002_ShurikenStorm_Payload") + " t2 d-1 x4]"}},
        {"Buff_Flex_021", 2,
         {"deal all 1 none 40000800: [BB_If then 3 else 0]",
          "deal all 1000 none 10000000: [BB_SelectActorOfInterest] [BB_DealDamage cb f10001000 s1] "
          "[BB_ClearSelection]"}},
        // No opening: the payload's own two operations only.
        {"Buff_Flex_022_Payload", 0,
         {"reapply: [BB_ExpandDuration]",
          "death of bearer: [BB_Sound3D] [BB_PlayPfx] [BB_SelectActorsFromFilter] [BB_If then 1 else 1] "
          "[BB_ClearSelection]"}},
        {"Buff_Flex_022", 2,
         {"deal all 0 none 0: [BB_SelectActorOfInterest] [BB_ApplyBuff " + h("Buff_Flex_022_Payload") + " t1 d0.2]"}},
        {"Buff_Flex_023", 2,
         {"ability " + h("special") + " + ability " + h("tool") +
          ": [BB_Callback ally location] [BB_TriggerCustomLevelEvent be05b456 a1]"}},
        // The fixture has no overdrive row: its time reads 0.
        {"Buff_Flex_024", 2,
         {"ability " + h("dash") + ": [BB_ApplyBuff " + h("Buff_Metal_003_Overdrive_Active") + " t2 d0]"}},
        {"Buff_Flex_025_Period", 2,
         {"apply: [" + pulse + "]", "every 0.5: [" + pulse + "]", "reapply: [" + pulse + "] [BB_ExpandDuration]"}},
        {"Buff_Flex_025", 2,
         {"ability " + h("special") + ": [BB_ApplyBuff " + h("Buff_Flex_025_Period") + " t2 d1.3 f=cb]"}},
    };
    // Has to exist before the first build, since the messages about missing rows are written while
    // the buffs are being made.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    // All cases put their buff on the same hero and nothing is removed in between, so each
    // definition also has to build beside the earlier ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(operations(c.name, c.standard), c.operations);
    }
    // The missing rows are named once per build that reads them.
    EXPECT_TRUE(log.contains(hex(hashFnv1a("*Buff_Metal_003_Overdrive*"))));
    // With no data loaded, the flame strike row is missing as well, and the log names it by the
    // hash of its key, not by its text.
    EXPECT_TRUE(log.contains(hex(hashFnv1a("*Buff_Flame_002_FlameStrike*"))));
}

TEST_F(FlexChoicesTest, EachHexAssemblesItsOperationsInOrder)
{
    // Left open after the "d" on purpose: each case adds its own duration and the closing bracket,
    // so slow + "2]" ends in "t2 d2]".
    const std::string slow = "[BB_ApplyBuff " + h("Buff_PlayerFacing_Slow") + " t2 d";
    // The payload's single operation has 20 blocks: the callback, the float change and then 18
    // conditions that each hold one block and no alternative.
    std::vector<std::string> rows = {"BB_Callback cancel listed", "BB_ModifyFloat"};
    rows.insert(rows.end(), 18, "BB_If then 1 else 0");
    struct Case {
        const char* name;
        size_t standard;
        std::vector<std::string> operations;
    };
    // Some pairs belong together. Buff_Hex_007 and Buff_Hex_008 give the slow the same duration as
    // their own payload, 2 and 4, and Buff_Hex_016 and Buff_Hex_017 apply one shared payload, on
    // apply and on entering a room.
    const Case cases[] = {
        {"Buff_Hex_001", 2,
         {"pre all 0 any 0 on bearer: [BB_ApplyBuff " + h("Buff_Currency_Gained_FromMisc") + " t2 d0.1 i-3]",
          "apply: [BB_PlayPfx]"}},
        {"Buff_Hex_002", 2, {}},
        {"Buff_Hex_002_Payload", 0,
         {"apply: [BB_SpawnActor 4e71799a " + h("*GenericEffectsLocator*") + "] [BB_ApplyBuff " +
          h("Buff_Hex_002_Payload_Target") + " t1 d-1] [BB_ShootProjectile]"}},
        {"Buff_Hex_002_Payload_Target", 0,
         {"active: [BB_PlayPfx]",
          "after 1: [BB_SelectActorsFromFilter] [BB_DealDamage 20 f0 s1] [BB_PlayPfx] [BB_ClearSelection] "
          "[BB_DestroyActor]"}},
        {"Buff_Hex_003", 2, {"apply: [BB_ApplyBuff " + h("Buff_PlayerFacing_DisableSpecial") + " t2 d-1]"}},
        {"Buff_Hex_004", 2, {"apply: [BB_ApplyBuff " + h("Buff_PlayerFacing_DisableTool") + " t2 d-1]"}},
        {"Buff_Hex_005", 2,
         {"deal all 0 none 0: [BB_SelectActorOfInterest] [BB_ApplyBuff " + h("Buff_Hex_005_Payload") + " t1 d0.2]"}},
        {"Buff_Hex_005_Payload", 0, {"reapply: [BB_ExpandDuration]", "death of bearer: [BB_If then 1 else 2]"}},
        {"Buff_Hex_005_Lockout", 0, {"reapply: [BB_ExpandDuration]"}},
        {"Buff_Hex_006", 2, {"pre all 0 any 0 on bearer: [BB_ModifyDamageInstance 2 op2]"}},
        {"Buff_Hex_007", 2,
         {"pre all 80 any 0 by bearer: [BB_ApplyBuff " + h("Buff_Hex_007_Payload") + " t2 d2] " + slow + "2]"}},
        {"Buff_Hex_007_Payload", 0, {"reapply: [BB_ExpandDuration]", "active: [BB_ModifyAttribute 2 t2 -0.75]"}},
        {"Buff_Hex_008", 2,
         {"ability " + h("dash") + ": [BB_ApplyBuff " + h("Buff_Hex_008_Payload") + " t2 d4] " + slow + "4]"}},
        {"Buff_Hex_008_Payload", 0, {"reapply: [BB_ExpandDuration]", "active restart: [BB_ModifyAttribute 2 t2 -0.1]"}},
        {"Buff_Hex_009", 2,
         {"apply: [BB_ModifySolvaneTag 2 op0] [BB_ModifySolvaneTag 2 op0] [BB_SetPlayerStat 251 t2 set0]"}},
        {"Buff_Hex_014", 2,
         {"apply: [BB_ModifySolvaneTag 56 op0] [BB_ModifySolvaneTag 56 op0] [BB_SetPlayerStat 328 t2 set0]"}},
        {"Buff_Hex_016", 2, {"apply: [BB_ApplyBuff " + h("Buff_Hex_016_Payload") + " t2 d0.2]"}},
        {"Buff_Hex_016_Payload", 0, repeatedBlocks("apply", rows)},
        {"Buff_Hex_017", 2,
         {"event " + h("BuffEvent_OnRoomEnter") + ": [BB_ApplyBuff " + h("Buff_Hex_016_Payload") +
          " t2 d0.2] [BB_PlayPfx]"}},
        {"Buff_Hex_018", 2, {"active restart: [BB_ModifyAttribute 38 t2 -1]"}},
        {"Buff_Hex_019", 2, {"active restart: [BB_ModifyAttribute 2 t2 -0.15]"}},
        {"Buff_Hex_020", 2, {"active restart: [BB_ModifyAttribute 36 t2 -0.5]"}},
        {"Buff_Hex_021", 2, {"pre all 0 any 400000 by bearer: [BB_ModifyDamageInstance 0.5 op3]"}},
        {"Buff_Hex_022", 2, {"pre all 0 any 4000000 by bearer: [BB_ModifyDamageInstance 0.5 op3]"}},
        {"Buff_Hex_023", 2, {"pre all 0 any 2000000 by bearer: [BB_ModifyDamageInstance 0.5 op3]"}},
        {"Buff_Hex_024", 2, {"pre all 0 any 1000000 by bearer: [BB_ModifyDamageInstance 0.5 op3]"}},
        {"Buff_Hex_025", 2, {"pre all 0 any 8 by bearer: [BB_ModifyDamageInstance 0.5 op3]"}},
        {"Buff_Hex_026", 2, {"pre all 0 any 80 by bearer: [BB_ModifyDamageInstance 0.5 op3]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(operations(c.name, c.standard), c.operations);
    }
}

// Checks damage blocks that sit inside the branches of a condition, which the operation texts only
// count.
TEST_F(FlexChoicesTest, TheFlameStrikeDealsItsLevelsDamageWithTheFlameBits)
{
    // Without the row every level deals 0, still with the flame bits and
    // aimed at the selection.
    operations("Buff_Flex_022_Payload", 0);
    // The returned texts are not needed; the call above was made to fill made(), where nested
    // blocks are listed beside the top-level ones.
    std::vector<std::string> damages;
    for (const auto& [block, text] : made())
        if (text.rfind("BB_DealDamage", 0) == 0)
            damages.push_back(text);
    // Three blocks are expected, one per level. The flags 440000 are 0x400000 and 0x40000
    // together, so they must not depend on the row being found.
    EXPECT_EQ(damages, (std::vector<std::string>(3, "BB_DealDamage 0 f440000 s1")));
}

// Runs against the shipped data and not the fixture, so names, descriptors, row values and pool
// sizes are checked as the game would load them.
TEST(FlexChoicesData, TheShippedRewardsDescriptorsAndRowsResolve)
{
    Kiv::Testing::RoleWorldOptions options;
    // Has to be set before the world is constructed, because the options are handed to its
    // constructor.
    options.mbShippedData = true;
    // Created ahead of the world so that the check at the end of the test also covers errors
    // logged while the data loads.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    Kiv::Testing::RoleWorld world(GameRole::kHost, options);
    ASSERT_TRUE(world.ready());
    for (int i = 1; i <= 25; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Buff_Flex_%03d", i);
        SCOPED_TRACE(name);
        const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a(name));
        // Stops here if the reward is missing, since its kind and name are read next.
        ASSERT_TRUE(reward.isValid());
        EXPECT_EQ(reward.kind(), CFlexHexManager::kFlexKind);
        ASSERT_NE(reward.name(), nullptr);
        EXPECT_STREQ(reward.name(), name);
    }
    // The same checks for the 26 hexes, which must carry the hex kind. Together with the 25 flexes
    // above, these are the counts the manager has to report further down.
    for (int i = 1; i <= 26; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Buff_Hex_%03d", i);
        const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a(name));
        ASSERT_TRUE(reward.isValid()) << name;
        EXPECT_EQ(reward.kind(), CFlexHexManager::kHexKind) << name;
        EXPECT_STREQ(reward.name(), name);
    }
    // Walks the linked buffs and not the rewards, so payload, period and lockout buffs are covered
    // too.
    for (const auto& record : RunChoices::links().mBuffs) {
        const std::string name = record.mpName;
        if (name.rfind("Buff_Hex_", 0) == 0) {
            const auto* descriptor = static_cast<const G::BuffDescriptor*>(
                G::findNamedDefinition(hashFnv1a(record.mpName), "*AllBuffs*"));
            ASSERT_NE(descriptor, nullptr) << name;
            // Hexes only need a lower limit: at least one stack, and at least three for
            // Buff_Hex_008_Payload, whose stacks have to be able to build up.
            EXPECT_GE(descriptor->mMaxStacks, name == "Buff_Hex_008_Payload" ? 3 : 1) << name;
        }
        // Names of other groups are skipped. The flexes that remain are held to exact values: one
        // stack and stacking mode 0.
        if (name.rfind("Buff_Flex_", 0) != 0)
            continue;
        const auto* descriptor = static_cast<const G::BuffDescriptor*>(
            G::findNamedDefinition(hashFnv1a(record.mpName), "*AllBuffs*"));
        ASSERT_NE(descriptor, nullptr) << name;
        EXPECT_EQ(descriptor->mMaxStacks, 1) << name;
        EXPECT_EQ(descriptor->mStackingMode, 0) << name;
    }
    // And the other units' buffs that only their opening steps build yet.
    for (const char* name : {"Buff_Hex_001", "Buff_Hex_005_Lockout", "Buff_Mastery_Common_001", "Buff_Mastery_Praxton_008_Payload",
                             "Buff_Reward_Boost_013_BonusToolCharge", "Buff_PickupFX_Health"})
        EXPECT_NE(G::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"), nullptr) << name;
    struct Row {
        const char* symbol;
        uint32_t entry;
        float value;
    };
    // These three rows are the ones that tests without data log as missing and read as 0. Checking
    // shipped entries here shows that the keys themselves are right.
    for (const Row& row : {Row{"*Buff_Flame_002_FlameStrike*", 4, 3.0f}, Row{"*Buff_Flame_002_FlameStrike*", 11, 40.0f},
                           Row{"*Buff_Metal_003_Overdrive*", 16, 4.0f}, Row{"*Buff_Metal_020_PhotonLance*", 9, 10.0f}}) {
        const DesignRecord record = DesignRows::powerStats(0, hashFnv1a(row.symbol));
        EXPECT_FLOAT_EQ(DesignRows::entry(record, row.entry), row.value) << row.symbol << " " << row.entry;
    }
    // The partner strike reads entries 8 to 11 of Zevrakin's first power.
    EXPECT_GT(UpgradeValues::zevrakin1Group2(nullptr, 0), 0.0f);

    // The manager is reached through a global accessor, so the order is create, load the pools,
    // check, destroy. Destroying it within the test keeps it from outliving the world whose data
    // it read.
    CFlexHexManager::create();
    ASSERT_NE(FlexHex::manager(), nullptr);
    FlexHex::manager()->loadPools();
    EXPECT_TRUE(log.contains("CFlexHexManager: Initialized with 25 flex items and 26 hex items"));
    CFlexHexManager::destroy();
    // Comes last so that it sees the messages of the whole test: world start, lookups, pool
    // loading and the manager's end. Warnings are allowed, errors are not.
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
}

// ---- on a hero in a running world

namespace {

// One hero with an ability in a slot for each of the three limit choices, all with 3 charges, so a
// raise of 2 reads 5 and can't be confused with the start value.
std::vector<Kiv::Testing::TestActor> limitCast()
{
    Kiv::Testing::TestActor hero;
    hero.name = "FlexHero";
    const auto ability = [](const char* name, const char* key) {
        Kiv::Testing::TestAbility made(name, key);
        made.maxCharges = 3.0f;
        return made;
    };
    hero.abilities = {ability("Ability_Common_000_Empty", "special"), ability("Ability_Common_001_Shuriken", "dash"),
                      ability("Ability_Common_002_Hook", "tool_ninja_2")};
    return {hero};
}

} // namespace

TEST(FlexChoicesOnAHero, LimitChoicesRaiseTheirSlotsAndTakeItBackAtTheEnd)
{
    using Kiv::Solvane::Testing::LifeCycleWorld;
    const std::vector<std::string> flexes = {"Buff_Flex_003", "Buff_Flex_004", "Buff_Flex_019"};
    LifeCycleWorld world(limitCast(), flexes);
    ASSERT_TRUE(world.ready());
    struct Case {
        const char* flex;
        const char* raised;
    };
    // Each choice must raise its own slot and leave the other two alone. Buff_Flex_004 lists 19
    // tool slots while this hero has just one of them, so the slots it lacks have to be passed
    // over quietly.
    for (const Case& c : {Case{"Buff_Flex_003", "special"}, Case{"Buff_Flex_004", "tool_ninja_2"},
                          Case{"Buff_Flex_019", "dash"}}) {
        SCOPED_TRACE(c.flex);
        // A fresh hero for each case, so a raise left over from the previous choice can't hide in
        // the next one's numbers.
        G::CActor* hero = world.spawn("FlexHero");
        ASSERT_NE(hero, nullptr);
        G::CAbilitySet* set = LifeCycleWorld::abilitiesOf(hero);
        ASSERT_NE(set, nullptr);
        ASSERT_NE(LifeCycleWorld::apply(hero, c.flex, 0.5f), nullptr);
        // The buff's operation gets one frame to act before the limits are read, well inside its
        // 0.5 seconds.
        world.frame();
        for (const char* slot : {"special", "dash", "tool_ninja_2"}) {
            G::CAbility* ability = set->findAbility(hashFnv1a(slot));
            ASSERT_NE(ability, nullptr) << slot;
            // 3 charges plus the flex's 2 make 5 for the raised slot; the others must still read
            // 3.
            EXPECT_FLOAT_EQ(ability->getMaxCharges(), std::string(slot) == c.raised ? 5.0f : 3.0f) << slot;
        }
        // Runs past the 0.5 second duration. The buff has to be gone and the limits back at 3,
        // which shows that the raise is tied to the buff and not written into the ability.
        world.run(1.0f);
        EXPECT_EQ(LifeCycleWorld::stacks(hero, c.flex), 0);
        for (const char* slot : {"special", "dash", "tool_ninja_2"})
            EXPECT_FLOAT_EQ(set->findAbility(hashFnv1a(slot))->getMaxCharges(), 3.0f) << slot << " after the end";
    }
}

TEST(FlexChoicesBadInput, EveryFlexBuildsOnABareBearerWithoutData)
{
    // The session's own blocks, an empty definition pool, a bearer with no
    // ability set and no attributes.
    Kiv::Solvane::Testing::DesignWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_NE(world.addLevel(), nullptr);
    G::CActor* bearer = world.addPlayer();
    ASSERT_NE(bearer, nullptr);
    // Starts only after the world, level and bearer are up, so the count of errors further down
    // holds nothing but what building the flexes logged.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    for (const auto& record : RunChoices::links().mBuffs) {
        const std::string name = record.mpName;
        if (name.rfind("Buff_Flex_", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        const G::BuffDescriptor descriptor{record.mpName, 0, 1, 0, 0, {}, 0};
        world.addBuff(bearer, descriptor, 1);
        // A net id other than 0 means the buff exists on the bearer, although its rows are missing
        // and its ability slots do not exist.
        EXPECT_NE(G::findBuffSet(bearer)->getNetId(hashFnv1a(record.mpName)), 0u);
    }
    // Each missing row is named once, by its key.
    size_t missing = 0;
    // Counts every message at error level or above, not just those about rows. The total of 3
    // therefore fails both when a row is reported twice and when some other error appears.
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        if (message.level >= Kiv::Base::kLogError)
            ++missing;
    EXPECT_TRUE(log.contains(hex(hashFnv1a("*Buff_Metal_003_Overdrive*"))));
    EXPECT_TRUE(log.contains(hex(hashFnv1a("*Buff_Flame_002_FlameStrike*"))));
    // The photon lance row is read when the period buff's first pulse is
    // applied.
    EXPECT_TRUE(log.contains(hex(hashFnv1a("*Buff_Metal_020_PhotonLance*"))));
    EXPECT_EQ(missing, 3u);

    // Unknown and empty names apply nothing.
    for (const char* name : {"Buff_Flex_026", "Buff_Flex_", ""}) {
        // Default values are enough here, since the name lookup is expected to fail. Buff_Flex_026
        // is one past the last flex, and "Buff_Flex_" is the bare prefix.
        G::BuffApplication application;
        EXPECT_EQ(G::applyBuffByName(bearer, name, application), nullptr) << "\"" << name << "\"";
    }
}

TEST(FlexChoicesBadInput, TheCallbacksWithoutALevelARecordOrABearerChangeNothing)
{
    // The world starts without a level on purpose. addLevel is called only after the first two
    // callbacks have run, so this order must be kept.
    Kiv::Solvane::Testing::DesignWorld world;
    ASSERT_TRUE(world.ready());
    G::CActor* hero = world.addPlayer();
    ASSERT_NE(hero, nullptr);
    G::EvalContext context;
    context.init(hero);
    // No level: the spawn locations are not stored anywhere, and nothing
    // breaks.
    RunChoices::storeAllySpawnLocation(context);
    RunChoices::storeEnemySpawnLocation(context);
    G::CLevel* level = world.addLevel();
    ASSERT_NE(level, nullptr);
    // The level is new, so a null result shows that the earlier calls left nothing behind that is
    // written once a level appears.
    EXPECT_EQ(level->mVariables.find(kScriptVar_Arena_AllySpawnLocation, false), nullptr);
    // With a level, the bearer-less context stores nothing either.
    G::EvalContext empty;
    // This context was never given an actor through init, unlike the one above, so there is no
    // place to store even though a level now exists.
    RunChoices::storeAllySpawnLocation(empty);
    EXPECT_EQ(level->mVariables.find(kScriptVar_Arena_AllySpawnLocation, false), nullptr);
    // The photon lance outside a buff is 0.
    EXPECT_EQ(RunChoices::photonLanceValue(empty).asFloat(), 0.0f);
}

TEST(FlexChoicesOnAHero, DamageMarksAndBonusesActInTheOrderTheBuffsSeeTheHit)
{
    // flagsAfter is the complete mask expected on the record after all buffs have seen it, and
    // bonus is the sum left in mPower.
    struct Case {
        const char* label;
        std::vector<const char*> flexes; // applied, and seeing the hit, in this order
        uint64_t flags;
        bool byBearer;
        uint64_t flagsAfter;
        float bonus;
    };
    // Marks come before the bonuses that need them: 001 sets the bit that 007 looks for, and the
    // three element marks come before 010. Buff_Flex_009 asks for 0x4 or 0x8, which no mark here
    // sets.
    const std::vector<const char*> all = {"Buff_Flex_001", "Buff_Flex_007", "Buff_Flex_005", "Buff_Flex_006",
                                          "Buff_Flex_008", "Buff_Flex_010", "Buff_Flex_009"};
    // Traced for the primary hit: 001 adds 0x80, so 007 gives 0.5; the element marks bring
    // 0x40000, so 010 gives 0.3; 009 finds neither 0x4 nor 0x8. The total is 0.8. With 007 ahead
    // of 001 the flags still end as 0x81, but the bonus stays 0 because the bit was not there yet
    // when 007 looked.
    const Case cases[] = {
        {"primary hit", all, 0x1, true, 0x1 | 0x80 | 0x400000 | 0x1000000 | 0x2000000 | 0x40000, 0.8f},
        {"special hit", all, 0x4, true, 0x4, 0.3f},
        {"tool hit", all, 0x8, true, 0x8, 0.3f},
        {"another's primary hit", all, 0x1, false, 0x1, 0.0f},
        {"the bonus before the mark", {"Buff_Flex_007", "Buff_Flex_001"}, 0x1, true, 0x81, 0.0f},
        {"an element before its bonus", {"Buff_Flex_008", "Buff_Flex_010"}, 0x1, true, 0x2040001, 0.3f},
        {"the bonus before the element", {"Buff_Flex_010", "Buff_Flex_008"}, 0x1, true, 0x2040001, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new world for each case, so no buff from the previous list can see the hit.
        Kiv::Solvane::Testing::ContentWorld world;
        ASSERT_TRUE(world.ready());
        G::CActor* hero = world.addActor(0, {0.0f, 0.0f, 0.0f}, 1);
        // A second actor is needed as the source of the hit that is not the bearer's. The filters
        // ask for the bearer as attacker, so that hit must pass through unchanged.
        G::CActor* other = world.addActor(0, {1.0f, 0.0f, 0.0f}, 1);
        ASSERT_TRUE(hero && other);
        // Kept in the order of the case's list, because the hit is handed round in this order
        // below.
        std::vector<G::CBuff*> buffs;
        for (const char* name : c.flexes) {
            const G::BuffDescriptor descriptor{name, 0, 1, 0, 0, {}, 0};
            world.addBuff(hero, descriptor, 1);
            G::CBuffSet* set = G::findBuffSet(hero);
            const uint64_t id = set->getNetId(hashFnv1a(name));
            buffs.push_back(id ? set->findByNetId(id) : nullptr);
            ASSERT_NE(buffs.back(), nullptr) << name;
        }
        G::DamageRecord damage;
        damage.mFlags = c.flags;
        // The reference and the id have to name the same actor, so the bearer check agrees
        // whichever of the two it reads.
        damage.mSource.set(c.byBearer ? hero : other);
        damage.mSourceGuid = G::getWorldId(c.byBearer ? hero : other);
        damage.mbSimulated = 1;
        // The event is raised on each buff by hand with the address of one shared record. A flag
        // set by one buff is therefore visible to the next, and the order is fixed by the case,
        // not by the buff set.
        for (G::CBuff* buff : buffs)
            buff->raiseEvent(G::BuffEvents::kOnPreCalculateDamage, reinterpret_cast<uintptr_t>(&damage), true);
        EXPECT_EQ(damage.mFlags, c.flagsAfter) << std::hex << damage.mFlags;
        // Operation 2 raises the multiplier (0.5: half as much again).
        EXPECT_NEAR(damage.mPower, c.bonus, 1e-6f);
        // The multiplier collects in mPower. This makes sure that none of the operations used here
        // writes to the record's other bonus field.
        EXPECT_EQ(damage.mBonus, 0.0f);
    }
}

namespace {

// The world times at which the buff was applied.
class AppliedTimes : public G::ActionDispatchObserver {
public:
    // Registers itself as the queue's observer for as long as it lives. Use one at a time: the
    // destructor sets the observer to null whatever is registered by then.
    explicit AppliedTimes(const char* buff) : mBuff(hashFnv1a(buff)) { G::ActionQueue::setDispatchObserver(this); }
    // Without this the queue would keep a pointer to a dead object after the test ends.
    ~AppliedTimes() override { G::ActionQueue::setDispatchObserver(nullptr); }
    // A copy would not be registered itself, yet its destructor would switch off the original's
    // recording.
    AppliedTimes(const AppliedTimes&) = delete;
    AppliedTimes& operator=(const AppliedTimes&) = delete;
    void onApplied(const G::GameplayAction& action) override
    {
        // Keeps applied buffs only, and of those just the one with the wanted hash. The time is
        // read as the action is reported, so it is the time of application, not of the request.
        if (const auto* apply = dynamic_cast<const G::ActionApplyBuff*>(&action); apply && apply->mBuffHash == mBuff)
            mTimes.push_back(G::getWorldTime());
    }
    uint32_t mBuff;
    std::vector<float> mTimes;
};

} // namespace

TEST(FlexChoicesOnAHero, ThePhotonLancePeriodPulsesAtOnceAndEveryHalfSecond)
{
    using Kiv::Solvane::Testing::LifeCycleWorld;
    LifeCycleWorld world(limitCast(), {"Buff_Flex_025_Period", "Buff_Metal_020_PhotonLance_Payload"});
    ASSERT_TRUE(world.ready());
    G::CActor* hero = world.spawn("FlexHero");
    ASSERT_NE(hero, nullptr);
    // Must be in place before the period buff is applied, or the pulse that comes at once would be
    // missed.
    AppliedTimes pulses("Buff_Metal_020_PhotonLance_Payload");
    // Pulses are logged in world time, so the start is kept to turn them into times since the buff
    // was applied.
    const float start = G::getWorldTime();
    ASSERT_NE(LifeCycleWorld::apply(hero, "Buff_Flex_025_Period", 1.3f), nullptr);
    world.run(2.0f);
    std::vector<float> at;
    // Rounds to the nearest 0.05 seconds, because a pulse lands on a frame and not exactly on its
    // due time: 0.51 becomes 10.2, then 10, then 0.5.
    for (float time : pulses.mTimes)
        at.push_back(std::round((time - start) * 20.0f) / 20.0f);
    // Three pulses in 1.3 s, then the period buff is gone.
    EXPECT_EQ(at, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    // The next pulse would be due at 1.5 seconds, after the 1.3 second duration, so the buff has
    // to end before it.
    EXPECT_EQ(LifeCycleWorld::stacks(hero, "Buff_Flex_025_Period"), 0);

    // A second special within the period pulses once more and runs 1.3 s
    // from then.
    pulses.mTimes.clear();
    // The first times are cleared above so the count starts from 0 again for this second run on
    // the same hero.
    ASSERT_NE(LifeCycleWorld::apply(hero, "Buff_Flex_025_Period", 1.3f), nullptr);
    world.run(1.0f);
    // Comes 1.0 second into a 1.3 second buff, so this is a reapply and not a new start. It moves
    // the end from 1.3 to about 2.3 seconds.
    ASSERT_NE(LifeCycleWorld::apply(hero, "Buff_Flex_025_Period", 1.3f), nullptr);
    world.frame();
    const size_t before = pulses.mTimes.size();
    EXPECT_EQ(before, 4u) << "0, 0.5, 1.0 and the reapplied pulse";
    // Brings the time to about 2.0 seconds. Without the longer duration the buff would have ended
    // at 1.3, so having a stack here proves the extension.
    world.run(1.0f);
    EXPECT_GT(LifeCycleWorld::stacks(hero, "Buff_Flex_025_Period"), 0) << "still on 2.0 s after the first special";
    // At about 3.0 seconds the extended end at 2.3 has passed too, which shows that the reapply
    // does not keep the buff going without limit.
    world.run(1.0f);
    EXPECT_EQ(LifeCycleWorld::stacks(hero, "Buff_Flex_025_Period"), 0);
}

TEST(FlexChoicesOnAHero, TheAllyFlexStoresTheHerosPlaceOnSpecialAndTool)
{
    using Kiv::Solvane::Testing::LifeCycleWorld;
    std::vector<Kiv::Testing::TestActor> cast = limitCast();
    // The shared cast has no ability in the "tool" slot, and Buff_Flex_023 listens to that slot as
    // well as to "special".
    cast[0].abilities.push_back(Kiv::Testing::TestAbility("Ability_Common_003_Invulnerability", "tool"));
    LifeCycleWorld world(cast, {"Buff_Flex_023"});
    ASSERT_TRUE(world.ready());
    // Uses a level that the world already has and spawns one only if none is found, so the
    // variable is looked up on the level in use and not on a second one.
    G::Component* found = nullptr;
    if (G::enumerateComponents(&found, 1, G::CLevel::sTypeIndex, false) == 0)
        found = G::spawnComponent(G::CLevel::sTypeIndex, nullptr);
    auto* level = G::componentAs<G::CLevel>(found);
    ASSERT_NE(level, nullptr);
    // The place differs from zero in x and z, so a stored location can be told from the reset
    // value.
    G::CActor* hero = world.spawn("FlexHero", {3.0f, 0.0f, -2.0f});
    ASSERT_NE(hero, nullptr);
    G::CBuff* flex = LifeCycleWorld::apply(hero, "Buff_Flex_023");
    ASSERT_NE(flex, nullptr);
    G::CAbilitySet* set = LifeCycleWorld::abilitiesOf(hero);
    // "dash" is the ability the flex must ignore; the other two are the ones its triggers name.
    const struct {
        const char* slot;
        bool stores;
    } cases[] = {{"dash", false}, {"special", true}, {"tool", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        // Written back to zero before each case so that a value stored by the case before can't
        // pass for a new one. It also makes sure the variable exists when nothing is stored, as
        // with "dash".
        G::ScriptVariables::applyToTable(&level->mVariables, 1, kScriptVar_Arena_AllySpawnLocation,
                                         Kiv::Math::Vector3{0.0f, 0.0f, 0.0f});
        G::CAbility* ability = set ? set->findAbility(hashFnv1a(c.slot)) : nullptr;
        ASSERT_NE(ability, nullptr);
        // The activation is raised on the buff directly with the ability as its argument, so the
        // triggers' choice of slot is tested without running the abilities.
        flex->raiseEvent(G::BuffEvents::kOnAbilityActivate, reinterpret_cast<uintptr_t>(ability), true);
        const void* slot = level->mVariables.find(kScriptVar_Arena_AllySpawnLocation, false);
        ASSERT_NE(slot, nullptr);
        Kiv::Math::Vector3 stored{};
        // The table returns an untyped pointer, so the bytes are copied into a vector instead of
        // being read through a cast.
        std::memcpy(&stored, slot, sizeof stored);
        // Only x and z are compared, because y is 0 both in the hero's place and in the reset
        // value and would tell nothing.
        EXPECT_FLOAT_EQ(stored.x, c.stores ? 3.0f : 0.0f);
        EXPECT_FLOAT_EQ(stored.z, c.stores ? -2.0f : 0.0f);
    }
}
