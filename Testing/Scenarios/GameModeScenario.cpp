// A match comes alive on a host with one remote peer: the game mode is
// created (level, teams, keeper, level logics, camps), two players of a
// foreign team take a capture point, pings, a pet, an accessory and music
// reach the peer, and the match player actions send their frames. The host
// prints every frame in hex and checks it against its layout; the replay
// peer creates the same level and teams (no keeper, no level logics) and
// follows the capture, the pings, the pet, the accessory and the music.
#include "Client/App/GamePackets.h"
#include "Common/Actions/ActorStateActions.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Actions/PingPetActions.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Components/CDidoStrategy.h"
#include "Common/Components/CPet.h"
#include "Common/Components/CSpawnCamp.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/GameModeFixture.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::ActionQueue;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::Component;

// The listener callbacks are static and get no trace of their own, so they print through this
// pointer. Both entry points set it before they call listen() and clear it after their world is
// gone; a callback outside that span would have nothing to print to.
ScenarioTrace* gpTrace = nullptr;

// The cast gives printf's %llx exactly the type it expects, since uint64_t is plain unsigned long
// on some platforms.
unsigned long long hex(uint64_t value) { return static_cast<unsigned long long>(value); }

// Walks the sibling chain of direct children only and keeps those that componentAs accepts as T,
// in chain order. A null parent gives an empty list, so callers need no check of their own.
template <class T>
std::vector<T*> childrenOf(const Component* parent)
{
    std::vector<T*> out;
    for (Component* child = parent ? parent->firstChild() : nullptr; child; child = child->nextSibling())
        if (auto* typed = Kiv::Gameplay::componentAs<T>(child))
            out.push_back(typed);
    return out;
}

// The game events both sides print.
struct Listener {
    static void levelCreated(void*, const uint32_t* definitionId)
    {
        gpTrace->line("  event level-created definition %08x", definitionId ? *definitionId : 0u);
    }
    static void gameModeCreated(void*) { gpTrace->line("  event game-mode-created"); }
    // An actor that is null prints as "none". The string from nameOf lives until the whole line()
    // call has ended, so its c_str() stays valid while it is printed.
    static void ping(void*, CActor* actor, uint8_t kind, uint8_t team, const Kiv::Math::Vector3* at, float lifetime,
                     uint8_t extra)
    {
        gpTrace->line("  event ping actor %s kind %u team %u at %.3f %.3f %.3f lifetime %.2f extra %u",
                      actor ? gpTrace->nameOf(actor).c_str() : "none", kind, team, at->x, at->y, at->z, lifetime,
                      extra);
    }
    static void accessory(void*, CActor* created)
    {
        gpTrace->line("  event accessory-created %012llx", hex(Kiv::Gameplay::getWorldId(created)));
    }
    static void music(void*, uint8_t command, float a, float b, const char* name, int8_t parameter)
    {
        gpTrace->line("  event music command %u a %.6g b %.6g name \"%s\" parameter %d", command, a, b, name,
                      parameter);
    }
    static void ready(void*, const char* uuid) { gpTrace->line("  event player-ready \"%s\"", uuid); }
    // The team travels in the event's second actor reference. It prints -1 when there are no
    // arguments, the reference no longer resolves, or it resolves to something other than a CTeam.
    static void levelEvent(Kiv::Gameplay::LocalEventHandler*, Component*, uint32_t*, void* argument)
    {
        auto* args = static_cast<Kiv::Gameplay::LevelEventArgs*>(argument);
        auto* team = args ? Kiv::Gameplay::componentAs<Kiv::Gameplay::CTeam>(args->mActorB.resolve()) : nullptr;
        gpTrace->line("  level event, team %d", team ? int(team->mTeam) : -1);
    }
};
// The object holds no state; its address is the key under which listen() subscribes and under
// which both entry points later call unsubscribeAll.
Listener gListener;

