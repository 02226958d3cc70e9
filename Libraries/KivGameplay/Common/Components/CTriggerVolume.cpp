/*
 * Finds out which actor bodies stand in which trigger shapes and hands each shape its list. The
 * frame's batch collects the live volumes, copies the active bodies into plain records, moves the
 * volumes that follow an owner, and then sorts the shapes into a grid laid over the bodies so that
 * a body is tested only against shapes near it. All steps work in one process-wide scratch object
 * whose buffers keep their size between frames, so counts travel beside the buffers. Apart from
 * this, the setters keep a volume's static collision body in step with its shape.
 */
#include "KivGameplay/Common/Components/CTriggerVolume.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace Kiv::Gameplay {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

uint32_t CTriggerVolume::sTypeIndex = kNoTypeIndex;

namespace {

constexpr uint32_t kGridCells = 16;

// Scratch of the batch, grown to the largest need and kept.
struct TriggerScratch {
    std::vector<const WeakHandle*> mCandidates; // shapes x bodies
    std::vector<uint32_t> mCandidateCounts;     // per shape
    std::vector<uint32_t> mCells;               // 256 lists of up to one entry per shape
    uint32_t mCellCounts[kGridCells * kGridCells];
    // Stored as index + 1, so that the 0 of a fresh batch means no body.
    std::vector<uint32_t> mMarks;  // per shape: the last body (index + 1) that tested it
    std::vector<TriggerBody> mBodies;
    std::vector<Component*> mComponents;
    std::vector<TriggerVolumeShape*> mShapes;
    std::vector<CTriggerVolume*> mVolumes;
};

TriggerScratch& scratch()
{
    static TriggerScratch instance;
    return instance;
}

// Buffers only grow and may be longer than the current batch; their size() says nothing about how
// many entries are valid.
template <class T>
void growTo(std::vector<T>& buffer, size_t size)
{
    if (buffer.size() < size)
        buffer.resize(size);
}

// The cell index of a coordinate along one axis of the bodies' box; a flat
// box puts everything in cell 0.
uint32_t cellOf(float value, float minimum, float extent)
{
    // Written as a negated comparison so that a NaN extent also ends in cell 0 instead of reaching
    // the division.
    if (!(extent > 0.0f))
        return 0;
    // With a minimum of 0 and an extent of 32 a cell is 2 wide: 10 gives cell 5, and the far edge
    // 32 gives 16, which the clamp below turns into 15.
    const float cell = (value - minimum) * float(kGridCells) / extent;
    if (!(cell > 0.0f))
        return 0;
    // Clamped while still a float, because converting a value too large for uint32_t is undefined.
    if (cell >= float(kGridCells - 1))
        return kGridCells - 1;
    return uint32_t(cell);
}

} // namespace

CTriggerVolume::~CTriggerVolume() { removeBody(); }

void CTriggerVolume::removeBody()
{
    if (mBody == CollisionWorld2D::kNoBody)
        return;
    if (CollisionWorld2D* world = currentCollisionWorld())
        world->remove(&mBody);
    // Also reached when there is no current world, so that a stale body id is not kept.
    mBody = CollisionWorld2D::kNoBody;
}

void CTriggerVolume::setBox(uint32_t flags, const Vector3& minimum, const Vector3& maximum)
{
    mShape.setBox(flags, minimum, maximum);
}

void CTriggerVolume::setPolygon(uint32_t flags, const Vector2* points, uint32_t count, float minimumY,
                                float maximumY)
{
    mShape.setPolygon(flags, points, count, minimumY, maximumY);
    if (!(flags & kFlagBody) || mShape.getPointCount() < 3)
        return;
    // The old body goes first; overwriting mBody would leave it in the world with nobody knowing
    // its id.
    removeBody();
    if (CollisionWorld2D* world = currentCollisionWorld())
        mBody = world->addPolygon(0, kBodyType, mShape.getPoints(), mShape.getPointCount(), kBodyCategory);
}

void CTriggerVolume::setCircle(uint32_t flags, const Vector2& centre, float radius, float minimumY, float maximumY)
{
    mShape.setCircle(flags, centre.x, centre.y, radius, minimumY, maximumY);
    if (!(flags & kFlagBody))
        return;
    removeBody();
    if (CollisionWorld2D* world = currentCollisionWorld())
        mBody = world->addCircle(0, kBodyType, centre, kBodyCategory, radius);
}

