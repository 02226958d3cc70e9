// The screen-effect recipes drawn on the device: numeric checks of blur,
// downsampling, grading and depth linearisation read back from their
// targets, and image goldens of occlusion, reflections, edge smoothing and
// the view effect over one fixed G-buffer.
#include "KivBase/Math/ColorCube.h"
#include "KivBase/Math/HalfFloat.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalTypes.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Platform::MTLRegionMake2D;

// 128 x 96 is 4:3, the aspect that perspective() has built in as its factor 0.75. The size also
// fixes the back buffer and the goldens, so a change here touches all three.
constexpr uint32_t kWidth = 128;
constexpr uint32_t kHeight = 96;
constexpr uint32_t kFormatR32Float = 28;
constexpr uint32_t kFormatRgba16Float = 32;

// Undoes makeTexture in steps: release and destroy come before the memory is freed. A unique_ptr
// skips its deleter when it holds null, so tests that leave the fixture's textures unset need no
// check here.
struct TextureDeleter {
    void operator()(Texture* texture) const
    {
        texture->release();
        texture->destroy();
        delete texture;
    }
};
using TexturePointer = std::unique_ptr<Texture, TextureDeleter>;

// The length is in bytes, whatever the element type behind data. The texture has one level and
// starts with common filter and address settings; callers that need others set them afterwards.
TexturePointer makeTexture(uint32_t width, uint32_t height, uint32_t format, const void* data, size_t length)
{
    TexturePointer texture(new Texture());
    texture->construct();
    texture->create(static_cast<const uint8_t*>(data), length, width, height, 1, format, 0, 0);
    texture->setFilters(1, 1, 0);
    texture->setAddressModes(0, 0, 0);
    return texture;
}

// Reads level 0 as tightly packed rows. bytesPerPixel must match the texture's format, since it
// sets both the row stride and the buffer size.
std::vector<uint8_t> readBytes(const Texture* texture, uint32_t bytesPerPixel)
{
    const uint32_t width = texture->getWidth();
    const uint32_t height = texture->getHeight();
    std::vector<uint8_t> bytes(size_t(width) * height * bytesPerPixel);
    texture->mpTexture->getBytes(bytes.data(), width * bytesPerPixel, MTLRegionMake2D(0, 0, width, height), 0);
    return bytes;
}

// For formats with one 32-bit float per pixel only; the result has one value per pixel, row by
// row. The bytes are copied rather than cast, which keeps clear of aliasing rules.
std::vector<float> readFloats(const Texture* texture)
{
    const std::vector<uint8_t> bytes = readBytes(texture, 4);
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), bytes.size());
    return values;
}

// Mean of one channel of RGBA8 pixels, 0 to 1.
double channelMean(const std::vector<uint8_t>& rgba, uint32_t channel)
{
    double sum = 0.0;
    for (size_t i = channel; i < rgba.size(); i += 4)
        sum += rgba[i];
    // The number of pixels is a quarter of the bytes: values 0 and 255 in two pixels give 255 / 2
    // / 255 = 0.5. An empty vector would give NaN.
    return sum / double(rgba.size() / 4) / 255.0;
}

// A perspective projection (columns) of vertical field 60 degrees, aspect
// 4:3, near 0.5, far 20, device depth 0 to 1.
Kiv::Math::Matrix4 perspective()
{
    // 0.5236 radians are 30 degrees, half the vertical field, so f is about 1.732.
    const float f = 1.0f / std::tan(0.5236f);
    const float nearZ = 0.5f;
    const float farZ = 20.0f;
    Kiv::Math::Matrix4 m = {};
    m.m[0] = f * 0.75f;
    m.m[5] = f;
    // With m[14] this maps the near plane to 0 and the far plane to 1. m[10] is about -1.0256 and
    // m[14] about -0.5128: at z = -0.5 the sum is 0, at z = -20 it is 20, which divided by w = 20
    // gives 1.
    m.m[10] = farZ / (nearZ - farZ);
    m.m[11] = -1.0f;
    m.m[14] = nearZ * farZ / (nearZ - farZ);
    return m;
}

class PostProcessGoldenTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mHarness.ok()); }

    // Records with the function into a new list, runs the frame and waits.
    void run(const std::function<void(CommandList&)>& record)
    {
        mHarness.beginFrame();
        CommandList* list = mFrame.newCommandList(false);
        record(*list);
        mFrame.submit();
        mHarness.endFrame();
        // The tests read targets back on the CPU right after run returns, and the targets are
        // often locals of the test. Without the wait the device could still be drawing into them.
        mHarness.waitIdle();
    }

    static void copy(CommandList& list, Texture* source, RenderTarget* target, uint32_t width, uint32_t height)
    {
        FullscreenPassTask task;
        task.init(target);
        // A null target means the back buffer, which gives the task no target to take a size from.
        // Callers with a target pass 0, 0, which is ignored.
        if (!target)
            task.setSize(width, height);
        task.setProgram(kPostProgramCopy);
        task.setRenderState(kPostStateCopy);
        task.setInput(0, source);
        RenderFrame::addTask(list, task, false);
    }

    // Shows the texture on the back buffer and compares with the golden.
    void expectGolden(Texture* texture, const char* name)
    {
        // The texture is drawn in a frame of its own, after the one that produced it has finished.
        // matchPresented returns text, so on a mismatch the test prints it against the empty
        // string.
        run([&](CommandList& list) { copy(list, texture, nullptr, kWidth, kHeight); });
        EXPECT_EQ(mHarness.matchPresented(std::string("post/") + name), "");
    }

    // The fixture G-buffer: a floor seen from above at an angle with a box
    // standing on it. View space looks down -z; depth, view-space normals
    // (stored n / 2 + 1/2) and a colour pattern.
    void makeGBuffer()
    {
        // Traces one ray per pixel against the floor and the box and stores what it hits as depth,
        // normal, colour and reflectivity. Tests that use mpDepth, mpNormals, mpColours, mMask or
        // mProjection must call this first.
        const Kiv::Math::Matrix4 projection = perspective();
        Kiv::Math::Matrix4 inverse;
        Kiv::Math::Matrix4::inverse(inverse, projection);
        std::vector<float> depth(size_t(kWidth) * kHeight);
        std::vector<uint16_t> normals(depth.size() * 4); // signed, half floats, as the G-buffer holds them
        std::vector<uint8_t> colours(depth.size() * 4);
        mMask.assign(depth.size() * 4, 0);
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                // Pixel centres, hence the half: x = 0 gives about -0.992. The y axis is flipped
                // because row 0 is the top of the image.
                const float nx = (float(x) + 0.5f) / kWidth * 2.0f - 1.0f;
                const float ny = 1.0f - (float(y) + 0.5f) / kHeight * 2.0f;
                // The ray through the pixel (z = -1 plane).
                const float rx = nx / projection.m[0];
                const float ry = ny / projection.m[5];
                // Floor: the plane y + 0.3 z + 1 = 0 rising away from the eye,
                // up to 30 units; the box: its front face z = -4 for |x| < 0.8,
                // standing 0.9 high on the floor.
                float t = 30.0f;
                float n[3] = {0, 0, 1};
                if (ry < 0.3f) {
                    // The ray reaches (rx t, ry t, -t); put into the plane this gives t = 1 / (0.3
                    // - ry), so ry = -0.2 hits the floor at 2. At ry = 0.3 and above the ray does
                    // not meet the floor, and the branch keeps the division away from zero.
                    t = std::min(30.0f, 1.0f / (0.3f - ry));
                    const float length = std::sqrt(1.0f + 0.09f);
                    n[0] = 0;
                    n[1] = 1.0f / length;
                    n[2] = 0.3f / length;
                }
                const float tBox = 4.0f;
                // At a distance of 4 the floor is at y = -1 + 0.3 * 4 = 0.2, which is where the
                // box begins; 0.2 + 0.9 gives its top at 1.1. Moving the box means working out
                // both bounds again.
                const bool onBox = std::fabs(rx * tBox) < 0.8f && ry * tBox > 0.2f && ry * tBox < 1.1f;
                if (onBox && tBox < t) {
                    t = tBox;
                    n[0] = 0;
                    n[1] = 0;
                    n[2] = 1;
                }
                const float viewZ = -t;
                const float clipZ = projection.m[10] * viewZ + projection.m[14];
                const float clipW = -viewZ;
                const size_t i = size_t(y) * kWidth + x;
                // Rays that hit nothing get exactly 1, the far depth. The box face at distance 4
                // gets (1.0256 * 4 - 0.5128) / 4, about 0.897.
                depth[i] = t >= 30.0f ? 1.0f : clipZ / clipW;
                for (int c = 0; c < 3; ++c)
                    normals[i * 4 + c] = Kiv::Base::halfFromFloat(n[c]);
                normals[i * 4 + 3] = Kiv::Base::halfFromFloat(16.0f);
                const bool box = t == tBox;
                // Squares of 8 pixels, alternating in both directions, which give the floor and
                // background detail to reflect.
                const bool stripe = ((x / 8) + (y / 8)) % 2 == 0;
                colours[i * 4 + 0] = box ? 230 : (stripe ? 60 : 90);
                colours[i * 4 + 1] = box ? 80 : (stripe ? 140 : 170);
                colours[i * 4 + 2] = box ? 40 : (stripe ? 200 : 120);
                colours[i * 4 + 3] = 255;
                // Red holds 200 on the floor and 0 on the box and the background; the other
                // channels stay 0 from the assign above.
                mMask[i * 4] = (!box && t < 30.0f) ? 200 : 0;
            }
        }
        mpDepth = makeTexture(kWidth, kHeight, kFormatR32Float, depth.data(), depth.size() * 4);
        // Min filter 0 is nearest: a blend of box and floor depths at an edge would describe a
        // point on neither surface.
        mpDepth->setFilters(0, 0, 0);
        mpNormals = makeTexture(kWidth, kHeight, kFormatRgba16Float, normals.data(), normals.size() * 2);
        mpColours = makeTexture(kWidth, kHeight, 1, colours.data(), colours.size());
        mProjection = projection;
    }

    // Members are built in this order and destroyed in reverse. The harness therefore outlives the
    // frame and the textures, and the arenas and the cache exist before mFrame takes their
    // addresses.
    Kiv::Testing::RenderHarness mHarness{kWidth, kHeight};
    FrameArenas mArenas;
    FrameResultCache mCache;
    RenderFrame mFrame{&mArenas, &mCache, nullptr};
    TexturePointer mpDepth;
    TexturePointer mpNormals;
    TexturePointer mpColours;
    Kiv::Math::Matrix4 mProjection = {};
    // Reflectivity in red: the floor.
    std::vector<uint8_t> mMask;
};

