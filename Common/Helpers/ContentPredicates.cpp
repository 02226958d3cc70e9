/*
 * Implements the content callbacks as thin layers over a few private helpers. A context is first
 * reduced to one actor (the owner of its component or ability, its bearer, or the first selected),
 * and a shared test then reads that actor's buffs, definition or attributes. The context forms
 * stay one-liners so that a rule is changed in one place. A missing actor travels through these
 * steps as null and is settled by the shared test or a fallback value. Owner stats on a shot are
 * the exception to live reads: copyOwnerStats stores them and shotOwnerStat reads them back later.
 */
#include "Common/Helpers/ContentPredicates.h"

#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstring>

namespace Kiv::Solvane {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::ActorQuery;
using Kiv::Gameplay::BlockContextRef;
using Kiv::Gameplay::CAbility;
using Kiv::Math::Vector3;

namespace {

// The null test sits here so that callers can pass the result of ownerActor or getBearer straight
// in.
bool carries(CActor* actor, uint32_t buff) { return actor && Kiv::Gameplay::hasBuffStacks(actor, buff, 0); }

CActor* ownerActor(EvalContext& context)
{
    return context.mpOwner ? Kiv::Gameplay::findActor(context.mpOwner) : nullptr;
}

// Null has two meanings here: the selection is empty, or its first entry is no longer an actor. A
// caller that must tell them apart has to check the count itself, as selectedIsOwnPlayer does.
CActor* firstSelected(Kiv::Gameplay::ActorSelection& selection)
{
    if (selection.count() == 0)
        return nullptr;
    return Kiv::Gameplay::componentAs<CActor>(selection.actorAt(0));
}

// The actor a filter set-up relates to: the bearer of a buff, the owner of
// an ability; none elsewhere.
CActor* contextBearer(BlockContextRef context)
{
    // The two kinds of context are tried in turn, and the first that is present decides, even when
    // its actor turns out to be null.
    if (EvalContext* buff = context.buff())
        return buff->getBearer();
    if (Kiv::Gameplay::TimelineContext* ability = context.ability())
        return ability->getOwnerActor();
    return nullptr;
}

// Passes on the answer of the given test unchanged: true means the ability may be used. A hook
// receives only the ability while the tests take a timeline context, so a temporary one is set up
// at time 0 and lives for this call only.
bool allowedUnless(CAbility* ability, bool (*allowed)(Kiv::Gameplay::TimelineContext&))
{
    Kiv::Gameplay::TimelineContext context;
    context.init(ability, 0.0f);
    return allowed(context);
}

// An ability holds a single hook, so installing a second one replaces the first. Calling two of
// the block setters on the same ability leaves only the later check in force.
void install(CAbility* ability, CAbility::CanActivateOverride hook)
{
    if (!ability)
        return;
    ability->mpfnCanActivateOverride = hook;
    ability->mFlags &= ~CAbility::kFlagOverrideDecides;
}

Vector3 attributeOf(EvalContext& context, uint32_t attribute)
{
    CActor* actor = ownerActor(context);
    return actor ? Kiv::Gameplay::getAttributeVector(actor, attribute) : Vector3::kZero;
}

// The lookup creates the variable when it is missing, and a null slot drops the write silently.
// The slot is untyped memory, so the float is copied in as bytes.
void setFloatVariable(Kiv::Gameplay::BehaviorMemory& table, uint32_t key, float value)
{
    if (void* slot = table.find(key, true))
        std::memcpy(slot, &value, sizeof value);
}

} // namespace

// ---- buff presence and grades ------------------------------------------------

namespace ActorPredicates {

bool hasBuff(CActor* actor, uint32_t buff)
{
    const Kiv::Gameplay::CBuffSet* set = actor ? Kiv::Gameplay::findBuffSet(actor) : nullptr;
    return set && set->hasBuff(buff);
}

bool hasBuffOrNull(CActor* actor, uint32_t buff) { return actor && hasBuff(actor, buff); }

// The buff set is found once: these run for every enemy that scales.
bool actorIsNonElite(CActor* actor)
{
    const Kiv::Gameplay::CBuffSet* set = actor ? Kiv::Gameplay::findBuffSet(actor) : nullptr;
    // Without a buff set nothing can mark the actor as elite, so a real actor counts as non-elite
    // and only null gives false.
    if (!set)
        return actor != nullptr;
    // The order is the rule: "NonElite" wins over both elite buffs, so an actor carrying
    // "NonElite" and "Elite2" leaves here with true.
    if (set->hasBuff(kBuffNonElite))
        return true;
    if (set->hasBuff(kBuffElite1))
        return false;
    return !set->hasBuff(kBuffElite2);
}

// For a real actor this is the exact opposite of actorIsNonElite, so a change to one needs the
// matching change in the other. For null both are false, which is why neither can be replaced by
// negating the other.
bool actorIsElite(CActor* actor)
{
    const Kiv::Gameplay::CBuffSet* set = actor ? Kiv::Gameplay::findBuffSet(actor) : nullptr;
    return set && !set->hasBuff(kBuffNonElite) && (set->hasBuff(kBuffElite1) || set->hasBuff(kBuffElite2));
}

// The single-tier tests ignore "NonElite". An actor carrying both "NonElite" and "Elite1" is true
// here but false in actorIsElite.
bool actorIsElite1(CActor* actor) { return carries(actor, kBuffElite1); }
bool actorIsElite2(CActor* actor) { return carries(actor, kBuffElite2); }

bool isNonElite(EvalContext& context) { return actorIsNonElite(ownerActor(context)); }
bool isElite(EvalContext& context) { return actorIsElite(ownerActor(context)); }
bool bearerIsElite(EvalContext& context) { return actorIsElite(context.getBearer()); }
bool isElite1(EvalContext& context) { return actorIsElite1(ownerActor(context)); }
bool isElite2(EvalContext& context) { return actorIsElite2(ownerActor(context)); }
bool bearerIsElite2(EvalContext& context) { return carries(context.getBearer(), kBuffElite2); }
// The ability forms differ from the ones above only in where the actor comes from; the tier rules
// stay in the actor tests.
bool ownerIsNonElite(Kiv::Gameplay::TimelineContext& context) { return actorIsNonElite(context.getOwnerActor()); }
bool ownerIsElite1(Kiv::Gameplay::TimelineContext& context) { return actorIsElite1(context.getOwnerActor()); }
bool ownerIsElite2(Kiv::Gameplay::TimelineContext& context) { return actorIsElite2(context.getOwnerActor()); }
bool ownerIsElite(Kiv::Gameplay::TimelineContext& context) { return actorIsElite(context.getOwnerActor()); }

} // namespace ActorPredicates

// ---- boss variants -------------------------------------------------------------

namespace BossPredicates {

namespace {
// These two helpers fix whose buffs are read. Owner and bearer can be different actors, for
// instance when a buff sits on someone other than the actor its context's component belongs to, so
// exchanging the helpers changes the outcome.
bool actorCarries(EvalContext& context, uint32_t buff) { return carries(ownerActor(context), buff); }
bool bearerCarries(EvalContext& context, uint32_t buff) { return carries(context.getBearer(), buff); }
} // namespace

bool morthanePhase3(EvalContext& c) { return actorCarries(c, hashFnv1a("Buff_Boss_Morthane_P3")); }
bool morthaneHardMode(EvalContext& c) { return bearerCarries(c, hashFnv1a("Buff_Boss_Morthane_HardMode")); }
bool twoBossPhase3(EvalContext& c) { return actorCarries(c, hashFnv1a("Buff_Phase3_TWFight")); }
bool twoBossFriendDead(EvalContext& c) { return actorCarries(c, hashFnv1a("Buff_Boss_TW_FriendDead")); }
bool twoBossHardMode(EvalContext& c) { return actorCarries(c, hashFnv1a("Buff_Boss_TW_HardMode")); }
bool mirefangHardMode(EvalContext& c) { return actorCarries(c, hashFnv1a("Buff_Boss_Mirefang_HardMode")); }
bool mirefangWaves(EvalContext& c) { return actorCarries(c, hashFnv1a("Buff_Boss_Mirefang_Variant_Waves")); }
bool ruzzHardMode(EvalContext& c) { return actorCarries(c, hashFnv1a("Buff_Boss_Ruzz_HardMode")); }
bool bearerRuzzHardMode(EvalContext& c) { return bearerCarries(c, hashFnv1a("Buff_Boss_Ruzz_HardMode")); }
bool ruzzVariantA(EvalContext& c) { return actorCarries(c, hashFnv1a("Buff_Boss_Ruzz_Variant_A")); }
bool bearerRuzzVariantA(EvalContext& c) { return bearerCarries(c, hashFnv1a("Buff_Boss_Ruzz_Variant_A")); }
bool ruzzVariantB(EvalContext& c) { return actorCarries(c, hashFnv1a("Buff_Boss_Ruzz_Variant_B")); }
// Reads the bearer, unlike ruzzVariantA and ruzzVariantB, so swapping one callback for another
// also changes the actor examined.
bool ruzzVariantC(EvalContext& c) { return bearerCarries(c, hashFnv1a("Buff_Boss_Ruzz_Variant_C")); }
bool ruzzVariantDefault(EvalContext& c) { return actorCarries(c, hashFnv1a("Buff_Boss_Ruzz_Variant_Default")); }
bool bearerRuzzVariantDefault(EvalContext& c)
{
    return bearerCarries(c, hashFnv1a("Buff_Boss_Ruzz_Variant_Default"));
}
bool grimvelkMechHardMode(EvalContext& c) { return actorCarries(c, hashFnv1a("Buff_Boss_GrimVelkMech_HardMode")); }
bool grimvelkMechVariantA(EvalContext& c) { return actorCarries(c, hashFnv1a("Buff_Boss_GrimVelkMech_Variant_A")); }
bool grimvelkMechVariantB(EvalContext& c) { return actorCarries(c, hashFnv1a("Buff_Boss_GrimVelkMech_Variant_B")); }
bool grimvelkMechVariantC(EvalContext& c) { return actorCarries(c, hashFnv1a("Buff_Boss_GrimVelkMech_Variant_C")); }

} // namespace BossPredicates

// ---- heroes ----------------------------------------------------------------------

namespace HeroPredicates {

// Either symbol is enough, so a hero's tutorial form passes as the hero. The symbol lookup wraps
// modulo 6: an out-of-range hero value of 7 would be tested as entry 1, Yuskavarin, instead of
// reading past the table.
bool actorIsHero(const CActor* actor, Hero hero)
{
    if (!actor)
        return false;
    // Every hero is built by the one player archetype; which hero it is, is
    // its actor definition.
    const HeroSymbols symbols = symbolsOf(hero);
    return actor->mDefinitionId == symbols.mPrimary || actor->mDefinitionId == symbols.mAlternative;
}

namespace {
bool bearerIs(EvalContext& context, Hero hero) { return actorIsHero(context.getBearer(), hero); }
// Only the first entry counts: a selection holding the hero in second place gives false.
bool selectedIs(LevelLogicRunContext& context, Hero hero) { return actorIsHero(firstSelected(context.mSelection), hero); }
} // namespace

bool isZevrakin(EvalContext& context) { return actorIsHero(ownerActor(context), Hero::kZevrakin); }
bool bearerIsZevrakin(EvalContext& context) { return bearerIs(context, Hero::kZevrakin); }
bool bearerIsYuskavarin(EvalContext& context) { return bearerIs(context, Hero::kYuskavarin); }
bool bearerIsJexamunde(EvalContext& context) { return bearerIs(context, Hero::kJexamunde); }
bool bearerIsPraxton(EvalContext& context) { return bearerIs(context, Hero::kPraxton); }
bool bearerIsUlveyDorsk(EvalContext& context) { return bearerIs(context, Hero::kUlveyDorsk); }
bool bearerIsKettlejaw(EvalContext& context) { return bearerIs(context, Hero::kKettlejaw); }
bool selectedIsZevrakin(LevelLogicRunContext& context) { return selectedIs(context, Hero::kZevrakin); }
bool selectedIsYuskavarin(LevelLogicRunContext& context) { return selectedIs(context, Hero::kYuskavarin); }
bool selectedIsJexamunde(LevelLogicRunContext& context) { return selectedIs(context, Hero::kJexamunde); }
bool selectedIsPraxton(LevelLogicRunContext& context) { return selectedIs(context, Hero::kPraxton); }
bool selectedIsUlveyDorsk(LevelLogicRunContext& context) { return selectedIs(context, Hero::kUlveyDorsk); }
bool selectedIsKettlejaw(LevelLogicRunContext& context) { return selectedIs(context, Hero::kKettlejaw); }

} // namespace HeroPredicates

// ---- ability usability -------------------------------------------------------------

namespace AbilityUse {

// The hooks ignore their second argument, so a forced activation gets the same answer as an
// ordinary one.
bool FacingLockedCondition::dash(CAbility* ability, uint32_t) { return allowedUnless(ability, &isDashAllowed); }
bool FacingLockedCondition::primary(CAbility* ability, uint32_t) { return allowedUnless(ability, &isPrimaryAllowed); }
bool FacingLockedCondition::special(CAbility* ability, uint32_t) { return allowedUnless(ability, &isSpecialAllowed); }
bool FacingLockedCondition::tool(CAbility* ability, uint32_t) { return allowedUnless(ability, &isToolAllowed); }

void blockDashWhenFacingLocked(CAbility* ability) { install(ability, &FacingLockedCondition::dash); }
void blockPrimaryWhenFacingLocked(CAbility* ability) { install(ability, &FacingLockedCondition::primary); }
void blockSpecialWhenFacingLocked(CAbility* ability) { install(ability, &FacingLockedCondition::special); }
void blockToolWhenFacingLocked(CAbility* ability) { install(ability, &FacingLockedCondition::tool); }

bool isStageValueOne(Kiv::Gameplay::TimelineContext& context)
{
    CAbility* ability = context.mpAbility;
    if (!ability)
        return false;
    // The flags come before the state, so a dead actor whose ability is still in state 1 gives
    // false. Without an owner actor this test is skipped and the state id decides alone.
    if (const CActor* actor = context.getOwnerActor();
        actor && (Kiv::Gameplay::getWorldFlags(actor) & (CAbility::kActorDead | CAbility::kActorDisabled)))
        return false;
    return ability->getStateId() == 1;
}

} // namespace AbilityUse

// ---- session ---------------------------------------------------------------------------

namespace SessionHelpers {

bool selectedIsOwnPlayer(LevelLogicRunContext& context)
{
    // firstSelected returns null for an empty selection as well as for a stale entry. Without this
    // check, an empty selection with no local actor would reach the null case below and return
    // true.
    if (context.mSelection.count() == 0)
        return false;
    CActor* first = firstSelected(context.mSelection);
    // Without authority the test is wider: the actor of another player's slot passes too, not only
    // the local player's.
    if (!isAuthority())
        return first && SessionGlobals::instance().isPlayerSlotActor(first);
    CActor* local = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    if (!first)
        return local == nullptr;
    return first == local;
}

} // namespace SessionHelpers

// ---- actor filters -----------------------------------------------------------------------

namespace ActorFilters {

namespace {

void flagged(ActorQuery& query, bool admitDead)
{
    query.excludeTeamZero();
    query.setRequireStateFlag0(true);
    query.setRequireStateFlag5(false);
    // State flag 11 is the dead bit: 1 << 11 is 0x800, the world flag that isStageValueOne treats
    // as dead.
    if (admitDead)
        query.includeStateFlag11();
    query.includeStateFlag14();
}

// A context that is neither a buff nor an ability has no bearer, and the team relation is then set
// up with a null actor.
void otherTeamsAtBearer(BlockContextRef context, ActorQuery& query, float radiusScale)
{
    query.setTeamRelations(false, true, false, contextBearer(context));
    query.setCenterInFront(nullptr, 0.0f);
    query.setUseBodyRadius(true, radiusScale);
}

} // namespace

void flaggedTeamed(BlockContextRef, ActorQuery& query) { flagged(query, true); }
void flaggedTeamed2(BlockContextRef, ActorQuery& query) { flagged(query, true); }
void flaggedTeamed3(BlockContextRef, ActorQuery& query) { flagged(query, true); }
void flaggedTeamedKeepOption10(BlockContextRef, ActorQuery& query) { flagged(query, false); }

void otherTeamsAtBearer35(BlockContextRef context, ActorQuery& query)
{
    otherTeamsAtBearer(context, query, kNarrowConeRadius);
}

void otherTeamsAtBearer65(BlockContextRef context, ActorQuery& query)
{
    otherTeamsAtBearer(context, query, kWideConeRadius);
}

void otherTeams(BlockContextRef, ActorQuery& query)
{
    // No actor is given for the relation, so the team set on the next line is what the other teams
    // are measured against.
    query.setTeamRelations(false, true, false, nullptr);
    query.setTeam(1);
}

void otherTeamsStandardSpawns(BlockContextRef context, ActorQuery& query)
{
    // Builds on otherTeams and only narrows it, so a change to the team rule there applies here as
    // well.
    otherTeams(context, query);
    query.addRequiredBuff(hashFnv1a("Buff_SpawnedActor_Standard"), true);
}

void hostArchetype(BlockContextRef, ActorQuery& query)
{
    query.includeStateFlag14();
    query.includeStateFlag11();
    // Resolving resets a stale handle.
    const auto* host = Kiv::Gameplay::componentAs<CActor>(SessionGlobals::instance().hostPlayerHandle().resolve());
    // A filter is set on both paths, so the query is never left without an archetype. Heroes share
    // the one player archetype and differ by definition, so this does not single out the host's
    // own hero; actorIsHero compares the definition for that.
    query.setArchetypeFilter(host ? host->mArchetypeId : kFallbackHeroArchetype, false);
}

} // namespace ActorFilters

// ---- values -----------------------------------------------------------------------------

namespace Values {

Vector3 bearerPosition(EvalContext& context)
{
    const CActor* bearer = context.getBearer();
    return bearer ? bearer->getPosition() : Vector3::kZero;
}

// A bearer at (3, -2, 5) gives (-3, 2, -5). Without a bearer the components become negative zero,
// which still compares equal to zero.
Vector3 bearerPositionNegated(EvalContext& context)
{
    const Vector3 position = bearerPosition(context);
    return {-position.x, -position.y, -position.z};
}

Vector3 actorPosition(EvalContext& context)
{
    const CActor* actor = ownerActor(context);
    return actor ? actor->getPosition() : Vector3::kZero;
}

Vector3 actorAttributeVector24(EvalContext& context) { return attributeOf(context, 24); }
Vector3 actorAttributeVector25(EvalContext& context) { return attributeOf(context, 25); }
Vector3 actorAttributeVector26(EvalContext& context) { return attributeOf(context, 26); }

// Returns the value stored when copyOwnerStats ran, so later changes to the owner's attribute do
// not show. The lookup does not create the variable, and a shot that never received the stats
// reads as 0.
Kiv::Gameplay::ValueWord shotOwnerStat(Kiv::Gameplay::ShotContext& context)
{
    float value = 0.0f;
    if (context.mpShot) {
        if (const void* slot = context.mpShot->mVariables.find(kShotOwnerStat24, false))
            std::memcpy(&value, slot, sizeof value);
    }
    return Kiv::Gameplay::ValueWord::ofFloat(value);
}

// Reads the owner's attribute at the time of the call, in contrast to shotOwnerStat. Only x, the
// current value, is used; the minimum and maximum are dropped.
Kiv::Gameplay::ValueWord ownerAttackPrimary(Kiv::Gameplay::TimelineContext& context)
{
    CActor* owner = context.getOwnerActor();
    return Kiv::Gameplay::ValueWord::ofFloat(owner ? Kiv::Gameplay::getAttributeVector(owner, 24).x : 0.0f);
}

Kiv::Gameplay::ValueWord ownerAttackSpecial(Kiv::Gameplay::TimelineContext& context)
{
    CActor* owner = context.getOwnerActor();
    return Kiv::Gameplay::ValueWord::ofFloat(owner ? Kiv::Gameplay::getAttributeVector(owner, 26).x : 0.0f);
}

Vector3 shotTargetVector(Kiv::Gameplay::ShotContext& context)
{
    CActor* target = context.mpShot ? context.mpShot->getTarget() : nullptr;
    // Asking for the memory can add the component to the target, so this read has a side effect.
    // The variable itself is not created by the lookup below.
    Kiv::Gameplay::BehaviorMemory* memory = target ? Kiv::Gameplay::getOrAddScriptMemory(target) : nullptr;
    const void* slot = memory ? memory->find(kTargetMemoryVector, false) : nullptr;
    if (!slot)
        return Vector3::kZero;
    float xyz[3];
    // Copies twelve bytes, so whatever writes this variable must store three consecutive floats in
    // x, y, z order.
    std::memcpy(xyz, slot, sizeof xyz);
    return {xyz[0], xyz[1], xyz[2]};
}

Kiv::Gameplay::ValueWord neutralTint(EvalContext&) { return {kNeutralTint, 0}; }

// This is the same id actorIsHero compares. A hero in its tutorial form yields the alternative
// symbol, so matching the result against the primary symbol alone would miss it.
uint32_t heroCharacterId(const Kiv::Gameplay::CActor* hero) { return hero ? hero->mDefinitionId : 0u; }

Kiv::Gameplay::ValueWord teamTint(EvalContext& context)
{
    const bool friendly = Kiv::Gameplay::ActorHelpers::isActorOfLocalTeam(context.getBearer());
    return {friendly ? kFriendlyTint : kHostileTint, 0};
}

Kiv::Gameplay::ValueWord isServer(EvalContext&) { return Kiv::Gameplay::ValueWord::ofInt(Kiv::Gameplay::isServer() ? 1 : 0); }

} // namespace Values

namespace ShotSetup {

void copyOwnerStats(Kiv::Gameplay::CShot* shot)
{
    if (!shot)
        return;
    // The two arrays are paired by index: i = 2 copies attribute 28 into kShotOwnerStat28. An
    // added stat needs an entry at the same position in both, and a higher count in the arrays and
    // the loop.
    constexpr uint32_t kAttributes[4] = {24, 26, 28, 29};
    constexpr uint32_t kKeys[4] = {Values::kShotOwnerStat24, Values::kShotOwnerStat26, Values::kShotOwnerStat28,
                                   Values::kShotOwnerStat29};
    CActor* owner = shot->getOwner();
    for (uint32_t i = 0; i < 4; ++i) {
        // Without an owner the zeros are still written, so values left from an earlier copy do not
        // survive on the shot.
        const float value = owner ? Kiv::Gameplay::getAttributeVector(owner, kAttributes[i]).x : 0.0f;
        setFloatVariable(shot->mVariables, kKeys[i], value);
    }
}

} // namespace ShotSetup

} // namespace Kiv::Solvane
