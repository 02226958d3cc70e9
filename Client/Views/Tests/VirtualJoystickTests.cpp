// The touch controls' thumb stick: the listener's device rule and links, the
// node's touch tracking (threshold, re-anchoring, radius, follow-finger and
// its screen clamp, instant drag, cancel zone, a second finger), its sizes
// and its demonstrations, driven by touches through the root's routing on
// the harness's fake clock.
#include "Client/Views/HUD/JoystickInputListener.h"
#include "Client/Views/HUD/VirtualJoystick.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Image/ImageNode.h"
#include "KivComposite/Root/RootServices.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Math::Vector2;
using Lines = std::vector<std::string>;

// Phase numbers passed unchanged to UiHarness::touch; they have to match the numbering it expects.
constexpr int kBegan = 0;
constexpr int kMoved = 1;
constexpr int kEnded = 3;

// Writes one line per callback.
class RecordingListener : public JoystickInputListener {
public:
    void onJoystickBegin(uint8_t deviceId) override { mLines.push_back("begin " + std::to_string(deviceId)); }
    void onJoystickMove(uint8_t deviceId, bool dragging, bool justStarted, const Vector2& direction,
                        float magnitude) override
    {
        // The raw values are kept beside the text line, which rounds to three decimals, so that
        // the drag tests can compare with their own tolerances.
        mDirection = direction;
        mMagnitude = magnitude;
        char line[160];
        std::snprintf(line, sizeof(line), "move %u drag=%d start=%d dir=(%.3f,%.3f) mag=%.3f", unsigned(deviceId),
                      int(dragging), int(justStarted), double(direction.x), double(direction.y), double(magnitude));
        mLines.push_back(line);
    }
    void onJoystickRelease(uint8_t deviceId, bool wasDragging, const Vector2& direction, float magnitude) override
    {
        mDirection = direction;
        mMagnitude = magnitude;
        char line[160];
        std::snprintf(line, sizeof(line), "release %u drag=%d dir=(%.3f,%.3f) mag=%.3f", unsigned(deviceId),
                      int(wasDragging), double(direction.x), double(direction.y), double(magnitude));
        mLines.push_back(line);
    }
    // Leaves mDirection and mMagnitude as the last move or release set them, since a cancel brings
    // no values.
    void onJoystickCancel() override { mLines.push_back("cancel"); }

    Lines mLines;
    Vector2 mDirection{0.0f, 0.0f};
    // A negative start value cannot be mistaken for a reported magnitude, which the tests expect
    // between 0 and 1.
    float mMagnitude = -1.0f;
};

// The shipped HUD atlas, which the stick's images come from.
bool addTextures(Kiv::Testing::UiHarness& harness)
{
    // Uses EXPECT and a return value because ASSERT needs a function returning void; the result
    // also lets the fixture call this from a member initialiser.
    std::string error;
    const bool added = Kiv::Testing::addHudTextures(*harness.textures(), error);
    EXPECT_TRUE(added) << error;
    return added;
}

// ---- The listener's links and device rule --------------------------------

TEST(JoystickInputListenerTest, AcceptsDevicesByItsIdAndItsJoystick)
{
    Kiv::Testing::UiHarness harness;
    addTextures(harness);
    VirtualJoystick stick;
    // A fresh listener holds id 254 and takes the pad, the touch device 128 and even 255. Once an
    // id is set, it takes that id, or 128 while a joystick is bound. Id 255 stands for no device
    // and does not match itself, as the row "no device, its own id" shows.
    struct Case {
        const char* mpWhat;
        int mDeviceId; // -1: the fresh listener's
        bool mBound;
        uint8_t mAsked;
        bool mAccepted;
    } cases[] = {
        {"fresh, touch, no stick", -1, false, 128, true},
        {"fresh, pad 5, no stick", -1, false, 5, true},
        {"fresh, none, no stick", -1, false, 255, true},
        {"id 2, its own pad", 2, false, 2, true},
        {"id 2, touch without a stick", 2, false, 128, false},
        {"id 2, touch with a stick", 2, true, 128, true},
        {"id 2, another pad with a stick", 2, true, 3, false},
        {"no device, touch without a stick", 255, false, 128, false},
        {"no device, touch with a stick", 255, true, 128, true},
        {"no device, its own id", 255, true, 255, false},
        {"no device, a pad", 255, true, 0, false},
    };
    for (const Case& c : cases) {
        // The listener dies at the end of each pass, in some rows while still bound to the shared
        // stick, so its destructor has to clear the stick's link before the next row.
        JoystickInputListener listener;
        EXPECT_EQ(listener.getDeviceId(), 254u);
        if (c.mDeviceId >= 0)
            listener.setDeviceId(uint8_t(c.mDeviceId));
        if (c.mBound)
            listener.bindJoystick(&stick);
        EXPECT_EQ(listener.acceptsDevice(c.mAsked), c.mAccepted) << c.mpWhat;
    }
    EXPECT_EQ(stick.getListener(), nullptr);
    // The stick's view is deleted by the test itself, while the stick still exists; the other
    // tests without the fixture do the same.
    delete stick.getView();
}

