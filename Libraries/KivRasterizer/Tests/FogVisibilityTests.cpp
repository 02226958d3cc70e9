// Vision sources, occluders and visibility polygons of the fog of war,
// without a back end (nothing is copied to a GPU buffer, the totals are
// still kept), inline and on the fog queue.
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "Testing/DispatchScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
namespace Fog = Kiv::Rasterizer::FogOfWar;

struct Point {
    float mX, mY;
};

// A counter-clockwise square of half-size h around (x, y).
std::vector<float> square(float x, float y, float h)
{
    return {x - h, y - h, x + h, y - h, x + h, y + h, x - h, y + h};
}

// The vector holds x and y in turn, so the number of points is half its size.
void addPolygon(const std::vector<float>& points) { Fog::addOccluder(0, points.data(), uint32_t(points.size() / 2)); }

// Gives the source mask 1 and no reveal flag. When all slots are taken the index is -1, and it is
// passed on without touching any source.
int32_t addSourceAt(float x, float y, float radius)
{
    const int32_t index = Fog::addSource(0);
    if (index >= 0)
        Fog::setSource(0, index, x, y, 1, false, radius);
    return index;
}

// Needs a live context and a valid index. The reference points into the context, so it must not be
// kept past a stop or a destroyed context.
FogVisionSource& source(int32_t index) { return Fog::getContext(0)->mSources[index]; }

// Positive when o, a, b turn counter-clockwise: (0, 0), (1, 0), (0, 1) gives 1. Zero means the
// three lie on one line.
float cross(Point o, Point a, Point b) { return (a.mX - o.mX) * (b.mY - o.mY) - (a.mY - o.mY) * (b.mX - o.mX); }

// Whether p lies strictly inside one of the source's triangles.
bool covered(const FogVisionSource& source, Point p)
{
    const FogVertex* v = source.mVertices.data();
    // The vertices form a plain triangle list, three per triangle. Six vertices are visited at i =
    // 0 and 3, and an empty source is never entered.
    for (uint32_t i = 0; i + 2 < source.mVertices.count(); i += 3) {
        const Point a{v[i].mX, v[i].mY}, b{v[i + 1].mX, v[i + 1].mY}, c{v[i + 2].mX, v[i + 2].mY};
        const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        // Either winding counts. A point exactly on an edge gives a zero and is not covered, so
        // test points should stay off the lines between triangles.
        if ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0))
            return true;
    }
    return false;
}

bool hasVertexNear(const FogVisionSource& source, Point p)
{
    for (const FogVertex& v : source.mVertices) {
        // The tolerance is for computed hit points such as 10/3, which a float cannot hold
        // exactly.
        if (std::fabs(v.mX - p.mX) < 1e-3f && std::fabs(v.mY - p.mY) < 1e-3f)
            return true;
    }
    return false;
}

// The state and a context for one test; the dispatch scope (when a test
// makes one) must be made first.
struct FogScope {
    FogScope()
    {
        // Has to come first: without a started state createContext answers -1.
        Fog::start();
        mContext = Fog::createContext();
    }
    ~FogScope() { Fog::stop(); }
    int32_t mContext;
};

// Occluders in a ring around the origin and sources alternately at the
// centre (many triangles) and far outside (the plain square).
void buildBusyScene(uint32_t sources)
{
    // The squares are 0.8 wide with centres about 1.05 apart, so gaps remain and light passes
    // between them. Their 192 segments stay well below the occluder and segment limits.
    for (int i = 0; i < 48; ++i) {
        const float angle = float(i) * 6.2831853f / 48.0f;
        addPolygon(square(8.0f * std::cos(angle), 8.0f * std::sin(angle), 0.4f));
    }
    // Even sources sit inside the ring with a radius that reaches past it; the small offset gives
    // each its own position. Odd ones start at (101, 100) with radius 3, far from any occluder,
    // and end as six vertices.
    for (uint32_t i = 0; i < sources; ++i) {
        if (i % 2 == 0)
            addSourceAt(0.01f * float(i), 0.02f * float(i), 20.0f);
        else
            addSourceAt(100.0f + float(i), 100.0f, 3.0f);
    }
}

