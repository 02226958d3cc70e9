// The effect, sound, plaque and fog blocks on a host with one remote peer
// ("effects-and-sounds"), on the fake clock with a fixed draw sequence. The
// hero is the local player; a guest actor is the remote peer's. Every block
// is made from its kind's registry by its key, as content makes it: an
// ability of "AB_" elements (a remembered effect, a 3D sound stopped at the
// end, a pause and a release of the remembered effect), a lasting buff list
// (an effect updated in place whose colour pulses, a 2D sound, the plaque's
// rows hidden behind a caption, a text overlay, a fog reveal) begun,
// repeated every frame and ended, a level-logic run's 2D sound and a shot's
// 3D sound; a level's preload set is queued and processed at 0.1 s per
// frame. The trace prints what the blocks report and every frame the
// effects, the sounds, the plaque, the fog sources and the pending preload
// entries. The replay runs the same blocks in a client world fed the host's
// frames: it prints the same presentation lines and sends nothing.
#include "Client/App/LocalSessionStart.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/PreloadSets.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/Presentation/CSound2D.h"
#include "KivGameplay/Client/Presentation/CSound3D.h"
#include "KivGameplay/Client/Presentation/ParticleBlocks.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Client/Presentation/SoundBlocks.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;

// The 60 frames of 1/30 s cover 2 s of scene time. The preload queue doesn't use this step: step()
// hands it 0.1 s per frame.
constexpr float kDelta = 1.0f / 30.0f;
constexpr int kFrames = 60;
// The key that ties the three swing elements of castAbility() together: the play element gets it
// as its handle variable, and the pause and the release name the effect by it. All three must use
// the same value.
constexpr uint32_t kSwingVariable = 0x5717a9;

uint32_t gDraw = 0;
// Stands in for the presentation's random source. The mask keeps the sum in 31 bits, so the int is
// never negative: from 0 the draws are 0x2545f491, 0x4a8be922, 0x6fd1ddb3, and then 0x9517d244 is
// cut to 0x1517d244. An extra draw anywhere shifts all later ones, in the host's run and the
// replay alike.
int nextDraw()
{
    gDraw = (gDraw + 0x2545f491u) & 0x7fffffffu;
    return int(gDraw);
}

// The presentation sink is a plain function, so it reaches the trace through this pointer. While
// it is null, outside listen() and the world's destructor, presentation lines are dropped.
ScenarioTrace* gpTrace = nullptr;
void presentationLine(void*, const char* line)
{
    if (gpTrace)
        gpTrace->line("  presentation: %s", line);
}

int gPulseFrame = 0;
// Writes red and alpha and leaves green and blue as they came. The colour depends on the frame
// number alone, so host and replay agree: frame 10 gives red 40 * 4 = 160 and alpha 255 - 200 =
// 55, frame 12 gives 0 and 255. Red peaks at 200 and alpha bottoms at 35, so neither byte wraps.
void pulseColour(void*, uint8_t* rgba)
{
    rgba[0] = uint8_t(40 * (gPulseFrame % 6));
    rgba[3] = uint8_t(255 - 20 * (gPulseFrame % 12));
}

const char* kSwingName = "build://Effects/Scenario/Swing.pfx";

// The level's preload set: four entries of each kind.
struct LevelSet {
    LevelSet()
    {
        for (int kind = 0; kind < 4; ++kind) {
            for (int i = 0; i < 4; ++i) {
                mNames.push_back("scenario://Level/Asset" + std::to_string(kind) + "_" + std::to_string(i));
                mEntries.push_back(G::PreloadEntry{mNames.back().c_str()});
                mLists[kind].push_back(&mEntries.back());
            }
            // A null pointer closes each list, since the definition passes bare pointers without
            // counts.
            mLists[kind].push_back(nullptr);
        }
        // The data() pointers are taken after the last push_back, because a list that grows may
        // move its storage. The definition takes list 1 before list 0, so the kind in an asset's
        // name is not its position here.
        mDefinition = {nullptr, mLists[1].data(), mLists[0].data(), mLists[2].data(), mLists[3].data()};
    }
    std::deque<std::string> mNames;
    std::deque<G::PreloadEntry> mEntries;
    std::vector<const G::PreloadEntry*> mLists[4];
    G::PreloadDefinition mDefinition{};
};