TEST_F(PostProcessGoldenTest, BlurredImpulseIsSymmetricAndKeepsItsSum)
{
    // An odd size has a true centre pixel: 33 / 2 = 16, with 16 pixels on either side, so the
    // mirrored comparisons below pair up exactly.
    constexpr uint32_t kSize = 33;
    std::vector<uint8_t> impulse(size_t(kSize) * kSize * 4, 0);
    const size_t centre = (size_t(kSize / 2) * kSize + kSize / 2) * 4;
    // Red alone is set, and 255 reads as 1.0, so the blurred values should add up to 1. The float
    // output keeps the small values at the rim of the blur that 8 bits would round away.
    impulse[centre] = 255;
    TexturePointer source = makeTexture(kSize, kSize, 1, impulse.data(), impulse.size());
    TargetPair pair;
    pair.ensure(kSize, kSize, kFormatR32Float);
    OffscreenTarget output;
    output.create(kSize, kSize, kFormatR32Float, false, 0);
    run([&](CommandList& list) { recordBlur(list, pair, BlurParameters{}, source.get(), output.mpTarget, nullptr); });
    const std::vector<float> values = readFloats(output.mpColor);
    ASSERT_EQ(values.size(), size_t(kSize) * kSize);
    double sum = 0.0;
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) {
            const float v = values[y * kSize + x];
            sum += v;
            EXPECT_NEAR(v, values[y * kSize + (kSize - 1 - x)], 1e-6f) << x << "," << y;
            EXPECT_NEAR(v, values[(kSize - 1 - y) * kSize + x], 1e-6f) << x << "," << y;
            // Swapping x and y compares the horizontal with the vertical spread, which the two
            // mirror checks cannot do.
            EXPECT_NEAR(v, values[x * kSize + y], 1e-6f) << x << "," << y;
        }
    }
    EXPECT_NEAR(sum, 1.0, 0.01);
    EXPECT_GT(values[(kSize / 2) * kSize + kSize / 2], values[(kSize / 2) * kSize + kSize / 2 + 1]);
}

