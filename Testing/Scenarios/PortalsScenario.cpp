// Room exits on a host with one remote peer and two heroes. First the room
// challenge: rooms entered with the pending challenges 3, 2, 1, 0 and 7.
// Then a hard portal (type 3) whose exit locator stands at (12, 0, -7): one
// hero steps into it (its panel opens on that hero's screen), the exit logic
// counts ten seconds down, a narrative pause holds the count for a second,
// and at the end the portal sends the heroes on with their transition
// buffs. Last a break room with one counted player: an ordinary portal next
// to the second hero ends the room at once, after the farewell is asked for.
// After each departure the room's portals are closed and the clock runs on
// until the timed buffs have run out. Every frame of 0.1 s writes the
// variables that changed, the heroes' buffs, the events the level heard and
// the peer's frames in hex. The replay feeds the frames to a client world
// with the same actors, runs the client's own clock on for as long, and ends
// with the same registered variables and buffs, having sent nothing.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Behaviors/LevelLogic/PortalActor.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"
#include "Common/Behaviors/LevelLogic/RoomExitCountdown.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivBase/Events/EventBus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace P = Kiv::Solvane::RoguePortals;
using Kiv::Gameplay::CActor;
using Kiv::Solvane::Testing::LifeCycleWorld;

// At this step the limits below read as time: the 25 run-on frames are 2.5 s, the 130 frames
// allowed to the hard portal are 13 s, and the 20 allowed to the break room are 2 s.
constexpr float kStep = 0.1f;
// After a departure: longer than every timed buff a departure gives.
constexpr int kRunOnFrames = 25;

// Host and replay build their worlds from this one list. A buff the scenario applies by name
// belongs here, so that both sides know it.
const std::vector<std::string> kBuffs = {
    "Buff_Vonnel", "Buff_Rogue_Portal_Exit", "Buff_Rogue_Portal_Logic_RoomExit", "Buff_Rogue_Portal_Logic_Marker",
    "Buff_Rogue_Portal_PreventPortalUsage", "Buff_Rogue_Portal_QueueTeleport",
    "Buff_Rogue_Portal_Logic_ReadyToMove_Applicator", "Buff_Rogue_Portal_Logic_ReadyToMove_Marker",
    "Buff_Rogue_Portal_ActorTeleported", "Buff_HideHeroIndicator", "Buff_PortalType_Gauntlet", "Buff_Radar_GauntletPortal",
    "Buff_Radar_ShimmeringPortal", "Buff_PointToBestower", "Buff_QueueRoomTransitionAbility",
    "Buff_QueueRoomTransitionAbilityAnimationMarker", "Buff_RoguePortal_TookGauntletPortal",
    "Buff_RoguePortal_TookShimmeringPortal", "Buff_RoguePortal_ExitingBreakRoom"};

