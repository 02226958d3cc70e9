/*
 * Keeps circular and rectangular zones that travel with an owning actor, and corrects moves that
 * would enter them. An init call places the zone and registers a body in the collision world; the
 * move queries work on the zone's own ground-plane geometry instead. Queries go through a shared
 * list of live zones, and findNearest calls follow on each one first, so the geometry used
 * afterwards matches the owner's current transform. resolveMove builds on this: it finds the zones
 * nearest to both ends of a step, then accepts, redirects or refuses the step. In the 2D vectors,
 * y holds the world's z.
 */
#include "KivGameplay/Common/Components/CBlockerZone.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kiv::Gameplay {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

uint32_t CBlockerZone::sTypeIndex = kNoTypeIndex;

namespace {

// Live zones in creation order; frame thread only.
std::vector<CBlockerZone*>* gpZones = nullptr;

constexpr float kMaxDistance = 3.4028235e38f;

Vector2 add(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
Vector2 sub(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
Vector2 scale(Vector2 a, float s) { return {a.x * s, a.y * s}; }
float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float length(Vector2 a) { return std::sqrt(dot(a, a)); }
Vector2 planar(const Vector3& v) { return {v.x, v.z}; }

// The unit vector, or the fallback for a degenerate one.
Vector2 unitOr(Vector2 v, Vector2 fallback)
{
    // The squared length is compared, so the limit of 1e-4 means vectors shorter than 0.01.
    const float lengthSq = dot(v, v);
    if (lengthSq < 1e-4f || std::sqrt(lengthSq) < 1.1920929e-7f)
        return fallback;
    return scale(v, 1.0f / std::sqrt(lengthSq));
}

// The segment must not have zero length, which nearestEdge ensures by skipping such edges. For a =
// (0, 0), b = (4, 0) and p = (5, 2), t is 20 / 16 = 1.25, clamped to 1, so the result is b.
Vector2 nearestOnSegment(Vector2 a, Vector2 b, Vector2 p)
{
    const Vector2 ab = sub(b, a);
    const float t = std::clamp(dot(sub(p, a), ab) / dot(ab, ab), 0.0f, 1.0f);
    return add(a, scale(ab, t));
}

} // namespace

// The list is created with the first zone and freed with the last. It holds raw pointers, so the
// address must stay valid until the destructor removes it.
CBlockerZone::CBlockerZone()
{
    if (!gpZones)
        gpZones = new std::vector<CBlockerZone*>();
    gpZones->push_back(this);
}

CBlockerZone::~CBlockerZone()
{
    // The body carries this zone's address as its user value, so it has to leave the collision
    // world before the zone goes. The world itself may already be gone.
    if (mBody != CollisionWorld2D::kNoBody) {
        if (CollisionWorld2D* world = currentCollisionWorld())
            world->remove(&mBody);
    }
    if (!gpZones)
        return;
    gpZones->erase(std::remove(gpZones->begin(), gpZones->end(), this), gpZones->end());
    if (gpZones->empty()) {
        delete gpZones;
        gpZones = nullptr;
    }
}

uint32_t CBlockerZone::zoneCount() { return gpZones ? static_cast<uint32_t>(gpZones->size()) : 0; }

// On a first init, initShape runs while there is no body yet, so place only computes the centre
// that the new body then needs. Without a collision world the zone still takes part in the move
// queries, and the answer is still true.
bool CBlockerZone::initCircle(CActor* owner, uint32_t category, uint32_t mask, float radius, float sideways,
                              float forward)
{
    if (!initShape(owner, kShapeCircle, {radius, 0.0f}, sideways, forward))
        return false;
    mCategory = category;
    mMask = mask;
    if (CollisionWorld2D* world = currentCollisionWorld())
        mBody = world->addCircle(reinterpret_cast<uintptr_t>(this), 0, mCenter, mask, radius);
    return true;
}

bool CBlockerZone::initRectangle(CActor* owner, uint32_t category, uint32_t mask, float width, float length,
                                 float sideways, float forward)
{
    // The size is stored as length along the owner's forward, then width across it; corners and
    // overlaps rely on that order.
    if (!initShape(owner, kShapeRectangle, {length, width}, sideways, forward))
        return false;
    mCategory = category;
    mMask = mask;
    addRectangleBody();
    return true;
}

void CBlockerZone::addRectangleBody()
{
    CollisionWorld2D* world = currentCollisionWorld();
    if (!world)
        return;
    // The old body goes first, because place calls this again whenever the owner has moved.
    world->remove(&mBody);
    Vector2 c[4];
    corners(c);
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const Vector2 triangles[6] = {c[0], c[1], c[2], c[0], c[2], c[3]};
    mBody = world->addPolygon(reinterpret_cast<uintptr_t>(this), 0, triangles, 6, mMask);
}

bool CBlockerZone::initShape(CActor* owner, int32_t shape, const Vector2& size, float sideways, float forward)
{
    if (!owner)
        return false;
    mOwner.set(owner);
    mShape = shape;
    mSize = size;
    mOffset = {sideways, forward};
    place(*owner);
    return true;
}

void CBlockerZone::place(const CActor& owner)
{
    const Vector3 position = owner.getPosition();
    const Vector3 forward = owner.getForward();
    // The unmodified position and forward are kept for the exact comparison in follow; the
    // flattened forward would not reveal a change in y.
    mPlacedPosition = position;
    mPlacedForward = forward;
    Vector2 f{forward.x, forward.z};
    const float lengthSq = dot(f, f);
    // An owner looking straight up or down has no ground direction, so +x is used.
    f = lengthSq < 1.1920929e-6f ? Vector2{1.0f, 0.0f} : scale(f, 1.0f / std::sqrt(lengthSq));
    mForward = f;
    mSide = {f.y, -f.x};
    // For an owner at (10, 0, 5) facing +z the side is +x, so an offset of 2 sideways and 3
    // forward puts the centre at (12, 8).
    mCenter = add(add(planar(position), scale(mSide, mOffset.x)), scale(f, mOffset.y));
    if (mBody == CollisionWorld2D::kNoBody)
        return;
    if (mShape == kShapeCircle) {
        if (CollisionWorld2D* world = currentCollisionWorld())
            world->setPosition(&mBody, mCenter, false, mSize.x);
    } else if (mShape == kShapeRectangle) {
        addRectangleBody(); // polygons do not move: the body is made anew
    }
}

// Brings the placement up to date and answers whether the zone still has an owner. A zone whose
// owner is gone stays in the list but is skipped by findNearest.
bool CBlockerZone::follow()
{
    // Only init stores an owner, and always an actor.
    auto* owner = static_cast<CActor*>(mOwner.resolve());
    if (!owner) {
        mOwner.reset();
        return false;
    }
    // Most owners have not moved since the last query.
    const Vector3 position = owner->getPosition();
    const Vector3 forward = owner->getForward();
    if (position.x != mPlacedPosition.x || position.y != mPlacedPosition.y || position.z != mPlacedPosition.z ||
        forward.x != mPlacedForward.x || forward.y != mPlacedForward.y || forward.z != mPlacedForward.z)
        place(*owner);
    return true;
}

// The distance is unsigned: for a circle of radius 3, points 1 and 5 units from the centre both
// answer 2. Whether a point is inside has to be asked of overlaps.
float CBlockerZone::boundaryDistance(float x, float z) const
{
    if (mShape == kShapeCircle) {
        const float fromCentre = length(sub({x, z}, mCenter));
        // Within 0.01 of the centre the boundary point lies along +x.
        if (fromCentre < 0.01f)
            return length(sub({x, z}, add(mCenter, {mSize.x, 0.0f})));
        return std::fabs(fromCentre - mSize.x);
    }
    return length(sub({x, z}, nearestBoundaryPoint(x, z)));
}

// Going round from the front corner on the mSide side, edge i runs from corner i to the next:
// front, -mSide, back, +mSide. The normal tables in boundaryNormal and escapeDirection are indexed
// by this order and must change with it.
void CBlockerZone::corners(Vector2 out[4]) const
{
    const Vector2 along = scale(mForward, mSize.x * 0.5f);
    const Vector2 across = scale(mSide, mSize.y * 0.5f);
    out[0] = add(add(mCenter, along), across);
    out[1] = sub(add(mCenter, along), across);
    out[2] = sub(sub(mCenter, along), across);
    out[3] = add(sub(mCenter, along), across);
}

bool CBlockerZone::overlaps(float x, float z, float radius) const
{
    const Vector2 offset = sub({x, z}, mCenter);
    switch (mShape) {
    case kShapeCircle:
        // Touching does not count: with a zone radius of 3 and a radius of 0.5, a distance of 3.4
        // overlaps and 3.5 does not.
        return length(offset) - mSize.x < radius;
    case kShapeRectangle: {
        const float u = dot(offset, mForward);
        const float v = dot(offset, mSide);
        // The offset is taken into the rectangle's own axes, and du and dv are what sticks out
        // past each half size. For length 4, width 2 and a point at u = 3, v = 0.5, du is 1 and dv
        // is 0, so it overlaps for a radius above 1.
        const float du = u - std::clamp(u, -mSize.x * 0.5f, mSize.x * 0.5f);
        const float dv = v - std::clamp(v, -mSize.y * 0.5f, mSize.y * 0.5f);
        // A centre inside the rectangle overlaps whatever the radius.
        return (du == 0.0f && dv == 0.0f) || std::sqrt(du * du + dv * dv) < radius;
    }
    default:
        return false;
    }
}

namespace {

// The rectangle edge nearest to the point (skipping degenerate edges; the
// first wins a tie) and the nearest point on it; -1 when every edge is
// degenerate.
int32_t nearestEdge(const Vector2 corners[4], Vector2 p, Vector2* outPoint, float* outDistance)
{
    int32_t best = -1;
    float bestDistance = kMaxDistance;
    for (int32_t i = 0; i < 4; ++i) {
        const Vector2 a = corners[i];
        const Vector2 b = corners[(i + 1) % 4];
        // Edges up to 0.01 long are skipped, which also keeps the division in nearestOnSegment
        // away from zero.
        if (dot(sub(b, a), sub(b, a)) <= 0.0001f)
            continue;
        const Vector2 point = nearestOnSegment(a, b, p);
        const float distance = length(sub(p, point));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            *outPoint = point;
        }
    }
    if (outDistance)
        *outDistance = bestDistance;
    return best;
}

} // namespace

Vector2 CBlockerZone::nearestBoundaryPoint(float x, float z) const
{
    const Vector2 p{x, z};
    if (mShape == kShapeCircle) {
        const Vector2 offset = sub(p, mCenter);
        const Vector2 direction = length(offset) < 0.01f ? Vector2{1.0f, 0.0f} : scale(offset, 1.0f / length(offset));
        return add(mCenter, scale(direction, mSize.x));
    }
    if (mShape == kShapeRectangle) {
        Vector2 c[4];
        corners(c);
        // The seed remains when nearestEdge finds no usable edge and leaves the point untouched.
        Vector2 point = mCenter;
        nearestEdge(c, p, &point, nullptr);
        return point;
    }
    return mCenter;
}

// A rectangle gives its edge normal only within 0.1 of an edge; farther away, and for a circle,
// the result points away from the centre. Callers therefore pass a point obtained from
// nearestBoundaryPoint, not the actor's position.
Vector2 CBlockerZone::boundaryNormal(float x, float z) const
{
    const Vector2 p{x, z};
    if (mShape == kShapeRectangle) {
        Vector2 c[4];
        corners(c);
        Vector2 point;
        float distance = kMaxDistance;
        const int32_t edge = nearestEdge(c, p, &point, &distance);
        if (edge >= 0 && distance <= 0.1f) {
            const Vector2 normals[4] = {mForward, scale(mSide, -1.0f), scale(mForward, -1.0f), mSide};
            return normals[edge];
        }
    }
    return unitOr(sub(p, mCenter), {1.0f, 0.0f});
}

Vector2 CBlockerZone::escapeDirection(float x, float z, Vector2* outPoint) const
{
    const Vector2 p{x, z};
    Vector2 direction = unitOr(mForward, {1.0f, 0.0f});
    Vector2 point = nearestBoundaryPoint(x, z);
    if (mShape == kShapeCircle) {
        // At the very centre every direction is equal, so the owner's forward decides.
        direction = unitOr(sub(p, mCenter), direction);
        point = add(mCenter, scale(direction, mSize.x));
    } else if (mShape == kShapeRectangle) {
        Vector2 c[4];
        corners(c);
        Vector2 nearest;
        const int32_t edge = nearestEdge(c, p, &nearest, nullptr);
        if (edge >= 0) {
            const Vector2 normals[4] = {mForward, scale(mSide, -1.0f), scale(mForward, -1.0f), mSide};
            direction = normals[edge];
            // The line through p along the direction crosses the edge where
            // p's projection onto the edge lies inside it.
            const Vector2 a = c[edge];
            const Vector2 b = c[(edge + 1) % 4];
            const Vector2 ab = sub(b, a);
            const float t = dot(sub(p, a), ab) / dot(ab, ab);
            if (t >= 0.0f && t <= 1.0f)
                point = add(a, scale(ab, t));
        }
    }
    if (outPoint)
        *outPoint = point;
    return direction;
}

CBlockerZone::Nearest CBlockerZone::findNearest(const Vector3& point, float radius)
{
    Nearest nearest;
    findNearest(point, point, radius, &nearest, nullptr);
    return nearest;
}

// Handles one or two points in a single walk over the zones, so each zone is followed once. Zones
// are ranked by distance to their boundary, so a point deep inside a large zone can be nearer to
// another zone. On equal distances the zone created first wins.
void CBlockerZone::findNearest(const Vector3& first, const Vector3& second, float radius, Nearest* outFirst,
                               Nearest* outSecond)
{
    Nearest best[2];
    const Vector3* points[2] = {&first, &second};
    const int count = outSecond ? 2 : 1;
    if (gpZones) {
        for (CBlockerZone* zone : *gpZones) {
            if (!zone->follow())
                continue;
            for (int i = 0; i < count; ++i) {
                const float distance = zone->boundaryDistance(points[i]->x, points[i]->z);
                if (distance < best[i].mDistance) {
                    best[i].mpZone = zone;
                    best[i].mDistance = distance;
                }
            }
        }
    }
    // The boundary point and the overlap test of the winners only.
    for (int i = 0; i < count; ++i) {
        if (best[i].mpZone) {
            best[i].mPoint = best[i].mpZone->nearestBoundaryPoint(points[i]->x, points[i]->z);
            best[i].mbOverlapping = best[i].mpZone->overlaps(points[i]->x, points[i]->z, radius);
        }
    }
    if (outFirst)
        *outFirst = best[0];
    if (outSecond)
        *outSecond = best[1];
}

namespace {

// Samples the path at a quarter, half and three quarters. The end is not among the samples, so
// resolveMove tests it separately with overlaps.
bool crosses(const CBlockerZone& zone, Vector2 from, Vector2 to, float radius)
{
    for (float k : {0.25f, 0.5f, 0.75f}) {
        const Vector2 p = add(from, scale(sub(to, from), k));
        if (zone.overlaps(p.x, p.y, radius))
            return true;
    }
    return false;
}

// Where a step toward the zone ends: at the surface (plus the margin) when
// it heads at the zone, else along the surface as far as the mesh goes.
Vector2 slideTarget(const CBlockerZone& zone, Vector2 from, Vector2 to, float height, int32_t meshSlot, float margin)
{
    const Vector2 boundary = zone.nearestBoundaryPoint(from.x, from.y);
    const Vector2 normal = zone.boundaryNormal(boundary.x, boundary.y);
    const Vector2 step = sub(to, from);
    const float stepLength = length(step);
    const Vector2 direction = stepLength < 0.001f ? normal : scale(step, 1.0f / stepLength);
    const Vector2 surface = add(boundary, scale(normal, margin));
    // Above 0.707 the step lies within about 45 degrees of the normal and counts as heading at the
    // zone; the sign does not matter.
    if (std::fabs(dot(direction, normal)) > 0.707f)
        return surface;
    Vector2 tangent{-normal.y, normal.x};
    if (dot(tangent, direction) < 0.0f)
        tangent = scale(tangent, -1.0f);
    // Only the part of the step along the surface is kept. For normal (1, 0) and a step of (-3,
    // 4), the direction is (-0.6, 0.8), the tangent (0, 1) and the slide (0, 4).
    const Vector2 slide = scale(tangent, dot(direction, tangent) * stepLength);
    NavigationManager* manager = meshSlot >= 0 ? NavigationManager::current() : nullptr;
    Vector2 target = surface;
    // Walks the slide in twentieths, from the surface point itself to the full length, and keeps
    // the last point the mesh accepted. Stopping at the first miss prevents a jump across a gap;
    // if even the first point misses, the surface point remains.
    for (int k = 0; k <= 20; ++k) {
        const Vector2 point = add(surface, scale(slide, k * 0.05f));
        if (!manager) {
            target = point; // without a mesh the slide is not bounded
            continue;
        }
        Vector3 projected;
        if (!manager->projectToNavMesh(meshSlot, {point.x, height, point.y}, &projected, 0.1f))
            break;
        target = {projected.x, projected.z};
    }
    return target;
}

} // namespace

// Answers whether the step may be taken, and writes the position to use. True does not mean that
// `to` was reached, since the step may have been redirected, so callers need the output. When
// refused, the output is `from`, including its height. The output pointer may be null.
bool CBlockerZone::resolveMove(const Vector3& from, const Vector3& to, Vector3* out, int32_t meshSlot, float radius)
{
    Vector3 result = to;
    bool allowed = true;
    const Vector2 start = planar(from);
    const Vector2 end = planar(to);
    Nearest target;
    Nearest source;
    // Steps shorter than 0.01 on the ground skip the zones and pass unchanged. The end is the
    // first point here, so target belongs to `to` and source to `from`.
    if (length(sub(end, start)) >= 0.01f)
        findNearest(to, from, radius, &target, &source);
    if (target.mpZone) {
        const CBlockerZone& zone = *target.mpZone;
        // The extra 0.1 keeps a redirected actor slightly clear of the surface, so that its new
        // position does not already overlap.
        const float margin = radius + 0.1f;
        const auto allow = [&](Vector2 point) { result = {point.x, to.y, point.y}; };
        if (source.mpZone && source.mpZone->overlaps(start.x, start.y, radius)) {
            // Inside a zone: only a step along the way out is taken.
            const Vector2 escape = source.mpZone->escapeDirection(start.x, start.y, nullptr);
            // Being headed outward is not enough: a step whose end still overlaps the zone nearest
            // to it is refused.
            allowed = dot(escape, sub(end, start)) > 0.0f && !zone.overlaps(end.x, end.y, radius);
        } else if (zone.overlaps(end.x, end.y, radius) || target.mDistance < margin) {
            Vector2 slide = slideTarget(zone, start, end, to.y, meshSlot, margin);
            const float slideLength = length(sub(slide, start));
            // A longer slide may cut through the zone on its way, for example round a corner, so
            // its path is checked too.
            if (slideLength > 0.5f && crosses(zone, start, slide, radius)) {
                const Vector2 boundary = zone.nearestBoundaryPoint(start.x, start.y);
                const Vector2 normal = zone.boundaryNormal(boundary.x, boundary.y);
                const Vector2 direction = scale(sub(slide, start), 1.0f / slideLength);
                // This equals the slide direction's component along the tangent (-normal.y,
                // normal.x). With normal (1, 0), direction (-0.8, 0.6) and length 2 it is 0.6, so
                // the actor moves (0, 1.2) from its start. At 0.1 or less hardly any sideways
                // motion is left, and the step is refused.
                const float cross = normal.x * direction.y - normal.y * direction.x;
                if (std::fabs(cross) <= 0.1f)
                    allowed = false;
                else
                    slide = add(start, scale(Vector2{-normal.y, normal.x}, cross * slideLength));
            }
            // Last check of the redirected end, since neither the slide nor its tangent version
            // has been tested there.
            if (allowed && zone.overlaps(slide.x, slide.y, radius))
                allowed = false;
            if (allowed)
                allow(slide);
        } else if (crosses(zone, start, end, radius)) {
            const Vector2 boundary = zone.nearestBoundaryPoint(start.x, start.y);
            const Vector2 normal = zone.boundaryNormal(boundary.x, boundary.y);
            allow(add(boundary, scale(normal, margin)));
        }
    }
    if (!allowed)
        result = from;
    if (out)
        *out = result;
    return allowed;
}

} // namespace Kiv::Gameplay
