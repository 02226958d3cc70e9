// A room of 4 heroes and 60 monsters playing effects and sounds through the
// client blocks for 60 s, headless on one core, reported as a multiple of
// real time ("xRealTime"; the goal is at least 100). The blocks are made by
// the factories the session start registered; every actor has a
// representation and a plaque; hero 0 is the local player.
// - Every actor casts an ability each second, from a phase of its own: a
//   timeline of "AB_PlayPfx" (remembered), "AB_Sound3D", "AB_PausePfx" and
//   "AB_AttachPfx".
// - Every actor carries a buff whose list ("BB_PlayPfx" updated in place,
//   "BB_Sound2D", "BB_HidePlaque", the fog reveal) begins every 2 s, is
//   repeated every frame for 1 s and ends.
// - Every actor fires a shot each half second whose "SB_Sound3D" plays.
// - A level preload set of 120 entries is queued every 10 s and processed
//   at 0.1 s per frame.
// - World frames of 1/60 s with the world's update phases.
#include "Benchmarks/BlockAppend.h"
#include "Benchmarks/FigureRep.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/PreloadSets.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/Presentation/ParticleBlocks.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Client/Presentation/SoundBlocks.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/TimeHooks.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Bench::append;

constexpr uint32_t kHeroes = 4;
constexpr uint32_t kActors = kHeroes + 60;
constexpr uint32_t kFrames = 3600; // sixty seconds of play
constexpr float kFrameTime = 1.0f / 60.0f;
// The periods are counted in frames of 1/60 s: 60 is one second, 120 two seconds, 30 half a second
// and 600 ten seconds.
constexpr uint32_t kCastPeriod = 60;
constexpr uint32_t kBuffPeriod = 120;
constexpr uint32_t kShotPeriod = 30;
constexpr uint32_t kPreloadPeriod = 600;
constexpr uint32_t kEffectVariable = 0x5eed;

// Shared between Room::frame, which sets it once per frame, and the colour callback, which writes
// it into the fourth byte and leaves the other three alone.
uint8_t gPulse = 0;
void pulseColour(void*, uint8_t* rgba) { rgba[3] = gPulse; }

// The level's preload set: 30 entries of each kind.
struct LevelSet {
    // Makes the names, the entries that point at them and the lists that point at the entries.
    // Each of the four lists ends with a null pointer, so it holds 31 pointers for 30 entries.
    LevelSet()
    {
        for (int kind = 0; kind < 4; ++kind) {
            for (int i = 0; i < 30; ++i) {
                mNames.push_back("bench://Level/Asset" + std::to_string(kind) + "_" + std::to_string(i));
                mEntries.push_back(PreloadEntry{mNames.back().c_str()});
                mLists[kind].push_back(&mEntries.back());
            }
            mLists[kind].push_back(nullptr);
        }
        // Takes the raw data pointers once all lists are full. A later push_back could move a list
        // and leave the definition pointing at freed memory.
        mDefinition = {nullptr, mLists[1].data(), mLists[0].data(), mLists[2].data(), mLists[3].data()};
    }
    // Names and entries are held by address. A deque keeps its elements in place on push_back,
    // whereas a growing vector would move them and break those pointers.
    std::deque<std::string> mNames;
    std::deque<PreloadEntry> mEntries;
    std::vector<const PreloadEntry*> mLists[4];
    PreloadDefinition mDefinition{};
};