// Fills at most maximum records and returns how many. The handle comes from the direct parent
// alone, the position from the actor findActor yields, so a record can have a position and still
// an empty handle. A body without any actor is placed at the origin.
uint32_t gatherTriggerBodies(TriggerBody* out, uint32_t maximum)
{
    ComponentType* type = getComponentType(CPhysicsSimActor::sTypeIndex);
    if (!type || !out)
        return 0;
    TriggerScratch& buffers = scratch();
    growTo(buffers.mComponents, type->capacity());
    const uint32_t found =
        enumerateComponents(buffers.mComponents.data(), type->capacity(), CPhysicsSimActor::sTypeIndex, false);
    uint32_t count = 0;
    for (uint32_t i = 0; i < found && count < maximum; ++i) {
        auto* body = static_cast<CPhysicsSimActor*>(buffers.mComponents[i]);
        if (!body->mbActive)
            continue;
        TriggerBody& record = out[count++];
        // The records are reused from frame to frame and would otherwise keep the handle of an
        // earlier body.
        record.mHandle.reset();
        if (auto* actor = componentAs<CActor>(body->parent()))
            record.mHandle.set(actor);
        CActor* nearest = findActor(body);
        record.mPosition = nearest ? nearest->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
        record.mRadius = body->getEffectiveRadius();
    }
    return count;
}

