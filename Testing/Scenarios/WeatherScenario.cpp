// Room weather on a host with one remote peer ("weather"): two heroes walk a
// run of rooms whose planned weather and chapter chances are set, on the
// fake clock, with the draws of the lightning rolls injected and the log
// captured from level 1. Per room the move in is raised, entry 0.5 s later
// (and the boss fight in boss rooms 1 s after entry), the room is cleared
// 5 s after entry. Every frame of 0.1 s writes the weather variables that
// changed, the heroes' rain and lightning statistics, the level logics that
// run, the log lines, the announcements and the peer's frames in hex. The
// replay feeds the frames to a client world with the same actors, which ends
// with the same registered variables and sends nothing back.
#include "Client/App/GamePackets.h"
#include "Common/Actions/HudActions.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueWeather.h"
#include "Common/Behaviors/LevelLogic/LightningStorm.h"
#include "Common/Behaviors/LevelLogic/WeatherVisuals.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Tools/kivdata/DefinitionSource.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace W = Kiv::Solvane::RogueWeather;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Solvane::Testing::LifeCycleWorld;

// Length of one frame in seconds. The frame numbers in runWeather are counted in this unit, so
// changing it moves all the raised events.
constexpr float kStep = 0.1f;
constexpr const char* kMapName = "WeatherScenarioMap";

// The chapter's lightning chances: 0.5 in rain, 0.8 in heavy weather.
const std::string kChapterSource = std::string("object EncounterChapterMap ") + kMapName +
                                   "\nChanceWeather2 0.5\nChanceWeather3 0.8\nend\nobject AOE " +
                                   S::LightningStorm::kStrikeRecord + "\nElementBuff Buff_Strike\nend\n" +
                                   // The weather actor, built by the game's strict archetype.
                                   "object Actor *GenericActor*\nBodyScale 1\nend\n";

