#pragma once
// The 2D fog of war over a level's ground plane: static occluder polygons,
// up to 64 moving vision sources, and each source's visibility polygon
// (clipped by the occluders) as a triangle list. Every frame the due
// sources are rebuilt on "DispatchQueue_FogOfWar" and all triangles are
// gathered into one buffer of a ring of four vertex layouts.
//
// One process-wide state (FogOfWar::start .. FogOfWar::stop, FogLayers.h)
// holds exactly one context, so the only valid context index is 0. Any
// other index, or a context not in use, makes an operation do nothing and
// answer -1 where it answers. Frame thread only, except the jobs.
#include "KivBase/Containers/Array.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/Metal/MetalBuffers.h"

#include <atomic>
#include <cstdint>

namespace Kiv::Base {
class DispatchQueue;
}

namespace Kiv::Rasterizer {

constexpr uint32_t kFogMaxSources = 64;
constexpr uint32_t kFogMaxOccluders = 256;
constexpr uint32_t kFogMaxSegments = 1200;
constexpr uint32_t kFogRingSize = 4;
constexpr uint32_t kFogMaxVertices = 12288;
// Segments near one source, and the events and points they give.
constexpr uint32_t kFogMaxWorkSegments = 256;
constexpr uint32_t kFogMaxEvents = 2 * kFogMaxWorkSegments;
constexpr uint32_t kFogMaxPoints = 2 * kFogMaxEvents;

constexpr uint8_t kFogSourceReveal = 1;
constexpr uint8_t kFogSourceDirty = 2;

// The GPU vertex: attribute 0 = offsets 0..15, attribute 5 = 16..23.
struct FogVertex {
    float mX;
    float mY;
    float mCenterX;
    float mCenterY;
    float mRadiusSquared;
    float mHalfRadiusSquared;
};
static_assert(sizeof(FogVertex) == 24, "the fog vertex is 24 bytes");

// n is a->b turned 90 degrees counter-clockwise, unit length; n . p + d is
// the signed distance of p from the line, positive on the normal's side.
struct FogSegment {
    float mAx, mAy;
    float mBx, mBy;
    float mNx, mNy;
    float mD;
};

struct FogOccluder {
    uint32_t mFirstSegment;
    uint32_t mSegmentCount;
    float mMinX, mMinY;
    float mMaxX, mMaxY;
};

struct FogVisionSource {
    bool mbInUse = false;
    // The last visibility triangles; kept between rebuilds.
    Kiv::Base::Array<FogVertex> mVertices;
    float mX = 0.0f;
    float mY = 0.0f;
    float mRadius = 0.0f;
    // Takes part only when it shares a bit with the context mask.
    uint16_t mMask = 0;
    // kFogSourceReveal, kFogSourceDirty; the other bits are kept.
    uint8_t mFlags = 0;
};

struct FogContext {
    bool mbInUse = false;
    bool mbCreated = false;
    uint32_t mOccluderCount = 0;
    uint32_t mSegmentCount = 0;
    FogVisionSource mSources[kFogMaxSources];
    FogOccluder mOccluders[kFogMaxOccluders] = {};
    FogSegment mSegments[kFogMaxSegments] = {};
    uint32_t mContextMask = 0;
    // Vertices copied into the ring buffer this frame.
    std::atomic<uint32_t> mVertexTotal{0};
    FogLayer mLayers[kFogLayerCount];
};

// A segment near one source, with whether its start (A) or end (B) is a
// silhouette corner: the neighbouring segment there faces away.
struct FogWorkSegment {
    FogSegment mSegment;
    bool mbCornerA;
    bool mbCornerB;
};

struct FogState {
    FogContext mContext;
    VertexLayout mLayouts[kFogRingSize] = {};
    // False without a back end: no buffers, nothing is copied.
    bool mbLayoutsMade = false;
    uint32_t mRingIndex = 0;
    uint32_t mSliceCount = 2;
    uint32_t mSlicePhase = 0;
    uint8_t mBlurEnabled = 1;
};

namespace FogOfWar {

// Null outside start .. stop.
FogState* getState();
// "DispatchQueue_FogOfWar"; created between start and stop when the
// dispatch system runs, else the work is done inline.
Kiv::Base::DispatchQueue& getFogQueue();
// Returns once the jobs of the last computeVisibility have finished.
void waitForJobs();
// The context at index 0 while it is in use, else null.
FogContext* getContext(int32_t context);

// 0 when the context was free, else -1.
int32_t createContext();
// Frees every source's triangles, releases the layers in use and marks the
// context free.
void destroyContext(int32_t context);
// One closed polygon of count points (pairs of floats). Ignored below two
// points, past 256 occluders or when the segments would pass 1,200.
void addOccluder(int32_t context, const float* points, uint32_t count);
// The lowest free source slot, or -1 when all 64 are in use.
int32_t addSource(int32_t context);
void removeSource(int32_t context, int32_t source);
// Stores the values and marks the source dirty, unless all of them are
// unchanged.
void setSource(int32_t context, int32_t source, float x, float y, int32_t mask, bool reveal, float radius);
// The per-frame step: rebuilds the due sources and gathers all triangles
// into the ring buffer of this frame (on the fog queue when it exists).
void computeVisibility();

// The front-facing segments of the occluders near (x, y) within radius r,
// followed by the four sides of the box enclosing them; 0 when none was
// taken or the box does not fit in kFogMaxWorkSegments.
uint32_t collectSegments(const FogOccluder* occluders, uint32_t occluderCount, const FogSegment* segments, float x,
                         float y, float radius, FogWorkSegment* out);
// Rebuilds one source's triangles around (x, y).
void buildVisionPolygon(const FogOccluder* occluders, uint32_t occluderCount, const FogSegment* segments,
                        Kiv::Base::Array<FogVertex>& vertices, float x, float y, float radius, float halfRadius);

} // namespace FogOfWar

} // namespace Kiv::Rasterizer
