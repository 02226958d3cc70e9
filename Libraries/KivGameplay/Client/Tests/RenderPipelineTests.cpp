// The pipeline base: the settings defaults, the draw-pass builder, the
// managed-target checks and the light volume meshes.
#include "KivGameplay/Client/Rendering/DeferredComposite.h"
#include "KivGameplay/Client/Rendering/GBuffer.h"
#include "KivGameplay/Client/Rendering/LightVolumeMeshes.h"
#include "KivGameplay/Client/Rendering/OpaquePartition.h"
#include "KivGameplay/Client/Rendering/RenderPipeline.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/FullscreenPass.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;

namespace {

// Collects the list's commands in the order they were recorded. The pointers are to the commands
// themselves, not to copies.
std::vector<R::RenderCommand*> recorded(R::CommandList& list)
{
    std::vector<R::RenderCommand*> out;
    for (R::RenderCommand* c = list.children().mpHead; c; c = c->next())
        out.push_back(c);
    return out;
}

// Only the base's own work; records nothing.
class BasePipeline : public G::RenderPipeline {
public:
    // No test in this file reads the kind back.
    int32_t kind() const override { return 7; }
    void render(R::CommandList&, const G::ViewRenderSettings&, R::PassTarget&, R::RenderCamera&, void*,
                float) override
    {
    }
};

// Gives each test its own frame and one empty command list to record into.
class RenderPipelineTests : public testing::Test {
protected:
    void SetUp() override { mpList = mFrame.newCommandList(false); }

    R::FrameArenas mArenas;
    R::FrameResultCache mCache;
    // Keeps the addresses of the two members above, so they must be declared before it and
    // destroyed after it.
    R::RenderFrame mFrame{&mArenas, &mCache, nullptr};
    R::CommandList* mpList = nullptr;
};

// Does nothing: the draw-pass test compares its address with the one stored in the task.
void hook(R::TargetTask*) {}

} // namespace

