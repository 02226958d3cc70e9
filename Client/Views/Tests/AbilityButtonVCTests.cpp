// The on-screen ability button: its texts (with replicated values that are
// NaN or out of range), its round hit area, its listener calls, the
// key-binding refresh, the style's icons, glyph and flash, the tutorial
// highlight's stickiness and the charge-gained timeline on the fake clock.
#include "Client/Modules/Controls/InputActions.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/Kit/AbilityButtonStyles.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/Views/HUD/AbilityButtonVC.h"
#include "KivBase/Events/EventBus.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivComposite/Nodes/SpriteSheetNode.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/Label.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivUI/Theme.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Lines = std::vector<std::string>;

// Drives an AbilityButtonVC with display structs, style names, synthetic touches and stepped
// frames, then reads the button's child nodes directly. The two text tests call static functions
// and need no scene; the others share a fixture that puts textures, a theme registry and one
// button into a harness. A display or style goes in and comes out as node widths, colours, images
// and visibility, while touches come out as lines in a recording listener. A new display takes
// effect at once, but touches and animations are read after the harness has stepped.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// At most one of the two texts is filled in each row. Less than one whole charge gives a
// countdown, or a percentage when there is no recharge time; a whole charge in a slot that holds
// several gives the count. So 0.2 of 1 with 7.2 s left reads "8", while 1.5 of 2 with 2 s left
// reads "1", the fraction cut off, and no countdown.
TEST(AbilityButtonTextTest, CooldownAndChargeTextsFollowTheDisplay)
{
    struct Case {
        const char* mpWhat;
        float mCharges;
        float mMax;
        float mRecharge;
        bool mHasRecharge;
        // Takes over the countdown when the recharge has run out: 0 s of recharge with 3.4 s here
        // reads "3.4".
        float mActiveRemaining;
        float mActiveTotal;
        // Needed for the count to appear: 2 of 3 charges with this off leave both texts empty.
        bool mTraySlot;
        const char* mpCooldown;
        const char* mpCharges;
    } cases[] = {
        {"no recharge time: percent", 0.4f, 1, 0, false, 0, 0, true, "40%", ""},
        {"above 5 s: rounded up", 0.2f, 1, 7.2f, true, 0, 0, true, "8", ""},
        {"4.96 s: one decimal", 0.2f, 1, 4.96f, true, 0, 0, true, "5.0", ""},
        {"exactly 5 s: one decimal", 0.2f, 1, 5.0f, true, 0, 0, true, "5.0", ""},
        {"nothing left", 0.2f, 1, 0.0f, true, 0, 0, true, "0", ""},
        {"second timer while no recharge runs", 0.0f, 1, 0.0f, true, 3.4f, 8.0f, true, "3.4", ""},
        {"3 of 3: count, no countdown", 3.0f, 3, 0.0f, true, 0, 0, true, "", "3"},
        {"1 of 2 recharging: count only", 1.5f, 2, 2.0f, true, 0, 0, true, "", "1"},
        {"a maximum of 1: no count", 1.0f, 1, 0.0f, true, 0, 0, true, "", ""},
        {"not a tray slot: no count", 2.0f, 3, 0.0f, true, 0, 0, false, "", ""},
        {"NaN recharge reads 0", 0.2f, 1, kNaN, true, 0, 0, true, "0", ""},
        {"huge recharge is clamped", 0.2f, 1, 1e30f, true, 0, 0, true, "2147483647", ""},
        {"NaN charges read 0", kNaN, 3, 0.0f, false, 0, 0, true, "0%", ""},
        {"huge charges are clamped", 1e30f, 1e31f, 0.0f, true, 0, 0, true, "", "2147483647"},
        {"NaN second timer reads 0", 0.0f, 1, 0.0f, true, kNaN, 4.0f, true, "0", ""},
    };
    for (const Case& c : cases) {
        AbilityButtonDisplay display;
        display.state = 5;
        display.charges = c.mCharges;
        display.maxCharges = c.mMax;
        display.rechargeRemaining = c.mRecharge;
        display.hasRecharge = c.mHasRecharge;
        display.activeRemaining = c.mActiveRemaining;
        display.activeTotal = c.mActiveTotal;
        display.isTraySlot = c.mTraySlot;
        EXPECT_EQ(AbilityButtonVC::cooldownText(display), c.mpCooldown) << c.mpWhat;
        EXPECT_EQ(AbilityButtonVC::chargesText(display), c.mpCharges) << c.mpWhat;
    }
}