// Works in three passes: the bodies' common box, the shapes into grid cells, then the bodies
// against the cells they touch. The occupancy updates come last, when every candidate list is
// complete. The grid covers x and z only; height counts in the early rejection and is otherwise
// left to overlapsBody. The scratch is shared, so nothing called from here may start another
// batch.
void updateTriggerShapes(TriggerVolumeShape* const* shapes, uint32_t shapeCount, const TriggerBody* bodies,
                         uint32_t bodyCount)
{
    if (!shapes || shapeCount == 0 || !bodies || bodyCount == 0)
        return;
    TriggerScratch& buffers = scratch();
    // Sized for the worst case, every body in every shape and every shape in every cell, so the
    // writes below need no bounds checks: 3 shapes and 5 bodies take 15 candidates and 768 cell
    // entries.
    growTo(buffers.mCandidates, size_t(shapeCount) * bodyCount);
    growTo(buffers.mCandidateCounts, shapeCount);
    growTo(buffers.mCells, size_t(kGridCells * kGridCells) * shapeCount);
    growTo(buffers.mMarks, shapeCount);
    std::fill_n(buffers.mCandidateCounts.begin(), shapeCount, 0u);
    std::fill_n(buffers.mMarks.begin(), shapeCount, 0u);
    std::fill_n(buffers.mCellCounts, kGridCells * kGridCells, 0u);

    // The box of all bodies.
    Vector3 low{FLT_MAX, FLT_MAX, FLT_MAX};
    // The lowest float is -FLT_MAX; FLT_MIN is the smallest positive normal value and would spoil
    // boxes on the negative side.
    Vector3 high{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (uint32_t b = 0; b < bodyCount; ++b) {
        const Vector3& p = bodies[b].mPosition;
        const float r = bodies[b].mRadius;
        low = {std::min(low.x, p.x - r), std::min(low.y, p.y - r), std::min(low.z, p.z - r)};
        high = {std::max(high.x, p.x + r), std::max(high.y, p.y + r), std::max(high.z, p.z + r)};
    }
    const float extentX = high.x - low.x;
    const float extentZ = high.z - low.z;

    // The shapes into the cells their bounds cover.
    for (uint32_t s = 0; s < shapeCount; ++s) {
        const Vector3& minimum = shapes[s]->getMin();
        const Vector3& maximum = shapes[s]->getMax();
        // A shape that touches no part of the box enters no cell, yet it still gets its update
        // below with an empty list, so earlier occupants can be found gone.
        if (maximum.x < low.x || minimum.x > high.x || maximum.y < low.y || minimum.y > high.y ||
            maximum.z < low.z || minimum.z > high.z)
            continue;
        const uint32_t x0 = cellOf(minimum.x, low.x, extentX);
        const uint32_t x1 = cellOf(maximum.x, low.x, extentX);
        const uint32_t z0 = cellOf(minimum.z, low.z, extentZ);
        const uint32_t z1 = cellOf(maximum.z, low.z, extentZ);
        for (uint32_t x = x0; x <= x1; ++x) {
            for (uint32_t z = z0; z <= z1; ++z) {
                const uint32_t cell = x * kGridCells + z;
                // Each cell owns a row of shapeCount entries: with 3 shapes, cell 20 starts at
                // entry 60.
                buffers.mCells[size_t(cell) * shapeCount + buffers.mCellCounts[cell]++] = s;
            }
        }
    }

    // Each body against the shapes of its cells.
    for (uint32_t b = 0; b < bodyCount; ++b) {
        const TriggerBody& body = bodies[b];
        const float r = body.mRadius;
        // Bodies and shapes go through the same cellOf with the same box, and it never decreases
        // as the coordinate grows, so ranges that overlap share at least one cell.
        const uint32_t x0 = cellOf(body.mPosition.x - r, low.x, extentX);
        const uint32_t x1 = cellOf(body.mPosition.x + r, low.x, extentX);
        const uint32_t z0 = cellOf(body.mPosition.z - r, low.z, extentZ);
        const uint32_t z1 = cellOf(body.mPosition.z + r, low.z, extentZ);
        for (uint32_t x = x0; x <= x1; ++x) {
            for (uint32_t z = z0; z <= z1; ++z) {
                const uint32_t cell = x * kGridCells + z;
                const uint32_t* list = &buffers.mCells[size_t(cell) * shapeCount];
                for (uint32_t e = 0; e < buffers.mCellCounts[cell]; ++e) {
                    const uint32_t s = list[e];
                    if (!(shapes[s]->getFlags() & CTriggerVolume::kFlagTracked) || buffers.mMarks[s] == b + 1)
                        continue;
                    if (!shapes[s]->overlapsBody(body.mPosition, r))
                        continue;
                    // Set on a hit only: a shape spanning several cells is listed once per body,
                    // while one that failed may be tested again in the next cell.
                    buffers.mMarks[s] = b + 1;
                    // Points into the caller's array, which has to stay in place until the updates
                    // below are done. With 5 bodies, the candidates of shape 2 start at entry 10.
                    buffers.mCandidates[size_t(s) * bodyCount + buffers.mCandidateCounts[s]++] = &body.mHandle;
                }
            }
        }
    }

    for (uint32_t s = 0; s < shapeCount; ++s)
        shapes[s]->updateOccupants(&buffers.mCandidates[size_t(s) * bodyCount], buffers.mCandidateCounts[s]);
}

void CTriggerVolume::updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount)
{
    ComponentType* type = getComponentType(sTypeIndex);
    if (!isServer() || !poolBase || !usedSlots || !type)
        return;
    auto* pool = static_cast<uint8_t*>(poolBase);
    TriggerScratch& buffers = scratch();
    std::vector<CTriggerVolume*>& volumes = buffers.mVolumes;
    volumes.clear();
    for (uint32_t i = 0; i < usedCount; ++i) {
        auto* volume = reinterpret_cast<CTriggerVolume*>(pool + uint64_t(usedSlots[i]) * type->mElementSize);
        // The used slots can still contain volumes whose deferred destruction is due; they take no
        // further part.
        if (volume->isPendingDestroy())
            continue;
        volumes.push_back(volume);
    }

    ComponentType* bodyType = getComponentType(CPhysicsSimActor::sTypeIndex);
    const uint32_t bodyCapacity = bodyType ? bodyType->capacity() : 0;
    growTo(buffers.mBodies, bodyCapacity);
    const uint32_t bodyCount = gatherTriggerBodies(buffers.mBodies.data(), bodyCapacity);

    for (CTriggerVolume* volume : volumes) {
        if (CActor* owner = componentAs<CActor>(volume->mOwner.resolve())) {
            const Vector3 position = owner->getPosition();
            // Goes to the shape directly and not through the volume's setCircle, which would
            // remove and add a collision body for every follower with kFlagBody each frame. The
            // vertical range is opened fully, so only the planar distance matters for a follower.
            volume->mShape.setCircle(volume->mShape.getFlags(), position.x, position.z, volume->mShape.getRadius(),
                                     -FLT_MAX, FLT_MAX);
        }
    }
    if (bodyCount == 0)
        return;
    // mShapes may be longer than this frame's list, hence the explicit count in the call.
    growTo(buffers.mShapes, volumes.size());
    for (size_t i = 0; i < volumes.size(); ++i)
        buffers.mShapes[i] = &volumes[i]->mShape;
    updateTriggerShapes(buffers.mShapes.data(), uint32_t(volumes.size()), buffers.mBodies.data(), bodyCount);
}

} // namespace Kiv::Gameplay
