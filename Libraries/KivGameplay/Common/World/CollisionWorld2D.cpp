/*
 * Keeps bodies in parallel arrays per type and finds where their paths cross. The add calls fill
 * the next dense slot and hand out a handle, which locate turns back into a slot. Between steps,
 * setPosition writes a new position and stretches the body's bounding circle over its path. step
 * then picks pairs by those circles, has narrowPhase test them exactly, sorts the contacts by
 * time, tells the listeners and flips mParity. cast reads the same circles and paths and leaves
 * the world unchanged. The free functions at the end hold the one current world.
 */
#include "KivGameplay/Common/World/CollisionWorld2D.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Math/Intersect2D.h"
#include "KivBase/Math/VectorOps.h"
#include "KivGameplay/Common/World/BroadPhaseColumns.h"
#include "KivGameplay/Common/World/CollisionListener.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace Kiv::Gameplay {

using Kiv::Math::Vector2;
using namespace Kiv::Math::VectorOps;

namespace {

// Squared movement below which a body's bounding circle stays on its previous
// position.
constexpr float kMovedSq = 0.001f;
constexpr uint32_t kFirstVertexCapacity = 64;

CollisionWorld2D* gpCollisionWorld = nullptr;

} // namespace

// A pair whose bounding circles overlap, with type A lower than type B. It names bodies by slot,
// which 16 bits can hold because slots stay below 512.
struct CollisionWorld2D::Candidate {
    uint16_t mSlotA;
    uint16_t mSlotB;
    uint8_t mTypeA;
    uint8_t mTypeB;
};

// A confirmed touch. Like Candidate it refers to slots, so it holds only as long as no body is
// removed.
struct CollisionWorld2D::Contact {
    uint16_t mSlotA;
    uint16_t mSlotB;
    uint8_t mTypeA;
    uint8_t mTypeB;
    CollisionContactPoint mAt;
};

CollisionWorld2D::CollisionWorld2D()
{
    for (uint32_t type = 0; type < kTypeCount; ++type) {
        for (uint32_t i = 0; i < kBodiesPerType; ++i) {
            // The free list starts in order, so the first bodies of a type get the indices 0, 1, 2
            // and so on.
            mFreeIndices[type][i] = i;
            mIndexToSlot[type][i] = 0;
            mKinds[type][i] = kPolygon;
            mSlotToHandle[type][i] = kNoBody;
            mShapes[type][i] = Shape{0, 0, 0.0f, {Vector2::kZero, Vector2::kZero}};
            mBounds[type][i] = Bounds{Vector2::kZero, 1.0f};
            mpListeners[type][i] = nullptr;
            mUserValues[type][i] = 0;
            mMasks[type][i] = 0xFFFFFFFFu;
        }
        mFreeCursor[type] = 0;
        mBodyCount[type] = 0;
    }
    mpColumns = new (std::nothrow) BroadPhaseColumns[kTypeCount];
    if (mpColumns == nullptr)
        KIV_LOG(Kiv::Base::kLogWarning, "CollisionWorld2D: no memory for the broad phase; every pair is tested");
}

CollisionWorld2D::~CollisionWorld2D()
{
    delete[] mpColumns;
    Kiv::Base::memFreeArray(mpVertices);
}

// Turns a handle into type and slot, and writes them only on success. kNoBody fails at once,
// because its top four bits give type 15.
bool CollisionWorld2D::locate(uint32_t handle, uint32_t& type, uint32_t& slot) const
{
    const uint32_t t = handle >> kTypeShift;
    const uint32_t index = handle & kIndexMask;
    if (t >= kTypeCount || index >= kBodiesPerType)
        return false;
    // A removed body's entry in mIndexToSlot is not cleared, so the slot found may be past the
    // live ones or belong to another body. Comparing the full handle stored in the slot settles
    // it.
    const uint32_t s = mIndexToSlot[t][index];
    if (s >= mBodyCount[t] || mSlotToHandle[t][s] != handle)
        return false;
    type = t;
    slot = s;
    return true;
}

