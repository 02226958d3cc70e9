// The slider: the range setters, snapping (multiples counted from 0, halves
// away from zero), the number label's texts, the pointer-to-value rule, the
// events of a drag through the root's pointer routing, a cancel, and the
// track and thumb rectangles from a recording vertex list.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Render/VertexWriter.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Composite::CompositeVertex;
using Kiv::Composite::PointerEvent;
using Kiv::Composite::VertexWriter;
using Lines = std::vector<std::string>;

std::string text(const Label& label) { return label.getText().str(); }

struct Rect {
    float mX0, mY0, mX1, mY1;
    // The texture's left edge, in atlas texels.
    float mTexel;
};

// Calls emitVertices directly on a local buffer, so no frame has to be rendered. A rectangle takes
// six vertices, and its first and fifth are used as the two opposite corners. The buffer holds 120
// vertices, which is 20 rectangles. The order of the result is the draw order: track first, then
// thumb.
std::vector<Rect> drawnRects(Slider& slider, bool* finite = nullptr)
{
    std::vector<CompositeVertex> vertices(120);
    VertexWriter writer{vertices.data(), 0, 120};
    slider.emitVertices(writer);
    std::vector<Rect> rects;
    for (uint32_t i = 0; i + 6 <= writer.mWritten; i += 6)
        rects.push_back({vertices[i].mX, vertices[i].mY, vertices[i + 4].mX, vertices[i + 4].mY,
                         vertices[i].mU * float(Kiv::Testing::kUiAtlasSize)});
    // Looks at the positions of all written vertices, not just those that form whole rectangles.
    // With nothing written the result stays true, so a test that needs something drawn has to
    // check the size of the list as well.
    if (finite) {
        *finite = true;
        for (uint32_t i = 0; i < writer.mWritten; ++i)
            *finite = *finite && std::isfinite(vertices[i].mX) && std::isfinite(vertices[i].mY);
    }
    return rects;
}

// A touch event for handing straight to a node. The source address identifies the pointer, so a
// press and the release that ends it have to be given the same one.
PointerEvent pointerEvent(uint32_t id, const void* source, float x, float y)
{
    return PointerEvent(id, Kiv::Composite::kPointerTouch, false, false, false, source, false, x, y, 0.0f, 0.0f,
                        false, false);
}

