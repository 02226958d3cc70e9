// A markup prompt on the UI bench at 60 frames a second: its intent "Jump"
// is bound to the pad's bottom face button and to the escape key, its long
// trigger is on (time to hold 0.25 s, hold interval 0.05 s), and its four
// actions are written in the page. Over 40 frames of the fake clock the pad
// presses and holds the button past the long trigger, then the keyboard
// takes over halfway: a one-frame press of the key, then a hold of it. Every frame gives the glyph or key symbol shown
// and the ring's progress; every press event is a line with its data.
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Testing/PromptFixtures.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

using Kiv::UI::InputButtonEvent;
using Kiv::UI::InputDeviceButtonImage;

// The pad is connected under this id and every pad input is sent with it, so the two uses have to
// match.
constexpr uint32_t kPadId = 1;
// The keyboard's usage number for escape, which is what the harness sends. The binding in Keys
// answers with the engine's own key code, a separate numbering.
constexpr uint32_t kUsageEscape = 0x29;

// At 60 frames a second the 0.25 s to hold is 15 frames and the 0.05 s interval is 3 frames; the
// input frames in the run are chosen against these numbers.
constexpr const char* kPage =
    "<ContentPage><ContentPage.Resources><Actions Key=\"pulse\"><ScaleTo Scale=\"1.1\" Duration=\"0.05\"/>"
    "</Actions></ContentPage.Resources><BoxLayout>"
    "<InputDeviceButtonImage Name=\"Prompt\" Intent=\"Jump\" LongTrigger=\"true\" TimeToHold=\"0.25\""
    " HoldTimeInterval=\"0.05\" Width=\"40\" Height=\"40\""
    " Triggered=\"pulse\" LongTriggered=\"pulse\" Hold=\"pulse\" Released=\"pulse\"/>"
    "</BoxLayout></ContentPage>";

// Gets the hash by assigning a String to a HashedString through the property conversion, not by
// calling a hash function directly, so the providers compare against what that conversion makes of
// the name.
uint32_t intentHash(const char* name)
{
    Kiv::Base::HashedString hashed{};
    const Kiv::Base::String text(name);
    Kiv::UI::assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), &text,
                                 Kiv::RTTI::typeOf<Kiv::Base::HashedString>(), &hashed);
    return hashed.mHash;
}

// Knows the one intent "Jump" and answers kNoButton for others. It names no active controller,
// treats none as a keyboard and assigns none to an intent.
struct Pads : Kiv::UI::InputIntentProvider {
    uint32_t buttonForIntent(uint32_t intent) override
    {
        return intent == intentHash("Jump") ? uint32_t(Kiv::Input::GAMEPAD_BUTTON_BOTTOM)
                                            : InputDeviceButtonImage::kNoButton;
    }
    uint8_t activeController() const override { return kNoController; }
    bool isKeyboardController(uint8_t) const override { return false; }
    bool usesAssignedController(uint32_t) const override { return false; }
};

// The keyboard half of the same binding: "Jump" must be known to both providers for the prompt to
// change from the pad's glyph to a key symbol.
struct Keys : Kiv::UI::KeyboardIntentProvider {
    int32_t keyForIntent(uint32_t intent) override
    {
        return intent == intentHash("Jump") ? int32_t(Kiv::Input::KEY_ESCAPE) : InputDeviceButtonImage::kNoKey;
    }
};

struct Bench {
    ScenarioTrace* mpTrace;
    UiHarness* mpHarness;
};

// The stored number is the address of the Bench, which has to be alive whenever an event can
// arrive. The cast to a button event is not checked, so this may be registered only for events
// that carry one.
void onPress(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
{
    Bench& bench = *reinterpret_cast<Bench*>(uintptr_t(stored));
    const auto& press = static_cast<const InputButtonEvent&>(event);
    bench.mpTrace->line("  event %s value=%d button=%u controller=%u dt=%.4f held=%.4f",
                        UiHarness::eventName(event.mId), event.mValue, press.mButton, uint32_t(press.mController),
                        press.mFrameTime, press.mHeldTime);
}

// The glyph is looked at first and wins if both images were shown. An image counts only if it is
// shown and has an asset, so one whose picture was not found reads as "nothing".
std::string shown(const InputDeviceButtonImage& prompt)
{
    if (prompt.mButtonGlyph.isShown() && prompt.mButtonGlyph.mpAsset)
        return "glyph " + prompt.mButtonGlyph.mImageName;
    if (prompt.mKeyImage.isShown() && prompt.mKeyImage.mpAsset)
        return "key " + prompt.mKeyImage.mImageName;
    return "nothing";
}

} // namespace