TEST(JoystickInputListenerTest, LinksAreOneToOneAndUndoneOnBothSides)
{
    Kiv::Testing::UiHarness harness;
    addTextures(harness);
    VirtualJoystick a;
    VirtualJoystick b;
    JoystickInputListener first;
    JoystickInputListener second;

    // A joystick bound to a second listener leaves the first without one.
    first.bindJoystick(&a);
    EXPECT_EQ(a.getListener(), &first);
    // Binding from the joystick's side has to cut the old pair as well, or the first listener
    // would keep pointing at a joystick that now reports to the second.
    a.bindListener(&second);
    EXPECT_EQ(first.getJoystick(), nullptr);
    EXPECT_EQ(second.getJoystick(), &a);
    EXPECT_EQ(a.getListener(), &second);

    // A listener moved to another joystick leaves the first without one.
    second.bindJoystick(&b);
    EXPECT_EQ(a.getListener(), nullptr);
    EXPECT_EQ(b.getListener(), &second);
    EXPECT_EQ(second.getJoystick(), &b);

    // Binding again changes nothing; null unbinds on both sides.
    second.bindJoystick(&b);
    EXPECT_EQ(b.getListener(), &second);
    second.bindJoystick(nullptr);
    EXPECT_EQ(b.getListener(), nullptr);
    EXPECT_EQ(second.getJoystick(), nullptr);

    // Releasing with notify unlinks the joystick too; without, only the
    // listener's side.
    first.bindJoystick(&a);
    first.releaseJoystick(true);
    EXPECT_EQ(a.getListener(), nullptr);
    // Joystick a already lost its listener above, so this call has nothing to undo; the bind that
    // follows shows the pair can still be linked.
    a.unbindListener(true);
    first.bindJoystick(&a);
    a.unbindListener(true);
    EXPECT_EQ(first.getJoystick(), nullptr);

    // A destroyed listener leaves its joystick without one.
    {
        // The inner scope ends the listener's life while b lives on, so the check after it reads a
        // link that only the listener's destructor could have cleared.
        JoystickInputListener gone;
        gone.bindJoystick(&b);
        EXPECT_EQ(b.getListener(), &gone);
    }
    EXPECT_EQ(b.getListener(), nullptr);
    delete a.getView();
    delete b.getView();
}

TEST(JoystickInputListenerTest, AListenerOutlivingItsJoystickHoldsNoStaleLink)
{
    Kiv::Testing::UiHarness harness;
    addTextures(harness);
    JoystickInputListener listener;
    // A set id is needed for the last check: a fresh listener would accept device 128 even without
    // a joystick, and the lost link would not show.
    listener.setDeviceId(2);
    {
        VirtualJoystick stick;
        listener.bindJoystick(&stick);
        EXPECT_TRUE(listener.acceptsDevice(128));
        delete stick.getView();
    }
    EXPECT_EQ(listener.getJoystick(), nullptr);
    EXPECT_FALSE(listener.acceptsDevice(128));
    // Its own destruction then touches no joystick (the sanitizer checks).
}

