// A chapter walked from its first room to its boss room on a host with one
// remote peer, on the shipped data and the shipped Sewers mode: with no run
// saved the controller starts a new run, "RogueTransitions" and the
// intermission carry the heroes from room to room (their bounds volumes
// announce them in each new room), "Rogue_NarrativeControl" locks them
// while the transitions pause the narration. The driver plays the
// encounters, rewards, portals and the boss; in the break room the portals
// appear only once a hero steps into the approach volume. Printed: the room
// state and index, the transition variables as marker names, the events,
// the actors of every room with their buffs, the presentation log (fades,
// lines and their colours), the statistic of transitions per hero, and the
// peer's frames in hex. The replay feeds the frames to a client world,
// which ends with the same room variables and sends nothing.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueTransitions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomFlowDriver.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/SewersChapter.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace G = Kiv::Gameplay;
using S::Testing::RogueFlowWorld;

// The marker names a transition variable may hold, by hash.
std::string markerName(uint32_t hash)
{
    // Built on the first call and kept: 5 rooms times 12 markers give 60 names, such as
    // "Sewers_Room_05_Entry_2". A marker missing from these lists still prints, but as its hash.
    static const std::map<uint32_t, std::string> names = [] {
        std::map<uint32_t, std::string> out;
        const char* const rooms[] = {"Sewers_Entry_Room_", "Sewers_Room_05_", "Sewers_Break_Room_",
                                     "Sewers_Room_07_", "Sewers_Boss_Room_"};
        const char* const markers[] = {"Bounds",     "Entry",     "Entry_1",    "Entry_2",    "Entry_3",
                                       "Entry_4",    "Portal",    "PortalHard", "Exit_End_1", "Exit_End_2",
                                       "Exit_End_3", "Exit_End_4"};
        for (const char* room : rooms)
            for (const char* marker : markers) {
                const std::string name = std::string(room) + marker;
                out[Kiv::Base::hashFnv1a(name.c_str())] = name;
            }
        return out;
    }();
    // levelWord also returns 0 for a variable that is not stored, so an unset marker and one
    // holding zero print alike.
    if (hash == 0)
        return "0";
    const auto found = names.find(hash);
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return found != names.end() ? found->second : std::string(text);
}

// Returns the first four bytes of a stored level variable as they are, with no conversion, which
// suits the marker hashes. No live level or no such variable gives 0. The value behind the key
// must be at least four bytes long.
uint32_t levelWord(uint32_t key)
{
    G::CLevel* level = G::CLevel::findLive();
    const void* stored = level ? level->mVariables.find(key, false) : nullptr;
    uint32_t value = 0;
    if (stored)
        std::memcpy(&value, stored, sizeof value);
    return value;
}

struct Variable {
    const char* mpName;
    uint32_t mKey;
};
// Printed as text through levelText: on a change by Recorder::frame, and at the end by
// writeVariables on host and client alike, so the two lists can be compared line by line.
const Variable kRoom[] = {
    {"kRogueVar_RoomState", S::kRogueVar_RoomState},
    {"kRogueVar_CurrentRoomSequenceIndex", S::kRogueVar_CurrentRoomSequenceIndex},
    {"kRogueVar_RoomType", S::kRogueVar_RoomType},
    {"kRogueVar_RoomId", S::kRogueVar_RoomId},
};
// These hold marker hashes, so they are read with levelWord and printed through markerName.
const Variable kNamed[] = {
    {"bounds", S::kScriptVar_Transitions_CurrentRoom_Bounds},
    {"entry", S::kScriptVar_Transitions_CurrentRoom_Entry},
    {"entry 2", S::kScriptVar_Transitions_CurrentRoom_NamedEntry2},
    {"entry 4", S::kScriptVar_Transitions_CurrentRoom_NamedEntry4},
};

