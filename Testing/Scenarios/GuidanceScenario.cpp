// The guidance arrows on a host with one remote peer, on the fake clock
// ("guidance"): a guide points the heroes at itself once a second unless a
// tutorial step is pending; each arrow's alpha and colour are read every
// frame as the effect would read them (the local hero's by distance and
// pulse, none 4 units away or under "Buff_HideHeroIndicator", the remote
// hero's none, with the pointer's remote colour alpha; a hero without a
// lifetime buff shows no arrow); the arrow ends within 0.1 s of its guide's
// removal and on the room's transition event; the stations' tutorial arrow
// shows only while a step is pending. Every packet the peer gets is traced
// in hex. The replay feeds the frames into a client world whose hero is
// the remote one: the same pointers come and go, and nothing is sent back.
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/ActorQuery.h"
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
using Kiv::Solvane::Testing::LifeCycleWorld;

// Twenty frames make one second, so the frame counts below convert directly: 22 frames are 1.1 s,
// 4 frames 0.2 s and 2 frames 0.1 s.
constexpr float kDelta = 0.05f;

std::vector<std::string> guidanceBuffs()
{
    return {"Buff_Rogue_GuideToBestower", "Buff_PointToBestower", "Buff_PointToBestower_ExtraTutorial",
            "Buff_Rogue_Portal_PreventPortalUsage"};
}

// Holds the world, its named cast and the level whose variables stand for the tutorial steps. The
// constructor can stop early, so ready has to be tested before anything else is used.
struct GuidanceWorld {
    // Each early return leaves ready false. The world is declared before the cast, so it is built
    // first and destroyed last, and the actors outlive the object that tracks them.
    GuidanceWorld(ScenarioTrace& trace, bool host)
        : world({bodilessActor("Guide"), bodilessActor("Hero")}, guidanceBuffs(), host), cast(trace)
    {
        if (!world.ready())
            return;
        level = addSessionLevel();
        if (!level)
            return;
        registerArrowProbe();
        // The distances matter. All three heroes stand 8 units from Guide at the origin,
        // LaterGuide at x 12 is only 4 from Praxton at x 8, and Station is 12 from Praxton along
        // z. Moving an entry changes the alphas the trace shows.
        const struct {
            const char* definition;
            const char* name;
            Kiv::Math::Vector3 at;
            uint8_t team;
        } layout[] = {{"Guide", "Guide", {0, 0, 0}, 2},       {"Guide", "LaterGuide", {12, 0, 0}, 2},
                      {"Hero", "Praxton", {8, 0, 0}, 1},      {"Hero", "Kettlejaw", {0, 0, 8}, 1},
                      {"Hero", "Unnamed", {-8, 0, 0}, 1},     {"Guide", "Station", {8, 0, -12}, 2}};
        for (const auto& entry : layout) {
            CActor* actor = world.spawn(entry.definition, entry.at, entry.team);
            if (!actor)
                return;
            changeWorldFlags(actor, ActorQuery::kStateFlag0 | ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17,
                             true);
            cast.track(actor, entry.name);
        }
        // Adds the arrow reading to an actor's listing, looked up by world id. An actor without a
        // reading gives an empty text, so an arrow that comes or goes shows up as a change of its
        // actor.
        cast.setExtra([](CActor* actor) -> std::string {
            auto found = arrowReadings().find(getWorldId(actor));
            if (found == arrowReadings().end())
                return {};
            char text[80];
            std::snprintf(text, sizeof text, "arrow alpha %.3f colour %08x", double(found->second.mAlpha),
                          unsigned(found->second.mColour));
            return text;
        });
        // The readings are shared beyond this object, so any left from an earlier world must not
        // be listed for this one.
        arrowReadings().clear();
        ready = true;
    }
    ~GuidanceWorld() { arrowReadings().clear(); }
    GuidanceWorld(const GuidanceWorld&) = delete;
    GuidanceWorld& operator=(const GuidanceWorld&) = delete;

