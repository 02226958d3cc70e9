/*
 * Exercises small drawable and container nodes on their own: a rectangle, a brightness overlay, a
 * touch trap, a sprite sheet and a node that runs actions on its content. The drawables are judged
 * by the vertices and shader parameters they emit, not by pixels. For the sprite sheet, a loader
 * serves an atlas from memory: SetUp fills its file map, a request becomes a read task, and the
 * node computes its parameters from the loaded entry. The action node tests create the pools first
 * and check ownership by counting what is taken and given back.
 */
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Nodes/ActionNode.h"
#include "KivComposite/Nodes/BrightnessNode.h"
#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivComposite/Nodes/SpriteSheetNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivRasterizer/ResourceLoaders.h"
#include "KivVFS/UrlText.h"
#include "Testing/AtlasWriter.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Math::Vector2;

// Lets a node emit into a buffer with room for capacity vertices and returns just those it wrote.
// The result is empty when the node draws nothing or does not fit.
std::vector<CompositeVertex> draw(Drawable& node, uint32_t capacity = 60)
{
    std::vector<CompositeVertex> vertices(capacity);
    VertexWriter writer{vertices.data(), 0, capacity};
    node.emitVertices(writer);
    vertices.resize(writer.mWritten);
    return vertices;
}

TEST(RectNode, SixVerticesOverThePixelRectangle)
{
    RectNode rect;
    EXPECT_EQ(*rect.getColor(), 0xFFFFFFFFu);
    EXPECT_EQ(rect.getBlendMode(), BLEND_MODE_PREMULT);
    EXPECT_EQ(rect.getTextures(nullptr), 0u);
    rect.setPosition({10.0f, 20.0f});
    rect.setSize(30.0f, 40.0f);
    rect.setColor(0x80302010u); // red 0x10, green 0x20, blue 0x30, alpha 0x80
    rect.setAlpha(128);         // world alpha about one half
    const std::vector<CompositeVertex> vertices = draw(rect);
    ASSERT_EQ(vertices.size(), 6u);
    const struct {
        // Two triangles sharing the diagonal from (10, 60) to (40, 20). V is 1 at the top edge,
        // where y is 20, and 0 at the bottom.
        float x, y, u, v;
    } expected[6] = {{10, 20, 0, 1}, {10, 60, 0, 0}, {40, 20, 1, 1}, {10, 60, 0, 0}, {40, 60, 1, 0}, {40, 20, 1, 1}};
    const float worldAlpha = rect.getWorldTransform().mAlpha;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vertices[i].mX, expected[i].x) << i;
        EXPECT_EQ(vertices[i].mY, expected[i].y) << i;
        EXPECT_EQ(vertices[i].mZ, 0.0f) << i;
        EXPECT_EQ(vertices[i].mU, expected[i].u) << i;
        EXPECT_EQ(vertices[i].mV, expected[i].v) << i;
        EXPECT_EQ(vertices[i].mRed, 0x10) << i;
        EXPECT_EQ(vertices[i].mGreen, 0x20) << i;
        EXPECT_EQ(vertices[i].mBlue, 0x30) << i;
        // The colour's alpha is scaled by the world alpha and rounded, so 0x80 at about one half
        // comes to about 64. Red, green and blue stay unscaled in the vertices.
        EXPECT_EQ(vertices[i].mAlpha, uint8_t(std::lround(worldAlpha * 128.0f))) << i;
    }
    // The tint shader's colour: the same, premultiplied.
    float params[kMaxDrawableParams] = {};
    ASSERT_EQ(rect.getShaderParams(params), 4u);
    // Taken from the rounded vertex byte and not from the world alpha, because the shader colour
    // is expected to agree with what the vertex carries.
    const float alpha = float(vertices[0].mAlpha) / 255.0f;
    EXPECT_FLOAT_EQ(params[0], 0x10 / 255.0f * alpha);
    EXPECT_FLOAT_EQ(params[1], 0x20 / 255.0f * alpha);
    EXPECT_FLOAT_EQ(params[2], 0x30 / 255.0f * alpha);
    EXPECT_FLOAT_EQ(params[3], alpha);
}