TEST(ViewRenderSettingsTests, InitWritesTheDefaultsOverAnyOldValue)
{
    G::ViewRenderSettings settings;
    // Fills every byte with a pattern that is none of the defaults, so a field that the init
    // leaves unwritten shows up as a mismatch. The cast to void* tells the compiler that
    // overwriting the object's raw bytes is meant.
    std::memset(static_cast<void*>(&settings), 0xa5, sizeof settings);
    G::initViewRenderSettings(settings);
    EXPECT_EQ(settings.mSsao, 0);
    EXPECT_EQ(settings.mAntiAliasing, 0);
    EXPECT_EQ(settings.mAntiAliasingHigh, 0);
    EXPECT_EQ(settings.mReflectiveMeshes, 0);
    EXPECT_EQ(settings.mShadows, 1);
    EXPECT_EQ(settings.mAsyncPipelineCompile, 0);
    EXPECT_EQ(settings.mSsaoParams.mColour, 0xff000000u);
    EXPECT_EQ(settings.mSsaoParams.mFirst, 1.0f);
    EXPECT_EQ(settings.mSsaoParams.mSecond, 1.0f);
    EXPECT_EQ(settings.mSsaoScale, 0.0f);
    EXPECT_EQ(settings.mpColourLut, nullptr);
    EXPECT_EQ(settings.mpColourGradingTarget, nullptr);
    EXPECT_EQ(settings.mShadowDistanceScale, 1.0f);
    // Copied into int vectors so that a failure prints numbers and not characters.
    EXPECT_EQ(std::vector<int>(settings.mClearColour, settings.mClearColour + 4), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(std::vector<int>(settings.mEnvironmentColour, settings.mEnvironmentColour + 4),
              (std::vector<int>{144, 144, 144, 255}));
    EXPECT_EQ(settings.mpPassBeginHook, nullptr);
    // Without a query callback runSceneQuery answers zero items, so settings fresh from the init
    // draw nothing from the scene.
    EXPECT_EQ(settings.mpSceneQuery, nullptr);
    EXPECT_EQ(settings.mpQueryUserData, nullptr);
    EXPECT_EQ(settings.mLightLayers, 1);
    EXPECT_EQ(settings.mpOcclusionFill, nullptr);
    EXPECT_EQ(settings.mpOcclusionResult, nullptr);
    EXPECT_EQ(settings.mCameraInsideTest, 0);
}

// Checks the size each stage asks for against the view. The SSAO size is the view times the scale,
// cut to whole pixels; the reflections and anti-aliasing use the full view whatever the scale; the
// half depth is an integer half that never falls below 1.
TEST(ManagedTargetSizeTests, EachStageWantsItsSizeOfTheView)
{
    struct Case {
        G::ManagedStage stage;
        uint32_t width, height;
        float scale;
        G::TargetSize wanted;
    };
    // A scale that is not a number compares false with everything, so it has to end up as no size,
    // like zero and negative scales.
    const float nan = std::nanf("");
    // Worked sizes: 885 x 0.5 is 442.5 and gives 442, and 411 x 0.5 is 205.5 and gives 205. For
    // the half depth 411 / 2 gives 205 and 3 / 2 gives 1, while 1 / 2 and 0 / 2 are both 0 and are
    // raised to 1.
    const Case cases[] = {
        {G::ManagedStage::Ssao, 886, 410, 0.5f, {443, 205}},
        {G::ManagedStage::Ssao, 885, 411, 0.5f, {442, 205}}, // truncated
        {G::ManagedStage::Ssao, 886, 410, 0.0f, {0, 0}},
        {G::ManagedStage::Ssao, 886, 410, -1.0f, {0, 0}},
        {G::ManagedStage::Ssao, 886, 410, nan, {0, 0}},
        {G::ManagedStage::Reflections, 886, 410, 0.5f, {886, 410}},
        {G::ManagedStage::AntiAliasing, 1, 2, 0.5f, {1, 2}},
        {G::ManagedStage::HalfDepth, 886, 411, 0.0f, {443, 205}},
        {G::ManagedStage::HalfDepth, 3, 4, 0.0f, {1, 2}},
        {G::ManagedStage::HalfDepth, 1, 0, 0.0f, {1, 1}},
    };
    for (const Case& c : cases) {
        const G::TargetSize got = G::wantedTargetSize(c.stage, c.width, c.height, c.scale);
        EXPECT_EQ(got, c.wanted) << int(c.stage) << " " << c.width << "x" << c.height << " scale " << c.scale
                                 << ": got " << got.mWidth << "x" << got.mHeight;
    }
}

// Records one draw pass per case into the same list and then checks each task against its case, so
// the task order has to match the case order.
TEST_F(RenderPipelineTests, DrawPassCarriesItsClearsDiscardsAndHook)
{
    G::ViewRenderSettings settings;
    G::initViewRenderSettings(settings);
    // The bytes become floats by division by 255: 51 gives 0.2, 102 gives 0.4, 255 gives 1.0. The
    // four values differ, so swapped channels would be noticed.
    settings.mClearColour[0] = 51;
    settings.mClearColour[1] = 102;
    settings.mClearColour[2] = 255;
    settings.mClearColour[3] = 0;
    settings.mpPassBeginHook = &hook;
    R::PassTarget target(0, 0, 64, 32);
    R::RenderCamera camera;
    // Made-up addresses. The builder may count and keep these pointers but must not read through
    // them.
    R::GeometryItem* sources[3] = {reinterpret_cast<R::GeometryItem*>(uintptr_t(0x10)),
                                   reinterpret_cast<R::GeometryItem*>(uintptr_t(0x20)),
                                   reinterpret_cast<R::GeometryItem*>(uintptr_t(0x30))};

    struct Case {
        uint32_t pass;
        uint32_t count;
        bool clear, discardDepth;
        uint32_t discardMask;
        bool clearStencil;
        uint32_t flags;
    };
    // One clear argument sets the colour and depth bits together; the stencil bit has an argument
    // of its own.
    const uint32_t kColourDepth = R::TargetTask::kClearColor | R::TargetTask::kClearDepth;
    // The four cases cover a clear with and without the stencil, and a depth discard with and
    // without a clear.
    const Case cases[] = {
        {4, 3, true, false, 2, true, kColourDepth | R::TargetTask::kClearStencil},
        {5, 2, false, false, 2, false, 0},
        {6, 1, true, true, 0, false, kColourDepth},
        {0, 3, false, true, 0, false, 0},
    };
    for (const Case& c : cases) {
        G::addDrawPass(*mpList, "pass", settings, c.pass, &target, &camera, sources, c.count, c.clear,
                       c.discardDepth, c.discardMask, c.clearStencil);
    }
    // An empty query adds nothing.
    G::addDrawPass(*mpList, "empty", settings, 6, &target, &camera, sources, 0, true, true, 0, false);

    const std::vector<R::RenderCommand*> tasks = recorded(*mpList);
    // Also proves that the empty call above recorded nothing, since it would have been a fifth
    // task.
    ASSERT_EQ(tasks.size(), std::size(cases));
    for (size_t i = 0; i < tasks.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        auto* task = dynamic_cast<R::RenderTask*>(tasks[i]);
        ASSERT_NE(task, nullptr);
        EXPECT_TRUE(task->sorted());
        EXPECT_EQ(task->itemCount(), c.count);
        EXPECT_EQ(task->pass(), R::getRenderPass(c.pass));
        EXPECT_EQ(task->mClearFlags, c.flags);
        EXPECT_EQ(task->mDepthDiscard, c.discardDepth ? 1 : 0);
        EXPECT_EQ(task->mDiscardMask, c.discardMask);
        EXPECT_EQ(task->mpBeginHook, &hook);
        // The clear values are checked just for the cases that clear.
        if (c.clear) {
            EXPECT_EQ(task->mClearDepth, 1.0f);
            EXPECT_FLOAT_EQ(task->mClearColor[0], 0.2f);
            EXPECT_FLOAT_EQ(task->mClearColor[1], 0.4f);
            EXPECT_FLOAT_EQ(task->mClearColor[2], 1.0f);
            EXPECT_FLOAT_EQ(task->mClearColor[3], 0.0f);
        }
        if (c.clearStencil) {
            EXPECT_EQ(task->clearStencilValue(), 0);
        }
        // The task is a copy in the frame with its own target and camera.
        EXPECT_NE(task->mpTarget, &target);
        ASSERT_NE(task->mpTarget, nullptr);
        EXPECT_EQ(task->mpTarget->mViewport[2], 64);
    }
}

TEST_F(RenderPipelineTests, EnvironmentColourTaskHoldsTheColourAndLuminance)
{
    const uint8_t colour[4] = {144, 144, 144, 255};
    // Another made-up address; the task has to hand it back unchanged, and nothing reads through
    // it.
    auto* luminance = reinterpret_cast<R::ResourceObject*>(uintptr_t(0x40));
    // The luminance is optional, and null is kept as null.
    G::addEnvironmentColour(*mpList, colour, nullptr);
    G::addEnvironmentColour(*mpList, colour, luminance);
    const std::vector<R::RenderCommand*> tasks = recorded(*mpList);
    ASSERT_EQ(tasks.size(), 2u);
    auto* first = dynamic_cast<G::EnvironmentColourTask*>(tasks[0]);
    auto* second = dynamic_cast<G::EnvironmentColourTask*>(tasks[1]);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->mPayload == (G::EnvironmentColourPayload{{144, 144, 144, 255}, nullptr}));
    EXPECT_EQ(second->mPayload.mpLuminance, luminance);
    float floats[3];
    // Converts the byte colour to floats on request; the payload itself keeps the bytes.
    first->colourFloats(floats);
    EXPECT_FLOAT_EQ(floats[0], 144.0f / 255.0f);
}