// Sets just the name and leaves the other fields at their defaults.
Kiv::Testing::TestActor plain(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

// One definition is enough for both heroes: spawnHeroes spawns "Hero" twice.
std::vector<Kiv::Testing::TestActor> actors() { return {plain("Hero")}; }

// weatherActors() finds the weather's actors by the stacks of this buff, so the name must match
// the one there.
const std::vector<std::string> kBuffs = {"Buff_WeatherVisualsController"};

// One row of the script. Type and weather go into the chapter plan through plannedRooms(); the
// other settings are applied by runWeather just before the room's first event.
struct Room {
    const char* mpName;
    int32_t mType;     // 3 combat, 4 break, 6 boss
    int32_t mWeather;  // the planned weather state
    bool mbStorms;     // the Portal of Storms
    int32_t mModeKind; // 8: a hub
    float mStoryVictory;
    // Must stay below 1, since 1.0 would become 2^31 and not fit an int. For example, 0.6499
    // becomes 1395649622.
    double mDraw;      // the roll's draw as a fraction of 2^31; < 0: none
    bool mbBossFight;
};

// The row's index is the room's sequence index. Rows two and three bracket the raised chance 0.5 x
// 1.3 = 0.65 with 0.6499 and 0.6501. In heavy weather 0.8 x 1.3 = 1.04 lies above any possible
// draw, so even 0.9999 is below it.
const Room kRooms[] = {
    {"light rain: no roll passes, nothing counted", 3, 1, false, 1, 0.0f, -1.0, false},
    {"rain, chance 0.5 raised by the Storms portal to 0.65, draw 0.6499", 3, 2, true, 1, 0.0f, 0.6499, false},
    {"rain with the portal, draw 0.6501", 3, 2, true, 1, 0.0f, 0.6501, false},
    {"heavy weather with the portal (0.8 x 1.3), draw 0.9999", 3, 3, true, 1, 0.0f, 0.9999, false},
    {"heavy weather again, draw 0.5", 3, 3, true, 1, 0.0f, 0.5, false},
    {"a break room", 4, 0, true, 1, 0.0f, -1.0, false},
    {"a boss room with the portal before the story victory", 6, 0, true, 1, 0.0f, -1.0, true},
    {"a boss room with the portal after the story victory", 6, 0, true, 1, 1.0f, -1.0, true},
    {"a hub's room", 3, 2, false, 8, 1.0f, -1.0, false},
};

// The roll's draws, handed out one after another; 0 when none is left.
std::deque<int>& draws()
{
    // Function-local so that nextDraw(), a plain function without captured state, and runWeather
    // share one queue.
    static std::deque<int> queue;
    return queue;
}
// Matches the signature of the random source hook, which takes a function pointer. It is installed
// for the host run and removed after the last room.
int nextDraw()
{
    // Rooms without a planned draw, and any roll beyond the planned one, get 0, the lowest
    // possible draw, instead of a value that changes from run to run.
    if (draws().empty())
        return 0;
    const int draw = draws().front();
    draws().pop_front();
    return draw;
}

struct Variable {
    const char* mpName;
    uint32_t mKey;
};
// Registered: their writes reach the peer.
const Variable kRegistered[] = {
    {"weather", S::kRogueVar_CurrentRoomWeather},
    {"lastWeather", S::kRogueVar_LastRoomWeather},
    {"lightning", S::kRogueVar_CurrentRoomLightning},
    {"lastLightning", S::kRogueVar_LastRoomLightning},
};

// Hashes can't be turned back into text, so the known names are hashed and compared. A logic not
// listed here prints as "other".
const char* logicName(uint32_t hash)
{
    for (const char* name : {"RogueWeather", "RogueWeather_LightningStorm_Default", "AnnouncementAfterDelay_StormStart",
                             "AnnouncementAfterDelay_StormEnd"})
        if (hashFnv1a(name) == hash)
            return name;
    return "other";
}

// The level logics that run, in component order.
std::string logicsOf(Kiv::Gameplay::Component* level)
{
    Kiv::Gameplay::Component* found[16] = {};
    // A null level counts as no children and gives an empty text. At most 16 logics are listed.
    const uint32_t count = level ? level->findChildrenOfType(found, 16, Kiv::Gameplay::CLevelLogic::sTypeIndex) : 0;
    std::string text;
    // Logics already marked for destruction are left out, so one that has ended vanishes from the
    // trace even while its component still exists.
    for (uint32_t i = 0; i < count; ++i)
        if (!found[i]->isPendingDestroy())
            text += std::string(" ") + logicName(Kiv::Gameplay::getSlotTag(found[i]));
    return text;
}

// A missing hero or a hero without CPlayerInfo reads as 0, so the trace can be written in any
// state of the world.
float statOf(CActor* hero, uint32_t stat)
{
    const S::CPlayerInfo* info = hero ? Kiv::Gameplay::findChild<S::CPlayerInfo>(hero) : nullptr;
    return info ? info->mRunStats.getValue(stat, 0) : 0.0f;
}

// The level with its centre locator and the game mode over the given bytes.
struct Stage {
    Kiv::Gameplay::Component* mpLevel = nullptr;
    S::CGameMode* mpMode = nullptr;
    // Backing memory of the game mode record; mpMode is given its address. The vector must not be
    // resized, and the stage has to live as long as the mode is read.
    std::vector<uint8_t> mModeBytes = std::vector<uint8_t>(S::GameModeLayout::kSize, 0);
    // Kept in the stage because the definition pool is loaded from a pointer into this string.
    std::string mBlob;

    bool ready() const { return mpLevel && mpMode; }
    // Writes the kind in place as four little-endian bytes, so the running mode sees the new kind
    // without being rebuilt. Kind 8 becomes 08 00 00 00.
    void setModeKind(int32_t kind)
    {
        Kiv::Base::writeU32(mModeBytes.data() + S::GameModeLayout::kModeKind, static_cast<uint32_t>(kind));
    }
};

// Builds in order of dependence: definitions, level, logic registry, session, locator, mode. It
// returns false at the first failure and leaves what was made so far to the caller's world.
bool buildStage(Stage& stage)
{
    using namespace Kiv::Gameplay;
    std::string error;
    if (!Kiv::Tools::compileDefinitions(kChapterSource, "weather", 0, stage.mBlob, error))
        return false;
    DefinitionPools* pools = getDefinitionPools();
    if (!pools || !pools->pool(0) || !pools->pool(0)->loadBlob(stage.mBlob.data(), stage.mBlob.size()))
        return false;
    // The world's level, if it has one already: the blocks use the first.
    stage.mpLevel = CLevel::findLive();
    // A second level would be passed over by code that looks up the first live one, so a new one
    // is spawned just when none exists.
    if (!stage.mpLevel)
        stage.mpLevel = spawnComponent(CLevel::sTypeIndex, nullptr);
    // Has to come before startLogic, which names a logic by the hash of its definition.
    LevelLogicDefinitionRegistry::registerAll();
    auto* level = componentAs<CLevel>(stage.mpLevel);
    // Spawned actors join the session's level.
    auto* session = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
    if (!session || !level)
        return false;
    // Done before spawnHeroes runs, because actors take their level from the session when they
    // spawn.
    session->setLevel(level);
    CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators)
        return false;
    // An identity rotation with the translation in the last row. The centre is at (4, 0, -2), away
    // from the origin and from both heroes, so an actor placed at the centre can be told apart by
    // its position.
    const Kiv::Math::Matrix4 centre{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 0, -2, 1}};
    locators->setLocator(W::kLevelCenter, centre, 0, true);
    const char* map = kMapName;
    // The record field holds a pointer to the name, not its characters, so the pointer's own bytes
    // are copied. kMapName is a literal and stays valid for the whole run; memcpy avoids a typed
    // write into a byte buffer.
    std::memcpy(stage.mModeBytes.data() + S::GameModeLayout::kChapterMap, &map, sizeof map);
    stage.setModeKind(1);
    stage.mpMode = componentAs<S::CGameMode>(spawnComponent(S::CGameMode::sTypeIndex, nullptr));
    if (stage.mpMode)
        stage.mpMode->mMode = S::GameModeDefinition(stage.mModeBytes.data());
    return stage.ready();
}

