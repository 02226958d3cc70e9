/*
 * Plays a short generated clip through a video node, its player and the resource loader beneath
 * them, and checks pictures, sound, events and refusals. The clip is made once for the suite, and
 * SetUp stores it under a hashed name in a mounted folder for each test. Player time moves when a
 * test moves it: frame() advances the fake clock, ticks the scheduler so that a playing node polls
 * its player, then drains the main-thread queue, on which the item's status arrives. Sound is
 * captured in memory or in a recording. Other tests leave the node out and drive the loader
 * delegate, the media reader or the player directly, with short reads, small answers and damaged
 * bytes.
 */
#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Platforms/Cocoa/NSDataAssetResourceLoaderDelegate.h"
#include "KivComposite/Platforms/Cocoa/VideoPlaybackCocoaImpl.h"
#include "KivComposite/Render/VertexWriter.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivComposite/Video/VideoPlayback.h"
#include "KivComposite/Video/VideoPlaybackNode.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivSound/SoundLayer.h"
#include "KivVFS/File.h"
#include "KivVFS/FileDevice.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/UrlText.h"
#include "Platform/AVFoundation/AVAssetResourceLoader.h"
#include "Platform/AVFoundation/AVMediaReader.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/FMOD/FMODHost.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryAudioSink.h"
#include "Testing/RecordingAudioSink.h"
#include "Testing/TempDir.h"
#include "Testing/VideoWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Kiv::Composite;
using Kiv::Testing::FontDocumentWriter;

