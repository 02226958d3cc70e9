#pragma once
// The swept collision world of the ground plane. Bodies are static triangle
// lists (polygons), moving circles and moving points, in three body types of
// 512 bodies each. A step tests type 0 against types 1 and 2 and type 1
// against type 2 (never two bodies of one type) along the paths the moving
// bodies took since the previous step, then tells each body's listener about
// the contacts in time order. Frame thread only.
//
// A handle is type << 28 | index; kNoBody (0xFFFFFFFF) names no body. Inside
// a type the live bodies occupy the dense slots 0 .. count - 1; a body's
// handle stays valid while it exists, its slot changes when another body of
// its type is removed.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class BroadPhaseColumns;
class CollisionListener;

// Asked about each body a cast considers: false skips the body. The length
// may be changed; the bounding-circle tests of the later bodies then use the
// new length.
using CollisionCastFilter = bool (*)(void* filterData, uint32_t handle, const Kiv::Math::Vector2& origin,
                                     const Kiv::Math::Vector2& direction, float* length);

class CollisionWorld2D {
public:
    static constexpr uint32_t kTypeCount = 3;
    static constexpr uint32_t kBodiesPerType = 512;
    static constexpr uint32_t kNoBody = 0xFFFFFFFFu;
    static constexpr uint32_t kTypeShift = 28;
    static constexpr uint32_t kIndexMask = 0x07FFFFFFu;
    // Work buffers of a step, on the stack.
    static constexpr uint32_t kMaxCandidates = 3000;
    static constexpr uint32_t kMaxContacts = 3000;
    // Polygon points the shared vertex store may hold.
    static constexpr uint32_t kMaxVertices = 1u << 24;

    enum BodyKind : uint8_t {
        kPolygon = 0,
        kCircle = 1,
        kPoint = 2,
    };

    struct Bounds {
        Kiv::Math::Vector2 mCentre;
        float mRadius;
    };

    CollisionWorld2D();
    ~CollisionWorld2D();
    CollisionWorld2D(const CollisionWorld2D&) = delete;
    CollisionWorld2D& operator=(const CollisionWorld2D&) = delete;

    // Each add answers the new body's handle, or kNoBody when the type already
    // holds 512 bodies (or the arguments are unusable). The listener starts
    // empty.
    uint32_t addPoint(uint64_t userValue, uint32_t type, const Kiv::Math::Vector2& position, uint32_t mask);
    uint32_t addCircle(uint64_t userValue, uint32_t type, const Kiv::Math::Vector2& position, uint32_t mask,
                       float radius);
    // The points are read three at a time as triangles; pointCount must be a
    // non-zero multiple of 3.
    uint32_t addPolygon(uint64_t userValue, uint32_t type, const Kiv::Math::Vector2* points, uint32_t pointCount,
                        uint32_t mask);
    // Removes the body and writes kNoBody into *handle. kNoBody, a null
    // pointer or a handle of no live body remove nothing.
    void remove(uint32_t* handle);

    void setListener(uint32_t handle, CollisionListener* listener);
    CollisionListener* getListener(uint32_t handle) const;

    // Circles and points only: the body's position for the current step and
    // its radius; with teleport the path of this step starts there too.
    void setPosition(const uint32_t* handle, const Kiv::Math::Vector2& position, bool teleport, float radius);

    // One step: find the contacts, tell the listeners in time order, then make
    // the current positions the previous ones.
    void step();

    // The bodies of one type whose mask shares a bit with `mask` and that the
    // ray origin + t * direction meets within `length` (t units): up to
    // maxHits (distance, handle) pairs, sorted by distance and then handle
    // when asked. Answers the number of hits.
    uint32_t cast(uint32_t type, const Kiv::Math::Vector2& origin, const Kiv::Math::Vector2& direction,
                  float* distances, uint32_t* handles, uint32_t maxHits, uint32_t mask, float length, bool sort,
                  CollisionCastFilter filter, void* filterData) const;
    // The nearest hit of a cast (the first found among equal distances);
    // distance and handle are written only on a hit.
    bool raycastClosest(uint32_t type, const Kiv::Math::Vector2& origin, const Kiv::Math::Vector2& direction,
                        float* distance, uint32_t* handle, uint32_t mask, CollisionCastFilter filter,
                        void* filterData, float length) const;

    // Inspection.
    uint32_t getBodyCount(uint32_t type) const;
    // The handle in a dense slot, or kNoBody.
    uint32_t getHandle(uint32_t type, uint32_t slot) const;
    // The dense slot of a live body, or kNoBody.
    uint32_t getSlot(uint32_t handle) const;
    // False for a handle of no live body.
    bool getBounds(uint32_t handle, Bounds& out) const;
    uint32_t getVertexCount() const { return mVertexCount; }
    // Changes with every add, remove, move and step: two queries made at the
    // same revision see the same bodies in the same places.
    uint32_t revision() const { return mRevision; }

private:
    struct Shape {
        uint32_t mFirstVertex; // polygon
        uint32_t mVertexCount; // polygon
        float mRadius; // circle and point
        Kiv::Math::Vector2 mPositions[2]; // circle and point, by parity
    };
    struct Candidate;
    struct Contact;

    uint32_t addBody(uint64_t userValue, uint32_t type, uint32_t mask, uint8_t kind, const Shape& shape,
                     const Bounds& bounds);
    bool locate(uint32_t handle, uint32_t& type, uint32_t& slot) const;
    bool reserveVertices(uint32_t count);
    void narrowPhase(const Candidate* candidates, uint32_t candidateCount, Contact* contacts,
                     uint32_t& contactCount) const;
    bool testPair(const Candidate& pair, Kiv::Math::Vector2& point, float& time) const;

    uint32_t mParity = 0;
    uint32_t mRevision = 0;
    // Per type, the bounding circles the earlier types are tested against
    // in a step; null when they could not be allocated (each pair is then
    // tested in place).
    BroadPhaseColumns* mpColumns = nullptr;
    uint32_t mFreeIndices[kTypeCount][kBodiesPerType];
    uint32_t mFreeCursor[kTypeCount];
    uint32_t mIndexToSlot[kTypeCount][kBodiesPerType];
    uint32_t mBodyCount[kTypeCount];
    Kiv::Math::Vector2* mpVertices = nullptr;
    uint32_t mVertexCount = 0;
    uint32_t mVertexCapacity = 0;
    uint8_t mKinds[kTypeCount][kBodiesPerType];
    uint32_t mSlotToHandle[kTypeCount][kBodiesPerType];
    Shape mShapes[kTypeCount][kBodiesPerType];
    Bounds mBounds[kTypeCount][kBodiesPerType];
    CollisionListener* mpListeners[kTypeCount][kBodiesPerType];
    uint64_t mUserValues[kTypeCount][kBodiesPerType];
    uint32_t mMasks[kTypeCount][kBodiesPerType];
};

// The session's collision world, owned by the gameplay world's start and
// stop. create answers the current world when one exists already (with a
// Warning) and null when the block cannot be allocated.
CollisionWorld2D* createCollisionWorld();
// Frees the current world and clears the pointer; nothing when there is none.
void destroyCollisionWorld();
// Null while the world is stopped.
CollisionWorld2D* currentCollisionWorld();

} // namespace Kiv::Gameplay