// The actors other than the heroes: id, definition and buffs.
std::vector<std::string> roomActors(G::CActor* const (&heroes)[2])
{
    // The buffer size and the limit passed to the enumeration must stay equal; the list covers at
    // most 512 components.
    std::vector<G::Component*> all(512);
    const uint32_t n = Kiv::Gameplay::enumerateComponents(all.data(), 512, G::CActor::sTypeIndex, false);
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < n; ++i) {
        auto* actor = G::componentAs<G::CActor>(all[i]);
        if (!actor || actor == heroes[0] || actor == heroes[1])
            continue;
        char head[64];
        std::snprintf(head, sizeof head, "actor %08x archetype %u:", actor->mDefinitionId, actor->mArchetypeId);
        std::string line = head + activeBuffNames(actor);
        const G::CBuffSet* set = G::findChild<G::CBuffSet>(actor);
        // A missing buff set gives a null exit here, and the actor's line then ends after its buff
        // names.
        if (const G::CBuff* exit = set ? set->findByTag(Kiv::Base::hashFnv1a("Buff_BoundaryLine_Exit"), 0) : nullptr) {
            // The look of the exit line is worked out here from the buff's tracked room state and
            // parameters, so a change of state alters the text and makes Recorder::frame print the
            // actors again.
            const int32_t state = S::RoomTransitions::trackedRoomState(exit);
            const S::RoomTransitions::Rgba c =
                S::RoomTransitions::exitColour(state, exit->getFloatParam1(), exit->getIntParam1());
            char look[96];
            std::snprintf(look, sizeof look, " | exit line (%u, %u, %u, %u) wall %.1f", c.r, c.g, c.b, c.a,
                          S::RoomTransitions::exitWall(state));
            line += look;
        }
        lines.push_back(line);
    }
    // Sorted by text, so that the same actors enumerated in another order do not count as a change
    // when Recorder::frame compares the lists.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Writes what changed since the frame before. Texts are compared with their last value, while for
// growing lists (events, presentation lines, packets) an index marks the first entry not yet
// written. It holds references, so the trace, the flow and the peer must outlive it, and its own
// address serves as the presentation sink, which must be cleared before it goes.
class Recorder {
public:
    Recorder(ScenarioTrace& trace, RogueFlowWorld& flow, const RecordingConnection& peer)
        : mTrace(trace), mFlow(flow), mPeer(peer)
    {
    }
    // Meant to be called once per step, after the queued actions are flushed, so that their
    // effects show under the frame that caused them.
    void frame(int number, G::CActor* const (&heroes)[2])
    {
        std::string room;
        for (const Variable& variable : kRoom)
            room += std::string(" ") + variable.mpName + "=" + mFlow.levelText(variable.mKey);
        std::string named;
        for (const Variable& variable : kNamed)
            named += std::string(" ") + variable.mpName + "=" + markerName(levelWord(variable.mKey));
        named += " force=" + mFlow.levelText(S::kScriptVar_Transitions_CurrentRoom_ForceTransition) +
                 " paused=" + mFlow.levelText(0x4f10c4ad);
        // A change in either text prints both, so a transition line always has its frame number
        // above it. The lines further down carry no number and belong to the last one printed.
        if (room != mRoom || named != mNamed) {
            mTrace.line("frame %d:%s", number, room.c_str());
            mTrace.line("  transition:%s", named.c_str());
        }
        mRoom = room;
        mNamed = named;
        // The flow returns the whole list each time. With 5 events and mEvents at 3, the fourth
        // and fifth are written and mEvents ends at 5; this relies on entries never being removed.
        const std::vector<std::string> events = mFlow.events();
        for (; mEvents < events.size(); ++mEvents)
            mTrace.line("  event %s", events[mEvents].c_str());
        for (; mPresented < mPresentation.size(); ++mPresented)
            mTrace.line("  presentation: %s", mPresentation[mPresented].c_str());
        for (int i = 0; i < 2; ++i) {
            const std::string buffs = activeBuffNames(heroes[i]);
            // The stored text starts empty, so a hero's buffs are printed on the first frame when
            // there are any.
            if (buffs != mBuffs[i])
                mTrace.line("  hero %d buffs:%s", i + 1, buffs.c_str());
            mBuffs[i] = buffs;
            const S::CPlayerInfo* info = heroes[i] ? G::findChild<S::CPlayerInfo>(heroes[i]) : nullptr;
            // A missing hero or one without player info counts as 0, which is also the starting
            // value, so nothing is printed until the statistic first moves.
            const float count = info ? info->mLifetimeStats.getValue(S::RoomTransitions::kStatRoomTransitions, 0) : 0;
            if (count != mTransitions[i])
                mTrace.line("  hero %d transitions %.0f", i + 1, count);
            mTransitions[i] = count;
        }
        const std::vector<std::string> actors = roomActors(heroes);
        if (actors != mActors) {
            mTrace.line("  room actors: %zu", actors.size());
            for (const std::string& actor : actors)
                mTrace.line("    %s", actor.c_str());
        }
        mActors = actors;
        const std::vector<SentPacket> packets = mPeer.packets();
        for (; mPackets < packets.size(); ++mPackets) {
            // Packets whose bytes match no engine packet name are shown under the name the
            // connection recorded for them.
            const char* name = enginePacketName(packets[mPackets].bytes);
            mTrace.line("  sent %s: %s", name ? name : packets[mPackets].name.c_str(),
                        hexPacked(packets[mPackets].bytes).c_str());
        }
    }
    // Counts exact matches over the whole run, not those of the current room. The driver loop
    // compares the result with the room index for that reason.
    size_t count(const char* name) const
    {
        const std::vector<std::string> events = mFlow.events();
        return static_cast<size_t>(std::count(events.begin(), events.end(), std::string(name)));
    }
    // The hero indicators refresh every frame; the rest is kept.
    static void present(void* self, const char* line)
    {
        if (!std::strstr(line, "v_Hero_Indicator"))
            static_cast<Recorder*>(self)->mPresentation.push_back(line);
    }

private:
    ScenarioTrace& mTrace;
    RogueFlowWorld& mFlow;
    const RecordingConnection& mPeer;
    std::string mRoom, mNamed;
    size_t mEvents = 0;
    size_t mPackets = 0;
    std::vector<std::string> mPresentation;
    size_t mPresented = 0;
    std::string mBuffs[2];
    float mTransitions[2] = {0.0f, 0.0f};
    std::vector<std::string> mActors;
};