TEST(RectNode, NothingWithoutAlphaOrRoom)
{
    RectNode rect;
    rect.setSize(10.0f, 10.0f);
    // Room for five vertices is not enough; six is.
    EXPECT_TRUE(draw(rect, 5).empty());
    EXPECT_EQ(draw(rect, 6).size(), 6u);
    // Capacity without a buffer: the node has to look at the pointer as well as at the room.
    VertexWriter none{nullptr, 0, 60};
    rect.emitVertices(none);
    EXPECT_EQ(none.mWritten, 0u);
    // A writer already holding 55 of 60 has no room left.
    std::vector<CompositeVertex> buffer(60);
    // The pointer is already advanced to the next free vertex while mWritten counts from the start
    // of the buffer. Five places remain, one too few, and the count must stay untouched.
    VertexWriter nearlyFull{buffer.data() + 55, 55, 60};
    rect.emitVertices(nearlyFull);
    EXPECT_EQ(nearlyFull.mWritten, 55u);
    rect.setColor(0x00FFFFFFu);
    EXPECT_TRUE(draw(rect).empty());
    // A trap has an alpha of 0, so it emits nothing, yet it is flagged as hittable: it catches
    // touches without being seen.
    HitTrapNode trap;
    trap.setSize(10.0f, 10.0f);
    EXPECT_EQ(*trap.getColor(), 0x00FFFFFFu);
    EXPECT_TRUE(trap.hasFlag(kNodeHittable));
    EXPECT_TRUE(draw(trap).empty());
}

TEST(BrightnessNode, GreyRampAndBlendMode)
{
    BrightnessNode node;
    EXPECT_EQ(node.getNameHash(), hashNodeName("brightness-node"));
    EXPECT_EQ(node.getBrightness(), 0.5f);
    EXPECT_EQ(*node.getColor(), 0xFF000000u);
    EXPECT_EQ(node.getBlendMode(), BLEND_MODE_BRIGHTEN);
    // Two ramps meet at 0.5. From there up, the grey runs from black to white in the brightening
    // mode; below it, the grey runs from black at 0 towards white in the darkening mode, as 0.45
    // with 0xE6 shows. Thus 0.75 and 0.25 share a grey and differ in the mode. Input outside 0 to
    // 1 is clamped.
    const struct {
        float in;
        float stored;
        uint32_t color;
        BlendMode mode;
    } cases[] = {
        {0.75f, 0.75f, 0xFF7F7F7Fu, BLEND_MODE_BRIGHTEN},
        {0.25f, 0.25f, 0xFF7F7F7Fu, BLEND_MODE_DARKEN},
        {2.0f, 1.0f, 0xFFFFFFFFu, BLEND_MODE_BRIGHTEN},
        {0.5f, 0.5f, 0xFF000000u, BLEND_MODE_BRIGHTEN},
        {0.0f, 0.0f, 0xFF000000u, BLEND_MODE_DARKEN},
        {-3.0f, 0.0f, 0xFF000000u, BLEND_MODE_DARKEN},
        {0.45f, 0.45f, 0xFFE6E6E6u, BLEND_MODE_DARKEN},
    };
    for (const auto& c : cases) {
        node.setBrightness(c.in);
        EXPECT_EQ(node.getBrightness(), c.stored) << c.in;
        EXPECT_EQ(*node.getColor(), c.color) << c.in;
        EXPECT_EQ(node.getBlendMode(), c.mode) << c.in;
        // The drawable interface answers the same.
        EXPECT_EQ(static_cast<Drawable&>(node).getBlendMode(), c.mode) << c.in;
    }
    node.setSize(4.0f, 4.0f);
    node.setBrightness(0.75f);
    const std::vector<CompositeVertex> vertices = draw(node);
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_EQ(vertices[0].mRed, 127);
    EXPECT_EQ(vertices[0].mAlpha, 255);
}

// Sets a real clip rectangle for its subtree, as a view node does.
class ClipLayoutNode : public LayoutNode {
public:
    void updateWorldTransform(const WorldTransform& parent) override
    {
        // A node that is not dirty keeps the transform, and with it the clip, of the last update.
        if (!isWorldDirty())
            return;
        LayoutNode::updateWorldTransform(parent);
        // Written after the base update, so that nothing the base stores in mWorld can replace it.
        mWorld.mClip[0] = 0;
        mWorld.mClip[1] = 0;
        mWorld.mClip[2] = 1000;
        mWorld.mClip[3] = 1000;
    }
};

class HitTrapTest : public ::testing::Test {
protected:
    void SetUp() override { registerUIEvents(); }

