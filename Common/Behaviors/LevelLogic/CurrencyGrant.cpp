/*
 * Pays out currency when the bearer of a buff dies, and defines a small shot that applies a buff
 * on contact. The buff's builder fixes the common coins and their chance once, then installs two
 * separate death operations, one for elites and one for common coins. Both pass their payment
 * through toHeroes, which checks the killer and puts the party into the selection. Elite amounts,
 * the coin type and the tripling are decided by callbacks that run later, at the death. The shot
 * builder is independent of this and shares only the linking at start-up.
 */
#include "Common/Behaviors/LevelLogic/CurrencyGrant.h"

#include "Common/Behaviors/ActorScaling/ScalingBlocks.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RunFilters.h"
#include "Common/Behaviors/Powers/ChanceCondition.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/LobShotMotion.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <span>
#include <utility>

namespace Kiv::Solvane::CurrencyGrant {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using ActorScaling::Blocks::append;
using ActorScaling::Blocks::appendIf;
using ActorScaling::Blocks::FunctionCondition;
using ActorScaling::Blocks::makeCondition;

namespace {

constexpr uint32_t kBuffBoss = hashFnv1a("Buff_Boss");
constexpr uint32_t kCommonCoinChanceUpgrade = 0x2df30bd3; // "PermaUpgrade_CommonCoinChance"
constexpr int32_t kTripleKind = 15;
constexpr float kCurrencyDuration = 0.1f;

// Makes the cast to an integer well defined. NaN becomes 0, and anything too large is held at
// 2147483520, the largest float below 2^31. Otherwise the fraction is dropped: 2.9 gives 2 and
// -2.9 gives -2.
int32_t truncated(float value)
{
    if (!(value == value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

// Three times the coins, held at the largest count.
int32_t tripled(int32_t coins)
{
    return static_cast<int32_t>(std::min<int64_t>(int64_t(coins) * 3, std::numeric_limits<int32_t>::max()));
}

// The amount travels in the buff's first integer parameter. The coins may be a fixed number or a
// callback value; copyTo carries over either, so one helper serves both payments.
G::BuildingBlockList applyCurrency(const char* buff, const G::TypedValue32& coins)
{
    G::ApplyBuffParams params(buff);
    params.mDuration = G::makeFloatValue(kCurrencyDuration);
    params.mDurationScale = G::makeFloatValue(1.0f);
    params.mStacks = G::makeIntValue(1);
    coins.copyTo(params.mIntParam1);
    params.mTarget = G::kTargetsSelection;
    G::BuildingBlockList list;
    append(list, "BB_ApplyBuff", &params);
    return list;
}

// The killer is on the heroes' team: the party becomes the selection, the
// grant runs on it, and the selection is emptied again.
G::BuildingBlockList toHeroes(G::BuildingBlockList&& grant)
{
    G::BuildingBlockList list;
    G::ActorOfInterestParams killer{1};
    // Must come first, since killerOnTeam1 looks at the first selected actor.
    append(list, "BB_SelectActorOfInterest", &killer);
    G::BuildingBlockList party;
    // Drops the killer before the party is selected, so that the grant works on the result of the
    // heroes filter alone.
    append(party, "BB_ClearSelection", nullptr);
    G::SelectActorsParams heroes;
    heroes.setCircleFilter(&ActorQueryPresets::allHeroes, 0);
    append(party, "BB_SelectActorsFromFilter", &heroes);
    party.appendList(grant);
    append(party, "BB_ClearSelection", nullptr);
    appendIf(list, makeCondition<FunctionCondition>(&killerOnTeam1), std::move(party), G::BuildingBlockList{});
    return list;
}

// Both branches carry the same callback. The amount is therefore worked out when the buff is
// applied, and eliteCoinAmount asks for the grade again by itself.
G::BuildingBlockList eliteByGrade(const char* champion, const char* veteran)
{
    G::TypedValue32 coins;
    coins.setCallback(&eliteCoinAmount);
    G::BuildingBlockList list;
    appendIf(list, makeCondition<FunctionCondition>(&ActorPredicates::bearerIsElite2), applyCurrency(champion, coins),
             applyCurrency(veteran, coins));
    return list;
}

// Runs when the buff is built, so the spread factor, the common coins and the chance are settled
// here and stay the same until the bearer dies. The two operations are independent: if one cannot
// be appended, the other is still set up.
void buildGrantOnDeath(G::CBuff* buff)
{
    G::CActor* bearer = buff->getBearer();
    const float factor = spreadFactor(std::rand());
    const Grant grant = grantFor(buff->getFloatParam1(), buff->getFloatParam2(), designAmount(bearer),
                                 designChance(bearer), factor);

    if (G::BuffScript* elite = buff->appendOperation()) {
        G::DeathTrigger trigger;
        // Limits the trigger to the bearer's own death. Without it the deaths of others could pay
        // out as well.
        trigger.mFilter.mbVictimIsBearer = 1;
        elite->addTrigger(trigger);
        G::BuildingBlockList choice;
        appendIf(choice, makeCondition<FunctionCondition>(&darkCoinChoice),
                 eliteByGrade("Buff_Currency_Gained_DarkCoins_FromChampion",
                              "Buff_Currency_Gained_DarkCoins_FromVeteran"),
                 eliteByGrade("Buff_Currency_Gained_LightCoins_FromChampion",
                              "Buff_Currency_Gained_LightCoins_FromVeteran"));
        G::BuildingBlockList list;
        // Seen from the outside, the tests run in this order: the bearer is elite, the killer is
        // on team 1, dark or light coins, champion or veteran. The coin choice has to sit inside
        // toHeroes because it looks at the first selected hero.
        appendIf(list, makeCondition<FunctionCondition>(&ActorPredicates::bearerIsElite), toHeroes(std::move(choice)),
                 G::BuildingBlockList{});
        elite->addBlocks(std::move(list));
    }

    // This operation does not ask whether the bearer is elite, so an elite's death can pay both
    // kinds of grant.
    if (G::BuffScript* common = buff->appendOperation()) {
        G::DeathTrigger trigger;
        trigger.mFilter.mbVictimIsBearer = 1;
        common->addTrigger(trigger);
        G::BuildingBlockList coins;
        // Both amounts are computed now, and only the choice between them is rolled at the death.
        // With 7 common coins the branches hold 21 and 7.
        appendIf(coins, makeCondition<FunctionCondition>(&tripleCommonCoins),
                 applyCurrency("Buff_Currency_Gained_FromCommon", G::makeIntValue(tripled(grant.mCommonCoins))),
                 applyCurrency("Buff_Currency_Gained_FromCommon", G::makeIntValue(grant.mCommonCoins)));
        G::BuildingBlockList chance;
        // One roll covers the whole party: either the grant runs for everyone selected or for no
        // one.
        appendIf(chance, makeCondition<G::ChanceCondition>(G::makeFloatValue(grant.mChance)),
                 toHeroes(std::move(coins)), G::BuildingBlockList{});
        G::BuildingBlockList list;
        // The empty list is the branch for a condition that holds, so the chance is rolled only
        // when the boss buff condition fails.
        appendIf(list, BuffStackCondition::create(kBuffBoss, 0, 0), G::BuildingBlockList{}, std::move(chance));
        common->addBlocks(std::move(list));
    }
}

// ---- the grant shot ----------------------------------------------------------

// The buff the shot applies on contact. No buff definition carries this id,
// so the application finds no descriptor and leaves the actor as it is.
constexpr uint32_t kShotHitBuff = 0xa7d06a81; // "Buff_GrantOnDeathShot_Hit"
constexpr const char* kShotEffect = "build://Effects/Prototyping/FromEmberwake/Fireball/Fireball.pfx";
constexpr float kShotSpeed = 0.05f;
constexpr float kShotLifetime = 0.5f;
constexpr float kShotHitDuration = 0.1f;

// A trigger made in the shot's arena (it lives and dies with the shot).
template <class Trigger>
Trigger* shotTrigger(G::CShot* shot)
{
    // Asks for an alignment of at least 8, even for a trigger that would need less. A failed
    // allocation gives null, which the callers check for.
    void* memory = shot->getArena().allocate(sizeof(Trigger), alignof(Trigger) < 8 ? 8 : alignof(Trigger));
    return memory ? new (memory) Trigger() : nullptr;
}

void appendShotBlock(G::ShotTrigger* trigger, const char* name, const void* record)
{
    if (G::ShotBlock* block = G::ShotBlockRegistry::create(hashFnv1a(name), name, record))
        trigger->mBlocks.append(block);
}

// Links the trigger behind the shot's others with one "SB_Detonate" last.
void addDetonating(G::CShot* shot, G::ShotTrigger* trigger)
{
    // Accepting null lets callers pass the result of shotTrigger straight in.
    if (!trigger)
        return;
    const ShotDetonateParams detonate;
    // Appended behind whatever the trigger already holds, so the contact trigger applies its buff
    // before the shot detonates.
    appendShotBlock(trigger, "SB_Detonate", &detonate);
    shot->addTrigger(trigger);
}

// A slow lob that, on touching an actor of another team than its owner (or
// the owner itself; never the actor it was fired from), applies the hit buff
// with the shot's integer value and detonates; any other end of its flight
// detonates it as well.
void buildGrantShot(G::CShot* shot, void* presentation)
{
    // Handled ahead of the check for a null shot, so a call that brings only the presentation
    // still sets the effect.
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation))
        visuals->mpProjectileEffect = kShotEffect;
    if (!shot)
        return;
    shot->mLaunchSpeed = kShotSpeed;
    shot->setLifetime(kShotLifetime);
    // The lob leaves from the launch point itself (no added start height).
    G::createShotMotion<G::LobShotMotion>(shot);

    if (auto* contact = shotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(contact, shot, 0);
        contact->mbSameTeam = 0;
        contact->mbAllowLauncher = 0;
        contact->mbAllowOwner = 1;
        G::ApplyBuffParams hit = G::ApplyBuffParams::forShot(kShotHitBuff);
        hit.mDuration = G::makeFloatValue(kShotHitDuration);
        // Read while the shot is being built, so a later change of the shot's charges does not
        // reach this buff.
        hit.mIntParam1 = G::makeIntValue(shot->mSourceCharges);
        hit.mTarget = G::kShotTargetContextActor;
        appendShotBlock(contact, "SB_ApplyBuff", &hit);
        addDetonating(shot, contact);
    }
    // These triggers hold nothing but the detonation; a shot that ends without touching an
    // accepted actor applies no buff.
    addDetonating(shot, shotTrigger<G::ShotTrigger_MotionStopped>(shot));
    addDetonating(shot, shotTrigger<G::ShotTrigger_MotionFinished>(shot));
    addDetonating(shot, shotTrigger<G::ShotTrigger_Expire>(shot));
    // Needs its own null check because bindComponent is called before addDetonating can look at
    // the trigger.
    if (auto* level = shotTrigger<G::ShotTrigger_WorldContact>(shot))
        addDetonating(shot, G::ShotTrigger::bindComponent(level, shot));
    shot->setMarked(1);
}

std::array<G::BuffDefinitionRecord, 1> gLinks{{{kCurrencyGrantOnDeath, &buffThunk<&buildGrantOnDeath>, nullptr}}};
std::array<G::ShotDefinitionRecord, 1> gShotLinks{{{kGrantOnDeathShot, &shotThunk<&buildGrantShot>, nullptr}}};

// Initialises the statics first and then links both tables, which are declared above gLinker and
// so are ready when it is constructed.
struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gLinks));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShotLinks));
    }
};

