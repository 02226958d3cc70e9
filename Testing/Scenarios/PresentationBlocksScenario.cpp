// The client's presentation blocks on a host with one remote peer
// ("presentation-blocks"), on the fake clock. The hero is the local player,
// the guest the remote peer's; both bear the same two buff lists, each block
// made from the client's block table by its key, as content makes it: a
// lasting list (a track played, an intensity pushed, a HUD element
// highlighted, a buff counter with an icon by owner) begun, fired again and
// ended, and a one-shot list with a shader flash. An enemy's death timeline
// flashes it and sinks it into the floor; later it is reset. The trace prints
// the music commands as the engine hears them, the highlight events and the
// presentation log, and every frame the composite audio engine's track,
// group and intensity stack, the flash values on the representations, the
// enemy's sink offset and fade, and the counters on the hero and the guest.
// The blocks send nothing: the peer receives no packet. The replay runs the
// same blocks in a client world and prints the same lines.
#include "Client/App/LocalSessionStart.h"
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "Client/Helpers/ClientHelperBlocks.h"
#include "Client/Helpers/DeathSink.h"
#include "Common/Actions/HudActions.h"
#include "Common/Blocks/BlockParams.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "Client/Components/GameBuffCounterPlaque.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr float kDelta = 1.0f / 30.0f;
// A thirtieth of a billion, rounded down: the clock's counterpart of kDelta. The world steps by
// kDelta and the fake clock by this, so change the two together or they drift apart.
constexpr uint64_t kFrameTicks = 33333333;
// The last scripted change comes at frame 56, which leaves eight more frames to show the reset
// enemy. An event added to drive() past 64 would not run.
constexpr int kFrames = 64;
constexpr uint32_t kOnControlMusic = Kiv::Base::hashFnv1a("gameEvent_onControlMusic");
constexpr uint32_t kHighlightedElement = 7;

// The three callbacks below ignore their context argument and reach the trace through this pointer
// instead. listen() sets it and the world's destructor clears it, so a callback that comes outside
// that span prints nothing.
ScenarioTrace* gpTrace = nullptr;

void presentationLine(void*, const char* line)
{
    if (gpTrace)
        gpTrace->line("  presentation: %s", line);
}

void onHighlight(void*, uint8_t on, uint32_t element, uint32_t third)
{
    if (gpTrace)
        gpTrace->line("  event onHighlightHUDElement %u element %u %u", unsigned(on), unsigned(element),
                      unsigned(third));
}

// The name may be null for a command without a track, and "%s" must not get a null pointer, so it
// prints as empty text.
void onMusic(void*, uint8_t command, float first, float second, const char* name, int8_t intensity)
{
    if (gpTrace)
        gpTrace->line("  event onControlMusic command %u a %.2f b %.2f \"%s\" intensity %d", unsigned(command),
                      double(first), double(second), name ? name : "", int(intensity));
}

// Prints the stack in its stored order: {2, 2} gives "[2 2]" and an empty stack gives "[]".
std::string stackText(const std::vector<int8_t>& stack)
{
    std::string text = "[";
    for (size_t i = 0; i < stack.size(); ++i)
        text += (i ? " " : "") + std::to_string(int(stack[i]));
    return text + "]";
}

// The counters standing on the actor (those not going), with their icons.
std::string countersOf(G::CActor* actor)
{
    // The count returned is clamped to these four slots before the loop, so a larger count cannot
    // read past the array. Counters beyond the fourth would not show in the trace.
    G::Component* found[4] = {};
    const uint32_t count = G::childrenOfType(actor, S::CBuffCounterPlaque::sTypeIndex, found, 4);
    std::string text;
    uint32_t standing = 0;
    for (uint32_t i = 0; i < std::min(count, 4u); ++i) {
        auto* counter = G::componentAs<S::CBuffCounterPlaque>(found[i]);
        // A counter already marked for destruction can still be a child of the actor, so it is
        // left out of both the number and the icons.
        if (!counter || counter->isPendingDestroy())
            continue;
        char style[32];
        std::snprintf(style, sizeof style, " icon %08x", unsigned(counter->mControl.mStyleId));
        text += style;
        ++standing;
    }
    // The number comes first and the icon ids follow: two counters read "2 icon xxxxxxxx icon
    // xxxxxxxx", none reads "0".
    return std::to_string(standing) + text;
}

