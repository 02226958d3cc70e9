// The dagger fighter's ranged attacks on a host with one remote peer, frame
// by frame on the fake clock (0.05 s frames) with seeded draws, one fighter
// per tier, two heroes, the two zone records as fixtures: the bombs, a
// spread, a volley and a blink-to as built (with their branches); the fire
// bomb by tier, under Pacing and with Thorn, and at a target off the mesh;
// the shadow bomb, also at a target standing on the fighter; the spreads and
// the volleys by tier; a kunai through two heroes in a row into a wall; the
// far and near blinks (hidden and intangible around the teleport) and a
// blink whose follow-up finds no enemy; and bad input (no target, a
// target on the fighter, an unregistered element's timeline). Every 0.1 s
// the effects locators, the shots in flight and the queued follow-ups are
// printed, with the actors' state, the presentation lines and every frame
// the peer receives. The replay feeds those frames to the peer's client
// world and sends nothing back.
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

// Plays the ranged abilities one after another on a single host stage, then replays the recorded
// frames in a peer world. A case places actors, starts an ability through throwAt or Stage::play,
// and steps time with watchWorld, which samples locators, shots and queued follow-ups through
// traceWorld. Only what a case places is reset: the second hero, the level variables and the
// seeded draws carry over, so the order of cases is part of the expected output. Recording and
// replay must keep sharing options, seed and frame length.
constexpr float kDelta = 0.05f;
constexpr uint32_t kSeed = 0xda66;
constexpr uint32_t kRunOnFrames = 40;
// Compared by hash against an actor's definition id, to pick the effects locators out of all
// actors.
constexpr const char* kLocator = "*GenericEffectsLocator*";

// Every ability the scene plays or asks about by name has to be listed here. The fast stab is
// never started directly; it is here for the blink that leads into it.
const char* const kAbilities[] = {
    "Daggers_FireBomb",
    "Daggers_ShadowBomb",
    "Daggers_KunaiSpread_Ninja",
    "Daggers_KunaiSpread_Flame",
    "Daggers_KunaiSpread_Shadow",
    "Daggers_KunaiForward_Ninja",
    "Daggers_KunaiForward_Flame",
    "Daggers_KunaiForward_Shadow",
    "Daggers_KunaiForward_FastWave_Ninja",
    "Daggers_KunaiForward_FastWave_Flame",
    "Daggers_KunaiForward_FastWave_Shadow",
    "Daggers_BlinkToKunaiForward_FastWave_Ninja",
    "Daggers_BlinkTo_StabFast_Ninja",
    "Daggers_BlinkToKunaiSpread_Flame",
    "Daggers_StabFast_Ninja",
};

StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities.assign(std::begin(kAbilities), std::end(kAbilities));
    options.mBuffs = {"Buff_IncreaseStance",
                      "Buff_Immovable",
                      "Buff_HideMesh",
                      "Buff_Intangibility_Duration",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Flame_Zone_Default",
                      "Buff_AOE_ShadowFlame_Zone_Expanding",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_DestroyBearerOnEnd"};
    // Pairs each zone record with the buff it carries; both buffs also have to be in the buff list
    // above.
    options.mAreas = {{"*AOE_Flame_Zone_Default*", "Buff_AOE_Flame_Zone_Default"},
                      {"*AOE_ShadowFlame_Zone_Expanding*", "Buff_AOE_ShadowFlame_Zone_Expanding"}};
    // The scene takes hero(1) as its second target, so fewer than two would leave that pointer
    // without an actor to name.
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

void tracePlace(ScenarioTrace& trace, const char* label, CActor* actor, const Vector3& target)
{
    // A null actor prints as standing at the origin with a zero facing, so the line still appears
    // and the trace keeps its shape.
    const Vector3 p = actor ? actor->getPosition() : Vector3::kZero;
    const Vector3 f = actor ? actor->getForward() : Vector3::kZero;
    trace.line("  %s at (%.2f %.2f) facing (%.2f %.2f), %.2f from the target", label, double(p.x), double(p.z),
               double(f.x), double(f.z), double(std::hypot(p.x - target.x, p.z - target.z)));
}

// The effects locators (their place, distance from the point and buffs),
// the shots in flight and the actors' queued follow-ups.
void traceWorld(ScenarioTrace& trace, const Stage& stage, const Vector3& point)
{
    // One static buffer serves both enumerations, the shots overwriting the actors, so the first
    // loop has to be done with it before the second fill. Being static it stays off the stack, but
    // the function must not be entered twice at once. At most 512 of a kind are looked at.
    static Component* found[512];
    const uint32_t actors = enumerateComponents(found, 512, CActor::sTypeIndex, false);
    for (uint32_t i = 0; i < actors; ++i) {
        auto* actor = componentAs<CActor>(found[i]);
        if (!actor || actor->mDefinitionId != hashFnv1a(kLocator))
            continue;
        // Locators whose zone has ended carry nothing more to show.
        CBuffSet* buffs = findBuffSet(actor);
        bool carries = false;
        // Stops at the first active buff, since one is enough to show the locator. An actor
        // without a buff set falls through as carrying nothing and is skipped.
        for (CBuff* buff = buffs ? buffs->mpFirst : nullptr; buff && !carries; buff = buff->mpNext)
            carries = buff->isActive();
        if (!carries)
            continue;
        const Vector3 at = actor->getPosition();
        // Several locators can share the one definition, so the place goes into the label to tell
        // them apart. snprintf cuts a longer text at 95 characters and still ends it.
        char label[96];
        std::snprintf(label, sizeof label, "locator (%.2f %.2f) %.2f from the target", double(at.x), double(at.z),
                      double(std::hypot(at.x - point.x, at.z - point.z)));
        trace.line("%s", Stage::actorLine(label, actor).c_str());
    }
    const uint32_t shots = enumerateComponents(found, 512, CShot::sTypeIndex, false);
    for (uint32_t i = 0; i < shots; ++i)
        if (auto* shot = componentAs<CShot>(found[i])) {
            const Vector3 at = shot->getPosition();
            // In the output "a" is the launch speed and "b" the flight time. Height is printed
            // here, unlike for the actors, because a lobbed shot changes it on the way.
            trace.line("  shot at (%.2f %.2f %.2f) radius %.2f a %.2f b %.2f hits %d", double(at.x), double(at.y),
                       double(at.z), double(shot->getRadius()), double(shot->getLaunchSpeed()),
                       double(shot->getFlightTime()), shot->getHitCount());
        }
    // Only the front of each enemy's queue is shown, so a second waiting ability stays out of
    // sight until the first has gone. The id is printed as a raw hash, to be matched against the
    // hash of an ability name.
    for (CActor* enemy : stage.enemies())
        if (CQueuedAbility* queued = CQueuedAbility::findFront(enemy)) {
            const Vector3 at = queued->mTargetPosition;
            trace.line("  %s queued 0x%08x target type %d at (%.2f %.2f)", trace.nameOf(enemy).c_str(),
                       uint32_t(queued->mAbilityId), int(queued->mTargetType), double(at.x), double(at.z));
        }
}

// Frames for the seconds; the world every `every` frames.
void watchWorld(ScenarioTrace& trace, Stage& stage, ScenarioWatch& watch, uint32_t& frame, float seconds,
                const Vector3& point, uint32_t every = 2)
{
    // Rounded to the nearest frame, so 2.4 s is 48 frames and, at the default spacing of 2, gives
    // 24 samples 0.1 s apart.
    const uint32_t frames = uint32_t(seconds / kDelta + 0.5f);
    for (uint32_t i = 1; i <= frames; ++i) {
        watch.runFrame(stage.scene, ++frame, kDelta);
        // Counting restarts with each call. A spacing larger than the frame count prints nothing,
        // which the callers use to let time pass quietly: 100 over 2.2 s (44 frames) is silent.
        // Zero is not allowed, as it is the divisor.
        if (i % every == 0) {
            trace.line("  at %.2f s", double(float(i) * kDelta));
            traceWorld(trace, stage, point);
        }
    }
}

// The fighter's follow-up, when it runs: its target.
void traceFollowUp(ScenarioTrace& trace, CActor* fighter, const char* name)
{
    // Looks at this moment only, so it has to be called while the follow-up is expected to run; a
    // finished one, one not yet started and one the fighter lacks all read "not running".
    CAbility* followUp = Stage::ability(fighter, name);
    if (!followUp || !followUp->isRunning()) {
        trace.line("  %s not running", name);
        return;
    }
    const Vector3 at = followUp->getTargetPosition();
    CActor* target = followUp->getTargetActor();
    // The position is printed even without a target actor, which shows where a follow-up aims when
    // its search found nobody.
    trace.line("  %s running at %s (%.2f %.2f)", name, target ? trace.nameOf(target).c_str() : "no actor",
               double(at.x), double(at.z));
}

void setVariable(const char* name, int32_t value) { Kiv::Solvane::LevelVariables::setInt(hashFnv1a(name), value); }

} // namespace

