// Praxton's powers on a host with one remote peer, frame by frame on the
// fake clock (0.05 s frames) with seeded draws, on the shipped rows and
// descriptors. The hero wears Praxton's lifetime buff, which keeps its two
// partner powers on it, and takes the masteries one at a time. The cases:
// the partner powers' critical chances and critical damage without their
// upgrades and with the second one's upgrade at level 2; mastery 009 with
// only the flame and water trackers rolling once per family on a critical
// hit and dealing at most those two extra hits, and nothing on a hit that is
// not critical or deals nothing; mastery 008's payload stacking a kill each
// on the critical damage and gone in a new room; mastery 001's stronger
// critical (0x400 and its bonus) through the hero's critical-hit buff. Every
// hit received is traced with its flags and terms, and every frame the peer
// receives in hex. The replay feeds those frames to the peer's client world
// and sends nothing back.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "Testing/Scenarios/EnemyShotWatch.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/PowerStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

constexpr uint32_t kSeed = 0x9a71;
constexpr uint32_t kRunOnFrames = 20;
constexpr const char* kLifetime = "Buff_Praxton_LifetimeBuff";
constexpr const char* kCritUpgrade = "Buff_PermaUpgrade_BroPower_Praxton_002";
constexpr const char* kStrongerCrit = "Buff_Mastery_Praxton_001";
constexpr const char* kKillMastery = "Buff_Mastery_Praxton_008";
constexpr const char* kKillPayload = "Buff_Mastery_Praxton_008_Payload";
constexpr const char* kElementalCrits = "Buff_Mastery_Praxton_009";
constexpr const char* kCriticalHitter = "Buff_Vonnel_CriticalHitter";
constexpr const char* kFlameTracker = "Buff_PowerCountTracker_Flame";
constexpr const char* kWaterTracker = "Buff_PowerCountTracker_Water";
constexpr uint32_t kAttributeCritDamage = 36;
constexpr uint32_t kAttributeCritNonChainEnd = 39;
constexpr uint32_t kAttributeCritChainEnd = 40;
constexpr uint32_t kAttributeCritSpecial = 41;

StageOptions options()
{
    linkDamageProbe();
    StageOptions options;
    options.mbHeroPlayers = true;
    options.mBuffs = {kLifetime,
                      "Buff_BroPower_Praxton_001",
                      "Buff_BroPower_Praxton_002",
                      "Buff_PermaUpgrade_BroPower_Praxton_001",
                      kCritUpgrade,
                      kStrongerCrit,
                      kKillMastery,
                      kKillPayload,
                      kElementalCrits,
                      kCriticalHitter,
                      "Buff_Stagger_Power",
                      kFlameTracker,
                      kWaterTracker,
                      kDamageProbe};
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Economy/PermaUpgrades.def",
                                 "build://Definitions/Powers/PowerValues.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

void cancel(CActor* actor, const char* buff) { ActionCancelBuff(ActorReference(actor), hashFnv1a(buff)).execute(false); }

void traceCrits(ScenarioTrace& trace, CActor* hero)
{
    traceAttributes(trace, hero,
                    {kAttributeCritDamage, kAttributeCritNonChainEnd, kAttributeCritChainEnd, kAttributeCritSpecial});
}

} // namespace

void runPowersPraxton(ScenarioTrace& trace)
{
    runOnHost(trace, options(), kSeed, "powers-praxton", [&](Stage& stage, ScenarioWatch& watch) {
        DamageProbe probe(trace);
        uint32_t frame = 0;
        EnemyShotWatch shots;
        CActor* hero = stage.hero();
        CActor* target = stage.enemy(kElite2);
        setHealth(hero, 1000.0f);
        for (CActor* foe : stage.enemies())
            setHealth(foe, 1000.0f);
        give(nullptr, hero, kDamageProbe, 1, -1.0f);
        for (CActor* foe : stage.enemies())
            give(nullptr, foe, kDamageProbe, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        traceCrits(trace, hero);
        give(hero, hero, kLifetime, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);

        trace.line("the partner powers without their upgrades: 001 adds word 0 (0.1) to the special's critical "
                   "chance; 002 word 0 (0.1) to both primary critical chances and word 8 (0.2) to the critical "
                   "damage");
        traceCrits(trace, hero);
        trace.line("the second partner power at upgrade level 2 (the lifetime buff given again): word 2 (0.15) on "
                   "attributes 39 and 40, word 10 (0.3) on 36; the first stays at its word 0");
        cancel(hero, kLifetime);
        run(stage, watch, shots, trace, frame, 1, false);
        traceCrits(trace, hero);
        give(hero, hero, kCritUpgrade, 2, -1.0f);
        give(hero, hero, kLifetime, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 2, false);
        traceCrits(trace, hero);

        trace.line("mastery 009 with only the flame and water trackers: each critical hit (0x100) rolls word 0 "
                   "(0.25) once for each of the two families and deals word 8 (10) with 0x440000 or 0x1040000 "
                   "for each success; a hit that is not critical, or a critical one for 0, starts nothing");
        give(hero, hero, kFlameTracker, 1, -1.0f);
        give(hero, hero, kWaterTracker, 1, -1.0f);
        give(hero, hero, kElementalCrits, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        for (int i = 0; i < 6; ++i) {
            hit(trace, hero, target, 0x104, 10.0f);
            run(stage, watch, shots, trace, frame, 1, false);
        }
        hit(trace, hero, target, 0x4, 10.0f);
        hit(trace, hero, target, 0x104, 0.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        cancel(hero, kElementalCrits);
        run(stage, watch, shots, trace, frame, 1, false);

        trace.line("mastery 008: each kill by the hero adds a stack of the payload, each word 8 (0.1) on the "
                   "critical damage (0.3 -> 0.6 at 3 stacks); a new room ends it");
        give(hero, hero, kKillMastery, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        for (uint32_t tier : {uint32_t(kPlain), uint32_t(kNonElite), uint32_t(kElite1)}) {
            setHealth(stage.enemy(tier), 5.0f);
            run(stage, watch, shots, trace, frame, 1, false);
            hit(trace, hero, stage.enemy(tier), 0x4, 50.0f);
            run(stage, watch, shots, trace, frame, 2, false);
        }
        traceTimed(trace, hero, kKillPayload);
        traceCrits(trace, hero);
        signal(trace, hero, "HeroCustomEvent_NewRoomEntered");
        run(stage, watch, shots, trace, frame, 1, true);
        traceCrits(trace, hero);
        cancel(hero, kKillMastery);
        run(stage, watch, shots, trace, frame, 1, false);

        trace.line("mastery 001: with the hero's critical-hit buff and a special critical chance of 1.1, every "
                   "special hit is critical (0x100, plus the critical damage 0.3); without the mastery none is "
                   "stronger, with it those that roll its word 0 (0.25) carry 0x400 and word 8 (0.5) more");
        ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, kAttributeCritSpecial, 0, 1.0f)
            .execute(false);
        give(hero, hero, kCriticalHitter, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        traceCrits(trace, hero);
        for (int i = 0; i < 4; ++i)
            hit(trace, hero, target, 0x4, 10.0f);
        give(hero, hero, kStrongerCrit, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        for (int i = 0; i < 8; ++i)
            hit(trace, hero, target, 0x4, 10.0f);
        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayPowersPraxton(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, options(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