Kiv::Testing::TestActor plain(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

// The printed label and the level variable's key. An entry's position in kRegistered is also its
// slot in Recorder::mValues, and it sets the print order in writeEnd.
struct Variable {
    const char* mpName;
    uint32_t mKey;
};
// Registered: their writes reach the peer.
const Variable kRegistered[] = {
    {"PortalType", S::kScriptVar_Transitions_PortalType},
    {"IsHardPortal", S::kScriptVar_Transitions_IsHardPortal},
    {"AnimType", S::kScriptVar_Transitions_AnimType},
    {"MoveToNextRoom", S::kScriptVar_Transitions_MoveToNextRoom},
    {"ExitLogicActive", S::kScriptVar_Transitions_ExitLogicActive},
    {"PlayersNearExit", S::kScriptVar_Transitions_PlayersNearExit},
    {"ExitTimerCount", S::kScriptVar_Transitions_ExitTimerCount},
    {"LatestPortalType", S::kScriptVar_Transitions_LatestProximitiedPortalType},
    {"PendingChallenge", S::kRogueVar_PortalChallengeActivated},
    {"RoomChallenge", S::kRogueVar_CurrentRoomChallenge},
    {"RoomShimmering", S::kRogueVar_CurrentRoomShimmering},
    {"LeavingBreakRoom", S::kScriptVar_Transitions_LeavingBreakRoom},
};

// The two heroes and the portal, spawned in one order on host and client so
// their ids match.
struct Cast {
    // A pointer stays null when its spawn gave nothing, so both entry points test ready() before
    // they use the cast.
    CActor* mpHeroes[2] = {nullptr, nullptr};
    CActor* mpPortal = nullptr;
    CActor* mpSecondPortal = nullptr; // next to the second hero; opened last
    bool ready() const { return mpHeroes[0] && mpHeroes[1] && mpPortal && mpSecondPortal; }
};

// Hero 1 stands half a unit from the first portal (10.5 against 10) and hero 2 half a unit from
// the second (-20 against -20.5), with some 30 units between the pairs. Each portal therefore has
// one hero beside it. Moving a spawn changes which hero counts as near; reordering the spawns on
// one side only breaks the match of ids that the replay relies on.
Cast castOf(LifeCycleWorld& world)
{
    Cast cast;
    cast.mpHeroes[0] = world.spawn("Hero", {10.5f, 0.0f, 0.0f});
    cast.mpHeroes[1] = world.spawn("Hero", {-20.0f, 0.0f, 0.0f});
    cast.mpPortal = world.spawn("Portal", {10.0f, 0.0f, 0.0f}, 0);
    cast.mpSecondPortal = world.spawn("Portal", {-20.5f, 0.0f, 0.0f}, 0);
    // Failed spawns are skipped here, because the caller checks ready() only after this returns.
    for (CActor* actor : {cast.mpHeroes[0], cast.mpHeroes[1], cast.mpPortal, cast.mpSecondPortal})
        if (actor)
            Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
    return cast;
}

// The level comes first, since logics are created on it, and the registered definitions are what
// startLogic names by hash. The replay calls this too but starts no logic, so there the variables
// change through the frames it is fed.
Kiv::Gameplay::Component* levelOf()
{
    Kiv::Gameplay::Component* level = Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr);
    Kiv::Gameplay::LevelLogicDefinitionRegistry::registerAll();
    return level;
}

// The definition is chosen by the hash of its name, so it has to be registered before this call.
// The result is null when the component could not be created; callers that stop the logic later
// test for that.
Kiv::Gameplay::CLevelLogic* startLogic(Kiv::Gameplay::Component* level, const char* definition)
{
    using namespace Kiv::Gameplay;
    auto* logic = componentAs<CLevelLogic>(createComponent(level, CLevelLogic::sTypeIndex));
    if (logic)
        logic->start(nullptr, Kiv::Base::hashFnv1a(definition));
    return logic;
}

// The level events the scenario listens for, by name, as heard this frame.
struct Heard {
    // The table index of an entry, not its event, is what travels through the callback to
    // noteHeard.
    uint32_t mEvent;
    const char* mpName;
};
// The text "transition" is more than a label: runUntilTransition searches the heard list for
// exactly that word. If it is renamed here alone, each run goes on to its frame limit.
constexpr Heard kHeard[] = {
    {P::Rogue_Room_ShimmeringChallengeStarted, "shimmering challenge started"},
    {P::Rogue_Room_HardChallengeStarted, "hard challenge started"},
    {P::Rogue_RoomExit_CountdownFinished, "countdown finished"},
    {P::Rogue_RoomExit_MoveToNextRoom, "move to the next room"},
    {P::RogueEvent_OnRoomTransitionOutRequest, "transition"},
    {P::Rogue_Portal_Taken, "portal taken"},
    {P::Rogue_Portal_TakenFollowUp, "portal taken follow-up"},
    {P::Rogue_Portal_GauntletPortalOpened, "gauntlet portal opened"},
};

