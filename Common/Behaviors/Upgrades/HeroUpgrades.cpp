// The hero upgrades and the permanent partner powers, with the Confidence
// control and the reliable allies' payload.
#include "Common/Behaviors/Upgrades/HeroUpgrades.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Powers/PowerTools.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::HeroUpgrades {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;

constexpr int32_t kDesignPool = 0;

// The stars are part of the hashed text. A key made without them is a different number and finds
// no record.
constexpr uint32_t kCritDamageRecord = hashFnv1a("*PermaUpgrade_Vonnel_001_CritDamage*");
constexpr uint32_t kMultiHitRecord = hashFnv1a("*PermaUpgrade_Vonnel_002_MultiHit*");
constexpr uint32_t kFastAttacksRecord = hashFnv1a("*PermaUpgrade_Vonnel_003_FastAttacks*");
constexpr uint32_t kFastAbilitiesRecord = hashFnv1a("*PermaUpgrade_Vonnel_004_FastAbilities*");
constexpr uint32_t kConfidenceRecord = hashFnv1a("*PermaUpgrade_Vonnel_005_Confidence*");
constexpr uint32_t kPizzaEntreeRecord = hashFnv1a("*PermaUpgrade_Vonnel_006_PizzaEntree*");

constexpr const char* kConfidenceControl = "Buff_PermaUpgrade_Vonnel_005_Confidence_Control";
constexpr const char* kConfidenceSuccess = "Buff_PermaUpgrade_Vonnel_005_Confidence_Success";
constexpr uint32_t kEncounterEnd = EncounterIds::LevelLogic_RoomEncounter_End;
constexpr const char* kZevrakinPower = "Buff_BroPower_Zevrakin_002";

constexpr uint32_t kStatConfidence = 260; // "stat_permaupgrade_confidence_tracker"
constexpr int8_t kFlyoutConfidence = 5;

constexpr uint8_t kAttributeHealth = 0;
constexpr uint8_t kAttributeHealthMax = 1;
constexpr uint8_t kAttributeCritDamage = 36;
constexpr uint8_t kAttributeMultiHit = 38;

// Each is a single bit, for the required and excluded masks that `bearerDamage` takes.
constexpr uint64_t kDamageDash = 0x2;
constexpr uint64_t kDamageSpecial = 0x4;
constexpr uint64_t kNotOwnDamage = 0x800;

constexpr const char* kPizzaSound = "event:/PC/Character_Heal_Pizza";
constexpr const char* kHealEffect =
    "build://Effects/Prototyping/FromEmberwake/Ability_Heal_Instant/Ability_Heal_Instant.pfx";
constexpr const char* kIndicatorEffect = "build://Effects/UI/v_Hero_Indicator/v_Hero_Indicator.pfx";

// The upgrade's V: the bonus of its record (0 with an Error line when the
// record is missing).
float valueOf(uint32_t record)
{
    return DesignRows::permaUpgrade(kDesignPool, record).readF32(PermaUpgradeLayout::kBonus);
}

// V x L of the running upgrade.
template <uint32_t Record>
G::ValueWord levelValue(G::EvalContext& context)
{
    // The record is a template argument, so each record gets a plain function whose address a
    // value callback can hold. The level is read when the callback runs: V 0.05 at level 3 gives
    // 0.15.
    return G::ValueWord::ofFloat(valueOf(Record) * float(PowerTools::ownLevel(context)));
}

G::TypedValue32 callbackValue(G::ValueWord (*callback)(G::EvalContext&))
{
    // For values that depend on the state at run time; `makeFloatValue` fixes its number while the
    // definition is built.
    G::TypedValue32 value;
    value.setCallback(callback);
    return value;
}

// The upgrades call this before they add a trigger. The Confidence control and the allies' payload
// are not upgrades themselves and do without it.
void opening(G::CBuff* buff) { O::permanentUpgrade<BuffKind::kHeroUpgrade>(buff); }

// While the upgrade is borne: V x L on the attribute's slot 0, taken again
// at each level change.
template <uint32_t Record, uint8_t Attribute>
void buildAttributeUpgrade(G::CBuff* buff)
{
    opening(buff);
    G::WhileActiveTrigger active;
    active.setRestartOnChange();
    if (G::BuffScript* script = handler(buff, active)) {
        G::ModifyAttributeParams params;
        params.mTargets = kTargetBearer;
        params.mMode = G::ModifyAttributeParams::kModeSlot;
        params.mAttributeIndex = Attribute;
        params.mSlot = 0;
        // This is V alone, since the stack flag below brings in the level. With `levelValue` here
        // the level would count twice: V 0.1 at 3 stacks has to give 0.3, not 0.9.
        params.mValue = G::makeFloatValue(valueOf(Record));
        params.mbMultiplyByStacks = 1;
        add(script, "BB_ModifyAttribute", &params);
    }
}

