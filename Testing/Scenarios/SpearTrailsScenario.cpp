// The spear fighter's trail attacks on a host with one remote peer, frame
// by frame on the fake clock (0.05 s frames) with seeded draws, one fighter
// per tier: the shadow fracture and the flame wall as built; the second
// elite's and the plain fighter's shadow fracture (champion and plain
// shots), the flame wall of both (one shot forward, one backward); each
// shot's zone request as its dropper will apply it, and the wall zones that
// stand up (count, radius in tenths, strength, duration and where they lie;
// none while the game registers no factory for the effect actor's
// archetype); shots leaving the floor's navigation mesh; the champion
// flame wall's radius under Projection over 1,000 draws; a fighter
// interrupted in its wind-up; and bad input (no target). The replay feeds
// the peer's frames to its client world, prints the shots it launches from
// them (the same shots, starts and seeded headings as the host's), and
// sends nothing back.
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Spear.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyShotWatch.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/PeerReplay.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;

// Frame counts below are in these steps: 32 frames are 1.6 s, 60 are 3 s and 240 are 12 s.
constexpr float kDelta = 0.05f;
constexpr uint32_t kSeed = 0x7a11;
constexpr uint32_t kRunOnFrames = 40;

// Shared by the host run, the wall rounds and the replay. The two jump attacks are never played
// directly here: they are listed so that a fighter can have them, and Run::frames notes when one
// runs by itself.
StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities = {"Spear_ShadowFracture", "Spear_FlameWall", "Spear_Jump_Attack_Shadow",
                          "Spear_Jump_Attack_Flame"};
    options.mBuffs = {"Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_IncreaseStance",
                      "Buff_AOE_ShadowFlame_Wall",
                      "Buff_AOE_Flame_Wall"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def"};
    return options;
}

// The wall zones that appeared since the last report: count, the radii (in
// tenths), strengths and durations, and the square they lie in. Zones are
// looked for every frame, so short-lived ones are counted too.
class ZoneWatch {
public:
    // Goes through all the world's buffs, keeps the two wall buffs by name and takes down each
    // one's values the first time it is seen. A later change to a zone's size or strength isn't
    // noticed.
    void look()
    {
        // Static, so the 4096 pointers (32 KB on a 64-bit build) stay off the stack. All ZoneWatch
        // objects share this buffer, and each call overwrites it.
        static Component* all[4096];
        const uint32_t count = enumerateComponents(all, 4096, CBuff::sTypeIndex, false);
        for (uint32_t i = 0; i < count; ++i) {
            auto* buff = static_cast<CBuff*>(all[i]);
            const char* name = buff->getName();
            // The null test has to come first, as a std::string can't be built from a null
            // pointer.
            if (!name || (std::string(name) != "Buff_AOE_ShadowFlame_Wall" && std::string(name) != "Buff_AOE_Flame_Wall"))
                continue;
            // insert() returns false in .second for an id already in the set, so a zone that burns
            // for 100 frames still counts once.
            if (!mSeen.insert(getWorldId(buff)).second)
                continue;
            ++mFresh;
            // A set, so equal radii fold into one while mFresh counts each zone: five zones of 15,
            // 15, 20, 15 and 20 give "5 new zones, radii in tenths 15 20".
            mSizes.insert(buff->getIntParam1());
            char text[96];
            std::snprintf(text, sizeof text, "%s strength %g for %g s", name, double(buff->getFloatParam2()),
                          double(buff->getDuration()));
            mValues.insert(text);
            // A zone without a bearer is still counted above; it just adds nothing to the extent.
            if (CActor* bearer = findActor(buff)) {
                const Kiv::Math::Vector3 p = bearer->getPosition();
                // The larger of the two axes, not the straight distance: a bearer at (-3, 4.5)
                // gives 4.5, the half side of the square around the origin that holds it.
                mFarthest = std::max(mFarthest, std::max(std::fabs(p.x), std::fabs(p.z)));
            }
        }
    }
    // Prints what gathered since the last report and starts afresh, so a report belongs to one
    // step only if the step before ended with one. With no new zone it prints a count of 0, no
    // radii and an extent of 0.00.
    void report(ScenarioTrace& trace)
    {
        std::string radii;
        for (int32_t size : mSizes)
            radii += " " + std::to_string(size);
        trace.line("  %u new zones, radii in tenths%s, all within %.2f of the origin on both axes", mFresh,
                   radii.c_str(), double(mFarthest));
        // The set is sorted by text, so the lines come out in the same order whatever order the
        // buffs were found in.
        for (const std::string& value : mValues)
            trace.line("    %s", value.c_str());
        mFresh = 0;
        mSizes.clear();
        mValues.clear();
        mFarthest = 0.0f;
    }

private:
    // World ids of the zones already counted. report() leaves it alone: a zone that outlives a
    // report would otherwise be counted again in the next one.
    std::set<uint64_t> mSeen;
    uint32_t mFresh = 0;
    std::set<int32_t> mSizes;
    std::set<std::string> mValues;
    float mFarthest = 0.0f;
};