// Converting a float outside the int range, or a NaN, with a plain cast is undefined in C++, so
// toInt() has to settle those values itself: NaN gives 0 and the rest saturate at the nearest
// limit. Values in range are cut toward zero, so -7.99 gives -7. The last row, 2147483520, is the
// largest float below 2^31 and must come through unclamped.
TEST(AbilityButtonTextTest, FloatToIntIsDefinedForEveryValue)
{
    const struct {
        float mValue;
        int32_t mInt;
    } cases[] = {
        {0.0f, 0},
        {7.99f, 7},
        {-7.99f, -7},
        {kNaN, 0},
        {std::numeric_limits<float>::infinity(), INT32_MAX},
        {-std::numeric_limits<float>::infinity(), INT32_MIN},
        {1e30f, INT32_MAX},
        {-1e30f, INT32_MIN},
        {2147483520.0f, 2147483520},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbilityButtonVC::toInt(c.mValue), c.mInt) << c.mValue;
}

// Turns each callback into one line of text, so a test can compare the kind and order of calls
// with a plain vector. Lines pile up until a test clears them.
class RecordingButtonListener : public AbilityButtonListener {
public:
    void onPressed() override { mLines.push_back("pressed"); }
    void onHeld() override { mLines.push_back("held"); }
    void onReleased() override { mLines.push_back("released"); }
    void onJoystickReleased() override { mLines.push_back("joystick released"); }
    void onJoystickCancelled() override { mLines.push_back("joystick cancelled"); }
    Lines mLines;
};

// Returns its result as well as reporting it, because the fixture calls it from a member
// initializer and needs a value to store. The error text is printed when loading fails.
bool addTextures(Kiv::Testing::UiHarness& harness)
{
    std::string error;
    const bool added = Kiv::Testing::addHudTextures(*harness.textures(), error);
    EXPECT_TRUE(added) << error;
    return added;
}

// The registry has to exist before registerTheme() fills it. A returned id of 0 counts as failure.
bool makeTheme()
{
    Kiv::UI::createThemeRegistry();
    return registerTheme() != 0;
}

// Members are built in the order they are declared, before the constructor body: harness,
// textures, theme, then the button. That way the button finds its textures and styles in place.
// Moving mButton above the two flags would construct it with neither loaded.
class AbilityButtonTest : public ::testing::Test {
protected:
    static constexpr float kX = 256.0f;
    static constexpr float kY = 128.0f;
    static constexpr float kSide = 100.0f;

    // Leaves a visible 100-unit button in the middle of the 512 x 256 scene, in state 2 with its
    // single charge full, and steps once so that layout is done before a test begins.
    AbilityButtonTest()
    {
        EXPECT_TRUE(mbTextures);
        EXPECT_TRUE(mbTheme);
        mButton.setListener(&mListener);
        mButton.setStyleName(AbilityButtonStyle::kPrimary);
        mButton.setPosition({kX, kY});
        mButton.setFixedSize({uint32_t(kSide), uint32_t(kSide)});
        mButton.setSize(kSide, kSide);
        mHarness.add(mButton);
        AbilityButtonDisplay ready;
        ready.state = 2;
        ready.charges = 1;
        ready.maxCharges = 1;
        mButton.display(ready);
        mHarness.step();
    }
    // The button is a member and not owned by the scene, so it is taken out of its parent here,
    // while the harness still exists. The registry goes afterwards, which gives the next test a
    // fresh one.
    ~AbilityButtonTest() override
    {
        mButton.removeFromParent(false);
        Kiv::UI::destroyThemeRegistry();
    }

    // Offsets are measured from the button's centre, not its corner. Phase 0 starts a touch, 1
    // continues it and 3 ends it. The step afterwards lets the button handle the event before the
    // caller checks anything.
    void touch(int phase, float dx, float dy)
    {
        mHarness.touch(&mFinger, phase, kX + dx, kY + dy);
        mHarness.step();
    }
    // Keeps the single charge full and varies the state alone, so what changes on the button comes
    // from the state.
    void show(uint32_t state)
    {
        AbilityButtonDisplay display;
        display.state = state;
        display.charges = 1;
        display.maxCharges = 1;
        mButton.display(display);
    }

