#pragma once
// The stage of a screen-open benchmark: a UI harness of the size with the
// game's markup types, a popup manager on its root whose popups only
// record what they are given, and the composite scheduler (made here
// unless one exists). Going, it dismisses the popups, steps two frames for
// what they release, and takes the manager and its own scheduler away.
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/RecordingPopup.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/UiHarness.h"

#include <cstdint>

namespace Kiv::Benchmarks {

struct ScreenStage {
    ScreenStage(uint32_t width, uint32_t height) : mHarness(width, height)
    {
        Kiv::UI::createPopupManager(&mHarness.root());
        Kiv::UI::PopupManager::get()->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
        if (mbOwnScheduler)
            Kiv::Composite::Scheduler::create();
    }
    ~ScreenStage()
    {
        Kiv::UI::PopupManager::get()->dismissAll();
        mHarness.step(2);
        Kiv::UI::destroyPopupManager();
        if (mbOwnScheduler)
            Kiv::Composite::Scheduler::destroy();
    }
    ScreenStage(const ScreenStage&) = delete;
    ScreenStage& operator=(const ScreenStage&) = delete;

    Kiv::Testing::UiHarness mHarness;
    Kiv::Testing::HudMarkupScope mMarkup;
    const bool mbOwnScheduler = !Kiv::Composite::Scheduler::exists();
};

} // namespace Kiv::Benchmarks
