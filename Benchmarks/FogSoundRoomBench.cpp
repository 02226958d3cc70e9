// A room with the level fog on, headless on one core, as a multiple of real
// time ("xRealTime"; the goal is at least 100): a world started as the game
// starts it, a 128 x 128 level fog with 256 occluders (a grid of pillars),
// 8 revealing actors and 64 monsters moving among them for ten seconds of
// 1/60 s frames. Each frame runs the world's phases, in which every vision
// source follows its actor and the fog's visibility work (done inline: no
// dispatch pool) rebuilds the due polygons and gathers their triangles,
// and 128 looping 3D sounds follow the actors (the sound layer headless).
// Checked once before timing: every source follows its actor, the frame
// has triangles and every sound plays where its actor is.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"
#include "KivGameplay/Client/Presentation/CSound3D.h"
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"
#include "KivSound/SoundLayer.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/Scenarios/ActorScene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace Fog = Kiv::Rasterizer::FogOfWar;

constexpr uint32_t kRevealers = 8;
constexpr uint32_t kMonsters = 64;
constexpr uint32_t kSounds = 128;
constexpr uint32_t kGrid = 16; // 16 x 16 pillars
constexpr float kHalfRoom = 64.0f;
constexpr uint32_t kFrames = 600;
constexpr float kFrameTime = 1.0f / 60.0f;

