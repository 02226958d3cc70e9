// The Rewards screen's open time in the match's view: a fresh in-game view
// over the shipped layouts, its warm-up run (the loading screen gone, two
// frames), then the first opening of Rewards for an offer and the frame that
// shows it, against the second opening of the same screen for the same
// offer once the first has left the stack, in the same run. Checked once
// before timing: both openings put the Rewards screen on top with the
// offer's roll id. Counters "first_ms", "second_ms" and "first_over_second";
// the warm-up is what keeps the first opening as quick as the second.
// In a match, many frames of the world pass before each opening; untimed,
// a walk over more memory than the processor's caches hold stands in for
// them before both openings, so that neither starts with the screen's nodes
// still cached from the moment before (the second would, from the first's
// closing fade), and the ratio measures the work each opening does.
#include "Client/Flows/InGame/InGameView.h"
#include "KivComposite/Navigation/NavigationEntry.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/SplashScreens.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace S = Kiv::Solvane;

constexpr uint64_t kRollId = 0x5151;

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Touches every cache line of a buffer twice the size of a large last-level
// cache; the sum keeps the walk from being optimised away.
class CacheSweep {
public:
    CacheSweep() : mBytes(64u << 20, 1) {}
    void run()
    {
        uint64_t sum = 0;
        for (size_t i = 0; i < mBytes.size(); i += 64) {
            mBytes[i] = uint8_t(mBytes[i] + 1);
            sum += mBytes[i];
        }
        benchmark::DoNotOptimize(sum);
    }

private:
    std::vector<uint8_t> mBytes;
};

// The view hosted and warmed up, as the match shows it once loading ends.
class WarmView {
public:
    explicit WarmView(Kiv::Testing::UiHarness& harness) : mHarness(harness), mpView(std::make_unique<S::InGameView>())
    {
        mHarness.host(*mpView);
        mpView->setLoading(false);
        mHarness.step(2);
    }
    ~WarmView() { mHarness.unhost(*mpView); }
    WarmView(const WarmView&) = delete;
    WarmView& operator=(const WarmView&) = delete;

    // Opens Rewards and runs the frame that shows it; the seconds it took.
    double open()
    {
        S::StoreOffer offer;
        offer.mOfferMode = 0;
        offer.mRollId = kRollId;
        const double start = seconds();
        mpView->openScreen(S::SCREEN_REWARDS, nullptr, &offer);
        mHarness.step(1);
        return seconds() - start;
    }
    // Closes every screen and lets the pop's fade finish.
    void close()
    {
        mpView->closeAllScreens();
        mHarness.step(30);
    }
    bool rewardsOnTop() const
    {
        Kiv::Composite::NavigationEntry* top = mpView->getStack()->getTopEntry();
        return top && top->userObject() == &mpView->rewards() && mpView->rewards().userData() == kRollId;
    }
    bool warmedUp() const { return !mpView->isWarmUpPending() && !mpView->isRewardsDormant(); }

private:
    Kiv::Testing::UiHarness& mHarness;
    std::unique_ptr<S::InGameView> mpView;
};

void BM_RewardsOpen(benchmark::State& state)
{
    Kiv::Testing::UiHarness harness(1024, 512);
    Kiv::Testing::UserSettingsFile user;
    Kiv::Testing::SplashScreens screens;
    screens.serve(*harness.textures());
    Kiv::Testing::serveShippedPictures(*harness.textures());
    std::string error = screens.ok() ? "" : "the shipped layouts do not load";
    if (error.empty()) {
        WarmView check(harness);
        if (!check.warmedUp())
            error = "the view's warm-up did not run";
        check.open();
        if (error.empty() && !check.rewardsOnTop())
            error = "the first opening did not show the offer";
        check.close();
        check.open();
        if (error.empty() && !check.rewardsOnTop())
            error = "the second opening did not show the offer";
        check.close();
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    CacheSweep sweep;
    double firstSeconds = 0.0, secondSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            WarmView view(harness);
            sweep.run();
            state.ResumeTiming();
            firstSeconds += view.open();
            state.PauseTiming();
            view.close();
            sweep.run();
            state.ResumeTiming();
            secondSeconds += view.open();
            state.PauseTiming();
            view.close();
        }
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["first_ms"] = firstSeconds * 1000.0 / n;
    state.counters["second_ms"] = secondSeconds * 1000.0 / n;
    state.counters["first_over_second"] = secondSeconds > 0.0 ? firstSeconds / secondSeconds : 0.0;
}

} // namespace

// The sweeps take milliseconds each, outside the timing: a fixed count keeps
// the run short.
BENCHMARK(BM_RewardsOpen)->Unit(benchmark::kMicrosecond)->Iterations(300);
