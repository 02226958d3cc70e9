#pragma once
// Animation graphs: a tree of nodes that decides every frame which clip
// instances play and with what weights. The player owns the output list's
// filling, the float parameters, the four sync-group phases and the four
// speed-group scales; nodes emit weighted instances into it and it keeps
// the heaviest eight. A frame: evaluate (dt), AnimClipList::advance (list,
// speedScales (), dt), then updateSyncPhases. Frame thread only.
#include "KivBase/Hash/HashRegistry.h"
#include "KivRasterizer/Animation/AnimClipList.h"

#include <cstdint>
#include <vector>

namespace Kiv::Rasterizer {

class AnimGraphPlayer;
class AnimNode;

// Name hash -> float over the hash-keyed registry.
class AnimParameterTable {
public:
    AnimParameterTable() : mRegistry(sizeof(float)) {}

    // Inserts the hash when missing.
    void set(uint32_t nameHash, float value);
    // Adds to the value (a missing hash starts at 0) and answers the sum.
    float add(uint32_t nameHash, float delta);
    // The value, or `fallback` for a missing hash.
    float get(uint32_t nameHash, float fallback = 0.0f) const;
    bool has(uint32_t nameHash) const { return mRegistry.find(nameHash) != Kiv::Base::HashRegistry::kNone; }
    void clear() { mRegistry.clear(); }

private:
    float* slot(uint32_t nameHash);
    Kiv::Base::HashRegistry mRegistry;
};

struct AnimSyncGroup {
    float mPhase;
    float mWeight;
    const AnimClipInstance* mpInstance;
};

struct AnimNodeContext {
    AnimGraphPlayer* mpSink;
    AnimParameterTable* mpParameters;
    AnimParameterTable* mpGraphParameters;
    AnimSyncGroup* mpSyncGroups; // four
    float* mpSpeedScales;        // four
    uint32_t mBlendMode;         // of the instances emitted under it
    float mWeight;
    float mDt;
    float mMinWeight;
};

class AnimNode {
public:
    virtual ~AnimNode() = default;
    virtual void reset(const AnimNodeContext& context) = 0;
    virtual void evaluate(const AnimNodeContext& context) = 0;
    // The instance that stands for the node, or null.
    virtual AnimClipInstance* currentInstance() = 0;
};

class AnimGraphPlayer {
public:
    static constexpr uint32_t kGroupCount = 4;
    static constexpr float kMinWeight = 0.01f;

    // Fills `list`, whose instances the nodes own.
    explicit AnimGraphPlayer(AnimClipList* list);
    virtual ~AnimGraphPlayer();
    AnimGraphPlayer(const AnimGraphPlayer&) = delete;
    AnimGraphPlayer& operator=(const AnimGraphPlayer&) = delete;

    // Lists the instance, or, with eight listed, replaces the lightest one
    // when it is lighter than the instance; answers the index or -1.
    virtual int addInstance(AnimClipInstance* instance);

    void setRoot(AnimNode* root) { mpRoot = root; }
    AnimNode* root() const { return mpRoot; }
    AnimClipList* list() const { return mpList; }

    void setParameter(uint32_t nameHash, float value) { mParameters.set(nameHash, value); }
    void setGraphParameter(uint32_t nameHash, float value) { mGraphParameters.set(nameHash, value); }
    // A missing hash is inserted with the delta as its value.
    float addToParameter(uint32_t nameHash, float delta) { return mParameters.add(nameHash, delta); }
    const AnimParameterTable& parameters() const { return mParameters; }
    const AnimParameterTable& graphParameters() const { return mGraphParameters; }

    // Groups outside 0 to 3 are ignored.
    void setSpeedGroupScale(uint32_t group, float scale);
    const float* speedScales() const { return mSpeedScales; }
    const AnimSyncGroup& syncGroup(uint32_t group) const { return mSyncGroups[group]; }

