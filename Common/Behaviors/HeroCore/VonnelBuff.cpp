// "Buff_Vonnel", the standing buff of every hero: 29 handlers, installed in
// this order, that keep the hero's companions, reset the element sound
// parameters, scale story-mode damage, roll the dodge, call out ranked
// enemies, turn activated shimmering modifiers into buffs, count deaths,
// hand the camera to a spectator view, play the element damage sounds and
// follow the revive tokens.
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/HeroCore/HeroCoreDefinitions.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"

namespace Kiv::Solvane::HeroCore {

namespace G = Kiv::Gameplay;
using namespace Build;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kStoryModeVariable = hashFnv1a("kScriptVar_StoryMode_IsActive");
// The variable that grants the revive tokens on every room entered; nothing
// in the game sets it.
constexpr uint32_t kEndlessRevivesVariable = 0x84aeb4de;
constexpr uint64_t kInvulnerableFlag = 0x2000;
constexpr uint32_t kHeroTag = 36;
constexpr uint32_t kStatAlliesKilledByNibbots = 164;
constexpr uint32_t kStatReviveTokens = 229;
constexpr int32_t kRunSet = 0;
constexpr int32_t kLifetimeSet = 1;

G::BuildingBlockList none() { return {}; }

G::BuildingBlockList sound(const char* name, const char* path)
{
    G::SoundParams params;
    params.setFMODEventPath(path);
    return blocks(name, &params);
}

G::BuildingBlockList apply(const char* buff, float duration, uint8_t target = kTargetBearer)
{
    G::ApplyBuffParams params = applyRecord(buff, duration, target);
    return blocks("BB_ApplyBuff", &params);
}

G::BuildingBlockList cancel(const char* buff, uint8_t target = kTargetBearer)
{
    G::CancelBuffParams params;
    params.mBuff = hashFnv1a(buff);
    params.mMode = 1;
    params.mTarget = target;
    return blocks("BB_CancelBuff", &params);
}

G::BuildingBlockList callback(void (*function)(G::EvalContext&))
{
    G::CallbackBlockParams params{function};
    return blocks("BB_Callback", &params);
}

G::BuildingBlockList playerStat(uint32_t stat, int32_t set, int32_t amount)
{
    BuffStatParams params;
    params.mTargetKind = kTargetBearer;
    params.mEntry.make(stat, set, G::makeIntValue(0)).setSecondSource(G::makeIntValue(amount));
    return blocks("BB_IncPlayerStat", &params);
}

G::BuildingBlockList modifyDamage(int32_t operation, G::ValueWord (*amount)(G::EvalContext&))
{
    ModifyValueParams params;
    params.mOperation = operation;
    params.mValue.setCallback(amount);
    return blocks("BB_ModifyDamageInstance", &params);
}

G::BuildingBlockList concat(G::BuildingBlockList first, G::BuildingBlockList second)
{
    first.appendList(second);
    return first;
}

// If the hero carries the effect buff: nothing; else the reset sound.
void resetSoundUnless(G::BuffScript* script, const char* effect, const char* path)
{
    if (script)
        script->addBlocks(ifBlock(carries(effect), none(), sound("BB_Sound2D", path)));
}

// Select the rank's enemies; when there are any, call the rank out and strip
// its marker from them; else the next lower rank, when there is one.
template <uint32_t RankIndex>
G::BuildingBlockList callOutChain()
{
    G::SelectActorsParams select;
    select.setCircleFilter(&filterNearbyRankedEnemy<RankIndex>, 0);
    G::BuildingBlockList list = blocks("BB_SelectActorsFromFilter", &select);
    auto* any = make<G::SelectionCountCondition>();
    if (any) {
        any->mA = G::makeIntValue(0);
        any->mOp = 0; // more than 0
    }
    G::BuildingBlockList found =
        concat(callback(&fireNarrativeEnemyResponse<RankIndex>), cancel(rankMarker(RankIndex), kTargetSelection));
    G::BuildingBlockList lower;
    if constexpr (RankIndex > kCommon)
        lower = callOutChain<RankIndex - 1>();
    return concat(std::move(list), ifBlock(any, std::move(found), std::move(lower)));
}

struct Shimmering {
    const char* mpVariable;
    const char* mpBuff;
};
constexpr Shimmering kShimmering[19] = {
    {"kRogueVar_HasActivated_Shimmering_Storms", "Buff_Shimmering_Activated_Storms"},
    {"kRogueVar_HasActivated_Shimmering_Mice", "Buff_Shimmering_Activated_Mice"},
    {"kRogueVar_HasActivated_Shimmering_Thorn", "Buff_Shimmering_Activated_Thorn"},
    {"kRogueVar_HasActivated_Shimmering_Pacing", "Buff_Shimmering_Activated_Pacing"},
    {"kRogueVar_HasActivated_Shimmering_Projection", "Buff_Shimmering_Activated_Projection"},
    {"kRogueVar_HasActivated_Shimmering_PlunderedPizza", "Buff_Shimmering_Activated_PlunderedPizza"},
    {"kRogueVar_HasActivated_Shimmering_Paupers", "Buff_Shimmering_Activated_Paupers"},
    {"kRogueVar_HasActivated_Shimmering_Protection", "Buff_Shimmering_Activated_Protection"},
    {"kRogueVar_HasActivated_Shimmering_Scarcity", "Buff_Shimmering_Activated_Scarcity"},
    {"kRogueVar_HasActivated_Shimmering_Power1", "Buff_Shimmering_Activated_Power1"},
    {"kRogueVar_HasActivated_Shimmering_Power2", "Buff_Shimmering_Activated_Power2"},
    {"kRogueVar_HasActivated_Shimmering_Power3", "Buff_Shimmering_Activated_Power3"},
    {"kRogueVar_HasActivated_Shimmering_Power4", "Buff_Shimmering_Activated_Power4"},
    {"kRogueVar_HasActivated_Shimmering_Coffers", "Buff_Shimmering_Activated_Coffers"},
    {"kRogueVar_HasActivated_Shimmering_Pockets", "Buff_Shimmering_Activated_Pockets"},
    {"kRogueVar_HasActivated_Shimmering_Specials", "Buff_Shimmering_Activated_Specials"},
    {"kRogueVar_HasActivated_Shimmering_Utility", "Buff_Shimmering_Activated_Utility"},
    {"kRogueVar_HasActivated_Shimmering_Dashes", "Buff_Shimmering_Activated_Dashes"},
    {"kRogueVar_HasActivated_Shimmering_StolenSlices", "Buff_Shimmering_Activated_StolenSlices"},
};

// The six companions, applied without end for as long as the buff lasts.
constexpr const char* kCompanions[6] = {
    "Buff_Vonnel_Hit_Reaction",        "Buff_Vonnel_CriticalHitter",     "Buff_FailsafeTransition_Controller",
    "Buff_Zhelk_OnHit_Effect_Control", "Buff_Flame_OnHit_Effect_Control", "Buff_Ooze_OnHit_Effect_Control",
};

struct DamageSound {
    uint64_t mFlags;
    const char* mpPath;
};
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr DamageSound kDamageSounds[10] = {
    {0x2000000, "event:/Combat/VONNELS/POWERS/Combat_Powers_Zhelk_Damage"},
    {0x4000000, "event:/Combat/VONNELS/POWERS/Combat_Powers_Ooze_DoT"},
    {0x400000, "event:/Combat/VONNELS/POWERS/Combat_Powers_Flame_Damage"},
    {0x1000000, "event:/Combat/VONNELS/POWERS/Combat_Powers_Water_Damage"},
    {0x2000000, kDebugEvent},
    {0x200000, "event:/Combat/VONNELS/POWERS/Combat_Powers_Dark_DoT"},
    {0x100, kDebugEvent},
    {0x400, kDebugEvent},
    {0x800, kDebugEvent},
    {0x1000, kDebugEvent},
};

G::PreDamageTrigger damageModify(bool bearerIsAttacker)
{
    G::PreDamageTrigger trigger;
    if (bearerIsAttacker)
        trigger.mFilter.mbAttackerIsBearer = 1;
    else
        trigger.mFilter.mbVictimIsBearer = 1;
    return trigger;
}

G::RepeatingTimerTrigger every(float seconds) { return G::RepeatingTimerTrigger(G::makeFloatValue(seconds), 0); }

} // namespace

