/*
 * Feeds hand-placed particles to the ribbon, beam and curved beam writers and checks the vertices
 * that come out: how many, where, and with which U and V. The fixture owns a store, the list of
 * particle indices in strip order and one setup record that refers to both the store's arrays and
 * the fixture's camera and origin. A test adds points, adjusts the setup, calls a writer on a
 * pre-filled buffer and reads the result as pairs, one vertex on each side of the strip.
 */
#include "KivParticles/ParticleStore.h"
#include "KivParticles/StripVertices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace Kiv::Particles;

namespace {

// Particles written straight into a store, in list order, and the strip
// inputs over them (camera on -z, 10 units away).
class StripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpStore = std::make_unique<ParticleStore>();
        mRibbon.mRenderPositions = mpStore->mRenderPosition;
        mRibbon.mRenderSizes = mpStore->mRenderSize;
        mRibbon.mColours = mpStore->mColour;
        // The setup refers to mCamera and mOrigin instead of holding copies, so a test can change
        // either array later and the next write sees it.
        mRibbon.mCameraPosition = mCamera;
        mRibbon.mCameraOffset = 0.0f;
        mRibbon.mbLengthV = false;
        mRibbon.mbConnect = false;
        mRibbon.mbTail = false;
        mRibbon.mOrigin = mOrigin;
        mRibbon.mOldestBirth = 0.0f;
        mRibbon.mOldestLifetime = 1.0f;
        mRibbon.mOldestAge = 0.0f;
        mRibbon.mLastSpawnSize = 1.0f;
        mRibbon.mElapsed = 0.0f;
        mRibbon.mLastStep = 0.0f;
    }
    void add(float x, float y, float z, float width = 1.0f, float height = 1.0f)
    {
        uint16_t index;
        ASSERT_EQ(mpStore->take(&index, 1), 1u);
        const float p[3] = {x, y, z};
        std::memcpy(mpStore->mRenderPosition[index], p, sizeof p);
        mpStore->mRenderSize[index][0] = width;
        mpStore->mRenderSize[index][1] = height;
        for (float& c : mpStore->mColour[index])
            c = 1.0f;
        // The list order is the strip order, oldest particle first. The tail moves its first entry
        // and the emitter origin follows its last.
        mList.push_back(index);
    }
    std::vector<ParticleVertex> buffer(size_t n)
    {
        std::vector<ParticleVertex> out(n);
        // Gives each float the bits 0x7f7f7f7f, about 3.4e38, which no position in these tests
        // comes near, so a vertex left unwritten can be told from a written one.
        std::memset(static_cast<void*>(out.data()), 0x7f, n * sizeof(ParticleVertex));
        return out;
    }
    size_t ribbon(std::vector<ParticleVertex>& out, int32_t& unwritten)
    {
        // The distance from the start to the returned end is the space used up, unwritten vertices
        // included.
        return size_t(writeRibbonVertices(out.data(), uint32_t(mList.size()), mList.data(), mRibbon, unwritten) -
                      out.data());
    }

    std::unique_ptr<ParticleStore> mpStore;
    std::vector<uint16_t> mList;
    float mCamera[3] = {0, 0, -10};
    float mOrigin[3] = {0, 0, 0};
    RibbonSetup mRibbon;
};

bool isMarker(const ParticleVertex& vertex)
{
    // Looks at the bits of the first coordinate alone; copying them out avoids reading a float
    // through a pointer of another type.
    uint32_t word;
    std::memcpy(&word, &vertex.mPosition[0], sizeof word);
    return word == 0x7f7f7f7fu;
}

// The middle of a written pair.
std::vector<float> middle(const ParticleVertex* pair)
{
    // The two vertices lie equally far on either side, so their mean is the point of the strip
    // itself, whatever the width or the side's sign.
    std::vector<float> out(3);
    for (int k = 0; k < 3; ++k)
        out[k] = 0.5f * (pair[0].mPosition[k] + pair[1].mPosition[k]);
    return out;
}