    Kiv::Testing::UiHarness mHarness{512, 256};
    bool mbTextures = addTextures(mHarness);
    bool mbTheme = makeTheme();
    AbilityButtonVC mButton;
    RecordingButtonListener mListener;
    // The address serves as the touch's identity, and getPressPointer() is compared with it; the
    // value is not used.
    const int mFinger = 0;
};

TEST_F(AbilityButtonTest, TheStyleIsTheButtonsOwnAndTheChildrenAreCentred)
{
    ASSERT_NE(mButton.buttonStyle(), nullptr);
    // Dash disks exist per hero only.
    EXPECT_FALSE(mButton.hasStyle(AbilityButtonStyle::kDash));
    // Names with a hero's suffix are found where the bare dash name is not.
    EXPECT_TRUE(mButton.hasStyle("abilitybutton_solvane_dash_zev"));
    EXPECT_TRUE(mButton.hasStyle("abilitybutton_solvane_primary_yuski"));
    EXPECT_EQ(mButton.defaultStyleId(), 0xd7476fe5u);
    EXPECT_TRUE(mButton.isVisible());
    EXPECT_EQ(mButton.mpHitArea->mWidth, kSide);
    EXPECT_EQ(mButton.mpCooldownRing->mWidth, kSide);
    // The icon's size is a factor of the button's side taken from the current style, so the
    // expectation is computed from that style instead of being a fixed number.
    EXPECT_EQ(mButton.mpIcon->mWidth, kSide * mButton.buttonStyle()->mFactors[AbilityButtonStateStyle::kIcon]);
    EXPECT_EQ(mButton.mpGlyph->mAnchor.x, -0.5f);
    EXPECT_EQ(mButton.mpBackground->mAnchor.x, 0.5f);
    // State 0 hides the whole button.
    show(0);
    EXPECT_FALSE(mButton.isVisible());
}

// The root's listener counts touches that the button lets through. A press outside the circle must
// reach the root and leave the button without a press; a press inside must be consumed, so the
// counter stays at 1.
TEST_F(AbilityButtonTest, APressCountsWithinTheCircleOnly)
{
    // The listener keeps this local's address as an integer and writes through it, so the listener
    // has to be removed before the test returns.
    uint32_t passedOn = 0;
    mHarness.root().addListener(
        Kiv::UI::EVENT_TOUCH_TRIGGERED,
        C::EventHandler::function([](uint64_t stored, C::Event&, uint64_t) { ++*reinterpret_cast<uint32_t*>(stored); },
                                  uint64_t(uintptr_t(&passedOn))));
    // (36, 36) lies inside the square but 50.9 from the centre.
    touch(0, 36, 36);
    EXPECT_TRUE(mListener.mLines.empty());
    EXPECT_EQ(passedOn, 1u);
    EXPECT_EQ(mButton.getPressPointer(), nullptr);
    touch(3, 36, 36);
    // Drops whatever the release outside the circle may have recorded, so the next comparison sees
    // the new press alone.
    mListener.mLines.clear();
    // (30, 40) lies exactly on the radius of 50.
    touch(0, 30.7f, 40.9f);
    EXPECT_EQ(passedOn, 1u);
    EXPECT_EQ(mListener.mLines, (Lines{"pressed"}));
    EXPECT_EQ(mButton.getPressPointer(), &mFinger);
    // The position is cut to whole units before the circle test: 256 + 30.7 becomes 286 and 128 +
    // 40.9 becomes 168, an offset of (30, 40). Uncut, the distance would be about 51.1 and the
    // press would miss.
    EXPECT_EQ(mButton.getPressPosition().x, kX + 30.0f);
    EXPECT_EQ(mButton.getPressPosition().y, kY + 40.0f);
    touch(1, 30, 40);
    EXPECT_EQ(mListener.mLines.back(), "held");
    touch(3, 30, 40);
    EXPECT_EQ(mListener.mLines.back(), "released");
    EXPECT_EQ(mButton.getPressPointer(), nullptr);
    mHarness.root().removeListeners(Kiv::UI::EVENT_TOUCH_TRIGGERED);
}

TEST_F(AbilityButtonTest, TheHitAreaCanBeSwitchedOffAndTinted)
{
    // With the area off, even a press on the exact centre gives no call.
    mButton.setHitAreaInteractive(false);
    touch(0, 0, 0);
    EXPECT_TRUE(mListener.mLines.empty());
    touch(3, 0, 0);
    mButton.setHitAreaInteractive(true);
    mButton.setHitAreaTint(100);
    // The one tint value is repeated in all four bytes: 100 is 0x64, hence 0x64646464.
    EXPECT_EQ(mButton.mpHitArea->mColor, 0x64646464u);
}