TEST(VirtualJoystickTest, DirectionAndMagnitudeFollowTheDragFlagAndTheDeadZone)
{
    // In the diagonal row the knob is (54, 72) from the centre, a length of 90, which gives
    // direction (0.6, 0.8) and magnitude 90 / 180 = 0.5. In the dead zone row the offset (0.3,
    // 0.4) is 0.5 long, below one unit, so it comes back without normalising and with magnitude 0.
    struct Case {
        const char* mpWhat;
        bool mDragging;
        Vector2 mCentre;
        Vector2 mKnob;
        Vector2 mDirection;
        float mMagnitude;
    } cases[] = {
        {"at the radius", true, {0, 0}, {180, 0}, {1, 0}, 1.0f},
        {"half way, diagonal", true, {10, 10}, {10 + 54, 10 + 72}, {0.6f, 0.8f}, 0.5f},
        {"within one unit: raw difference", true, {5, 5}, {5.3f, 5.4f}, {0.3f, 0.4f}, 0.0f},
        {"not dragging: raw difference", false, {0, 0}, {90, 0}, {90, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        Vector2 direction;
        // Starts at a value no row expects, so a call that failed to write the magnitude would be
        // caught.
        float magnitude = -1.0f;
        VirtualJoystick::directionOf(c.mDragging, c.mCentre, c.mKnob, 180.0f, direction, magnitude);
        EXPECT_NEAR(direction.x, c.mDirection.x, 1e-4f) << c.mpWhat;
        EXPECT_NEAR(direction.y, c.mDirection.y, 1e-4f) << c.mpWhat;
        EXPECT_NEAR(magnitude, c.mMagnitude, 1e-5f) << c.mpWhat;
    }
}

// ---- The node on the harness ---------------------------------------------

class JoystickTest : public ::testing::Test {
protected:
    // The view fills this screen, so its rest centre is at (512, 384). touch() takes offsets from
    // that point, and the view's centre, knob and touch-down point are compared in the same
    // rest-relative units.
    static constexpr float kWidth = 1024.0f;
    static constexpr float kHeight = 768.0f;
    static constexpr float kCx = kWidth / 2;
    static constexpr float kCy = kHeight / 2;

    JoystickTest() : mHarness(uint32_t(kWidth), uint32_t(kHeight))
    {
        // The members are already built here, in declaration order: harness, textures, stick,
        // listener.
        mListener.bindJoystick(&mStick);
        EXPECT_TRUE(mbTextures);
        // Filling the screen, as the HUD places its sticks.
        view()->setLayoutFlags(0x1877);
        mHarness.host(*view());
        const JoystickEvents& ids = JoystickEvents::get();
        const std::pair<uint32_t, const char*> names[] = {
            {ids.mTriggered, "TRIGGERED"}, {ids.mHeld, "HELD"},         {ids.mBeginDragging, "BEGIN_DRAGGING"},
            {ids.mReleased, "RELEASED"},   {ids.mCancelled, "CANCELLED"},
        };
        // The fixture's address and the name's address travel as integers and come back as the
        // first and last arguments of onEvent. The names are string literals, so their addresses
        // stay valid for as long as the listeners exist.
        for (const auto& [id, name] : names)
            view()->addListener(id, C::EventHandler::function(&onEvent, uint64_t(uintptr_t(this))),
                                uint64_t(uintptr_t(name)));
        // Enabled once hosted, followed by one frame, so that each test starts from a stick that
        // has been through a full update.
        mStick.setEnabled(true);
        mHarness.step();
    }
    ~JoystickTest() override
    {
        // The view leaves the harness before it is deleted, so the root keeps no pointer to it.
        // This body runs before any member is destroyed, so the harness, stick and listener all
        // still exist.
        mHarness.unhost(*view());
        delete view();
    }

    static void onEvent(uint64_t stored, C::Event& event, uint64_t name)
    {
        // Static because the handler takes a plain function; the stored value leads back to the
        // fixture.
        auto* self = reinterpret_cast<JoystickTest*>(uintptr_t(stored));
        self->mEvents.push_back(reinterpret_cast<const char*>(uintptr_t(name)));
        // The events go on to the root, as they would to the HUD.
        event.clearHandled();
    }

    VirtualJoystickVC* view() { return mStick.getView(); }
    // A touch relative to the rest centre.
    void touch(int phase, float dx, float dy, const void* id = nullptr)
    {
        // The finger is identified by an address, not by a number: &mFinger unless the caller
        // passes another. Each call also runs one frame, so a sequence of touches is a sequence of
        // frames on the fake clock.
        mHarness.touch(id ? id : &mFinger, phase, kCx + dx, kCy + dy);
        mHarness.step();
    }
    uint32_t count(const char* name) const
    {
        uint32_t n = 0;
        for (const std::string& line : mEvents)
            n += line == name ? 1 : 0;
        return n;
    }

    // Declared first and so destroyed last: the textures, the stick and its view depend on the
    // harness.
    Kiv::Testing::UiHarness mHarness;
    // The shipped HUD atlas, before the stick loads its images from it.
    bool mbTextures = addTextures(mHarness);
    VirtualJoystick mStick;
    RecordingListener mListener;
    Lines mEvents;
    // The value is never read; the member exists for its address, which serves as the first
    // finger's identity.
    const int mFinger = 0;
};

TEST_F(JoystickTest, ATouchThatStaysWithinTheThresholdIsHeldThenReleased)
{
    touch(kBegan, 0, 0);
    // The offset (10, -5) is about 11 units long, well under the drag threshold of 50, so no drag
    // may begin and the reported direction stays zero.
    touch(kMoved, 10, -5);
    mHarness.step(2);
    touch(kEnded, 10, -5);
    ASSERT_GE(mEvents.size(), 4u);
    EXPECT_EQ(mEvents.front(), "TRIGGERED");
    EXPECT_EQ(count("BEGIN_DRAGGING"), 0u);
    // Four frames run before the release call, one in each touch() and two from step(2), and three
    // of them are expected to report HELD, matching the three move lines below.
    EXPECT_EQ(count("HELD"), 3u);
    EXPECT_EQ(mEvents[mEvents.size() - 2], "RELEASED");
    // A normal release also sends CANCELLED to the view's event listeners, but the bound listener
    // hears just the release: the expected lines end there, with no "cancel".
    EXPECT_EQ(mEvents.back(), "CANCELLED");
    const Lines expected = {
        "begin 128",
        "move 128 drag=0 start=0 dir=(0.000,0.000) mag=0.000",
        "move 128 drag=0 start=0 dir=(0.000,0.000) mag=0.000",
        "move 128 drag=0 start=0 dir=(0.000,0.000) mag=0.000",
        "release 128 drag=0 dir=(0.000,0.000) mag=0.000",
    };
    EXPECT_EQ(mListener.mLines, expected);
    EXPECT_FALSE(view()->isTouching());
    EXPECT_EQ(view()->getOwnedTouch(), nullptr);
}

TEST_F(JoystickTest, AFingerCreepingBelowTheThresholdPerHoldPeriodNeverDrags)
{
    // 2 units a frame at 60 frames a second: 40 units per 0.33 s, below the
    // threshold of 50, but 300 units in all.
    touch(kBegan, 0, 0);
    // Each touch() call steps a single frame, so this loop spans 150 frames, or 2.5 seconds of the
    // fake clock.
    for (int frame = 1; frame <= 150; ++frame)
        touch(kMoved, 2.0f * float(frame), 0);
    EXPECT_FALSE(view()->isDragging());
    EXPECT_EQ(count("BEGIN_DRAGGING"), 0u);
    // The touch-down point followed the finger.
    EXPECT_GT(view()->getTouchDownPoint().x, 250.0f);
}

TEST_F(JoystickTest, AFastFingerOfTheSamePathDrags)
{
    touch(kBegan, 0, 0);
    // The whole 60 units arrive in one step, past the threshold of 50 before the anchor can move
    // up.
    touch(kMoved, 60, 0);
    EXPECT_TRUE(view()->isDragging());
    EXPECT_EQ(count("BEGIN_DRAGGING"), 1u);
    ASSERT_FALSE(mListener.mLines.empty());
    // The magnitude is the distance over the default radius: 60 / 200 = 0.300. The start flag is
    // set because this is the move that began the drag.
    EXPECT_EQ(mListener.mLines.back(), "move 128 drag=1 start=1 dir=(1.000,0.000) mag=0.300");
}

// One drag to the right along the x axis, with the centre and knob expected after it, both
// relative to the rest centre. The three rows share a radius of 180 and differ in whether the base
// follows and how far the finger goes.
struct DragCase {
    const char* mpWhat;
    bool mFollow;
    float mTouchX;
    Vector2 mCentre;
    Vector2 mKnob;
};

class JoystickDragTest : public JoystickTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDragTest, TheKnobStaysWithinTheRadius)
{
    const DragCase& c = GetParam();
    // The second argument sets the radius apart from the ring's size: the ring is 400 across, but
    // the knob may travel 180.
    view()->setSize(400, 180);
    mStick.setFollowFinger(c.mFollow);
    mHarness.step();
    touch(kBegan, 0, 0);
    // With a fixed base the finger at 300 leaves the knob at 180. When following, the centre is
    // pulled to 300 - 180 = 120 and the knob reaches the finger. At 500 the centre would need 320
    // but is clamped to 312, so the knob stops at 312 + 180 = 492, short of the finger.
    touch(kMoved, c.mTouchX, 0);
    EXPECT_TRUE(view()->isDragging());
    EXPECT_NEAR(view()->getCentre().x, c.mCentre.x, 1e-3f);
    EXPECT_NEAR(view()->getCentre().y, c.mCentre.y, 1e-3f);
    EXPECT_NEAR(view()->getKnobPoint().x, c.mKnob.x, 1e-3f);
    EXPECT_NEAR(view()->getKnobPoint().y, c.mKnob.y, 1e-3f);
    // The image node itself has to sit at the computed knob point, not just the tracked value.
    EXPECT_NEAR(view()->getKnob()->mPosition.x, c.mKnob.x, 1e-3f);
    // In all three rows the knob ends exactly one radius to the right of its centre, so the
    // direction is (1, 0) and the magnitude 1 whatever the base did.
    EXPECT_NEAR(mListener.mDirection.x, 1.0f, 1e-5f);
    EXPECT_NEAR(mListener.mDirection.y, 0.0f, 1e-5f);
    EXPECT_NEAR(mListener.mMagnitude, 1.0f, 1e-5f);
}

// The clamp: lo1 = 1 x 180 + 1 x 20 = 200 from each screen edge, so the
// centre's screen x stays at most 1024 - 200 = 824, 312 right of the rest
// centre at 512; the view's own area (the whole screen) allows 844.
INSTANTIATE_TEST_SUITE_P(
    Drags, JoystickDragTest,
    ::testing::Values(DragCase{"fixed base", false, 300, {0, 0}, {180, 0}},
                      DragCase{"follow finger", true, 300, {120, 0}, {300, 0}},
                      DragCase{"follow finger, clamped to the screen", true, 500, {312, 0}, {492, 0}}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::to_string(info.index); });

TEST_F(JoystickTest, InstantDragStartsAtOnceAtTheRadiusFromTheFinger)
{
    struct Case {
        const char* mpWhat;
        bool mCentreOnTouchDown;
        Vector2 mCentre;
    } cases[] = {
        {"centre on touch-down", true, {20, 0}},
        {"no centre flag", false, {0, 0}},
    };
    for (const Case& c : cases) {
        view()->setSize(400, 180);
        // A touch-down alone covers no distance, so with a threshold of 50 the drag expected below
        // can come only from the instant setting.
        view()->setDragThreshold(50.0f);
        mStick.setInstantDrag(true);
        mStick.setCentreOnTouchDown(c.mCentreOnTouchDown);
        mEvents.clear();
        touch(kBegan, 200, 0);
        EXPECT_TRUE(view()->isDragging()) << c.mpWhat;
        // The touch-down point is placed one radius back from the finger: 200 - 180 = 20. It is
        // the same in both cases; the flag decides whether the base's centre moves there too or
        // stays at rest.
        EXPECT_NEAR(view()->getTouchDownPoint().x, 20.0f, 1e-3f) << c.mpWhat;
        EXPECT_NEAR(view()->getCentre().x, c.mCentre.x, 1e-3f) << c.mpWhat;
        EXPECT_NEAR(view()->getCentre().y, c.mCentre.y, 1e-3f) << c.mpWhat;
        ASSERT_GE(mEvents.size(), 2u) << c.mpWhat;
        EXPECT_EQ(mEvents[0], "TRIGGERED") << c.mpWhat;
        EXPECT_EQ(mEvents[1], "BEGIN_DRAGGING") << c.mpWhat;
        // Ends the touch so that the next case begins with no finger owned and can trigger again.
        touch(kEnded, 200, 0);
        EXPECT_FALSE(view()->isDragging()) << c.mpWhat;
    }
}

TEST_F(JoystickTest, AReleaseInTheCancelZoneCancelsTwiceAndNeverReleases)
{
    view()->setCancelZoneEnabled(true);
    C::ImageNode* zone = view()->getCancelZone();
    // The zone sits at the view's top-left corner, 250 x 250.
    touch(kBegan, 0, 0);
    // touch() adds the rest centre, so subtracting it turns a screen position into an offset:
    // (100, 100) lies inside the 250 x 250 zone. The move is also long enough to begin the drag,
    // which the zone's visibility is checked with.
    touch(kMoved, 100 - kCx, 100 - kCy);
    EXPECT_TRUE(view()->isDragging());
    EXPECT_TRUE(zone->isVisible());
    // The same position again, since the first move there was the one that began the drag; the
    // alpha is read after a move made while already dragging.
    touch(kMoved, 100 - kCx, 100 - kCy);
    EXPECT_EQ(zone->getAlpha(), 255);
    // At x = 400 the finger is right of the zone, so the zone fades to 153 but stays part of the
    // drag; returning makes it opaque again.
    touch(kMoved, 400 - kCx, 100 - kCy);
    EXPECT_EQ(zone->getAlpha(), 153);
    touch(kMoved, 100 - kCx, 100 - kCy);
    // Both logs are emptied so that the checks below see just what the release causes.
    mEvents.clear();
    mListener.mLines.clear();
    touch(kEnded, 100 - kCx, 100 - kCy);
    EXPECT_EQ(mEvents, (Lines{"CANCELLED", "CANCELLED"}));
    // The two CANCELLED events reach the view's listeners, while the bound listener is told once.
    EXPECT_EQ(mListener.mLines, (Lines{"cancel"}));
    EXPECT_FALSE(zone->isVisible());
}

TEST_F(JoystickTest, ADisabledJoystickKeepsItsTouchUntilAFocusLoss)
{
    touch(kBegan, 0, 0);
    // Disabling during a touch does not drop it: the view still owns the finger and then ignores
    // its end.
    mStick.setEnabled(false);
    mEvents.clear();
    mListener.mLines.clear();
    touch(kEnded, 0, 0);
    EXPECT_TRUE(view()->isTouching());
    EXPECT_TRUE(mListener.mLines.empty());
    // The root's own focus loss after the release names the view: ignored.
    EXPECT_TRUE(mEvents.empty());
    // This focus loss names no node, unlike the root's own, which names the view and is ignored.
    // It has to clear the touch even though the stick is disabled, or the view would hold the
    // finger for good.
    C::FocusEvent lost(Kiv::UI::EVENT_FOCUS_KILL, nullptr, nullptr);
    view()->sendEvent(lost, true);
    EXPECT_FALSE(view()->isTouching());
    EXPECT_EQ(mListener.mLines, (Lines{"cancel"}));
    EXPECT_EQ(mEvents, (Lines{"CANCELLED", "CANCELLED"}));
}

TEST_F(JoystickTest, ASecondFingerChangesNothingAndBubblesWhenTouchesPassOn)
{
    uint32_t heardAtRoot = 0;
    // The lambda captures nothing, so it can serve as a plain function pointer; the counter's
    // address reaches it as the stored value.
    mHarness.root().addListener(Kiv::UI::EVENT_TOUCH_TRIGGERED,
                                C::EventHandler::function(
                                    [](uint64_t stored, C::Event&, uint64_t) { ++*reinterpret_cast<uint32_t*>(stored); },
                                    uint64_t(uintptr_t(&heardAtRoot))));
    // As with mFinger, the address makes this a different finger; the value does not matter.
    const int second = 1;
    for (bool pass : {false, true}) {
        mStick.setPassTouchesOn(pass);
        heardAtRoot = 0;
        mEvents.clear();
        touch(kBegan, 0, 0);
        // The first finger's own touch may already have reached the root, so the second finger is
        // measured as a difference from this count.
        const uint32_t afterFirst = heardAtRoot;
        touch(kBegan, 100, 0, &second);
        EXPECT_EQ(view()->getOwnedTouch(), &mFinger) << pass;
        EXPECT_EQ(count("TRIGGERED"), 1u) << pass;
        EXPECT_EQ(heardAtRoot - afterFirst, pass ? 1u : 0u) << pass;
        // Lifting a finger the view does not own must leave the owned touch running.
        touch(kEnded, 100, 0, &second);
        EXPECT_TRUE(view()->isTouching()) << pass;
        touch(kEnded, 0, 0);
        EXPECT_FALSE(view()->isTouching()) << pass;
    }
    // The counter is local to this test while the root lives on in the fixture, so the listener
    // has to go before the counter does.
    mHarness.root().removeListeners(Kiv::UI::EVENT_TOUCH_TRIGGERED);
}

TEST_F(JoystickTest, SizesSetTheRingTheKnobAndTheRadius)
{
    // The knob's expected widths fit 0.41 of the ring's with the fraction dropped: 200 gives 82,
    // 350 gives 143 (from 143.5) and 250 gives 102 (from 102.5).
    EXPECT_EQ(view()->getKnob()->mWidth, 82.0f);
    EXPECT_EQ(view()->getRing()->mWidth, 200.0f);
    EXPECT_EQ(view()->getMaxRadius(), 200u);
    // A radius of 0 means that the size itself becomes the radius, here 350.
    view()->setSize(350, 0);
    EXPECT_EQ(view()->getKnob()->mWidth, 143.0f);
    EXPECT_EQ(view()->getKnob()->mHeight, 143.0f);
    EXPECT_EQ(view()->getMaxRadius(), 350u);
    EXPECT_EQ(view()->getContainer()->minimumSize().mWidth, 350u);
    // The container and the ring are sized separately here. With radius 0 the radius follows the
    // container's 297, not the ring's 250, while the knob follows the ring.
    view()->setSizes(297, 250, 0);
    EXPECT_EQ(view()->getContainer()->minimumSize().mWidth, 297u);
    EXPECT_EQ(view()->getRing()->mWidth, 250.0f);
    EXPECT_EQ(view()->getRingSize(), 250u);
    EXPECT_EQ(view()->getKnob()->mWidth, 102.0f);
    EXPECT_EQ(view()->getMaxRadius(), 297u);
    // The minimum-size override is what the node reports.
    EXPECT_EQ(view()->minimumSize().mWidth, 297u);
    // A zero override counts as a real size: the minimum and the hint drop to 0 instead of falling
    // back to the container's 297. The maximum is not affected.
    view()->setMinSizeOverride({0, 0});
    EXPECT_EQ(view()->minimumSize().mWidth, 0u);
    EXPECT_EQ(view()->sizeHint().mHeight, 0u);
    EXPECT_EQ(view()->maximumSize().mWidth, 65535u);
}

// The easing curve the demonstrations are checked against: slow at both ends, with 0, 0.5 and 1
// mapped to themselves. For example 0.25 gives 0.125 and 0.75 gives 0.875.
float quadInOut(float u) { return u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u); }