namespace {

constexpr const char* kVideoUrl = "build://Videos/Test.mp4";

// The players' time in seconds. It is a global because the clock is installed as a plain function
// pointer, which can carry no state.
double gFakeClock = 0.0;
double fakeClock() { return gFakeClock; }

// A device of one file whose size says more than it holds.
class ShortFile : public Kiv::VFS::File {
public:
    ShortFile(const std::string& bytes, int32_t mode) : File(mode), mBytes(bytes) {}
    bool close() override { return true; }
    int64_t read(void* buffer, int64_t count) override
    {
        const int64_t taken = std::min<int64_t>(count, int64_t(mBytes.size()) - mPosition);
        // Covers the end of the bytes and a position past them, since seek takes what it is given
        // and the difference can be negative. The end is reported as 0 bytes, not as an error.
        if (taken <= 0)
            return 0;
        std::memcpy(buffer, mBytes.data() + mPosition, size_t(taken));
        mPosition += taken;
        return taken;
    }
    int64_t write(const void*, int64_t) override { return -1; }
    int64_t seek(int64_t position) override { return mPosition = position; }
    uint64_t map(void*&) override { return 0; }
    int32_t unmap(void*) override { return 0; }
    Kiv::VFS::ReleaseCallback releaseCallback() override { return nullptr; }
    void* releaseUserData() override { return nullptr; }
    // Overstates the content by 4000 bytes: with 6000 held it reports 10,000, so a reader that
    // trusts it runs dry early.
    uint64_t size() override { return mBytes.size() + 4000; }
    bool canRead() override { return true; }
    bool canWrite() override { return false; }

private:
    std::string mBytes;
    int64_t mPosition = 0;
};

class ShortDevice : public Kiv::VFS::FileDevice {
public:
    explicit ShortDevice(const std::string& bytes) : FileDevice("short", kCanRead), mBytes(bytes) {}
    // The URL is ignored. Each open builds a new file with its own copy of the bytes and its own
    // position.
    Kiv::VFS::File* open(const Kiv::VFS::Url&, int32_t mode) override { return new ShortFile(mBytes, mode); }
    bool exists(const Kiv::VFS::Url&) override { return true; }
    bool isDirectory(const Kiv::VFS::Url&) override { return false; }
    bool isSymbolicLink(const Kiv::VFS::Url&) override { return false; }
    // Must agree with ShortFile::size, so that the device and an open file tell the same size.
    uint64_t fileSize(const Kiv::VFS::Url&) override { return mBytes.size() + 4000; }
    bool resolvePath(const Kiv::VFS::Url&, Kiv::Base::String&) override { return false; }

private:
    std::string mBytes;
};

// The stored number is the address of the test's int counter, given when the listener was added;
// that int has to be alive whenever the event is sent.
void countFinished(uint64_t stored, Event&, uint64_t) { ++*reinterpret_cast<int*>(uintptr_t(stored)); }

class VideoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The directory object lasts only for this function, so the clip is kept as bytes in
        // sVideo and written anew for each test.
        Kiv::Testing::TempDir scratch;
        Kiv::Testing::VideoSpec spec;
        sVideo = Kiv::Testing::writeTestVideo(spec, scratch.file("test.mp4"));
    }

    void SetUp() override
    {
        ASSERT_FALSE(sVideo.empty());
        // The order matters: the file system has to exist before a folder is mounted in it, and
        // the queue is opened before it is installed as the platform's main queue.
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("build", mDir.path().c_str(), false));
        ASSERT_TRUE(FontDocumentWriter::putHashed(mDir.path(), kVideoUrl, sVideo));
        ASSERT_TRUE(Kiv::GameEntry::MainThreadQueue::main().open());
        Kiv::GameEntry::installPlatformMainQueue();
        Kiv::Platform::setAVPlayerClock(&fakeClock);
        // A start other than zero keeps clock time and item time apart: a player that took the
        // clock itself as its position would be at 100 s, far past the end of the clip.
        gFakeClock = 100.0;
        Scheduler::create();
        registerUIEvents();
    }

    void TearDown() override
    {
        // The scheduler goes first so that nothing polls any more. What is still queued then runs
        // while the queue is open and the files are mounted, and the file system goes last.
        Scheduler::destroy();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        Kiv::GameEntry::removePlatformMainQueue();
        Kiv::GameEntry::MainThreadQueue::main().close();
        // The clock and the audio sink are set through free functions, not on a player, so without
        // these two lines they would carry over into the next test.
        Kiv::Platform::setAVPlayerClock(nullptr);
        Kiv::Platform::setAVAudioSink(nullptr, nullptr);
        Kiv::VFS::destroyFileSystem();
    }

    // One frame: the clock moves, the node polls, the main thread serves.
    static void frame(double seconds)
    {
        // The clock moves before the tick so that the poll sees the new time, and the queue is
        // drained last so that work posted during the tick runs within the same frame.
        gFakeClock += seconds;
        Scheduler::tick(seconds);
        Kiv::GameEntry::MainThreadQueue::main().drain();
    }

    static VideoPlaybackCocoaImpl* implOf(VideoPlaybackNode& node);

    static std::string sVideo;
    Kiv::Testing::TempDir mDir;
};

std::string VideoTest::sVideo;
} // namespace

// Gives null for a node without a player. The cast is unchecked, so it holds only for nodes whose
// player is a VideoPlaybackCocoa.
VideoPlaybackCocoaImpl* VideoTest::implOf(VideoPlaybackNode& node)
{
    auto* player = static_cast<VideoPlaybackCocoa*>(node.getPlayer());
    return player ? player->getImpl() : nullptr;
}

TEST_F(VideoTest, NodeWithoutPlayerDoesNothing)
{
    VideoPlaybackNode node;
    // Without a URL there is no player, and play() must not leave the node scheduled.
    node.play();
    EXPECT_EQ(node.getPlayer(), nullptr);
    EXPECT_FALSE(Scheduler::isScheduled(&node));

    VideoPlaybackNode none;
    none.setPlayerKind(VideoPlaybackNode::kNoPlayer);
    // With the player kind set to none, the URL is dropped rather than remembered.
    none.setURL(kVideoUrl);
    EXPECT_EQ(none.getPlayer(), nullptr);
    EXPECT_TRUE(none.getURL().empty());
}

