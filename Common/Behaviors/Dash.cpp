/*
 * Builds the dash ability's timeline from its design record and links the ability into the
 * engine's list at static initialisation. On each new instance the thunk calls buildDash, which
 * reads the record and lays down the steps in playing order, from the locks through the motion and
 * a wait to the end position and the unlocking. The callbacks handed to the blocks run later,
 * while the ability plays, so they look up the owner, the target and the record afresh. Activation
 * is tested apart from the timeline, against a buff that the timeline itself applies.
 */
#include "Common/Behaviors/Dash.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include <array>
#include <cmath>
#include <cstring>

namespace Kiv::Solvane::Dash {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kHeartOfOskel = hashFnv1a("Buff_PermaUpgrade_Artifact_011_HeartOfOskel");
constexpr uint32_t kForDash = hashFnv1a("ForDash");
static_assert(kForDash == 0xe34bf95c);
constexpr uint32_t kDashLoopAnimation = 0xffde31aa;
constexpr uint32_t kDashEndAnimation = 0x095ebd81;
constexpr uint32_t kOnDashStart = hashFnv1a("OnDashStart");
constexpr uint32_t kOnDashEnd = hashFnv1a("OnDashEnd");
static_assert(kOnDashStart == 0x3e5c9e90 && kOnDashEnd == 0xf5d61211);

Vector3 ownerPosition(G::TimelineContext& context)
{
    const G::CActor* owner = context.getOwnerActor();
    return owner ? owner->getPosition() : Vector3::kZero;
}

// Without an ability the goal is the actor's own position, so the dash goes nowhere; without an
// actor it is the origin. The record is read again here because the callback is a plain function
// and can't carry the data that build had.
void destination(G::BlockContextRef context, G::CActor* actor, Vector3& out)
{
    G::TimelineContext* timeline = context.ability();
    if (!actor || !timeline || !timeline->mpAbility) {
        out = actor ? actor->getPosition() : Vector3::kZero;
        return;
    }
    const Data data = readData(timeline->mpAbility);
    out = endPoint(actor->getPosition(), timeline->mpAbility->getTargetPosition(), data.mDistance);
}

// Stores the owner's position in a script variable when the step is reached. The same callback
// serves both variables, so its place in the timeline alone decides whether the start or the end
// is stored.
void stateChange(G::Timeline& list, uint32_t variable)
{
    G::AbilityModifyVectorVariableParams record(variable);
    record.targetOwnerActor();
    G::TypedVector position;
    position.setCallback(&ownerPosition);
    record.set(position);
    Steps::add(list, G::AB_ModifyVector3::kHash, &record);
}

void invulnerability(G::Timeline& list, float seconds)
{
    Steps::applyBuff(list,
                     Steps::Apply{hashFnv1a("Buff_Invulnerability_Duration_ForDash"), seconds, false, kForDash, 0});
}

void dashMotion(G::Timeline& list, const Data& data, bool pathFlag)
{
    G::DashParams record;
    // The end point already lies the distance away: no offset along the path,
    // the distance only bounds the move.
    record.setDestinationCallback(&destination, 0.0f, false);
    record.setMaximumDistance(data.mDistance);
    // The test keeps a zero duration out of the division; the record then keeps its own speed. A
    // distance of 6 in 0.3 s gives a speed of 20.
    if (data.mDuration > 0.0f)
        record.setSpeed(data.mDistance / data.mDuration);
    record.setFollowNavMesh(pathFlag);
    Steps::add(list, G::AB_Dash::kHash, &record);
}

} // namespace

Data readData(const G::CAbility* ability)
{
    Data data;
    if (!ability)
        return data;
    // Only a mobility record holds the dash's fields: the floats and texts
    // of another type lie elsewhere, and a float read as a text would be a
    // wild pointer.
    const DesignRecord record = DesignRecord::ofType(
        ability->mpDataRecord, static_cast<const Kiv::RTTI::TypeInfo*>(ability->mpDataAux),
        DesignTypes::gMobilityVariables.value);
    // A record of the wrong type leaves distance and duration at 0 and both sounds null, which the
    // builder copes with: no division, no sound steps.
    if (!record.isValid())
        return data;
    data.mDistance = record.readF32(DataLayout::kDistance);
    data.mDuration = record.readF32(DataLayout::kDuration);
    data.mpStartSound = record.readText(DataLayout::kStartSound);
    data.mStartVolume = record.readF32(DataLayout::kStartVolume);
    data.mpEndSound = record.readText(DataLayout::kEndSound);
    data.mEndVolume = record.readF32(DataLayout::kEndVolume);
    return data;
}

float disableTime(float duration)
{
    // A dash of 0.3 s blocks for about 0.2 s; one of 0.05 s gives a negative difference and so 0.
    const float time = duration - 0.1f;
    return time > 0.0f ? time : 0.0f;
}

