/*
 * Supplies the callbacks that hero buffs run on an evaluation context (conditions, values, filters
 * and actions) and links a table of buff names and builder thunks into the buff definition list. A
 * static object near the end does the linking during program start-up. When a callback runs, it
 * takes its actors from the context and looks up stacks and design records afresh. For a dodge,
 * rollDodgeChance draws against the sum from dodgeChance, and markDamageDodged flags the damage
 * record. For a call-out, filterNearbyRankedEnemy narrows the query and fireNarrativeEnemyResponse
 * then reads the first actor of the selection. The mutable state kept here is the link flag and
 * the record array.
 */
#include "Common/Behaviors/HeroCoreBuffs.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/AbilityEffects.h"
#include "Common/Behaviors/HeroCore/HeroCoreDefinitions.h"
#include "Common/Behaviors/HeroCore/PerkBuffs.h"
#include "Common/Behaviors/HeroCore/ShimmeringBuffs.h"
#include "Common/Behaviors/HeroCore/TrackerBuffs.h"

#include "Common/Components/CSolvaneResponderDelegate.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CResponder.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::HeroCore {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::EvalContext;
using Kiv::Gameplay::ValueWord;

namespace {

// Buff names are hashed at compile time, so stack lookups compare numbers and a misspelt name
// still compiles but never matches its buff.
constexpr uint32_t kVonnel = hashFnv1a("Buff_Vonnel");
constexpr uint8_t kHeroTeam = 1;
// One bit of the damage record's flag word, so it has to be combined with OR to leave the other
// flags as they are.
constexpr uint64_t kDamageDodged = 0x200;
constexpr float kCallOutRadius = 11.0f;
constexpr uint32_t kCallOutConcept = 0xa30921bf;
constexpr uint32_t kCallOutEnemyCriterion = 0x3a105ef1;
constexpr uint32_t kCallOutRankCriterion = 0xdef86a29;

// The dodge perks and their design records.
constexpr uint32_t kHeartOfOskel = hashFnv1a("Buff_PermaUpgrade_Artifact_011_HeartOfOskel");
constexpr uint32_t kFlashbang = hashFnv1a("Buff_Astral_026_Flashbang");
// Two markers work together here: the stack count of this one picks which value applies, and the
// DodgeChance marker below switches the term on.
constexpr uint32_t kSmokeBomb = hashFnv1a("BuffMarker_Ability_Ninja_001_SmokeBomb");
constexpr uint32_t kSmokeBombDodge = hashFnv1a("BuffMarker_Ability_Ninja_001_SmokeBomb_DodgeChance");
constexpr uint32_t kShinobiSupremacy = hashFnv1a("Buff_Ninja_002_ShinobiSupremacy");
constexpr uint32_t kHammertime = hashFnv1a("Buff_PermaUpgrade_Vonnel_007_Hammertime");
constexpr uint32_t kBlindingLight = hashFnv1a("Buff_PlayerFacing_BlindingLight");
// Artifact records go by their table symbol.
constexpr uint32_t kHeartOfOskelRecord = ArtifactSymbols::kHeartOfOskel;
// Used just as text for the Error line, because this record is looked up by its key and not by
// hashing a name.
constexpr const char* kHeartOfOskelRecordName = "the heart of Oskel's artifact record";
// The asterisks are part of the hashed symbol, so dropping them would give a different key and the
// lookup would miss.
constexpr const char* kFlashbangRecord = "*Buff_Astral_026_Flashbang*";
constexpr const char* kSmokeBombRecord = "*Ability_Ninja_001_SmokeBomb*";
constexpr const char* kShinobiRecord = "*Buff_Ninja_002_ShinobiSupremacy*";
constexpr const char* kHammertimeRecord = "*PermaUpgrade_Vonnel_007_Hammertime*";

// Pairs the word sent as a response criterion with the marker buff that the filter requires, so
// both halves of a call-out take their rank from one row.
struct RankNames {
    const char* mpWord;
    const char* mpMarker;
};
// Rows follow the order of the Rank enum, because the enum value is the index. A rank added to the
// enum without a row here would leave null pointers, which the callbacks below would then hash.
constexpr RankNames kRanks[kRankCount] = {
    {"Common", "Buff_NarrativeMarker_CommonEnemy"},
    {"Veteran", "Buff_NarrativeMarker_VeteranEnemy"},
    {"Champion", "Buff_NarrativeMarker_ChampionEnemy"},
};

// Takes a null actor as having no stacks, which lets dodgeChance pass on an absent attacker
// without a check of its own.
int32_t stacks(CActor* actor, uint32_t buff) { return actor ? UpgradeValues::stacksOf(actor, buff) : 0; }

// Float i (byte offset 4i) of the design record of the symbol in pool 0;
// 0 with one Error line naming the symbol when the record is missing.
float recordFloat(uint32_t key, const char* symbol, uint32_t index)
{
    // Pools, record and type can each be absent. With null pools the lookup is skipped and the
    // type keeps its null start value, so both cases end in the same missing-record branch.
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, key, &type) : nullptr;
    if (!data) {
        // Logged on each failing read, not once per run. Callers therefore read a record only
        // after they know that its perk is present.
        KIV_LOG(Kiv::Base::kLogError, "Hero core: no design record %s", symbol);
        return 0.0f;
    }
    // The index counts floats and the reader wants bytes, so index 18 reads at byte 72. The
    // record's size goes along when its type is known, else 0.
    return DesignRecord(data, type ? type->size() : 0).readF32(index * 4);
}

