/*
 * Replaces the factories of the known timeline element kinds with recorders, so a built timeline
 * can be turned into stable text. When a builder adds an element, recordKind turns its parameter
 * record into a string through describe, creates a plain mark-finished element in its place and
 * stores key and text in gRecorded under that element's address. The listing functions then walk a
 * timeline and look each element up there. registerRecorders must therefore run before the
 * timelines are built, and elements made any other way list as "?".
 */
#include "Common/Tests/TimelineKindRecorder.h"

#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/BlockParams.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/ValueSource.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <utility>

namespace Kiv::Testing::TimelineKinds {

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// Every element kind the enemy timelines use, by name.
constexpr const char* kKindNames[] = {
    "AB_LockMovement",  "AB_LockAbilities", "AB_SetFacingDirection", "AB_ShaderFlash",     "AB_Sound3D",
    "AB_PlayAnimation", "AB_PlayPfx",       "AB_Time",               "AB_Callback",        "AB_ApplyBuff",
    "AB_If",            "AB_BehaviorList",  "AB_SpawnActor",         "AB_ShootProjectile", "AB_ClearSelection",
    "AB_SelectActorsFromFilter", "AB_QueueAbility", "AB_Teleport", "AB_Dash", "AB_ResetDeathSink",
    "AB_HideMesh", "AB_ScaleActor", "AB_ShakeCamera", "AB_CustomBuffEvent", "AB_DestroyActor",
    "AB_CancelBuff", "AB_DealDamage", "AB_DeathSink", "AB_SelectMyself", "AB_ShakeMesh",
    "AB_TriggerCustomLevelEvent", "AB_DelayUntil", "AB_ModifyInt", "AB_ModifyFloat",
};
// These three kinds have no entry in kKindNames, so they are known by key alone: registerAll
// registers them one by one and kindName spells out their names.
constexpr uint32_t kAddTargetKey = 0x54948bc0;
constexpr uint32_t kAddOwnerKey = 0x4a8c68cf;
constexpr uint32_t kMarkFinishedKey = 0x070d5a01;

// The text is fixed when the element is created, so later changes to the parameter record do not
// show in a listing.
struct Recorded {
    uint32_t mKey;
    std::string mRecord;
};
// Keyed by address and not owning the elements. An entry stays after its element is destroyed,
// until forget or registerRecorders clears the map or a new recorded element at the same address
// overwrites it.
std::map<const G::TimelineElement*, Recorded> gRecorded;

// Turns a parameter value into text: "-" for none, "callback" for one worked out at run time,
// otherwise the constant. The caller must say when the word is an integer, because the default
// reads it as a float.
std::string number(const G::TypedValue32& value, bool integer = false)
{
    if (value.kind() == G::kValueNone)
        return "-";
    // None has to be tested first: whatever else is not a constant ends up here and would be
    // listed as "callback".
    if (value.kind() != G::kValueConstant)
        return "callback";
    // Large enough for both forms: an int takes at most 11 characters, and %g keeps six
    // significant digits, so 0.1f prints as "0.1" and not as its longer double expansion.
    char text[32];
    const G::ValueWord word{value.constant(), 0};
    if (integer)
        std::snprintf(text, sizeof text, "%d", int(word.asInt()));
    else
        std::snprintf(text, sizeof text, "%g", double(word.asFloat()));
    return text;
}

// The arguments go through C varargs, so callers cast enums, bools and narrow integers to int,
// floats to double, and pass strings as c_str(). A temporary string in the argument list lives
// until the call has returned, which keeps those pointers valid.
std::string format(const char* pattern, auto... values)
{
    // Longer text is cut to 511 characters without an error.
    char text[512];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// Each element of a nested list: its kind, and its record in brackets.
template <class List>
std::string nested(const List& list)
{
    // Each entry brings its own leading space, so the caller puts a word directly in front: "then"
    // becomes "then LockMovement [lock] Teleport". The children's stored text is reused, not
    // described again, so they must have been recorded before their parent; deeper lists are
    // already inside that text.
    std::string out;
    for (const G::TimelineElement* e = list.mpFirst; e; e = e->mpNext) {
        const std::string record = recordOf(e);
        out += " " + kindOf(e) + (record.empty() ? "" : " [" + record + "]");
    }
    return out;
}

// The key alone decides which type the untyped record is cast to, and the compiler cannot check
// that choice: a branch must name the type the builders really pass for that kind. Kinds without a
// branch, such as AB_Teleport or AB_ModifyFloat, give an empty text and are listed by name only.
std::string describe(uint32_t key, const void* record)
{
    // Some elements may be created without a record; the branches below all dereference it.
    if (!record)
        return "";
    if (key == hashFnv1a("AB_ApplyBuff")) {
        const auto& p = *static_cast<const G::ApplyBuffParams*>(record);
        // A buff that is not a constant prints as 0x00000000. For the data key only its presence
        // is listed, as "data" or "-".
        return format("buff 0x%08x duration %s target %d fourth %s seventh %s track %d floats %s %s %s ints %s %s "
                      "%s",
                      p.mBuff.kind() == G::kValueConstant ? p.mBuff.constant() : 0u, number(p.mDuration).c_str(),
                      int(p.mTarget), number(p.mIntParam1, true).c_str(), number(p.mIntParam4, true).c_str(),
                      int(p.mbTrackApplied), number(p.mFloatParam1).c_str(), number(p.mFloatParam2).c_str(),
                      number(p.mFloatParam3).c_str(), number(p.mIntParam2, true).c_str(),
                      number(p.mIntParam3, true).c_str(), p.mDataKey ? "data" : "-");
    }
    if (key == hashFnv1a("AB_LockMovement")) {
        const auto& p = *static_cast<const G::LockMovementElementParams*>(record);
        return std::string(p.mbLock ? "lock" : "unlock") + (p.mbMovementOnly ? " movement only" : "");
    }
    if (key == hashFnv1a("AB_LockAbilities"))
        return static_cast<const G::LockAbilitiesElementParams*>(record)->mbLock ? "lock" : "unlock";
    if (key == hashFnv1a("AB_SetFacingDirection")) {
        const auto& p = *static_cast<const G::FacingParams*>(record);
        // The four options print as one run of digits in the order A to D: "options 1010" means A
        // and C are set.
        return format("mode %d options %d%d%d%d", int(p.mMode), int(p.mbOptionA), int(p.mbOptionB), int(p.mbOptionC),
                      int(p.mbOptionD));
    }
    if (key == hashFnv1a("AB_ShaderFlash")) {
        const auto& p = *static_cast<const G::ShaderFlashParams*>(record);
        return format("timing %g %g %g from %g %g %g to %g %g %g", double(p.mDuration), double(p.mStartValue),
                      double(p.mEndValue), double(p.mStartColour.x), double(p.mStartColour.y),
                      double(p.mStartColour.z), double(p.mEndColour.x), double(p.mEndColour.y),
                      double(p.mEndColour.z));
    }
    if (key == hashFnv1a("AB_QueueAbility")) {
        const auto& p = *static_cast<const G::QueueAbilityBlockParams*>(record);
        return format("ability 0x%08x fallback %u range %s", p.mAbility, unsigned(p.mFallback),
                      number(p.mRange).c_str());
    }
    if (key == hashFnv1a("AB_Time")) {
        const auto& p = *static_cast<const G::ValueSource*>(record);
        // Only the presence of a factor is noted: a constant 0.2 with a factor gives "seconds 0.2
        // scaled".
        return "seconds " + number(p.mValue) + (p.mFactor.isSet() ? " scaled" : "");
    }
    if (key == hashFnv1a("AB_DelayUntil")) {
        const auto& p = *static_cast<const G::DelayUntilParams*>(record);
        // The predicate is reduced to 0 or 1, since a function's address can change from build to
        // build and would spoil a comparison with a golden file.
        return format("movement %d predicate %d limit %s", int(p.mbWaitForMovement), p.mpfnPredicate ? 1 : 0,
                      number(p.mTimeLimit).c_str());
    }
    if (key == hashFnv1a("AB_ScaleActor"))
        return format("scale %g", double(static_cast<const G::ScaleParams*>(record)->mScale));
    if (key == hashFnv1a("AB_HideMesh")) {
        const auto& p = *static_cast<const G::HideMeshParams*>(record);
        return format("visible %d undo %d", int(p.mFirst), int(p.mSecond));
    }
    if (key == hashFnv1a("AB_ShakeCamera")) {
        const auto& p = *static_cast<const G::ShakeCameraParams*>(record);
        return format("mode %u kind %u values %g %g %g %g tier %u", p.mMode, p.mShakeKind, double(p.mValues[0]),
                      double(p.mValues[1]), double(p.mValues[2]), double(p.mValues[3]), p.mPresetTier);
    }
    if (key == hashFnv1a("AB_Sound3D")) {
        const auto& p = *static_cast<const G::SoundParams*>(record);
        // Only the first event path is listed. The "-" also keeps a null pointer away from %s.
        return format("%s flags 0x%02x%s", p.mpEventPaths[0] ? p.mpEventPaths[0] : "-", int(p.mFlags),
                      p.mbStopAtFinish ? " stop" : "");
    }
    if (key == hashFnv1a("AB_PlayPfx")) {
        const auto& p = *static_cast<const G::PfxParams*>(record);
        return format("%s joint %s flags 0x%02x colour %d %d %d scale %s duration %s speed %s",
                      p.mpPath ? p.mpPath : "-", p.mpJoint ? p.mpJoint : "-", int(p.mFlags), int(p.mColor[0]),
                      int(p.mColor[1]), int(p.mColor[2]), number(p.mScale).c_str(), number(p.mDuration).c_str(),
                      number(p.mSpeed).c_str());
    }
    if (key == hashFnv1a("AB_PlayAnimation")) {
        const auto& p = *static_cast<const G::PlayAnimationParams*>(record);
        return format("animation 0x%08x speed %s", p.mAnimation.kind() == G::kValueConstant ? p.mAnimation.constant() : 0u,
                      number(p.mSpeed).c_str());
    }
    if (key == hashFnv1a("AB_SpawnActor")) {
        const auto& p = *static_cast<const G::AbilitySpawnActorParams*>(record);
        // Both a missing actor and one given by callback are listed as "-"; only a constant has a
        // value to print here.
        const bool named = p.mActor.kind() == G::kValueConstant;
        return format("archetype 0x%08x actor %s flags 0x%x", p.mArchetype,
                      named ? format("0x%08x", uint32_t(p.mActor.constant())).c_str() : "-", p.mFlags);
    }
    if (key == hashFnv1a("AB_CustomBuffEvent")) {
        const auto& p = *static_cast<const G::CustomBuffEventParams*>(record);
        return format("event 0x%08x target %d", p.mEvent, int(p.mTarget));
    }
    if (key == hashFnv1a("AB_TriggerCustomLevelEvent")) {
        const auto& p = *static_cast<const G::CustomLevelEventParams*>(record);
        return format("event 0x%08x", p.mEvent.kind() == G::kValueConstant ? p.mEvent.constant() : 0u);
    }
    if (key == hashFnv1a("AB_DestroyActor"))
        return format("selector %d", *static_cast<const int32_t*>(record));
    // In the text, "a" is mRadius and "b" is mHeight.
    if (key == hashFnv1a("AB_ShootProjectile")) {
        const auto& p = *static_cast<const G::ShootProjectileParams*>(record);
        return format("shot 0x%08x locator 0x%08x aim %d a %s b %s",
                      p.mShot.kind() == G::kValueConstant ? p.mShot.constant() : 0u,
                      p.mLaunchLocator.kind() == G::kValueConstant ? p.mLaunchLocator.constant() : 0u,
                      int(p.mAimMode), number(p.mRadius).c_str(), number(p.mHeight).c_str());
    }
    if (key == hashFnv1a("AB_CancelBuff")) {
        const auto& p = *static_cast<const G::CancelBuffParams*>(record);
        return format("buff 0x%08x mode %d target %d", p.mBuff, int(p.mMode), int(p.mTarget));
    }
    if (key == hashFnv1a("AB_DealDamage")) {
        const auto& p = *static_cast<const Kiv::Solvane::DealDamageParams*>(record);
        // The flags are widened to unsigned long long to match %llx; a narrower argument would not
        // fit the format.
        return format("amount %s multiplier %s flags 0x%llx targets %d", number(p.mAmount).c_str(),
                      number(p.mMultiplier).c_str(), static_cast<unsigned long long>(p.mDamageFlags),
                      int(p.mTargetChoice));
    }
    if (key == hashFnv1a("AB_ShakeMesh")) {
        const auto& p = *static_cast<const G::ShakeMeshParams*>(record);
        return format("shake %g %g %g", double(p.mValues[0]), double(p.mValues[1]), double(p.mValues[2]));
    }
    if (key == hashFnv1a("AB_DeathSink")) {
        const auto& p = *static_cast<const G::DeathSinkParams*>(record);
        return format("depth %g seconds %g", double(p.mDepth), double(p.mDuration));
    }
    if (key == hashFnv1a("AB_If")) {
        const auto& p = *static_cast<const G::AbilityIfParams*>(record);
        std::string out = "then" + nested(p.mThen);
        // An empty else list is left out, so its absence in the text means that there was nothing
        // in it.
        if (p.mElse.mpFirst)
            out += " else" + nested(p.mElse);
        // Only a CompareCondition is spelled out, for example "then LockMovement [lock] when
        // callback op 0 1". With another condition type, or none, the cast gives null and the text
        // ends after the lists.
        if (const auto* compare = dynamic_cast<const G::CompareCondition*>(p.mpCondition))
            out += format(" when %s op %d %s", number(compare->mValue, true).c_str(), int(compare->mOp),
                          number(compare->mReference, true).c_str());
        return out;
    }
    if (key == hashFnv1a("AB_ModifyInt")) {
        const auto& p = *static_cast<const G::AbilityModifyVariableParams*>(record);
        // Printed as a signed 64-bit integer without going through number, so an unset value also
        // reads "callback" here, not "-".
        const bool constant = p.mValue.kind() == G::kValueConstant;
        return format("variable 0x%08x scope %d operation %d value %s", p.mNameHash, int(p.mScope), int(p.mOperation),
                      constant ? std::to_string(int64_t(p.mValue.constant())).c_str() : "callback");
    }
    if (key == hashFnv1a("AB_BehaviorList")) {
        // The record is the list itself, with no parameter struct around it.
        const auto& p = *static_cast<const G::TimelineElementList*>(record);
        return "list" + nested(p);
    }
    return "";
}

// A factory receives only the record, not the key it was registered under. Making the key a
// template argument gives each kind its own function that knows which kind it stands for.
template <uint32_t Key>
G::TimelineElement* recordKind(const void* record)
{
    // Described first: the element's own record is moved from afterwards.
    std::string text = describe(Key, record);
    // The same element type is made whatever the kind, so the timeline has a real element to link
    // while the true kind exists only in gRecorded.
    G::TimelineElement* element = G::createMarkFinishedElement(nullptr);
    // A failed creation is passed on as null and leaves no entry. Assigning, where an insert would
    // keep the old value, replaces an entry left by an earlier element at this address.
    if (element)
        gRecorded[element] = {Key, std::move(text)};
    return element;
}

template <size_t... I>
void registerAll(std::index_sequence<I...>)
{
    // The keys must be compile-time constants to serve as template arguments below. A name added
    // to kKindNames is registered without further change; its parameters appear only once describe
    // has a branch for it.
    constexpr uint32_t keys[] = {hashFnv1a(kKindNames[I])...};
    (G::registerTimelineElement(keys[I], &recordKind<keys[I]>), ...);
    G::registerTimelineElement(kAddTargetKey, &recordKind<kAddTargetKey>);
    G::registerTimelineElement(kAddOwnerKey, &recordKind<kAddOwnerKey>);
    G::registerTimelineElement(kMarkFinishedKey, &recordKind<kMarkFinishedKey>);
}

} // namespace

void registerRecorders()
{
    registerAll(std::make_index_sequence<std::size(kKindNames)>());
    gRecorded.clear();
}

// Drops the texts only, not the elements. After this, elements recorded earlier list as "?" with
// no record.
void forget() { gRecorded.clear(); }

std::string kindName(uint32_t key)
{
    // Hashes the names again until one matches. Skipping three characters relies on each name
    // starting with "AB_": "AB_Dash" gives "Dash".
    for (const char* name : kKindNames)
        if (hashFnv1a(name) == key)
            return name + 3;
    if (key == kAddTargetKey)
        return "AddTargetToSelection";
    if (key == kMarkFinishedKey)
        return "MarkFinished";
    return key == kAddOwnerKey ? "AddOwnerToSelection" : "?";
}

std::string kindOf(const G::TimelineElement* element)
{
    const auto found = gRecorded.find(element);
    return found == gRecorded.end() ? "?" : kindName(found->second.mKey);
}

std::string recordOf(const G::TimelineElement* element)
{
    const auto found = gRecorded.find(element);
    return found == gRecorded.end() ? "" : found->second.mRecord;
}

// Gives 0 for an element that was not recorded, so callers can compare keys without a separate
// lookup.
uint32_t keyOf(const G::TimelineElement* element)
{
    const auto found = gRecorded.find(element);
    return found == gRecorded.end() ? 0 : found->second.mKey;
}

std::vector<std::string> kinds(const G::Timeline& list)
{
    std::vector<std::string> out;
    for (const G::TimelineElement* e = list.mpFirst; e; e = e->mpNext)
        out.push_back(kindOf(e));
    return out;
}

// One line for each top-level element. Nested lists add no lines of their own, as their contents
// stand in brackets within the parent's record.
std::vector<std::string> lines(const G::Timeline& list)
{
    std::vector<std::string> out;
    for (const G::TimelineElement* e = list.mpFirst; e; e = e->mpNext) {
        const std::string record = recordOf(e);
        // The space is added only when there is a record, so a kind without one, such as
        // "Teleport", has no trailing blank.
        out.push_back(kindOf(e) + (record.empty() ? "" : " " + record));
    }
    return out;
}

} // namespace Kiv::Testing::TimelineKinds
