/*
 * Defines the dark Astral powers, their two marker buffs, the dash bolt and the spawned actor's
 * ability, and links them by name at static initialisation. A builder runs once per definition and
 * lays down triggers and blocks; most amounts are callbacks that read design records and buff
 * levels later, when a block runs. Powers without handlers of their own work through their level,
 * which callbacks and marker buffs look up. Two powers keep a running count in the kBuffVar_Aux
 * variable of their buff, which ties their apply handlers to their damage callbacks.
 */
#include "Common/Behaviors/Powers/Powers_AstralDark.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::AstralDark {

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;
using G::BuildingBlockList;
using G::EvalContext;
using G::ValueWord;
using Kiv::Base::hashFnv1a;
using PowerShapes::Held;
namespace Held_ = PowerShapes::HeldBuffs;

namespace {

// The design records.
constexpr uint32_t kDarkAttacksRecord = hashFnv1a("*Buff_Astral_013_DarkAttacks*");
constexpr uint32_t kDarkStrikeRecord = hashFnv1a("*Buff_Astral_014_DarkStrike*");
constexpr uint32_t kDarkDashRecord = hashFnv1a("*Buff_Astral_015_DarkDash*");
constexpr uint32_t kDarkAbilitiesRecord = hashFnv1a("*Buff_Astral_016_DarkAbilities*");
constexpr uint32_t kDragonsClawRecord = hashFnv1a("*Buff_Astral_017_DragonsClaw*");
constexpr uint32_t kGiftRecord = hashFnv1a("*Buff_Astral_018_GiftOfTheDragon*");
constexpr uint32_t kDarkEmbraceRecord = hashFnv1a("*Buff_Astral_019_DarkEmbrace*");
constexpr uint32_t kDarkStarRecord = hashFnv1a("*Buff_Astral_020_DarkStar*");
constexpr uint32_t kEternalDarknessRecord = hashFnv1a("*Buff_Astral_021_EternalDarkness*");
constexpr uint32_t kCoreCollapseRecord = hashFnv1a("*Buff_Astral_022_CoreCollapse*");
constexpr uint32_t kCallOfTheVoidRecord = hashFnv1a("*Buff_Astral_024_CallOfTheVoid*");
constexpr uint32_t kEclipseRecord = hashFnv1a("*Buff_Astral_025_Eclipse*");
constexpr uint32_t kEternalLightRecord = hashFnv1a("*Buff_Astral_009_EternalLight*");
// The sticky upgrade's record is its permanent-upgrade entry: word 18 is
// its per-level bonus.
constexpr uint32_t kStickyRecord = hashFnv1a("*PermaUpgrade_Combat_015_StickySubstances*");
// A word index, not a byte offset: darknessDuration multiplies it by 4 and so reads at byte 72.
constexpr uint32_t kStickyBonusWord = 18;

// The buffs whose levels the callbacks read.
constexpr uint32_t kDarkDash = hashFnv1a("Buff_Astral_015_DarkDash");
constexpr uint32_t kEternalDarkness = hashFnv1a("Buff_Astral_021_EternalDarkness");
constexpr uint32_t kCoreCollapse = hashFnv1a("Buff_Astral_022_CoreCollapse");
constexpr uint32_t kCallOfTheVoid = hashFnv1a("Buff_Astral_024_CallOfTheVoid");
constexpr uint32_t kEclipse = hashFnv1a("Buff_Astral_025_Eclipse");
constexpr uint32_t kEternalLight = hashFnv1a("Buff_Astral_009_EternalLight");
constexpr uint32_t kSticky = hashFnv1a("Buff_PermaUpgrade_Combat_015_StickySubstances");
constexpr uint32_t kTrackerDark = hashFnv1a("Buff_PowerCountTracker_Dark");
constexpr uint32_t kCallOfTheVoidMarker = hashFnv1a("Buff_Astral_024_CallOfTheVoid_Marker");
// The primary-attack bonus and the bolt's hit test look for this buff, which buildDarkStrike
// applies by the same name as a string.
constexpr uint32_t kDarkness = hashFnv1a("Buff_PlayerFacing_Darkness");

constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kBurstEffect =
    "build://Effects/Prototyping/FromEmberwake/Impact_Explosion/Impact_Explosion.pfx";

constexpr float kStrikeRadius = 4.0f;
constexpr float kMarkerBodyScale = 0.8f;
constexpr uint32_t kStatReviveTokens = 229;
constexpr uint64_t kFlagPrimary = 0x1;
constexpr uint64_t kFlagStrike = 0x80;
// This bit is not part of kPowerDamageFlags (0x402c0000), so excluding it does not by itself
// exclude damage dealt with those flags.
constexpr uint64_t kFlagExcluded = 0x800;
constexpr uint64_t kFlagPowerDamage = 0x40000000;

// Attributes of the embrace.
constexpr uint8_t kAttributeMoveSpeed = 2;
constexpr uint8_t kAttributeAttackPrimary = 24;
constexpr uint8_t kAttributeAttackChainEnd = 25;
constexpr uint8_t kAttributeAttackSpecial = 26;


// Word (first + level - 1) of the record for levels 1 to 3; 0 otherwise.
float rowAt(uint32_t record, uint32_t first, int32_t level)
{
    // Levels take consecutive words: first 5 and level 3 read word 7. The range is tested before
    // the cast, so level 0 cannot wrap round to a huge index.
    return level >= 1 && level <= 3 ? DesignRows::powerWord(record, first + uint32_t(level - 1)) : 0.0f;
}

int32_t levelOn(G::CActor* actor, uint32_t buff) { return actor ? UpgradeValues::stacksOf(actor, buff) : 0; }

// 1 + the named power's float row 17 while its level is 1 to 3.
float durationFactor(EvalContext& context, uint32_t record, uint32_t power)
{
    // A row of 0.5 gives 1.5, and a row of 0 gives 1, which leaves the duration it multiplies
    // unchanged.
    return 1.0f + PowerValues::group4ByLevel(context, record, power);
}

// ---- value callbacks of the blocks -------------------------------------------

ValueWord darkAttacksBonus(EvalContext& context)
{
    return ValueWord::ofFloat(PowerValues::group2ByLevel(context, kDarkAttacksRecord, 0));
}
ValueWord darkStrikeDamage(EvalContext& context)
{
    return ValueWord::ofFloat(PowerValues::group2ByLevel(context, kDarkStrikeRecord, 0));
}
ValueWord shellFirstFloat(EvalContext& context)
{
    return ValueWord::ofFloat(PowerValues::group1ByLevel(context, kDarkAbilitiesRecord, 0));
}
ValueWord counterOrZero(EvalContext& context) { return ValueWord::ofInt(PowerShapes::powerCounterOrZero(context)); }
ValueWord giftCoins(EvalContext& context)
{
    // The coin amount is kept as a float row and must be cut to an integer here; the dark coins
    // below come from an integer row and need no cut.
    return ValueWord::ofInt(DesignRows::truncToInt(PowerValues::group4ByLevel(context, kGiftRecord, 0)));
}
ValueWord giftDarkCoins(EvalContext& context)
{
    return ValueWord::ofInt(PowerValues::intGroup5ByLevel(context, kGiftRecord, 0));
}
ValueWord embraceMoveSpeed(EvalContext& context)
{
    const float perPower = PowerValues::group4ByLevel(context, kDarkEmbraceRecord, 0);
    // The bonus grows with the tracker stacks on the bearer: 0.05 per power and 4 stacks give 0.2.
    // Without a bearer or a tracker it is 0.
    return ValueWord::ofFloat(perPower * float(levelOn(context.getBearer(), kTrackerDark)));
}
ValueWord embraceAttack(EvalContext& context)
{
    const float perPower = PowerValues::group2ByLevel(context, kDarkEmbraceRecord, 0);
    return ValueWord::ofFloat(perPower * float(levelOn(context.getBearer(), kTrackerDark)));
}

// ---- selection shapes ---------------------------------------------------------

// Enemies of the reference actor (never itself) within the radius of it.
void enemiesAround(G::ActorQuery& query, G::CActor* reference, float radius, bool bodies)
{
    // A null reference must be caught here, because both the team relation and the circle's centre
    // are taken from it.
    if (!reference) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, reference);
    query.setCircle(reference->getPosition(), radius);
    // Counts targets by their scaled body as well as their position; the marker and spawned-actor
    // circles ask for this, the strike circle does not.
    if (bodies)
        query.setUseBodyRadius(true, kMarkerBodyScale);
}

void strikeTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* buff = context.buff();
    // Outside a buff context the reference is null and the query ends up empty.
    enemiesAround(query, buff ? buff->getBearer() : nullptr, kStrikeRadius, false);
}

void markerTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* buff = context.buff();
    // The radius comes from the CoreCollapse record for both marker buffs, so changing that word
    // also changes the reach of the CallOfTheVoid marker.
    enemiesAround(query, buff ? buff->getBearer() : nullptr, DesignRows::powerWord(kCoreCollapseRecord, 4), true);
}

void darknessActorTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::TimelineContext* timeline = context.ability();
    // The same circle as markerTargets, but centred on the owner of the running ability, since a
    // timeline has no buff bearer to ask.
    enemiesAround(query, timeline ? timeline->getOwnerActor() : nullptr, DesignRows::powerWord(kCoreCollapseRecord, 4), true);
}

// Gives the pull its destination, the owner's position. The actor argument is ignored, so each
// target is drawn to the same point; without an owner the output is left untouched.
void darknessActorPoint(G::BlockContextRef context, G::CActor*, Kiv::Math::Vector3& out)
{
    G::TimelineContext* timeline = context.ability();
    if (G::CActor* owner = timeline ? timeline->getOwnerActor() : nullptr)
        out = owner->getPosition();
}

