// The ThornKeep spawn and despawn unit: its table in link order, the
// standard spawn and the element appenders the spawns and despawns are
// written in.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/ValueSource.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include <iterator>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace ThornKeep {

namespace {


constexpr uint32_t kSelectCaster = 0x4a8c68cf; // AB_AddOwnerToSelection
constexpr uint32_t kScaleActor = G::AB_ScaleActor::kHash;
constexpr uint32_t kSpawnActor = hashFnv1a("AB_SpawnActor");
constexpr uint32_t kGenericActor = 0x4e71799a; // "*GenericActor*"
constexpr const char* kSmokeSound = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Smoke";
constexpr uint32_t kSpawnAnimation = hashFnv1a("spawn");
constexpr uint32_t kDespawnAnimation = hashFnv1a("despawn_smokebomb");
// Seconds between the landing dust and the unlock. The GrimVelk spawn shares this value through
// appendLanding, so changing it here changes both units.
constexpr float kFreeAfterLanding = 0.4f;

// Appends one element and passes on the number added, which the callers sum into their own return
// values. A null record is passed for elements that need no settings.
uint32_t append(Timeline& list, uint32_t kind, const void* record)
{
    return AttackStep::appendTimelineElements(list, AttackStep::ElementRecord{kind, record});
}

// Walks the whole list, so the cost grows with its length. An empty list gives 0.
uint32_t count(const Timeline& list)
{
    uint32_t n = 0;
    for (const G::TimelineElement* e = list.mpFirst; e; e = e->mpNext)
        ++n;
    return n;
}

// The owner's pfx at its origin: not following, killed at its end.
G::PfxParams originEffect(const char* path, bool parentToActor)
{
    G::PfxParams pfx;
    pfx.setPath(path);
    pfx.setAttachOrigin().setFollow(false).setParentToActor(parentToActor).setKillAtEnd(true);
    return pfx;
}

} // namespace

// Every buff here gets one stack and a duration scale of 1.0. The fourth argument lands in
// mIntParam1, which is how a spawn's variant reaches its warning buff. The seventh is written to
// mIntParam4 only when it is not zero, so 0 leaves that parameter at its default.
G::ApplyBuffParams buffRecord(const char* buff, uint8_t target, float seconds, int32_t fourth, uint32_t seventh)
{
    G::ApplyBuffParams apply(buff);
    apply.mDuration = G::makeFloatValue(seconds);
    apply.mDurationScale = G::makeFloatValue(1.0f);
    apply.mStacks = G::makeIntValue(1);
    apply.mTarget = target;
    apply.mIntParam1 = G::makeIntValue(fourth);
    if (seventh)
        apply.mIntParam4 = G::makeIntValue(static_cast<int32_t>(seventh));
    return apply;
}

// Finds the size a soldier should grow to from its tuning row, not from the actor, whose scale the
// spawn itself sets to 0.0.
float fullScale(const G::CActor* owner)
{
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* row = Tuning::rowForActor(owner, &type);
    // Both results are needed: the row holds the data, and the type supplies the size the record
    // is read with. If either is missing, the error is logged and the spawn carries on at 1.0, so
    // the soldier still becomes visible. The log call allows for a null owner by printing id 0.
    if (!row || !type) {
        KIV_LOG(Kiv::Base::kLogError, "ThornKeep spawn: no tuning row for actor 0x%08x; scale 1.0",
                owner ? owner->mDefinitionId : 0u);
        return 1.0f;
    }
    const float scale = DesignRecord(row, type->size()).readF32(ActorLayout::kBodyScale);
    // Zero, negative and NaN values all fail this comparison and become 1.0, so a bad row cannot
    // leave the soldier shrunk to nothing.
    return scale > 0.0f ? scale : 1.0f;
}

// The mode is set after the preset is applied, so the preset cannot override it.
G::ShakeCameraParams shakeRow(uint32_t row)
{
    G::ShakeCameraParams shake;
    G::ShakePreset::apply(shake, row, false);
    shake.setMode();
    return shake;
}

