// The grappling hook: after a short wind-up behind a cone warning the hero
// hooks the enemies in the cone ahead, hurts them and pulls them in; a
// hooked boss, miniboss or training dummy keeps its target marker, and the
// hero dashes up to it instead, briefly invulnerable.
#include "Common/Behaviors/Tools/Tools.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/Archetypes.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <span>
#include <cmath>

namespace Kiv::Solvane::Tools {

// The actor definitions the unit spawns.
constexpr const char* kHookEffectsActor = "*GenericEffectsLocator*";

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

// Reach and damage are read per level through levelWord; the cone angle is read through tuningWord
// and is the same at each level.
constexpr uint32_t kReachWord = 5;
constexpr uint32_t kDamageWord = 9;
constexpr uint32_t kConeWord = 16;
constexpr uint32_t kSpinAnimation = 0xd9e9c38a;
constexpr uint64_t kHookFlags = 8;
constexpr uint32_t kPayload = hashFnv1a("BuffMarker_Ability_Common_002_Hook_Payload");
constexpr uint32_t kTarget = hashFnv1a("BuffMarker_Ability_Common_002_Hook_Target");
// The bearers a hook cannot pull.
constexpr uint32_t kHeavy[3] = {hashFnv1a("Buff_Boss"), hashFnv1a("Buff_Miniboss"),
                                hashFnv1a("Buff_Dummy_Hit_Reaction")};
// Negative offset handed to the pull along with pullPoint. The dash passes 0 instead, because
// hookDashPoint already stops short of the target.
constexpr float kPullOffset = -1.8f;
constexpr float kPullSpeed = 30.0f;
constexpr float kDashSpeed = 40.0f;

// Serves the query callbacks, which get a block context and so work from the actor, where the
// value callbacks give toolLevel their timeline context.
int32_t hookLevel(G::CActor* owner) { return markerStacks(owner, Marker::kHook); }

// Null covers two cases, a context that is no ability's and an ability without an owner, so
// callers test only the result.
G::CActor* owner(G::BlockContextRef context)
{
    G::TimelineContext* timeline = context.ability();
    return timeline ? timeline->getOwnerActor() : nullptr;
}

G::ValueWord reach(G::TimelineContext& context)
{
    return G::ValueWord::ofFloat(levelWord(TuningKey::kHook, kReachWord, toolLevel(context, Marker::kHook)));
}

G::ValueWord damage(G::TimelineContext& context)
{
    return G::ValueWord::ofFloat(levelWord(TuningKey::kHook, kDamageWord, toolLevel(context, Marker::kHook)));
}

// Keeps the enemies inside a circle of the level's reach and within the cone ahead. Position and
// facing are read when the step runs, after the wind-up, so a hero who has turned hooks where it
// faces then.
void hookQuery(G::BlockContextRef context, G::ActorQuery& query)
{
    G::CActor* hero = owner(context);
    query.setTeamRelations(false, true, false, hero);
    query.setCircle(hero ? hero->getPosition() : Vector3{0.0f, 0.0f, 0.0f},
                    levelWord(TuningKey::kHook, kReachWord, hookLevel(hero)));
    query.setConeAngle(tuningWord(TuningKey::kHook, kConeWord));
    const Vector3 f = groundFacing(hero);
    query.setConeDirection(f.x, f.z);
}

// Finds whoever still bears the target marker, passing the hero's guid along with it, or 0 without
// a hero. It sets no circle of its own, so the marker does the narrowing and not the distance.
void heavyTargetQuery(G::BlockContextRef context, G::ActorQuery& query)
{
    G::CActor* hero = owner(context);
    query.setTeamRelations(false, true, false, hero);
    G::ActorReference reference{hero};
    query.addRequiredBuff(kTarget, hero ? G::actorGuidOf(reference) : 0, true);
}

Vector3 ownerPoint(G::TimelineContext& context)
{
    const G::CActor* hero = context.getOwnerActor();
    return hero ? hero->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
}

// Every pulled actor gets the same point, the hero's position. Without a hero the output is left
// as the caller set it.
void pullPoint(G::BlockContextRef context, G::CActor*, Vector3& out)
{
    if (G::CActor* hero = owner(context))
        out = hero->getPosition();
}

// Aims at the first selected actor, which hookList has just narrowed to one heavy target. With
// nothing selected the hero's own position is returned, so the dash goes nowhere; with no hero at
// all it is the origin.
void dashPoint(G::BlockContextRef context, G::CActor* mover, Vector3& out)
{
    G::TimelineContext* timeline = context.ability();
    G::CActor* target = timeline && timeline->getSelectedCount() ? timeline->getSelectedActor(0) : nullptr;
    G::CActor* hero = mover ? mover : owner(context);
    if (!hero) {
        out = Vector3{0.0f, 0.0f, 0.0f};
        return;
    }
    out = target ? hookDashPoint(hero->getPosition(), target->getPosition()) : hero->getPosition();
}

// One of the three markers is enough. Runs as the target marker's test, so the bearer is the
// hooked enemy and not the hero.
bool bearsHeavyMarker(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    for (const uint32_t buff : kHeavy)
        if (markerStacks(bearer, buff) > 0)
            return true;
    return false;
}

G::ApplyBuffParams toSelection(uint32_t buff, float duration)
{
    G::ApplyBuffParams apply(buff);
    apply.mDuration = G::makeFloatValue(duration);
    apply.mDurationScale = G::makeFloatValue(1.0f);
    apply.mStacks = G::makeIntValue(1);
    apply.mTarget = G::kTargetsSelection;
    return apply;
}

// The steps for a successful hook, built into a list of their own that buildHook runs only when
// the cone caught somebody.
void hookList(G::Timeline& list)
{
    // The 0.6 seconds must outlast the 0.3 seconds of waits before heavyTargetQuery looks for the
    // marker. Lengthening those waits past 0.6 would let it run out, and the dash would find no
    // target.
    for (const uint32_t buff : {kPayload, kTarget, hashFnv1a("Buff_PlayerFacing_Stun")}) {
        G::ApplyBuffParams apply = toSelection(buff, 0.6f);
        Steps::add(list, hashFnv1a("AB_ApplyBuff"), &apply);
    }
    Steps::wait(list, 0.2f);
    Steps::sound3D(list, "event:/Combat/Combat_Tool_Hook_Grab");
    Steps::wait(list, 0.1f);
    DealDamageParams deal;
    deal.init();
    G::TypedValue32 amount;
    amount.setCallback(&damage);
    deal.setAmount(amount);
    deal.setDamageFlags(kHookFlags);
    deal.mTargetChoice = 1;
    Steps::add(list, hashFnv1a("AB_DealDamage"), &deal);
    // Pulls the selection, so this step has to stand before the selection is cleared below.
    G::KnockbackParams pull;
    pull.mTargets = G::kTargetsSelection;
    pull.setDestinationCallback(&pullPoint, kPullOffset, false).setSpeed(kPullSpeed);
    pull.setFacing(G::DashParams::kFaceOther, Vector3{0.0f, 0.0f, 0.0f});
    Steps::add(list, G::AB_Knockback::kHash, &pull);
    // Ends the payload early, and with it the beam it holds, instead of leaving it up for the rest
    // of its 0.6 seconds.
    G::CancelBuffParams drop;
    drop.mBuff = kPayload;
    drop.mMode = 1;
    drop.mTarget = G::kTargetsSelection;
    Steps::add(list, hashFnv1a("AB_CancelBuff"), &drop);
    Steps::add(list, hashFnv1a("AB_ClearSelection"), nullptr);
    // A fresh selection replaces the hooked enemies. The limit of one fits dashPoint, which looks
    // only at index 0.
    G::SelectActorsParams heavy;
    heavy.setCircleFilter(&heavyTargetQuery, 0);
    heavy.setMaxCount(1);
    Steps::add(list, G::AB_SelectActorsFromFilter::kHash, &heavy);
    // Runs only if a marker bearer was found. Ordinary enemies shed the marker as soon as it is
    // applied, so hooking only those leaves the hero where it stands.
    G::Timeline reachIt;
    G::DashParams dash;
    dash.setDestinationCallback(&dashPoint, 0.0f, false).setSpeed(kDashSpeed);
    Steps::add(reachIt, G::AB_Dash::kHash, &dash);
    Steps::applyBuff(reachIt, "Buff_Invulnerability_Duration_ForHookTool", 0.3f);
    G::Timeline none;
    Steps::branch(list, Steps::selectionCount(0, 0), reachIt, none);
    Steps::wait(list, 0.2f);
}

} // namespace

