/*
 * Drives heroes, buffs and damage on the enemy stage directly and writes each result to the trace.
 * Most helpers build a gameplay action and execute it at once, so its effect can be read on the
 * next line, while run moves the stage's clock forward between them. The damage probe is a buff
 * whose script calls back into this code on each hit received; it prints through one shared trace
 * pointer, set only while a DamageProbe lives. linkDamageProbe has to run before the stage folds
 * its definitions, and the probe buff must be given to the actors to watch.
 */
#include "Testing/Scenarios/PowerStage.h"

#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/EnemyShotWatch.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/StageSounds.h"

#include <cstdio>
#include <string>

namespace Kiv::Testing::PowerStage {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// Shared by the probe's callback and DamageProbe. Null means that no probe lives, and then a hit
// on an actor wearing the buff prints nothing.
ScenarioTrace* gpProbeTrace = nullptr;

void traceReceived(EvalContext& context)
{
    const auto* record = static_cast<const DamageRecord*>(context.mpDamageRecord);
    if (!gpProbeTrace || !record)
        return;
    // The record is const here, so its target and source are resolved on a copy. Either may fail
    // to resolve, for instance when a hit has no source, and is then printed as "-".
    DamageRecord copy = *record;
    const CActor* victim = componentAs<CActor>(copy.mTarget.resolve());
    const CActor* attacker = componentAs<CActor>(copy.mSource.resolve());
    gpProbeTrace->line("  %s takes %.2f from %s: flags %llx, base %.2f, bonus %.2f, power %.3f + %.3f, "
                       "reduction %.3f + %.3f",
                       victim ? gpProbeTrace->nameOf(victim).c_str() : "-", double(record->amount()),
                       attacker ? gpProbeTrace->nameOf(attacker).c_str() : "-",
                       static_cast<unsigned long long>(record->mFlags), double(record->mBaseAmount[0]),
                       double(record->mBonus), double(record->mPower), double(record->mPowerA),
                       double(record->mReduction), double(record->mReductionA));
}

// Builds the script of the probe buff: one operation, triggered by damage received, whose only
// block is the callback to traceReceived.
void buildDamageProbe(CBuff* buff)
{
    BuffScript* received = buff->appendOperation();
    received->addTrigger(ReceiveDamageTrigger());
    CallbackBlockParams params{&traceReceived};
    received->addBlocks(createBuildingBlocks(hashFnv1a("BB_Callback"), &params));
}

} // namespace

void give(CActor* from, CActor* to, const char* buff, int32_t stacks, float duration)
{
    ActionApplyBuff(ActorReference(from), ActorReference(to), hashFnv1a(buff), 0, 0, 0, 0, duration, stacks, 0.0f,
                    0.0f, 0.0f, 0, 0)
        .execute(false);
}

// Writes the same base to attribute 1 and then to attribute 0, so that the two stay equal.
void setHealth(CActor* actor, float value)
{
    for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
        ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, attribute, 0, value)
            .execute(false);
}

// Bonuses are allowed, so the amount dealt may differ from the amount asked for; the line shows
// both.
void hit(ScenarioTrace& trace, CActor* attacker, CActor* victim, uint64_t flags, float amount)
{
    Kiv::Solvane::DamageHit blow;
    blow.mpAttacker = attacker;
    blow.mpVictim = victim;
    blow.mValue = amount;
    blow.mFlags = flags;
    blow.mbAllowBonuses = true;
    const Kiv::Solvane::DamageOutcome outcome = Kiv::Solvane::dealDamage(blow);
    trace.line("  hit %llx for %.2f: dealt %.2f", static_cast<unsigned long long>(flags), double(amount),
               double(outcome.mRecord.amount()));
}

// `frame` belongs to the caller and goes on from one call to the next, so the printed time is that
// of the whole scene: frame 40 is 40 * 0.05 = 2.00 s. The scene steps first, and sounds and shots
// are read after it, so they show the state at the end of the frame.
void run(EnemyStage::Stage& stage, ScenarioWatch& watch, EnemyShotWatch& shots, ScenarioTrace& trace,
         uint32_t& frame, uint32_t frames, bool state)
{
    for (uint32_t i = 0; i < frames; ++i) {
        watch.runFrame(stage.scene, ++frame, kDelta);
        StageSounds::update(trace, kDelta);
        shots.look(&trace, float(frame) * kDelta);
        if (state) {
            trace.line("at %.2f s", double(float(frame) * kDelta));
            EnemyStage::traceState(trace, stage);
        }
    }
}

void pick(ScenarioTrace& trace, CActor* hero, const char* power)
{
    // The reward of a power "Buff_X", and of a tool's marker "BuffMarker_X", is "*Reward_X*".
    const std::string name(power);
    const std::string marker("BuffMarker_");
    // The marker has to be tested at position 0, since it is longer than "Buff_".
    // "BuffMarker_Hook" loses 11 characters and "Buff_Dash" 5, giving "*Reward_Hook*" and
    // "*Reward_Dash*". A name with neither prefix would also lose its first five characters.
    const size_t prefix = name.rfind(marker, 0) == 0 ? marker.size() : std::string("Buff_").size();
    pickReward(trace, hero, power, ("*Reward_" + name.substr(prefix) + "*").c_str());
}