// Owns the scene, the arena and the listeners for one run. The constructor builds everything or
// stops early with mbReady false, so callers must check ready() before listen(), drive() or
// step(), which use the pointers unchecked. Each frame calls drive() and then step(), so a
// scripted change shows in the line of its own frame.
class PresentationWorld {
public:
    explicit PresentationWorld(ScenarioTrace& trace)
    {
        // Opened before the first early return, because the destructor closes the scope whichever
        // way the constructor ended.
        G::ScratchArena::open(&mScope, &mBlocks.mArena);
        if (!mScene.loaded())
            return;
        mpHero = mScene.spawnStandard("PbHero", {2.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 0.0f});
        mpGuest = mScene.spawnStandard("PbGuest", {8.0f, 0.0f, 6.0f}, {1.0f, 0.0f, 0.0f});
        mpEnemy = mScene.spawnStandard("PbEnemy", {5.0f, 0.0f, 9.0f}, {-1.0f, 0.0f, 0.0f});
        if (!mpHero || !mpGuest || !mpEnemy)
            return;
        S::setUpLocalPlayerActor(mpHero);
        mpHeroRep = G::CActorRep::of(mpHero);
        mpGuestRep = G::CActorRep::of(mpGuest);
        mpEnemyRep = G::CActorRep::of(mpEnemy);
        // The death timeline's elements run in a context made from an ability, so the enemy needs
        // one even though it does not play it here.
        mpEnemyAbility = G::componentAs<G::CAbility>(G::createComponent(mpEnemy, G::CAbility::sTypeIndex));
        trace.line("representations: hero %s, guest %s, enemy %s; the enemy's ability %s; the local player is %s",
                   mpHeroRep ? "made" : "missing", mpGuestRep ? "made" : "missing", mpEnemyRep ? "made" : "missing",
                   mpEnemyAbility ? "made" : "missing",
                   G::ActorHelpers::isLocalPlayerActor(mpHero) ? "the hero" : "someone else");
        if (!mpHeroRep || !mpGuestRep || !mpEnemyRep || !mpEnemyAbility)
            return;
        mHero = buffsOf(trace, mpHero, "hero");
        mGuest = buffsOf(trace, mpGuest, "guest");
        // buffsOf() returns either a full set or an empty one, so checking one pointer of each set
        // is enough.
        mbReady = mHero.mpLasting && mGuest.mpLasting;
    }
    // Also runs for a world that stopped early in its constructor. The order matters: first the
    // callbacks go, so that nothing below can print, then the blocks and elements are destroyed,
    // and the scratch scope closes only after that.
    ~PresentationWorld()
    {
        Kiv::Base::gGameEventBus.unsubscribe(this, S::kOnHighlightHUDElement);
        Kiv::Base::gGameEventBus.unsubscribe(this, kOnControlMusic);
        G::PresentationLog::setSink(nullptr, nullptr);
        gpTrace = nullptr;
        // The blocks live in the arena; their records may hold texts.
        for (Buffs* buffs : {&mHero, &mGuest}) {
            // Null when the constructor stopped before this set was made, or when buffsOf() gave
            // back an empty one.
            if (buffs->mpLasting)
                buffs->mpLasting->mBlocks.clear();
            if (buffs->mpOneShot)
                buffs->mpOneShot->mBlocks.clear();
        }
        // Only the destructor is called. The elements are not deleted, so their storage is not
        // released here.
        for (G::TimelineElement* element : mElements)
            element->~TimelineElement();
        G::ActorHelpers::clearLocalPlayers();
        G::ScratchArena::close(&mScope);
    }
    // The bus subscriptions are keyed by this object's address and the scratch scope is opened on
    // a member, so a copy would close and unsubscribe what it had not opened.
    PresentationWorld(const PresentationWorld&) = delete;
    PresentationWorld& operator=(const PresentationWorld&) = delete;

