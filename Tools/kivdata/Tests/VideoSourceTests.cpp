// Video sources: a clip packed through its manifest entry and read back by
// the game's video player (its colours second by second), and the lines
// refused with where and why.
#include "KivComposite/Platforms/Cocoa/VideoPlaybackCocoaImpl.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Testing/MemoryFileDevice.h"
#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/Manifest.h"
#include "Tools/kivdata/VideoSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Kiv::Tools;

namespace {

// Nothing in these tests moves this clock, so the player's time stands still at 0 and pictures are
// asked for by explicit item time instead.
double gClock = 0.0;
double fakeClock() { return gClock; }

// Gives the name under which the memory device must hold a file for the player to find it by its
// plain URL. Relies on hashedPath keeping a scheme and "://" in its result, because everything up
// to and including that mark is cut off.
std::string hashedPathOf(const std::string& url)
{
    Kiv::Base::String hashed;
    Kiv::VFS::hashedPath(url.c_str(), hashed);
    return hashed.substr(hashed.find("://") + 3);
}

class VideoSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file system has to exist before a device can be added to it. The device's name
        // "build" is also the scheme of the URLs that the tests open.
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        Kiv::VFS::getFileSystem()->addDevice(mpDevice);
        Kiv::Platform::setAVPlayerClock(&fakeClock);
    }
    void TearDown() override
    {
        // The clock is a global hook, so it is taken out again here and does not reach tests
        // outside this fixture.
        Kiv::Platform::setAVPlayerClock(nullptr);
        Kiv::VFS::destroyFileSystem();
    }

    // Made anew for each test and handed to the file system in SetUp; the fixture itself never
    // deletes it.
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
};

TEST_F(VideoSourceTest, TheClipDecodesToItsColoursSecondBySecond)
{
    // The colour lines stand out of order (2, 0, 1) on purpose: the expected table below runs by
    // second, so the test also shows that the number on the line decides and not its position. The
    // comments, one on its own line and one after a value, must be skipped.
    const std::string source = "# three seconds\n"
                               "size 32 18\n"
                               "rate 10   # frames a second\n"
                               "length 3\n"
                               "colour 2 30 40 210\n"
                               "colour 0 220 40 40\n"
                               "colour 1 40 200 60\n";
    ManifestEntry entry{ContentKind::Video, "Videos/4.3x3_Test.video"};
    std::vector<ContentFile> files;
    std::string error;
    ASSERT_TRUE(contentFiles(entry, source, files, error)) << error;
    ASSERT_EQ(files.size(), 1u);
    // Only the last extension gives way.
    EXPECT_EQ(files[0].path, "Videos/4.3x3_Test.mp4");
    ASSERT_FALSE(files[0].bytes.empty());

    const std::string url = "build://" + files[0].path;
    mpDevice->putFile(hashedPathOf(url), files[0].bytes);
    Kiv::Composite::VideoPlaybackCocoaImpl player;
    player.setURL(url.c_str());
    uint32_t width = 0, height = 0;
    player.getDimensions(width, height);
    EXPECT_EQ(width, 32u);
    EXPECT_EQ(height, 18u);
    ASSERT_TRUE(player.isPlayable());
    // Rows go by second, channels in the order red, green, blue.
    const uint8_t expected[3][3] = {{220, 40, 40}, {40, 200, 60}, {30, 40, 210}};
    for (int second = 0; second < 3; ++second) {
        SCOPED_TRACE(second);
        // Asks for the middle of each second (0.5, 1.5, 2.5), half a second away from any colour
        // change, so rounding of the time cannot pick a neighbour's picture.
        Kiv::Platform::CVPixelBufferRef picture =
            player.mpPlayerVideoOutput->copyPixelBufferForItemTime(Kiv::Platform::CMTime{second + 0.5});
        ASSERT_NE(picture, nullptr);
        // The pixel at column 16 of row 9, the middle of the 32 x 18 picture. Rows are stepped by
        // mBytesPerRow, since a pixel buffer's rows may be longer than width times 4.
        const uint8_t* bgra = picture->bytes() + size_t(9) * picture->mBytesPerRow + 16 * 4;
        // Bytes lie as blue, green, red, alpha, so red is index 2. A difference of 3 is allowed
        // because the colours do not have to survive encoding exactly. The int in the message
        // matters: a bare uint8_t would be printed as a character.
        EXPECT_LE(std::abs(int(bgra[2]) - expected[second][0]), 3) << int(bgra[2]);
        EXPECT_LE(std::abs(int(bgra[1]) - expected[second][1]), 3) << int(bgra[1]);
        EXPECT_LE(std::abs(int(bgra[0]) - expected[second][2]), 3) << int(bgra[0]);
    }
}

