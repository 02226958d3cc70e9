// The shimmering run modifiers and the run-end portals on a host with one
// remote peer, on the fake clock ("shimmering"): Coffers takes the scrap
// above the cap when applied (812 leaves 500, 120 stays); Dashes holds one
// charge back from a hero with three and none from a hero with one; the
// total count holds one stack per active modifier, so three more add three
// and ending one takes one away; the run-end portals play their sound and
// open their effect where the hero stood when they end. Every packet the
// peer gets is traced in hex. The replay feeds the frames into a client
// world: the same buffs and counts, and nothing is sent back.
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomReplay.h"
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

// The recording and the replay step by the same amount, which keeps their frame times comparable;
// twenty frames make a second.
constexpr float kDelta = 0.05f;
constexpr const char* kTotal = "Buff_Shimmering_Activated_TotalCount";

// The two heroes differ only in name and in how many dash charges they may hold, which is what the
// Dashes steps compare.
TestActor hero(const char* name, float dashCharges)
{
    TestActor actor;
    actor.name = name;
    actor.radius = 0.0f;
    TestAbility dash("dash");
    dash.maxCharges = dashCharges;
    actor.abilities.push_back(dash);
    return actor;
}

// Every buff that runSteps() applies or cancels is named here; a step with a new buff needs its
// name added.
std::vector<std::string> modifierBuffs()
{
    return {"Buff_Shimmering_Activated_Storms",  "Buff_Shimmering_Activated_Mice",
            "Buff_Shimmering_Activated_Thorn",   "Buff_Shimmering_Activated_Coffers",
            "Buff_Shimmering_Activated_Dashes",  "Buff_VonnelPortalOnRunEnd",
            "Buff_VonnelPortalOnRunComplete",    "Buff_ScrapGrant"};
}

// After the name come the stacking mode, the most stacks, and whether the buff goes when its
// stacks reach zero. The total may thus hold up to 19 stacks.
std::vector<TestBuff> ownDescriptors() { return {{kTotal, 0, 19, true}, {"Buff_ScrapGrant", 2, 1, true}}; }

// Returns a value only so that the call can stand in the constructor's initializer list, ahead of
// the world.
bool linkContent()
{
    Kiv::Solvane::HeroCore::linkDefinitions();
    return true;
}

// Host run and replay build the same room and differ only in the host flag. The constructor leaves
// early on a failure, so callers that depend on the cast check ready first.
struct ShimmerRoom {
    ShimmerRoom(ScenarioTrace& trace, bool host)
        : linked(linkContent()),
          world({hero("Hero", 1.0f), hero("Dasher", 3.0f)}, modifierBuffs(), host, ownDescriptors()), cast(trace)
    {
        if (!world.ready())
            return;
        // Both sides spawn from this one list in this one order, so the client's heroes are
        // created in the same sequence as the host's.
        const struct {
            const char* definition;
            const char* name;
            Kiv::Math::Vector3 at;
        } layout[] = {{"Hero", "Praxton", {0, 0, 0}}, {"Dasher", "Kettlejaw", {3, 0, 4}}};
        for (const auto& entry : layout) {
            CActor* actor = world.spawn(entry.definition, entry.at, 1);
            if (!actor || !createComponent(actor, Kiv::Solvane::CPlayerInfo::sTypeIndex))
                return;
            cast.track(actor, entry.name);
        }
        // Prints the most charges the dash may hold, not those left, so holding one back shows as
        // 3 turning into 2. A hero without the ability shows 0.
        cast.setExtra([](CActor* actor) -> std::string {
            CAbility* dash = LifeCycleWorld::ability(actor, "dash");
            char text[64];
            std::snprintf(text, sizeof text, "scrap %d dash charges %.0f",
                          int(Kiv::Solvane::PlayerInfo::coinBalance(actor)),
                          double(dash ? dash->getMaxCharges() : 0.0f));
            return text;
        });
        ready = true;
    }

    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            world.frame(kDelta);
            // Queued actions run before the changes are listed, so their effects appear under this
            // frame and not the next.
            ActionQueue::flush();
            trace.line("frame at %.2f s", double(getWorldTime()));
            cast.listChanges();
        }
    }
    void setScrap(ScenarioTrace& trace, const char* name, float earned)
    {
        trace.line("  -- %s has earned %.0f scrap", name, double(earned));
        if (auto* info = findChild<Kiv::Solvane::CPlayerInfo>(cast.find(name)))
            info->mRunStats.setValue(0, 0, earned);
    }
    void traceLog(ScenarioTrace& trace)
    {
        for (const LoggedMessage& message : log.messages())
            trace.line("  log: %s", message.text.c_str());
        // Cleared after printing, so the second call shows only what was logged during the steps.
        log.clear();
    }

    // Members are built in the order declared here. The capture comes first, so it is already
    // there while the content is linked and the world is loaded, and it is destroyed last.
    LogCapture log;
    // Must stay above world, as its initializer links the definitions before the world is built.
    bool linked;
    LifeCycleWorld world;
    TrackedCast cast;
    bool ready = false;
};

