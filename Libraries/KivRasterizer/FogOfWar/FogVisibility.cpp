/*
 * Works out what each vision source can see and packs the triangles for drawing. computeVisibility
 * lists the active sources in a shared table, rebuilds the changed ones whose turn it is and
 * copies the triangles into the current ring layout, on the fog queue or on the calling thread.
 * For the shape, collectSegments picks the occluder edges that face the source, and
 * buildVisionPolygon casts a ray at their ends and joins the nearest hits into a fan. The table
 * may be refilled only once earlier jobs are done, and the vertex total is final only after
 * waitForJobs.
 */
#include "KivRasterizer/FogOfWar/FogVisibility.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Rasterizer {

namespace {

constexpr float kPi = 3.14159265358979323846f;

struct JobEntry {
    FogContext* mpContext;
    FogVisionSource* mpSource;
};

// Filled by the frame thread before the jobs are pushed; the jobs only
// take entries and write their own source.
struct JobTable {
    JobEntry mEntries[kFogMaxSources];
    uint32_t mEntryCount = 0;
    // Counts up as jobs claim entries, so a source is handled by a single vision job and needs no
    // lock of its own.
    std::atomic<uint32_t> mNextEntry{0};
    uint8_t* mpDestination = nullptr;
    FogContext* mpContext = nullptr;
    // Slice count and phase are copies, because computeVisibility steps the state's phase while
    // the jobs may still be running.
    uint32_t mSliceCount = 0;
    uint32_t mSlicePhase = 0;
    // Jobs pushed and not yet waited for.
    bool mbPending = false;
};

JobTable gJobs;
Kiv::Base::DispatchQueue gFogQueue;

FogContext* contextAt(int32_t index)
{
    FogState* state = FogOfWar::getState();
    if (!state || index != 0 || !state->mContext.mbInUse)
        return nullptr;
    return &state->mContext;
}

FogVisionSource* sourceAt(int32_t context, int32_t source)
{
    FogContext* fog = contextAt(context);
    if (!fog || source < 0 || source >= int32_t(kFogMaxSources) || !fog->mSources[source].mbInUse)
        return nullptr;
    return &fog->mSources[source];
}

void widen(FogOccluder& occluder, float x, float y)
{
    occluder.mMinX = std::min(occluder.mMinX, x);
    occluder.mMinY = std::min(occluder.mMinY, y);
    occluder.mMaxX = std::max(occluder.mMaxX, x);
    occluder.mMaxY = std::max(occluder.mMaxY, y);
}

// The signed distance from the segment's line, positive on the side its normal points to. For
// normal (1, 0) through x = 5, mD is -5, so a viewer at x = 7 gets 2; one exactly on the line
// counts as behind.
bool frontFacing(const FogSegment& segment, float x, float y)
{
    return segment.mNx * x + segment.mNy * y + segment.mD > 0.0f;
}

// A side of the bounding box, with a normal that points into the box. It has no corner flags, so
// it adds just its A end to the sweep, and the four A ends are the four different corners.
FogWorkSegment boxSide(float ax, float ay, float bx, float by, float nx, float ny, float d)
{
    return FogWorkSegment{FogSegment{ax, ay, bx, by, nx, ny, d}, false, false};
}

void setVertexCount(Kiv::Base::Array<FogVertex>& vertices, uint32_t count)
{
    // Despite the function's name the array ends up empty, with room for at least count vertices;
    // the caller adds them next.
    if (vertices.capacity() < count) {
        // Exactly the size wanted: the old triangles are rewritten anyway.
        vertices.release();
        vertices.reserve(count);
    }
    vertices.clear();
}

void addVertex(Kiv::Base::Array<FogVertex>& vertices, float px, float py, float x, float y, float r2, float h2)
{
    vertices.add(FogVertex{px, py, x, y, r2, h2});
}

float wrapAngle(float angle)
{
    if (angle > kPi)
        return angle - 2.0f * kPi;
    if (angle < -kPi)
        return angle + 2.0f * kPi;
    return angle;
}

// A ray to cast at one end of a segment. mbCorner marks an end where the outline turns away from
// the viewer, so that sight can pass beyond it; mbEnd tells the B end from the A end.
struct Event {
    float mAngle;
    float mX, mY;
    uint32_t mSegment;
    bool mbCorner;
    bool mbEnd;
};

void rebuildSource(FogContext& context, FogVisionSource& source)
{
    if (source.mVertices.capacity() != 0)
        source.mVertices.clear();
    source.mFlags = uint8_t(source.mFlags & ~kFogSourceDirty);
    FogOfWar::buildVisionPolygon(context.mOccluders, context.mOccluderCount, context.mSegments, source.mVertices,
                                 source.mX, source.mY, source.mRadius, source.mRadius * 0.5f);
}

// Spreads rebuilds over frames by table position: with two slices, entries 0, 2 and 4 are due in
// phase 0 and entries 1, 3 and 5 in phase 1. A dirty source that is not due keeps its old
// triangles and its flag.
bool dueThisFrame(uint32_t entry, uint32_t sliceCount, uint32_t phase)
{
    const uint32_t slice = sliceCount == 0 ? entry : entry % sliceCount;
    return slice == phase;
}

void visionJob(void*)
{
    for (;;) {
        const uint32_t j = gJobs.mNextEntry.fetch_add(1);
        if (j >= gJobs.mEntryCount)
            return;
        JobEntry& entry = gJobs.mEntries[j];
        FogVisionSource& source = *entry.mpSource;
        if (dueThisFrame(j, gJobs.mSliceCount, gJobs.mSlicePhase) && (source.mFlags & kFogSourceDirty))
            rebuildSource(*entry.mpContext, source);
        // Sources that were not rebuilt count too, since their old triangles are drawn as well.
        // gatherJob later overwrites this sum with the number that fitted.
        entry.mpContext->mVertexTotal.fetch_add(source.mVertices.count());
    }
}

// Copies one source's triangles when they fit; false when they would pass
// the buffer.
bool copySource(const FogVisionSource& source, uint8_t*& destination, uint32_t& copied)
{
    const uint32_t count = source.mVertices.count();
    if (copied + count > kFogMaxVertices)
        return false;
    if (destination && count != 0) {
        std::memcpy(destination, source.mVertices.data(), size_t(count) * sizeof(FogVertex));
        destination += size_t(count) * sizeof(FogVertex);
    }
    copied += count;
    return true;
}

// Pushed as a barrier, so it starts when the vision jobs before it have finished and can read
// every listed source's vertices. It stops at the first source that does not fit, which leaves the
// earliest slots drawn.
void gatherJob(void*)
{
    uint32_t copied = 0;
    uint8_t* destination = gJobs.mpDestination;
    for (uint32_t j = 0; j < gJobs.mEntryCount; ++j) {
        if (!copySource(*gJobs.mEntries[j].mpSource, destination, copied))
            break;
    }
    gJobs.mpContext->mVertexTotal.store(copied);
}

// The sources in use that share a bit with the context mask, in slot order.
void fillJobTable(FogContext& context, uint8_t* destination, const FogState& state)
{
    gJobs.mEntryCount = 0;
    for (FogVisionSource& source : context.mSources) {
        if (source.mbInUse && (source.mMask & context.mContextMask) != 0)
            gJobs.mEntries[gJobs.mEntryCount++] = JobEntry{&context, &source};
    }
    gJobs.mNextEntry.store(0);
    gJobs.mpDestination = destination;
    gJobs.mpContext = &context;
    gJobs.mSliceCount = state.mSliceCount;
    gJobs.mSlicePhase = state.mSlicePhase;
}

} // namespace

