/*
 * Builds a graph of animation nodes from tuning data and plays it into one clip list, mList, which
 * the meshes beside the component use as their pose. build loads the skeleton and clips, makes the
 * nodes and binds the meshes; connect then hangs nodes under named slots. Each update evaluates
 * the player before advancing the list. Nodes live in the arena and are found by name hash, so the
 * destructor has to run their destructors itself.
 */
#include "KivGameplay/Client/Presentation/CAnimGraph.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/AnimSource.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Animation/AnimationManager.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace Kiv::Gameplay {

using Kiv::Rasterizer::AnimationManager;
using Kiv::Rasterizer::AnimClipInstance;
using Kiv::Rasterizer::AnimClipList;
using Kiv::Rasterizer::AnimClipNode;
using Kiv::Rasterizer::AnimNode;
using Kiv::Rasterizer::AnimRandomNode;
using Kiv::Rasterizer::AnimSkeletonCache;
using Kiv::Rasterizer::AnimSlotNode;

uint32_t CAnimGraph::sTypeIndex = kNoTypeIndex;

namespace {

// A null name hashes to 0, so nameless entries share that key.
uint32_t nameHash(const char* name) { return name ? Kiv::Base::hashFnv1a(name) : 0u; }

} // namespace

uint32_t CAnimGraph::registerClass(ComponentRegistry& registry)
{
    return registerComponentClass<CAnimGraph>(registry, "CAnimGraph", kDefaultCapacity);
}

CAnimGraph::CAnimGraph()
    : mList([] {
          AnimClipList list;
          AnimClipList::init(&list);
          // The list only refers to its instances, so clearing it in the destructor does not free
          // them.
          AnimClipList::setOwnsInstances(&list, false);
          return list;
      }()),
      mArena(&Kiv::Base::LinearArena::growHeap, kArenaBlockBytes), mPlayer(&mList), mNodes(sizeof(AnimNode*)),
      mSlots(sizeof(AnimNode*))
{
    std::memset(static_cast<void*>(mBoneOverrides), 0, sizeof(mBoneOverrides));
}

CAnimGraph::~CAnimGraph()
{
    // Comes first because the meshes hold a pointer to mList, which is about to be emptied.
    unbindMeshes();
    // Every node made is in the node table's values once (a name given
    // twice keeps both values).
    for (uint32_t i = 0; i < mNodes.valueCount(); ++i) {
        AnimNode* node = nullptr;
        if (const void* value = mNodes.value(i))
            std::memcpy(&node, value, sizeof(node));
        if (node)
            node->~AnimNode();
    }
    mNodes.clear();
    mSlots.clear();
    // Gives back the memory of the nodes without destroying them, so it has to follow the loop
    // above and the clearing of the tables that point into it.
    mArena.reset(false);
    mPlayer.setRoot(nullptr);
    AnimClipList::clear(&mList);
    AnimSkeletonCache::release(const_cast<Kiv::Rasterizer::AnimSkeleton*>(mList.mpSkeleton));
    mList.mpSkeleton = nullptr;
    // One release for each successful acquireClip, after the nodes and the list that used the
    // clips are done. The manager may already be gone, and then there is nothing to release to.
    if (AnimationManager* manager = AnimationManager::getInstance())
        for (Kiv::Rasterizer::AnimClipResource* clip : mClips)
            manager->releaseClip(clip);
    mClips.clear();
}

// Answers null when the arena has no memory. The arena runs no destructors, so the caller must
// register the node for ~CAnimGraph to find it.
template <class Node, class... Args> Node* CAnimGraph::makeNode(Args&&... args)
{
    void* memory = mArena.allocate(sizeof(Node), alignof(Node));
    return memory ? new (memory) Node(std::forward<Args>(args)...) : nullptr;
}

void CAnimGraph::registerNode(Kiv::Base::HashRegistry& table, uint32_t hash, AnimNode* node)
{
    // The value goes in before the name, so the node is still among the values for the destructor
    // if no pair can be made.
    const uint32_t index = table.append(&node);
    if (index == Kiv::Base::HashRegistry::kNone)
        return;
    if (Kiv::Base::HashPair* pair = table.insert(hash))
        pair->index = index;
}

AnimNode* CAnimGraph::lookUp(const Kiv::Base::HashRegistry& table, uint32_t hash)
{
    const void* value = table.value(table.find(hash));
    AnimNode* node = nullptr;
    // The table stores the pointer as plain bytes, so it is copied out rather than read through a
    // cast.
    if (value)
        std::memcpy(&node, value, sizeof(node));
    return node;
}