float distance(const float* a, const float* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

} // namespace

TEST_F(StripTest, RibbonsConsumeTwoVerticesAPointWrittenOrNot)
{
    struct Case {
        const char* what;
        std::vector<std::vector<float>> points;
        bool connect;
        size_t consumed;
        int32_t unwritten;
    };
    // Consumed is two per point, with the origin as one more point when connected: three particles
    // and the origin make 8. In the last case the third of five points lies on both its neighbours
    // and is left out, while the second and fourth still have a distant neighbour on one side, so
    // 8 of 10 are written.
    const Case cases[] = {
        {"one particle", {{0, 0, 0}}, true, 0, 0},
        {"two and the origin", {{0, 0, 0}, {1, 0, 0}}, true, 6, 0},
        {"all within 1e-4 of the first", {{0, 0, 0}, {0.00005f, 0, 0}, {0, -0.00009f, 0}}, true, 8, 8},
        {"a point on both neighbours", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, 10, 2},
    };
    for (const Case& c : cases) {
        mList.clear();
        mpStore->resetFreeList();
        for (const auto& p : c.points)
            add(p[0], p[1], p[2]);
        mRibbon.mbConnect = c.connect;
        mOrigin[0] = 5.0f;
        // Two more than the largest case consumes, so writing past the end would show as a missing
        // marker.
        std::vector<ParticleVertex> out = buffer(12);
        // A value no case expects, so a writer that doesn't set it is caught.
        int32_t unwritten = -1;
        EXPECT_EQ(ribbon(out, unwritten), c.consumed) << c.what;
        EXPECT_EQ(unwritten, c.unwritten) << c.what;
        // Written vertices are packed to the front, so the gap left by a skipped point in the
        // middle moves to the end of the consumed range.
        for (size_t v = 0; v < out.size(); ++v)
            EXPECT_EQ(isMarker(out[v]), v >= c.consumed - size_t(c.unwritten)) << c.what << ": vertex " << v
                                                                              << " (unwritten ones at the end)";
    }
}

TEST_F(StripTest, ARibbonRunsAlongItsPointsWithVOverItsLength)
{
    add(0, 0, 0, 2.0f);
    add(1, 0, 0, 2.0f);
    add(3, 0, 0, 2.0f);
    std::vector<ParticleVertex> out = buffer(6);
    int32_t unwritten = 0;
    ASSERT_EQ(ribbon(out, unwritten), 6u);
    // The segments are 1 and 2 long, 3 in total, so V is 0 / 3, 1 / 3 and 3 / 3.
    const float vs[3] = {0.0f, 1.0f / 3.0f, 1.0f};
    for (int k = 0; k < 3; ++k) {
        const float x = k == 2 ? 3.0f : float(k);
        EXPECT_EQ(middle(&out[2 * k]), (std::vector<float>{x, 0, 0}));
        EXPECT_FLOAT_EQ(out[2 * k].mV, vs[k]);
        EXPECT_EQ(out[2 * k].mU, 1.0f);
        EXPECT_EQ(out[2 * k + 1].mU, 0.0f);
    }
    // Facing the camera: the side is view x tangent; the newest point's next
    // is the emitter origin, connected or not.
    const float across[3] = {2.0f, 2.0f, -2.0f};
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(out[2 * k + 1].mPosition[1] - out[2 * k].mPosition[1], across[k]) << "a width of 2, " << k;
    mRibbon.mbLengthV = true;
    ASSERT_EQ(ribbon(out, unwritten), 6u);
    // Here V grows by 1 per unit of length and ends at 1: 0 + 1 - 3 = -2 at the oldest point, 3 +
    // 1 - 3 = 1 at the newest. The width of 2 plays no part.
    EXPECT_FLOAT_EQ(out[0].mV, -2.0f) << "Y + 1 - L";
    EXPECT_FLOAT_EQ(out[4].mV, 1.0f) << "1 at the head";
}