class SliderTest : public ::testing::Test {
protected:
    // The order matters: the registry has to exist before a theme can be registered in it, and the
    // harness before the parent can be added to it. A failed ASSERT here makes googletest skip the
    // test body.
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        createThemeRegistry();
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("slider-test"));
        ASSERT_NE(mpTheme, nullptr);
        mpHarness->add(mParent);
    }
    void TearDown() override
    {
        // The parent is a member of the fixture and lives longer than the harness, so it is taken
        // out of the tree before the harness goes. The style tables are reached through static
        // functions and would carry over into the next test, so they are emptied while the theme
        // registry still exists.
        mParent.removeFromParent(false);
        Slider::styles().clear();
        Label::styles().clear();
        destroyThemeRegistry();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    // Returns the registered record's own data, not a copy, so a test can go on changing the style
    // after a slider uses it. State 0 of the result is read by horizontal sliders and state 1 by
    // vertical ones. The check is an EXPECT because googletest's fatal assertions need a function
    // that returns void.
    SliderStyleStates& addStyle(const char* name)
    {
        StyleRecord* record = Slider::styles().registerStyle(mpTheme, name, StyleBuilder{}, nullptr);
        EXPECT_NE(record, nullptr);
        return Slider::Styles::of(record)->mData;
    }

    // Track "background", thumb "trail" (8 x 16), pressed thumb "flash"
    // (16 x 16) in both orientations.
    SliderStyleStates& addPictureStyle(const char* name)
    {
        SliderStyleStates& style = addStyle(name);
        for (SliderStyle& state : style.mStates) {
            state.mTrack.loadQuad(Kiv::Testing::kUiAtlas, "background");
            state.mThumb.loadQuad(Kiv::Testing::kUiAtlas, "trail");
            state.mThumbDown.loadQuad(Kiv::Testing::kUiAtlas, "flash");
        }
        return style;
    }

    // The slider under the recorded parent at (20, 40).
    Slider& place(Slider& slider, float width, float height, const char* style = nullptr)
    {
        if (style)
            slider.setStyleName(style);
        mParent.addChild(&slider, true);
        slider.setPosition({20, 40});
        slider.setSize(width, height);
        mpHarness->step();
        slider.setSize(width, height);
        return slider;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    // Belongs to the theme registry and is gone once destroyThemeRegistry has run.
    Theme* mpTheme = nullptr;
    Kiv::Composite::LayoutNode mParent;
};

TEST_F(SliderTest, RangeSettersKeepTheRangeOrdered)
{
    Slider slider;
    EXPECT_EQ(slider.getLayoutFlags(), 0x1807);
    EXPECT_EQ(slider.getState(), 0);
    // -1 lies outside the fractions 0 to 1 and marks that no drag is running.
    EXPECT_EQ(slider.mDragStartFraction, -1.0f);
    EXPECT_FALSE(slider.mNumberLabel.isActive());
    EXPECT_EQ(slider.defaultStyleId(), 0x6eac67fcu);

    // The end being set wins and pushes the other one along. Minimum 5 lifts the maximum to 5,
    // then maximum 2 pulls the minimum down to 2. Maximum 12 leaves the minimum alone, because 2
    // to 12 is already in order.
    slider.setMinimum(5.0f);
    EXPECT_EQ(slider.minimum(), 5.0f);
    EXPECT_EQ(slider.maximum(), 5.0f) << "raised to the new minimum";
    slider.setMaximum(2.0f);
    EXPECT_EQ(slider.maximum(), 2.0f);
    EXPECT_EQ(slider.minimum(), 2.0f) << "lowered to the new maximum";
    slider.setMaximum(12.0f);
    EXPECT_EQ(slider.minimum(), 2.0f);

    // The range is 2 to 12 here, so a step of 50 is cut to 10 and a negative one is raised to 0,
    // which means no snapping.
    slider.setStep(50.0f);
    EXPECT_EQ(slider.step(), 10.0f) << "a step above the range stores the range";
    slider.setStep(-1.0f);
    EXPECT_EQ(slider.step(), 0.0f);
    slider.setStep(2.5f);
    EXPECT_EQ(slider.step(), 2.5f);

    // Values that are not numbers change nothing.
    slider.setMinimum(std::nanf(""));
    slider.setMaximum(std::nanf(""));
    // The step differs from the two ends of the range: they keep 2 and 12, while the step goes
    // from 2.5 to 0.
    slider.setStep(std::nanf(""));
    EXPECT_EQ(slider.minimum(), 2.0f);
    EXPECT_EQ(slider.maximum(), 12.0f);
    EXPECT_EQ(slider.step(), 0.0f);

    Slider vertical(Slider::VERTICAL, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(vertical.getLayoutFlags(), 0x1870);
    EXPECT_EQ(vertical.getState(), 1);
    // Changing the orientation later has to give the same flags and state as passing it to the
    // constructor, and changing it back has to restore the first ones. The state matters for
    // drawing, as it selects the entry of the style.
    slider.setOrientation(Slider::VERTICAL);
    EXPECT_EQ(slider.getLayoutFlags(), 0x1870);
    EXPECT_EQ(slider.getState(), 1);
    slider.setOrientation(Slider::HORIZONTAL);
    EXPECT_EQ(slider.getLayoutFlags(), 0x1807);
    EXPECT_EQ(slider.getState(), 0);
}

TEST_F(SliderTest, SetValueHoldsAndSnapsToMultiplesCountedFromZero)
{
    struct Case {
        float mMinimum, mMaximum, mStep, mIn;
        float mValue, mFraction;
    };
    const float huge = std::numeric_limits<float>::max();
    const Case cases[] = {
        {1, 10, 2, 4.9f, 4.0f, 3.0f / 9.0f},   // 2.45 steps: 2 steps from 0
        {0, 10, 4, 10.0f, 10.0f, 1.0f},        // snaps to 12, held at the maximum
        {0, 10, 0, 3.25f, 3.25f, 0.325f},      // no step: as given
        {0, 10, 0, -5.0f, 0.0f, 0.0f},         // held to the range
        {0, 10, 0, 50.0f, 10.0f, 1.0f},
        {0, 10, 2.5f, 3.75f, 5.0f, 0.5f},      // 1.5 steps: the half goes away from zero
        {-10, 10, 4, -6.0f, -8.0f, 0.1f},      // -1.5 steps: away from zero too
        {0, 10, 0, huge, 10.0f, 1.0f},
        {0, 10, 3, -huge, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mMinimum << ".." << c.mMaximum << " step " << c.mStep << " value "
                                        << c.mIn);
        Slider slider(Slider::HORIZONTAL, c.mMinimum, c.mMaximum, c.mStep);
        slider.setValue(c.mIn);
        EXPECT_NEAR(slider.value(), c.mValue, 1e-5f);
        EXPECT_NEAR(slider.fraction(), c.mFraction, 1e-6f);
    }

    Slider slider(Slider::HORIZONTAL, 0, 10, 0);
    slider.setValue(4.0f);
    slider.setValue(std::nanf(""));
    EXPECT_NEAR(slider.value(), 4.0f, 1e-6f) << "a value that is no number changes nothing";
    // Fractions are held to 0 to 1, so 1.7 becomes 1. The exact comparison for 0.33 means that the
    // fraction comes back unrounded.
    slider.setFraction(1.7f);
    EXPECT_EQ(slider.fraction(), 1.0f);
    slider.setFraction(0.33f);
    EXPECT_EQ(slider.fraction(), 0.33f) << "setFraction does not snap";
}

// With maximum equal to minimum the value is the maximum. A style step once
// made the snap divide 0 by 0 and the thumb's place NaN.
TEST_F(SliderTest, AnEmptyRangeReportsTheMaximumAndStaysFinite)
{
    SliderStyleStates& style = addPictureStyle("stepped");
    // The step has to come from the style here. setStep cuts a step to the length of the range,
    // which is 0, so it could not produce a step of 2 on an empty range.
    style.mStates[0].mStep = 2.0f;
    Slider slider(Slider::HORIZONTAL, 4.0f, 4.0f, 0.0f);
    slider.setShowNumber(true);
    place(slider, 100, 20, "stepped");
    EXPECT_EQ(slider.step(), 2.0f) << "the style's step";
    EXPECT_EQ(slider.value(), 4.0f);
    EXPECT_TRUE(std::isfinite(slider.fraction()));
    slider.setValue(1.0f);
    EXPECT_EQ(slider.value(), 4.0f);
    EXPECT_EQ(text(slider.mNumberLabel), "4");
    bool finite = false;
    // Both pictures are still drawn, so the finite check covers real vertices and not an empty
    // list.
    EXPECT_EQ(drawnRects(slider, &finite).size(), 2u);
    EXPECT_TRUE(finite);
    EXPECT_TRUE(std::isfinite(slider.mNumberLabel.mPosition.x));

    // An inverted range from the constructor behaves the same.
    Slider inverted(Slider::HORIZONTAL, 3.0f, -3.0f, 1.0f);
    inverted.setValue(0.0f);
    EXPECT_EQ(inverted.value(), -3.0f);
    inverted.setStep(1.0f);
    EXPECT_EQ(inverted.step(), 0.0f);
}

// The text is updated even though the label was never switched on. Fractions are cut towards zero:
// -2.5 shows "-2", where rounding down would show "-3".
TEST_F(SliderTest, NumberLabelShowsTheIntegerPartOrAnEntryOfTheList)
{
    // A range of 16 keeps the values below exact.
    Slider slider(Slider::HORIZONTAL, -4.0f, 12.0f, 0.0f);
    slider.setValue(7.9f);
    EXPECT_EQ(text(slider.mNumberLabel), "7");
    slider.setValue(-2.5f);
    EXPECT_EQ(text(slider.mNumberLabel), "-2");

    slider.setLabels(Kiv::Base::WString("low,mid,high"));
    EXPECT_EQ(text(slider.mNumberLabel), "-2") << "seen at the next update";
    // The integer part of the value is the index into the list, counted from 0: 1.0 picks "mid"
    // and 2.9 picks "high". An index outside the list leaves the last text standing, so 5 and -1
    // both still show "mid".
    slider.setValue(1.0f);
    EXPECT_EQ(text(slider.mNumberLabel), "mid");
    slider.setValue(5.0f);
    EXPECT_EQ(text(slider.mNumberLabel), "mid") << "past the last entry keeps the text";
    slider.setValue(-1.0f);
    EXPECT_EQ(text(slider.mNumberLabel), "mid") << "a negative index keeps the text";
    slider.setValue(2.9f);
    EXPECT_EQ(text(slider.mNumberLabel), "high");
    slider.setValue(0.0f);
    EXPECT_EQ(text(slider.mNumberLabel), "low");
    slider.setLabels(Kiv::Base::WString("a,,c"));
    // An empty entry between two commas keeps its place in the list and is shown as an empty text;
    // it is not treated like a missing one.
    slider.setValue(1.0f);
    EXPECT_EQ(text(slider.mNumberLabel), "");

    // Beyond the 32-bit range the number saturates.
    Slider wide(Slider::HORIZONTAL, 0.0f, 1e12f, 0.0f);
    // Converting a float that does not fit a 32-bit integer is undefined in C++, so the value has
    // to be limited before the conversion. Both ends are checked.
    wide.setValue(1e12f);
    EXPECT_EQ(text(wide.mNumberLabel), "2147483647");
    wide.setMinimum(-1e12f);
    wide.setValue(-1e12f);
    EXPECT_EQ(text(wide.mNumberLabel), "-2147483648");
}

TEST_F(SliderTest, NumberLabelFollowsTheThumb)
{
    SliderStyleStates& style = addPictureStyle("numbered");
    for (SliderStyle& state : style.mStates) {
        state.mNumberStyle = "slider-number";
        state.mPaddingLeft = 6;
        state.mPaddingRight = 4;
        state.mPaddingTop = 3;
        state.mPaddingBottom = 7;
    }
    Slider slider;
    place(slider, 100, 20, "numbered");
    // Naming a number style is enough to switch the label on; setShowNumber was not called.
    EXPECT_TRUE(slider.mNumberLabel.isActive());
    EXPECT_EQ(slider.mNumberLabel.mStyleId, Kiv::Base::hashFnv1a("slider-number"));
    slider.setFraction(0.25f);
    // Thumb 8: x = 4 + 0.25 x (100 - 6 - 4 - 8).
    EXPECT_NEAR(slider.mNumberLabel.mPosition.x, 4.0f + 0.25f * 82.0f, 1e-4f);
    EXPECT_NEAR(slider.mNumberLabel.mPosition.y, 10.0f, 1e-4f);
    // The anchor along the axis equals the fraction, so the label's attachment point moves across
    // it as the thumb travels. Across the axis it stays at the middle, 0.5.
    EXPECT_NEAR(slider.mNumberLabel.mAnchor.x, 0.25f, 1e-6f);
    EXPECT_NEAR(slider.mNumberLabel.mAnchor.y, 0.5f, 1e-6f);

    // Vertical: across the middle, along by the top and bottom paddings and
    // the thumb's height (16).
    Slider vertical(Slider::VERTICAL, 0.0f, 1.0f, 0.0f);
    place(vertical, 20, 100, "numbered");
    vertical.setFraction(0.5f);
    EXPECT_NEAR(vertical.mNumberLabel.mPosition.x, 10.0f, 1e-4f);
    // 8 is half the thumb's height and the travel is 74, so the label stands at 45.
    EXPECT_NEAR(vertical.mNumberLabel.mPosition.y, 8.0f + 0.5f * (100.0f - 3.0f - 7.0f - 16.0f), 1e-4f);
    EXPECT_NEAR(vertical.mNumberLabel.mAnchor.x, 0.5f, 1e-6f);

    // An explicit setShowNumber(false) wins over the style that switched the label on.
    vertical.setShowNumber(false);
    EXPECT_FALSE(vertical.mNumberLabel.isActive());
}

// The fraction is (position - start padding - half the thumb) / travel, held to 0 to 1 and then
// snapped. For "padded" at 54 that is (54 - 10 - 4) / 80 = 0.5. Where the thumb fills the slider
// the travel is 0 and the result is 0, with no division. "padded" sets its paddings in state 0
// alone, so the vertical case has none: (50 - 8) / 84 = 0.5.
TEST_F(SliderTest, PointerToValue)
{
    SliderStyleStates& padded = addPictureStyle("padded");
    padded.mStates[0].mPaddingLeft = 10;
    padded.mStates[0].mPaddingRight = 2;
    SliderStyleStates& long_ = addPictureStyle("long-thumb");
    long_.mStates[0].mThumbLength = 30;
    long_.mStates[1].mThumbLength = 30;

    struct Case {
        const char* mpStyle;
        uint32_t mOrientation;
        float mWidth, mHeight, mStep;
        // In the slider's own units along its axis.
        float mAt;
        float mFraction;
    };
    const Case cases[] = {
        // No style: the thumb is as long as the slider is thick (20), the
        // travel 80.
        {nullptr, Slider::HORIZONTAL, 100, 20, 0, 50, 0.5f},
        {nullptr, Slider::HORIZONTAL, 100, 20, 0, 5, 0.0f},
        {nullptr, Slider::HORIZONTAL, 100, 20, 0, 95, 1.0f},
        {nullptr, Slider::HORIZONTAL, 100, 20, 0.25f, 58, 0.5f}, // 0.6 snapped
        {nullptr, Slider::HORIZONTAL, 100, 20, 0.25f, 60, 0.75f}, // 0.625: half up
        // Travel 0.
        {nullptr, Slider::HORIZONTAL, 20, 20, 0, 15, 0.0f},
        {nullptr, Slider::VERTICAL, 20, 100, 0, 30, 0.25f},
        // Padding 10 and 2, thumb 8: content 88 from 10, travel 80.
        {"padded", Slider::HORIZONTAL, 100, 20, 0, 54, 0.5f},
        // A style thumb length of 30: travel 70.
        {"long-thumb", Slider::HORIZONTAL, 100, 20, 0, 50, 0.5f},
        {"long-thumb", Slider::VERTICAL, 20, 100, 0, 50, 0.5f},
        // The thumb picture's height (16) on a vertical slider.
        {"padded", Slider::VERTICAL, 20, 100, 0, 50, 0.5f},
    };
    int source = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mpStyle ? c.mpStyle : "none") << " " << c.mOrientation << " at "
                                        << c.mAt);
        Slider slider(c.mOrientation, 0.0f, 1.0f, c.mStep);
        place(slider, c.mWidth, c.mHeight, c.mpStyle);
        const bool vertical = c.mOrientation == Slider::VERTICAL;
        // Moves the position into the root's coordinates by adding the slider's place. The other
        // coordinate is the middle of the 20 thick side, so the press lands inside the slider.
        const float x = vertical ? 30.0f : 20.0f + c.mAt;
        const float y = vertical ? 40.0f + c.mAt : 50.0f;
        PointerEvent press = pointerEvent(EVENT_TOUCH_TRIGGERED, &source, x, y);
        slider.sendEvent(press, false);
        EXPECT_NEAR(slider.fraction(), c.mFraction, 1e-5f);
        EXPECT_NEAR(slider.mDragStartFraction, c.mFraction, 1e-5f);
        PointerEvent release = pointerEvent(EVENT_TOUCH_RELEASED, &source, x, y);
        slider.sendEvent(release, false);
        // The release has to end the drag completely: the marker is back at -1 and the slider no
        // longer holds a pointer. Anything left over would make later moves count as a drag.
        EXPECT_EQ(slider.mDragStartFraction, -1.0f);
        EXPECT_EQ(Kiv::Composite::getPointerOfNode(&slider), nullptr);
    }
}