// The two heroes, spawned in one order on host and client so their ids match.
bool spawnHeroes(LifeCycleWorld& world, CActor* (&heroes)[2])
{
    const Kiv::Math::Vector3 at[2] = {{0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 4.0f}};
    for (int i = 0; i < 2; ++i) {
        heroes[i] = world.spawn("Hero", at[i], 1);
        // CPlayerInfo carries the run statistics that statOf() reads; without it the counts would
        // print as 0 and look like a weather that never counts.
        if (!heroes[i] || !Kiv::Gameplay::createComponent(heroes[i], S::CPlayerInfo::sTypeIndex))
            return false;
        Kiv::Gameplay::changeWorldFlags(heroes[i], 0x1 | 0x20 | 0x20000, true);
        world.apply(heroes[i], "Buff_Vonnel");
    }
    return true;
}

// The plan is static and shared across scenarios. Both entry points clear it at the start and on
// each way out, so no rooms leak in or out.
void clearPlan()
{
    S::GameStatics::chapterPlan().mRooms.clear();
    S::GameStatics::chapterPlan().mRoomSequence.clear();
}

std::vector<S::PlannedRoom> plannedRooms()
{
    std::vector<S::PlannedRoom> rooms;
    int32_t id = 1;
    for (const Room& room : kRooms) {
        S::PlannedRoom entry;
        // Ids start at 1 while the sequence index starts at 0: the row at index 1 gets id 2.
        entry.mRoomId = id++;
        entry.mRoomType = room.mType;
        entry.mWeatherState = room.mWeather;
        rooms.push_back(entry);
    }
    return rooms;
}

