/*
 * Builds animation graphs out of generated data: skeletons and clip motions are computed, encoded
 * in memory and handed to the animation manager when it asks this loader for a clip by name. Clips
 * must be added before they are acquired, because request looks only at what addClip has stored.
 * The instances made from those clips go into nodes the fixture keeps, so callers hold plain
 * pointers that end with it. Transition conditions and enter actions are plain functions whose
 * arguments travel as raw bytes in mData. Random draws can be replaced by a fixed list held in
 * file-level state.
 */
#include "Testing/AnimGraphFixture.h"

#include "KivBase/Math/Random.h"
#include "Testing/AnimClipWriter.h"
#include "Testing/SkeletonWriter.h"

#include <cmath>
#include <cstring>

namespace Kiv::Testing {

using namespace Kiv::Rasterizer;

namespace {

constexpr float kRate = 30.0f;
constexpr float kTwoPi = 6.2831853f;

std::string skeletonBytes(uint16_t boneCount)
{
    std::vector<SkeletonBone> bones;
    for (uint16_t i = 0; i < boneCount; ++i) {
        // The root has parent 0xFFFF, and the others form a binary tree in which a parent precedes
        // its children: bones 1 and 2 hang from 0, bones 3 and 4 from 1.
        SkeletonBone bone{"bone" + std::to_string(i), static_cast<uint16_t>(i == 0 ? 0xFFFF : (i - 1) / 2),
                          AnimTransform::identity()};
        bone.mBind.mTranslation[1] = i == 0 ? 0.0f : 0.25f;
        bones.push_back(bone);
    }
    return skeletonFile(bones);
}

// The key count includes both ends: 2 seconds at 30 keys per second give 61 keys, 0.8 seconds give
// 25. The duration must cover at least one key interval, since the phase divides by the key count
// less one.
std::string motionData(float duration, float seed, uint32_t tracks, uint8_t encoding)
{
    AnimMotion motion;
    motion.mRate = kRate;
    motion.mKeyCount = static_cast<uint32_t>(std::lround(duration * kRate)) + 1;
    motion.mTrackCount = tracks;
    for (uint32_t k = 0; k < motion.mKeyCount; ++k) {
        const float phase = kTwoPi * static_cast<float>(k) / static_cast<float>(motion.mKeyCount - 1);
        for (uint32_t b = 0; b < tracks; ++b) {
            const float angle = seed + 0.3f * static_cast<float>(b) + phase;
            AnimTransform key = AnimTransform::identity();
            // A turn about z as a quaternion, hence the half angle. The last key is a full turn on
            // from the first, so its quaternion has the opposite sign but stands for the same
            // rotation, and a loop closes without a jump.
            key.mRotation[2] = std::sin(angle / 2.0f);
            key.mRotation[3] = std::cos(angle / 2.0f);
            key.mTranslation[1] = 0.25f + 0.05f * std::sin(angle);
            motion.mKeys.push_back(key);
        }
        AnimTransform root = AnimTransform::identity();
        // Root motion runs on by 0.1 per key, 3 units a second, and unlike the bones does not come
        // back to its start.
        root.mTranslation[2] = 0.1f * static_cast<float>(k);
        motion.mRoot.push_back(root);
    }
    return animClipData(motion, encoding);
}

// Shared by nextDraw and ScopedDrawSequence. They live at file level because the random source is
// a plain function pointer with no room for an object.
std::vector<int> gDraws;
size_t gNextDraw = 0;

int nextDraw()
{
    // Returning here also keeps the modulo below from dividing by zero. With draws {4, 7} the
    // results run 4, 7, 4, 7.
    if (gDraws.empty())
        return 0;
    const int draw = gDraws[gNextDraw % gDraws.size()];
    ++gNextDraw;
    return draw;
}

// Stored as bytes in a transition's mData by parameterTransition and copied out again by
// parameterCondition, so it must stay trivially copyable and fit there.
struct ParameterTest {
    uint32_t mHash;
    float mThreshold;
    uint32_t mAbove; // 1: fires above the threshold, 0: at or below it
};
static_assert(sizeof(ParameterTest) <= sizeof(AnimTransition::mData));

bool parameterCondition(const AnimTransition* transition, const AnimTransitionContext& context)
{
    ParameterTest test;
    std::memcpy(&test, transition->mData, sizeof test);
    const float value = context.mNode.mpParameters->get(test.mHash);
    // The two directions complement each other at the same threshold: a value of exactly 0.5
    // against 0.5 fails the "above" test and passes the other, so a pair of opposite transitions
    // cannot both hold.
    return test.mAbove ? value > test.mThreshold : value <= test.mThreshold;
}

bool finishedCondition(const AnimTransition* transition, const AnimTransitionContext&)
{
    const AnimClipInstance* instance;
    // mData holds the pointer's own bytes, not a copy of the instance, so the flag read is the
    // live one and the instance must outlive the transition.
    std::memcpy(&instance, transition->mData, sizeof instance);
    return instance->mbFinished != 0;
}

// A replay of the attack starts a fresh play-once run.
void restartAttack(void* data, const AnimTransitionContext&)
{
    AnimClipInstance* instance;
    std::memcpy(&instance, data, sizeof instance);
    // Left set from the previous run, this flag would make finishedCondition true as soon as the
    // attack state is entered again.
    instance->mbFinished = 0;
    instance->mTime = instance->mStartTrim;
}

AnimTransition parameterTransition(uint32_t hash, float threshold, bool above, uint32_t easing, float duration,
                                   int32_t target)
{
    AnimTransition transition{};
    const ParameterTest test{hash, threshold, above ? 1u : 0u};
    std::memcpy(transition.mData, &test, sizeof test);
    transition.mpCondition = &parameterCondition;
    transition.mEasing = easing;
    transition.mDuration = duration;
    transition.mTarget = target;
    return transition;
}

} // namespace

// mbMadeManager is worked out from the pointer before create() replaces it, which relies on
// mpManager being declared first. The destructor uses it to leave a manager that already existed
// alone.
AnimGraphFixture::AnimGraphFixture(uint16_t boneCount)
    : mpManager(AnimationManager::getInstance()), mbMadeManager(mpManager == nullptr)
{
    if (!mpManager)
        mpManager = AnimationManager::create();
    mpManager->setLoader(this);
    const std::string bytes = skeletonBytes(boneCount);
    AnimSkeleton::read(&mSkeleton, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr);
}

AnimGraphFixture::~AnimGraphFixture()
{
    // Teardown runs from users to providers: nodes refer to instances of the clips, so they go
    // before the clips are released, and the manager goes last because the releases still need it.
    mNodes.clear();
    for (AnimClipResource* resource : mHeld)
        mpManager->releaseClip(resource);
    AnimSkeleton::clear(&mSkeleton);
    // Another loader may have been set since construction, and that one is left in place.
    if (mpManager->getLoader() == this)
        mpManager->clearLoader();
    if (mbMadeManager)
        AnimationManager::destroy();
}

bool AnimGraphFixture::request(const char* name, AnimClipResource* resource)
{
    const auto found = mClips.find(name);
    if (found == mClips.end())
        return false;
    const Clip& clip = found->second;
    const auto size = static_cast<uint32_t>(clip.mData.size());
    // The bytes are copied into memory obtained from the manager for this resource, so replacing
    // the clip in mClips later does not touch what is already bound.
    void* data = mpManager->allocate(size, resource);
    if (!data)
        return false;
    std::memcpy(data, clip.mData.data(), size);
    AnimClipResource::bind(resource, data, size, clip.mEncoding, clip.mDuration);
    return true;
}

void AnimGraphFixture::addClip(const std::string& name, float duration, float seed, uint8_t encoding)
{
    // The motion is encoded here with one track per skeleton bone, so the skeleton must have been
    // read already. Adding a name again replaces its stored data.
    mClips[name] = Clip{duration, seed, encoding, motionData(duration, seed, mSkeleton.mBoneCount, encoding)};
}

AnimClipResource* AnimGraphFixture::acquire(const std::string& name)
{
    AnimClipResource* resource = mpManager->acquireClip(name.c_str());
    // One entry per successful acquire, repeats included, so that the destructor releases a clip
    // as often as it was acquired.
    if (resource)
        mHeld.push_back(resource);
    return resource;
}

AnimClipInstance* AnimGraphFixture::instance(const std::string& clip, uint32_t playMode)
{
    AnimClipInstance* made = mpManager->createInstance(acquire(clip));
    if (made)
        made->mPlayMode = playMode;
    return made;
}

std::vector<AnimTransform> AnimGraphFixture::clipPose(const std::string& clip, float time, bool loop)
{
    const AnimClipResource* resource = acquire(clip);
    // An unavailable clip, or one with no tracks, yields an empty pose. Each call also adds a hold
    // on the clip that lasts until the fixture ends.
    std::vector<AnimTransform> pose(resource && resource->mTrackCount ? resource->mTrackCount : 0);
    if (!pose.empty() && resource->mpSampleAll)
        resource->mpSampleAll(resource->mpData, loop, pose.data(), time);
    return pose;
}

// The returned pointer stays valid as mNodes grows, since only the owning pointers move and not
// the nodes.
template <typename Node, typename... Args> Node* AnimGraphFixture::own(Args&&... args)
{
    auto node = std::make_unique<Node>(std::forward<Args>(args)...);
    Node* raw = node.get();
    mNodes.push_back(std::move(node));
    return raw;
}

AnimClipNode* AnimGraphFixture::clipNode(const std::string& clip, uint32_t playMode)
{
    return own<AnimClipNode>(instance(clip, playMode));
}

AnimRandomNode* AnimGraphFixture::randomNode(const std::vector<std::string>& clips, const std::vector<float>& weights,
                                             float crossFade)
{
    auto* node = own<AnimRandomNode>();
    // Missing weights count as 1 and surplus ones are ignored. Normalizing waits until every entry
    // has been added.
    for (size_t i = 0; i < clips.size(); ++i)
        node->addEntry(instance(clips[i]), i < weights.size() ? weights[i] : 1.0f);
    node->normalizeWeights();
    node->setCrossFade(crossFade);
    return node;
}

AnimSlotNode* AnimGraphFixture::slotNode() { return own<AnimSlotNode>(); }

AnimStateMachineNode* AnimGraphFixture::stateMachine() { return own<AnimStateMachineNode>(); }

// Only one sequence can be in force at a time: a second one overwrites the shared draws, and its
// end removes the source for both.
ScopedDrawSequence::ScopedDrawSequence(std::vector<int> draws)
{
    gDraws = std::move(draws);
    gNextDraw = 0;
    Kiv::Base::setPresentationRandomSource(&nextDraw);
}

ScopedDrawSequence::~ScopedDrawSequence()
{
    Kiv::Base::setPresentationRandomSource(nullptr);
    gDraws.clear();
}

void AnimActorGraph::frame(float dt)
{
    // Evaluation comes first, so the clips advance by the speed scales the player holds after this
    // frame's evaluation, and the sync phases follow the new clip times.
    mpPlayer->evaluate(dt);
    AnimClipList::advance(&mList, mpPlayer->speedScales(), dt);
    mpPlayer->updateSyncPhases();
}

std::unique_ptr<AnimActorGraph> makeActorGraph(AnimGraphFixture& fixture)
{
    const struct {
        const char* mpName;
        float mDuration;
        float mSeed;
    } clips[] = {{"idle", 2.0f, 0.0f}, {"run_a", 0.8f, 1.0f}, {"run_b", 1.0f, 2.0f}, {"attack", 0.6f, 3.0f}};
    for (const auto& clip : clips)
        fixture.addClip(clip.mpName, clip.mDuration, clip.mSeed, 3);
    auto graph = std::make_unique<AnimActorGraph>();
    AnimClipList::init(&graph->mList);
    AnimClipList::setOwnsInstances(&graph->mList, false);
    graph->mList.mpSkeleton = fixture.skeleton();
    // The player keeps to the list inside the heap-allocated graph, whose address does not change
    // when the unique_ptr is returned. The skeleton and nodes belong to the fixture, which must
    // outlive any use of the graph.
    graph->mpPlayer = std::make_unique<AnimGraphPlayer>(&graph->mList);

    // Made ahead of the states because the pointer to its instance is needed in both the "done"
    // transition and the enter action below.
    AnimClipNode* attackNode = fixture.clipNode("attack", 0);
    graph->mpAttack = attackNode->currentInstance();
    AnimStateMachineNode* machine = fixture.stateMachine();
    std::vector<AnimState> states(3);
    states[AnimActorGraph::kIdle].mpNode = fixture.clipNode("idle");
    states[AnimActorGraph::kRun].mpNode = fixture.randomNode({"run_a", "run_b"}, {1.0f, 3.0f}, 0.25f);
    states[AnimActorGraph::kAttackState].mpNode = attackNode;
    const auto attack = parameterTransition(AnimActorGraph::kAttack, 0.5f, true, 5, 0.1f, AnimActorGraph::kAttackState);
    states[AnimActorGraph::kIdle].mTransitions = {
        attack, parameterTransition(AnimActorGraph::kSpeed, 0.5f, true, 0, 0.2f, AnimActorGraph::kRun)};
    states[AnimActorGraph::kRun].mTransitions = {
        attack, parameterTransition(AnimActorGraph::kSpeed, 0.5f, false, 3, 0.3f, AnimActorGraph::kIdle)};
    AnimTransition done{};
    // Copies the pointer value itself, which finishedCondition reads back. The enter action gets
    // the same bytes for restartAttack.
    std::memcpy(done.mData, &graph->mpAttack, sizeof graph->mpAttack);
    done.mpCondition = &finishedCondition;
    done.mEasing = 2;
    done.mDuration = 0.2f;
    done.mTarget = AnimActorGraph::kIdle;
    states[AnimActorGraph::kAttackState].mTransitions = {done};
    std::memcpy(states[AnimActorGraph::kAttackState].mEnter.mData, &graph->mpAttack, sizeof graph->mpAttack);
    states[AnimActorGraph::kAttackState].mEnter.mpFunction = &restartAttack;
    machine->setStates(std::move(states));
    graph->mpMachine = machine;
    graph->mpPlayer->setRoot(machine);
    // With speed and attack both at 0, neither of idle's transitions holds, so nothing leaves idle
    // until a caller raises one of them.
    graph->mpPlayer->setGraphParameter(AnimActorGraph::kSpeed, 0.0f);
    graph->mpPlayer->setParameter(AnimActorGraph::kSpeed, 0.0f);
    graph->mpPlayer->setParameter(AnimActorGraph::kAttack, 0.0f);
    graph->mpPlayer->reset();
    return graph;
}

} // namespace Kiv::Testing
