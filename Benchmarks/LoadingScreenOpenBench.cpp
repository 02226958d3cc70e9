// The in-game loading screen's open cost: constructing LoadingScreenVC over
// the shipped layout and its first refresh, against a bare view controller
// that loads the same compiled document and pushes the same nine values, in
// the same run. Checked once to show the same texts before timing. Counters
// "screen_ms", "base_ms" and "screen_over_base"; "store_ms" is the one
// settings write a showing refresh makes (the tip it shows), timed alone,
// and "screen_less_store_over_base" the ratio without it.
//
// The screen stores the tip it shows in the player's settings, whose every
// write is synced to the disk before it replaces the file. That flush is the
// disk's time, not the screen's: the benchmark keeps its settings file in
// memory (/dev/shm when there is one), so the ratio weighs the screen's own
// work, the settings file rewritten included.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/InGame/LoadingScreenVC.h"
#include "Client/Models/LoadingTips.h"
#include "Client/Models/ProgressionModel.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/DesignPoolScope.h"
#include "Testing/LoadingTipsImage.h"
#include "Testing/Scenarios/SplashScreens.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace S = Kiv::Solvane;
namespace R = Kiv::RTTI;

const std::vector<Kiv::Testing::TipRow> kTips = {{"bench_tip_a"}, {"bench_tip_b"}};

// Points the temporary area at memory while it lives, when the system has
// a memory file system there.
class MemoryTempArea {
public:
    MemoryTempArea()
    {
        struct stat info {};
        if (stat("/dev/shm", &info) != 0 || !S_ISDIR(info.st_mode))
            return;
        if (const char* previous = std::getenv("TMPDIR")) {
            mPrevious = previous;
            mbHadPrevious = true;
        }
        setenv("TMPDIR", "/dev/shm", 1);
        mbSet = true;
    }
    ~MemoryTempArea()
    {
        if (!mbSet)
            return;
        if (mbHadPrevious)
            setenv("TMPDIR", mPrevious.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    MemoryTempArea(const MemoryTempArea&) = delete;
    MemoryTempArea& operator=(const MemoryTempArea&) = delete;

private:
    std::string mPrevious;
    bool mbHadPrevious = false;
    bool mbSet = false;
};

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The baseline: the same document and the nine values the screen pushes.
void openBare(Kiv::UI::ViewController& view)
{
    view.setLayout(S::LoadingScreenVC::kLayout);
    const bool on = true;
    const bool off = false;
    view.setValue("ContentVisible", &on, R::typeOf<bool>());
    view.setValue("ControlTipVisible", &on, R::typeOf<bool>());
    view.setValue("ProgressBarVisible", &on, R::typeOf<bool>());
    const Kiv::Base::WString main = Kiv::Base::getLocalizedText(S::LoadingScreenVC::kMainText);
    view.setValue("MainText", &main, R::typeOf<Kiv::Base::WString>());
    view.setValue("KioskContentVisible", &off, R::typeOf<bool>());
    const Kiv::Base::WString kiosk = Kiv::Base::getLocalizedText(S::LoadingScreenVC::kKioskText);
    view.setValue("KioskText", &kiosk, R::typeOf<Kiv::Base::WString>());
    view.setValue("CurrencyIconVisible", &off, R::typeOf<bool>());
    const Kiv::Base::WString hint = Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a("bench_tip_a"));
    view.setValue("Hint", &hint, R::typeOf<Kiv::Base::WString>());
    const float speed = S::LoadingScreenVC::kSlowAnimSpeed;
    view.setValue("SlowAnimSpeed", &speed, R::typeOf<float>());
}

std::string label(Kiv::UI::ViewController& view, const char* name)
{
    auto* node = dynamic_cast<Kiv::UI::Label*>(view.findInstanceNode(name));
    return node ? node->getText().str() : "-";
}

void BM_LoadingScreenOpen(benchmark::State& state)
{
    Kiv::Testing::UiHarness harness(512, 256);
    MemoryTempArea memoryTemp;
    Kiv::Testing::UserSettingsFile user;
    Kiv::Testing::SplashScreens screens;
    screens.serve(*harness.textures());
    Kiv::Base::Localization::init();
    const std::string texts = Kiv::Testing::stringsRecord("#43B010F4", "Loading...") +
                              Kiv::Testing::stringsRecord("#3D985356", "Demo") +
                              Kiv::Testing::stringsRecord("bench_tip_a", "Tip a") +
                              Kiv::Testing::stringsRecord("bench_tip_b", "Tip b");
    Kiv::Base::Localization::loadTable("bench", texts.data(), uint32_t(texts.size()), false);
    Kiv::Base::Localization::setDefaultTable("bench");
    S::ProgressionModel::create();
    Kiv::Testing::DesignPoolScope pools;
    Kiv::Testing::DesignImage tips;
    Kiv::Testing::addLoadingTips(tips, kTips);
    std::string error = !screens.ok()                      ? "the shipped screens do not load"
                        : !pools.ready() || !tips.load() ? "the tips do not load"
                                                           : "";
    if (error.empty()) {
        // Both show the same texts, the first tip after a fresh start.
        S::LoadingTips::create();
        S::LoadingScreenVC screen;
        screen.refresh(true);
        Kiv::UI::ViewController bare;
        openBare(bare);
        for (const char* name : {"MainText", "Hint", "KioskText"}) {
            if (label(screen, name) != label(bare, name) || label(bare, name) == "-")
                error = std::string("the two views show different ") + name;
        }
        S::LoadingTips::destroy();
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
    } else {
        double screenSeconds = 0.0, baseSeconds = 0.0, storeSeconds = 0.0;
        int32_t storedTip = 0;
        for (auto _ : state) {
            state.PauseTiming();
            S::ClientSettings::setLastShownLoadingTip(-1);
            S::LoadingTips::create();
            state.ResumeTiming();
            double start = seconds();
            {
                auto screen = std::make_unique<S::LoadingScreenVC>();
                screen->refresh(true);
                screenSeconds += seconds() - start;
                state.PauseTiming();
                screen.reset();
                S::LoadingTips::destroy();
                state.ResumeTiming();
            }
            start = seconds();
            S::ClientSettings::setLastShownLoadingTip(storedTip);
            storeSeconds += seconds() - start;
            storedTip ^= 1;
            start = seconds();
            {
                auto bare = std::make_unique<Kiv::UI::ViewController>();
                openBare(*bare);
                baseSeconds += seconds() - start;
                state.PauseTiming();
                bare.reset();
                state.ResumeTiming();
            }
        }
        const double n = double(state.iterations());
        state.counters["screen_ms"] = screenSeconds * 1000.0 / n;
        state.counters["base_ms"] = baseSeconds * 1000.0 / n;
        state.counters["screen_over_base"] = baseSeconds > 0.0 ? screenSeconds / baseSeconds : 0.0;
        state.counters["store_ms"] = storeSeconds * 1000.0 / n;
        state.counters["screen_less_store_over_base"] =
            baseSeconds > 0.0 ? (screenSeconds - storeSeconds) / baseSeconds : 0.0;
    }
    S::ProgressionModel::destroy();
    Kiv::Base::Localization::shutdown();
}

} // namespace

BENCHMARK(BM_LoadingScreenOpen)->Unit(benchmark::kMicrosecond);
