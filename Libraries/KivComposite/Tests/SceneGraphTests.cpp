#include "KivComposite/SceneGraph.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::Composite;

TEST(SceneGraph, LivesBetweenInitAndShutdownAndCountsCalls)
{
    const SceneGraphCalls before = sceneGraphCalls();
    EXPECT_EQ(getSceneGraph(), nullptr);
    shutdownSceneGraph(); // nothing to destroy
    EXPECT_EQ(getSceneGraph(), nullptr);

    auto* memory = reinterpret_cast<Kiv::Rasterizer::FrameMemory*>(uintptr_t(0x1000));
    initSceneGraph(memory);
    ASSERT_NE(getSceneGraph(), nullptr);
    EXPECT_EQ(getSceneGraph()->mpFrameMemory, memory);
    initSceneGraph(nullptr); // replaces the first
    ASSERT_NE(getSceneGraph(), nullptr);
    EXPECT_EQ(getSceneGraph()->mpFrameMemory, nullptr);
    shutdownSceneGraph();
    EXPECT_EQ(getSceneGraph(), nullptr);

    EXPECT_EQ(sceneGraphCalls().mInits, before.mInits + 2);
    EXPECT_EQ(sceneGraphCalls().mShutdowns, before.mShutdowns + 2);
}

TEST(SceneGraph, MakesTheFontManagerAndTheGlyphAtlasAndDestroysThem)
{
    initSceneGraph(nullptr);
    EXPECT_NE(getFontManager(), nullptr);
    ASSERT_TRUE(GlyphAtlas::exists());
    EXPECT_EQ(GlyphAtlas::get()->size(), kGlyphAtlasSize);
    EXPECT_EQ(kGlyphAtlasSize, 1024u);
    shutdownSceneGraph();
    EXPECT_EQ(getFontManager(), nullptr);
    EXPECT_FALSE(GlyphAtlas::exists());
}

} // namespace