G::PreDamageTrigger bearerDamage(uint64_t all, uint64_t excluded)
{
    // Fixes the arguments that the damage upgrades share, so a caller names only the bits a hit
    // must have and the bits that rule it out.
    return PowerShapes::preDamage(all, 0, excluded, true, false);
}

void buildFastAttacks(G::CBuff* buff)
{
    opening(buff);
    // Dash damage that also carries bit 0x800 gets no bonus. The Confidence bonus passes 0 instead
    // and rules nothing out.
    if (G::BuffScript* script = handler(buff, bearerDamage(kDamageDash, kNotOwnDamage))) {
        ModifyValueParams params;
        // V goes in without the level and the flag is set. `buildConfidence` does the reverse: its
        // callback already multiplies by the level, and it leaves the flag alone.
        params.setOp2(G::makeFloatValue(valueOf(kFastAttacksRecord))).setFlag();
        add(script, "BB_ModifyDamageInstance", &params);
    }
}

void buildFastAbilities(G::CBuff* buff)
{
    opening(buff);
    // The upgrade does not examine attacks itself. It waits for this named event, so the string
    // must match the sender's exactly.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("Buff_Vonnel_CooldownOnAttack_Instance_Triggered"))) {
        G::ModifyAbilityChargeParams charge;
        charge.setAbility(hashFnv1a("special"));
        // A callback, because both the level and the specials factor can change between two
        // events.
        charge.setRefills(callbackValue(&fastAbilitiesAmount));
        charge.setGainedSlot(3);
        add(script, "BB_ModifyAbilityCharge", &charge);
    }
}

// The triggers form a loop: an encounter's start puts the control buff on the bearer, the control
// reports an undamaged encounter by an event, that event raises statistic 260, and the statistic
// scales the bonus on special damage.
void buildConfidence(G::CBuff* buff)
{
    opening(buff);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("LevelLogic_RoomEncounter_Start"))) {
        G::ApplyBuffParams control(kConfidenceControl);
        control.mTarget = kTargetBearer;
        add(script, "BB_ApplyBuff", &control);
    }
    // This is the same constant the control sends, so both sides change together if the name does.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger(kConfidenceSuccess)))
        appendStatFlyout(script->mBlocks);
    if (G::BuffScript* script = handler(buff, bearerDamage(kDamageSpecial, 0))) {
        ModifyValueParams params;
        // The count grows from encounter to encounter, so it has to be read at each hit. A
        // constant would hold the count from the time the definition was built.
        params.setOp2(callbackValue(&confidenceBonus));
        add(script, "BB_ModifyDamageInstance", &params);
    }
}

// Lives from an encounter's start to the bearer's first damage, or to the
// encounter's end, which it reports as a success.
void buildConfidenceControl(G::CBuff* buff)
{
    G::PostDamageTrigger hurt;
    // Narrows the trigger to damage the bearer takes; damage the bearer deals must not end the
    // streak.
    hurt.mFilter.mbVictimIsBearer = 1;
    if (G::BuffScript* script = handler(buff, hurt)) {
        // The cancel sits behind `tookDamage`, so a hit that comes to 0 leaves the control running
        // and the encounter can still succeed.
        BuildingBlockList cancel = blocks("BB_CancelThisBuff", nullptr);
        script->addBlocks(ifBlock(FunctionCondition::create(&tookDamage), std::move(cancel), {}));
    }
    // `fromHash`, as the encounter's end is already held as a hash and must not be hashed again.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger::fromHash(kEncounterEnd))) {
        G::CustomBuffEventParams success;
        success.mEvent = hashFnv1a(kConfidenceSuccess);
        success.mTarget = kTargetBearer;
        // The report comes before the cancel, while the control still exists. A control that
        // damage has already cancelled never gets this far, so that encounter sends no success.
        add(script, "BB_CustomBuffEvent", &success);
        add(script, "BB_CancelThisBuff", nullptr);
    }
}

void buildPizzaEntree(G::CBuff* buff)
{
    opening(buff);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("HeroCustomEvent_NewRoomEntered"))) {
        // The heal's blocks are gathered in their own list so that the room test covers the sound,
        // the effect and the heal together. In other rooms the empty else list runs nothing.
        BuildingBlockList heal;
        appendSoundPfxResource(heal);
        script->addBlocks(ifBlock(FunctionCondition::create(&isRoomType4), std::move(heal), {}));
    }
}

