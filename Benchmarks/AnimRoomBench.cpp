// A room's animation work, headless on one core, reported as a multiple of
// real time ("xRealTime"; the goal is at least 100 for each):
// - BM_AnimRoom: 20 actors of 48 bones sample a masked-halves clip, take
//   the pose to model space and build their skinning matrices every 1/60 s
//   frame, while 200 clips of 1 to 64 KiB are acquired and released in a
//   seeded order through the animation manager and its compacting heap;
// - BM_AnimGraphRoom: 20 actors of 48 bones, each with the actor graph of
//   the animation fixture cross-fading between idle, run and attack, are
//   evaluated, advanced, sampled, put in model space and skinned.
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivRasterizer/Animation/AnimPose.h"
#include "Testing/AnimClipWriter.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/SkeletonWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;

constexpr uint32_t kActors = 20;
constexpr uint32_t kBones = 48;
constexpr uint32_t kChurnClips = 200;
constexpr uint32_t kFrames = 600; // ten seconds of play
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr char kActorClip[] = "bench://Anims/actor.anim";

// Binds each request at once: the actor clip gets its masked clip data,
// every other clip 1 to 64 KiB of bytes that are stored but not sampled.
class BenchLoader : public AnimClipLoader {
public:
    bool request(const char* url, AnimClipResource* resource) override
    {
        AnimationManager* manager = AnimationManager::getInstance();
        const bool actor = std::strcmp(url, kActorClip) == 0;
        const uint32_t size = actor ? static_cast<uint32_t>(mActorData.size()) : 1024u * (1 + next() % 64);
        void* data = manager->allocate(size, resource);
        if (!data)
            return false;
        if (actor)
            std::memcpy(data, mActorData.data(), size);
        AnimClipResource::bind(resource, data, size, actor ? 3 : 0xFF, 2.0f);
        return true;
    }

    uint32_t next()
    {
        mSeed = mSeed * 1103515245u + 12345u;
        return mSeed >> 8;
    }

    std::string mActorData;
    uint32_t mSeed = 20261219;
};

std::string actorClipData()
{
    Kiv::Testing::AnimMotion motion;
    motion.mRate = 30.0f;
    motion.mKeyCount = 60;
    motion.mTrackCount = kBones;
    for (uint32_t k = 0; k < motion.mKeyCount; ++k) {
        const float phase = 0.1f * static_cast<float>(k);
        for (uint32_t b = 0; b < kBones; ++b) {
            AnimTransform key = AnimTransform::identity();
            key.mRotation[0] = 0.2f * std::sin(phase + static_cast<float>(b));
            key.mRotation[3] = std::sqrt(1.0f - key.mRotation[0] * key.mRotation[0]);
            key.mTranslation[1] = b % 4 == 0 ? 0.3f + 0.01f * std::cos(phase) : 0.3f;
            motion.mKeys.push_back(key);
        }
        AnimTransform root = AnimTransform::identity();
        root.mTranslation[2] = 0.05f * static_cast<float>(k);
        motion.mRoot.push_back(root);
    }
    return Kiv::Testing::animClipData(motion, 3);
}