// Collects what changed during one frame and prints it under a single time stamp. It keeps the
// last printed state of each item, so it must see each frame exactly once and in order.
class Recorder {
public:
    Recorder(ScenarioTrace& trace, Kiv::Gameplay::Component* level, CActor* const (&heroes)[2],
             const RecordingConnection& peer)
        : mTrace(trace), mpLevel(level), mHeroes{heroes[0], heroes[1]}, mPeer(peer)
    {
        // The dash is a starting value that differs from a real number's text, so the first frame
        // prints the variables that have one.
        for (std::string& value : mValues)
            value = "-";
        // The bus keeps this raw pointer. The destructor unsubscribes and copying is deleted so
        // that no stale address is left there.
        Kiv::Base::gGameEventBus.subscribe(this, S::kOnAnnouncement, &onAnnouncement);
    }
    ~Recorder() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Called straight after world.frame(). The lines are gathered first and printed at the end,
    // because the time header is wanted just when at least one line exists.
    void frame()
    {
        std::vector<std::string> lines;
        std::string line;
        for (size_t i = 0; i < std::size(kRegistered); ++i) {
            const std::string value = liveLevelText(kRegistered[i].mKey);
            if (value != mValues[i])
                line += std::string(" ") + kRegistered[i].mpName + "=" + value;
            mValues[i] = value;
        }
        if (!line.empty())
            lines.push_back("  variables:" + line);
        for (int i = 0; i < 2; ++i) {
            char text[96];
            std::snprintf(text, sizeof text, "lightning rooms %.0f rain rooms %.0f",
                          double(statOf(mHeroes[i], W::kStatRoomsWithLightning)),
                          double(statOf(mHeroes[i], W::kStatRoomsWithRain)));
            // mStats starts empty, so both heroes are printed in the first frame and afterwards
            // when their text changes.
            if (mStats[i] != text)
                lines.push_back("  hero " + std::to_string(i + 1) + " " + text);
            mStats[i] = text;
        }
        const std::string logics = logicsOf(mpLevel);
        // When the last logic ends the text becomes empty, which also counts as a change and
        // prints "logics:" with nothing after it.
        if (logics != mLogics)
            lines.push_back("  logics:" + logics);
        mLogics = logics;
        for (const LoggedMessage& message : mLog.messages()) {
            // The capture takes all levels; those below info are dropped here, at printing.
            if (message.level < Kiv::Base::kLogInfo)
                continue;
            std::string text;
            // A line break inside a message becomes a bar, so "a" and "b" on two lines print as
            // "a|b" and one message stays one trace line.
            for (char c : message.text)
                text += c == '\n' ? '|' : c;
            lines.push_back("  log " + std::to_string(int(message.level)) + ": " + text);
        }
        // Emptied each frame, so the next frame lists new messages alone.
        mLog.clear();
        for (const std::string& heard : mHeard)
            lines.push_back("  " + heard);
        mHeard.clear();
        const std::vector<SentPacket> packets = mPeer.packets();
        // mPackets counts the packets already printed. If it is 3 and the connection now holds 5,
        // the packets at index 3 and 4 are printed and it ends at 5.
        for (; mPackets < packets.size(); ++mPackets) {
            // The name read from the packet's bytes is preferred; the name the connection recorded
            // is the fallback when the bytes give none.
            const char* name = enginePacketName(packets[mPackets].bytes);
            lines.push_back(std::string("  sent ") + (name ? name : packets[mPackets].name.c_str()) + ": " +
                            hexPacked(packets[mPackets].bytes));
        }
        // A quiet frame prints nothing at all, not even its time.
        if (lines.empty())
            return;
        mTrace.line("at %.1f s", double(Kiv::Gameplay::getWorldTime()));
        for (const std::string& text : lines)
            mTrace.line("%s", text.c_str());
    }

private:
    // Static because the bus calls a plain function; self is the pointer passed to subscribe. It
    // stores the text and leaves printing to frame(), so the announcement appears under the time
    // of its frame.
    static void onAnnouncement(void* self, uint32_t id, CActor*, CActor*, int8_t, uint32_t, uint32_t, uint32_t, uint8_t)
    {
        const char* name = id == hashFnv1a("Storm_Started") ? "Storm_Started"
                           : id == hashFnv1a("Storm_Subsided") ? "Storm_Subsided"
                                                                : "other";
        static_cast<Recorder*>(self)->mHeard.push_back(std::string("announced ") + name);
    }

    ScenarioTrace& mTrace;
    Kiv::Gameplay::Component* mpLevel;
    CActor* mHeroes[2];
    // Held by reference, so the connection must outlive the recorder. runWeather declares the peer
    // first for this.
    const RecordingConnection& mPeer;
    LogCapture mLog{LogCapture::kAllLevels};
    std::string mValues[std::size(kRegistered)];
    std::string mStats[2];
    std::string mLogics;
    std::vector<std::string> mHeard;
    size_t mPackets = 0;
};

// A failed creation is not reported here; it shows in the trace as a missing entry in the logics
// line.
void startLogic(Kiv::Gameplay::Component* level, const char* definition)
{
    using namespace Kiv::Gameplay;
    auto* logic = componentAs<CLevelLogic>(createComponent(level, CLevelLogic::sTypeIndex));
    if (logic)
        logic->start(nullptr, hashFnv1a(definition));
}