Kiv::Testing::TestActor named(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

struct Room {
    std::vector<std::vector<Kiv::Math::Vector2>> mPillars;
    std::vector<std::vector<const Kiv::Math::Vector2*>> mPointLists;
    std::vector<G::FogOfWarOccluder> mOccluders;
    std::vector<const G::FogOfWarOccluder*> mOccluderList;
    G::FogOfWarSettings mSettings{};
    Kiv::Testing::ActorScene mScene{{named("RoomHero"), named("RoomMonster")}, Kiv::Testing::SceneRole{}};
    // The sound data of the room's loop.
    Kiv::Testing::FixtureSoundBank mBank;
    std::vector<G::CActor*> mActors;
    std::vector<G::CFogOfWarRep*> mReps;
    std::vector<G::CSound3D*> mSounds;

    Room()
    {
        // Counter-clockwise squares of 1.5 units, 8 units apart.
        for (uint32_t row = 0; row < kGrid; ++row) {
            for (uint32_t column = 0; column < kGrid; ++column) {
                const float x = -kHalfRoom + 4.0f + 8.0f * float(column);
                const float z = -kHalfRoom + 4.0f + 8.0f * float(row);
                mPillars.push_back({{x - 0.75f, z - 0.75f}, {x + 0.75f, z - 0.75f}, {x + 0.75f, z + 0.75f},
                                    {x - 0.75f, z + 0.75f}});
            }
        }
        mPointLists.resize(mPillars.size());
        mOccluders.resize(mPillars.size());
        for (size_t i = 0; i < mPillars.size(); ++i) {
            for (const Kiv::Math::Vector2& point : mPillars[i])
                mPointLists[i].push_back(&point);
            mPointLists[i].push_back(nullptr);
            mOccluders[i].mppPoints = mPointLists[i].data();
            mOccluderList.push_back(&mOccluders[i]);
        }
        mOccluderList.push_back(nullptr);
        mSettings.mbPresent = 1;
        mSettings.mWorldMin = {-kHalfRoom, -kHalfRoom};
        mSettings.mWorldMax = {kHalfRoom, kHalfRoom};
        mSettings.mColour[3] = 1.0f;
        mSettings.mOpacity = 0.8f;
        mSettings.mHeight = 1.0f;
        mSettings.mTextureSize = 256;
        mSettings.mppOccluders = mOccluderList.data();
    }
    ~Room() { G::ClientFogOfWar::destroy(); }

    bool build()
    {
        if (!mScene.loaded() || !G::ClientFogOfWar::build(mSettings))
            return false;
        for (uint32_t i = 0; i < kRevealers + kMonsters; ++i) {
            G::CActor* actor = mScene.spawnStandard(i < kRevealers ? "RoomHero" : "RoomMonster");
            if (!actor)
                return false;
            mActors.push_back(actor);
            if (i < kRevealers) {
                auto* rep = static_cast<G::CFogOfWarRep*>(G::createComponent(actor, G::CFogOfWarRep::sTypeIndex));
                if (!rep)
                    return false;
                rep->init(0, actor, 14.0f);
                mReps.push_back(rep);
            }
        }
        mBank.setLoops({"event:/Room/Loop"});
        for (uint32_t i = 0; i < kSounds; ++i) {
            G::CActor* actor = mActors[i % mActors.size()];
            auto* sound = static_cast<G::CSound3D*>(G::createComponent(actor, G::CSound3D::sTypeIndex));
            if (!sound)
                return false;
            sound->setEvent("event:/Room/Loop", true, false, false, 0, 1.0f);
            sound->follow(actor);
            sound->play();
            mSounds.push_back(sound);
        }
        return true;
    }

    // Every actor on a circle of its own through the pillars.
    Kiv::Math::Vector3 place(uint32_t actor, uint32_t frame) const
    {
        const float t = kFrameTime * float(frame);
        const float radius = 10.0f + 6.0f * float(actor % 8);
        const float angle = 0.3f * t * (actor % 2 ? 1.0f : -1.0f) + 0.7f * float(actor);
        return {radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
    }

    void frame(uint32_t frame)
    {
        for (uint32_t i = 0; i < mActors.size(); ++i)
            mActors[i]->setTransformFromFacing(place(i, frame), {1, 0, 0});
        Kiv::Sound::update(kFrameTime);
        mScene.advance(kFrameTime);
        G::updateWorld();
        Fog::waitForJobs();
    }

    bool check()
    {
        frame(0);
        frame(1);
        const Kiv::Rasterizer::FogContext* context = Fog::getContext(0);
        if (!context || context->mOccluderCount != kGrid * kGrid || context->mVertexTotal.load() == 0)
            return false;
        for (uint32_t i = 0; i < kRevealers; ++i) {
            const Kiv::Rasterizer::FogVisionSource& source = context->mSources[mReps[i]->sourceIndex()];
            const Kiv::Math::Vector3 at = place(i, 1);
            if (source.mX != at.x || source.mY != at.z || source.mRadius != 14.0f || source.mVertices.count() == 0)
                return false;
        }
        // Where each actor stands once the frame's phases are done (its
        // mover places it in the last phase, before the sounds).
        for (uint32_t i = 0; i < kSounds; ++i) {
            const G::CSound3D& sound = *mSounds[i];
            const Kiv::Math::Vector3 at = mActors[i % mActors.size()]->getPosition();
            Kiv::Math::Vector3 playing;
            if (sound.state() != G::CSound3D::kPlaying ||
                !Kiv::Sound::getPlayingPosition(sound.mInstance, true, playing) || playing.x != at.x ||
                playing.z != at.z)
                return false;
        }
        return true;
    }
};

void BM_FogRoom(benchmark::State& state)
{
    Fog::start();
    {
        Room room;
        if (!room.build() || !room.check()) {
            state.SkipWithError("the room's fog or sounds did not follow their actors");
        } else {
            uint32_t vertices = 0;
            for (auto _ : state) {
                for (uint32_t frame = 0; frame < kFrames; ++frame) {
                    room.frame(frame);
                    vertices += Fog::getContext(0)->mVertexTotal.load();
                }
                benchmark::DoNotOptimize(vertices);
            }
            state.counters["xRealTime"] =
                benchmark::Counter(kFrames * kFrameTime, benchmark::Counter::kIsIterationInvariantRate);
        }
    }
    Fog::stop();
}
BENCHMARK(BM_FogRoom)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