    bool ready() const { return mbReady; }
    G::CActor* guest() const { return mpGuest; }

    // Called once the world is ready, so what the setup itself raises stays out of the trace. The
    // subscriptions use this as their key, and the destructor needs the same key to remove them.
    void listen(ScenarioTrace& trace)
    {
        gpTrace = &trace;
        G::PresentationLog::setSink(&presentationLine, nullptr);
        Kiv::Base::gGameEventBus.subscribe(this, S::kOnHighlightHUDElement, &onHighlight);
        Kiv::Base::gGameEventBus.subscribe(this, kOnControlMusic, &onMusic);
    }

    void drive(ScenarioTrace& trace, int frame)
    {
        switch (frame) {
        case 4:
            trace.line("frame %d: the lasting buff begins on the hero and the guest: play \"track_sewers_main\" at "
                       "0.5, push intensity 2, highlight HUD element %u, a counter with an icon by owner",
                       frame, unsigned(kHighlightedElement));
            // The lasting list goes through applyBlocks() here and removeBlocks() at frame 24, a
            // matched pair on the same context. The fire() at frame 16 comes between them and does
            // not replace either.
            for (Buffs* buffs : {&mHero, &mGuest})
                buffs->mpLasting->applyBlocks(*buffs->mpContext);
            break;
        case 8:
            trace.line("frame %d: the one-shot buff fires on the hero and the guest: a shader flash of 0.3 s", frame);
            for (Buffs* buffs : {&mHero, &mGuest})
                buffs->mpOneShot->fire(*buffs->mpContext);
            break;
        case 16:
            trace.line("frame %d: the lasting buff fires again on the hero", frame);
            // Only the hero's list fires again, so the guest's values in the same frames serve as
            // the comparison.
            mHero.mpLasting->fire(*mHero.mpContext);
            break;
        case 24:
            trace.line("frame %d: the lasting buff ends on the hero and the guest", frame);
            for (Buffs* buffs : {&mHero, &mGuest})
                buffs->mpLasting->removeBlocks(*buffs->mpContext);
            break;
        case 30: {
            trace.line("frame %d: the enemy's death timeline: a shader flash of 0.2 s, then a sink 1.5 deep over "
                       "0.4 s",
                       frame);
            // At 30 frames a second the 0.2 s flash spans 6 frames and the 0.4 s sink 12. Both
            // start at frame 30, so the sink's time is over around frame 42, well before the reset
            // at frame 56.
            G::ShaderFlashParams flash{0.2f, 1.0f, 0.0f, {255.0f, 255.0f, 255.0f}, {255.0f, 0.0f, 0.0f}};
            runElement(trace, G::AB_ShaderFlash::kHash, "AB_ShaderFlash", &flash);
            G::DeathSinkParams sink{1.5f, 0.4f};
            runElement(trace, S::AB_DeathSink::kHash, "AB_DeathSink", &sink);
            break;
        }
        case 56:
            trace.line("frame %d: the enemy comes back: the sink is reset", frame);
            runElement(trace, S::AB_ResetDeathSink::kHash, "AB_ResetDeathSink", nullptr);
            break;
        default:
            break;
        }
        // Runs on each frame, with or without an event, so actions queued by the blocks are
        // carried out before step() updates the world and prints its line.
        G::ActionQueue::flush();
    }

