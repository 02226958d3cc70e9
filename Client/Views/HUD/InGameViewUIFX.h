#pragma once
// The layer of short-lived texts over the 3D world: damage numbers over hit
// actors, flyout texts (coins, rewards, notices) rising over their actor and
// the name of a player who pinged a spot. The in-game view creates it as its
// actor-effects layer and hands it the world camera; three game events drive
// it. Damage numbers and flyouts live in sixteen nodes stored inline, taken
// from a 16-bit free list and given back to its tail (oldest free first);
// ping names are allocated per ping. Frame thread only.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/Label.h"

#include <cstddef>
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class Camera;
struct DamageRecord;
}

namespace Kiv::Solvane {

class InGameViewUIFX;
struct DamageTextRecord;

// One damage number or flyout: the actor it belongs to, where that actor
// stood when the text appeared, the height above it and the text itself.
class FlyoutNode : public Kiv::Composite::Node {
public:
    FlyoutNode();
    ~FlyoutNode() override;

    // What the scene graph calls after the node removed itself: the node is
    // destroyed in place and its slot goes to the tail of the owner's free
    // list.
    void release() override;
    // The owner is the parent the node is attached to.
    void onAttached() override;

    InGameViewUIFX* mpOwner = nullptr;
    Kiv::Gameplay::WeakHandle mActor;
    Kiv::Math::Vector3 mSpawnPosition{0.0f, 0.0f, 0.0f};
    float mHeight = 0.0f;
    Kiv::UI::Label mLabel;
};

// A pinging player's name, placed over the pinged world point every frame.
class PingNameLabel : public Kiv::UI::Label {
public:
    PingNameLabel(InGameViewUIFX* owner, const Kiv::Math::Vector3& position)
        : mpOwner(owner), mWorldPosition(position)
    {
    }
    ~PingNameLabel() override = default;

    void onUpdate(float) override { updatePosition(); }
    void updatePosition();

    InGameViewUIFX* mpOwner;
    Kiv::Math::Vector3 mWorldPosition;
};

class InGameViewUIFX : public Kiv::Composite::LayoutNode {
public:
    static constexpr uint32_t kPoolSize = 16;
    static constexpr uint16_t kNoNode = 0xFFFF;
    static constexpr float kFlyoutFollowSeconds = 1.8f;

    // Builds the pool and subscribes to the three events on the game bus.
    InGameViewUIFX();
    // Unsubscribes from the game bus; texts still shown are destroyed.
    ~InGameViewUIFX() override;
    InGameViewUIFX(const InGameViewUIFX&) = delete;
    InGameViewUIFX& operator=(const InGameViewUIFX&) = delete;

    // The camera component the texts are placed through: the game's play
    // camera or a 3D camera, any component that is a camera.
    void setCamera(Kiv::Gameplay::WeakTarget* camera);
    // The camera while its handle resolves; a stale handle is cleared.
    Kiv::Gameplay::Camera* resolveCamera();

    // The game bus's handlers.
    static void onShowDamageText(void* self, Kiv::Gameplay::CActor* actor, const Kiv::Gameplay::DamageRecord* hit);
    static void onShowFlyoutText(void* self, Kiv::Gameplay::CActor* actor, int32_t type, int32_t value);
    static void onPing(void* self, Kiv::Gameplay::CActor* actor, uint8_t kind, uint8_t team,
                       const Kiv::Math::Vector3* position, float seconds, uint8_t extra);

    void showDamageText(Kiv::Gameplay::CActor* actor, const DamageTextRecord* record);
    void showFlyoutText(Kiv::Gameplay::CActor* actor, int32_t type, int32_t value);
    void showPing(Kiv::Gameplay::CActor* actor, const Kiv::Math::Vector3& position, float seconds);

    void spawnDamageNumber(Kiv::Gameplay::CActor* actor, const Kiv::Base::WString& text, uint32_t colour,
                           bool sideLeft, uint64_t flags, float height, float absoluteAmount);
    void spawnFlyout(Kiv::Gameplay::CActor* actor, const Kiv::Base::WString& text, const char* style,
                     uint32_t colour, float size, float height, Kiv::Math::Vector2 labelOffset);
    // Each frame of a text's timed callback: the node follows its actor, or
    // stays over the point where the actor stood.
    void followActor(FlyoutNode* node);

    // Projects the world point for the layer's rectangle on the screen,
    // into screen pixels; false without a camera or when the point cannot
    // be projected.
    bool project(const Kiv::Math::Vector3& world, Kiv::Math::Vector2& screen);
    // The screen point in the layer's own coordinates.
    Kiv::Math::Vector2 toLayer(Kiv::Math::Vector2 screen);

    // Pool queries.
    uint32_t inUse() const { return mInUse; }
    uint16_t freeHead() const { return mFreeHead; }
    uint16_t freeTail() const { return mFreeTail; }
    // The pool's node of the index (constructed only while shown).
    FlyoutNode* poolNode(uint32_t index);
    uint16_t indexOf(const FlyoutNode* node) const;
    bool nextSideLeft() const { return (mNextSideLeft & 1) != 0; }

    // What FlyoutNode::release calls once the node is destroyed.
    void returnToPool(uint16_t index);

private:
    // A pool node taken and attached to the layer, or null when none is free.
    FlyoutNode* takeNode();
    // The free node's link to the next free one.
    uint16_t linkOf(uint16_t index) const;
    void setLink(uint16_t index, uint16_t next);
    // Places a pool node at a screen point: the safe-area offset, then the
    // layer's coordinates.
    void placeNode(FlyoutNode* node, Kiv::Math::Vector2 screen);

    alignas(FlyoutNode) unsigned char mFlyoutPool[kPoolSize][sizeof(FlyoutNode)];
    uint16_t mFreeHead = 0;
    uint16_t mFreeTail = kPoolSize - 1;
    uint32_t mInUse = 0;
    Kiv::Gameplay::WeakHandle mCamera;
    // The camera component's camera interface, valid while mCamera resolves.
    Kiv::Gameplay::Camera* mpCameraView = nullptr;
    uint8_t mNextSideLeft = 0;
    // The number text, reused.
    Kiv::Base::WString mNumberText;
};

} // namespace Kiv::Solvane