TEST_F(JoystickTest, TheSwipeDemonstrationSwingsTheKnobByHalfTheRing)
{
    // The first argument starts or stops the demonstration; the second picks the swipe when true
    // and the circle when false.
    view()->showDemo(true, true);
    EXPECT_TRUE(view()->isDemoRunning());
    EXPECT_TRUE(view()->getKnob()->isVisible());
    float elapsed = 0.0f;
    for (float at : {0.5f, 1.0f, 2.0f}) {
        // The frames since the last checkpoint: 30, 30, then 60. Rounding, not truncating, keeps a
        // float product just below a whole number from losing a frame.
        const uint32_t frames = uint32_t(std::lround((at - elapsed) * 60.0f));
        mHarness.step(frames);
        elapsed = at;
        // The phase runs from 0 to 1 over two seconds. At 0.5 s the curve is asked for 0.25, so
        // the phase is 0.125.
        EXPECT_NEAR(view()->getSwipePhase(), quadInOut(std::min(at / 2.0f, 1.0f)), 1e-3f) << at;
        // The per-frame call runs before the frame's tweens: the knob shows
        // the phase of the frame before.
        const float shown = at - 1.0f / 60.0f;
        // One full phase is one and a half sine periods, with an amplitude of half the 200-unit
        // ring, so the knob swings up to 100 units each way and is back near the centre at the
        // end.
        const float x = std::sin(quadInOut(shown / 2.0f) * 1.5f * 6.2831853f) * 0.5f * 200.0f;
        EXPECT_NEAR(view()->getKnob()->mPosition.x, x, 0.05f) << at;
        EXPECT_NEAR(view()->getKnob()->mPosition.y, 0.0f, 1e-4f) << at;
    }
    view()->showDemo(false, true);
    EXPECT_FALSE(view()->isDemoRunning());
    // Stopping has to put the knob back at rest and leave the ring's colour full white, so that
    // the stick is ready for normal use.
    EXPECT_EQ(view()->getKnob()->mPosition.x, 0.0f);
    EXPECT_EQ(*view()->getRing()->getColor(), 0xFFFFFFFFu);
}