// ---- block makers -------------------------------------------------------------

void prologue(G::CBuff* buff)
{
    // The marker buffs do not call this, so they are neither marked as powers nor put in the dark
    // category.
    BuffDefinition::markPowerBuff(buff);
    BuffDefinition::addStandardBehaviors(buff, PowerShapes::FamilyCategory::kDark);
}

BuildingBlockList modifyDamage(int32_t operation, ValueWord (*amount)(EvalContext&))
{
    ModifyValueParams params;
    params.mOperation = operation;
    // A callback rather than a fixed number, so the bonus follows the level and counter at the
    // time of the hit instead of those at build time.
    params.mValue.setCallback(amount);
    return blocks("BB_ModifyDamageInstance", &params);
}

// Writes the same variable that PowerShapes::powerCounter reads, on the running buff itself. Both
// must keep using kBuffVar_Aux, or the callbacks would see no counter.
G::BuffModifyVariableParams counterSet(const G::TypedValue32& value)
{
    G::BuffModifyVariableParams params(kBuffVar_Aux);
    params.targetOwn().set(value);
    return params;
}
// The counterpart of counterSet for steps: it adds to the stored number instead of replacing it.
G::BuffModifyVariableParams counterAdd(int32_t amount)
{
    G::BuffModifyVariableParams params(kBuffVar_Aux);
    params.targetOwn().add(G::makeIntValue(amount));
    return params;
}

G::ApplyBuffParams bearerApply(const char* buff, float duration)
{
    G::ApplyBuffParams params = applyRecord(buff, duration, kTargetBearer);
    return params;
}

// ---- builders -----------------------------------------------------------------

void buildDarkAttacks(G::CBuff* buff)
{
    prologue(buff);
    // The effect buff alone is marked as tagged, so it receives the element and the two trackers
    // do not.
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kAstralDark,
                                 {{Held_::kEffectPrimary, true}, {Held_::kTrackerAstral}, {Held_::kTrackerDark}});
    // Requires the primary bit, rejects kFlagExcluded and wants the bearer as the source. The
    // bonus then depends on the other actor bearing Darkness; the empty else list leaves the
    // damage as it was.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(kFlagPrimary, 0, kFlagExcluded, true, false)))
        script->addBlocks(ifBlock(OtherActorHasBuffCondition::create(kDarkness, 0, 0),
                                  modifyDamage(2, &darkAttacksBonus), {}));
}

void buildDarkStrike(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kAstralDark,
                                 {{Held_::kTrackerAstral}, {Held_::kTrackerDark}, {Held_::kEffectStrike, true}});
    // The damage dealt below uses kPowerDamageFlags, which holds the excluded 0x40000000 and lacks
    // the strike bit 0x80. It therefore fails this filter on both counts and does not set the
    // handler off again.
    G::BuffScript* script =
        handler(buff, PowerShapes::dealtDamage(0, kFlagStrike, kFlagPowerDamage | kFlagExcluded));
    if (!script)
        return;
    G::SelectActorsParams select;
    // The circle is evaluated around the bearer of the buff, not around the actor that was struck,
    // so the strike affects enemies near the hero.
    select.setCircleFilter(&strikeTargets, 0);
    G::ApplyBuffParams darken("Buff_PlayerFacing_Darkness");
    darken.mTarget = kTargetSelection;
    // Duration and stacks are worked out each time the block runs, so upgrades gained after the
    // buff was built still count.
    darken.mDuration.setCallback(&darknessDuration);
    darken.mStacks.setCallback(&darknessStacks);
    DealDamageParams damage;
    damage.initClearingBothChoices();
    G::TypedValue32 amount;
    amount.setCallback(&darkStrikeDamage);
    damage.setAmount(amount).setDamageFlags(PowerShapes::kPowerDamageFlags);
    damage.mPerSelection = 1;
    // The order matters: the selection must exist before the two blocks that act on it, Darkness
    // is applied ahead of the damage, and the final clear keeps the selection from leaking into
    // blocks that follow.
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_SelectActorsFromFilter", &select},
                                                        {"BB_ApplyBuff", &darken},
                                                        {"BB_DealDamage", &damage},
                                                        {"BB_ClearSelection", nullptr}});
}