    // Blend mode 0, weight 1, dt 0, minimum weight 0.01.
    AnimNodeContext makeContext();
    void reset();
    // Empties the list (freeing only when it owns), then the root's evaluate.
    void evaluate(float dt);
    // Each group follows its heaviest listed instance (the first on a tie).
    void updateSyncPhases();

private:
    AnimClipList* mpList;
    AnimParameterTable mParameters;
    AnimParameterTable mGraphParameters;
    AnimNode* mpRoot = nullptr;
    AnimSyncGroup mSyncGroups[kGroupCount] = {};
    float mSpeedScales[kGroupCount] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// Sets the instance's weight and blend mode from the context and weight,
// then hands it to the sink.
void animEmit(const AnimNodeContext& context, AnimClipInstance* instance, float weight);
// A sync-grouped instance's time from its group's phase; others keep theirs.
void animSyncReset(const AnimNodeContext& context, AnimClipInstance* instance);

// Plays one instance, which it owns (none: it emits nothing).
class AnimClipNode : public AnimNode {
public:
    explicit AnimClipNode(AnimClipInstance* instance) : mpInstance(instance) {}
    ~AnimClipNode() override;
    void reset(const AnimNodeContext& context) override;
    void evaluate(const AnimNodeContext& context) override;
    AnimClipInstance* currentInstance() override { return mpInstance; }

private:
    AnimClipInstance* mpInstance;
};

// Clips picked at random by weight, one after another, cross-fading over
// the end of each looping clip. Owns its entries' instances.
class AnimRandomNode : public AnimNode {
public:
    struct Entry {
        AnimClipInstance* mpInstance;
        float mRawWeight;
        float mWeight; // normalised
    };

    ~AnimRandomNode() override;
    // A null instance (the pool ran out) is not added.
    void addEntry(AnimClipInstance* instance, float rawWeight);
    // Each weight over their sum.
    void normalizeWeights();
    void setCrossFade(float seconds) { mCrossFade = seconds; }
    void setAllowRepeat(bool allow) { mbAllowRepeat = allow ? 1 : 0; }

    void reset(const AnimNodeContext& context) override;
    void evaluate(const AnimNodeContext& context) override;
    AnimClipInstance* currentInstance() override { return mpCurrent; }
    AnimClipInstance* nextInstance() const { return mpNext; }
    const std::vector<Entry>& entries() const { return mEntries; }

private:
    // An entry by weight from Kiv::Base::drawPresentationRandom; without repeats the
    // current instance's entry is skipped. Null when there are none.
    AnimClipInstance* pick() const;

    std::vector<Entry> mEntries;
    float mCrossFade = 0.0f;
    AnimClipInstance* mpCurrent = nullptr;
    AnimClipInstance* mpNext = nullptr;
    float mFadeElapsed = 0.0f;
    uint8_t mbAllowRepeat = 1;
};

// Running time for a child that can be swapped; does not own the child.
class AnimSlotNode : public AnimNode {
public:
    // Nothing when `node` is already the child. Otherwise it is reset; with
    // catch-up its instance (without a sync group) is advanced by the
    // slot's elapsed time.
    void setChild(AnimNode* node, const AnimNodeContext& context, bool catchUp);
    AnimNode* child() const { return mpChild; }
    float elapsed() const { return mElapsed; }

    void reset(const AnimNodeContext& context) override;
    void evaluate(const AnimNodeContext& context) override;
    AnimClipInstance* currentInstance() override { return mpChild ? mpChild->currentInstance() : nullptr; }

private:
    float mElapsed = 0.0f;
    AnimNode* mpChild = nullptr;
};

// A node that does nothing: it emits no instance and stands for none.
class AnimNoOpNode : public AnimNode {
public:
    void reset(const AnimNodeContext&) override {}
    void evaluate(const AnimNodeContext&) override {}
    AnimClipInstance* currentInstance() override { return nullptr; }
};

// Stands for another node of the graph; does not own it.
class AnimReferenceNode : public AnimNode {
public:
    explicit AnimReferenceNode(AnimNode* target = nullptr) : mpTarget(target) {}
    void setTarget(AnimNode* target) { mpTarget = target; }
    AnimNode* target() const { return mpTarget; }

    void reset(const AnimNodeContext& context) override;
    void evaluate(const AnimNodeContext& context) override;
    AnimClipInstance* currentInstance() override { return mpTarget ? mpTarget->currentInstance() : nullptr; }

private:
    AnimNode* mpTarget;
};

} // namespace Kiv::Rasterizer
