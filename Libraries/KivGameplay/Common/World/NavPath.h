#pragma once
// A navigation agent's path: a Detour query of its own on one of the
// navigation manager's meshes, a smoothed path of up to 128 points between
// two positions, and a position that moves along the path by distance.
//
// Bind the path to a slot holding a mesh before computing; rebind it when the
// slot's mesh changes (compute refuses a mesh it was not bound to).
#include "KivBase/Math/Vector.h"

#include <cstdint>

class dtNavMeshQuery;
class dtQueryFilter;

namespace Kiv::Gameplay {

class NavPath {
public:
    static constexpr uint32_t kMaxPoints = 128;

    NavPath();
    ~NavPath();
    NavPath(const NavPath&) = delete;
    NavPath& operator=(const NavPath&) = delete;

    // Initialises the query on the slot's mesh, clears the points and the
    // current index and remembers the slot. False (logged) when the slot
    // holds no mesh; the path then computes nothing until bound again.
    bool bindToSlot(uint32_t slot);
    // A smoothed path from start to end along the mesh, in steps of at most
    // 1.0; the position goes to its first point. True when the path has at
    // least two points.
    bool compute(const Math::Vector3& start, const Math::Vector3& end);
    // Moves the position the distance along the path, stopping on the last
    // point. False when the path has fewer than two points.
    bool advance(float distance);
    // The unit vector of the current segment; (1, 0, 0) when there is no
    // segment or it is shorter than 0.01.
    Math::Vector3 direction() const;

    uint32_t pointCount() const { return mPointCount; }
    const Math::Vector3& point(uint32_t index) const { return mPoints[index]; }
    const Math::Vector3& position() const { return mPosition; }
    uint32_t currentIndex() const { return mCurrentIndex; }
    uint32_t slot() const { return mSlot; }

private:
    void append(const Math::Vector3& point);

    dtNavMeshQuery* mpQuery = nullptr;
    dtQueryFilter* mpFilter = nullptr;
    Math::Vector3 mPoints[kMaxPoints] = {};
    uint32_t mPointCount = 0;
    Math::Vector3 mPosition = Math::Vector3::kZero;
    uint32_t mCurrentIndex = 0;
    uint32_t mSlot = 0;
    uint32_t mMeshSerial = 0; // of the mesh the query was initialised on; 0 for none
};

} // namespace Kiv::Gameplay