// Counts the components of one type that are not marked for destruction, so a stopped sound leaves
// the frame's line once it is marked, even if its slot is still in use. The second bound keeps the
// loop inside the array of 64.
template <class T>
uint32_t live()
{
    G::Component* found[64] = {};
    const uint32_t count = G::enumerateComponents(found, 64, T::sTypeIndex, false);
    uint32_t alive = 0;
    for (uint32_t i = 0; i < count && i < 64; ++i)
        alive += found[i]->isPendingDestroy() ? 0 : 1;
    return alive;
}

// The world that host and replay both run, so that their presentation lines can match. Callers
// check ready(), call listen(), and then for each frame call drive() before step(). The order of
// the data members matters: they are built from top to bottom and torn down in reverse.
class EffectsWorld {
public:
    explicit EffectsWorld(ScenarioTrace& trace)
    {
        // The draw and pulse counters are globals, so they start again here; otherwise a second
        // world in the same process would continue the first one's sequence.
        gDraw = 0;
        gPulseFrame = 0;
        Kiv::Base::setPresentationRandomSource(&nextDraw);
        G::ScratchArena::open(&mScope, &mBlocks.mArena);
        // An early return leaves mbReady false. The object still counts as constructed, so the
        // destructor runs and undoes the random source and the arena scope set above.
        if (!mScene.loaded())
            return;
        // The sound data of the scenario's events.
        mBank.setLoops({"event:/Scenario/Gong_A", "event:/Scenario/Gong_B", "event:/Scenario/Impact",
                        "event:/Scenario/Whoosh", "event:/Scenario/Hum"});
        const uint32_t levelId = 14;
        G::ArchetypeRegistry* archetypes = G::getArchetypeRegistry();
        G::Component* level = archetypes ? archetypes->spawn(G::LevelArchetype, &levelId, nullptr) : nullptr;
        mpSession = G::spawnComponent(G::CGameSession::sTypeIndex, nullptr);
        mpHero = mScene.spawnStandard("FxHero", {2.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 0.0f});
        mpGuest = mScene.spawnStandard("FxGuest", {8.0f, 0.0f, 6.0f}, {1.0f, 0.0f, 0.0f});
        if (!level || !mpSession || !mpHero || !mpGuest)
            return;
        Kiv::Solvane::setUpLocalPlayerActor(mpHero);
        mpRep = G::CActorRep::of(mpHero);
        // Script memory, like the plaque below, is made only if the hero has none yet, so the hero
        // doesn't get a second one.
        if (!G::findScriptMemory(mpHero))
            G::createComponent(mpHero, G::CScriptMemory::sTypeIndex);
        mpPlaque = G::CPlaque::of(mpHero);
        if (!mpPlaque)
            mpPlaque = G::componentAs<G::CPlaque>(G::createComponent(mpHero, G::CPlaque::sTypeIndex));
        if (mpPlaque)
            mpPlaque->mWidget.mCaption.setText(Kiv::Base::WString("Guarded"), false);
        mpShot = static_cast<G::CShot*>(G::spawnComponent(G::CShot::sTypeIndex, nullptr));
        trace.line("level %s, session %s, hero representation %s, plaque %s, shot %s", level ? "spawned" : "missing",
                   mpSession ? "made" : "missing", mpRep ? "made" : "missing", mpPlaque ? "made" : "missing",
                   mpShot ? "made" : "missing");
        // drive() and step() use the plaque and the shot without null checks and compare effect
        // parents with the representation, so all three must exist. Getting this far also proves
        // that the session, the hero and the guest were made.
        mbReady = mpRep && mpPlaque && mpShot;
    }
    // This body runs before the members are torn down. The preload sets are cleared while mLevel
    // still holds the names and entries they were given, the sink goes before the scene so that
    // teardown adds no trace lines, and the scope is closed before its arena is reset.
    ~EffectsWorld()
    {
        G::PreloadSets::clear();
        G::PresentationLog::setSink(nullptr, nullptr);
        gpTrace = nullptr;
        G::ActorHelpers::clearLocalPlayers();
        Kiv::Base::setPresentationRandomSource(nullptr);
        G::ScratchArena::close(&mScope);
    }
    EffectsWorld(const EffectsWorld&) = delete;
    EffectsWorld& operator=(const EffectsWorld&) = delete;

    bool ready() const { return mbReady; }
    G::CActor* guest() const { return mpGuest; }