// The change is published with an action id and the button compares it with its glyph's intent. Id
// 8 against intent 7 leaves the counter at 0, id 7 raises it to 1.
TEST_F(AbilityButtonTest, AKeyBindingChangeRefreshesOnlyTheGlyphOfItsAction)
{
    mButton.mpGlyph->setIntent(7);
    InputMap::publishKeyMapChange(8);
    EXPECT_EQ(mButton.getGlyphRefreshes(), 0u);
    InputMap::publishKeyMapChange(7);
    EXPECT_EQ(mButton.getGlyphRefreshes(), 1u);
}

// The first name is the ready icon, used in state 2; the second serves states 4, 5 and 7. State 2
// comes again at the end to prove that the ready icon returns. The flash has to follow each
// change, or it would flash with the shape of the previous icon.
TEST_F(AbilityButtonTest, TheReadyStateShowsTheReadyIconAndTheFlashCopiesIt)
{
    mButton.setIcons("build://HudImages.atlas", "pulseGlow", "WhiteCircle_92x92");
    for (uint32_t state : {2u, 4u, 5u, 7u, 2u}) {
        show(state);
        const char* expected = state == 2 ? "pulseGlow" : "WhiteCircle_92x92";
        EXPECT_EQ(mButton.mpIcon->mImageName, expected) << state;
        EXPECT_EQ(mButton.mpFlash->mpImage->mImageName, expected) << state;
        EXPECT_EQ(mButton.mpFlash->mpImage->shaderId(), 5u);
        EXPECT_EQ(mButton.mpFlash->mpImage->effectStrength(), 255u);
        EXPECT_EQ(mButton.mpFlash->mpImage->getColor(), 0xffffffffu);
    }
}

TEST_F(AbilityButtonTest, TheGlyphTakesTheStylesKeyAndButtonUnlessAnActionNamesThem)
{
    // This is the registry's own record, so the edits below change what the button reads on its
    // next state. They do not outlast the test, since the fixture destroys the registry.
    auto* record = AbilityButtonStyle::Styles::of(mButton.mpStyle);
    ASSERT_NE(record, nullptr);
    AbilityButtonStateStyle& ready = record->mData.mStates[2];
    AbilityButtonStateStyle& charging = record->mData.mStates[5];
    ready.mActionId = 0;
    ready.mGlyphKey = 5;
    ready.mGlyphButton = 3;
    charging.mActionId = 9;
    charging.mGlyphKey = AbilityButtonStateStyle::kNoKey;
    charging.mGlyphButton = AbilityButtonStateStyle::kNoButton;
    // The fixture already left the button in state 2. Going through 4 makes it enter state 2 again
    // with the edited values.
    show(4);
    show(2);
    EXPECT_EQ(mButton.mpGlyph->mKeyboardKey, 5);
    EXPECT_EQ(mButton.mpGlyph->mGamepadButton, 3u);
    show(5);
    // State 5 names an action but no key or button of its own, so the values from state 2 stay on
    // the glyph and only the intent is new.
    EXPECT_EQ(mButton.mpGlyph->mKeyboardKey, 5);
    EXPECT_EQ(mButton.mpGlyph->mGamepadButton, 3u);
    EXPECT_EQ(mButton.mpGlyph->mIntent, 9u);
    // With no action the style's "none" values reach the prompt as its own
    // "none" (key -1, button 16), so that a later state's action supplies
    // the bound button again.
    ready.mGlyphKey = AbilityButtonStateStyle::kNoKey;
    ready.mGlyphButton = AbilityButtonStateStyle::kNoButton;
    show(2);
    EXPECT_EQ(mButton.mpGlyph->mKeyboardKey, Kiv::UI::InputDeviceButtonImage::kNoKey);
    EXPECT_EQ(mButton.mpGlyph->mGamepadButton, Kiv::UI::InputDeviceButtonImage::kNoButton);
    EXPECT_EQ(mButton.mpGlyph->mbGamepadButtonSet, 0);
    EXPECT_EQ(mButton.mpGlyph->mbKeyboardKeySet, 0);

    // The state with an action then shows the pad button bound to it.
    struct BoundButtons : Kiv::UI::InputIntentProvider {
        // Binds button 4 to intent 9 alone; other intents get 16, the prompt's "none".
        uint32_t buttonForIntent(uint32_t intent) override { return intent == 9 ? 4u : 16u; }
        uint8_t activeController() const override { return kNoController; }
        bool isKeyboardController(uint8_t) const override { return false; }
        bool usesAssignedController(uint32_t) const override { return false; }
    } bound;
    // The provider is a local object held by a static setter, so it is reset to null below before
    // the object goes away.
    Kiv::UI::InputDeviceButtonImage::setGamepadBindingProvider(&bound);
    // Clears the intent first, so that state 5 sets 9 as a new value and the bound button is
    // looked up.
    mButton.mpGlyph->setIntent(0);
    show(5);
    EXPECT_EQ(mButton.mpGlyph->mIntent, 9u);
    EXPECT_EQ(mButton.mpGlyph->mGamepadButton, 4u);
    Kiv::UI::InputDeviceButtonImage::setGamepadBindingProvider(nullptr);
}