// The bus is global and outlives a single run, so each call here needs a matching
// unsubscribeAll(&gListener) before the run ends.
void listen()
{
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(&gListener, ActionGameModeCreate::kOnLevelCreated, &Listener::levelCreated);
    bus.subscribe(&gListener, ActionGameModeCreate::kOnGameModeCreated, &Listener::gameModeCreated);
    bus.subscribe(&gListener, kOnPing, &Listener::ping);
    bus.subscribe(&gListener, ActionHeroAccessoryCreate::kOnHeroAccessoryCreated, &Listener::accessory);
    bus.subscribe(&gListener, kOnControlMusic, &Listener::music);
    bus.subscribe(&gListener, ActionNotifyPlayerReady::kOnPlayerReady, &Listener::ready);
}

// One expected field of a packet: offset, width and value.
struct Field {
    // Counted from the start of the frame, whose first two bytes are the packet id; the first
    // payload byte is therefore at 2.
    uint32_t at;
    uint32_t width;
    uint64_t value;
};

// Assembles the field with its lowest byte first: the bytes a0 00 read with width 2 give 160.
// Bytes past the end of the frame count as zero instead of being read, so a short frame shows up
// as a wrong value or size. The width must not exceed 8, or the shift would leave the 64 bits.
uint64_t read(const std::vector<uint8_t>& bytes, const Field& field)
{
    uint64_t value = 0;
    for (uint32_t i = 0; i < field.width && field.at + i < bytes.size(); ++i)
        value |= uint64_t(bytes[field.at + i]) << (8 * i);
    return value;
}

// Gives the raw bits of a float so that it can stand as the value of a 4-byte field: 2.5f becomes
// 0x40200000. The comparison is then exact, with no tolerance.
uint64_t bitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Prints the frames sent since the last call; the ones named in `layouts`
// are checked against their size and fields.
class FrameCheck {
public:
    FrameCheck(ScenarioTrace& trace, RecordingConnection& link) : mTrace(trace), mLink(link) {}

    // Layouts are met strictly in order. The first field of each must be the packet id at offset 0
    // with width 2, because its value alone decides whether a frame belongs to the layout. Since
    // only the next layout is compared, one that never turns up also holds back those behind it,
    // and the closing count reports them together.
    void expect(const std::vector<std::pair<uint32_t, std::vector<Field>>>& layouts)
    {
        const std::vector<SentPacket> sent = mLink.packets();
        size_t next = 0;
        // packets() gives the whole history of the connection, so the loop starts at the first
        // frame that earlier calls have not handled.
        for (size_t i = mSeen; i < sent.size(); ++i) {
            const std::vector<uint8_t>& bytes = sent[i].bytes;
            mTrace.line("  sent %s %zu bytes %s", sent[i].name.c_str(), bytes.size(), hexPacked(bytes).c_str());
            // A frame with another id is printed and passed over without a mismatch, so a step may
            // send more than its layouts name.
            if (next >= layouts.size() || read(bytes, {0, 2, 0}) != layouts[next].second.front().value)
                continue;
            // A wrong size does not end the check; the fields are still compared, which is
            // possible because read() stops at the end of the bytes.
            if (bytes.size() != layouts[next].first)
                mTrace.line("  MISMATCH: size %zu, layout %u", bytes.size(), layouts[next].first);
            for (const Field& field : layouts[next].second)
                if (read(bytes, field) != field.value)
                    mTrace.line("  MISMATCH at %u: %llx, layout %llx", field.at, hex(read(bytes, field)),
                                hex(field.value));
            // The layout counts as met once its id was seen, even if its size or fields differed;
            // those have their own mismatch lines.
            ++next;
        }
        if (next != layouts.size())
            mTrace.line("  MISMATCH: %zu of %zu layouts met", next, layouts.size());
        // Set even after mismatches, so one failing step does not shift the frames of the next.
        mSeen = sent.size();
    }

private:
    ScenarioTrace& mTrace;
    RecordingConnection& mLink;
    size_t mSeen = 0;
};

// One shared default fixture: loadDesign() writes the mode under this name and runSteps() hashes
// the same name to ask for it, so the two cannot drift apart.
const GameModeFixture& modeFixture()
{
    static const GameModeFixture fixture;
    return fixture;
}