void writeVariables(ScenarioTrace& trace, RogueFlowWorld& flow)
{
    for (const Variable& variable : kRoom)
        trace.line("  %s %s", variable.mpName, flow.levelText(variable.mKey).c_str());
}

// The buffs the flow applies through actions need their records.
void loadRecords()
{
    // Both host and client call this before foldBuffDefinitions, and must go on using the same
    // list, since the client receives the buffs the host applies.
    std::vector<TestBuff> buffs;
    for (const char* name :
         {"Buff_FailsafeTransition_WrongRoomMarker", "Buff_OnForceTransitionState", "Buff_HideHeroIndicator",
          "Buff_Cinematic_LockActor", "Buff_HidePlaque_Duration", "Buff_Invulnerability", "Buff_BoundaryLine_Entry",
          "Buff_BoundaryLine_Exit", "Buff_Rogue_Portal_Exit", "Buff_QueueRoomTransitionAbility",
          "Buff_QueueRoomTransitionAbilityAnimationMarker"})
        buffs.push_back({name, 0, 1, false, true});
    loadBuffDescriptors(buffs);
}

} // namespace

// Each pass of the loop steps the world, flushes the queued actions, records the result and then
// lets the driver react to the variables it reads. What the driver does therefore shows in the
// next frame's record, after its own "driver:" or "fixture:" line.
void runChapterRoad(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    RogueFlowWorld flow("Sewers", 1, S::GameRole::kHost, true);
    // Leaves before the server role, the player slot and the presentation sink are set, so this
    // path has none of them to undo.
    if (!flow.ready() || !useShippedChapter(flow.world(), "Sewers")) {
        trace.line("world not ready");
        return;
    }
    loadRecords();
    G::foldBuffDefinitions();
    // A fixed seed makes the spawn shuffles, and with them the recorded frames, repeat from run to
    // run.
    G::seedSpawnShuffles(7);
    SewersChapter chapter(flow);
    chapter.build();
    // The peer is connected before the heroes take their buffs: what those
    // buffs apply in turn reaches it as any later buff does.
    G::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "chapter-road");
    const std::vector<G::CActor*> made = chapter.addHeroes({"Buff_Zevrakin_LifetimeBuff", "Buff_Praxton_LifetimeBuff"});
    // A hero that could not be made becomes null rather than an index past the end; the recorder
    // accepts null for its statistic and for the actor list.
    G::CActor* const heroes[2] = {made.size() > 0 ? made[0] : nullptr, made.size() > 1 ? made[1] : nullptr};
    S::PlayerSlots::assign(heroes[0], 0);
    Recorder recorder(trace, flow, peer);
    // Set before the behaviours are instantiated, so that presentation lines from their very first
    // step are kept.
    G::PresentationLog::setSink(&Recorder::present, &recorder);
    RoomFlowDriver driver;

    trace.line("instantiate Rogue_ChapterController RogueTransitions Rogue_NarrativeControl");
    flow.instantiate("Rogue_ChapterController");
    flow.instantiate("RogueTransitions");
    flow.instantiate("Rogue_NarrativeControl");
    bool planned = false;
    // Each holds the index of the room in which its step was last done, so a step happens once per
    // room though its condition may hold for many frames. The start value -1 equals the default
    // index read while no room is set, which keeps these steps from running before the first room.
    int32_t announcedIn = -1, encountered = -1, collected = -1, approached = -1, left = -1;
    bool bossDown = false;
    const std::vector<S::PlannedRoom> plan = SewersChapter::plan();
    const int32_t last = static_cast<int32_t>(plan.size()) - 1;
    // The limit of 900 steps of 0.05 s, 45 s of game time, ends the run when the boss room's exits
    // never open.
    for (int frame = 1; frame <= 900; ++frame) {
        flow.frame(0.05f);
        G::ActionQueue::flush();
        // The flag keeps the plan to a single line, written on the first frame that finds chapter
        // 1 generated.
        if (!planned && flow.levelInt(S::RogueVar_CurrentGeneratedChapter, 0) == 1) {
            trace.line("%s", SewersChapter::generatedPlanLine().c_str());
            planned = true;
        }
        recorder.frame(frame, heroes);
        const int32_t index = flow.levelInt(S::kRogueVar_CurrentRoomSequenceIndex, -1);
        const int32_t state = flow.levelInt(S::kRogueVar_RoomState, -1);
        // An index outside the plan gives type 0, which matches none of the room types tested
        // below and avoids reading past the plan.
        const int32_t type = index >= 0 && index <= last ? plan[static_cast<size_t>(index)].mRoomType : 0;
        // The heroes arrive in the new room: its bounds announce them.
        if (announcedIn != index && flow.levelInt(S::kScriptVar_Transitions_CurrentRoom_ForceTransition, 0) == 1) {
            trace.line("fixture: both heroes step into %s", SewersChapter::boundsName(index));
            // The trace line comes first, so that events raised by stepping in are read after
            // their cause. Both heroes are sent in within the same frame.
            chapter.enterBounds(index, heroes[0]);
            chapter.enterBounds(index, heroes[1]);
            announcedIn = index;
        }
        // Rooms of type 3, 5 and 6 have an encounter to finish; other types pass this step by.
        if (state == 1 && encountered != index && (type == 3 || type == 5 || type == 6)) {
            // In the boss room the defeat is reported ahead of the completed encounter, both in
            // the same frame.
            if (type == 6 && !bossDown) {
                trace.line("driver: boss defeated");
                driver.bossDefeated();
                bossDown = true;
            }
            trace.line("driver: encounter complete");
            driver.encounterComplete();
            encountered = index;
        }
        // One "ClearComplete" is expected per room: at index 2 the count must exceed 2, so the
        // third event opens this step. The break room (type 4) and the last room are left out, as
        // no reward is collected there. The room state is read again because the encounter step
        // above ran after the earlier read.
        if (collected != index && recorder.count("ClearComplete") > static_cast<size_t>(index) && type != 4 &&
            index < last && flow.levelInt(S::kRogueVar_RoomState, -1) == 2) {
            trace.line("driver: reward collected");
            driver.rewardCollected();
            collected = index;
        }
        // In the break room this stands in for the encounter and the reward: the heroes enter the
        // approach volume once the room state is 3, and the portals that follow satisfy the exit
        // step below.
        if (type == 4 && approached != index && state == 3) {
            trace.line("fixture: hero 2 steps into the approach");
            chapter.enterApproach(heroes[1]);
            chapter.enterApproach(heroes[0]);
            approached = index;
        }
        // The ready flag alone is not enough: "ExitsComplete" must also have been raised more
        // often than the index, so at index 0 at least once.
        if (left != index && index < last && state == 3 && flow.levelInt(S::kRogueVar_ExitPortalsReady, 0) == 1 &&
            recorder.count("ExitsComplete") > static_cast<size_t>(index)) {
            trace.line("driver: portal taken");
            // Cleared before the portal is taken, so that a 1 left from this room is not read as
            // open exits in the next.
            flow.world().setLevelInt(S::kRogueVar_ExitPortalsReady, 0);
            driver.takePortal(1);
            left = index;
        }
        // The last room is never left through a portal; its open exits end the walk instead.
        if (index == last && state == 3 && flow.levelInt(S::kRogueVar_ExitPortalsReady, 0) == 1) {
            trace.line("the boss room's exits are open at frame %d", frame);
            break;
        }
    }
    // The sink points at the recorder, a local of this function, so it must be taken back before
    // the function returns.
    G::PresentationLog::setSink(nullptr, nullptr);
    trace.line("host variables");
    writeVariables(trace, flow);
    trace.line("peer received %zu packets", peer.count());
    // The slot and the server role outlive this function's world, so they are reset for whatever
    // runs next; otherwise the slot would keep pointing at a hero of this run.
    S::PlayerSlots::assign(nullptr, 0);
    G::setServer(false);
}