// A hero's and a tool's disks on the button: the children's tints by
// state, the sizes the style's factors give a 100-unit button, and the
// glyph of the tool's action.
TEST_F(AbilityButtonTest, TheThemesDisksTintSizeAndLabelTheChildren)
{
    // Expected widths are for the 100-unit button, so they read as percentages: 136 is a factor of
    // 1.36. The specific tool style enlarges its icon to 125, while the general one keeps 100.
    struct Case {
        const char* mpStyle;
        float mBackground;
        float mIcon;
        int32_t mKey;
        uint32_t mAction;
    } cases[] = {
        {"abilitybutton_solvane_primary_zev", 136.0f, 100.0f, 0, InputActions::kAttack},
        {"abilitybutton_solvane_heavy_prax", 120.0f, 100.0f, 1, InputActions::kSpecial},
        {"abilitybutton_solvane_dash_jexie", 120.0f, 100.0f, 3, InputActions::kDash},
        {"abilitybutton_solvane_skill", 120.0f, 100.0f, 2, InputActions::kTool},
        {"abilitybutton_solvane_skill_flame_001", 120.0f, 125.0f, 2, InputActions::kTool},
    };
    constexpr uint32_t kDark = 0xff202020u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpStyle);
        // The same button is restyled for each row without being rebuilt, so anything left over
        // from the previous style would show up in the checks.
        mButton.setStyleName(c.mpStyle);
        ASSERT_NE(mButton.mpStyle, nullptr);
        for (uint32_t state : {2u, 4u, 5u, 7u, 2u}) {
            SCOPED_TRACE(state);
            show(state);
            mHarness.step();
            // Visual state 2 is the block DISABLED, which keeps white.
            const uint32_t tint = state == 2 ? 0xffffffffu : kDark;
            EXPECT_EQ(mButton.mpBackground->getColor(), tint);
            EXPECT_EQ(mButton.mpIcon->getColor(), tint);
            EXPECT_EQ(mButton.mpFrame->getColor(), tint);
            EXPECT_EQ(mButton.mpGlyph->getColor(), 0xffffffffu);
            EXPECT_FLOAT_EQ(mButton.mpBackground->mWidth, c.mBackground);
            EXPECT_FLOAT_EQ(mButton.mpIcon->mWidth, c.mIcon);
            EXPECT_FLOAT_EQ(mButton.mpGlyph->mWidth, 40.0f);
            EXPECT_FLOAT_EQ(mButton.mpTutorialRings->mWidth, 167.0f);
            EXPECT_EQ(mButton.mpGlyph->mKeyboardKey, c.mKey);
            EXPECT_EQ(mButton.mpGlyph->mIntent, c.mAction);
            ASSERT_NE(mButton.mpBackground->asset(), nullptr);
            // Assets are identified by the hash of their region name, so the expected name is
            // hashed the same way.
            EXPECT_EQ(mButton.mpBackground->asset()->mEntryHash,
                      Kiv::Rasterizer::ResourceManager::regionNameHash("disk_small"));
            EXPECT_EQ(mButton.mpCooldownText->mpStyle->mId, Kiv::Base::hashFnv1a("label_abilityCooldown"));
        }
    }
}

