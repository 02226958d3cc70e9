#pragma once
// The shape and occupancy tracker of a trigger volume: one region of the
// ground plane (an axis-aligned box, a circle, or up to 64 triangles) with a
// vertical range. It answers whether a body or a point lies in it and, fed
// once per update with the bodies that might be inside, keeps the set of
// occupants and calls the owner's enter, inside, exit and filter callbacks.
// Frame thread only.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

class TriggerVolumeShape {
public:
    static constexpr uint32_t kMaxPoints = 192;

    // Each callback gets the shape, the body's handle and its user pointer.
    using Callback = void (*)(TriggerVolumeShape* shape, WeakHandle* body, void* user);
    using Filter = bool (*)(TriggerVolumeShape* shape, WeakHandle* body, void* user);

    TriggerVolumeShape();

    void setBox(uint32_t flags, const Kiv::Math::Vector3& minimum, const Kiv::Math::Vector3& maximum);
    void setCircle(uint32_t flags, float x, float z, float radius, float minimumY, float maximumY);
    // points are {x, z} pairs read three at a time as triangles. More than
    // 192 points keep the first 192 (an Error is logged); an incomplete last
    // triangle is dropped.
    void setPolygon(uint32_t flags, const Kiv::Math::Vector2* points, uint32_t count, float minimumY,
                    float maximumY);
    void setPointTest(uint32_t value) { mPointTest = value; }
    void setOnEnter(Callback function, void* user);
    void setOnExit(Callback function, void* user);
    void setOnInside(Callback function, void* user);
    void setFilter(Filter function, void* user);

    // A body given by its centre and radius. A circle ignores the vertical
    // range; with the point test only the centre counts.
    bool overlapsBody(const Kiv::Math::Vector3& centre, float radius) const;
    bool containsPoint(float x, float y, float z) const;
    // The bodies that may be inside now: departures leave (exit), stayers
    // and arrivals are inside (arrivals enter first).
    void updateOccupants(const WeakHandle* const* candidates, uint32_t count);

    bool isCircle() const { return mPointCount == 1 && mRadius > 0.0f; }
    uint32_t getFlags() const { return mFlags; }
    float getRadius() const { return mRadius; }
    uint32_t getPointCount() const { return mPointCount; }
    const Kiv::Math::Vector2* getPoints() const { return mPoints; }
    const Kiv::Math::Vector3& getMin() const { return mMin; }
    const Kiv::Math::Vector3& getMax() const { return mMax; }
    const std::vector<WeakHandle>& occupants() const { return mOccupants; }

private:
    void resetBounds();
    // Removes occupant i (the last moves into its slot) and calls the exit
    // callback with the given handle.
    void leave(uint32_t index, WeakHandle handle);

    Kiv::Math::Vector2 mPoints[kMaxPoints];
    uint32_t mPointCount = 0;
    Kiv::Math::Vector3 mMin;
    Kiv::Math::Vector3 mMax;
    float mRadius = 0.0f;
    uint32_t mPointTest = 0;
    uint32_t mFlags = 0;
    Callback mpfnOnEnter = nullptr;
    void* mpOnEnterUser = nullptr;
    Callback mpfnOnExit = nullptr;
    void* mpOnExitUser = nullptr;
    Callback mpfnOnInside = nullptr;
    void* mpOnInsideUser = nullptr;
    Filter mpfnFilter = nullptr;
    void* mpFilterUser = nullptr;
    std::vector<WeakHandle> mOccupants;
};

} // namespace Kiv::Gameplay