    // Kept apart from the constructor so that presentation lines from the set-up stay out of the
    // trace. The pointer is set before the sink that reads it.
    void listen(ScenarioTrace& trace)
    {
        gpTrace = &trace;
        G::PresentationLog::setSink(&presentationLine, nullptr);
    }

    // The blocks of the frame, as the host and every client run them.
    void drive(ScenarioTrace& trace, int frame)
    {
        // Set before any block runs, because pulseColour() reads it whenever an effect asks for
        // its colour.
        gPulseFrame = frame;
        switch (frame) {
        case 2:
            trace.line("frame %d: the level's preload set is queued (16 entries)", frame);
            // step() processes the queue later in this same frame, so frame 2's line already shows
            // the first progress.
            G::PreloadSets::add("Level_Scenario", mLevel.mDefinition, true);
            break;
        case 5:
            trace.line("frame %d: the hero's ability: a remembered swing effect, a 3D sound stopped at the end, "
                       "a pause of 0.1 s and a release of the swing",
                       frame);
            castAbility();
            break;
        case 10:
            trace.line("frame %d: the lasting buff list begins: a pulsing aura in place, a 2D sound, the rows "
                       "hidden behind the caption, a text overlay, a fog reveal for every team",
                       frame);
            // The first call of lasting() creates mpBuffContext, which is null until then. This
            // works because C++17 evaluates the object expression before the arguments; splitting
            // the line must keep that order.
            lasting().applyBlocks(*mpBuffContext);
            break;
        case 30:
            trace.line("frame %d: the lasting buff list ends", frame);
            // Uses the script and context of frame 10, so the blocks are ended in the same state
            // they were begun with.
            lasting().removeBlocks(*mpBuffContext);
            break;
        case 35: {
            trace.line("frame %d: level logic: a 2D sound from two names", frame);
            G::SoundParams sound;
            sound.mpEventPaths[0] = "event:/Scenario/Gong_A";
            sound.mpEventPaths[1] = "event:/Scenario/Gong_B";
            sound.mFlags = 2;
            G::LevelLogicBlock* block = G::LevelLogicBlockRegistry::create(G::LB_Sound2D::kHash, "LB_Sound2D", &sound);
            G::LevelLogicRunContext run;
            // If the registry makes no block, the "returns" line is simply absent from the trace;
            // the shot's sound below behaves the same way.
            if (block)
                trace.line("  LB_Sound2D returns %u", unsigned(block->execute(run)));
            break;
        }
        case 40: {
            trace.line("frame %d: a shot's 3D sound at (5, 0, -2)", frame);
            // Elements 12 and 14 are the x and z of the transform's translation. They are set
            // before the block runs, so that its sound starts at the moved shot.
            mpShot->mTransform.m[12] = 5.0f;
            mpShot->mTransform.m[14] = -2.0f;
            G::SoundParams sound;
            sound.setFMODEventPath("event:/Scenario/Impact");
            G::ShotBlock* block = G::ShotBlockRegistry::create(G::SB_Sound3D::kHash, "SB_Sound3D", &sound);
            G::ShotContext context;
            context.init(mpShot, 0.0f);
            if (block)
                trace.line("  SB_Sound3D returns %u", unsigned(block->execute(context)));
            break;
        }
        default:
            // Repeats the list on frames 11 to 29, 19 times between its beginning and its end. The
            // mpLasting test keeps this branch from building the list itself.
            if (frame > 10 && frame < 30 && mpLasting)
                lasting().fire(*mpBuffContext);
            break;
        }
        // Runs on frames without blocks too, so actions queued by the blocks or since the last
        // flush are carried out before step() updates the world and prints it.
        G::ActionQueue::flush();
    }

