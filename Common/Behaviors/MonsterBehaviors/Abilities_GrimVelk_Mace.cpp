// The GrimVelk mace unit: its records in link order, the slam, the
// batter-down and the blobs' scatter, and the hook whip with its payload.
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Mace.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/NibbotArtillery.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Behaviors/Tools/Tools.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <iterator>

namespace Kiv::Solvane::GrimVelkMace {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
// The element kinds are hashes of their names, computed at compile time; a misspelt name would
// compile to a different kind.
constexpr uint32_t kBehaviorList = hashFnv1a("AB_BehaviorList");
constexpr uint32_t kSpawnActor = hashFnv1a("AB_SpawnActor");
constexpr uint32_t kSlamAnimation = 0x683352bf;
constexpr uint32_t kBatterAnimation = 0x6cefe080;
constexpr uint32_t kTint = 0xff6600ff;
constexpr uint32_t kSecondColour = 0xff33007f;
constexpr const char* kSlamEffect = "build://Effects/Characters/Enemies/GrimVelk/GrimVelk_Mace_Slam/GrimVelk_Mace_Slam.pfx";
constexpr const char* kGlowEffect = "build://Effects/Common/Energy/Energy_Charging_Long/Energy_Charging_Long.pfx";
constexpr const char* kChargeEffect = "build://Effects/Prototyping/FromEmberwake/EnergyCharge/EnergyCharge.pfx";
constexpr const char* kMuzzleEffect = "build://Effects/Prototyping/FromEmberwake/ProjectileMuzzle/ProjectileMuzzle.pfx";
constexpr const char* kSwingSound = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Mace_Swing";
constexpr const char* kBossSwingSound = "event:/Combat/ENEMIES/Frogs/Boss_GrimVelk_Mace_Swing";
constexpr const char* kCastSound = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Mace_Cast";
constexpr const char* kBossCastSound = "event:/Combat/ENEMIES/Frogs/Boss_GrimVelk_Mace_Cast";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
// How far a blob's locator may be moved to reach the navigation mesh, as handed to
// projectOnNavMesh.
constexpr float kLocatorReach = 4.0f;

G::BuffDefinitionRecord gBuffs[] = {
    {kWhipPayload, &buffThunk<&GrimVelkWhip::buildPayload>, nullptr},
};
G::AbilityDefinitionRecord gAbilities[] = {
    {kWhip, &abilityThunk<&GrimVelkWhip::buildWhip>, nullptr},
    {kSlam, &abilityThunk<&buildSlam>, nullptr},
    {kBatterDown, &abilityThunk<&buildBatterDown>, nullptr},
};
// Checks the sum of both tables, so a definition added to either one has to be counted here too.
static_assert(std::size(gBuffs) + std::size(gAbilities) == 4);

// Runs during static initialization, after the two tables above it. The statics are initialized
// first, then the buff is linked ahead of the abilities, one of which (the whip) applies it.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
const Linker gLinker;

// The draws are separate statements because C++ leaves the evaluation order of function arguments
// open. Drawn inside the call, the same random sequence could give different points from one
// compiler to another.
Vector3 scatterAround(G::TimelineContext& context, float base, float span)
{
    const Vector3 target = NibbotArtillery::targetPoint(context);
    const int32_t w1 = Kiv::Base::drawRandom();
    const int32_t w2 = Kiv::Base::drawRandom();
    const int32_t w3 = Kiv::Base::drawRandom();
    return scatterPoint(target, base, span, w1, w2, w3);
}

// A branch on the owner's tier; else nothing.
G::AbilityIfParams tierBranch(bool (*gate)(G::TimelineContext&))
{
    G::AbilityIfParams branch;
    branch.mpCondition = FunctionCondition::create(gate);
    return branch;
}

// The Champion's sound, the common one else.
G::AbilityIfParams soundByTier(const G::SoundParams& boss, const G::SoundParams& plain)
{
    // The gate passes the Champion only, so Veteran and Common fighters share the plain sound in
    // the else arm.
    G::AbilityIfParams branch = tierBranch(&ActorPredicates::ownerIsElite2);
    AttackStep::appendTimelineElements(branch.mThen, ElementRecord{K::kSound3D, &boss});
    AttackStep::appendTimelineElements(branch.mElse, ElementRecord{K::kSound3D, &plain});
    return branch;
}

// A blob at the selected locator: its zone's pre-spawn marker, the shot at
// the locator and the cleared selection; its jitters drawn now.
G::TimelineElementList blob()
{
    AreaEffectSpec zone{};
    zone.mpAoe = kBlobZone;
    zone.mSize = 1.9f;
    zone.mActiveTime = 2.0f;
    zone.mLeadTime = 0.7f;
    zone.mDamage = 6.0f;
    zone.mRadius = -1.0f;
    zone.mPreSpawnDelay = 0.3f;
    zone.mTeam = -1;
    return AreaEffects::lobIntoArea(hashFnv1a(kBlobShot), hashFnv1a("Shot_Default"), &zone, 0.3f, 0.2f, 0.0f, 0.0f,
                                    0.0f);
}

// Each point adds a pair whose order matters: the first list spawns a locator and selects it, the
// second lobs at that selection and then clears it, so the next pair starts empty. The blob's
// jitters are drawn once per point while the ability builds, but its scatter point is drawn anew
// whenever the spawn runs.
void appendBlobs(G::Timeline& list, std::initializer_list<PointFn> points)
{
    for (PointFn point : points) {
        G::TimelineElementList locator = spawnScatterLocator(point, true, kLocatorReach);
        G::TimelineElementList lob = blob();
        AttackStep::appendTimelineElements(list, ElementRecord{kBehaviorList, &locator},
                                           ElementRecord{kBehaviorList, &lob});
    }
}

G::PfxParams tinted(const char* path)
{
    G::PfxParams pfx;
    pfx.setPath(path).setColor(kTint);
    return pfx;
}

} // namespace