TEST_F(JoystickTest, TheCircleDemonstrationTurnsTheKnobAroundTheRest)
{
    view()->showDemo(true, false);
    float elapsed = 0.0f;
    for (float at : {0.5f, 1.0f, 2.0f}) {
        mHarness.step(uint32_t(std::lround((at - elapsed) * 60.0f)));
        elapsed = at;
        // The angle covers 1.4 turns in two seconds on the same curve; at 0.5 s it is 0.125 x 1.4
        // turns, about 1.10 radians.
        const auto angle = [](float t) { return 6.2831853f * 1.4f * quadInOut(std::min(t / 2.0f, 1.0f)); };
        // The amplitude rises during the first second and falls during the second: 0.5 at 0.5 s, 1
        // at 1 s and 0 at 2 s, so the knob spirals out from the rest centre and back.
        const auto amplitude = [](float t) { return t <= 1.0f ? quadInOut(t) : 1.0f - quadInOut(t - 1.0f); };
        EXPECT_NEAR(view()->getCircleAngle(), angle(at), 1e-3f) << at;
        EXPECT_NEAR(view()->getCircleAmplitude(), amplitude(at), 1e-3f) << at;
        // The knob shows the values of the frame before (see the swipe).
        const float shown = at - 1.0f / 60.0f;
        // The turn starts at three eighths of a circle and the angle is subtracted from it. With x
        // from the sine and y from the cosine, the sign fixes which way round the knob goes.
        const float theta = 6.2831853f * 0.375f - angle(shown);
        // At full amplitude the knob is 0.75 x 200 = 150 units from the rest centre.
        const float a = amplitude(shown) * 0.75f * 200.0f;
        EXPECT_NEAR(view()->getKnob()->mPosition.x, a * std::sin(theta), 0.5f) << at;
        EXPECT_NEAR(view()->getKnob()->mPosition.y, a * std::cos(theta), 0.5f) << at;
    }
    // Dragging ends it.
    touch(kBegan, 0, 0);
    // 80 units in one step pass the default threshold, so a real drag begins and takes the knob
    // over from the demonstration.
    touch(kMoved, 80, 0);
    EXPECT_FALSE(view()->isDemoRunning());
}

} // namespace
} // namespace Kiv::Solvane
