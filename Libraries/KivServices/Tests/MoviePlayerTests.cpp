// The movie view: a packed video played over the root view through the
// resource loader, its layer's pictures and sound, the delegate told at the
// end; the loader's answers to loading requests; the URL session's tasks.
// The test thread is the main thread and runs the host's main queue.
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivGameEntry/Application/PlatformMainQueue.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivServices/MoviePlayer.h"
#include "KivServices/Platforms/Apple/MoviePlayerApple.h"
#include "KivServices/Platforms/Apple/MovieViewController.h"
#include "KivServices/Platforms/Apple/MovieViewResourceLoaderDelegate.h"
#include "KivVFS/FileSystem.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/AVFoundation/AVPlayerLayer.h"
#include "Platform/Foundation/NSURLSession.h"
#include "Platform/Metal/PngWriter.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/RootView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/ImageGolden.h"
#include "Testing/RecordingAudioSink.h"
#include "Testing/ScopedEnv.h"
#include "Testing/SourceTree.h"
#include "Testing/TestCertificates.h"
#include "Testing/TempDir.h"
#include "Testing/VideoWriter.h"
#include "Tools/kivbackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Services;
using namespace Kiv::Platform;
using Kiv::GameEntry::MainThreadQueue;
using Kiv::Testing::FontDocumentWriter;

namespace {

// The scheme is the name SetUp mounts the temporary directory under, so this URL resolves to the
// packed copy of the test video.
constexpr const char* kMovieUrl = "build://Videos/t.mp4";

// Atomic, so that a read from another thread is well defined while the test moves the time.
std::atomic<double> gClock{0.0};
double testClock() { return gClock.load(); }

struct Colour {
    uint8_t r, g, b;
};
// The two colours differ strongly in red and blue, 200 against 40, so a picture from the wrong
// second can't pass within the few levels allowed for the codec.
constexpr Colour kFirstSecond{200, 40, 40};
constexpr Colour kSecondSecond{40, 60, 200};

// 60 frames at 30 frames per second make a movie of two seconds, one colour for each second; the
// tests' times and frame counts follow from these numbers.
Kiv::Testing::VideoSpec movieSpec()
{
    Kiv::Testing::VideoSpec spec;
    spec.mFps = 30;
    spec.mFrames = 60;
    spec.mSecondColours = {{kFirstSecond.r, kFirstSecond.g, kFirstSecond.b},
                           {kSecondSecond.r, kSecondSecond.g, kSecondSecond.b}};
    return spec;
}

class CountingDelegate : public VideoPlaybackDelegate {
public:
    void onPlaybackFinished() override
    {
        // Stored before the count goes up: a test that has seen mCalls reach 1 can then read
        // mbOnMain and get the value of that call.
        mbOnMain.store(MainThreadQueue::main().isMainThread());
        ++mCalls;
    }
    // A count and not a flag, so that an end reported twice shows up.
    std::atomic<int> mCalls{0};
    std::atomic<bool> mbOnMain{false};
};

// The picture's bytes are in the order blue, green, red, alpha, so red is compared at index 2. For
// {200, 40, 40} and a tolerance of 3 the bytes 43, 37, 203 pass and a red of 204 fails. Alpha
// isn't looked at.
bool near(const uint8_t* bgra, Colour expected, int tolerance)
{
    return std::abs(int(bgra[2]) - int(expected.r)) <= tolerance && std::abs(int(bgra[1]) - int(expected.g)) <= tolerance
        && std::abs(int(bgra[0]) - int(expected.b)) <= tolerance;
}

class MovieTest : public ::testing::Test {
protected:
    // Runs once for each suite that uses this fixture or one derived from it, since encoding is
    // slow work to repeat for each test. The bytes and the decoded sound stay in the statics; the
    // file itself is needed just until both are read.
    static void SetUpTestSuite()
    {
        Kiv::Testing::TempDir scratch;
        sVideo = Kiv::Testing::writeTestVideo(movieSpec(), scratch.file("t.mp4"));
        sSound = Kiv::Testing::decodeTestVideoSound(scratch.file("t.mp4"));
    }

    void SetUp() override
    {
        // A fatal failure in SetUp skips the test's body, but gtest still runs TearDown.
        ASSERT_FALSE(sVideo.empty());
        Kiv::VFS::createFileSystem(false);
        // The mount needs the file system created above it, and the video is then put into the
        // same directory, where the movie URL finds it.
        ASSERT_TRUE(Kiv::VFS::mount("build", mDir.path().c_str(), false));
        ASSERT_TRUE(FontDocumentWriter::putHashed(mDir.path(), kMovieUrl, sVideo));
        // The main queue is opened on the test thread and installed as the platform's main queue
        // before the dispatch pool starts; TearDown takes these down in the opposite order.
        ASSERT_TRUE(MainThreadQueue::main().open());
        Kiv::GameEntry::installPlatformMainQueue();
        ASSERT_TRUE(Kiv::Base::initDispatch(2, 1024, nullptr));
        // Created under the default queue's name and attached to the pool that initDispatch has
        // just started, so it has to come after that call.
        ASSERT_TRUE(mDefaultQueue.create(Kiv::Base::kQueueConcurrent, Kiv::Base::kDefaultQueueName));
        ASSERT_TRUE(mDefaultQueue.attachToPool());
        // Starts from no poster and a clock the test holds. Time stands still at 100 until a test
        // writes gClock, so what a picture shows doesn't depend on how fast the machine runs.
        setAVMainThreadPoster(nullptr);
        setAVPlayerClock(&testClock);
        gClock = 100.0;
        // The root view is shared by the whole process; without this a view or constraint of an
        // earlier test would be counted in this one.
        RootView::shared().reset();
        // The player sends media reports through the main queue.
        mpPlayer = std::make_unique<MoviePlayerApple>();
    }