TEST_F(SliderTest, ADragSendsItsEventsAndTheReleaseSendsReleasedBeforeChanged)
{
    Slider slider(Slider::HORIZONTAL, 0.0f, 10.0f, 0.0f);
    place(slider, 100, 20);
    // Recording on the parent shows that the slider's events travel up to it.
    mpHarness->record(mParent, "parent",
                      {EVENT_SLIDER_TRIGGERD, EVENT_SLIDER_DOWN, EVENT_SLIDER_RELEASED, EVENT_SLIDER_CHANGED});
    // place has already run a frame, so the expected lines count from the current frame, not from
    // 0.
    const uint32_t start = mpHarness->frame();
    mpHarness->press(70, 50); // the middle: 0.5
    mpHarness->step();
    EXPECT_NEAR(slider.mDragStartFraction, 0.5f, 1e-6f);
    mpHarness->hover(110, 50); // 1.0
    mpHarness->step();
    EXPECT_NEAR(slider.value(), 10.0f, 1e-5f);
    // Released past the left end: held to 0.
    mpHarness->release(0, 50);
    mpHarness->step();
    EXPECT_EQ(slider.value(), 0.0f);
    EXPECT_EQ(slider.mDragStartFraction, -1.0f);
    EXPECT_EQ(Kiv::Composite::getPointerOfNode(&slider), nullptr);
    const auto line = [&](uint32_t frame, const char* event) {
        return "frame " + std::to_string(start + frame) + " parent " + event + " value=0 data=1 handled=1";
    };
    // The press sends both TRIGGERD and DOWN, the move another DOWN, and the release RELEASED and
    // then CHANGED. A listener for CHANGED therefore runs when the drag is already reported as
    // over. The data=1 tells these events from one caused by setValue, which has data=0.
    EXPECT_EQ(mpHarness->lines(),
              (Lines{line(0, "UI::EVENT_SLIDER_TRIGGERD"), line(0, "UI::EVENT_SLIDER_DOWN"),
                     line(1, "UI::EVENT_SLIDER_DOWN"), line(2, "UI::EVENT_SLIDER_RELEASED"),
                     line(2, "UI::EVENT_SLIDER_CHANGED")}));

    // A move with no press held sends nothing.
    mpHarness->clearLines();
    mpHarness->hover(60, 50);
    mpHarness->step();
    EXPECT_TRUE(mpHarness->lines().empty());
}