TEST_F(VideoTest, PathsOutsideTheVideoFolderAreRefused)
{
    // In turn: another folder, a path that climbs out of the video folder, another scheme, and the
    // folder without a file name. The test on the path is separate from whether the file exists: a
    // missing file inside the folder still gets a player.
    for (const char* path : {"build://UI/App.xaml", "build://Videos/../Secret", "file:///etc/passwd", "build://Videos/"}) {
        VideoPlaybackNode node;
        node.setURL(path);
        EXPECT_EQ(node.getPlayer(), nullptr) << path;
        EXPECT_TRUE(node.getURL().empty()) << path;
    }
}

TEST_F(VideoTest, FramesFollowTheClockAndTheEndIsSentOncePerPlayback)
{
    VideoPlaybackNode node;
    int finished = 0;
    node.addListener(Kiv::UI::EVENT_VIDEO_FINISHED,
                     EventHandler::function(&countFinished, uint64_t(uintptr_t(&finished))));
    node.setURL(kVideoUrl);
    ASSERT_NE(node.getPlayer(), nullptr);
    EXPECT_EQ(node.getURL(), kVideoUrl);
    uint32_t width = 0, height = 0;
    node.getPlayer()->getDimensions(width, height);
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 48u);
    EXPECT_TRUE(node.getPlayer()->isPlayable());
    EXPECT_EQ(node.sizeHint().mWidth, 64u);
    // The limits act on each side alone and do not keep the aspect ratio: the width 64 is cut to
    // 40 while the height 48 is raised to 60.
    node.mMaxWidth = 40;
    node.mMinHeight = 60;
    EXPECT_EQ(node.sizeHint().mWidth, 40u);
    EXPECT_EQ(node.sizeHint().mHeight, 60u);

    // The item's status arrives on the main thread.
    Kiv::GameEntry::MainThreadQueue::main().drain();
    node.play();
    EXPECT_TRUE(Scheduler::isScheduled(&node));
    VideoPlaybackCocoaImpl* impl = implOf(node);
    ASSERT_NE(impl, nullptr);

    // Fetches the picture for an item time and compares one pixel with the colours the clip's
    // frames were written in. The time is checked against the frame number, so a picture that lags
    // or runs ahead by more than one frame fails.
    auto colourNear = [&](double t) {
        Kiv::Platform::CVPixelBufferRef buffer =
            impl->mpPlayerVideoOutput->copyPixelBufferForItemTime(Kiv::Platform::CMTime{t});
        ASSERT_NE(buffer, nullptr);
        // Row 20, column 30, at four bytes a pixel. The step from row to row is the buffer's own,
        // which may be longer than the width times four.
        const uint8_t* bgra = buffer->bytes() + (size_t(20) * buffer->mBytesPerRow + 30 * 4);
        const int expected = int(std::lround(t * 30.0));
        bool matched = false;
        // One frame either side is accepted, as a time can fall on a frame border: t = 0.5 gives
        // 15, so 14 to 16 match. The lower limit of 0 keeps n from turning into a huge unsigned
        // number.
        for (int n = std::max(0, expected - 1); n <= expected + 1; ++n) {
            uint8_t rgb[3];
            Kiv::Testing::videoFrameColour(uint32_t(n), rgb);
            // The buffer holds blue, green, red, so the indices run against those of rgb. A
            // difference of 3 a channel leaves room for lossy coding.
            if (std::abs(int(bgra[2]) - rgb[0]) <= 3 && std::abs(int(bgra[1]) - rgb[1]) <= 3 &&
                std::abs(int(bgra[0]) - rgb[2]) <= 3)
                matched = true;
        }
        EXPECT_TRUE(matched) << "t " << t << ": " << int(bgra[2]) << "," << int(bgra[1]) << "," << int(bgra[0]);
    };
    for (int i = 0; i < 15; ++i)
        frame(1.0 / 30.0);
    colourNear(impl->mpPlayerItem->currentTime().mSeconds);
    EXPECT_GE(node.getFrameCounter(), 10u);
    // Together with the 15 before, 45 frames or 1.5 s: still inside the two-second clip, so no end
    // may have been sent.
    for (int i = 0; i < 30; ++i)
        frame(1.0 / 30.0);
    colourNear(impl->mpPlayerItem->currentTime().mSeconds);
    EXPECT_EQ(finished, 0);

    // Now 85 frames or 2.83 s, past the end. The ten frames after that check that polling a
    // finished clip does not send the event again.
    for (int i = 0; i < 40; ++i)
        frame(1.0 / 30.0);
    EXPECT_EQ(finished, 1);
    for (int i = 0; i < 10; ++i)
        frame(1.0 / 30.0);
    EXPECT_EQ(finished, 1);

    // Rewinding arms the event again; the second playback ends too.
    node.rewind();
    node.play();
    // 80 frames are 2.67 s, enough to run the clip through once more from the start.
    for (int i = 0; i < 80; ++i)
        frame(1.0 / 30.0);
    EXPECT_EQ(finished, 2);
}