// Builds the block list for one branch of the bolt's hit. buildDarkBolt calls it twice, because
// each branch of the choice needs a list of its own; the two differ just in the Darkness
// multiplier.
BuildingBlockList boltHit(bool darkened)
{
    G::SoundParams sound;
    sound.setFMODEventPath(kDebugEvent);
    DealDamageParams damage;
    damage.initClearingBothChoices();
    G::TypedValue32 amount;
    amount.setCallback(&boltDamage);
    damage.setAmount(amount).setDamageFlags(PowerShapes::kPowerDamageFlags);
    // Without Darkness the multiplier is left as initialised, so the plain hit deals the amount
    // from boltDamage.
    if (darkened) {
        G::TypedValue32 multiplier;
        multiplier.setCallback(&boltDarknessMultiplier);
        damage.setMultiplier(multiplier);
    }
    BuildingBlockList list;
    appendShotBlock(list, "SB_Sound3D", &sound);
    appendShotBlock(list, "SB_DealDamage", &damage);
    return list;
}

void buildDarkBolt(G::CShot* shot, void* presentation)
{
    // Visuals and shot are set up separately, and a null presentation does not stop the shot from
    // being built.
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = "";
        visuals->mTint.r = 10;
        visuals->mTint.g = 10;
        visuals->mTint.b = 10;
    }
    if (!shot)
        return;
    // Attaching makes the bolt travel with its owner's body. Without an owner the motion is not
    // created and the rest of the shot is still set up.
    if (G::CActor* owner = shot->getOwner()) {
        if (auto* motion = G::createShotMotion<G::AttachedShotMotion>(shot))
            motion->attach(shot, owner, "CenterBody");
    }
    const int32_t level = levelOn(shot->getLauncher(), kDarkDash);
    // The range check is repeated although rowAt has its own: outside levels 1 to 3 rowAt returns
    // 0, which would overwrite the launch speed the shot already has. Level 2 reads word 6.
    if (level >= 1 && level <= 3)
        shot->mLaunchSpeed = rowAt(kDarkDashRecord, 5, level);
    shot->setLifetime(0.3f);
    // This trigger is allocated, bound to the shot and added by hand, in that order, before blocks
    // are put on it. A failed allocation leaves the bolt without a hit reaction, but it still
    // expires.
    if (auto* hit = inShotArena<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        shot->addTrigger(hit);
        G::IfParams choice;
        // The test is made on the touched actor at the moment of the hit, so Darkness applied
        // while the bolt is under way counts.
        choice.mpCondition = TouchedActorHasBuffCondition::create(kDarkness, 0, 0);
        choice.mThen = boltHit(true);
        choice.mElse = boltHit(false);
        appendShotBlock(hit->mBlocks, "SB_If", &choice);
    }
    if (auto* expire = addShotTrigger<G::ShotTrigger_Expire>(shot)) {
        ShotDetonateParams detonate;
        // The force flag is set here, unlike in the tether shot, where the detonate block keeps
        // its defaults.
        detonate.mForceFlag = 1;
        appendShotBlock(expire->mBlocks, "SB_Detonate", &detonate);
    }
    shot->setMarked(1);
}

void buildDarkDash(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kAstralDark,
                                 {{Held_::kTrackerAstral}, {Held_::kTrackerDark}, {Held_::kEffectDash, true}});
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("OnDashStart"))) {
        // This hash must match the name in gShots, which leads to buildDarkBolt; the second hash
        // names another shot definition.
        G::ShootProjectileParams shoot(hashFnv1a("Shot_Astral_DarkDash"), hashFnv1a("Shot_Default"));
        shoot.aimAlongFacing();
        add(script, "BB_ShootProjectile", &shoot);
    }
}

void buildDarkAbilities(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kAstralDark,
                                 {{Held_::kEffectSpecial, true}, {Held_::kEffectTool, true}, {Held_::kTrackerAstral}});
    // Each slot gets a handler of its own with equal blocks, so the shell is renewed by either
    // ability. Using continue means that failing to make one handler does not lose the other.
    for (const char* slot : {"special", "tool"}) {
        G::BuffScript* script = handler(buff, G::AbilityActivateTrigger(slot));
        if (!script)
            continue;
        G::ActorOfInterestParams interest{0};
        // The -1 passed as duration is replaced by the shellDuration callback on the next
        // statement.
        G::ApplyBuffParams shell = bearerApply("Buff_PlayerFacing_DarkShell", -1.0f);
        shell.mDuration.setCallback(&shellDuration);
        shell.mStacks.setCallback(&shellStacks);
        shell.mFloatParam1.setCallback(&shellFirstFloat);
        HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &shell, nullptr);
    }
}