// The grey of the allies' hero indicator.
void allyIndicatorColour(void*, uint8_t* rgba)
{
    rgba[0] = rgba[1] = rgba[2] = 128;
    rgba[3] = 255;
}

// On an allied fighter: its maximum health up by the fraction the applier
// handed over, and the grey hero indicator, refreshed every frame.
void buildReliableAlliesPayload(G::CBuff* buff)
{
    G::WhileActiveTrigger active;
    active.setRestartOnChange();
    if (G::BuffScript* script = handler(buff, active)) {
        G::ModifyAttributeParams params;
        params.mTargets = kTargetBearer;
        params.mMode = G::ModifyAttributeParams::kModeSlot;
        params.mAttributeIndex = kAttributeHealthMax;
        // Slot 1, while the attribute upgrades write slot 0. The two contributions stay apart if
        // both ever land on the same attribute.
        params.mSlot = 1;
        // Read once, while this buff's definition is built, so the applier must have set the
        // parameter by then. No stack multiplication is asked for here, unlike in the attribute
        // upgrades.
        params.mValue = G::makeFloatValue(buff->getFloatParam1());
        add(script, "BB_ModifyAttribute", &params);
    }
    if (G::BuffScript* script =
            BehaviorList::appendTrigger(buff->appendOperation(), G::WhileActiveTrigger(), G::EveryFrameTrigger())) {
        G::PfxParams pfx;
        pfx.setPath(kIndicatorEffect);
        pfx.setAttachOrigin();
        // A constant 1, so the indicator depends on nothing but the payload being active.
        pfx.setCondition(G::makeIntValue(1));
        pfx.setRadius(0.8f);
        pfx.setSortValue(0);
        pfx.setExtraFlag(true); // a refresh updates the running effect
        pfx.mpColorCallback = &allyIndicatorColour;
        add(script, "BB_PlayPfx", &pfx);
    }
}

// A new level of the upgrade reaches the partner power the hero carries.
void buildZevrakinPowerUpgrade(G::CBuff* buff)
{
    opening(buff);
    // The level is the stack count, so a further level arrives as a reapply. A trigger on the
    // first apply alone would miss it.
    if (G::BuffScript* script = handler(buff, G::OnApplyOrReapplyTrigger())) {
        G::ApplyBuffParams apply(kZevrakinPower);
        apply.mTarget = kTargetBearer;
        // The power is applied again only to a hero who already carries it. Without this test the
        // upgrade itself would hand out the power.
        script->addBlocks(ifBlock(carries(kZevrakinPower), blocks("BB_ApplyBuff", &apply), {}));
    }
}