    // The listener's stored value is the address of an int counter, passed as an integer and
    // turned back into a pointer here.
    static void count(uint64_t stored, Event&, uint64_t) { ++*reinterpret_cast<int*>(uintptr_t(stored)); }
};

TEST_F(HitTrapTest, TrappedTouchesNeverReachTheParent)
{
    ClipLayoutNode parent;
    parent.setSize(100.0f, 100.0f);
    HitTrapNode trap;
    trap.setSize(100.0f, 100.0f);
    parent.addChild(&trap, true);
    int heard = 0;
    const uint32_t ids[] = {Kiv::UI::EVENT_TOUCH_DOWN, Kiv::UI::EVENT_TOUCH_RELEASED, Kiv::UI::EVENT_MOUSE_LEFT_DOWN,
                            Kiv::UI::EVENT_MOUSE_RIGHT_TRIGGERED, Kiv::UI::EVENT_MOUSE_MIDDLE_RELEASED};
    // The parent listens for each of the five events once, so a round of sendAll() adds 5 when
    // nothing is trapped and 0 when everything is.
    for (uint32_t id : ids)
        parent.addListener(id, EventHandler::function(&count, uint64_t(uintptr_t(&heard))));
    // The trap is what a touch on its area finds.
    ASSERT_EQ(parent.hitTest({50.0f, 50.0f}, false), &trap);

    auto sendAll = [&] {
        for (uint32_t id : ids) {
            Event event(id);
            trap.sendEvent(event, true);
        }
    };
    sendAll();
    EXPECT_EQ(heard, 5); // not trapping yet: the events bubble up
    trap.setTrapping(true);
    trap.setTrapping(true); // twice: the listeners twice
    // Trapping registers 12 listeners, and switching it on again adds a second set. Switching it
    // off once has to remove both sets, as the count of 0 further down checks.
    EXPECT_EQ(trap.getListeners().count(), 24u);
    heard = 0;
    sendAll();
    EXPECT_EQ(heard, 0);
    // Off: the very next touch goes through.
    trap.setTrapping(false);
    sendAll();
    EXPECT_EQ(heard, 5);
    EXPECT_EQ(trap.getListeners().count(), 0u);
    // The listeners hold the address of a local counter, so they are removed before it goes out of
    // scope.
    parent.clearListeners();
    trap.removeFromParent(false);
}

// A 256 x 128 texture whose entry "sheet" (128 x 64 at (64, 32)) holds
// 4 x 2 frames of 32 x 32.
class SpriteSheetTest : public ::testing::Test {
protected:
    // Serves textures from strings in memory. A request builds a read task that outputs the bytes
    // for its URL, and loadTexture takes that task as its source.
    class Loader : public Kiv::Rasterizer::TextureRequests {
    public:
        bool request(const char* url, Kiv::Rasterizer::TextureRecord* texture) override
        {
            // A URL that is not in the map does not refuse the request: the task gets 0 for its
            // pointer and ends without an output, so the failure shows at loading.
            const auto found = mFiles.find(url);
            Kiv::Base::Task* read = Kiv::Base::Task::allocate();
            Kiv::Base::TaskHandle handle(read);
            handle.setCallable(Kiv::Base::TaskCallable{
                found == mFiles.end() ? 0 : reinterpret_cast<uintptr_t>(&found->second), 0, &readFile});
            handle.build();
            // The read is handed over before it is submitted, so what loadTexture ties to it is in
            // place before the task can run.
            Kiv::Rasterizer::loadTexture(0, texture, Kiv::Rasterizer::ResourceManager::getInstance(), true, read,
                                         nullptr);
            Kiv::Base::Task::submit(read);
            return true;
        }
        // The read tasks hold pointers to these strings. Entries of a map keep their address when
        // others are added, but an entry must not be erased while a read is pending.
        std::map<std::string, std::string> mFiles;

    private:
        static void readFile(Kiv::Base::Task* task)
        {
            auto* bytes = reinterpret_cast<const std::string*>(task->callable().mUser0);
            if (bytes)
                Kiv::Base::getTaskContext()->setOutput(
                    new Kiv::Rasterizer::ResourceBuffer(bytes->data(), bytes->size()),
                    Kiv::Rasterizer::kResourceBufferId);
        }
    };