// The design data both processes load: the game mode and its level, the
// capture point and the actors its capture spawns.
bool loadDesign()
{
    DesignImage image;
    writeGameMode(image, modeFixture());
    // The radius is what puts the players of Scene on the point: it stands at the origin and they
    // stand 1 and about 1.41 away, inside 3.0.
    const uint32_t point = image.record(CapturePointLayout::kSize);
    image.f32(point + CapturePointLayout::kRadius, 3.0f);
    image.f32(point + CapturePointLayout::kAmountToCapture, 0.45f);
    image.text(point + CapturePointLayout::kAnnouncement, "Ann_PointTaken");
    image.text(point + CapturePointLayout::kCaptureAbility, "Ability_Claim");
    // The two spawn names are those of actor records written by the loop below; a renamed record
    // has to be renamed here as well.
    image.text(point + CapturePointLayout::kFirstSpawn, "Spawn_Banner");
    image.text(point + CapturePointLayout::kSecondSpawn, "Spawn_Guard");
    image.symbol(point, "CapturePoint", "Point_Mill");
    for (const char* name : {"Spawn_Banner", "Spawn_Guard", "Pet_Drone"}) {
        Kiv::Solvane::Testing::ActorFixture actor;
        actor.name = name;
        Kiv::Solvane::Testing::writeActor(image, actor);
    }
    return image.load();
}

// The actors both processes build in the same order, so that they get the
// same world ids: two players of team 2, a pet and the capture point of
// team 1.
struct Scene {
    // Plain pointers that Scene never deletes; they are valid only while the world lives and only
    // after build() has returned true.
    CActor* players[2] = {};
    CActor* pet = nullptr;
    CActor* point = nullptr;
    CCapturePoint* capture = nullptr;