    void TearDown() override
    {
        // The player goes first, while the queues it uses still work. The drain after it runs what
        // is still posted, before the dispatch pool and the main queue are closed.
        mpPlayer.reset();
        MainThreadQueue::main().drain();
        mDefaultQueue.detachFromPool();
        Kiv::Base::shutdownDispatch();
        Kiv::GameEntry::removePlatformMainQueue();
        MainThreadQueue::main().close();
        // The poster, the clock and the root view are process-wide state, so they are put back for
        // the next test.
        setAVMainThreadPoster(nullptr);
        setAVPlayerClock(nullptr);
        RootView::shared().reset();
        Kiv::VFS::destroyFileSystem();
    }

    // Needs a living player: a test that has reset mpPlayer must make a new one before calling
    // this.
    MovieViewController& controller() { return *mpPlayer->controller(); }

    // Runs the main queue until the player plays (or a few seconds pass).
    bool untilPlaying()
    {
        // Measured with the real steady clock, not gClock, which doesn't move during the wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            // The test thread is the one that runs the main queue, so a wait that slept without
            // draining would never see the reports that make the player play.
            MainThreadQueue::main().drain();
            if (mpPlayer->isPlaying())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The main queue for a while, so that what was posted has run.
    static void settle(int milliseconds = 50)
    {
        // Goes on for the whole time even when the queue is empty, since another thread may still
        // post to it. The checks that nothing more happens rely on that.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            MainThreadQueue::main().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The layer's picture at t seconds of play.
    bool frameAt(double t, std::vector<uint8_t>& bgra, uint32_t& width, uint32_t& height)
    {
        // The clock moves first, because the layer picks its picture by it. With a start at 100, t
        // = 0.5 sets the clock to 100.5. Taking pictures past the movie's end is also how the
        // tests bring that end about.
        gClock = mPlayStart + t;
        return controller().playerLayer()->copyCurrentFrame(bgra, width, height);
    }

    // Returns nothing because gtest's ASSERT macros need a void function.
    void startMovie(VideoPlaybackDelegate* delegate)
    {
        mpPlayer->play(kMovieUrl, false, true, delegate);
        ASSERT_TRUE(untilPlaying());
        // The clock has stood still during the wait, so this is the zero of the movie's time. A
        // second play in the same test starts from wherever frameAt left the clock.
        mPlayStart = gClock.load();
    }

    static std::string sVideo;
    static std::vector<float> sSound;
    Kiv::Testing::TempDir mDir;
    Kiv::Base::DispatchQueue mDefaultQueue;
    std::unique_ptr<MoviePlayerApple> mpPlayer;
    double mPlayStart = 0.0;
};

std::string MovieTest::sVideo;
std::vector<float> MovieTest::sSound;

TEST_F(MovieTest, PlaysOverTheRootViewAndShowsEachSecondsColour)
{
    CountingDelegate delegate;
    startMovie(&delegate);

    RootView& root = RootView::shared();
    UIView* view = controller().videoView();
    // Fatal checks here and on the counts below, because the lines after them dereference the view
    // or index into the lists.
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(root.views().size(), 1u);
    EXPECT_EQ(root.views()[0], view);
    EXPECT_FALSE(view->isHidden());
    // With the mask translated, UIKit would add constraints of its own next to the four checked
    // below.
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
    // Follows from the four edge constraints: each edge of the view is pinned to the same edge of
    // the root.
    EXPECT_EQ(view->frame(), root.frame());
    ASSERT_EQ(view->sublayers().size(), 1u);
    EXPECT_EQ(view->sublayers()[0].get(), controller().playerLayer());
    EXPECT_EQ(controller().playerLayer()->videoGravity(), AVLayerVideoGravityResizeAspectFill);
    // Index 3 is alpha: the layer's background is opaque, so the root view can't show through
    // where no picture is drawn.
    EXPECT_EQ(controller().playerLayer()->backgroundColor()[3], 255);
    // The constraints are compared by index, so this order is part of what is checked; adding them
    // in another order fails the test.
    const NSLayoutAttribute edges[] = {NSLayoutAttribute::Top, NSLayoutAttribute::Bottom, NSLayoutAttribute::Left,
                                       NSLayoutAttribute::Right};
    ASSERT_EQ(root.constraints().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const NSLayoutConstraint& c = root.constraints()[i];
        EXPECT_EQ(c.mpItem, view);
        EXPECT_EQ(c.mpToItem, &root);
        EXPECT_EQ(c.mAttribute, edges[i]);
        EXPECT_EQ(c.mToAttribute, edges[i]);
        // A multiplier of 1 and a constant of 0 make the edges equal, with no scaling and no
        // margin.
        EXPECT_EQ(c.mMultiplier, 1.0);
        EXPECT_EQ(c.mConstant, 0.0);
    }

    // Within one frame of each time, so the neighbours of 0.5 s and 1.5 s
    // show the same colour; three levels for the codec.
    struct Sample {
        double mSeconds;
        Colour mColour;
    };
    // These are frames 14, 15, 45 and 46, well away from the change of colour at frame 30, so
    // being one frame off still gives the same colour.
    for (const Sample& sample : {Sample{0.5 - 1.0 / 30, kFirstSecond}, Sample{0.5, kFirstSecond},
                                 Sample{1.5, kSecondSecond}, Sample{1.5 + 1.0 / 30, kSecondSecond}}) {
        std::vector<uint8_t> bgra;
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(frameAt(sample.mSeconds, bgra, width, height)) << sample.mSeconds;
        ASSERT_EQ(width, 64u);
        ASSERT_EQ(height, 48u);
        // First pixel, centre and last. For 64 by 48 these are 0, 1568 (row 24, column 32) and
        // 3071, so a picture that is shifted or filled in part is noticed.
        for (size_t pixel : {size_t(0), size_t(width) * height / 2 + width / 2, size_t(width) * height - 1})
            EXPECT_TRUE(near(&bgra[pixel * 4], sample.mColour, 3))
                << sample.mSeconds << " s, pixel " << pixel << ": " << int(bgra[pixel * 4 + 2]) << ","
                << int(bgra[pixel * 4 + 1]) << "," << int(bgra[pixel * 4]);
    }
    // The clock has reached about 1.53 of 2 seconds, so the end must not have been reported.
    EXPECT_EQ(delegate.mCalls.load(), 0);
}

TEST_F(MovieTest, TheFrameAtOneSecondMatchesItsGolden)
{
    // The delegate may be null: the movie plays without anyone to tell.
    startMovie(nullptr);
    std::vector<uint8_t> bgra;
    uint32_t width = 0, height = 0;
    // One second is frame 30, where the colours change; the golden pins which side of the change
    // is shown.
    ASSERT_TRUE(frameAt(1.0, bgra, width, height));
    Kiv::Testing::RgbaImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(bgra.size());
    // Swaps blue and red to get the PNG's order and sets alpha to 255, so the layer's own alpha
    // has no part in the comparison.
    for (size_t i = 0; i < bgra.size(); i += 4) {
        image.rgba[i] = bgra[i + 2];
        image.rgba[i + 1] = bgra[i + 1];
        image.rgba[i + 2] = bgra[i];
        image.rgba[i + 3] = 255;
    }
    const std::string path = Kiv::Testing::sourcePath("Libraries/KivServices/Tests/Golden/movie-frame-1s.png");
    // With KIV_WRITE_GOLDENS set, the picture becomes the new golden and nothing is compared in
    // that run.
    if (std::getenv("KIV_WRITE_GOLDENS")) {
        ASSERT_TRUE(writePng(path, width, height, image.rgba.data(), size_t(width) * 4));
        return;
    }
    const Kiv::Testing::GoldenMatch match = Kiv::Testing::matchGolden(image, path, Kiv::Testing::goldenFailureDir());
    EXPECT_TRUE(match.bMatch) << match.message;
}

TEST_F(MovieTest, TheEndTellsTheDelegateOnceOffTheMainThreadAndTheToneIsHeard)
{
    // Made before the movie starts, so the recording begins with the first sample; the comparison
    // below lines both tracks up from index 0.
    Kiv::Testing::RecordingAudioSink sink;
    CountingDelegate delegate;
    startMovie(&delegate);
    // 70 frames at 30 per second reach 2.33 seconds, past the two-second movie. The result of
    // frameAt is ignored, since past the end there need not be a picture.
    std::vector<uint8_t> bgra;
    uint32_t width = 0, height = 0;
    // The compositor takes a picture every frame until past the end.
    for (int frame = 1; frame <= 70; ++frame)
        frameAt(double(frame) / 30.0, bgra, width, height);
    // The call to the delegate comes from another thread, so it may arrive after the last picture;
    // settle keeps the main queue running during the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (delegate.mCalls.load() == 0 && std::chrono::steady_clock::now() < end)
        settle(5);
    // Gives a second call time to arrive before the count is checked.
    settle();
    EXPECT_EQ(delegate.mCalls.load(), 1);
    EXPECT_FALSE(delegate.mbOnMain.load());
    EXPECT_FALSE(mpPlayer->isPlaying());
    EXPECT_TRUE(controller().videoView()->isHidden());
    // Pictures up to 2.67 seconds, all after the reported end: they must not report it again.
    for (int frame = 71; frame <= 80; ++frame)
        frameAt(double(frame) / 30.0, bgra, width, height);
    settle();
    EXPECT_EQ(delegate.mCalls.load(), 1);

    // The track as a plain decode gives it, at 48 kHz stereo float; both
    // become the same 16-bit WAV.
    ASSERT_FALSE(sSound.empty());
    ASSERT_EQ(sink.sampleRate(), 48000u);
    // The samples are interleaved stereo, so half the shorter length is the number of whole frames
    // both tracks have.
    const size_t frames = std::min<size_t>(sink.samples().size(), sSound.size()) / 2;
    // 48000 * 19 / 10 is 91200 frames, or 1.9 of the 2 seconds. Without this bound a recording
    // that broke off early would match on the little it holds.
    ASSERT_GT(frames, size_t(48000 * 19 / 10));
    Kiv::Testing::TempDir wavs;
    ASSERT_TRUE(sink.writeWav(wavs.file("played.wav")));
    // Rules out silence, which would match a silent decode sample for sample.
    EXPECT_GT(Kiv::Testing::RecordingAudioSink::wavPeak(wavs.file("played.wav")), 0.3f);
    size_t differing = 0;
    // Compared after rounding to 16 bits, so float differences too small to change the rounded
    // value don't count: 0.5 and 0.50001 both become 16384.
    for (size_t i = 0; i < frames * 2; ++i)
        if (std::lround(sink.samples()[i] * 32767.0f) != std::lround(sSound[i] * 32767.0f))
            ++differing;
    EXPECT_EQ(differing, 0u);
}

TEST_F(MovieTest, ASecondPlayReusesViewLayerAndPlayer)
{
    startMovie(nullptr);
    UIView* view = controller().videoView();
    AVPlayerLayer* layer = controller().playerLayer();
    std::shared_ptr<AVPlayer> player = controller().avPlayer();
    // Held as a shared pointer so that the first item stays alive; a freed item's address could be
    // used again for the second, and the comparison below would mean nothing.
    std::shared_ptr<AVPlayerItem> first = player->currentItem();
    // Stopping hides the view and keeps it, along with its layer and the player, for the next
    // play.
    mpPlayer->stop();
    EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(mpPlayer->isPlaying());

    CountingDelegate delegate;
    startMovie(&delegate);
    EXPECT_EQ(controller().videoView(), view);
    EXPECT_EQ(controller().playerLayer(), layer);
    EXPECT_EQ(controller().avPlayer(), player);
    // The item is the one part made anew for each play.
    EXPECT_NE(player->currentItem(), first);
    EXPECT_FALSE(view->isHidden());
    // Still one view and four constraints: the second play must not add the view to the root
    // again.
    EXPECT_EQ(RootView::shared().views().size(), 1u);
    EXPECT_EQ(RootView::shared().constraints().size(), 4u);
    EXPECT_EQ(controller().delegate(), &delegate);
}

TEST_F(MovieTest, BackgroundWhilePlayingTellsTheDelegateOtherwiseOnlyUnprepares)
{
    CountingDelegate delegate;
    startMovie(&delegate);
    NSNotificationCenter::defaultCenter().postNotificationName(kUIApplicationDidEnterBackgroundNotification, nullptr);
    // The delegate may be told from another thread, so the test waits for the count and doesn't
    // expect it at once after the notification.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (delegate.mCalls.load() == 0 && std::chrono::steady_clock::now() < end)
        settle(5);
    EXPECT_EQ(delegate.mCalls.load(), 1);
    EXPECT_TRUE(controller().videoView()->isHidden());

    // Prepared, not playing: the view goes, no one is told.
    CountingDelegate second;
    mpPlayer->play(kMovieUrl, false, true, &second);
    // Certain and not a matter of timing: the main queue hasn't been drained since play, so no
    // report of a ready item has come through.
    EXPECT_FALSE(mpPlayer->isPlaying());
    NSNotificationCenter::defaultCenter().postNotificationName(kUIApplicationDidEnterBackgroundNotification, nullptr);
    settle();
    EXPECT_EQ(second.mCalls.load(), 0);
    // The delegate is dropped along with the view, so a late report would find no one to tell.
    EXPECT_EQ(controller().delegate(), nullptr);
    EXPECT_TRUE(controller().videoView()->isHidden());

    // Terminating unprepares.
    startMovie(&second);
    // Unlike going to the background, terminating tells no one even while the movie plays.
    NSNotificationCenter::defaultCenter().postNotificationName(kUIApplicationWillTerminateNotification, nullptr);
    settle();
    EXPECT_EQ(second.mCalls.load(), 0);
    EXPECT_FALSE(mpPlayer->isPlaying());
}

TEST_F(MovieTest, UnsetDelegateKeepsAnotherObjectsAndClearsOnNull)
{
    CountingDelegate delegate, other;
    mpPlayer->play(kMovieUrl, false, true, &delegate);
    // Unsetting works by identity: an object that isn't the current delegate can't remove someone
    // else's, while null removes whichever is set.
    mpPlayer->unsetDelegate(&other);
    EXPECT_EQ(controller().delegate(), &delegate);
    mpPlayer->unsetDelegate(nullptr);
    EXPECT_EQ(controller().delegate(), nullptr);
    // Set again, because the line above cleared it and the matching case has to start from a
    // delegate that is set.
    mpPlayer->play(kMovieUrl, false, true, &delegate);
    mpPlayer->unsetDelegate(&delegate);
    EXPECT_EQ(controller().delegate(), nullptr);
}

// Media reports held back until the test runs them.
std::vector<std::function<void()>> gHeldReports;
// The poster is set as a plain function, which can't capture anything, so the held reports live in
// a global.
void holdReport(std::function<void()> job) { gHeldReports.push_back(std::move(job)); }
void runHeldReports()
{
    // The list is swapped out before the jobs run. A job that posts another report then adds to
    // the emptied global list, not to the one being walked, and that report waits for the next
    // call.
    std::vector<std::function<void()>> jobs;
    jobs.swap(gHeldReports);
    for (auto& job : jobs)
        job();
}

// The service goes while an item it observed still has a status change or
// an end to report: neither may reach the controller.
TEST_F(MovieTest, ReportsAfterTheServiceIsGoneTouchNothingFreed)
{
    CountingDelegate delegate;
    // An end: the item played, the service goes, then the end is reported.
    startMovie(&delegate);
    // This reference keeps the item alive after the service is gone, so that it can still report
    // its end.
    std::shared_ptr<AVPlayerItem> played = controller().avPlayer()->currentItem();
    ASSERT_EQ(played->status(), AVPlayerItemStatusReadyToPlay);
    // Set after the movie plays, because startMovie needs its reports delivered; from here on they
    // wait in the list.
    setAVMainThreadPoster(&holdReport);
    mpPlayer.reset();
    // The player takes its view out of the root when it goes, where stop would just hide it.
    EXPECT_TRUE(RootView::shared().views().empty());
    // The movie started at 100 on the clock and lasts two seconds, so 1000 is far past its end.
    played->checkEnd(1000.0);
    runHeldReports();

    // A status change: the service goes before the item's load is reported.
    mpPlayer = std::make_unique<MoviePlayerApple>();
    mpPlayer->play(kMovieUrl, false, true, &delegate);
    // Kept alive in the same way, this time with its load not yet reported when the service goes.
    std::shared_ptr<AVPlayerItem> loading = controller().avPlayer()->currentItem();
    mpPlayer.reset();
    runHeldReports();
    settle();
    // Covers both halves: neither the late end nor the late status change may reach the delegate.
    EXPECT_EQ(delegate.mCalls.load(), 0);
    setAVMainThreadPoster(nullptr);
}

// The player sends media reports through the main queue while it lives and
// leaves no hook of its own behind.
TEST_F(MovieTest, TheMediaReportsGoThroughTheMainQueueWhileThePlayerLives)
{
    EXPECT_NE(getAVMainThreadPoster(), nullptr);
    mpPlayer.reset();
    EXPECT_EQ(getAVMainThreadPoster(), nullptr);
}

TEST_F(MovieTest, AUrlWithoutAFileFailsTheItemAndTellsNoOne)
{
    CountingDelegate delegate;
    mpPlayer->play("build://Videos/missing.mp4", false, true, &delegate);
    // The item exists even though its file doesn't; the failure shows later, in its status.
    std::shared_ptr<AVPlayerItem> item = controller().avPlayer()->currentItem();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (item->status() == AVPlayerItemStatusUnknown && std::chrono::steady_clock::now() < end)
        settle(5);
    EXPECT_EQ(item->status(), AVPlayerItemStatusFailed);
    EXPECT_FALSE(mpPlayer->isPlaying());
    // A failed item leaves the view as play put it: shown, until a stop or an unprepare hides it.
    EXPECT_FALSE(controller().videoView()->isHidden());
    settle();
    EXPECT_EQ(delegate.mCalls.load(), 0);
}

// Plays and stops in quick turns: the loader's requests come from the media
// stand-in's loads on the main queue while the session's callbacks arrive on
// the loader's queue; another thread asks whether a movie plays and unsets
// delegates meanwhile.
using MovieConcurrency = MovieTest;

TEST_F(MovieConcurrency, FiftyPlaysAndStopsWhileLoaderAndSessionWork)
{
    // Must end with no calls: a stop doesn't tell the delegate, and gClock stands still here, so
    // the movie never reaches its end.
    CountingDelegate delegate;
    std::atomic<bool> done{false};
    std::atomic<int> plays{0};
    // Works on the same player as the loop below. It unsets an object that is never the current
    // delegate, so it competes for the player's state without changing the outcome.
    std::thread asker([&] {
        CountingDelegate other;
        while (!done.load()) {
            plays += mpPlayer->isPlaying() ? 1 : 0;
            mpPlayer->unsetDelegate(&other);
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 50; ++round) {
        mpPlayer->play(kMovieUrl, false, true, &delegate);
        // Some rounds stop before the item is ready, some after.
        for (int step = 0; step < round % 5; ++step) {
            MainThreadQueue::main().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The result of the copy is ignored, since a round that drained nothing may have no
        // picture yet. The copy is there to make the layer work in each state of loading.
        std::vector<uint8_t> bgra;
        uint32_t width = 0, height = 0;
        controller().playerLayer()->copyCurrentFrame(bgra, width, height);
        mpPlayer->stop();
    }
    // The thread uses the player and the test's locals by reference, so it has to end before the
    // final checks and before those locals go.
    done = true;
    asker.join();
    settle();
    EXPECT_FALSE(mpPlayer->isPlaying());
    EXPECT_EQ(delegate.mCalls.load(), 0);
    // Each stop must cancel the requests of its play; one left behind in any of the 50 rounds
    // would be counted here.
    EXPECT_EQ(controller().loaderDelegate()->pendingRequestCount(), 0u);
    EXPECT_EQ(RootView::shared().views().size(), 1u);
}

// The loader on its own, fed by a session over the packed file.
class MovieLoaderTest : public MovieTest {
protected:
    // Waits until the loader holds the whole file.
    bool untilReceived(MovieViewResourceLoaderDelegate& loader)
    {
        // The bytes arrive on the loader's own queue, so sleeping is enough and the main queue
        // needn't be drained.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (loader.receivedLength() < sVideo.size() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Equality, not at least: a loader that stored some bytes twice fails here.
        return loader.receivedLength() == sVideo.size();
    }
    static bool untilFinished(AVAssetResourceLoadingRequest& request)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request.isFinished() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return request.isFinished();
    }
};

TEST_F(MovieLoaderTest, AnswersInformationRangesAndWholeFileRequests)
{
    MovieViewResourceLoaderDelegate loader(kMovieUrl);
    EXPECT_EQ(loader.nativeURL().rfind("file://", 0), 0u);

    AVAssetResourceLoadingContentInformationRequest info;
    AVAssetResourceLoadingRequest infoRequest;
    infoRequest.mpInfo = &info;
    // The loader takes the request on and answers it later, when the session's response arrives,
    // so the test has to wait for it.
    ASSERT_TRUE(loader.resourceLoaderShouldWaitForLoadingOfRequestedResource(nullptr, &infoRequest));
    ASSERT_TRUE(untilFinished(infoRequest));
    EXPECT_TRUE(infoRequest.error().empty());
    EXPECT_EQ(info.mContentType, "video/mp4");
    EXPECT_TRUE(info.mbByteRangeAccessSupported);
    EXPECT_EQ(info.mContentLength, int64_t(sVideo.size()));
    // With the whole file in the buffer, the two requests below are finished before their calls
    // return, and the test checks them without waiting.
    ASSERT_TRUE(untilReceived(loader));

    // A whole-file request, and one for a middle range: answered from the
    // buffer and finished once.
    AVAssetResourceLoadingDataRequest whole;
    whole.mRequestedLength = int64_t(sVideo.size());
    AVAssetResourceLoadingRequest wholeRequest;
    wholeRequest.mpData = &whole;
    AVAssetResourceLoadingDataRequest middle;
    middle.mRequestedOffset = 1000;
    middle.mRequestedLength = 500;
    AVAssetResourceLoadingRequest middleRequest;
    middleRequest.mpData = &middle;
    ASSERT_TRUE(loader.resourceLoaderShouldWaitForLoadingOfRequestedResource(nullptr, &wholeRequest));
    ASSERT_TRUE(loader.resourceLoaderShouldWaitForLoadingOfRequestedResource(nullptr, &middleRequest));
    EXPECT_TRUE(wholeRequest.isFinished());
    EXPECT_TRUE(middleRequest.isFinished());
    EXPECT_EQ(std::string(whole.mReceived.begin(), whole.mReceived.end()), sVideo);
    EXPECT_EQ(std::string(middle.mReceived.begin(), middle.mReceived.end()), sVideo.substr(1000, 500));
    EXPECT_EQ(loader.pendingRequestCount(), 0u);
    // Both requests have left the list, so another pass must not send the bytes again: still one
    // response.
    loader.processRequests();
    EXPECT_EQ(whole.mResponses.size(), 1u);
}

// The first request starts the transfer: it is answered chunk by chunk as
// the session delivers them and finished once the whole file is in.
TEST_F(MovieLoaderTest, AWholeFileRequestIsAnsweredInPiecesAndFinishedOnce)
{
    // More than one of the transfer's 16 KiB chunks.
    ASSERT_GT(sVideo.size(), size_t(16384));
    MovieViewResourceLoaderDelegate loader(kMovieUrl);
    AVAssetResourceLoadingDataRequest whole;
    whole.mRequestedLength = int64_t(sVideo.size());
    AVAssetResourceLoadingContentInformationRequest info;
    AVAssetResourceLoadingRequest request;
    // One request can ask for both; the response fills in the information and the chunks that
    // follow fill the data.
    request.mpInfo = &info;
    request.mpData = &whole;
    ASSERT_TRUE(loader.resourceLoaderShouldWaitForLoadingOfRequestedResource(nullptr, &request));
    ASSERT_TRUE(untilFinished(request));
    EXPECT_TRUE(request.error().empty());
    EXPECT_EQ(info.mContentType, "video/mp4");
    EXPECT_EQ(info.mContentLength, int64_t(sVideo.size()));
    // More than one response shows that the bytes were passed on as they came, not held back until
    // the end.
    EXPECT_GT(whole.mResponses.size(), 1u);
    EXPECT_EQ(std::string(whole.mReceived.begin(), whole.mReceived.end()), sVideo);
    EXPECT_EQ(loader.pendingRequestCount(), 0u);
    // Finished and gone from the list: more processing answers nothing more.
    const size_t responses = whole.mResponses.size();
    loader.processRequests();
    EXPECT_EQ(whole.mResponses.size(), responses);
}

// A web address is fetched from the test server over HTTPS.
TEST_F(MovieLoaderTest, AnHttpsMovieComesFromTheTestServer)
{
    Kiv::Testing::TempDir dir;
    Kiv::Testing::TestCertificates certificates(dir);
    ASSERT_TRUE(certificates.make());
    // Set before the loader makes its session, so that the transfer accepts a server certificate
    // signed by the test's own CA.
    Kiv::Testing::ScopedEnv ca("KIV_CA_FILE", certificates.caFile().c_str());
    Kiv::Backend::FakeBackend backend;
    // The TLS files and the page are handed over before the server starts.
    backend.setTlsFiles(certificates.serverCertificate(), certificates.serverKey());
    backend.addPage("/Videos/t.mp4", sVideo, "video/mp4");
    ASSERT_TRUE(backend.start());
    {
        // The inner block ends the loader before the server stops.
        MovieViewResourceLoaderDelegate loader(backend.httpsUrl("/Videos/t.mp4"));
        AVAssetResourceLoadingContentInformationRequest info;
        AVAssetResourceLoadingDataRequest whole;
        whole.mRequestedLength = int64_t(sVideo.size());
        AVAssetResourceLoadingRequest request;
        request.mpInfo = &info;
        request.mpData = &whole;
        ASSERT_TRUE(loader.resourceLoaderShouldWaitForLoadingOfRequestedResource(nullptr, &request));
        ASSERT_TRUE(untilFinished(request));
        EXPECT_EQ(info.mContentType, "video/mp4");
        EXPECT_EQ(info.mContentLength, int64_t(sVideo.size()));
        EXPECT_EQ(std::string(whole.mReceived.begin(), whole.mReceived.end()), sVideo);
    }
    backend.stop();
}

// Data arrives in pieces: a request is answered piece by piece, a range
// beyond the received bytes waits, and each finishes once the file is in.
TEST_F(MovieLoaderTest, RequestsAreAnsweredAsDataArrives)
{
    // The loader's URL has no native file, so its own session never starts;
    // the test hands it the response and the bytes.
    MovieViewResourceLoaderDelegate loader("build://Videos/fed.mp4");
    const std::string file(100000, 'v');
    AVAssetResourceLoadingContentInformationRequest info;
    AVAssetResourceLoadingRequest infoRequest;
    infoRequest.mpInfo = &info;
    AVAssetResourceLoadingDataRequest whole;
    whole.mRequestedLength = int64_t(file.size());
    AVAssetResourceLoadingDataRequest beyond;
    // Bytes 60000 to 60099: out of reach after the first 30000 bytes and fully covered once 70000
    // are in.
    beyond.mRequestedOffset = 60000;
    beyond.mRequestedLength = 100;

    NSURLResponse response;
    response.mMIMEType = "video/mp4";
    response.mExpectedContentLength = int64_t(file.size());
    loader.fillInfoRequest(&infoRequest, &response);
    EXPECT_EQ(info.mContentType, "video/mp4");
    EXPECT_EQ(info.mContentLength, int64_t(file.size()));
    EXPECT_TRUE(info.mbByteRangeAccessSupported);

    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(file.data());
    // 30000 bytes are in: the whole-file request gets them, the later range gets nothing, and
    // neither is finished.
    loader.receiveData(bytes, 30000);
    EXPECT_FALSE(loader.checkAndRespond(&whole));
    EXPECT_FALSE(loader.checkAndRespond(&beyond));
    EXPECT_EQ(whole.mReceived.size(), 30000u);
    EXPECT_TRUE(beyond.mReceived.empty());
    // 70000 bytes are in: the range now has its 100 bytes, yet it isn't finished, because that
    // waits for the whole file.
    loader.receiveData(bytes + 30000, 40000);
    EXPECT_FALSE(loader.checkAndRespond(&whole));
    EXPECT_FALSE(loader.checkAndRespond(&beyond));
    EXPECT_EQ(whole.mReceived.size(), 70000u);
    EXPECT_EQ(beyond.mReceived.size(), 100u);
    loader.receiveData(bytes + 70000, 30000);
    EXPECT_TRUE(loader.checkAndRespond(&whole));
    EXPECT_TRUE(loader.checkAndRespond(&beyond));
    EXPECT_EQ(std::string(whole.mReceived.begin(), whole.mReceived.end()), file);
    // Each answer goes on from where the last one ended. Sending from the start each time would
    // give 30000, 70000 and 100000.
    EXPECT_EQ(whole.mResponses, (std::vector<size_t>{30000, 40000, 30000}));
    // The range was complete after the second piece; the third check finishes it without sending
    // its bytes again.
    EXPECT_EQ(beyond.mReceived.size(), 100u);

    // Past the end of the file, also asking for the file's length: finished
    // without bytes, never with those from offset 0.
    AVAssetResourceLoadingDataRequest pastEnd;
    // Offset 100001 in a file of 100000 bytes.
    pastEnd.mRequestedOffset = int64_t(file.size()) + 1;
    pastEnd.mRequestedLength = int64_t(file.size());
    EXPECT_TRUE(loader.checkAndRespond(&pastEnd));
    EXPECT_TRUE(pastEnd.mReceived.empty());
}

TEST_F(MovieLoaderTest, CancelFinishesEveryPendingRequest)
{
    MovieViewResourceLoaderDelegate loader(kMovieUrl);
    AVAssetResourceLoadingDataRequest first, second;
    first.mRequestedLength = second.mRequestedLength = 10;
    AVAssetResourceLoadingRequest a, b;
    a.mpData = &first;
    b.mpData = &second;
    // A cancelled loader has no URL to serve.
    loader.cancel();
    // False declines the request and leaves it untouched, so the same object can be passed in
    // again once a URL is set.
    EXPECT_FALSE(loader.resourceLoaderShouldWaitForLoadingOfRequestedResource(nullptr, &a));
    loader.setURL(kMovieUrl);
    ASSERT_TRUE(loader.resourceLoaderShouldWaitForLoadingOfRequestedResource(nullptr, &a));
    ASSERT_TRUE(loader.resourceLoaderShouldWaitForLoadingOfRequestedResource(nullptr, &b));
    // Whether or not the transfer has answered one of them by now, both have to be finished after
    // this and the session gone.
    loader.cancel();
    EXPECT_TRUE(a.isFinished());
    EXPECT_TRUE(b.isFinished());
    EXPECT_EQ(loader.pendingRequestCount(), 0u);
    EXPECT_FALSE(loader.hasSession());
}

TEST_F(MovieLoaderTest, AUrlWithNoFileFinishesTheRequestWithAnError)
{
    MovieViewResourceLoaderDelegate loader("build://Videos/none.mp4");
    EXPECT_TRUE(loader.nativeURL().empty());
    AVAssetResourceLoadingContentInformationRequest info;
    AVAssetResourceLoadingRequest request;
    request.mpInfo = &info;
    // True even though there is nothing to load: the loader took the request on and answered it
    // with an error.
    ASSERT_TRUE(loader.resourceLoaderShouldWaitForLoadingOfRequestedResource(nullptr, &request));
    // Checked without a wait, since the failure is known before any session starts.
    EXPECT_TRUE(request.isFinished());
    EXPECT_FALSE(request.error().empty());
    EXPECT_FALSE(loader.hasSession());
}

// What a session's delegate is told, in order, on the delegate queue.
class RecordingSessionDelegate : public NSURLSessionDataDelegate {
public:
    bool URLSessionDidReceiveResponse(NSURLSession*, NSURLSessionDataTask*, const NSURLResponse& response) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEvents.push_back("response");
        // Copied, so the test can read it after the callback has returned.
        mResponse = response;
        return true;
    }
    void URLSessionDidReceiveData(NSURLSession*, NSURLSessionDataTask*, const uint8_t* bytes, size_t length) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEvents.push_back("data");
        // The bytes are copied during the call, so the pointer isn't needed afterwards.
        mData.append(reinterpret_cast<const char*>(bytes), length);
        if (mpOnData)
            mpOnData();
    }
    void URLSessionDidComplete(NSURLSession*, NSURLSessionDataTask*, const std::string& error) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEvents.push_back("complete");
        mError = error;
        mbDone = true;
    }

    // Guards the recorded events and results, which the queue's thread writes and the test reads.
    // mpOnData has to be set before the task is resumed, and it runs with this mutex held, so it
    // must not take it.
    std::mutex mMutex;
    std::vector<std::string> mEvents;
    NSURLResponse mResponse;
    std::string mData;
    std::string mError;
    bool mbDone = false;
    std::function<void()> mpOnData;
};

TEST(MovieURLSession, AFileTaskDeliversResponseChunksAndCompletionInOrder)
{
    Kiv::Testing::TempDir dir;
    std::string bytes(200000, '\0');
    // Neighbouring bytes differ (3, 10, 17 and so on), so a lost or doubled byte shows in the
    // comparison at the end.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 3);
    ASSERT_TRUE(dir.write("clip.mp4", bytes));
    RecordingSessionDelegate delegate;
    // Declared before the session, so the queue and the delegate are destroyed after the test's
    // reference to it.
    OperationQueue queue("SessionTest");
    std::shared_ptr<NSURLSession> session = NSURLSession::sessionWithDelegate(&delegate, &queue);
    std::shared_ptr<NSURLSessionDataTask> task = session->dataTaskWithURL("file://" + dir.file("clip.mp4"));
    ASSERT_TRUE(task);
    task->resume();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        // An empty queue doesn't mean the transfer is over, as the next chunk may not be posted
        // yet; mbDone decides. The lock lasts for one turn of the loop, so the delegate can write
        // in between.
        queue.waitUntilAllOperationsAreFinished();
        std::lock_guard<std::mutex> lock(delegate.mMutex);
        if (delegate.mbDone || std::chrono::steady_clock::now() > end)
            break;
    }
    std::lock_guard<std::mutex> lock(delegate.mMutex);
    ASSERT_TRUE(delegate.mbDone);
    EXPECT_TRUE(delegate.mError.empty()) << delegate.mError;
    // The response, at least two chunks and the completion. 200000 bytes in chunks of 16 KiB make
    // 13.
    ASSERT_GE(delegate.mEvents.size(), 4u);
    EXPECT_EQ(delegate.mEvents.front(), "response");
    EXPECT_EQ(delegate.mEvents.back(), "complete");
    // Skips the first and last events, which are checked above.
    for (size_t i = 1; i + 1 < delegate.mEvents.size(); ++i)
        EXPECT_EQ(delegate.mEvents[i], "data");
    EXPECT_EQ(delegate.mResponse.mMIMEType, "video/mp4");
    EXPECT_EQ(delegate.mResponse.mExpectedContentLength, int64_t(bytes.size()));
    EXPECT_EQ(delegate.mData, bytes);
    session->invalidateAndCancel();
}

TEST(MovieURLSession, InvalidateAndCancelMidTransferDeliversNothingMore)
{
    Kiv::Testing::TempDir dir;
    // 8 MiB, so that much is still to come when the first chunk triggers the cancel.
    ASSERT_TRUE(dir.write("big.bin", std::string(8 << 20, 'x')));
    RecordingSessionDelegate delegate;
    OperationQueue queue("SessionTest");
    std::shared_ptr<NSURLSession> session = NSURLSession::sessionWithDelegate(&delegate, &queue);
    std::atomic<bool> sawData{false};
    // Set before resume, because the callback reads it without any lock on the test's side.
    delegate.mpOnData = [&] { sawData = true; };
    std::shared_ptr<NSURLSessionDataTask> task = session->dataTaskWithURL("file://" + dir.file("big.bin"));
    task->resume();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!sawData.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    ASSERT_TRUE(sawData.load());
    session->invalidateAndCancel();
    // Lets what was already on the queue finish before the events are counted; from then on the
    // count may not change.
    queue.waitUntilAllOperationsAreFinished();
    size_t seen;
    {
        std::lock_guard<std::mutex> lock(delegate.mMutex);
        seen = delegate.mEvents.size();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    queue.waitUntilAllOperationsAreFinished();
    std::lock_guard<std::mutex> lock(delegate.mMutex);
    EXPECT_EQ(delegate.mEvents.size(), seen);
    // A cancelled transfer reports no completion either, so code that waits for one after
    // invalidating would wait in vain.
    EXPECT_FALSE(delegate.mbDone);
    EXPECT_LT(delegate.mData.size(), size_t(8 << 20));
    // An invalidated session hands out no more tasks: the pointer is null.
    EXPECT_FALSE(session->dataTaskWithURL("file://" + dir.file("big.bin")));
}

// Waits for the delegate's completion, running nothing else.
bool untilComplete(RecordingSessionDelegate& delegate, OperationQueue& queue)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        queue.waitUntilAllOperationsAreFinished();
        {
            // The lock is given up before the sleep, so the delegate can record its completion
            // meanwhile.
            std::lock_guard<std::mutex> lock(delegate.mMutex);
            if (delegate.mbDone)
                return true;
        }
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(MovieURLSession, AnHttpsTaskToTheTestServerSucceedsWithItsCa)
{
    Kiv::Testing::TempDir dir;
    Kiv::Testing::TestCertificates certificates(dir);
    ASSERT_TRUE(certificates.make());
    Kiv::Testing::ScopedEnv ca("KIV_CA_FILE", certificates.caFile().c_str());
    Kiv::Backend::FakeBackend backend;
    backend.setTlsFiles(certificates.serverCertificate(), certificates.serverKey());
    const std::string body(70000, 'm');
    backend.addPage("/Videos/intro.mp4", body, "video/mp4");
    ASSERT_TRUE(backend.start());

    RecordingSessionDelegate delegate;
    OperationQueue queue("SessionTest");
    std::shared_ptr<NSURLSession> session = NSURLSession::sessionWithDelegate(&delegate, &queue);
    // The task's handle is dropped at once, and the transfer must still run to its end without it.
    session->dataTaskWithURL(backend.httpsUrl("/Videos/intro.mp4"))->resume();
    ASSERT_TRUE(untilComplete(delegate, queue));
    {
        std::lock_guard<std::mutex> lock(delegate.mMutex);
        EXPECT_TRUE(delegate.mError.empty()) << delegate.mError;
        EXPECT_EQ(delegate.mResponse.mStatusCode, 200);
        EXPECT_EQ(delegate.mResponse.mMIMEType, "video/mp4");
        EXPECT_EQ(delegate.mData, body);
    }
    session->invalidateAndCancel();

    // A CA the server's certificate does not chain to: the transfer fails.
    Kiv::Testing::ScopedEnv other("KIV_CA_FILE", certificates.otherCaFile().c_str());
    // A new delegate, because mbDone is already true in the first one and would end the wait below
    // at once.
    RecordingSessionDelegate refused;
    session = NSURLSession::sessionWithDelegate(&refused, &queue);
    session->dataTaskWithURL(backend.httpsUrl("/Videos/intro.mp4"))->resume();
    ASSERT_TRUE(untilComplete(refused, queue));
    std::lock_guard<std::mutex> lock(refused.mMutex);
    // The connection is refused before any content comes through: there is an error and not one
    // byte of the page.
    EXPECT_FALSE(refused.mError.empty());
    EXPECT_TRUE(refused.mData.empty());
    session->invalidateAndCancel();
    backend.stop();
}

TEST(MovieURLSession, MimeTypesFollowTheExtension)
{
    // The extension is matched without regard to case.
    EXPECT_EQ(mimeTypeForPath("/a/b/clip.MP4"), "video/mp4");
    EXPECT_EQ(mimeTypeForPath("/a/b.json"), "application/json");
    // The dot belongs to the directory, so the file has no extension and gets the general type, as
    // an unknown extension does.
    EXPECT_EQ(mimeTypeForPath("/a.dir/file"), "application/octet-stream");
    EXPECT_EQ(mimeTypeForPath("/a/b.unknown"), "application/octet-stream");
}

} // namespace