    // Prepares the services from the bottom up: the task system that runs the reads, then the
    // manager with its loader, then the file it can find and the sheet that names it.
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mSavedRam = Kiv::Base::gDeviceInfo.mRamBytes;
        // The device's memory size is global and differs between machines; a fixed 1 GiB gives the
        // tests the same conditions everywhere. TearDown puts the old value back.
        Kiv::Base::gDeviceInfo.mRamBytes = 1ull << 30;
        manager().reset();
        manager().setLoader(&mLoader);
        Kiv::Base::String packed;
        // The loader is asked for the hashed form of the path, so the file has to be stored under
        // that form and not under kPath.
        ASSERT_TRUE(Kiv::VFS::hashedPath(kPath, packed));
        mLoader.mFiles[packed.c_str()] =
            Kiv::Testing::atlasTexture(256, 128, {{"sheet", 64, 32, 128, 64}, {"row", 0, 0, 256, 32}});
        mSheet.mImagePath = kPath;
        mSheet.mEntryName = "sheet";
        mSheet.mFirstFrame = 0;
        mSheet.mLastFrame = 7;
        mSheet.mFrameCount = 8;
        mSheet.mColumns = 4;
        mSheet.mRows = 2;
    }
    void TearDown() override
    {
        // The manager is reset and parted from the loader before the task system goes and before
        // mLoader itself is destroyed.
        manager().reset();
        manager().setLoader(nullptr);
        Kiv::Base::gDeviceInfo.mRamBytes = mSavedRam;
        Kiv::Base::TaskSystem::destroy();
    }
    static Kiv::Rasterizer::ResourceManager& manager() { return *Kiv::Rasterizer::ResourceManager::getInstance(); }

    // Returns the parameters cut to the number the node reports. Values 0 and 1 are the current
    // frame's offset, 2 and 3 its scale, 4 is the next frame's horizontal offset, 6 and 7 its
    // scale, and 8 is how far to mix towards it.
    static std::vector<float> params(SpriteSheetNode& node)
    {
        std::vector<float> out(kMaxDrawableParams);
        out.resize(node.getShaderParams(out.data()));
        return out;
    }

    static constexpr const char* kPath = "build://UI/Sheet.tex";
    Kiv::Testing::RecordingBackend mBackend;
    Loader mLoader;
    SpriteSheet mSheet;
    uint64_t mSavedRam = 0;
};

TEST_F(SpriteSheetTest, FrameFiveIsColumnOneOfRowOne)
{
    SpriteSheetNode node;
    node.setSheet(&mSheet);
    // Setting the sheet computes the frame size from the entry and writes it back into the sheet:
    // 128 / 4 columns and 64 / 2 rows both give 32. The node takes it as its own size.
    EXPECT_EQ(mSheet.mFrameWidth, 32u);
    EXPECT_EQ(mSheet.mFrameHeight, 32u);
    EXPECT_EQ(node.getSize().x, 32.0f);
    EXPECT_EQ(node.getSize().y, 32.0f);
    Kiv::Rasterizer::Texture* textures[kMaxDrawableTextures] = {};
    EXPECT_EQ(node.getTextures(textures), 1u);
    EXPECT_EQ(node.getBlendMode(), BLEND_MODE_PREMULT);

    // Frame 0: the entry's left edge U0 = 64 / 256, top V0 = 32 / 128.
    const float u0 = 0.25f, u1 = 0.75f, v0 = 0.25f, v1 = 0.75f;
    std::vector<float> p = params(node);
    ASSERT_EQ(p.size(), 9u);
    EXPECT_FLOAT_EQ(p[2], 0.25f); // 32 / 128
    EXPECT_FLOAT_EQ(p[3], 0.5f);  // 32 / 64
    // The offset u0 * (1 - scale) = 0.25 * 0.75 = 0.1875 keeps the entry's left edge in place:
    // 0.25 * 0.25 + 0.1875 is 0.25 again.
    EXPECT_FLOAT_EQ(p[0], u0 * 0.75f);
    EXPECT_FLOAT_EQ(p[1], (1.0f - v0) * 0.5f);
    EXPECT_EQ(p[8], 0.0f);

    node.mCurrentFrame = 4.9f; // the integer part counts
    node.setFrameDuration(1.0f);
    // The flags are set directly because play() would go back to the first frame and lose the 4.9.
    node.mFlags |= SpriteSheetNode::kPlaying | SpriteSheetNode::kLooping;
    node.onFrame(0.1f); // onto frame 5
    // With four columns, frame 5 lies in column 5 % 4 = 1 and row 5 / 4 = 1.
    EXPECT_EQ(node.getFrameIndex(), 5u);
    p = params(node);
    // One column to the right adds a quarter of the entry's width: 0.1875 + 0.125 = 0.3125. One
    // row down subtracts half its height, because V runs upwards: 0.375 - 0.25 = 0.125.
    EXPECT_FLOAT_EQ(p[0], u0 * 0.75f + 1.0f * 0.25f * (u1 - u0));
    EXPECT_FLOAT_EQ(p[1], (1.0f - v0) * 0.5f + 1.0f * 0.5f * (v0 - v1));
    // Where the shader samples the frame's top-left corner: the quad's
    // texture coordinates at the entry's top-left, (U0, 1 - V0).
    EXPECT_FLOAT_EQ(u0 * p[2] + p[0], (64.0f + 32.0f) / 256.0f);
    EXPECT_FLOAT_EQ((1.0f - v0) * p[3] + p[1], 1.0f - (32.0f + 32.0f) / 128.0f);
}

