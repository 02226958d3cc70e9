// The astral wraith's kit on a host with one remote peer in the Sewers'
// mini-boss room (its markers and navigation meshes), frame by frame on
// the fake clock (0.05 s frames) with seeded draws, the wraith's explosion
// actors from the shipped wraith records: a Water-only wraith casts
// nothing; a Fire and Ooze wraith fires a fire orb, then an ooze orb, each
// hit dealing both elements and leaving both lingering effects; a light
// shell keeps all but water's; water damage ends a burn; the guard break
// raises damage but not damage of flag 0x800; a heavy cast with nothing
// selected plays and fires nothing; a Fire and Water heavy orb leaves both
// explosion actors, which explode once and are gone at 2 s; the three
// teleports, the aggressive one queuing the fast swipe; the swipe; the
// graceful despawn, directly and through the despawn buff. The presentation
// lines and every frame the peer receives are printed in hex; the sounds
// play on the sound layer frame by frame, each call a trace line and all of
// them in the run's mix. The replay feeds those frames to the peer's client
// world, which mixes the sounds it plays: the actors follow the host's and
// nothing is sent back.
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/StageSounds.h"
#include "Testing/TimeHooks.h"

#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using Kiv::Base::hashFnv1a;

constexpr float kDelta = 0.05f;
constexpr uint32_t kSeed = 0xa57a;
constexpr uint32_t kRunOnFrames = 20;

constexpr const char* kFire = "Buff_AstralWraith_Marker_Fire";
constexpr const char* kLightning = "Buff_AstralWraith_Marker_Lightning";
constexpr const char* kWater = "Buff_AstralWraith_Marker_Water";
constexpr const char* kOoze = "Buff_AstralWraith_Marker_Ooze";
constexpr const char* kEffects[] = {"Astral_Secondary_Fire_Heavy", "Astral_Secondary_Lightning_Heavy",
                                    "Astral_Secondary_Water_Heavy", "Astral_Secondary_Ooze_Heavy",
                                    "Buff_PlayerFacing_Slow"};

StageOptions stageOptions()
{
    StageOptions options;
    options.mAbilities = {"Astral_LightCast",           "Astral_HeavyCast",        "Astral_Teleport",
                          "Astral_Teleport_Aggressive", "Astral_Teleport_Evasive", "Astral_CloseCombat",
                          "Astral_CloseCombat_Aggressive"};
    options.mKeyedAbilities = {{"GracefulDespawn_AstralWraith", "GracefulDespawn"}};
    options.mBuffs = {kFire,
                      kLightning,
                      kWater,
                      kOoze,
                      "Buff_Marker_AstralWraithJustTeleported",
                      "Buff_AstralWraith_HeavyCast_Explosion",
                      "Astral_Secondary_Fire_Heavy",
                      "Astral_Secondary_Lightning_Heavy",
                      "Astral_Secondary_Water_Heavy",
                      "Astral_Secondary_Ooze_Heavy",
                      "Buff_PlayerFacing_Slow",
                      "Buff_PlayerFacing_LightShell",
                      "Buff_GracefulDespawn",
                      "Buff_Intangibility",
                      "Buff_Intangibility_Duration",
                      "Buff_HidePlaque",
                      "Buff_HideMesh",
                      "Buff_AbilityWarningIndicator",
                      "Buff_DestroyBearerOnEnd"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    // The light shell's bonuses read the power value records.
    options.mShippedDocuments = {"build://Definitions/Enemies/Wraiths.def",
                                 "build://Definitions/Powers/PowerValues.def"};
    options.mbShippedDocumentsFirst = true;
    // The Sewers' mini-boss room, where the chapter's wraith fights.
    options.mRoom = {"build://Levels/Sewers.level", "Level_Sewers", 100.0f, 150.0f};
    return options;
}

void give(CActor* actor, const char* buff, float seconds, int32_t first = 0, int32_t second = 0)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, seconds, 1, 0.0f, 0.0f,
                    0.0f, first, second)
        .execute(false);
}

void take(CActor* actor, const char* buff)
{
    CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a(buff);
    cancel.mMode = 1;
    cancel.cancelOn(actor, true, 0);
}

bool holds(CActor* actor, const char* buff)
{
    const CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    return set && set->hasBuff(hashFnv1a(buff));
}

float health(CActor* actor) { return getAttributeVector(actor, 0).x; }

void setBase(CActor* actor, uint8_t attribute, float value)
{
    ActionModifyAttribute(actor, ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

class Run {
public:
    Run(ScenarioTrace& trace, Stage& stage, ScenarioWatch& watch)
        : mTrace(trace), mStage(stage), mWatch(watch), mpWraith(stage.enemy(kPlain)), mpHero(stage.hero())
    {
    }
    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            mWatch.runFrame(mStage.scene, ++mFrame, kDelta);
            StageSounds::update(mTrace, kDelta, mFrame);
        }
    }
    // The lingering effects the hero carries and its health.
    void hero(const char* when)
    {
        std::string line = std::string("  ") + when + ": hero health " + std::to_string(int(std::lround(health(mpHero))));
        for (const char* effect : kEffects)
            if (holds(mpHero, effect))
                line += std::string(", ") + effect;
        mTrace.line("%s", line.c_str());
    }
    void clear()
    {
        for (const char* marker : {kFire, kLightning, kWater, kOoze})
            take(mpWraith, marker);
        for (const char* effect : kEffects)
            take(mpHero, effect);
        take(mpHero, "Buff_PlayerFacing_LightShell");
        frames(1);
    }
    void place()
    {
        Stage::place(mpWraith, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        frames(1);
    }
    // The ability at the hero, traced until it ends; the seconds it ran.
    void play(const char* ability, bool atHero = true, uint32_t limit = 120)
    {
        if (atHero)
            Stage::playAtActor(mpWraith, ability, mpHero);
        else
            Stage::play(mpWraith, ability, nullptr);
        CAbility* running = Stage::ability(mpWraith, ability);
        uint32_t count = 0;
        frames(1);
        while (running && running->isRunning() && count < limit) {
            frames(1);
            ++count;
        }
        mTrace.line("  %s ran %.2f s", ability, double(float(count) * kDelta));
    }
    void hit(float value, uint64_t flags, const char* what)
    {
        const float before = health(mpHero);
        Kiv::Solvane::DamageHit blow;
        blow.mpAttacker = mpWraith;
        blow.mpVictim = mpHero;
        blow.mValue = value;
        blow.mFlags = flags;
        Kiv::Solvane::dealDamage(blow);
        frames(1);
        mTrace.line("  %s: %.2f taken", what, double(before - health(mpHero)));
    }

    ScenarioTrace& mTrace;
    Stage& mStage;
    ScenarioWatch& mWatch;
    CActor* mpWraith;
    CActor* mpHero;
    uint32_t mFrame = 0;
};

} // namespace

