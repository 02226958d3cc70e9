// A page of 40 styled controls (push buttons, labels, toggles, check and
// radio buttons, sliders, switches, tooltips, panel and image buttons) made
// and styled under the game theme, each style's first use included (the
// styles are registered again, untimed, before every page), against the
// same page under the built-in theme alone. "game_over_builtin" is the ratio
// of the two pages' times.
#include "Client/UI/Kit/GameTheme.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/ImageButton.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PanelButton.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/RadioButton.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Controls/Tooltip.h"
#include "KivUI/DefaultTheme.h"
#include "KivUI/Theme.h"
#include "Testing/UiScenes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

namespace U = Kiv::UI;

// The style names of the page: the game's in the first column, the built-in
// theme's of the same class in the second.
struct PageEntry {
    enum Kind { kPush, kLabel, kToggle, kCheck, kRadio, kSlider, kSwitch, kTooltip, kPanel, kImage };
    Kind mKind;
    const char* mpGame;
    const char* mpBuiltIn;
};
constexpr PageEntry kEntries[] = {
    {PageEntry::kPush, "pushbutton_solvane", "pushbutton"},
    {PageEntry::kPush, "pushbutton_solvane_smaller", "pushbutton"},
    {PageEntry::kPush, "pushbutton_minimal", "pushbutton"},
    {PageEntry::kPush, "pushbutton_empty", "pushbutton"},
    {PageEntry::kLabel, "label_solvane", "label"},
    {PageEntry::kLabel, "label_slider_solvane", "label-heading"},
    {PageEntry::kToggle, "togglebutton_solvane", "togglebutton"},
    {PageEntry::kToggle, "togglebutton_standardTabBar", "togglebutton"},
    {PageEntry::kCheck, "checkbox_solvane", "checkbox"},
    {PageEntry::kRadio, "radiobutton_solvane", "radiobutton"},
    {PageEntry::kSlider, "slider_solvane", "slider"},
    {PageEntry::kSwitch, "switch_solvane", "switch"},
    {PageEntry::kTooltip, "tooltip_solvane", "tooltip"},
    {PageEntry::kPanel, "panelbutton", "panelbutton"},
    {PageEntry::kPanel, "rewardpanel", "panelbutton"},
    {PageEntry::kImage, "imagebutton_default", "imagebutton"},
};
constexpr int kPageSize = 40;

std::unique_ptr<U::Control> makeControl(PageEntry::Kind kind)
{
    switch (kind) {
    case PageEntry::kPush:
        return std::make_unique<U::PushButton>();
    case PageEntry::kLabel:
        return std::make_unique<U::Label>();
    case PageEntry::kToggle:
        return std::make_unique<U::ToggleButton>();
    case PageEntry::kCheck:
        return std::make_unique<U::CheckBox>();
    case PageEntry::kRadio:
        return std::make_unique<U::RadioButton>();
    case PageEntry::kSlider:
        return std::make_unique<U::Slider>();
    case PageEntry::kSwitch:
        return std::make_unique<U::Switch>();
    case PageEntry::kTooltip:
        return std::make_unique<U::Tooltip>();
    case PageEntry::kPanel:
        return std::make_unique<U::PanelButton>();
    case PageEntry::kImage:
        break;
    }
    return std::make_unique<U::ImageButton>();
}

// Seconds to make and style the page, then drop it.
double timePage(bool game)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<U::Control>> page;
    page.reserve(kPageSize);
    for (int i = 0; i < kPageSize; ++i) {
        const PageEntry& entry = kEntries[i % std::size(kEntries)];
        page.push_back(makeControl(entry.mKind));
        page.back()->setStyleName(game ? entry.mpGame : entry.mpBuiltIn);
    }
    benchmark::DoNotOptimize(page.data());
    page.clear();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The theme as a first page finds it: every record unbuilt.
void registerStyles(bool game)
{
    U::Theme* theme = U::findTheme(Kiv::Base::hashFnv1a(Kiv::Solvane::GameTheme::kThemeName));
    const auto& base = Kiv::Solvane::GameTheme::kBaseResources;
    U::registerDefaultTheme(Kiv::Solvane::GameTheme::kThemeName, base[0].mpValue, base[1].mpValue, base[2].mpValue,
                            base[3].mpValue, base[4].mpValue, base[5].mpValue);
    if (game && theme)
        Kiv::Solvane::GameTheme::registerRootStyles(theme);
}

void BM_GameThemePageVersusBuiltIn(benchmark::State& state)
{
    Kiv::Testing::clearThemeStyles();
    U::destroyThemeRegistry();
    U::createThemeRegistry();
    registerStyles(true);
    double game = 0.0, builtIn = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        registerStyles(true);
        state.ResumeTiming();
        game += timePage(true);
        state.PauseTiming();
        registerStyles(false);
        state.ResumeTiming();
        builtIn += timePage(false);
    }
    state.counters["game_over_builtin"] = builtIn > 0.0 ? game / builtIn : 0.0;
    Kiv::Testing::clearThemeStyles();
    U::destroyThemeRegistry();
}

BENCHMARK(BM_GameThemePageVersusBuiltIn)->Unit(benchmark::kMicrosecond);

} // namespace