// Hides, shrinks and protects the fighter before anything is shown, then spawns the marker. The
// value a is the wait before it appears and b the settling time after that. With a = 1.0 and b =
// 1.4 the mesh buff lasts 1.2 s and the other two 2.4 s. It returns the number of elements
// appended.
uint32_t appendSpawnHead(Timeline& list, float a, float b, const char* arrivalSound)
{
    uint32_t n = append(list, AttackStep::kLockMovement, &ThornKeep::kLockMovement);
    n += append(list, AttackStep::kLockAbilities, &ThornKeep::kLockAbilities);
    n += append(list, AttackStep::kResetDeathSink, nullptr);
    G::HideMeshParams hide;
    hide.init();
    n += append(list, PresentationKind::kHideMesh, &hide);
    const G::ScaleParams shrunk{0.0f};
    n += append(list, kScaleActor, &shrunk);
    n += append(list, kSelectCaster, nullptr);
    // Lasts 0.2 s longer than the appear wait, so the mesh buff is still running when the later
    // elements restore the scale and start the spawn animation.
    const G::ApplyBuffParams hideMesh = buffRecord("Buff_HideMesh", G::kTargetsOwner, a + 0.2f, 0);
    const G::ApplyBuffParams intangible = buffRecord("Buff_Intangibility_Duration", G::kTargetsOwner, a + b, 0);
    const G::ApplyBuffParams noPlaque = buffRecord("Buff_HidePlaque_Duration", G::kTargetsOwner, a + b, 0);
    n += append(list, AttackStep::kApplyBuff, &hideMesh);
    n += append(list, AttackStep::kApplyBuff, &intangible);
    n += append(list, AttackStep::kApplyBuff, &noPlaque);
    // The caster has to leave the selection before the marker is spawned. Otherwise the warning
    // buff, which targets the selection, would land on the fighter too.
    n += append(list, AttackStep::kClearSelection, nullptr);
    const G::SoundParams arrival = ThornKeep::sound(arrivalSound);
    n += append(list, AttackStep::kSound3D, &arrival);
    G::AbilitySpawnActorParams marker;
    marker.setActor(kGenericActor, "*GenericActor*");
    // The flags are added with |= so that those already set on the record are kept. Joining the
    // actor set is what lets the warning buff find the marker.
    marker.mFlags |= G::kSpawnInheritTeam | G::kSpawnAddToActorSet;
    n += append(list, kSpawnActor, &marker);
    return n;
}

// Starts with the settle wait, so the shake and the dust both fall b seconds after the spawn
// animation begins.
uint32_t appendSpawnTail(Timeline& list, uint32_t variant, const char* landingEffect, float b, float s)
{
    const G::ValueSource settle = fixedWait(b);
    uint32_t n = append(list, AttackStep::kTime, &settle);
    // A constant condition per shaking variant: 1 shakes with row 2, 2 with
    // row 3.
    const struct {
        int32_t mVariant;
        uint32_t mRow;
    } shakes[] = {{1, 2}, {2, 3}};
    // Both branches are appended for every variant and the choice is made when the timeline runs,
    // so the element count does not depend on the variant. Variant 0 matches neither branch and
    // lands without a shake.
    for (const auto& shake : shakes) {
        G::AbilityIfParams branch;
        if (G::CompareCondition* same = G::CompareCondition::create()) {
            same->mValue = G::makeIntValue(static_cast<int32_t>(variant));
            same->mReference = G::makeIntValue(shake.mVariant);
            same->mOp = 2;
            branch.mpCondition = same;
        }
        const G::ShakeCameraParams record = shakeRow(shake.mRow);
        branch.mThen.append(G::createTimelineElement(AttackStep::kShakeCamera, &record));
        n += append(list, AttackStep::kIf, &branch);
    }
    return n + appendLanding(list, landingEffect, s);
}

// A null or empty name adds nothing and returns 0. The buff targets the selection, so this must be
// called between appendSpawnHead and the next clearing of the selection.
uint32_t appendSpawnWarning(Timeline& list, const char* warningBuff, uint32_t variant, float seconds)
{
    if (!warningBuff || !*warningBuff)
        return 0;
    const G::ApplyBuffParams warning =
        buffRecord(warningBuff, G::kTargetsSelection, seconds, static_cast<int32_t>(variant));
    return append(list, AttackStep::kApplyBuff, &warning);
}