// Borrows everything by reference, so it must not outlive the run's callback. It is filled by
// position: the references come in this order, and the members after them keep their defaults.
struct Run {
    Stage& stage;
    ScenarioWatch& watch;
    EnemyShotWatch& shots;
    ZoneWatch& zones;
    ScenarioTrace& trace;
    uint32_t frame = 0;
    // Whether a jump attack ran on a fighter since the last question.
    std::set<std::string> jumped = {};

    // Looks at shots, zones and jumps after each frame, so what the frame brought is seen in that
    // same frame. Time in a step should pass through here, as frames run any other way would go
    // unwatched.
    void frames(uint32_t count, uint32_t pathEvery = 0)
    {
        for (uint32_t i = 0; i < count; ++i) {
            watch.runFrame(stage.scene, ++frame, kDelta);
            shots.look(&trace, getWorldTime());
            zones.look();
            // Kept by attack name and not by fighter: two fighters making the same jump give one
            // entry.
            for (CActor* enemy : stage.enemies())
                for (const char* jump : {"Spear_Jump_Attack_Shadow", "Spear_Jump_Attack_Flame"})
                    if (CAbility* ability = Stage::ability(enemy, jump); ability && ability->isRunning())
                        jumped.insert(jump);
            // A pathEvery of 0 turns the paths off and also keeps the modulo from dividing by
            // zero. With 60 frames and 10, paths are printed after the 10th, 20th and so on to the
            // 60th frame of this call, labelled with the run's own frame number.
            if (pathEvery && (i + 1) % pathEvery == 0) {
                trace.line("  paths at frame %u", frame);
                shots.tracePositions(trace);
            }
        }
    }
    // Clears the names once printed, so each answer covers the frames since the last call. Steps
    // that don't ask leave theirs to the next one that does.
    void jumps()
    {
        std::string ran;
        for (const std::string& name : jumped)
            ran += " " + name;
        trace.line("  jump attacks run since:%s", ran.empty() ? " none" : ran.c_str());
        jumped.clear();
    }
    void state()
    {
        for (const std::string& line : stage.state())
            trace.line("%s", line.c_str());
    }
};

void setVariable(const char* name, int32_t value) { Kiv::Solvane::LevelVariables::setInt(hashFnv1a(name), value); }

} // namespace