void BM_AnimRoom(benchmark::State& state)
{
    AnimationManager* manager = AnimationManager::create();
    BenchLoader loader;
    loader.mActorData = actorClipData();
    manager->setLoader(&loader);

    std::vector<std::vector<float>> offsets(kBones, std::vector<float>{0.0f, 0.3f, 0.0f});
    const std::string rig = Kiv::Testing::skeletonFile(Kiv::Testing::skeletonChain(offsets));
    AnimSkeleton skeleton{};
    AnimSkeleton::read(&skeleton, reinterpret_cast<const uint8_t*>(rig.data()), rig.size(), nullptr);

    AnimClipResource* clip = manager->acquireClip(kActorClip);
    if (!clip || !clip->mpSampleAll || skeleton.mBoneCount != kBones) {
        state.SkipWithError("the actor clip or the skeleton did not load");
        AnimationManager::destroy();
        return;
    }
    std::vector<std::string> names;
    for (uint32_t i = 0; i < kChurnClips; ++i)
        names.push_back("bench://Anims/churn" + std::to_string(i) + ".anim");
    std::vector<AnimClipResource*> held(kChurnClips, nullptr);
    std::vector<AnimTransform> local(kBones);
    std::vector<AnimTransform> model(kBones);
    std::vector<float> matrices(16 * kBones);
    float checksum = 0.0f;

    for (auto _ : state) {
        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            // Clips come and go as actors spawn and die.
            for (int change = 0; change < 4; ++change) {
                const uint32_t i = loader.next() % kChurnClips;
                if (held[i]) {
                    manager->releaseClip(held[i]);
                    held[i] = nullptr;
                } else {
                    held[i] = manager->acquireClip(names[i].c_str());
                }
            }
            for (uint32_t actor = 0; actor < kActors; ++actor) {
                const float time = std::fmod(kFrameTime * static_cast<float>(frame) + 0.1f * actor, 2.0f);
                clip->mpSampleAll(clip->mpData, true, local.data(), time);
                AnimSkeleton::toModelSpace(model.data(), local.data(), &skeleton);
                AnimSkeleton::buildSkinMatrices(matrices.data(), model.data(), &skeleton);
                checksum += matrices[16 * (kBones - 1) + 13];
            }
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["xRealTime"] =
        benchmark::Counter(kFrames * kFrameTime, benchmark::Counter::kIsIterationInvariantRate);

    for (AnimClipResource* resource : held)
        manager->releaseClip(resource);
    manager->releaseClip(clip);
    AnimSkeleton::clear(&skeleton);
    AnimationManager::destroy();
}
BENCHMARK(BM_AnimRoom)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnimGraphRoom(benchmark::State& state)
{
    Kiv::Testing::ScopedDrawSequence draws({0, 1 << 30, 3 << 29, 1 << 28, 5 << 28});
    Kiv::Testing::AnimGraphFixture fixture(kBones);
    std::vector<std::unique_ptr<Kiv::Testing::AnimActorGraph>> actors;
    for (uint32_t actor = 0; actor < kActors; ++actor)
        actors.push_back(Kiv::Testing::makeActorGraph(fixture));
    std::vector<AnimTransform> local(kBones);
    std::vector<AnimTransform> model(kBones);
    std::vector<float> matrices(16 * kBones);
    float checksum = 0.0f;
    uint32_t switches = 0;

    for (auto _ : state) {
        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            for (uint32_t actor = 0; actor < kActors; ++actor) {
                Kiv::Testing::AnimActorGraph& graph = *actors[actor];
                // Each actor runs and stops on its own beat and attacks now and then.
                const uint32_t beat = frame + 7 * actor;
                graph.mpPlayer->setParameter(graph.kSpeed, (beat / 40) % 2 ? 1.0f : 0.0f);
                graph.mpPlayer->setParameter(graph.kAttack, beat % 150 == 0 ? 1.0f : 0.0f);
                const int32_t before = graph.mpMachine->currentState();
                graph.frame(kFrameTime);
                switches += graph.mpMachine->currentState() != before;
                AnimClipList::samplePose(&graph.mList, local.data());
                AnimSkeleton::toModelSpace(model.data(), local.data(), fixture.skeleton());
                AnimSkeleton::buildSkinMatrices(matrices.data(), model.data(), fixture.skeleton());
                checksum += matrices[16 * (kBones - 1) + 13];
            }
        }
        benchmark::DoNotOptimize(checksum);
    }
    if (switches == 0)
        state.SkipWithError("the actors never changed state");
    state.counters["xRealTime"] =
        benchmark::Counter(kFrames * kFrameTime, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AnimGraphRoom)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
