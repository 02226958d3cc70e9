// Yuskavarin's powers on a host with one remote peer, frame by frame on the
// fake clock (0.05 s frames) with seeded draws, on the shipped rows and
// descriptors. The hero wears Yuskavarin's lifetime buff, which keeps its two
// partner powers on it, and takes the masteries one at a time. The cases:
// the partner powers without their upgrades (the primary area's fraction
// from word 16, the primary hits' bonus from word 8, the multi-hit from
// word 0); mastery 001's payload for the hero's own kill and none for
// another actor's; mastery 007's bonus on hits that are not the hero's own,
// but not on follow-ups; mastery 008 lowering only the hazard damage the
// hero takes; mastery 006's multi-hit by its three stacks, all taken off at
// its end. Every hit received is traced with its flags and terms, and every
// frame the peer receives in hex. The replay feeds those frames to the
// peer's client world and sends nothing back.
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

constexpr uint32_t kSeed = 0x7a5c;
constexpr uint32_t kRunOnFrames = 20;
constexpr const char* kKillMastery = "Buff_Mastery_Yuskavarin_001";
constexpr const char* kKillPayload = "Buff_Mastery_Yuskavarin_001_Payload";
constexpr const char* kMultiHitMastery = "Buff_Mastery_Yuskavarin_006";
constexpr const char* kOwnDamageMastery = "Buff_Mastery_Yuskavarin_007";
constexpr const char* kHazardMastery = "Buff_Mastery_Yuskavarin_008";
constexpr uint8_t kAttributeMoveSpeed = 2;
constexpr uint8_t kAttributeAreaPrimary = 28;
constexpr uint8_t kAttributeMultiHit = 38;

StageOptions options()
{
    linkDamageProbe();
    StageOptions options;
    options.mbHeroPlayers = true;
    options.mBuffs = {"Buff_Yuskavarin_LifetimeBuff",
                      "Buff_BroPower_Yuskavarin_001",
                      "Buff_BroPower_Yuskavarin_002",
                      "Buff_PermaUpgrade_BroPower_Yuskavarin_001",
                      "Buff_PermaUpgrade_BroPower_Yuskavarin_002",
                      kKillMastery,
                      kKillPayload,
                      kMultiHitMastery,
                      kOwnDamageMastery,
                      kHazardMastery,
                      kDamageProbe};
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Economy/PermaUpgrades.def",
                                 "build://Definitions/Powers/PowerValues.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

void cancel(CActor* actor, const char* buff) { ActionCancelBuff(ActorReference(actor), hashFnv1a(buff)).execute(false); }

} // namespace

void runPowersYuskavarin(ScenarioTrace& trace)
{
    runOnHost(trace, options(), kSeed, "powers-yuskavarin", [&](Stage& stage, ScenarioWatch& watch) {
        DamageProbe probe(trace);
        uint32_t frame = 0;
        EnemyShotWatch shots;
        CActor* hero = stage.hero();
        CActor* target = stage.enemy(kElite1);
        CActor* attacker = stage.enemy(kElite2);
        setHealth(hero, 1000.0f);
        for (CActor* foe : stage.enemies())
            setHealth(foe, 1000.0f);
        give(nullptr, hero, kDamageProbe, 1, -1.0f);
        for (CActor* foe : stage.enemies())
            give(nullptr, foe, kDamageProbe, 1, -1.0f);
        // A base of 1 for the primary area, so that its fraction shows in its value.
        ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, kAttributeAreaPrimary, 0, 1.0f)
            .execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        traceAttributes(trace, hero, {kAttributeAreaPrimary, kAttributeMultiHit});
        give(hero, hero, "Buff_Yuskavarin_LifetimeBuff", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);

        trace.line("the partner powers without their upgrades: 001 adds word 16 (0.1) to the primary area's "
                   "fraction (1.0 -> 1.1) and word 8 (0.2) to the hero's primary hits, not to its special hits; "
                   "002 adds word 0 (0.1) to the multi-hit");
        traceAttributes(trace, hero, {kAttributeAreaPrimary, kAttributeMultiHit});
        hit(trace, hero, target, 0x1, 10.0f);
        hit(trace, hero, target, 0x4, 10.0f);
        hit(trace, hero, target, 0x801, 10.0f);
        run(stage, watch, shots, trace, frame, 1, false);

        trace.line("mastery 001: enemy 3 kills enemy 0 and the hero gets no payload; the hero kills enemy 1 and "
                   "gets it for word 12 (4.0 s): word 16 (0.15) on its move speed's fraction and its own hits");
        give(hero, hero, kKillMastery, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        traceAttributes(trace, hero, {kAttributeMoveSpeed});
        setHealth(stage.enemy(kPlain), 5.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, attacker, stage.enemy(kPlain), 0x1, 50.0f);
        run(stage, watch, shots, trace, frame, 2, true);
        traceTimed(trace, hero, kKillPayload);
        setHealth(stage.enemy(kNonElite), 5.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, stage.enemy(kNonElite), 0x4, 50.0f);
        run(stage, watch, shots, trace, frame, 2, true);
        traceTimed(trace, hero, kKillPayload);
        traceAttributes(trace, hero, {kAttributeMoveSpeed});
        hit(trace, hero, target, 0x4, 10.0f);
        cancel(hero, kKillMastery);
        run(stage, watch, shots, trace, frame, 80, false);
        trace.line("  the payload's time is up");
        traceState(trace, stage);
        traceAttributes(trace, hero, {kAttributeMoveSpeed});

        trace.line("mastery 007: word 8 (0.2) on the hero's hits that are not its own (0x800); none on such a hit "
                   "that is also a follow-up (0x10000000), none on its own special hit");
        give(hero, hero, kOwnDamageMastery, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        for (uint64_t flags : {uint64_t(0x804), uint64_t(0x10000804), uint64_t(0x4)})
            hit(trace, hero, target, flags, 10.0f);
        cancel(hero, kOwnDamageMastery);
        run(stage, watch, shots, trace, frame, 1, false);

        trace.line("mastery 008: hazard hits the hero takes (0x8000, 0x10000) lose word 16 (0.25); a plain hit taken "
                   "and the hero's own hazard hit do not");
        give(hero, hero, kHazardMastery, 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        for (uint64_t flags : {uint64_t(0x8000), uint64_t(0x10000), uint64_t(0x1)})
            hit(trace, attacker, hero, flags, 100.0f);
        hit(trace, hero, target, 0x8000, 100.0f);
        cancel(hero, kHazardMastery);
        run(stage, watch, shots, trace, frame, 1, false);

        trace.line("mastery 006 at 3 stacks: three times word 0 (0.05) on the multi-hit, beside the partner "
                   "power's 0.1; all of it comes off at its end");
        give(hero, hero, kMultiHitMastery, 3, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        traceTimed(trace, hero, kMultiHitMastery);
        traceAttributes(trace, hero, {kAttributeMultiHit});
        cancel(hero, kMultiHitMastery);
        run(stage, watch, shots, trace, frame, 1, false);
        trace.line("  it ends");
        traceAttributes(trace, hero, {kAttributeMultiHit});
        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
    });
}

void replayPowersYuskavarin(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, options(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