// The first check of each stage re-creates its targets and skips the stage;
// once the task has run on the render thread the next check passes; after
// a resize the stage is skipped once more and then runs at the new size.
TEST_F(RenderPipelineTests, TargetChecksRecreateOnFirstUseAndAfterAResize)
{
    // Declared before the output and the pipeline, so it outlives them both.
    Kiv::Testing::RecordingBackend backend;
    R::OffscreenTarget output;
    ASSERT_TRUE(output.create(886, 410, 1, true, 0));
    BasePipeline pipeline;
    pipeline.init(output.mpTarget);
    ASSERT_EQ(pipeline.mViewWidth, 886u);
    ASSERT_EQ(pipeline.mViewHeight, 410u);

    // One stage with the first and the last of its targets, enough to see that the whole set was
    // made at the right size.
    struct Stage {
        G::ManagedStage stage;
        const R::OffscreenTarget* first;
        const R::OffscreenTarget* last;
    };
    // Anti-aliasing has a single target, so it stands for both ends.
    const Stage stages[] = {
        {G::ManagedStage::Ssao, &pipeline.mSsaoTargets.mFirst, &pipeline.mSsaoTargets.mPair.mSecond},
        {G::ManagedStage::Reflections, &pipeline.mReflectionTargets.mFirst, &pipeline.mReflectionTargets.mSecond},
        {G::ManagedStage::AntiAliasing, &pipeline.mAaTarget, &pipeline.mAaTarget},
        {G::ManagedStage::HalfDepth, &pipeline.mHalfDepthTargets[0], &pipeline.mHalfDepthTargets[1]},
    };
    // Plays one frame: checks the four stages into a new list, then runs what they recorded. The
    // tasks run after the last check, so no stage can see targets made in the same round. Returns
    // the number of tasks and leaves each check's answer in passed.
    const auto runChecks = [&](std::vector<bool>& passed) {
        passed.clear();
        R::CommandList* list = mFrame.newCommandList(false);
        for (const Stage& s : stages)
            passed.push_back(pipeline.checkManagedTargets(*list, s.stage, 0.5f, output.mpDepth));
        const std::vector<R::RenderCommand*> tasks = recorded(*list);
        for (R::RenderCommand* task : tasks)
            task->execute();
        return tasks.size();
    };

    std::vector<bool> passed;
    // First use: one re-create task per stage, and each stage is told to skip.
    EXPECT_EQ(runChecks(passed), 4u);
    EXPECT_EQ(passed, (std::vector<bool>{false, false, false, false}));
    // The targets now fit, so nothing is recorded and each stage may run.
    EXPECT_EQ(runChecks(passed), 0u);
    EXPECT_EQ(passed, (std::vector<bool>{true, true, true, true}));
    // 886 x 0.5 for the SSAO width, and 410 / 2 for the half depth's height below.
    EXPECT_EQ(stages[0].first->getWidth(), 443u);
    EXPECT_EQ(stages[3].last->getHeight(), 205u);
    // The reflection target has no depth of its own: it uses the texture that was passed to the
    // check.
    EXPECT_EQ(pipeline.mReflectionTargets.mFirst.mpTarget->getDepthTexture(), output.mpDepth);

    output.destroy();
    ASSERT_TRUE(output.create(640, 360, 1, true, 0));
    // The pipeline takes the view size from init(), so it has to be called again for the new
    // output. The old managed targets stay until the next check finds that their size is wrong.
    pipeline.init(output.mpTarget);
    EXPECT_EQ(runChecks(passed), 4u);
    EXPECT_EQ(passed, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(runChecks(passed), 0u);
    EXPECT_EQ(passed, (std::vector<bool>{true, true, true, true}));
    // At a view width of 640 these are 640 x 0.5, the full width twice, and 640 / 2.
    const std::vector<uint32_t> sizes = {stages[0].first->getWidth(), stages[1].first->getWidth(),
                                         stages[2].first->getWidth(), stages[3].first->getWidth()};
    EXPECT_EQ(sizes, (std::vector<uint32_t>{320, 640, 640, 320}));

    // Nothing to make at a zero SSAO scale: skipped without a task.
    R::CommandList* list = mFrame.newCommandList(false);
    // Answers false like a first use, but with nothing recorded: no later frame will find targets
    // at this scale.
    EXPECT_FALSE(pipeline.checkManagedTargets(*list, G::ManagedStage::Ssao, 0.0f, nullptr));
    EXPECT_TRUE(recorded(*list).empty());

    // Release frees the optional stages' targets; a second release is harmless.
    pipeline.release();
    pipeline.release();
    EXPECT_EQ(pipeline.mSsaoTargets.mFirst.mpTarget, nullptr);
    EXPECT_EQ(pipeline.mReflectionTargets.mSecond.mpTarget, nullptr);
    EXPECT_EQ(pipeline.mHalfDepthTargets[1].mpTarget, nullptr);
}

TEST(RenderPipelineBaseTests, InitWithoutOutputAndTheFullLightQueryFlag)
{
    BasePipeline pipeline;
    // A null output is allowed and gives a view of zero size.
    pipeline.init(nullptr);
    EXPECT_EQ(pipeline.mViewWidth, 0u);
    EXPECT_FALSE(pipeline.hasDeferredLighting());
    EXPECT_EQ(pipeline.mFullLightQuery, 0);
    // The flag is 0 after init and becomes 1 on request.
    pipeline.requestFullLightQuery();
    EXPECT_EQ(pipeline.mFullLightQuery, 1);
}

namespace {

// Doubles, so that the checks add little rounding of their own to the float vertices.
struct Vec3 {
    double x, y, z;
};
Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// The right-handed cross product. For a triangle a, b, c the product of b - a and c - a points to
// the side from which the corners run counter-clockwise.
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A triangle list without indices: three floats per vertex and three vertices per triangle, so
// triangle t starts at float t * 9. The centre is a point inside the mesh, used to tell outwards
// from inwards.
struct Mesh {
    const char* name;
    std::vector<float> vertices;
    uint32_t count;
    Vec3 centre;
};

// Builds the three light volumes. The vertex counts are written out as numbers, so a changed
// constant fails the size check in the test. They make 12 triangles for the box, 14 for the cone
// and 20 for the sphere.
std::vector<Mesh> volumeMeshes()
{
    float box[G::kBoxVolumeVertices * 3];
    float cone[G::kConeVolumeVertices * 3];
    float sphere[G::kSphereVolumeVertices * 3];
    G::buildBoxVolume(box);
    G::buildConeVolume(cone);
    G::buildSphereVolume(sphere);
    // The cone's centre of volume lies on its axis, a quarter of the way
    // from the base.
    return {{"box", {std::begin(box), std::end(box)}, 36, {0, 0, 0}},
            {"cone", {std::begin(cone), std::end(cone)}, 42, {0, 0, -0.75}},
            {"sphere", {std::begin(sphere), std::end(sphere)}, 60, {0, 0, 0}}};
}

} // namespace

TEST(LightVolumeMeshTests, EveryTriangleFacesOutwardsAndTheMeshIsClosed)
{
    // The test of direction from one inner point works because the three shapes are convex: seen
    // from inside, each face has to point away.
    for (const Mesh& mesh : volumeMeshes()) {
        SCOPED_TRACE(mesh.name);
        ASSERT_EQ(mesh.vertices.size(), mesh.count * 3);
        double signedVolume = 0.0;
        for (uint32_t t = 0; t < mesh.count / 3; ++t) {
            const float* v = &mesh.vertices[t * 9];
            const Vec3 a{v[0], v[1], v[2]}, b{v[3], v[4], v[5]}, c{v[6], v[7], v[8]};
            // Left at its natural length, twice the triangle's area, because the sign is what
            // counts. A triangle with no area gives zero and fails the check below.
            const Vec3 normal = cross(sub(b, a), sub(c, a));
            // From the inner point to the middle of the face.
            const Vec3 toFace = sub(Vec3{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3},
                                    mesh.centre);
            EXPECT_GT(dot(normal, toFace), 1e-6) << "triangle " << t;
            // Adds the signed volume of the tetrahedron between the face and the origin. The
            // cone's side triangles add nothing, as their apex is the origin; its base gives the
            // whole volume, about 3.42 x 1 / 3 = 1.14.
            signedVolume += dot(a, cross(b, c)) / 6.0;
        }
        // A closed, consistently wound surface encloses a positive volume.
        EXPECT_GT(signedVolume, 0.0);
    }
}

// A light volume has to cover the full reach of its light, so no face may cut into the unit
// sphere, although the mesh is made of flat triangles.
TEST(LightVolumeMeshTests, SphereEnclosesTheUnitSphere)
{
    float sphere[G::kSphereVolumeVertices * 3];
    G::buildSphereVolume(sphere);
    for (uint32_t t = 0; t < 20; ++t) {
        const float* v = &sphere[t * 9];
        const Vec3 a{v[0], v[1], v[2]}, b{v[3], v[4], v[5]}, c{v[6], v[7], v[8]};
        const Vec3 n = cross(sub(b, a), sub(c, a));
        // The distance from the origin to the face's plane. For a regular icosahedron it is about
        // 0.7947 of the corner distance, so corners at 1.26 put the faces at about 1.001, just
        // outside the sphere.
        const double distance = dot(n, a) / std::sqrt(dot(n, n));
        EXPECT_GE(distance, 1.0) << "face " << t;
    }
    // The poles and the lower ring's first corner, turned 36 degrees.
    std::vector<Vec3> wanted = {{0, 0, 1.26}, {0, 0, -1.26}, {1.126978 * std::cos(M_PI / 5), 1.126978 * std::sin(M_PI / 5), -0.563489}};
    // Each wanted corner must be among the 60 vertices; the scan stops at the first match. The
    // ring corner lies at the same distance as the poles: 1.126978 and 0.563489 combine to 1.26.
    // The tolerance covers float storage and the six written digits.
    for (const Vec3& w : wanted) {
        bool found = false;
        for (uint32_t i = 0; i < 60 && !found; ++i)
            found = std::fabs(sphere[i * 3] - w.x) < 1e-5 && std::fabs(sphere[i * 3 + 1] - w.y) < 1e-5 &&
                    std::fabs(sphere[i * 3 + 2] - w.z) < 1e-5;
        EXPECT_TRUE(found) << w.x << " " << w.y << " " << w.z;
    }
}

TEST(LightVolumeMeshTests, ConeBaseIsTheOctagonOfCircumradiusOnePointOne)
{
    float cone[G::kConeVolumeVertices * 3];
    G::buildConeVolume(cone);
    // 1.1 times the cosine of 45 degrees, the x and y of the diagonal corners.
    const double d = 0.777817;
    const Vec3 corners[8] = {{1.1, 0, -1}, {d, d, -1}, {0, 1.1, -1}, {-d, d, -1},
                             {-1.1, 0, -1}, {-d, -d, -1}, {0, -1.1, -1}, {d, -d, -1}};
    for (const Vec3& corner : corners) {
        // Counts how often the corner appears in the triangle list. The base height is compared
        // exactly, as -1 has an exact float value, while x and y get a tolerance.
        uint32_t uses = 0;
        for (uint32_t i = 0; i < 42; ++i) {
            if (std::fabs(cone[i * 3] - corner.x) < 1e-6 && std::fabs(cone[i * 3 + 1] - corner.y) < 1e-6 &&
                cone[i * 3 + 2] == -1.0f)
                ++uses;
        }
        // Two side triangles and at least one cap triangle touch each corner.
        EXPECT_GE(uses, 3u) << corner.x << " " << corner.y;
    }
    // Each of the eight side triangles has the apex at the origin once, and the cap triangles do
    // not touch it. That leaves 14 - 8 = 6 triangles, just what an octagon needs.
    uint32_t apexUses = 0;
    for (uint32_t i = 0; i < 42; ++i)
        apexUses += cone[i * 3] == 0.0f && cone[i * 3 + 1] == 0.0f && cone[i * 3 + 2] == 0.0f;
    EXPECT_EQ(apexUses, 8u);
}

namespace {

// Answers the binding each of its items was given.
class BindingEngine : public R::FrameListener {
public:
    // Nothing is drawn in the partition test, so this stays empty.
    void addDraw(R::RenderFrame*, R::RenderPass*, R::RenderTask*, void*, R::DrawList*) override {}
    // An item that was never entered in the map has no binding, which is the first case of the
    // partition test.
    const R::MeshBinding* meshBinding(const R::GeometryItem* item) const override
    {
        const auto found = mBindings.find(item);
        return found == mBindings.end() ? nullptr : found->second;
    }
    // Points at the test's own bindings and does not own them.
    std::map<const R::GeometryItem*, const R::MeshBinding*> mBindings;
};

// Writes `wanted` copies of one source, whatever the capacity.
uint32_t greedyQuery(R::GeometryItem** out, uint32_t capacity, uint32_t, void*, uint32_t, void* userData)
{
    const uint32_t wanted = *static_cast<uint32_t*>(userData);
    // Static, because the caller keeps the pointer after this call has returned.
    static R::GeometryItem item;
    for (uint32_t i = 0; i < wanted && i < capacity; ++i)
        out[i] = &item;
    // The writing stops at the capacity but the answer does not: 9000 wanted with room for 8 fills
    // 8 entries and returns 9000.
    return wanted;
}

} // namespace

// Checks the choice for single items with drawsInGBuffer and then for the whole list with
// partitionOpaques. An item goes deferred when its mesh data is there and no material lacks a
// program in the G-buffer slot; in doubt it is drawn forward.
TEST(OpaquePartitionTests, OnlyMeshesWhoseEveryMaterialHasTheGBufferPassGoDeferred)
{
    constexpr uint8_t kGBuffer = 5;
    // A made-up address: a program counts as present when its slot is not null, and nothing here
    // runs it.
    auto* program = reinterpret_cast<R::ShaderProgram*>(uintptr_t(0x100));
    R::ShaderRecord withPass;
    withPass.mpPrograms[kGBuffer] = program;
    R::ShaderRecord forwardOnly;
    forwardOnly.mpPrograms[0] = program;
    R::ShaderHandle gBufferMaterial;
    gBufferMaterial.mpRecord = &withPass;
    R::ShaderHandle forwardMaterial;
    forwardMaterial.mpRecord = &forwardOnly;

    // The three flags are the links from an item to its mesh: binding, entry, data. A link can
    // exist only if the one before it does.
    struct Case {
        const char* name;
        bool hasBinding, hasEntry, hasData;
        std::vector<R::ShaderHandle*> materials;
        bool deferred;
    };
    // A mesh without sub-meshes goes deferred, as it has no material that could lack the pass. One
    // unsuitable or unresolved material is enough to send the whole item forward.
    const std::vector<Case> cases = {
        {"no binding", false, false, false, {}, false},
        {"binding without mesh", true, false, false, {}, false},
        {"mesh without data yet", true, true, false, {}, false},
        {"no sub-meshes", true, true, true, {}, true},
        {"two G-buffer materials", true, true, true, {&gBufferMaterial, &gBufferMaterial}, true},
        {"one sub-mesh without the pass", true, true, true, {&gBufferMaterial, &forwardMaterial}, false},
        {"material not resolved yet", true, true, true, {&gBufferMaterial, nullptr}, false},
    };

    // The vectors below get their full size at once, so the addresses taken in the loop stay
    // valid.
    BindingEngine engine;
    std::vector<R::GeometryItem> items(cases.size());
    std::vector<R::MeshBinding> bindings(cases.size());
    std::vector<R::MeshEntry> entries(cases.size());
    std::vector<R::MeshData> data(cases.size());
    std::vector<std::vector<R::SubMesh>> subMeshes(cases.size());
    std::vector<R::GeometryItem*> sources;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The item is asked for its binding through its engine, so the lookup ends in the map
        // above.
        items[i].mpEngine = &engine;
        sources.push_back(&items[i]);
        // Each of these exits leaves the remaining links null, which is the state the case
        // describes.
        if (!c.hasBinding)
            continue;
        engine.mBindings[&items[i]] = &bindings[i];
        if (!c.hasEntry)
            continue;
        bindings[i].mpEntry = &entries[i];
        if (!c.hasData)
            continue;
        entries[i].mpData = &data[i];
        // Sized before the loop links its elements by address; growing it afterwards would leave
        // the links dangling.
        subMeshes[i].resize(c.materials.size());
        for (size_t k = 0; k < c.materials.size(); ++k) {
            subMeshes[i][k].mpMaterial = c.materials[k];
            // The sub-meshes form a chain that ends in null.
            subMeshes[i][k].mpNext = k + 1 < c.materials.size() ? &subMeshes[i][k + 1] : nullptr;
        }
        data[i].mpFirstSubMesh = subMeshes[i].empty() ? nullptr : &subMeshes[i][0];
    }

    std::vector<R::GeometryItem*> wantedDeferred, wantedForward;
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(G::drawsInGBuffer(sources[i], kGBuffer), cases[i].deferred) << cases[i].name;
        (cases[i].deferred ? wantedDeferred : wantedForward).push_back(sources[i]);
    }
    // Each output has room for the whole input, since all the items could fall on one side. The
    // counts returned then cut both lists to length.
    std::vector<R::GeometryItem*> deferred(sources.size()), forward(sources.size());
    const G::OpaquePartition split =
        G::partitionOpaques(sources.data(), uint32_t(sources.size()), kGBuffer, deferred.data(), forward.data());
    deferred.resize(split.mDeferredCount);
    forward.resize(split.mForwardCount);
    // Both lists keep the query order.
    EXPECT_EQ(deferred, wantedDeferred);
    EXPECT_EQ(forward, wantedForward);
    // Done while the entries still exist: they are declared after the bindings and so are
    // destroyed before them.
    for (R::MeshBinding& binding : bindings)
        binding.clear();
}