TEST_F(VideoTest, VolumeScalesTheSoundAndTheWholeTrackIsDelivered)
{
    // Returns the recorded WAV's peak; frames gets the playback's length.
    auto run = [&](float volume, const std::string& name, uint64_t& frames) {
        // Created before the node, so that it is there when the sound starts. The node's own scope
        // ends before the sink is read, so the player is gone by the time frames are counted.
        Kiv::Testing::RecordingAudioSink sink;
        {
            VideoPlaybackNode node;
            node.setURL(kVideoUrl);
            Kiv::GameEntry::MainThreadQueue::main().drain();
            // At 1.0 the setter is not called, so the full run also checks the default volume.
            if (volume != 1.0f)
                node.setVolume(volume);
            node.play();
            // 70 frames are 2.33 s, a little more than the two-second track, so the tail is
            // delivered too.
            for (int i = 0; i < 70; ++i)
                frame(1.0 / 30.0);
        }
        EXPECT_EQ(sink.sampleRate(), 48000u);
        frames = sink.frameCount();
        EXPECT_TRUE(sink.writeWav(mDir.file(name)));
        return Kiv::Testing::RecordingAudioSink::wavPeak(mDir.file(name));
    };
    uint64_t fullFrames = 0, halfFrames = 0;
    const float full = run(1.0f, "full.wav", fullFrames);
    const float half = run(0.5f, "half.wav", halfFrames);
    // Guards the division below: a silent recording would say nothing about volume.
    ASSERT_GT(full, 0.3f);
    // The ratio of the peaks cancels the tone's own level and what coding did to it.
    EXPECT_NEAR(half / full, 0.5f, 0.005f);
    // Two seconds at 48 kHz, within one AAC frame of priming or padding.
    EXPECT_NEAR(double(halfFrames), 96000.0, 1024.0 + 64.0);
    // Volume changes the samples and not their number.
    EXPECT_EQ(halfFrames, fullFrames);
}