TEST_F(StripTest, TheTailFollowsTheOldestParticlesAgeAndTheOriginStepFades)
{
    add(0, 0, 0);
    add(2, 0, 0);
    add(4, 0, 0);
    mRibbon.mbTail = true;
    mRibbon.mOldestBirth = 0.0f;
    mRibbon.mOldestLifetime = 2.0f;
    mRibbon.mElapsed = 1.0f;
    std::vector<ParticleVertex> out = buffer(8);
    int32_t unwritten = 0;
    ASSERT_EQ(ribbon(out, unwritten), 6u);
    // Age 1 of a lifetime of 2 is one half, so the first point moves from x = 0 to x = 1 on its
    // way to the second at x = 2.
    EXPECT_EQ(middle(&out[0]), (std::vector<float>{1, 0, 0})) << "half-way through its life: half-way to the second";

    mRibbon.mbTail = false;
    mRibbon.mbConnect = true;
    struct Case {
        float gap;
        int32_t unwritten;
    };
    // The limit between the two gaps is 1e-4. Both consume 8 vertices, so the strip's size doesn't
    // jump when the origin moves away from the newest particle; below the limit its pair is merely
    // left unwritten.
    for (const Case c : {Case{0.4e-4f, 2}, Case{1e-3f, 0}}) {
        mOrigin[0] = 4.0f + c.gap;
        ASSERT_EQ(ribbon(out, unwritten), 8u);
        EXPECT_EQ(unwritten, c.unwritten) << "origin " << c.gap << " from the newest";
    }
}