// For records whose key is the hash of their symbol; the same string then serves as the name in
// the log.
float recordFloat(const char* symbol, uint32_t index) { return recordFloat(hashFnv1a(symbol), symbol, index); }

} // namespace

// ---- shared callbacks ------------------------------------------------------

ValueWord specialsRechargeFactor(EvalContext& context)
{
    // The bearer is handed on without a null check, so the helper has to cope with an absent one;
    // the rule for the factor lives there.
    return ValueWord::ofFloat(RunModifiers::specialsFactor(context.getBearer()));
}

ValueWord utilityRechargeFactor(EvalContext& context)
{
    return ValueWord::ofFloat(RunModifiers::utilityFactor(context.getBearer()));
}

void useWorldAuthority(EvalContext& context) { context.setAuthorityActor(0); }

// The body is kept out of the header, so just the heroes instantiated explicitly below can be
// linked from elsewhere. The assertion turns a bad index into a build error; heroFlag would
// otherwise give 0 and no bit of the hero's own would be set.
template <uint32_t HeroIndex>
void setHeroFlags(EvalContext& context)
{
    static_assert(HeroIndex < HeroColours::kHeroCount);
    if (CActor* bearer = context.getBearer()) {
        Kiv::Gameplay::Component::setFlags(bearer, heroFlag(HeroIndex), true);
        Kiv::Gameplay::Component::setFlags(bearer, kAnyHeroFlag, true);
    }
}

// The mirror of setHeroFlags with the same bits in the same order. The any-hero bit is cleared
// without a look at other heroes' bits, so the pair assumes one hero identity per actor at a time.
template <uint32_t HeroIndex>
void clearHeroFlags(EvalContext& context)
{
    static_assert(HeroIndex < HeroColours::kHeroCount);
    if (CActor* bearer = context.getBearer()) {
        Kiv::Gameplay::Component::setFlags(bearer, heroFlag(HeroIndex), false);
        Kiv::Gameplay::Component::setFlags(bearer, kAnyHeroFlag, false);
    }
}