namespace FogOfWar {

Kiv::Base::DispatchQueue& getFogQueue() { return gFogQueue; }

FogContext* getContext(int32_t context) { return contextAt(context); }

void waitForJobs()
{
    if (gFogQueue.isCreated())
        gFogQueue.flush();
    gJobs.mbPending = false;
}

int32_t createContext()
{
    FogState* state = getState();
    if (!state || state->mContext.mbInUse)
        return -1;
    FogContext& context = state->mContext;
    context.mOccluderCount = 0;
    context.mSegmentCount = 0;
    for (FogVisionSource& source : context.mSources)
        source.mbInUse = false;
    // Lets through any source with a non-zero mask; addSource starts with mask 0, so a new source
    // stays out of the job table until setSource gives it one.
    context.mContextMask = 0xffff;
    context.mVertexTotal.store(0);
    context.mbCreated = true;
    context.mbInUse = true;
    return 0;
}

void destroyContext(int32_t index)
{
    FogContext* context = contextAt(index);
    if (!context)
        return;
    for (FogVisionSource& source : context->mSources) {
        if (source.mbInUse)
            source.mVertices.release();
        source.mbInUse = false;
    }
    for (FogLayer& layer : context->mLayers) {
        if (layer.mbInUse)
            releaseLayer(layer);
    }
    context->mbInUse = false;
}

void addOccluder(int32_t index, const float* points, uint32_t count)
{
    FogContext* context = contextAt(index);
    // The segment limit is tested with the full point count, an upper bound, as the edges skipped
    // below are not known yet. The 64-bit sum cannot wrap for a huge count.
    if (!context || !points || count < 2 || context->mOccluderCount >= kFogMaxOccluders ||
        context->mSegmentCount + uint64_t(count) > kFogMaxSegments)
        return;
    FogOccluder& occluder = context->mOccluders[context->mOccluderCount];
    occluder.mFirstSegment = context->mSegmentCount;
    occluder.mMinX = occluder.mMaxX = points[0];
    occluder.mMinY = occluder.mMaxY = points[1];
    uint32_t stored = 0;
    // Walked backwards, so a counter-clockwise polygon gets outward normals.
    for (uint32_t k = count; k-- > 0;) {
        // The edge runs from point k to the one before it, and from point 0 to the last, which
        // closes the outline. Two points give two edges in opposite directions, so a plain wall
        // blocks sight from both sides.
        const uint32_t previous = k == 0 ? count - 1 : k - 1;
        const float ax = points[2 * k], ay = points[2 * k + 1];
        const float bx = points[2 * previous], by = points[2 * previous + 1];
        widen(occluder, ax, ay);
        widen(occluder, bx, by);
        const float dx = bx - ax, dy = by - ay;
        const float length = std::sqrt(dx * dx + dy * dy);
        // An edge without a finite, positive length has no usable normal; a repeated point is
        // dropped this way.
        if (!(length > 0.0f) || !std::isfinite(length))
            continue;
        // The normal points to the left of the way from a to b. For the top edge of a unit square,
        // (0, 1) to (1, 1), it is (0, 1) and mD is -1, so points above the square get a positive
        // distance.
        const float nx = -dy / length, ny = dx / length;
        context->mSegments[occluder.mFirstSegment + stored] = FogSegment{ax, ay, bx, by, nx, ny, -(nx * ax + ny * ay)};
        ++stored;
    }
    occluder.mSegmentCount = stored;
    ++context->mOccluderCount;
    context->mSegmentCount += stored;
}

int32_t addSource(int32_t index)
{
    FogContext* context = contextAt(index);
    if (!context)
        return -1;
    for (uint32_t slot = 0; slot < kFogMaxSources; ++slot) {
        FogVisionSource& source = context->mSources[slot];
        if (source.mbInUse)
            continue;
        source.mX = source.mY = source.mRadius = 0.0f;
        source.mVertices.release();
        source.mMask = 0;
        source.mFlags = uint8_t(source.mFlags & ~(kFogSourceReveal | kFogSourceDirty));
        source.mbInUse = true;
        return int32_t(slot);
    }
    return -1;
}

void removeSource(int32_t context, int32_t index)
{
    FogVisionSource* source = sourceAt(context, index);
    if (!source)
        return;
    source->mVertices.release();
    source->mbInUse = false;
}

void setSource(int32_t context, int32_t index, float x, float y, int32_t mask, bool reveal, float radius)
{
    FogVisionSource* source = sourceAt(context, index);
    if (!source)
        return;
    // The comparison below uses the 16 bits that are stored, so 0x10001 and 1 count as the same
    // mask and cause no rebuild.
    const uint16_t mask16 = uint16_t(mask);
    const bool storedReveal = (source->mFlags & kFogSourceReveal) != 0;
    if (source->mX == x && source->mY == y && source->mRadius == radius && source->mMask == mask16 &&
        storedReveal == reveal)
        return;
    source->mX = x;
    source->mY = y;
    source->mRadius = radius;
    source->mMask = mask16;
    source->mFlags = uint8_t((source->mFlags & 0xfc) | kFogSourceDirty | (reveal ? kFogSourceReveal : 0));
}

uint32_t collectSegments(const FogOccluder* occluders, uint32_t occluderCount, const FogSegment* segments, float x,
                         float y, float radius, FogWorkSegment* out)
{
    const float left = x - radius, right = x + radius, bottom = y - radius, top = y + radius;
    float minX = left, minY = bottom, maxX = right, maxY = top;
    bool selected[kFogMaxOccluders] = {};
    occluderCount = std::min(occluderCount, kFogMaxOccluders);
    for (uint32_t i = 0; i < occluderCount; ++i) {
        const FogOccluder& box = occluders[i];
        // A selected box widens the bounds to hold the whole occluder, so edges that reach past
        // the radius still lie inside the box sides added below, which give the rays an outer wall
        // to end on.
        if (box.mMinX < right && left < box.mMaxX && box.mMinY < top && bottom < box.mMaxY) {
            selected[i] = true;
            minX = std::min(minX, box.mMinX);
            minY = std::min(minY, box.mMinY);
            maxX = std::max(maxX, box.mMaxX);
            maxY = std::max(maxY, box.mMaxY);
        }
    }
    uint32_t count = 0;
    for (uint32_t i = 0; i < occluderCount; ++i) {
        if (!selected[i])
            continue;
        const FogOccluder& occluder = occluders[i];
        const uint32_t n = occluder.mSegmentCount;
        if (n == 0 || count + n > kFogMaxWorkSegments)
            continue;
        const FogSegment* own = segments + occluder.mFirstSegment;
        for (uint32_t s = 0; s < n; ++s) {
            const FogSegment& segment = own[s];
            if (!frontFacing(segment, x, y))
                continue;
            if (!(std::min(segment.mAx, segment.mBx) < right && left < std::max(segment.mAx, segment.mBx) &&
                  std::min(segment.mAy, segment.mBy) < top && bottom < std::max(segment.mAy, segment.mBy)))
                continue;
            // Edges are stored in order round the outline, the B end of one meeting the A end of
            // the next, so a neighbour that faces away makes the shared end a corner.
            const FogSegment& previous = own[s == 0 ? n - 1 : s - 1];
            const FogSegment& next = own[s + 1 == n ? 0 : s + 1];
            out[count++] = FogWorkSegment{segment, !frontFacing(previous, x, y), !frontFacing(next, x, y)};
        }
    }
    // A result of 0 makes buildVisionPolygon draw the plain square: either no edge is in view or
    // the four sides would not fit.
    if (count == 0 || count + 4 > kFogMaxWorkSegments)
        return 0;
    out[count++] = boxSide(minX, maxY, maxX, maxY, 0.0f, -1.0f, maxY);
    out[count++] = boxSide(maxX, minY, minX, minY, 0.0f, 1.0f, -minY);
    out[count++] = boxSide(minX, minY, minX, maxY, 1.0f, 0.0f, -minX);
    out[count++] = boxSide(maxX, maxY, maxX, minY, -1.0f, 0.0f, maxX);
    return count;
}

void buildVisionPolygon(const FogOccluder* occluders, uint32_t occluderCount, const FogSegment* segments,
                        Kiv::Base::Array<FogVertex>& vertices, float x, float y, float radius, float halfRadius)
{
    const float r2 = radius * radius, h2 = halfRadius * halfRadius;
    FogWorkSegment work[kFogMaxWorkSegments];
    const uint32_t count = collectSegments(occluders, occluderCount, segments, x, y, radius, work);
    if (count == 0) {
        setVertexCount(vertices, 6);
        const float corners[6][2] = {{x - radius, y + radius}, {x + radius, y + radius}, {x + radius, y - radius},
                                     {x + radius, y - radius}, {x - radius, y - radius}, {x - radius, y + radius}};
        for (const auto& corner : corners)
            addVertex(vertices, corner[0], corner[1], x, y, r2, h2);
        return;
    }

    float angleA[kFogMaxWorkSegments], angleB[kFogMaxWorkSegments], dist[kFogMaxWorkSegments];
    Event events[kFogMaxEvents];
    uint32_t eventCount = 0;
    for (uint32_t s = 0; s < count; ++s) {
        const FogSegment& segment = work[s].mSegment;
        angleA[s] = std::atan2(segment.mAy - y, segment.mAx - x);
        angleB[s] = std::atan2(segment.mBy - y, segment.mBx - x);
        dist[s] = -(segment.mNx * x + segment.mNy * y + segment.mD);
        // A segment gives at most two events and an event at most two points, so kFogMaxEvents and
        // kFogMaxPoints must keep pace with kFogMaxWorkSegments. An occluder's B end is left out
        // when it is no corner, because the next edge, which also faces the viewer, starts there.
        events[eventCount++] = Event{angleA[s], segment.mAx, segment.mAy, s, work[s].mbCornerA, false};
        if (work[s].mbCornerB)
            events[eventCount++] = Event{angleB[s], segment.mBx, segment.mBy, s, true, true};
    }
    // Equal angles keep their order of creation, so the polygon does not
    // depend on the sort's implementation.
    std::stable_sort(events, events + eventCount,
                     [](const Event& a, const Event& b) { return a.mAngle < b.mAngle; });

    float points[kFogMaxPoints][2];
    uint32_t pointCount = 0;
    auto emit = [&](float px, float py) {
        points[pointCount][0] = px;
        points[pointCount][1] = py;
        ++pointCount;
    };
    for (uint32_t e = 0; e < eventCount; ++e) {
        const Event& event = events[e];
        const float dx = event.mX - x, dy = event.mY - y;
        float t = 0.0f;
        for (uint32_t s = 0; s < count; ++s) {
            if (s == event.mSegment)
                continue;
            const float da = wrapAngle(angleA[s] - event.mAngle);
            const float db = wrapAngle(angleB[s] - event.mAngle);
            // Both ends on one side of the ray means no crossing. A segment behind the viewer can
            // pass this test, as with 3.0 and -3.0; its parameter then comes out negative and is
            // refused below.
            if ((da < 0.0f) == (db < 0.0f))
                continue;
            const FogSegment& segment = work[s].mSegment;
            const float along = segment.mNx * dx + segment.mNy * dy;
            if (along == 0.0f)
                continue; // the ray runs along the segment's line
            // Measured in lengths of the ray to the event point, so 1 is that point. For a viewer
            // at (0, 0), a point (2, 1) and a wall at x = 1 facing the viewer, dist is -1 and
            // along is -2; the parameter 0.5 puts the hit at (1, 0.5).
            const float parameter = dist[s] / along;
            if (parameter > 0.0f && (t <= 0.0f || parameter < t))
                t = parameter;
        }
        const float hitX = x + t * dx, hitY = y + t * dy;
        // Without a hit the point itself is kept; a hit at or before the point takes its place.
        if (!(t > 0.0f)) {
            emit(event.mX, event.mY);
        } else if (t <= 1.0f) {
            emit(hitX, hitY);
        } else if (!event.mbCorner) {
            // The outline goes on along the neighbouring edge, so sight does not pass this point
            // and the farther hit is dropped.
            emit(event.mX, event.mY);
        } else if (!event.mbEnd) {
            // On an occluder edge that faces the viewer the angle rises from A to B, so the sweep
            // arrives from the background at A and returns to it at B. The two points are emitted
            // in that order; swapped, the fan's outline would cross itself.
            emit(hitX, hitY);
            emit(event.mX, event.mY);
        } else {
            emit(event.mX, event.mY);
            emit(hitX, hitY);
        }
    }

    if (pointCount == 0) {
        if (vertices.capacity() != 0)
            vertices.clear();
        return;
    }
    // One triangle per point, made of that point, the next one and the viewer; the last triangle
    // closes back to point 0.
    setVertexCount(vertices, 3 * pointCount);
    for (uint32_t i = 0; i < pointCount; ++i) {
        const uint32_t next = i + 1 == pointCount ? 0 : i + 1;
        addVertex(vertices, points[i][0], points[i][1], x, y, r2, h2);
        addVertex(vertices, points[next][0], points[next][1], x, y, r2, h2);
        addVertex(vertices, x, y, x, y, r2, h2);
    }
}

void computeVisibility()
{
    FogState* state = getState();
    if (!state)
        return;
    uint8_t* destination = nullptr;
    if (state->mbLayoutsMade)
        destination = static_cast<uint8_t*>(state->mLayouts[state->mRingIndex].bufferContents(0));
    // The table is refilled below: the jobs of an earlier step must have
    // finished (update has waited for them in the ordinary frame).
    if (gJobs.mbPending)
        waitForJobs();
    FogContext& context = state->mContext;
    if (context.mbInUse) {
        context.mVertexTotal.store(0);
        fillJobTable(context, destination, *state);
        if (gFogQueue.isCreated()) {
            // More jobs than entries would find nothing to claim. With no entries the barrier job
            // still runs and stores a total of 0.
            const uint32_t jobs = std::min(Kiv::Base::getDispatchThreadCount(), gJobs.mEntryCount);
            for (uint32_t i = 0; i < jobs; ++i)
                gFogQueue.async(&visionJob, nullptr);
            gFogQueue.barrier(&gatherJob, nullptr);
            gJobs.mbPending = true;
        } else {
            // Inline: a source that does not fit is skipped, the rest are
            // still tried.
            for (uint32_t j = 0; j < gJobs.mEntryCount; ++j) {
                FogVisionSource& source = *gJobs.mEntries[j].mpSource;
                if (dueThisFrame(j, state->mSliceCount, state->mSlicePhase) && (source.mFlags & kFogSourceDirty))
                    rebuildSource(context, source);
            }
            uint32_t copied = 0;
            for (uint32_t j = 0; j < gJobs.mEntryCount; ++j)
                copySource(*gJobs.mEntries[j].mpSource, destination, copied);
            context.mVertexTotal.store(copied);
        }
    }
    // The phase moves on even when no context is in use; with two slices it goes 0, 1, 0, 1.
    state->mSlicePhase = state->mSliceCount == 0 ? 0 : (state->mSlicePhase + 1) % state->mSliceCount;
}

} // namespace FogOfWar

} // namespace Kiv::Rasterizer