Vector3 scatterPoint(const Vector3& target, float base, float span, int32_t w1, int32_t w2, int32_t w3)
{
    const float theta = float(w1) * 2.9258362e-9f;
    const float x = float(w2) * (1.0f / 1073741824.0f) - 1.0f;
    // Equals sqrt(1 - x * x), so k runs from 0 at either end of x to 1 in the middle. It stays at
    // 0.8 or more while x is between -0.6 and 0.6, which keeps a good share of the points toward
    // the outer part of the area.
    const float k = std::sin(std::acos(x));
    const float u = float(w3) * (1.0f / 2147483648.0f);
    // k multiplies the base as well, so base is no minimum distance: with w2 = 0, k is practically
    // 0 and the point falls on the target itself.
    const float d = k * (base + span * u);
    // The target's height is kept; only the navigation mesh projection at the spawn can change it.
    return {target.x + d * std::cos(theta), target.y, target.z + d * std::sin(theta)};
}

Vector3 scatterNear(G::TimelineContext& context) { return scatterAround(context, 1.0f, 3.0f); }
// Far describes the usual case, not a guarantee: with k = 1 the distance is 3.5 to 5.5, but with k
// = 0.5 it is 1.75 to 2.75, inside the near scatter's range.
Vector3 scatterFar(G::TimelineContext& context) { return scatterAround(context, 3.5f, 2.0f); }
Vector3 scatterMiddle(G::TimelineContext& context) { return scatterAround(context, 2.0f, 3.0f); }
Vector3 scatterClose(G::TimelineContext& context) { return scatterAround(context, 0.5f, 2.0f); }