// A new hero needs a line in both of these lists as well as a bit in heroFlagBit, or code that
// names its callbacks will not link.
template void setHeroFlags<HeroColours::kYuskavarin>(EvalContext&);
template void setHeroFlags<HeroColours::kJexamunde>(EvalContext&);
template void setHeroFlags<HeroColours::kZevrakin>(EvalContext&);
template void setHeroFlags<HeroColours::kPraxton>(EvalContext&);
template void setHeroFlags<HeroColours::kUlveyDorsk>(EvalContext&);
template void setHeroFlags<HeroColours::kKettlejaw>(EvalContext&);
template void clearHeroFlags<HeroColours::kYuskavarin>(EvalContext&);
template void clearHeroFlags<HeroColours::kJexamunde>(EvalContext&);
template void clearHeroFlags<HeroColours::kZevrakin>(EvalContext&);
template void clearHeroFlags<HeroColours::kPraxton>(EvalContext&);
template void clearHeroFlags<HeroColours::kUlveyDorsk>(EvalContext&);
template void clearHeroFlags<HeroColours::kKettlejaw>(EvalContext&);

// ---- callbacks of the hero base buff ----------------------------------------

bool isAllyNonHeroSource(EvalContext& context)
{
    CActor* killer = context.mpSecondActor;
    // The order matters: the null test guards the team read, and the stack lookup runs just for
    // killers on team 1. A single stack is enough to rule the killer out.
    return killer && killer->mTeam == kHeroTeam && stacks(killer, kVonnel) == 0;
}

// Adds up independent terms, each read from its design record only when its stack condition holds.
// The sum is not capped here. With two Flashbang stacks worth 0.1 and two Hammertime stacks worth
// 0.05 each, the result is 0.05 * 2 + 0.1 = 0.2.
float dodgeChance(CActor* bearer, CActor* attacker)
{
    if (!bearer)
        return 0.0f;
    // Stacks are read once up front, so the whole sum rests on one view of the bearer.
    const int32_t f = stacks(bearer, kHeartOfOskel);
    const int32_t g = stacks(bearer, kFlashbang);
    const int32_t h = stacks(bearer, kSmokeBomb);
    const int32_t l = stacks(bearer, kSmokeBombDodge);
    const int32_t m = stacks(bearer, kShinobiSupremacy);
    const int32_t o = stacks(bearer, kHammertime);

    float w = 0.0f;
    // The three Flashbang tests exclude one another, since each wants an exact stack count. Thus w
    // is still 0 when any of them applies, and a count above 3 adds nothing.
    if (g == 2)
        w = recordFloat(kFlashbangRecord, 18);
    if (g == 3)
        w += recordFloat(kFlashbangRecord, 19);
    // At one stack the bonus depends on the attacker, who must carry at least one stack of the
    // blinding buff. A null attacker counts as not blinded.
    if (g == 1 && stacks(attacker, kBlindingLight) >= 1)
        w += recordFloat(kFlashbangRecord, 17);
    // Stack counts 1, 2 and 3 select floats 17, 18 and 19. The range test keeps a larger count
    // from reading past these values.
    if (l > 0 && h >= 1 && h <= 3)
        w += recordFloat(kSmokeBombRecord, 16 + uint32_t(h));

    float chance = w;
    // Grows linearly with the stack count, unlike the Flashbang and Smoke Bomb terms, which pick
    // one value per count.
    if (o > 0)
        chance = recordFloat(kHammertimeRecord, 18) * float(o) + w;
    // The first stack earns the base value alone, and each further one adds the value at index 21.
    // Three stacks give the base plus twice that value.
    if (f > 0)
        chance += recordFloat(kHeartOfOskelRecord, kHeartOfOskelRecordName, 20);
    if (f > 1)
        chance += recordFloat(kHeartOfOskelRecord, kHeartOfOskelRecordName, 21) * float(f - 1);
    // Here the stack count is itself the index, so counts 1 to 3 read floats 1 to 3 and any other
    // count adds nothing.
    if (m >= 1 && m <= 3)
        chance += recordFloat(kShinobiRecord, uint32_t(m));
    return chance;
}

bool rollDodgeChance(EvalContext& context)
{
    const float chance = dodgeChance(context.getBearer(), context.mpFirstActor);
    // Drawn before the chance is tested, so each roll uses up one number whatever the perks are.
    // Moving the draw behind the test would shift the later results of the random source.
    const float draw = GameRandom::unit();
    // The test against 0 is needed because the comparison is inclusive: a draw of exactly 0 would
    // otherwise let a bearer without any dodge perk succeed.
    return chance > 0.0f && chance >= draw;
}