TEST(SceneQueryTests, AnAnswerAboveTheCapacityIsCutToIt)
{
    G::ViewRenderSettings settings;
    G::initViewRenderSettings(settings);
    R::GeometryItem* out[8] = {};
    // The init leaves no query callback, which counts as an empty scene.
    EXPECT_EQ(G::runSceneQuery(settings, out, 8, G::kScenePassOpaque, nullptr, 0), 0u);

    uint32_t wanted = 5;
    settings.mpSceneQuery = &greedyQuery;
    settings.mpQueryUserData = &wanted;
    // An answer within the capacity is passed on as it is.
    EXPECT_EQ(G::runSceneQuery(settings, out, 8, G::kScenePassOpaque, nullptr, 0), 5u);

    // Starts to listen before the call that is expected to log.
    Kiv::Testing::LogCapture log;
    wanted = 9000;
    EXPECT_EQ(G::runSceneQuery(settings, out, 8, G::kScenePassEffects, nullptr, 0), 8u);
    EXPECT_TRUE(log.contains("answered 9000 of 8"));

    // A query that claims more than it wrote leaves no null source behind.
    R::GeometryItem* sparse[8] = {};
    wanted = 2;
    // Writes two items but claims 2 + 50 = 52. Cutting that to the capacity would still give 8,
    // with six null entries, so the count has to end at the last item written.
    settings.mpSceneQuery = [](R::GeometryItem** out, uint32_t, uint32_t, void*, uint32_t, void* userData) {
        static R::GeometryItem item;
        out[0] = &item;
        out[1] = &item;
        return *static_cast<uint32_t*>(userData) + 50;
    };
    EXPECT_EQ(G::runSceneQuery(settings, sparse, 8, G::kScenePassOpaque, nullptr, 0), 2u);
}