    // Updates the world before the sound and the composite engine, then reads the results, so the
    // line shows the state at the frame's end. The engine's update is static; the instance passed
    // in is only read.
    void step(ScenarioTrace& trace, ScopedTimebase& timebase, const S::SolvaneCompositeAudioEngine& engine, int frame)
    {
        mScene.advance(kDelta);
        G::updateWorld();
        G::lateUpdateWorld();
        Kiv::Sound::update(kDelta);
        S::SolvaneCompositeAudioEngine::update(kDelta);
        // The clock moves after the updates, so frame 1 runs at the starting time and frame n with
        // n - 1 steps behind it.
        timebase.advance(kFrameTicks);
        // Tells whether the sinker component still hangs on the enemy's representation, which the
        // offset alone cannot show: an enemy may stay sunk after the sinker has gone.
        const bool sinking = G::findChild<S::CActorRepDeathSinker>(mpEnemyRep) != nullptr;
        trace.line("frame %d: music \"%s\" group \"%s\" stack %s | flash hero %.3f guest %.3f enemy %.3f | enemy "
                   "offset %.3f scale %.3f%s | counters hero %s, guest %s",
                   frame, engine.playingTrack().c_str(), engine.section().c_str(),
                   stackText(engine.intensityStack()).c_str(), double(mpHeroRep->mFlashValue),
                   double(mpGuestRep->mFlashValue), double(mpEnemyRep->mFlashValue),
                   double(mpEnemyRep->mHeightOffset), double(mpEnemyRep->mScale), sinking ? " sinking" : "",
                   countersOf(mpHero).c_str(), countersOf(mpGuest).c_str());
    }

private:
    // Plain pointers without ownership. Both lists of a bearer share the one context, and a
    // default-made value, all null, stands for failure.
    struct Buffs {
        G::EvalContext* mpContext = nullptr;
        G::BuffScript* mpLasting = nullptr;
        G::BuffScript* mpOneShot = nullptr;
    };

    // The buff lists on the bearer, each block made by its key.
    Buffs buffsOf(ScenarioTrace& trace, G::CActor* bearer, const char* who)
    {
        Buffs buffs;
        buffs.mpContext = new (G::ScratchArena::allocate(&mScope, sizeof(G::EvalContext), alignof(G::EvalContext)))
            G::EvalContext();
        buffs.mpContext->init(bearer);
        buffs.mpLasting = G::BuffScript::create(bearer);
        buffs.mpOneShot = G::BuffScript::create(bearer);
        if (!buffs.mpLasting || !buffs.mpOneShot)
            return {};
        uint32_t made = 0;
        // Makes the blocks for one key and moves them into the script. The count is read before
        // the move, since the list should not be relied on afterwards.
        auto add = [&](G::BuffScript& script, uint32_t key, const void* record) {
            G::BuildingBlockList blocks = G::createBuildingBlocks(key, record);
            made += blocks.mCount;
            script.addBlocks(std::move(blocks));
        };
        S::MusicControlParams track;
        G::StringValue name;
        name.setConstant("track_sewers_main");
        track.setTrack(name, G::makeFloatValue(0.5f));
        add(*buffs.mpLasting, S::BB_ControlMusic::kHash, &track);
        // The same block key as the track above with a different record: the record decides
        // whether the block plays a track or pushes an intensity. The lasting list thus holds two
        // music blocks.
        S::MusicControlParams push;
        G::TypedValue8 intensity;
        // The cast makes the constant an 8-bit value; a bare 2 would be an int.
        intensity.setConstant(uint8_t(2));
        push.setValue(intensity);
        add(*buffs.mpLasting, S::BB_ControlMusic::kHash, &push);
        S::HighlightHudElementBuffParams highlight{kHighlightedElement};
        add(*buffs.mpLasting, S::BB_HighlightHUDElement::kHash, &highlight);
        // Both bearers get this same record with both icon names, so a different icon id on the
        // hero and the guest comes from the block's own choice.
        S::DisplayBuffCounterParams counter{nullptr, "counter_mine", "counter_theirs", 0, 0, 1};
        add(*buffs.mpLasting, S::BB_DisplayBuffCounter::kHash, &counter);
        buffs.mpLasting->mbLasting = true;
        G::ShaderFlashParams flash{0.3f, 1.0f, 0.0f, {0.0f, 128.0f, 255.0f}, {0.0f, 0.0f, 0.0f}};
        add(*buffs.mpOneShot, S::BB_ShaderFlash::kHash, &flash);
        trace.line("the %s's buff lists: %u blocks made of 5", who, unsigned(made));
        // Four blocks in the lasting list and one in the one-shot list make 5. Any other count
        // returns the empty set, which leaves the world not ready. Adding a block means changing
        // the 5 here and in the line above.
        return made == 5 ? buffs : Buffs{};
    }