    void setStep(ScenarioTrace& trace, uint32_t key, int32_t value)
    {
        // Traced before the variable is written, so the line stands above whatever the change
        // brings about.
        trace.line("  -- level variable %08x = %d", unsigned(key), int(value));
        setLevelInt(level, key, value);
    }

    // Runs count frames of kDelta and lists what changed after each. The order inside the loop is
    // what makes a listing describe exactly one frame.
    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            // Emptied before the frame, so a reading found afterwards was made in this frame.
            // Without this an ended arrow would keep its last alpha in the listing.
            arrowReadings().clear();
            world.frame(kDelta);
            // Actions queued during the frame are carried out before the listing, so their results
            // belong to this frame and not the next.
            ActionQueue::flush();
            trace.line("frame at %.2f s", double(getWorldTime()));
            cast.listChanges();
        }
    }

    LifeCycleWorld world;
    TrackedCast cast;
    // Stays null when the world did not load; setStep uses it unchecked and relies on ready having
    // been tested.
    CLevel* level = nullptr;
    bool ready = false;
};

// Executes the buff action at once instead of queueing it. The -1 sits where the other scenarios
// pass a duration in seconds; here the steps end the buffs by a cancel, an event or the guide's
// removal.
void apply(ScenarioTrace& trace, CActor* source, CActor* target, const char* buff)
{
    trace.line("  -- apply %s", buff);
    ActionApplyBuff action(ActorReference{source}, ActorReference{target}, hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1,
                           0.0f, 0.0f, 0.0f, 0, 0);
    action.execute(false);
}

// Cancelled as the engine's cancel action does, replicated.
void cancel(ScenarioTrace& trace, CActor* target, const char* buff)
{
    // A missing target leaves no trace line either, so the line appears only when a cancel was
    // really attempted.
    if (!target)
        return;
    trace.line("  -- cancel %s", buff);
    CancelBuffParams record;
    record.mBuff = hashFnv1a(buff);
    record.mMode = 1;
    record.cancelOn(target, true, getWorldId(target));
}

// Every hero gets Buff_Vonnel but only Praxton and Kettlejaw a lifetime buff, which makes Unnamed
// the case of a pointed hero without an arrow. Only the host run calls this; the replay gets these
// buffs from the recorded frames.
void heroes(ScenarioTrace& trace, GuidanceWorld& guidance)
{
    TrackedCast& cast = guidance.cast;
    for (const char* name : {"Praxton", "Kettlejaw", "Unnamed"})
        apply(trace, cast.find(name), cast.find(name), "Buff_Vonnel");
    apply(trace, cast.find("Praxton"), cast.find("Praxton"), "Buff_Praxton_LifetimeBuff");
    apply(trace, cast.find("Kettlejaw"), cast.find("Kettlejaw"), "Buff_Kettlejaw_LifetimeBuff");
}