void buildDragonsClaw(G::CBuff* buff)
{
    prologue(buff);
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        // Gives the counter a starting value on first application. When the buff is applied again
        // with a count of 5, powerCounterUnset is false and the 5 survives; a count of 0 is merely
        // written again.
        const G::BuffModifyVariableParams start = counterSet(G::makeIntValue(0));
        script->addBlocks(ifBlock(FunctionCondition::create(&PowerShapes::powerCounterUnset),
                                  blocks("BB_ModifyInt", &start), {}));
    }
    // buildGiftOfTheDragon sends this same event to its bearer, so a hero with both powers also
    // advances this count by buying.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("Buff_Currency_Gained_DarkCoins_FromRewards"))) {
        const G::BuffModifyVariableParams count = counterAdd(1);
        G::FlyoutTextParams flyout;
        flyout.setKind(4);
        flyout.mAmount = 0;
        // The text shows the counter itself. The increment stands first in the block list, so
        // going from 4 to 5 displays 5.
        flyout.mAmountValue.setCallback(&counterOrZero);
        flyout.mbUseValue = 1;
        flyout.mbLocalPlayerOnly = 1;
        HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_ModifyInt", &count},
                                                            {"BB_SelectBearer", nullptr},
                                                            {"BB_ShowFlyoutText", &flyout},
                                                            {"BB_ClearSelection", nullptr}});
    }
    // No flag is required, so any damage of the bearer without kFlagExcluded gets the bonus, not
    // just primary attacks.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0, 0, kFlagExcluded, true, false)))
        script->addBlocks(modifyDamage(2, &dragonsClawBonus));
}

void buildGiftOfTheDragon(G::CBuff* buff)
{
    prologue(buff);
    // The tag is 0 and no entry is marked, because this power changes no attack slot; it just
    // counts towards the trackers.
    PowerShapes::appendWhileHeld(buff, 0, {{Held_::kTrackerAstral}, {Held_::kTrackerDark}});
    G::BuffScript* script = handler(buff, TriggerRelays::onPurchased());
    if (!script)
        return;
    // The event carries no amount and serves as a signal alone; the amounts travel in the two
    // buffs that follow.
    G::CustomBuffEventParams gained;
    gained.mEvent = hashFnv1a("Buff_Currency_Gained_DarkCoins_FromRewards");
    gained.mTarget = kTargetBearer;
    // The buff is a short-lived carrier: the coin amount rides in mIntParam1, and 0.1 is how long
    // it lasts. The dark coins below work in the same way.
    G::ApplyBuffParams coins = bearerApply("Buff_Currency_Gained_FromMisc", 0.1f);
    coins.mIntParam1.setCallback(&giftCoins);
    G::ApplyBuffParams darkCoins = bearerApply("Buff_Currency_Gained_DarkCoins_FromMisc", 0.1f);
    darkCoins.mIntParam1.setCallback(&giftDarkCoins);
    HeroBlockLists::appendNamedBlocks(
        script->mBlocks, {{"BB_CustomBuffEvent", &gained}, {"BB_ApplyBuff", &coins}, {"BB_ApplyBuff", &darkCoins}});
}

// Fills in one attribute modifier on the bearer. Mode and slot are the same for each attribute, so
// the callers vary just the attribute index and the callback.
G::ModifyAttributeParams embraceModifier(uint8_t attribute, ValueWord (*amount)(EvalContext&))
{
    G::ModifyAttributeParams params;
    params.mTargets = kTargetBearer;
    params.mMode = G::ModifyAttributeParams::kModeSlot;
    params.mAttributeIndex = attribute;
    params.mSlot = 1;
    params.mValue.setCallback(amount);
    return params;
}

void buildDarkEmbrace(G::CBuff* buff)
{
    prologue(buff);
    // The returned operation is kept so that the modifiers can join it. They stand behind the two
    // tracker applications, which come first because the modifier callbacks count tracker stacks.
    G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {{Held_::kTrackerAstral}, {Held_::kTrackerDark}});
    if (!script)
        return;
    const G::ModifyAttributeParams speed = embraceModifier(kAttributeMoveSpeed, &embraceMoveSpeed);
    // The three attack attributes share one callback and so receive equal bonuses; movement speed
    // reads a different row group.
    const G::ModifyAttributeParams primary = embraceModifier(kAttributeAttackPrimary, &embraceAttack);
    const G::ModifyAttributeParams chainEnd = embraceModifier(kAttributeAttackChainEnd, &embraceAttack);
    const G::ModifyAttributeParams special = embraceModifier(kAttributeAttackSpecial, &embraceAttack);
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_ModifyAttribute", &speed},
                                                        {"BB_ModifyAttribute", &primary},
                                                        {"BB_ModifyAttribute", &chainEnd},
                                                        {"BB_ModifyAttribute", &special}});
}

