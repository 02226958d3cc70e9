#pragma once
// A circle or a rectangle that follows an actor (a shield wall, a barrier)
// and that other actors cannot walk into. Every zone is listed in a
// process-wide list; resolveMove turns a requested step into an allowed one:
// stop, slide along the zone, or step out of it. Zones follow their owners
// lazily, whenever a query needs them. Frame thread only.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

class CBlockerZone : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    enum Shape : int32_t {
        kShapeNone = 0,
        kShapeCircle = 2,
        kShapeRectangle = 3,
    };

    struct Nearest {
        CBlockerZone* mpZone = nullptr;
        Kiv::Math::Vector2 mPoint{0.0f, 0.0f};
        float mDistance = 3.4028235e38f;
        bool mbOverlapping = false;
    };

    CBlockerZone();
    ~CBlockerZone() override;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Store the owner, shape and offsets (sideways, forward), place the zone
    // and make its collision body. False when the owner is missing.
    bool initCircle(CActor* owner, uint32_t category, uint32_t mask, float radius, float sideways, float forward);
    bool initRectangle(CActor* owner, uint32_t category, uint32_t mask, float width, float length, float sideways,
                       float forward);
    // Re-places the zone from a live owner; a stale owner is cleared. False
    // without an owner.
    bool follow();

    // The disc (x, z, radius) overlaps the zone.
    bool overlaps(float x, float z, float radius) const;
    Kiv::Math::Vector2 nearestBoundaryPoint(float x, float z) const;
    Kiv::Math::Vector2 boundaryNormal(float x, float z) const;
    // The way out of the zone from (x, z); outPoint gets where that way
    // crosses the boundary.
    Kiv::Math::Vector2 escapeDirection(float x, float z, Kiv::Math::Vector2* outPoint) const;

    // The zone (with a live owner) whose boundary is nearest to the point.
    static Nearest findNearest(const Kiv::Math::Vector3& point, float radius);
    // findNearest for two points in one pass over the zones.
    static void findNearest(const Kiv::Math::Vector3& first, const Kiv::Math::Vector3& second, float radius,
                            Nearest* outFirst, Nearest* outSecond);
    // The allowed position of a step from -> to of a mover of the radius,
    // its height taken from `to`; false (out = from) when the step is
    // refused. The mesh slot (-1 none) bounds a slide.
    static bool resolveMove(const Kiv::Math::Vector3& from, const Kiv::Math::Vector3& to, Kiv::Math::Vector3* out,
                            int32_t meshSlot, float radius);
    // The live zones, in creation order.
    static uint32_t zoneCount();

    WeakHandle mOwner;
    int32_t mShape = kShapeNone;
    Kiv::Math::Vector2 mSize{0.0f, 0.0f};
    Kiv::Math::Vector2 mCenter{0.0f, 0.0f};
    Kiv::Math::Vector2 mOffset{0.0f, 0.0f}; // sideways, forward
    Kiv::Math::Vector2 mForward{0.0f, 0.0f};
    Kiv::Math::Vector2 mSide{0.0f, 0.0f};
    uint32_t mCategory = 8;
    uint32_t mBody = 0xFFFFFFFFu;

private:
    // The distance from the point to the boundary (a circle's without its
    // boundary point).
    float boundaryDistance(float x, float z) const;
    // A rectangle's body in the collision world, made (again) at the zone's
    // place.
    void addRectangleBody();
    uint32_t mMask = 0;
    // The owner's transform the zone was last placed from.
    Kiv::Math::Vector3 mPlacedPosition{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mPlacedForward{0.0f, 0.0f, 0.0f};

    bool initShape(CActor* owner, int32_t shape, const Kiv::Math::Vector2& size, float sideways, float forward);
    void place(const CActor& owner);
    // The rectangle's corners, counter-clockwise from front-right.
    void corners(Kiv::Math::Vector2 out[4]) const;
};

} // namespace Kiv::Gameplay