// Checks nothing itself: the caller must have made sure that the type exists and holds fewer than
// 512 bodies.
uint32_t CollisionWorld2D::addBody(uint64_t userValue, uint32_t type, uint32_t mask, uint8_t kind, const Shape& shape,
                                   const Bounds& bounds)
{
    ++mRevision;
    // Entries from the cursor onwards are free. The cursor and the body count rise and fall
    // together, so the callers' check of the count also guarantees a free index.
    const uint32_t index = mFreeIndices[type][mFreeCursor[type]++];
    const uint32_t slot = mBodyCount[type]++;
    // Type 2 with index 5 gives 0x20000005.
    const uint32_t handle = type << kTypeShift | index;
    mIndexToSlot[type][index] = slot;
    mSlotToHandle[type][slot] = handle;
    mKinds[type][slot] = kind;
    mShapes[type][slot] = shape;
    mBounds[type][slot] = bounds;
    mpListeners[type][slot] = nullptr;
    mUserValues[type][slot] = userValue;
    mMasks[type][slot] = mask;
    return handle;
}

uint32_t CollisionWorld2D::addPoint(uint64_t userValue, uint32_t type, const Vector2& position, uint32_t mask)
{
    if (type >= kTypeCount) {
        KIV_LOG(Kiv::Base::kLogError, "CollisionWorld2D: no body type %u", type);
        return kNoBody;
    }
    if (mBodyCount[type] == kBodiesPerType)
        return kNoBody;
    // Both parity entries get the start position, so the body has a path of no length until
    // setPosition moves it.
    const Shape shape{0, 0, 0.0f, {position, position}};
    return addBody(userValue, type, mask, kPoint, shape, Bounds{position, 0.0f});
}

uint32_t CollisionWorld2D::addCircle(uint64_t userValue, uint32_t type, const Vector2& position, uint32_t mask,
                                     float radius)
{
    if (type >= kTypeCount) {
        KIV_LOG(Kiv::Base::kLogError, "CollisionWorld2D: no body type %u", type);
        return kNoBody;
    }
    if (mBodyCount[type] == kBodiesPerType)
        return kNoBody;
    const Shape shape{0, 0, radius, {position, position}};
    return addBody(userValue, type, mask, kCircle, shape, Bounds{position, radius});
}

// Makes room for count more points without adding them. When it fails, the old array, count and
// capacity are untouched.
bool CollisionWorld2D::reserveVertices(uint32_t count)
{
    // Subtracting on the right keeps a huge count from wrapping round, as mVertexCount + count
    // could.
    if (count > kMaxVertices - mVertexCount)
        return false;
    const uint32_t needed = mVertexCount + count;
    if (needed <= mVertexCapacity)
        return true;
    // Doubling from 64, a need of 300 points gives 512. Since needed is at most 2^24, a power of
    // two, the doubling stops there at the latest and cannot overflow.
    uint32_t capacity = std::max(mVertexCapacity, kFirstVertexCapacity);
    while (capacity < needed)
        capacity *= 2;
    auto* grown = static_cast<Vector2*>(Kiv::Base::memAllocArray(size_t(capacity) * sizeof(Vector2)));
    if (grown == nullptr)
        return false;
    if (mVertexCount != 0)
        std::memcpy(grown, mpVertices, size_t(mVertexCount) * sizeof(Vector2));
    Kiv::Base::memFreeArray(mpVertices);
    // Shapes refer to their points by index and not by pointer, so polygons added earlier stay
    // valid when the array moves.
    mpVertices = grown;
    mVertexCapacity = capacity;
    return true;
}