void buildDarkStar(G::CBuff* buff)
{
    prologue(buff);
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        // A one-time exchange of revive tokens for damage: darkStarCounter reads the token stat
        // and its result is stored in the buff's counter.
        G::TypedValue32 converted;
        converted.setCallback(&darkStarCounter);
        const G::BuffModifyVariableParams store = counterSet(converted);
        BuffStatParams tokens;
        tokens.mTargetKind = kTargetBearer;
        tokens.mEntry.make(kStatReviveTokens, 0, G::makeIntValue(0));
        BuildingBlockList once;
        // Storing must come before zeroing. The other way round the callback would find 0 tokens
        // and the bonus would lose their share.
        HeroBlockLists::appendNamedBlocks(once, {{"BB_ModifyInt", &store}, {"BB_SetPlayerStat", &tokens}});
        // The guard stops a later application from running the exchange again, which would
        // overwrite the counter with a value worked out from tokens already set to 0. It holds as
        // long as the stored counter is at least 1.
        script->addBlocks(ifBlock(FunctionCondition::create(&PowerShapes::powerCounterUnset), std::move(once), {}));
    }
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0, 0, kFlagExcluded, true, false)))
        script->addBlocks(modifyDamage(2, &darkStarBonus));
}

// Used by powers that act through their level: darknessDuration reads EternalDarkness, the stack
// callbacks read Eclipse, and the marker buffs test CoreCollapse and CallOfTheVoid on their
// bestower.
void buildPrologueOnly(G::CBuff* buff) { prologue(buff); }

// Acts once, on application: it selects enemies around the marker's bearer and stuns them for a
// time set by the level of CoreCollapse on whoever bestowed the marker. If the bestower lacks the
// power, the selection is made and cleared with no other effect.
void buildCoreCollapseMarker(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&markerTargets, 0);
    add(script, "BB_SelectActorsFromFilter", &select);
    // The ladder tests level 3 first and runs one rung at most, so a level 3 bestower does not
    // also hand out the shorter rungs.
    script->addBlocks(PowerShapes::appendLevelLadder(
        [](int32_t level) { return make<BestowerHasBuffCondition>(kCoreCollapse, level, uint8_t(0)); },
        [](int32_t level) {
            G::ApplyBuffParams stun("Buff_PlayerFacing_Stun");
            stun.mTarget = kTargetSelection;
            // The duration is fixed while the buff is built, since each rung knows its level:
            // words 13, 14 and 15 for levels 1, 2 and 3.
            stun.mDuration = G::makeFloatValue(rowAt(kCoreCollapseRecord, 13, level));
            return blocks("BB_ApplyBuff", &stun);
        }));
    // Stands behind the ladder rather than inside a rung, so the selection is dropped whichever
    // rung ran, or none.
    add(script, "BB_ClearSelection", nullptr);
}

// The damage counterpart of the CoreCollapse marker, with the same circle and the same test on the
// bestower. Its sound stands before the ladder and so does not depend on the level.
void buildCallOfTheVoidMarker(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&markerTargets, 0);
    G::SoundParams sound;
    sound.setFMODEventPath(kDebugEvent);
    HeroBlockLists::appendNamedBlocks(script->mBlocks,
                                      {{"BB_SelectActorsFromFilter", &select}, {"BB_Sound3D", &sound}});
    script->addBlocks(PowerShapes::appendLevelLadder(
        [](int32_t level) { return make<BestowerHasBuffCondition>(kCallOfTheVoid, level, uint8_t(0)); },
        [](int32_t level) {
            DealDamageParams damage;
            damage.initClearingBothChoices();
            // Words 9 to 11 hold the damage of levels 1 to 3, again read at build time, so each
            // rung carries a constant.
            damage.setAmount(G::makeFloatValue(rowAt(kCallOfTheVoidRecord, 9, level)))
                .setDamageFlags(PowerShapes::kPowerDamageFlags);
            damage.mPerSelection = 1;
            return blocks("BB_DealDamage", &damage);
        }));
    add(script, "BB_ClearSelection", nullptr);
}

