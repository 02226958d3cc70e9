#pragma once
// An actor's part in the client's fog of war: a renderer vision source that
// follows the actor with the actor's vision range. Once a frame (phase 3)
// every source is moved and the frame's visibility work is started on the
// fog queue; the renderer's fog update waits for it.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class ComponentRegistry;

class CFogOfWarRep : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 256;
    // The range an actor reveals without an override or an attribute set.
    static constexpr float kDefaultRadius = 30.0f;
    // Context -1, source -1, mask 0.
    static constexpr uint32_t kUnclaimed = 0x3fff;

    CFogOfWarRep() = default;
    ~CFogOfWarRep() override;
    CFogOfWarRep(const CFogOfWarRep&) = delete;
    CFogOfWarRep& operator=(const CFogOfWarRep&) = delete;

    // Registers the type and its phase-3 batch; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    // Phase 3, over the whole pool: moves every claimed source to its actor
    // (world x and z), then starts the frame's visibility work once.
    static void updateSources(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);

    // Reveals for the actor in the renderer context (a negative one claims
    // no source). A radius above 0 overrides the vision range of the
    // actor's attribute set. A source held from an earlier call is given
    // back first.
    void init(int32_t context, CActor* actor, float radius);
    // The range the source reveals this frame.
    float visionRadius() const;

    // Bits 0..3 of the packed word, sign-extended; -1: none.
    int32_t contextIndex() const;
    // Bits 4..13, sign-extended; -1: none.
    int32_t sourceIndex() const;
    // Bits 14..21.
    uint32_t sourceMask() const { return (mPacked >> 14) & 0xffu; }

    CActor* mpActor = nullptr;
    float mRadius = kDefaultRadius;
    // Context (4 bits), source (10 bits), source mask (8 bits).
    uint32_t mPacked = kUnclaimed;

private:
    void releaseSource();
};

} // namespace Kiv::Gameplay
