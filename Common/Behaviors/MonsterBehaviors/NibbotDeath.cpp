// How a Nibbot dies: the flashing blast of its death, and the five
// self-destructs (the mines always explode; the others only under the
// Mice portal, else they fizzle without damage).
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/Palette.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::NibbotAbilities {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using ThornKeep::fixedWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kSpawnActor = hashFnv1a("AB_SpawnActor");
constexpr uint32_t kBehaviorList = hashFnv1a("AB_BehaviorList");
constexpr uint32_t kDeathAnimation = 0xbd28bd4d;        // "death"
constexpr uint32_t kSelfDestructAnimation = 0x0518634a; // "self_destruct"
constexpr const char* kExplosion = "build://Effects/Common/Energy/Energy_Explosion/Energy_Explosion.pfx";
constexpr const char* kExplode = "build://Effects/Characters/Enemies/Nibbot/Nibbot_Explode/Nibbot_Explode.pfx";
constexpr const char* kDetonateImpact = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Detonate_Impact_01";
constexpr const char* kProjectileImpact = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Projectile_Impact_01";
constexpr const char* kDetonateCharge = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Detonate_Charge_01";
constexpr const char* kDetonateSmall = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Detonate_Charge_Small";
constexpr const char* kDeathSound = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Death";
constexpr const char* kEnergyPool = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Blast_EneryPool_02";
constexpr float kDeathBodyScale = 0.5f;
constexpr uint32_t kAreaSpecial = 29;

// Dividing by 2^31 maps a 31-bit draw onto 0 to 1. The largest draws round up when converted to
// float, so 1.0 itself can come out, and the ranges built on this value must be read as including
// their upper end.
float unitDraw() { return float(Kiv::Base::drawRandom()) / 2147483648.0f; }

// One record serves all three flashes of buildDeath. The strength falls from 2.0 to 0 in 0.2 s
// while the beat between flashes is 0.3 s, so one flash has faded out before the next begins. A
// duration above 0.3 would make them overlap.
G::ShaderFlashParams deathFlash()
{
    G::ShaderFlashParams record;
    record.mDuration = 0.2f;
    record.mStartValue = 2.0f;
    record.mEndValue = 0.0f;
    record.mStartColour = {255.0f, 0.0f, 0.0f};
    record.mEndColour = {255.0f, 255.0f, 255.0f};
    return record;
}

// The row of one effective self-destruct variant.
struct Blast {
    // Null only in row 0, whose branch in buildSelfDestruct spawns no area and so doesn't read the
    // template, the amount or the size.
    const char* mpTemplate;
    uint32_t mAnimation;
    float mWarning;
    float mAmount;
    float mBaseSize;
};
// Indexed directly by the result of effectiveVariant, so the order of the rows is the variant
// number and row 0 is the fizzle. A new row also needs the upper bound in that function raised.
// Rows 1 to 5 must keep a warning of at least 0.6, because buildSelfDestruct subtracts two 0.3 s
// beats from it.
constexpr Blast kBlasts[] = {
    {nullptr, kDeathAnimation, 0.8f, 8.0f, 2.2f},
    {"*AOE_Quellsyn_SelfDestruct_MiniMine*", kSelfDestructAnimation, 0.8f, 8.0f, 2.2f},
    {"*AOE_Quellsyn_SelfDestruct_MiniMine*", kSelfDestructAnimation, 0.6f, 10.0f, 2.4f},
    {"*AOE_Quellsyn_SelfDestruct_MegaMine*", kSelfDestructAnimation, 0.8f, 5.0f, 3.0f},
    {"*AOE_Quellsyn_SelfDestruct_Large*", kSelfDestructAnimation, 1.0f, 12.0f, 3.0f},
    {"*AOE_Quellsyn_SelfDestruct_Ultimate*", kSelfDestructAnimation, 1.2f, 20.0f, 3.3f},
};
constexpr uint32_t kMiniMine = 2;
constexpr uint32_t kMegaMine = 3;

// The explode effect at the owner's origin, energy tinted, not parented.
G::PfxParams explodeEffect()
{
    G::PfxParams pfx;
    // The effect runs for 2.5 s, but its owner is hidden at once and destroyed 0.3 s later.
    // Leaving it unparented keeps it from hanging on an actor that is about to go.
    pfx.setPath(kExplode).setAttachOrigin().setParentToActor(false);
    pfx.setDuration(2.5f).setColor(Palette::kEnergyTint).setAbsoluteScale();
    return pfx;
}

// Wraps a plain function so that the number is asked for with the context of the running timeline,
// instead of being fixed when the ability is built. Only a function pointer fits here, so a lambda
// with captures won't do.
G::TypedValue32 callbackValue(G::ValueWord (*function)(G::TimelineContext&))
{
    G::TypedValue32 value;
    value.setCallback(function);
    return value;
}

} // namespace

