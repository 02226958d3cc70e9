/*
 * Drives a video node with a small generated clip under a hand-moved clock, and checks how the
 * picture is sized, what happens without a source or a player, and which nodes hear the end of the
 * clip. The fixture builds the clip once for the suite, and sets up the file system, main queue,
 * player clock and scheduler anew around each test. Player work posted to the main queue runs when
 * a test drains it, so the tests drain after setting a source and once more in each simulated
 * frame. Playback time comes from gClock and not from the wall clock, which keeps the results
 * independent of machine speed.
 */
#include "KivUI/Controls/VideoPlaybackNode.h"

#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivVFS/FileSystem.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/TempDir.h"
#include "Testing/VideoWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace C = Kiv::Composite;
using Kiv::UI::VideoPlaybackNode;

namespace {

constexpr const char* kClipUrl = "build://Videos/Wide.mp4";

// Playback time in seconds, shared by the clock callback, SetUp and frame(). SetUp puts it back to
// 100 so that no test inherits the time of the one before.
double gClock = 0.0;
double clock() { return gClock; }

// The listener's stored word is the address of an int, so that counter must stay alive for as long
// as the listener can be called.
void count(uint64_t stored, C::Event&, uint64_t) { ++*reinterpret_cast<int*>(uintptr_t(stored)); }

// A 1920 x 1080 clip of a third of a second under the "build" scheme, the
// platform player's main queue and clock, and the scheduler.
class VideoNodeTest : public ::testing::Test {
protected:
    // A failed write leaves sClip empty, which SetUp asserts on before it builds anything.
    static void SetUpTestSuite()
    {
        Kiv::Testing::TempDir scratch;
        Kiv::Testing::VideoSpec spec;
        spec.mWidth = 1920;
        spec.mHeight = 1080;
        spec.mFrames = 10;
        spec.mToneLevel = 0.0f;
        sClip = Kiv::Testing::writeTestVideo(spec, scratch.file("wide.mp4"));
    }

    void SetUp() override
    {
        ASSERT_FALSE(sClip.empty());
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("build", mDir.path().c_str(), false));
        ASSERT_TRUE(Kiv::Testing::FontDocumentWriter::putHashed(mDir.path(), kClipUrl, sClip));
        ASSERT_TRUE(Kiv::GameEntry::MainThreadQueue::main().open());
        Kiv::GameEntry::installPlatformMainQueue();
        Kiv::Platform::setAVPlayerClock(&clock);
        gClock = 100.0;
        C::Scheduler::create();
        C::registerUIEvents();
    }

    void TearDown() override
    {
        // The scheduler goes first, then the queue is drained while it is still open and the file
        // system still exists, so that work left over from a test does not run into torn-down
        // state.
        C::Scheduler::destroy();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        Kiv::GameEntry::removePlatformMainQueue();
        Kiv::GameEntry::MainThreadQueue::main().close();
        Kiv::Platform::setAVPlayerClock(nullptr);
        Kiv::VFS::destroyFileSystem();
    }

    // One frame: the clock moves, the video node polls, the main thread
    // serves, the node fits the picture.
    static void frame(VideoPlaybackNode& node, double seconds = 1.0 / 30.0)
    {
        // The time moves before the tick so that polling sees the new time, and the drain precedes
        // update() so that what the main thread delivers is fitted in the same frame.
        gClock += seconds;
        C::Scheduler::tick(float(seconds));
        Kiv::GameEntry::MainThreadQueue::main().drain();
        node.update(float(seconds));
    }

    static std::string sClip;
    Kiv::Testing::TempDir mDir;
};

std::string VideoNodeTest::sClip;

} // namespace

