#pragma once
// An animation graph played on an actor's meshes: built once from a graph
// definition (clip nodes and weighted random nodes over the clips it
// acquires), then wired and driven by the game's graph controller, which
// connects nodes into slots by name, sets the parameters and runs the
// update every frame. The output clip list is the animation source of every
// mesh beside the component. No phase handlers of its own. Frame thread only.
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Hash/HashRegistry.h"
#include "KivRasterizer/Animation/AnimClipList.h"
#include "KivRasterizer/Animation/AnimGraph.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

class CMesh;
class ComponentRegistry;

// The graph definition as design data holds it ("AnimGraphTuning" and its
// entries). Lists are null-terminated lists of pointers.
struct AnimGraphParam {
    const char* mpName;
    float mValue;
};
struct AnimRandomFiles {
    const char* mpClip;
    float mSpeed;
    float mStartTrim;
    float mEndTrim;
    float mWeight;
};
struct AnimGraphClip {
    const char* mpName;
    uint8_t mPlayMode;
    int32_t mSyncGroup;  // used as a byte: 0 to 3, others none
    int32_t mSpeedGroup; // likewise
    const char* mpClip;
    float mSpeed;
    float mStartTrim;
    float mEndTrim;
    float mWeight;
    const AnimRandomFiles* const* mpRandom;
    uint32_t mFlag; // the random node's: repeats allowed when not 0
};
struct AnimGraphTuning {
    const AnimGraphParam* const* mpParameters;
    const AnimGraphClip* const* mpNodes;
};
static_assert(sizeof(AnimGraphParam) == 16 && sizeof(AnimRandomFiles) == 24 && sizeof(AnimGraphTuning) == 16);
static_assert(sizeof(AnimGraphClip) == 64 && offsetof(AnimGraphClip, mSyncGroup) == 12 &&
              offsetof(AnimGraphClip, mpClip) == 24 && offsetof(AnimGraphClip, mpRandom) == 48 &&
              offsetof(AnimGraphClip, mFlag) == 56);

class CAnimGraph : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 256;
    static constexpr uint32_t kArenaBlockBytes = 2000;
    static constexpr uint32_t kMaxMeshes = 128;
    // The start node of a representation's graph.
    static constexpr uint32_t kStartNode = 0xa577c8db;

    // Registers the type (no handlers); answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);

    CAnimGraph();
    // Destroys the nodes (their instances go back to the pool), unbinds the
    // meshes and releases the skeleton and every clip the build acquired.
    ~CAnimGraph() override;

    // Builds the nodes of the definition (none without one) over the named
    // skeleton and binds the meshes beside the component. The node named by
    // the start hash has its instance listed at once.
    void build(const char* skeletonName, const AnimGraphTuning* definition, uint32_t nameHash, uint32_t startHash);
    // Sets the child of the slot (made on first use) to the node; an
    // unknown child connects nothing.
    void connect(uint32_t slotHash, uint32_t childHash, const Kiv::Rasterizer::AnimNodeContext& context,
                 bool catchUp);
    // Points the alias (a slot, made on first use) at the node of the clip
    // key; synchronise lets the newly pointed node catch up with the alias's
    // time. Names resolve to an alias before a node of the same name.
    void setAlias(uint32_t aliasHash, uint32_t clipHash, const Kiv::Rasterizer::AnimNodeContext& context,
                  bool synchronise)
    {
        connect(aliasHash, clipHash, context, synchronise);
    }
    // The slot of the hash, else the node, else null.
    Kiv::Rasterizer::AnimNode* findNode(uint32_t nameHash) const;
    // Storage for a node of the graph from its arena (8-byte aligned at
    // least); null when memory runs out. The node built there must be
    // handed to addNode so that the graph destroys it.
    void* allocateNode(size_t size, size_t alignment);
    // Lists a node built in allocateNode's storage under the hash, without
    // looking for one listed before: a name given twice keeps both, and
    // findNode answers the one its probe meets first. When memory runs out
    // the node is destroyed and false is answered.
    bool addNode(uint32_t nameHash, Kiv::Rasterizer::AnimNode* node);
    void setParameter(uint32_t nameHash, float value) { mPlayer.setParameter(nameHash, value); }
    void setBoolParameter(uint32_t nameHash, bool value) { mPlayer.setParameter(nameHash, value ? 1.0f : 0.0f); }
    void addToParameter(uint32_t nameHash, float delta) { mPlayer.addToParameter(nameHash, delta); }
    void setSpeedGroupScale(uint32_t index, float scale) { mPlayer.setSpeedGroupScale(index, scale); }
    uint32_t getNameHash() const { return mNameHash; }
    // Evaluates the player, advances the list by its speed-group scales and
    // follows the sync phases; nothing while frozen.
    void update(float dt);
    void freeze(float seconds);
    void unfreeze() { mPausedUntil = 0.0f; }
    // The bone's model-space matrix (16 floats), carried by the first
    // mesh's transform with the world flag. False for an unknown bone.
    bool getBoneTransform(float* out, uint32_t boneHash, bool world) const;

    Kiv::Rasterizer::AnimClipList mList;
    Kiv::Base::LinearArena mArena;
    Kiv::Rasterizer::AnimGraphPlayer mPlayer;
    CMesh* mpFirstMesh = nullptr;
    uint32_t mNameHash = 0;
    Kiv::Base::HashRegistry mNodes;
    Kiv::Base::HashRegistry mSlots;
    Kiv::Rasterizer::AnimTransform mBoneOverrides[2];
    uint16_t mBoneOverrideBones[2] = {0xffff, 0xffff};
    uint8_t mbBoneOverrides = 0;
    float mPausedUntil = 0.0f;
    // The clips the build acquired, released with the graph.
    std::vector<Kiv::Rasterizer::AnimClipResource*> mClips;

private:
    template <class Node, class... Args> Node* makeNode(Args&&... args);
    void registerNode(Kiv::Base::HashRegistry& table, uint32_t hash, Kiv::Rasterizer::AnimNode* node);
    static Kiv::Rasterizer::AnimNode* lookUp(const Kiv::Base::HashRegistry& table, uint32_t hash);
    Kiv::Rasterizer::AnimClipInstance* makeInstance(const char* clip, const AnimGraphClip& entry, float speed,
                                                    float startTrim, float endTrim);
    void bindMeshes();
    void unbindMeshes();
};

} // namespace Kiv::Gameplay
