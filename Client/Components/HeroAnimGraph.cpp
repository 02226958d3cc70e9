/*
 * Turns constant tables of states and transitions into a hero's nested animation state machines.
 * build makes the hero's graph the builder's current one, applies the weapon aliases, reads blend
 * times and thresholds, then converts the tables from the inner machines to the root, because
 * outer states name inner machines as their nodes. Once the graph runs, transitions call the
 * condition functions here, which read parameters through the context they are handed and compare
 * them with gThresholds. Blend times are read anew for each build, while gThresholds is shared by
 * every hero in the process.
 */
#include "Client/Components/HeroAnimGraph.h"

#include "Client/Components/AnimGraphBuilder.h"
#include "Client/Components/CHeroAnimGraphController.h"
#include "Client/Components/HeroAnimTypes.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivRasterizer/Animation/AnimClip.h"
#include "KivRasterizer/Animation/AnimClipInstance.h"
#include "KivRasterizer/Animation/AnimStateMachine.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

namespace Kiv::Solvane::HeroAnimGraph {

namespace {

namespace B = Kiv::Gameplay::AnimGraphBuilder;
using Kiv::Rasterizer::AnimTransition;
using Kiv::Rasterizer::AnimTransitionContext;

// The seven thresholds every hero's conditions use, read from the first
// hero built in the process.
struct Thresholds {
    float mStopMoveTime = kStopMoveTime.mDefault;
    float mStartMoveTime = kStartMoveTime.mDefault;
    float mTurnLeftAngle = kTurnLeftAngle.mDefault;
    float mTurnBackLeftAngle = kTurnBackLeftAngle.mDefault;
    float mTurnRightAngle = kTurnRightAngle.mDefault;
    float mTurnBackRightAngle = kTurnBackRightAngle.mDefault;
    float mFastTurnMinTime = kFastTurnMinTime.mDefault;
};
Thresholds gThresholds;
// Held in raw storage so that test support can start it afresh.
alignas(std::once_flag) unsigned char gOnceStorage[sizeof(std::once_flag)];
// A once_flag can be neither copied nor rearmed, so it is reached through a pointer and can be
// destroyed and constructed again in the same bytes.
std::once_flag* gpOnce = new (gOnceStorage) std::once_flag();

// Only the first call does anything: a hero built later with a different turn_left_angle, say, is
// still judged by the first hero's value. A null graph in that first call would fix the defaults
// for the process.
void readThresholds(const Kiv::Gameplay::CAnimGraph* graph)
{
    std::call_once(*gpOnce, [graph] {
        gThresholds.mStopMoveTime = getTuning(graph, kStopMoveTime.mKey, kStopMoveTime.mDefault);
        gThresholds.mStartMoveTime = getTuning(graph, kStartMoveTime.mKey, kStartMoveTime.mDefault);
        gThresholds.mTurnLeftAngle = getTuning(graph, kTurnLeftAngle.mKey, kTurnLeftAngle.mDefault);
        gThresholds.mTurnBackLeftAngle = getTuning(graph, kTurnBackLeftAngle.mKey, kTurnBackLeftAngle.mDefault);
        gThresholds.mTurnRightAngle = getTuning(graph, kTurnRightAngle.mKey, kTurnRightAngle.mDefault);
        gThresholds.mTurnBackRightAngle =
            getTuning(graph, kTurnBackRightAngle.mKey, kTurnBackRightAngle.mDefault);
        gThresholds.mFastTurnMinTime = getTuning(graph, kFastTurnMinTime.mKey, kFastTurnMinTime.mDefault);
    });
}

// A missing parameter reads as 0, the same as one set to 0, so isZero on kIsAlive holds for a
// graph that never received that parameter.
float param(const AnimTransitionContext& context, uint32_t key)
{
    return context.mNode.mpParameters ? context.mNode.mpParameters->get(key, 0.0f) : 0.0f;
}

// The key a plain comparison reads, kept in the transition's bound bytes.
uint32_t boundKey(const AnimTransition* transition)
{
    uint32_t key = 0;
    // mData is raw bytes, so the key is copied out rather than read through a cast pointer.
    // buildMachine writes it with the matching memcpy.
    std::memcpy(&key, transition->mData, sizeof(key));
    return key;
}

// Playback time left of the current state's clip, divided by its rate; a
// rate of 0 never ends (infinite). False when the state's node plays no
// clip.
bool remainingTime(const AnimTransitionContext& context, float& out)
{
    Kiv::Rasterizer::AnimNode* node = context.mpState ? context.mpState->mpNode : nullptr;
    const Kiv::Rasterizer::AnimClipInstance* clip = node ? node->currentInstance() : nullptr;
    if (!clip || !clip->mpResource)
        return false;
    // The sign of the speed is dropped. With a duration of 2.0, an end trim of 0.2, a time of 1.5
    // and a speed of 2, the time left is 0.3 / 2 = 0.15.
    const float rate = std::fabs(clip->mSpeed);
    // Written as a negated comparison so that a NaN rate also lands here instead of reaching the
    // division.
    if (!(rate > 0.0f)) {
        out = INFINITY;
        return true;
    }
    out = (clip->mpResource->mDuration - clip->mEndTrim - clip->mTime) / rate;
    return true;
}

bool always(const AnimTransition*, const AnimTransitionContext&) { return true; }
bool notZero(const AnimTransition* t, const AnimTransitionContext& c) { return param(c, boundKey(t)) != 0.0f; }
bool isZero(const AnimTransition* t, const AnimTransitionContext& c) { return param(c, boundKey(t)) == 0.0f; }

bool standingBeforeStartInBrush(const AnimTransition*, const AnimTransitionContext& c)
{
    return param(c, kStandingTime) < gThresholds.mStartMoveTime && param(c, kInBrush) != 0.0f;
}
bool standingBeforeStart(const AnimTransition*, const AnimTransitionContext& c)
{
    return param(c, kStandingTime) < gThresholds.mStartMoveTime;
}
bool movedPastStart(const AnimTransition*, const AnimTransitionContext& c)
{
    return param(c, kMovingTime) >= gThresholds.mStartMoveTime;
}
// Standing must outlast the stop threshold, 0.1 by default, so a shorter halt does not take the
// Movement machine out of RUN.
bool standingPastStop(const AnimTransition*, const AnimTransitionContext& c)
{
    return param(c, kStandingTime) > gThresholds.mStopMoveTime;
}
// Needs both a machine that has run longer than the minimum time and a sharp offset. By default,
// 1.2 elapsed with an offset of 60 passes, while 0.5 elapsed with the same offset does not.
// Without a machine, elapsed counts as 0.
bool fastTurn(const AnimTransition*, const AnimTransitionContext& c)
{
    const float elapsed = c.mpMachine ? c.mpMachine->elapsed() : 0.0f;
    const float offset = param(c, kMoveOffset);
    return elapsed > gThresholds.mFastTurnMinTime
           && (offset >= gThresholds.mTurnRightAngle || offset < gThresholds.mTurnLeftAngle);
}
// The range includes its lower end only: by default -100 and -46 are left turns, while -45 is no
// turn and -120 is left to TURN_BACK.
bool turnLeft(const AnimTransition*, const AnimTransitionContext& c)
{
    const float offset = param(c, kMoveOffset);
    return gThresholds.mTurnBackLeftAngle <= offset && offset < gThresholds.mTurnLeftAngle;
}
// By default 45 up to but not including 100 turns right; an offset of 100 or more falls through to
// TURN_BACK.
bool turnRight(const AnimTransition*, const AnimTransitionContext& c)
{
    const float offset = param(c, kMoveOffset);
    return gThresholds.mTurnRightAngle <= offset && offset < gThresholds.mTurnBackRightAngle;
}
bool movingOrClipEnding(const AnimTransition* t, const AnimTransitionContext& c)
{
    return param(c, kMovingTime) != 0.0f || clipEnding(t, c);
}

// Consumes the play request. Left set, it would satisfy SCRIPTED_ANIM's transition to itself again
// and restart the state. The has check keeps this from setting a parameter the graph lacks.
void onEnterScriptedAnim(void*, const AnimTransitionContext& context)
{
    if (context.mNode.mpParameters && context.mNode.mpParameters->has(kPlayScriptedAnim))
        context.mNode.mpParameters->set(kPlayScriptedAnim, 0.0f);
}

// Where a transition's blend time comes from.
enum Blend : uint8_t {
    // The enumerators index BlendTimes::mValues, so a new one needs a larger array there and its
    // value filled in by build.
    kZero,
    kBlend,
    kRunBrush,
    kMovement,
    kRun,
    kRunTurn,
};

// One way out of a state. A null mpTarget marks the end of a state's list for buildMachine.
struct TransitionRow {
    const char* mpTarget;
    Blend mBlend;
    Kiv::Rasterizer::AnimConditionFunction mpCondition;
    uint32_t mKey; // the parameter of a plain comparison, else 0
};

// A state has at most four transitions; shorter lists leave zeroed rows, whose null target ends
// them. mpClip names the node to play, which may be a clip, another machine or the alias node.
struct StateRow {
    const char* mpName;
    const char* mpClip;
    bool mbScriptedEnter;
    TransitionRow mTransitions[4];
};

struct MachineRows {
    const char* mpName;
    const char* mpInitial;
    const StateRow* mpStates;
    uint32_t mCount;
};

// START only picks an entry state. Its conditions overlap, so they run from narrowest to widest:
// standing for 0.05 in brush satisfies all four rows, and FROM_RUN_BRUSH comes first.
constexpr StateRow kIdleStates[] = {
    {"START", "dummy", false,
     {{"FROM_RUN_BRUSH", kZero, &standingBeforeStartInBrush, 0},
      {"FROM_RUN", kZero, &standingBeforeStart, 0},
      {"BRUSH_IDLE", kZero, &notZero, kInBrush},
      {"IDLE", kZero, &always, 0}}},
    {"FROM_RUN", "run_stop", false, {{"IDLE", kBlend, &clipEnding, 0}}},
    {"IDLE", "idle", false, {{"BRUSH_IDLE", kBlend, &notZero, kInBrush}}},
    {"FROM_RUN_BRUSH", "brush_run_stop", false, {{"BRUSH_IDLE", kBlend, &clipEnding, 0}}},
    {"BRUSH_IDLE", "brush_idle", false, {{"IDLE", kBlend, &isZero, kInBrush}}},
};

// FAST_TURN plays only the dummy clip and sorts the turn by offset: by default -60 gives
// TURN_LEFT, 60 TURN_RIGHT and 120, which fits neither range, TURN_BACK. Each turn can pass
// through it again before its clip ends. The brush states have no turns.
constexpr StateRow kRunStates[] = {
    {"START", "dummy", false,
     {{"RUN", kZero, &movedPastStart, 0},
      {"FROM_IDLE_BRUSH", kZero, &notZero, kInBrush},
      {"FROM_IDLE", kZero, &always, 0}}},
    {"FROM_IDLE", "run_start", false, {{"RUN", kRun, &clipEnding, 0}}},
    {"RUN", "run", false, {{"RUN_BRUSH", kRunBrush, &notZero, kInBrush}, {"FAST_TURN", kZero, &fastTurn, 0}}},
    {"TURN_LEFT", "run_turn_left", false, {{"RUN", kRunTurn, &clipEnding, 0}, {"FAST_TURN", kRunTurn, &fastTurn, 0}}},
    {"TURN_RIGHT", "run_turn_right", false,
     {{"RUN", kRunTurn, &clipEnding, 0}, {"FAST_TURN", kRunTurn, &fastTurn, 0}}},
    {"TURN_BACK", "run_turn_back", false, {{"RUN", kRunTurn, &clipEnding, 0}, {"FAST_TURN", kRunTurn, &fastTurn, 0}}},
    {"FAST_TURN", "dummy", false,
     {{"TURN_LEFT", kRunTurn, &turnLeft, 0},
      {"TURN_RIGHT", kRunTurn, &turnRight, 0},
      {"TURN_BACK", kRunTurn, &always, 0}}},
    {"FROM_IDLE_BRUSH", "brush_run_start", false, {{"RUN_BRUSH", kRun, &clipEnding, 0}}},
    {"RUN_BRUSH", "brush_run", false, {{"RUN", kRunBrush, &isZero, kInBrush}}},
};

// "Idle" and "Run" are the machines of those names, not clips. Any nonzero moving time starts the
// run, but leaving it takes a stand longer than the stop threshold.
constexpr StateRow kMovementStates[] = {
    {"IDLE", "Idle", false, {{"RUN", kMovement, &notZero, kMovingTime}}},
    {"RUN", "Run", false, {{"IDLE", kMovement, &standingPastStop, 0}}},
};

// A hero alive at the start goes straight to MOVEMENT; SPAWN is reached only from DEAD, when
// kIsAlive turns nonzero again. Every other living state has its own row to DEAD.
constexpr StateRow kTopLevelStates[] = {
    {"START", "dummy", false, {{"DEAD", kZero, &isZero, kIsAlive}, {"MOVEMENT", kZero, &notZero, kIsAlive}}},
    {"SPAWN", "spawn", false,
     {{"MOVEMENT", kBlend, &movingOrClipEnding, 0},
      {"SCRIPTED_ANIM", kBlend, &notZero, kPlayScriptedAnim},
      {"DEAD", kBlend, &isZero, kIsAlive}}},
    {"MOVEMENT", "Movement", false,
     {{"SCRIPTED_ANIM", kBlend, &notZero, kPlayScriptedAnim}, {"DEAD", kBlend, &isZero, kIsAlive}}},
    {"SCRIPTED_ANIM", "ScriptedAnim", true,
     {{"MOVEMENT", kBlend, &scriptedAnimDone, 0},
      {"DEAD", kBlend, &isZero, kIsAlive},
      {"SCRIPTED_ANIM", kZero, &notZero, kPlayScriptedAnim}}},
    {"DEAD", "death", false, {{"SPAWN", kBlend, &notZero, kIsAlive}}},
};

// The trailing number is the table's row count, kept by hand. buildMachine loops up to it, so a
// row added without raising it is left out, and a count too high reads past the table.
constexpr MachineRows kIdleMachine{"Idle", "START", kIdleStates, 5};
constexpr MachineRows kRunMachine{"Run", "START", kRunStates, 9};
constexpr MachineRows kMovementMachine{"Movement", "IDLE", kMovementStates, 2};
constexpr MachineRows kTopLevelMachine{kRootMachine, "START", kTopLevelStates, 5};

struct BlendTimes {
    float mValues[6] = {};
};

// Copies one table into a builder description and registers it under the machine's name. Returns
// null when a state or transition cannot be added, before anything is registered.
Kiv::Rasterizer::AnimStateMachineNode* buildMachine(const MachineRows& rows, const BlendTimes& blends)
{
    B::AnimStateMachineDesc desc;
    desc.mpInitialState = rows.mpInitial;
    desc.mStates.reserve(rows.mCount);
    for (uint32_t i = 0; i < rows.mCount; ++i) {
        const StateRow& row = rows.mpStates[i];
        B::AnimStateDesc* state = desc.mStates.add();
        if (!state)
            return nullptr;
        state->mpName = row.mpName;
        state->mpNodeName = row.mpClip;
        if (row.mbScriptedEnter)
            state->mOnEnter.mpFunction = &onEnterScriptedAnim;
        for (const TransitionRow& t : row.mTransitions) {
            if (!t.mpTarget)
                break;
            B::AnimTransitionDesc* transition = state->mTransitions.add();
            if (!transition)
                return nullptr;
            transition->mpTarget = t.mpTarget;
            transition->mBlendValue = blends.mValues[t.mBlend];
            transition->mTransitionValue = 0;
            transition->mCondition.mpFunction = t.mpCondition;
            // Only notZero and isZero read this key back; the other conditions ignore it and their
            // rows carry 0.
            std::memcpy(transition->mCondition.mData, &t.mKey, sizeof(t.mKey));
        }
    }
    return B::addStateMachine(rows.mpName, desc);
}

} // namespace

// Test support only: the next build reads the thresholds again.
void resetProcessThresholdsForTesting()
{
    // Must not overlap a build on another thread, since the flag is destroyed here while call_once
    // may be using it.
    gpOnce->~once_flag();
    gpOnce = new (gOnceStorage) std::once_flag();
    gThresholds = Thresholds{};
}

float getTuning(const Kiv::Gameplay::CAnimGraph* graph, uint32_t key, float defaultValue)
{
    if (!graph)
        return defaultValue;
    return graph->mPlayer.graphParameters().get(key, defaultValue);
}

void applyWeaponAliases(Kiv::Gameplay::CAnimGraph* graph, const HeroAnimGraphTuning* record, uint32_t weaponType)
{
    if (!graph || !record || !record->mWeaponAliases)
        return;
    const WeaponAlias* chosen = nullptr;
    // The list ends at a null pointer, and the first entry of the type wins; a second entry for
    // the same weapon is never looked at.
    for (const WeaponAlias* const* at = record->mWeaponAliases; *at; ++at) {
        if (uint32_t((*at)->mWeaponType) == weaponType) {
            chosen = *at;
            break;
        }
    }
    if (!chosen || !chosen->mpAliases)
        return;
    const Kiv::Rasterizer::AnimNodeContext context = graph->mPlayer.makeContext();
    // A missing or empty name is key 0.
    auto key = [](const char* name) { return name && *name ? Kiv::Base::hashFnv1a(name) : 0u; };
    for (const AnimAlias* const* at = chosen->mpAliases; *at; ++at)
        graph->setAlias(key((*at)->mpAliasName), key((*at)->mpClipName), context, true);
}

void applyWeaponAliases(Kiv::Gameplay::CHeroAnimGraphController* controller, Kiv::Gameplay::CAnimGraph* graph)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!controller || !graph || !pools)
        return;
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* record = pools->find(0, graph->getNameHash(), &type);
    // Only a record of the tuning type is read as one.
    if (!record || type != &gHeroAnimGraphTuningType.value)
        return;
    applyWeaponAliases(graph, static_cast<const HeroAnimGraphTuning*>(record), controller->mWeaponType);
}