void markDamageDodged(EvalContext& context)
{
    // The cast removes const so that the flag lands in the very record the context points to,
    // where code that handles the damage later can see it. A copy would lose the mark.
    auto* damage =
        const_cast<Kiv::Gameplay::DamageRecord*>(static_cast<const Kiv::Gameplay::DamageRecord*>(context.mpDamageRecord));
    if (damage)
        damage->mFlags |= kDamageDodged;
}

// An unknown rank gives an empty string and not null, so the result can be printed or hashed
// without a check.
const char* rankWord(uint32_t rank) { return rank < kRankCount ? kRanks[rank].mpWord : ""; }

const char* rankMarker(uint32_t rank) { return rank < kRankCount ? kRanks[rank].mpMarker : ""; }

// Runs while a selection is being built: it only adds constraints to the query and does not search
// by itself. The selected actors reach the response callback through the context.
template <uint32_t RankIndex>
void filterNearbyRankedEnemy(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query)
{
    static_assert(RankIndex < kRankCount);
    EvalContext* buff = context.buff();
    // The block context may have no buff, so that is tested before the bearer is asked for; both
    // failures then share the one branch below.
    CActor* bearer = buff ? buff->getBearer() : nullptr;
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bearer);
    // The centre is the bearer's position at the time the filter runs, so the circle does not
    // follow later movement.
    query.setCircle(bearer->getPosition(), kCallOutRadius);
    // The marker is hashed from the rank table, which ties the filter to the same row as the word
    // sent by fireNarrativeEnemyResponse.
    query.addRequiredBuff(hashFnv1a(kRanks[RankIndex].mpMarker), true);
}

template <uint32_t RankIndex>
void fireNarrativeEnemyResponse(EvalContext& context)
{
    static_assert(RankIndex < kRankCount);
    // Only the first selected actor is used, so at most one response is fired per call however
    // many enemies matched.
    CActor* enemy = Kiv::Gameplay::firstTarget(&context.mSelection);
    CActor* bearer = context.getBearer();
    // The responder is looked up below the bearer and the manager through the responder; each step
    // passes a null on, so one test further down covers the whole chain.
    auto* responder = bearer ? Kiv::Gameplay::findChild<Kiv::Gameplay::CResponder>(bearer) : nullptr;
    Kiv::Gameplay::CResponseManager* manager = responder ? responder->getManager() : nullptr;
    if (!enemy || !manager)
        return;
    // The facts are set before fireResponse so that they are in place when the response is chosen.
    // The id passes through a signed integer to float, which is exact only up to 24 significant
    // bits: 16777217 becomes 16777216. A value compared with this fact has to take the same path.
    manager->setTransientFactFloat(kCallOutEnemyCriterion, float(int32_t(enemy->mDefinitionId)));
    ResponderDelegate::addTagFacts(*manager, enemy);
    // Sends the hash of the rank word, not its text, so criteria have to compare against the same
    // hash.
    manager->setTransientFactString(kCallOutRankCriterion, hashFnv1a(kRanks[RankIndex].mpWord));
    Kiv::Gameplay::ResponsePreQuery facts;
    facts.mpfn = &ResponseFacts::collect;
    responder->fireResponse(kCallOutConcept, facts, Kiv::Gameplay::ResponseCompletion{});
}

// The filter and the response are instantiated for the same ranks, because a call-out needs both
// halves. A new rank needs a line in each group.
template void filterNearbyRankedEnemy<kCommon>(Kiv::Gameplay::BlockContextRef, Kiv::Gameplay::ActorQuery&);
template void filterNearbyRankedEnemy<kVeteran>(Kiv::Gameplay::BlockContextRef, Kiv::Gameplay::ActorQuery&);
template void filterNearbyRankedEnemy<kChampion>(Kiv::Gameplay::BlockContextRef, Kiv::Gameplay::ActorQuery&);
template void fireNarrativeEnemyResponse<kCommon>(EvalContext&);
template void fireNarrativeEnemyResponse<kVeteran>(EvalContext&);
template void fireNarrativeEnemyResponse<kChampion>(EvalContext&);

