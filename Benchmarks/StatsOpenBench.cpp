// The statistics screen's open over the shipped layout: the screen made
// (its layout loaded, its scroller's focus engine) and filled from the
// current save slot, every run and lifetime statistic set (over 700
// values), against reading the same save and pushing the same values by
// hand into a bare view of the same layout, in the same run. Checked once
// before timing: both show the same rows. Counters "screen_ms", "bare_ms",
// "screen_over_bare", and "read_ms", the save's read alone (its share of
// both). The user data lies in a folder of the benchmark's own.
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/SaveSlots/SaveSummary.h"
#include "Client/Views/Stats/StatsMC.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Models/AttributeSet.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivBase/Time/DateTime.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include "Benchmarks/ScreenOpenCounters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A save with every statistic of both scopes set, the clears over three
// contexts.
S::GameStateRecord fullState()
{
    S::GameStateRecord state;
    state.mLevel.mLevelName = "Level_Docks";
    state.mLevel.mCurrentRoomSequenceIndex = 2;
    for (uint32_t id = 0; id < S::kAttributeCount; ++id) {
        state.mRun.mStats.setValue(id, 0, float(id) + 0.5f);
        state.mLifetime.mStats.setValue(id, 0, float(10 * id));
    }
    state.mLifetime.mStats.setValue(11, 0x1111, 2.0f);
    state.mLifetime.mStats.setValue(11, 0x2222, 3.0f);
    return state;
}

// What the screen shows, worked out once: the summary's texts and every
// statistic's number under its property name.
struct Values {
    Kiv::Base::WString mTimestamp;
    Kiv::Base::String mDevice;
    bool mbInRun = false;
    Kiv::Base::WString mHandle;
    Kiv::Base::WString mLevelName;
    std::vector<std::pair<std::string, int32_t>> mStats;
};

// The current slot's document with the state the game holds now, as the
// screen reads it.
S::ProgressionDocument currentDocument()
{
    const S::SlotSummary slot = S::ProgressionModel::slotSummary(S::ProgressionModel::currentSlot());
    S::ProgressionDocument document = slot.mbHasLocal ? slot.mLocal : slot.mCloud;
    document.mState.assign(S::ProgressionModel::currentGameState());
    return document;
}

Values valuesOf(const S::ProgressionDocument& document)
{
    Values values;
    char time[256];
    if (Kiv::Base::formatLocalTime(time, sizeof time, "%x %X", double(document.mTimestamp)) == 0)
        time[0] = '\0';
    values.mTimestamp = Kiv::Base::WString(time);
    values.mDevice = Kiv::Base::String(document.mDevice.c_str());
    const S::GameStateRecord& state = document.mState;
    values.mbInRun = state.mLevel.mCurrentRoomSequenceIndex >= 0;
    values.mHandle = document.mHandle;
    const std::string& level = state.mLevel.mLevelName;
    values.mLevelName =
        level.empty() ? Kiv::Base::WString() : Kiv::Base::getLocalizedText(hashFnv1a(level.c_str()));
    const S::AttributeSet* scopes[2] = {&state.mRun.mStats, &state.mLifetime.mStats};
    for (int32_t scope = 0; scope < 2; ++scope) {
        const std::string scopeName = S::statScopeName(scope);
        for (uint32_t id = 0; id < S::kAttributeCount; ++id)
            values.mStats.emplace_back(scopeName + "/" + S::attributeDisplayName(id),
                                       S::clampedInt(scopes[scope]->getValue(id, 0)));
    }
    values.mStats.emplace_back("Lifetime/Total/Clears", S::clampedInt(state.mLifetime.mStats.sumContexts(11, 0)));
    return values;
}