// Joins the vertices of all sources in slot order as raw bytes, so a comparison demands
// bit-for-bit equal floats and the same order.
std::vector<uint8_t> allVertexBytes()
{
    std::vector<uint8_t> bytes;
    for (const FogVisionSource& s : Fog::getContext(0)->mSources) {
        const auto* first = reinterpret_cast<const uint8_t*>(s.mVertices.data());
        bytes.insert(bytes.end(), first, first + s.mVertices.count() * sizeof(FogVertex));
    }
    return bytes;
}

// The vertices of the sources before the first one that does not fit.
uint32_t gatheredPrefix()
{
    uint32_t prefix = 0;
    for (const FogVisionSource& s : Fog::getContext(0)->mSources) {
        // Stops at the first source that does not fit, even if a later, smaller one would. The
        // inline path differs: it skips that source and goes on.
        if (prefix + s.mVertices.count() > kFogMaxVertices)
            break;
        prefix += s.mVertices.count();
    }
    return prefix;
}

TEST(FogVisibilityTest, EdgeCases)
{
    struct Case {
        const char* mName;
        std::function<void()> mCheck;
    };
    const Case cases[] = {
        {"no occluder near: the square of half-size r, six vertices with r^2 and (r/2)^2",
         [] {
             // The box of the source below spans -2 to 6 in x and -1 to 7 in y, so this square is
             // far outside it and must have no effect.
             addPolygon(square(50.0f, 50.0f, 1.0f));
             const int32_t s = addSourceAt(2.0f, 3.0f, 4.0f);
             Fog::computeVisibility();
             // Centre (2, 3) and radius 4, as two triangles that share the diagonal from (-2, 7)
             // to (6, -1).
             const Point expected[6] = {{-2, 7}, {6, 7}, {6, -1}, {6, -1}, {-2, -1}, {-2, 7}};
             ASSERT_EQ(source(s).mVertices.count(), 6u);
             for (int i = 0; i < 6; ++i) {
                 const FogVertex& v = source(s).mVertices[uint32_t(i)];
                 // Exact comparison is fine here, because these small whole numbers have exact
                 // float values.
                 EXPECT_EQ(v.mX, expected[i].mX);
                 EXPECT_EQ(v.mY, expected[i].mY);
                 EXPECT_EQ(v.mCenterX, 2.0f);
                 EXPECT_EQ(v.mCenterY, 3.0f);
                 EXPECT_EQ(v.mRadiusSquared, 16.0f);
                 EXPECT_EQ(v.mHalfRadiusSquared, 4.0f);
             }
             EXPECT_EQ(Fog::getContext(0)->mVertexTotal.load(), 6u);
         }},
        {"a square occluder beside the source casts a shadow behind its facing edge",
         [] {
             addPolygon({3, -1, 5, -1, 5, 1, 3, 1});
             FogWorkSegment work[kFogMaxWorkSegments];
             const FogContext& context = *Fog::getContext(0);
             // Of the occluder's four edges only the one at x = 3 faces the origin. The other four
             // segments are the sides of the enclosing box of half-size 10.
             ASSERT_EQ(Fog::collectSegments(context.mOccluders, 1, context.mSegments, 0, 0, 10, work), 5u);
             EXPECT_EQ(work[0].mSegment.mAx, 3.0f);
             EXPECT_EQ(work[0].mSegment.mBx, 3.0f);
             // The normal points out of the occluder and towards the source, which is what makes
             // this edge a facing one.
             EXPECT_EQ(work[0].mSegment.mNx, -1.0f);
             EXPECT_TRUE(work[0].mbCornerA && work[0].mbCornerB);

             const int32_t s = addSourceAt(0, 0, 10);
             Fog::computeVisibility();
             const FogVisionSource& fog = source(s);
             // Both corners must be vertices, since the shadow begins there. The ray through (3,
             // 1) rises by 1/3 per unit, so it meets the box side x = 10 at y = 10/3, and its
             // mirror image at -10/3.
             EXPECT_TRUE(hasVertexNear(fog, {3, 1}));
             EXPECT_TRUE(hasVertexNear(fog, {3, -1}));
             // Hit points on the enclosing box behind the two silhouette corners.
             EXPECT_TRUE(hasVertexNear(fog, {10, 10.0f / 3.0f}));
             EXPECT_TRUE(hasVertexNear(fog, {10, -10.0f / 3.0f}));
             // At x = 7 the shadow reaches from -7/3 to 7/3, so (7, 0) is dark and (7, 5) is lit.
             // The point (4, 0.5) lies within the occluder itself.
             EXPECT_FALSE(covered(fog, {7, 0}));
             EXPECT_FALSE(covered(fog, {4, 0.5f}));
             EXPECT_TRUE(covered(fog, {7, 5}));
             EXPECT_TRUE(covered(fog, {2, 0}));
             // This point is about 10.6 from the source, beyond the radius, but inside the box:
             // the polygon fills the square, not the circle.
             EXPECT_TRUE(covered(fog, {-8, -7}));
         }},
        {"a source inside a wall's back side sees through it (only facing edges block)",
         [] {
             addPolygon({3, -1, 5, -1, 5, 1, 3, 1});
             // From (8, 0) the facing edge is the one at x = 5. The point (1, 0) is inside the
             // source's box, which starts at x = -2, but lies behind that edge and must be dark.
             const int32_t s = addSourceAt(8, 0, 10);
             Fog::computeVisibility();
             EXPECT_FALSE(covered(source(s), {1, 0}));
             EXPECT_TRUE(covered(source(s), {8, 6}));
         }},
        {"a one-point occluder and a 257th occluder are ignored",
         [] {
             const float one[2] = {1, 1};
             Fog::addOccluder(0, one, 1);
             EXPECT_EQ(Fog::getContext(0)->mOccluderCount, 0u);
             // A two-point occluder stores two segments, there and back. 256 of them make 512
             // segments, well under the segment limit, so it is the occluder limit that refuses
             // the last one.
             for (int i = 0; i < 257; ++i)
                 Fog::addOccluder(0, std::vector<float>{float(i), 0, float(i) + 0.5f, 0}.data(), 2);
             EXPECT_EQ(Fog::getContext(0)->mOccluderCount, 256u);
             EXPECT_EQ(Fog::getContext(0)->mSegmentCount, 512u);
         }},
        {"segments stay within 1,200: a polygon that would pass is refused whole",
         [] {
             std::vector<float> big;
             for (int i = 0; i < 500; ++i) {
                 const float angle = float(i) * 6.2831853f / 500.0f;
                 big.push_back(std::cos(angle));
                 big.push_back(std::sin(angle));
             }
             addPolygon(big);
             addPolygon(big);
             EXPECT_EQ(Fog::getContext(0)->mSegmentCount, 1000u);
             // 1,000 + 500 would pass 1,200, so nothing of this polygon may be stored and the
             // occluder count stays at 2.
             addPolygon(big);
             EXPECT_EQ(Fog::getContext(0)->mOccluderCount, 2u);
             // 400 floats are 200 points and so 200 segments, which fill the table to exactly
             // 1,200: the limit itself is still allowed.
             std::vector<float> fits(big.begin(), big.begin() + 400);
             addPolygon(fits);
             EXPECT_EQ(Fog::getContext(0)->mSegmentCount, 1200u);
         }},
        {"repeated points store no zero-length segment",
         [] {
             // Three of the five points coincide, so two of the five edges have no length and are
             // dropped. Those from (0, 0) to (1, 0), on to (1, 1) and back remain.
             addPolygon({0, 0, 0, 0, 0, 0, 1, 0, 1, 1});
             const FogContext& context = *Fog::getContext(0);
             ASSERT_EQ(context.mSegmentCount, 3u);
             EXPECT_EQ(context.mOccluders[0].mSegmentCount, 3u);
             for (uint32_t i = 0; i < 3; ++i) {
                 const FogSegment& s = context.mSegments[i];
                 // The normal has length 1, and the segment's start satisfies the line equation n
                 // * a + d = 0. An edge without length has no direction from which to make such a
                 // normal.
                 EXPECT_NEAR(s.mNx * s.mNx + s.mNy * s.mNy, 1.0f, 1e-6f);
                 EXPECT_NEAR(s.mNx * s.mAx + s.mNy * s.mAy + s.mD, 0.0f, 1e-6f);
             }
             EXPECT_EQ(context.mOccluders[0].mMaxX, 1.0f);
             EXPECT_EQ(context.mOccluders[0].mMaxY, 1.0f);
         }},
        {"unchanged values do not mark a source dirty; the reveal flag alone does",
         [] {
             const int32_t s = addSourceAt(1, 2, 3);
             Fog::computeVisibility(); // phase 0 rebuilds slot 0
             EXPECT_EQ(source(s).mFlags & kFogSourceDirty, 0);
             Fog::setSource(0, s, 1, 2, 1, false, 3);
             EXPECT_EQ(source(s).mFlags & kFogSourceDirty, 0);
             // 0x10001 cut to 16 bits is 1, the mask already stored, so nothing has changed.
             Fog::setSource(0, s, 1, 2, 0x10001, false, 3); // the mask is kept to 16 bits
             EXPECT_EQ(source(s).mFlags & kFogSourceDirty, 0);
             Fog::setSource(0, s, 1, 2, 1, true, 3);
             // Compared whole rather than masked, so both flags must be set and no other.
             EXPECT_EQ(source(s).mFlags, kFogSourceDirty | kFogSourceReveal);
         }},
        {"slice count 2: phase 0 rebuilds entries 0 and 2, the next frame entry 1",
         [] {
             const int32_t a = addSourceAt(0, 0, 1), b = addSourceAt(10, 0, 1), c = addSourceAt(20, 0, 1);
             Fog::computeVisibility();
             EXPECT_EQ(source(a).mVertices.count(), 6u);
             EXPECT_EQ(source(b).mVertices.count(), 0u);
             EXPECT_EQ(source(c).mVertices.count(), 6u);
             // A source that is not in this frame's slice keeps its dirty flag until its turn
             // comes; otherwise its rebuild would be lost.
             EXPECT_NE(source(b).mFlags & kFogSourceDirty, 0);
             Fog::computeVisibility();
             EXPECT_EQ(source(b).mVertices.count(), 6u);
             EXPECT_EQ(source(b).mFlags & kFogSourceDirty, 0);
             // The total counts all three sources, including the two that were not rebuilt in this
             // frame but kept their triangles.
             EXPECT_EQ(Fog::getContext(0)->mVertexTotal.load(), 18u);
         }},
        {"the 65th source is refused; a removed slot is the next one handed out",
         [] {
             for (int i = 0; i < 64; ++i)
                 EXPECT_EQ(Fog::addSource(0), i);
             EXPECT_EQ(Fog::addSource(0), -1);
             Fog::removeSource(0, 17);
             EXPECT_EQ(Fog::addSource(0), 17);
         }},
        {"a source whose mask misses the context mask takes no part",
         [] {
             const int32_t s = Fog::addSource(0);
             // 0x10000 cut to 16 bits is 0, a mask that meets nothing. The reveal flag does not
             // bring the source back in.
             Fog::setSource(0, s, 0, 0, 0x10000, true, 5);
             Fog::computeVisibility();
             EXPECT_EQ(source(s).mVertices.count(), 0u);
             EXPECT_EQ(Fog::getContext(0)->mVertexTotal.load(), 0u);
         }},
        {"inline: more than 12,288 vertices are cut, later sources that fit are still taken",
         [] {
             buildBusyScene(64);
             // Two steps are needed because each rebuilds only every second slot.
             Fog::computeVisibility();
             Fog::computeVisibility();
             uint32_t expected = 0;
             for (const FogVisionSource& s : Fog::getContext(0)->mSources) {
                 // A source that would pass the limit is left out, but the loop goes on and may
                 // still take a smaller one behind it.
                 if (expected + s.mVertices.count() <= kFogMaxVertices)
                     expected += s.mVertices.count();
             }
             // Guards the premise: 32 sources as large as the first would exceed the limit by
             // themselves, so the scene really does force a cut.
             EXPECT_GT(source(0).mVertices.count() * 32u, kFogMaxVertices);
             EXPECT_EQ(Fog::getContext(0)->mVertexTotal.load(), expected);
             EXPECT_LE(expected, kFogMaxVertices);
         }},
        {"operations on another context index, or a destroyed context, do nothing",
         [] {
             // There is a single context, index 0, so any other index is refused and so is
             // creating a second.
             EXPECT_EQ(Fog::addSource(1), -1);
             EXPECT_EQ(Fog::createContext(), -1);
             Fog::destroyContext(0);
             EXPECT_EQ(Fog::getContext(0), nullptr);
             EXPECT_EQ(Fog::addSource(0), -1);
             // With the context gone both calls must return without effect. The new context made
             // afterwards starts with no occluder, so this square was not kept anywhere.
             addPolygon(square(0, 0, 1));
             Fog::computeVisibility();
             EXPECT_EQ(Fog::createContext(), 0);
             EXPECT_EQ(Fog::getContext(0)->mOccluderCount, 0u);
         }},
    };
    // Every case gets a freshly started state and an empty context. A failed ASSERT inside a check
    // leaves only that check, and the remaining cases still run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        FogScope scope;
        ASSERT_EQ(scope.mContext, 0);
        c.mCheck();
    }
}

