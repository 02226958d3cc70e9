/*
 * Checks how stored particles become vertices, from the rotation table up to a whole instance. The
 * fixture puts particles straight into a store and lists them in one emitter; tests then call a
 * single shape writer or the instance's writeVertices, which picks the writer from the emitter's
 * render flags. Results are compared with centre and axes worked out by hand. Output buffers are
 * often filled with a marker first, which tells vertices that were written from those zeroed or
 * left alone. The last test ties the writers to vertexReservation: both must agree on the vertex
 * count for random emitters.
 */
#include "KivParticles/EffectInstance.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleVertices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace Kiv::Particles;

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kRight[3] = {1, 0, 0};
constexpr float kUp[3] = {0, 1, 0};
constexpr float kForward[3] = {0, 0, 1};
// Serves both as the anchor and as the offset in the default setup, so neither moves the centre.
constexpr float kNoAnchor[2] = {0, 0};

// A store, an instance and one emitter whose particles the test writes
// straight into the store.
class VertexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpStore = std::make_unique<ParticleStore>();
        mInstance.reset();
        mEmitter.reset();
        // The instance refers to this emitter and does not copy it: tests change mEmitter later
        // and expect writeVertices to follow.
        mInstance.addEmitter(&mEmitter);
        // Axes along x, y and z, with the camera 10 units back on -Z and facing the origin.
        mCamera = CameraFrame{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -10, 0}};
    }
    // A live particle of the emitter.
    uint16_t add(const float position[3], float width, float height, float rotation = 0.0f)
    {
        // Filled in by take. A test that adds particles in a loop resets both the store's free
        // list and the emitter's count first, so that slots and list start over together.
        uint16_t index;
        EXPECT_EQ(mpStore->take(&index, 1), 1u);
        std::memcpy(mpStore->mRenderPosition[index], position, 3 * sizeof(float));
        mpStore->mRenderSize[index][0] = width;
        mpStore->mRenderSize[index][1] = height;
        mpStore->mRotation[index] = rotation;
        // Four different values, so that swapped channels would show.
        const float colour[4] = {1.0f, 0.5f, 0.25f, 0.75f};
        std::memcpy(mpStore->mColour[index], colour, sizeof colour);
        // Velocity is cleared explicitly because a reused slot may still hold that of an earlier
        // particle.
        std::memset(mpStore->mVelocity[index], 0, 3 * sizeof(float));
        mEmitter.mParticles[mEmitter.mParticleCount++] = index;
        return index;
    }
    // Replaces all the render flags except the segment bits. The kind sits in the lowest bits
    // unshifted; the shifts bind tighter than |, so facing and space land in their own fields.
    void setKind(uint32_t kind, uint32_t facing = 0, uint32_t space = 0)
    {
        mEmitter.mRenderFlags = (mEmitter.mRenderFlags & Emitter::kSegmentMask) | kind |
                                facing << Emitter::kFacingShift | space << Emitter::kSpaceShift;
    }
    BillboardSetup setup(const float* right = kRight, const float* up = kUp) const
    {
        // Anchor and offset are held as pointers, so arrays put there by a test must outlive the
        // setup. The zero after them is the camera offset.
        return BillboardSetup{kNoAnchor, kNoAnchor, 0.0f, mCamera.mPosition, right, up, kForward, {1, 1}, nullptr};
    }
    // The vertices writeVertices gives, from a buffer of `size` filled with
    // a marker.
    std::vector<ParticleVertex> written(size_t size, size_t* consumed = nullptr)
    {
        // writeVertices is not told the buffer's size, so `size` must cover at least what the
        // emitter reserves; tests ask for more when they want to see a marker after the run.
        std::vector<ParticleVertex> out(size);
        std::memset(static_cast<void*>(out.data()), 0x7f, size * sizeof(ParticleVertex));
        ParticleVertex* end = mInstance.writeVertices(*mpStore, out.data(), mCamera);
        if (consumed)
            *consumed = size_t(end - out.data());
        return out;
    }

    std::unique_ptr<ParticleStore> mpStore;
    EffectInstance mInstance;
    Emitter mEmitter;
    CameraFrame mCamera;
};

bool isMarker(const ParticleVertex& vertex)
{
    uint32_t word;
    // Looks at the first word of the position only. Read as a float the pattern is about 3.4e38,
    // far from any coordinate used in these tests.
    std::memcpy(&word, &vertex.mPosition[0], sizeof word);
    return word == 0x7f7f7f7fu;
}

bool isZero(const ParticleVertex& vertex)
{
    const ParticleVertex zero{};
    // Compares bytes and not values, so even a -0.0 in a field would count as written.
    return std::memcmp(&vertex, &zero, sizeof zero) == 0;
}

