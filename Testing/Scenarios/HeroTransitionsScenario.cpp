// The abilities every hero shares on a host with one remote peer, on the
// fake clock ("hero-transitions"), in a room without named locators: each
// hero's room-transition run waits for the ready marker (its exit locator
// is missing: one Warning names the hash and nothing moves), then plays the
// room's or the portal's transition sound and ends half a second later; a
// hero already carrying the marker skips the run; the arrival waits a tenth
// of a second; the leaps hold their locks for 0.8 s with only the carrier's
// cry; the hit reaction shakes and cries, the stun takes no lock; the
// blocker ejection without its marker unlocks after 0.5 s; the dialogue run
// holds its locks until cancelled. Every packet the peer gets is traced in
// hex. The replay feeds the frames into a client world: the same buffs, and
// nothing is sent back.
#include "Common/Behaviors/HeroSharedAbilities.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr float kDelta = 0.05f;

const char* const kHeroes[6][2] = {
    {"Jexamunde", "Buff_Jexamunde_LifetimeBuff"}, {"Zevrakin", "Buff_Zevrakin_LifetimeBuff"},
    {"Yuskavarin", "Buff_Yuskavarin_LifetimeBuff"}, {"Praxton", "Buff_Praxton_LifetimeBuff"},
    {"UlveyDorsk", "Buff_UlveyDorsk_LifetimeBuff"}, {"Kettlejaw", "Buff_Kettlejaw_LifetimeBuff"},
};

TestActor hero()
{
    TestActor actor;
    actor.name = "Hero";
    actor.radius = 0.0f;
    for (const char* name :
         {"Vonnel_RoomTransition_End", "Vonnel_RoomTransition_Jexamunde", "Vonnel_RoomTransition_Zevrakin",
          "Vonnel_RoomTransition_Yuskavarin", "Vonnel_RoomTransition_Praxton", "Vonnel_RoomTransition_UlveyDorsk",
          "Vonnel_RoomTransition_Kettlejaw", "Vonnel_CinematicLeap", "Vonnel_CinematicLeap_NoAnim", "Vonnel_Stun",
          "Vonnel_BlockerEjection", "Vonnel_Hit_Reaction", "Vonnels_RunToCinematicLocation",
          "Vonnels_RunToNextArenaStage"}) {
        TestAbility entry(name);
        entry.maxCharges = 100.0f;
        entry.usableWhileDisabled = true;
        actor.abilities.push_back(entry);
    }
    return actor;
}

bool linkContent()
{
    Kiv::Solvane::HeroSharedAbilities::linkDefinitions();
    return true;
}

struct TransitionRoom {
    TransitionRoom(ScenarioTrace& trace, bool host)
        : linked(linkContent()),
          world({hero()},
                {"Buff_Rogue_Portal_Logic_ReadyToMove_Marker", "Buff_RoguePortal_ExitingBreakRoom",
                 "Buff_RoguePortal_TookGauntletPortal", "Buff_RoguePortal_TookShimmeringPortal",
                 "Buff_BlockerEjection_Marker"},
                host),
          cast(trace)
    {
        if (!world.ready())
            return;
        level = addSessionLevel();
        if (!level)
            return;
        float x = 0.0f;
        for (const auto& entry : kHeroes) {
            CActor* actor = world.spawn("Hero", {x, 0.0f, 0.0f}, 1);
            if (!actor)
                return;
            x += 3.0f;
            cast.track(actor, entry[0]);
        }
        cast.setExtra([](CActor* actor) -> std::string {
            CAbilitySet* set = LifeCycleWorld::abilitiesOf(actor);
            return set && set->isBlocked() ? "locked" : "";
        });
        ready = true;
    }

    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            world.frame(kDelta);
            ActionQueue::flush();
            trace.line("frame at %.2f s", double(getWorldTime()));
            cast.listChanges();
            traceLog(trace);
        }
    }
    void traceLog(ScenarioTrace& trace)
    {
        for (const LoggedMessage& message : log.messages())
            trace.line("  log: %s", message.text.c_str());
        log.clear();
    }
    void play(ScenarioTrace& trace, const char* hero, const char* ability)
    {
        trace.line("  -- %s plays %s", hero, ability);
        if (!LifeCycleWorld::play(cast.find(hero), ability))
            trace.line("  -- refused");
    }
    void set(ScenarioTrace& trace, const char* name, uint32_t key, int32_t value)
    {
        trace.line("  -- level variable %s = %d", name, int(value));
        setLevelInt(level, key, value);
    }

    LogCapture log;
    bool linked;
    LifeCycleWorld world;
    TrackedCast cast;
    CLevel* level = nullptr;
    bool ready = false;
};

