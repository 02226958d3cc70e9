// Two push buttons on the UI bench at 60 frames a second, pressed with the
// mouse and with touches: each click that reaches the listeners above the
// first button, each visual-state change, the play requests of the sounds
// and the content's scale during the bounces are trace lines. The parent
// passes clicks on to the grandparent until it is told to keep them.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Theme.h"
#include "Testing/RecordingAudioEngine.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <cstdint>
#include <string>

namespace Kiv::Testing {

namespace {

using Kiv::UI::PushButton;
using Kiv::UI::PushButtonStyle;

// Touch phases of the platform's touch records.
constexpr int kTouchBegan = 0;
constexpr int kTouchMoved = 1;
constexpr int kTouchEnded = 3;

// Shared by the step functions and the listeners, which reach it through a plain pointer or an
// integer. It lives outside the scope of the controls, so it outlasts them.
struct Bench {
    ScenarioTrace* mpTrace;
    UiHarness* mpHarness;
    RecordingAudioEngine* mpAudio;
    // The number of play requests already traced. step() starts from here, so each request is
    // printed once, with the frame that made it.
    size_t mPlayed = 0;
    bool mbParentKeepsClicks = false;
};

struct StateWatch {
    Bench* mpBench;
    const char* mpName;
    // No uint8_t state equals -1, so the first report is printed whatever it is.
    int mLast = -1;
};

void onState(void* data, uint8_t state)
{
    StateWatch& watch = *static_cast<StateWatch*>(data);
    // A report that repeats the last state is dropped, leaving only real changes in the trace.
    if (watch.mLast == state)
        return;
    watch.mLast = state;
    watch.mpBench->mpTrace->line("frame %u %s state=%u", watch.mpBench->mpHarness->frame(), watch.mpName, state);
}

void onParentClick(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
{
    // The listener's stored word is the address of the bench, put there as an integer by the
    // addListener call in runButtonPress.
    Bench& bench = *reinterpret_cast<Bench*>(uintptr_t(stored));
    bench.mpTrace->line("frame %u parent UI::EVENT_COMMAND_CLICK value=%d %s", bench.mpHarness->frame(), event.mValue,
                        bench.mbParentKeepsClicks ? "kept" : "passed on");
    // Clearing the handled mark lets the click travel on to the grandparent. Left as it is, the
    // click ends here and the harness records nothing for the grandparent.
    if (!bench.mbParentKeepsClicks)
        event.clearHandled();
}

// Steps frames, tracing new play requests.
void step(Bench& bench, uint32_t frames = 1)
{
    for (uint32_t i = 0; i < frames; ++i) {
        bench.mpHarness->step();
        const auto& requests = bench.mpAudio->mRequests;
        // The counter is read after the step has moved it on, hence the minus 1 to name the frame
        // just run.
        for (; bench.mPlayed < requests.size(); ++bench.mPlayed)
            bench.mpTrace->line("frame %u play %s", bench.mpHarness->frame() - 1, requests[bench.mPlayed].c_str());
    }
}

// Steps one frame at a time so that every stage of a bounce gets its own line, after the sounds of
// that frame.
void traceScale(Bench& bench, PushButton& button, uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i) {
        step(bench);
        const Kiv::Math::Vector2 scale = button.content()->mScale;
        bench.mpTrace->line("frame %u content scale %.4f %.4f", bench.mpHarness->frame() - 1, scale.x, scale.y);
    }
}

void traceCapture(Bench& bench, PushButton& button, const char* name)
{
    bench.mpTrace->line("frame %u %s pressed=%u bound=%u", bench.mpHarness->frame(), name,
                        uint32_t(button.isPressed()), uint32_t(Kiv::Composite::isUnderPointer(&button)));
}

} // namespace

void runButtonPress(ScenarioTrace& trace)
{
    UiHarness harness(256, 128);
    RecordingAudioEngine audio;
    Kiv::UI::createThemeRegistry();
    Kiv::UI::Theme* theme = registerTestTheme();
    // Makes "up" a name in the theme, so the up sound is looked up there while the other sounds
    // are given directly.
    theme->setResource("up", "sounds/ui/up.wav");
    auto* record = PushButton::styles().registerStyle(theme, "bench", Kiv::UI::StyleBuilder{}, nullptr);
    // Every visual state gets the same sounds and bounces, so the results don't depend on the
    // state a press starts or ends in.
    for (PushButtonStyle& state : PushButton::Styles::of(record)->mData.mStates) {
        state.mSoundOnDown = "sounds/ui/down.wav"; // kept, not played by the button
        state.mSoundOnUp = "up";                   // a theme resource
        state.mSoundOnTrigger = "event:/ui/click";
        state.mpPressed = &Kiv::UI::pressBounce;
        state.mpReleased = &Kiv::UI::releaseBounce;
    }

    Bench bench{&trace, &harness, &audio};
    harness.setSink([&trace](const std::string& line) { trace.line("%s", line.c_str()); });
    {
        // This scope ends before the styles are cleared and the theme registry is destroyed, so no
        // control outlives what it was styled with.
        Kiv::Composite::LayoutNode grandparent;
        Kiv::Composite::LayoutNode parent;
        PushButton first;
        PushButton second;
        StateWatch firstWatch{&bench, "first"};
        StateWatch secondWatch{&bench, "second"};
        // Attached before the style is set, so that a state change caused by the styling is traced
        // too.
        first.mStateListener = {&onState, &firstWatch};
        second.mStateListener = {&onState, &secondWatch};
        first.setStyleName("bench");
        second.setStyleName("bench");
        harness.add(grandparent);
        grandparent.addChild(&parent, true);
        parent.addChild(&first, true);
        // The second button hangs from the grandparent, not the parent, so its clicks do not pass
        // onParentClick.
        grandparent.addChild(&second, true);
        first.setPosition({20, 20});
        first.setSize(60, 40);
        second.setPosition({140, 20});
        second.setSize(60, 40);
        harness.record(grandparent, "grandparent", {Kiv::UI::EVENT_COMMAND_CLICK});
        parent.addListener(Kiv::UI::EVENT_COMMAND_CLICK,
                           Kiv::Composite::EventHandler::function(&onParentClick, uint64_t(uintptr_t(&bench))));
        trace.line("style %08x bench=%08x", first.mStyleId, Kiv::Base::hashFnv1a("bench"));
        step(bench);

        trace.line("-- press and release inside: the click passes the parent");
        // The first button covers x 20 to 80 and y 20 to 60, so (40, 40) is inside. The second
        // covers x 140 to 200 at the same height.
        harness.press(40, 40);
        traceScale(bench, first, 3);
        harness.release(40, 40);
        step(bench);

        trace.line("-- the parent keeps the click");
        bench.mbParentKeepsClicks = true;
        harness.press(50, 30);
        step(bench);
        harness.release(50, 30);
        step(bench);
        bench.mbParentKeepsClicks = false;

        trace.line("-- release outside: the up sound and the release bounce, no click");
        harness.press(40, 40);
        step(bench, 3);
        // (100, 100) is below both buttons. The 16 frames that follow, about a quarter of a
        // second, trace the release bounce.
        harness.release(100, 100);
        traceScale(bench, first, 16);

        trace.line("-- a release by another touch is ignored");
        // A touch is told apart by its address, not its value: both are 0, yet two objects have
        // two addresses.
        static const int touchA = 0, touchB = 0;
        harness.touch(&touchA, kTouchBegan, 30, 30);
        step(bench);
        harness.touch(&touchB, kTouchBegan, 10, 110);
        step(bench);
        // The second touch slides onto the pressed button and ends there. The capture lines before
        // and after the first touch ends show which of the two releases it.
        harness.touch(&touchB, kTouchMoved, 35, 35);
        step(bench);
        harness.touch(&touchB, kTouchEnded, 35, 35);
        step(bench);
        traceCapture(bench, first, "first");
        harness.touch(&touchA, kTouchEnded, 30, 30);
        step(bench, 2);
        traceCapture(bench, first, "first");

        trace.line("-- a focus kill during a touch press: back to up, no click");
        harness.hover(10, 110); // the mouse leaves the button
        step(bench);
        harness.touch(&touchA, kTouchBegan, 30, 30);
        step(bench);
        // The press is given up here, between two frames, so the touch that ends afterwards has
        // nothing left to click.
        Kiv::Composite::killFocus(&first);
        traceCapture(bench, first, "first");
        harness.touch(&touchA, kTouchEnded, 30, 30);
        step(bench, 2);

        trace.line("-- a focus kill during a mouse press: back to focused (the mouse is over it), no click");
        harness.press(40, 40);
        step(bench);
        Kiv::Composite::killFocus(&first);
        traceCapture(bench, first, "first");
        harness.release(40, 40);
        step(bench, 2);

        trace.line("-- disabled while pressed: the release frees the pointer, a press elsewhere works");
        harness.press(40, 40);
        step(bench);
        // The button is disabled while it holds the pointer. The release must still reach it, or
        // the press at (160, 30) could not go to the second button.
        first.setEnabled(false);
        traceCapture(bench, first, "first");
        harness.release(40, 40);
        step(bench);
        traceCapture(bench, first, "first");
        harness.press(160, 30);
        step(bench);
        traceCapture(bench, second, "second");
        harness.release(160, 30);
        step(bench, 2);
        first.setEnabled(true);
        trace.line("frame %u first enabled state=%u", harness.frame(), first.getState());

        // The nodes are locals, so the tree and the harness have to let go of them before the
        // scope destroys them. Children go first, the grandparent last.
        first.removeFromParent(false);
        second.removeFromParent(false);
        parent.removeFromParent(false);
        grandparent.removeFromParent(false);
    }
    // The styles were registered against the theme, so they are cleared while the registry still
    // exists.
    PushButton::styles().clear();
    TestControl::styles().clear();
    Kiv::UI::destroyThemeRegistry();
}

} // namespace Kiv::Testing
