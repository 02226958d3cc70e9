// The station markers on a host with one remote peer, on the fake clock
// ("stations"), on the shipped data: the lair's upgrade station and artifact
// cabinet and the heroes Praxton and Zevrakin from their shipped records
// (the heroes' core buffs come with "Buff_Vonnel"). The stations'
// call-attention buffs point the heroes at a station within 0.5 s of its
// tutorial variable turning 1, and the tutorial event removes the pointers
// (the artifact station adding statistic 264);
// the second-dragon step adds max(10 - s, 0) to statistic 2 and reminds the
// HUD (the stand-in records each reminder); the dreamer gift pays 200 light
// coins only for a player whose attribute 4 is 0 and attribute 10 is 3
// (coins go to the host's own player, as every coin grant on the host); a
// radar marker sets its icon bit and bit 33 and clears both at its end; the
// dialog marker acts only for the kept player. Every packet the peer gets
// is traced in hex, and the players' statistics and the stations' radar
// bits are traced as they change. The replay feeds the frames into a client
// world: the same markers, pointers and statistics follow, and nothing is
// sent back.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "Testing/Scenarios/HudReminderRecorder.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::CPlayerInfo;
using Kiv::Solvane::Testing::CastSpot;
using Kiv::Solvane::Testing::LifeCycleWorld;
namespace F = ActorStateFlags;

constexpr float kDelta = 0.05f;
constexpr uint32_t kTutorialComplete = hashFnv1a("BuffEvent_OnAdditionalTutorialComplete");

std::vector<std::string> stationBuffs()
{
    return {"Buff_DragonStation_CallAttention", "Buff_ArtifactStation_CallAttention",
            "Buff_PointToBestower_ExtraTutorial", "Buff_ExtraTutorial_SecondDragon", "Buff_Attempt_DreamerGift",
            "Buff_Radar_DreamerStation", "Buff_HasDialog", "Buff_Currency_Gained_LightCoins_FromMisc",
            "Buff_LightGrant"};
}

CPlayerInfo* infoOf(CActor* actor) { return actor ? findChild<CPlayerInfo>(actor) : nullptr; }

std::string extraOf(CActor* actor)
{
    char text[160];
    if (CPlayerInfo* info = infoOf(actor)) {
        // Each statistic as its current and base values.
        std::string line = "statistics";
        for (uint32_t id : {2u, 4u, 264u}) {
            std::snprintf(text, sizeof text, " %u: %g/%g", unsigned(id), double(info->mRunStats.getValue(id, 0)),
                          double(info->mLifetimeStats.getValue(id, 0)));
            line += text;
        }
        return line;
    }
    const uint64_t flags = getWorldFlags(actor);
    const uint64_t radar = flags & (F::OnRadar | F::RadarInteract | F::RadarDreamer);
    if (!radar)
        return {};
    std::snprintf(text, sizeof text, "radar bits%s%s%s", (radar & F::OnRadar) ? " 33" : "",
                  (radar & F::RadarInteract) ? " interact" : "", (radar & F::RadarDreamer) ? " dreamer" : "");
    return text;
}

// The game's stations and heroes, spawned from their shipped records by the
// game's archetypes: the upgrade station the dragon step points at, the
// artifact cabinet, Praxton and a guest playing Zevrakin.
struct StationSpot {
    uint32_t archetype;
    CastSpot place;
};
const StationSpot kStations[] = {
    {Kiv::Solvane::Archetype::kPassiveActor, {"*GenericPermaUpgradeActor*", "DragonStation", {0, 0, 0}, 2}},
    {Kiv::Solvane::Archetype::kPassiveActor, {"*PermaUpgradeActor_Artifact*", "ArtifactStation", {10, 0, 0}, 2}},
    {Kiv::Solvane::Archetype::kPlayerHero, {"*Praxton*", "Praxton", {4, 0, 4}, 1}},
    {Kiv::Solvane::Archetype::kPlayerHero, {"*Zevrakin*", "Guest", {-4, 0, 4}, 1}},
};

// Both machines give the cast the same world ids, whatever else a hero's
// spawn makes on each.
constexpr uint64_t kCastIdBase = 0x1000;

struct StationWorld {
    StationWorld(ScenarioTrace& trace, bool host) : world({}, stationBuffs(), host, {}, true), cast(trace)
    {
        if (!world.ready())
            return;
        level = addSessionLevel();
        ArchetypeRegistry* registry = getArchetypeRegistry();
        if (!level || !registry)
            return;
        uint64_t id = kCastIdBase;
        for (const StationSpot& spot : kStations) {
            setNextWorldId(id += kCastIdBase);
            const ActorSpawnParams params{spot.place.at, {0.0f, 0.0f, 1.0f}, hashFnv1a(spot.place.definition)};
            CActor* actor = componentAs<CActor>(registry->spawn(spot.archetype, &params, nullptr));
            if (!actor)
                return;
            actor->mTeam = spot.place.team;
            changeWorldFlags(actor, ActorQuery::kStateFlag0 | ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
            if (spot.place.team == 1 && !infoOf(actor) &&
                !componentAs<CPlayerInfo>(createComponent(actor, CPlayerInfo::sTypeIndex)))
                return;
            cast.track(actor, spot.place.name);
        }
        cast.setExtra(&extraOf);
        // The fixture players: Praxton's statistic s is 3.7 and its
        // attribute 10 is 2; the guest's attributes 4 and 10 are 0 and 3.
        infoOf(cast.find("Praxton"))->mRunStats.setValue(0, 0, 3.7f);
        infoOf(cast.find("Praxton"))->mRunStats.setValue(10, 0, 2.0f);
        infoOf(cast.find("Guest"))->mRunStats.setValue(10, 0, 3.0f);
        ready = true;
    }
    ~StationWorld() { Kiv::Solvane::SessionGlobals::instance().reset(); }
    StationWorld(const StationWorld&) = delete;
    StationWorld& operator=(const StationWorld&) = delete;

    void setStep(ScenarioTrace& trace, uint32_t key, int32_t value)
    {
        trace.line("  -- level variable %08x = %d", unsigned(key), int(value));
        setLevelInt(level, key, value);
    }

    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            world.frame(kDelta);
            ActionQueue::flush();
            trace.line("frame at %.2f s", double(getWorldTime()));
            cast.listChanges();
        }
    }

    LifeCycleWorld world;
    TrackedCast cast;
    CLevel* level = nullptr;
    bool ready = false;
};