void runDaggerRanged(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "dagger-ranged", [&](Stage& stage, ScenarioWatch& watch) {
        uint32_t frame = 0;
        CActor* hero = stage.hero();
        CActor* second = stage.hero(1);
        CActor* plain = stage.enemy(kPlain);
        // The heroes outlast every zone and kunai of the scene.
        for (CActor* h : stage.heroes())
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                ActionModifyAttribute(ActorReference(h), ActionModifyAttribute::kSetBase, attribute, 0, 100000.0f)
                    .execute(false);
        trace.line("the fighters take their tiers");
        stage.applyTiers();
        // A spacing of 100 keeps this single frame silent; it only lets the tiers take effect
        // before the state is printed.
        watchWorld(trace, stage, watch, frame, 0.05f, Vector3::kZero, 100);
        traceState(trace, stage);

        for (const char* name : {"Daggers_FireBomb", "Daggers_ShadowBomb", "Daggers_KunaiSpread_Ninja",
                                 "Daggers_KunaiForward_Flame", "Daggers_BlinkTo_StabFast_Ninja"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(plain, name), true);
        }

        const Vector3 spot{0.0f, 0.0f, 0.0f};
        // Resets the thrower and the first hero, but not the second, who stays wherever a case
        // last put it. Unlike the wall or the variables, the first hero's place therefore needs no
        // cleanup between throwAt calls. No state is printed here; callers do that where they want
        // it.
        const auto throwAt = [&](CActor* enemy, const char* ability, CActor* target, const Vector3& from,
                                 float seconds) {
            Stage::place(enemy, from, {0.0f, 0.0f, -1.0f});
            Stage::place(hero, spot, {0.0f, 0.0f, 1.0f});
            Stage::play(enemy, ability, target);
            // Read after the placing above, so distances are measured from the target's new spot.
            // Without a target they are measured from the thrower's own start.
            watchWorld(trace, stage, watch, frame, seconds, target ? target->getPosition() : from);
        };

        for (uint32_t tier : {uint32_t(kPlain), uint32_t(kElite1), uint32_t(kElite2)}) {
            trace.line("tier %u throws the fire bomb at the hero 6 away", tier);
            throwAt(stage.enemy(tier), "Daggers_FireBomb", hero, {0.0f, 0.0f, 6.0f}, 2.4f);
            traceState(trace, stage);
        }

        trace.line("the fire bomb built under Pacing and with Thorn");
        // Both variables go in before the rebuild because the timeline is put together from them;
        // setting them alone would leave the plain fighter with the bomb it already has.
        setVariable("kRogueVar_HasActivated_Shimmering_Pacing", 1);
        setVariable("kRogueVar_HasActivated_Shimmering_Thorn", 1);
        Stage::traceTimeline(trace, Stage::rebuild(plain, "Daggers_FireBomb"), true);
        throwAt(plain, "Daggers_FireBomb", hero, {0.0f, 0.0f, 6.0f}, 2.0f);
        setVariable("kRogueVar_HasActivated_Shimmering_Pacing", 0);
        setVariable("kRogueVar_HasActivated_Shimmering_Thorn", 0);
        // Rebuilt once more after both are back at 0; otherwise the plain fighter would keep the
        // altered bomb for the off-floor and no-target cases further down.
        Stage::rebuild(plain, "Daggers_FireBomb");

        trace.line("the fire bomb at a hero off the floor");
        // The second hero stands 10 in front of the thrower, beyond the floor's edge, and stays
        // there through the shadow bombs. The first hero remains at the origin, 26 behind the
        // thrower.
        Stage::place(second, {0.0f, 0.0f, -36.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(plain, {0.0f, 0.0f, -26.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(plain, "Daggers_FireBomb", second);
        watchWorld(trace, stage, watch, frame, 1.6f, second->getPosition(), 4);

        for (uint32_t tier : {uint32_t(kPlain), uint32_t(kElite2)}) {
            trace.line("tier %u throws the shadow bomb at the hero 6 away", tier);
            throwAt(stage.enemy(tier), "Daggers_ShadowBomb", hero, {0.0f, 0.0f, 6.0f}, 2.0f);
        }
        trace.line("the shadow bomb at a hero standing on the fighter (facing -z)");
        // Thrower and target share one point, so there is no direction between them to aim along;
        // the facing that throwAt sets, -z, is the only one at hand.
        throwAt(plain, "Daggers_ShadowBomb", hero, spot, 1.6f);
        traceState(trace, stage);

        // Puts the second hero 3 behind the first on the line of fire, 11 from a thrower at z 8.
        // It holds that place through all the spreads and volleys, since throwAt leaves it alone.
        Stage::place(second, {0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, 1.0f});
        // Three spreads by two tiers make six runs of 52 frames. The middle tier is left to the
        // volleys below, which run all three.
        for (const char* spread : {"Daggers_KunaiSpread_Ninja", "Daggers_KunaiSpread_Flame",
                                   "Daggers_KunaiSpread_Shadow"})
            for (uint32_t tier : {uint32_t(kPlain), uint32_t(kElite2)}) {
                trace.line("tier %u: %s at the hero 8 away", tier, spread);
                throwAt(stage.enemy(tier), spread, hero, {0.0f, 0.0f, 8.0f}, 2.6f);
                traceState(trace, stage);
            }
        for (const char* volley : {"Daggers_KunaiForward_Ninja", "Daggers_KunaiForward_Flame",
                                   "Daggers_KunaiForward_Shadow", "Daggers_KunaiForward_FastWave_Shadow"})
            for (uint32_t tier : {uint32_t(kPlain), uint32_t(kElite1), uint32_t(kElite2)}) {
                trace.line("tier %u: %s at the hero 8 away", tier, volley);
                throwAt(stage.enemy(tier), volley, hero, {0.0f, 0.0f, 8.0f}, 2.2f);
                traceState(trace, stage);
            }

        trace.line("a kunai through two heroes in a row, into a wall");
        {
            CollisionWorld2D* world = currentCollisionWorld();
            // Two triangles, wound the same way, that together fill the rectangle from x -3 to 3
            // and z -10 to -11. The second coordinate of each point is the world's z.
            const Kiv::Math::Vector2 wall[6] = {{-3.0f, -10.0f}, {3.0f, -10.0f}, {3.0f, -11.0f},
                                                {-3.0f, -10.0f}, {3.0f, -11.0f}, {-3.0f, -11.0f}};
            // Without a collision world the case still runs, and the trace says "none" for the
            // wall.
            uint32_t body = world ? world->addPolygon(0, 0, wall, 6, 0xffffffffu) : CollisionWorld2D::kNoBody;
            trace.line("  wall at z -10 to -11: %s", body != CollisionWorld2D::kNoBody ? "built" : "none");
            // From z 6 a straight kunai meets the first hero after 6, the second after 9 and the
            // wall after 16, so both hits and the stop fall on one path.
            Stage::place(second, {0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, 1.0f});
            throwAt(plain, "Daggers_KunaiForward_Ninja", hero, {0.0f, 0.0f, 6.0f}, 2.2f);
            traceState(trace, stage);
            // The wall must come down before the blinks, or it would remain as an obstacle in
            // every later case.
            if (world)
                world->remove(&body);
        }

        trace.line("the far blink (then the fast wave) at the hero 6 away");
        // Out at about 28 from the origin, the second hero can neither be hit by the fast wave
        // along z nor be the nearest enemy for a follow-up's search.
        Stage::place(second, {20.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 1.0f});
        throwAt(plain, "Daggers_BlinkToKunaiForward_FastWave_Ninja", hero, {0.0f, 0.0f, 6.0f}, 0.5f);
        trace.line("  frame by frame from 0.5 s to 1.1 s");
        // Ten frames have run, so the first pass ends at 0.55 s and the twelfth at 1.10 s. The
        // time is printed here because each watchWorld call runs a single frame and would count
        // from 0.05 s again; the spacing of 100 silences its own line.
        for (uint32_t i = 0; i < 12; ++i) {
            watchWorld(trace, stage, watch, frame, kDelta, spot, 100);
            trace.line("  at %.2f s", double(0.55f + float(i) * kDelta));
            trace.line("%s", Stage::actorLine("plain fighter", plain).c_str());
            tracePlace(trace, "plain fighter", plain, spot);
        }
        // Asked right at 1.10 s, while the fast wave is due to be running; the 2 s after it let
        // the wave play out.
        traceFollowUp(trace, plain, "Daggers_KunaiForward_FastWave_Ninja");
        watchWorld(trace, stage, watch, frame, 2.0f, spot, 4);
        // Repeating the same call gives new angles because each blink draws further along the
        // seeded sequence. The four results are the same on every run, but an extra draw anywhere
        // earlier would shift them.
        for (uint32_t i = 0; i < 4; ++i) {
            trace.line("the far blink again (another angle)");
            throwAt(plain, "Daggers_BlinkToKunaiForward_FastWave_Ninja", hero, {0.0f, 0.0f, 6.0f}, 1.0f);
            tracePlace(trace, "plain fighter", plain, spot);
            watchWorld(trace, stage, watch, frame, 2.2f, spot, 100);
        }
        for (uint32_t i = 0; i < 4; ++i) {
            trace.line("the near blink (then the fast stab) at the hero 6 away");
            // The place is printed after 1.0 s, between the teleport and the end of the stab, so
            // it shows where the blink put the fighter.
            throwAt(plain, "Daggers_BlinkTo_StabFast_Ninja", hero, {0.0f, 0.0f, 6.0f}, 1.0f);
            tracePlace(trace, "plain fighter", plain, spot);
            // The fast stab runs its 1.1 s before the next blink.
            watchWorld(trace, stage, watch, frame, 1.4f, spot, 100);
        }
        trace.line("the near blink with no enemy within 20 after it: the heroes are gone far");
        {
            Stage::place(plain, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
            Stage::place(second, {25.0f, 0.0f, 25.0f}, {0.0f, 0.0f, 1.0f});
            // Started directly, since the first hero is already at the origin from the blinks
            // before and must be moved while the blink is under way.
            Stage::play(plain, "Daggers_BlinkToKunaiSpread_Flame", hero);
            watchWorld(trace, stage, watch, frame, 0.3f, spot, 100);
            // Six frames in, the blink has its target, and only then does the hero leave. Both
            // heroes are now about 35 from the origin, well past the search's 20, so the follow-up
            // has nobody to pick.
            Stage::place(hero, {-25.0f, 0.0f, 25.0f}, {0.0f, 0.0f, 1.0f});
            watchWorld(trace, stage, watch, frame, 0.85f, spot, 100);
            tracePlace(trace, "plain fighter", plain, spot);
            traceFollowUp(trace, plain, "Daggers_KunaiSpread_Flame");
            watchWorld(trace, stage, watch, frame, 3.0f, spot, 10);
            // The cases below start abilities without throwAt and count on the hero standing at
            // the origin.
            Stage::place(hero, spot, {0.0f, 0.0f, 1.0f});
        }

        trace.line("bad input: the bombs, a spread and a blink without a target");
        for (const char* name : {"Daggers_FireBomb", "Daggers_ShadowBomb", "Daggers_KunaiSpread_Ninja",
                                 "Daggers_BlinkTo_StabFast_Ninja"}) {
            Stage::place(plain, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
            Stage::play(plain, name, nullptr);
            // With no target to measure from, distances are taken from the fighter's start at z 6.
            // A spacing of 12 over 48 frames gives four samples per ability.
            watchWorld(trace, stage, watch, frame, 2.4f, {0.0f, 0.0f, 6.0f}, 12);
        }
        trace.line("bad input: a blink at a hero standing on the fighter");
        // The distance to the target is zero here, so the blink has no direction from fighter to
        // hero to work with; the place printed at the end shows where it came out.
        Stage::place(plain, spot, {0.0f, 0.0f, -1.0f});
        Stage::play(plain, "Daggers_BlinkTo_StabFast_Ninja", hero);
        watchWorld(trace, stage, watch, frame, 1.0f, spot, 10);
        tracePlace(trace, "plain fighter", plain, spot);

        trace.line("the clock runs on");
        // 40 frames, sampled at 1.00 s and 2.00 s, give leftover zones and shots time to run down
        // before the final state. The replay is given the same frame count.
        watchWorld(trace, stage, watch, frame, float(kRunOnFrames) * kDelta, spot, 20);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayDaggerRanged(ScenarioTrace& trace, const std::string& frames)
{
    // Everything but the recorded frames comes from the same constants and options as the
    // recording; a value changed for one side only would set the two worlds apart.
    replayStage(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
