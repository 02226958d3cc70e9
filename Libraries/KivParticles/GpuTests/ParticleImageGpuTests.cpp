// Fixed particle states written straight into the store, drawn in one frame
// through the particle engine and compared with the images under
// Testing/Golden/particles/. The view is clip space itself (identity
// matrices); the camera record looks along +z from z = -5.
#include "KivParticles/EffectInstance.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleGeometryEngine.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"

#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Particles;
namespace R = Kiv::Rasterizer;

namespace {

// Renders hand-written particle states and checks them by golden image, by single pixels or both.
// A test describes a scene as plain setup records; the fixture's draw turns them into instances,
// emitters and store entries, runs one engine frame and answers the presented image. The golden
// comparison looks at the harness's presented frame, so it has to follow draw. No simulation step
// runs, so what a step would normally derive is written by hand. The particles go back to the
// store after each draw, which lets one test draw repeatedly.
constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 128;
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const CameraFrame kCamera{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -5, 0}};

// A constructor with defaults lets a test name only the values it cares about: position, size and
// colour are required, while rotation, velocity, birth and lifetime follow in that order. Depth is
// not a field, because draw places every particle at z = 0.5.
struct Particle {
    Particle(float px, float py, float w, float h, std::array<float, 4> c, float r = 0.0f,
             std::array<float, 3> v = {0, 0, 0}, float b = 0.0f, float l = -1.0f)
        : x(px), y(py), width(w), height(h), colour(c), rotation(r), velocity(v), birth(b), lifetime(l)
    {
    }
    float x, y;
    float width, height;
    std::array<float, 4> colour;
    float rotation;
    std::array<float, 3> velocity;
    float birth;
    float lifetime;
};

// One emitter in readable form. The constructor takes the values that flagsOf packs; particles,
// beam ends and extra flags are assigned afterwards.
struct EmitterSetup {
    explicit EmitterSetup(uint32_t k, uint32_t f = 0, uint32_t b = 0, uint32_t s = 0, uint32_t n = 1)
        : kind(k), facing(f), blend(b), space(s), segments(n)
    {
    }
    uint32_t kind;
    uint32_t facing;
    uint32_t blend;
    uint32_t space;
    uint32_t segments;
    uint32_t extraFlags = 0;
    std::vector<Particle> particles;
    // The depth of 0.5 matches the one draw gives to particles, so a beam stays in one plane.
    std::array<float, 3> beamTarget = {0, 0, 0.5f};
    std::array<float, 3> targetTangent = {0, 0, 0};
    std::array<float, 3> sourceTangent = {0, 0, 0};
};

// The fields are joined without masking, so each value must fit its bits: kind and facing up to
// 15, blend and space up to 3, segments up to 32767. A larger value would spill into the next
// field. Kind 5 with 4 segments gives 5 | 4 << 12 = 16389.
uint32_t flagsOf(const EmitterSetup& e)
{
    return e.kind | e.facing << Emitter::kFacingShift | e.blend << Emitter::kBlendShift |
           e.space << Emitter::kSpaceShift | e.segments << Emitter::kSegmentShift | e.extraFlags;
}