bool lightCoinsUnlockedForBearer(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    // The null test comes first, so the reward helper is never asked about an absent bearer.
    return bearer && Reward_CanBeAwardedLightCoins(bearer);
}

float modeScaledA(uint32_t kind)
{
    constexpr float kReduction[] = {0.2f, 0.3f, 0.5f, 0.6f};
    // Kinds start at 1 and the array at 0, so kind 3 reads entry 2 and gives 0.5. The range test
    // also keeps kind 0 from wrapping round to a huge index. Its upper bound must change together
    // with the array.
    return kind >= 1 && kind <= 4 ? kReduction[kind - 1] : 0.0f;
}

float modeScaledB(uint32_t kind)
{
    constexpr float kBonus[] = {0.2f, 0.35f, 0.45f, 0.5f};
    // Same indexing as modeScaledA with its own values: kind 2 gives 0.35, where the reduction for
    // that kind is 0.3.
    return kind >= 1 && kind <= 4 ? kBonus[kind - 1] : 0.0f;
}

// Ignores the context and asks for the current mode on each evaluation, so no value is cached here
// when the mode changes.
ValueWord modeScaledValueA(EvalContext&) { return ValueWord::ofFloat(modeScaledA(GameModeHelpers::currentKind())); }

ValueWord modeScaledValueB(EvalContext&) { return ValueWord::ofFloat(modeScaledB(GameModeHelpers::currentKind())); }

void broadcastBearerMessage(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    // The test guards the argument as well as the send, since the definition id is read from the
    // bearer.
    if (bearer)
        Kiv::Gameplay::sendToSubtree(bearer, false, kMsgBearerDodged, uint32_t(bearer->mDefinitionId));
}

bool hasReviveToken(EvalContext& context)
{
    // The bearer is passed on unchecked, so the lookup has to accept null. The info is tested
    // before it is dereferenced for the token count.
    CPlayerInfo* info = PlayerInfo::find(context.getBearer());
    return info && PlayerInfo::reviveTokens(*info) > 0;
}

bool isLocalCoopOrNoSession(EvalContext&)
{
    // The missing session is tested first, so the co-op question is put only when a live session
    // exists.
    return Kiv::Gameplay::CGameSession::findLive() == nullptr || SessionHelpers::isLocalCoop();
}

std::span<const char* const> coreRecordNames()
{
    // Static storage keeps the array alive after the return, as a span does not own its elements.
    // Heart of Oskel is left out because its record goes by a key and has no symbol string. A new
    // record read by name belongs in this list.
    static constexpr const char* kNames[] = {kFlashbangRecord, kSmokeBombRecord, kShinobiRecord,
                                             kHammertimeRecord};
    return kNames;
}

} // namespace Kiv::Solvane::HeroCore

// ---- the file's definitions -------------------------------------------------