// Only the dust is optional. The wait and the unlock are appended even without an effect, because
// the head locked movement and abilities and this is where a spawn releases them.
uint32_t appendLanding(Timeline& list, const char* landingEffect, float s)
{
    uint32_t n = 0;
    if (landingEffect && *landingEffect) {
        // Dust: brown, playing 2.0 s at the dust scale.
        G::PfxParams dust = originEffect(landingEffect, true);
        dust.setColorFloat(0.6f, 0.5f, 0.4f).setDuration(2.0f).setScale(s);
        n += append(list, AttackStep::kPlayPfx, &dust);
    }
    const G::ValueSource free = fixedWait(kFreeAfterLanding);
    // The number of elements added by appendWaitUnlock is measured as the difference in list
    // length. If the list went from 20 to 23 elements, 3 would be added to the return value.
    const uint32_t before = count(list);
    appendWaitUnlock(list, &free, &kUnlockMovement, &kReleaseAbilities);
    return n + (count(list) - before);
}

// The order is lock, protect, animate, smoke, hide, destroy. The smoke starts after 0.6 s and the
// actor is destroyed 3.0 s later, 3.6 s after the waits begin. The two despawns differ only in the
// first sound, its stationary flag, the call-site key and the smoke effect.
uint32_t appendDespawnElements(Timeline& list, const char* firstSound, bool stationaryFirst, uint32_t callSiteKey,
                               const char* smokeEffect)
{
    uint32_t n = append(list, AttackStep::kLockMovement, &ThornKeep::kLockMovement);
    n += append(list, AttackStep::kLockAbilities, &ThornKeep::kLockAbilities);
    const G::FacingParams turn = facing(false, true);
    n += append(list, AttackStep::kSetFacingDirection, &turn);
    G::CustomBuffEventParams activated;
    activated.mEvent = hashFnv1a("GracefulDespawnActivated");
    activated.mTarget = G::kTargetsOwner;
    n += append(list, G::AB_CustomBuffEvent::kHash, &activated);
    // The call-site key goes only to this buff; the plaque and mesh buffs leave that parameter at
    // its default.
    const G::ApplyBuffParams intangible = buffRecord("Buff_Intangibility", G::kTargetsOwner, -1.0f, 0, callSiteKey);
    const G::ApplyBuffParams noPlaque = buffRecord("Buff_HidePlaque", G::kTargetsOwner, -1.0f, 0);
    n += append(list, AttackStep::kApplyBuff, &intangible);
    n += append(list, AttackStep::kApplyBuff, &noPlaque);
    const G::SoundParams first = ThornKeep::sound(firstSound, stationaryFirst);
    n += append(list, AttackStep::kSound3D, &first);
    G::PlayAnimationParams smokeBomb;
    smokeBomb.init(kDespawnAnimation);
    n += append(list, AttackStep::kPlayAnimation, &smokeBomb);
    const G::ValueSource throwWait = fixedWait(0.6f);
    n += append(list, AttackStep::kTime, &throwWait);
    const G::SoundParams smoke = ThornKeep::sound(kSmokeSound, true);
    n += append(list, AttackStep::kSound3D, &smoke);
    G::PfxParams cloud = originEffect(smokeEffect, false);
    cloud.setColorFloat(1.0f, 1.0f, 1.0f).setScale(0.6f);
    n += append(list, AttackStep::kPlayPfx, &cloud);
    // Placed straight after the cloud with no wait between them, so the body disappears as the
    // smoke appears.
    const G::ApplyBuffParams hidden = buffRecord("Buff_HideMesh", G::kTargetsOwner, -1.0f, 0);
    n += append(list, AttackStep::kApplyBuff, &hidden);
    // Keeps the hidden actor in place for 3.0 s after the smoke starts. Shortening this wait
    // destroys the actor, which owns the cloud effect, sooner.
    const G::ValueSource gone = fixedWait(3.0f);
    n += append(list, AttackStep::kTime, &gone);
    const int32_t owner = 0;
    n += append(list, AttackStep::kDestroyActor, &owner);
    const uint32_t before = count(list);
    // Passes no wait record, unlike appendLanding, because the release directly follows the
    // destroy element.
    appendWaitUnlock(list, nullptr, &kUnlockMovement, &kReleaseAbilities);
    return n + (count(list) - before);
}

