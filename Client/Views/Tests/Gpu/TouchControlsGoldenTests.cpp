// The touch controls drawn on a UI harness root through the quad renderer on
// the Metal stand-in and read back, against goldens, 512 x 256 each: four
// thumb sticks (at rest, dragged to the radius with the ring turned, over
// the lit cancel zone, in the demonstration's tint), the ability button in
// its states with its countdown, charge count and pad glyph, and the
// phone's tray of four buttons at half size. The images come from the
// shipped HUD, tutorial and menu atlases; the labels use DejaVu Sans at the
// shipped sizes of the fonts the theme gives them; the pad glyphs come from the prompt fixture's controller atlas.
#include "Client/App/StartupSettings.h"
#include "Client/UI/Kit/AbilityButtonStyles.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/Views/HUD/AbilityButtonMC.h"
#include "Client/Views/HUD/AbilityButtonVC.h"
#include "Client/Views/HUD/AbilityTray.h"
#include "Client/Views/HUD/VirtualJoystick.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Image/ImageNode.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "Libraries/KivComposite/Tests/TextFixture.h"
#include "Testing/PromptFixtures.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

constexpr const char* kRegularFont = "build://UI/ThemeSolvane/Fonts2/QuasimodaP1.font";
constexpr const char* kChargeFont = "build://UI/ThemeSolvane/Fonts2/UppercutH3.font";
constexpr const char* kCooldownFont = "build://UI/ThemeSolvane/Fonts2/QuasimodaB4.font";
constexpr int kBegan = 0;
constexpr int kMoved = 1;

class TouchControlsGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(28, kRegularFont), Kiv::Composite::kNoFontSet);
        // The theme's charge and cooldown labels, at their shipped sizes.
        ASSERT_NE(sansSet(44, kChargeFont), Kiv::Composite::kNoFontSet);
        ASSERT_NE(sansSet(22, kCooldownFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 256, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::Testing::addPromptAtlases(*mpHarness->textures());
        std::string error;
        ASSERT_TRUE(Kiv::Testing::addHudTextures(*mpHarness->textures(), error)) << error;
        Kiv::UI::createThemeRegistry();
        ASSERT_NE(registerTheme(), 0u);
    }
    void TearDown() override
    {
        mpTray.reset();
        for (AbilityButtonVC* button : mButtons) {
            button->removeFromParent(false);
            delete button;
        }
        mButtons.clear();
        // A stick's node is its owner's to free.
        for (auto& stick : mSticks) {
            VirtualJoystickVC* view = stick->getView();
            view->removeFromParent(false);
            delete view;
        }
        mSticks.clear();
        mpHarness.reset();
        Kiv::UI::destroyThemeRegistry();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }
    std::string match(const char* name)
    {
        mpHarness->step(2);
        return mpHarness->matchSnapshot(name);
    }

    Kiv::Testing::UserSettingsFile mSettings;
    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::vector<std::unique_ptr<VirtualJoystick>> mSticks;
    std::vector<AbilityButtonVC*> mButtons;
    std::unique_ptr<AbilityTray> mpTray;
};

TEST_F(TouchControlsGoldenTest, FourSticks)
{
    // Each stick in a column of 128 x 256: ring 100, radius 40.
    for (uint32_t column = 0; column < 4; ++column) {
        auto stick = std::make_unique<VirtualJoystick>();
        VirtualJoystickVC* view = stick->getView();
        view->setSize(100, 40);
        view->setPosition({128.0f * float(column), 0.0f});
        static_cast<C::LayoutNode*>(view)->setSize(128.0f, 256.0f);
        stick->setVisibleAtRest(true);
        mpHarness->add(*view);
        stick->setEnabled(true);
        mSticks.push_back(std::move(stick));
    }
    mpHarness->step();
    // Dragged down and to the right past the radius.
    static const int dragging = 0;
    mpHarness->touch(&dragging, kBegan, 192.0f, 128.0f);
    mpHarness->step();
    mpHarness->touch(&dragging, kMoved, 262.0f, 163.0f);
    mpHarness->step(3);
    // Dragged onto a small cancel zone at the column's top-left.
    VirtualJoystickVC* cancelling = mSticks[2]->getView();
    cancelling->getCancelZone()->setSize(48.0f, 48.0f);
    cancelling->setCancelZoneEnabled(true);
    static const int cancel = 1;
    mpHarness->touch(&cancel, kBegan, 320.0f, 128.0f);
    mpHarness->step();
    mpHarness->touch(&cancel, kMoved, 300.0f, 60.0f);
    mpHarness->step();
    mpHarness->touch(&cancel, kMoved, 280.0f, 24.0f);
    mpHarness->step();
    // The swipe demonstration a little way in, knob and ring tinted.
    mSticks[3]->getView()->showDemo(true, true);
    mpHarness->step(6);
    EXPECT_EQ(match("hud/joystick"), "");
}