// The steps share one stage, one shot watch and one zone watch, so shots and zones left from one
// step can show up in the next. The pauses and reports between steps keep them apart.
void runSpearTrails(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "spear-trails", [&](Stage& stage, ScenarioWatch& watch) {
        EnemyShotWatch shots;
        ZoneWatch zones;
        Run run{stage, watch, shots, zones, trace};
        CActor* hero = stage.hero();
        trace.line("the fighters take their tiers");
        stage.applyTiers();
        run.frames(1);
        run.state();

        CActor* plain = stage.enemy(kPlain);
        CActor* champion = stage.enemy(kElite2);
        for (const char* name : {"Spear_ShadowFracture", "Spear_FlameWall"}) {
            trace.line("%s as built", name);
            Stage::traceTimeline(trace, Stage::ability(plain, name));
        }

        for (CActor* fighter : {champion, plain}) {
            trace.line("%s sends a shadow fracture at the hero 10 away",
                       fighter == champion ? "the second elite" : "the plain fighter");
            // Both are put back for each fighter, so that the second starts from the same 10 apart
            // as the first.
            Stage::place(hero, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
            Stage::place(fighter, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
            Stage::playAtActor(fighter, "Spear_ShadowFracture", hero);
            run.frames(32);
            trace.line("  the shots leave");
            // Paths every 0.5 s for the first 3 s, then 3 s more without them, so that late zones
            // still get into this fighter's report.
            run.frames(60, 10);
            run.frames(60);
            zones.report(trace);
            run.jumps();
            run.state();
        }

        for (CActor* fighter : {plain, champion}) {
            trace.line("%s raises a flame wall", fighter == champion ? "the second elite" : "the plain fighter");
            // The fighter looks straight along -z from x = 0, so the hero stands 4 to the side of
            // the line it faces.
            Stage::place(hero, {4.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
            Stage::place(fighter, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
            Stage::play(fighter, "Spear_FlameWall", hero);
            run.frames(32);
            trace.line("  the shots leave");
            run.frames(60, 10);
            run.frames(60);
            zones.report(trace);
            run.jumps();
            run.state();
        }

        trace.line("flame wall shots leaving the mesh at its east edge");
        Stage::place(hero, {20.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        // Faces the edge with the hero 7 behind it, so the forward shot goes off the mesh and the
        // backward one runs in over the floor.
        Stage::place(plain, {27.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        Stage::play(plain, "Spear_FlameWall", hero);
        // Paths every 0.1 s here, against 0.5 s above, to show closely where a shot ends at the
        // edge.
        run.frames(100, 2);
        zones.report(trace);
        trace.line("shadow fracture shots chasing a hero beyond the mesh's north edge");
        Stage::place(hero, {0.0f, 0.0f, 36.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(plain, {0.0f, 0.0f, 26.0f}, {0.0f, 0.0f, 1.0f});
        Stage::playAtActor(plain, "Spear_ShadowFracture", hero);
        run.frames(100, 2);
        zones.report(trace);
        // 3 s for what is left of the attack. Zones that first appear now are counted in the next
        // report, the one for the champion's flame wall.
        run.frames(60);

        trace.line("1000 champion flame walls' radii under Projection");
        // Set before the requests below are made, and left on through the champion's real flame
        // wall.
        setVariable("kRogueVar_HasActivated_Shimmering_Projection", 1);
        setVariable("kRogueVar_HasActivated_Shimmering_Thorn", 1);
        {
            // Start values beyond any radius, so the first request sets both low and high.
            float low = 1e9f;
            float high = -1e9f;
            for (int i = 0; i < 1000; ++i) {
                // Asks for the request directly, with no shot or zone behind it, so these 1,000
                // don't show in the zone counts.
                const float radius = Kiv::Solvane::Spear::trailWallRequest(
                                         Kiv::Solvane::Spear::TrailShot::kFlameChampion)
                                         .mSize;
                low = std::min(low, radius);
                high = std::max(high, radius);
            }
            trace.line("  from %.4f to %.4f; strengths under Thorn %g (shadow) and %g (flame)", double(low),
                       double(high),
                       double(Kiv::Solvane::Spear::trailWallRequest(Kiv::Solvane::Spear::TrailShot::kShadow).mDamage),
                       double(Kiv::Solvane::Spear::trailWallRequest(Kiv::Solvane::Spear::TrailShot::kFlame).mDamage));
        }
        trace.line("the champion's flame wall under Projection and Thorn");
        Stage::place(hero, {4.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(champion, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
        Stage::play(champion, "Spear_FlameWall", hero);
        // The attack with both variables still on: its printed radii can be held against the range
        // found above. They are switched off only after the report.
        run.frames(100);
        zones.report(trace);
        setVariable("kRogueVar_HasActivated_Shimmering_Projection", 0);
        setVariable("kRogueVar_HasActivated_Shimmering_Thorn", 0);
        // Lets the rest of that flame wall run out before the next step.
        run.frames(60);

        trace.line("a shadow fracture interrupted in its wind-up");
        Stage::place(plain, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
        Stage::playAtActor(plain, "Spear_ShadowFracture", hero);
        // 0.5 s in, well before the 1.6 s at which the steps above print that the shots leave.
        run.frames(10);
        // Asked here to empty the list, which still holds jumps from the steps since the flame
        // walls. The question after the cancel then covers just the frames that follow it.
        run.jumps();
        CAbility* fracture = Stage::ability(plain, "Spear_ShadowFracture");
        // seenCount() runs over the whole scenario, so the count is taken before the cancel and
        // subtracted later: 0 means no new shot in the 4 s after it.
        const uint32_t before = shots.seenCount();
        trace.line("  cancelled: %s", fracture && fracture->cancel() ? "yes" : "no");
        run.frames(80);
        trace.line("  shots since the cancel: %u", shots.seenCount() - before);
        run.jumps();
        run.state();

        trace.line("bad input: both attacks without a target");
        // This fighter and the first elite haven't attacked before in this run and aren't placed,
        // so they act from where the stage put them.
        Stage::play(stage.enemy(kNonElite), "Spear_ShadowFracture", nullptr);
        run.frames(120);
        Stage::play(stage.enemy(kElite1), "Spear_FlameWall", nullptr);
        run.frames(120);
        // One report for both attacks. The buff name at the start of each value line tells their
        // zones apart.
        zones.report(trace);

        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state: %u shots seen, %u live", shots.seenCount(), shots.liveCount());
        run.state();
        for (const std::string& line : shots.pathLines())
            trace.line("%s", line.c_str());
    });
}

namespace {

// Live actors in the world, and among them the effects locators the zones
// stand on, and the wall zones still burning.
struct ActorCount {
    uint32_t mActors = 0;
    uint32_t mLocators = 0;
    // Counted from the buffs, while the other two are counted from the actors.
    uint32_t mZones = 0;
};

ActorCount countActors()
{
    // One buffer for both passes: the list of buffs overwrites the list of actors, so the actors
    // have to be counted first.
    static Component* all[4096];
    ActorCount out;
    const uint32_t locator = hashFnv1a(Kiv::Solvane::AreaEffects::kEffectActorDefinition);
    const uint32_t actors = enumerateComponents(all, 4096, CActor::sTypeIndex, false);
    for (uint32_t i = 0; i < actors; ++i) {
        ++out.mActors;
        if (static_cast<CActor*>(all[i])->mDefinitionId == locator)
            ++out.mLocators;
    }
    const uint32_t buffs = enumerateComponents(all, 4096, CBuff::sTypeIndex, false);
    for (uint32_t i = 0; i < buffs; ++i) {
        auto* buff = static_cast<CBuff*>(all[i]);
        const char* name = buff->getName();
        // Counts active buffs alone, unlike ZoneWatch::look(), which takes a zone whether it is
        // active or not. The two numbers can therefore differ for the same frame.
        if (buff->isActive() && name &&
            (std::string(name) == "Buff_AOE_ShadowFlame_Wall" || std::string(name) == "Buff_AOE_Flame_Wall"))
            ++out.mZones;
    }
    return out;
}

} // namespace

// Runs on a host world of its own, with no peer and no recorded frames, and compares the number of
// actors before the first attack with the number after each round. Actors or locators left behind
// would show as counts that grow from round to round.
void runSpearWalls(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    Kiv::Solvane::registerStartupTypes();
    // The roles are set before the stage is built and taken back after the inner block has
    // destroyed it.
    setServer(true);
    setClient(true);
    {
        // Made before the stage, so its building already uses the seeded draws, and destroyed
        // after it.
        SeededDraws draws(kSeed);
        Stage stage(stageOptions());
        trace.line("host world");
        if (!stage.ready()) {
            trace.line("stage could not be built");
        } else {
            ZoneWatch zones;
            stage.applyTiers();
            // One frame with the tiers applied, so that the baseline below is counted in a world
            // that has run.
            stage.frame(kDelta);
            CActor* plain = stage.enemy(kPlain);
            const ActorCount start = countActors();
            trace.line("before: %u actors, %u effects locators", start.mActors, start.mLocators);
            for (uint32_t round = 1; round <= 10; ++round) {
                // Each round from the same places: the hero in a far corner,
                // beyond the follow-up jump's reach; the attacks go out
                // without a target, across the floor away from the hero.
                Stage::place(stage.hero(), {-27.0f, 0.0f, -27.0f}, {1.0f, 0.0f, 0.0f});
                // About 45 from the hero, facing along +x.
                Stage::place(plain, {5.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f});
                stage.frame(kDelta);
                // Odd rounds play the shadow fracture and even ones the flame wall, five of each.
                const char* attack = round % 2 ? "Spear_ShadowFracture" : "Spear_FlameWall";
                Stage::play(plain, attack, nullptr);
                ActorCount peak;
                // 12 s: the attack, its shots' 3 s and the walls' 6 s at most.
                for (uint32_t i = 0; i < 240; ++i) {
                    stage.frame(kDelta);
                    zones.look();
                    const ActorCount now = countActors();
                    // Each peak is kept by itself, so the three may come from different frames: 12
                    // zones in one and 14 locators in another print as 12 and 14.
                    peak.mActors = std::max(peak.mActors, now.mActors);
                    peak.mLocators = std::max(peak.mLocators, now.mLocators);
                    peak.mZones = std::max(peak.mZones, now.mZones);
                }
                // Taken once the 12 s are over, to be held against the counts printed before round
                // 1.
                const ActorCount after = countActors();
                trace.line("round %u, %s: at most %u zones burning on %u locators among %u actors", round, attack,
                           peak.mZones, peak.mLocators, peak.mActors);
                zones.report(trace);
                trace.line("  after the walls: %u actors, %u effects locators, %u zones", after.mActors,
                           after.mLocators, after.mZones);
                trace.line("%s", Stage::actorLine("hero", stage.hero()).c_str());
            }
            for (const std::string& line : stage.state())
                trace.line("%s", line.c_str());
        }
        // Reached whether or not the stage could be built, and while the stage still exists.
        ActorHelpers::clearLocalPlayers();
    }
    setServer(false);
    setClient(false);
}

// Replays the frames of runSpearTrails; the wall rounds above record none. It needs the host's
// seed for the shots' headings to come out the same.
void replaySpearTrails(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