namespace {

constexpr const char* kWarning = "Buff_Spawn_Thorn_Warning";
constexpr const char* kDust = "build://Effects/Common/Dust/Dust_Landing/Dust_Landing.pfx";
constexpr const char* kDebugSound = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kTeleportSound =
    "event:/Combat/Abilities/Enemies/Thorn Soldier/Spear/SFX_ABTY_TKS_SpearTeleport_C";
// The despawns' call-site keys: fixed and distinct per definition.
constexpr uint32_t kSmokeBombKey = hashFnv1a("Abilities_Common_ThornKeep:181");
constexpr uint32_t kSpearKey = hashFnv1a("Abilities_Common_ThornKeep:228");

template <uint32_t Variant>
void spawn(G::CAbility* ability)
{
    constexpr float kDustScale[] = {1.0f, 1.5f, 2.0f};
    buildStandardSpawn(ability, Variant, kWarning, kDust, 1.0f, 1.4f, kDustScale[Variant], 0.0f);
}
// The null check is made here because appendDespawnElements takes the timeline by reference and
// cannot check the ability itself.
void smokeBombDespawn(G::CAbility* ability)
{
    if (ability)
        appendDespawnElements(ability->mTimeline, kDebugSound, false, kSmokeBombKey, kSmokeBombEffect);
}
void spearDespawn(G::CAbility* ability)
{
    if (ability)
        appendDespawnElements(ability->mTimeline, kTeleportSound, true, kSpearKey, kSpearSmokeBombEffect);
}

G::AbilityDefinitionRecord gAbilities[] = {
    {"ThornKeep_Spawn_Standard_Normal", &abilityThunk<&spawn<0>>, nullptr},
    {"ThornKeep_Spawn_Standard_Medium", &abilityThunk<&spawn<1>>, nullptr},
    {"ThornKeep_Spawn_Standard_Powerful", &abilityThunk<&spawn<2>>, nullptr},
    {"GracefulDespawn_ThornKeep_SmokeBomb", &abilityThunk<&smokeBombDespawn>, nullptr},
    {"GracefulDespawn_ThornKeep_Spear", &abilityThunk<&spearDespawn>, nullptr},
};
// A new definition must raise this count as well, which makes any change to the table deliberate.
static_assert(std::size(gAbilities) == 5);

// GameStatics::initialize must come before the linking, as in the GrimVelk unit.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
// Defined after gAbilities so that the table is ready when the constructor reads it.
const Linker gLinker;

} // namespace

std::span<const G::AbilityDefinitionRecord> links() { return gAbilities; }

} // namespace ThornKeep

// Here a is the appear wait, b the settling time, s the dust scale and c extra seconds for the
// warning alone. Raising c lengthens the warning without delaying the landing or the unlock.
void buildStandardSpawn(G::CAbility* ability, uint32_t variant, const char* warningBuff, const char* landingEffect,
                        float a, float b, float s, float c)
{
    if (!ability)
        return;
    using namespace AttackStep;
    G::Timeline& list = ability->mTimeline;
    // Read now: the scale the soldier grows to is the row's, not its current.
    const G::ScaleParams full{ThornKeep::fullScale(G::findActor(ability))};
    ThornKeep::appendSpawnHead(list, a, b);
    // Goes in before the selection is cleared below, while the marker spawned by the head is still
    // selected.
    ThornKeep::appendSpawnWarning(list, warningBuff, variant, a + b + c);
    const G::ValueSource appear = ThornKeep::fixedWait(a);
    // The scale follows the appear wait, so the soldier stays at 0.0 for a seconds and then takes
    // its full size just before the spawn animation starts.
    appendTimelineElements(list, ElementRecord{kClearSelection, nullptr}, ElementRecord{kTime, &appear},
                           ElementRecord{G::AB_ScaleActor::kHash, &full});
    G::PlayAnimationParams arrive;
    arrive.init(ThornKeep::kSpawnAnimation);
    appendTimelineElements(list, ElementRecord{kPlayAnimation, &arrive});
    ThornKeep::appendSpawnTail(list, variant, landingEffect, b, s);
}

} // namespace Kiv::Solvane