// Builds the host's level again under the client role and feeds it the recorded frames. No driver
// or recorder runs here: the room variables printed at the end come from the packets and the
// client's own steps.
void replayChapterRoad(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        RogueFlowWorld flow("Sewers", 1, S::GameRole::kClient, true);
        if (!flow.ready() || !useShippedChapter(flow.world(), "Sewers")) {
            trace.line("world not ready");
            return;
        }
        // The client's level as the host's: the rooms' markers, what they
        // spawn, the buffs' records and the two heroes under the host's ids,
        // so that the actors and buffs the host sends find their places.
        loadRecords();
        // Comes after loadRecords and before the heroes are made, in the same order as on the
        // host, so that their buffs find folded definitions.
        G::foldBuffDefinitions();
        SewersChapter chapter(flow);
        chapter.build();
        chapter.addHeroes({"Buff_Zevrakin_LifetimeBuff", "Buff_Praxton_LifetimeBuff"});
        becomeReplayClient();
        S::registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        // Switched on for the feed alone and off again before the results are printed.
        G::setNetworkedSession(true);
        // The client's clock runs with the host's, so that its buffs run out
        // when the host's do.
        own.feedWithHostClock(
            trace, frames, 0.05f,
            [&] {
                // The step must equal the 0.05 passed to the feed and the step of the host's loop;
                // with another length the client's buffs would run out at other times than the
                // host's. The second callback flushes queued actions without moving the clock.
                flow.frame(0.05f);
                G::ActionQueue::flush();
            },
            [] { G::ActionQueue::flush(); });
        G::setNetworkedSession(false);
        trace.line("client variables");
        writeVariables(trace, flow);
        trace.line("own connection received %zu packets", own.count());
    }
    // Runs once the inner block has ended the world and the connection. The router is shared, so
    // handlers left in it would still be there for the next scenario. The early return above skips
    // this, as it comes before the role is taken and the packets are registered.
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