// Lays out the short life of the spawned actor: a brief wait, a burst effect, a selection around
// itself, the pull if it bears the CallOfTheVoid marker, then its own destruction. The marker has
// to be on the actor by the time the ladder is reached, or nobody is pulled.
void buildDarknessActorSpawn(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& timeline = ability->mTimeline;
    Steps::wait(timeline, 0.1f);
    // The burst takes its radius from the same word as darknessActorTargets, which keeps the
    // visible circle and the selection in step.
    G::PfxParams burst;
    burst.setPath(kBurstEffect)
        .setFollow(false)
        .setParentToActor(false)
        .setKillAtEnd(true)
        .setDuration(2.0f)
        .setColorFloat(1.0f, 1.0f, 1.0f)
        .setRadius(DesignRows::powerWord(kCoreCollapseRecord, 4));
    Steps::playPfx(timeline, burst);
    G::SelectActorsParams select;
    select.setCircleFilter(&darknessActorTargets, 0x20);
    Steps::add(timeline, G::AB_SelectActorsFromFilter::kHash, &select);
    // One speed serves all levels, so it is read once and captured by value; the value from word
    // 17 onward is the one that varies by level.
    const float speed = DesignRows::powerWord(kCallOfTheVoidRecord, 16);
    // The level here is the stack count of the marker on the ability's owner, not the hero's power
    // level, so whoever applies the marker must give it as many stacks as the power has levels.
    PowerShapes::appendLevelLadder(
        timeline, [](int32_t level) { return OwnerHasBuffCondition::create(kCallOfTheVoidMarker, level, 0); },
        [speed](G::Timeline& pull, int32_t level) {
            Steps::sound3D(pull, kDebugEvent);
            G::KnockbackParams knock;
            knock.mTargets = G::kTargetsSelection;
            // The destination is a callback because the owner's position is known when the ability
            // runs, not while its timeline is built.
            knock.setDestinationCallback(&darknessActorPoint, rowAt(kCallOfTheVoidRecord, 17, level), false)
                .setSpeed(speed);
            Steps::add(pull, G::AB_Knockback::kHash, &knock);
        });
    Steps::wait(timeline, 0.1f);
    // Has to remain last: the selection and the pull both take their centre from the owner.
    Steps::destroyOwner(timeline);
}

// The names are the keys by which other definitions reach these buffs, partly as hashes such as
// kCoreCollapse. A spelling changed here must be changed in those constants and strings as well,
// since a differing hash simply finds no buff.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Astral_013_DarkAttacks", &buffThunk<&buildDarkAttacks>, nullptr},
    {"Buff_Astral_014_DarkStrike", &buffThunk<&buildDarkStrike>, nullptr},
    {"Buff_Astral_015_DarkDash", &buffThunk<&buildDarkDash>, nullptr},
    {"Buff_Astral_016_DarkAbilities", &buffThunk<&buildDarkAbilities>, nullptr},
    {"Buff_Astral_017_DragonsClaw", &buffThunk<&buildDragonsClaw>, nullptr},
    {"Buff_Astral_018_GiftOfTheDragon", &buffThunk<&buildGiftOfTheDragon>, nullptr},
    {"Buff_Astral_019_DarkEmbrace", &buffThunk<&buildDarkEmbrace>, nullptr},
    {"Buff_Astral_020_DarkStar", &buffThunk<&buildDarkStar>, nullptr},
    {"Buff_Astral_021_EternalDarkness", &buffThunk<&buildPrologueOnly>, nullptr},
    {"Buff_Astral_022_CoreCollapse", &buffThunk<&buildPrologueOnly>, nullptr},
    {"Buff_Astral_023_LingeringDarkness", &buffThunk<&buildPrologueOnly>, nullptr},
    {"Buff_Astral_024_CallOfTheVoid", &buffThunk<&buildPrologueOnly>, nullptr},
    {"Buff_Astral_025_Eclipse", &buffThunk<&buildPrologueOnly>, nullptr},
    {"Buff_Astral_022_CoreCollapse_Marker", &buffThunk<&buildCoreCollapseMarker>, nullptr},
    {"Buff_Astral_024_CallOfTheVoid_Marker", &buffThunk<&buildCallOfTheVoidMarker>, nullptr},
};
G::ShotDefinitionRecord gShots[] = {
    {"Shot_Astral_DarkDash", &shotThunk<&buildDarkBolt>, nullptr},
};
G::AbilityDefinitionRecord gAbilities[] = {
    {"AstralDarkDarknessActor_Spawn", &abilityThunk<&buildDarknessActorSpawn>, nullptr},
};

// Links the three tables from a constructor, so the definitions are available without an explicit
// call. The game statics are initialised first.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
// Statics of one source file are initialised in order of definition, so this object must stay
// below the tables it links.
const Linker gLinker;

// Repeats the strings hashed into the record constants at the top, and the two lists must be kept
// in step. LingeringDarkness is absent because its builder reads no record.
constexpr const char* kRecordNames[] = {
    "*Buff_Astral_013_DarkAttacks*",
    "*Buff_Astral_014_DarkStrike*",
    "*Buff_Astral_015_DarkDash*",
    "*Buff_Astral_016_DarkAbilities*",
    "*Buff_Astral_017_DragonsClaw*",
    "*Buff_Astral_018_GiftOfTheDragon*",
    "*Buff_Astral_019_DarkEmbrace*",
    "*Buff_Astral_020_DarkStar*",
    "*Buff_Astral_021_EternalDarkness*",
    "*Buff_Astral_022_CoreCollapse*",
    "*Buff_Astral_024_CallOfTheVoid*",
    "*Buff_Astral_025_Eclipse*",
    "*Buff_Astral_009_EternalLight*",
    "*PermaUpgrade_Combat_015_StickySubstances*",
};

} // namespace