// The row order is the link order. Rows that name `O::permanentUpgrade` directly have the opening
// and no trigger of their own; what they are worth is their stack count, which other code reads,
// as `HeroPowerFrame::partnerPowerLevel` does for the partner powers.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_PermaUpgrade_Vonnel_001_CritDamage",
     &buffThunk<&buildAttributeUpgrade<kCritDamageRecord, kAttributeCritDamage>>, nullptr},
    {"Buff_PermaUpgrade_Vonnel_002_MultiHit", &buffThunk<&buildAttributeUpgrade<kMultiHitRecord, kAttributeMultiHit>>,
     nullptr},
    {"Buff_PermaUpgrade_Vonnel_003_FastAttacks", &buffThunk<&buildFastAttacks>, nullptr},
    {"Buff_PermaUpgrade_Vonnel_004_FastAbilities", &buffThunk<&buildFastAbilities>, nullptr},
    {"Buff_PermaUpgrade_Vonnel_005_Confidence_Control", &buffThunk<&buildConfidenceControl>, nullptr},
    {"Buff_PermaUpgrade_Vonnel_005_Confidence", &buffThunk<&buildConfidence>, nullptr},
    {"Buff_PermaUpgrade_Vonnel_006_PizzaEntree", &buffThunk<&buildPizzaEntree>, nullptr},
    {"Buff_PermaUpgrade_Vonnel_007_Hammertime", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_ReliableAllies_Payload", &buffThunk<&buildReliableAlliesPayload>, nullptr},
    {"Buff_PermaUpgrade_Vonnel_008_ReliableAllies", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Jexamunde_001", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Jexamunde_002", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Zevrakin_001", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Zevrakin_002", &buffThunk<&buildZevrakinPowerUpgrade>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Yuskavarin_001", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Yuskavarin_002", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Praxton_001", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Praxton_002", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_UlveyDorsk_001", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_UlveyDorsk_002", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Kettlejaw_001", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_BroPower_Kettlejaw_002", &buffThunk<&O::permanentUpgrade<BuffKind::kHeroUpgrade>>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Must stay below `gBuffs` and `gbLinked`: its constructor uses both, and objects of one unit that
// need run-time initialisation are set up in the order they are defined.
const Linker gLinker;

} // namespace

G::ValueWord fastAbilitiesAmount(G::EvalContext& context)
{
    // The factor is taken from the bearer at the moment of the refund: V 1.5 with the factor 0.5
    // at level 2 gives 1.5, and 3 without the halving.
    const float value = valueOf(kFastAbilitiesRecord) * RunModifiers::specialsFactor(context.getBearer());
    return G::ValueWord::ofFloat(value * float(PowerTools::ownLevel(context)));
}

bool tookDamage(G::EvalContext& context)
{
    // The cast does not check the type, so this condition belongs under damage triggers. Without a
    // record the answer is false, and an amount of exactly 0 does not count as damage.
    const auto* damage = static_cast<const G::DamageRecord*>(context.mpDamageRecord);
    return damage && damage->amount() > 0.0f;
}

namespace {
int32_t confidenceOf(G::EvalContext& context)
{
    // A missing bearer or player info goes on as null and ends in the fallback 0. The statistic is
    // a float, hence the truncation: 3.9 counts as 3.
    G::CActor* bearer = context.getBearer();
    const CPlayerInfo* info = bearer ? G::findChild<CPlayerInfo>(bearer) : nullptr;
    return DesignRows::truncToInt(ActorAttributes::getValue(info, kStatConfidence, 0, 0.0f));
}
} // namespace

// An integer word for the flyout to print; `confidenceBonus` turns the same count into a float
// word for the damage.
G::ValueWord confidenceCount(G::EvalContext& context) { return G::ValueWord::ofInt(confidenceOf(context)); }

G::ValueWord confidenceBonus(G::EvalContext& context)
{
    // With V 0.02, a count of 5 and level 2 the bonus is 0.2. It is 0 until the first encounter is
    // cleared undamaged.
    const float value = valueOf(kConfidenceRecord) * float(confidenceOf(context));
    return G::ValueWord::ofFloat(value * float(PowerTools::ownLevel(context)));
}

bool isRoomType4(G::EvalContext& context) { return RoomQueries::isBreakRoom(context); }

void appendStatFlyout(BuildingBlockList& list)
{
    BuffStatParams count;
    count.mTargetKind = kTargetBearer;
    // The step of 1 goes in as the second source; the first is left as an empty value.
    count.mEntry.make(kStatConfidence, 0, G::TypedValue32()).setSecondSource(G::makeIntValue(1));
    G::FlyoutTextParams flyout;
    flyout.setKind(kFlyoutConfidence);
    // Read when the flyout is shown, which is after the increment in the list below: a count of 4
    // goes up to 5 and the flyout shows 5.
    flyout.mAmountValue.setCallback(&confidenceCount);
    flyout.mbUseValue = 1;
    flyout.mbLocalPlayerOnly = 1;
    // The order matters: raise the count, select the bearer so the flyout has an actor to stand
    // over, then clear the selection so that blocks appended later do not inherit it.
    HeroBlockLists::appendNamedBlocks(list, {{"BB_IncPlayerStat", &count},
                                             {"BB_SelectBearer", nullptr},
                                             {"BB_ShowFlyoutText", &flyout},
                                             {"BB_ClearSelection", nullptr}});
}

void appendSoundPfxResource(BuildingBlockList& list)
{
    G::SoundParams sound;
    sound.setFMODEventPath(kPizzaSound);
    G::PfxParams pfx;
    pfx.setPath(kHealEffect).setJoint("Chest");
    pfx.mExtraFlag = 0;
    G::BuffModifyResourceParams heal;
    heal.mTargets = kTargetBearer;
    heal.mAttributeIndex = kAttributeHealth;
    // Makes the amount a fraction of maximum health: V 0.05 at level 2 gives back 100 of a
    // bearer's 1000.
    heal.mScalingAttributeIndex = kAttributeHealthMax;
    heal.mScaleSource = G::kScaleByBearer;
    heal.mAmount.setCallback(&levelValue<kPizzaEntreeRecord>);
    HeroBlockLists::appendNamedBlocks(list,
                                      {{"BB_Sound3D", &sound}, {"BB_PlayPfx", &pfx}, {"BB_ModifyResource", &heal}});
}

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, {}, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the linking starts, so a call that arrives while it is under way returns at once.
    gbLinked = true;
    // The qualified name is needed, since the bare one would find this function, which takes no
    // arguments.
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::HeroUpgrades
