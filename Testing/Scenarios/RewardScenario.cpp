// A cleared room's reward pickup on a host with one remote peer and two
// heroes, on the fake clock with the C library generator seeded ("reward"):
// Praxton walks into the pickup in a room of type 0, the pickup's variable
// goes 0 -> 1 and the collect order tells every level logic; the trigger
// buff polls every 0.1 s while no hero carries the hero buff, then sounds,
// shows its vanishing, makes both heroes the recipients of the room reward,
// shoots one reward shot at each (each with its own four draws) and goes;
// each shot reaches its hero with the payload, which asks for the reward
// (this machine's hero here, the peer's hero from its own machine); then
// "RewardLogic" hears the two rewards obtained: the first completes nothing
// (two payload carriers, one reward), the second cancels both payloads and
// announces the end of the phase once. Short sections without the peer: a
// room of type 2 with and without a response, a first-time-experience mode,
// a hero who already has the reward, and a peer change that asks again.
// Every packet the peer gets is traced in hex. The replay feeds the frames
// into the peer's client world: the same buffs come and go.
#include "Client/App/GamePackets.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Behaviors/LevelLogic/GenericRewardPickup.h"
#include "Common/Behaviors/LevelLogic/RewardLogic.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/EventListener.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ResponseDatabase.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::CPlayerInfo;
using Kiv::Solvane::CSolvaneRoomRewardsManager;
using Kiv::Solvane::Testing::CastSpot;
using Kiv::Solvane::Testing::LifeCycleWorld;
namespace Pickup = Kiv::Solvane::GenericRewardPickup;
namespace Reward = Kiv::Solvane::RewardLogic;

// One frame step in seconds. The sections count time in frames of this length: 2 frames cover one
// 0.1 s poll of the trigger, 16 frames cover 0.8 s. Changing it shifts what each frames() call
// reaches.
constexpr float kDelta = 0.05f;
// Fixed so that the arcs drawn from std::rand come out the same on each run with the same C
// library, which keeps the trace comparable.
constexpr unsigned kSeed = 80;
constexpr uint32_t kListener = hashFnv1a("Test_RewardListener");
constexpr uint32_t kSelectKey = hashFnv1a("BB_SelectActorsFromFilter");

// Engine callbacks such as note() and SelectionSeen::execute() get no trace argument, so they
// write through this pointer. RewardWorld sets it when it is built and nulls it when it is
// destroyed; null means the callbacks stay silent. Two RewardWorlds alive at once would therefore
// disturb each other.
ScenarioTrace* gpTrace = nullptr;

// ---- what the level logics hear

struct Heard {
    uint32_t mEvent;
    const char* mpName;
};

// note() finds the name to print by its index into this table, so each event must stay in one row
// with its own name. A new row is all it takes for the listeners to be given another event.
const Heard kHeard[] = {
    {Pickup::LogicEvent_GenericRewardPickup_Collect, "LogicEvent_GenericRewardPickup_Collect"},
    {Pickup::LogicEvent_OnRewardPickupCollected, "LogicEvent_OnRewardPickupCollected"},
    {Pickup::LogicEvent_CollectRewardPickups, "LogicEvent_CollectRewardPickups"},
    {Reward::LogicEvent_OnRoomRewardsComplete, "LogicEvent_OnRoomRewardsComplete (0x42d445c8)"},
};

// The listeners in the order they were started, which is the number the trace shows for them. The
// pointers are plain and belong to the current world, so RewardWorld empties the list both when it
// starts and when it ends.
std::vector<CLevelLogic*>& listeners()
{
    static std::vector<CLevelLogic*> logics;
    return logics;
}

// Finds the number of the logic that heard the event by a linear search for its owner. If the
// owner is not in the list yet, the search stops at the list's size: with one listener stored, a
// second one heard while it is still starting prints as 2, the number listen() is about to give
// it.
uint32_t note(LevelLogicRunContext& context, int32_t index)
{
    size_t which = 0;
    while (which < listeners().size() && listeners()[which] != context.mpOwner)
        ++which;
    if (gpTrace)
        gpTrace->line("  -- listener %zu hears %s at %.2f s", which + 1, kHeard[index].mpName,
                      double(getWorldTime()));
    return 1;
}

void buildListener(CLevelLogic* logic)
{
    Kiv::Solvane::Testing::buildIndexedListener(logic, kHeard, &note);
}

// ---- the trigger's polls: a block beside every actor selection

class SelectionSeen : public BuildingBlock {
public:
    // Prints the size of the current selection, but just for buffs whose slot tag is the
    // trigger's, because the block is registered for the selection key and so also runs for other
    // buffs. A poll that finds nobody still prints, with 0 heroes.
    int32_t execute(EvalContext& context) override
    {
        CBuff* owner = context.getOwnerBuff();
        if (gpTrace && owner && getSlotTag(owner) == hashFnv1a(Pickup::kTriggerBuff))
            gpTrace->line("  -- the trigger selects %u heroes at %.2f s", unsigned(context.mSelection.count()),
                          double(getWorldTime()));
        return 1;
    }
};