uint32_t CollisionWorld2D::addPolygon(uint64_t userValue, uint32_t type, const Vector2* points, uint32_t pointCount,
                                      uint32_t mask)
{
    if (type >= kTypeCount) {
        KIV_LOG(Kiv::Base::kLogError, "CollisionWorld2D: no body type %u", type);
        return kNoBody;
    }
    if (points == nullptr || pointCount == 0 || pointCount % 3 != 0) {
        KIV_LOG(Kiv::Base::kLogError, "CollisionWorld2D: a polygon needs whole triangles, not %u points",
                points == nullptr ? 0u : pointCount);
        return kNoBody;
    }
    if (mBodyCount[type] == kBodiesPerType)
        return kNoBody;
    // Reserved before anything is written, and after the check for a full type, so a refused
    // polygon leaves the world as it was.
    if (!reserveVertices(pointCount)) {
        KIV_LOG(Kiv::Base::kLogError, "CollisionWorld2D: no room for %u more polygon points", pointCount);
        return kNoBody;
    }

    // Starting from the largest and the lowest float, the first point replaces both corners.
    // lowest() is needed because min() is the smallest positive float.
    Vector2 minimum{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 maximum{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (uint32_t i = 0; i < pointCount; ++i) {
        minimum = {std::min(minimum.x, points[i].x), std::min(minimum.y, points[i].y)};
        maximum = {std::max(maximum.x, points[i].x), std::max(maximum.y, points[i].y)};
    }
    std::memcpy(mpVertices + mVertexCount, points, size_t(pointCount) * sizeof(Vector2));
    const Shape shape{mVertexCount, pointCount, 0.0f, {Vector2::kZero, Vector2::kZero}};
    mVertexCount += pointCount;
    // The circle round the bounding box: for a box from (0, 0) to (6, 8) the centre is (3, 4) and
    // the radius 5. It covers the points but need not be the smallest circle that does.
    const Bounds bounds{scale(add(minimum, maximum), 0.5f), 0.5f * distance(minimum, maximum)};
    return addBody(userValue, type, mask, kPolygon, shape, bounds);
}

// Fills the gap with the type's last body to keep the slots dense. Of bodies in slots 0 to 3,
// removing slot 1 moves the body of slot 3 there and leaves three. The moved body keeps its
// handle; only its slot changes.
void CollisionWorld2D::remove(uint32_t* handle)
{
    ++mRevision;
    if (handle == nullptr || *handle == kNoBody)
        return;
    uint32_t type = 0;
    uint32_t slot = 0;
    if (!locate(*handle, type, slot)) {
        KIV_LOG(Kiv::Base::kLogWarning, "CollisionWorld2D::remove: no body 0x%08x", *handle);
        *handle = kNoBody;
        return;
    }
    const uint32_t last = mBodyCount[type] - 1;
    // Each per-slot array must be copied here; one left out would give the moved body the removed
    // one's value.
    if (slot != last) {
        const uint32_t moved = mSlotToHandle[type][last];
        mKinds[type][slot] = mKinds[type][last];
        mSlotToHandle[type][slot] = moved;
        mShapes[type][slot] = mShapes[type][last];
        mBounds[type][slot] = mBounds[type][last];
        mpListeners[type][slot] = mpListeners[type][last];
        mUserValues[type][slot] = mUserValues[type][last];
        mMasks[type][slot] = mMasks[type][last];
        // The moved body's index must point to its new slot, or locate would no longer find it.
        mIndexToSlot[type][moved & kIndexMask] = slot;
    }
    mSlotToHandle[type][last] = kNoBody;
    mBodyCount[type] = last;
    // The index freed last is handed out first, so the next add of this type answers the same
    // handle value again. Holders of other copies must drop them when the body goes.
    mFreeIndices[type][--mFreeCursor[type]] = *handle & kIndexMask;
    *handle = kNoBody;
}

void CollisionWorld2D::setListener(uint32_t handle, CollisionListener* listener)
{
    uint32_t type = 0;
    uint32_t slot = 0;
    if (locate(handle, type, slot))
        mpListeners[type][slot] = listener;
}

CollisionListener* CollisionWorld2D::getListener(uint32_t handle) const
{
    uint32_t type = 0;
    uint32_t slot = 0;
    return locate(handle, type, slot) ? mpListeners[type][slot] : nullptr;
}

// Call it for a body that has ever moved before every step, even when it now stands still. After a
// step the entry written here still holds the position from one step earlier, and without a fresh
// value the body would travel its last path backwards. The radius is replaced on each call; for a
// point it counts in the bounds and in casts, while testPair takes 0.
void CollisionWorld2D::setPosition(const uint32_t* handle, const Vector2& position, bool teleport, float radius)
{
    ++mRevision;
    uint32_t type = 0;
    uint32_t slot = 0;
    if (handle == nullptr || !locate(*handle, type, slot) || mKinds[type][slot] == kPolygon)
        return;
    Shape& shape = mShapes[type][slot];
    const Vector2 previous = shape.mPositions[1 - mParity];
    shape.mRadius = radius;
    shape.mPositions[mParity] = position;
    Bounds& bounds = mBounds[type][slot];
    if (teleport) {
        // With both entries equal, the jump leaves no path that could hit what lies between.
        shape.mPositions[1 - mParity] = position;
        bounds = {position, radius};
        return;
    }
    const float movedSq = distanceSq(previous, position);
    // The circle covers the whole path: from (0, 0) to (6, 8) with radius 1 it has its centre at
    // (3, 4) and radius 1 + 5 = 6. For moves of about 0.03 or less it stays on the previous
    // position; the exact tests still use the real positions.
    if (movedSq > kMovedSq)
        bounds = {scale(add(previous, position), 0.5f), radius + 0.5f * std::sqrt(movedSq)};
    else
        bounds = {previous, radius};
}

// The exact test of one pair, using the paths between the two parity entries. point and time count
// only when it answers true.
bool CollisionWorld2D::testPair(const Candidate& pair, Vector2& point, float& time) const
{
    const uint8_t kindA = mKinds[pair.mTypeA][pair.mSlotA];
    const uint8_t kindB = mKinds[pair.mTypeB][pair.mSlotB];
    if (kindA == kindB && kindA != kCircle)
        return false; // two polygons or two points

    const Shape& shapeA = mShapes[pair.mTypeA][pair.mSlotA];
    const Shape& shapeB = mShapes[pair.mTypeB][pair.mSlotB];
    const uint32_t now = mParity;
    const uint32_t before = 1 - mParity;
    if (kindA != kPolygon && kindB != kPolygon) {
        const Kiv::Math::Segment2D pathA{shapeA.mPositions[before], shapeA.mPositions[now]};
        const Kiv::Math::Segment2D pathB{shapeB.mPositions[before], shapeB.mPositions[now]};
        float timeA = 0.0f;
        float timeB = 0.0f;
        if (!Kiv::Math::sweptCirclesContact(pathA, pathB, point, timeA, timeB,
                                            kindA == kPoint ? 0.0f : shapeA.mRadius,
                                            kindB == kPoint ? 0.0f : shapeB.mRadius))
            return false;
        // The sweep reports a time for each path, and the contact takes the later one: 0.3 and 0.4
        // give 0.4.
        time = std::max(timeA, timeB);
        return true;
    }

    // Either body may be the polygon, so the roles are sorted out first. Polygons do not move;
    // only the other body has a path.
    const bool polygonFirst = kindA == kPolygon;
    const Shape& polygon = polygonFirst ? shapeA : shapeB;
    const Shape& moving = polygonFirst ? shapeB : shapeA;
    const float radius = (polygonFirst ? kindB : kindA) == kPoint ? 0.0f : moving.mRadius;
    const Vector2& start = moving.mPositions[before];
    const Vector2& end = moving.mPositions[now];
    float t = 0.0f;
    if (!Kiv::Math::intersectSegmentTriangles(start, end, mpVertices + polygon.mFirstVertex, polygon.mVertexCount,
                                              point, t))
        return false;
    if (radius > 0.0f) {
        // Pull the contact back to where the circle's rim reached the edge.
        const Vector2 path = sub(end, start);
        // For a path from (0, 0) to (10, 0), radius 1 and a hit at (4, 0), t is (4 - 1) / 10 = 0.3
        // and the point moves back to (3, 0). A start closer to the hit than the radius gives a
        // negative t, which sorts ahead of contacts at 0 or later.
        t = (distance(start, point) - radius) / length(path);
        point = addScaled(start, path, t);
    }
    time = t;
    return true;
}

// Appends to the contacts already found, so step can call it several times for one list.
void CollisionWorld2D::narrowPhase(const Candidate* candidates, uint32_t candidateCount, Contact* contacts,
                                   uint32_t& contactCount) const
{
    for (uint32_t i = 0; i < candidateCount; ++i) {
        if (contactCount == kMaxContacts)
            return; // the contact list is full: the rest of this list goes untested
        Vector2 point;
        float time = 0.0f;
        if (!testPair(candidates[i], point, time))
            continue;
        const Candidate& pair = candidates[i];
        contacts[contactCount++] = Contact{pair.mSlotA, pair.mSlotB, pair.mTypeA, pair.mTypeB, {point, time}};
    }
}

void CollisionWorld2D::step()
{
    ++mRevision;
    Candidate candidates[kMaxCandidates];
    Contact contacts[kMaxContacts];
    uint32_t candidateCount = 0;
    uint32_t contactCount = 0;

    // Broad phase: bounding circles only. Each body is offered the bodies of
    // the later types it may touch, in slot order.
    uint32_t earlier = 0;
    for (uint32_t type = 1; type < kTypeCount && mpColumns != nullptr; ++type) {
        earlier += mBodyCount[type - 1];
        // Columns of a type are only queried by bodies of earlier types. When there are none, a
        // count of 0 is passed to spare the work.
        mpColumns[type].fill(mBounds[type], earlier == 0 ? 0 : mBodyCount[type]);
    }
    uint16_t near[kBodiesPerType];
    for (uint32_t typeA = 0; typeA + 1 < kTypeCount; ++typeA) {
        const uint32_t countA = mBodyCount[typeA];
        const Bounds* boundsA = mBounds[typeA];
        for (uint32_t i = 0; i < countA; ++i) {
            // Masks play no part in a step: pairs are chosen by type and bounding circle, and only
            // cast reads the masks.
            const Bounds first = boundsA[i];
            for (uint32_t typeB = typeA + 1; typeB < kTypeCount; ++typeB) {
                const uint32_t countB = mBodyCount[typeB];
                if (countB == 0)
                    continue;
                uint32_t found = 0;
                if (mpColumns != nullptr) {
                    found = mpColumns[typeB].overlapping(first, near);
                } else {
                    for (uint32_t j = 0; j < countB; ++j)
                        if (bodiesMayTouch(first, mBounds[typeB][j]))
                            near[found++] = uint16_t(j);
                }
                for (uint32_t k = 0; k < found; ++k) {
                    candidates[candidateCount++] =
                        Candidate{uint16_t(i), near[k], uint8_t(typeA), uint8_t(typeB)};
                    // A full candidate list is tested and reused, so no pair is lost here. With
                    // 7000 pairs the list is emptied after 3000 and 6000, and the call after the
                    // loops takes the last 1000.
                    if (candidateCount == kMaxCandidates) {
                        narrowPhase(candidates, candidateCount, contacts, contactCount);
                        candidateCount = 0;
                    }
                }
            }
        }
    }
    narrowPhase(candidates, candidateCount, contacts, contactCount);

    // Time order; equal times keep the order in which they were found (and a
    // time that is not a number goes last).
    uint16_t order[kMaxContacts];
    for (uint32_t i = 0; i < contactCount; ++i)
        order[i] = uint16_t(i);
    // A comparison with a value that is not a number is always false, which would break the
    // consistent order std::sort requires; infinity keeps it valid.
    auto key = [&contacts](uint16_t i) {
        const float time = contacts[i].mAt.mTime;
        return std::isnan(time) ? std::numeric_limits<float>::infinity() : time;
    };
    // std::sort does not keep equal elements in place, so the index decides ties: times 0.5, 0.2,
    // 0.5 give the order 1, 0, 2.
    std::sort(order, order + contactCount, [&key](uint16_t a, uint16_t b) {
        const float ka = key(a);
        const float kb = key(b);
        return ka < kb || (ka == kb && a < b);
    });

    for (uint32_t n = 0; n < contactCount; ++n) {
        const Contact& contact = contacts[order[n]];
        // The slots found above are looked up only now, which is why a listener must not add or
        // remove bodies. Type A's listener hears first, and each is given the other body's user
        // value.
        if (CollisionListener* listener = mpListeners[contact.mTypeA][contact.mSlotA])
            listener->onContact(&contact.mAt, mUserValues[contact.mTypeB][contact.mSlotB]);
        if (CollisionListener* listener = mpListeners[contact.mTypeB][contact.mSlotB])
            listener->onContact(&contact.mAt, mUserValues[contact.mTypeA][contact.mSlotA]);
    }

    // Swaps the roles of the two position entries without copying. It must come after the
    // listeners and tests, which belong to the step just made.
    mParity = 1 - mParity;
}

uint32_t CollisionWorld2D::cast(uint32_t type, const Vector2& origin, const Vector2& direction, float* distances,
                                uint32_t* handles, uint32_t maxHits, uint32_t mask, float length, bool sort,
                                CollisionCastFilter filter, void* filterData) const
{
    if (type >= kTypeCount || distances == nullptr || handles == nullptr) {
        KIV_LOG(Kiv::Base::kLogError, "CollisionWorld2D::cast: bad arguments (type %u)", type);
        return 0;
    }
    // The polygon segment keeps the length the cast was given.
    const Vector2 segmentEnd = addScaled(origin, direction, length);
    const uint32_t now = mParity;
    const uint32_t before = 1 - mParity;
    uint32_t hits = 0;
    // Bodies are visited in slot order and the loop ends at maxHits, so a small limit may leave
    // out nearer bodies. Sorting orders only the hits that were kept.
    for (uint32_t slot = 0; slot < mBodyCount[type] && hits < maxHits; ++slot) {
        if ((mMasks[type][slot] & mask) == 0)
            continue;
        const uint32_t handle = mSlotToHandle[type][slot];
        // Asked before any geometry test, so a call to the filter does not mean that the ray meets
        // the body.
        if (filter != nullptr && !filter(filterData, handle, origin, direction, &length))
            continue;
        const Bounds& bounds = mBounds[type][slot];
        float t = 0.0f;
        if (!Kiv::Math::intersectRayCircle(origin, direction, {bounds.mCentre, bounds.mRadius}, t))
            continue;
        // The second condition keeps a body whose bounding circle contains the origin, whatever
        // distance the circle test gave.
        if (!(t <= length || distanceSq(origin, bounds.mCentre) <= bounds.mRadius * bounds.mRadius))
            continue;

        const Shape& shape = mShapes[type][slot];
        if (mKinds[type][slot] == kPolygon) {
            Vector2 point;
            float fraction = 0.0f;
            if (!Kiv::Math::intersectSegmentTriangles(origin, segmentEnd, mpVertices + shape.mFirstVertex,
                                                      shape.mVertexCount, point, fraction))
                continue;
            t = length * fraction;
        } else {
            // A moving body counts as the capsule along its path, not as a circle at one spot.
            // Right after a step the two entries are swapped but still span the path just
            // travelled.
            const Kiv::Math::Segment2D path{shape.mPositions[before], shape.mPositions[now]};
            if (!Kiv::Math::intersectRayCapsule(origin, direction, path, t, shape.mRadius) || !(t <= length))
                continue;
        }
        distances[hits] = t;
        handles[hits] = handle;
        ++hits;
    }

    if (sort) {
        // Insertion sort of the pairs: by distance, then handle.
        for (uint32_t i = 1; i < hits; ++i) {
            const float d = distances[i];
            const uint32_t h = handles[i];
            uint32_t j = i;
            // Handles break ties because slots change when bodies are removed: equal distances
            // then come out in an order that does not depend on the slots.
            while (j > 0 && (distances[j - 1] > d || (distances[j - 1] == d && handles[j - 1] > h))) {
                distances[j] = distances[j - 1];
                handles[j] = handles[j - 1];
                --j;
            }
            distances[j] = d;
            handles[j] = h;
        }
    }
    return hits;
}

bool CollisionWorld2D::raycastClosest(uint32_t type, const Vector2& origin, const Vector2& direction, float* distance,
                                      uint32_t* handle, uint32_t mask, CollisionCastFilter filter, void* filterData,
                                      float length) const
{
    if (distance == nullptr || handle == nullptr) {
        KIV_LOG(Kiv::Base::kLogError, "CollisionWorld2D::raycastClosest: no place for the result");
        return false;
    }
    // Room for all 512 bodies of a type, so cast cannot stop early and miss the nearest one. The
    // hits stay unsorted, as one pass finds the smallest.
    float distances[kBodiesPerType];
    uint32_t handles[kBodiesPerType];
    const uint32_t hits =
        cast(type, origin, direction, distances, handles, kBodiesPerType, mask, length, false, filter, filterData);
    if (hits == 0)
        return false;
    uint32_t best = 0;
    for (uint32_t i = 1; i < hits; ++i) {
        if (distances[i] < distances[best])
            best = i;
    }
    *distance = distances[best];
    *handle = handles[best];
    return true;
}

uint32_t CollisionWorld2D::getBodyCount(uint32_t type) const { return type < kTypeCount ? mBodyCount[type] : 0; }

uint32_t CollisionWorld2D::getHandle(uint32_t type, uint32_t slot) const
{
    return type < kTypeCount && slot < mBodyCount[type] ? mSlotToHandle[type][slot] : kNoBody;
}

// kNoBody is far above any real slot, so it cannot be mistaken for one.
uint32_t CollisionWorld2D::getSlot(uint32_t handle) const
{
    uint32_t type = 0;
    uint32_t slot = 0;
    return locate(handle, type, slot) ? slot : kNoBody;
}

bool CollisionWorld2D::getBounds(uint32_t handle, Bounds& out) const
{
    uint32_t type = 0;
    uint32_t slot = 0;
    if (!locate(handle, type, slot))
        return false;
    out = mBounds[type][slot];
    return true;
}

// Calls are not counted: a second create answers the same world, and a single destroy frees it for
// every holder of the pointer.
CollisionWorld2D* createCollisionWorld()
{
    if (gpCollisionWorld != nullptr) {
        KIV_LOG(Kiv::Base::kLogWarning, "createCollisionWorld: a collision world exists already");
        return gpCollisionWorld;
    }
    gpCollisionWorld = new (std::nothrow) CollisionWorld2D();
    if (gpCollisionWorld == nullptr)
        KIV_LOG(Kiv::Base::kLogError, "createCollisionWorld: out of memory");
    return gpCollisionWorld;
}

void destroyCollisionWorld()
{
    delete gpCollisionWorld;
    gpCollisionWorld = nullptr;
}

CollisionWorld2D* currentCollisionWorld() { return gpCollisionWorld; }

} // namespace Kiv::Gameplay
