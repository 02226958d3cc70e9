// Jexamunde's powers.
#include "Common/Behaviors/Upgrades/Powers_Jexamunde.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Behaviors/Upgrades/Powers_Zevrakin.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::JexamundePowers {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;
using PowerShapes::dealtDamage;
using PowerShapes::preDamage;

// Builds fourteen buff definitions and links them once, during static initialisation. Each gBuffs
// entry pairs a buff name with a builder. The builder runs its family's opening steps (the
// alternate-hit payload has none), asks for a handler on a trigger and fills that script with
// blocks. Numbers read inside a builder are fixed in the blocks from then on, while values set as
// callbacks are worked out when the blocks run. Mastery 001 and its payload work as a pair, and
// the two tool refunds share one helper.
constexpr char kAlternateHit[] = "Buff_Mastery_Jexamunde_001";
constexpr char kAlternatePayload[] = "Buff_Mastery_Jexamunde_001_Payload";
constexpr char kToolCharges[] = "Buff_Mastery_Jexamunde_002";
// This is an array with static storage because buildDamageMastery takes the name as a template
// argument, where C++ accepts neither a string literal nor a pointer to one. The other names
// passed to that template need the same form.
constexpr char kDamageMastery[] = "Buff_Mastery_Jexamunde_003";
constexpr char kAbilityHit[] = "Buff_Mastery_Jexamunde_004";
constexpr char kSpecialDamage[] = "Buff_Mastery_Jexamunde_005";
constexpr char kBossMastery[] = "Buff_Mastery_Jexamunde_007";
constexpr char kRefundMastery[] = "Buff_Mastery_Jexamunde_008";
constexpr char kOozeAffinity[] = "Buff_Affinity_Jexamunde_001";
constexpr char kElectricAffinity[] = "Buff_Affinity_Jexamunde_002";
constexpr const char* kComboTracker = "Buff_PrimaryComboTracker_3";
constexpr const char* kHealEffect =
    "build://Effects/Prototyping/FromEmberwake/Ability_Heal_Instant/Ability_Heal_Instant.pfx";

// The tool slots whose maximum charges mastery 002 raises, in its order.
constexpr const char* kMaxChargeSlots[19] = {
    "tool",          "tool_common_1", "tool_common_2", "tool_common_3", "tool_common_4",
    "tool_common_5", "tool_common_6", "tool_flame_1",  "tool_flame_2",  "tool_water_1",
    "tool_water_2",  "tool_ooze_1",   "tool_ooze_2",   "tool_zhelk_1",  "tool_zhelk_2",
    "tool_metal_1",  "tool_metal_2",  "tool_ninja_1",  "tool_ninja_2",
};

constexpr uint8_t kAttributeHealth = 0;
constexpr uint8_t kAttributeHealthMax = 1;
// These are single bits, so they can be joined into the masks that the damage triggers test:
// special and tool together make 0x4 | 0x8 = 0xc.
constexpr uint64_t kDamagePrimary = 0x1;
constexpr uint64_t kDamageSpecial = 0x4;
constexpr uint64_t kDamageTool = 0x8;
constexpr uint64_t kDamageNotOwn = 0x800;
constexpr uint64_t kDamageElectric = 0x2000000;
constexpr uint64_t kDamageOoze = 0x4000000;
// Shares no bit with kDamagePrimary, kDamageSpecial or kDamageTool, the bits the extra-hit
// masteries listen for, so an extra hit does not match the mask that produced it. It does contain
// kDamageElectric.
constexpr uint64_t kDamageExtraHit = 0x2040000;

void mastery(G::CBuff* buff) { O::power<BuffCategory::kJex>(buff); }
void partnerPower(G::CBuff* buff) { O::power<BuffCategory::kJexBro>(buff); }

// Defers a value to run time. Use it where the result depends on the bearer or on state that can
// change after the definition is built.
G::TypedValue32 callbackValue(G::ValueWord (*callback)(G::EvalContext&))
{
    G::TypedValue32 value;
    value.setCallback(callback);
    return value;
}