TEST_F(SliderTest, ACancelledDragAnnouncesTheValueOnce)
{
    Slider slider;
    place(slider, 100, 20);
    mpHarness->record(mParent, "parent", {EVENT_SLIDER_RELEASED, EVENT_SLIDER_CHANGED});
    mpHarness->press(40, 50);
    mpHarness->step();
    // Taking the focus away ends the drag without a release. The one line has to be CHANGED: a
    // RELEASED would have been recorded too and would make it two.
    Kiv::Composite::killFocus(&slider);
    ASSERT_EQ(mpHarness->lines().size(), 1u);
    EXPECT_NE(mpHarness->lines()[0].find("UI::EVENT_SLIDER_CHANGED"), std::string::npos);
    // Its release no longer belongs to the slider.
    mpHarness->release(40, 50);
    mpHarness->step();
    EXPECT_EQ(mpHarness->lines().size(), 1u);

    // setValue announces a change without an input's value.
    mpHarness->clearLines();
    slider.setValue(0.5f);
    EXPECT_EQ(mpHarness->lines().size(), 1u);
    EXPECT_NE(mpHarness->lines()[0].find("UI::EVENT_SLIDER_CHANGED value=0 data=0"), std::string::npos);
}

// The style is changed several times after the slider was placed, and the next drawnRects call
// shows the change, so drawing reads the style afresh.
TEST_F(SliderTest, TrackAndThumbRectangles)
{
    SliderStyleStates& style = addPictureStyle("drawn");
    for (SliderStyle& state : style.mStates) {
        state.mPadding = 2;
        state.mPaddingLeft = 4;
    }
    Slider slider(Slider::HORIZONTAL, 0.0f, 10.0f, 0.0f);
    place(slider, 100, 20, "drawn");
    slider.setFraction(0.5f);
    std::vector<Rect> rects = drawnRects(slider);
    ASSERT_EQ(rects.size(), 2u);
    // Track: the padded area (24, 42)-(118, 58).
    EXPECT_NEAR(rects[0].mX0, 24.0f, 1e-4f);
    EXPECT_NEAR(rects[0].mY0, 42.0f, 1e-4f);
    EXPECT_NEAR(rects[0].mX1, 118.0f, 1e-4f);
    EXPECT_NEAR(rects[0].mY1, 58.0f, 1e-4f);
    // Thumb 8 x 16, offset 0.5 x (100 - 8) - 6 = 40.
    EXPECT_NEAR(rects[1].mX0, 64.0f, 1e-4f);
    EXPECT_NEAR(rects[1].mX1, 72.0f, 1e-4f);
    EXPECT_NEAR(rects[1].mY1, 58.0f, 1e-4f);
    // Near the start the offset is held at 0.
    slider.setFraction(0.01f);
    EXPECT_NEAR(drawnRects(slider)[1].mX0, 24.0f, 1e-4f);

    // Thumb mode 3: at least one step of the width (step 0 counts as 1).
    for (SliderStyle& state : style.mStates)
        state.mThumbMode = SliderStyle::kThumbCoversStep;
    slider.setFraction(0.0f);
    rects = drawnRects(slider);
    // One step in a range of 10 over the full width of 100, not the padded 94, gives 10. With a
    // step of 2.5 it becomes 25.
    EXPECT_NEAR(rects[1].mX1 - rects[1].mX0, 10.0f, 1e-4f);
    EXPECT_NEAR(rects[1].mY1 - rects[1].mY0, 16.0f, 1e-4f) << "the track's height";
    slider.setStep(2.5f);
    rects = drawnRects(slider);
    EXPECT_NEAR(rects[1].mX1 - rects[1].mX0, 25.0f, 1e-4f);

    // Vertical, mode 3: the height covers a step, the width is the track's.
    Slider vertical(Slider::VERTICAL, 0.0f, 10.0f, 2.0f);
    place(vertical, 20, 100, "drawn");
    vertical.setFraction(1.0f);
    rects = drawnRects(vertical);
    ASSERT_EQ(rects.size(), 2u);
    // A step of 2 in a range of 10 covers a fifth of the height, 20. The width is the padded one,
    // 20 - 4 - 2 = 14.
    EXPECT_NEAR(rects[1].mY1 - rects[1].mY0, 20.0f, 1e-4f);
    EXPECT_NEAR(rects[1].mX1 - rects[1].mX0, 14.0f, 1e-4f);
    // Offset 1 x (100 - 20) - 4 = 76 below the padded top (42).
    EXPECT_NEAR(rects[1].mY0, 118.0f, 1e-4f);

    // The pressed thumb while a pointer holds the slider.
    for (SliderStyle& state : style.mStates)
        state.mThumbMode = 0;
    int source = 0;
    PointerEvent press = pointerEvent(EVENT_TOUCH_TRIGGERED, &source, 60, 50);
    slider.sendEvent(press, false);
    rects = drawnRects(slider);
    ASSERT_EQ(rects.size(), 2u);
    // Both thumbs are drawn 8 wide, though the pressed picture is 16 wide, so the size cannot tell
    // them apart. The left texel can: 72 for the pressed picture and 40 for the normal one.
    EXPECT_NEAR(rects[1].mTexel, 72.0f, 1e-3f) << "the pressed picture";
    EXPECT_NEAR(rects[1].mX1 - rects[1].mX0, 8.0f, 1e-4f) << "in the thumb picture's size";
    PointerEvent release = pointerEvent(EVENT_TOUCH_RELEASED, &source, 60, 50);
    slider.sendEvent(release, false);
    EXPECT_NEAR(drawnRects(slider)[1].mTexel, 40.0f, 1e-3f);

    // Without both pictures nothing is drawn.
    for (SliderStyle& state : style.mStates)
        state.mThumb.reset();
    EXPECT_TRUE(drawnRects(slider).empty());
    Slider bare;
    EXPECT_TRUE(drawnRects(bare).empty());

    // Faded, track and thumb darken with their alpha: the composite pass
    // blends premultiplied colour.
    Slider faded;
    place(faded, 100, 20, "drawn");
    for (SliderStyle& state : style.mStates)
        state.mThumb.loadQuad(Kiv::Testing::kUiAtlas, "indicator");
    faded.setAlpha(64);
    // No frame runs between setAlpha and the direct emitVertices call, so the world state is
    // marked stale by hand.
    faded.invalidateWorldTransform();
    std::vector<CompositeVertex> vertices(120);
    VertexWriter writer{vertices.data(), 0, 120};
    faded.emitVertices(writer);
    ASSERT_EQ(writer.mWritten, 12u);
    // Vertices 0 and 6 are the first ones of the track and of the thumb. Red and blue equal the
    // alpha of 64 because the full colour is already multiplied by it.
    for (uint32_t i : {0u, 6u}) {
        EXPECT_EQ(vertices[i].mAlpha, 64u) << i;
        EXPECT_EQ(vertices[i].mRed, 64u) << i;
        EXPECT_EQ(vertices[i].mBlue, 64u) << i;
    }
    Kiv::Rasterizer::Texture* textures[8] = {};
    EXPECT_EQ(bare.getTextures(textures), 0u);
    // Track and thumb come from the same atlas, so the texture is reported once.
    EXPECT_EQ(slider.getTextures(textures), 1u);
}