G::TimelineElementList spawnScatterLocator(PointFn point, bool onMesh, float reach)
{
    G::AbilitySpawnActorParams spawn;
    spawn.setActor(SharedHeaderConstants::kGenericEffectsLocatorArchetype, AreaEffects::kEffectActorDefinition);
    spawn.inheritTeam();
    // The position is given as a callback, not a value, so the point is worked out when the spawn
    // runs and follows the target of that moment. A point computed here would be fixed when the
    // ability builds.
    G::TypedVec3 at;
    at.setCallback(point);
    spawn.setPosition(at);
    // The lob that follows finds the locator through the selection, so without this it would have
    // no place to aim at.
    spawn.addToActorSet();
    // Without onMesh the point is used as it comes and reach is ignored.
    if (onMesh) {
        spawn.requireNavMesh();
        spawn.projectOnNavMesh(reach);
    }
    G::TimelineElementList list;
    list.append(G::createTimelineElement(kSpawnActor, &spawn));
    return list;
}

void buildSlam(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams turn = ThornKeep::facing(true, true);
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    stance.mbTrackApplied = 1;
    const G::ShaderFlashParams flash = ThornKeep::flash(0.25f);
    const G::PlayAnimationParams slam = ThornKeep::animation(kSlamAnimation);
    G::PfxParams smash = tinted(kSlamEffect);
    smash.setAttachOrigin().setFollow(false).setKillAtEnd(true).setDuration(3.0f).setScale(4.0f);
    smash.setColorParameter("Color2", kSecondColour).setRadiusFactor(ThornKeep::projectionSize());
    smash.setSpeed(ThornKeep::attackRate());
    const G::SoundParams boss = ThornKeep::sound(kBossSwingSound);
    const G::SoundParams plain = ThornKeep::sound(kSwingSound);
    G::AbilityIfParams swing = soundByTier(boss, plain);
    G::PfxParams glow = tinted(kGlowEffect);
    // The 0.8 s match the 0.2 s windup plus the 0.6 s warning, so the glow lasts until the strike.
    // Adjust it when either wait changes.
    glow.setJoint("Chest").setKillAtEnd(false).setDuration(0.8f).setFollow(true).setScale(2.0f);
    glow.setRadiusFactor(ThornKeep::projectionSize()).setSpeed(ThornKeep::attackRate());
    const G::ValueSource windup = scaledWait(0.2f);
    // One cone serves both the warning and the strike, which keeps the area shown and the area hit
    // from drifting apart when range or angle is tuned.
    WarningIndicatorDef cone;
    cone.mConeRadius = G::makeFloatValue(kSlamRange);
    cone.mConeAngle = kSlamAngle;
    cone.mConeAngleIndex = 2;
    cone.mDamage = G::makeFloatValue(kSlamDamage);
    cone.mDamageOptions = kSlamFlags;
    cone.mbAltColour = 1;
    cone.mbTimeScaled = 1;
    cone.mColourKind = 3;
    cone.mDuration = G::makeFloatValue(0.6f);
    cone.mOpacity = G::makeFloatValue(0.55f);
    cone.mbOnOwner = 1;
    // The warning gets its own copy, so cone still holds the values set above when the strike is
    // built from it below.
    WarningIndicatorDef shown = cone;
    G::TimelineElementList warning = WarningIndicators::spawnCone(shown);
    // Has to match cone.mDuration. Both start from 0.6 s and both take the attack-time scale, here
    // through scaledWait and there through mbTimeScaled. If only one changed, the blow would land
    // before the warning ends or some time after it.
    const G::ValueSource warned = scaledWait(0.6f);
    const G::TimelineCallbackParams marker{setOwnerStateBit};
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    G::TimelineElementList strike = TargetQuery::fromDefinition(cone, false, &EnemyScaling::projectionScale);
    const G::ValueSource recover = scaledWait(0.4f);
    // The facing step appears twice: once at the start and again after the windup, just before the
    // warning goes up. No later step turns the fighter, so the cone shown is followed by a strike
    // in the aim taken then. The two locks taken first are released last, in reverse order.
    AttackStep::appendTimelineElements(
        ability->mTimeline, ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
        ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, ElementRecord{K::kSetFacingDirection, &turn},
        ElementRecord{K::kApplyBuff, &stance}, ElementRecord{PresentationKind::kShaderFlash, &flash},
        ElementRecord{K::kPlayAnimation, &slam}, ElementRecord{K::kPlayPfx, &smash}, ElementRecord{K::kIf, &swing},
        ElementRecord{K::kPlayPfx, &glow}, ElementRecord{K::kTime, &windup},
        ElementRecord{K::kSetFacingDirection, &turn}, ElementRecord{kBehaviorList, &warning},
        ElementRecord{K::kTime, &warned}, ElementRecord{K::kCallback, &marker}, ElementRecord{K::kSound3D, &beep},
        ElementRecord{kBehaviorList, &strike}, ElementRecord{K::kTime, &recover},
        ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
        ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement});
}