// One instance per group of emitters, each with its world matrix.
struct InstanceSetup {
    std::vector<EmitterSetup> emitters;
    // Elements 12 to 14 hold the translation, as the 45 degree test uses them.
    std::array<float, 16> world = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Googletest makes a new fixture for each test, so every test starts with its own harness and
// particle system. The arenas are a member because the particle system is given their address and
// is shut down only in TearDown.
class ParticleImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::RenderHarness>(kWidth, kHeight);
        ParticleSystem::init(&mArenas, nullptr, true);
        ParticleSystem::getInstance()->setThreaded(false);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the particle system goes first, while the harness it was started
        // under still exists.
        ParticleSystem::shutdown();
        mpHarness.reset();
    }

    // Draws the instances in order in one frame and answers the image.
    Kiv::Testing::RgbaImage draw(const std::vector<InstanceSetup>& scene)
    {
        ParticleSystem* system = ParticleSystem::getInstance();
        ParticleStore& store = system->store();
        ParticleGeometryEngine* engine = system->getGeometryEngine();
        std::vector<std::unique_ptr<EffectInstance>> instances;
        // The instances are given raw pointers, so this vector keeps the emitters alive through
        // the frame. Each emitter has its own allocation, and its address stays the same when the
        // vector grows.
        std::vector<std::unique_ptr<Emitter>> emitters;
        for (const InstanceSetup& s : scene) {
            auto instance = std::make_unique<EffectInstance>();
            instance->reset();
            // The same matrix is also passed to drawInstance below; the two must agree.
            std::memcpy(instance->mTransform, s.world.data(), sizeof instance->mTransform);
            for (const EmitterSetup& e : s.emitters) {
                auto emitter = std::make_unique<Emitter>();
                emitter->reset();
                emitter->mRenderFlags = flagsOf(e);
                emitter->mAgeAtLastDeath = 0.0f;
                std::memcpy(emitter->mBeamTarget, e.beamTarget.data(), sizeof emitter->mBeamTarget);
                std::memcpy(emitter->mBeamTargetTangent, e.targetTangent.data(), sizeof emitter->mBeamTargetTangent);
                std::memcpy(emitter->mBeamSourceTangent, e.sourceTangent.data(), sizeof emitter->mBeamSourceTangent);
                for (const Particle& p : e.particles) {
                    // Answers the slot this particle will use in every array of the store; the
                    // emitter keeps only that index.
                    uint16_t index;
                    EXPECT_EQ(store.take(&index, 1), 1u);
                    const float position[3] = {p.x, p.y, 0.5f};
                    std::memcpy(store.mPosition[index], position, sizeof position);
                    // The render copies of position and size are normally made by the emitter's
                    // step. None runs here, so both versions get the same values.
                    std::memcpy(store.mRenderPosition[index], position, sizeof position);
                    store.mSize[index][0] = store.mRenderSize[index][0] = p.width;
                    store.mSize[index][1] = store.mRenderSize[index][1] = p.height;
                    store.mRotation[index] = p.rotation;
                    std::memcpy(store.mColour[index], p.colour.data(), sizeof store.mColour[index]);
                    std::memcpy(store.mVelocity[index], p.velocity.data(), sizeof store.mVelocity[index]);
                    store.mBirthTime[index] = p.birth;
                    store.mLifetime[index] = p.lifetime;
                    emitter->mParticles[emitter->mParticleCount++] = index;
                }
                // The last particle listed counts as the newest, so a test must list its particles
                // from oldest to newest.
                if (!e.particles.empty())
                    emitter->mNewestWidth = e.particles.back().width;
                instance->addEmitter(emitter.get());
                emitters.push_back(std::move(emitter));
            }
            instances.push_back(std::move(instance));
        }

        Kiv::Testing::RenderHarness& harness = *mpHarness;
        harness.beginFrame();
        R::Backend::setViewport(0, 0, int32_t(kWidth), int32_t(kHeight));
        R::Backend::setScissor(0, 0, int32_t(kWidth), int32_t(kHeight));
        // Depth and stencil comparisons always pass under this state, so particles that share z =
        // 0.5 do not reject one another.
        R::Backend::setRenderState(R::kStateWriteRed | R::kStateWriteGreen | R::kStateWriteBlue | R::kStateWriteAlpha |
                                       uint64_t(R::kCompareAlways) << R::kStateDepthCompareShift |
                                       uint64_t(R::kCompareAlways) << R::kStateStencilCompareShift,
                                   0);
        for (uint32_t kind = 0; kind < 3; ++kind)
            R::Backend::setMatrix(kind, kIdentity);
        engine->beginFrame();
        R::DrawList list;
        std::vector<ParticleDrawRecord*> records;
        // Instance i was built from scene[i], so the index pairs it with its world matrix. The
        // records keep the scene's order, and so does their execution.
        for (size_t i = 0; i < instances.size(); ++i)
            records.push_back(engine->drawInstance(instances[i].get(), scene[i].world.data(),
                                                   reinterpret_cast<const float*>(&kCamera), 0, list));
        engine->endFrame();
        // A record may be null, which counts as nothing to draw.
        for (ParticleDrawRecord* record : records)
            if (record)
                record->execute();
        harness.endFrame();

        // Gives the slots back to the store. This waits until the frame has ended, and without it
        // the slots taken by one draw would still be in use at the next.
        for (auto& emitter : emitters)
            emitter->empty(store);
        return harness.presented();
    }

    // Adds the golden images' subfolder, so tests pass the bare image name.
    std::string match(const char* name) const { return mpHarness->matchPresented(std::string("particles/") + name); }

    std::unique_ptr<Kiv::Testing::RenderHarness> mpHarness;
    R::FrameArenas mArenas;
};

