// The switch: taps and drags through the root's pointer routing on the fake
// clock (60 frames a second, a test look sliding in 0.1 s), the thumb's
// travel and slide, the two select-item events of a change, the visual state
// table, and the releases that must free the pointer and end the pressed
// look.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Render/VertexWriter.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Events/UIEventIds.h"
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
using Kiv::Composite::VertexWriter;

// Quadratic in: t^2 over the change.
float easeInQuad(float t, float begin, float change, float duration)
{
    const float s = t / duration;
    return begin + change * s * s;
}

constexpr float kSlideSeconds = 0.1f;
constexpr float kFrame = 1.0f / 60.0f;

class SwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        createThemeRegistry();
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("switch-test"));
        ASSERT_NE(mpTheme, nullptr);
        StyleRecord* record = Switch::styles().registerStyle(mpTheme, "switch", StyleBuilder{}, nullptr);
        ASSERT_NE(record, nullptr);
        mpStyle = &Switch::Styles::of(record)->mData;
        for (SwitchStyle& state : mpStyle->mStates) {
            state.mTrack.loadQuad(Kiv::Testing::kUiAtlas, "background");
            state.mThumb.loadQuad(Kiv::Testing::kUiAtlas, "fill");
            state.mOnText = "ON";
            state.mAnimationDuration = kSlideSeconds;
            state.mpEasing = &easeInQuad;
        }
        mpHarness->add(mParent);
        mParent.addChild(&mSwitch, true);
        // 100 x 40 at (20, 30): the thumb (40 x 40) travels 60.
        mSwitch.setPosition({20, 30});
        mSwitch.setSize(100, 40);
        mpHarness->step();
        mSwitch.setSize(100, 40);
        mpHarness->step();
        mpHarness->record(mParent, "parent", {EVENT_SELECT_ITEM});
    }
    void TearDown() override
    {
        // The switch outlives the harness's action pool.
        mSwitch.mTweenTarget.stopAllActions();
        mSwitch.removeFromParent(false);
        mParent.removeFromParent(false);
        Switch::styles().clear();
        ToggleButton::styles().clear();
        PushButton::styles().clear();
        Label::styles().clear();
        Image::styles().clear();
        destroyThemeRegistry();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    // A mouse comes over the switch before it presses (the hover change
    // of a press out of nowhere would refresh the pressed look away).
    void pressAt(float x, float y)
    {
        mpHarness->hover(x, y);
        mpHarness->step();
        mpHarness->press(x, y);
        mpHarness->step();
    }

    void tap(float x, float y)
    {
        mpHarness->press(x, y);
        mpHarness->step();
        mpHarness->release(x, y);
        mpHarness->step();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Theme* mpTheme = nullptr;
    SwitchStyleStates* mpStyle = nullptr;
    Kiv::Composite::LayoutNode mParent;
    Switch mSwitch;
};

TEST_F(SwitchTest, ConstructionLookAndMeasure)
{
    EXPECT_EQ(mSwitch.defaultStyleId(), 0x93e05f71u);
    EXPECT_EQ(mSwitch.getLayoutFlags(), 0x1800);
    EXPECT_EQ(mSwitch.thumbPosition(), 0.0f);
    EXPECT_EQ(mSwitch.mOnLabel.getLayoutFlags(), 0x1800);
    EXPECT_TRUE(mSwitch.mLabelView.hasOwnPass());
    ASSERT_NE(mSwitch.currentSwitchStyle(), nullptr);
    // The texts of the look: "ON" shown, the empty off text hidden.
    EXPECT_EQ(mSwitch.mOnLabel.layout().getText().str(), "ON");
    EXPECT_TRUE(mSwitch.mOnLabel.isVisible());
    EXPECT_FALSE(mSwitch.mOffLabel.isVisible());
    // The text view follows the switch's size.
    EXPECT_EQ(mSwitch.mLabelView.mWidth, 100.0f);
    EXPECT_EQ(mSwitch.mLabelView.mHeight, 40.0f);

    // The track picture (16 x 16) against the hint.
    EXPECT_EQ(mSwitch.sizeHint().mWidth, 16u);
    for (SwitchStyle& state : mpStyle->mStates) {
        state.mHintWidth = 80;
        state.mHintHeight = 8;
    }
    EXPECT_EQ(mSwitch.sizeHint().mWidth, 80u);
    EXPECT_EQ(mSwitch.sizeHint().mHeight, 16u);

    // Track then thumb, at the off end.
    std::vector<CompositeVertex> vertices(60);
    VertexWriter writer{vertices.data(), 0, 60};
    mSwitch.emitVertices(writer);
    ASSERT_EQ(writer.mWritten, 12u);
    EXPECT_EQ(vertices[0].mX, 20.0f);
    EXPECT_EQ(vertices[4].mX, 120.0f);
    EXPECT_EQ(vertices[6].mX, 20.0f);
    EXPECT_EQ(vertices[10].mX, 60.0f);
    EXPECT_EQ(vertices[10].mY, 70.0f);
    Kiv::Rasterizer::Texture* textures[8] = {};
    EXPECT_EQ(mSwitch.getTextures(textures), 1u);

    // Faded, the parts darken with their alpha: the composite pass blends
    // premultiplied colour.
    EXPECT_EQ(vertices[0].mRed, 255u);
    mSwitch.setAlpha(128);
    mSwitch.invalidateWorldTransform();
    VertexWriter faded{vertices.data(), 0, 60};
    mSwitch.emitVertices(faded);
    ASSERT_EQ(faded.mWritten, 12u);
    for (uint32_t i : {0u, 6u}) {
        EXPECT_EQ(vertices[i].mAlpha, 128u) << i;
        EXPECT_EQ(vertices[i].mRed, 128u) << i;
        EXPECT_EQ(vertices[i].mGreen, 128u) << i;
        EXPECT_EQ(vertices[i].mBlue, 128u) << i;
    }
}

TEST_F(SwitchTest, ATapAnywhereTogglesAndTheThumbSlidesWithTheLooksEasing)
{
    // Off the thumb, near the right end.
    tap(110, 50);
    EXPECT_TRUE(mSwitch.isToggled());
    EXPECT_EQ(mpHarness->lines().size(), 2u) << "a change is announced twice";
    // The slide runs from the press's frame on, eased, over 0.1 s; the
    // thumb's rectangle follows at the next update.
    std::vector<float> positions{mSwitch.thumbPosition()};
    std::vector<float> thumbX;
    for (int frame = 0; frame < 7; ++frame) {
        mpHarness->step();
        positions.push_back(mSwitch.thumbPosition());
        thumbX.push_back(mSwitch.mThumbRect.mX);
    }
    for (size_t k = 0; k < positions.size(); ++k) {
        const float t = std::min(float(k + 1) * kFrame, kSlideSeconds);
        EXPECT_NEAR(positions[k], easeInQuad(t, 0.0f, 1.0f, kSlideSeconds), 1e-4f) << "frame " << k;
    }
    for (size_t k = 0; k < thumbX.size(); ++k)
        EXPECT_NEAR(thumbX[k], 20.0f + 60.0f * positions[k], 1e-3f) << "frame " << k;
    EXPECT_EQ(positions.back(), 1.0f);

    // A tap near the left end turns it off again and slides back.
    mpHarness->clearLines();
    tap(25, 50);
    EXPECT_FALSE(mSwitch.isToggled());
    EXPECT_EQ(mpHarness->lines().size(), 2u);
    mpHarness->step(7);
    EXPECT_EQ(mSwitch.thumbPosition(), 0.0f);
    EXPECT_EQ(mSwitch.mThumbRect.mX, 20.0f);
}

TEST_F(SwitchTest, PressingOffTheThumbAndMovingDoesNotDrag)
{
    mpHarness->press(110, 50);
    mpHarness->step();
    EXPECT_NE(mSwitch.getState(), kStateDown) << "the press missed the thumb";
    mpHarness->hover(80, 50);
    mpHarness->step();
    mpHarness->hover(70, 50);
    mpHarness->step();
    EXPECT_EQ(mSwitch.mbDragging, 0);
    EXPECT_EQ(mSwitch.thumbPosition(), 0.0f);
    // The release inside is then a tap.
    mpHarness->release(70, 50);
    mpHarness->step();
    EXPECT_TRUE(mSwitch.isToggled());
}

TEST_F(SwitchTest, DragsSnapToTheNearerEnd)
{
    // On the thumb (20..60), past the middle, released outside: on.
    pressAt(30, 50);
    EXPECT_EQ(mSwitch.getState(), kStateDown);
    mpHarness->hover(100, 50);
    mpHarness->step();
    EXPECT_EQ(mSwitch.mbDragging, 1);
    EXPECT_NEAR(mSwitch.thumbPosition(), 0.8f, 1e-6f);
    mpHarness->hover(200, 50);
    mpHarness->step();
    EXPECT_EQ(mSwitch.thumbPosition(), 1.0f);
    mpHarness->release(200, 50);
    mpHarness->step();
    EXPECT_TRUE(mSwitch.isToggled());
    EXPECT_EQ(mpHarness->lines().size(), 2u);
    EXPECT_EQ(Kiv::Composite::getPointerOfNode(&mSwitch), nullptr);
    EXPECT_EQ(mSwitch.mbDragging, 0);
    mpHarness->step(7);
    EXPECT_EQ(mSwitch.thumbPosition(), 1.0f);

    // Dragged back to exactly the middle (x = 70): the state stays.
    mpHarness->clearLines();
    pressAt(100, 50); // the thumb is at 80..120
    EXPECT_EQ(mSwitch.getState(), kStateDown);
    mpHarness->hover(70, 50);
    mpHarness->step();
    EXPECT_EQ(mSwitch.thumbPosition(), 0.5f);
    mpHarness->release(70, 50);
    mpHarness->step();
    EXPECT_TRUE(mSwitch.isToggled());
    EXPECT_TRUE(mpHarness->lines().empty());
    mpHarness->step(7);
    EXPECT_EQ(mSwitch.thumbPosition(), 1.0f) << "slid back to its own end";

    // A drag below the middle released inside turns it off.
    pressAt(100, 50);
    mpHarness->hover(40, 50);
    mpHarness->step();
    mpHarness->release(40, 50);
    mpHarness->step();
    EXPECT_FALSE(mSwitch.isToggled());
}

// A drag that ended on the switch's own side once left it looking pressed,
// and a press released outside without a drag left the pointer captured,
// so every later mouse event went to the switch.
TEST_F(SwitchTest, EveryReleaseFreesThePointerAndEndsThePressedLook)
{
    pressAt(30, 50);
    ASSERT_EQ(mSwitch.getState(), kStateDown);
    mpHarness->hover(40, 50);
    mpHarness->step();
    mpHarness->release(40, 50);
    mpHarness->step();
    EXPECT_FALSE(mSwitch.isToggled());
    EXPECT_NE(mSwitch.getState(), kStateDown);
    EXPECT_EQ(mSwitch.getState(), kStateUp) << "hovered and off";

    Kiv::Composite::LayoutNode other;
    other.setFlag(Kiv::Composite::kNodeHittable, true);
    other.setPosition({150, 30});
    other.setSize(50, 50);
    mpHarness->add(other);
    mpHarness->record(other, "other", {EVENT_MOUSE_LEFT_TRIGGERED});
    pressAt(30, 50);
    mpHarness->release(140, 100); // outside, no drag
    mpHarness->step();
    EXPECT_EQ(Kiv::Composite::getPointerOfNode(&mSwitch), nullptr);
    EXPECT_NE(mSwitch.getState(), kStateDown);
    EXPECT_FALSE(mSwitch.isToggled());
    EXPECT_TRUE(mpHarness->lines().empty());
    mpHarness->press(170, 50);
    mpHarness->step();
    ASSERT_EQ(mpHarness->lines().size(), 1u) << "the next press reaches the node under it";
    mpHarness->release(170, 50);
    mpHarness->step();

    // The root frees a mouse's slot at its release anyway; the switch's own
    // release, sent as the root would send it, must free it too.
    pressAt(30, 50);
    const void* pointer = Kiv::Composite::getPointerOfNode(&mSwitch);
    ASSERT_NE(pointer, nullptr);
    Kiv::Composite::PointerEvent release(EVENT_MOUSE_LEFT_RELEASED, Kiv::Composite::kPointerMouse, false, false,
                                         false, pointer, false, 140, 100, 0, 0, false, false);
    mSwitch.sendEvent(release, false);
    EXPECT_EQ(Kiv::Composite::getPointerOfNode(&mSwitch), nullptr);
    EXPECT_NE(mSwitch.getState(), kStateDown);
    EXPECT_FALSE(mSwitch.isToggled());
    EXPECT_NE(mpHarness->lines()[0].find("other"), std::string::npos);
    mpHarness->release(170, 50);
    mpHarness->step();
    other.removeFromParent(false);
}

TEST_F(SwitchTest, ThumbTravelAndPaddings)
{
    mSwitch.setToggled(true, false);
    mpHarness->step();
    EXPECT_EQ(mSwitch.mThumbRect.mX - mSwitch.mTrackRect.mX, 60.0f) << "w - h with zero padding";
    EXPECT_EQ(mSwitch.mThumbRect.mWidth, 40.0f);
    EXPECT_EQ(mSwitch.mThumbRect.mHeight, 40.0f);

    for (SwitchStyle& state : mpStyle->mStates) {
        state.mTrackPadding = 2;
        state.mTrackPaddingLeft = 5;
    }
    mpHarness->step();
    // Track (25, 32) 93 x 36; the thumb 60 - 7 further.
    EXPECT_EQ(mSwitch.mTrackRect.mX, 25.0f);
    EXPECT_EQ(mSwitch.mTrackRect.mY, 32.0f);
    EXPECT_EQ(mSwitch.mTrackRect.mWidth, 93.0f);
    EXPECT_EQ(mSwitch.mTrackRect.mHeight, 36.0f);
    EXPECT_EQ(mSwitch.mThumbRect.mX, 25.0f + 53.0f);
    // The on text sits centred left of the thumb: its x is the offset less
    // half of w - h less half its width.
    const float onWidth = mSwitch.mOnLabel.getSize().x;
    EXPECT_NEAR(mSwitch.mOnLabel.mPosition.x, 53.0f - 30.0f - onWidth * 0.5f, 1e-4f);
    EXPECT_NEAR(mSwitch.mOnLabel.mPosition.y, 10.0f, 1e-4f);
    EXPECT_NEAR(mSwitch.mOffLabel.mPosition.x, 53.0f + 40.0f + 30.0f - mSwitch.mOffLabel.getSize().x * 0.5f, 1e-4f);

    // Without both pictures nothing is laid out or drawn.
    for (SwitchStyle& state : mpStyle->mStates)
        state.mThumb.reset();
    mSwitch.setToggled(false, false);
    mpHarness->step();
    EXPECT_EQ(mSwitch.mThumbRect.mX, 25.0f + 53.0f);
    std::vector<CompositeVertex> vertices(60);
    VertexWriter writer{vertices.data(), 0, 60};
    mSwitch.emitVertices(writer);
    EXPECT_EQ(writer.mWritten, 0u);
}

TEST_F(SwitchTest, TheSameValueTwiceSendsNothingAndAChangeSendsTwoEvents)
{
    mSwitch.setToggled(false, false);
    EXPECT_TRUE(mpHarness->lines().empty());
    mSwitch.setToggled(true, false);
    const std::string line = "frame " + std::to_string(mpHarness->frame()) +
                             " parent UI::EVENT_SELECT_ITEM value=0 data=1 handled=1";
    EXPECT_EQ(mpHarness->lines(), (std::vector<std::string>{line, line}));
    EXPECT_EQ(mSwitch.thumbPosition(), 1.0f) << "set without a slide";
    mpHarness->clearLines();
    mSwitch.setToggled(true, true);
    EXPECT_TRUE(mpHarness->lines().empty());
}

TEST_F(SwitchTest, VisualStateTable)
{
    struct Case {
        bool mToggled, mEnabled, mFocused;
        uint8_t mState;
    };
    const Case cases[] = {
        {false, true, false, kStateFocused},      // "HOVER" while not focused
        {false, true, true, kStateUp},
        {false, false, false, kStateDisabled},
        {false, false, true, kStateDisabled},
        {true, true, false, kStateSelectedFocused}, // "SELECTED_HOVER"
        {true, true, true, kStateSelectedUp},
        {true, false, false, kStateSelectedDisabled},
        {true, false, true, kStateSelectedDisabled},
    };
    Kiv::Composite::LayoutNode elsewhere;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "toggled " << c.mToggled << " enabled " << c.mEnabled << " focused "
                                        << c.mFocused);
        mSwitch.setEnabled(true);
        mSwitch.setToggled(c.mToggled, false);
        if (c.mFocused)
            Kiv::Composite::setHoverNode(&mSwitch, Kiv::Composite::kPointerFocusClick);
        else
            Kiv::Composite::setHoverNode(&elsewhere, Kiv::Composite::kPointerFocusClick);
        mSwitch.setEnabled(c.mEnabled);
        mSwitch.refreshVisualState(0);
        EXPECT_EQ(mSwitch.getState(), c.mState);
    }
    Kiv::Composite::forgetHoverNode(&elsewhere);
}

// Sizes that are no numbers or at the ends of the float range: the update
// and the drawing neither crash nor write vertices that are not finite.
TEST_F(SwitchTest, BadSizesDrawFiniteVertices)
{
    const float huge = std::numeric_limits<float>::max();
    const float sizes[][2] = {{std::nanf(""), 40}, {100, std::nanf("")}, {huge, huge}, {-100, 40}, {0, 0}, {10, 40}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        mSwitch.setSize(size[0], size[1]);
        mSwitch.setToggled(!mSwitch.isToggled(), false);
        mpHarness->step();
        std::vector<CompositeVertex> vertices(60);
        VertexWriter writer{vertices.data(), 0, 60};
        mSwitch.emitVertices(writer);
        for (uint32_t i = 0; i < writer.mWritten; ++i) {
            EXPECT_TRUE(std::isfinite(vertices[i].mX));
            EXPECT_TRUE(std::isfinite(vertices[i].mY));
        }
    }
}

} // namespace