// With the sound system running, a video's sound is an input of the mix:
// the tone is in the mixer's output at the node's volume.
TEST_F(VideoTest, TheMixHoldsAVideosSoundAtItsVolume)
{
    namespace FMODHost = Kiv::Platform::FMODHost;
    auto run = [&](float volume) {
        // Clears what an earlier run left. The sink and the clock are then set before the sound
        // system starts.
        FMODHost::reset();
        auto out = std::make_shared<Kiv::Testing::MemoryAudioSink>();
        FMODHost::setSinkOverride(out);
        double seconds = 0.0;
        // The clock reads a local of this lambda by reference, so it must not be called after run
        // returns.
        FMODHost::setHostClock([&seconds] { return seconds; });
        Kiv::Sound::init(nullptr, 0, 0);
        {
            VideoPlaybackNode node;
            node.setURL(kVideoUrl);
            Kiv::GameEntry::MainThreadQueue::main().drain();
            if (volume != 1.0f)
                node.setVolume(volume);
            node.play();
            // Two clocks have to move together: frame() moves the player's, and seconds moves the
            // mixer's by the same step. 80 steps are 2.67 s, longer than the clip.
            for (int i = 0; i < 80; ++i) {
                frame(1.0 / 30.0);
                seconds += 1.0 / 30.0;
                Kiv::Sound::update(1.0f / 30.0f);
            }
        }
        // The node has left its scope by now, so its sound is out of the mix before the system
        // stops. The samples stay readable because the test shares ownership of the sink.
        Kiv::Sound::shutdown();
        FMODHost::reset();
        float peak = 0.0f;
        for (float sample : out->samples())
            peak = std::max(peak, std::fabs(sample));
        return peak;
    };
    const float full = run(1.0f);
    const float half = run(0.5f);
    ASSERT_GT(full, 0.3f);
    EXPECT_NEAR(half / full, 0.5f, 0.005f);
}

TEST_F(VideoTest, MissingFileLogsAndGivesAFailedItemWithoutFrames)
{
    Kiv::Testing::LogCapture log;
    VideoPlaybackNode node;
    int finished = 0;
    node.addListener(Kiv::UI::EVENT_VIDEO_FINISHED,
                     EventHandler::function(&countFinished, uint64_t(uintptr_t(&finished))));
    node.setURL("build://Videos/Missing.mp4");
    ASSERT_NE(node.getPlayer(), nullptr);
    // The failure, too, is seen in the item's status after the main thread has been served.
    Kiv::GameEntry::MainThreadQueue::main().drain();
    VideoPlaybackCocoaImpl* impl = implOf(node);
    EXPECT_EQ(impl->mVFSHandle, -1);
    EXPECT_EQ(impl->mpPlayerItem->status(), Kiv::Platform::AVPlayerItemStatusFailed);
    EXPECT_FALSE(node.getPlayer()->isPlayable());
    node.play();
    // Three seconds, longer than the real clip lasts: a failed item must not reach an end just
    // because time goes by.
    for (int i = 0; i < 90; ++i)
        frame(1.0 / 30.0);
    EXPECT_EQ(impl->mFrame, 0);
    EXPECT_EQ(finished, 0);

    // A path that cannot be packed logs the exact line.
    VideoPlaybackCocoaImpl direct;
    EXPECT_FALSE(direct.openVFSVideo("no scheme"));
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "[VideOplaybackFFmpeg] Could not resolve VFS path. VFS: 'no scheme'"),
              1u);
}