void apply(ScenarioTrace& trace, CActor* target, const char* buff)
{
    if (!target)
        return;
    trace.line("  -- apply %s", buff);
    LifeCycleWorld::apply(target, buff);
}

void cancel(ScenarioTrace& trace, CActor* target, const char* buff)
{
    if (!target)
        return;
    trace.line("  -- cancel %s", buff);
    CancelBuffParams record;
    record.mBuff = hashFnv1a(buff);
    record.mMode = 1;
    record.cancelOn(target, true, getWorldId(target));
}

void traceReminders(ScenarioTrace& trace, const HudReminderRecorder& hud)
{
    std::string list;
    for (int32_t step : hud.reminders())
        list += " " + std::to_string(step);
    trace.line("  -- the HUD was reminded of:%s", list.empty() ? " nothing" : list.c_str());
}

void runSteps(ScenarioTrace& trace, StationWorld& stations, const HudReminderRecorder& hud)
{
    TrackedCast& cast = stations.cast;
    namespace Guide = Kiv::Solvane::GuidanceBuffs;

    trace.line("the stations call attention; no step is pending");
    apply(trace, cast.find("DragonStation"), "Buff_DragonStation_CallAttention");
    apply(trace, cast.find("ArtifactStation"), "Buff_ArtifactStation_CallAttention");
    stations.frames(trace, 12);

    trace.line("the dragon step turns 1: the heroes are pointed at the dragon station within 0.5 s");
    stations.setStep(trace, Guide::kDragonStep, 1);
    stations.frames(trace, 11);

    trace.line("the tutorial ends: the pointers go, the artifact station adds statistic 264");
    stations.setStep(trace, Guide::kDragonStep, 0);
    for (const char* name : {"DragonStation", "ArtifactStation"})
        for (const char* buff : {"Buff_DragonStation_CallAttention", "Buff_ArtifactStation_CallAttention"})
            if (CBuff* calling = LifeCycleWorld::buffOf(cast.find(name), buff)) {
                trace.line("  -- the tutorial event on %s's %s", name, buff);
                calling->raiseEvent(kTutorialComplete, 0, false);
            }
    stations.frames(trace, 2);

    trace.line("Praxton takes the second-dragon step (s = 3.7)");
    apply(trace, cast.find("Praxton"), "Buff_ExtraTutorial_SecondDragon");
    stations.frames(trace, 2);
    traceReminders(trace, hud);

    trace.line("the dreamer gift: Praxton's attribute 10 is 2, the guest's 3");
    apply(trace, cast.find("Praxton"), "Buff_Attempt_DreamerGift");
    apply(trace, cast.find("Guest"), "Buff_Attempt_DreamerGift");
    stations.frames(trace, 4);

    trace.line("a radar marker on the dragon station, for a while");
    apply(trace, cast.find("DragonStation"), "Buff_Radar_DreamerStation");
    stations.frames(trace, 2);
    cancel(trace, cast.find("DragonStation"), "Buff_Radar_DreamerStation");
    stations.frames(trace, 2);

    trace.line("the dialog marker without a kept player on this machine");
    apply(trace, cast.find("ArtifactStation"), "Buff_HasDialog");
    stations.frames(trace, 2);
    cancel(trace, cast.find("ArtifactStation"), "Buff_HasDialog");
    stations.frames(trace, 2);
    trace.line("the dialog marker with this machine's player kept");
    Kiv::Solvane::SessionGlobals::instance().setHostPlayer(nullptr, "host-player");
    ActorHelpers::setLocalPlayerUuid(0, "host-player");
    apply(trace, cast.find("ArtifactStation"), "Buff_HasDialog");
    stations.frames(trace, 2);
    cancel(trace, cast.find("ArtifactStation"), "Buff_HasDialog");
    stations.frames(trace, 2);
}

} // namespace

void runStations(ScenarioTrace& trace)
{
    HudReminderRecorder hud;
    StationWorld stations(trace, true);
    if (!stations.ready) {
        trace.line("world not loaded");
        return;
    }
    // Coins are paid to this machine's player: Praxton.
    ActorHelpers::setLocalPlayerActor(stations.cast.find("Praxton"), 0, 0);
    RecordingConnection connection;
    connection.recordFramesOf(trace, "stations");
    traceReceivedPackets(trace, connection);
    apply(trace, stations.cast.find("Praxton"), "Buff_Vonnel");
    apply(trace, stations.cast.find("Guest"), "Buff_Vonnel");
    stations.frames(trace, 1);
    trace.line("host world");
    runSteps(trace, stations, hud);
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

void replayStations(ScenarioTrace& trace, const std::string& recorded)
{
    {
        HudReminderRecorder hud;
        StationWorld stations(trace, false);
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        if (stations.ready) {
            stations.frames(trace, 1);
            trace.line("client world");
            RecordingConnection own;
            traceReceivedPackets(trace, own);
            own.feed(trace, recorded, [&]() { stations.cast.listChanges(); });
            ActionQueue::flush();
            traceReminders(trace, hud);
            trace.line("own connection received %zu packets", own.count());
        }
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