// The steps run on one button and each starts from the state the previous one left, so their order
// matters. Once the third step makes the highlight sticky, a plain hide and a plain show both
// change nothing; the sticky hide in the last step ends it and clears the flag.
TEST_F(AbilityButtonTest, ANonStickyHighlightCannotChangeAStickyOne)
{
    AbilityButtonTutorialRings& rings = *mButton.mpTutorialRings;
    struct Step {
        bool mShow;
        bool mSticky;
        bool mVisible;
        bool mStickyAfter;
    } steps[] = {
        {true, false, true, false}, {false, false, false, false}, {true, true, true, true},
        {false, false, true, true}, {true, false, true, true},    {false, true, false, false},
    };
    for (const Step& step : steps) {
        mButton.setHighlight(step.mShow, step.mSticky);
        EXPECT_EQ(rings.isVisible(), step.mVisible) << step.mShow << step.mSticky;
        EXPECT_EQ(mButton.isTutorialSticky(), step.mStickyAfter) << step.mShow << step.mSticky;
    }
}

TEST_F(AbilityButtonTest, TheHighlightLoopsFollowTheirTimelines)
{
    mButton.setHighlight(true, true);
    AbilityButtonTutorialRings& rings = *mButton.mpTutorialRings;
    struct Point {
        uint32_t mFrame; // at 60 frames a second
        float mLargeScale;
        uint8_t mSmallAlpha;
    } points[] = {
        {15, 2.0f - 1.4f * 0.5f, 128}, // 0.25 s
        {30, 0.6f, 255},               // 0.5 s
        {45, 0.6f, 255},               // 0.75 s: both wait
        {75, 0.6f, 128},               // 1.25 s: the small ring fades out
        {105, 2.0f - 1.4f * 0.5f, 128}, // 1.75 s: the loops started again
    };
    uint32_t frame = 0;
    for (const Point& point : points) {
        // Points hold absolute frames, so only the difference is stepped: from 15 to 30 takes 15
        // frames.
        mHarness.step(point.mFrame - frame);
        frame = point.mFrame;
        // The tolerances are a little over one frame of movement: 1.4 / 30 is about 0.047 in
        // scale, and 255 / 30 is 8.5 in alpha.
        EXPECT_NEAR(rings.mpLarge->mScale.x, point.mLargeScale, 0.06f) << frame;
        EXPECT_NEAR(rings.mpSmall->getAlpha(), point.mSmallAlpha, 10) << frame;
        EXPECT_EQ(rings.mpSmallGlow->getAlpha(), rings.mpSmall->getAlpha()) << frame;
    }
}

TEST_F(AbilityButtonTest, TheChargeGainedPulseFollowsItsFourTracks)
{
    AbilityButtonPulse& pulse = *mButton.mpPulse;
    mButton.playChargeGained();
    EXPECT_TRUE(pulse.isVisible());
    EXPECT_FALSE(pulse.mpGlowAmmo->isVisible());
    // The second-lowest byte, 0xc8, is the 200 that the first two points expect as green.
    EXPECT_EQ(*pulse.mpSprites->getColor(), 0xffa0c80du);
    struct Point {
        uint32_t mFrame;
        int mPrimal;
        int mGlow;
        int mFlash;
        bool mSprites;
        uint32_t mSpriteGreen;
    } points[] = {
        {3, 21, 0, 96, false, 200},    // 0.05 s
        {6, 85, 0, 191, false, 200},   // 0.1 s
        {12, 128, 64, 255, true, 185}, // 0.2 s
        {30, 14, 0, 51, false, 160},   // 0.5 s: the sprite ran its tint and hid
    };
    uint32_t frame = 0;
    for (const Point& point : points) {
        mHarness.step(point.mFrame - frame);
        frame = point.mFrame;
        // The tolerance is tighter here than one frame on the steep parts: the flash climbs from
        // 96 to 191 in three frames, about 32 each, so a timeline shifted by a frame fails.
        EXPECT_NEAR(pulse.mpGlowPrimal->getAlpha(), point.mPrimal, 12) << frame;
        EXPECT_NEAR(pulse.mpGlow->getAlpha(), point.mGlow, 12) << frame;
        EXPECT_NEAR(mButton.mpFlash->mpImage->getAlpha(), point.mFlash, 12) << frame;
        // The sprite starts later than the alphas and hides again when its tint ends, so of the
        // four points it is visible at 0.2 s alone. Its colour can still be read once hidden and
        // keeps the final 160.
        EXPECT_EQ(pulse.mpSprites->isVisible(), point.mSprites) << frame;
        EXPECT_NEAR(int(*pulse.mpSprites->getColor() >> 8 & 0xff), int(point.mSpriteGreen), 6) << frame;
    }
}

} // namespace
} // namespace Kiv::Solvane
