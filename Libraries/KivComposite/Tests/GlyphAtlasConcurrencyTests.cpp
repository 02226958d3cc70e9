// Requests on the frame thread, prepare and flush on a worker, and a resize
// resetting the atlas while the worker runs, frame after frame: the
// thread-sanitizer run checks that the atlas's lock covers what it shares.
#include "FontFixture.h"

#include "KivRasterizer/Frame/RenderFrame.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Composite::Testing::FontTest;

class GlyphAtlasConcurrency : public FontTest {};

TEST_F(GlyphAtlasConcurrency, RequestsPrepareFlushAndResizesForTwoHundredFrames)
{
    const uint8_t index = loadFile("build://UI/Busy.font", sans(), 24);
    // The fatal checks stand before the thread starts. One that failed between its start and the
    // join would return with a joinable std::thread, whose destructor ends the process.
    ASSERT_NE(index, kNoFontSet);
    FontSet* set = getFontSet(index);
    GlyphAtlas::create(1024);

    Kiv::Rasterizer::FrameArenas arenas;
    Kiv::Rasterizer::RenderFrame frame(&arenas, nullptr, nullptr);
    std::mutex mutex;
    std::condition_variable wake;
    int started = 0;
    int finished = 0;
    bool stop = false;
    std::thread worker([&] {
        int done = 0;
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex);
            // Counters compared under the mutex keep a frame announced before this wait from being
            // lost.
            wake.wait(lock, [&] { return stop || started > done; });
            if (stop)
                return;
            // Atlas calls run without the test's mutex, so it does not order them against the main
            // thread's scale change and reset.
            lock.unlock();
            GlyphAtlas::prepare();
            GlyphAtlas::flush(frame);
            lock.lock();
            finished = ++done;
            wake.notify_all();
        }
    });

    uint32_t uploads = 0;
    for (int f = 0; f < 200; ++f) {
        std::vector<GlyphRef> refs;
        // Codes stay within 0x21 to 0x7e and advance by three per frame, so five of the eight
        // repeat. In frame 31 the first is 0x7e and the second wraps to 0x21.
        for (int i = 0; i < 8; ++i)
            refs.push_back(set->findGlyph(uint32_t(0x21 + (f * 3 + i) % 0x5e)));
        GlyphAtlas::requestGlyphs(index, refs.data(), uint32_t(refs.size()), sizeof(GlyphRef));
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++started;
        }
        wake.notify_all();
        if (f % 10 == 5) {
            GlyphAtlas::setGlyphScale(1.0f + float(f % 3) * 0.5f, 1.0f);
            GlyphAtlas::reset();
        }
        {
            // The worker writes to the frame during flush; the main thread may read and run it
            // only after this wait.
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return finished == started; });
        }
        uploads += frame.commandLists().mCount;
        frame.prepare();
        frame.execute();
    }
    {
        // Set under the mutex, or the worker could miss the wake between its check and its sleep,
        // and the join would hang.
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    wake.notify_all();
    worker.join();
    EXPECT_GT(uploads, 20u);
    EXPECT_GT(GlyphAtlas::get()->residentCount(), 0u);
}

} // namespace
