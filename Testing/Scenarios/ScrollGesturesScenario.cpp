// A scroll view on the UI bench at 60 frames a second with a push button at
// the top of its content, driven by the mouse: what the button hears (with
// who sent it: the view's copies, or the pointer), every "UI::EVENT_SCROLL"
// movement, and the content's position and velocity frame by frame while it
// coasts, bounces back, stops at an edge, takes a long frame and turns with
// the wheel.
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/ScrollView.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
using Kiv::UI::ScrollView;

// What the listeners need to write a line. Its address travels through the event handlers as a
// 64-bit integer, so it must not move while the button or the view can raise events.
struct Bench {
    ScenarioTrace* mpTrace;
    UiHarness* mpHarness;
    ScrollView* mpView;
};

// Compares the event's source address with the view. An event of neither class gives "-", a null
// source "none", and every source other than the view counts as "pointer", whatever it is.
const char* senderOf(const Bench& bench, const C::Event& event)
{
    const void* source = nullptr;
    if (event.isType(C::PointerEvent::sClassId))
        source = static_cast<const C::PointerEvent&>(event).mpSource;
    else if (event.isType(C::FocusEvent::sClassId))
        source = static_cast<const C::FocusEvent&>(event).mpSource;
    else
        return "-";
    if (!source)
        return "none";
    return source == bench.mpView ? "view" : "pointer";
}

void onChild(uint64_t stored, C::Event& event, uint64_t)
{
    const Bench& bench = *reinterpret_cast<Bench*>(uintptr_t(stored));
    bench.mpTrace->line("frame %u child %s from=%s", bench.mpHarness->frame(), UiHarness::eventName(event.mId),
                        senderOf(bench, event));
}

void onView(uint64_t stored, C::Event& event, uint64_t)
{
    const Bench& bench = *reinterpret_cast<Bench*>(uintptr_t(stored));
    if (event.mId == Kiv::UI::EVENT_SCROLL) {
        const auto& scroll = static_cast<const C::ScrollEvent&>(event);
        bench.mpTrace->line("frame %u UI::EVENT_SCROLL %.3f %.3f dragging=%u", bench.mpHarness->frame(),
                            scroll.mOffsetX, scroll.mOffsetY, uint32_t(scroll.mFlag));
    } else {
        bench.mpTrace->line("frame %u %s", bench.mpHarness->frame(), UiHarness::eventName(event.mId));
    }
}

void motion(const Bench& bench, const char* what)
{
    const ScrollView& view = *bench.mpView;
    bench.mpTrace->line("frame %u %s position %.3f %.3f velocity %.3f %.3f", bench.mpHarness->frame(), what,
                        view.mContent.mPosition.x, view.mContent.mPosition.y, view.mVelocity.x, view.mVelocity.y);
}

// Steps frames, tracing the motion after each.
void run(const Bench& bench, uint32_t frames, float fps = 60.0f)
{
    // Stepping one frame at a time gives each its own line. The fps sets the frame's length: 60 is
    // about 0.0167 s, 5 is 0.2 s.
    for (uint32_t i = 0; i < frames; ++i) {
        bench.mpHarness->step(1, fps);
        motion(bench, "content");
    }
}

} // namespace