// One list collects the level events, the voice line requests, the panel changes and the notes of
// the room challenge, in the order they happened. Recorder::frame prints and empties it. Being
// static it outlives a run, which is why runPortals clears it first.
std::vector<std::string>& heard()
{
    static std::vector<std::string> names;
    return names;
}

uint32_t noteHeard(Kiv::Gameplay::LevelLogicRunContext&, int32_t index)
{
    heard().push_back(kHeard[index].mpName);
    return 1;
}

// Creates one callback node per entry of kHeard. The nodes and blocks are made while the scratch
// scope is open on the logic's own arena, so the loop has to stay between open and close.
void buildListener(Kiv::Gameplay::CLevelLogic* logic)
{
    using namespace Kiv::Gameplay;
    ScratchArena scope;
    ScratchArena::open(&scope, &logic->mArena);
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kHeard)); ++i) {
        auto* node = createCallback<LevelLogicCallback_Custom>(logic, kHeard[i].mEvent);
        CallbackParams params;
        // The index is bound to the block, so one function serves all the events: with i = 4 the
        // node waits for the transition request and noteHeard adds kHeard[4], "transition".
        params.setCallback(&noteHeard, i);
        if (node)
            node->mBlocks.append(LevelLogicBlockRegistry::create(LB_Callback::kHash, "LB_Callback", &params));
    }
    ScratchArena::close(&scope);
}

// The voice lines asked of the level's responses (none answers here).
class FarewellLog : public Kiv::Gameplay::ResponseManagerDelegate {
public:
    // Only notes the request and hands `extra` back unchanged. The text needs 33 bytes with its
    // terminator (24 for the words, 8 hex digits, 1 for the end), which fits the buffer of 48.
    uint64_t prepare(Kiv::Gameplay::CResponseManager&, Kiv::Gameplay::ResponseFactSet& criteria,
                     const Kiv::Gameplay::ResponseCallbacks&, uint64_t extra) override
    {
        char text[48];
        std::snprintf(text, sizeof text, "response asked: concept %08x", criteria.mEvent);
        heard().push_back(text);
        return extra;
    }
    // The play calls do nothing and isBusy is false throughout, so the trace shows what was asked
    // for and no playback takes part.
    void playEvent(Kiv::Gameplay::CResponseManager&, uint32_t) override {}
    void playScene(Kiv::Gameplay::CResponseManager&, const char*, uint32_t) override {}
    void playSound(Kiv::Gameplay::CResponseManager&, const char*, float, uint32_t) override {}
    void playVoice(Kiv::Gameplay::CResponseManager&, const char*, const char*, float, uint32_t) override {}
    bool isBusy(Kiv::Gameplay::CResponseManager&) override { return false; }
};

// The HUD panel of the local player's screen.
struct PanelLog {
    // The subscription is keyed by this object's address and ends with it. Copying is deleted
    // because a copy would have another address and no subscription.
    PanelLog() { Kiv::Base::gGameEventBus.subscribe(this, S::kEventHudElementVisibility, &onVisibility); }
    ~PanelLog() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    PanelLog(const PanelLog&) = delete;
    PanelLog& operator=(const PanelLog&) = delete;
    static void onVisibility(void*, int32_t element, bool visible)
    {
        heard().push_back("hud element " + std::to_string(element) + (visible ? " shown" : " hidden"));
    }
};