// The trace line is written before the event fires, so that whatever the handlers cause is printed
// below it.
void raise(ScenarioTrace& trace, const char* name, uint32_t event)
{
    trace.line("raise %s", name);
    Kiv::Gameplay::LevelEventArgs arguments;
    Kiv::Gameplay::CLevelLogic::fireOnAll(event, &arguments);
}

// The actors that carry the weather presentation buff, with where they stand.
std::string weatherActors()
{
    Kiv::Gameplay::Component* found[32] = {};
    const uint32_t count = Kiv::Gameplay::enumerateComponents(found, 32, CActor::sTypeIndex, false);
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        auto* actor = Kiv::Gameplay::componentAs<CActor>(found[i]);
        // An actor without stacks of the buff, such as a hero, is skipped.
        if (!actor || Kiv::Gameplay::getBuffStacks(actor, hashFnv1a("Buff_WeatherVisualsController")) <= 0)
            continue;
        const Kiv::Math::Vector3 at = actor->getPosition();
        char line[64];
        std::snprintf(line, sizeof line, " (%.1f, %.1f, %.1f)", double(at.x), double(at.y), double(at.z));
        text += line;
    }
    // The result starts with a space in both cases, because the caller prints it directly after
    // "at".
    return text.empty() ? " none" : text;
}

// Host and client both end with this function, so their final states appear in the same form and
// can be compared line by line.
void writeEnd(ScenarioTrace& trace, CActor* const (&heroes)[2])
{
    trace.line("  weather actors at%s", weatherActors().c_str());
    for (const Variable& variable : kRegistered)
        trace.line("  %s %s", variable.mpName, liveLevelText(variable.mKey).c_str());
    for (int i = 0; i < 2; ++i)
        trace.line("  hero %d lightning rooms %.0f rain rooms %.0f", i + 1,
                   double(statOf(heroes[i], W::kStatRoomsWithLightning)),
                   double(statOf(heroes[i], W::kStatRoomsWithRain)));
}

// Links the weather's definitions into this program.
bool linkWeather()
{
    // The callers ignore the result. What counts is that the calls refer to the weather and storm
    // code, which makes the linker keep those units and the definitions they register.
    return W::presentationSeconds(3) > 0.0 && S::LightningStorm::stormValues(false, false, false).mFarInterval > 0.0f;
}

} // namespace