// Flattens the forward vector and scales it back to length 1: (0.3, 0.9, 0.4) has ground length
// 0.5 and gives (0.6, 0, 0.8). A null actor, or a forward pointing almost straight up or down,
// gives +X, which avoids dividing by nearly zero.
Vector3 groundFacing(const G::CActor* actor)
{
    Vector3 f = actor ? actor->getForward() : Vector3{1.0f, 0.0f, 0.0f};
    f.y = 0.0f;
    const float squared = f.x * f.x + f.z * f.z;
    const float length = std::sqrt(squared);
    if (squared < 1e-4f || length < 1.19e-7f)
        return {1.0f, 0.0f, 0.0f};
    return {f.x / length, 0.0f, f.z / length};
}

// Gives the beam its far end. The context must be a buff's EvalContext, since it is cast
// unchecked, and selection slot 0 must already hold the bestower. Either output pointer may be
// null.
void bestowerCenterBody(void* context, G::CActor** actor, const char** joint, Kiv::Math::Matrix4*)
{
    auto* eval = static_cast<G::EvalContext*>(context);
    if (actor)
        *actor = eval ? G::componentAs<G::CActor>(eval->mSelection.actorAt(0)) : nullptr;
    if (joint)
        *joint = "CenterBody";
}

// Heads for the target along the ground and keeps the starting height. On level ground, from (0,
// 0, 0) to (3, 0, 4) with a stop of 1, the distance is 5, the length 4 and the result (2.4, 0,
// 3.2).
Vector3 hookDashPoint(const Vector3& from, const Vector3& to, float stopShort)
{
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float ground = std::sqrt(dx * dx + dz * dz);
    Vector3 d{1.0f, 0.0f, 0.0f};
    if (!(ground * ground < 1e-4f) && !(ground < 1.19e-7f))
        d = {dx / ground, 0.0f, dz / ground};
    const float dy = to.y - from.y;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The clamp at 0 keeps a hero already closer than stopShort in place instead of sending it
    // backwards.
    const float length = std::fmax(distance - stopShort, 0.0f);
    return {from.x + d.x * length, from.y + d.y * length, from.z + d.z * length};
}