    // The order of the spawns is part of the contract between host and replay: recorded frames
    // name actors by world id, so a spawn added, removed or moved here must happen on both sides.
    // It gives up at the first player that fails and checks pet and point together.
    bool build(Kiv::Solvane::Testing::ArchetypeWorld& world, ScenarioTrace& trace)
    {
        for (uint32_t i = 0; i < 2; ++i) {
            players[i] = Kiv::Gameplay::componentAs<CActor>(
                Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
            if (!players[i])
                return false;
            // Mira stands at (0, 0, 1) and Oren at (1, 0, 1), both facing along +z.
            players[i]->setTransformFromFacing({float(i), 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f});
            players[i]->mTeam = 2;
            Kiv::Gameplay::changeWorldFlags(players[i], 1 | 0x20 | 0x20000 | 0x40000, true);
            trace.setName(players[i], i == 0 ? "Mira" : "Oren");
        }
        pet = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
        // The hash is taken from the symbol name that loadDesign() gives the capture point record,
        // which is how the spawned actor finds its radius and amount.
        const Kiv::Gameplay::ActorSpawnParams params{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hashFnv1a("Point_Mill")};
        point = Kiv::Gameplay::componentAs<CActor>(world.spawn(Archetype::kCapturePoint, &params));
        // With no point there is no capture component either, so the check of capture below covers
        // both failures.
        capture = point ? Kiv::Gameplay::findChild<CCapturePoint>(point) : nullptr;
        if (!pet || !capture)
            return false;
        trace.setName(pet, "Drone");
        trace.setName(point, "Mill");
        // The point starts on team 1 and the players are on team 2, which makes their presence a
        // capture and not a defence.
        point->mTeam = 1;
        Kiv::Gameplay::changeWorldFlags(point, 0x20 | 0x20000, true);
        // Printed on both sides, so that a difference in the ids is visible at the top of the two
        // traces before any frame is applied.
        trace.line("Mira %012llx Oren %012llx Drone %012llx Mill %012llx", hex(Kiv::Gameplay::getWorldId(players[0])),
                   hex(Kiv::Gameplay::getWorldId(players[1])), hex(Kiv::Gameplay::getWorldId(pet)),
                   hex(Kiv::Gameplay::getWorldId(point)));
        return true;
    }
};

// Copes with a missing session or level by printing "none", because it is called right after the
// creation action, before anyone has checked that it worked.
void dumpMatch(ScenarioTrace& trace, Kiv::Gameplay::CGameSession* session)
{
    Kiv::Gameplay::CLevel* level = session ? session->getLevel() : nullptr;
    if (!level) {
        trace.line("  level: none");
        return;
    }
    trace.line("  level %08x world id %012llx", level->mLevelId, hex(Kiv::Gameplay::getWorldId(level)));
    // Looks beyond the fixture's two teams; numbers without a team print nothing, so an unexpected
    // extra team would appear in the trace.
    for (uint32_t team = 0; team < 4; ++team)
        if (Kiv::Gameplay::CTeam* found = Kiv::Gameplay::CTeam::findByTeam(int32_t(team)))
            trace.line("  team %u script memory %zu", team, childrenOf<Kiv::Gameplay::CScriptMemory>(found).size());
    // A replay peer has no keeper and takes the first branch. On the host only the first keeper is
    // printed.
    const std::vector<CDidoStrategy*> keepers = childrenOf<CDidoStrategy>(session);
    if (keepers.empty()) {
        trace.line("  keeper: none");
    } else {
        const CDidoStrategy& keeper = *keepers[0];
        trace.line("  keeper settings %u %u %u minBots %d extraPlayers %d teamMode %u playerTeam %u", keeper.mSettings[0],
                   keeper.mSettings[1], keeper.mSettings[2], keeper.mMinBots, keeper.mExtraPlayers, keeper.mTeamMode,
                   keeper.mPlayerTeam);
    }
    trace.line("  slot 0 team %u", Kiv::Gameplay::ActorHelpers::getLocalTeam());
    trace.line("  level logics %zu", childrenOf<Kiv::Gameplay::CLevelLogic>(level).size());
    for (CSpawnCamp* camp : childrenOf<CSpawnCamp>(level)) {
        auto* timer = static_cast<Kiv::Gameplay::CTimer*>(camp->mSpawnTimer.resolve());
        // The timer counts in milliseconds, so 2000 prints as 2.00 s; a camp whose timer reference
        // does not resolve prints -1.00.
        trace.line("  camp at %.1f %.1f timer %.2f s", camp->mPosition.x, camp->mPosition.z,
                   timer ? timer->mRemainingMs / 1000.0f : -1.0f);
    }
}

// Prints the owner from the actor and the rest from its capture component, so a change that
// reached only one of them can be seen.
void dumpPoint(ScenarioTrace& trace, const Scene& scene)
{
    trace.line("  point team %u capturing %d progress %.3f fraction %.3f announced %u active %u", scene.point->mTeam,
               scene.capture->getCapturingTeam(), scene.capture->getProgress(), scene.capture->getProgressFraction(),
               scene.capture->mbProgressAnnounced, scene.capture->mbActive);
}

// Each stage executes its actions and then calls expect(), which consumes the frames sent so far;
// an action placed after its expect() would be counted towards the next stage. The stages also
// build on one another, for example the later ones need the level and the teams set up before
// them.
void runSteps(ScenarioTrace& trace, FrameCheck& frames, Scene& scene, Kiv::Gameplay::CGameSession* session)
{
    const uint32_t modeId = hashFnv1a(modeFixture().mode.c_str());
    trace.line("the session delegate creates the game mode %08x", modeId);
    ActionGameModeCreate(modeId, 1).execute(false);
    dumpMatch(trace, session);
    // The dump comes first so that the trace says "level: none" before the run is cut short here.
    if (!session->getLevel())
        return;
    const uint64_t levelId = Kiv::Gameplay::getWorldId(session->getLevel());
    // 14 bytes are the id (2), the world id of the level (8) and the mode's definition id (4). The
    // level id exists only after the creation, hence the read just above.
    frames.expect({{14, {{0, 2, 160}, {2, 8, levelId}, {10, 4, modeId}}}});

    trace.line("a level logic listens for the point's events");
    // Added after dumpMatch(), so the count of level logics printed there does not include this
    // one.
    auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
        Kiv::Gameplay::createComponent(session->getLevel(), Kiv::Gameplay::CLevelLogic::sTypeIndex));
    if (!logic) {
        trace.line("  no level logic");
        return;
    }
    // The component keeps the names and the logic below subscribes to their hashes, so both places
    // must spell them alike. Literals live as long as the program, so the pointers cannot dangle.
    scene.capture->mpLevelEvents[0] = "Evt_MillLost";
    scene.capture->mpLevelEvents[1] = "Evt_MillTaken";
    // Both names share one handler, which prints the team but not the event; lost and taken are
    // told apart by the team number and the order of the lines.
    for (const char* event : {"Evt_MillLost", "Evt_MillTaken"})
        logic->mEvents.subscribe(hashFnv1a(event),
                                 Kiv::Gameplay::LocalEventHandler::make(&gListener, 0, &Listener::levelEvent));