    // Makes one element and updates it a single time at time 0. What follows over the next frames
    // comes from the world updates in step(), not from the element. An element that cannot be made
    // is traced and the run goes on.
    void runElement(ScenarioTrace& trace, uint32_t key, const char* name, const void* record)
    {
        G::TimelineElement* element = G::createTimelineElement(key, record);
        if (!element) {
            trace.line("  %s: not made", name);
            return;
        }
        // Stored before the update, so the destructor finds each element that was made.
        mElements.push_back(element);
        G::TimelineContext context;
        context.init(mpEnemyAbility, 0.0f);
        element->update(context);
    }

    // Declared before the scratch scope and the scene, so it is destroyed after them and the
    // arena's memory outlasts both.
    struct Arena {
        ~Arena() { mArena.reset(false); }
        Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 16384};
    } mBlocks;
    G::ScratchArena mScope{};
    // The game's own data holds the music parts the track plays.
    ActorScene mScene{{bodilessActor("PbHero"), bodilessActor("PbGuest"), bodilessActor("PbEnemy")},
                      SceneRole{nullptr, sceneRole(), true}};
    G::CActor* mpHero = nullptr;
    G::CActor* mpGuest = nullptr;
    G::CActor* mpEnemy = nullptr;
    G::CActorRep* mpHeroRep = nullptr;
    G::CActorRep* mpGuestRep = nullptr;
    G::CActorRep* mpEnemyRep = nullptr;
    G::CAbility* mpEnemyAbility = nullptr;
    Buffs mHero;
    Buffs mGuest;
    std::vector<G::TimelineElement*> mElements;
    // Set only by the constructor's last statement, so each early return leaves it false.
    bool mbReady = false;
};

} // namespace

// The inner block ends the peer, the music engine and the world, in that order, before the packet
// handlers are unregistered. The fake clock, declared outside it, is the last to go.
void runPresentationBlocks(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    {
        PresentationWorld world(trace);
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        MusicEngineScope music;
        RecordingConnection peer;
        peer.recordFramesOf(trace, "presentation-blocks");
        peer.addGuestPeer(trace, G::getWorldId(world.guest()));
        // Prints any packet as it is sent, so a block that did send something would show up under
        // its frame, not only in the total at the end.
        peer.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
            const char* name = enginePacketName(packet.bytes);
            trace.line("  sent %s: %s", name ? name : packet.name.c_str(), hexSpaced(packet.bytes).c_str());
        });
        world.listen(trace);
        for (int frame = 1; frame <= kFrames; ++frame) {
            world.drive(trace, frame);
            world.step(trace, timebase, music.mEngine, frame);
        }
        trace.line("the peer received %zu packets", peer.count());
        // The peers are removed and the network stopped while the connection object still exists,
        // as it is destroyed at the end of this block.
        G::PeerInfoManager::removeAll();
        G::networkStop();
    }
    G::PacketRouter::instance().unregisterAll();
}

void replayPresentationBlocks(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        PresentationWorld world(trace);
        // Comes after the world is built, so the scene and the buff lists are made the same way as
        // in the recorded run, and before the first frame, so all the blocks run in the client
        // role.
        becomeReplayClient();
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        MusicEngineScope music;
        world.listen(trace);
        RecordingConnection own;
        own.takeStateAtClose(trace);
        // A separate trace takes the lines of the received frames, which keeps them out of the
        // main one; only their number is printed.
        ScenarioTrace received;
        // All recorded frames are fed in before frame 1, not spread over the frames they were sent
        // in.
        own.receiveAll(received, frames, "presentation");
        for (int frame = 1; frame <= kFrames; ++frame) {
            world.drive(trace, frame);
            world.step(trace, timebase, music.mEngine, frame);
        }
        trace.line("received %zu frames; the client sent %zu packets", received.lines().size(), own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    // Clears the client role, which is global and would otherwise carry over into whatever runs
    // next.
    G::setClient(false);
}

} // namespace Kiv::Testing
