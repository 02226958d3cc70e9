#pragma once
// The client's representation of an actor: its mesh and the mesh's shader
// parameters, the animation components built from the actor definition,
// the actor's sound bank and locator table. Every frame (phase 6) it places
// the mesh where the actor is, or where the locator of the representation
// it is attached to is, with a height offset, a uniform scale and a
// screen-space shake. It also carries what gameplay changes on the actor's
// look: visibility, team tint, uniform colour and a timed colour flash
// (phase 4). The other client components under it take their visibility
// from it through MsgSetVisible. CClientVisibility, beside it, says whether
// the actor may be seen at all.
//
// Content also keeps the sink offset (the height offset), the fade factor
// and the mesh option flags here.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/HashRegistry.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Client/Camera/RandomShake2D.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"

#include <cstdint>

namespace Kiv::Rasterizer {
class ShaderParamBlock;
}

namespace Kiv::Gameplay {

class CActor;
class CAnimSet;
class CMesh;
class ComponentRegistry;

// The representation definition, as design data lays it out (80 bytes,
// embedded in the actor definition). Lists are null-terminated arrays of
// pointers.
struct ActorRepLocator {
    uint32_t mId;
    uint32_t mBoneHash;
    Kiv::Math::Vector3 mOffset;
    uint8_t mFlags;
    uint8_t mFurther[39]; // the locator's transform and flags, not read here
};

struct ActorRepVariant {
    const char* mpClipName;
    float mSpeed;
    float mFadeTime;
    float mWeight;
    uint8_t mFlag;
};

struct ActorRepSlot {
    const char* mpSlotName;
    const char* mpClipName;
    float mSpeed;
    float mFadeTime;
    float mUnread;
    uint8_t mFlag;
    const ActorRepVariant* const* mppVariants;
};

struct ActorRepChainRule {
    const char* mpRuleName;
    const char* mpNextName;
    float mTime;
    float mFadeTime;
};

struct ActorRep {
    const char* mpMeshName;
    const char* mpSkeletonName;
    const ActorRepLocator* const* mppLocators;
    const char* mpGraphName; // empty: an animation set
    uint8_t mReserved[8];
    uint8_t mbCastsShadows;
    const ActorRepSlot* const* mppSlots;
    const ActorRepChainRule* const* mppChainRules;
    float mState; // fixed "u_state"; negative: the team tint sets it
    const char* mpSoundBankName;
};

static_assert(sizeof(ActorRepLocator) == 60 && sizeof(ActorRepVariant) == 24 && sizeof(ActorRepSlot) == 40 &&
              sizeof(ActorRepChainRule) == 24 && sizeof(ActorRep) == 80);

class CActorRep : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 384;
    // Team changed, set visible, set hidden, set uniform colour.
    static constexpr uint32_t kMessages[] = {0x156b0391, 0x554207b0, 0x28d70519, 0x453606e9};
    // The scene flags of the mesh, with and without shadow casting.
    static constexpr uint32_t kSceneFlagsWithShadows = 0x115;
    static constexpr uint32_t kSceneFlagsWithoutShadows = 0x111;
    // The start node of a representation's animation graph.
    static constexpr uint32_t kGraphStartNode = 0xa577c8db;
    static constexpr uint16_t kNoBank = 0xFFFF;

    CActorRep();
    ~CActorRep() override;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    // Phase 4: the flash.
    static void updateFlash(Component* component);
    // Phase 6: the mesh placed, at most once per world frame.
    static void updateTransform(Component* component);
    // MsgTeamChanged, MsgSetVisible, MsgSetHidden, MsgSetUniformColor.
    static void onMessage(Component* component, uint32_t messageHash, ...);
    // The representation under the actor, or null.
    static CActorRep* of(const Component* actor);