TEST(FogVisibilityTest, SmoothingSwitchesTheBlurPasses)
{
    // Nothing to switch before a start.
    Fog::setSmoothing(false);
    Fog::start();
    ASSERT_NE(Fog::getState(), nullptr);
    Fog::setSmoothing(false);
    EXPECT_EQ(Fog::getState()->mBlurEnabled, 0);
    Fog::setSmoothing(true);
    EXPECT_EQ(Fog::getState()->mBlurEnabled, 1);
    Fog::stop();
}

TEST(FogVisibilityTest, StopWithoutStartAndTwice)
{
    Fog::stop();
    Fog::start();
    ASSERT_NE(Fog::getState(), nullptr);
    // The slice count of 2 is what the other cases rely on when they call computeVisibility twice
    // to rebuild every source.
    EXPECT_EQ(Fog::getState()->mSliceCount, 2u);
    EXPECT_EQ(Fog::getState()->mBlurEnabled, 1);
    Fog::stop();
    EXPECT_EQ(Fog::getState(), nullptr);
    Fog::stop();
    EXPECT_EQ(Fog::createContext(), -1);
}

// The queued path: the gather stops at the first source that does not fit,
// and the triangles do not depend on the worker count.
TEST(FogVisibilityConcurrencyTest, QueuedMatchesInlineAtEveryWorkerCount)
{
    std::vector<uint8_t> inlineBytes;
    {
        // No dispatch scope is made in this block, so the reference is computed inline.
        FogScope scope;
        buildBusyScene(64);
        Fog::computeVisibility();
        Fog::computeVisibility();
        inlineBytes = allVertexBytes();
    }
    for (uint32_t workers : {1u, 2u, 8u}) {
        SCOPED_TRACE(workers);
        // Made before the fog scope and so destroyed after it: the fog state stops while the
        // workers are still there.
        Kiv::Testing::DispatchScope dispatch(workers);
        ASSERT_TRUE(dispatch.mbStarted);
        FogScope scope;
        ASSERT_TRUE(Fog::getFogQueue().isCreated());
        buildBusyScene(64);
        // Two frames cover both halves of the slots. Each step is followed by its update, so the
        // vertices and the total are read only after the jobs are done.
        for (int frame = 0; frame < 2; ++frame) {
            Fog::computeVisibility();
            Fog::update(nullptr);
        }
        EXPECT_EQ(allVertexBytes(), inlineBytes);
        // The expected total is worked out from the vertices themselves, by the queued path's rule
        // of stopping at the first source that does not fit.
        EXPECT_EQ(Fog::getContext(0)->mVertexTotal.load(), gatheredPrefix());
        EXPECT_LT(gatheredPrefix(), kFogMaxVertices);
        // A step run again before anyone waited must not refill the table
        // under the running jobs.
        Fog::setSource(0, 0, 1.0f, 1.0f, 1, false, 20.0f);
        Fog::computeVisibility();
        Fog::computeVisibility();
        Fog::update(nullptr);
        EXPECT_EQ(source(0).mFlags & kFogSourceDirty, 0);
        // The prefix is computed anew, because the source in slot 0 has moved and may now have a
        // different number of vertices.
        EXPECT_EQ(Fog::getContext(0)->mVertexTotal.load(), gatheredPrefix());
    }
}

} // namespace