TEST_F(PostProcessGoldenTest, CheckerDownsampledTwiceKeepsItsMean)
{
    constexpr uint32_t kSize = 256;
    std::vector<uint8_t> checker(size_t(kSize) * kSize * 4);
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) {
            // Red and green are opposite checkers of 8 pixel squares, so both have a mean of one
            // half; blue is a ramp along x with a mean of 127.5. Uneven weights or a shifted
            // sample position would move one of them.
            const uint8_t v = ((x / 8) + (y / 8)) % 2 ? 255 : 0;
            uint8_t* pixel = &checker[(size_t(y) * kSize + x) * 4];
            pixel[0] = v;
            pixel[1] = uint8_t(255 - v);
            pixel[2] = uint8_t(x);
            pixel[3] = 255;
        }
    }
    TexturePointer source = makeTexture(kSize, kSize, 1, checker.data(), checker.size());
    DownsampleChain chain;
    chain.ensure(source.get(), 2);
    // Two steps take 256 to 16, so one final pixel stands for 16 x 16 source pixels, or four
    // checker squares.
    ASSERT_EQ(chain.mLevels[1].getWidth(), 16u);
    run([&](CommandList& list) { recordDownsample(list, chain, 2, source.get()); });
    const std::vector<uint8_t> small = readBytes(chain.mLevels[1].mpColor, 4);
    // Alpha is 255 throughout and is not compared. The tolerance is one step of an 8-bit channel.
    for (uint32_t channel = 0; channel < 3; ++channel) {
        SCOPED_TRACE(channel);
        EXPECT_NEAR(channelMean(small, channel), channelMean(checker, channel), 1.0 / 255.0);
    }
}

// A table whose supportsFeature says no to in-place reads, the rest of the
// back end untouched.
class NoInPlaceReads {
public:
    NoInPlaceReads() : mSaved(gBackendTable.mpSupportsFeature)
    {
        // The replacement below is a lambda without captures, as a plain function pointer
        // requires, so it finds the saved function through this static. Only one instance may live
        // at a time: a second would store the replacement itself here, which would then call
        // itself without end.
        gpOriginal = mSaved;
        // Feature 7 is the in-place read; other feature numbers are passed on to the saved
        // function.
        gBackendTable.mpSupportsFeature = [](uint32_t feature) { return feature != 7 && gpOriginal(feature); };
    }
    // Puts the table back when the scope ends, also when a failed assertion returns early from it,
    // so later tests see the real answers.
    ~NoInPlaceReads() { gBackendTable.mpSupportsFeature = mSaved; }

private:
    static inline bool (*gpOriginal)(uint32_t) = nullptr;
    bool (*mSaved)(uint32_t);
};

TEST_F(PostProcessGoldenTest, IdentityGradingLeavesTheImage)
{
    std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint8_t* pixel = &image[(size_t(y) * kWidth + x) * 4];
            // The three channels run in different directions, along x, along y and diagonally, so
            // that many different colours pass through the lookup.
            pixel[0] = uint8_t(x * 2);
            pixel[1] = uint8_t(y * 255 / (kHeight - 1));
            pixel[2] = uint8_t((x * 7 + y * 3) % 256);
            pixel[3] = 255;
        }
    }
    TexturePointer source = makeTexture(kWidth, kHeight, 1, image.data(), image.size());
    ColorLut lut;
    lut.mFlags = ColorLut::kOwned | 16;
    ASSERT_TRUE(lut.create(true));
    OffscreenTarget output;
    OffscreenTarget holderTarget;
    output.create(kWidth, kHeight, 1, false, 0);
    holderTarget.create(kWidth, kHeight, 1, false, 0);
    PostHolder holder{holderTarget.mpTarget, holderTarget.mpColor};
    // An inverting lookup of the same edge shows that the grading pass ran.
    std::vector<uint8_t> inverted(16 * 16 * 16 * 3);
    Kiv::Base::makeIdentityColorCube(inverted.data(), 16, 3, false);
    for (uint8_t& byte : inverted)
        byte = uint8_t(255 - byte);
    // 16 * 16 * 16 entries of three bytes fill a strip of 256 x 16 pixels in the RGB format 0.
    TexturePointer invertingStrip = makeTexture(256, 16, 0, inverted.data(), inverted.size());
    ColorLut inverting;
    // The strip stays owned by invertingStrip, which is declared before the table and so outlives
    // it.
    inverting.adopt(invertingStrip.get());
    std::vector<uint8_t> negative = image;
    for (size_t i = 0; i < negative.size(); ++i)
        negative[i] = i % 4 == 3 ? 255 : uint8_t(255 - image[i]);
    auto expectNear = [&](const std::vector<uint8_t>& graded, const std::vector<uint8_t>& wanted) {
        // A failed assertion returns from this lambda only, which is enough to keep the loop from
        // reading past the shorter vector. The loop collects the worst difference, so a bad image
        // gives one failure instead of one for each of its 49152 bytes.
        ASSERT_EQ(graded.size(), wanted.size());
        int worst = 0;
        for (size_t i = 0; i < wanted.size(); ++i)
            worst = std::max(worst, std::abs(int(graded[i]) - int(wanted[i])));
        EXPECT_LE(worst, 1);
    };
    // Copies the source into the output again before each grading, so a call does not start from
    // the result of the one before. The output then serves both as the colour to read and as the
    // target to draw into.
    auto grade = [&](const ColorLut& table) {
        run([&](CommandList& list) {
            copy(list, source.get(), output.mpTarget, 0, 0);
            recordColorGrading(list, holder, table, output.mpColor, output.mpTarget);
        });
        return readBytes(output.mpColor, 4);
    };
    {
        SCOPED_TRACE("in place");
        // Without this feature the block would not exercise the in-place path that its trace
        // names.
        ASSERT_TRUE(Backend::supportsFeature(7));
        expectNear(grade(lut), image);
        expectNear(grade(inverting), negative);
    }
    {
        SCOPED_TRACE("through a copy");
        NoInPlaceReads seam;
        expectNear(grade(lut), image);
        // The holder must contain the ungraded picture, which shows that this path went through
        // it.
        expectNear(readBytes(holderTarget.mpColor, 4), image);
        expectNear(grade(inverting), negative);
    }
}