// The definition data is ignored because the block has no parameters of its own.
BuildingBlock* makeSelectionSeen(const void*)
{
    return Kiv::Solvane::Testing::inScratch<SelectionSeen>();
}

// ---- the response of rooms of type 2

class PickupResponses : public ResponseManagerDelegate {
public:
    // Hands the extra value back unchanged: the test adds no facts of its own to the choice of a
    // response.
    uint64_t prepare(CResponseManager&, ResponseFactSet&, const ResponseCallbacks&, uint64_t extra) override
    {
        return extra;
    }
    void playEvent(CResponseManager&, uint32_t) override {}
    void playScene(CResponseManager&, const char*, uint32_t) override {}
    // The one playback callback that traces, because the single line in kResponseDocument is of
    // type "sound". A line of another type would play without a mark in the trace.
    void playSound(CResponseManager&, const char* resource, float, uint32_t) override
    {
        if (gpTrace)
            gpTrace->line("  -- the response plays %s at %.2f s", resource, double(getWorldTime()));
    }
    void playVoice(CResponseManager&, const char*, const char*, float, uint32_t) override {}
    bool isBusy(CResponseManager&) override { return false; }
};

// The rules are left empty on purpose of the set-up: runRoomType2 adds the rule in code and refers
// to the response by the hash of its "name", RewardPickupLines. Renaming it here without changing
// the hash there would leave the rule pointing at nothing.
constexpr const char* kResponseDocument = R"({
  "responses": {"pickup": {"name": "RewardPickupLines", "lines": [{"type": "sound", "resource": "SFX/RewardPickup"}]}},
  "rules": {}
})";

// ---- the offers this machine shows

struct OfferWatch {
    // Subscribes with its own address and keeps a reference to the cast, so it has to be declared
    // after the RewardWorld that owns the cast. It is then destroyed first and leaves the bus
    // while the cast still exists.
    explicit OfferWatch(const TrackedCast& cast) : mCast(cast)
    {
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Solvane::kEventOnRewards, &onRewards);
    }
    ~OfferWatch() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    // Copying is forbidden because the event bus holds the address of this one object; a copy
    // would not be subscribed, yet its destructor would still run an unsubscribe.
    OfferWatch(const OfferWatch&) = delete;
    OfferWatch& operator=(const OfferWatch&) = delete;

    // Static because the bus calls it with the subscriber as a plain pointer. The player is named
    // by comparing the resolved component with the cast's actors, and "?" stands for a player that
    // is neither hero.
    static void onRewards(void* self, const Kiv::Solvane::RewardsNotice* notice)
    {
        if (!gpTrace || !notice)
            return;
        Kiv::Gameplay::WeakHandle handle = notice->mPlayer;
        const Component* player = handle.resolve();
        const TrackedCast& cast = static_cast<OfferWatch*>(self)->mCast;
        const char* name = player == cast.find("Praxton") ? "Praxton" : player == cast.find("Kettlejaw") ? "Kettlejaw" : "?";
        gpTrace->line("  -- the room offer shows for %s: mode %u, rewards %08x %08x %08x %08x", name,
                      unsigned(notice->mOfferMode), notice->mRewards[0], notice->mRewards[1], notice->mRewards[2],
                      notice->mRewards[3]);
    }

    const TrackedCast& mCast;
};

// ---- the world both sides build alike

std::vector<std::string> rewardBuffs()
{
    // Host run and replay pass this same list to LifeCycleWorld, so the buffs the host applies are
    // also loaded on the client that replays its frames.
    return {Pickup::kTriggerBuff, Pickup::kPayloadBuff, Pickup::kFireShotBuff, Reward::kRewardsObtainedBuff};
}

// The defaults give the main run's room. {2, 0} is a room of type 2 in the ordinary mode, {0, 1} a
// room of type 0 in a first-time-experience mode.
struct RoomSetup {
    int32_t mRoomType = 0;
    int32_t mModeVariant = 0; // nonzero: a first-time-experience mode
};

// Bit 5 of the second element, which is bit 13 when counted over eight-bit elements: 1 * 8 + 5.
bool profileBit13() { return (Kiv::Solvane::GameStateRecord::instance()->mLifetime.mNarrative.mBits[1] >> 5 & 1) != 0; }