// Turns the state after a frame into trace lines by comparing it with what it remembers from the
// call before. Within a frame the order is fixed: variables, heard entries, buffs, then packets.
class Recorder {
public:
    // The cast is held by reference and has to outlive the recorder. A null peer is allowed and
    // leaves out the packet lines.
    Recorder(ScenarioTrace& trace, const Cast& cast, const RecordingConnection* peer)
        : mTrace(trace), mCast(cast), mpPeer(peer)
    {
        // No value has been seen yet, so the first frame prints each variable whose text is not
        // "-". The remembered buff texts start empty, so an actor without buffs prints nothing at
        // first.
        for (std::string& value : mValues)
            value = "-";
    }
    void frame(const std::string& heading)
    {
        std::string line;
        for (size_t i = 0; i < std::size(kRegistered); ++i) {
            const std::string value = liveLevelText(kRegistered[i].mKey);
            if (value != mValues[i])
                line += std::string(" ") + kRegistered[i].mpName + "=" + value;
            // Remembered even when unchanged, which costs nothing. A variable that goes from 1 to
            // 2 and back to 1 within one frame does not show, as only the state at the end of the
            // frame is compared.
            mValues[i] = value;
        }
        // The lines are gathered before anything is written, because the heading may only appear
        // when at least one line follows it.
        std::vector<std::string> lines;
        if (!line.empty())
            lines.push_back("  variables:" + line);
        for (const std::string& name : heard())
            lines.push_back("  heard: " + name);
        // Emptied so that an entry is reported in one frame only. Code that wants to search the
        // list has to do so before it calls frame().
        heard().clear();
        CActor* const actors[4] = {mCast.mpHeroes[0], mCast.mpHeroes[1], mCast.mpPortal, mCast.mpSecondPortal};
        const char* const names[4] = {"hero 1", "hero 2", "portal", "second portal"};
        for (int i = 0; i < 4; ++i) {
            const std::string buffs = activeBuffNames(actors[i]);
            if (buffs != mBuffs[i])
                lines.push_back(std::string("  ") + names[i] + " buffs:" + buffs);
            mBuffs[i] = buffs;
        }
        if (mpPeer) {
            // mPackets counts what was already printed and carries over between frames. With 5
            // printed and 8 recorded, the loop writes the packets at 5, 6 and 7. This relies on
            // the peer's list only growing.
            const std::vector<SentPacket> packets = mpPeer->packets();
            for (; mPackets < packets.size(); ++mPackets) {
                // The name is looked up from the packet's bytes first; the name the connection
                // recorded serves when that gives none.
                const char* name = enginePacketName(packets[mPackets].bytes);
                lines.push_back(std::string("  sent ") + (name ? name : packets[mPackets].name.c_str()) + ": " +
                                hexPacked(packets[mPackets].bytes));
            }
        }
        // A quiet frame leaves no trace at all, so gaps in the frame numbers mean that nothing
        // changed.
        if (lines.empty())
            return;
        mTrace.line("%s", heading.c_str());
        for (const std::string& text : lines)
            mTrace.line("%s", text.c_str());
    }

private:
    ScenarioTrace& mTrace;
    const Cast& mCast;
    const RecordingConnection* mpPeer;
    std::string mValues[std::size(kRegistered)];
    std::string mBuffs[4];
    size_t mPackets = 0;
};

// Host and replay end with this same listing, which makes their two ends comparable line by line.
// It prints all registered variables, changed or not, and the buffs of the heroes but not those of
// the portals.
void writeEnd(ScenarioTrace& trace, const Cast& cast)
{
    for (const Variable& variable : kRegistered)
        trace.line("  %s %s", variable.mpName, liveLevelText(variable.mKey).c_str());
    for (int i = 0; i < 2; ++i)
        trace.line("  hero %d buffs:%s", i + 1, activeBuffNames(cast.mpHeroes[i]).c_str());
}

// Frames until the level hears the transition (at most `limit`), each
// traced; the number of frames run.
int runUntilTransition(LifeCycleWorld& world, Recorder& recorder, int& frame, int limit,
                       const std::function<void(int)>& before = nullptr)
{
    for (int i = 0; i < limit; ++i) {
        ++frame;
        // Runs before the world steps and sees the number of the frame about to run, so a variable
        // it sets already counts in that frame.
        if (before)
            before(frame);
        world.frame(kStep);
        // Has to be read before recorder.frame, which empties the heard list. The frame that hears
        // the transition is still traced, and only then does the loop end.
        const bool left = std::find(heard().begin(), heard().end(), "transition") != heard().end();
        recorder.frame("frame " + std::to_string(frame) + ":");
        if (left)
            return i + 1;
    }
    return limit;
}

