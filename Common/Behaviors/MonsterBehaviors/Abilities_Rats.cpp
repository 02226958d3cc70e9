// The rat unit: its records in link order, and how a rat comes up out of
// the ground, leaves play and dies.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Rats.h"
#include "Common/Behaviors/MonsterBehaviors/RatVolley.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <iterator>

namespace Kiv::Solvane::RatAbilities {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using AttackStep::appendTimelineElements;
using ThornKeep::fixedWait;

namespace {

namespace K = AttackStep;
// The animations are given as ready 32-bit hashes; plainAnimation passes them to init unchanged,
// so no name is hashed at run time.
constexpr uint32_t kSpawnAnimation = 0x3a224d98; // "spawn"
constexpr uint32_t kDespawnAnimation = 0x8458bbb5;
constexpr uint32_t kDeathAnimation = 0xbd28bd4d; // "death"
// Spawn and death leave the animation flags at their default of 0; the despawn alone passes this
// one.
constexpr uint8_t kDespawnAnimationFlag = 0x02;
constexpr const char* kBurrowOut =
    "build://Effects/Prototyping/FromEmberwake/Tunnelmite_Burrow_Out/Tunnelmite_Burrow_Out.pfx";
constexpr const char* kDeathEffect = "build://Effects/Characters/Enemies/RabidRat/Rat_Death/Rat_Death.pfx";
// The despawn plays this sound too, just as it reuses the burrow effect, so changing either
// constant alters both ways through the ground.
constexpr const char* kSpawnSound = "event:/Combat/ENEMIES/RATS/Combat_Rat_Spawn";
constexpr const char* kDeathSound = "event:/Combat/ENEMIES/RATS/Combat_Rat_Death";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";

// The tier is a template argument, so each tier becomes a plain function of the ability alone,
// which abilityThunk can take as a constant. bite<kFeralBite>, for example, calls buildBite with
// damage 2, range 2.2 and hop 1.
template <const Bite& Tier>
void bite(G::CAbility* ability)
{
    buildBite(ability, Tier);
}

template <const Lunge& Tier>
void lunge(G::CAbility* ability)
{
    buildLunge(ability, Tier);
}

// Takes the same Lunge object as the ability above, so a tier's dash and its riding hitbox cannot
// drift apart in damage or radius.
template <const Lunge& Tier>
void lungeShot(G::CShot* shot, void* presentation)
{
    buildLungeShot(shot, presentation, Tier);
}

template <const RatVolley::Volley& Variant>
void volley(G::CAbility* ability)
{
    RatVolley::buildVolley(ability, Variant);
}

// The size comes in as a reference to a namespace constant, which gives the template a fixed
// address to bind to; a local variable would not compile here.
template <const float& Size>
void spit(G::CShot* shot, void* presentation)
{
    buildSpitShot(shot, presentation, Size);
}


// The order of the rows is the order in which they are linked and in which links() lists them, so
// a new row changes both. The array is not const because linkDefinitions takes a span of mutable
// records.
G::AbilityDefinitionRecord gAbilities[] = {
    {kSpawn, &abilityThunk<&buildSpawn>, nullptr},
    {kDespawn, &abilityThunk<&buildDespawn>, nullptr},
    {kDeath, &abilityThunk<&buildDeath>, nullptr},
    {kBiteFeral, &abilityThunk<&bite<kFeralBite>>, nullptr},
    {kBiteRabid, &abilityThunk<&bite<kRabidBite>>, nullptr},
    {kBiteCarrier, &abilityThunk<&bite<kCarrierBite>>, nullptr},
    {kLungeFeral, &abilityThunk<&lunge<kFeralLunge>>, nullptr},
    {kLungeRabid, &abilityThunk<&lunge<kRabidLunge>>, nullptr},
    {kLungeCarrier, &abilityThunk<&lunge<kCarrierLunge>>, nullptr},
    {kSummon, &abilityThunk<&buildSummon>, nullptr},
    {"Rat_VolleyPoison_Rabid", &abilityThunk<&volley<RatVolley::kRabid>>, nullptr},
    {"Rat_VolleyPoison_Rabid_Special", &abilityThunk<&volley<RatVolley::kRabidSpecial>>, nullptr},
    {"Rat_VolleyPoison_Carrier", &abilityThunk<&volley<RatVolley::kCarrier>>, nullptr},
    {"Rat_VolleyPoison_Carrier_Special", &abilityThunk<&volley<RatVolley::kCarrierSpecial>>, nullptr},
};
// The lunge shots take their names from the tier structs, so the name linked here and the one
// buildLunge receives are the same string.
G::ShotDefinitionRecord gShots[] = {
    {kFeralLunge.mpShot, &shotThunk<&lungeShot<kFeralLunge>>, nullptr},
    {kRabidLunge.mpShot, &shotThunk<&lungeShot<kRabidLunge>>, nullptr},
    {kCarrierLunge.mpShot, &shotThunk<&lungeShot<kCarrierLunge>>, nullptr},
    {kSpitRabid, &shotThunk<&spit<kSpitRabidSize>>, nullptr},
    {kSpitCarrier, &shotThunk<&spit<kSpitCarrierSize>>, nullptr},
};
// Three life-cycle abilities, three bites, three lunges, the summon and four volleys make 14;
// three lunge hitboxes and two spits make 5. Adding or dropping a row stops the build until these
// counts follow.
static_assert(std::size(gAbilities) == 14 && std::size(gShots) == 5);

// Does its work in the constructor, so the unit is linked during static initialisation, before
// main has to name it anywhere.
struct Linker {
    Linker()
    {
        // The order in which different source files initialise their statics is not fixed by the
        // language, so the linker asks for the game statics itself before linking anything.
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
// Must stay below both tables: within one source file, statics are initialised in the order they
// are defined.
const Linker gLinker;

// The burrow at the rat's origin, not following it, playing `seconds`.
G::PfxParams burrowOut(float seconds)
{
    G::PfxParams pfx;
    pfx.setPath(kBurrowOut).setAttachOrigin().setFollow(false).setParentToActor(false);
    // The spawn asks for 3.0 s and the despawn for 2.0 s, each longer than the waits that follow
    // the effect in its timeline (1.0 s, and 1.15 + 0.2 s).
    pfx.setDuration(seconds);
    return pfx;
}

// The flags are written after init, so the caller's value stands whatever init leaves in the
// field.
G::PlayAnimationParams plainAnimation(uint32_t hash, uint8_t flags = 0)
{
    G::PlayAnimationParams record;
    record.init(hash);
    record.mFlags = flags;
    return record;
}

} // namespace

// Appends the whole arrival in one call, the arguments standing in timeline order. The parameter
// records are locals passed by address, so those pointers are good only until this function
// returns.
void buildSpawn(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::PlayAnimationParams arrive = plainAnimation(kSpawnAnimation);
    const G::PfxParams burrow = burrowOut(3.0f);
    const G::SoundParams sound = ThornKeep::sound(kSpawnSound);
    // The one wait in this timeline. It stands between the locks and their release, so its length
    // decides how long the rat is held.
    const G::ValueSource wait = fixedWait(1.0f);
    appendTimelineElements(ability->mTimeline, K::ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
                           K::ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
                           K::ElementRecord{K::kResetDeathSink, nullptr}, K::ElementRecord{K::kPlayAnimation, &arrive},
                           K::ElementRecord{K::kPlayPfx, &burrow}, K::ElementRecord{K::kSound3D, &sound},
                           K::ElementRecord{K::kTime, &wait},
                           K::ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement},
                           K::ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities});
}

// The waits add up as follows: effect and sound at 0.3 s, mesh hidden at 0.3 + 1.15 = 1.45 s,
// actor destroyed at 1.65 s. A change to one wait moves everything after it.
void buildDespawn(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams turn = ThornKeep::facing(false, true);
    G::CustomBuffEventParams activated;
    // Sent to the owner ahead of the two buffs, so whatever listens for it hears it before they
    // are applied.
    activated.mEvent = hashFnv1a("GracefulDespawnActivated");
    activated.mTarget = G::kTargetsOwner;
    // Neither this buff nor the next is taken off again by the timeline, which ends by destroying
    // the actor.
    const G::ApplyBuffParams intangible = ThornKeep::buffRecord("Buff_Intangibility", G::kTargetsOwner, -1.0f, 0);
    const G::ApplyBuffParams noPlaque = ThornKeep::buffRecord("Buff_HidePlaque", G::kTargetsOwner, -1.0f, 0);
    const G::PlayAnimationParams burrowIn = plainAnimation(kDespawnAnimation, kDespawnAnimationFlag);
    const G::ValueSource dig = fixedWait(0.3f);
    const G::PfxParams burrow = burrowOut(2.0f);
    const G::SoundParams sound = ThornKeep::sound(kSpawnSound);
    const G::ValueSource under = fixedWait(1.15f);
    G::HideMeshParams hide;
    hide.init();
    // Keeps the actor in play for a moment after its mesh is hidden, before the destroy element.
    const G::ValueSource gone = fixedWait(0.2f);
    // Elements take their parameter by address, so the target index needs a variable of its own.
    const int32_t owner = 0;
    appendTimelineElements(
        ability->mTimeline, K::ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
        K::ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, K::ElementRecord{K::kSetFacingDirection, &turn},
        K::ElementRecord{K::kCustomBuffEvent, &activated}, K::ElementRecord{K::kApplyBuff, &intangible},
        K::ElementRecord{K::kApplyBuff, &noPlaque}, K::ElementRecord{K::kPlayAnimation, &burrowIn},
        K::ElementRecord{K::kTime, &dig}, K::ElementRecord{K::kPlayPfx, &burrow}, K::ElementRecord{K::kSound3D, &sound},
        K::ElementRecord{K::kTime, &under}, K::ElementRecord{PresentationKind::kHideMesh, &hide},
        K::ElementRecord{K::kTime, &gone}, K::ElementRecord{K::kDestroyActor, &owner},
        K::ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement},
        K::ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities});
}