void buildVonnel(G::CBuff* buff)
{
    if (!buff)
        return;
    // 1 to 5: an ability start without its element effect resets the
    // element sound parameter of its slot.
    resetSoundUnless(handler(buff, G::AbilityActivateTrigger::fromHash(hashFnv1a("primary"))), "Buff_Effect_Primary",
                     "event:/PC/Character_ResetParam_Primary");
    resetSoundUnless(handler(buff, G::AbilityActivateTrigger::fromHash(hashFnv1a("tool"))), "Buff_Effect_Tool",
                     "event:/PC/Character_ResetParam_Tool");
    resetSoundUnless(handler(buff, G::AbilityActivateTrigger::fromHash(hashFnv1a("special"))), "Buff_Effect_Special",
                     "event:/PC/Character_ResetParam_Special");
    resetSoundUnless(handler(buff, G::AbilityActivateTrigger::fromHash(hashFnv1a("dash"))), "Buff_Effect_Dash",
                     "event:/PC/Character_ResetParam_Dash");
    resetSoundUnless(handler(buff, G::CustomEventTrigger("finalStrikeStart")), "Buff_Effect_Strike",
                     "event:/PC/Character_ResetParam_Strike");

    // 6: the hero tag, raised once at the apply when light coins are open.
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        SolvaneTagParams tag{kHeroTag, 1};
        script->addBlocks(ifBlock(make<CallbackTest>(&lightCoinsUnlockedForBearer),
                                  blocks("BB_ModifySolvaneTag", &tag), none()));
    }

    // 7: story mode raises the hero's damage.
    if (G::BuffScript* script = handler(buff, damageModify(true)))
        script->addBlocks(
            ifBlock(levelVariableIs(kStoryModeVariable, 1), modifyDamage(2, &modeScaledValueB), none()));

    // 8: a hit on the hero: nothing while invulnerable; else the dodge, or
    // story mode's reduction.
    if (G::BuffScript* script = handler(buff, damageModify(false))) {
        G::BuildingBlockList dodge;
        ModifyValueParams cancelHit;
        cancelHit.mOperation = 1;
        cancelHit.mValue = G::makeFloatValue(9999.0f);
        G::CallbackBlockParams mark{&markDamageDodged};
        G::CustomBuffEventParams dodged;
        dodged.mEvent = hashFnv1a("Buff_Vonnel_DodgedDamage");
        dodged.mTarget = kTargetBearer;
        G::CallbackBlockParams tell{&broadcastBearerMessage};
        HeroBlockLists::appendDamageCallbackEventCallback(dodge, &cancelHit, &mark, &dodged, &tell);
        G::BuildingBlockList story =
            ifBlock(levelVariableIs(kStoryModeVariable, 1), modifyDamage(3, &modeScaledValueA), none());
        G::BuildingBlockList roll = ifBlock(make<CallbackTest>(&rollDodgeChance), std::move(dodge), std::move(story));
        script->addBlocks(ifBlock(make<G::ActorFlagsCondition>(kInvulnerableFlag), none(), std::move(roll)));
    }

    // 9: at most one call-out a second, the highest rank first.
    if (G::BuffScript* script = handler(buff, every(1.0f)))
        script->addBlocks(callOutChain<kChampion>());

    // 10: every activated shimmering modifier becomes its buff.
    if (G::BuffScript* script = handler(buff, every(1.0f))) {
        G::IfParams ifs[19];
        const void* records[19];
        G::ApplyBuffParams applies[19];
        for (uint32_t i = 0; i < 19; ++i) {
            applies[i] = applyRecord(kShimmering[i].mpBuff, -1.0f, kTargetBearer);
            ifs[i].mpCondition = levelVariableIs(hashFnv1a(kShimmering[i].mpVariable), 1);
            ifs[i].mThen = blocks("BB_ApplyBuff", &applies[i]);
            records[i] = &ifs[i];
        }
        G::BuildingBlockList chain;
        HeroBlockLists::appendIfChain19(chain, records);
        script->addBlocks(std::move(chain));
    }

    // 11: the hero's death: counted when an ally that is no hero killed it;
    // the spectator camera follows in local play.
    {
        G::DeathTrigger death;
        death.mFilter.mbVictimIsBearer = 1;
        if (G::BuffScript* script = handler(buff, death)) {
            script->addBlocks(ifBlock(make<CallbackTest>(&isAllyNonHeroSource),
                                      playerStat(kStatAlliesKilledByNibbots, kLifetimeSet, 1), none()));
            script->addBlocks(ifBlock(make<CallbackTest>(&isLocalCoopOrNoSession),
                                      apply("Buff_ApplySpectatorCameraAfterDelay", 2.0f), none()));
        }
    }

    // 12: a death of an actor in state 0x1 restarts the spectator camera in
    // networked play.
    {
        G::DeathTrigger death;
        death.requireVictimFlag0();
        if (G::BuffScript* script = handler(buff, death)) {
            G::BuildingBlockList restart =
                concat(cancel("Buff_SpectatorCamera"), apply("Buff_SpectatorCamera", -1.0f));
            G::BuildingBlockList spectating =
                ifBlock(carries("Buff_SpectatorCamera"), std::move(restart), none());
            script->addBlocks(ifBlock(make<CallbackTest>(&isLocalCoopOrNoSession), none(), std::move(spectating)));
        }
    }

    // 13: the actors the hero damages are marked for two seconds.
    if (G::BuffScript* script = handler(buff, damageModify(true))) {
        G::ActorOfInterestParams interest{0};
        add(script, "BB_SelectActorOfInterest", &interest);
        script->addBlocks(apply("Buff_RecentlyTakenDamage_FromVonnel", 2.0f, kTargetSelection));
    }

    // 14 to 23: the element damage sounds.
    for (const DamageSound& entry : kDamageSounds) {
        G::DealDamageTrigger trigger;
        trigger.mAnyFlags = entry.mFlags;
        if (G::BuffScript* script = handler(buff, trigger))
            script->addBlocks(sound("BB_Sound3D", entry.mpPath));
    }

    // 24: the power-up flourish.
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger()))
        script->addBlocks(apply("Buff_Vonnel_PowerUpGained_Effect", 1.0f));

    // 25: the death interception follows the revive tokens.
    if (G::BuffScript* script = handler(buff, every(0.1f)))
        script->addBlocks(ifBlock(make<CallbackTest>(&hasReviveToken), apply("Buff_Vonnel_InterceptDeath", -1.0f),
                                  cancel("Buff_Vonnel_InterceptDeath")));

    // 26: the companions.
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::ApplyBuffParams applies[6];
        const void* records[6];
        for (uint32_t i = 0; i < 6; ++i) {
            applies[i] = applyRecord(kCompanions[i], -1.0f, kTargetBearer);
            records[i] = &applies[i];
        }
        G::BuildingBlockList list;
        HeroBlockLists::appendApplyBuff6(list, records);
        script->addBlocks(std::move(list));
    }

    // 27: the transition fade, once, five seconds in.
    if (G::BuffScript* script = handler(buff, G::DelayedFireTrigger(5.0f)))
        script->addBlocks(apply("Buff_Transition_Fade", -1.0f));

    // 28: a primary hit starts the cooldown-on-attack instance.
    {
        G::DealDamageTrigger trigger;
        trigger.mAnyFlags = 0x1;
        if (G::BuffScript* script = handler(buff, trigger))
            script->addBlocks(apply("Buff_Vonnel_CooldownOnAttack_Instance", 0.2f));
    }

    // 29: endless revives on every room entered while the variable is 1.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("HeroCustomEvent_NewRoomEntered")))
        script->addBlocks(ifBlock(levelVariableIs(kEndlessRevivesVariable, 1),
                                  playerStat(kStatReviveTokens, kRunSet, 999), none()));
}

} // namespace Kiv::Solvane::HeroCore