// The room flow closes the room's portals; the clock runs on.
void runOn(ScenarioTrace& trace, LifeCycleWorld& world, Recorder& recorder, int& frame)
{
    // Unlike runUntilTransition this runs all its frames, whatever the level hears. The ready
    // variable drops to 0 before the first of them, so the portals are closed for the whole
    // stretch.
    trace.line("the room's portals close; the clock runs on %g s", double(kRunOnFrames) * double(kStep));
    setLiveLevelInt(P::kRogueVar_PortalsReady, 0);
    for (int i = 0; i < kRunOnFrames; ++i) {
        world.frame(kStep);
        recorder.frame("frame " + std::to_string(++frame) + ":");
    }
}

// Drives the "RoguePortals" logic through five room entries, one frame each, and leaves `frame`
// five higher. The logic and the plan entry are removed at the end, so the portal scenes start
// without them.
void roomChallenges(ScenarioTrace& trace, LifeCycleWorld& world, Kiv::Gameplay::Component* level, Recorder& recorder,
                    int& frame)
{
    trace.line("the room challenge: the next room's plan entry holds shimmering type 3");
    S::PlannedRoom entry;
    entry.mRoomIfShimmering = 3;
    // The plan holds this single room, and the sequence index set next is 0 to point at it.
    S::GameStatics::chapterPlan().mRooms = {entry};
    setLiveLevelInt(S::kRogueVar_CurrentRoomSequenceIndex, 0);
    Kiv::Gameplay::CLevelLogic* portals = startLogic(level, "RoguePortals");
    for (int32_t pending : {3, 2, 1, 0, 7}) {
        // A new capture for each entry, so the messages read below belong to this challenge and
        // not to an earlier one.
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        trace.line("a room entered with the pending challenge %d", pending);
        // Both variables are set before the event is fired, as the logic handles the entry with
        // the values it finds then. The ready variable goes back to 1 each time; its text after
        // the frame shows whether the entry changed it.
        setLiveLevelInt(S::kRogueVar_PortalChallengeActivated, pending);
        setLiveLevelInt(P::kRogueVar_PortalsReady, 1);
        Kiv::Gameplay::LevelEventArgs arguments;
        Kiv::Gameplay::CLevelLogic::fireOnAll(S::RoomEvents::RogueEvent_OnRoomTransitionInStart, &arguments);
        world.frame(kStep);
        // Keeps only info messages that begin with "The room " and cuts off their last character,
        // so that the note stays on one trace line.
        for (const Kiv::Testing::LoggedMessage& message : log.messages())
            if (message.level == Kiv::Base::kLogInfo && message.text.find("The room ") == 0)
                heard().push_back("log: " + message.text.substr(0, message.text.size() - 1));
        heard().push_back("portals ready " + liveLevelText(P::kRogueVar_PortalsReady));
        recorder.frame("frame " + std::to_string(++frame) + ":");
    }
    if (portals)
        portals->stop();
    S::GameStatics::chapterPlan().mRooms.clear();
}

} // namespace

