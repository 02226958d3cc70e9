#pragma once
// The named animations of an actor's skinned mesh. Up to 48 slots, each a
// primary clip with up to four weighted random variants; one slot plays at a
// time, cross-fading from the clip before it. A looping slot moves on to a
// random variant near the end of each cycle; chain rules start a next
// animation at a time of a play-once one, and aliases redirect the names
// that chain rules ask for. The clip list is the mesh's animation source:
// the skinned engine samples the pose from it when it draws.
//
// Names are FNV-1a hashes (an empty name is 0). Frame thread only.
#include "KivBase/Components/Component.h"
#include "KivRasterizer/Animation/AnimClipList.h"

#include <cstdint>

namespace Kiv::Rasterizer {
struct AnimClipResource;
struct AnimClipInstance;
struct AnimSkeleton;
}

namespace Kiv::Gameplay {

class CMesh;
class ComponentRegistry;

class CAnimSet : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 256;
    static constexpr uint32_t kSlotCount = 48;
    static constexpr uint32_t kVariantCount = 4;
    static constexpr uint32_t kAliasCount = 4;
    static constexpr uint32_t kChainRuleCount = 15;
    static constexpr uint32_t kNoSlot = 0xFF;
    static constexpr int32_t kNoRule = -1;
    // Fades shorter than this cut at once.
    static constexpr float kMinFade = 1e-4f;
    // A fading instance goes once its weight drops below this.
    static constexpr float kFadeOutWeight = 0.01f;

    // Flag bits: 0 and 1 bone overrides, 2 replay on alias removal, 3 to 10
    // the current slot index, 11 to 18 the current chain rule (signed).
    static constexpr uint32_t kFlagOverride0 = 1u << 0;
    static constexpr uint32_t kFlagOverride1 = 1u << 1;
    static constexpr uint32_t kFlagReplayOnAliasRemoval = 1u << 2;
    static constexpr uint32_t kSlotShift = 3;
    static constexpr uint32_t kRuleShift = 11;
    static constexpr uint32_t kInitialFlags = 0x7fffcu; // bits 2 to 18

    struct Variant {
        Kiv::Rasterizer::AnimClipResource* mpClip;
        float mSpeed;
        float mFadeTime;
        float mWeight;
    };
    struct Slot {
        uint32_t mNameHash; // 0: free
        Variant mPrimary;
        Variant mVariants[kVariantCount];
        float mSpeedScale;
        uint8_t mCountAndRestart; // low 7 bits the variant count, top bit restart
        uint32_t variantCount() const { return mCountAndRestart & 0x7fu; }
        bool restarts() const { return (mCountAndRestart & 0x80u) != 0; }
    };
    struct ChainRule {
        uint32_t mNameHash; // 0: free
        uint32_t mNextHash;
        float mTime;
        float mFadeTime;
    };
    struct Alias {
        uint32_t mFrom;
        uint32_t mTo;
        uint8_t mbActive;
    };

    // Registers the type and its phase-4 handler; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    // Phase 4: advances the clip list, cross-fades, chains and cycles.
    static void update(Component* component);

    CAnimSet();
    // Removes both instances, releases every slot's clips and the skeleton.
    ~CAnimSet() override;

    // Binds the set to its parent when that is a CMesh, else to the first
    // CMesh among the parent's children: the mesh draws skinned, from the
    // clip list. No mesh: nothing.
    void attach();
    // Unbinds the mesh (its animation source is cleared when it is this
    // set's list).
    void detach();
    void onDetached() override { detach(); }

    // Acquires the named skeleton for the set and its clip list.
    void setSkeleton(const char* skeletonName);
    void addSlot(const char* slotName, const char* clipName, bool restart, float speed, float fadeTime, float weight);
    void addVariant(const char* slotName, const char* clipName, float speed, float fadeTime, float weight);
    void addChainRule(const char* ruleName, uint32_t nextHash, float time, float fadeTime);
    void setSlotSpeed(uint32_t slotHash, float scale);
    // Play mode 1 loops, 0 plays once; the word is not used.
    void play(uint32_t nameHash, uint32_t playMode, uint32_t ignored, uint32_t ruleHash, float speed);
    void playByName(const char* name, uint32_t playMode, uint32_t ignored, const char* ruleName, float speed);
    bool isPlaying(uint32_t nameHash) const;
    bool isBusy() const;
    void setAlias(const char* from, const char* to);
    void clearAlias(const char* from);
    void freeze(float seconds);
    void unfreeze() { mPausedUntil = 0.0f; }
    // The bone's model-space matrix (16 floats), carried by the mesh's
    // transform with the world flag. False for a bone the skeleton lacks.
    bool getBoneTransform(float* out, uint32_t boneHash, bool world) const;
    // A set of one looping clip: attach, skeleton, one slot named after
    // the clip, played looping at speed 1.
    void initWithClip(const char* skeletonName, const char* clipName);

    // The slot of the name hash, or null.
    const Slot* findSlot(uint32_t nameHash) const;
    uint32_t currentSlot() const { return (mFlags >> kSlotShift) & 0xffu; }
    int32_t currentRule() const { return int8_t((mFlags >> kRuleShift) & 0xffu); }

    Kiv::Rasterizer::AnimClipList mList;
    Slot mSlots[kSlotCount];
    Alias mAliases[kAliasCount];
    ChainRule mRules[kChainRuleCount];
    CMesh* mpMesh = nullptr;
    Kiv::Rasterizer::AnimSkeleton* mpSkeleton = nullptr;
    Kiv::Rasterizer::AnimClipInstance* mpCurrent = nullptr;
    Kiv::Rasterizer::AnimClipInstance* mpFading = nullptr;
    float mFadeDuration = 0.0f;
    float mFadeElapsed = 0.0f;
    uint32_t mChainedName = 0;
    const Variant* mpPendingVariant = nullptr;
    // Bone overrides: written by code that needs them (flag bits 0 and 1).
    Kiv::Rasterizer::AnimTransform mBoneOverrides[2];
    uint16_t mBoneOverrideBones[2] = {0xffff, 0xffff};
    float mPausedUntil = 0.0f;
    uint32_t mFlags = kInitialFlags;

private:
    Slot* slotOf(uint32_t nameHash);
    int32_t slotIndexOf(uint32_t nameHash) const;
    void setCurrentSlot(uint32_t index);
    void setCurrentRule(int32_t index);
    uint32_t currentRuleHash() const;
    void setAliasHashes(uint32_t from, uint32_t to);
    void clearAliasHash(uint32_t from);
    const Variant* chooseVariant(const Slot& slot) const;
    void startInstance(const Variant& variant, uint32_t slotIndex, uint32_t playMode, const float* fadeOverride,
                       float speed);
    void startSlot(uint32_t slotIndex, uint32_t playMode, const float* fadeOverride, float speed);
    void advance(float dt);
};

} // namespace Kiv::Gameplay