void runWeather(ScenarioTrace& trace)
{
    linkWeather();
    clearPlan();
    LifeCycleWorld world(actors(), kBuffs);
    Stage stage;
    CActor* heroes[2] = {nullptr, nullptr};
    // The order of the tests matters: heroes are spawned after the stage, since the session needs
    // its level by then. A failure skips the rest and still clears the plan.
    if (!world.ready() || !buildStage(stage) || !spawnHeroes(world, heroes)) {
        trace.line("world not ready");
        clearPlan();
        return;
    }
    // Statistics left by an earlier scenario would otherwise count in the rooms that depend on the
    // story victory.
    S::GameStateRecord::instance()->mLifetime.mStats.clear();
    S::GameStatics::chapterPlan().mRooms = plannedRooms();
    setLiveLevelInt(S::kRogueVar_CurrentRoomSequenceIndex, 0);
    // From here on rolls take their draws from the queue. There is no return between this and the
    // reset below, so the injected source can't outlive the run.
    Kiv::Base::setRandomSource(&nextDraw);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "weather");
    // The first hero is the host's own, the second the peer's.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(heroes[0], 0, 0);
    Kiv::Gameplay::changeWorldFlags(heroes[0], Kiv::Gameplay::kActorFlagLocalPlayer, true);
    Kiv::Gameplay::PeerInfo remote;
    // The second hero's world id makes it the remote player's actor; the first stays the host's
    // own.
    remote.mActor = Kiv::Gameplay::getWorldId(heroes[1]);
    Kiv::Gameplay::PeerInfoManager::addPeer(peer.id(), remote);
    // Starts counting packets at 0, so packets sent when the peer was added are printed with the
    // first frame.
    Recorder recorder(trace, stage.mpLevel, heroes, peer);
    trace.line("start RogueWeather");
    startLogic(stage.mpLevel, "RogueWeather");
    world.frame(kStep);
    recorder.frame();
    for (size_t index = 0; index < std::size(kRooms); ++index) {
        const Room& room = kRooms[index];
        trace.line("room %zu: %s (type %d, weather %d)", index + 1, room.mpName, room.mType, room.mWeather);
        // All inputs of the room are in place before the first event is raised, because its
        // handlers may read them during the raise itself.
        setLiveLevelInt(S::kRogueVar_CurrentRoomSequenceIndex, int32_t(index));
        setLiveLevelInt(S::kRogueVar_HasActivated_Shimmering_Storms, room.mbStorms ? 1 : 0);
        stage.setModeKind(room.mModeKind);
        S::GameStateRecord::instance()->mLifetime.mStats.setValue(W::kStatStoryVictory, 0, room.mStoryVictory);
        // A draw the previous room never used must not be taken by this one.
        draws().clear();
        if (room.mDraw >= 0.0)
            draws().push_back(static_cast<int>(room.mDraw * 2147483648.0));
        raise(trace, "RogueEvent_OnRoomTransitionInStart", S::RoomEvents::RogueEvent_OnRoomTransitionInStart);
        // Sixty frames are 6 s per room. Events are raised before the frame's step, so they take
        // effect in that same frame.
        for (int frame = 1; frame <= 60; ++frame) {
            // Five steps have passed since the move in: 5 x 0.1 = 0.5 s.
            if (frame == 6)
                raise(trace, "RogueEvent_OnRoomEnterStart", S::RoomEvents::RogueEvent_OnRoomEnterStart);
            // Ten frames after entry, which is 1 s.
            if (frame == 16 && room.mbBossFight)
                raise(trace, "LogicEvent_OnBossFightStart", W::kBossFightStart);
            // Fifty frames after entry, which is 5 s. Five frames remain, so the next room starts
            // 0.5 s after the clear event.
            if (frame == 56)
                raise(trace, "RogueEvent_OnRoomClearComplete", S::RoomEvents::RogueEvent_OnRoomClearComplete);
            world.frame(kStep);
            recorder.frame();
        }
    }
    Kiv::Base::setRandomSource(nullptr);
    // The peer entry goes before the local connection it is keyed by. The end state is read from
    // the host's own world and doesn't need the peer.
    Kiv::Gameplay::PeerInfoManager::removeAll();
    trace.line("host end");
    writeEnd(trace, heroes);
    trace.line("peer received %zu packets", peer.count());
    clearPlan();
}

// Repeats the host's setup without planning rooms or starting the logic, so the weather state at
// the end comes from the frames. The inner block destroys the world before the handlers and roles
// are reset.
void replayWeather(ScenarioTrace& trace, const std::string& frames)
{
    linkWeather();
    clearPlan();
    {
        LifeCycleWorld world(actors(), kBuffs, false);
        becomeReplayClient();
        Stage stage;
        CActor* heroes[2] = {nullptr, nullptr};
        // The same calls in the same order as on the host, since the frames refer to the actors by
        // world id.
        if (!world.ready() || !buildStage(stage) || !spawnHeroes(world, heroes)) {
            trace.line("world not ready");
        } else {
            // A networked peer that simulates none of the host's actors: it
            // shows what it is sent and sends nothing back.
            Kiv::Gameplay::setNetworkedSession(true);
            // Must come before the feed: without the registered packet types the recorded frames
            // could not be read.
            S::registerGamePackets();
            RecordingConnection own;
            trace.line("client world");
            // Applies the actions that the frames queued, so their effects are there before more
            // frames or the final state are looked at.
            own.feed(trace, frames, [] { Kiv::Gameplay::ActionQueue::flush(); });
            trace.line("client end");
            writeEnd(trace, heroes);
            trace.line("own connection received %zu packets", own.count());
            // Normally there is nothing to list. If the client did send something, its name and
            // bytes show here what it was.
            for (const SentPacket& packet : own.packets()) {
                const char* name = enginePacketName(packet.bytes);
                trace.line("  %s: %s", name ? name : packet.name.c_str(), hexPacked(packet.bytes).c_str());
            }
        }
    }
    // Placed after the block so that it runs whether or not the world could be built; router,
    // session flag and role are process-wide.
    Kiv::Gameplay::PacketRouter::instance().unregisterAll();
    Kiv::Gameplay::setNetworkedSession(false);
    Kiv::Gameplay::setClient(false);
    clearPlan();
}

} // namespace Kiv::Testing