void pickReward(ScenarioTrace& trace, CActor* hero, const char* power, const char* rewardSymbol)
{
    const uint32_t entry = hashFnv1a(rewardSymbol);
    const Kiv::Solvane::RewardDefinitionView reward = Kiv::Solvane::RewardDefinitionView::find(entry);
    // The grant names the level to reach, not the step: a hero who holds level 2 is granted 3. The
    // level traced at the end is read from the returned buff's stacks, and is 0 when no buff came
    // back.
    const int32_t level = Kiv::Solvane::CSolvaneRoomRewardsManager::currentLevelOf(reward, hero) + 1;
    CBuff* buff = Kiv::Solvane::CSolvaneRoomRewardsManager::grantEnhancement(nullptr, hero, hashFnv1a(power), reward,
                                                                             entry, level, 1);
    trace.line("  pick %s: grant of %d (onPurchased %08x raised), now level %d", power, int(level),
               hashFnv1a("onPurchased"), buff ? int(buff->getStackCount()) : 0);
}

void upgrade(ScenarioTrace& trace, CActor* hero, const char* power)
{
    const std::string name(power);
    const std::string symbol = "*Reward_" + name.substr(std::string("Buff_").size()) + "*";
    // Goes past the rewards manager that pickReward uses and applies the buff itself, with
    // duration -1 and one stack. The hash of the reward symbol is passed along so that the stack
    // joins the instance the reward granted. Only the "Buff_" prefix is cut here, so marker names
    // do not fit.
    ActionApplyBuff(ActorReference(hero), ActorReference(hero), hashFnv1a(power), hashFnv1a(symbol.c_str()), 0, 0, 0,
                    -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    // A negative count is printed as level 0.
    const int32_t stacks = Kiv::Gameplay::getBuffStacks(hero, hashFnv1a(power));
    trace.line("  upgrade %s: one more stack, now level %d", power, int(stacks < 0 ? 0 : stacks));
}

void signal(CActor* actor, const char* event)
{
    ActionSignalBuffEvent(ActorReference(actor), hashFnv1a(event), 0, 0, 0, 0).execute(false);
}

// Raises the event through the silent overload and adds the trace line, with the hash under which
// the event was sent.
void signal(ScenarioTrace& trace, CActor* hero, const char* event)
{
    signal(hero, event);
    trace.line("  event %s (%08x) on the hero", event, hashFnv1a(event));
}

// Prints one line for each active instance of that name, and nothing when the actor is null or has
// no buff set.
void traceTimed(ScenarioTrace& trace, CActor* actor, const char* name)
{
    CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    for (CBuff* buff = set ? set->mpFirst : nullptr; buff; buff = buff->mpNext)
        if (buff->isActive() && buff->getName() && std::string(buff->getName()) == name)
            trace.line("  %s x%d for %.2f s", name, int(buff->getStackCount()), double(buff->getDuration()));
}

void linkDamageProbe()
{
    // Static because the definition is linked by its address and has to stay valid afterwards. The
    // flag makes repeated calls link it only once.
    static BuffDefinitionRecord probe{kDamageProbe, &buildDamageProbe, nullptr};
    static bool linked = false;
    if (!linked) {
        linkBuffDefinition(&probe);
        linked = true;
    }
}

// There is one trace pointer for all probes, so only one may live at a time: a second would take
// over the output, and the end of either would silence both.
DamageProbe::DamageProbe(ScenarioTrace& trace) { gpProbeTrace = &trace; }
DamageProbe::~DamageProbe() { gpProbeTrace = nullptr; }

void traceAbility(ScenarioTrace& trace, CActor* actor, const char* name)
{
    CAbility* ability = EnemyStage::Stage::ability(actor, name);
    if (!ability) {
        trace.line("  no %s", name);
        return;
    }
    trace.line("  %s charges %.2f of %.2f, use cool-down %.2f (%.2f left), refill cool-down %.2f (%.2f left)", name,
               double(ability->getCharges()), double(ability->getMaxCharges()), double(ability->getUseCooldown()),
               double(ability->getUseCooldownRemaining()), double(ability->getRefillCooldown()),
               double(ability->getRefillCooldownRemaining()));
}

void traceAttributes(ScenarioTrace& trace, CActor* actor, std::initializer_list<uint32_t> indices)
{
    // Only the x component of an attribute is shown. With index 3 at 1.5, the line reads "
    // attribute 3 1.500".
    std::string line = " ";
    char part[48];
    for (uint32_t index : indices) {
        std::snprintf(part, sizeof part, " attribute %u %.3f", index, double(getAttributeVector(actor, index).x));
        line += part;
    }
    trace.line("%s", line.c_str());
}

} // namespace Kiv::Testing::PowerStage
