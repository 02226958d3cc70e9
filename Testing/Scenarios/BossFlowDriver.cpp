/*
 * Plays a scenario's world in fixed steps and turns what happens into trace lines. The event table
 * and the list of heard indices are shared by the whole process: `listen` sets up both, the
 * listener logic's callbacks fill the list, and a Clock prints it through a cursor that only
 * grows, so a clock belongs to one `listen`, made before it runs. Each frame advances the world
 * first and reports afterwards. The hero helpers decide which actor this machine plays, as host or
 * as client.
 */
#include "Testing/Scenarios/BossFlowDriver.h"

#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Models/GearItem.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <algorithm>
#include <vector>

namespace Kiv::Testing::BossFlow {

namespace {

namespace S = Kiv::Solvane;
namespace G = Kiv::Gameplay;

constexpr uint32_t kListener = Kiv::Base::hashFnv1a("Test_BossFlowListener");
constexpr uint8_t kHeroesTeam = 1;
constexpr uint8_t kRevive = 1;

// A view, not a copy: the caller's array must live as long as indices are looked up in it.
std::span<const NamedEvent>& table()
{
    static std::span<const NamedEvent> events;
    return events;
}
// Holds rows of table(), not event hashes, in the order heard.
std::vector<uint32_t>& heard()
{
    static std::vector<uint32_t> events;
    return events;
}

// Serves every event, since each callback is bound to its row's index. It only records; the
// printing waits for Clock::report.
uint32_t note(G::LevelLogicRunContext&, int32_t index)
{
    heard().push_back(uint32_t(index));
    return 1;
}

void buildListener(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    for (size_t i = 0; i < table().size(); ++i)
        S::Testing::appendEventCallback(logic, table()[i].mEvent, &note, int32_t(i));
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    // These steps share one selection, so their order matters: fill it with the living heroes,
    // track what is selected, then empty it so that no later step starts with the heroes selected.
    S::RogueSteps::append(start, S::RogueSteps::selectFiltered(&S::ActorQueryPresets::livingHeroes));
    S::RogueSteps::append(start, S::EncounterSteps::trackSelected(S::EncounterHelperIds::kTrackedPlayersSet));
    S::RogueSteps::append(start, S::RogueSteps::clearSelection());
    G::ScratchArena::close(&scope);
}

} // namespace

void listen(S::Testing::RogueFlowWorld& flow, std::span<const NamedEvent> events)
{
    // The table is set before the logic is instantiated because buildListener makes one callback
    // per row of it. Old indices are dropped, as they would point into the wrong table.
    table() = events;
    heard().clear();
    G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
    // This text must be the one kListener hashes, or the definition registered above is not the
    // one asked for.
    flow.instantiate("Test_BossFlowListener");
}

size_t heardCount(uint32_t event)
{
    size_t count = 0;
    // With rows 2, 0, 2 heard, the event of row 2 counts 2.
    for (uint32_t index : heard())
        count += table()[index].mEvent == event ? 1 : 0;
    return count;
}

void hostForPeer(G::CActor* local, G::CActor* remote, const RecordingConnection& peer)
{
    G::ActorHelpers::setLocalPlayerActor(local, 0, 0);
    G::changeWorldFlags(local, G::kActorFlagLocalPlayer, true);
    G::PeerInfo info;
    // The peer is tied to its hero by world id, not by pointer.
    info.mActor = G::getWorldId(remote);
    G::PeerInfoManager::addPeer(peer.id(), info);
}

void playAsClient(G::CActor* own)
{
    G::ActorHelpers::setLocalPlayerActor(own, 0, 0);
    G::changeWorldFlags(own, G::kActorFlagLocalPlayer, true);
}

void playOnArrival(G::WeakHandle& own, const char* symbol)
{
    // The handle doubles as the done mark, so this can be called every frame; once the hero is
    // gone it no longer resolves and the search starts again.
    if (own.resolve())
        return;
    const uint32_t hero = Kiv::Base::hashFnv1a(symbol);
    G::CActor* arrived = nullptr;
    G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
        if (actor.mDefinitionId != hero)
            return false;
        arrived = const_cast<G::CActor*>(&actor);
        return true;
    });
    if (!arrived)
        return;
    playAsClient(arrived);
    own = G::WeakHandle(arrived);
}

void raiseFrom(uint32_t event, G::CActor* actor)
{
    G::LevelEventArgs arguments;
    if (actor)
        arguments.mActorA = G::WeakHandle(actor);
    // Without an actor the event still fires, with mActorA left at its default.
    G::CLevelLogic::fireOnAll(event, &arguments);
}

