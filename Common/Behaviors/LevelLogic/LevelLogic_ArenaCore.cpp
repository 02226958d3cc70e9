/*
 * Fills buffs and one ability with scripts of building blocks that run later, when a script's
 * trigger fires. A builder asks Steps::operation for a script on its trigger, does without the
 * script if none comes back, and appends blocks named by hash with a parameter record. Two static
 * tables pair names with the builders and are linked during static initialisation. The backup
 * teleport runs as a chain: the control buff ticks and starts the payload buff, the payload's
 * expiry queues the ability, and the ability's teleport step calls back here for a position and a
 * facing. Level variables and the arena manager are read at run time.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaCore.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/LevelLogic/ArenaEncounter.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "KivGameplay/Common/Abilities/TeleportParams.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <iterator>
#include <span>

namespace Kiv::Solvane::ArenaCore {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using ArenaEncounter::kArenaVar_EnemyMod_Damage;
using ArenaEncounter::kArenaVar_EnemyMod_Health;
using ArenaEncounter::kArenaVar_EnemyMod_Movespeed;

namespace {

constexpr uint8_t kHealthAttribute = 0;
constexpr uint8_t kMaxHealthAttribute = 1;
constexpr uint8_t kMoveSpeedAttribute = 2;
// The level-based bonuses go into slot 1 and the mini-boss's health factor into slot 2, so the two
// occupy different slots of the same attribute.
constexpr uint32_t kAdditiveSlot = 1;
constexpr uint32_t kMultiplierSlot = 2;
constexpr uint8_t kLevelScope = 3;
constexpr float kMorthaneHealth = 25000.0f;
// The two literals join into one path, so the slash that ends the first piece has to stay.
constexpr const char* kTeleportExit = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_Teleport/"
                                      "AstralWraith_Teleport_Exit/AstralWraith_Teleport_Exit.pfx";
constexpr const char* kTeleportEnter = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_Teleport/"
                                       "AstralWraith_Teleport_Enter/AstralWraith_Teleport_Enter.pfx";
constexpr uint8_t kTargetBearer = 2;
// Shared by the link record and by the stack check in buildPlayerLevel. If the two names differed,
// the check would count the stacks of another buff.
constexpr const char* kPlayerLevelName = "Buff_Arena_PlayerLevel";

// The bearer holds exactly the stack count of the buff.
class BearerStacksEqual : public G::BlockCondition {
public:
    // Takes the buff as the hash of its name, not the name itself.
    BearerStacksEqual(uint32_t buff, int32_t stacks) : mBuff(buff), mStacks(stacks) {}
    using G::BlockCondition::evaluate;
    bool evaluate(G::EvalContext& context) override
    {
        // A missing bearer or buff set makes the condition false, even for a wanted count of 0:
        // having no buff set is not treated as having zero stacks.
        G::CActor* bearer = context.getBearer();
        const auto* buffs = bearer ? G::findChild<G::CBuffSet>(bearer) : nullptr;
        return buffs && static_cast<int32_t>(buffs->getStacks(mBuff)) == mStacks;
    }

private:
    uint32_t mBuff;
    int32_t mStacks;
};

// Describes a bonus in the additive slot of the bearer's attribute. With perStack the amount is
// multiplied by the buff's stacks, so 0.05 at 4 stacks gives 0.2; without it the amount stays the
// same however many stacks there are.
G::ModifyAttributeParams slotBonus(uint8_t attribute, float amount, bool perStack)
{
    G::ModifyAttributeParams record;
    record.mTargets = kTargetBearer;
    record.mMode = G::ModifyAttributeParams::kModeSlot;
    record.mAttributeIndex = attribute;
    record.mSlot = kAdditiveSlot;
    record.mValue = G::makeFloatValue(amount);
    record.mbMultiplyByStacks = perStack ? 1 : 0;
    return record;
}

// The trigger for bonuses that must keep up with their buff: it restarts when the buff changes, so
// a per-stack amount is worked out again after a level is gained. The enemy scaling uses the plain
// trigger instead.
G::WhileActiveTrigger refreshing()
{
    G::WhileActiveTrigger trigger;
    trigger.setRestartOnChange();
    return trigger;
}

// Holds a reference to the level variable rather than its present value. The variable is read when
// the block using it is evaluated, so building the buff before the modifier is set does no harm.
G::TypedValue32 levelFloat(uint32_t key)
{
    G::TypedValue32 value;
    value.setVariable(key, kLevelScope);
    return value;
}

G::ModifyAttributeParams bearerAttribute(uint32_t mode, uint8_t attribute, uint32_t slot,
                                         const G::TypedValue32& amount)
{
    G::ModifyAttributeParams record;
    record.mTargets = kTargetBearer;
    record.mMode = mode;
    record.mAttributeIndex = attribute;
    record.mSlot = slot;
    record.mValue = amount;
    return record;
}

// Adds a damage block whose second operand is the amount. The script must not be null, so callers
// test it first. buildPlayerLevelInvisible fills its own record because it also sets the flag.
void addDamagePower(G::BuffScript* script, const G::TypedValue32& amount)
{
    ModifyValueParams power;
    power.clear();
    power.setOp2(amount);
    Steps::block(script, hashFnv1a("BB_ModifyDamageInstance"), &power);
}

// The hits the bearer deals, before or after their amount is calculated.
template <class Trigger>
Trigger dealtBy()
{
    // Works for both the pre-damage and the post-damage trigger because both have the same filter
    // member.
    Trigger trigger;
    trigger.mFilter.mbAttackerIsBearer = 1;
    return trigger;
}

// The mini-boss's damage change: the level's damage modifier applied to
// the buff's first value.
G::ValueWord minibossDamage(G::EvalContext& context)
{
    const G::CBuff* buff = context.getOwnerBuff();
    const float factor = buff ? buff->getFloatParam1() : 0.0f;
    // With a level modifier of 0.2 and a first value of 0.5 the result is 1.2 x 0.5 = 0.6. An
    // unset modifier counts as 0 and leaves the first value as it is; without an owner buff the
    // result is 0.
    return G::ValueWord::ofFloat((1.0f + LevelVariables::getFloat(kArenaVar_EnemyMod_Damage, 0.0f)) * factor);
}

// Passes on the second value of the owning buff, which whoever applies the buff has to supply;
// without an owner buff the result is 0.
G::ValueWord minibossHealth(G::EvalContext& context)
{
    const G::CBuff* buff = context.getOwnerBuff();
    return G::ValueWord::ofFloat(buff ? buff->getFloatParam2() : 0.0f);
}

// Used as a callback, so a new number is drawn when a countdown is applied. A value computed while
// building would give the countdowns one common length.
G::ValueWord drawnCountdown(G::EvalContext&) { return G::ValueWord::ofFloat(BackupTeleport::countdownOf(GameRandom::draw())); }

// The teleport's fade: the effect at the body's centre, 2.5 s, radius 1.
G::PfxParams fade(const char* path)
{
    G::PfxParams effect;
    effect.setPath(path).setJoint("CenterBody");
    // Neither following nor parented, so the exit effect stays at the place the actor left instead
    // of moving along with the teleport.
    effect.setFollow(false).setParentToActor(false);
    effect.setDuration(2.5f).setRadius(1.0f);
    // Packs one byte per channel from the lowest upwards: 230, 76 and 255 give 0x00FF4CE6.
    effect.setColor(230u | (76u << 8) | (255u << 16));
    return effect;
}

// "BB_ApplyBuff" of the grant with the amount as its fourth value, for
// 0.1 s, to the event's actor and the selection.
G::ApplyBuffParams grant(const char* buff, int32_t amount)
{
    G::ApplyBuffParams params(buff);
    params.mDuration = G::makeFloatValue(0.1f);
    params.mDurationScale = G::makeFloatValue(1.0f);
    params.mStacks = G::makeIntValue(1);
    params.mIntParam1 = G::makeIntValue(amount);
    params.mTarget = 2;
    return params;
}

void incLuckyDice(G::BuffScript* script, int32_t amount)
{
    BuffStatParams params;
    params.mTargetKind = kTargetBearer;
    // The amount travels in the second source while the first value stays 0. The meta tag buff
    // writes its statistics through the third source instead.
    params.mEntry.make(kStatLuckyDice, 2, G::makeIntValue(0)).setSecondSource(G::makeIntValue(amount));
    Steps::block(script, hashFnv1a("BB_IncPlayerStat"), &params);
}

// Turns a table row into a function that takes just the buff. The thunk accepts its builder as a
// template argument and has no place for the row that buildIncome needs.
template <size_t Row>
void buildIncomeRow(G::CBuff* buff)
{
    buildIncome(buff, kIncomes[Row]);
}

// The order here is the link order that links() exposes. The array is not const because
// linkDefinitions takes a span of writable records. A new income row needs its own entry here,
// with the same index for the name and the builder.
G::BuffDefinitionRecord gRecords[] = {
    {kPlayerLevelName, &buffThunk<&buildPlayerLevel>, nullptr},
    {"Buff_Arena_PlayerLevel_Invisible", &buffThunk<&buildPlayerLevelInvisible>, nullptr},
    {"Buff_Arena_PlayerLevel_TempMovementSpeed", &buffThunk<&buildPlayerLevelTempMovementSpeed>, nullptr},
    {kIncomes[0].mpBuff, &buffThunk<&buildIncomeRow<0>>, nullptr},
    {kIncomes[1].mpBuff, &buffThunk<&buildIncomeRow<1>>, nullptr},
    {kIncomes[2].mpBuff, &buffThunk<&buildIncomeRow<2>>, nullptr},
    {kIncomes[3].mpBuff, &buffThunk<&buildIncomeRow<3>>, nullptr},
    {kIncomes[4].mpBuff, &buffThunk<&buildIncomeRow<4>>, nullptr},
    {"Buff_ActorScaling_Arena", &buffThunk<&buildActorScaling>, nullptr},
    {"Buff_ActorScaling_Arena_Morthane", &buffThunk<&buildActorScalingMorthane>, nullptr},
    {"Buff_Arena_Miniboss_Mod", &buffThunk<&buildMinibossMod>, nullptr},
    {BackupTeleport::kControl, &buffThunk<&buildBackupTeleportControl>, nullptr},
    {BackupTeleport::kPayload, &buffThunk<&buildBackupTeleportPayload>, nullptr},
    {"Buff_Arena_GiveAllMetaTags", &buffThunk<&buildGiveAllMetaTags>, nullptr},
    {"Buff_Arena_FlexHex_Visuals", &buffThunk<&buildFlexHexVisuals>, nullptr},
};

G::AbilityDefinitionRecord gAbilities[] = {
    {BackupTeleport::kAbility, &abilityThunk<&buildBackupTeleport>, nullptr},
};
// Stops the build when a row is added to or removed from the income table without the entries
// above being adapted. Reordering rows is harmless, since name and amounts come from the same
// index.
static_assert(std::size(kIncomes) == 5);

struct Linker {
    Linker()
    {
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gRecords));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
// Must stay below both tables: objects of one source file are initialised in the order of their
// definition, and the constructor reads the tables.
const Linker gLinker;

} // namespace

// Adds speed, health and damage that grow with the hidden level buff. If the first script can't be
// made, the damage script is left out as well.
void buildPlayerLevelInvisible(G::CBuff* buff)
{
    G::BuffScript* bonuses = Steps::operation(buff, refreshing());
    if (!bonuses)
        return;
    const G::ModifyAttributeParams speed = slotBonus(kMoveSpeedAttribute, Tuning::kMoveSpeedPerLevel, true);
    Steps::block(bonuses, G::BB_ModifyAttribute::kHash, &speed);
    // One branch is built per hero, and the choice falls at run time by the lifetime buff the
    // bearer has. A hero at 0.125 per level gets 0.5 at 4 stacks. The other branch is empty, so a
    // hero not in the table gains speed and damage but no health.
    for (const Tuning::HeroHealth& hero : Tuning::kHeroHealth) {
        G::BuildingBlockList then;
        const G::ModifyAttributeParams health = slotBonus(kMaxHealthAttribute, hero.mPerLevel, true);
        Steps::block(then, G::BB_ModifyAttribute::kHash, &health);
        G::BuildingBlockList otherwise;
        G::BuildingBlockList branch;
        Steps::ifBlock(branch, BuffStackCondition::create(hashFnv1a(hero.mpLifetimeBuff), 0, 0), then, otherwise);
        // The branch is moved into the script, which is why the lists are declared inside the loop
        // and start out fresh for the next hero.
        bonuses->addBlocks(std::move(branch));
    }

    G::PreDamageTrigger dealt;
    dealt.mFilter.mbAttackerIsBearer = 1;
    G::BuffScript* damage = Steps::operation(buff, dealt);
    if (!damage)
        return;
    ModifyValueParams power;
    power.clear();
    power.setOp2(G::makeFloatValue(Tuning::kDamagePerLevel));
    power.setFlag();
    Steps::block(damage, hashFnv1a("BB_ModifyDamageInstance"), &power);
}

void buildPlayerLevelTempMovementSpeed(G::CBuff* buff)
{
    G::BuffScript* burst = Steps::operation(buff, refreshing());
    if (!burst)
        return;
    // Not per stack: the burst gives 0.25 whatever the level. Its length comes from
    // buildPlayerLevel, which applies this buff for 3 seconds.
    const G::ModifyAttributeParams speed = slotBonus(kMoveSpeedAttribute, Tuning::kBurstMoveSpeed, false);
    Steps::block(burst, G::BB_ModifyAttribute::kHash, &speed);
}

// Runs on the first application and again on reapplication, so gaining a further level repeats the
// heal, the burst and the effect.
void buildPlayerLevel(G::CBuff* buff)
{
    G::BuffScript* levelUp = Steps::operation(buff, G::OnApplyOrReapplyTrigger());
    if (!levelUp)
        return;
    // The heal has two parts, a share of the bearer's maximum health and a flat amount. With a
    // maximum of 1000 that makes 20 + 9 = 29.
    G::BuffModifyResourceParams fraction;
    fraction.mTargets = kTargetBearer;
    fraction.mAttributeIndex = kHealthAttribute;
    fraction.mScalingAttributeIndex = kMaxHealthAttribute;
    fraction.mAmount = G::makeFloatValue(Tuning::kHealFraction);
    fraction.mScaleSource = G::kScaleByBearer;
    Steps::block(levelUp, G::BB_ModifyResource::kHash, &fraction);
    G::BuffModifyResourceParams flat;
    flat.mTargets = kTargetBearer;
    flat.mAttributeIndex = kHealthAttribute;
    flat.mAmount = G::makeFloatValue(Tuning::kHealFlat);
    Steps::block(levelUp, G::BB_ModifyResource::kHash, &flat);

    // Both buffs get the same 3 seconds, so they end together. The first carries the speed bonus
    // built above.
    for (const char* name : {"Buff_Arena_PlayerLevel_TempMovementSpeed", "Buff_PlayerFacing_MovementSpeedBuff"}) {
        G::ApplyBuffParams burst(name);
        burst.mDuration = G::makeFloatValue(Tuning::kBurstSeconds);
        burst.mDurationScale = G::makeFloatValue(1.0f);
        burst.mStacks = G::makeIntValue(1);
        burst.mTarget = 2;
        Steps::block(levelUp, hashFnv1a("BB_ApplyBuff"), &burst);
    }

    G::BuildingBlockList lowerTag;
    SolvaneTagParams tag;
    tag.mTagIndex = Tuning::kLevelUpTag;
    tag.mOperation = 0;
    Steps::block(lowerTag, HeroBlockLists::blockKey("BB_ModifySolvaneTag"), &tag);
    G::BuildingBlockList otherwise;
    G::BuildingBlockList branch;
    // The comparison is for exactly 2 stacks, so the tag is lowered on reaching that level and
    // left alone at 1, 3 and beyond. A test for "at least 2" would lower it again with later
    // levels.
    auto* equal = RogueSteps::inScratch<BearerStacksEqual>(hashFnv1a(kPlayerLevelName), Tuning::kTagStacks);
    Steps::ifBlock(branch, equal, lowerTag, otherwise);
    levelUp->addBlocks(std::move(branch));

    G::PfxParams effect;
    effect.setPath(Tuning::kLevelUpEffect).setAttachOrigin();
    effect.setRadius(4.0f).setDuration(2.0f);
    effect.setColorFloat(1.0f, 0.5f, 0.2f);
    effect.setFollow(true).setParentToActor(false);
    G::BuildingBlockList pfx;
    Steps::pfx(pfx, effect);
    levelUp->addBlocks(std::move(pfx));
}

// Turns a table row into grants, skipping amounts of 0. The common stage row gives three blocks,
// 450, 10 and 10, followed by the cancel; the shop row gives a single block for one die.
void buildIncome(G::CBuff* buff, const Income& row)
{
    G::BuffScript* pay = Steps::operation(buff, G::OnApplyTrigger());
    if (!pay)
        return;
    if (row.mMain > 0) {
        const G::ApplyBuffParams main = grant("Buff_Currency_Gained_FromMisc", row.mMain);
        Steps::block(pay, hashFnv1a("BB_ApplyBuff"), &main);
    }
    if (row.mDarkCoins > 0) {
        const G::ApplyBuffParams dark = grant("Buff_Currency_Gained_DarkCoins_FromMisc", row.mDarkCoins);
        Steps::block(pay, hashFnv1a("BB_ApplyBuff"), &dark);
    }
    if (row.mLightCoins > 0) {
        const G::ApplyBuffParams light = grant("Buff_Currency_Gained_LightCoins_FromMisc", row.mLightCoins);
        Steps::block(pay, hashFnv1a("BB_ApplyBuff"), &light);
    }
    if (row.mLuckyDice > 0)
        incLuckyDice(pay, row.mLuckyDice);
    // The cancel goes last so that the payments come before it. With the buff gone, finishing a
    // similar stage later is a fresh application, and that is what the trigger above waits for.
    if (row.mbEndsItself)
        Steps::block(pay, hashFnv1a("BB_CancelThisBuff"), nullptr);
}

void buildActorScaling(G::CBuff* buff)
{
    // Health and speed sit on the plain trigger, so a modifier that changes while the buff is
    // active does not restart them. Damage has a script of its own, which looks the modifier up
    // per hit.
    G::BuffScript* attributes = Steps::operation(buff, G::WhileActiveTrigger());
    if (!attributes)
        return;
    const G::ModifyAttributeParams health = bearerAttribute(G::ModifyAttributeParams::kModeSlot, kMaxHealthAttribute,
                                                            kAdditiveSlot, levelFloat(kArenaVar_EnemyMod_Health));
    Steps::block(attributes, G::BB_ModifyAttribute::kHash, &health);
    const G::ModifyAttributeParams speed = bearerAttribute(G::ModifyAttributeParams::kModeSlot, kMoveSpeedAttribute,
                                                           kAdditiveSlot, levelFloat(kArenaVar_EnemyMod_Movespeed));
    Steps::block(attributes, G::BB_ModifyAttribute::kHash, &speed);

    G::BuffScript* damage = Steps::operation(buff, dealtBy<G::PreDamageTrigger>());
    if (damage)
        addDamagePower(damage, levelFloat(kArenaVar_EnemyMod_Damage));
}

void buildActorScalingMorthane(G::CBuff* buff)
{
    G::BuffScript* attributes = Steps::operation(buff, G::WhileActiveTrigger());
    if (!attributes)
        return;
    // Override mode fixes maximum health at 25000 instead of adding a bonus, so the level's health
    // modifier is not consulted here.
    const G::ModifyAttributeParams health = bearerAttribute(
        G::ModifyAttributeParams::kModeOverride, kMaxHealthAttribute, 0, G::makeFloatValue(kMorthaneHealth));
    Steps::block(attributes, G::BB_ModifyAttribute::kHash, &health);
    // Speed, and damage below, get an explicit 0 where buildActorScaling would put the level's
    // modifier, so the challenge's modifiers don't enter through this buff.
    const G::ModifyAttributeParams speed = bearerAttribute(G::ModifyAttributeParams::kModeSlot, kMoveSpeedAttribute,
                                                           kAdditiveSlot, G::makeFloatValue(0.0f));
    Steps::block(attributes, G::BB_ModifyAttribute::kHash, &speed);

    G::BuffScript* damage = Steps::operation(buff, dealtBy<G::PreDamageTrigger>());
    if (damage)
        addDamagePower(damage, G::makeFloatValue(0.0f));
}

void buildMinibossMod(G::CBuff* buff)
{
    // After the amount is calculated: the change reaches the hit's record
    // and whatever reads it later, not the amount already worked out.
    G::BuffScript* damage = Steps::operation(buff, dealtBy<G::PostDamageTrigger>());
    if (!damage)
        return;
    // A callback because the factor depends on the buff instance and on the level, neither of
    // which is known while the buff is being built.
    G::TypedValue32 amount;
    amount.setCallback(&minibossDamage);
    addDamagePower(damage, amount);

    G::BuffScript* attributes = Steps::operation(buff, G::WhileActiveTrigger());
    if (!attributes)
        return;
    G::TypedValue32 factor;
    factor.setCallback(&minibossHealth);
    const G::ModifyAttributeParams health =
        bearerAttribute(G::ModifyAttributeParams::kModeSlot, kMaxHealthAttribute, kMultiplierSlot, factor);
    Steps::block(attributes, G::BB_ModifyAttribute::kHash, &health);
}

void buildGiveAllMetaTags(G::CBuff* buff)
{
    G::BuffScript* given = Steps::operation(buff, G::OnApplyTrigger());
    if (!given)
        return;
    // The steps are added in table order, tags and statistics mixed. {true, 104} gives the tag
    // that buildPlayerLevel later lowers; {false, 255} sets statistic 255 to 1.0.
    for (const MetaStep& step : kMetaSteps) {
        if (step.mbTag) {
            SolvaneTagParams tag;
            tag.mTagIndex = step.mIndex;
            tag.mOperation = 1;
            Steps::block(given, HeroBlockLists::blockKey("BB_ModifySolvaneTag"), &tag);
        } else {
            BuffStatParams qualifies;
            qualifies.mTargetKind = kTargetBearer;
            qualifies.mEntry.make(step.mIndex, 0, G::makeIntValue(0)).setSecondSource3(G::makeFloatValue(1.0f));
            // Sets rather than increases, so applying the buff again leaves the statistic at 1.0.
            Steps::block(given, hashFnv1a("BB_SetPlayerStat"), &qualifies);
        }
    }
}

void buildFlexHexVisuals(G::CBuff* buff)
{
    G::BuffScript* shown = Steps::operation(buff, G::WhileActiveTrigger());
    if (!shown)
        return;
    G::PfxParams effect;
    effect.setPath(kFlexHexEffect);
    // Placed once at the choice's origin and left there: neither following
    // it nor under its representation. (With no attach mode at all the
    // block would spawn nothing, and no choice would ever show it.)
    effect.mFlags = uint8_t(effect.mFlags & ~(G::kPfxFollow | G::kPfxParentToActor));
    effect.setAttachOrigin();
    effect.setSortValue(11);
    effect.setColor(179u | (51u << 8) | (255u << 16));
    G::BuildingBlockList list;
    Steps::pfx(list, effect);
    shown->addBlocks(std::move(list));
}

namespace BackupTeleport {

// A draw of 0 gives 8 s and 2^30 gives 9 s. The largest int becomes 2^31 when converted to float,
// so the upper end is exactly 10 s.
float countdownOf(int draw) { return 8.0f + static_cast<float>(draw) * 0x1p-30f; }

// Spreads draws evenly around zero: 0 gives -2.5, 2^30 gives 0 and the largest int gives 2.5.
float jitterOf(int draw) { return static_cast<float>(draw) * 5.0f * 0x1p-31f - kJitter; }

// Works on the ground plane, so the second component of the result is the world's z. A null actor
// counts as standing at the origin, and that matters when no locator is found.
Kiv::Math::Vector2 targetFor(G::CActor* actor, uint32_t spawnGroup)
{
    const Kiv::Math::Vector3 here = actor ? actor->getPosition() : Kiv::Math::Vector3::kZero;
    const G::CLocatorSet* locators = G::findChild<G::CLocatorSet>(G::CLevel::findLive());
    Kiv::Math::Vector3 locator;
    if (!locators || !locators->getRandomPositionByAlias(spawnGroup, locator, false))
        return {here.x, here.z};
    // Random numbers are taken after a locator is found, x first and then z. The two are
    // independent, so the actor lands within a square around the locator, at most about 3.5 from
    // it at a corner.
    const float dx = jitterOf(GameRandom::draw());
    const float dz = jitterOf(GameRandom::draw());
    return {locator.x + dx, locator.z + dz};
}

uint32_t currentSpawnGroup() { return ArenaFlow::ArenaManagerCalls::arenaSpawnGroupName().mBits; }

// The spawn group is looked up when the teleport asks for its target, so a stage change after the
// ability was built is taken into account.
void target(G::TimelineContext&, G::CActor*, G::CActor* actor, Kiv::Math::Vector2* out)
{
    if (out)
        *out = targetFor(actor, currentSpawnGroup());
}

void facing(G::TimelineContext&, G::CActor*, G::CActor* actor, Kiv::Math::Vector2* out)
{
    if (!out || !actor)
        return;
    const Kiv::Math::Vector3 velocity = G::ActorHelpers::getVelocity(actor);
    // Height is ignored, and comparing squares avoids a root for an actor at rest. The limit
    // equals a speed of about 0.001 and also keeps the division below away from zero. A velocity
    // of 3 and 4 gives length 5 and the facing 0.6, 0.8.
    const float squared = velocity.x * velocity.x + velocity.z * velocity.z;
    // Standing still keeps the element's default facing.
    if (squared < kStillSquared)
        return;
    const float length = std::sqrt(squared);
    *out = {velocity.x / length, velocity.z / length};
}

} // namespace BackupTeleport

void buildBackupTeleportControl(G::CBuff* buff)
{
    G::BuffScript* tick = Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(BackupTeleport::kPeriod), 0));
    if (!tick)
        return;
    G::ApplyBuffParams countdown(BackupTeleport::kPayload);
    countdown.mDuration.setCallback(&drawnCountdown);
    countdown.mDurationScale = G::makeFloatValue(1.0f);
    countdown.mStacks = G::makeIntValue(1);
    countdown.mTarget = kTargetBearer;
    G::BuildingBlockList start;
    Steps::block(start, hashFnv1a("BB_ApplyBuff"), &countdown);
    G::BuildingBlockList running;
    G::BuildingBlockList branch;
    // Looks once a second whether a countdown is running and starts one if not. Without this test
    // each tick would apply the countdown again, long before its 8 seconds were over.
    Steps::ifBlock(branch, BuffStackCondition::create(hashFnv1a(BackupTeleport::kPayload), 0, 0), running, start);
    tick->addBlocks(std::move(branch));
}

// Two outcomes compete: running out queues the teleport, while taking damage cancels the buff
// first. After a cancel, the control buff's next tick starts a new countdown, so the actor has to
// stay undamaged for the whole of it.
void buildBackupTeleportPayload(G::CBuff* buff)
{
    if (G::BuffScript* expired = Steps::operation(buff, G::OnTimeOutTrigger())) {
        G::QueueAbilityBlockParams queue;
        queue.mAbility = hashFnv1a(BackupTeleport::kAbility);
        queue.mFlags[0] = 1;
        queue.mFlags[1] = 1;
        queue.mDelay = G::makeFloatValue(0.0f);
        Steps::block(expired, hashFnv1a("BB_QueueAbility"), &queue);
    }
    if (G::BuffScript* damaged = Steps::operation(buff, G::ReceiveDamageTrigger()))
        Steps::block(damaged, hashFnv1a("BB_CancelThisBuff"), nullptr);
}

void buildBackupTeleport(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockBoth(list);
    Steps::playPfx(list, fade(kTeleportExit));
    // The hiding buffs last as long as the wait that follows, so they run out around the moment of
    // the move. Change the two durations together.
    for (const char* hidden : {"Buff_Intangibility_Duration", "Buff_HidePlaque_Duration", "Buff_HideMesh"})
        Steps::applyBuff(list, hidden, 0.5f);
    Steps::wait(list, 0.5f);
    G::TeleportParams teleport;
    teleport.setProviders(&BackupTeleport::target, &BackupTeleport::facing);
    teleport.mTargetSet = G::kTargetsOwner;
    Steps::add(list, hashFnv1a("AB_Teleport"), &teleport);
    Steps::playPfx(list, fade(kTeleportEnter));
    Steps::wait(list, 0.3f);
    // lockBoth is undone by two separate steps; dropping either would leave the actor unable to
    // move or to use abilities.
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

std::span<const Kiv::Gameplay::BuffDefinitionRecord> links() { return gRecords; }

std::span<const Kiv::Gameplay::AbilityDefinitionRecord> abilityLinks() { return gAbilities; }

} // namespace Kiv::Solvane::ArenaCore