// Decides who the death blast of buildDeath reaches: a circle centred on the owner with no forward
// offset, in which body radii count at kDeathBodyScale.
void deathFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    G::CActor* owner = AttackStep::filterOwner(context);
    query.setTeamRelations(true, true, false, owner);
    query.setCenterInFront(owner, 0.0f);
    query.setUseBodyRadius(true, kDeathBodyScale);
    // The reach is the x component of the owner's attribute, read when the filter runs. Without an
    // owner it becomes 0.
    query.setRadius(owner ? G::getAttributeVector(owner, kAreaSpecial).x : 0.0f);
}

// Turns the requested variant into a row of kBlasts. Variants 2 and 3 pass through in either
// state, while 1, 4 and 5 need the portal. For example, 4 gives 4 with the portal and 0 without
// it, and 2 gives 2 both times.
uint32_t effectiveVariant(uint32_t variant, bool micePortal)
{
    // Also protects the table lookup in buildSelfDestruct: kBlasts has six rows, so 5 is the last
    // valid index and anything larger falls back to the fizzle.
    if (variant > 5)
        return 0;
    return micePortal || variant == kMiniMine || variant == kMegaMine ? variant : 0;
}

// Builds the whole death as one fixed sequence: lock and shield the owner, warn with three
// flashes, blast, hide the mesh, then destroy the actor. All timings and sizes are settled here,
// except the blast's reach and damage, which deathFilter and ownerAttackSpecial supply when the
// timeline runs.
void buildDeath(G::CAbility* ability)
{
    if (!ability)
        return;
    // Drawn now: every Nibbot's death keeps its own timing and blast size.
    const float a = 0.6f * unitDraw();
    // Ranges from 2.375 to 2.75 and sizes the warning and the explosion effect. It has no say in
    // who is hit, since that reach comes from the attribute deathFilter reads.
    const float b = 2.375f + 0.375f * unitDraw();

    const G::ApplyBuffParams intangible = ThornKeep::buffRecord("Buff_Intangibility", G::kTargetsOwner, -1.0f, 0);
    const G::ApplyBuffParams noPlaque = ThornKeep::buffRecord("Buff_HidePlaque", G::kTargetsOwner, -1.0f, 0);
    G::PlayAnimationParams animation;
    // A normal death plays the self-destruct animation, whereas the fizzle in buildSelfDestruct
    // plays the death animation through row 0. The two are easy to mix up when editing.
    animation.init(kSelfDestructAnimation);
    G::AbilitySpawnActorParams marker;
    marker.setActor(SharedHeaderConstants::kGenericEffectsLocatorArchetype, "*GenericActor*");
    marker.addToActorSet();
    // Aimed at the selection, not the owner, so the marker actor has to be spawned first. Its
    // length of 1.1 + a equals the three waits below: with a draw of 0.5, a is 0.3, the warning
    // lasts 1.4 and the waits are 0.3 + 0.3 + 0.8. Change either side and the warning no longer
    // ends with the blast.
    G::ApplyBuffParams warning =
        ThornKeep::buffRecord(kSelfDestructWarningBuff, G::kTargetsSelection, 1.1f + a, 0);
    warning.mFloatParam1 = G::makeFloatValue(b);
    const G::ShaderFlashParams flash = deathFlash();
    const G::ValueSource beat = fixedWait(0.3f);
    // Takes the whole random part of the timing, so the first two beats stay regular and only the
    // pause after the third flash varies, from 0.5 to 1.1 s.
    const G::ValueSource last = fixedWait(0.5f + a);
    const G::SoundParams detonate = ThornKeep::sound(kDetonateImpact);
    G::PfxParams explosion;
    explosion.setPath(kExplosion).setAttachOrigin().setColor(Palette::kEnergyTint);
    explosion.setKillAtEnd(true).setRadius(b).setParentToActor(false);
    G::SelectActorsParams around;
    around.setCircleFilter(&deathFilter, TargetQuery::kRequiredFlags);
    const G::SoundParams impact = ThornKeep::sound(kProjectileImpact);
    DealDamageParams blast;
    // The amount is looked up from the owner when the damage node runs, so it follows the attack
    // value of that moment.
    blast.init().setAmount(callbackValue(&Values::ownerAttackSpecial)).setDamageFlags(0x2004);
    blast.mTargetChoice = G::kTargetsSelection;
    G::HideMeshParams hide;
    hide.init();
    const G::ValueSource gone = fixedWait(0.3f);
    const int32_t owner = 0;
    // The order carries the logic. The damage node hits the selection, so the filter node must
    // come before it, and the mesh is hidden only after the blast. The actor is destroyed 0.3 s
    // later, and the two locks taken at the front are released at the very end.
    appendNodes(ability->mTimeline,
                {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities},
                 {K::kApplyBuff, &intangible}, {K::kApplyBuff, &noPlaque}, {K::kPlayAnimation, &animation},
                 {kSpawnActor, &marker}, {K::kApplyBuff, &warning}, {PresentationKind::kShaderFlash, &flash},
                 {K::kTime, &beat}, {PresentationKind::kShaderFlash, &flash}, {K::kTime, &beat},
                 {PresentationKind::kShaderFlash, &flash}, {K::kTime, &last}, {K::kSound3D, &detonate},
                 {K::kPlayPfx, &explosion}, {K::kSelectActorsFromFilter, &around}, {K::kSound3D, &impact},
                 {K::kDealDamage, &blast}, {PresentationKind::kHideMesh, &hide}, {K::kTime, &gone},
                 {K::kDestroyActor, &owner}, {K::kLockMovement, &ThornKeep::kUnlockMovement},
                 {K::kLockAbilities, &ThornKeep::kReleaseAbilities}});
}