BuildingBlockList damageBonus(float amount)
{
    ModifyValueParams params;
    params.setOp2(G::makeFloatValue(amount));
    return blocks("BB_ModifyDamageInstance", &params);
}

// The extra hit of the amount on the damage's target.
BuildingBlockList extraHit(float amount)
{
    // The damage lands on the selection, so the actor of interest is selected first and the
    // selection is cleared afterwards; otherwise the extra hit's target would stay selected for
    // whatever runs next.
    G::ActorOfInterestParams interest{0};
    DealDamageParams damage;
    damage.initClearingBothChoices();
    damage.setAmount(G::makeFloatValue(amount)).setDamageFlags(kDamageExtraHit);
    damage.mPerSelection = 1;
    BuildingBlockList list;
    HeroBlockLists::appendInterestDamageClear(list, &interest, &damage, nullptr);
    return list;
}

// The mark and the combo tracker both use this record, with duration -1 and the bearer as target.
G::ApplyBuffParams onBearer(const char* buff) { return applyRecord(buff, -1.0f, kTargetBearer); }

void buildAlternatePayload(G::CBuff* buff)
{
    // The payload ends itself: the next primary hit cuts its remaining time to 0.1 instead of
    // removing it at once, which leaves buildAlternateHit's script time to find the mark on that
    // same hit.
    if (G::BuffScript* script = handler(buff, dealtDamage(0, kDamagePrimary, 0))) {
        G::SetDurationBlockParams cut{0.1f};
        add(script, "BB_SetDuration", &cut);
    }
}

void buildAlternateHit(G::CBuff* buff)
{
    mastery(buff);
    const float amount = HeroPowerFrame::slotOf(kAlternateHit, 8);
    if (G::BuffScript* script = handler(buff, dealtDamage(0, kDamagePrimary, 0))) {
        const G::ApplyBuffParams mark = onBearer(kAlternatePayload);
        // With well-spaced hits the branches alternate. Hit 1 finds no mark and applies it; hit 2
        // finds it, deals the extra damage and lets the payload expire; hit 3 starts again. A hit
        // inside the payload's last 0.1 still counts as marked.
        script->addBlocks(ifBlock(carries(kAlternatePayload), extraHit(amount), blocks("BB_ApplyBuff", &mark)));
    }
}

void buildToolCharges(G::CBuff* buff)
{
    mastery(buff);
    const float extra = HeroPowerFrame::slotOf(kToolCharges, 20);
    G::WhileActiveTrigger active;
    active.setRestartOnChange();
    G::BuffScript* script = handler(buff, active);
    if (!script)
        return;
    // Both arrays hold one element per entry of kMaxChargeSlots, and appendMaxCharges19 expects
    // that number, so adding a slot means changing the name table, both arrays, the loop and the
    // helper together.
    G::ModifyAbilityLimitParams charges[19];
    const void* records[19];
    for (uint32_t i = 0; i < 19; ++i) {
        charges[i].setAbilityName(kMaxChargeSlots[i]);
        charges[i].setAdd(extra);
        // The list is built from pointers into charges, so that array has to stay in place until
        // the append below is done.
        records[i] = &charges[i];
    }
    BehaviorList::appendMaxCharges19(script->mBlocks, records);
}

// One builder covers four definitions that differ only in name and masks. Mastery 003 excludes
// kDamageNotOwn and asks for nothing else, while 005 and the two affinities each require one bit.
// The bonus is slot 8 of the definition's own row.
template <const char* Name, uint64_t AllOf, uint64_t NoneOf>
void buildDamageMastery(G::CBuff* buff)
{
    mastery(buff);
    if (G::BuffScript* script = handler(buff, preDamage(AllOf, 0, NoneOf, true, false)))
        script->addBlocks(damageBonus(HeroPowerFrame::slotOf(Name, 8)));
}

