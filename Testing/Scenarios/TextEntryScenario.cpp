// A text field with the placeholder "Name" on the UI bench at 60 frames a
// second, typed into through the host's text injection (the user's taps,
// typing, return and dismissal of the platform's text widget): the calls
// the field makes on the virtual keyboard, the text events that reach the
// screen above it, and each change of the field's and the input's visual
// state, the editing flag, the cursor index and the placeholder.
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/TextInputClient.h"
#include "KivGameEntry/Input/VirtualKeyboard.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Theme.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/KeyboardInjection.h"
#include "Platform/UIKit/RootView.h"
#include "Platform/UIKit/VirtualTextField.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace Kiv::Testing {

namespace {

using Kiv::Base::WString;
using Kiv::UI::TextField;

// The game's virtual keyboard, writing down each call the controls make
// before it does its work.
class TracedKeyboard : public Kiv::Input::VirtualKeyboard {
public:
    // Both are kept as references, so they have to outlive the last call made on the keyboard.
    explicit TracedKeyboard(ScenarioTrace& trace, UiHarness& harness) : mTrace(trace), mHarness(harness) {}

    void beginTextInputWithOptions(Kiv::Input::TextInputClient* client, const WString& placeholder,
                                   uint32_t maxLength, uint32_t keyboardType, bool secure, uint32_t ignored,
                                   const WString& initialText, uint16_t optionFlags) override
    {
        // Written before the base call, so that any line the call itself causes comes after it in
        // the trace. The parameter named ignored is passed on but not printed.
        mTrace.line("frame %u keyboard begin placeholder=\"%s\" max=%u type=%u secure=%u text=\"%s\" options=%04x",
                    mHarness.frame(), placeholder.str().c_str(), maxLength, keyboardType, uint32_t(secure),
                    initialText.str().c_str(), optionFlags);
        VirtualKeyboard::beginTextInputWithOptions(client, placeholder, maxLength, keyboardType, secure, ignored,
                                                   initialText, optionFlags);
    }
    void endTextInput(WString* outText) override
    {
        mTrace.line("frame %u keyboard end", mHarness.frame());
        VirtualKeyboard::endTextInput(outText);
    }
    void setText(Kiv::Input::TextInputClient* client, const WString& text) override
    {
        // The client is compared before the base call, so the line tells whether the caller held
        // the keyboard at the moment it asked.
        mTrace.line("frame %u keyboard set text \"%s\" for the %s client", mHarness.frame(), text.str().c_str(),
                    client == getClient() ? "current" : "other");
        VirtualKeyboard::setText(client, text);
    }

private:
    ScenarioTrace& mTrace;
    UiHarness& mHarness;
};

// Another user of the keyboard.
class OtherClient : public Kiv::Input::TextInputClient {};

// Plain pointers to objects that runTextEntry keeps on its stack; nothing is owned here.
// mLastStatus starts empty, so the first status is always printed.
struct Bench {
    ScenarioTrace* mpTrace;
    UiHarness* mpHarness;
    TextField* mpField;
    std::string mLastStatus;
};

// The text events as the screen hears them; it passes them on.
void onScreenEvent(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
{
    // The stored number is the Bench's address, packed in when runTextEntry builds the handler, so
    // the Bench must stay where it is for as long as the screen can send events.
    Bench& bench = *reinterpret_cast<Bench*>(uintptr_t(stored));
    // The data is read as a WString for these three events alone; the begin and cancelled events
    // print "none" whatever they carry. An empty text prints as "" and so differs from no data.
    const bool carriesText = event.mId == Kiv::UI::EVENT_TEXT_UPDATED || event.mId == Kiv::UI::EVENT_TEXT_ENDED ||
                             event.mId == Kiv::UI::EVENT_TEXT_RETURN;
    std::string data = "none";
    if (carriesText && event.getData())
        data = "\"" + static_cast<const WString*>(event.getData())->str() + "\"";
    bench.mpTrace->line("frame %u screen %s text=%s", bench.mpHarness->frame(), UiHarness::eventName(event.mId),
                        data.c_str());
    event.clearHandled();
}

// The status at the end of frame `frame`, when it changed.
void traceStatus(Bench& bench, uint32_t frame)
{
    const TextField& field = *bench.mpField;
    const Kiv::UI::TextInput& input = field.mInput;
    const Kiv::Platform::VirtualTextField* widget = Kiv::Platform::RootView::shared().topTextField();
    // Quotes go around a real widget's text only, so a widget holding the word none cannot be
    // mistaken for having no widget.
    const std::string shown = widget ? "\"" + widget->text() + "\"" : "none";
    char text[320];
    // A status longer than the buffer is cut off, and the comparison below sees the cut form: a
    // change beyond that point would not be traced.
    std::snprintf(text, sizeof text,
                  "field %s input state=%u editing=%u cursor=%u placeholder=%s text=\"%s\" widget=%s",
                  TextField::kStateNames[field.getState()], input.getState(), uint32_t(input.mbEditing),
                  input.mCursorIndex, input.isPlaceholderShown() ? "shown" : "hidden", input.text().str().c_str(),
                  shown.c_str());
    // The frame number is left out of the compared text and added only when printing; with it
    // inside, every frame would count as a change.
    if (bench.mLastStatus == text)
        return;
    bench.mLastStatus = text;
    bench.mpTrace->line("frame %u %s", frame, text);
}

void step(Bench& bench, uint32_t frames = 1)
{
    for (uint32_t i = 0; i < frames; ++i) {
        bench.mpHarness->step();
        // The harness has already moved on to the next frame number by now, so one is taken off to
        // name the frame that just ran.
        traceStatus(bench, bench.mpHarness->frame() - 1);
    }
}

// Press and release fall in separate frames, so a click takes two frames and the pressed state in
// between gets its own status line.
void click(Bench& bench, float x, float y)
{
    bench.mpHarness->press(x, y);
    step(bench);
    bench.mpHarness->release(x, y);
    step(bench);
}

} // namespace

void runTextEntry(ScenarioTrace& trace)
{
    // The profile and the root view are shared by the whole process. They are reset before and
    // after the run, so that a widget left in the root view by an earlier run cannot show up as
    // this one's top text field.
    Kiv::Platform::DeviceProfile::current().reset();
    Kiv::Platform::RootView::shared().reset();
    {
        UiHarness harness(256, 128);
        // The bench's keyboard is the game's, traced.
        delete Kiv::Input::gInputDevices.mpVirtualKeyboard;
        // Replaced once the harness exists, because the traced keyboard asks it for the frame
        // number, and before the field can make its first call.
        Kiv::Input::gInputDevices.mpVirtualKeyboard = new TracedKeyboard(trace, harness);
        Kiv::UI::createThemeRegistry();
        Kiv::UI::registerTheme(0x7e47u);

        Kiv::Composite::LayoutNode screen;
        Kiv::Composite::LayoutNode other;
        TextField field;
        // Built before the handler below, which stores its address.
        Bench bench{&trace, &harness, &field, {}};
        harness.add(screen);
        screen.setSize(256, 128);
        screen.addChild(&field, true);
        screen.addChild(&other, true);
        field.setPosition({20, 20});
        field.setSize(160, 30);
        field.setPlaceholder(WString("Name"));
        // The second node has to be hittable to take the click at (50, 95), which lies within its
        // 20 to 120 by 80 to 110. The field covers 20 to 180 by 20 to 50 and takes the clicks at
        // height 35.
        other.setFlag(Kiv::Composite::kNodeHittable, true);
        other.setPosition({20, 80});
        other.setSize(100, 30);
        const auto handler = Kiv::Composite::EventHandler::function(&onScreenEvent, uint64_t(uintptr_t(&bench)));
        for (uint32_t id : {Kiv::UI::EVENT_TEXT_BEGIN, Kiv::UI::EVENT_TEXT_UPDATED, Kiv::UI::EVENT_TEXT_RETURN,
                            Kiv::UI::EVENT_TEXT_ENDED, Kiv::UI::EVENT_TEXT_CANCELLED})
            screen.addListener(id, handler);
        // One frame before any input, so the trace opens with the idle status that later changes
        // are measured against.
        step(bench);

        trace.line("-- a press begins editing, a second press asks the keyboard nothing more");
        click(bench, 60, 35);
        click(bench, 80, 35);

        trace.line("-- typing abc, one character a frame");
        for (const char* typed : {"a", "b", "c"}) {
            Kiv::Platform::injectTextType(typed);
            // A frame after each character gives each edit its own events and status line.
            step(bench);
        }

        trace.line("-- return stops editing");
        Kiv::Platform::injectTextReturn();
        // The second frame catches a change that arrives one frame after the return; if nothing
        // changes, it adds no status line.
        step(bench, 2);

        trace.line("-- a new press, then the focus moves to another node");
        click(bench, 60, 35);
        // A character is typed first, so that the field has a fresh edit when it loses the focus.
        Kiv::Platform::injectTextType("d");
        step(bench);
        click(bench, 50, 95);

        trace.line("-- the user dismisses the keyboard");
        click(bench, 60, 35);
        Kiv::Platform::injectTextEnd();
        step(bench, 2);

        trace.line("-- cleared while idle: the widget of another client stays as it is");
        OtherClient another;
        // Another client now holds the keyboard with the text "other". Clearing the idle field
        // must not empty that text, and the widget part of the status shows whether it did.
        Kiv::Input::beginTextInputWithOptions(&another, WString(), 16, 0, false, 0, WString("other"), false, false);
        field.mInput.clearText();
        // No frame has run since the clearing, so the harness's current number is used as it is,
        // without the one that step takes off.
        traceStatus(bench, harness.frame());
        // The pointer moves to a spot outside both nodes.
        harness.hover(200, 120);
        step(bench);
        // The other client's input is ended while that client still exists, as it is a local of
        // this block. The frame after it traces the widget's change.
        Kiv::Input::endTextInput(nullptr);
        step(bench);

        // The screen lives on this stack, so it is taken out of the harness's tree while both
        // still exist.
        screen.removeFromParent(false);
        Kiv::UI::destroyThemeRegistry();
    }
    Kiv::Platform::RootView::shared().reset();
    Kiv::Platform::DeviceProfile::current().reset();
}

} // namespace Kiv::Testing