void apply(ScenarioTrace& trace, CActor* target, const char* buff)
{
    trace.line("  -- apply %s", buff);
    // Runs at once instead of going through the queue, with the hero as both source and target.
    // Changes are listed by the next frames() call.
    ActionApplyBuff action(ActorReference{target}, ActorReference{target}, hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1,
                           0.0f, 0.0f, 0.0f, 0, 0);
    action.execute(false);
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

void runSteps(ScenarioTrace& trace, ShimmerRoom& room)
{
    CActor* praxton = room.cast.find("Praxton");
    CActor* kettlejaw = room.cast.find("Kettlejaw");

    trace.line("Coffers: 812 scrap leaves 500, 120 stays");
    room.setScrap(trace, "Praxton", 812.0f);
    room.setScrap(trace, "Kettlejaw", 120.0f);
    // This frame lists the new balances before Coffers touches them. From 812 the buff then takes
    // 312; 120 is under the cap.
    room.frames(trace, 1);
    apply(trace, praxton, "Buff_Shimmering_Activated_Coffers");
    apply(trace, kettlejaw, "Buff_Shimmering_Activated_Coffers");
    room.frames(trace, 2);

    trace.line("Dashes: one charge stays one, three become two and three again after the buff");
    // Praxton is the hero with one charge and Kettlejaw the one with three, so one goes 1, 1 and
    // the other 3, 2, 3.
    apply(trace, praxton, "Buff_Shimmering_Activated_Dashes");
    apply(trace, kettlejaw, "Buff_Shimmering_Activated_Dashes");
    room.frames(trace, 2);
    cancel(trace, kettlejaw, "Buff_Shimmering_Activated_Dashes");
    room.frames(trace, 2);

    trace.line("three more modifiers add three to the count; ending one takes one away");
    // Kettlejaw still has Coffers, as Dashes was cancelled, so the count goes from 1 to 4, and to
    // 3 once Mice ends.
    for (const char* buff : {"Buff_Shimmering_Activated_Storms", "Buff_Shimmering_Activated_Mice",
                             "Buff_Shimmering_Activated_Thorn"})
        apply(trace, kettlejaw, buff);
    room.frames(trace, 1);
    cancel(trace, kettlejaw, "Buff_Shimmering_Activated_Mice");
    room.frames(trace, 1);

    trace.line("the run-end portals open where the heroes stood when they end");
    apply(trace, praxton, "Buff_VonnelPortalOnRunEnd");
    apply(trace, kettlejaw, "Buff_VonnelPortalOnRunComplete");
    // The buffs need to be active before they can end. Nothing here moves the heroes, so they
    // still stand at (0, 0, 0) and (3, 0, 4).
    room.frames(trace, 1);
    cancel(trace, praxton, "Buff_VonnelPortalOnRunEnd");
    cancel(trace, kettlejaw, "Buff_VonnelPortalOnRunComplete");
    room.frames(trace, 2);
}

} // namespace

void runShimmering(ScenarioTrace& trace)
{
    ShimmerRoom room(trace, true);
    if (!room.ready) {
        trace.line("world not loaded");
        return;
    }
    ActorHelpers::setLocalPlayerActor(room.cast.find("Praxton"), 0, 0);
    room.traceLog(trace);
    // Created after the room is built, so the recording starts with the first frame; the replay
    // builds its own room instead of receiving one.
    RecordingConnection connection;
    connection.recordFramesOf(trace, "shimmering");
    traceReceivedPackets(trace, connection);
    room.frames(trace, 1);
    trace.line("host world");
    runSteps(trace, room);
    room.traceLog(trace);
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

void replayShimmering(ScenarioTrace& trace, const std::string& recorded)
{
    {
        // The inner block destroys the room before the packet handlers are removed. The router is
        // a shared instance, so handlers left in it would carry over into later scenarios.
        ShimmerRoom room(trace, false);
        replayIntoRoom(trace, room, recorded, kDelta);
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