// The order of the set-up matters: level, then cast, as in the replay; the listener before
// anything it should hear; the recorder before the first buffs, so that frame 0 shows them as
// changes.
void runPortals(ScenarioTrace& trace)
{
    heard().clear();
    LifeCycleWorld world({plain("Hero"), plain("Portal")}, kBuffs);
    Kiv::Gameplay::Component* level = levelOf();
    const Cast cast = castOf(world);
    if (!world.ready() || !level || !cast.ready()) {
        trace.line("world not ready");
        return;
    }
    // levelOf has registered the other definitions; the scenario's own has to be added before
    // startLogic asks for it by the same hash.
    Kiv::Gameplay::LevelLogicDefinitionRegistry::registerDefinition(Kiv::Base::hashFnv1a("Scenario_PortalListener"),
                                                                    &buildListener);
    startLogic(level, "Scenario_PortalListener");
    RecordingConnection peer;
    peer.recordFramesOf(trace, "portals");
    Recorder recorder(trace, cast, &peer);
    for (CActor* hero : cast.mpHeroes)
        world.apply(hero, "Buff_Vonnel");
    int frame = 0;
    // No world step comes before this call, so frame 0 is the starting state with the buffs just
    // given to the heroes.
    recorder.frame("frame 0:");
    roomChallenges(trace, world, level, recorder, frame);

    // The first hero's screen shows the portal panel.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(cast.mpHeroes[0], 0, 0);
    // Made after the room challenges, so panel events are noted from here until the function ends.
    PanelLog panel;
    setLiveLevelInt(P::kRogueVar_PortalsReady, 1);
    setLiveLevelInt(S::RogueVar_CurrentPlayerCount, 2);
    // The second hero stays away; the first is kept out for half a second.
    world.apply(cast.mpHeroes[0], "Buff_Rogue_Portal_PreventPortalUsage", 0.45f);
    // Kept so that the break room scene can stop this logic before it starts its own.
    Kiv::Gameplay::CLevelLogic* exitLogic = startLogic(level, "Rogue_Portal_Exit_Logic");
    trace.line("a hard portal at (10, 0, 0), its exit at (12, 0, -7)");
    // The buff is applied by the portal to itself with duration -1 and one stack. The values 12
    // and -7 are the x and z of the exit locator, and the 3 after them is the portal type.
    Kiv::Gameplay::ActionApplyBuff apply(Kiv::Gameplay::ActorReference{cast.mpPortal},
                                         Kiv::Gameplay::ActorReference{cast.mpPortal}, P::kBuffPortalExit, 0, 0, 0, 0,
                                         -1.0f, 1, 12.0f, -7.0f, 0.0f, 3, 0);
    apply.execute(false);
    // The pause is timed from here. The room challenges used 5 frames, so the pause is set before
    // frame 45 and lifted before frame 55: ten frames, or 1 s, run under it. The limit of 130
    // frames leaves room for the ten-second count, the pause and the 0.45 s during which the hero
    // is kept out.
    const int start = frame;
    runUntilTransition(world, recorder, frame, 130, [&](int now) {
        if (now == start + 40) {
            trace.line("a narrative pause for 1 s");
            setLiveLevelInt(P::kRogueVar_NarrativePaused, 1);
        }
        if (now == start + 50) {
            trace.line("the pause ends");
            setLiveLevelInt(P::kRogueVar_NarrativePaused, 0);
        }
    });
    runOn(trace, world, recorder, frame);

    trace.line("the room flow ends the hard portal");
    // The buff is cancelled by its world id, so it is looked up first and left alone if the portal
    // no longer carries it. The frame run afterwards puts the removal in the trace under its own
    // heading.
    if (Kiv::Gameplay::CBuff* exit = LifeCycleWorld::buffOf(cast.mpPortal, "Buff_Rogue_Portal_Exit"))
        Kiv::Gameplay::ActionCancelBuff(Kiv::Gameplay::ActorReference{cast.mpPortal}, Kiv::Gameplay::getWorldId(exit))
            .execute(false);
    world.frame(kStep);
    recorder.frame("frame " + std::to_string(++frame) + ":");

    trace.line("a break room with one counted player: an ordinary portal at (-20.5, 0, 0)");
    auto* responses = Kiv::Gameplay::componentAs<Kiv::Gameplay::CResponseManager>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CResponseManager::sTypeIndex, level));
    // Declared after `world` and thus destroyed before it, so the delegate has to be detached
    // below while the object still exists.
    FarewellLog farewell;
    if (responses)
        responses->setDelegate(&farewell);
    S::PlannedRoom breakRoom;
    breakRoom.mRoomType = 4;
    // Replaces the plan with one room of type 4, the break room, again at index 0. It must be in
    // place before the exit logic starts.
    S::GameStatics::chapterPlan().mRooms = {breakRoom};
    setLiveLevelInt(S::kRogueVar_CurrentRoomSequenceIndex, 0);
    setLiveLevelInt(S::RogueVar_CurrentPlayerCount, 1);
    // The first exit logic is stopped before the second one starts, so that two do not answer the
    // same portal.
    if (exitLogic)
        exitLogic->stop();
    startLogic(level, "Rogue_Portal_Exit_Logic");
    setLiveLevelInt(P::kRogueVar_PortalsReady, 1);
    // The same action as for the hard portal, but with type 2 and zeros in place of an exit
    // position.
    Kiv::Gameplay::ActionApplyBuff second(Kiv::Gameplay::ActorReference{cast.mpSecondPortal},
                                          Kiv::Gameplay::ActorReference{cast.mpSecondPortal}, P::kBuffPortalExit, 0, 0,
                                          0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 2, 0);
    second.execute(false);
    // Twenty frames are 2 s, far less than the ten-second count, so a transition heard here shows
    // that the room did not wait for it.
    runUntilTransition(world, recorder, frame, 20);
    runOn(trace, world, recorder, frame);
    if (responses)
        responses->setDelegate(nullptr);
    // The chapter plan and the local players are global state that outlives `world`, so they are
    // emptied by hand.
    S::GameStatics::chapterPlan().mRooms.clear();
    Kiv::Gameplay::ActorHelpers::clearLocalPlayers();

    trace.line("host end");
    writeEnd(trace, cast);
    trace.line("peer received %zu packets", peer.count());
}