Vector3 endPoint(const Vector3& start, const Vector3& target, float distance)
{
    const Vector3 d{target.x - start.x, target.y - start.y, target.z - start.z};
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    const float length = std::sqrt(squared);
    Vector3 u{1.0f, 0.0f, 0.0f};
    // Points less than 0.01 apart give no usable direction, and dividing by their length could
    // blow up. Otherwise the full distance is always covered, even past a nearer target: from the
    // origin towards (3, 0, 4) with distance 10, u is (0.6, 0, 0.8) and the end is (6, 0, 8).
    if (!(squared < 1e-4f) && !(length < 1.19e-7f))
        u = {d.x / length, d.y / length, d.z / length};
    return {start.x + u.x * distance, start.y + u.y * distance, start.z + u.z * distance};
}

bool canActivate(G::CAbility* ability, uint32_t)
{
    G::CActor* owner = ability ? G::findActor(ability) : nullptr;
    // An ability without an owner passes this test, since there is nobody to carry the buff.
    return !owner || !G::hasBuffStacks(owner, kDisableDash, 0);
}

bool usesHubPath(G::TimelineContext&) { return GameModeHelpers::isArenaKind(); }

void build(G::CAbility* ability, const Data& data)
{
    if (!ability)
        return;
    // An extra test beside the default checks (the override flag stays clear).
    ability->mpfnCanActivateOverride = &canActivate;
    G::Timeline& list = ability->mTimeline;
    // Both locks hold until the two unlocking steps at the end of this timeline, so a step added
    // after those runs unlocked.
    Steps::lockBoth(list);
    LockAnimationsParams release{0.0f, 0, 0};
    Steps::add(list, PresentationKind::kLockAnimations, &release);
    Steps::applyBuff(list, "Buff_AbilityEffect_DashTrigger", -1.0f, true);
    Steps::applyBuff(list, "Buff_PlayingExclusiveAbility", -1.0f, true);
    // This is the buff canActivate looks for: the timeline bars its own restart until shortly
    // before the dash ends.
    Steps::applyBuff(list, "Buff_PlayerFacing_DisableDash", disableTime(data.mDuration));
    Steps::applyBuff(list, "Buff_DashMarker", 0.4f);
    Steps::applyBuff(list, "Buff_DashMarker_AttackSwap", 0.3f);
    // Must stay ahead of the motion, or the stored start would already have moved.
    stateChange(list, kStartPositionVariable);
    {
        G::Timeline longer;
        G::Timeline shorter;
        invulnerability(longer, 0.5f);
        invulnerability(shorter, 0.3f);
        // The first timeline runs when the condition holds: 0.5 s of invulnerability with the
        // artifact's buff, 0.3 s without.
        Steps::branch(list, BuffStackCondition::create(kHeartOfOskel, 0, 0), longer, shorter);
    }
    G::FacingParams facing;
    facing.initWithMode(0);
    facing.setOptionB();
    Steps::add(list, hashFnv1a("AB_SetFacingDirection"), &facing);
    if (data.mpStartSound)
        Steps::sound3D(list, data.mpStartSound, true, data.mStartVolume);
    G::PfxParams effect;
    effect.setPath("build://Effects/CombatCommon/Abilities/Dash/Ability_Dash.pfx").setAttachOrigin();
    effect.setFollow(true).setDuration(1.0f);
    Steps::playPfx(list, effect);
    Steps::ownerBuffEvent(list, kOnDashStart);
    {
        G::Timeline plain;
        G::Timeline mesh;
        dashMotion(plain, data, false);
        dashMotion(mesh, data, true);
        // The choice is made when the step runs, so both motions are built. Hub modes take the one
        // that doesn't follow the navigation mesh.
        Steps::branch(list, FunctionCondition::create(&usesHubPath), plain, mesh);
    }
    Steps::playAnimation(list, kDashLoopAnimation, 0x3);
    // Holds the timeline for as long as the motion takes at its computed speed; the end position
    // and the end event would otherwise come too early.
    Steps::wait(list, data.mDuration);
    Steps::playAnimation(list, kDashEndAnimation);
    if (data.mpEndSound)
        Steps::sound3D(list, data.mpEndSound, true, data.mEndVolume);
    stateChange(list, kEndPositionVariable);
    Steps::ownerBuffEvent(list, kOnDashEnd);
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

namespace {

void buildDash(G::CAbility* ability) { build(ability, readData(ability)); }

// The engine's list points into this array, so it needs static storage.
std::array<G::AbilityDefinitionRecord, 1> gLinks{{{kName, &abilityThunk<&buildDash>, nullptr}}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gLinks));
    }
};

// Stays below gLinks, as objects of one unit are initialised in the order they are defined.
UnitLinker gLinker;

} // namespace

} // namespace Kiv::Solvane::Dash