    // Takes the definition (null: none); empty overrides use the
    // definition's names. Without a mesh name only the bank is loaded. Once
    // a mesh or a bank is held, a further init is refused with a Warning.
    void init(const ActorRep* definition, const char* meshOverride = nullptr, const char* skeletonOverride = nullptr);
    void init(const void* representation) { init(static_cast<const ActorRep*>(representation)); }

    // Follows the locator (a bone name hash) of the parent representation.
    void attachTo(CActorRep* parent, uint32_t boneHash);
    void attachTo(CActorRep* parent, const char* boneName);
    void setHeightOffset(float offset) { mHeightOffset = offset; }
    void setScale(float scale) { mScale = scale; }
    // The mesh at the matrix, raised by the height offset, axes scaled.
    void setTransform(const float* matrix);

    // Needs a mesh. With notify, a change of the combined hidden state is
    // sent to the direct children as MsgSetVisible.
    void setVisible(bool visible, bool notify);
    bool isHidden() const { return mbHidden != 0 || mbHiddenOverride != 0; }
    // Content's show and hide: a show is refused (false) while the actor's
    // CClientVisibility forbids it; a hide always succeeds. Counted.
    bool setHidden(bool hidden);

    void setTeamTint(bool friendly);
    // Ignored while a flash runs unless forced. Colours 0 to 255.
    void startFlash(uint8_t value, bool force, float duration, float startValue, float endValue,
                    const Kiv::Math::Vector3& startColour, const Kiv::Math::Vector3& endColour);
    // Content's flash: always replaces the one running.
    void flash(float duration, float startValue, float endValue, const Kiv::Math::Vector3& startColour,
               const Kiv::Math::Vector3& endColour)
    {
        startFlash(1, true, duration, startValue, endValue, startColour, endColour);
    }
    void playAnimation(uint32_t nameHash, uint32_t mode, float speed, uint32_t ruleHash, uint32_t extra);
    void shake(float amplitude, float duration, float frequency) { mShake.start(amplitude, duration, frequency); }

    bool hasLocator(uint32_t id) const;
    // The definition's entry, or null.
    const ActorRepLocator* getLocator(uint32_t id) const;
    // The attach parent's locator in world space; false without one.
    bool getAttachTransform(float* out);

    // The shader parameter's current value (up to count floats); 0 read
    // without a block or the name.
    uint32_t getShaderParam(const char* name, uint32_t count, float* out) const;
    CMesh* getMesh() const { return mpMesh; }

    Kiv::Base::HashRegistry mLocators{sizeof(const ActorRepLocator*)};
    const ActorRep* mpDefinition = nullptr;
    CMesh* mpMesh = nullptr;
    CAnimSet* mpAnimSet = nullptr;
    RandomShake2D mShake;
    WeakHandle mAttachParent;
    uint32_t mAttachLocator = 0;
    Kiv::Rasterizer::ShaderParamBlock* mpShaderParams = nullptr;
    uint64_t mLastUpdateToken = 0;
    uint8_t mbHidden = 0;
    uint8_t mbHiddenOverride = 0;
    float mFlashStartTime = 0.0f;
    float mFlashDuration = 0.0f;
    float mFlashFrom = 0.0f;
    float mFlashTo = 0.0f;
    uint8_t mFlashActive = 0;
    float mHeightOffset = 0.0f;
    float mScale = 1.0f;
    float mState = -1.0f;
    uint16_t mSoundBank = kNoBank;

    // The flash values last written ("u_flash_value" and the two colours),
    // kept also when there is no mesh to take them.
    float mFlashValue = 0.0f;
    Kiv::Math::Vector3 mFlashColourStart{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mFlashColourEnd{0.0f, 0.0f, 0.0f};

    float mFactor = 1.0f; // fade factor
    uint32_t mMeshFlags = 0;
    // How often content showed and hid the mesh (a change of state only).
    uint32_t mShowCount = 0;
    uint32_t mHideCount = 0;

private:
    void writeFloat(const char* name, float value);
    void writeVec3(const char* name, const Kiv::Math::Vector3& value);
};

} // namespace Kiv::Gameplay