TEST_F(VideoTest, LoaderAnswersRangesInChunksAndFailsWithoutAFile)
{
    Kiv::Base::String packed;
    // The clip is stored under its hashed name, so the plain URL has to be turned into that path
    // before the file is opened.
    ASSERT_TRUE(Kiv::VFS::hashedPath(kVideoUrl, packed));
    const int32_t handle = Kiv::VFS::openFile(packed.c_str(), Kiv::VFS::OpenMode::Read);
    ASSERT_GE(handle, 0);
    NSDataAssetResourceLoaderDelegate delegate(handle, "public.mpeg-4");
    const int64_t size = int64_t(sVideo.size());

    struct Case {
        // mbToEnd overrides mLength: the first case has length 0 and still expects the rest of the
        // file.
        int64_t mOffset;
        int64_t mLength;
        bool mbToEnd;
        int64_t mExpected;
    };
    const Case cases[] = {
        {100, 0, true, size - 100},   // all to the end
        {0, 5000, false, 5000},       // two chunks
        {size, 10, false, 0},         // at the end: no data
        {size + 50, 10, false, 0},    // past the end
        {size - 10, 100, false, 10},  // clipped at the end
    };
    for (const Case& c : cases) {
        Kiv::Platform::AVAssetResourceLoadingContentInformationRequest info;
        Kiv::Platform::AVAssetResourceLoadingDataRequest data;
        data.mRequestedOffset = c.mOffset;
        data.mRequestedLength = c.mLength;
        data.mbRequestsAllDataToEndOfResource = c.mbToEnd;
        Kiv::Platform::AVAssetResourceLoadingRequest request;
        request.mpInfo = &info;
        request.mpData = &data;
        // The return value says that the delegate took the request on. The answer is complete
        // before the call returns, so nothing has to be drained here.
        EXPECT_TRUE(delegate.resourceLoaderShouldWaitForLoadingOfRequestedResource(nullptr, &request));
        EXPECT_TRUE(request.isFinished());
        EXPECT_EQ(info.mContentLength, size);
        EXPECT_TRUE(info.mbByteRangeAccessSupported);
        EXPECT_EQ(int64_t(data.mReceived.size()), c.mExpected) << c.mOffset;
        // The expected size of response i is what is left after i full chunks, at most 4096: for
        // 5000 bytes, 4096 and then 904.
        for (size_t i = 0; i < data.mResponses.size(); ++i)
            EXPECT_EQ(data.mResponses[i], size_t(std::min<int64_t>(4096, c.mExpected - int64_t(i) * 4096)));
        if (c.mExpected > 0) {
            EXPECT_EQ(std::string(data.mReceived.begin(), data.mReceived.end()),
                      sVideo.substr(size_t(c.mOffset), size_t(c.mExpected)));
        }
    }

    Kiv::VFS::closeFile(handle);

    // Without a file every request fails and no byte is served.
    Kiv::Platform::AVAssetResourceLoadingDataRequest data;
    data.mRequestedOffset = 0;
    data.mRequestedLength = 100;
    // Carries no content information request, so the delegate has to cope with a data request
    // alone.
    Kiv::Platform::AVAssetResourceLoadingRequest request;
    request.mpData = &data;
    NSDataAssetResourceLoaderDelegate missing(-1, "public.mpeg-4");
    // True even here: the failure is reported through the request's error, not through the return
    // value.
    EXPECT_TRUE(missing.resourceLoaderShouldWaitForLoadingOfRequestedResource(nullptr, &request));
    EXPECT_FALSE(request.error().empty());
    EXPECT_TRUE(data.mReceived.empty());
}

TEST_F(VideoTest, AShortReadSetsTheErrorTextAndRespondsAnyway)
{
    Kiv::VFS::getFileSystem()->addDevice(new ShortDevice(std::string(6000, 'v')));
    const int32_t handle = Kiv::VFS::openFile("short://file", Kiv::VFS::OpenMode::Read);
    ASSERT_GE(handle, 0);
    // Clears older text, so that what is read below was set by this request.
    Kiv::Base::setErrorText("");
    NSDataAssetResourceLoaderDelegate delegate(handle, "public.mpeg-4");
    Kiv::Platform::AVAssetResourceLoadingDataRequest data;
    data.mRequestedOffset = 0;
    data.mbRequestsAllDataToEndOfResource = true;
    Kiv::Platform::AVAssetResourceLoadingRequest request;
    request.mpData = &data;
    EXPECT_TRUE(delegate.resourceLoaderShouldWaitForLoadingOfRequestedResource(nullptr, &request));
    EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");
    // The device reports 10,000 bytes and holds 6000: a full chunk, then the 6000 - 4096 = 1904
    // left, then an empty read that is passed on as an empty response. The request finishes
    // without regard to the gap.
    EXPECT_EQ(data.mResponses, (std::vector<size_t>{4096, 1904, 0}));
    EXPECT_EQ(data.mReceived.size(), 6000u);
    EXPECT_TRUE(request.isFinished());
    Kiv::VFS::closeFile(handle);
}

namespace {

// Serves a file from memory, at most mLimit bytes a request (0: all asked),
// and keeps every request's range.
class MemoryDelegate : public Kiv::Platform::AVAssetResourceLoaderDelegate {
public:
    MemoryDelegate(const std::string& bytes, int64_t limit) : mBytes(bytes), mLimit(limit) {}