void buildAbilityHit(G::CBuff* buff)
{
    mastery(buff);
    // One handler serves both abilities, since the special and tool bits share a mask.
    if (G::BuffScript* script = handler(buff, dealtDamage(0, kDamageSpecial | kDamageTool, 0)))
        script->addBlocks(extraHit(HeroPowerFrame::slotOf(kAbilityHit, 8)));
}

void buildComboOnAbilities(G::CBuff* buff)
{
    mastery(buff);
    const G::ApplyBuffParams tracker = onBearer(kComboTracker);
    // The trigger takes a single ability name, so each ability gets its own handler; both apply
    // the same tracker record.
    for (const char* ability : {"special", "tool"})
        add(handler(buff, G::AbilityActivateTrigger(ability)), "BB_ApplyBuff", &tracker);
}

void buildBossMastery(G::CBuff* buff)
{
    mastery(buff);
    const float bonus = HeroPowerFrame::slotOf(kBossMastery, 8);
    if (G::BuffScript* script = handler(buff, preDamage(0, 0, kDamageNotOwn, true, false)))
        script->addBlocks(ifBlock(FunctionCondition::create(&targetIsBossLike), damageBonus(bonus), {}));
}

// The tool refund of the amount in every tool slot; the HUD hears the plain
// tool only.
void appendToolRefund(G::CBuff* buff, G::ValueWord (*amount)(G::EvalContext&))
{
    // The refund waits for this named event and not for a damage trigger, so the string must stay
    // equal to the name the event is raised under.
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("Buff_Vonnel_CooldownOnAttack_Instance_Triggered"));
    if (!script)
        return;
    BehaviorList::appendToolRefills(script->mBlocks, callbackValue(amount));
}

void buildRefundMastery(G::CBuff* buff)
{
    mastery(buff);
    // Passed as a function, not a number, because the amount includes a factor that depends on the
    // bearer.
    appendToolRefund(buff, &toolRefundAmount);
}

template <const char* Event>
BuildingBlockList buffEvent()
{
    G::CustomBuffEventParams event;
    // The event record carries the hash of the name, so a misspelt name still compiles and simply
    // matches no listener.
    event.mEvent = hashFnv1a(Event);
    event.mTarget = kTargetBearer;
    return blocks("BB_CustomBuffEvent", &event);
}

constexpr char kDashStart[] = "OnDashStart";
constexpr char kDashEnd[] = "OnDashEnd";

void buildSpecialAsDash(G::CBuff* buff)
{
    mastery(buff);
    // Counting the special as a dash takes two parts. This one marks the damage before it is
    // dealt, so that effects looking for dash damage accept it; the handlers below cover effects
    // that listen for the dash itself.
    if (G::BuffScript* script = handler(buff, preDamage(kDamageSpecial, 0, 0, true, false))) {
        G::CallbackBlockParams mark{&markSpecialAsDash};
        add(script, "BB_Callback", &mark);
    }
    // Start and end are forwarded as a pair. With only the start, a listener would be told of a
    // dash that never finishes.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("OnSpecialStart")))
        script->addBlocks(buffEvent<kDashStart>());
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("OnSpecialEnd")))
        script->addBlocks(buffEvent<kDashEnd>());
}

// Adapts the float factor to the callback signature, so it is read at the moment of healing and
// not when the buff is built.
G::ValueWord healFactor(G::EvalContext& context)
{
    return G::ValueWord::ofFloat(RunModifiers::plunderedPizzaFactor(context));
}