// Fires early enough for the blend to overlap the clip's tail: with mDuration 0.1 it holds once
// 0.1 or less is left. A clip at rate 0 has infinite time left and does not end this way.
bool clipEnding(const AnimTransition* transition, const AnimTransitionContext& context)
{
    float remaining = 0.0f;
    // A state whose node plays no clip counts as at its end.
    if (!remainingTime(context, remaining))
        return true;
    return remaining <= transition->mDuration;
}

// Three ways out: a clip that does not loop is nearly over, a stop is requested, or the hero
// moves. The hold parameter blocks only the last. Unlike clipEnding, a node without a clip does
// not count as finished.
bool scriptedAnimDone(const AnimTransition* transition, const AnimTransitionContext& context)
{
    float remaining = 0.0f;
    if (remainingTime(context, remaining) && remaining < transition->mDuration
        && param(context, kLoopScriptedAnim) == 0.0f)
        return true;
    if (param(context, kStopScriptedAnim) != 0.0f)
        return true;
    return param(context, kMovingTime) > 0.0f && param(context, kHoldScriptedAnim) == 0.0f;
}

void build(Kiv::Gameplay::CHeroAnimGraphController* controller, Kiv::Gameplay::CAnimGraph* graph)
{
    if (!controller || !graph)
        return;
    // The builder calls below take no graph argument and work on this one, so it has to be set
    // first and cleared once the last machine is built.
    B::setCurrentGraph(graph);
    // Before any machine: states naming an alias bind to the alias node.
    applyWeaponAliases(controller, graph);
    BlendTimes blends;
    blends.mValues[kZero] = 0.0f;
    blends.mValues[kBlend] = getTuning(graph, kBlendTime.mKey, kBlendTime.mDefault);
    blends.mValues[kRunBrush] = getTuning(graph, kRunBrushBlendTime.mKey, kRunBrushBlendTime.mDefault);
    blends.mValues[kMovement] = getTuning(graph, kMovementBlendTime.mKey, kMovementBlendTime.mDefault);
    blends.mValues[kRun] = getTuning(graph, kRunBlendTime.mKey, kRunBlendTime.mDefault);
    blends.mValues[kRunTurn] = getTuning(graph, kRunTurnBlendTime.mKey, kRunTurnBlendTime.mDefault);
    readThresholds(graph);
    B::addNoOpNode(kNoOpNode);
    // Idle and Run come before Movement, whose states name them; Movement and the alias node come
    // before the root for the same reason.
    buildMachine(kIdleMachine, blends);
    buildMachine(kRunMachine, blends);
    buildMachine(kMovementMachine, blends);
    controller->mpScriptedAnimSlot = B::addAliasNode(kScriptedAnimNode, kDummyClip);
    Kiv::Rasterizer::AnimStateMachineNode* root = buildMachine(kTopLevelMachine, blends);
    // Cleared ahead of the null check, so the early return does not leave the builder pointing at
    // this graph.
    B::setCurrentGraph(nullptr);
    if (!root)
        return;
    graph->mPlayer.setRoot(root);
    root->reset(graph->mPlayer.makeContext());
}

} // namespace Kiv::Solvane::HeroAnimGraph