    bool resourceLoaderShouldWaitForLoadingOfRequestedResource(Kiv::Platform::AVAssetResourceLoader*,
                                                              Kiv::Platform::AVAssetResourceLoadingRequest* request) override
    {
        const int64_t size = int64_t(mBytes.size());
        if (auto* info = request->contentInformationRequest()) {
            info->mContentLength = size;
            info->mbByteRangeAccessSupported = true;
        }
        if (auto* data = request->dataRequest()) {
            mRanges.emplace_back(data->mRequestedOffset, data->mRequestedLength);
            const int64_t offset = std::clamp<int64_t>(data->mRequestedOffset, 0, size);
            int64_t length = std::min(data->mRequestedLength, size - offset);
            // The request is finished even when the limit cut it short, so a reader that asked for
            // 4096 bytes and got 1000 has to ask again for the rest.
            if (mLimit > 0)
                length = std::min(length, mLimit);
            // The offset is clamped to the file and the length to at least 0, so a request past
            // the end gets an empty response and no read outside the string.
            data->respondWithData(mBytes.data() + offset, size_t(std::max<int64_t>(length, 0)));
        }
        request->finishLoading();
        return true;
    }

    std::string mBytes;
    int64_t mLimit;
    // Offset and length as asked, before clamping, so a test can see requests that reach outside
    // the file.
    std::vector<std::pair<int64_t, int64_t>> mRanges;
};

// Every picture shown at a step of a frame, then after a rewind the first
// ones again, as bytes.
std::vector<std::vector<uint8_t>> readPictures(MemoryDelegate& delegate)
{
    Kiv::Platform::AVAssetResourceLoader loader;
    loader.setDelegate(&delegate);
    Kiv::Platform::AVMediaReader reader(&loader);
    std::vector<std::vector<uint8_t>> pictures;
    if (!reader.open())
        return pictures;
    // A time without a picture adds nothing, so a gap shows in the number of pictures. The bytes
    // are copied whole, row padding included, so that they can be compared after the reader is
    // gone.
    auto take = [&](double t) {
        reader.advanceTo(t, nullptr);
        Kiv::Platform::CVPixelBufferRef buffer = reader.copyCurrentPicture();
        if (buffer)
            pictures.emplace_back(buffer->bytes(), buffer->bytes() + size_t(buffer->mBytesPerRow) * buffer->mHeight);
    };
    for (int i = 0; i <= 62; ++i)
        take(i / 30.0);
    reader.rewind();
    for (int i = 0; i < 5; ++i)
        take(i / 30.0);
    return pictures;
}

} // namespace

TEST_F(VideoTest, ReadsServedInShortAnswersGiveTheSamePictures)
{
    // Whole answers, then answers of 1,000 and of 4,097 bytes that end at
    // odd offsets inside the demuxer's reads: the same pictures, and no
    // request reaches past the file.
    MemoryDelegate whole(sVideo, 0);
    const std::vector<std::vector<uint8_t>> expected = readPictures(whole);
    // 63 steps and 5 after the rewind, each with a picture, even the last step at 62 / 30 = 2.07
    // s. Checking the number first keeps two empty lists from passing as equal.
    ASSERT_EQ(expected.size(), 68u);
    for (int64_t limit : {int64_t(1000), int64_t(4097)}) {
        MemoryDelegate shortAnswers(sVideo, limit);
        EXPECT_EQ(readPictures(shortAnswers), expected) << limit;
        // Reading on after a short answer must ask for something and stay within the file, where
        // asking for the old length again from the new offset could pass the end.
        for (const auto& [offset, length] : shortAnswers.mRanges) {
            EXPECT_GE(offset, 0);
            EXPECT_GT(length, 0);
            EXPECT_LE(offset + length, int64_t(sVideo.size())) << limit;
        }
    }
    for (const auto& [offset, length] : whole.mRanges)
        EXPECT_LE(offset + length, int64_t(sVideo.size()));
}

