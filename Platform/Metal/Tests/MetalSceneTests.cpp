// The probe's scenes against their goldens, and the 16-bit uploads.
#include "Platform/Metal/MetalDevice.h"
#include "Testing/ImageGolden.h"
#include "Testing/metalprobe/MetalScenes.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

using namespace Kiv::Platform;
using namespace Kiv::Testing;

namespace {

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
    const GoldenMatch match = matchGolden(image, golden, goldenFailureDir(), exact);
    EXPECT_TRUE(match.bMatch) << GetParam().name << ": " << match.message;
}

INSTANTIATE_TEST_SUITE_P(Probe, MetalScene, ::testing::ValuesIn(metalScenes()),
    [](const ::testing::TestParamInfo<SceneInfo>& info) { return "Scene" + std::to_string(info.param.number); });

TEST(MetalSceneTests, ClearValuesAreExactInEightBits)
{
    SceneImage image;
    std::string error;
    ASSERT_TRUE(renderMetalScene(MTLCreateSystemDefaultDevice(), 1, image, error)) << error;
    const uint8_t* left = &image.rgba[0];
    const uint8_t* right = &image.rgba[(image.width - 1) * 4];
    EXPECT_EQ(std::vector<int>(left, left + 4), (std::vector<int>{0, 0, 0, 255}));
    // 0.25, 0.5, 0.75 round to 64, 128, 191 in 8 bits.
    EXPECT_EQ(std::vector<int>(right, right + 4), (std::vector<int>{64, 128, 191, 255}));
}

TEST(MetalSceneTests, PackedSixteenBitUploadsSampleAsTheirColours)
{
    const std::vector<std::vector<int>> expected = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (bool rgba4444 : {false, true}) {
        SceneImage image;
        std::string error;
        ASSERT_TRUE(renderPacked16(MTLCreateSystemDefaultDevice(), rgba4444, image, error)) << error;
        ASSERT_EQ(image.rgba.size(), 16u);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(std::vector<int>(&image.rgba[i * 4], &image.rgba[i * 4 + 4]), expected[i])
                << (rgba4444 ? "RGBA 4444" : "RGB 565") << " texel " << i;
    }
}

} // namespace
