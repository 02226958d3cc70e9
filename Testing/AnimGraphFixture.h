#pragma once
// Small animation graphs for tests, scenarios and benchmarks: clips made by
// the clip writer and bound as soon as they are asked for, a test skeleton
// (bone i's parent is (i - 1) / 2), and builders of clip, random, slot and
// state-machine nodes that the fixture owns. It makes the animation manager
// when none exists and destroys it again.
#include "KivBase/Hash/Fnv1a.h"
#include "KivRasterizer/Animation/AnimClipLoader.h"
#include "KivRasterizer/Animation/AnimGraph.h"
#include "KivRasterizer/Animation/AnimStateMachine.h"
#include "KivRasterizer/Animation/AnimationManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

using Kiv::Rasterizer::AnimClipInstance;
using Kiv::Rasterizer::AnimClipResource;
using Kiv::Rasterizer::AnimTransform;

class AnimGraphFixture : public Kiv::Rasterizer::AnimClipLoader {
public:
    explicit AnimGraphFixture(uint16_t boneCount = 8);
    ~AnimGraphFixture() override;
    AnimGraphFixture(const AnimGraphFixture&) = delete;
    AnimGraphFixture& operator=(const AnimGraphFixture&) = delete;

    // Binds registered clips at once; others stay unbound (still loading).
    bool request(const char* name, AnimClipResource* resource) override;

    // A clip of `duration` seconds at 30 keys per second over every bone:
    // bone b turns about z by seed + 0.3 b + 2 pi t / duration and moves up
    // and down with it.
    void addClip(const std::string& name, float duration, float seed, uint8_t encoding = 0);
    // The clip's resource, held until the fixture ends.
    AnimClipResource* acquire(const std::string& name);
    // A new instance of the clip; play mode 1 loops.
    AnimClipInstance* instance(const std::string& clip, uint32_t playMode = 1);
    // The clip's own sample of every bone at a time (no blending).
    std::vector<AnimTransform> clipPose(const std::string& clip, float time, bool loop = true);

    Kiv::Rasterizer::AnimClipNode* clipNode(const std::string& clip, uint32_t playMode = 1);
    Kiv::Rasterizer::AnimRandomNode* randomNode(const std::vector<std::string>& clips,
                                                 const std::vector<float>& weights, float crossFade);
    Kiv::Rasterizer::AnimSlotNode* slotNode();
    Kiv::Rasterizer::AnimStateMachineNode* stateMachine();

    const Kiv::Rasterizer::AnimSkeleton* skeleton() const { return &mSkeleton; }
    Kiv::Rasterizer::AnimationManager* manager() const { return mpManager; }

private:
    struct Clip {
        float mDuration;
        float mSeed;
        uint8_t mEncoding;
        std::string mData;
    };
    template <typename Node, typename... Args> Node* own(Args&&... args);

    Kiv::Rasterizer::AnimationManager* mpManager;
    bool mbMadeManager;
    Kiv::Rasterizer::AnimSkeleton mSkeleton{};
    std::map<std::string, Clip> mClips;
    std::vector<AnimClipResource*> mHeld;
    std::vector<std::unique_ptr<Kiv::Rasterizer::AnimNode>> mNodes;
};

// A fixed sequence of draws for Kiv::Base::drawRandom while it lives,
// repeated from its start when it runs out.
class ScopedDrawSequence {
public:
    explicit ScopedDrawSequence(std::vector<int> draws);
    ~ScopedDrawSequence();
    ScopedDrawSequence(const ScopedDrawSequence&) = delete;
    ScopedDrawSequence& operator=(const ScopedDrawSequence&) = delete;
};

// The actor graph: a state machine of idle (a looping clip), run (a random
// node of two looping clips) and attack (a play-once clip). Idle goes to
// run while "speed" > 0.5 and back when it drops; idle and run go to attack
// while "attack" > 0.5; attack returns to idle when its clip has finished.
struct AnimActorGraph {
    static constexpr uint32_t kSpeed = Kiv::Base::hashFnv1a("speed");
    static constexpr uint32_t kAttack = Kiv::Base::hashFnv1a("attack");
    enum State : int32_t { kIdle = 0, kRun = 1, kAttackState = 2 };

    Kiv::Rasterizer::AnimClipList mList{};
    std::unique_ptr<Kiv::Rasterizer::AnimGraphPlayer> mpPlayer;
    Kiv::Rasterizer::AnimStateMachineNode* mpMachine = nullptr;
    AnimClipInstance* mpAttack = nullptr;

    // One frame as the graph component runs it.
    void frame(float dt);
};

// Registers the actor clips ("idle", "run_a", "run_b", "attack") and builds
// one actor graph over them, reset.
std::unique_ptr<AnimActorGraph> makeActorGraph(AnimGraphFixture& fixture);

} // namespace Kiv::Testing