    trace.line("two players of team 2 stand on the point, dt 0.1");
    // Three updates of 0.1 are 0.3 seconds in all. The state is dumped after each one, so the
    // trace shows in which update the point changes hands.
    for (int update = 1; update <= 3; ++update) {
        trace.line("update %d", update);
        scene.capture->updateCapture(0.1f);
        dumpPoint(trace, scene);
    }
    const uint64_t pointId = Kiv::Gameplay::getWorldId(scene.point);
    // 2 + 8 + 1 bytes: packet id, point and the capturing team, which is 2. This frame has to
    // appear somewhere in the three updates.
    frames.expect({{11, {{0, 2, 167}, {2, 8, pointId}, {10, 1, 2}}}});
    trace.line("the host copies the point's state: team 2 kept, progress 0.2, inactive");
    ActionSetCapturePointState(scene.capture, 2, 0, 0.2f).execute(false);
    dumpPoint(trace, scene);
    // The layout names only the first 11 of the 14 bytes; the last three appear in the hex print
    // but are not compared.
    frames.expect({{14, {{0, 2, 168}, {2, 8, pointId}, {10, 1, 2}}}});

    trace.line("pings: team 255 everywhere, team 2 only where the local team is 2");
    // An empty reference has to go out as world id 0.
    ActionGamePing(ActorRef(), 2, 255, {1.5f, 0.0f, -2.25f}, 1, 0.0f).execute(false);
    // The height of 70000 is chosen to overflow: a half float ends at 65504, so the field at
    // offset 14 must hold 0x7c00, which is infinity.
    ActionGamePing(scene.players[0], 7, 2, {1000.1f, 70000.0f, 3.0f}, 0, 0.0f).execute(false);
    // Offsets 12, 14 and 16 hold the position as three halves. Both pings pass 0.0 as their last
    // argument, yet the first frame must carry a lifetime of 8.0 and the second 0, so the sent
    // lifetime is not simply the passed one.
    frames.expect({{23, {{0, 2, 177}, {2, 8, 0}, {10, 1, 2}, {11, 1, 255}, {18, 4, bitsOf(8.0f)}, {22, 1, 1}}},
                   {23, {{0, 2, 177}, {10, 1, 7}, {11, 1, 2}, {14, 2, 0x7c00}, {18, 4, 0}, {22, 1, 0}}}});
    trace.line("Mira asks for a ping of kind 1: the host pings with her team");
    ActionRequestPing(1, {2.0f, 0.0f, 2.0f}, scene.players[0]).execute(false);
    // Two frames from one action, in this order: the request itself and then the ping it leads to.
    // The request carries no team; the 2 in the ping is Mira's own.
    frames.expect({{17, {{0, 2, 178}, {2, 8, Kiv::Gameplay::getWorldId(scene.players[0])}, {10, 1, 1}}},
                   {23, {{0, 2, 177}, {10, 1, 1}, {11, 1, 2}, {18, 4, bitsOf(2.5f)}, {22, 1, 1}}}});

    trace.line("Mira's pet, then a second pet");
    // The second pet is refused: a player has one.
    trace.expectError("Pet already initialized for player actor", 1);
    {
        // Captures only within this block, so the log lines printed are those of the two pet
        // actions.
        LogCapture log(LogCapture::kAllLevels);
        ActionInitializePet(scene.players[0], scene.pet).execute(false);
        ActionInitializePet(scene.players[0], scene.players[1]).execute(false);
        for (const LoggedMessage& message : log.messages())
            trace.line("  log %s", message.text.c_str());
    }
    CPet* pet = Kiv::Gameplay::findChild<CPet>(scene.players[0]);
    // Has to print Drone: the refused action must leave the first pet in place.
    trace.line("  Mira's pet %s", pet && pet->pet() ? trace.nameOf(pet->pet()).c_str() : "none");
    // The refused action is sent too, with Oren as the pet at offset 10. That is why the replay
    // peer meets the same error.
    frames.expect({{18, {{0, 2, 227}, {2, 8, Kiv::Gameplay::getWorldId(scene.players[0])}}},
                   {18, {{0, 2, 227}, {10, 8, Kiv::Gameplay::getWorldId(scene.players[1])}}}});