namespace Kiv::Solvane::HeroCore {

namespace {

// The file's rows in linking order. The rows of definitions that are not
// built yet are left out; they take their places between these when added.
const DefinitionRow kDefinitions[] = {
    {"Buff_AbilityEffect_PrimaryAttackTrigger", &buffThunk<&buildTriggerBuff<kKindPrimary>>},
    {"Buff_AbilityEffect_FinalStrikeTrigger", &buffThunk<&buildTriggerBuff<kKindStrike>>},
    {"Buff_AbilityEffect_ToolTrigger", &buffThunk<&buildTriggerBuff<kKindTool>>},
    {"Buff_AbilityEffect_SpecialTrigger", &buffThunk<&buildTriggerBuff<kKindSpecial>>},
    {"Buff_AbilityEffect_DashTrigger", &buffThunk<&buildTriggerBuff<kKindDash>>},
    {"Buff_AbilityEffect_AstralDark", &buffThunk<&buildHandEffect<kAstralDark, false>>},
    {"Buff_AbilityEffect_AstralLight", &buffThunk<&buildHandEffect<kAstralLight, false>>},
    {"Buff_AbilityEffect_Fire", &buffThunk<&buildHandEffect<kFire, false>>},
    {"Buff_AbilityEffect_Ninja", &buffThunk<&buildHandEffect<kNinja, false>>},
    {"Buff_AbilityEffect_Ooze", &buffThunk<&buildHandEffect<kOoze, false>>},
    {"Buff_AbilityEffect_Zhelk", &buffThunk<&buildHandEffect<kZhelk, false>>},
    {"Buff_AbilityEffect_Water", &buffThunk<&buildHandEffect<kWater, false>>},
    {"Buff_PrimaryEffect_AstralDark", &buffThunk<&buildHandEffect<kAstralDark, true>>},
    {"Buff_PrimaryEffect_AstralLight", &buffThunk<&buildHandEffect<kAstralLight, true>>},
    {"Buff_PrimaryEffect_Fire", &buffThunk<&buildHandEffect<kFire, true>>},
    {"Buff_PrimaryEffect_Ninja", &buffThunk<&buildHandEffect<kNinja, true>>},
    {"Buff_PrimaryEffect_Ooze", &buffThunk<&buildHandEffect<kOoze, true>>},
    {"Buff_PrimaryEffect_Zhelk", &buffThunk<&buildHandEffect<kZhelk, true>>},
    {"Buff_PrimaryEffect_Water", &buffThunk<&buildHandEffect<kWater, true>>},
    {"Buff_Effect_Primary", &buffThunk<&buildEffectController<kKindPrimary>>},
    {"Buff_Effect_Strike", &buffThunk<&buildEffectController<kKindStrike>>},
    {"Buff_Effect_Tool", &buffThunk<&buildEffectController<kKindTool>>},
    {"Buff_Effect_Special", &buffThunk<&buildEffectController<kKindSpecial>>},
    {"Buff_Effect_Dash", &buffThunk<&buildEffectController<kKindDash>>},
    {"Buff_Ostravel", &buffThunk<&buildOstravel>},
    {"Buff_Vonnel_CriticalHitter", &buffThunk<&buildCriticalHitter>},
    {"Buff_Vonnel_CooldownOnAttack_Instance", &buffThunk<&buildCooldownOnAttack>},
    {"Buff_Vonnel_InterceptDeath_Effect", &buffThunk<&buildInterceptDeathEffect>},
    {"Buff_Vonnel_InterceptDeath", &buffThunk<&buildInterceptDeath>},
    {"Buff_Vonnel_PowerUpGained_Effect", &buffThunk<&buildPowerUpGainedEffect>},
    {"Buff_RecentlyTakenDamage_FromVonnel", &buffThunk<&buildRecentlyTakenDamage>},
    {"Buff_SpectatorCamera", &buffThunk<&buildSpectatorCamera>},
    {"Buff_ApplySpectatorCameraAfterDelay", &buffThunk<&buildApplySpectatorCameraAfterDelay>},
    {"Buff_Vonnel", &buffThunk<&buildVonnel>},
    {"Buff_PowerCountTracker_Astral", &markerBuffThunk},
    {"Buff_PowerCountTracker_Light", &markerBuffThunk},
    {"Buff_PowerCountTracker_Dark", &markerBuffThunk},
    {"Buff_PowerCountTracker_Flame", &markerBuffThunk},
    {"Buff_PowerCountTracker_Ninja", &markerBuffThunk},
    {"Buff_PowerCountTracker_Ooze", &markerBuffThunk},
    {"Buff_PowerCountTracker_Zhelk", &markerBuffThunk},
    {"Buff_PowerCountTracker_Water", &markerBuffThunk},
    {"Buff_PowerCountTracker_Robotics", &markerBuffThunk},
    {"Buff_Power_Metal_FirstCharge", &markerBuffThunk},
    {"Buff_Vonnel_AcidResist", &buffThunk<&buildAcidResist>},
    {"Buff_Vonnel_Hit_Reaction", &buffThunk<&buildHitReaction>},
    {"Buff_PrimaryComboTracker_1", &buffThunk<&buildComboTracker>},
    {"Buff_PrimaryComboTracker_2", &buffThunk<&buildComboTracker>},
    {"Buff_PrimaryComboTracker_3", &buffThunk<&buildComboTracker>},
    {"Buff_Yuskavarin_LifetimeBuff", &buffThunk<&buildLifetimeBuff<HeroColours::kYuskavarin>>},
    {"Buff_Jexamunde_LifetimeBuff", &buffThunk<&buildLifetimeBuff<HeroColours::kJexamunde>>},
    {"Buff_Praxton_LifetimeBuff", &buffThunk<&buildLifetimeBuff<HeroColours::kPraxton>>},
    {"Buff_Zevrakin_LifetimeBuff", &buffThunk<&buildLifetimeBuff<HeroColours::kZevrakin>>},
    {"Buff_UlveyDorsk_LifetimeBuff", &buffThunk<&buildLifetimeBuff<HeroColours::kUlveyDorsk>>},
    {"Buff_Kettlejaw_LifetimeBuff", &buffThunk<&buildLifetimeBuff<HeroColours::kKettlejaw>>},
    {"Buff_Shimmering_Activated_TotalCount", &buffThunk<&buildShimmeringTotalCount>},
    {"Buff_Shimmering_Activated_Storms", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_Mice", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_Thorn", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_Pacing", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_Projection", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_PlunderedPizza", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_Paupers", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_Protection", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_Scarcity", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_Power1", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_Power2", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_Power3", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_Power4", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_Coffers", &buffThunk<&buildShimmeringCoffers>},
    {"Buff_Shimmering_Activated_Pockets", &buffThunk<&buildShimmeringPockets>},
    {"Buff_Shimmering_Activated_Utility", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_Specials", &buffThunk<&buildShimmeringPlain>},
    {"Buff_Shimmering_Activated_Dashes", &buffThunk<&buildShimmeringDashes>},
    {"Buff_Shimmering_Activated_StolenSlices", &buffThunk<&buildShimmeringPlain>},
    {"Buff_VonnelPortalOnRunEnd", &buffThunk<&buildRunEndPortal<0>>},
    {"Buff_VonnelPortalOnRunComplete", &buffThunk<&buildRunEndPortal<1>>},
};
// Derived from the table, so a row added above also enlarges the record array and the link loop.
constexpr size_t kDefinitionCount = sizeof(kDefinitions) / sizeof(kDefinitions[0]);

// Has static storage because the definition list is built from these records, which must outlive
// the call that links them. They are filled from the table at link time.
Kiv::Gameplay::BuffDefinitionRecord gRecords[kDefinitionCount];

// Constant-initialised, so it already reads false before any constructor of a static object runs.
bool gbLinked = false;

// The file's static initialiser.
struct Linker {
    Linker() { linkDefinitions(); }
};
// Declared after the table, the records and the flag, since statics within one source file are
// initialised in order of definition and this constructor uses those three.
const Linker gLinker;

} // namespace

// Views the constant table and not the linked records, so it gives the same rows whether or not
// linking has taken place.
std::span<const DefinitionRow> definitionTable() { return {kDefinitions, kDefinitionCount}; }

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the work starts, so a call that comes back in while the statics are being
    // initialised returns at once and does not link the rows twice.
    gbLinked = true;
    // Runs ahead of the linking, so the game statics are set up before any record is handed over.
    GameStatics::initialize();
    // Copies each name and builder in table order and leaves the third field null. Row order is
    // carried over unchanged, so moving a row in the table changes its place in the list.
    for (size_t i = 0; i < kDefinitionCount; ++i)
        gRecords[i] = {kDefinitions[i].mpName, kDefinitions[i].mpBuilder, nullptr};
    // The full qualification is required: inside this namespace the plain name finds the function
    // without parameters, which hides the outer one that takes the records.
    Kiv::Solvane::linkDefinitions(std::span<Kiv::Gameplay::BuffDefinitionRecord>(gRecords));
}

} // namespace Kiv::Solvane::HeroCore