// Builds the world, mode, room plan, rewards manager and cast in that order and returns early when
// a step fails. A failed build still yields an object whose destructor runs, so a caller has to
// test ready before it uses manager, level or the cast.
struct RewardWorld {
    RewardWorld(ScenarioTrace& trace, bool host, const RoomSetup& setup)
        : linked(linkUnits()), world({bodilessActor("Pickup"), bodilessActor("Hero")}, rewardBuffs(), host), cast(trace)
    {
        gpTrace = &trace;
        listeners().clear();
        if (!world.ready())
            return;
        LevelLogicDefinitionRegistry::registerAll();
        // Test hooks for the host side. A replay world is built with host false, so it has no
        // listeners and prints no selection lines; its trace comes from the packets it is fed.
        if (host) {
            LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
            registerBuildingBlock(kSelectKey, &makeSelectionSeen);
        }
        level = addSessionLevel();
        if (!level)
            return;
        // A zeroed definition block with just the mode's kind and variant filled in, so the other
        // settings read as zero. The bytes are a member because GameModeDefinition is built from a
        // pointer into them and they must outlast this constructor.
        modeBytes.assign(Kiv::Solvane::GameModeLayout::kSize, 0);
        Kiv::Base::writeU32(modeBytes.data() + Kiv::Solvane::GameModeLayout::kModeKind, 1u);
        Kiv::Base::writeU32(modeBytes.data() + Kiv::Solvane::GameModeLayout::kModeVariant,
                            uint32_t(setup.mModeVariant));
        auto* mode = componentAs<Kiv::Solvane::CGameMode>(spawnComponent(Kiv::Solvane::CGameMode::sTypeIndex, nullptr));
        if (!mode)
            return;
        mode->mMode = Kiv::Solvane::GameModeDefinition(modeBytes.data());
        // The chapter plan gets exactly one room and the level's sequence index is set to 0, so
        // the index points at that room. The plan is static data, shared beyond this object, which
        // is why the destructor clears it.
        Kiv::Solvane::PlannedRoom room;
        room.mRoomId = 1;
        room.mRoomType = setup.mRoomType;
        Kiv::Solvane::GameStatics::chapterPlan().mRooms = {room};
        setLevelInt(level, Kiv::Solvane::kRogueVar_CurrentRoomSequenceIndex, 0);
        manager = componentAs<CSolvaneRoomRewardsManager>(spawnComponent(CSolvaneRoomRewardsManager::sTypeIndex, nullptr));
        if (!manager)
            return;
        // Both heroes stand 4 units from the pickup, one along x and one along z, so their shots
        // cover equal ground distances in different directions. The last value is the team, and
        // the dressing step below uses it to tell heroes from the pickup.
        const CastSpot layout[] = {{"Pickup", "Pickup", {0, 0, 0}, 0},
                                   {"Hero", "Praxton", {4, 0, 0}, 1},
                                   {"Hero", "Kettlejaw", {0, 0, 4}, 1}};
        // Leaves the pickup as it was spawned and gives the heroes their state flags and a
        // CPlayerInfo. The result is false when that component can't be created, which reports the
        // hero as incomplete to spawnCast.
        const auto dress = [](CActor* actor, const CastSpot& spot) {
            if (spot.team != 1)
                return true;
            changeWorldFlags(actor, ActorQuery::kStateFlag0 | ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
            return componentAs<CPlayerInfo>(createComponent(actor, CPlayerInfo::sTypeIndex)) != nullptr;
        };
        if (!spawnCast(world, cast, layout, dress))
            return;
        // The game state record is a singleton that outlives each section's world. Clearing this
        // element, which holds bit 13, keeps a bit set by one section from showing up in the next.
        Kiv::Solvane::GameStateRecord::instance()->mLifetime.mNarrative.mBits[1] = 0;
        ready = true;
    }
    // Runs before the members are destroyed, so gpTrace is already null while the world is torn
    // down and the hooks print nothing about it.
    ~RewardWorld()
    {
        Kiv::Solvane::GameStatics::chapterPlan().mRooms.clear();
        listeners().clear();
        gpTrace = nullptr;
    }
    RewardWorld(const RewardWorld&) = delete;
    RewardWorld& operator=(const RewardWorld&) = delete;

    static bool linkUnits()
    {
        // The units' definitions register when their objects are linked in.
        static_cast<void>(Pickup::arcPoint(0.0f, 0.0f, 0.0f, 0.0f));
        // A volatile pointer has to be really stored, so the compiler can't drop the reference to
        // Reward::build. That reference makes the linker keep the unit, and with it the
        // registration of its definitions.
        static void (*volatile kept)(CLevelLogic*) = &Reward::build;
        return kept != nullptr;
    }

    // Adds a level logic to the level and starts the given definition on it. The delegate may be
    // null, as it is for the listeners and for RewardLogic. Returns null if the component could
    // not be created.
    CLevelLogic* start(uint32_t definition, CActor* delegate)
    {
        auto* logic = componentAs<CLevelLogic>(createComponent(level, CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(delegate, definition);
        return logic;
    }
    void listen(int count)
    {
        for (int i = 0; i < count; ++i)
            if (CLevelLogic* logic = start(kListener, nullptr))
                listeners().push_back(logic);
    }
    // The pickup's logic on its trigger volume, the pickup tracked as the
    // room's reward actor and the room's "RewardLogic".
    void startRoom(ScenarioTrace& trace, bool rewardLogic)
    {
        pickupLogic = WeakHandle(start(Pickup::kDefinition, cast.find("Pickup")));
        // The set is tagged and filled before RewardLogic starts, so the pickup is already tracked
        // under its name when that logic first runs.
        CActorSet* set = componentAs<CActorSet>(createComponent(level, CActorSet::sTypeIndex));
        if (set) {
            setSlotTag(set, hashFnv1a(Reward::kRewardActorSet));
            set->add(cast.find("Pickup"));
        }
        if (rewardLogic)
            rewardLogicHandle = WeakHandle(start(Reward::kDefinition, nullptr));
        trace.line("  -- the pickup's logic %s, collected %s; \"%s\" tracks %u; RewardLogic %s",
                   pickupLogic.resolve() ? "starts" : "is missing", collected().c_str(), Reward::kRewardActorSet,
                   set ? unsigned(set->getCount()) : 0u, rewardLogicHandle.resolve() ? "starts" : "is not started");
    }
    std::string collected()
    {
        auto* logic = componentAs<CLevelLogic>(pickupLogic.resolve());
        return ownInt(logic, Pickup::kScriptVar_GenericRewardPickup_Collected);
    }
    // Reads a logic's own variable as text and keeps three cases apart: "(logic gone)" without a
    // logic, "-" when the logic has not stored the variable, otherwise the number. The value is
    // copied with memcpy because the storage is untyped.
    static std::string ownInt(CLevelLogic* logic, uint32_t key)
    {
        const void* stored = logic ? logic->mVariables.find(key, false) : nullptr;
        if (!stored)
            return logic ? "-" : "(logic gone)";
        int32_t value = 0;
        std::memcpy(&value, stored, sizeof value);
        return std::to_string(value);
    }

    // The pickup's variable, the manager's recipients and the reward logic's
    // count: one line whenever it changes.
    std::string state()
    {
        // Each hero's entry says "asked" once the reward was requested for it and "waits" before
        // that. The loop reads at most four entries, whatever the count says, and prints "(empty)"
        // for a handle that no longer resolves.
        std::string line = "pickup collected " + collected() + "; recipients";
        if (manager) {
            if (manager->mPlayerCount == 0)
                line += " none";
            for (int32_t i = 0; i < manager->mPlayerCount && i < 4; ++i) {
                const Component* who = manager->mPlayers[i].mPlayer.resolve();
                const char* name = who == cast.find("Praxton") ? "Praxton"
                                   : who == cast.find("Kettlejaw") ? "Kettlejaw"
                                   : who ? "?"
                                         : "(empty)";
                line += std::string(" ") + name + (manager->mPlayers[i].mbRequested ? " asked" : " waits");
            }
        }
        // Counts heroes, not stacks: a hero with two stacks of the payload still adds 1, so the
        // value is between 0 and 2. It is the number to hold against the rewards obtained.
        int carriers = 0;
        for (const char* hero : {"Praxton", "Kettlejaw"})
            carriers += LifeCycleWorld::stacks(cast.find(hero), Pickup::kPayloadBuff) > 0 ? 1 : 0;
        line += "; payload carriers " + std::to_string(carriers);
        auto* logic = componentAs<CLevelLogic>(rewardLogicHandle.resolve());
        line += "; RewardLogic ";
        line += logic ? "obtained " + ownInt(logic, Reward::kScriptVar_RewardLogic_RewardsObtained) : "not running";
        line += "; profile bit 13 ";
        line += profileBit13() ? "set" : "clear";
        return line;
    }
    void traceState(ScenarioTrace& trace)
    {
        // The pickup's logic, the recipients and the reward logic live on
        // the host.
        if (!isServer())
            return;
        // lastState starts empty and state() returns at least its fixed words, so the first call
        // on a host prints a line. Later calls print when something differs from the call before.
        const std::string now = state();
        if (now != lastState)
            trace.line("  == %s", now.c_str());
        lastState = now;
    }

    // The action queue is flushed after the world's step and before anything is traced, so the
    // lines show the frame with its queued actions carried out. Shots are listed before buff and
    // state changes, which fixes the order of lines within a frame.
    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            world.frame(kDelta);
            ActionQueue::flush();
            trace.line("frame at %.2f s, shots %s", double(getWorldTime()), shotsInFlight().c_str());
            traceNewShots(trace);
            cast.listChanges();
            traceState(trace);
        }
    }

    // The shots in flight with their places.
    static std::string shotsInFlight()
    {
        // Room for 64 shots; the trigger shoots one at each of two heroes. The buffer is static
        // and is refilled on each call, so nothing may keep pointers into it.
        static Component* shots[64];
        const uint32_t count = enumerateComponents(shots, 64, CShot::sTypeIndex, false);
        std::string line = std::to_string(count);
        for (uint32_t i = 0; i < count; ++i)
            if (auto* shot = componentAs<CShot>(shots[i])) {
                const Kiv::Math::Vector3 at = shot->getPosition();
                char text[64];
                std::snprintf(text, sizeof text, " (%.2f %.2f %.2f)", double(at.x), double(at.y), double(at.z));
                line += text;
            }
        return line;
    }

    // A new shot's set-up: its target, speed, lifetime, mark and the arc it
    // got, read back from its motion, beside the arc of the next four draws
    // of the seeded generator.
    void traceNewShots(ScenarioTrace& trace)
    {
        static Component* shots[64];
        const uint32_t count = enumerateComponents(shots, 64, CShot::sTypeIndex, false);
        std::vector<CShot*> fresh;
        // insert() reports true when the shot's address is not in the set yet, so a shot is
        // described in the frame where it first appears and skipped afterwards.
        for (uint32_t i = 0; i < count; ++i)
            if (auto* shot = componentAs<CShot>(shots[i]); shot && seenShots.insert(shot).second)
                fresh.push_back(shot);
        // Ordering by world id makes the pairing with the draws independent of the order in which
        // components are enumerated: the lower id is set against draws 1 to 4, the next one
        // against 5 to 8.
        std::sort(fresh.begin(), fresh.end(),
                  [](const CShot* a, const CShot* b) { return getWorldId(a) < getWorldId(b); });
        for (CShot* shot : fresh) {
            const CActor* target = shot->getTarget();
            const char* name = target == cast.find("Praxton") ? "Praxton"
                               : target == cast.find("Kettlejaw") ? "Kettlejaw"
                                                                   : "?";
            trace.line("  -- shot %d at %s: speed %.2f, lifetime %.2f, marked %u", ++shotNumber, name,
                       double(shot->getLaunchSpeed()), double(shot->mLifetime), unsigned(shot->mbMarked));
            const auto* arc = dynamic_cast<const ArcShotMotion*>(shot->getMotion());
            // Skipping here leaves nextDraw alone, so the next shot that does have an arc is
            // compared with the same four draws.
            if (!arc) {
                trace.line("     no arc motion");
                continue;
            }
            const Kiv::Math::Vector3 to = *shot->getTargetPosition();
            const float dx = to.x - arc->mStart.x;
            const float dz = to.z - arc->mStart.z;
            // Length and direction are taken on the ground plane, without y. If start and target
            // lie above each other the length is 0, and the x axis stands in as direction to avoid
            // dividing by zero.
            const float length = std::sqrt(dx * dx + dz * dz);
            const float ux = length > 0.0f ? dx / length : 1.0f;
            const float uz = length > 0.0f ? dz / length : 0.0f;
            const Kiv::Math::Vector3 o = arc->mFirstOffset;
            // Splits the control point's offset into a part along the flight and a part across it.
            // For a target 4 units along x, an offset of (1, 1, 1) gives along 1 and side 1:
            // fraction 1 / 4 = 0.25, side angle and elevation both atan2(1, 1) = 0.7854. These are
            // the terms arcPoint() answers in, so the two trace lines can be compared directly.
            const float along = o.x * ux + o.z * uz;
            const float side = -o.x * uz + o.z * ux;
            trace.line("     flight %.2f s, control points %d: fraction %.4f, side angle %.4f, elevation %.4f",
                       double(arc->mDuration), arc->mControlPointCount, double(length > 0.0f ? along / length : 0.0f),
                       double(std::atan2(side, along)), double(std::atan2(o.y, along)));
            // seed() records eight draws, enough for two shots. A third shot would be described
            // without a line of expected values.
            if (nextDraw + 4 <= draws.size()) {
                const float* u = &draws[nextDraw];
                const Pickup::ArcPoint expected = Pickup::arcPoint(u[0], u[1], u[2], u[3]);
                trace.line("     draws %zu..%zu: u1 %.4f u2 %.4f u3 %.4f u4 %.4f -> fraction %.4f, side angle %.4f, "
                           "elevation %.4f",
                           nextDraw + 1, nextDraw + 4, double(u[0]), double(u[1]), double(u[2]), double(u[3]),
                           double(expected.mFraction), double(expected.mLateral), double(expected.mElevation));
                nextDraw += 4;
            }
        }
    }
    // Seeds the C library generator and notes its first draws.
    void seed(unsigned value)
    {
        // Seeds twice: the first pass records the draws, the second rewinds the generator so the
        // game gets the same sequence. Dividing by 2^31 maps a 31-bit rand() to 0..1, for example
        // 1073741824 to 0.5. Any other call to std::rand after this would shift the game's draws
        // against the recorded ones.
        std::srand(value);
        draws.clear();
        for (int i = 0; i < 8; ++i)
            draws.push_back(static_cast<float>(std::rand()) / 2147483648.0f);
        std::srand(value);
        nextDraw = 0;
    }

    // Does not move the hero: it fires the trigger volume's enter event straight at the pickup's
    // logic with the hero as mActorA. The flush carries out what the logic queued, so the reaction
    // is traced before the next frame. Does nothing once the logic is gone.
    void enter(ScenarioTrace& trace, const char* who)
    {
        auto* logic = componentAs<CLevelLogic>(pickupLogic.resolve());
        if (!logic)
            return;
        trace.line("%s walks into the pickup at %.2f s (collected %s)", who, double(getWorldTime()),
                   collected().c_str());
        LevelEventArgs walkIn;
        walkIn.mActorA = WeakHandle(cast.find(who));
        logic->fire(CLevelLogicTriggerVolume::kOnTriggerVolumeEnter, &walkIn);
        ActionQueue::flush();
        cast.listChanges();
        traceState(trace);
    }
    void raiseOnAll(ScenarioTrace& trace, uint32_t event, const char* name)
    {
        trace.line("%s is raised on every level logic at %.2f s", name, double(getWorldTime()));
        LevelEventArgs arguments;
        CLevelLogic::fireOnAll(event, &arguments);
        ActionQueue::flush();
        cast.listChanges();
        traceState(trace);
    }
    // Flushes but lists no changes, so the new buff appears in the cast's lines with the next
    // frames() or other tracing step.
    void applyBuff(ScenarioTrace& trace, const char* who, const char* buff)
    {
        trace.line("  -- %s gets %s", who, buff);
        LifeCycleWorld::apply(cast.find(who), buff);
        ActionQueue::flush();
    }
    void rewardObtained(ScenarioTrace& trace, const char* who)
    {
        trace.line("%s obtains the room reward at %.2f s", who, double(getWorldTime()));
        // Executes the action directly, as this machine's own hero obtaining the reward; the
        // peer's hero takes the other path, through fromPeer().
        Kiv::Solvane::ActionRewardObtained(Kiv::Solvane::ActorRef(cast.find(who))).execute(false);
        ActionQueue::flush();
        cast.listChanges();
        traceState(trace);
    }
    // A packet of the player's machine as the host receives it: framed and
    // read by the host's packet table from the peer's connection.
    void fromPeer(ScenarioTrace& trace, int32_t connection, const char* what, std::vector<uint8_t> packet)
    {
        trace.line("%s", what);
        PacketRouter& router = PacketRouter::instance();
        // Sized for the worst case; encode() writes the real length to total, and just that many
        // bytes are received. If encoding fails the packet is dropped, but the state is still
        // traced below.
        std::vector<uint8_t> frame(router.codec().maxEncodedSize(uint32_t(packet.size())));
        uint32_t total = 0;
        if (router.codec().encode(packet.data(), uint32_t(packet.size()), frame.data(), total))
            router.receive(connection, frame.data(), total);
        ActionQueue::flush();
        cast.listChanges();
        traceState(trace);
    }
    // Lays out the id in bytes 0 and 1 and the hero's world id in bytes 2 to 9, both little
    // endian, so size must be at least 10. Further bytes stay zero for the caller to fill. Id 197
    // is 0xC5 and shows as c500 in the hex trace, 202 as ca00.
    std::vector<uint8_t> playerPacket(uint16_t id, uint32_t size, const char* who)
    {
        std::vector<uint8_t> packet(size, 0);
        Kiv::Base::writeU16(packet.data(), id);
        Kiv::Base::writeU64(packet.data() + 2, getWorldId(cast.find(who)));
        return packet;
    }

    // Members are initialised in the order they are declared: linkUnits() has to run before the
    // world is built, and the world before the cast. Moving these three lines changes that order.
    bool linked;
    LifeCycleWorld world;
    TrackedCast cast;
    CLevel* level = nullptr;
    CSolvaneRoomRewardsManager* manager = nullptr;
    std::vector<uint8_t> modeBytes;
    // Weak handles, because a logic can end while the section still runs; they are resolved again
    // at each use and a null result is printed as such.
    WeakHandle pickupLogic;
    WeakHandle rewardLogicHandle;
    std::string lastState;
    std::set<const CShot*> seenShots;
    std::vector<float> draws;
    size_t nextDraw = 0;
    int shotNumber = 0;
    // Set as the constructor's last step, so true means that each step before it succeeded.
    bool ready = false;
};

// ---- the main run

void runMain(ScenarioTrace& trace)
{
    trace.line("== two heroes, room of type 0: the pickup, its shots and the reward phase");
    RewardWorld room(trace, true, {});
    if (!room.ready) {
        trace.line("world not loaded");
        return;
    }
    RecordingConnection connection;
    hostForPeer(trace, room, connection, "reward");
    OfferWatch offers(room.cast);
    trace.line("game packets below: c500 PktRewardObtained, c800 PktRewards, ca00 PktRequestRewards");
    // Seeded after the world and the peer are set up, so draws made during the set-up can't use up
    // the numbers meant for the shots.
    room.seed(kSeed);
    // The listeners start before the pickup's logic, so they are in place for the first event it
    // raises.
    room.listen(2);
    room.startRoom(trace, true);
    room.frames(trace, 1);
    trace.line("host world");
    room.traceState(trace);

    room.enter(trace, "Praxton");
    trace.line("Kettlejaw walks in after: nothing more");
    room.enter(trace, "Kettlejaw");
    trace.line("no hero carries Buff_Vonnel yet: the trigger polls every 0.1 s");
    // Six frames are 0.3 s, time for several polls that find nobody.
    room.frames(trace, 6);
    for (const char* name : {"Praxton", "Kettlejaw"})
        room.applyBuff(trace, name, "Buff_Vonnel");
    trace.line("the next poll finds both heroes");
    // Two frames are 0.1 s, one full poll interval, so a poll falls due after both heroes got the
    // buff.
    room.frames(trace, 2);
    trace.line("the shots fly");
    room.frames(trace, 16);

    // The host reads its peer's requests through the game's packet table.
    Kiv::Solvane::registerGamePackets();
    std::vector<uint8_t> request = room.playerPacket(202, 11, "Kettlejaw");
    request[10] = CSolvaneRoomRewardsManager::kSourceRoom;
    // Same packet as the real request, but it names Praxton while arriving on the connection of
    // the peer that plays Kettlejaw. It is sent first, so the trace shows that it changes nothing
    // before the real request does.
    std::vector<uint8_t> forged = room.playerPacket(202, 11, "Praxton");
    forged[10] = CSolvaneRoomRewardsManager::kSourceRoom;
    room.fromPeer(trace, connection.id(), "Kettlejaw's machine asks for Praxton's reward: refused", forged);
    room.fromPeer(trace, connection.id(), "Kettlejaw's machine asks for the reward (its packet PktRequestRewards)",
                  request);

    // Two payloads are out, so this first reward brings the count to 1 of 2 and the phase goes on;
    // Kettlejaw's packet below makes it 2 and ends it.
    room.rewardObtained(trace, "Praxton");
    room.frames(trace, 1);
    room.fromPeer(trace, connection.id(),
                  "Kettlejaw obtains the room reward on its machine (its packet PktRewardObtained)",
                  room.playerPacket(197, 10, "Kettlejaw"));
    room.frames(trace, 2);
    trace.line("connection received %zu packets", connection.count());
    // The peer list is global and would otherwise carry this peer into the next section.
    PeerInfoManager::removeAll();
}

// ---- the short sections

// The pickup's room without the room's reward logic, one listener, both
// heroes carrying Buff_Vonnel, and Praxton walking in a frame later.
void walkInWithoutRewardLogic(RewardWorld& room, ScenarioTrace& trace)
{
    room.listen(1);
    room.startRoom(trace, false);
    // Both heroes carry the buff before Praxton walks in, so the trigger has both to find at its
    // first poll and the section needs no waiting frames.
    for (const char* name : {"Praxton", "Kettlejaw"})
        LifeCycleWorld::apply(room.cast.find(name), "Buff_Vonnel");
    room.frames(trace, 1);
    room.enter(trace, "Praxton");
}

void runRoomType2(ScenarioTrace& trace, bool withResponse)
{
    trace.line(withResponse ? "== room of type 2, a response starts: collected when it finishes"
                            : "== room of type 2, no response starts: collected at once");
    RewardWorld room(trace, true, {2, 0});
    if (!room.ready)
        return;
    ActorHelpers::setLocalPlayerActor(room.cast.find("Praxton"), 0, 0);
    PickupResponses delegate;
    CResponseManager* responses = nullptr;
    ResponseRuleSystem* system = nullptr;
    if (withResponse) {
        system = ResponseRuleSystem::create();
        if (system && system->loadDocument("reward.response", kResponseDocument, std::strlen(kResponseDocument))) {
            // Ties the pickup's response concept to the response loaded above. Without the
            // document there is no rule either, and the room then behaves as if no response
            // starts.
            ResponseRule rule;
            rule.mName = hashFnv1a("RewardPickupRule");
            rule.mEvent = Pickup::ResponseConcept_RewardPickup;
            rule.mResponse = hashFnv1a("RewardPickupLines");
            system->database().addRule(rule);
        }
        responses = componentAs<CResponseManager>(createComponent(room.level, CResponseManager::sTypeIndex));
        if (responses)
            responses->setDelegate(&delegate);
    }
    walkInWithoutRewardLogic(room, trace);
    room.frames(trace, 4);
    // Calls the finish callback by hand with result 0. The state line is printed on a change, so
    // no new line after this one means nothing was collected.
    if (!withResponse) {
        trace.line("a finished response with result 0 collects nothing: %u",
                   Kiv::Solvane::RewardPickupCallbacks::onResponseFinished(0));
        ActionQueue::flush();
        room.traceState(trace);
    }
    // The manager holds the address of the delegate, a local that is destroyed before the room. It
    // is freed here so that it can't call into the delegate while the room is torn down.
    if (responses)
        freeComponentNow(responses);
    // The rule system is shared, so it is removed before the section that needs no response to
    // start.
    if (system)
        ResponseRuleSystem::destroy();
}

void runFirstTime(ScenarioTrace& trace)
{
    trace.line("== first-time-experience mode: walking in does nothing, the collect request 0.8 s later");
    RewardWorld room(trace, true, {0, 1});
    if (!room.ready)
        return;
    walkInWithoutRewardLogic(room, trace);
    room.frames(trace, 2);
    room.raiseOnAll(trace, Pickup::LogicEvent_CollectRewardPickups, "LogicEvent_CollectRewardPickups");
    // 19 frames are 0.95 s: the 0.8 s delay ends after 16 of them, and the rest show what follows.
    room.frames(trace, 19);
}

// The payload by hand on this machine's hero: with the reward already
// obtained it asks nothing; a peer change asks again while it lacks it.
void runPayload(ScenarioTrace& trace, bool obtained)
{
    trace.line(obtained ? "== a hero who already has Buff_Rewards_Obtained: the payload asks nothing"
                        : "== a peer's info changes: the waiting payload asks again");
    RewardWorld room(trace, true, {});
    if (!room.ready)
        return;
    // The peer as in the main run, without recording its frames.
    RecordingConnection connection;
    // Praxton is this machine's hero and Kettlejaw the peer's, as in the main run. The payload's
    // request depends on that split: one hero asks here, the other from its own machine.
    ActorHelpers::setLocalPlayerActor(room.cast.find("Praxton"), 0, 0);
    changeWorldFlags(room.cast.find("Praxton"), kActorFlagLocalPlayer, true);
    PeerInfo peer;
    peer.mActor = getWorldId(room.cast.find("Kettlejaw"));
    PeerInfoManager::addPeer(connection.id(), peer);
    traceReceivedPackets(trace, connection);
    CActor* heroes[] = {room.cast.find("Praxton"), room.cast.find("Kettlejaw")};
    // Stands in for the trigger, which makes the heroes recipients in the main run. Praxton comes
    // first, so he is entry 0 when his ask is reset further down.
    room.manager->setPlayers(heroes, 2);
    room.traceState(trace);
    // Must come before the payload: the payload is meant to find the reward already there when it
    // arrives.
    if (obtained)
        room.applyBuff(trace, "Praxton", Reward::kRewardsObtainedBuff);
    room.applyBuff(trace, "Praxton", Pickup::kPayloadBuff);
    room.frames(trace, 1);
    if (!obtained) {
        // Turns Praxton's entry from "asked" back to "waits", so that a second ask shows up as a
        // change in the state line.
        room.manager->mPlayers[0].mbRequested = 0;
        trace.line("  -- the recipients' asks are reset");
        room.traceState(trace);
        // A buff set hears the change of the peer record whose actor it
        // belongs to: a late player's record reaches only its own hero.
        const struct {
            // The first record names actor 99, which is not Praxton, so his payload keeps waiting;
            // the second carries his own world id and makes it ask again.
            const char* mpWhat;
            uint64_t mActor;
        } changes[] = {{"a late player's machine names its own hero", 99},
                       {"the peer record of Praxton's machine changes", getWorldId(room.cast.find("Praxton"))}};
        for (const auto& change : changes) {
            trace.line("%s: onPeerInfoChanged", change.mpWhat);
            PeerInfo record;
            record.mActor = change.mActor;
            Kiv::Base::gGameEventBus.publish(SessionEvents::kOnPeerInfoChanged, &record);
            ActionQueue::flush();
            room.frames(trace, 1);
        }
    }
    trace.line("connection received %zu packets", connection.count());
    PeerInfoManager::removeAll();
}

} // namespace

// Each section builds and destroys its own world and undoes its global changes before the next
// begins, so the order here shapes the trace but carries no state across.
void runReward(ScenarioTrace& trace)
{
    runMain(trace);
    runRoomType2(trace, true);
    runRoomType2(trace, false);
    runFirstTime(trace);
    runPayload(trace, true);
    runPayload(trace, false);
    trace.line("end");
}

void replayReward(ScenarioTrace& trace, const std::string& recorded)
{
    {
        // Built with the main run's default setup but as a client, since the recorded frames
        // describe that room and cast.
        RewardWorld room(trace, false, {});
        OfferWatch offers(room.cast);
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        // The callback is the room's state tracer, which returns at once on a machine that is not
        // the server, so the replay shows buffs and offers but no "==" lines.
        replayIntoNetworkedRoom(trace, room, recorded, [&] { room.traceState(trace); });
    }
    // Comes after the inner block, so the room and the offer watch are gone before the packet
    // table and the session flag are reset for whatever runs next.
    PacketRouter::instance().unregisterAll();
    setNetworkedSession(false);
    trace.line("end");
}

} // namespace Kiv::Testing