// Shares its opening and closing nodes between all variants and appends one of two middles: the
// harmless fizzle for row 0, or a real area blast for the rest. The mega mine alone gets a further
// blast on top.
void buildSelfDestruct(G::CAbility* ability, uint32_t variant)
{
    if (!ability)
        return;
    // The portal state is read once, while the timeline is being built. If it changes afterwards,
    // the timeline already built keeps its variant.
    const uint32_t effective = effectiveVariant(variant, LevelVariables::hasActivatedShimmeringMice());
    const Blast& row = kBlasts[effective];
    float warningTime = row.mWarning;
    // Spreads the mini mine's warning over 0.6 to 0.9 s, so several of them triggered together
    // don't all go off at the same moment.
    if (effective == kMiniMine)
        warningTime += 0.3f * unitDraw();
    // The random factor runs from 0.95 to 1.10. A mega mine with base size 3.0 therefore gets 2.85
    // to 3.3 before the projection factor is applied.
    const float size = (0.95f + 0.15f * unitDraw()) * row.mBaseSize * EnemyScaling::projectionFactor();
    G::Timeline& list = ability->mTimeline;

    const G::ApplyBuffParams intangible = ThornKeep::buffRecord("Buff_Intangibility", G::kTargetsOwner, -1.0f, 0);
    const G::ApplyBuffParams noPlaque = ThornKeep::buffRecord("Buff_HidePlaque", G::kTargetsOwner, -1.0f, 0);
    G::PlayAnimationParams animation;
    animation.init(row.mAnimation);
    appendNodes(list, {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities},
                       {K::kApplyBuff, &intangible}, {K::kApplyBuff, &noPlaque}, {K::kPlayAnimation, &animation}});

    const G::PfxParams explode = explodeEffect();
    G::HideMeshParams hide;
    hide.init();
    // The fizzle keeps the sound, the effect and the hidden mesh but adds no area and no damage
    // node. Row 0's warning of 0.8 s serves as the plain wait before the effect.
    if (effective == 0) {
        const G::SoundParams cry = ThornKeep::sound(kDeathSound, true);
        const G::ValueSource wait = fixedWait(warningTime);
        G::SoundParams fizzle = ThornKeep::sound(kDetonateSmall, true);
        fizzle.setStopAtFinish();
        appendNodes(list, {{K::kSound3D, &cry}, {K::kTime, &wait}, {K::kSound3D, &fizzle}, {K::kPlayPfx, &explode},
                           {PresentationKind::kHideMesh, &hide}});
    } else {
        G::TimelineElementList locator = EffectsLocator::spawnAtPoint(&ownerPosition, false, 0.0f, 0.0f);
        AreaEffectSpec spec{};
        spec.mpAoe = row.mpTemplate;
        spec.mSize = size;
        spec.mActiveTime = effective == kMegaMine ? 8.0f : 0.0f;
        // The same time is spent by the three waits below, so the area's lead time and the explode
        // effect run out together.
        spec.mLeadTime = warningTime;
        spec.mDamage = row.mAmount;
        spec.mRadius = -1.0f;
        spec.mPreSpawnDelay = effective == kMegaMine ? 0.0f : -1.0f;
        spec.mbTeamFromBearer = 1;
        spec.mTeam = -1;
        G::TimelineElementList zone = AreaEffects::spawnPreSpawn(&spec);
        G::SoundParams charge = ThornKeep::sound(kDetonateCharge, true);
        charge.setStopAtFinish();
        G::ShaderFlashParams flash = ThornKeep::flash(0.35f);
        const G::ValueSource beat = fixedWait(0.3f);
        // The remainder after two beats of 0.3 s. A warning of 1.2 leaves 0.6, and a mini mine
        // that draws 0 leaves no pause at all.
        const G::ValueSource rest = fixedWait(warningTime - 0.6f);
        const G::SoundParams impact = ThornKeep::sound(kDetonateImpact, true);
        // Clearing the selection after the locator and the area keeps whatever they selected out
        // of the mega mine's later damage, which goes to the selection.
        appendNodes(list, {{kBehaviorList, &locator}, {kBehaviorList, &zone}, {K::kClearSelection, nullptr},
                           {K::kSound3D, &charge}, {PresentationKind::kShaderFlash, &flash}, {K::kTime, &beat},
                           {PresentationKind::kShaderFlash, &flash}, {K::kTime, &beat},
                           {PresentationKind::kShaderFlash, &flash}, {K::kTime, &rest}, {K::kPlayPfx, &explode},
                           {K::kSound3D, &impact}, {PresentationKind::kHideMesh, &hide}});
        if (effective == kMegaMine) {
            // The second blast: everybody but the mine within 3.0 (wider
            // under Projection), 12 times the power scale.
            G::SelectActorsParams around;
            around.setCircleFilter(&TargetQuery::filterAnyTeam, TargetQuery::kRequiredFlags);
            // The scale is a callback and so is evaluated when the selection runs, unlike the area
            // size above, which has the projection factor multiplied in at build time.
            around.setRadius(3.0f).setRadiusScale(callbackValue(&EnemyScaling::projectionScale));
            const G::SoundParams pool = ThornKeep::sound(kEnergyPool, true);
            DealDamageParams second;
            second.init().setAmount(G::makeFloatValue(12.0f)).setMultiplier(callbackValue(&TargetQuery::damageScale));
            second.setDamageFlags(0x2012001);
            second.mTargetChoice = G::kTargetsSelection;
            appendNodes(list, {{K::kSelectActorsFromFilter, &around}, {K::kSound3D, &impact}, {K::kSound3D, &pool},
                               {K::kDealDamage, &second}});
        }
    }
    const G::ValueSource gone = fixedWait(0.3f);
    const int32_t owner = 0;
    // Closes both branches. The 0.3 s wait separates hiding the mesh from destroying the actor,
    // and the locks opened in the shared first part are given back here.
    appendNodes(list, {{K::kTime, &gone}, {K::kDestroyActor, &owner}, {K::kLockMovement, &ThornKeep::kUnlockMovement},
                       {K::kLockAbilities, &ThornKeep::kReleaseAbilities}});
}

} // namespace Kiv::Solvane::NibbotAbilities