// The vertices of shape (x, y) pairs: centre + x w R + y h U.
void expectShape(const ParticleVertex* out, const float (*shape)[2], uint32_t n, const float* centre, float w, float h,
                 const float* right, const float* up, const char* what)
{
    for (uint32_t v = 0; v < n; ++v) {
        SCOPED_TRACE(::testing::Message() << what << ", vertex " << v);
        // Shape coordinates are centred on zero and scaled by the full size. A pair (0.5, -0.5)
        // with w 2 and h 4 lies at centre + 1 R - 2 U and has u = 1, v = 0.
        const float x = shape[v][0], y = shape[v][1];
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[v].mPosition[k], centre[k] + x * w * right[k] + y * h * up[k], 1e-5f);
        EXPECT_FLOAT_EQ(out[v].mU, x + 0.5f);
        EXPECT_FLOAT_EQ(out[v].mV, y + 0.5f);
    }
}

} // namespace

TEST(ParticleRotation, TheTableIndexFollowsTheHalfDegreeSteps)
{
    struct Case {
        float degrees;
        uint32_t index;
    };
    // One index is half a degree, so 90 gives 180. Negative angles are mirrored as 719 minus the
    // index: -90 gives 719 - 180 = 539, not 540, and -0.2 rounds to 0 and gives 719. 359.9 would
    // be 719.8 and is capped at 719 instead of wrapping, while a full turn gives 0. NaN has to
    // yield a valid index too.
    const Case cases[] = {{0.0f, 0},     {90.0f, 180},  {-90.0f, 539},  {-0.2f, 719},
                          {359.5f, 719}, {360.0f, 0},   {359.9f, 719},  {720.0f, 0},
                          {NAN, 0},      {-NAN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(rotationIndex(c.degrees), c.index) << c.degrees << " degrees";
    EXPECT_FLOAT_EQ(particleSineTable()[180], 1.0f);
    EXPECT_FLOAT_EQ(particleCosineTable()[0], 1.0f);
    EXPECT_FLOAT_EQ(particleSineTable()[60], 0.5f);
}

// The index of many turns equals the one computed through the library's
// remainder, up to rotations far past what particles spin, near whole
// turns too.
TEST(ParticleRotation, ManyTurnsGiveTheIndexOfTheLibraryRemainder)
{
    auto reference = [](float degrees) {
        const float theta = degrees * 0.017453294f;
        const float a = std::fmod(std::fabs(theta), 6.2831855f);
        // The cap comes before the rounding, so the result cannot exceed 719 and the subtraction
        // for negative angles cannot wrap below zero. The cast needs a number, which is why NaN is
        // tested in the table above and not here.
        float i = std::min(a * 720.0f * (1.0f / 6.2831855f), 719.0f);
        uint32_t rounded = uint32_t(i);
        if (i - float(rounded) >= 0.5f)
            ++rounded;
        return theta < 0.0f ? 719u - rounded : rounded;
    };
    std::mt19937 random(229);
    std::uniform_real_distribution<float> spread(-3.0e10f, 3.0e10f);
    for (int trial = 0; trial < 200000; ++trial) {
        // The scale runs from a quarter turn to 2^33 turns, so small angles are tried as often as
        // huge ones. From 2^27 turns on the limit exceeds the spread of 3e10, and fmod returns the
        // drawn value unchanged.
        const float scale = std::ldexp(1.0f, trial % 36 - 2);
        const float degrees = std::fmod(spread(random), scale * 360.0f);
        ASSERT_EQ(rotationIndex(degrees), reference(degrees)) << degrees << " degrees";
    }
    for (int turns = 1; turns < 100000; turns += 7) {
        const float whole = float(turns) * 360.0f;
        // The index jumps between 719 and 0 at a whole turn, so the nearest floats on both sides
        // are checked along with the turn itself.
        for (const float degrees : {whole, std::nextafter(whole, 0.0f), std::nextafter(whole, 1e30f), -whole})
            ASSERT_EQ(rotationIndex(degrees), reference(degrees)) << degrees << " degrees";
    }
}

TEST_F(VertexTest, CameraFacingShapesTakeTheirRotatedAxesAndTheShapeTables)
{
    const float at[3] = {1, 2, 3};
    struct Case {
        const char* what;
        float rotation;
        ParticleVertex* (*writer)(ParticleVertex*, uint32_t, const uint16_t*, const ParticleStore&,
                                  const BillboardSetup&);
        const float (*shape)[2];
        uint32_t n;
    };
    const Case cases[] = {{"quad", 0.0f, writeQuadVertices, quadShape(), kQuadVertexCount},
                          {"quad turned 90", 90.0f, writeQuadVertices, quadShape(), kQuadVertexCount},
                          {"octagon turned 30", 30.0f, writeOctagonVertices, octagonShape(), kOctagonVertexCount},
                          {"ring turned -45", -45.0f, writeRingVertices, ringShape(), kRingVertexCount}};
    for (const Case& c : cases) {
        // Each case starts with an empty emitter and a full store, so the writer sees the new
        // particle alone.
        mEmitter.mParticleCount = 0;
        mpStore->resetFreeList();
        add(at, 2.0f, 4.0f, c.rotation);
        std::vector<ParticleVertex> out(c.n + 1);
        std::memset(static_cast<void*>(out.data()), 0x7f, out.size() * sizeof(ParticleVertex));
        ParticleVertex* end = c.writer(out.data(), 1, mEmitter.mParticles, *mpStore, setup());
        EXPECT_EQ(end - out.data(), ptrdiff_t(c.n)) << c.what;
        EXPECT_TRUE(isMarker(out[c.n])) << c.what << ": nothing past the run";
        const uint32_t i = rotationIndex(c.rotation);
        // Taken from the tables and not from std::sin, because the index is not exact for negative
        // angles: -45 gives 719 - 90 = 629, which is 314.5 degrees and not 315.
        const float s = particleSineTable()[i], co = particleCosineTable()[i];
        // The camera's axes turned in their own plane; at 90 degrees right becomes (0, 1, 0) and
        // up becomes (-1, 0, 0).
        const float right[3] = {co, s, 0}, up[3] = {-s, co, 0};
        expectShape(out.data(), c.shape, c.n, at, 2.0f, 4.0f, right, up, c.what);
        EXPECT_EQ(std::vector<float>(out[0].mColour, out[0].mColour + 4), (std::vector<float>{1, 0.5f, 0.25f, 0.75f}));
    }
}

TEST_F(VertexTest, AnchorOffsetAndCameraOffsetMoveTheCentre)
{
    const float at[3] = {0, 0, 4};
    add(at, 2.0f, 2.0f);
    std::memset(mCamera.mPosition, 0, sizeof mCamera.mPosition);
    BillboardSetup pushed = setup();
    // The centre moves 1 unit away from the camera, along the line from the camera to it. The size
    // grows by the same ratio as the distance, 2 * 5/4 = 2.5, so the quad looks as large as
    // before.
    pushed.mCameraOffset = 1.0f;
    ParticleVertex out[6];
    writeQuadVertices(out, 1, mEmitter.mParticles, *mpStore, pushed);
    const float five[3] = {0, 0, 5};
    expectShape(out, quadShape(), 6, five, 2.5f, 2.5f, kRight, kUp, "4 units away, pushed to 5 and 5/4 larger");

    // A camera exactly at the centre: nothing to push along.
    const float origin[3] = {0, 0, 0};
    // The distance is now 0, so there is neither a direction nor a ratio; position and size must
    // come through unchanged.
    std::memcpy(mpStore->mRenderPosition[mEmitter.mParticles[0]], origin, sizeof origin);
    writeQuadVertices(out, 1, mEmitter.mParticles, *mpStore, pushed);
    expectShape(out, quadShape(), 6, origin, 2.0f, 2.0f, kRight, kUp, "camera at the centre");

    const float anchor[2] = {1, -1}, offset[2] = {0.5f, 0.0f};
    BillboardSetup anchored = setup();
    anchored.mAnchor = anchor;
    anchored.mOffset = offset;
    writeQuadVertices(out, 1, mEmitter.mParticles, *mpStore, anchored);
    // An anchor of 1 shifts by half the size: 1 * 0.5 * 2 = 1 along right, and the offset of 0.5
    // makes it 1.5. The -1 moves the centre down by 1.
    const float moved[3] = {1 * 0.5f * 2 + 0.5f, -1 * 0.5f * 2, 0};
    expectShape(out, quadShape(), 6, moved, 2.0f, 2.0f, kRight, kUp, "anchored in half sizes, then offset");
}

TEST_F(VertexTest, VelocityFacingAlignsUpWithTheMotion)
{
    const float at[3] = {0, 0, 0};
    const uint16_t index = add(at, 1.0f, 2.0f);
    struct Case {
        const char* what;
        float velocity[3];
        float right[3];
        float up[3];
    };
    // Up is the normalised velocity and right is up x forward: for motion along x, (1, 0, 0) x (0,
    // 0, 1) = (0, -1, 0). That product vanishes when the motion follows the forward, so the
    // camera's right is kept; at rest both camera axes are. Speed does not stretch the quad.
    const Case cases[] = {{"at rest", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                          {"along the forward", {0, 0, 5}, {1, 0, 0}, {0, 0, 1}},
                          {"along x", {3, 0, 0}, {0, -1, 0}, {1, 0, 0}}};
    for (const Case& c : cases) {
        std::memcpy(mpStore->mVelocity[index], c.velocity, sizeof c.velocity);
        ParticleVertex out[6];
        writeVelocityQuadVertices(out, 1, mEmitter.mParticles, *mpStore, setup());
        expectShape(out, quadShape(), 6, at, 1.0f, 2.0f, c.right, c.up, c.what);
    }
}

TEST_F(VertexTest, PointsTakePositionAndColourOnly)
{
    const float at[3] = {1, 2, 3};
    add(at, 1.0f, 1.0f);
    ParticleVertex out[2];
    std::memset(static_cast<void*>(out), 0x7f, sizeof out);
    // The translation sits in the last row, so x becomes 1 + 10 = 11.
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    EXPECT_EQ(writePointVertices(out, 1, mEmitter.mParticles, mpStore->mRenderPosition, mpStore->mColour, moved),
              out + 1);
    EXPECT_EQ(std::vector<float>(out[0].mPosition, out[0].mPosition + 3), (std::vector<float>{11, 2, 3}));
    EXPECT_EQ(out[0].mColour[3], 0.75f);
    uint32_t u;
    std::memcpy(&u, &out[0].mU, sizeof u);
    EXPECT_EQ(u, 0x7f7f7f7fu) << "u and v are left as they were";
    EXPECT_TRUE(isMarker(out[1]));
}

TEST_F(VertexTest, AnInstanceThatCannotBeInvertedZeroesItsRuns)
{
    const float at[3] = {1, 2, 3};
    add(at, 1.0f, 1.0f);
    add(at, 1.0f, 1.0f);
    setKind(0);
    // A scale of zero leaves the matrix without an inverse. The two quads reserve 2 * 6 = 12
    // vertices, and the 13th in the buffer shows whether anything runs past them. Without the
    // zeroing, the reserved range would keep its old contents.
    mInstance.mTransform[0] = 0.0f; // zero scale on x
    size_t consumed = 0;
    const std::vector<ParticleVertex> out = written(13, &consumed);
    EXPECT_EQ(consumed, 12u) << "the output still advances over the reservation";
    for (size_t v = 0; v < 12; ++v)
        EXPECT_TRUE(isZero(out[v])) << "vertex " << v << " is no live vertex";
    EXPECT_TRUE(isMarker(out[12]));
}

TEST_F(VertexTest, WorldSpaceBillboardsGrowWithTheInstanceScaleAndLocalOnesDoNot)
{
    const float at[3] = {1, 0, 0};
    add(at, 1.0f, 1.0f);
    // The three pointers reach elements 0, 5 and 10, the diagonal, which makes a uniform scale of
    // 2.
    for (float* row : {mInstance.mTransform, mInstance.mTransform + 5, mInstance.mTransform + 10})
        row[0] = 2.0f;
    // In world space the position is used as stored, so the centre stays at x = 1 and only the
    // size doubles.
    setKind(0, 0, 0);
    std::vector<ParticleVertex> out = written(6);
    expectShape(out.data(), quadShape(), 6, at, 2.0f, 2.0f, kRight, kUp, "world space, scaled by 2");

    setKind(0, 0, 1);
    out = written(6);
    // The local camera is the world camera taken into the instance (axes
    // normalised), so the quad keeps its size in the instance's space.
    expectShape(out.data(), quadShape(), 6, at, 1.0f, 1.0f, kRight, kUp, "local space");
}

TEST_F(VertexTest, FixedAxisFacingsTakeTheAxisMatrixRows)
{
    const float at[3] = {0, 0, 0};
    add(at, 1.0f, 2.0f);
    // A quarter turn about y: X = (0, 0, -1), Y = (0, 1, 0), Z = (1, 0, 0).
    const float turned[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    std::memcpy(mEmitter.mLocalMatrix, turned, sizeof turned);
    struct Case {
        uint32_t facing;
        float right[3];
        float up[3];
    };
    // In terms of the rows above, facing 3 takes right = -Z and up = Y, facing 4 right = -Z and up
    // = -X, and facing 5 right = X and up = Y.
    const Case cases[] = {{3, {-1, 0, 0}, {0, 1, 0}}, {4, {-1, 0, 0}, {0, 0, 1}}, {5, {0, 0, -1}, {0, 1, 0}}};
    for (const Case& c : cases) {
        setKind(1, c.facing);
        const std::vector<ParticleVertex> out = written(6);
        expectShape(out.data(), quadShape(), 6, at, 1.0f, 2.0f, c.right, c.up, "facing");
    }
}

TEST_F(VertexTest, KindsAndFacingsWithoutAWriterWriteNoLiveVertex)
{
    const float at[3] = {0, 0, 0};
    add(at, 1.0f, 1.0f);
    struct Case {
        const char* what;
        uint32_t kind;
        uint32_t facing;
        size_t consumed;
        bool zeroed;
    };
    // An unknown facing still consumes the kind's full reservation, zeroed: 6 vertices for kind 0
    // and 48 for kind 8. Kind 3 advances by one vertex but leaves its contents as they were, and
    // kinds 9 and 12 take no room at all.
    const Case cases[] = {{"facing 6", 0, 6, 6, true},
                          {"facing 15", 8, 15, 48, true},
                          {"kind 3 reserves one a particle", 3, 0, 1, false},
                          {"kind 9", 9, 0, 0, false},
                          {"kind 12", 12, 0, 0, false}};
    for (const Case& c : cases) {
        setKind(c.kind, c.facing);
        size_t consumed = 0;
        // One more than the largest reservation in the table, so each case has at least one vertex
        // that must stay untouched.
        const std::vector<ParticleVertex> out = written(49, &consumed);
        EXPECT_EQ(consumed, c.consumed) << c.what;
        EXPECT_EQ(consumed, vertexReservation(mEmitter)) << c.what;
        for (size_t v = 0; v < out.size(); ++v)
            EXPECT_TRUE(v < consumed && c.zeroed ? isZero(out[v]) : isMarker(out[v])) << c.what << " " << v;
    }
}

TEST(AxisScale, TheInverseLengthsOfTheTwoAxesThroughTheMatrix)
{
    // Right comes out with length 0.5 and up with 0.25, hence 2 and 4. The 9s in the translation
    // row would spoil both if axes were transformed like points.
    const float m[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 9, 9, 9, 1};
    float out[2];
    axisScale(out, m, kRight, kUp);
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    EXPECT_FLOAT_EQ(out[1], 4.0f);
    axisScale(out, kIdentity, kForward, kUp);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

// Whatever the emitter holds, its writer consumes what the engine reserves.
TEST_F(VertexTest, EveryKindConsumesItsReservation)
{
    std::mt19937 random(20260);
    std::uniform_real_distribution<float> place(-3.0f, 3.0f);
    // Sized for the worst case up front, since the writer has no limit to check; 48 * 256 covers
    // 256 particles at 48 vertices each.
    std::vector<ParticleVertex> out(ParticleStore::kCapacity * 2 + 48 * 256 + 64);
    for (int trial = 0; trial < 1000; ++trial) {
        mEmitter.mParticleCount = 0;
        mpStore->resetFreeList();
        // Half the trials draw 0 to 5 particles, so that empty and very short lists come up often;
        // the others go up to 256.
        const uint32_t n = random() % 2 ? random() % 6 : random() % 257;
        // A quarter of the trials squeeze the particles to within 3e-5 of the origin on each axis,
        // so that distances between them nearly vanish. Sizes may be negative in any trial.
        const bool clustered = random() % 4 == 0;
        for (uint32_t i = 0; i < n; ++i) {
            float p[3] = {place(random), place(random), place(random)};
            if (clustered)
                for (float& c : p)
                    c *= 1e-5f;
            add(p, place(random), place(random), place(random) * 100.0f);
        }
        // All the bits are random, so kinds and facings without a writer occur as well. Only then
        // are two fields narrowed: segments to 0 to 8 and space to 0 or 1.
        mEmitter.mRenderFlags = uint32_t(random());
        mEmitter.mRenderFlags = (mEmitter.mRenderFlags & ~Emitter::kSegmentMask) |
                                (uint32_t(random() % 9) << Emitter::kSegmentShift);
        mEmitter.mRenderFlags = (mEmitter.mRenderFlags & ~(3u << Emitter::kSpaceShift)) |
                                (uint32_t(random() % 2) << Emitter::kSpaceShift);
        mEmitter.mCameraOffset = place(random);
        mEmitter.mBeamTarget[0] = place(random);
        mEmitter.mAgeAtLastDeath = place(random);
        mInstance.mElapsedTime = place(random);
        ParticleVertex* end = mInstance.writeVertices(*mpStore, out.data(), mCamera);
        ASSERT_EQ(uint32_t(end - out.data()), vertexReservation(mEmitter))
            << "trial " << trial << " kind " << mEmitter.renderKind() << " with " << n;
    }
}