void buildHook(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Undone by the two separate unlock steps at the end. They stand after the branch, so a miss
    // releases the hero too; counting waits alone, that is after 0.3 seconds on a miss and 0.8 on
    // a hit.
    Steps::lockBoth(list);
    G::FacingParams facing;
    facing.initWithMode(0);
    facing.setOptionB();
    Steps::add(list, hashFnv1a("AB_SetFacingDirection"), &facing);
    G::TraceParams trace("PRAXTON ABILITY USED, SHOULD BE PLAYING NARRATIVE");
    Steps::add(list, hashFnv1a("AB_Trace"), &trace);
    appendNotifyAbilityUsed(list);
    {
        G::AbilitySpawnActorParams spawn;
        spawn.setActor(Archetype::kStrictActor, kHookEffectsActor);
        G::TypedVec3 at;
        at.setCallback(&ownerPoint);
        spawn.setPosition(at);
        spawn.faceLikeOwner();
        Steps::add(list, hashFnv1a("AB_SpawnActor"), &spawn);
    }
    Steps::playAnimation(list, kSpinAnimation, 0x2);
    Steps::wait(list, 0.1f);
    // Reach and cone angle come from the same words as hookQuery, so the warning shows the area
    // that will be hit. Its 0.2 seconds equal the wait before the enemies are selected.
    G::ApplyBuffParams warning = toSelection(hashFnv1a("Buff_AbilityWarningIndicator_Cone_Allies"), 0.2f);
    warning.mFloatParam1.setCallback(&reach);
    warning.mFloatParam2 = G::makeFloatValue(1.0f);
    warning.mFloatParam3 = G::makeFloatValue(tuningWord(TuningKey::kHook, kConeWord));
    warning.mIntParam1 = G::makeIntValue(0);
    warning.mbTrackApplied = 1;
    Steps::add(list, hashFnv1a("AB_ApplyBuff"), &warning);
    // Empties the selection before hookQuery fills it, so the branch below counts hooked enemies
    // only.
    Steps::add(list, hashFnv1a("AB_ClearSelection"), nullptr);
    Steps::sound3D(list, "event:/Combat/Combat_Tool_Hook_Spin");
    Steps::wait(list, 0.2f);
    G::SelectActorsParams select;
    select.setCircleFilter(&hookQuery, 0);
    Steps::add(list, G::AB_SelectActorsFromFilter::kHash, &select);
    G::Timeline hooked;
    hookList(hooked);
    G::Timeline missed;
    Steps::branch(list, Steps::selectionCount(0, 0), hooked, missed);
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
}

void buildHookPayload(G::CBuff* buff)
{
    if (!buff)
        return;
    G::BuildingBlockList held;
    // Must come before the beam, whose callback reads the bestower from the selection.
    Steps::block(held, hashFnv1a("BB_SelectBestower"), nullptr);
    G::PfxParams beam;
    beam.setPath("build://Effects/Characters/Vonnels/Tools/GrappleHook/GrappleHook_Beam.pfx");
    beam.setJoint("Chest");
    beam.mpTargetCallback = &bestowerCenterBody;
    Steps::pfx(held, beam);
    if (G::BuffScript* operation = Steps::operation(buff, G::WhileActiveTrigger()))
        operation->addBlocks(std::move(held));
    G::PfxParams hit;
    hit.setPath("build://Effects/Characters/Vonnels/Tools/GrappleHook/GrappleHook_Hit.pfx");
    hit.setJoint("Chest");
    Steps::block(Steps::operation(buff, G::OnApplyTrigger()), PresentationKind::kBuffPlayPfx, &hit);
}

// On application the marker tests its bearer and cancels itself unless bearsHeavyMarker holds.
// That is how heavyTargetQuery can later tell boss-like targets from pulled ones by the marker
// alone.
void buildHookTarget(G::CBuff* buff)
{
    if (!buff)
        return;
    G::BuildingBlockList keep;
    G::BuildingBlockList drop;
    Steps::block(drop, hashFnv1a("BB_CancelThisBuff"), nullptr);
    G::BuildingBlockList test;
    Steps::ifBlock(test, FunctionCondition::create(&bearsHeavyMarker), keep, drop);
    if (G::BuffScript* operation = Steps::operation(buff, G::OnApplyTrigger()))
        operation->addBlocks(std::move(test));
}

std::span<const char* const> hookActors()
{
    // Static, so the returned span still points at live storage after the function returns.
    static constexpr const char* kNames[] = {kHookEffectsActor};
    return kNames;
}

} // namespace Kiv::Solvane::Tools
