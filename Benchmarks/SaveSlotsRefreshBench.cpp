// The save-slot screen's refresh over the shipped layouts: four slots, each
// with a file and a cloud copy of a full save (every run and lifetime
// statistic set), read and shown as the screen shows them (over 700
// properties a slot), against reading the same eight documents and pushing
// the same values by hand into four bare views of the slot's layout, in the
// same run. Checked once before timing: both put the same texts on the
// slots. Counters "screen_ms", "bare_ms" and "screen_over_bare". The cloud
// stand-in and the application-support folder lie in folders of the
// benchmark's own.
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/SaveSlots/SaveSlotsMC.h"
#include "Common/Models/AttributeSet.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivBase/Time/DateTime.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "KivServices/Services.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "Platform/CloudKit/CloudStorageHelper.h"
#include "Testing/CloudSandbox.h"
#include "Testing/RecordingPopup.h"
#include "Testing/SaveSlotStores.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TimeHooks.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include "Benchmarks/ScreenOpenCounters.h"
#include "Benchmarks/ScreenStage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

namespace S = Kiv::Solvane;
namespace Svc = Kiv::Services;

// Times SaveSlotsMC::refresh against showBare, which takes the slot summaries from
// ProgressionModel and sets the values by name on one bare view per slot. The set-up goes in
// layers: settings and environment, world, main-thread queue, cloud service, stage, then the
// model, and each layer needs the ones before it. settleCloud follows the steps that can start
// cloud work, so that none is still running when the timing begins. A failed check travels in a
// string to the end of the benchmark, so the teardown runs either way.
constexpr uint64_t kT = 1700000000ull / 128 * 128;
constexpr const char* kSlotLayout = "build://UI/Layouts/SaveSlots/SaveSlot.xaml";

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void settleCloud()
{
    // Finished operations can leave work on the main queue, and a tick can start new operations,
    // so waiting once is not enough. Each round waits, drains and ticks, and work that needs more
    // than four rounds would stay pending.
    for (int round = 0; round < 4; ++round) {
        if (auto* cloud = static_cast<Svc::CloudStorageApple*>(Svc::serviceCloudStorage()))
            if (cloud->helper())
                cloud->helper()->waitForOperations();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        Svc::servicesTick();
    }
}

// A full save: every statistic of both scopes set.
S::ProgressionDocument fullSave(uint32_t slot)
{
    S::ProgressionDocument made;
    made.mbValid = true;
    made.mRev = "rev" + std::to_string(slot);
    made.mInstallation = "inst";
    made.mDevice = "phone";
    // Each slot gets its own stamp: slot 2 has 1700000256. The stamps are multiples of 128, the
    // step between neighbouring 32-bit floats at this size, so they would stay exact even in
    // single precision.
    made.mTimestamp = kT + 128 * slot;
    made.mPlayerId = "P-other";
    made.mHandle = Kiv::Base::WString("Wren");
    made.mState.mLevel.mLevelName = "Level_Docks";
    // Zero or more makes showBare push IsInRun as true; a negative index would mean no run.
    made.mState.mLevel.mCurrentRoomSequenceIndex = 2;
    made.mState.mRun.mHero = Kiv::Base::hashFnv1a("*Jexamunde*");
    made.mState.mRun.mPlayerHealth = 60.0f;
    made.mState.mRun.mPlayerMaxHealth = 100.0f;
    // Adding the slot makes the same statistic differ between slots, so a mixed-up slot shows in
    // the text check. Id 11 in slot 2 gets 13 in the first scope and 112 in the second.
    for (uint32_t id = 0; id < S::kAttributeCount; ++id) {
        made.mState.setStat(id, 0, float(id + slot));
        made.mState.setStat(id, 1, float(10 * id + slot));
    }
    return made;
}

template <class T>
void push(Kiv::UI::ViewController& view, const std::string& name, const T& value)
{
    // A view whose layout gave no document drops the value. T is deduced from the argument, so the
    // casts at the call sites decide which type the view receives.
    if (view.document())
        view.setValue(name.c_str(), &value, Kiv::RTTI::typeOf<T>());
}