// Adds the strike's own row to a bonus from Eclipse: 2 stacks and a bonus of 1 give 3. The sum is
// an integer throughout, so nothing is rounded.
ValueWord darknessStacks(EvalContext& context)
{
    return ValueWord::ofInt(PowerValues::intGroup5ByLevel(context, kDarkStrikeRecord, 0)
                            + PowerValues::intGroup5ByLevel(context, kEclipseRecord, kEclipse));
}

ValueWord darknessDuration(EvalContext& context)
{
    const int32_t sticky = levelOn(context.getBearer(), kSticky);
    // The record is looked up just when the bearer has the upgrade; otherwise the per-level bonus
    // stays 0.
    const float perSticky =
        sticky != 0 ? DesignRows::anyRecord(0, kStickyRecord).readF32(kStickyBonusWord * 4) : 0.0f;
    const float eternal = PowerValues::group4ByLevel(context, kEternalDarknessRecord, kEternalDarkness);
    // The bonuses add up before they multiply the base. A base of 4 with 0.1 for each of 2 sticky
    // levels and 0.5 from EternalDarkness gives 4 * 1.7 = 6.8.
    return ValueWord::ofFloat(PowerValues::group3ByLevel(context, kDarkStrikeRecord, 0)
                              * (1.0f + perSticky * float(sticky) + eternal));
}

ValueWord boltDamage(G::ShotContext& context)
{
    // Two different fallbacks: a bolt with no owner deals the level 1 amount from word 9, while an
    // owner without DarkDash has level 0 and rowAt returns 0.
    G::CActor* owner = context.mpShot ? context.mpShot->getOwner() : nullptr;
    if (!owner)
        return ValueWord::ofFloat(DesignRows::powerWord(kDarkDashRecord, 9));
    return ValueWord::ofFloat(rowAt(kDarkDashRecord, 9, levelOn(owner, kDarkDash)));
}

// The record holds the extra share, so 1 is added to make a factor: 0.25 becomes 1.25.
ValueWord boltDarknessMultiplier(G::ShotContext&) { return ValueWord::ofFloat(DesignRows::powerWord(kDarkDashRecord, 16) + 1.0f); }

ValueWord shellDuration(EvalContext& context)
{
    // EternalLight lengthens the shell by a factor: a base of 3 and a row of 0.5 give 4.5.
    return ValueWord::ofFloat(PowerValues::group3ByLevel(context, kDarkAbilitiesRecord, 0)
                              * durationFactor(context, kEternalLightRecord, kEternalLight));
}

ValueWord shellStacks(EvalContext& context)
{
    return ValueWord::ofInt(PowerValues::intGroup5ByLevel(context, kDarkAbilitiesRecord, 0)
                            + PowerValues::intGroup5ByLevel(context, kEclipseRecord, kEclipse));
}

ValueWord dragonsClawBonus(EvalContext& context)
{
    // The added 1 makes the bonus count from the start: at a rate of 0.02 a counter of 0 gives
    // 0.02 and a counter of 4 gives 0.1.
    return ValueWord::ofFloat(PowerValues::group2ByLevel(context, kDragonsClawRecord, 0)
                              * float(PowerShapes::powerCounterOrZero(context) + 1));
}

ValueWord darkStarCounter(EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    const CPlayerInfo* info = bearer ? G::findChild<CPlayerInfo>(bearer) : nullptr;
    const float tokens = ActorAttributes::getValue(info, kStatReviveTokens, 0, 0.0f);
    // A fixed part plus a share per whole token: words of 0.25 and 0.125 with 2 tokens give 0.5.
    const float bonus = DesignRows::powerWord(kDarkStarRecord, 16) + DesignRows::powerWord(kDarkStarRecord, 17) * float(DesignRows::truncToInt(tokens));
    // The counter is an integer variable, so the bonus is stored in hundredths: 0.5 becomes 50,
    // and anything finer than a hundredth is cut off.
    return ValueWord::ofInt(DesignRows::truncToInt(bonus * 100.0f));
}

ValueWord darkStarBonus(EvalContext& context)
{
    // Undoes the scaling of darkStarCounter, turning 50 back into 0.5. The factors 100 and 0.01
    // must change together. A missing counter gives no bonus.
    return ValueWord::ofFloat(float(PowerShapes::powerCounterOrZero(context)) * 0.01f);
}

// The span points at a static array, so it stays valid after the call.
std::span<const char* const> recordNames() { return kRecordNames; }

UnitLinks links() { return {gBuffs, gShots, gAbilities}; }

} // namespace Kiv::Solvane::AstralDark