UnitLinker gLinker;

// Null when nothing is selected; the count is tested before the first entry is read.
G::CActor* firstSelected(G::EvalContext& context)
{
    return context.mSelection.count() > 0 ? G::componentAs<G::CActor>(context.mSelection.actorAt(0)) : nullptr;
}

} // namespace

// Maps a 31-bit draw evenly onto about 0.8 to 1.2: a draw of 0 gives 0.8, 1073741824 gives 1.0 and
// 2147483647 gives 1.2.
float spreadFactor(int32_t draw) { return 0.8f + static_cast<float>(draw) * 1.8626453e-10f; }

// Overrides count only when above zero; otherwise the design value is taken, separately for amount
// and chance.
Grant grantFor(float amountOverride, float chanceOverride, int32_t designAmount, float designChance, float factor)
{
    Grant grant;
    grant.mAmount = amountOverride > 0.0f ? amountOverride : static_cast<float>(designAmount);
    if (chanceOverride > 0.0f) {
        grant.mChance = std::clamp(chanceOverride, 0.0f, 1.0f);
        // Keeps the average payout equal to the amount asked for. An amount of 10 at a chance of
        // 0.25 becomes 40 coins on one death in four. The divisor cannot be zero, because this
        // branch needs a chance above zero, and a chance of 2 is held at 1 and changes nothing.
        grant.mAmount /= grant.mChance;
    } else {
        // The comparison with itself catches NaN, which clamp would let through, and turns it into
        // no chance at all.
        grant.mChance = designChance == designChance ? std::clamp(designChance, 0.0f, 1.0f) : 0.0f;
    }
    // At least one coin, even for an amount of 0. An actor without a design row gets 1 coin here
    // but a chance of 0, so nothing is paid.
    grant.mCommonCoins = std::max(1, truncated(factor * grant.mAmount));
    return grant;
}