void apply(ScenarioTrace& trace, CActor* target, const char* buff)
{
    trace.line("  -- apply %s", buff);
    ActionApplyBuff action(ActorReference{target}, ActorReference{target}, hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1,
                           0.0f, 0.0f, 0.0f, 0, 0);
    action.execute(false);
}

void runSteps(ScenarioTrace& trace, TransitionRoom& room)
{
    for (const auto& entry : kHeroes)
        apply(trace, room.cast.find(entry[0]), entry[1]);
    room.frames(trace, 1);

    trace.line("chapter 1 room 9: Praxton runs for a missing exit and waits for the marker");
    room.set(trace, "RogueVar_CurrentChapter", Kiv::Solvane::RogueVar_CurrentChapter, 1);
    room.set(trace, "kRogueVar_RoomId", Kiv::Solvane::kRogueVar_RoomId, 9);
    room.play(trace, "Praxton", "Vonnel_RoomTransition_Praxton");
    room.frames(trace, 10);
    apply(trace, room.cast.find("Praxton"), "Buff_Rogue_Portal_Logic_ReadyToMove_Marker");
    room.frames(trace, 12);

    trace.line("Kettlejaw is ready and took a shimmering portal: no run, the portal's sound");
    apply(trace, room.cast.find("Kettlejaw"), "Buff_Rogue_Portal_Logic_ReadyToMove_Marker");
    apply(trace, room.cast.find("Kettlejaw"), "Buff_RoguePortal_TookShimmeringPortal");
    room.play(trace, "Kettlejaw", "Vonnel_RoomTransition_Kettlejaw");
    room.frames(trace, 12);

    trace.line("arrival, leaps, hit reaction and stun");
    room.play(trace, "Zevrakin", "Vonnel_RoomTransition_End");
    room.play(trace, "Jexamunde", "Vonnel_CinematicLeap");
    room.play(trace, "Yuskavarin", "Vonnel_CinematicLeap_NoAnim");
    room.play(trace, "UlveyDorsk", "Vonnel_Hit_Reaction");
    room.frames(trace, 4);
    room.play(trace, "UlveyDorsk", "Vonnel_Stun");
    room.frames(trace, 14);

    trace.line("the blocker ejection without its marker");
    room.play(trace, "Zevrakin", "Vonnel_BlockerEjection");
    room.frames(trace, 12);

    trace.line("the dialogue run holds its locks until cancelled");
    room.play(trace, "Yuskavarin", "Vonnels_RunToCinematicLocation");
    room.frames(trace, 44);
    if (CAbility* run = LifeCycleWorld::ability(room.cast.find("Yuskavarin"), "Vonnels_RunToCinematicLocation")) {
        trace.line("  -- cancel the dialogue run");
        run->cancel();
    }
    room.frames(trace, 2);
}

} // namespace

void runHeroTransitions(ScenarioTrace& trace)
{
    TransitionRoom room(trace, true);
    if (!room.ready) {
        trace.line("world not loaded");
        return;
    }
    ActorHelpers::setLocalPlayerActor(room.cast.find("Praxton"), 0, 0);
    room.traceLog(trace);
    RecordingConnection connection;
    connection.recordFramesOf(trace, "hero-transitions");
    traceReceivedPackets(trace, connection);
    room.frames(trace, 1);
    trace.line("host world");
    runSteps(trace, room);
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

void replayHeroTransitions(ScenarioTrace& trace, const std::string& recorded)
{
    {
        TransitionRoom room(trace, false);
        replayIntoRoom(trace, room, recorded, kDelta);
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
