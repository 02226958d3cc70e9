// One evaluation of 60 minion trees ("TS_Sword", "FeralRat", "Nibbots",
// "GV_Mace", 15 each) among 4 players, 64 candidates in every list, against
// hand-written functions making the same decisions over the same candidate
// lists (their own timers, the same target tests, plays, point helpers and
// move requests). Each iteration advances the clocks by 0.1 s and
// evaluates all 60. Expected within 2x of the hand-written pass, and at
// most 0.5 ms for the 60 (the controllers' per-frame budget).
#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Components/CCombatManager.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivBase/Time/Clock.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/TaskSupport.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/Scenarios/AiTreeScene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using Kiv::Testing::AiTreeScene;

namespace {

// Times the same minion decisions twice, once by ticking the scene's behaviour trees and once
// through the switch in decide. Both benchmarks build their scene with the same arguments and the
// same populate call, so the two passes start from the same layout. The hand-written pass keeps
// its timers in one HandMob per mob, picks targets with nearestEnemy, then plays abilities or
// requests moves. A mob's index modulo 4 picks its tree in populate and its case in decide, so the
// order of kTrees and the order of the cases have to stay in step.
constexpr float kStep = 0.1f;
constexpr uint64_t kUntargetable = 1ull << 14;
const char* const kTrees[] = {"TS_Sword", "FeralRat", "Nibbots", "GV_Mace"};
const std::vector<std::string> kAbilities = {"primary", "Attack_Melee", "FeralRat_Attack_Default",
                                             "GrimVelk_Mace_Attack_Default", "Quimbert_Whip"};

// 4 players and 60 mobs, 15 of each tree, spread among them.
void populate(AiTreeScene& scene)
{
    scene.hero(-10, -10);
    scene.hero(10, -10);
    scene.hero(-10, 10);
    scene.hero(10, 10);
    // Six rows of ten. Mob 13 gets kTrees[1] at -14 + 3 * 3 = -5 and -7 + 1 * 2.8 = -4.2.
    for (int i = 0; i < 60; ++i)
        scene.mob(kTrees[i % 4], -14.0f + float(i % 10) * 3.0f, -7.0f + float(i / 10) * 2.8f);
}

void BM_MinionTrees(benchmark::State& state)
{
    AiTreeScene scene(kAbilities, 9, {{-60, -60, 60, 60}}, 0.5f);
    populate(scene);
    for (auto _ : state) {
        scene.advanceClocks(kStep);
        for (AiTreeScene::Mob* mob : scene.mobs())
            mob->mpTree->tick();
    }
    // Counted per mob, so the reported rate is single decisions and compares directly with the
    // hand-written pass.
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_MinionTrees)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- by hand

double realNow()
{
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    return Kiv::Base::ticksToSeconds(ticks);
}

// Scales the draw by 2^-31 onto the span from a to b: a draw of 2^30 gives a factor of 0.5, so
// uniform(0.1, 0.3) returns 0.2.
float uniform(float a, float b) { return a + (b - a) * float(Kiv::Base::drawRandom()) * 4.6566128730773926e-10f; }

uint32_t id(const char* name) { return Kiv::Base::hashFnv1a(name); }

// The nearest enemy of the list within the range, as the target query
// tests it (team, untargetable flag, visibility, excluded buff, distance).
ActorSnapshot* nearestEnemy(BehaviorTreeContext& context, CActor* self, float range, uint32_t excludedBuff)
{
    // An excludedBuff of 0 switches the buff test off. The result points into the context's
    // perceived list, so it must be used before that list changes, and it is null when no
    // candidate passes.
    const int32_t team = self->getTeam();
    const Vector3 origin = self->getPosition();
    ActorSnapshot* best = nullptr;
    // Distances are compared squared, which saves a root per candidate: a range of 2.5 starts the
    // limit at 6.25.
    float bestDistance = range * range;
    for (ActorSnapshot& snapshot : context.mPerceived) {
        CActor* candidate = snapshot.resolve();
        if (!candidate || (getWorldFlags(candidate) & kUntargetable))
            continue;
        const int32_t other = candidate->getTeam();
        if (other == 0 || CTeam::isSameTeam(team, other))
            continue;
        if (TaskSupport::sightOf(candidate, self) == TaskSupport::Sight::NotVisible)
            continue;
        if (excludedBuff && TaskSupport::hasBuff(candidate, excludedBuff))
            continue;
        // Measured to the position stored in the snapshot, height included, not to the candidate's
        // current position.
        const float dx = snapshot.mPosition.x - origin.x;
        const float dy = snapshot.mPosition.y - origin.y;
        const float dz = snapshot.mPosition.z - origin.z;
        const float d = dx * dx + dy * dy + dz * dz;
        // The first hit may lie exactly on the range, but a later one must be strictly nearer. Of
        // two candidates at the same distance, the earlier in the list therefore wins.
        if (d <= bestDistance && (!best || d < bestDistance)) {
            best = &snapshot;
            bestDistance = d;
        }
    }
    return best;
}

bool mayPlay(CActor* self, const char* ability)
{
    // An actor without an ability set counts as unable to play, so callers need no check of their
    // own.
    auto* set = findChild<CAbilitySet>(self);
    return set && set->canActivate(id(ability), 0);
}

void playAt(CActor* self, const char* ability, const Vector3& point)
{
    ActionPlayAbility action(ActorReference(self), point, static_cast<int32_t>(id(ability)));
    action.execute(false);
}

void playOn(CActor* self, const char* ability, CActor* target)
{
    ActionPlayAbility action(ActorReference(self), ActorReference(target), static_cast<int32_t>(id(ability)));
    action.execute(false);
}

void face(CActor* self, CActor* target)
{
    const Vector3 from = self->getPosition();
    const Vector3 to = target->getPosition();
    // Going through the angle gives a unit direction in the x-z plane without a division. If both
    // actors stand on the same spot, atan2(0, 0) is 0 and the actor faces +x rather than getting a
    // NaN direction.
    const float angle = std::atan2(to.z - from.z, to.x - from.x);
    self->setTransformFromFacing(from, {std::cos(angle), 0.0f, std::sin(angle)});
}

// What one hand-written mob remembers between ticks. The Run fields are real seconds from realNow
// and are compared with a gap, while the Ready fields are world times at which the action is
// allowed again; the two clocks must not be mixed. The pointers are borrowed from the scene, which
// has to outlive the mob.
struct HandMob {
    CActor* mpSelf = nullptr;
    BehaviorTreeContext* mpContext = nullptr;
    int mKind = 0;
    double mCreated = 0.0;
    double mAttackRun = 0.0;
    double mMoveRun = 0.0;
    float mAttackGap = 0.0f;
    float mMoveGap = 0.0f;
    // Below zero, so the three world-time gates are already open at world time 0.
    float mStrikeReady = -1.0f;
    float mWhipReady = -1.0f;
    float mApproachReady = -1.0f;
    bool mbFaced = false;
};

// A surround step: once per gap of real time, the ring point around the
// target (or the assigned player) and a move there.
void surroundStep(HandMob& mob, double now, CActor* target, float distance, float spacing)
{
    if (now - mob.mMoveRun < mob.mMoveGap)
        return;
    const Vector3 point = Kiv::Solvane::computeSurroundPoint(Kiv::Solvane::findCombatManager(), mob.mpSelf, target,
                                                             distance, spacing, 0.0f);
    // An exact zero point is taken as no point found. The run time stays as it was, so the next
    // tick tries again instead of waiting out another gap.
    if (point.x == 0.0f && point.y == 0.0f && point.z == 0.0f)
        return;
    requestMoveToPoint(mob.mpSelf, mob.mpSelf->getPosition(), point, -1);
    mob.mMoveRun = now;
}

void decide(HandMob& mob, double now, float worldNow)
{
    // The caller wraps this in the context's beginTick and endTick. The target starts null and is
    // set just by a search that succeeds in this tick; surroundStep is called with it either way.
    CActor* self = mob.mpSelf;
    BehaviorTreeContext& context = *mob.mpContext;
    // Static, so the name is hashed on the first call and not once per mob and tick.
    static const uint32_t kDoNotTarget = id("Buff_Marker_DoNotTarget");
    CActor* target = nullptr;
    switch (mob.mKind) {
    case 0: // TS_Sword
        // The timer restarts when the ability is played, not when it is tried, so a refused
        // ability is asked for again on the next tick. The target found is kept for the surround
        // step even then.
        if (now - mob.mAttackRun >= mob.mAttackGap) {
            if (ActorSnapshot* found = nearestEnemy(context, self, 2.5f, 0)) {
                target = found->resolve();
                if (mayPlay(self, "primary")) {
                    playAt(self, "primary", target->getPosition());
                    mob.mAttackRun = now;
                }
            }
        }
        surroundStep(mob, now, target, 1.5f, 1.0f);
        break;
    case 1: // FeralRat
        // The first ability decides whether a search runs at all, the second whether the strike is
        // played. A strike closes the gate for 0.1 to 0.3 s of world time, roughly one to three
        // ticks of kStep.
        if (worldNow >= mob.mStrikeReady && mayPlay(self, "Attack_Melee")) {
            if (ActorSnapshot* found = nearestEnemy(context, self, 2.5f, kDoNotTarget)) {
                target = found->resolve();
                if (mayPlay(self, "FeralRat_Attack_Default")) {
                    playAt(self, "FeralRat_Attack_Default", target->getPosition());
                    mob.mStrikeReady = worldNow + uniform(0.1f, 0.3f);
                }
            }
        }
        surroundStep(mob, now, target, 1.5f, 0.5f);
        break;
    case 2: // Nibbots
        // No timer here: the ability's own readiness is the limit, and asking it first saves the
        // search while it is not ready.
        if (mayPlay(self, "Attack_Melee")) {
            if (ActorSnapshot* found = nearestEnemy(context, self, 3.5f, kDoNotTarget)) {
                target = found->resolve();
                playOn(self, "Attack_Melee", target);
            }
        }
        surroundStep(mob, now, target, 1.0f, 0.5f);
        break;
    default: { // GV_Mace
        // Turns toward an enemy once in the mob's life. With nobody within 100 the flag stays
        // false and the search repeats on the next tick.
        if (!mob.mbFaced) {
            if (ActorSnapshot* found = nearestEnemy(context, self, 100.0f, 0)) {
                face(self, found->resolve());
                mob.mbFaced = true;
            }
        }
        // Strike, whip and approach are separate gates, so one tick may run all three. Here the
        // search comes before the ability check, and a gate closes only after a play.
        if (worldNow >= mob.mStrikeReady) {
            ActorSnapshot* found = nearestEnemy(context, self, 2.0f, 0);
            if (found && mayPlay(self, "GrimVelk_Mace_Attack_Default")) {
                playAt(self, "GrimVelk_Mace_Attack_Default", found->resolve()->getPosition());
                mob.mStrikeReady = worldNow + uniform(0.5f, 0.75f);
            }
        }
        if (worldNow >= mob.mWhipReady) {
            ActorSnapshot* found = nearestEnemy(context, self, 8.0f, 0);
            if (found && mayPlay(self, "Quimbert_Whip")) {
                playOn(self, "Quimbert_Whip", found->resolve());
                mob.mWhipReady = worldNow + uniform(1.5f, 2.75f);
            }
        }
        if (worldNow >= mob.mApproachReady) {
            // Set before the search, unlike the two gates above, so the approach waits 0.2 s
            // whether or not it finds anyone or gets a move.
            mob.mApproachReady = worldNow + 0.2f;
            // An enemy within 2 is just faced; the wider search and the move follow when nobody is
            // that close.
            if (ActorSnapshot* near = nearestEnemy(context, self, 2.0f, 0)) {
                face(self, near->resolve());
            } else if (ActorSnapshot* found = nearestEnemy(context, self, 100.0f, 0)) {
                // A point on the own side, within 90 degrees, 0.3 x 2 to 2 - 0.3 x 2 out.
                const Vector3 from = self->getPosition();
                const Vector3 to = found->mPosition;
                float ux = from.x - to.x;
                float uz = from.z - to.z;
                const float length = std::sqrt(ux * ux + uz * uz);
                // Guards the division when the mob is directly above or below the enemy, which can
                // happen because the search counts height. The direction then stays near zero and
                // the point falls about on the enemy.
                if (length > 1e-4f) {
                    ux /= length;
                    uz /= length;
                }
                const float angle = uniform(-1.5707964f, 1.5707964f);
                const float reach = uniform(0.6f, 1.4f);
                const float c = std::cos(angle);
                const float s = std::sin(angle);
                // Rotates the direction from enemy to mob by the angle and steps out by reach.
                // With the enemy at the origin, the mob at (5, 0, 0) and a reach of 1, angle 0
                // gives (1, 0, 0) and a quarter turn gives (0, 0, 1).
                const Vector3 candidate{to.x + (ux * c - uz * s) * reach, to.y, to.z + (ux * s + uz * c) * reach};
                Vector3 projected;
                NavigationManager* navigation = NavigationManager::current();
                // The move uses the projected point and is requested only when the projection
                // succeeds; otherwise the mob waits for its next approach.
                if (navigation && navigation->projectToNavMesh(getNavMeshIndexOfActor(self), candidate, &projected, 0.6f))
                    requestMoveToPoint(self, from, projected, -1);
            }
        }
        break;
    }
    }
}

void BM_MinionHandWritten(benchmark::State& state)
{
    AiTreeScene scene(kAbilities, 9, {{-60, -60, 60, 60}}, 0.5f);
    populate(scene);
    std::vector<HandMob> mobs;
    const double created = realNow();
    for (size_t i = 0; i < scene.mobs().size(); ++i) {
        HandMob mob;
        mob.mpSelf = scene.mobs()[i]->mpActor;
        mob.mpContext = scene.mobs()[i]->mpContext.get();
        // Relies on scene.mobs() keeping the order in which populate added them.
        mob.mKind = int(i % 4);
        mob.mCreated = created;
        mob.mAttackRun = created;
        // Counting from creation makes a surrounding mob wait out its first gap before it moves.
        mob.mMoveRun = created;
        mob.mAttackGap = 0.2f;
        // Lowest and highest move gap by kind, drawn once per mob and then kept. The last pair is
        // zero because that case has no surround step.
        const float gaps[][2] = {{0.3f, 0.4f}, {1.0f, 1.5f}, {0.3f, 0.4f}, {0.0f, 0.0f}};
        mob.mMoveGap = uniform(gaps[mob.mKind][0], gaps[mob.mKind][1]);
        mobs.push_back(mob);
    }
    for (auto _ : state) {
        scene.advanceClocks(kStep);
        // Both clocks are read once per pass, so the 60 mobs decide at the same moment.
        const double now = realNow();
        const float worldNow = getWorldTime();
        for (HandMob& mob : mobs) {
            mob.mpContext->beginTick();
            decide(mob, now, worldNow);
            mob.mpContext->endTick();
        }
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_MinionHandWritten)->Unit(benchmark::kMicrosecond);

} // namespace