// The same documents read and the same values pushed into a bare view of
// the slot's layout, without the screen.
void showBare(Kiv::UI::ViewController& view, uint32_t slot, uint32_t current)
{
    // The summary is asked for on each call, so its cost counts in the bare time.
    const S::SlotSummary copies = S::ProgressionModel::slotSummary(slot);
    // The newer copy is shown, and the cloud copy on a tie. The benchmark writes both copies of a
    // slot from one document, so the tie is the usual case here.
    const S::ProgressionDocument& shown =
        copies.mLocal.mTimestamp > copies.mCloud.mTimestamp ? copies.mLocal : copies.mCloud;
    char time[256];
    // A result of zero means that no text was produced, so the buffer is made an empty string
    // before it is used.
    if (Kiv::Base::formatLocalTime(time, sizeof time, "%x %X", double(shown.mTimestamp)) == 0)
        time[0] = '\0';
    push(view, "Timestamp", Kiv::Base::WString(time));
    push(view, "Device", Kiv::Base::String(shown.mDevice.c_str()));
    push(view, "IsInRun", shown.mState.mLevel.mCurrentRoomSequenceIndex >= 0);
    push(view, "Handle", shown.mHandle);
    push(view, "LevelName", Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(shown.mState.mLevel.mLevelName.c_str())));
    const S::AttributeSet* scopes[2] = {&shown.mState.mRun.mStats, &shown.mState.mLifetime.mStats};
    for (int32_t scope = 0; scope < 2; ++scope) {
        const std::string scopeName = S::statScopeName(scope);
        // Names join scope and statistic with a slash. The float at context 0 is cut to a whole
        // number before it is pushed.
        for (uint32_t id = 0; id < S::kAttributeCount; ++id)
            push(view, scopeName + "/" + S::attributeDisplayName(id), int32_t(scopes[scope]->getValue(id, 0)));
    }
    push(view, "Lifetime/Total/Clears", int32_t(shown.mState.mLifetime.mStats.sumContexts(11, 0)));
    const bool isCurrent = slot == current;
    push(view, "CanLoad", true);
    push(view, "CannotLoad", false);
    push(view, "IsCurrent", isCurrent);
    // The value runs against its name: it is false for the current slot and true for the others.
    push(view, "DisableWhenCurrent", !isCurrent);
    push(view, "SaveButtonStyle", Kiv::Base::String(isCurrent ? "SaveSlotCurrent" : "SaveSlotOther"));
    push(view, "SaveSlotButtonString",
         Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(isCurrent ? "SAVE_SLOT_BUTTON_CURRENT" : "SAVE_SLOT_BUTTON_LOAD")));
}

std::string labelText(const Kiv::UI::ViewController& view, const std::string& path)
{
    auto* label = dynamic_cast<Kiv::UI::Label*>(view.findInstanceNode(path.c_str()));
    return label ? label->getText().str() : "<none>";
}