// The G-buffer over outputs whose depth has or lacks a stencil part, and of
// zero size.
TEST(GBufferTests, AttachmentsFollowTheOutput)
{
    Kiv::Testing::RecordingBackend backend;
    // An output to build over, with what the G-buffer should make of it.
    struct Case {
        const char* name;
        uint32_t width, height;
        uint32_t depthFormat; // 0: the output has no depth texture
        bool ownStencil;
        uint32_t wantedWidth, wantedHeight;
    };
    // The G-buffer makes a stencil of its own when the output's depth brings none, or when there
    // is no depth at all. A zero size is raised to 1x1.
    const Case cases[] = {
        {"float depth", 512, 256, 21, true, 512, 256},
        {"combined depth-stencil", 512, 256, 36, false, 512, 256},
        {"packed depth-stencil", 64, 32, 6, false, 64, 32},
        {"no depth", 64, 32, 0, true, 64, 32},
        {"zero size", 0, 0, 21, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        R::Texture depth = {};
        R::RenderTarget output = {};
        output.construct();
        output.setSize(c.width, c.height);
        // Without this step the output has no depth texture, and the G-buffer is expected to have
        // none either.
        if (c.depthFormat) {
            depth.construct();
            depth.create(nullptr, 0, c.width, c.height, 1, c.depthFormat, 0, 0);
            output.setDepthTexture(&depth);
        }
        G::GBuffer gBuffer;
        ASSERT_TRUE(gBuffer.create(&output));
        EXPECT_EQ(gBuffer.mTarget.getWidth(), c.wantedWidth);
        EXPECT_EQ(gBuffer.mTarget.getHeight(), c.wantedHeight);
        const uint32_t formats[5] = {32, 32, 1, 1, 29};
        // The first two colours lack the 8 that the other three carry: 68 against 76.
        const uint32_t flags[5] = {4 + 64, 4 + 64, 4 + 8 + 64, 4 + 8 + 64, 4 + 8 + 64};
        for (uint32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(gBuffer.mColours[i].getFormat(), formats[i]) << i;
            EXPECT_EQ(gBuffer.mColours[i].mFlags, flags[i]) << i;
            EXPECT_EQ(gBuffer.mColours[i].getWidth(), c.wantedWidth) << i;
            EXPECT_EQ(gBuffer.mTarget.getColorTexture(i), &gBuffer.mColours[i]) << i;
        }
        // The output's depth texture is shared and not copied, so the pointers are equal.
        EXPECT_EQ(gBuffer.mTarget.getDepthTexture(), c.depthFormat ? &depth : nullptr);
        EXPECT_EQ(gBuffer.hasOwnStencil(), c.ownStencil);
        EXPECT_EQ(gBuffer.mTarget.mpStencil, c.ownStencil ? &gBuffer.mStencil : nullptr);
        if (c.ownStencil) {
            EXPECT_EQ(gBuffer.mStencil.getFormat(), 22u);
            EXPECT_EQ(gBuffer.mStencil.mFlags, 4u + 8u + 64u);
        }
        // Released before the output and the depth texture it refers to. The second call shows
        // that releasing twice does no harm.
        gBuffer.release();
        gBuffer.release();
        EXPECT_FALSE(gBuffer.isMade());
        output.reset();
        output.destroy();
    }
}

// Tries the three incomplete set-ups: neither back end nor output, a back end alone, and an output
// alone. Each has to fail and leave nothing made.
TEST(GBufferTests, NothingIsMadeWithoutABackEndOrOutput)
{
    G::GBuffer gBuffer;
    EXPECT_FALSE(gBuffer.create(nullptr));
    {
        // Lives to the end of this block, so the last attempt below again has no back end.
        Kiv::Testing::RecordingBackend backend;
        EXPECT_FALSE(gBuffer.create(nullptr));
    }
    R::RenderTarget output = {};
    EXPECT_FALSE(gBuffer.create(&output));
    // Allowed on a G-buffer that was never made.
    gBuffer.release();
    EXPECT_FALSE(gBuffer.isMade());
}

TEST_F(RenderPipelineTests, CompositeDrawsLightAccumIntoTheOutput)
{
    Kiv::Testing::RecordingBackend backend;
    R::OffscreenTarget output;
    ASSERT_TRUE(output.create(320, 160, 1, true, 0));
    // Needed for its address alone: the tasks are recorded and inspected but not run.
    R::Texture lightAccum = {};
    // Records the plain composite first and the discarding one second, which the last check of the
    // loop below relies on.
    for (const bool discard : {false, true}) {
        G::addComposite(&lightAccum, *mpList, output.mpTarget, discard);
    }
    const std::vector<R::RenderCommand*> tasks = recorded(*mpList);
    ASSERT_EQ(tasks.size(), 2u);
    for (size_t i = 0; i < tasks.size(); ++i) {
        auto* pass = dynamic_cast<R::FullscreenPassTask*>(tasks[i]);
        ASSERT_NE(pass, nullptr);
        EXPECT_EQ(pass->mProgram, 67u);
        EXPECT_EQ(pass->mpTarget, output.mpTarget);
        // The pass takes its size from the output; no size is passed in.
        EXPECT_EQ(pass->mWidth, 320u);
        EXPECT_EQ(pass->mpTextures[0], &lightAccum);
        // Compared with the front end's own answer and not with a fixed value.
        EXPECT_EQ(pass->mFlip, R::flipByKind());
        EXPECT_EQ(pass->mStateWords[0], R::kPostStateCopy.mFirst);
        EXPECT_EQ(pass->mStateWords[1], R::kPostStateCopy.mSecond);
        EXPECT_EQ(pass->mDiscardDepth, i == 1 ? 1 : 0);
    }
}
