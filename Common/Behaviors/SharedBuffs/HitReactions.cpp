/*
 * Assembles the block trees that answer a hit on the bearer with a sound, an impact effect and, in
 * the standard family, a queued flinch ability. The standard and heavy builders share the helpers
 * for feedback and cancelling on death, and the member functions at the end only pick a sound and
 * a family. Conditions are evaluated when the damage event fires, long after the build, and read
 * the damage record and the bearer from the context. Trees are built from the innermost list
 * outwards, because each if block takes lists that are already filled.
 */
#include "Common/Behaviors/SharedBuffs/HitReactions.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::HitReactions {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// Attribute indices for getAttributeVector, used when no combat component supplies the pending
// values.
constexpr uint8_t kHealth = 0;
constexpr uint32_t kBarrier = 18;
constexpr uint32_t kHitReactionAbility = hashFnv1a("Standard_HitReaction");
constexpr uint32_t kEjectionAbility = hashFnv1a("Standard_BlockerEjection");
// Pins both names to their hash values, so a change to either string stops the build instead of
// queuing an ability that does not exist.
static_assert(kHitReactionAbility == 0x137d005d && kEjectionAbility == 0x5ebeb298);

void cancelOnDeath(G::CBuff* buff)
{
    G::DeathTrigger death;
    // Limits the trigger to the bearer's own death; without it any death the trigger hears of
    // would end the buff.
    death.mFilter.mbVictimIsBearer = 1;
    Steps::block(Steps::operation(buff, death), hashFnv1a("BB_CancelThisBuff"), nullptr);
}

// Cancels what the bearer is doing and then queues the reaction with no delay. The order matters:
// with the queue block first, the cancel would run with the reaction already waiting.
void interruptAndQueue(G::BuildingBlockList& list, uint32_t ability, bool ignoreRestrictions)
{
    G::CancelAbilitiesBlockParams cancel;
    Steps::block(list, hashFnv1a("BB_CancelAbilities"), &cancel);
    G::QueueAbilityBlockParams queue;
    queue.mAbility = ability;
    queue.mFlags[1] = ignoreRestrictions ? 1 : 0;
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::block(list, hashFnv1a("BB_QueueAbility"), &queue);
}

void impactFeedback(G::BuildingBlockList& list, const char* sound, const char* effect)
{
    G::SoundParams impactSound;
    impactSound.setFMODEventPath(sound);
    Steps::block(list, PresentationKind::kBuffSound3D, &impactSound);
    G::PfxParams impact;
    impact.setPath(effect).setJoint("Chest").setFollow(true).setScale(0.75f).setColorFloat(0.1f, 0.4f, 1.0f);
    Steps::block(list, PresentationKind::kBuffPlayPfx, &impact);
}

// Then a condition holds: nothing; else the rest.
void unless(G::BuildingBlockList& list, G::BlockCondition* condition, G::BuildingBlockList& rest)
{
    // An empty list for the true branch turns the engine's if/else into a plain "if not".
    G::BuildingBlockList nothing;
    Steps::ifBlock(list, condition, nothing, rest);
}

} // namespace

bool isQualifyingHit(G::EvalContext& context)
{
    // A context without a damage record does not qualify. The mask 0xD covers bits 0, 2 and 3:
    // flags 0x4 pass, 0x2 fail, and 0x80000004 fail because bit 31 silences the hit.
    const auto* damage = static_cast<const G::DamageRecord*>(context.mpDamageRecord);
    return damage && (damage->mFlags & kQualifyingMask) != 0 && (damage->mFlags & kSilentFlag) == 0;
}

namespace {

// The bearer's combat component when it keeps the bearer's health; null
// otherwise (the attributes are then read as they stand).
const G::CCombatable* combatOf(G::CActor* bearer)
{
    const auto* combat = G::findChild<G::CCombatable>(bearer);
    return combat && combat->getAttributeSet() ? combat : nullptr;
}

} // namespace

bool isAliveAfterHit(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    if (!bearer)
        return false;
    // Prefers the settled value, so the hit that brings health to exactly 0 already counts as
    // death and starts no flinch on a dying bearer.
    if (const G::CCombatable* combat = combatOf(bearer))
        return combat->settledPending().mHealth > 0.0f;
    return G::getAttributeVector(bearer, kHealth).x > 0.0f;
}

bool hasBarrier(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    if (!bearer)
        return false;
    const G::CCombatable* combat = combatOf(bearer);
    const float barrier = combat ? combat->settledPending().mBarrier : G::getAttributeVector(bearer, kBarrier).x;
    // Truncation means a remainder below 1 is no barrier: 0.9 becomes 0 and the bearer flinches,
    // while 1.0 still protects it.
    return static_cast<int32_t>(barrier) > 0;
}