TEST_F(VideoNodeTest, ResizeModesFitTheClipIntoTheNode)
{
    struct Case {
        uint32_t mMode;
        float mWidth, mHeight;
    };
    // The clip is 16:9 and the node 1000 square. Fit takes the smaller scale, 1000 / 1920, giving
    // a height of 562.5; cover takes the larger, 1000 / 1080, giving a width of 1777.78. The value
    // 7 is expected to behave like stretch.
    const Case cases[] = {
        {VideoPlaybackNode::kFit, 1000.0f, 562.5f},
        {VideoPlaybackNode::kCover, 1777.78f, 1000.0f},
        {VideoPlaybackNode::kNaturalSize, 1920.0f, 1080.0f},
        {VideoPlaybackNode::kStretch, 1000.0f, 1000.0f},
        {7, 1000.0f, 1000.0f},
    };
    VideoPlaybackNode node;
    EXPECT_EQ(node.resizeMode(), uint32_t(VideoPlaybackNode::kFit));
    node.setSize(1000.0f, 1000.0f);
    node.setSource(kClipUrl);
    ASSERT_NE(node.video().getPlayer(), nullptr);
    // The clip's size is known after this drain, before any frame has run.
    Kiv::GameEntry::MainThreadQueue::main().drain();
    EXPECT_EQ(node.sizeHint().mWidth, 1920u);
    EXPECT_EQ(node.sizeHint().mHeight, 1080u);
    EXPECT_FLOAT_EQ(node.view().mWidth, 1000.0f);
    EXPECT_FLOAT_EQ(node.background().mHeight, 1000.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mMode);
        node.setResizeMode(c.mMode);
        frame(node);
        EXPECT_NEAR(node.video().mWidth, c.mWidth, 0.01f);
        EXPECT_NEAR(node.video().mHeight, c.mHeight, 0.01f);
        // Centred in the view.
        EXPECT_NEAR(node.video().mPosition.x, (1000.0f - c.mWidth) / 2.0f, 0.01f);
        // The offset is negative where the picture overhangs the view: for cover, x is (1000 -
        // 1777.78) / 2, about -388.89.
        EXPECT_NEAR(node.video().mPosition.y, (1000.0f - c.mHeight) / 2.0f, 0.01f);
    }

    // A wide node letterboxes the other way.
    node.setSize(1000.0f, 200.0f);
    // Now the height limits the fit: 200 / 1080 * 1920 is 355.56. Cover below is bound by the
    // width instead: 1000 / 1920 * 1080 is 562.5.
    node.setResizeMode(VideoPlaybackNode::kFit);
    frame(node);
    EXPECT_NEAR(node.video().mWidth, 355.56f, 0.01f);
    EXPECT_NEAR(node.video().mHeight, 200.0f, 0.01f);
    node.setResizeMode(VideoPlaybackNode::kCover);
    frame(node);
    EXPECT_NEAR(node.video().mWidth, 1000.0f, 0.01f);
    EXPECT_NEAR(node.video().mHeight, 562.5f, 0.01f);

    // The fixed size wins over the clip's as the measure.
    node.mFlags |= VideoPlaybackNode::kFixedSize;
    node.mFixedWidth = 320;
    node.mFixedHeight = 240;
    EXPECT_EQ(node.sizeHint().mWidth, 320u);
    EXPECT_EQ(node.sizeHint().mHeight, 240u);
}

TEST_F(VideoNodeTest, WithoutAKnownSizeThePictureKeepsItsSize)
{
    VideoPlaybackNode node;
    node.setSize(1000.0f, 1000.0f);
    // There is no source and so no natural size to scale from; the update must leave this hand-set
    // size alone.
    node.video().setSize(40.0f, 30.0f);
    frame(node);
    EXPECT_FLOAT_EQ(node.video().mWidth, 40.0f);
    EXPECT_FLOAT_EQ(node.video().mHeight, 30.0f);
    EXPECT_EQ(node.sizeHint().mWidth, 0u);

    // No player: the commands do nothing and the size stays unknown.
    node.setPlayerKind(C::VideoPlaybackNode::kNoPlayer);
    node.setSource(kClipUrl);
    node.play();
    node.setVolume(0.5f);
    node.rewind();
    frame(node);
    EXPECT_EQ(node.video().getPlayer(), nullptr);
    EXPECT_FLOAT_EQ(node.video().mWidth, 40.0f);
}

TEST_F(VideoNodeTest, TheEndOfTheClipReachesTheNodeButNotItsAncestors)
{
    C::LayoutNode parent;
    VideoPlaybackNode node;
    parent.addChild(&node, true);
    int heard = 0, heardAbove = 0;
    node.addListener(Kiv::UI::EVENT_VIDEO_FINISHED, C::EventHandler::function(&count, uint64_t(uintptr_t(&heard))));
    parent.addListener(Kiv::UI::EVENT_VIDEO_FINISHED,
                       C::EventHandler::function(&count, uint64_t(uintptr_t(&heardAbove))));
    node.setSource(kClipUrl);
    Kiv::GameEntry::MainThreadQueue::main().drain();
    node.play();
    // Forty frames of 1/30 s are about 1.33 s, well past the end of the clip, so a count of one
    // also shows that the event is not repeated.
    for (int i = 0; i < 40; ++i)
        frame(node);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(heardAbove, 0);
    // Both nodes are locals, so the child is unlinked before either is destroyed.
    node.removeFromParent(false);
}
