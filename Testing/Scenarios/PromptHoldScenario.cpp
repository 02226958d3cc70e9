// An input prompt for a DualSense's bottom face button on the UI bench at 60
// frames a second: a first tap switches it to the pad look, then the button
// is held for 2.5 s and let go, once with the long trigger on and once with
// it off (time to hold 2.0 s, hold interval 0.1 s). Every press event with
// its fields is a trace line, and so is the hold ring whenever it shows or
// hides, when it is full, and every twelfth frame while it shows.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Theme.h"
#include "Platform/GameController/ControllerList.h"
#include "Testing/PromptFixtures.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <string>

namespace Kiv::Testing {

namespace {

using Kiv::UI::InputButtonEvent;
using Kiv::UI::InputDeviceButtonImage;

constexpr uint32_t kPadId = 1;

struct Bench {
    ScenarioTrace* mpTrace;
    UiHarness* mpHarness;
    InputDeviceButtonImage* mpPrompt;
    int mRingShown = -1;
    float mLastEnd = 0.0f;
};

void onPress(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
{
    Bench& bench = *reinterpret_cast<Bench*>(uintptr_t(stored));
    const auto& press = static_cast<const InputButtonEvent&>(event);
    bench.mpTrace->line("frame %u %s value=%d button=%u controller=%u dt=%.4f held=%.4f", bench.mpHarness->frame(),
                        UiHarness::eventName(event.mId), event.mValue, press.mButton, uint32_t(press.mController),
                        press.mFrameTime, press.mHeldTime);
}

// Steps frames, tracing the ring.
void step(Bench& bench, uint32_t frames = 1)
{
    for (uint32_t i = 0; i < frames; ++i) {
        bench.mpHarness->step();
        const Kiv::UI::Image& ring = bench.mpPrompt->mHoldRing;
        const int shown = ring.isShown() ? 1 : 0;
        // Numbered as the events of the frame are.
        const uint32_t frame = bench.mpHarness->frame() - 1;
        const bool full = shown && ring.mWindingEnd >= 1.0f && bench.mLastEnd < 1.0f;
        if (shown != bench.mRingShown || (shown && frame % 12 == 0) || full)
            bench.mpTrace->line("frame %u ring shown=%d end=%.4f", frame, shown, ring.mWindingEnd);
        bench.mRingShown = shown;
        bench.mLastEnd = shown ? ring.mWindingEnd : 0.0f;
    }
}

void pad(Bench& bench, const char* element, bool down)
{
    if (!bench.mpHarness->pad(kPadId, element, down))
        bench.mpTrace->line("pad %s refused", element);
}

} // namespace

void runPromptHold(ScenarioTrace& trace)
{
    UiHarness harness(256, 128);
    addPromptAtlases(*harness.textures());
    Kiv::UI::createThemeRegistry();
    registerPromptStyle(Kiv::UI::registerTheme(Kiv::Base::hashFnv1a("prompt-hold")), nullptr);
    harness.setSink([&trace](const std::string& line) { trace.line("%s", line.c_str()); });
    if (!Kiv::Platform::connectVirtualController(kPadId, "DualSense", "DualSense Wireless Controller"))
        trace.line("no pad");
    harness.step();

    for (bool longTrigger : {true, false}) {
        InputDeviceButtonImage prompt;
        Bench bench{&trace, &harness, &prompt};
        harness.add(prompt);
        prompt.setPosition({100.0f, 40.0f});
        prompt.setSize(40.0f, 40.0f);
        prompt.setGamepadButton(Kiv::Input::GAMEPAD_BUTTON_BOTTOM);
        prompt.setLongTrigger(longTrigger);
        prompt.setTimeToHold(2.0f);
        prompt.setHoldTimeInterval(0.1f);
        for (uint32_t id : {Kiv::UI::EVENT_GAMEPAD_BUTTON_TRIGGERED, Kiv::UI::EVENT_GAMEPAD_BUTTON_LONG_TRIGGERED,
                            Kiv::UI::EVENT_GAMEPAD_BUTTON_HOLD, Kiv::UI::EVENT_GAMEPAD_BUTTON_RELEASED})
            prompt.addListener(id, Kiv::Composite::EventHandler::function(&onPress, uint64_t(uintptr_t(&bench))));
        trace.line("-- long trigger %s", longTrigger ? "on" : "off");
        step(bench);

        // The tap that makes the pad the device used last.
        pad(bench, "buttonY", true);
        step(bench);
        pad(bench, "buttonY", false);
        step(bench);
        trace.line("frame %u glyph %s shown=%d type=%u", harness.frame() - 1, prompt.mButtonGlyph.mImageName.c_str(),
                   prompt.mButtonGlyph.isShown() ? 1 : 0, prompt.mControllerType);

        trace.line("-- held 2.5 s");
        pad(bench, "buttonA", true);
        step(bench, 150);
        trace.line("-- let go");
        pad(bench, "buttonA", false);
        step(bench, 3);
        prompt.removeFromParent(false);
    }
    InputDeviceButtonImage::styles().clear();
    Kiv::UI::destroyThemeRegistry();
}

} // namespace Kiv::Testing