// For each side the larger candidate wins. The hint's height of 4 gives way to the track picture's
// 16, and the style's minimum width of 50 beats the 5 set on the slider. The style sets no minimum
// height, so the slider's own 6 stays.
TEST_F(SliderTest, MeasureTakesTheTrackAndTheHint)
{
    SliderStyleStates& style = addPictureStyle("measured");
    style.mStates[0].mHintWidth = 120;
    style.mStates[0].mHintHeight = 4;
    style.mStates[0].mMinWidth = 50;
    Slider slider;
    slider.setMinSize({5, 6});
    place(slider, 100, 20, "measured");
    EXPECT_EQ(slider.sizeHint().mWidth, 120u);
    EXPECT_EQ(slider.sizeHint().mHeight, 16u) << "the track picture's height";
    EXPECT_EQ(slider.mMinWidth, 50u);
    EXPECT_EQ(slider.mMinHeight, 6u);
}

// Ranges and sizes at the ends of the float range, and values that are no
// numbers: no crash, a label text, and whatever is drawn is finite.
TEST_F(SliderTest, BadRangesAndSizesDrawFiniteVertices)
{
    addPictureStyle("bad");
    const float huge = std::numeric_limits<float>::max();
    const float nan = std::nanf("");
    struct Case {
        float mMinimum, mMaximum, mStep, mValue, mWidth, mHeight;
    };
    const Case cases[] = {
        {-huge, huge, 0, 0, 100, 20},  {0, huge, huge, huge, 100, 20}, {0, 10, 1, nan, 100, 20},
        {0, 10, 1, 5, huge, 20},       {0, 10, 1, 5, nan, 20},         {0, 10, 1, 5, -50, -20},
        {5, 5, 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mMinimum << ".." << c.mMaximum << " step " << c.mStep << " value "
                                        << c.mValue << " size " << c.mWidth << " x " << c.mHeight);
        for (uint32_t orientation : {uint32_t(Slider::HORIZONTAL), uint32_t(Slider::VERTICAL)}) {
            Slider slider(orientation, c.mMinimum, c.mMaximum, c.mStep);
            place(slider, c.mWidth, c.mHeight, "bad");
            slider.setValue(c.mValue);
            // Unlike setValue, which ignores a value that is no number, setFraction turns it into
            // 0. The value is set again afterwards so that the drawing below uses the one from the
            // case.
            slider.setFraction(nan);
            EXPECT_EQ(slider.fraction(), 0.0f);
            slider.setValue(c.mValue);
            EXPECT_TRUE(std::isfinite(slider.fraction()));
            bool finite = false;
            // The number of rectangles is left open, since a slider with no usable size may draw
            // none; what counts is that the written positions are finite.
            drawnRects(slider, &finite);
            EXPECT_TRUE(finite);
            EXPECT_FALSE(slider.mNumberLabel.getText().isEmpty());
        }
    }
}

} // namespace