AbilityButtonDisplay displayOf(uint32_t state, float charges, float maxCharges, float recharge)
{
    AbilityButtonDisplay display;
    display.state = state;
    display.charges = charges;
    display.maxCharges = maxCharges;
    display.chargeFraction = charges - float(int(charges));
    display.rechargeRemaining = recharge;
    display.hasRecharge = recharge > 0.0f;
    display.isTraySlot = true;
    return display;
}

TEST_F(TouchControlsGoldenTest, TheButtonInItsStates)
{
    ASSERT_TRUE(mpHarness->connectPad(1));
    const struct {
        const char* mpStyle;
        AbilityButtonDisplay mDisplay;
        bool mbGlyph;
    } buttons[] = {
        {AbilityButtonStyle::kPrimary, displayOf(2, 1.0f, 1.0f, 0.0f), false},
        {AbilityButtonStyle::kHeavy, displayOf(4, 1.0f, 1.0f, 0.0f), false},
        {AbilityButtonStyle::kSkill, displayOf(5, 0.25f, 1.0f, 3.4f), false},
        {AbilityButtonStyle::kDash, displayOf(7, 0.0f, 1.0f, 0.0f), false},
        {AbilityButtonStyle::kPrimary, displayOf(2, 3.0f, 3.0f, 0.0f), true},
    };
    float x = 52.0f;
    for (const auto& entry : buttons) {
        auto* button = new AbilityButtonVC();
        button->setStyleName(entry.mpStyle);
        button->setPosition({x, 128.0f});
        button->setFixedSize({80, 80});
        button->setSize(80.0f, 80.0f);
        button->setShowGlyph(entry.mbGlyph);
        mpHarness->add(*button);
        button->display(entry.mDisplay);
        mButtons.push_back(button);
        x += 102.0f;
    }
    mpHarness->step();
    mButtons.back()->mpGlyph->setGamepadButton(Kiv::Input::GAMEPAD_BUTTON_BOTTOM);
    mButtons.back()->mpGlyph->refreshState();
    EXPECT_EQ(match("hud/ability-button"), "");
}

// One ability per slot, read as the caller sets it.
class FixedSource : public AbilitySlotSource {
public:
    FixedSource(uint32_t status, float charges, float maxCharges, float recharge, int32_t mode)
        : mStatus(status), mCharges(charges), mMax(maxCharges), mRecharge(recharge), mMode(mode)
    {
    }
    bool ownerAlive() override { return true; }
    uint32_t ownerSymbolHash() override { return 0; }
    bool read(uint32_t, AbilitySlotReading& out) override
    {
        out = {};
        out.mpIdentity = this;
        out.mSerial = 1;
        out.mStatus = mStatus;
        out.mCharges = mCharges;
        out.mMaxCharges = mMax;
        out.mRechargeTime = mRecharge;
        return true;
    }
    int32_t gameMode() override { return mMode; }

private:
    uint32_t mStatus;
    float mCharges;
    float mMax;
    float mRecharge;
    int32_t mMode;
};

TEST_F(TouchControlsGoldenTest, ThePhoneTray)
{
    Kiv::Base::gDeviceInfo.mDeviceFamily = 1u;
    StartupSettings::load(true);
    ASSERT_TRUE(mpHarness->connectPad(1));
    // Primary ready with two charges, special charging, tool unavailable,
    // dash in use with the pad glyph (game mode 1 shows it).
    FixedSource sources[] = {
        {0x0, 2.0f, 2.0f, 4.0f, -1},
        {0x4, 0.4f, 1.0f, 6.0f, -1},
        {0x8, 1.0f, 1.0f, 0.0f, -1},
        {0x2, 1.0f, 1.0f, 0.0f, 1},
    };
    C::Node holder;
    holder.setScale({0.5f, 0.5f});
    mpHarness->add(holder);
    mpTray = std::make_unique<AbilityTray>();
    // Its corner inside the picture by the room the dash button (which
    // reaches past the tray's right edge) and the charge count under the
    // primary button take.
    mpTray->setPosition({924.0f, 460.0f});
    holder.addChild(mpTray.get(), false);
    for (uint32_t index = 0; index < AbilityTray::kButtons; ++index)
        mpTray->getButton(index)->setSource(&sources[index]);
    mpHarness->step();
    AbilityButtonVC* dash = mpTray->getButton(AbilityTray::kDash)->getView();
    dash->mpGlyph->setGamepadButton(Kiv::Input::GAMEPAD_BUTTON_RIGHT);
    dash->mpGlyph->refreshState();
    const uint32_t states[] = {2, 5, 7, 4};
    for (uint32_t index = 0; index < AbilityTray::kButtons; ++index)
        EXPECT_EQ(mpTray->getButton(index)->getShownState(), states[index]) << index;
    EXPECT_EQ(match("hud/ability-tray"), "");
    for (uint32_t index = 0; index < AbilityTray::kButtons; ++index)
        mpTray->getButton(index)->setSource(nullptr);
    mpTray->removeFromParent(false);
    holder.removeFromParent(false);
}

} // namespace
} // namespace Kiv::Solvane