AnimClipInstance* CAnimGraph::makeInstance(const char* clipName, const AnimGraphClip& entry, float speed,
                                           float startTrim, float endTrim)
{
    AnimationManager* manager = AnimationManager::getInstance();
    Kiv::Rasterizer::AnimClipResource* clip = manager ? manager->acquireClip(clipName) : nullptr;
    if (!clip)
        return nullptr;
    // Noted before the instance is made, so the clip is released even if that fails. A clip used
    // by two entries is listed twice, matching its two acquires.
    mClips.push_back(clip);
    AnimClipInstance* instance = manager->createInstance(clip);
    if (!instance)
        return nullptr;
    instance->mSpeed = speed;
    instance->mStartTrim = startTrim;
    instance->mEndTrim = endTrim;
    instance->mTime = std::max(instance->mTime, startTrim);
    const float duration = clip->mDuration;
    // Keeps the start time inside the trimmed clip. With duration 2, start trim 0.25 and end trim
    // 0.5, a time of 0 is first raised to 0.25, and the upper bound is 1.5. The upper bound wins
    // when the trims overlap: duration 1 with end trim 1.5 gives 0. A negative end trim cannot
    // push it past the duration.
    instance->mTime = std::min(instance->mTime, std::max(std::min(duration - endTrim, duration), 0.0f));
    instance->mPlayMode = entry.mPlayMode;
    instance->mSyncGroup = uint8_t(entry.mSyncGroup);
    instance->mSpeedGroup = uint8_t(entry.mSpeedGroup);
    return instance;
}

void CAnimGraph::build(const char* skeletonName, const AnimGraphTuning* definition, uint32_t graphHash,
                       uint32_t startHash)
{
    mNameHash = graphHash;
    // The new skeleton is acquired before the old one is released, so building again with the same
    // name never lets go of it in between.
    Kiv::Rasterizer::AnimSkeleton* skeleton = AnimSkeletonCache::acquire(skeletonName);
    AnimSkeletonCache::release(const_cast<Kiv::Rasterizer::AnimSkeleton*>(mList.mpSkeleton));
    mList.mpSkeleton = skeleton;
    // The lists end with a null pointer. Without a definition both loops are skipped, but the
    // skeleton is still set and the meshes are still bound.
    for (const AnimGraphParam* const* at = definition ? definition->mpParameters : nullptr; at && *at; ++at)
        mPlayer.setGraphParameter(nameHash((*at)->mpName), (*at)->mValue);
    for (const AnimGraphClip* const* at = definition ? definition->mpNodes : nullptr; at && *at; ++at) {
        const AnimGraphClip& entry = **at;
        const uint32_t hash = nameHash(entry.mpName);
        // A missing or empty random list means the entry is a single clip.
        if (!entry.mpRandom || !entry.mpRandom[0]) {
            AnimClipInstance* instance =
                makeInstance(entry.mpClip, entry, entry.mSpeed, entry.mStartTrim, entry.mEndTrim);
            // Only the start node's instance enters the list here. A random node named by
            // startHash adds none, as its branch has no such step.
            if (instance && hash == startHash)
                AnimClipList::append(&mList, instance);
            // The node is made even when the clip gave no instance, so its name can still be
            // looked up.
            if (AnimClipNode* node = makeNode<AnimClipNode>(instance))
                registerNode(mNodes, hash, node);
            else if (instance)
                Kiv::Rasterizer::animFreeInstance(instance);
            continue;
        }
        AnimRandomNode* node = makeNode<AnimRandomNode>();
        if (!node)
            continue;
        registerNode(mNodes, hash, node);
        node->setAllowRepeat(entry.mFlag != 0);
        for (const AnimRandomFiles* const* random = entry.mpRandom; *random; ++random) {
            const AnimRandomFiles& file = **random;
            // Each file brings its own speed, trims and weight, while the play mode and the groups
            // come from the shared entry.
            node->addEntry(makeInstance(file.mpClip, entry, file.mSpeed, file.mStartTrim, file.mEndTrim),
                           file.mWeight);
        }
        // The entry's own clip joins as one more candidate: two random files plus this clip make
        // three.
        if (entry.mpClip && entry.mpClip[0])
            node->addEntry(makeInstance(entry.mpClip, entry, entry.mSpeed, entry.mStartTrim, entry.mEndTrim),
                           entry.mWeight);
        // Has to follow the last addEntry, since the weights are complete only then.
        node->normalizeWeights();
    }
    bindMeshes();
}