// A champion is worth half as much again: a base of 20 with factor 1.0 gives 30, against 20 for
// the other grade. There is no minimum here, so a base of 0 stays 0.
int32_t eliteCoins(int32_t base, bool champion, float factor)
{
    const float coins = factor * static_cast<float>(base);
    return truncated(champion ? coins * 1.5f : coins);
}

// A missing actor or row counts as 0, which grantFor can take as it is.
int32_t designAmount(const G::CActor* actor)
{
    const void* row = actor ? Tuning::rowForActor(actor) : nullptr;
    return row ? DesignRecord(row, ActorLayout::kSize).readI32(kDesignAmountOffset) : 0;
}

float designChance(const G::CActor* actor)
{
    const void* row = actor ? Tuning::rowForActor(actor) : nullptr;
    return row ? DesignRecord(row, ActorLayout::kSize).readF32(kDesignChanceOffset) : 0.0f;
}

// Draws a new spread each time it is evaluated, unlike the common coins, whose factor is fixed
// when the buff is built.
G::ValueWord eliteCoinAmount(G::EvalContext& context)
{
    const DesignRecord balancer =
        RewardHelpers::balancerFor(GameModeHelpers::modeKind(), RewardHelpers::currentBalancerStage());
    const int32_t base = RewardHelpers::balancerValue(balancer, kBalancerCoinValue);
    const float factor = spreadFactor(std::rand());
    return G::ValueWord::ofInt(eliteCoins(base, ActorPredicates::bearerIsElite2(context), factor));
}

