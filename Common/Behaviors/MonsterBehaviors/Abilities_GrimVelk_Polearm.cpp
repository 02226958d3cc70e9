// The GrimVelk polearm unit: its records in link order, the leaping strike
// and the two swings.
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Polearm.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/EnemyQueries.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <iterator>

namespace Kiv::Solvane::GrimVelkPolearm {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using Kiv::Base::hashFnv1a;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
// Composes the timelines of three enemy abilities, each builder preparing its parameter records as
// locals and then appending them in play order. At start-up gLinker hands the ability table to
// linkDefinitions, and each record's thunk leads to buildLeapingStrike or, through the swing
// template, to buildSwing with kLight or kHeavy. Both builders lock movement and abilities first
// and release them last, with the warning, its wait and the hit in between. Tier is tested by
// conditions inside the timeline: it selects the leaping strike's circle, but just the sound of a
// swing.
constexpr uint32_t kBehaviorList = hashFnv1a("AB_BehaviorList");
constexpr uint32_t kLeapAnimation = 0xd7463944;
constexpr uint8_t kLeapAnimationFlag = 0x02;
constexpr const char* kLeapEffect =
    "build://Effects/Characters/Enemies/GrimVelk/GrimVelk_Polearm_Leap/GrimVelk_Polearm_Leap.pfx";
constexpr const char* kImpactEffect =
    "build://Effects/Characters/Enemies/GrimVelk/GrimVelk_CrossbowImpactHit/GrimVelk_CrossbowImpactHit.pfx";
constexpr const char* kImpactLocator = "Leap_Attack_Impact";
constexpr const char* kLeapSound = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Smash_Leap";
constexpr const char* kSwingSound = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Polearm_Swing";
constexpr const char* kBossSwingSound = "event:/Combat/ENEMIES/Frogs/Boss_GrimVelk_Polearm_Swing";
// Warnings of style 3, second shade, borne by the fighter.
constexpr uint32_t kWarningStyle = 3;

// Binds a Swing at compile time, because the thunk takes a plain function whose one argument is
// the ability. The reference parameter needs an object with static storage, which kLight and
// kHeavy have as namespace constants.
template <const Swing& Variant>
void swing(G::CAbility* ability)
{
    buildSwing(ability, Variant);
}

// Not const, since linkDefinitions takes a span of mutable records. The order here is the link
// order and also the order links() exposes.
G::AbilityDefinitionRecord gAbilities[] = {
    {kLeapingStrike, &abilityThunk<&buildLeapingStrike>, nullptr},
    {kMeleeLight, &abilityThunk<&swing<kLight>>, nullptr},
    {kMeleeHeavy, &abilityThunk<&swing<kHeavy>>, nullptr},
};
static_assert(std::size(gAbilities) == 3);

struct Linker {
    Linker()
    {
        // The language fixes no order of static initialisation between source files, so the
        // statics are set up by this explicit call before anything is linked.
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
// Defined below gAbilities on purpose: its constructor reads the table, and objects in one source
// file are initialised from top to bottom.
const Linker gLinker;

// The tier gates: plain, first elite, second elite, each on its own.
using Gate = bool (*)(G::TimelineContext&);
// The index is the tier, shared with kStrikes: gate 1 goes with radius 4.0 and damage 8.0.
// Reordering one array without the other would give a tier the wrong circle.
constexpr Gate kGates[3] = {&ActorPredicates::ownerIsNonElite, &ActorPredicates::ownerIsElite1,
                            &ActorPredicates::ownerIsElite2};

// Both the warning and the hit of the leaping strike are made from this record, so the circle
// shown and the circle that hurts agree on radius and locator. Tier 2, for example, yields radius
// 4.5 and damage 10 in both.
WarningIndicatorDef strikeRecord(const Strike& strike)
{
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(strike.mRadius);
    def.mDamage = G::makeFloatValue(strike.mDamage);
    def.mDamageOptions = kStrikeFlags;
    def.mColourKind = kWarningStyle;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    // Equals the 0.7 wait that buildLeapingStrike appends between warning and hit; change the two
    // together, or the circle will end before or after the blow.
    def.mDuration = G::makeFloatValue(0.7f);
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mbOnOwner = 1;
    def.mpLocator = kImpactLocator;
    def.mpPfxPath = kImpactEffect;
    def.mpPfxJoint = kImpactLocator;
    def.mPfxColour = kTint;
    return def;
}

// One branch per tier, each running its list when its gate holds.
template <class MakeList>
void appendTierBranches(G::Timeline& list, MakeList make)
{
    // All three branches go into the timeline when the ability is built, and the gates pick among
    // them when it plays. They are separate ifs with no else, so an owner that passes no gate gets
    // neither warning nor hit.
    for (uint32_t tier = 0; tier < 3; ++tier) {
        G::AbilityIfParams branch;
        branch.mpCondition = FunctionCondition::create(kGates[tier]);
        G::TimelineElementList nested = make(tier);
        // The list key wraps everything make() returned into a single element, which lets a branch
        // hold a whole list as its body.
        AttackStep::appendTimelineElements(branch.mThen, ElementRecord{kBehaviorList, &nested});
        AttackStep::appendTimelineElements(list, ElementRecord{K::kIf, &branch});
    }
}

G::PfxParams tinted(const char* path)
{
    G::PfxParams pfx;
    pfx.setPath(path).setColor(kTint);
    return pfx;
}

} // namespace

void buildLeapingStrike(G::CAbility* ability)
{
    // A null ability is left alone before its timeline is touched.
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Used twice: before the crouch and again after the recovery. The lockOn record takes over in
    // between, from the end of the wind-up.
    const G::FacingParams turn = ThornKeep::facing(false, false);
    G::PfxParams charge = tinted(kLeapCharge);
    charge.setAttachOrigin().setFollow(false).setKillAtEnd(true).setParentToActor(false).setScale(0.6f);
    const G::SoundParams leapSound = ThornKeep::sound(kLeapSound);
    const G::PlayAnimationParams crouch = ThornKeep::animation(kLeapAnimation, kLeapAnimationFlag);
    G::PfxParams leapEffect = tinted(kLeapEffect);
    leapEffect.setAttachOrigin().setFollow(true).setKillAtEnd(true).setDuration(3.0f).setScale(3.5f);
    leapEffect.setColorParameter("Color2", kSecondColour).setSpeed(ThornKeep::attackRate());
    const G::ShaderFlashParams flash = ThornKeep::flash(0.45f);
    const G::TimelineCallbackParams marker{setOwnerStateBit};
    const G::ValueSource windup = scaledWait(0.7f);
    const G::FacingParams lockOn = ThornKeep::facing(true, true, true);
    G::PfxParams streamer = tinted(kLeapStreamer);
    streamer.setJoint("Chest").setSpeed(ThornKeep::attackRate()).setScale(0.55f).setAlpha(0.25f);
    streamer.setKillAtEnd(false);
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    G::DashParams leap;
    G::TypedValue32 scale;
    // The rate is given as a callback instead of a number, so no value is written into the
    // timeline here.
    scale.setCallback(&WarningIndicators::timeScale);
    // The negative offset shortens the path. With the target 10 away it leaves 8.875 to cover; at
    // 20 away it would leave 18.875, which is above the kLeapReach limit of 15.
    leap.setDestinationCallback(&EnemyQueries::abilityTargetPoint, kLeapShort, false).setDuration(kLeapDuration);
    leap.setRateScale(scale).setMaximumDistance(kLeapReach).setWideWallCheck().setFollowNavMesh(true);
    // Takes the same constant as the dash, so the warning that follows is held back until the leap
    // is over and appears at the landing spot.
    const G::ValueSource flight = scaledWait(kLeapDuration);
    // Order is timing here: elements between two kTime entries belong to the same moment. Before
    // scaling, the leap starts at 0.7, the warning at 0.9, the hit at 1.6, and control returns at
    // 2.8. The owner-state callback runs ahead of the wind-up, whereas the swings run it just
    // before their hit.
    AttackStep::appendTimelineElements(
        list, ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
        ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, ElementRecord{K::kSetFacingDirection, &turn},
        ElementRecord{K::kPlayPfx, &charge}, ElementRecord{K::kSound3D, &leapSound},
        ElementRecord{K::kPlayAnimation, &crouch}, ElementRecord{K::kPlayPfx, &leapEffect},
        ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kCallback, &marker},
        ElementRecord{K::kTime, &windup}, ElementRecord{K::kSetFacingDirection, &lockOn},
        ElementRecord{K::kPlayPfx, &streamer}, ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kDash, &leap},
        ElementRecord{K::kTime, &flight}, ElementRecord{K::kSound3D, &beep});
    appendTierBranches(list, [](uint32_t tier) {
        WarningIndicatorDef def = strikeRecord(kStrikes[tier]);
        return WarningIndicators::spawn(def);
    });
    // Separates the warning from the hit; without it both would fall on the same moment and the
    // player would have no time to leave the circle.
    const G::ValueSource warned = scaledWait(0.7f);
    AttackStep::appendTimelineElements(list, ElementRecord{K::kTime, &warned});
    appendTierBranches(list, [](uint32_t tier) {
        return TargetQuery::fromDefinitionShort(strikeRecord(kStrikes[tier]), false, &EnemyScaling::projectionScale);
    });
    const G::ValueSource recover = scaledWait(1.2f);
    // Releases undo the locks in reverse order, abilities before movement. They have to stay
    // behind the recovery wait, or the fighter could act during it.
    AttackStep::appendTimelineElements(list, ElementRecord{K::kTime, &recover},
                                       ElementRecord{K::kSetFacingDirection, &turn},
                                       ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
                                       ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement});
}