// The coordinates must lie inside the image, as nothing is clamped. In a 256 wide image pixel
// (128, 64) starts at byte (64 * 256 + 128) * 4 = 66048. Alpha is dropped.
std::array<int, 3> pixelOf(const Kiv::Testing::RgbaImage& image, uint32_t x, uint32_t y)
{
    const uint8_t* p = image.rgba.data() + (size_t(y) * image.width + x) * 4;
    return {p[0], p[1], p[2]};
}

// Clip-space x, y to the pixel drawn there (the top row is y = 1).
uint32_t columnOf(float x) { return uint32_t((x + 1.0f) * 0.5f * float(kWidth)); }
// Truncates to a whole row: y = -0.6 gives 1.6 * 0.5 * 128 = 102.4, so row 102. y = -1 gives 128,
// one past the last row, so tests must sample inside the view.
uint32_t rowOf(float y) { return uint32_t((1.0f - y) * 0.5f * float(kHeight)); }

// Allows a difference of 1 in each channel, so 127 passes for 128 but 126 does not.
bool near(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[size_t(i)] - b[size_t(i)]) > 1)
            return false;
    return true;
}

// Alpha is 1 in all four colours, so under blend 0 they fully replace what lies beneath.
constexpr std::array<float, 4> kRed = {1, 0, 0, 1};
constexpr std::array<float, 4> kGreen = {0, 1, 0, 1};
constexpr std::array<float, 4> kBlue = {0, 0, 1, 1};
constexpr std::array<float, 4> kWhite = {1, 1, 1, 1};

} // namespace