bool darkCoinChoice(G::EvalContext& context)
{
    G::CActor* hero = firstSelected(context);
    // With no hero selected, or one that cannot be awarded light coins, the answer is dark coins
    // and no random number is drawn.
    if (!hero || !Reward_CanBeAwardedLightCoins(hero))
        return true;
    // The remainder runs from 0 to 100, and 50 to 100 choose dark coins, which is 51 of 101
    // values.
    return std::rand() % 101 > 49;
}

// Judges by the first selected actor, so it relies on toHeroes having selected the killer just
// before. An empty selection counts as no.
bool killerOnTeam1(G::EvalContext& context)
{
    if (context.mSelection.count() == 0)
        return false;
    const G::CActor* first = firstSelected(context);
    return first && first->mTeam == 1;
}

bool tripleCommonCoins(G::EvalContext& context)
{
    // Tested first, so a bearer without the tag costs neither an upgrade lookup nor a roll.
    if (!ActorHelpers::definitionHasTag(context.getBearer(), kTripleKind))
        return false;
    const float value = UpgradeValues::bonusTimesStacks(DesignRows::permaUpgrade(0, kCommonCoinChanceUpgrade),
                                                       context.mpSecondActor);
    // The upgrade's value acts as a percentage. At 25 the rolls 0 to 25 succeed, which is 26 of
    // 101 values, and from 100 upwards every roll does.
    return std::rand() % 101 <= truncated(value);
}

} // namespace Kiv::Solvane::CurrencyGrant