TEST_F(VideoTest, QuadTintAndMaskParameters)
{
    VideoPlaybackNode node;
    node.setSize(100.0f, 50.0f);
    CompositeVertex vertices[12];
    VertexWriter writer{vertices, 0, 12};
    // Alpha is the top byte and zero here, so no quad is written, and the next one still starts at
    // vertex 0 of the same writer.
    node.setColor(0x00FFFFFFu);
    node.emitVertices(writer);
    EXPECT_EQ(writer.mWritten, 0u);
    // Red is the lowest byte: this is blue at alpha 0x80, not red.
    node.setColor(0x80FF0000u);
    node.emitVertices(writer);
    ASSERT_EQ(writer.mWritten, 6u);
    EXPECT_EQ(vertices[0].mAlpha, 0x80);
    EXPECT_EQ(vertices[0].mRed, 0x00);
    EXPECT_EQ(vertices[0].mBlue, 0xFF);
    EXPECT_FLOAT_EQ(vertices[0].mU, 0.0f);
    EXPECT_FLOAT_EQ(vertices[0].mV, 0.0f);

    // Filled with -1 so that a value left unwritten would show.
    float params[4] = {-1, -1, -1, -1};
    ASSERT_EQ(node.getShaderParams(params), 4u);
    EXPECT_EQ(std::vector<float>(params, params + 4), (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
}

TEST_F(VideoTest, DamagedFilesNeitherCrashNorPlay)
{
    // Cut short, overwritten in the middle, and bytes that are no video:
    // the player opens what it can and decodes nothing it cannot read.
    std::vector<std::string> damaged;
    // These become entries 0 to 4, from an empty file to one that lacks only its last byte; the
    // three added later are 5 to 7.
    for (size_t length : {size_t(0), size_t(7), size_t(64), sVideo.size() / 3, sVideo.size() - 1})
        damaged.push_back(sVideo.substr(0, length));
    std::string overwritten = sVideo;
    // Changes one byte in seven over the second quarter and keeps the length. XOR with a nonzero
    // value makes each of them differ from the original.
    for (size_t i = overwritten.size() / 4; i < overwritten.size() / 2; i += 7)
        overwritten[i] = char(overwritten[i] ^ 0x5A);
    damaged.push_back(overwritten);
    damaged.push_back(std::string(5000, '\xFF'));
    // A fixed start value gives the same noise on each run. The unsigned arithmetic wraps by
    // definition, and the top byte of the state is taken.
    uint32_t state = 12345;
    std::string noise(3000, '\0');
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 24);
    }
    damaged.push_back(noise);
    for (size_t i = 0; i < damaged.size(); ++i) {
        ASSERT_TRUE(FontDocumentWriter::putHashed(mDir.path(), "build://Videos/Damaged.mp4", damaged[i]));
        VideoPlaybackCocoaImpl player;
        player.setURL("build://Videos/Damaged.mp4");
        Kiv::GameEntry::MainThreadQueue::main().drain();
        uint32_t width = 0, height = 0;
        player.getDimensions(width, height);
        player.play();
        // Hides the fixture's frame(), so the loop moves the clock and drains the queue itself.
        // There is no node to poll, hence the direct decode call.
        uint32_t frame = 0;
        // Eight steps of 0.25 s cover the two seconds of the undamaged clip.
        for (int step = 0; step < 8; ++step) {
            gFakeClock += 0.25;
            player.decodeIntoBuffer(nullptr, &frame);
            Kiv::GameEntry::MainThreadQueue::main().drain();
        }
        // Entries 0 to 3 are the short cuts. For the rest, from the clip without its last byte
        // onwards, getting through the loop is the whole check.
        if (i < 4) {
            // Without the whole index nothing is playable.
            EXPECT_EQ(player.mFrame, 0) << i;
        }
    }
}
