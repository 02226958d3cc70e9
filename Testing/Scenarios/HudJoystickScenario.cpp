// The touch controls' thumb stick on the UI bench at 1024 x 768 and 60
// frames a second, driven by scripted touches through the root's routing: a
// press held still, a slow creep below the threshold, a drag past the
// radius, a release in the cancel zone, and a touch handed over and ended
// by a fixture button. Each frame's line gives the stick's events, the
// listener's calls (direction and magnitude), the knob, the centre and the
// ring's rotation.
#include "Client/Views/HUD/JoystickInputListener.h"
#include "Client/Views/HUD/VirtualJoystick.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Image/ImageNode.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <cstdio>
#include <string>

namespace Kiv::Testing {

namespace {

using Kiv::Math::Vector2;
using Kiv::Solvane::JoystickEvents;
using Kiv::Solvane::JoystickInputListener;
using Kiv::Solvane::VirtualJoystick;
using Kiv::Solvane::VirtualJoystickVC;

// The phase values passed to UiHarness::touch; this scenario sends no others.
constexpr int kTouchBegan = 0;
constexpr int kTouchMoved = 1;
constexpr int kTouchEnded = 3;
constexpr float kWidth = 1024.0f;
constexpr float kHeight = 768.0f;

// What one frame heard, written as one line.
struct FrameNotes {
    std::string mEvents;
    std::string mCalls;
    // The comma goes in only when the text already holds an entry, so two entries read "a,b" in
    // the order heard and a quiet frame prints empty brackets.
    void add(std::string& to, const std::string& what) { to += (to.empty() ? "" : ",") + what; }
};

// Writes each listener call as text into the shared notes. It keeps only a reference, so the notes
// must outlive it; runHudJoystick declares them before the listener, which destroys them after it.
class TracingListener : public JoystickInputListener {
public:
    explicit TracingListener(FrameNotes& notes) : mNotes(notes) {}
    void onJoystickBegin(uint8_t deviceId) override { mNotes.add(mNotes.mCalls, "begin " + std::to_string(deviceId)); }
    void onJoystickMove(uint8_t deviceId, bool dragging, bool justStarted, const Vector2& direction,
                        float magnitude) override
    {
        // A text longer than 127 characters would be cut off by snprintf, not written past the
        // buffer.
        char text[128];
        std::snprintf(text, sizeof(text), "move %u drag=%d start=%d dir=(%.3f %.3f) mag=%.3f", unsigned(deviceId),
                      int(dragging), int(justStarted), double(direction.x), double(direction.y), double(magnitude));
        mNotes.add(mNotes.mCalls, text);
    }
    void onJoystickRelease(uint8_t deviceId, bool wasDragging, const Vector2& direction, float magnitude) override
    {
        char text[128];
        std::snprintf(text, sizeof(text), "release %u drag=%d dir=(%.3f %.3f) mag=%.3f", unsigned(deviceId),
                      int(wasDragging), double(direction.x), double(direction.y), double(magnitude));
        mNotes.add(mNotes.mCalls, text);
    }
    void onJoystickCancel() override { mNotes.add(mNotes.mCalls, "cancel"); }

private:
    FrameNotes& mNotes;
};

// What one event registration needs to know: where to write and under which name. Its address
// travels through the handler's 64-bit value, so an instance must not move or go out of scope
// while its listener can still be called.
struct EventName {
    FrameNotes* mpNotes;
    const char* mpName;
};

void onEvent(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
{
    // Undoes the cast made at registration; the value is the address of an element of the names
    // array in runHudJoystick.
    auto* name = reinterpret_cast<EventName*>(uintptr_t(stored));
    name->mpNotes->add(name->mpNotes->mEvents, name->mpName);
    event.clearHandled();
}

struct Bench {
    ScenarioTrace& mTrace;
    UiHarness& mHarness;
    VirtualJoystick& mStick;
    FrameNotes& mNotes;
};

// Runs the frames one at a time and writes a line after each. Notes made between two steps, such
// as those from a direct call on the view, land on the next frame's line.
void step(Bench& bench, uint32_t frames = 1)
{
    for (uint32_t index = 0; index < frames; ++index) {
        bench.mHarness.step();
        VirtualJoystickVC& view = *bench.mStick.getView();
        const Vector2 knob = view.getKnob()->mPosition;
        const Vector2 centre = view.getCentre();
        bench.mTrace.line("frame %u events=[%s] calls=[%s] knob=(%.1f %.1f) centre=(%.1f %.1f) ring=%.3f",
                          bench.mHarness.frame(), bench.mNotes.mEvents.c_str(), bench.mNotes.mCalls.c_str(),
                          double(knob.x), double(knob.y), double(centre.x), double(centre.y),
                          double(view.getRing()->getRotation()));
        // Empties the strings in place. The listener and the event names refer to this same
        // object, so they go on writing to it in the next frame.
        bench.mNotes = {};
    }
}

// Sends one touch at an offset from the screen's centre and then runs one frame, so each call
// yields exactly one line. An offset of (60, 30) becomes the point (572, 414).
void touch(Bench& bench, const void* id, int phase, float dx, float dy)
{
    bench.mHarness.touch(id, phase, kWidth / 2 + dx, kHeight / 2 + dy);
    step(bench);
}

} // namespace

void runHudJoystick(ScenarioTrace& trace)
{
    UiHarness harness{uint32_t(kWidth), uint32_t(kHeight)};
    std::string error;
    if (!addHudTextures(*harness.textures(), error)) {
        trace.line("textures: %s", error.c_str());
        return;
    }
    FrameNotes notes;
    // The notes and the listener live outside the block below, so they are still there when the
    // stick is destroyed at its end.
    TracingListener listener(notes);
    {
        VirtualJoystick stick;
        listener.bindJoystick(&stick);
        VirtualJoystickVC& view = *stick.getView();
        const JoystickEvents& ids = JoystickEvents::get();
        EventName names[] = {{&notes, "TRIGGERED"}, {&notes, "HELD"},     {&notes, "BEGIN_DRAGGING"},
                             {&notes, "RELEASED"},  {&notes, "CANCELLED"}};
        // Runs parallel to names: the id at an index is reported under the name at the same index,
        // so both lists must change together.
        const uint32_t order[] = {ids.mTriggered, ids.mHeld, ids.mBeginDragging, ids.mReleased, ids.mCancelled};
        for (uint32_t index = 0; index < 5; ++index)
            view.addListener(order[index],
                             Kiv::Composite::EventHandler::function(&onEvent, uint64_t(uintptr_t(&names[index]))));
        view.setLayoutFlags(0x1877);
        view.setSize(400, 180);
        harness.host(view);
        stick.setEnabled(true);
        Bench bench{trace, harness, stick, notes};
        step(bench);
        // The address, not the value, identifies the touch. Every call for one finger must pass
        // this same object, or the release would not belong to the press.
        static const int finger = 0;

        trace.line("-- a press held still, then released");
        touch(bench, &finger, kTouchBegan, 0, 0);
        step(bench, 3);
        touch(bench, &finger, kTouchEnded, 0, 0);

        trace.line("-- a slow creep: 2 units a frame re-anchored every 0.33 s");
        touch(bench, &finger, kTouchBegan, 0, 0);
        // 24 moves of 2 units end at 48 after 0.4 s. That is longer than one 0.33 s interval, in
        // which the finger covers only about 40 units.
        for (int frame = 1; frame <= 24; ++frame)
            touch(bench, &finger, kTouchMoved, 2.0f * float(frame), 0);
        touch(bench, &finger, kTouchEnded, 48, 0);

        trace.line("-- a drag past the radius of 180, down and to the right");
        touch(bench, &finger, kTouchBegan, 0, 0);
        // The three moves keep one direction, two across to one down, at distances of about 67,
        // 179 and 335. The second stops just inside the radius of 180 and the third goes well past
        // it.
        touch(bench, &finger, kTouchMoved, 60, 30);
        touch(bench, &finger, kTouchMoved, 160, 80);
        touch(bench, &finger, kTouchMoved, 300, 150);
        step(bench, 2);
        touch(bench, &finger, kTouchEnded, 300, 150);
        // Twelve frames, 0.2 s, without a touch record what the knob and ring do after the
        // release.
        step(bench, 12);

        trace.line("-- a release in the cancel zone at the top-left corner");
        view.setCancelZoneEnabled(true);
        touch(bench, &finger, kTouchBegan, 0, 0);
        touch(bench, &finger, kTouchMoved, -300, -200);
        // Subtracting half the screen cancels the centre that touch() adds, so the finger is at
        // the absolute point (100, 100).
        touch(bench, &finger, kTouchMoved, 100 - kWidth / 2, 100 - kHeight / 2);
        touch(bench, &finger, kTouchEnded, 100 - kWidth / 2, 100 - kHeight / 2);
        view.setCancelZoneEnabled(false);

        trace.line("-- a touch handed over by a fixture button, centred on its touch-down, then ended");
        stick.setCentreOnTouchDown(true);
        static const int handed = 1;
        // This call goes straight to the view, past the harness's routing, so it takes screen
        // coordinates, here (552, 359), and needs its own step to produce a line.
        view.beginTouch(&handed, {kWidth / 2 + 40, kHeight / 2 - 25});
        step(bench);
        view.endTouch();
        step(bench, 2);

        // The view leaves the harness before it is deleted, and the names its listeners point to
        // are still in scope at that moment.
        harness.unhost(view);
        delete &view;
    }
}

} // namespace Kiv::Testing
