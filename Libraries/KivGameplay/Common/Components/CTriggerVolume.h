#pragma once
// A region of the ground plane that notices actors entering, staying in and
// leaving it: the component around a TriggerVolumeShape. It may follow an
// owning actor (re-centred each update) and may put a static collision body
// of its shape into the 2D collision world (shape flag bit 1). All volumes
// are updated together once per frame (phase 5 batch), on the server only,
// from the actor bodies; the owning component's callbacks on the shape
// decide what happens.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/TriggerVolumeShape.h"

#include <cstdint>

namespace Kiv::Gameplay {

// One body offered to the volumes: its actor's handle (empty when the body
// hangs below no actor), the actor's position and the body's radius.
struct TriggerBody {
    WeakHandle mHandle;
    Kiv::Math::Vector3 mPosition;
    float mRadius;
};

class CTriggerVolume : public Component {
public:
    static uint32_t sTypeIndex;
    // Shape flags the owners use.
    static constexpr uint32_t kFlagTracked = 1; // takes part in the occupancy update
    static constexpr uint32_t kFlagBody = 2;    // gets a static collision body
    static constexpr uint32_t kBodyType = 0;
    static constexpr uint32_t kBodyCategory = 4;

    // Removes the collision body.
    ~CTriggerVolume() override;

    // The shape's setters; polygons and circles with kFlagBody also get a
    // collision body of the shape (none when the collision world is full).
    virtual void setBox(uint32_t flags, const Kiv::Math::Vector3& minimum, const Kiv::Math::Vector3& maximum);
    virtual void setPolygon(uint32_t flags, const Kiv::Math::Vector2* points, uint32_t count, float minimumY,
                            float maximumY);
    virtual void setCircle(uint32_t flags, const Kiv::Math::Vector2& centre, float radius, float minimumY,
                           float maximumY);

    // Phase 5: followers re-centred, then the grid broad phase and every
    // shape's occupancy update. Nothing unless this process is the server.
    static void updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);

    WeakHandle mOwner;
    TriggerVolumeShape mShape;
    uint32_t mBody = 0xFFFFFFFFu;

private:
    void removeBody();
};

// The bodies of the live, active CPhysicsSimActor components, in
// enumeration order.
uint32_t gatherTriggerBodies(TriggerBody* out, uint32_t maximum);

// The broad phase and occupancy update of a batch of shapes: a 16 x 16 grid
// over the bodies' bounds, each body tested against the tracked shapes of
// the cells it covers (each shape at most once), then updateOccupants of
// every shape with its candidates. The scratch buffers are process-wide
// and reused (frame thread only).
void updateTriggerShapes(TriggerVolumeShape* const* shapes, uint32_t shapeCount, const TriggerBody* bodies,
                         uint32_t bodyCount);

} // namespace Kiv::Gameplay