TEST_F(SpriteSheetTest, NonLoopingStopsOnTheLastFrame)
{
    mSheet.mFrameCount = 10;
    mSheet.mLastFrame = 9;
    SpriteSheetNode node;
    node.setSheet(&mSheet);
    node.setFrameDuration(0.05f);
    node.play();
    EXPECT_TRUE(node.isPlaying());
    float elapsed = 0.0f;
    // The limit of two seconds ends the loop if the animation never stops, so the test fails
    // instead of hanging.
    while (node.isPlaying() && elapsed < 2.0f) {
        node.onFrame(1.0f / 60.0f);
        elapsed += 1.0f / 60.0f;
    }
    EXPECT_FALSE(node.isPlaying());
    // Ten frames need nine steps of 0.05 s to reach the last one. Time advances in steps of 1/60
    // s, so the stop may be noticed up to one step late.
    EXPECT_NEAR(elapsed, 0.45f, 1.0f / 60.0f + 1e-4f);
    EXPECT_EQ(node.mCurrentFrame, 9.0f);
    EXPECT_EQ(node.getFrameIndex(), 9u);
    // It stays there until played again.
    node.onFrame(1.0f);
    EXPECT_EQ(node.getFrameIndex(), 9u);
    node.play();
    EXPECT_EQ(node.getFrameIndex(), 0u);
}

TEST_F(SpriteSheetTest, LoopingWrapsAndEveryNewFrameIsRecomputed)
{
    SpriteSheetNode node;
    node.setSheet(&mSheet);
    node.mFlags |= SpriteSheetNode::kLooping;
    node.setFrameDuration(0.5f);
    node.play();
    const float frame0 = params(node)[0];
    // Exactly one frame's time: frame 1 is drawn at once.
    node.onFrame(0.5f);
    EXPECT_EQ(node.getFrameIndex(), 1u);
    // One column is a quarter of the entry's width, and the entry spans half the texture.
    EXPECT_FLOAT_EQ(params(node)[0], frame0 + 0.25f * 0.5f);
    // Twenty frames on from 1 is frame 5 of eight.
    node.onFrame(10.0f);
    // Ten seconds at 0.5 s a frame are 20 steps; 1 + 20 = 21, and 21 % 8 = 5. A long step has to
    // wrap more than once, not just subtract one length.
    EXPECT_EQ(node.getFrameIndex(), 5u);
    EXPECT_TRUE(node.isPlaying());
}