TEST_F(PostProcessGoldenTest, LinearisedDepthFollowsTheFormula)
{
    std::vector<float> ramp(size_t(kWidth) * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            ramp[size_t(y) * kWidth + x] = (float(x) + 0.5f) / float(kWidth);
    TexturePointer depth = makeTexture(kWidth, kHeight, kFormatR32Float, ramp.data(), ramp.size() * 4);
    // Nearest filtering hands the shader the stored ramp values, which the loop below uses again
    // to work out what is expected.
    depth->setFilters(0, 0, 0);
    OffscreenTarget output;
    output.create(kWidth, kHeight, kFormatR32Float, false, 0);
    const Kiv::Math::Matrix4 projection = perspective();
    // -0.05 is -1 / 20, so a view z at the far plane of -20 becomes 1 before b is added. Results
    // reach almost 1.25, which the float target can hold.
    const float a = -0.05f;
    const float b = 0.25f;
    run([&](CommandList& list) { recordLinearizeDepth(list, output.mpTarget, depth.get(), projection, a, b); });
    Kiv::Math::Matrix4 inverse;
    ASSERT_TRUE(Kiv::Math::Matrix4::inverse(inverse, projection));
    const std::vector<float> values = readFloats(output.mpColor);
    ASSERT_EQ(values.size(), ramp.size());
    float worst = 0.0f;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const float d = ramp[size_t(y) * kWidth + x];
            // z and w of inverse x (.., .., d, 1): the projection's x and y do
            // not reach them.
            const float z = inverse.m[10] * d + inverse.m[14];
            // For d = 0.5, z is -1 and w about 1.025, so the view depth is about -0.976 and the
            // expected value 0.05 * 0.976 + 0.25, about 0.299.
            const float w = inverse.m[11] * d + inverse.m[15];
            worst = std::max(worst, std::fabs(values[size_t(y) * kWidth + x] - (a * z / w + b)));
        }
    }
    EXPECT_LE(worst, 1e-3f);
}

TEST_F(PostProcessGoldenTest, AmbientOcclusionOverTheGBuffer)
{
    makeGBuffer();
    OffscreenTarget scene;
    // The scene target is the one created with depth here: the occlusion pass is handed this
    // target and not mpDepth, so the G-buffer's depth has to be drawn into it first.
    scene.create(kWidth, kHeight, 1, true, 0);
    OffscreenTarget occlusion;
    occlusion.create(kWidth, kHeight, 1, false, 0);
    OffscreenTarget blurred;
    blurred.create(kWidth, kHeight, 1, false, 0);
    AmbientOcclusionSet set;
    set.mpOcclusionTarget = occlusion.mpTarget;
    set.mpOcclusionTexture = occlusion.mpColor;
    set.mpBlurTarget = blurred.mpTarget;
    set.mpBlurredTexture = blurred.mpColor;
    set.mPair.ensure(kWidth, kHeight, 1);
    const AmbientOcclusionParameters parameters{{40, 30, 60, 255}, 1.0f};
    run([&](CommandList& list) {
        // The scene's depth through the depth program, then its colour (the
        // copy keeps depth).
        FullscreenPassTask toDepth;
        toDepth.init(scene.mpTarget);
        toDepth.setProgram(kPostProgramTextureToDepth);
        toDepth.setRenderState(kPostStateDepth);
        toDepth.setInput(0, mpDepth.get());
        RenderFrame::addTask(list, toDepth, false);
        copy(list, mpColours.get(), scene.mpTarget, 0, 0);
        // The last argument equals the far distance in perspective(); the two should be changed
        // together.
        recordAmbientOcclusion(list, mProjection, parameters, set, mpNormals.get(), nullptr, scene.mpTarget, 20.0f);
    });
    expectGolden(scene.mpColor, "ambient-occlusion");
}