    // Advances first and prints last, so a frame's line shows the state after the blocks of that
    // same frame. Moving the printing above the updates would shift the trace by one frame.
    void step(ScenarioTrace& trace, int frame)
    {
        const bool done = G::PreloadSets::process(0.1);
        mScene.advance(kDelta);
        G::updateWorld();
        G::lateUpdateWorld();
        std::string effects;
        G::Component* found[32] = {};
        const uint32_t count = G::enumerateComponents(found, 32, G::CParticleFX::sTypeIndex, false);
        for (uint32_t i = 0; i < count && i < 32; ++i) {
            const auto* fx = G::componentAs<G::CParticleFX>(found[i]);
            if (!fx || fx->isPendingDestroy())
                continue;
            char text[96];
            // State -1 stands for an effect without an instance, and "level" for a parent other
            // than the hero's representation. The longest text, about 60 characters, fits the
            // buffer.
            std::snprintf(text, sizeof text, " [%s colour %08x state %d attach %u]",
                          fx->parent() == mpRep ? "hero" : "level", unsigned(fx->colour()),
                          fx->mpInstance ? int(fx->mpInstance->requestedState()) : -1, unsigned(fx->mAttachMode));
            effects += text;
        }
        const G::CFogOfWarRep* fog = G::findChild<G::CFogOfWarRep>(mpHero);
        trace.line("frame %d: effects%s | sounds 2D %u 3D %u | plaque %s flags %02x name %s | fog sources %s | "
                   "preload pending %u%s",
                   frame, effects.empty() ? " none" : effects.c_str(), unsigned(live<G::CSound2D>()),
                   unsigned(live<G::CSound3D>()), mpPlaque->mbEnabled ? "on" : "off", unsigned(mpPlaque->mWidget.flags()),
                   mpPlaque->mWidget.mNameLabel.isVisible() ? "shown" : "hidden",
                   fog && !fog->isPendingDestroy() ? "1 on the hero" : "none", unsigned(G::PreloadSets::pendingCount()),
                   done ? "" : " (loading)");
    }

private:
    // Called once, on frame 5. The play element is appended before the pause and the release,
    // which refer to the effect it starts. The ability is put in the ready state before it is
    // activated.
    void castAbility()
    {
        mpAbility = G::componentAs<G::CAbility>(G::createComponent(mpHero, G::CAbility::sTypeIndex));
        if (!mpAbility)
            return;
        G::PfxParams swing;
        swing.setPath(kSwingName).setFollow(true).setHandleVariable(kSwingVariable).setDuration(0.5f);
        G::SoundParams whoosh;
        whoosh.setFMODEventPath("event:/Scenario/Whoosh");
        whoosh.mbStopAtFinish = 1;
        // The pause of 0.1 s is three frames of kDelta, and the swing's duration of 0.5 s above is
        // fifteen.
        G::PausePfxParams pause{0.1f, kSwingVariable, 0};
        G::AttachPfxParams release{kSwingVariable, 0};
        mpAbility->mTimeline.append(G::createTimelineElement(G::AB_PlayPfx::kHash, &swing));
        mpAbility->mTimeline.append(G::createTimelineElement(G::AB_Sound3D::kHash, &whoosh));
        mpAbility->mTimeline.append(G::createTimelineElement(G::AB_PausePfx::kHash, &pause));
        mpAbility->mTimeline.append(G::createTimelineElement(G::AB_AttachPfx::kHash, &release));
        mpAbility->changeState(G::CAbility::kStateReady);
        mpAbility->activate(0);
    }

    // Builds the script and its context on first use and returns the same script afterwards, so
    // that begin, repeat and end act on one set of blocks. Changing the parameters here later has
    // no effect on a script already built.
    G::BuffScript& lasting()
    {
        if (!mpLasting) {
            // The context is placed in the arena's memory, so it must not be deleted; its storage
            // goes when the arena is reset.
            mpBuffContext = new (G::ScratchArena::allocate(&mScope, sizeof(G::EvalContext), 8)) G::EvalContext();
            mpBuffContext->init(mpHero);
            mpLasting = G::BuffScript::create(mpHero);
            G::PfxParams aura;
            aura.setPath("build://Effects/Scenario/Aura.pfx").setRadius(1.5f).setExtraFlag(true);
            aura.mpColorCallback = &pulseColour;
            G::SoundParams hum;
            hum.setFMODEventPath("event:/Scenario/Hum");
            G::HidePlaqueParams hide;
            hide.mParts = 0x03;
            hide.mSecond = 1;
            G::PlaqueTextOverlayParams overlay;
            overlay.init("scenario_overlay_text", 0, 0);
            G::FogRevealParams reveal;
            reveal.mRadius = 5.0f;
            mpLasting->addBlocks(G::createBuildingBlocks(G::BB_PlayPfx::kHash, &aura));
            mpLasting->addBlocks(G::createBuildingBlocks(G::BB_Sound2D::kHash, &hum));
            mpLasting->addBlocks(G::createBuildingBlocks(G::BB_HidePlaque::kHash, &hide));
            mpLasting->addBlocks(G::createBuildingBlocks(G::BB_SetPlaqueTextOverlay::kHash, &overlay));
            mpLasting->addBlocks(G::createBuildingBlocks(G::FogRevealBlock::kHash, &reveal));
            // Held while active: its fire repeats the blocks.
            mpLasting->mbLasting = true;
        }
        return *mpLasting;
    }