TEST_F(ParticleImageTest, QuadsFacingTheCameraTheirVelocityAndAFixedAxis)
{
    ASSERT_TRUE(mpHarness->ok());
    EmitterSetup camera(0, 0);
    // One unit is 128 pixels across but 64 down, so 0.3 by 0.6 is a square of 38.4 pixels before
    // any turning.
    camera.particles = {{-0.65f, 0.0f, 0.3f, 0.6f, kRed, 30.0f}};
    EmitterSetup velocity(0, 2);
    velocity.particles = {{0.0f, 0.0f, 0.3f, 0.6f, kGreen, 0.0f, {1, 1, 0}}};
    EmitterSetup axis(0, 5);
    axis.particles = {{0.65f, 0.0f, 0.3f, 0.6f, kBlue}};
    const Kiv::Testing::RgbaImage image = draw({{{camera, velocity, axis}}});
    // The centre of a quad stays covered however it is turned, so this checks colour and place: x
    // = -0.65 is column 44. The angles, and the blue quad, are left to the golden image.
    EXPECT_EQ(pixelOf(image, columnOf(-0.65f), rowOf(0.0f)), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixelOf(image, columnOf(0.0f), rowOf(0.0f)), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(match("quad_facings"), "");
}

TEST_F(ParticleImageTest, OctagonsRingsAndPoints)
{
    ASSERT_TRUE(mpHarness->ok());
    EmitterSetup octagon(7);
    octagon.particles = {{-0.6f, 0.0f, 0.4f, 0.8f, kRed}};
    EmitterSetup ring(8);
    ring.particles = {{0.0f, 0.0f, 0.4f, 0.8f, kGreen}};
    EmitterSetup points(2);
    // Five points rising from (0.45, -0.5) to (0.85, 0.5).
    for (int i = 0; i < 5; ++i)
        points.particles.push_back({0.45f + 0.1f * float(i), -0.5f + 0.25f * float(i), 1.0f, 1.0f, kWhite});
    const Kiv::Testing::RgbaImage image = draw({{{octagon, ring, points}}});
    EXPECT_EQ(pixelOf(image, columnOf(-0.6f), rowOf(0.0f)), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(match("octagons_rings_points"), "");
}

TEST_F(ParticleImageTest, ARibbonWithItsTailAndBeamsOfFourSegments)
{
    ASSERT_TRUE(mpHarness->ok());
    EmitterSetup ribbon(4);
    // Half-way from (-0.9, -0.6) to (-0.6, -0.2) puts the start of the tail at (-0.75, -0.4). The
    // births -0.5, -0.2 and -0.1 keep the points in order of age.
    ribbon.extraFlags = Emitter::kRibbonTail;
    // The oldest point half-way through its life: the tail starts half-way
    // to the second point.
    ribbon.particles = {{-0.9f, -0.6f, 0.1f, 0.1f, kRed, 0.0f, {0, 0, 0}, -0.5f, 1.0f},
                        {-0.6f, -0.2f, 0.1f, 0.1f, kRed, 0.0f, {0, 0, 0}, -0.2f, 1.0f},
                        {-0.3f, -0.6f, 0.1f, 0.1f, kRed, 0.0f, {0, 0, 0}, -0.1f, 1.0f}};
    EmitterSetup straight(5, 0, 0, 0, 4);
    // A beam needs a single particle as its source; the other end comes from beamTarget.
    straight.particles = {{0.0f, -0.8f, 0.02f, 0.12f, kGreen}};
    straight.beamTarget = {0.0f, 0.8f, 0.5f};
    EmitterSetup curved(6, 0, 0, 0, 4);
    curved.particles = {{0.3f, -0.8f, 0.05f, 0.05f, kBlue}};
    curved.beamTarget = {0.9f, 0.8f, 0.5f};
    curved.sourceTangent = {0.0f, 2.0f, 0.0f};
    curved.targetTangent = {0.0f, 2.0f, 0.0f};
    // The image is not sampled here; the golden comparison is the whole check.
    draw({{{ribbon, straight, curved}}});
    EXPECT_EQ(match("ribbon_and_beams"), "");
}

TEST_F(ParticleImageTest, BlendModesOverAGradient)
{
    ASSERT_TRUE(mpHarness->ok());
    // Eight grey bars from black to white under three half-transparent
    // bars of blend 0 (premultiplied), 1 (additive) and 2 (multiply).
    EmitterSetup ground(0);
    // Bars 0.25 wide at centres 0.25 apart meet edge to edge and fill the view from -1 to 1. Bar 4
    // is centred on x = 0.125 with grey 4/7.
    for (int i = 0; i < 8; ++i) {
        const float grey = float(i) / 7.0f;
        ground.particles.push_back({-0.875f + 0.25f * float(i), 0.0f, 0.25f, 2.0f, {grey, grey, grey, 1.0f}});
    }
    const std::array<float, 4> tint = {0.5f, 0.25f, 0.0f, 0.5f};
    // The ground goes in first, so that the tinted bars have it as their destination.
    std::vector<EmitterSetup> emitters{ground};
    for (uint32_t blend = 0; blend < 3; ++blend) {
        EmitterSetup bar(0, 0, blend);
        // The bars sit at y = -0.6, 0 and 0.6 and are 0.3 high, so they never overlap and each
        // blends with the ground alone.
        bar.particles = {{0.0f, -0.6f + 0.6f * float(blend), 2.0f, 0.3f, tint}};
        emitters.push_back(bar);
    }
    const Kiv::Testing::RgbaImage image = draw({{emitters}});
    // Over a black, a grey (4/7) and the white bar: src + dst (1 - a);
    // src a + dst; src dst, each to within a rounding step.
    struct Case {
        uint32_t blend;
        float x;
        std::array<int, 3> expected;
    };
    // For red over the grey bar: blend 0 gives 0.5 + 0.571 * 0.5 = 0.786, about 200; blend 1 gives
    // 0.5 * 0.5 + 0.571 = 0.821, about 210; blend 2 gives 0.5 * 0.571 = 0.286, about 73. Additive
    // over white saturates at 255.
    const Case cases[] = {
        {0, -0.875f, {128, 64, 0}}, {0, 0.125f, {201, 137, 73}}, {0, 0.875f, {255, 191, 128}},
        {1, -0.875f, {64, 32, 0}},  {1, 0.125f, {210, 178, 146}}, {1, 0.875f, {255, 255, 255}},
        {2, -0.875f, {0, 0, 0}},    {2, 0.125f, {73, 36, 0}},     {2, 0.875f, {128, 64, 0}},
    };
    for (const Case& c : cases) {
        const std::array<int, 3> actual = pixelOf(image, columnOf(c.x), rowOf(-0.6f + 0.6f * float(c.blend)));
        // Values such as 0.5 * 255 = 127.5 may round either way, hence the tolerance.
        EXPECT_TRUE(near(actual, c.expected))
            << "blend " << c.blend << " at x " << c.x << ": " << actual[0] << " " << actual[1] << " " << actual[2];
    }
    EXPECT_EQ(match("blend_modes"), "");
}

TEST_F(ParticleImageTest, WorldAndLocalSpaceUnderAnInstanceTurnedByFortyFiveDegrees)
{
    ASSERT_TRUE(mpHarness->ok());
    // Sine and cosine of 45 degrees are both 0.7071.
    const float c = std::sqrt(0.5f);
    // Turned 45 degrees about z, then moved left (world) and right (local).
    auto turned = [c](float x) {
        return std::array<float, 16>{c, c, 0, 0, -c, c, 0, 0, 0, 0, 1, 0, x, 0, 0, 1};
    };
    EmitterSetup world(0, 5, 0, 0);
    world.particles = {{-0.5f, 0.0f, 0.2f, 0.6f, kRed}};
    EmitterSetup local(0, 5, 0, 1);
    local.particles = {{0.0f, 0.0f, 0.2f, 0.6f, kGreen}};
    // The world matrix belongs to the instance, so each space needs its own. The red particle
    // carries its offset of -0.5 itself and its matrix moves nothing; the green one sits at the
    // local origin and is moved by the matrix to x = 0.5.
    InstanceSetup a{{world}, turned(0.0f)};
    InstanceSetup b{{local}, turned(0.5f)};
    draw({a, b});
    EXPECT_EQ(match("world_and_local"), "");
}

TEST_F(ParticleImageTest, AnInstanceThatCannotBeInvertedDrawsNothing)
{
    ASSERT_TRUE(mpHarness->ok());
    EmitterSetup quad(0);
    quad.particles = {{0.0f, 0.0f, 1.0f, 1.0f, kWhite}};
    // The zero 3x3 part makes the determinant 0, so no inverse exists.
    InstanceSetup singular{{quad}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}};
    // Four frames of the invertible quad fill every stream of the ring, so
    // the singular instance's runs lie where that quad's vertices were.
    for (uint32_t frame = 0; frame < ParticleGeometryEngine::kStreamCount; ++frame) {
        const Kiv::Testing::RgbaImage drawn = draw({{{quad}}});
        // Shows that each of these frames really drew a visible quad; otherwise the black image
        // expected below would prove little.
        EXPECT_EQ(pixelOf(drawn, kWidth / 2, kHeight / 2), (std::array<int, 3>{255, 255, 255})) << "invertible";
    }
    const Kiv::Testing::RgbaImage image = draw({singular});
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            ASSERT_EQ(pixelOf(image, x, y), (std::array<int, 3>{0, 0, 0})) << x << ", " << y;
    EXPECT_EQ(match("singular_instance"), "");
}