template <class T>
void push(Kiv::UI::ViewController& view, const char* name, const T& value)
{
    if (view.document())
        view.setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

void showBare(Kiv::UI::ViewController& view, const Values& values)
{
    push(view, "Timestamp", values.mTimestamp);
    push(view, "Device", values.mDevice);
    push(view, "IsInRun", values.mbInRun);
    push(view, "Handle", values.mHandle);
    push(view, "LevelName", values.mLevelName);
    for (const auto& [name, value] : values.mStats)
        push(view, name.c_str(), value);
}

std::string labelText(Kiv::Composite::LayoutNode* node)
{
    auto* label = dynamic_cast<Kiv::UI::Label*>(node);
    return label ? std::string(label->getText().str().c_str()) : "<none>";
}

// A row of the layout (named after its property without the slashes): its
// caption and its number.
std::string row(Kiv::UI::ViewController& view, std::string property)
{
    property.erase(std::remove(property.begin(), property.end(), '/'), property.end());
    auto* line = dynamic_cast<Kiv::UI::ControllerView*>(view.findInstanceNode(property.c_str()));
    if (!line)
        return "<no row>";
    return "\"" + labelText(line->existingMember(hashFnv1a("LabelText"))) + "\" " +
           labelText(line->existingMember(hashFnv1a("ValueText")));
}

std::string rows(Kiv::UI::ViewController& view)
{
    std::string text;
    for (const char* property : {"Run/Kills", "Run/Deaths", "Lifetime/Kills", "Lifetime/Deaths", "Lifetime/Total/Clears"})
        text += row(view, property) + "; ";
    return text;
}

void BM_StatsOpen(benchmark::State& state)
{
    // The program's start: its types registered.
    S::registerStartupTypes();
    Kiv::Testing::UserSettingsFile user;
    std::string error;
    {
        Kiv::Testing::RoleWorld world(S::GameRole::kClient, {.mDefinitionBytes = Kiv::Testing::kShippedDefinitionBytes,
                                                             .mbShippedData = true});
        if (!world.ready()) {
            state.SkipWithError("the world did not start");
            return;
        }
        Kiv::Testing::UiHarness harness(1600, 900);
        Kiv::Testing::HudMarkupScope markup;
        S::ProgressionModel::create();
        if (!S::ProgressionModel::saveGameState(fullState(), false, true))
            error = "the save was not written";
        if (error.empty()) {
            // Checked once: the same rows on both, and over 700 values.
            const Values values = valuesOf(currentDocument());
            S::StatsMC screen;
            Kiv::UI::ViewController bare;
            bare.setLayout(S::StatsVC::kLayoutPath);
            showBare(bare, values);
            harness.step(2);
            const std::string onScreen = screen.view() ? rows(*screen.view()) : "<no view>";
            const std::string onBare = rows(bare);
            if (values.mStats.size() <= 700)
                error = "only " + std::to_string(values.mStats.size()) + " values";
            else if (onScreen != onBare || onScreen.find("<n") != std::string::npos)
                error = "the screen shows " + onScreen + " the bare view " + onBare;
            if (error.empty()) {
                double screenSeconds = 0.0, bareSeconds = 0.0, readSeconds = 0.0;
                for (auto _ : state) {
                    double start = seconds();
                    {
                        S::StatsMC opened;
                        benchmark::DoNotOptimize(opened.view());
                    }
                    screenSeconds += seconds() - start;
                    start = seconds();
                    {
                        const double read = seconds();
                        const Values again = valuesOf(currentDocument());
                        readSeconds += seconds() - read;
                        Kiv::UI::ViewController view;
                        view.setLayout(S::StatsVC::kLayoutPath);
                        showBare(view, again);
                        benchmark::DoNotOptimize(view.document());
                    }
                    bareSeconds += seconds() - start;
                }
                const double n = double(state.iterations());
                Kiv::Benchmarks::reportScreenOverBare(state, screenSeconds, bareSeconds);
                state.counters["read_ms"] = readSeconds * 1000.0 / n;
            }
        }
        S::ProgressionModel::destroy();
        harness.step(1);
    }
    if (!error.empty())
        state.SkipWithError(error.c_str());
}
BENCHMARK(BM_StatsOpen)->Unit(benchmark::kMillisecond);

} // namespace