// The inner block makes the world and the connection end before the packet router and the session
// flags are reset below.
void replayPortals(ScenarioTrace& trace, const std::string& frames)
{
    {
        LifeCycleWorld world({plain("Hero"), plain("Portal")}, kBuffs, false);
        becomeReplayClient();
        // A networked peer that simulates none of the host's actors: it shows
        // what it is sent and sends nothing back.
        Kiv::Gameplay::setNetworkedSession(true);
        // The packet types have to be registered before the frames are fed, since the router needs
        // them to handle what arrives.
        S::registerGamePackets();
        Kiv::Gameplay::Component* level = levelOf();
        const Cast cast = castOf(world);
        // This early return skips the resets after the block, so it repeats them itself.
        if (!world.ready() || !level || !cast.ready()) {
            trace.line("world not ready");
            Kiv::Gameplay::PacketRouter::instance().unregisterAll();
            Kiv::Gameplay::setNetworkedSession(false);
            Kiv::Gameplay::setClient(false);
            return;
        }
        // Plays both parts: it feeds in the host's frames and records whatever this client sends
        // in reply.
        RecordingConnection own;
        trace.line("client world");
        own.feed(trace, frames, [] { Kiv::Gameplay::ActionQueue::flush(); });
        // The frames carry no time: the client's own clock runs on as the
        // host's did after its last departure, so its timed buffs run out.
        trace.line("the client's own clock runs on %g s", double(kRunOnFrames) * double(kStep));
        // As many frames of the same length as runOn used. The queue is flushed by hand here,
        // because the callback passed to feed serves the fed frames only.
        for (int i = 0; i < kRunOnFrames; ++i) {
            world.frame(kStep);
            Kiv::Gameplay::ActionQueue::flush();
        }
        trace.line("client end");
        writeEnd(trace, cast);
        trace.line("own connection received %zu packets", own.count());
        // Expected to print nothing; a packet that was sent after all is listed by name and bytes,
        // so that the difference can be found in the trace.
        for (const SentPacket& packet : own.packets()) {
            const char* name = enginePacketName(packet.bytes);
            trace.line("  %s: %s", name ? name : packet.name.c_str(), hexPacked(packet.bytes).c_str());
        }
    }
    Kiv::Gameplay::PacketRouter::instance().unregisterAll();
    Kiv::Gameplay::setNetworkedSession(false);
    Kiv::Gameplay::setClient(false);
}

} // namespace Kiv::Testing