    trace.line("Oren's accessory");
    // Kept in a variable because the id of the created actor is needed for the layout and can be
    // read from mCreated only after execute(). If nothing was created the id is 0.
    ActionHeroAccessoryCreate accessory(hashFnv1a("Acc_Lantern"), scene.players[1], 5, 9, 0);
    accessory.execute(false);
    CActor* created = accessory.mCreated.resolve();
    const uint64_t createdId = created ? Kiv::Gameplay::getWorldId(created) : 0;
    // The frame orders its values differently from the constructor: created actor, owner, 5, the
    // hash, 9. That is 2 + 8 + 8 + 4 + 4 + 4 = 30 bytes.
    frames.expect({{30,
                    {{0, 2, 182}, {2, 8, createdId}, {10, 8, Kiv::Gameplay::getWorldId(scene.players[1])},
                     {18, 4, 5}, {22, 4, hashFnv1a("Acc_Lantern")}, {26, 4, 9}}}});

    trace.line("music: command 4 with a long name and parameters as halves");
    ActionControlMusic(4, "Music_Combat_Intensity_Layer_Three_Long", -3, 0.3333f, 123456.0f).execute(false);
    // 0.3333 becomes the half 0x3555 and 123456 overflows to 0x7c00. The parameter -3 is the byte
    // 0xfd at offset 39, which leaves 32 bytes from offset 7 for a name of 39 characters, so the
    // name cannot fit whole.
    frames.expect({{40, {{0, 2, 188}, {2, 1, 4}, {3, 2, 0x3555}, {5, 2, 0x7c00}, {39, 1, 0xfd}}}});

    trace.line("match actions: stats cleared with mode 3, ready, link, kill request");
    ActionClearPlayerStats(scene.players[0], 3).execute(false);
    // The text before "-extra" has 36 characters. With the id and a closing zero that makes 39
    // bytes, so the suffix has to be cut off.
    ActionNotifyPlayerReady("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0-extra").execute(false);
    ActionLinkPlayerActor(scene.players[0], scene.players[1]).execute(false);
    // The flag and the local player are set just before the kill request, after the frames of the
    // other match actions have been sent.
    Kiv::Gameplay::changeWorldFlags(scene.players[1], 0x800, true);
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(scene.players[0], 0, Kiv::Gameplay::ActorHelpers::kNoPlayerIndex);
    ActionRequestKillActors(scene.players[0]).execute(false);
    // The constant in the second layout is the text "0f1e2d3c" read with its lowest byte first,
    // and offset 38 must be the terminating zero. The link frame has room for one actor only, the
    // second one passed.
    frames.expect({{11, {{0, 2, 199}, {10, 1, 3}}},
                   {39, {{0, 2, 225}, {2, 8, 0x6333643265316630ull}, {38, 1, 0}}},
                   {10, {{0, 2, 193}, {2, 8, Kiv::Gameplay::getWorldId(scene.players[1])}}},
                   {10, {{0, 2, 221}, {2, 8, Kiv::Gameplay::getWorldId(scene.players[0])}}}});
}

} // namespace