// Follows the slam's pattern with other timing: 0.2 s of windup, a second facing step, 0.6 s of
// aiming, then the muzzle flash and the blobs at 0.8 s and 0.5 s of recovery, 1.3 s before
// attack-time scaling.
void buildBatterDown(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams turn = ThornKeep::facing(true, true);
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    stance.mbTrackApplied = 1;
    const G::ShaderFlashParams flash = ThornKeep::flash(0.45f);
    const G::PlayAnimationParams cast = ThornKeep::animation(kBatterAnimation);
    const G::SoundParams boss = ThornKeep::sound(kBossCastSound);
    const G::SoundParams plain = ThornKeep::sound(kCastSound);
    G::AbilityIfParams castSound = soundByTier(boss, plain);
    G::PfxParams charge = tinted(kChargeEffect);
    charge.setJoint("hand_r").setKillAtEnd(false).setDuration(0.6f).setScale(0.55f);
    charge.setSpeed(ThornKeep::attackRate());
    const G::ValueSource windup = scaledWait(0.2f);
    const G::ValueSource aim = scaledWait(0.6f);
    const G::TimelineCallbackParams marker{setOwnerStateBit};
    G::PfxParams muzzle = tinted(kMuzzleEffect);
    muzzle.setJoint("hand_r").setKillAtEnd(false).setFollow(false).setDuration(1.0f).setScale(1.0f);
    muzzle.setRadiusFactor(ThornKeep::projectionSize()).setSpeed(ThornKeep::attackRate());
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    // The blobs by tier, each gate on its own: five for the Champion (three
    // near, two far), three for the Veteran, one for the Common fighter.
    G::AbilityIfParams champion = tierBranch(&ActorPredicates::ownerIsElite2);
    // The three branches are separate steps with no else between them, so the tier gates must
    // exclude each other; an owner passing two of them would lob both groups.
    appendBlobs(champion.mThen, {&scatterNear, &scatterNear, &scatterNear, &scatterFar, &scatterFar});
    G::AbilityIfParams veteran = tierBranch(&ActorPredicates::ownerIsElite1);
    appendBlobs(veteran.mThen, {&scatterMiddle, &scatterMiddle, &scatterMiddle});
    G::AbilityIfParams common = tierBranch(&ActorPredicates::ownerIsNonElite);
    appendBlobs(common.mThen, {&scatterClose});
    const G::ValueSource recover = scaledWait(0.5f);
    // The selection is cleared just before the tier branches because every blob aims at the
    // selected locator. An actor still selected from earlier would otherwise share the selection
    // with the first locator.
    AttackStep::appendTimelineElements(
        ability->mTimeline, ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
        ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, ElementRecord{K::kSetFacingDirection, &turn},
        ElementRecord{K::kApplyBuff, &stance}, ElementRecord{PresentationKind::kShaderFlash, &flash},
        ElementRecord{K::kPlayAnimation, &cast}, ElementRecord{K::kIf, &castSound},
        ElementRecord{K::kPlayPfx, &charge}, ElementRecord{K::kTime, &windup},
        ElementRecord{K::kSetFacingDirection, &turn}, ElementRecord{K::kTime, &aim},
        ElementRecord{K::kCallback, &marker}, ElementRecord{K::kPlayPfx, &muzzle}, ElementRecord{K::kSound3D, &beep},
        ElementRecord{K::kClearSelection, nullptr}, ElementRecord{K::kIf, &champion},
        ElementRecord{K::kIf, &veteran}, ElementRecord{K::kIf, &common}, ElementRecord{K::kTime, &recover},
        ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
        ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement});
}