void BM_SaveSlotsRefresh(benchmark::State& state)
{
    Kiv::Testing::UserSettingsFile user;
    Kiv::Testing::CloudSandbox sandbox;
    Kiv::Testing::ScopedEnv env;
    // Set before the world, the services and the model start, so that a data folder they look up
    // from the environment is the sandbox's.
    env.set("XDG_DATA_HOME", sandbox.dir().file("data").c_str());
    Kiv::Testing::ScopedWallClock wall{double(kT)};
    Kiv::Testing::RoleWorld world(S::GameRole::kClient,
                                  {.mDefinitionBytes = Kiv::Testing::kShippedDefinitionBytes, .mbShippedData = true});
    // Returning here is fine because the queue and the services, which are closed by hand below,
    // have not been started yet.
    if (!world.ready()) {
        state.SkipWithError("the world did not start");
        return;
    }
    // The queue is open and installed before the services start, so that their completions have
    // somewhere to run.
    Kiv::GameEntry::MainThreadQueue::main().open();
    Kiv::GameEntry::installPlatformMainQueue();
    Svc::servicesStart({Svc::kServiceCloudStorage});
    std::string error;
    {
        Kiv::Benchmarks::ScreenStage stage(1600, 900);
        Kiv::Testing::UiHarness& harness = stage.mHarness;
        S::ProgressionModel::create();
        settleCloud();
        S::ProgressionModel::loadSlot(0, false);
        settleCloud();
        // The full saves are written only after slot 0 has loaded and its cloud work has settled,
        // so a late write from the load cannot replace them.
        for (uint32_t slot = 0; slot < S::ProgressionModel::kSlotCount; ++slot) {
            const S::ProgressionDocument made = fullSave(slot);
            Kiv::Testing::writeSlotFile(slot, made);
            Kiv::Testing::writeSlotCloud(slot, made);
        }
        settleCloud();
        {
            // The screen and the bare views live in this inner block, so they are gone before the
            // model is destroyed.
            S::SaveSlotsMC screen;
            harness.host(*screen.view()->getView());
            Kiv::UI::ViewController bare[S::ProgressionModel::kSlotCount];
            for (Kiv::UI::ViewController& view : bare) {
                view.setLayout(kSlotLayout);
                harness.host(*view.getView());
            }
            harness.step(2);
            Kiv::Composite::Scheduler::tick(1.0 / 60.0);
            harness.step(1);
            // Checked once: the same texts on both.
            screen.refresh();
            // Slot 0 is passed as the current one to match the loadSlot call above. Another number
            // would give the bare views other button texts than the screen's.
            for (uint32_t slot = 0; slot < S::ProgressionModel::kSlotCount; ++slot)
                showBare(bare[slot], slot, 0);
            harness.step(1);
            for (uint32_t slot = 0; slot < S::ProgressionModel::kSlotCount && error.empty(); ++slot) {
                for (const char* name : {"Kills", "Timestamp", "Handle", "ButtonText"}) {
                    const std::string onScreen =
                        labelText(*screen.view(), "SaveSlot_" + std::to_string(slot) + "/" + name);
                    if (onScreen.empty() || onScreen == "<none>" || onScreen != labelText(bare[slot], name))
                        error = "slot " + std::to_string(slot) + " shows another " + name + ": \"" + onScreen +
                                "\" against \"" + labelText(bare[slot], name) + "\"";
                }
            }
            double screenSeconds = 0.0, bareSeconds = 0.0;
            if (error.empty()) {
                // Both halves run in the same iteration on the same clock, so a slow spell of the
                // machine tends to touch both. The harness is not stepped here, so its steps count
                // in neither figure.
                for (auto _ : state) {
                    double start = seconds();
                    screen.refresh();
                    screenSeconds += seconds() - start;
                    start = seconds();
                    for (uint32_t slot = 0; slot < S::ProgressionModel::kSlotCount; ++slot)
                        showBare(bare[slot], slot, 0);
                    bareSeconds += seconds() - start;
                }
                Kiv::Benchmarks::reportScreenOverBare(state, screenSeconds, bareSeconds);
            }
            // The harness outlives these views, so they are taken out of it before the block
            // destroys them.
            for (Kiv::UI::ViewController& view : bare)
                harness.unhost(*view.getView());
            harness.unhost(*screen.view()->getView());
        }
        // The model goes while the cloud service still runs, and settling lets operations it left
        // behind finish.
        S::ProgressionModel::destroy();
        settleCloud();
    }
    Svc::servicesStop();
    // Whatever the stopping services posted is run before the queue closes.
    Kiv::GameEntry::MainThreadQueue::main().drain();
    Kiv::GameEntry::MainThreadQueue::main().close();
    Kiv::GameEntry::removePlatformMainQueue();
    // Reported last, after the teardown. When it is set, the timing loop has not run.
    if (!error.empty())
        state.SkipWithError(error.c_str());
}
BENCHMARK(BM_SaveSlotsRefresh)->Unit(benchmark::kMillisecond);

} // namespace
