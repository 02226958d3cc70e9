// The ability announcements, the element hand effects, the element-effect
// controllers and the combo trackers of the hero core buff file.
#include "Common/Behaviors/HeroCore/AbilityEffects.h"

#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"

#include <string>

namespace Kiv::Solvane::HeroCore {

namespace G = Kiv::Gameplay;
using namespace Build;
using Kiv::Base::hashFnv1a;

// Rows are read by element index, so their order must follow the index constants: buildHandEffect
// for kFire takes whatever stands in row kFire. The word is also the tail of the effect buff's
// name, and the number is what the sound parameter receives. The two astral rows share one effect
// and differ by colour.
const ElementEntry kElements[kElementCount] = {
    {"Water", 1, "build://Effects/Common/Water/Water_Attack/Water_Attack.pfx", 0xff997f33},
    {"Fire", 2, "build://Effects/Common/Fire/Fire_Attack/Fire_Attack.pfx", 0xff0c3fff},
    {"Zhelk", 3, "build://Effects/Common/Energy/Energy_Attack/Energy_Attack.pfx", 0xffff7f19},
    {"Ninja", 4, "build://Effects/Common/Ninja/Ninja_Attack/Ninja_Attack.pfx", 0xff191919},
    {"AstralDark", 5, "build://Effects/Common/Fire/Fire_Astral_Attack/Fire_Astral_Attack.pfx", 0xffff1466},
    {"AstralLight", 6, "build://Effects/Common/Fire/Fire_Astral_Attack/Fire_Astral_Attack.pfx", 0xff007fcc},
    {"Ooze", 7, "build://Effects/Common/Ooze/Ooze_Attack/Ooze_Attack.pfx", 0xff7f00ff},
};

// The table holds the event hashes as plain numbers; these checks tie each to its readable name,
// so changing one side alone stops the build instead of leaving a listener waiting for an event
// that is never raised.
static_assert(hashFnv1a("primaryAttackStart") == kKindEvents[kKindPrimary].mStart);
static_assert(hashFnv1a("primaryAttackEnd") == kKindEvents[kKindPrimary].mEnd);
static_assert(hashFnv1a("finalStrikeStart") == kKindEvents[kKindStrike].mStart);
static_assert(hashFnv1a("finalStrikeEnd") == kKindEvents[kKindStrike].mEnd);
static_assert(hashFnv1a("toolStart") == kKindEvents[kKindTool].mStart);
static_assert(hashFnv1a("toolEnd") == kKindEvents[kKindTool].mEnd);
static_assert(hashFnv1a("specialStart") == kKindEvents[kKindSpecial].mStart);
static_assert(hashFnv1a("specialEnd") == kKindEvents[kKindSpecial].mEnd);
static_assert(hashFnv1a("dashStart") == kKindEvents[kKindDash].mStart);
static_assert(hashFnv1a("dashEnd") == kKindEvents[kKindDash].mEnd);

namespace {

// Holds element indices in the order they are tried. Each element must appear: a shorter list
// would still compile, with zeros filling the tail, and the one left out would never match.
constexpr uint32_t kMatchOrder[kElementCount] = {kWater, kOoze, kFire, kZhelk, kNinja, kAstralDark, kAstralLight};
constexpr const char* kHands[2] = {"AttackPowersL", "AttackPowersR"};
constexpr float kHandRadius = 0.5f;
constexpr int32_t kHandOption = 3;
constexpr const char* kGlobalParameterEvent = "event:/DEBUG/DEBUG_PARAMETER_GLOBAL";

// One row per ability kind, read by the kind's index. Strike, tool, special and dash share a
// family, so for the same element they apply and cancel the same buff name; primary has its own.
struct KindController {
    const char* mpGlobalParameter;
    const char* mpEffectFamily; // the effect buff's name without the element word
};
constexpr KindController kControllers[kAbilityKindCount] = {
    {"PARAM_PRIMARY_GLOBAL", "Buff_PrimaryEffect_"}, {"PARAM_STRIKE_GLOBAL", "Buff_AbilityEffect_"},
    {"PARAM_TOOL_GLOBAL", "Buff_AbilityEffect_"},    {"PARAM_SPECIAL_GLOBAL", "Buff_AbilityEffect_"},
    {"PARAM_DASH_GLOBAL", "Buff_AbilityEffect_"},
};
// The slot ids whose start sets the sound parameter (the strike has none).
constexpr const char* kSlots[kAbilityKindCount] = {"primary", nullptr, "tool", "special", "dash"};

// Adds a block to the given trigger's script, so the event goes out when that trigger fires, not
// while the buff is being built.
void raiseOnBearer(G::BuffScript* script, uint32_t event)
{
    G::CustomBuffEventParams params;
    params.mEvent = event;
    params.mTarget = kTargetBearer;
    add(script, "BB_CustomBuffEvent", &params);
}

} // namespace

// Takes the hash of an element's word and answers its index in kElements, not its place in the
// search order. With no match it answers kElementCount, one past the last row, so callers must
// test the result before indexing.
uint32_t matchElement(uint32_t wordHash)
{
    for (uint32_t element : kMatchOrder)
        if (hashFnv1a(kElements[element].mpWord) == wordHash)
            return element;
    return kElementCount;
}

// Faint effects get 0.3, except the ooze at 0.2; the full form is 1.0 for each element.
float handEffectAlpha(uint32_t element, bool faint)
{
    if (!faint)
        return 1.0f;
    return element == kOoze ? 0.2f : 0.3f;
}

// Brackets an ability of one kind with a start event on apply and an end event on expiry. These
// are the events buildEffectController listens for, so the hand effects follow this buff's
// lifetime on the bearer.
template <uint32_t Kind>
void buildTriggerBuff(G::CBuff* buff)
{
    static_assert(Kind < kAbilityKindCount);
    if (!buff)
        return;
    raiseOnBearer(handler(buff, G::OnApplyTrigger()), kKindEvents[Kind].mStart);
    raiseOnBearer(handler(buff, G::OnEndTrigger()), kKindEvents[Kind].mEnd);
}

// Element and strength are template arguments because a builder receives nothing but the buff.
// Both hands' effects go into the same while-active script, one block per hand.
template <uint32_t ElementIndex, bool Faint>
void buildHandEffect(G::CBuff* buff)
{
    static_assert(ElementIndex < kElementCount);
    if (!buff)
        return;
    G::BuffScript* script = handler(buff, G::WhileActiveTrigger());
    const ElementEntry& element = kElements[ElementIndex];
    for (const char* hand : kHands) {
        G::PfxParams params;
        params.setPath(element.mpEffect).setJoint(hand).setFollow(true);
        params.setRadius(kHandRadius).setColor(element.mColour).setAlpha(handEffectAlpha(ElementIndex, Faint));
        params.setDuration(-1.0f).setSortValue(kHandOption);
        add(script, "BB_PlayPfx", &params);
    }
}

// Ties one element to one ability kind. For primary and "Fire", PARAM_PRIMARY_GLOBAL is set to 2,
// and Buff_PrimaryEffect_Fire is applied at primaryAttackStart and cancelled at primaryAttackEnd.
template <uint32_t Kind>
void buildEffectController(G::CBuff* buff)
{
    static_assert(Kind < kAbilityKindCount);
    if (!buff)
        return;
    // The third integer parameter carries the hash of the element's word. The cast restores the
    // unsigned value, as a hash with its top bit set reads as negative in a signed integer. An
    // unknown word leaves the buff without any handlers from here.
    const uint32_t element = matchElement(uint32_t(buff->getIntParam3()));
    if (element >= kElementCount)
        return;

    // 1: the kind's sound parameter takes the element's number.
    G::BuffScript* sound = kSlots[Kind] ? handler(buff, G::AbilityActivateTrigger::fromHash(hashFnv1a(kSlots[Kind])))
                                        : handler(buff, G::CustomEventTrigger::fromHash(kKindEvents[Kind].mStart));
    // The strike has no slot id, so its sound waits for the start event; the other kinds set
    // theirs when the ability in their slot activates.
    G::SoundParams soundParams;
    soundParams.setFMODEventPath(kGlobalParameterEvent);
    soundParams.addGlobalParameter(kControllers[Kind].mpGlobalParameter, float(kElements[element].mNumber));
    add(sound, "BB_Sound2D", &soundParams);

    // 2 and 3: the element's hand effects while an ability of the kind runs.
    const std::string effect = std::string(kControllers[Kind].mpEffectFamily) + kElements[element].mpWord;
    G::ApplyBuffParams apply = applyRecord(effect.c_str(), -1.0f, kTargetBearer);
    add(handler(buff, G::CustomEventTrigger::fromHash(kKindEvents[Kind].mStart)), "BB_ApplyBuff", &apply);
    G::CancelBuffParams cancel;
    // Hashed from the same string the apply was given, so the end event targets exactly the buff
    // the start event put on. Building the two names separately would risk effects that outlast
    // the ability.
    cancel.mBuff = hashFnv1a(effect.c_str());
    cancel.mMode = 1;
    cancel.mTarget = kTargetBearer;
    add(handler(buff, G::CustomEventTrigger::fromHash(kKindEvents[Kind].mEnd)), "BB_CancelBuff", &cancel);
}

// The work happens on reapplication: applying the tracker again while it is up runs the expand
// block, with a null record for its defaults.
void buildComboTracker(G::CBuff* buff)
{
    if (buff)
        add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

// The template bodies live in this source file, so other sources can link just the forms listed
// here. A new kind needs a trigger and a controller line; a new element needs both hand-effect
// lines, full and faint.
template void buildTriggerBuff<kKindPrimary>(G::CBuff*);
template void buildTriggerBuff<kKindStrike>(G::CBuff*);
template void buildTriggerBuff<kKindTool>(G::CBuff*);
template void buildTriggerBuff<kKindSpecial>(G::CBuff*);
template void buildTriggerBuff<kKindDash>(G::CBuff*);
template void buildEffectController<kKindPrimary>(G::CBuff*);
template void buildEffectController<kKindStrike>(G::CBuff*);
template void buildEffectController<kKindTool>(G::CBuff*);
template void buildEffectController<kKindSpecial>(G::CBuff*);
template void buildEffectController<kKindDash>(G::CBuff*);
template void buildHandEffect<kWater, false>(G::CBuff*);
template void buildHandEffect<kWater, true>(G::CBuff*);
template void buildHandEffect<kFire, false>(G::CBuff*);
template void buildHandEffect<kFire, true>(G::CBuff*);
template void buildHandEffect<kZhelk, false>(G::CBuff*);
template void buildHandEffect<kZhelk, true>(G::CBuff*);
template void buildHandEffect<kNinja, false>(G::CBuff*);
template void buildHandEffect<kNinja, true>(G::CBuff*);
template void buildHandEffect<kAstralDark, false>(G::CBuff*);
template void buildHandEffect<kAstralDark, true>(G::CBuff*);
template void buildHandEffect<kAstralLight, false>(G::CBuff*);
template void buildHandEffect<kAstralLight, true>(G::CBuff*);
template void buildHandEffect<kOoze, false>(G::CBuff*);
template void buildHandEffect<kOoze, true>(G::CBuff*);

} // namespace Kiv::Solvane::HeroCore