// The order follows the fields of UnitLinks, abilities first, and not the link order. The spans
// only view the static tables above.
UnitLinks links() { return {gAbilities, gBuffs}; }

} // namespace Kiv::Solvane::GrimVelkMace

namespace Kiv::Solvane::GrimVelkWhip {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace K = AttackStep;

namespace {
constexpr uint32_t kWhipAnimation = 0x2968ded2;
constexpr const char* kWhipBeam = "build://Effects/Characters/Enemies/GrimVelk/GrimVelk_Whip_Beam/GrimVelk_Whip_Beam.pfx";
constexpr const char* kWhipHit = "build://Effects/Characters/Enemies/GrimVelk/GrimVelk_Whip_Hit/GrimVelk_Whip_Hit.pfx";
// The position of the cone angle among the hook tool's tuning words. The whip reads the tool's own
// value, so retuning that word for the hook changes the whip too.
constexpr uint32_t kHookConeWord = 16;

} // namespace

// Called when the search step runs, so the circle and cone use the fighter's position and facing
// after the spin, not those at the start of the whip. Without an owner the circle is centred on
// the world origin.
void hookConeFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    G::TimelineContext* timeline = context.ability();
    G::CActor* owner = timeline ? timeline->getOwnerActor() : nullptr;
    query.setTeamRelations(false, true, false, owner);
    query.addRequiredBuff(hashFnv1a(kHeroMarker), true);
    query.setCircle(owner ? owner->getPosition() : Vector3{0.0f, 0.0f, 0.0f}, kReach);
    query.setConeAngle(Tools::tuningWord(Tools::TuningKey::kHook, kHookConeWord));
    const Vector3 facing = Tools::groundFacing(owner);
    // Only x and z are passed: the cone is aimed over the ground, whatever the height.
    query.setConeDirection(facing.x, facing.z);
}

Vector3 dashPoint(const Vector3& fighter, const Vector3& hero)
{
    return Tools::hookDashPoint(fighter, hero, kStopShort);
}

// The destination is read when the dash asks for it, from the selection the search left behind.
// The mover is preferred as the fighter, with the ability's owner as fallback. The count is tested
// before actor 0 is fetched, and out is written on every path, with the origin when there is no
// fighter at all.
void hookDashPoint(G::BlockContextRef context, G::CActor* mover, Vector3& out)
{
    G::TimelineContext* timeline = context.ability();
    G::CActor* fighter = mover ? mover : (timeline ? timeline->getOwnerActor() : nullptr);
    G::CActor* hero = timeline && timeline->getSelectedCount() ? timeline->getSelectedActor(0) : nullptr;
    if (!fighter) {
        out = Vector3{0.0f, 0.0f, 0.0f};
        return;
    }
    // A hero gone before the dash leaves the fighter where it stands.
    out = hero ? dashPoint(fighter->getPosition(), hero->getPosition()) : fighter->getPosition();
}

// Two scripts on the held hero: the beam belongs to the while-active trigger and the hit effect to
// the moment of applying. The buff sets no duration here; buildWhip gives it kHold when applying
// it.
void buildPayload(G::CBuff* buff)
{
    if (!buff)
        return;
    G::BuildingBlockList held;
    // Comes before the beam, so the bestower, the fighter who applied the buff, is already
    // selected when the effect block runs.
    Steps::block(held, hashFnv1a("BB_SelectBestower"), nullptr);
    G::PfxParams beam;
    beam.setPath(kWhipBeam).setJoint("Chest");
    // The beam's other end comes from a callback instead of a fixed point, as the fighter dashes
    // while the beam is up.
    beam.mpTargetCallback = &Tools::bestowerCenterBody;
    Steps::pfx(held, beam);
    // The blocks are moved only if the operation was created; otherwise held still owns them and
    // frees them on return. Do not use held after this.
    if (G::BuffScript* operation = Steps::operation(buff, G::WhileActiveTrigger()))
        operation->addBlocks(std::move(held));
    G::PfxParams hit;
    hit.setPath(kWhipHit).setJoint("Chest");
    Steps::block(Steps::operation(buff, G::OnApplyTrigger()), PresentationKind::kBuffPlayPfx, &hit);
}