// Runs the host side. The wall clock and the random seed are fixed so that two runs can give the
// same trace, and the replay uses the same values.
void runGameMode(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    ScopedWallClock clock(1'700'000'000.0);
    gpTrace = &trace;
    std::srand(7);
    registerStartupTypes();
    {
        Kiv::Solvane::Testing::ArchetypeWorld world(Kiv::Solvane::Testing::Session::Simulating);
        // Server and client at once: this process decides the match and also plays in it.
        Kiv::Gameplay::setServer(true);
        Kiv::Gameplay::setClient(true);
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        RecordingConnection link;
        // Has to come before the first action, since replayGameMode() is fed from recorded frames
        // and needs the level creation among them.
        link.recordFramesOf(trace, "gamemode");
        trace.line("setup");
        Scene scene;
        // The session is spawned only if the world is ready and the design data loaded. It comes
        // before the scene here and in the replay alike, which keeps the order of spawns equal.
        auto* session = world.ready() && loadDesign()
                            ? Kiv::Gameplay::componentAs<Kiv::Gameplay::CGameSession>(
                                  Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CGameSession::sTypeIndex, nullptr))
                            : nullptr;
        if (session && scene.build(world, trace)) {
            Kiv::Gameplay::PeerInfo peer;
            peer.mUuid = "oren-peer";
            peer.mActor = Kiv::Gameplay::getWorldId(scene.players[1]);
            // Ties the recording connection to Oren's actor, so the peer is known before the first
            // frame goes out.
            Kiv::Gameplay::PeerInfoManager::addPeer(link.id(), peer);
            listen();
            FrameCheck frames(trace, link);
            runSteps(trace, frames, scene, session);
            // Done while the world still stands, so its teardown does not reach the listener.
            Kiv::Base::gGameEventBus.unsubscribeAll(&gListener);
            trace.line("connection received %zu packets", link.count());
        } else {
            trace.line("world could not be built");
        }
        // Peers and local players are global state; they are cleared after both branches, so a
        // failed build leaves nothing to the next scenario either.
        Kiv::Gameplay::PeerInfoManager::removeAll();
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    }
    trace.line("end");
    gpTrace = nullptr;
}

// Runs the peer's side on the frames given, without executing any action itself: all changes to
// the match come from feed().
void replayGameMode(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    ScopedWallClock clock(1'700'000'000.0);
    gpTrace = &trace;
    std::srand(7);
    registerStartupTypes();
    {
        Kiv::Solvane::Testing::ArchetypeWorld world(Kiv::Solvane::Testing::Session::PureClient);
        becomeReplayClient();
        registerGamePackets();
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        // The peer's own player is on team 2.
        Kiv::Gameplay::ActorHelpers::setLocalPlayerTeam(0, 2);
        // Also collects whatever this client sends by itself, which is counted at the end.
        RecordingConnection own;
        trace.line("client world");
        Scene scene;
        auto* session = world.ready() && loadDesign()
                            ? Kiv::Gameplay::componentAs<Kiv::Gameplay::CGameSession>(
                                  Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CGameSession::sTypeIndex, nullptr))
                            : nullptr;
        if (session && scene.build(world, trace)) {
            listen();
            // The level does not exist until its frame has been applied, so the match is dumped at
            // the first callback that finds one, and only then.
            bool matchShown = false;
            LogCapture log(LogCapture::kAllLevels);
            // The host's second pet reaches this peer too and is refused.
            trace.expectError("Pet already initialized for player actor", 1);
            own.feed(trace, frames, [&] {
                // Actions that arrived are queued; they must run before the log, the match and the
                // point are printed, or the trace would show the state before them.
                ActionQueue::flush();
                for (const LoggedMessage& message : log.messages())
                    trace.line("  log %s", message.text.c_str());
                // The capture spans the whole replay, so without this each message would be
                // printed again at every later callback.
                log.clear();
                if (!matchShown && session->getLevel()) {
                    dumpMatch(trace, session);
                    matchShown = true;
                }
                dumpPoint(trace, scene);
                // Looked up anew each time, because the component appears only once the pet's
                // frame has been applied.
                CPet* pet = Kiv::Gameplay::findChild<CPet>(scene.players[0]);
                if (pet && pet->pet())
                    trace.line("  Mira's pet %s", trace.nameOf(pet->pet()).c_str());
            });
            Kiv::Base::gGameEventBus.unsubscribeAll(&gListener);
            trace.line("own connection received %zu packets", own.count());
        } else {
            trace.line("world could not be built");
        }
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        // Undoes registerGamePackets(): the router is a single instance shared by the process and
        // would otherwise keep the handlers after this world is gone.
        Kiv::Gameplay::PacketRouter::instance().unregisterAll();
    }
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