TEST(RibbonSide, TheSideIsTheViewCrossTheTangent)
{
    struct Case {
        const char* what;
        float previous[3], current[3], next[3], view[3];
        float side[3];
    };
    // In the first case the tangent is +X, and (0, 0, 1) x (1, 0, 0) = (0, 1, 0). In the last two
    // the cross product has no length, and the side falls back to (0, 1, 0).
    const Case cases[] = {
        {"through", {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"back where it came from: current - previous", {-1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"previous and next on current: next - current", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"along the view", {0, 0, -1}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        float side[3];
        ribbonSide(c.previous, c.current, c.next, c.view, side);
        EXPECT_EQ(std::vector<float>(side, side + 3), std::vector<float>(c.side, c.side + 3)) << c.what;
    }
}

TEST_F(StripTest, StraightBeamsJoinIntoOneStripAndWidenTowardsTheTarget)
{
    add(0, 0, 0, 1.0f, 3.0f);
    add(1, 0, 0, 1.0f, 3.0f);
    add(2, 0, 0, 1.0f, 3.0f);
    const float target[3] = {0, 8, 0};
    std::vector<ParticleVertex> out = buffer(35);
    // Four segments have five pairs, so three beams take 30 vertices and the two joins between
    // them 2 each. The buffer's 35th vertex has to stay a marker.
    const ParticleVertex* end = writeBeamVertices(out.data(), 3, mList.data(), mRibbon, 4, target);
    EXPECT_EQ(end - out.data(), 34) << "10 per beam and 4 joining";
    EXPECT_TRUE(isMarker(out[34]));
    // First beam: pairs 0..4, then its last B again; the second starts with its A twice.
    EXPECT_EQ(std::memcmp(&out[10], &out[9], sizeof out[9]), 0);
    EXPECT_EQ(std::memcmp(&out[11], &out[12], sizeof out[11]), 0);
    EXPECT_FLOAT_EQ(distance(out[0].mPosition, out[1].mPosition), 1.0f) << "the render width at the particle";
    EXPECT_FLOAT_EQ(distance(out[8].mPosition, out[9].mPosition), 3.0f) << "the render height at the target";
    EXPECT_FLOAT_EQ(out[4].mV, 0.5f);
    // U runs from 0 to 1 across a beam's pair, the other way round from a ribbon's.
    EXPECT_EQ(out[0].mU, 0.0f);
    EXPECT_EQ(out[1].mU, 1.0f);

    mRibbon.mbLengthV = true;
    writeBeamVertices(out.data(), 1, mList.data(), mRibbon, 4, target);
    // Half-way along, the width is 2, between 1 at the particle and 3 at the target, so V is 0.5 x
    // 8 / 2 = 2.
    EXPECT_FLOAT_EQ(out[4].mV, 0.5f * 8.0f / 2.0f) << "t x length / width: one repeat per width";
}

TEST_F(StripTest, ABeamOnItsTargetPointsUp)
{
    add(0, 0, 0);
    const float target[3] = {0, 0, 0};
    ParticleVertex out[4];
    // A beam without length has no direction to normalise, so (0, 1, 0) takes its place.
    writeBeamVertices(out, 1, mList.data(), mRibbon, 1, target);
    // (0, 1, 0) x view (0, 0, -1) = (-1, 0, 0).
    EXPECT_EQ(std::vector<float>(out[0].mPosition, out[0].mPosition + 3), (std::vector<float>{-0.5f, 0, 0}));
    EXPECT_EQ(std::vector<float>(out[1].mPosition, out[1].mPosition + 3), (std::vector<float>{0.5f, 0, 0}));
}

TEST_F(StripTest, CurvedBeamsFollowTheirCurveWithVAsTheArcFraction)
{
    add(0, 0, 0);
    const float target[3] = {4, 0, 0}, targetTangent[3] = {0, 2, 0}, sourceTangent[3] = {0, 2, 0};
    constexpr uint32_t kSegments = 4;
    std::vector<ParticleVertex> out = buffer(2 * kSegments + 3);
    const ParticleVertex* end =
        writeCurvedBeamVertices(out.data(), 1, mList.data(), mRibbon, kSegments, target, targetTangent, sourceTangent);
    EXPECT_EQ(end - out.data(), ptrdiff_t(2 * kSegments + 2));
    auto curve = [&](float t, float* p) {
        // The control points of a cubic Bezier curve: the particle, the particle plus its tangent,
        // the target plus its tangent, and the target.
        const float c[4][3] = {{0, 0, 0}, {0, 2, 0}, {4, 2, 0}, {4, 0, 0}};
        const float u = 1 - t;
        for (int k = 0; k < 3; ++k)
            p[k] = u * u * u * c[0][k] + 3 * u * u * t * c[1][k] + 3 * u * t * t * c[2][k] + t * t * t * c[3][k];
    };
    float arcs[kSegments + 1] = {0};
    float before[3], at[3];
    curve(0, before);
    for (uint32_t j = 1; j <= kSegments; ++j) {
        curve(float(j) / kSegments, at);
        // Measures the arc as the sum of straight chords between the steps, not as the exact
        // length of the curve.
        arcs[j] = arcs[j - 1] + distance(at, before);
        std::memcpy(before, at, sizeof at);
    }
    for (uint32_t j = 0; j <= kSegments; ++j) {
        curve(float(j) / kSegments, at);
        // V follows length, not t: the first chord is about 1.287 of 5.424, so V is about 0.237
        // where t is 0.25.
        EXPECT_NEAR(out[2 * j].mV, arcs[j] / arcs[kSegments], 1e-5f) << "step " << j;
        const std::vector<float> centre = middle(&out[2 * j]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(centre[k], at[k], 1e-5f) << "step " << j;
    }
}

TEST_F(StripTest, ACameraOffsetPushesStripPointsAwayAndNotAPointAtTheCamera)
{
    add(0, 0, 0);
    add(0, 0, 0);
    const float target[3] = {0, 0, 0};
    // Puts the camera on the particle and the target as well, so neither the view nor the beam has
    // a length to divide by. Dividing anyway would give NaN, which the finite check catches.
    mCamera[0] = 0.0f;
    mCamera[1] = 0.0f;
    mCamera[2] = 0.0f;
    mRibbon.mCameraOffset = 1.0f;
    ParticleVertex out[4];
    writeBeamVertices(out, 1, mList.data(), mRibbon, 1, target);
    for (const ParticleVertex& v : out)
        for (float c : v.mPosition)
            EXPECT_TRUE(std::isfinite(c));
}
