#pragma once
// The client's representation of an actor, as far as gameplay content drives
// it: mesh visibility, the flash and shake of its mesh, the sink offset and
// fade factor, the mesh option flags and the hidden parts of its plaque (the
// bar over its head). It lives under the actor on a client; the renderer
// reads its state. CClientVisibility, beside it, says whether the actor may
// be seen at all.
#include "KivBase/Components/Component.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class ComponentRegistry;

class CActorRep : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 384;
    static constexpr uint32_t kShakeOffsetCount = 16;
    // Team changed, set visible, set hidden, set uniform colour.
    static constexpr uint32_t kMessages[] = {0x156b0391, 0x554207b0, 0x28d70519, 0x453606e9};

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    // Drives the flash and the shake by the frame's game time (phase 4).
    static void update(Component* component);
    // Phase 6; nothing yet.
    static void lateUpdate(Component* component);
    // The messages of kMessages; nothing yet.
    static void onMessage(Component* component, uint32_t messageHash, ...);
    // The representation under the actor, or null.
    static CActorRep* of(const Component* actor);

    // Takes the definition's representation record (80 bytes, the
    // definition's), with no mesh and no skeleton override.
    void init(const void* representation) { mpRepresentation = representation; }
    const void* mpRepresentation = nullptr;

    // Shows or hides the mesh. A show is refused (false) while the actor's
    // CClientVisibility forbids it; a hide always succeeds.
    bool setHidden(bool hidden);
    bool isHidden() const { return mbHidden != 0; }

    // "u_flash_color_start" and "u_flash_color_end" are set at once (colour
    // components 0 to 255); "u_flash_value" goes from start to end over the
    // duration and is 0 afterwards.
    void flash(float duration, float startValue, float endValue, const Kiv::Math::Vector3& startColour,
               const Kiv::Math::Vector3& endColour);
    // 16 offsets of length amplitude, the first at a random angle and each
    // next one turned by (0.25 + a random fraction) x pi, played over the
    // duration at the rate (offsets per second). Nothing when the duration
    // is not positive.
    void shake(float duration, float amplitude, float rate);

    // Shader parameters the content touches.
    float mFlashValue = 0.0f;
    Kiv::Math::Vector3 mFlashColourStart{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mFlashColourEnd{0.0f, 0.0f, 0.0f};
    float mFlashStartTime = 0.0f;
    float mFlashDuration = 0.0f;
    float mFlashFrom = 0.0f;
    float mFlashTo = 0.0f;
    uint8_t mbFlashing = 0;

    Kiv::Math::Vector2 mShakeOffsets[kShakeOffsetCount] = {};
    float mShakeDuration = 0.0f;
    float mShakeElapsed = 0.0f;
    float mShakeRate = 0.0f;
    Kiv::Math::Vector2 mShakeOffset{0.0f, 0.0f}; // the offset applied now
    uint8_t mbShaking = 0;

    float mOffset = 0.0f; // vertical sink offset
    float mFactor = 1.0f; // fade factor
    uint32_t mMeshFlags = 0;
    uint8_t mPlaqueHiddenParts = 0; // 255: the whole plaque
    // The texts written over labels of the plaque: the label's id (0 with
    // the direct flag: the plaque itself), the text's key (content-owned,
    // shown localised) and the style (0: the label's own). A label keeps
    // one text; a new label takes a free entry, none when all are used.
    struct PlaqueOverlay {
        uint32_t mLabel = 0;
        const char* mpKey = nullptr;
        uint32_t mStyle = 0;
        uint8_t mbDirect = 0;
    };
    static constexpr uint32_t kPlaqueOverlayCount = 4;
    // Sets the label's text; false when every entry holds another label.
    bool setPlaqueOverlay(uint32_t label, const char* key, uint32_t style, bool direct);
    // The entry of the label (the direct entry with direct), or null.
    const PlaqueOverlay* plaqueOverlay(uint32_t label, bool direct) const;
    PlaqueOverlay mPlaqueOverlays[kPlaqueOverlayCount] = {};
    uint32_t mPlaqueOverlayCount = 0;
    uint8_t mbHidden = 0;
    // How often the mesh was shown and hidden (a change of state only).
    uint32_t mShowCount = 0;
    uint32_t mHideCount = 0;
};

} // namespace Kiv::Gameplay