struct Room {
    // Builds the whole room and sets mbReady as its last step. Any early return leaves the flag
    // false, and the benchmark then skips with an error.
    Room()
    {
        if (!mScene.loaded())
            return;
        Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true);
        // Opened before any block is made, since the shot blocks created below live in this arena.
        ScratchArena::open(&mScope, &mArena);
        for (uint32_t i = 0; i < kActors; ++i) {
            // Places the actors 2 apart in 16 columns and 4 rows. Actor 17 is in column 1, row 1:
            // x = -16 + 2 = -14 and z = -8 + 2 = -6.
            const Kiv::Math::Vector3 home{-16.0f + 2.0f * float(i % 16), 0.0f, -8.0f + 2.0f * float(i / 16)};
            CActor* actor = mScene.spawnStandard("Figure", home, {0.0f, 0.0f, 1.0f});
            if (!actor)
                return;
            actor->mTeam = i < kHeroes ? 1 : 2;
            CActorRep* rep = CActorRep::of(actor);
            // Adds a representation only if the spawned actor has none yet; the plaque and the
            // script memory below are handled the same way.
            if (!rep)
                rep = componentAs<CActorRep>(createComponent(actor, CActorRep::sTypeIndex));
            if (!rep)
                return;
            rep->init(&Kiv::Bench::figureRepresentation());
            if (!CPlaque::of(actor) && !createComponent(actor, CPlaque::sTypeIndex))
                return;
            if (!findScriptMemory(actor) && !createComponent(actor, CScriptMemory::sTypeIndex))
                return;
            auto* ability = componentAs<CAbility>(createComponent(actor, CAbility::sTypeIndex));
            if (!ability || !buildTimeline(ability->mTimeline))
                return;
            ability->changeState(CAbility::kStateReady);
            auto script = std::make_unique<BuffScript>(actor);
            if (!script->addTrigger(WhileActiveTrigger()) || !buildBuff(script->mBlocks))
                return;
            ShotBlock* shot = ShotBlockRegistry::create(SB_Sound3D::kHash, "SB_Sound3D", &mShotSound);
            if (!shot)
                return;
            // The four lists grow together, and only after every step for the actor has succeeded,
            // so index i means the same actor in all of them. Room::frame relies on this.
            mActors.push_back(actor);
            mAbilities.push_back(ability);
            mScripts.push_back(std::move(script));
            mShotBlocks.push_back(shot);
        }
        // One shot serves all actors; Room::frame moves it before each use.
        mpShot = static_cast<CShot*>(spawnComponent(CShot::sTypeIndex, nullptr));
        if (!mpShot)
            return;
        ActorHelpers::setLocalPlayerActor(mActors[0], 0, ActorHelpers::kNoPlayerIndex);
        mbReady = true;
    }
    // Takes things down in order of dependence. Scripts and timelines go while their actors still
    // exist, and the arena is reset only after the blocks in it are no longer used. The members
    // themselves, such as the preload set's names, outlive this body.
    ~Room()
    {
        PreloadSets::clear();
        ActorHelpers::clearLocalPlayers();
        mScripts.clear();
        // Only the pointers are dropped here. The blocks are arena memory and must not be deleted
        // one by one.
        mShotBlocks.clear();
        for (CAbility* ability : mAbilities)
            ability->mTimeline.clear();
        for (CActor* actor : mActors)
            freeComponent(actor->type(), actor);
        if (mpShot)
            freeComponent(mpShot->type(), mpShot);
        ScratchArena::close(&mScope);
        mArena.reset(false);
        Kiv::Particles::ParticleSystem::shutdown();
    }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    static bool buildTimeline(Timeline& timeline)
    {
        PfxParams swing;
        // The handle variable links the blocks of this timeline: the pause and attach blocks below
        // name the same variable to reach the effect played here, so all three must agree.
        swing.setPath("build://Effects/Bench/Swing.pfx").setFollow(true).setHandleVariable(kEffectVariable);
        swing.setDuration(0.5f);
        SoundParams whoosh;
        whoosh.setFMODEventPath("event:/Bench/Whoosh");
        whoosh.mbStopAtFinish = 1;
        PausePfxParams pause{0.1f, kEffectVariable, 0};
        AttachPfxParams release{kEffectVariable, 0};
        // The blocks are appended in the order they are to stand in the timeline. The first
        // failure stops the chain and returns false, which makes the constructor give up.
        return append(timeline, AB_PlayPfx::kHash, &swing) && append(timeline, AB_Sound3D::kHash, &whoosh) &&
               append(timeline, AB_PausePfx::kHash, &pause) && append(timeline, AB_AttachPfx::kHash, &release);
    }
    static bool buildBuff(BuildingBlockList& list)
    {
        PfxParams aura;
        aura.setPath("build://Effects/Bench/Aura.pfx").setRadius(1.5f).setExtraFlag(true);
        // The callback reads gPulse, so the aura's fourth colour byte follows the frame number.
        aura.mpColorCallback = &pulseColour;
        SoundParams hum;
        hum.setFMODEventPath("event:/Bench/Hum");
        HidePlaqueParams hide;
        hide.mParts = 0x03;
        hide.mSecond = 1;
        FogRevealParams reveal;
        reveal.mRadius = 4.0f;
        return append(list, BB_PlayPfx::kHash, &aura) && append(list, BB_Sound2D::kHash, &hum) &&
               append(list, BB_HidePlaque::kHash, &hide) && append(list, FogRevealBlock::kHash, &reveal);
    }

    void frame(uint32_t frame)
    {
        // Wraps at 256: frame 51 gives 255 and frame 52 gives 260 - 256 = 4.
        gPulse = uint8_t(frame * 5u);
        for (uint32_t i = 0; i < kActors; ++i) {
            // Shifts each actor by 7 frames, so the casts don't all fall together: actor 0 casts
            // on frame 0, actor 1 on frame 53, where 53 + 7 = 60. As 7 shares no factor with 60,
            // only actors 60 places apart cast on the same frame.
            const uint32_t phase = frame + i * 7u;
            if (phase % kCastPeriod == 0) {
                // The ability is put back to ready before each activation, so the cast doesn't
                // depend on how far the last one got.
                mAbilities[i]->resetToReady();
                mAbilities[i]->activate(0);
            }
            const uint32_t buffPhase = phase % kBuffPeriod;
            EvalContext context;
            context.init(mActors[i]);
            // Phase 0 applies the buff, 1 to 59 repeat it, 60 removes it and 61 to 119 do nothing.
            if (buffPhase == 0)
                mScripts[i]->applyBlocks(context);
            else if (buffPhase < kBuffPeriod / 2)
                mScripts[i]->fire(context); // lasting and applied: the blocks' repeat
            else if (buffPhase == kBuffPeriod / 2)
                mScripts[i]->removeBlocks(context);
            if (phase % kShotPeriod == 0) {
                // The shared shot still has the last shooter's place, so its x is set to this
                // actor's before the block runs. The other coordinates are left as they are.
                mpShot->mTransform.m[12] = mActors[i]->getPosition().x;
                ShotContext shot;
                shot.init(mpShot, 0.0f);
                mShotBlocks[i]->execute(shot);
            }
        }
        if (frame % kPreloadPeriod == 0) {
            // The old set is removed first, so each period queues the same name afresh. Frame 0 is
            // a multiple of the period too, so the first set is queued at once.
            PreloadSets::remove("Level_Bench");
            PreloadSets::add("Level_Bench", mLevel.mDefinition, true);
        }
        // Overwritten every frame; the benchmark reads the value left by the last frame of an
        // iteration.
        mPreloaded = PreloadSets::process(0.1);
        mScene.advance(kFrameTime);
        // The world update comes after the blocks have run, so it works on what they set this
        // frame, and the late update follows it.
        updateWorld();
        lateUpdateWorld();
    }

    // Members are built in this order and destroyed in reverse, so the time base is in place
    // before the scene is made and outlasts it. The arena likewise outlasts the scope opened on
    // it.
    Kiv::Testing::ScopedTimebase mTimebase{1, 1, true};
    Kiv::Testing::ActorScene mScene{{{"Figure", 0.5f, {}, {}, {}}}, Kiv::Testing::SceneRole{}};
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 65536};
    ScratchArena mScope{};
    SoundParams mShotSound = [] {
        SoundParams sound;
        sound.setFMODEventPath("event:/Bench/Impact");
        return sound;
    }();
    LevelSet mLevel;
    std::vector<CActor*> mActors;
    std::vector<CAbility*> mAbilities;
    std::vector<std::unique_ptr<BuffScript>> mScripts;
    std::vector<ShotBlock*> mShotBlocks; // in the arena
    CShot* mpShot = nullptr;
    bool mPreloaded = false;
    bool mbReady = false;
};

void BM_EffectBlocksRoom(benchmark::State& state)
{
    Room room;
    if (!room.mbReady) {
        state.SkipWithError("the room did not start");
        return;
    }
    // Runs on across iterations instead of restarting. 3600 is a multiple of every period, so each
    // iteration holds the same work: 60 casts, 30 buffs and 120 shots per actor, and 6 preloads.
    uint32_t frame = 0;
    uint32_t loaded = 0;
    for (auto _ : state) {
        for (uint32_t n = 0; n < kFrames; ++n, ++frame)
            room.frame(frame);
        loaded += room.mPreloaded ? 1u : 0u;
        benchmark::DoNotOptimize(loaded);
    }
    // The counter is multiplied by the iterations and divided by the elapsed time. One iteration
    // plays 60 s, so if it takes 0.5 s the result is 120.
    state.counters["xRealTime"] =
        benchmark::Counter(kFrames * kFrameTime, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EffectBlocksRoom)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