// Two reactions hang on this buff: a blocker ejection raised by a custom event, and the hit
// reaction with its nested tests. At run time a hit passes alive, qualifying, not a boss, not a
// miniboss and no barrier, in that order, before the flinch is queued.
void buildStandard(G::CBuff* buff, const char* sound, const char* effect)
{
    cancelOnDeath(buff);
    {
        G::BuffScript* ejection = Steps::operation(buff, G::CustomEventTrigger::fromHash(kBlockerEjectionEvent));
        G::BuildingBlockList blocks;
        // The ejection skips every hit test and asks to ignore restrictions, while the flinch
        // below respects them.
        interruptAndQueue(blocks, kEjectionAbility, true);
        if (ejection)
            ejection->addBlocks(std::move(blocks));
    }
    G::BuffScript* hit = Steps::operation(buff, G::PostReceiveDamageTrigger());
    if (!hit)
        return;
    G::BuildingBlockList flinch;
    interruptAndQueue(flinch, kHitReactionAbility, false);
    G::BuildingBlockList notBarrier;
    unless(notBarrier, FunctionCondition::create(&hasBarrier), flinch);
    G::BuildingBlockList notMiniboss;
    unless(notMiniboss, BuffStackCondition::create(hashFnv1a("Buff_Arena_Miniboss_Mod"), 0, 0), notBarrier);
    G::BuildingBlockList qualifying;
    // Feedback is added ahead of the boss test, so bosses, minibosses and bearers with a barrier
    // still give the sound and effect; only the flinch is withheld from them.
    impactFeedback(qualifying, sound, effect);
    unless(qualifying, BuffStackCondition::create(hashFnv1a("Buff_Boss"), 0, 0), notMiniboss);
    G::BuildingBlockList alive;
    G::BuildingBlockList silent;
    Steps::ifBlock(alive, FunctionCondition::create(&isQualifyingHit), qualifying, silent);
    G::BuildingBlockList root;
    G::BuildingBlockList dead;
    // The dead list stays empty, so a killing hit gives neither feedback nor flinch in this
    // family.
    Steps::ifBlock(root, FunctionCondition::create(&isAliveAfterHit), alive, dead);
    hit->addBlocks(std::move(root));
}

// Feedback only. There is no test for being alive, so unlike in the standard family the killing
// hit is heard and seen as well.
void buildHeavy(G::CBuff* buff, const char* sound, const char* effect)
{
    cancelOnDeath(buff);
    G::BuffScript* hit = Steps::operation(buff, G::PostReceiveDamageTrigger());
    if (!hit)
        return;
    G::BuildingBlockList feedback;
    impactFeedback(feedback, sound, effect);
    G::BuildingBlockList silent;
    G::BuildingBlockList root;
    Steps::ifBlock(root, FunctionCondition::create(&isQualifyingHit), feedback, silent);
    hit->addBlocks(std::move(root));
}

namespace {

constexpr const char* kOnHit = "event:/Combat/ENEMIES/Combat_Enemy_OnHit";
constexpr const char* kOnHitNibbot = "event:/Combat/ENEMIES/Combat_Enemy_OnHit_Nibbot";
constexpr const char* kOnHitSoldier = "event:/Combat/ENEMIES/Combat_Enemy_OnHit_SS";

// The members below address this table by position, so a new sound belongs at the end; inserting
// one would shift the sounds of all members after it.
constexpr const char* kSounds[] = {
    kOnHit,
    kOnHitNibbot,
    kOnHitSoldier,
    "event:/Combat/BOSSES/MireFang/Exertions_MireFang_DamageTaken",
    "event:/Combat/BOSSES/Zorva/Exertions_Zorva_DamageTaken",
    "event:/Combat/BOSSES/Tazlo/Exertions_Tazlo_DamageTaken",
    "event:/Combat/BOSSES/Wendolvast/Exertions_Wendolvast_DamageTaken",
    "event:/Combat/BOSSES/Morthane/Exertions_Morthane_DamageTaken",
    "event:/Combat/BOSSES/GrimvelkMech/Exertions_GrimVelkMech_DamageTaken",
};

// Turns a table index and a family flag into a plain function of the builder's signature. The
// branch not taken is dropped at compile time.
template <size_t Sound, bool Standard>
void buildMember(G::CBuff* buff)
{
    if constexpr (Standard)
        buildStandard(buff, kSounds[Sound], kImpactEffect);
    else
        buildHeavy(buff, kSounds[Sound], kImpactEffect);
}

} // namespace

void buildStandardOnHit(G::CBuff* buff) { buildMember<0, true>(buff); }
void buildStandardNibbot(G::CBuff* buff) { buildMember<1, true>(buff); }
void buildStandardSoldier(G::CBuff* buff) { buildMember<2, true>(buff); }
void buildHeavyOnHit(G::CBuff* buff) { buildMember<0, false>(buff); }
void buildHeavyNibbot(G::CBuff* buff) { buildMember<1, false>(buff); }
void buildHeavySoldier(G::CBuff* buff) { buildMember<2, false>(buff); }
void buildMirefang(G::CBuff* buff) { buildMember<3, false>(buff); }
void buildZorva(G::CBuff* buff) { buildMember<4, false>(buff); }
void buildTazlo(G::CBuff* buff) { buildMember<5, false>(buff); }
void buildWendolvast(G::CBuff* buff) { buildMember<6, false>(buff); }
void buildMorthane(G::CBuff* buff) { buildMember<7, false>(buff); }
void buildGrimVelkMech(G::CBuff* buff) { buildMember<8, false>(buff); }

} // namespace Kiv::Solvane::HitReactions