// Changes state that outlives the run: the keyboard flag, the OS version, the two binding
// providers and the prompt styles. There is no early return after these changes, so the restoring
// lines at the end are always reached in normal flow.
void runMarkupPrompts(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(256, 128);
    addPromptAtlases(*harness.textures());
    Kiv::UI::createThemeRegistry();
    registerPromptStyle(Kiv::UI::registerTheme(Kiv::Base::hashFnv1a("markup-prompts")), nullptr);
    const bool keyboardWas = Kiv::Platform::isHardwareKeyboardAttached();
    Kiv::Platform::setHardwareKeyboardAttached(true);
    // The version is saved and then fixed at 17 so that the trace does not depend on the machine
    // the bench runs on.
    const uint8_t osWas = Kiv::Base::gDeviceInfo.mOsVersion[0];
    Kiv::Base::gDeviceInfo.mOsVersion[0] = 17;
    Pads pads;
    Keys keys;
    // The providers are locals handed over by address, so they have to be taken back before this
    // function returns. They are in place before the page is built, so the intent can be looked up
    // from the start.
    InputDeviceButtonImage::setGamepadBindingProvider(&pads);
    InputDeviceButtonImage::setKeyboardBindingProvider(&keys);
    // A pad that fails to connect is only noted; the run goes on and the keyboard part still takes
    // place.
    if (!Kiv::Platform::connectVirtualController(kPadId, "Xbox One", "Test Pad"))
        trace.line("no pad");
    Kiv::UI::UIMLDocumentManager::create();
    {
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string text = kPage;
        Kiv::UI::UIMLDocument document;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        Kiv::UI::ViewController view;
        view.getView()->setSize(256.0f, 128.0f);
        view.getView()->setPosition({128.0f, 64.0f});
        harness.add(*view.getView());
        view.instantiate(&document);
        auto* prompt = dynamic_cast<InputDeviceButtonImage*>(view.findInstanceNode("Prompt"));
        trace.line("page %s, prompt %s", document.mpRoot ? "read" : "missing", prompt ? "built" : "missing");
        if (prompt) {
            Bench bench{&trace, &harness};
            // One handler serves all four events and tells them apart by the event's id when it
            // prints the name.
            for (uint32_t id : {Kiv::UI::EVENT_GAMEPAD_BUTTON_TRIGGERED, Kiv::UI::EVENT_GAMEPAD_BUTTON_LONG_TRIGGERED,
                                Kiv::UI::EVENT_GAMEPAD_BUTTON_HOLD, Kiv::UI::EVENT_GAMEPAD_BUTTON_RELEASED})
                prompt->addListener(id, Kiv::Composite::EventHandler::function(&onPress, uint64_t(uintptr_t(&bench))));
            // Traced after the build and before any step, so it shows what the attributes and the
            // providers gave the prompt, untouched by input.
            trace.line("intent bound: button %u key %d, long trigger %d, time to hold %.2f, interval %.2f",
                       prompt->mGamepadButton, prompt->mKeyboardKey, prompt->mbLongTrigger ? 1 : 0,
                       prompt->mTimeToHold, prompt->mHoldTimeInterval);
            // Frame by frame: what the pad or the keyboard does before it.
            for (uint32_t frame = 0; frame < 40; ++frame) {
                const char* input = "";
                // The pad button is down for the steps of frames 1 to 17, about 0.283 s, which
                // passes the 0.25 s to hold. Escape is first down for the step of frame 21 alone,
                // then for those of frames 24 to 38, which is 15 steps or 0.25 s, right at the
                // time to hold. Moving any of these frames changes which events can occur.
                switch (frame) {
                case 1: harness.pad(kPadId, "buttonA", true); input = "pad A down"; break;
                case 18: harness.pad(kPadId, "buttonA", false); input = "pad A up"; break;
                case 21: harness.key(kUsageEscape, true); input = "escape down"; break;
                case 22: harness.key(kUsageEscape, false); input = "escape up"; break;
                case 24: harness.key(kUsageEscape, true); input = "escape down"; break;
                case 39: harness.key(kUsageEscape, false); input = "escape up"; break;
                default: break;
                }
                // Comes before the step so that press events, traced by the listener while the
                // step runs, stand under the frame that caused them.
                trace.line("frame %u%s%s", harness.frame(), *input ? " " : "", input);
                harness.step();
                const Kiv::UI::Image& ring = prompt->mHoldRing;
                trace.line("  %s ring shown=%d end=%.4f", shown(*prompt).c_str(), ring.isShown() ? 1 : 0,
                           ring.mWindingEnd);
            }
        }
        // The view drops the document while both are alive and is then taken out of the harness,
        // which outlives it.
        view.instantiate(nullptr);
        view.getView()->removeFromParent(false);
    }
    Kiv::UI::UIMLDocumentManager::destroy();
    // Without this the static pointers would go on pointing at the two local providers after the
    // function has returned.
    InputDeviceButtonImage::setGamepadBindingProvider(nullptr);
    InputDeviceButtonImage::setKeyboardBindingProvider(nullptr);
    // Both saved values go back whether or not the prompt was built, so a later scenario starts
    // from the settings this one found.
    Kiv::Base::gDeviceInfo.mOsVersion[0] = osWas;
    Kiv::Platform::setHardwareKeyboardAttached(keyboardWas);
    // The prompt styles are held statically, so they are emptied by hand before the theme registry
    // goes.
    InputDeviceButtonImage::styles().clear();
    Kiv::UI::destroyThemeRegistry();
}

} // namespace Kiv::Testing