void runWraithKit(ScenarioTrace& trace)
{
    runOnHost(trace, stageOptions(), kSeed, "wraith-kit", [&](Stage& stage, ScenarioWatch& watch) {
        StageSounds sounds(Stage::origin());
        Run run(trace, stage, watch);
        if (!run.mpWraith || !run.mpHero) {
            trace.line("no wraith or hero");
            return;
        }
        setBase(run.mpHero, 1, 100000.0f);
        setBase(run.mpHero, 0, 100000.0f);
        run.place();

        trace.line("a Water-only wraith casts nothing");
        give(run.mpWraith, kWater, -1.0f);
        run.frames(1);
        run.play("Astral_LightCast");
        run.play("Astral_HeavyCast");
        run.hero("after both casts");
        run.clear();

        trace.line("a Fire and Ooze wraith: a fire orb, then an ooze orb, each dealing both elements");
        give(run.mpWraith, kFire, -1.0f);
        give(run.mpWraith, kOoze, -1.0f);
        run.frames(1);
        run.play("Astral_LightCast");
        run.hero("after the cast");
        run.frames(10);
        run.hero("0.5 s later");
        run.clear();

        trace.line("on a light-shell bearer only water's effect stays");
        for (const char* marker : {kFire, kLightning, kWater, kOoze})
            give(run.mpWraith, marker, -1.0f);
        give(run.mpHero, "Buff_PlayerFacing_LightShell", 30.0f);
        run.frames(1);
        run.play("Astral_LightCast", true, 200);
        run.hero("after the cast");
        run.clear();

        trace.line("water damage ends a burn; other damage leaves it");
        give(run.mpHero, "Astral_Secondary_Fire_Heavy", 5.0f);
        run.frames(1);
        run.hit(1.0f, 0x400000, "fire damage");
        run.hero("after fire damage");
        run.hit(1.0f, 0x1000000, "water damage");
        run.hero("after water damage");
        run.clear();

        trace.line("the guard break adds 0.3 to damage without flag 0x800");
        run.hit(10.0f, 0, "plain 10");
        give(run.mpHero, "Astral_Secondary_Lightning_Heavy", 5.0f);
        run.frames(1);
        run.hit(10.0f, 0, "10 under the guard break");
        run.hit(10.0f, 0x800, "10 of flag 0x800 under the guard break");
        run.clear();

        trace.line("the ooze effect slows for its time");
        give(run.mpHero, "Astral_Secondary_Ooze_Heavy", 5.0f);
        run.frames(1);
        run.hero("at once");
        run.frames(102);
        run.hero("5.15 s later");
        run.clear();

        trace.line("a heavy cast with nothing selected plays its 2.5 s and fires nothing");
        give(run.mpWraith, kFire, -1.0f);
        run.frames(1);
        run.play("Astral_HeavyCast", false);
        run.frames(20);
        run.hero("1 s later");
        run.clear();

        trace.line("a Fire and Water heavy orb leaves both explosion actors");
        give(run.mpWraith, kFire, -1.0f);
        give(run.mpWraith, kWater, -1.0f);
        run.frames(1);
        run.play("Astral_HeavyCast");
        run.hero("at the cast's end");
        run.frames(30);
        run.hero("1.5 s later");
        run.clear();

        trace.line("the teleports: gone at 0.8 s, back at 1.0 s");
        for (const char* teleport : {"Astral_Teleport", "Astral_Teleport_Evasive", "Astral_Teleport_Aggressive"}) {
            run.place();
            run.play(teleport);
            const auto at = run.mpWraith->getPosition();
            const auto room = Stage::origin();
            trace.line("  the wraith stands at (%.2f, %.2f) in the room", double(at.x - room.x), double(at.z - room.z));
            run.frames(40);
        }

        trace.line("the swipe hits within 3.5 after 0.8 s");
        run.place();
        run.play("Astral_CloseCombat");
        run.hero("after the swipe");

        trace.line("the despawn buff, immediate and without the marker, runs the despawn through its key");
        give(run.mpWraith, "Buff_GracefulDespawn", -1.0f, 1, 1);
        const uint64_t id = getWorldId(run.mpWraith);
        uint32_t frames = 0;
        while (findByWorldId<CActor>(id) && frames < 200) {
            run.frames(1);
            ++frames;
        }
        trace.line("  the wraith is gone after %.2f s", double(float(frames) * kDelta));

        trace.line("the clock runs on");
        run.frames(kRunOnFrames);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayWraithKit(ScenarioTrace& trace, const std::string& frames)
{
    replayStageMixingSounds(trace, frames, stageOptions(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