G::CActor* spawnHero(const char* symbol, const Kiv::Math::Vector3& at, const Kiv::Math::Vector3& facing)
{
    const uint32_t hero = Kiv::Base::hashFnv1a(symbol);
    G::CActor* actor = S::PlayerSpawn::spawnPlayerActor(hero, kHeroesTeam);
    if (!actor)
        return nullptr;
    S::LoadoutRecord loadout;
    S::PlayerSpawn::pickRandomLoadout(hero, loadout, true);
    S::PlayerSpawn::initialisePlayer(actor, Kiv::Base::WString(), loadout, S::PlayerSpawn::kLocalPlayerFlags);
    S::PlayerSpawn::sendHeroReady(actor);
    // This first spawn uses the place and facing the actor already has; the requested ones come
    // with the second.
    G::ActionActorSpawn(actor, actor->getPosition(), actor->getForward(), 0).execute(false);
    // No chapter runs here to answer the hero's ready: its respawn, revived,
    // at the spot, as the chapter's respawn at the room's spawn spot does.
    G::ActionActorRevive(actor, kRevive).execute(false);
    G::ActionActorSpawn(actor, at, facing, G::ActionActorSpawn::kSpawnFlagRevive).execute(false);
    // Flushed here so that queued actions have run before the caller gets the actor.
    G::ActionQueue::flush();
    return actor;
}

Clock::Clock(ScenarioTrace& trace, S::Testing::RogueFlowWorld& flow, const RecordingConnection& peer,
             const LevelLogicNames& names, std::function<std::string()> state)
    : mTrace(trace), mFlow(flow), mPeer(peer), mNames(names), mWatch(trace, names), mState(std::move(state))
{
    Kiv::Base::EventBus& bus = Kiv::Base::gGameEventBus;
    // The bus hands `this` back to the static handlers as `self`, so the clock must stay at one
    // address and unsubscribe when destroyed.
    bus.subscribe(this, Kiv::Base::hashFnv1a("gameEvent_onSetHUDBossHealth"), &onBossBar);
    bus.subscribe(this, Kiv::Base::hashFnv1a("gameEvent_onCloseHUDBossHealth"), &onBossBarClosed);
}

Clock::~Clock() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

void Clock::onBossBar(void* self, G::CActor* boss)
{
    Clock& clock = *static_cast<Clock*>(self);
    // The hex form stays when none of the watched actor names hashes to the boss's definition.
    std::string name = boss ? hexName(boss->mDefinitionId) : std::string("nobody");
    for (const char* actor : clock.mNames.mActors)
        if (boss && Kiv::Base::hashFnv1a(actor) == boss->mDefinitionId)
            name = actor;
    clock.mTrace.line("  %.2f s hud: boss bar of %s", clock.now(), name.c_str());
}

void Clock::onBossBarClosed(void* self)
{
    Clock& clock = *static_cast<Clock*>(self);
    clock.mTrace.line("  %.2f s hud: boss bar closed", clock.now());
}

void Clock::run(float seconds)
{
    // The margin absorbs the rounding of summed steps: 1.0 s plays 20 frames, where a sum just
    // under 1.0 would otherwise add a 21st.
    for (float t = 0.0f; t < seconds - 1e-4f; t += kDelta)
        frame();
}

bool Clock::await(uint32_t event, float seconds, const char* raiser, G::CActor* actor, size_t times)
{
    // The count runs from `listen`, not from this call: an event already heard often enough
    // returns true without playing a frame, and waiting for a second one takes `times` 2.
    for (float t = 0.0f; t < seconds - 1e-4f && heardCount(event) < times; t += kDelta)
        frame();
    if (heardCount(event) >= times)
        return true;
    mTrace.line("  %.2f s driver: not raised within %.1f s; raised as %s raises it", now(), double(seconds), raiser);
    raiseFrom(event, actor);
    // Prints the raised event at the current time, without playing another frame. The result is
    // still false, which tells the caller that the game did not raise it.
    report();
    return false;
}

void Clock::frame()
{
    // What the frame raises is stamped with the frame's own time.
    ++mFrames;
    mFlow.frame(kDelta);
    report();
}

void Clock::report()
{
    for (; mEvents < heard().size(); ++mEvents)
        mTrace.line("  %.2f s event %s", now(), table()[heard()[mEvents]].mpName);
    mWatch.frame();
    const double speed = S::getSimulationSpeed();
    // mSpeed starts at 1.0, so a run at normal speed prints nothing here.
    if (speed != mSpeed)
        mTrace.line("  %.2f s simulation speed %.4f", now(), speed);
    mSpeed = speed;
    const std::vector<SentPacket> packets = mPeer.packets();
    // With 5 packets printed and 7 recorded, this prints indices 5 and 6.
    for (; mPackets < packets.size(); ++mPackets) {
        const char* name = enginePacketName(packets[mPackets].bytes);
        mTrace.line("  sent %s: %s", name ? name : packets[mPackets].name.c_str(),
                    hexPacked(packets[mPackets].bytes).c_str());
    }
    // Calling an empty std::function would throw, so a clock without a state text stops here.
    if (!mState)
        return;
    std::string state = mState();
    if (state == mLastState)
        return;
    // One trace line for each line of the text, the first with the time.
    size_t begin = 0;
    // Without a further newline `end` is the size, and `begin` then passes it and ends the loop.
    // For "a\nb" the parts are "a" and "b"; a text that became empty still prints one line, with
    // just the time.
    for (bool first = true; begin <= state.size(); first = false) {
        const size_t end = std::min(state.find('\n', begin), state.size());
        const std::string part = state.substr(begin, end - begin);
        if (first)
            mTrace.line("%.2f s: %s", now(), part.c_str());
        else
            mTrace.line("%s", part.c_str());
        begin = end + 1;
    }
    mLastState = std::move(state);
}

} // namespace Kiv::Testing::BossFlow