// One path serves both swings, with the numbers taken from the Swing and mbWarnFirst choosing the
// middle part. Unscaled, the light swing hits at 0.2 + 0.3 = 0.5 and ends at 1.6; the heavy one
// hits at 0.2 + 0.6 = 0.8 and ends at 2.3.
void buildSwing(G::CAbility* ability, const Swing& swing)
{
    if (!ability)
        return;
    const G::FacingParams turn = ThornKeep::facing(false, false);
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    stance.mbTrackApplied = 1;
    const G::ShaderFlashParams flash = ThornKeep::flash(swing.mFlash);
    const G::PlayAnimationParams attack = ThornKeep::animation(swing.mAnimation);
    // A single if with both sides filled, so exactly one sound plays. The first elite fails the
    // test and therefore gets the plain sound along with the non-elite.
    G::AbilityIfParams swingSound;
    swingSound.mpCondition = FunctionCondition::create(&ActorPredicates::ownerIsElite2);
    const G::SoundParams boss = ThornKeep::sound(kBossSwingSound);
    const G::SoundParams plain = ThornKeep::sound(kSwingSound);
    AttackStep::appendTimelineElements(swingSound.mThen, ElementRecord{K::kSound3D, &boss});
    AttackStep::appendTimelineElements(swingSound.mElse, ElementRecord{K::kSound3D, &plain});
    G::PfxParams slash = tinted(swing.mpEffect);
    slash.setAttachOrigin().setFollow(false).setKillAtEnd(true).setDuration(3.0f).setScale(5.0f);
    slash.setColorParameter("Color2", kSecondColour).setRadiusFactor(ThornKeep::projectionSize());
    slash.setSpeed(ThornKeep::attackRate());
    G::PfxParams glow = tinted(kStrikeGlow);
    glow.setJoint("Chest").setKillAtEnd(false).setDuration(swing.mGlow).setFollow(true).setScale(2.0f);
    glow.setRadiusFactor(ThornKeep::projectionSize()).setSpeed(ThornKeep::attackRate());
    const G::ValueSource windup = scaledWait(kSwingWindup);
    const G::FacingParams lockOn = ThornKeep::facing(true, true);
    WarningIndicatorDef cone;
    cone.mConeRadius = G::makeFloatValue(kSwingRange);
    // The warning names its shape by index alone, while the hit below also carries the angle in
    // degrees. Index 2 belongs with 120 and index 0 with 60; altering one field alone would show a
    // cone other than the one that hurts.
    cone.mConeAngleIndex = swing.mConeIndex;
    cone.mColourKind = kWarningStyle;
    cone.mbAltColour = 1;
    cone.mbTimeScaled = 1;
    cone.mDuration = G::makeFloatValue(swing.mWarning);
    cone.mOpacity = G::makeFloatValue(swing.mOpacity);
    cone.mbOnOwner = 1;
    G::TimelineElementList warning = WarningIndicators::spawnCone(cone);
    // Reads the same mWarning as the cone's duration, so the hit follows when the warning runs
    // out.
    const G::ValueSource warned = scaledWait(swing.mWarning);
    const G::TimelineCallbackParams marker{setOwnerStateBit};
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    // Unlike the leaping strike, a swing keeps two records: the warning sets no damage, and this
    // one sets no colour kind, duration or opacity. Range and shape index come from the same
    // sources in both and must stay that way.
    WarningIndicatorDef hitCone;
    hitCone.mConeRadius = G::makeFloatValue(kSwingRange);
    hitCone.mConeAngleIndex = swing.mConeIndex;
    hitCone.mConeAngle = swing.mConeAngle;
    hitCone.mDamage = G::makeFloatValue(kSwingDamage);
    hitCone.mbAltColour = 1;
    G::TimelineElementList hit = TargetQuery::fromDefinition(hitCone, false, &EnemyScaling::projectionScale);
    const G::ValueSource recover = scaledWait(swing.mRecovery);
    // The start common to both swings; the loop below appends it record by record in array order.
    const ElementRecord opening[] = {{K::kLockMovement, &ThornKeep::kLockMovement},
                                     {K::kLockAbilities, &ThornKeep::kLockAbilities},
                                     {K::kSetFacingDirection, &turn},
                                     {K::kApplyBuff, &stance},
                                     {PresentationKind::kShaderFlash, &flash},
                                     {K::kPlayAnimation, &attack}};
    G::Timeline& list = ability->mTimeline;
    for (const ElementRecord& record : opening)
        AttackStep::appendTimelineElements(list, record);
    // In both orders the warning comes after the wind-up wait. The heavy swing shows it at 0.2 and
    // only then turns, sounds and glows; the light one sounds and glows at 0, then turns at 0.2
    // just ahead of its warning.
    if (swing.mbWarnFirst)
        AttackStep::appendTimelineElements(
            list, ElementRecord{K::kPlayPfx, &slash}, ElementRecord{K::kTime, &windup},
            ElementRecord{kBehaviorList, &warning}, ElementRecord{K::kSetFacingDirection, &lockOn},
            ElementRecord{K::kIf, &swingSound}, ElementRecord{K::kPlayPfx, &glow});
    else
        AttackStep::appendTimelineElements(
            list, ElementRecord{K::kIf, &swingSound}, ElementRecord{K::kPlayPfx, &slash},
            ElementRecord{K::kPlayPfx, &glow}, ElementRecord{K::kTime, &windup},
            ElementRecord{K::kSetFacingDirection, &lockOn}, ElementRecord{kBehaviorList, &warning});
    // Shared ending: the hit sits between the two beeps, after the warning's wait. The locks are
    // lifted once the recovery has passed.
    AttackStep::appendTimelineElements(
        list, ElementRecord{K::kTime, &warned}, ElementRecord{K::kCallback, &marker}, ElementRecord{K::kSound3D, &beep},
        ElementRecord{kBehaviorList, &hit}, ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kTime, &recover},
        ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
        ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement});
}

// A read-only view of the static table, valid for as long as the program runs.
std::span<const G::AbilityDefinitionRecord> links() { return gAbilities; }

} // namespace Kiv::Solvane::GrimVelkPolearm