    // The blocks live in the arena until the world that runs them is gone.
    struct Arena {
        // mBlocks is the first data member and therefore the last destroyed, so this reset comes
        // after the scene is gone. Declaring it further down would free the blocks under a living
        // world.
        ~Arena() { mArena.reset(false); }
        Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 16384};
    } mBlocks;
    G::ScratchArena mScope{};
    // The particle system the client's renderer start gives the game; it
    // outlives the world.
    struct Particles {
        // Wrapped in a struct so that member order does the work: declared before mScene, the
        // particle system starts before the scene and shuts down after it. The two paths must
        // match those used in castAbility() and lasting().
        Particles()
        {
            Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true);
            // The scene's effects, as a level's preload set would cache them.
            for (const char* path : {"build://Effects/Scenario/Swing.pfx", "build://Effects/Scenario/Aura.pfx"})
                Kiv::Testing::registerFakeEffect(path, Kiv::Testing::standardEffectParameters());
        }
        ~Particles() { Kiv::Particles::ParticleSystem::shutdown(); }
    } mParticles;
    // The names must match those the constructor passes to spawnStandard().
    ActorScene mScene{{bodilessActor("FxHero"), bodilessActor("FxGuest")}, SceneRole{}};
    Kiv::Testing::FixtureSoundBank mBank;
    LevelSet mLevel;
    // None of these pointers is deleted by this class. The ability stays null until frame 5, the
    // script and its context until frame 10.
    G::Component* mpSession = nullptr;
    G::CActor* mpHero = nullptr;
    G::CActor* mpGuest = nullptr;
    G::CActorRep* mpRep = nullptr;
    G::CPlaque* mpPlaque = nullptr;
    G::CShot* mpShot = nullptr;
    G::CAbility* mpAbility = nullptr;
    G::BuffScript* mpLasting = nullptr;
    G::EvalContext* mpBuffContext = nullptr;
    bool mbReady = false;
};

} // namespace

void runEffectsAndSounds(ScenarioTrace& trace)
{
    {
        EffectsWorld world(trace);
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection peer;
        peer.recordFramesOf(trace, "effects-and-sounds");
        // The guest's world id exists only once the world is built, so the peer is added after the
        // ready() check, which guarantees a guest.
        peer.addGuestPeer(trace, G::getWorldId(world.guest()));
        peer.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
            const char* name = enginePacketName(packet.bytes);
            trace.line("  sent %s: %s", name ? name : packet.name.c_str(), hexSpaced(packet.bytes).c_str());
        });
        world.listen(trace);
        for (int frame = 1; frame <= kFrames; ++frame) {
            world.drive(trace, frame);
            world.step(trace, frame);
        }
        trace.line("the peer received %zu packets", peer.count());
        // The peers are removed and the network stopped while the connection and the world still
        // exist; both go at the closing brace, before the router's handlers are unregistered.
        G::PeerInfoManager::removeAll();
        G::networkStop();
    }
    G::PacketRouter::instance().unregisterAll();
}

// Runs the same frames as the host after taking on the client role. Presentation lines come from
// the blocks run here, so a difference from the host's trace points at behaviour that depends on
// the role.
void replayEffectsAndSounds(ScenarioTrace& trace, const std::string& frames)
{
    {
        EffectsWorld world(trace);
        becomeReplayClient();
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        world.listen(trace);
        RecordingConnection own;
        own.takeStateAtClose(trace);
        // Lines about the received packets go to a trace of their own, of which just the count is
        // printed, so they don't disturb the comparison with the host.
        ScenarioTrace received;
        // All the host's frames are taken in before frame 1 is driven, not interleaved with the
        // loop.
        own.receiveAll(received, frames, "effects");
        for (int frame = 1; frame <= kFrames; ++frame) {
            world.drive(trace, frame);
            world.step(trace, frame);
        }
        trace.line("received %zu frames; the client sent %zu packets", received.lines().size(), own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    // The client role is given up last, once the world that ran under it is destroyed.
    G::setClient(false);
}

} // namespace Kiv::Testing