// Here the buffs come before the locks and the animation. After the drawn wait the remains, the
// fade and the sink start together, with no wait between them, and the actor is destroyed 3.0 s
// later, some 5.3 to 5.7 s after the start.
void buildDeath(G::CAbility* ability)
{
    if (!ability)
        return;
    // Drawn now: one built death always waits the same.
    const float lying = 2.3f + float(Kiv::Base::drawRandom()) * 0.4f / 2147483648.0f;
    const G::ApplyBuffParams intangible = ThornKeep::buffRecord("Buff_Intangibility", G::kTargetsOwner, -1.0f, 0);
    const G::ApplyBuffParams noPlaque = ThornKeep::buffRecord("Buff_HidePlaque", G::kTargetsOwner, -1.0f, 0);
    const G::PlayAnimationParams fall = plainAnimation(kDeathAnimation);
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    const G::SoundParams cry = ThornKeep::sound(kDeathSound, true);
    // The draw is scaled by 0.4 / 2^31: a draw of 1073741824, half of 2^31, adds 0.2 and gives a
    // wait of 2.5 s.
    const G::ValueSource wait = fixedWait(lying);
    G::PfxParams remains;
    remains.setPath(kDeathEffect).setJointHash("DeathEffects").setAbsoluteScale();
    // The effect is set to 5.0 s but starts 3.0 s before the actor is destroyed, so its length
    // does not fit inside the timeline; it is neither parented to the actor nor marked to be
    // killed at the end.
    remains.setFollow(true).setKillAtEnd(false).setParentToActor(false).setDuration(5.0f);
    G::ShaderFlashParams fade;
    // Also longer than the 3.0 s the actor has left, so about three fifths of the fade's duration
    // passes before the destroy element.
    fade.mDuration = 5.0f;
    fade.mStartValue = 0.3f;
    fade.mEndValue = 5.0f;
    fade.mStartColour = {0.0f, 0.0f, 0.0f};
    fade.mEndColour = {15.0f, 0.0f, 35.0f};
    const G::DeathSinkParams sink{5.0f, 3.0f};
    const G::ValueSource sinking = fixedWait(3.0f);
    const int32_t owner = 0;
    appendTimelineElements(
        ability->mTimeline, K::ElementRecord{K::kApplyBuff, &intangible}, K::ElementRecord{K::kApplyBuff, &noPlaque},
        K::ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
        K::ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, K::ElementRecord{K::kPlayAnimation, &fall},
        K::ElementRecord{K::kSound3D, &beep}, K::ElementRecord{K::kSound3D, &cry}, K::ElementRecord{K::kTime, &wait},
        K::ElementRecord{K::kPlayPfx, &remains}, K::ElementRecord{PresentationKind::kShaderFlash, &fade},
        K::ElementRecord{PresentationKind::kDeathSink, &sink}, K::ElementRecord{K::kTime, &sinking},
        K::ElementRecord{K::kDestroyActor, &owner}, K::ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement},
        K::ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities});
}

// The spans view the static tables themselves, so they stay valid for the whole run and show the
// records as the linker left them.
UnitLinks links() { return {gAbilities, gShots}; }

} // namespace Kiv::Solvane::RatAbilities