void CAnimGraph::bindMeshes()
{
    Component* parent = this->parent();
    if (!parent)
        return;
    Component* meshes[kMaxMeshes];
    // The count is capped at the array size, so the loop stays within it; meshes beyond kMaxMeshes
    // are not bound.
    const uint32_t count = std::min(childrenOfType(parent, CMesh::sTypeIndex, meshes, kMaxMeshes), kMaxMeshes);
    for (uint32_t i = 0; i < count; ++i) {
        auto* mesh = static_cast<CMesh*>(meshes[i]);
        mesh->setSkinned(true);
        // The mesh keeps the address of mList, so the graph must unbind it before going away.
        mesh->getGeometryInstance()->mpPose = &mList;
        if (!mpFirstMesh)
            mpFirstMesh = mesh;
    }
}

void CAnimGraph::unbindMeshes()
{
    // The meshes still beside the graph; one already gone has left the list.
    Component* parent = this->parent();
    if (parent) {
        Component* meshes[kMaxMeshes];
        const uint32_t count = std::min(childrenOfType(parent, CMesh::sTypeIndex, meshes, kMaxMeshes), kMaxMeshes);
        for (uint32_t i = 0; i < count; ++i) {
            unbindAnimationSource(static_cast<CMesh*>(meshes[i]), &mList);
        }
    }
    mpFirstMesh = nullptr;
}

// Makes the slot on first use. An unknown child leaves the slot with whatever child it had, but
// the slot itself is still created.
void CAnimGraph::connect(uint32_t slotHash, uint32_t childHash, const Kiv::Rasterizer::AnimNodeContext& context,
                         bool catchUp)
{
    AnimNode* child = lookUp(mNodes, childHash);
    // The cast holds because connect puts nothing but AnimSlotNodes into mSlots.
    auto* slot = static_cast<AnimSlotNode*>(lookUp(mSlots, slotHash));
    if (!slot) {
        slot = makeNode<AnimSlotNode>();
        if (!slot)
            return;
        registerNode(mSlots, slotHash, slot);
        // Also entered among the nodes, so that a slot can be the child of another slot and the
        // destructor, which walks mNodes alone, destroys it exactly once.
        registerNode(mNodes, slotHash, slot);
    }
    if (child)
        slot->setChild(child, context, catchUp);
}

void* CAnimGraph::allocateNode(size_t size, size_t alignment)
{
    // Alignment is raised to at least 8: 4 becomes 8, 16 stays 16.
    return mArena.allocate(size, alignment < 8 ? 8 : alignment);
}

// Takes over a node built in memory from allocateNode. If it cannot be stored it is destroyed
// here, so after false the caller must not touch it.
bool CAnimGraph::addNode(uint32_t nameHash, AnimNode* node)
{
    if (!node)
        return false;
    // The value first: the destructor finds every node among the values,
    // named or not.
    const uint32_t index = mNodes.append(&node);
    if (index == Kiv::Base::HashRegistry::kNone) {
        node->~AnimNode();
        return false;
    }
    if (Kiv::Base::HashPair* pair = mNodes.insertNew(nameHash))
        pair->index = index;
    return true;
}

AnimNode* CAnimGraph::findNode(uint32_t hash) const
{
    // Slots are searched first, so a slot hides a clip node registered under the same hash.
    AnimNode* slot = lookUp(mSlots, hash);
    return slot ? slot : lookUp(mNodes, hash);
}

void CAnimGraph::update(float dt)
{
    // During a pause neither the nodes nor the clip times move.
    if (getWorldTime() < mPausedUntil)
        return;
    mPlayer.evaluate(dt);
    AnimClipList::advance(&mList, mPlayer.speedScales(), dt);
    if (mbBoneOverrides)
        AnimClipList::setBoneOverrides(&mList, mBoneOverrides, mBoneOverrideBones, 2);
    else
        AnimClipList::setBoneOverrides(&mList, nullptr, nullptr, 0);
    mPlayer.updateSyncPhases();
}

// Replaces any pause already running: 5 seconds from time 10 ends at 15, but a further call for 1
// second at time 11 ends it at 12.
void CAnimGraph::freeze(float seconds) { mPausedUntil = getWorldTime() + seconds; }

bool CAnimGraph::getBoneTransform(float* out, uint32_t boneHash, bool world) const
{
    // With world set but no mesh bound, the matrix is sampled without a world transform, just as
    // when world is false.
    CMesh* mesh = world ? mpFirstMesh : nullptr;
    return sampleBoneMatrix(&mList, boneHash, mesh ? mesh->getWorldTransform() : nullptr, out);
}

} // namespace Kiv::Gameplay