// The steps share one world and one running clock, and each starts from what the one before left
// behind, so they can't be reordered freely.
void runSteps(ScenarioTrace& trace, GuidanceWorld& guidance)
{
    TrackedCast& cast = guidance.cast;
    // Kept for the whole run, which holds because the only actor these steps destroy is Guide.
    CActor* praxton = cast.find("Praxton");

    trace.line("the dragon step is pending: the guide points nobody");
    guidance.setStep(trace, Kiv::Solvane::GuidanceBuffs::kDragonStep, 1);
    apply(trace, cast.find("Guide"), cast.find("Guide"), "Buff_Rogue_GuideToBestower");
    // 1.1 s is longer than the guide's one-second period, so at least one pointing falls due and
    // is held back by the pending step.
    guidance.frames(trace, 22);

    trace.line("the step is done: within a second every hero is pointed at the guide");
    guidance.setStep(trace, Kiv::Solvane::GuidanceBuffs::kDragonStep, 0);
    // Whenever the period began, 1.2 s contains a full one, so the pointers must appear within
    // these frames.
    guidance.frames(trace, 24);

    trace.line("Praxton hides the hero indicators");
    apply(trace, praxton, praxton, "Buff_HideHeroIndicator");
    guidance.frames(trace, 2);
    cancel(trace, praxton, "Buff_HideHeroIndicator");
    guidance.frames(trace, 2);

    trace.line("the guide goes: the arrows end within 0.1 s");
    if (CActor* guide = cast.find("Guide"))
        ActionActorDestroy(getWorldId(guide), false).execute(false);
    // 0.2 s is twice the 0.1 s the arrows may take, so their end falls well inside the listing.
    guidance.frames(trace, 4);

    trace.line("a second guide 4 units from Praxton; the room's transition out starts");
    apply(trace, cast.find("LaterGuide"), cast.find("LaterGuide"), "Buff_Rogue_GuideToBestower");
    guidance.frames(trace, 22);
    // The event is raised on the pointer buff itself, hero by hero, and a hero that bears no
    // pointer is passed over.
    for (const char* name : {"Praxton", "Kettlejaw", "Unnamed"})
        if (CBuff* pointer = LifeCycleWorld::buffOf(cast.find(name), "Buff_PointToBestower")) {
            trace.line("  -- the transition event on %s's arrow", name);
            pointer->raiseEvent(hashFnv1a("RogueBuffEvent_OnRoomTransitionOutStart"), 0, false);
        }
    guidance.frames(trace, 2);
    // The guide would otherwise point the heroes again at its next second and mix its arrows with
    // the station's.
    cancel(trace, cast.find("LaterGuide"), "Buff_Rogue_GuideToBestower");
    guidance.frames(trace, 1);

    trace.line("a station 12 units away gives Praxton its tutorial arrow: shown only while a step is pending");
    // Source and target differ here: the station bestows the buff and Praxton bears it, so the
    // arrow leads to the station.
    apply(trace, cast.find("Station"), praxton, "Buff_PointToBestower_ExtraTutorial");
    guidance.frames(trace, 2);
    // A pending step works the opposite way for this buff: it silences a guide but makes the
    // tutorial arrow visible.
    guidance.setStep(trace, Kiv::Solvane::GuidanceBuffs::kArtifactStep, 1);
    guidance.frames(trace, 2);
    guidance.setStep(trace, Kiv::Solvane::GuidanceBuffs::kArtifactStep, 0);
    guidance.frames(trace, 1);
}

} // namespace

void runGuidance(ScenarioTrace& trace)
{
    GuidanceWorld guidance(trace, true);
    if (!guidance.ready) {
        trace.line("world not loaded");
        return;
    }
    // This machine controls Praxton; Kettlejaw is the remote peer's.
    ActorHelpers::setLocalPlayerActor(guidance.cast.find("Praxton"), 0, 0);
    // Recording starts after the cast is spawned and before the first buff. The replay therefore
    // has to spawn the same layout itself, while every buff reaches it through the frames.
    RecordingConnection connection;
    connection.recordFramesOf(trace, "guidance");
    traceReceivedPackets(trace, connection);
    heroes(trace, guidance);
    guidance.frames(trace, 1);
    trace.line("host world");
    runSteps(trace, guidance);
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

// Builds the same cast as a client and feeds it the host's frames. The inner scope destroys the
// world and the connection before the packet handlers are unregistered, also when the world did
// not load.
void replayGuidance(ScenarioTrace& trace, const std::string& recorded)
{
    {
        GuidanceWorld guidance(trace, false);
        becomeReplayClient();
        if (guidance.ready) {
            ActorHelpers::setLocalPlayerActor(guidance.cast.find("Kettlejaw"), 0, 0);
            guidance.frames(trace, 1);
            trace.line("client world");
            RecordingConnection own;
            traceReceivedPackets(trace, own);
            // The callback only lists and runs no world frame, so the changes shown come from the
            // packets and not from elapsed time.
            own.feed(trace, recorded, [&]() { guidance.cast.listChanges(); });
            ActionQueue::flush();
            // Expected to be zero, since a client that only receives has nothing to send.
            trace.line("own connection received %zu packets", own.count());
        }
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