TEST_F(SpriteSheetTest, BlendingMixesTowardsTheNextFrame)
{
    // A range that does not start at 0, so wrapping has to return to the first frame of the range
    // and not to frame 0.
    mSheet.mFirstFrame = 2;
    mSheet.mLastFrame = 3;
    mSheet.mFrameCount = 2;
    SpriteSheetNode node;
    node.setSheet(&mSheet);
    node.setBlendFrames(true);
    node.mFlags |= SpriteSheetNode::kLooping;
    node.setFrameDuration(1.0f);
    node.play();
    node.onFrame(0.25f);
    std::vector<float> p = params(node);
    // Frame 2 now, 3 next, a quarter of the way.
    EXPECT_FLOAT_EQ(p[0], 0.25f * 0.75f + 2.0f * 0.25f * 0.5f);
    EXPECT_FLOAT_EQ(p[4], 0.25f * 0.75f + 3.0f * 0.25f * 0.5f);
    EXPECT_EQ(p[6], p[2]);
    EXPECT_EQ(p[7], p[3]);
    EXPECT_FLOAT_EQ(p[8], 0.25f);
    // On the last frame the next one is the first again.
    node.onFrame(1.0f);
    p = params(node);
    // The position is now 3.25: frame 3 is shown, and the mix goes towards frame 2, where the loop
    // begins again.
    EXPECT_FLOAT_EQ(p[0], 0.25f * 0.75f + 3.0f * 0.25f * 0.5f);
    EXPECT_FLOAT_EQ(p[4], 0.25f * 0.75f + 2.0f * 0.25f * 0.5f);
    node.setBlendFrames(false);
    EXPECT_EQ(params(node)[8], 0.0f);
}

TEST_F(SpriteSheetTest, DegenerateSheetsDoNothingHarmful)
{
    SpriteSheetNode node;
    // No sheet at all.
    node.setSheet(nullptr);
    node.play();
    node.setFrameDuration(0.1f);
    node.onFrame(1.0f);
    EXPECT_FALSE(node.isPlaying());
    // The number of parameters does not depend on having a sheet.
    EXPECT_EQ(params(node).size(), 9u);

    // No frames: play does not start, onFrame does nothing.
    mSheet.mFrameCount = 0;
    node.setSheet(&mSheet);
    node.play();
    EXPECT_FALSE(node.isPlaying());
    // Forces the state that play() has just refused, to check that onFrame() itself copes with a
    // frame count of 0.
    node.mFlags |= SpriteSheetNode::kPlaying;
    node.onFrame(1.0f);
    EXPECT_EQ(node.mCurrentFrame, 0.0f);

    // A duration of 0 or less advances nothing.
    mSheet.mFrameCount = 8;
    // The sheet is not set again: the node refers to mSheet, so it sees the new frame count.
    node.play();
    for (float duration : {0.0f, -1.0f}) {
        node.setFrameDuration(duration);
        node.onFrame(1.0f);
        EXPECT_EQ(node.mCurrentFrame, 0.0f) << duration;
    }

    // Zero columns and rows keep the frame size the sheet carries; a frame
    // size of 0 gives scale 0 and column 0.
    SpriteSheet sized = mSheet;
    sized.mColumns = 0;
    sized.mRows = 0;
    sized.mFrameWidth = 0;
    sized.mFrameHeight = 16;
    node.setSheet(&sized);
    EXPECT_EQ(sized.mFrameWidth, 0u);
    EXPECT_EQ(sized.mFrameHeight, 16u);
    std::vector<float> p = params(node);
    EXPECT_EQ(p[2], 0.0f);
    EXPECT_FLOAT_EQ(p[3], 16.0f / 64.0f);
    // With a horizontal scale of 0 the offset is the whole left edge, 0.25 * (1 - 0).
    EXPECT_FLOAT_EQ(p[0], 0.25f);

    // A missing atlas entry: nothing drawn, nothing divided by zero.
    SpriteSheet missing = mSheet;
    missing.mEntryName = "missing";
    node.setSheet(&missing);
    p = params(node);
    EXPECT_EQ(p[2], 0.0f);
    EXPECT_EQ(p[3], 0.0f);
    EXPECT_TRUE(draw(node).empty());
    // The local sheet is destroyed before the node, so the node has to let go of it first.
    node.setSheet(nullptr);
}

// Creates the layout and action pools that the nodes here draw from. The tests compare pool counts
// with a value read at their start and do not assume that a pool is empty.
class ActionNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LayoutPool::create();
        ActionPool::create();
    }
};

