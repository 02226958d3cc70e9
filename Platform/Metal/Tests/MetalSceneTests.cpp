// The probe's scenes against their goldens and their worked-out samples,
// and the 16-bit uploads.
#include "Platform/Metal/MetalDevice.h"
#include "Testing/ImageGolden.h"
#include "Testing/metalprobe/MetalScenes.h"
#include "Testing/metalprobe/SceneSamples.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Kiv::Platform;
using namespace Kiv::Testing;

namespace {

// Renders every scene that metalScenes() lists on the system default device and holds each image
// against a stored PNG and against single-pixel samples. The sample checker is itself tested on
// images painted in memory, with no device, so a checker that accepts anything would show up. Two
// further tests read exact bytes: the clear colours of scene 1 and the four texels of each packed
// 16-bit upload.
class MetalScene : public ::testing::TestWithParam<SceneInfo> {};

TEST_P(MetalScene, MatchesItsGolden)
{
    MTLDevice* device = MTLCreateSystemDefaultDevice();
    ASSERT_NE(device, nullptr) << "no CPU Vulkan device";
    SceneImage image;
    std::string error;
    ASSERT_TRUE(renderMetalScene(device, GetParam().number, image, error)) << error;
    const std::string golden = Kiv::Testing::sourcePath("Testing/Golden/metal/") + GetParam().name + ".png";
    // The clear and the copy state their values: exact.
    const bool exact = GetParam().number == 1 || GetParam().number == 12;
    // A golden mismatch is not fatal here, so the sample misses below are still reported for the
    // same image.
    const GoldenMatch match = matchGolden(image, golden, goldenFailureDir(), exact);
    EXPECT_TRUE(match.bMatch) << GetParam().name << ": " << match.message;
    for (const std::string& miss : checkSceneSamples(GetParam().number, image))
        ADD_FAILURE() << GetParam().name << ": " << miss;
}

// The generator makes names such as Scene7. Test names must be unique within the suite, so two
// scenes may not share a number.
INSTANTIATE_TEST_SUITE_P(Probe, MetalScene, ::testing::ValuesIn(metalScenes()),
    [](const ::testing::TestParamInfo<SceneInfo>& info) { return "Scene" + std::to_string(info.param.number); });

// An image holding exactly the samples of a scene, the rest black.
SceneImage paintedSamples(int number)
{
    SceneImage image;
    // The width must agree with the sample coordinates, since it sets the row stride: in a
    // 256-wide image the sample at x 10, y 2 starts at byte (2 * 256 + 10) * 4 = 2088.
    image.width = number == 7 ? 384 : 256;
    image.height = 128;
    image.rgba.assign(size_t(image.width) * image.height * 4, 0);
    for (const SceneSample& sample : sceneSamples()) {
        if (sample.scene == number)
            std::copy(sample.rgba, sample.rgba + 4, &image.rgba[(size_t(sample.y) * image.width + sample.x) * 4]);
    }
    return image;
}

TEST(MetalSceneTests, SamplesHoldOnlyWithinTheirTolerance)
{
    // Scenes 1 and 12 are left out; they are the two compared exactly above.
    for (int number = 2; number <= 11; ++number) {
        SCOPED_TRACE("scene " + std::to_string(number));
        SceneImage image = paintedSamples(number);
        EXPECT_TRUE(checkSceneSamples(number, image).empty());
        // Black everywhere misses the scene's coloured samples.
        SceneImage black = image;
        std::fill(black.rgba.begin(), black.rgba.end(), 0);
        EXPECT_FALSE(checkSceneSamples(number, black).empty());
        // One channel of one sample moved to its tolerance, then one step past.
        const auto sample = std::find_if(
            sceneSamples().begin(), sceneSamples().end(), [&](const SceneSample& s) { return s.scene == number; });
        ASSERT_NE(sample, sceneSamples().end());
        uint8_t& green = image.rgba[(size_t(sample->y) * image.width + sample->x) * 4 + 1];
        // Steps towards the middle of the range so that the byte cannot wrap. A green of 0 with
        // tolerance 2 is tried at 2 and then 3, a green of 255 at 253 and then 252.
        const int step = sample->rgba[1] < 128 ? 1 : -1;
        green = uint8_t(sample->rgba[1] + step * sample->tolerance);
        EXPECT_TRUE(checkSceneSamples(number, image).empty());
        green = uint8_t(green + step);
        EXPECT_EQ(checkSceneSamples(number, image).size(), 1u);
    }
    // A sample outside a smaller image is a miss, not a read past its end.
    EXPECT_FALSE(checkSceneSamples(3, SceneImage{}).empty());
}

TEST(MetalSceneTests, ClearValuesAreExactInEightBits)
{
    SceneImage image;
    std::string error;
    ASSERT_TRUE(renderMetalScene(MTLCreateSystemDefaultDevice(), 1, image, error)) << error;
    const uint8_t* left = &image.rgba[0];
    // The last pixel of the top row; at a width of 256 it starts at byte 1020.
    const uint8_t* right = &image.rgba[(image.width - 1) * 4];
    EXPECT_EQ(std::vector<int>(left, left + 4), (std::vector<int>{0, 0, 0, 255}));
    // 0.25, 0.5, 0.75 round to 64, 128, 191 in 8 bits.
    EXPECT_EQ(std::vector<int>(right, right + 4), (std::vector<int>{64, 128, 191, 255}));
}

TEST(MetalSceneTests, PackedSixteenBitUploadsSampleAsTheirColours)
{
    // Each channel is either empty or full, so 4, 5 and 6 bit channels all expand to exactly 0 or
    // 255 and one table serves both formats.
    const std::vector<std::vector<int>> expected = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (bool rgba4444 : {false, true}) {
        SceneImage image;
        std::string error;
        ASSERT_TRUE(renderPacked16(MTLCreateSystemDefaultDevice(), rgba4444, image, error)) << error;
        // Four texels of four bytes; fatal, because the loop below indexes by that size.
        ASSERT_EQ(image.rgba.size(), 16u);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(std::vector<int>(&image.rgba[i * 4], &image.rgba[i * 4 + 4]), expected[i])
                << (rgba4444 ? "RGBA 4444" : "RGB 565") << " texel " << i;
    }
}

} // namespace