void buildRoomHeal(G::CBuff* buff)
{
    partnerPower(buff);
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("HeroCustomEvent_NewRoomEntered"));
    if (!script)
        return;
    G::PfxParams effect;
    effect.setPath(kHealEffect).setJoint("Chest");
    effect.mExtraFlag = 0;
    G::BuffModifyResourceParams heal;
    heal.mTargets = kTargetBearer;
    heal.mAttributeIndex = kAttributeHealth;
    heal.mAmount.setCallback(&UpgradeValues::jexamundeSavorTheFlavor);
    heal.mFactor.setCallback(&healFactor);
    BuildingBlockList then;
    HeroBlockLists::appendNamedBlocks(then, {{"BB_PlayPfx", &effect}, {"BB_ModifyResource", &heal}});
    // The effect and the heal sit in the same branch, so a hero who cannot be healed sees no
    // healing effect either.
    script->addBlocks(ifBlock(FunctionCondition::create(&canHealOnRoomEntry), std::move(then), {}));
}

void buildToolRefundPower(G::CBuff* buff)
{
    partnerPower(buff);
    appendToolRefund(buff, &UpgradeValues::jexamunde2Group4);
}

// Not const, because linking takes a span of mutable records. It stands above gLinker since
// objects in one source file are initialised in order of definition, and the linker's constructor
// uses this table.
G::BuffDefinitionRecord gBuffs[] = {
    {kAlternatePayload, &buffThunk<&buildAlternatePayload>, nullptr},
    {kAlternateHit, &buffThunk<&buildAlternateHit>, nullptr},
    {kToolCharges, &buffThunk<&buildToolCharges>, nullptr},
    {kDamageMastery, &buffThunk<&buildDamageMastery<kDamageMastery, 0, kDamageNotOwn>>, nullptr},
    {kAbilityHit, &buffThunk<&buildAbilityHit>, nullptr},
    {kSpecialDamage, &buffThunk<&buildDamageMastery<kSpecialDamage, kDamageSpecial, 0>>, nullptr},
    {"Buff_Mastery_Jexamunde_006", &buffThunk<&buildComboOnAbilities>, nullptr},
    {kBossMastery, &buffThunk<&buildBossMastery>, nullptr},
    {kRefundMastery, &buffThunk<&buildRefundMastery>, nullptr},
    {"Buff_Mastery_Jexamunde_009", &buffThunk<&buildSpecialAsDash>, nullptr},
    {kOozeAffinity, &buffThunk<&buildDamageMastery<kOozeAffinity, kDamageOoze, 0>>, nullptr},
    {kElectricAffinity, &buffThunk<&buildDamageMastery<kElectricAffinity, kDamageElectric, 0>>, nullptr},
    {"Buff_BroPower_Jexamunde_001", &buffThunk<&buildRoomHeal>, nullptr},
    {"Buff_BroPower_Jexamunde_002", &buffThunk<&buildToolRefundPower>, nullptr},
};

// Constant-initialised, so it is already false when gLinker's constructor runs.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

bool targetIsBossLike(G::EvalContext& context) { return HeroPowerFrame::isBossLike(context.mpFirstActor); }

G::ValueWord toolRefundAmount(G::EvalContext& context)
{
    // The row is read on each call. With a slot value of 10 and a factor of 1.5, the refund is 15.
    const float amount = HeroPowerFrame::slotOf(kRefundMastery, 16);
    return G::ValueWord::ofFloat(amount * RunModifiers::utilityFactor(context.getBearer()));
}

// One copy of the mark: the same as Zevrakin's.
void markSpecialAsDash(G::EvalContext& context) { ZevrakinPowers::markSpecialAsDash(context); }

bool canHealOnRoomEntry(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    const auto* attributes = bearer ? G::findChild<G::CAttributeSet>(bearer) : nullptr;
    // A missing bearer leaves attributes null and ends here too. Health 100 of 100 gives false; 80
    // of 100 goes on to the room test.
    if (!attributes || attributes->getValue(kAttributeHealth) >= attributes->getValue(kAttributeHealthMax))
        return false;
    // The next room is looked up only when the current entry has type 2; in a room of another type
    // a hurt hero can be healed whatever follows.
    return !(RoomQueries::currentEntry().mRoomType == 2 && RoomQueries::isNextBreakRoom());
}

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, {}, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the linking call, so a second call, from the static object or from outside,
    // returns without linking the records again.
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::JexamundePowers