void runScrollGestures(ScenarioTrace& trace)
{
    UiHarness harness(256, 128);
    {
        ScrollView view;
        Kiv::UI::PushButton button;
        C::LayoutNode filler;
        Bench bench{&trace, &harness, &view};
        if (C::LayoutBox* box = C::LayoutBox::createVertical()) {
            // By their fixed sizes the two nodes stack to 660 points in a view 100 high, which
            // leaves 560 points of vertical travel and none sideways.
            button.setFixedSize({200, 60});
            filler.setFixedSize({200, 600});
            box->addNode(&button);
            box->addNode(&filler);
            view.setContentLayout(box);
        }
        harness.add(view);
        view.setSize(200, 100);
        for (uint32_t id : {Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, Kiv::UI::EVENT_MOUSE_LEFT_RELEASED,
                            Kiv::UI::EVENT_FOCUS_KILL, Kiv::UI::EVENT_COMMAND_CLICK})
            button.addListener(id, C::EventHandler::function(&onChild, uint64_t(uintptr_t(&bench))));
        for (uint32_t id : {Kiv::UI::EVENT_SCROLL, Kiv::UI::EVENT_SCROLL_RELEASED, Kiv::UI::EVENT_SCROLL_ENDED})
            view.addListener(id, C::EventHandler::function(&onView, uint64_t(uintptr_t(&bench))));
        harness.step(2);
        trace.line("content %.0f x %.0f viewport %.0f x %.0f scrolls h=%u v=%u", view.contentSize().x,
                   view.contentSize().y, view.mViewport.mWidth, view.mViewport.mHeight,
                   uint32_t(view.scrollsHorizontally()), uint32_t(view.scrollsVertically()));

        trace.line("-- press and release 15 points apart: the button clicks, nothing scrolls");
        // Moves from y 30 to 45, one point less than the drag of the next case, so the two cases
        // hold the drag threshold between them.
        harness.press(50, 30);
        harness.step();
        harness.hover(50, 45);
        harness.step();
        harness.release(50, 45);
        harness.step(2);
        motion(bench, "after click");

        trace.line("-- a 16-point drag cancels the button and scrolls; the release coasts");
        harness.press(50, 60);
        harness.step();
        harness.hover(50, 44);
        harness.step();
        trace.line("frame %u dragging=%u button pressed=%u", harness.frame(), uint32_t(view.isDragging()),
                   uint32_t(button.isPressed()));
        // Two more moves of 10 points, one per 1/60 s frame, make 600 points a second, the motion
        // the release then coasts on.
        harness.hover(50, 34);
        run(bench, 1);
        harness.hover(50, 24);
        run(bench, 1);
        harness.release(50, 24);
        run(bench, 12);

        trace.line("-- a press on coasting content stops it without reaching the button");
        // Relies on the velocity left by the coasting above, so this case cannot be moved or run
        // alone. A press that did reach the button would show as a child line.
        harness.press(50, 30);
        run(bench, 1);
        harness.release(50, 30);
        run(bench, 2);

        trace.line("-- rubber band on: content 30 points past the top returns");
        view.mContent.setPosition({0.0f, 30.0f});
        run(bench, 8);
        trace.line("-- rubber band off: coasting stops exactly at the top");
        view.setRubberBand(false);
        // At 1500 points a second a frame covers about 25 points, any slowing aside: from -40 the
        // content reaches about -15, would cross 0 in the second frame, and the third shows
        // whether it stays there.
        view.mContent.setPosition({0.0f, -40.0f});
        view.mVelocity = {0.0f, 1500.0f};
        run(bench, 3);

        trace.line("-- a 0.2 s frame moves by 0.1 s of velocity");
        // A full 0.2 s would carry the content 200 points to -500, 0.1 s only 100 points to about
        // -400. Both lie short of the bottom edge at -560, so the edge cannot hide the difference.
        view.mContent.setPosition({0.0f, -300.0f});
        view.mVelocity = {0.0f, -1000.0f};
        run(bench, 1, 5.0f);
        view.stop();
        view.setRubberBand(true);

        trace.line("-- horizontal only: a vertical wheel turn moves 80 points per unit");
        view.setScrollPolicies(Kiv::UI::ScrollPolicy::SCROLL_ALWAYS_ON, Kiv::UI::ScrollPolicy::SCROLL_ALWAYS_OFF);
        // A button 1000 points wide gives 800 points of sideways travel in a view 200 wide, room
        // enough for the turns below.
        button.setFixedSize({1000, 60});
        view.mContent.setPosition({0.0f, 0.0f});
        harness.step();
        trace.line("content %.0f x %.0f scrolls h=%u v=%u", view.contentSize().x, view.contentSize().y,
                   uint32_t(view.scrollsHorizontally()), uint32_t(view.scrollsVertically()));
        harness.hover(100, 50);
        // At 80 points per unit the turns are worth 80 and 160 points one way and 400 the other,
        // so the last outweighs the first two by 160 and runs into the starting edge.
        harness.wheel(0.0f, -1.0f);
        run(bench, 1);
        harness.wheel(0.0f, -2.0f);
        run(bench, 1);
        harness.wheel(0.0f, 5.0f);
        run(bench, 1);

        // The view lives on the stack, so it has to leave the harness's tree before this block
        // destroys it.
        view.removeFromParent(false);
    }
}

} // namespace Kiv::Testing