// Sizes whose rows are no multiple of the converters' wide steps: the
// clip is written and read back without either side touching memory past
// its pictures.
TEST_F(VideoSourceTest, NarrowClipsAreWrittenAndReadBack)
{
    // All sides are even, as compileVideo demands, and 2 x 2 is the smallest size it takes.
    const std::pair<int, int> sizes[] = {{2, 2}, {2, 16}, {10, 2}, {30, 16}, {6, 6}};
    for (int round = 0; round < 3; ++round) {
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            const std::string source = "size " + std::to_string(width) + " " + std::to_string(height) +
                                       "\nlength 2\nrate 4\ncolour 0 200 40 40\ncolour 1 40 40 200\n";
            std::string bytes, error;
            ASSERT_TRUE(compileVideo(source, "n.video", bytes, error)) << error;
            // Every pass stores its clip under the same path. Neighbouring passes differ in size,
            // so reading a stale clip would fail the checks on the dimensions.
            const std::string url = "build://Videos/Narrow.mp4";
            mpDevice->putFile(hashedPathOf(url), bytes);
            Kiv::Composite::VideoPlaybackCocoaImpl player;
            player.setURL(url.c_str());
            uint32_t w = 0, h = 0;
            player.getDimensions(w, h);
            EXPECT_EQ(w, uint32_t(width));
            EXPECT_EQ(h, uint32_t(height));
            // Two times in each second. At 4 frames a second they fall in frames 0, 2, 4 and 6;
            // frame 4 starts at 1.0 and is the first of the second colour, where red drops from
            // 200 to 40.
            for (double t : {0.1, 0.6, 1.1, 1.6}) {
                Kiv::Platform::CVPixelBufferRef picture =
                    player.mpPlayerVideoOutput->copyPixelBufferForItemTime(Kiv::Platform::CMTime{t});
                ASSERT_NE(picture, nullptr);
                EXPECT_NEAR(picture->bytes()[2], t < 1.0 ? 200 : 40, 3);
            }
        }
    }
}

TEST_F(VideoSourceTest, BadSourcesAreRefusedWithWhereAndWhyAndNoBytes)
{
    // Three lines, so a bad line added after them is reported as the fourth.
    const std::string head = "size 16 16\nlength 2\nrate 5\n";
    // One colour for each second of the two that head asks for.
    const std::string both = "colour 0 1 2 3\ncolour 1 4 5 6\n";
    struct Case {
        std::string mSource;
        std::string mError;
    };
    // Faults of a single line carry its number, counted from 1. Number 0 marks faults of the
    // source as a whole, such as a missing size or a colour past the length. The empty source
    // lacks everything and pins down that the size is missed first.
    const Case cases[] = {
        {"size 15 16\n", "v.video:1: size needs two even whole numbers from 2 to 1920"},
        {"size 16\n", "v.video:1: size needs two even whole numbers from 2 to 1920"},
        {"size 16 1922\n", "v.video:1: size needs two even whole numbers from 2 to 1920"},
        {"size 16 16\nsize 16 16\n", "v.video:2: size given twice"},
        {"length 0\n", "v.video:1: length needs a whole number of seconds from 1 to 60"},
        {"length 1.5\n", "v.video:1: length needs a whole number of seconds from 1 to 60"},
        {"rate 61\n", "v.video:1: rate needs a whole number of frames a second from 1 to 60"},
        {"rate -3\n", "v.video:1: rate needs a whole number of frames a second from 1 to 60"},
        {head + "colour 0 1 2 256\n", "v.video:4: colour needs a second below 60 and three channels from 0 to 255"},
        {head + "colour 0 1 2\n", "v.video:4: colour needs a second below 60 and three channels from 0 to 255"},
        {head + "colour 0 1 2 3\ncolour 0 1 2 3\n", "v.video:5: second 0 given twice"},
        {head + "fps 30\n", "v.video:4: unknown keyword \"fps\""},
        {head + both + "colour 2 1 1 1\n", "v.video:0: second 2 lies past the length"},
        {head + "colour 1 4 5 6\n", "v.video:0: no colour for second 0"},
        {"length 2\nrate 5\n" + both, "v.video:0: no size"},
        {"size 16 16\nrate 5\n" + both, "v.video:0: no length"},
        {"size 16 16\nlength 2\n" + both, "v.video:0: no rate"},
        {"", "v.video:0: no size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mSource);
        // Filled beforehand, so the check for emptiness below shows that a refusal clears the
        // output and doesn't merely leave it alone.
        std::string bytes = "left over";
        std::string error;
        EXPECT_FALSE(compileVideo(c.mSource, "v.video", bytes, error));
        EXPECT_EQ(error, c.mError);
        EXPECT_TRUE(bytes.empty());
    }
    // The counterpart: head and both together are accepted, so the refusals above come from what
    // each case changed.
    std::string bytes, error;
    EXPECT_TRUE(compileVideo(head + both, "v.video", bytes, error)) << error;
    EXPECT_FALSE(bytes.empty());
}

TEST(VideoSourceManifest, TheKindIsReadAndTakesNoOptions)
{
    std::vector<ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(parseManifest("video Videos/A.video\n", "m.txt", entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, ContentKind::Video);
    // The same line as above plus one option, so the option alone causes the refusal.
    EXPECT_FALSE(parseManifest("video Videos/A.video key=3\n", "m.txt", entries, error));
    // A path without an extension gets one added.
    EXPECT_EQ(videoPathOf("Videos/Logo"), "Videos/Logo.mp4");
    // A dot in a folder's name is no extension; cutting at the last dot of the whole path would
    // give "Vid.mp4".
    EXPECT_EQ(videoPathOf("Vid.eos/Logo"), "Vid.eos/Logo.mp4");
}

} // namespace