// Built in pieces, unlike the slam, because the plain waits go straight into the list between the
// other steps. Everything from the search on depends on the selection: the branch counts it, the
// buffs are applied to it and the dash heads for it. A step that clears it in between would break
// the grab.
void buildWhip(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    const G::FacingParams turn = ThornKeep::facing(true, false);
    // The whip keeps its own timing under attack-speed buffs: no scaled
    // wait and no playback speed.
    G::PlayAnimationParams spin;
    spin.init(kWhipAnimation);
    spin.mFlags = 0x2;
    const G::SoundParams spinSound = ThornKeep::sound("event:/Combat/Combat_Tool_Hook_Spin");
    AttackStep::appendTimelineElements(list, ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
                                       ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
                                       ElementRecord{K::kSetFacingDirection, &turn},
                                       ElementRecord{K::kPlayAnimation, &spin});
    // With the 0.2 s below, the search runs 0.6 s after the spin starts.
    Steps::wait(list, 0.4f);
    AttackStep::appendTimelineElements(list, ElementRecord{K::kSound3D, &spinSound});
    Steps::wait(list, 0.2f);
    G::SelectActorsParams search;
    search.setCircleFilter(&hookConeFilter, 0);
    search.setMaxCount(1);
    AttackStep::appendTimelineElements(list, ElementRecord{K::kSelectActorsFromFilter, &search});
    // The steps of a successful grab are gathered in a timeline of their own, which has to be
    // complete before it is handed to the branch below.
    G::Timeline grab;
    // All three buffs share kHold, so the beam, the marker and the movement lock run for the same
    // time. Counted from here, 0.3 s pass before the dash, which leaves 0.3 s of the hold for the
    // dash itself; longer waits below would need a longer hold.
    for (const char* buff : {GrimVelkMace::kWhipPayload, "BuffMarker_Ability_Common_002_Hook_Target", "Buff_LockMovement"}) {
        const G::ApplyBuffParams apply = ThornKeep::buffRecord(buff, G::kTargetsSelection, kHold, 0);
        AttackStep::appendTimelineElements(grab, ElementRecord{K::kApplyBuff, &apply});
    }
    Steps::wait(grab, 0.2f);
    const G::SoundParams grabSound = ThornKeep::sound("event:/Combat/Combat_Tool_Hook_Grab");
    AttackStep::appendTimelineElements(grab, ElementRecord{K::kSound3D, &grabSound});
    Steps::wait(grab, 0.1f);
    G::DashParams dash;
    // The destination is a callback because the hero is not known while the ability builds.
    dash.setDestinationCallback(&hookDashPoint, 0.0f, false).setSpeed(kDashSpeed).setFollowNavMesh(true);
    // Long enough for the longest usual dash: from the full reach of 10, stopping 1.4 short leaves
    // 8.6, which takes about 0.22 s at speed 40, against 0.3 s of invulnerability. Raising kReach
    // or lowering kDashSpeed uses up that margin.
    const G::ApplyBuffParams untouchable =
        ThornKeep::buffRecord("Buff_Invulnerability_Duration", G::kTargetsOwner, kUntouchable, 0);
    AttackStep::appendTimelineElements(grab, ElementRecord{K::kDash, &dash},
                                       ElementRecord{K::kApplyBuff, &untouchable});
    Steps::wait(grab, 0.2f);
    // Left empty, so this arm adds neither steps nor waiting and the list goes straight on to the
    // unlocks.
    G::Timeline missed;
    Steps::branch(list, Steps::selectionCount(0, 0), grab, missed);
    // These stand after the branch and not inside grab, so the locks taken at the start are
    // released whichever arm ran.
    AttackStep::appendTimelineElements(list, ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
                                       ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement});
}

} // namespace Kiv::Solvane::GrimVelkWhip