TEST_F(PostProcessGoldenTest, ReflectionsOverTheGBuffer)
{
    makeGBuffer();
    TexturePointer mask = makeTexture(kWidth, kHeight, 1, mMask.data(), mMask.size());
    OffscreenTarget reflection;
    reflection.create(kWidth, kHeight, 1, false, 0);
    OffscreenTarget result;
    result.create(kWidth, kHeight, 1, false, 0);
    ReflectionSet set{mask.get(), reflection.mpTarget, reflection.mpColor};
    // The phase is set through a free function and not passed to recordReflections, so it is fixed
    // here to keep the golden independent of what ran earlier.
    setReflectionPhase(0.0f);
    run([&](CommandList& list) {
        // The result starts out as the plain scene colours. The reflection pass is given mpColours
        // as its source, so it need not read from the target it draws into.
        copy(list, mpColours.get(), result.mpTarget, 0, 0);
        recordReflections(list, mProjection, nullptr, set, mpColours.get(), mpDepth.get(), mpNormals.get(),
                          result.mpTarget);
    });
    expectGolden(result.mpColor, "reflections");
}

TEST_F(PostProcessGoldenTest, EdgeSmoothingBothQualities)
{
    std::vector<uint8_t> edges(size_t(kWidth) * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint8_t* pixel = &edges[(size_t(y) * kWidth + x) * 4];
            // The casts matter: x and y are unsigned, and x - 64 would wrap around left of the
            // centre. The shape is a disc of radius 30 in the middle of the image.
            const bool inside = (int(x) - 64) * (int(x) - 64) + (int(y) - 48) * (int(y) - 48) < 30 * 30;
            // The wedge's edge runs from corner to corner, since 128 * 3 = 96 * 4. Together with
            // the disc this gives slanted and curved edges at many angles.
            const bool wedge = x * 3 < y * 4;
            pixel[0] = inside ? 250 : 20;
            pixel[1] = wedge ? 220 : 30;
            // Blue changes on the outline of both shapes, while red follows only the disc and
            // green only the wedge.
            pixel[2] = inside != wedge ? 200 : 40;
            pixel[3] = 255;
        }
    }
    TexturePointer source = makeTexture(kWidth, kHeight, 1, edges.data(), edges.size());
    OffscreenTarget holderTarget;
    holderTarget.create(kWidth, kHeight, 1, false, 0);
    OffscreenTarget output;
    output.create(kWidth, kHeight, 1, false, 0);
    PostHolder holder{holderTarget.mpTarget, holderTarget.mpColor};
    // Both qualities work from the same untouched source and have their own golden; the trace
    // tells which one failed.
    for (bool high : {true, false}) {
        SCOPED_TRACE(high);
        run([&](CommandList& list) { recordAntialiasing(list, holder, source.get(), output.mpTarget, high); });
        expectGolden(output.mpColor, high ? "edge-smoothing-high" : "edge-smoothing-low");
    }
}

TEST_F(PostProcessGoldenTest, ViewEffectPassesTheInputThrough)
{
    makeGBuffer();
    EffectTargets set;
    // The set is made with a half size of 64 x 48 and the full size of 128 x 96.
    createEffectTargets(set, kWidth / 2, kHeight / 2, kWidth, kHeight, 1);
    run([&](CommandList& list) { recordViewEffect(list, set, mpColours.get()); });
    // The effect's picture is taken from the third target and is compared with a stored golden,
    // not with the input colours.
    expectGolden(set.mTargets[2].mpColor, "view-effect");
}

} // namespace