TEST_F(ActionNodeTest, TheFirstContentStays)
{
    const uint32_t itemsBefore = LayoutPool::getCount();
    {
        ActionNode node;
        LayoutNode first;
        LayoutNode second;
        first.setMinSize({10, 20});
        LayoutNodeItem* item = node.setContent(&first);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getNode(), &first);
        // A second content is refused: the call returns the item of the first, and the second node
        // gets no parent.
        EXPECT_EQ(node.setContent(&second), item);
        EXPECT_EQ(node.getContent(), &first);
        EXPECT_FALSE(second.hasParent());
        // The holder between them, owned by the action node.
        ASSERT_NE(node.getHolder(), nullptr);
        EXPECT_EQ(first.mpParent, node.getHolder());
        EXPECT_EQ(node.getHolder()->mpParent, &node);
        EXPECT_TRUE(node.getHolder()->hasFlag(kNodeOwnedByParent));
        // It measures like its content.
        EXPECT_EQ(node.minimumSize().mWidth, 10u);
        EXPECT_EQ(node.minimumSize().mHeight, 20u);
        EXPECT_EQ(LayoutPool::getCount(), itemsBefore + 1);
        // The content is a local that the action node does not own, so it is taken out before the
        // block destroys both.
        first.removeFromParent(true);
    }
    EXPECT_EQ(LayoutPool::getCount(), itemsBefore);
}

TEST_F(ActionNodeTest, SizeGoesToTheContentAndTheHolderIsCentred)
{
    ActionNode node;
    LayoutNode content;
    node.setContent(&content);
    node.setSize(100.0f, 60.0f);
    EXPECT_EQ(content.getSize().x, 100.0f);
    EXPECT_EQ(content.getSize().y, 60.0f);
    // Centred on a content of the same size: the holder sits at the origin.
    EXPECT_EQ(node.getHolder()->mPosition.x, 0.0f);
    EXPECT_EQ(node.getHolder()->mPosition.y, 0.0f);
    content.setSize(50.0f, 20.0f);
    // Called by hand, since no layout pass runs here. The holder moves to half the space left
    // over: (100 - 50) / 2 = 25 and (60 - 20) / 2 = 20.
    node.onLayoutEnd();
    EXPECT_EQ(node.getHolder()->mPosition.x, 25.0f);
    EXPECT_EQ(node.getHolder()->mPosition.y, 20.0f);
    content.removeFromParent(true);
}

TEST_F(ActionNodeTest, ActionsRunOnTheContentOrGoBackToThePool)
{
    const uint32_t taken = ActionPool::getTakenCount();
    ActionNode node;
    EXPECT_FALSE(node.hasActions());
    node.runAction(DelayAction::create(1.0f));
    node.runActions({DelayAction::create(1.0f), DelayAction::create(2.0f)});
    EXPECT_FALSE(node.hasActions());
    // Without a content there is nothing to run the three actions on. They must go back to the
    // pool, or each refused call would use up an entry.
    EXPECT_EQ(ActionPool::getTakenCount(), taken);

    LayoutNode content;
    node.setContent(&content);
    node.runAction(DelayAction::create(1.0f));
    EXPECT_TRUE(content.hasActions());
    // The node answers for its content: the action runs there, and stopping through the node stops
    // it there.
    EXPECT_TRUE(node.hasActions());
    node.stopAllActions();
    EXPECT_FALSE(content.hasActions());

    // The content removed, the node forgets it and its item.
    const uint32_t items = LayoutPool::getCount();
    content.removeFromParent(true);
    EXPECT_EQ(node.getContent(), nullptr);
    EXPECT_EQ(node.getHolder(), nullptr);
    EXPECT_EQ(LayoutPool::getCount(), items - 1);
    node.runAction(DelayAction::create(1.0f));
    EXPECT_FALSE(content.hasActions());
}

TEST_F(ActionNodeTest, EitherMayGoFirst)
{
    const uint32_t items = LayoutPool::getCount();
    // The content destroyed first: the node forgets it and its item.
    {
        ActionNode node;
        // Allocated on the heap so that it can be destroyed while the action node is still alive.
        auto* content = new LayoutNode();
        node.setContent(content);
        delete content;
        EXPECT_EQ(node.getContent(), nullptr);
        EXPECT_EQ(LayoutPool::getCount(), items);
        node.runAction(DelayAction::create(1.0f));
        EXPECT_FALSE(node.hasActions());
    }
    // The action node destroyed first: the content stays, free of it.
    LayoutNode content;
    {
        ActionNode node;
        node.setContent(&content);
    }
    EXPECT_FALSE(content.hasParent());
    // The item is returned to the pool along with the action node, so the surviving content must
    // not keep a pointer to it.
    EXPECT_EQ(content.mOwnerItem.mpItem, nullptr);
    EXPECT_EQ(LayoutPool::getCount(), items);
}

} // namespace
