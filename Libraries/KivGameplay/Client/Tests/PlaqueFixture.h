#pragma once
// What the plaque, bar and glare tests share: the task system over a
// recording back end, the UI fixture atlas as the texture manager's only
// file, the test theme with the label and bar styles, an action pool, and
// frames that publish the world's delta and update a node. Recorded quads
// read back as {image, rectangle, colour}.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Render/Drawable.h"
#include "KivComposite/Render/VertexWriter.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "Testing/PlaqueStyleFixtures.h"
#include "Testing/RecordingBackend.h"
#include "Testing/SourceTree.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct RecordedQuad {
    std::string mImage; // the fixture atlas region the quad shows
    float mX0, mY0, mX1, mY1;
    uint32_t mRgba;
};

// Quads of the writer's vertices: top left from the first vertex, bottom
// right from the fifth, the image from the texture corner.
inline std::vector<RecordedQuad> quadsOf(const std::vector<Kiv::Composite::CompositeVertex>& vertices)
{
    std::vector<RecordedQuad> quads;
    for (size_t i = 0; i + 6 <= vertices.size(); i += 6) {
        const auto& first = vertices[i];
        const auto& last = vertices[i + 4];
        RecordedQuad quad{"?", first.mX, first.mY, last.mX, last.mY,
                          uint32_t(first.mRed) | uint32_t(first.mGreen) << 8 | uint32_t(first.mBlue) << 16 |
                              uint32_t(first.mAlpha) << 24};
        const float size = float(kUiAtlasSize);
        const long left = std::lround(std::min(first.mU, last.mU) * size);
        const long top = std::lround((1.0f - std::max(first.mV, last.mV)) * size);
        for (uint32_t r = 0; r < kUiAtlasRegionCount; ++r) {
            const UiAtlasRegion& region = kUiAtlasRegions[r];
            if (left >= region.mX && left < region.mX + region.mWidth && top >= region.mY &&
                top < region.mY + region.mHeight) {
                quad.mImage = region.mName;
                break;
            }
        }
        quads.push_back(quad);
    }
    return quads;
}

inline std::vector<RecordedQuad> recordQuads(Kiv::Composite::Drawable& drawable, uint32_t capacity = 6 * 64)
{
    std::vector<Kiv::Composite::CompositeVertex> vertices(capacity);
    Kiv::Composite::VertexWriter writer{vertices.data(), 0, capacity};
    drawable.emitVertices(writer);
    vertices.resize(writer.mWritten);
    return quadsOf(vertices);
}

inline std::string describe(const RecordedQuad& quad)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s (%.3f, %.3f)-(%.3f, %.3f) %08x", quad.mImage.c_str(), quad.mX0, quad.mY0,
                  quad.mX1, quad.mY1, quad.mRgba);
    return text;
}

inline void expectQuads(const std::vector<RecordedQuad>& actual, const std::vector<RecordedQuad>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        const RecordedQuad& a = actual[i];
        const RecordedQuad& e = expected[i];
        const bool same = a.mImage == e.mImage && std::fabs(a.mX0 - e.mX0) < 1e-3f &&
                          std::fabs(a.mY0 - e.mY0) < 1e-3f && std::fabs(a.mX1 - e.mX1) < 1e-3f &&
                          std::fabs(a.mY1 - e.mY1) < 1e-3f && a.mRgba == e.mRgba;
        EXPECT_TRUE(same) << "quad " << i << ": " << describe(a) << " expected " << describe(e);
    }
}

// Lines of the quads, one a line.
inline std::string quadLines(const std::vector<RecordedQuad>& quads)
{
    std::string text;
    for (const RecordedQuad& quad : quads)
        text += "  " + describe(quad) + "\n";
    return text;
}

// Compares the text with the golden file under the checkout; a missing file
// is written from the text (read it before committing it).
inline void expectGoldenText(const char* relative, const std::string& actual)
{
    const std::string path = sourcePath(relative);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::ofstream(path, std::ios::binary) << actual;
        std::printf("wrote the golden %s\n", path.c_str());
        return;
    }
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "the quads differ from " << path << "; they are:\n" << actual;
}

class PlaqueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpTextures = std::make_unique<UiAtlasTextures>();
        mpTheme = registerPlaqueTestTheme();
        ASSERT_NE(mpTheme, nullptr);
        Kiv::Composite::ActionPool::create();
    }
    void TearDown() override
    {
        clearPlaqueTestTheme();
        mpTextures.reset();
        Kiv::Composite::ActionPool::destroy();
        Kiv::Base::TaskSystem::destroy();
    }
public:
    // One frame of dt seconds: the world's delta, then the node's update.
    void frame(Kiv::Composite::Node& node, float dt)
    {
        ++mFrameNumber;
        Kiv::Gameplay::beginWorldFrame(uint64_t(dt * 1000.0f), uint64_t(dt * 1000.0f), mFrameNumber, dt, dt);
        node.update(dt);
    }

    RecordingBackend mBackend;
    std::unique_ptr<UiAtlasTextures> mpTextures;
    Kiv::UI::Theme* mpTheme = nullptr;
    uint64_t mFrameNumber = 0;
};

} // namespace Kiv::Testing
