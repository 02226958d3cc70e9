// The touch ability tray: the button sizes and the containers' places on a
// phone and a tablet, the saved offsets it starts from and writes back when
// the edit mode ends, and the HUD's per-slot commands.
#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/StartupSettings.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/Views/HUD/AbilityTray.h"
#include "Client/Views/HUD/VirtualJoystick.h"
#include "Common/Actions/AbilitySlots.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivComposite/Image/ImageNode.h"
#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivUI/Controls/DraggableNode.h"
#include "KivUI/Theme.h"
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
using Kiv::Math::Vector2;

// Builds an AbilityTray at the bottom-right corner of a 1600 x 900 scene and checks its geometry,
// saved offsets, event-driven edit mode and per-slot commands. Device family and stored offsets
// are set first and the tray is made afterwards, since it takes both when constructed. Fake
// ability sources then feed the buttons, which pick up their readings when the harness steps.
// Settings, device family, theme registry and host hooks are state outside the tray, so they are
// put back or torn down after use.
std::vector<std::string> gTraced;
// The trace hook is a plain function pointer and cannot carry any state, so the lines go to a
// global. Each is copied into a string, and a test must clear the list before it counts lines.
void traceInto(const char* line) { gTraced.push_back(line); }

// A source with one usable ability in every slot.
class ReadySource : public AbilitySlotSource {
public:
    bool ownerAlive() override { return true; }
    uint32_t ownerSymbolHash() override { return 0; }
    // Ignores the slot hash and gives the same reading for each slot. Identity and serial never
    // change, so the buttons see one unchanging ability, fully charged at 1 of 1.
    bool read(uint32_t, AbilitySlotReading& out) override
    {
        out = {};
        out.mpIdentity = this;
        out.mSerial = 1;
        out.mCharges = 1;
        out.mMaxCharges = 1;
        return true;
    }
    int32_t gameMode() override { return -1; }
};

// A hero's kit: every slot holds an ability of the hero it is switched to,
// and the tool slot's ability differs between the two heroes.
class HeroSource : public AbilitySlotSource {
public:
    bool ownerAlive() override { return true; }
    // The symbol changes with the switch and is what the hero part of the styles follows: the
    // first one leads to names ending in "zev", the second to "prax".
    uint32_t ownerSymbolHash() override { return Kiv::Base::hashFnv1a(mbSecond ? "*Praxton*" : "*Zevrakin_Tutorial*"); }
    // Works back from the hash to the slot index by trying each slot in turn. An unknown hash
    // returns false with the reading already cleared, so no stale values are left in it.
    bool read(uint32_t slotHash, AbilitySlotReading& out) override
    {
        out = {};
        uint32_t slot = 0;
        while (slot < AbilityTray::kButtons && abilitySlotHash(slot) != slotHash)
            ++slot;
        if (slot == AbilityTray::kButtons)
            return false;
        // Each pair of hero and slot has its own address, so a hero switch changes the identity
        // even though the serial stays 1.
        out.mpIdentity = &mAbilities[mbSecond ? 1 : 0][slot];
        out.mSerial = 1;
        out.mCharges = 1;
        out.mMaxCharges = 1;
        // The tool slot alone needs a name, because its style follows the ability and not the
        // hero: "Ability_Common_002_Hook" leads to the style ending in "skill_common_002".
        if (slot == AbilityTray::kTool)
            out.mName = mbSecond ? "Ability_Flame_001_Fireball" : "Ability_Common_002_Hook";
        return true;
    }
    int32_t gameMode() override { return -1; }

    bool mbSecond = false;

private:
    // The contents are never read; the array exists to supply a distinct address for each ability.
    char mAbilities[2][AbilityTray::kButtons] = {};
};

// The settings file is declared first, so it is in place before the harness and is destroyed after
// it. The device family is captured by its initializer, before a test can change it.
class AbilityTrayTest : public ::testing::Test {
protected:
    static constexpr float kWidth = 1600.0f;
    static constexpr float kHeight = 900.0f;

    AbilityTrayTest()
    {
        std::string error;
        EXPECT_TRUE(Kiv::Testing::addHudTextures(*mHarness.textures(), error)) << error;
        Kiv::UI::createThemeRegistry();
        EXPECT_NE(registerTheme(), 0u);
    }
    // The tray goes first, while the theme registry and harness still exist. The family is
    // restored before the startup settings are loaded again, so that the reload sees the original
    // device and later tests do not inherit a tablet.
    ~AbilityTrayTest() override
    {
        mpTray.reset();
        Kiv::UI::destroyThemeRegistry();
        Kiv::Base::gDeviceInfo.mDeviceFamily = mFamily;
        StartupSettings::load(true);
    }

    // Family 2 is the tablet and 1 the phone. The settings are loaded again after the change, and
    // a test calls this before makeTray() so that the new tray is built with the matching values.
    void setTablet(bool tablet)
    {
        Kiv::Base::gDeviceInfo.mDeviceFamily = tablet ? 2u : 1u;
        StartupSettings::load(true);
    }
    // Replaces the fixture's tray and returns a reference that is valid until the next call, which
    // destroys the tray behind it. The new tray is constructed before the old one is deleted, so
    // the old one is detached from the scene first. The step lays the new tray out, so positions
    // can be read at once.
    AbilityTray& makeTray()
    {
        if (mpTray)
            mpTray->removeFromParent(false);
        mpTray = std::make_unique<AbilityTray>();
        mpTray->setPosition({kWidth, kHeight});
        mHarness.add(*mpTray);
        mHarness.step();
        return *mpTray;
    }
    // A node's world rectangle: top-left and size.
    static void rectOf(C::Node* node, Vector2& topLeft, Vector2& size)
    {
        const C::WorldTransform& world = node->getWorldTransform();
        topLeft = world.mTopLeft;
        // The node's own size is in local units, so it is multiplied by the world scale to match
        // the top-left corner, which is already in world units.
        size = {node->getSize().x * world.mScale.x, node->getSize().y * world.mScale.y};
    }

    Kiv::Testing::UserSettingsFile mSettings;
    Kiv::Testing::UiHarness mHarness{uint32_t(kWidth), uint32_t(kHeight)};
    uint32_t mFamily = Kiv::Base::gDeviceInfo.mDeviceFamily;
    std::unique_ptr<AbilityTray> mpTray;
};

TEST_F(AbilityTrayTest, ButtonsTakeTheirSizeAndPlaceOnPhoneAndTablet)
{
    // The tablet sizes are the phone's times 0.85, cut to whole units: 216 gives 183.6 and so 183,
    // 165 gives 140, and 350 gives 297.
    const struct {
        bool mTablet;
        float mBig;
        float mSmall;
        uint32_t mAim;
        float mFactor;
        float mTx;
        float mTy;
    } cases[] = {{false, 216, 165, 350, 1.0f, 0, 0}, {true, 183, 140, 297, 0.85f, 60, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mTablet ? "tablet" : "phone");
        setTablet(c.mTablet);
        AbilityTray& tray = makeTray();
        // In slot order: primary, special, tool, dash. The first and last are the big ones.
        const float sides[] = {c.mBig, c.mSmall, c.mSmall, c.mBig};
        for (uint32_t slot = 0; slot < AbilityTray::kButtons; ++slot) {
            EXPECT_EQ(tray.getButton(slot)->getView()->mWidth, sides[slot]) << slot;
            EXPECT_EQ(tray.getContainer(slot)->mWidth, sides[slot]) << slot;
        }
        for (uint32_t slot : {AbilityTray::kPrimary, AbilityTray::kSpecial}) {
            VirtualJoystickVC* aim = tray.getButton(slot)->getJoystick()->getView();
            EXPECT_EQ(aim->getContainer()->minimumSize().mWidth, c.mAim) << slot;
            EXPECT_EQ(aim->getContainer()->minimumSize().mHeight, c.mAim) << slot;
            EXPECT_EQ(aim->getRingSize(), c.mAim) << slot;
            EXPECT_EQ(aim->getMaxRadius(), 250u) << slot;
        }
        // The two hit areas differ in tint, 0x64 (100) against 0x32 (50), each repeated in four
        // bytes.
        EXPECT_EQ(tray.getButton(AbilityTray::kPrimary)->getView()->mpHitArea->mColor, 0x64646464u);
        EXPECT_EQ(tray.getButton(AbilityTray::kDash)->getView()->mpHitArea->mColor, 0x32323232u);

        // The places by the rules, in screen points (the tray's
        // bottom-right corner is its position).
        Vector2 topLeft, size;
        const float big = c.mBig;
        // On the phone this gives (1492, 900): half a button in from the right edge, on the bottom
        // edge. Special and tool are placed from the corners of primary and dash, so an error in
        // one of those moves its neighbour too.
        const Vector2 primaryBR{kWidth + c.mTx - big / 2, kHeight - c.mTy};
        // On the phone this is (1680, 632), so the container reaches 80 units past the right edge
        // of the screen.
        const Vector2 dashBR{kWidth + c.mFactor * 80 + c.mTx, kHeight - 160 - c.mTy - big / 2};
        const Vector2 specialBR{primaryBR.x - big - 50, primaryBR.y - big / 2 - 40};
        // On the phone this is (1414, 614): 266 to the left of dash's corner and 18 above it.
        const Vector2 toolBR{dashBR.x - big - 50, dashBR.y - big / 2 + 90};
        const Vector2 corners[] = {primaryBR, specialBR, toolBR, dashBR};
        for (uint32_t slot = 0; slot < AbilityTray::kButtons; ++slot) {
            rectOf(tray.getContainer(slot), topLeft, size);
            EXPECT_NEAR(topLeft.x + size.x, corners[slot].x, 0.01f) << slot;
            EXPECT_NEAR(topLeft.y + size.y, corners[slot].y, 0.01f) << slot;
        }
        // The aim sticks' cancel zones: 150 x 150, their middle-left 30 to
        // the right of the tool button's middle-right.
        Vector2 toolTopLeft, toolSize;
        // The tool button's rectangle is the reference for the zones of all three sticks,
        // including those of primary and special. With the phone's tool corner at x 1414, each
        // zone starts at x 1444.
        rectOf(tray.getButton(AbilityTray::kTool)->getView(), toolTopLeft, toolSize);
        for (uint32_t slot : {AbilityTray::kPrimary, AbilityTray::kSpecial, AbilityTray::kTool}) {
            C::ImageNode* zone = tray.getButton(slot)->getJoystick()->getView()->getCancelZone();
            rectOf(zone, topLeft, size);
            EXPECT_EQ(zone->getSize().x, 150.0f) << slot;
            EXPECT_EQ(zone->getSize().y, 150.0f) << slot;
            EXPECT_NEAR(topLeft.x, toolTopLeft.x + toolSize.x + 30.0f, 0.01f) << slot;
            EXPECT_NEAR(topLeft.y + size.y / 2, toolTopLeft.y + toolSize.y / 2, 0.01f) << slot;
        }
        EXPECT_GT(tray.getSize().x, 0.0f);
        EXPECT_GT(tray.getSize().y, 0.0f);
    }
}

// The saved offsets are read when a tray is constructed, so the second tray shows the value stored
// after the first was made. Slots with nothing saved stay at 0, which the dash check confirms.
TEST_F(AbilityTrayTest, SavedOffsetsPlaceTheButtonsAtConstruction)
{
    AbilityTray& plain = makeTray();
    for (uint32_t slot = 0; slot < AbilityTray::kButtons; ++slot) {
        EXPECT_EQ(plain.getContainer(slot)->offset().x, 0.0f) << slot;
        EXPECT_EQ(plain.getContainer(slot)->offset().y, 0.0f) << slot;
    }
    ClientSettings::setTouchControlPosition("tool", {12.5f, -40.0f});
    AbilityTray& moved = makeTray();
    EXPECT_EQ(moved.getContainer(AbilityTray::kTool)->offset().x, 12.5f);
    EXPECT_EQ(moved.getContainer(AbilityTray::kTool)->offset().y, -40.0f);
    EXPECT_EQ(moved.getContainer(AbilityTray::kDash)->offset().x, 0.0f);
}

TEST_F(AbilityTrayTest, EachButtonCoversItsContainerHiddenAndOnceShown)
{
    // The views start hidden (no owner yet) and turn visible on their first
    // state without a new layout of the tray: they must already sit in
    // their containers, moved by the saved offset.
    ClientSettings::setTouchControlPosition("tool", {12.5f, -40.0f});
    AbilityTray& tray = makeTray();
    // In slot order, with the tool's saved offset alone different from zero.
    const Vector2 offsets[] = {{0, 0}, {0, 0}, {12.5f, -40.0f}, {0, 0}};
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        for (uint32_t slot = 0; slot < AbilityTray::kButtons; ++slot) {
            AbilityButtonVC* view = tray.getButton(slot)->getView();
            EXPECT_EQ(view->isVisible(), shown) << slot;
            Vector2 boxTopLeft, boxSize, viewTopLeft, viewSize;
            rectOf(tray.getContainer(slot), boxTopLeft, boxSize);
            rectOf(view, viewTopLeft, viewSize);
            // The offset is stored in the container's local units, so it is scaled before being
            // compared with world positions.
            const Vector2 scale = tray.getContainer(slot)->getWorldTransform().mScale;
            EXPECT_NEAR(viewTopLeft.x, boxTopLeft.x + offsets[slot].x * scale.x, 0.01f) << slot;
            EXPECT_NEAR(viewTopLeft.y, boxTopLeft.y + offsets[slot].y * scale.y, 0.01f) << slot;
            EXPECT_NEAR(viewSize.x, boxSize.x, 0.01f) << slot;
            EXPECT_NEAR(viewSize.y, boxSize.y, 0.01f) << slot;
        }
        // Visibility is switched after the checks, so the first pass sees the hidden views and the
        // second the shown ones. The flag is set directly on the view, without a source or a new
        // layout request to the tray.
        for (uint32_t slot = 0; slot < AbilityTray::kButtons; ++slot) {
            C::Node* view = tray.getButton(slot)->getView();
            view->setFlag(C::kNodeVisible, true);
        }
        mHarness.step();
    }
}

TEST_F(AbilityTrayTest, LeavingTheEditModeWritesAllEightKeys)
{
    ClientSettings::setTouchControlPosition("tool", {12.5f, -40.0f});
    AbilityTray& tray = makeTray();
    // Empties the file after the tray has read its offsets, so any text found later was written by
    // the edit mode.
    ASSERT_TRUE(mSettings.write(""));
    // The same event enters and leaves the edit mode, so publishing it twice is a full round.
    const uint32_t toggle = Kiv::Base::hashFnv1a(AbilityTray::kMoveControlsEvent);
    Kiv::Base::gClientEventBus.publish(toggle);
    EXPECT_TRUE(tray.isEditMode());
    EXPECT_TRUE(tray.getContainer(0)->isDraggable());
    // Entering writes nothing; the file changes on leaving.
    EXPECT_EQ(mSettings.text(), "");
    Kiv::Base::gClientEventBus.publish(toggle);
    EXPECT_FALSE(tray.isEditMode());
    EXPECT_FALSE(tray.getContainer(3)->isDraggable());
    const std::string written = mSettings.text();
    // Four names times two axes make the eight keys. Buttons that were never moved are written
    // too, with 0.
    for (const char* name : {"primary", "special", "tool", "dash"})
        for (const char* axis : {"_x", "_y"})
            EXPECT_NE(written.find(std::string("touchControlPosition_") + name + axis), std::string::npos)
                << name << axis << "\n"
                << written;
    // The values written are the current ones: the file read afresh gives
    // them, and another round without a move writes the same file.
    ClientSettings::forgetProcessState();
    EXPECT_EQ(ClientSettings::touchControlPosition("tool"), (std::pair<float, float>{12.5f, -40.0f}));
    EXPECT_EQ(ClientSettings::touchControlPosition("dash"), (std::pair<float, float>{0.0f, 0.0f}));
    Kiv::Base::gClientEventBus.publish(toggle);
    Kiv::Base::gClientEventBus.publish(toggle);
    EXPECT_EQ(mSettings.text(), written);

    // A drag in edit mode moves the content; leaving stores it and a new
    // tray starts there.
    tray.setEditMode(true);
    // Refers into the current tray, so it must not be used after makeTray() below.
    Kiv::UI::DraggableNode& special = *tray.getContainer(AbilityTray::kSpecial);
    Vector2 topLeft;
    Vector2 size;
    rectOf(&special, topLeft, size);
    // The press lands in the middle of the container, so the drag starts on it whatever its size.
    const float x = topLeft.x + size.x / 2.0f;
    const float y = topLeft.y + size.y / 2.0f;
    mHarness.press(x, y);
    mHarness.step();
    // Six moves of (5, -4) add up to (30, -24), the point where the release happens, so the
    // release itself adds no movement.
    for (int i = 1; i <= 6; ++i) {
        mHarness.hover(x + 5.0f * float(i), y - 4.0f * float(i));
        mHarness.step();
    }
    mHarness.release(x + 30.0f, y - 24.0f);
    mHarness.step();
    // Taken as a copy, because the container it comes from is destroyed when the next tray is made
    // and the value is still compared afterwards.
    const Vector2 moved = special.offset();
    // The root scale is 1: the content follows the pointer.
    EXPECT_FLOAT_EQ(moved.x, 30.0f);
    EXPECT_FLOAT_EQ(moved.y, -24.0f);
    tray.setEditMode(false);
    EXPECT_EQ(ClientSettings::touchControlPosition("special"), (std::pair<float, float>{moved.x, moved.y}));
    AbilityTray& next = makeTray();
    EXPECT_EQ(next.getContainer(AbilityTray::kSpecial)->offset().x, moved.x);
    EXPECT_EQ(next.getContainer(AbilityTray::kSpecial)->offset().y, moved.y);
}

// Each command is sent to one slot and checked there, with a neighbouring slot checked where a
// mix-up would show. The charge-gained pulse plays for special and tool; for primary and dash the
// tray ignores it.
TEST_F(AbilityTrayTest, TheHudsCommandsReachTheRightButton)
{
    AbilityTray& tray = makeTray();
    for (uint32_t slot : {AbilityTray::kPrimary, AbilityTray::kDash}) {
        tray.playChargeGained(slot);
        EXPECT_FALSE(tray.getButton(slot)->getView()->mpPulse->isVisible()) << slot;
    }
    for (uint32_t slot : {AbilityTray::kSpecial, AbilityTray::kTool}) {
        tray.playChargeGained(slot);
        EXPECT_TRUE(tray.getButton(slot)->getView()->mpPulse->isVisible()) << slot;
    }
    // The mask's bits are not slot indexes: bits 2 and 5 (4 + 32 = 36) show primary and tool. The
    // trace test adds bit 3 for special.
    tray.setButtonsShown(uint8_t(1u << 2 | 1u << 5));
    EXPECT_TRUE(tray.getButton(AbilityTray::kPrimary)->isShown());
    EXPECT_FALSE(tray.getButton(AbilityTray::kSpecial)->isShown());
    EXPECT_TRUE(tray.getButton(AbilityTray::kTool)->isShown());
    EXPECT_FALSE(tray.getButton(AbilityTray::kDash)->isShown());

    tray.setHighlight(AbilityTray::kDash, true, true);
    EXPECT_TRUE(tray.getButton(AbilityTray::kDash)->getView()->isTutorialSticky());
    tray.setJoystickDemo(AbilityTray::kSpecial, true, false);
    EXPECT_TRUE(tray.getButton(AbilityTray::kSpecial)->getJoystick()->getView()->isDemoRunning());
    tray.setJoystickDemo(AbilityTray::kSpecial, false, false);
    // Ending the demo also leaves the joystick disabled, not merely without its animation.
    EXPECT_FALSE(tray.getButton(AbilityTray::kSpecial)->getJoystick()->isEnabled());

    ReadySource source;
    tray.setButtonsShown(0xff);
    for (uint32_t slot = 0; slot < AbilityTray::kButtons; ++slot)
        tray.getButton(slot)->setSource(&source);
    // The buttons read their source during a frame, so the step is needed before the shown state
    // can be 2.
    mHarness.step();
    EXPECT_EQ(tray.getButton(AbilityTray::kSpecial)->getShownState(), 2u);
    // Disabling a slot turns its ready state 2 into 7 on the next frame, although its source still
    // reports a full charge. The tool stays at 2, which shows that the command is kept to its
    // slot.
    tray.setSlotEnabled(AbilityTray::kSpecial, false);
    mHarness.step();
    EXPECT_EQ(tray.getButton(AbilityTray::kSpecial)->getShownState(), 7u);
    EXPECT_EQ(tray.getButton(AbilityTray::kTool)->getShownState(), 2u);
}

TEST_F(AbilityTrayTest, AHeroSwitchRestylesAllFourButtonsOnTheNextFrame)
{
    AbilityTray& tray = makeTray();
    HeroSource source;
    for (uint32_t slot = 0; slot < AbilityTray::kButtons; ++slot)
        tray.getButton(slot)->setSource(&source);
    // Styles are listed in slot order. The third entry repeats the first, so the buttons must also
    // return to a hero and abilities they have shown before.
    const struct {
        bool mbSecond;
        const char* mpStyles[AbilityTray::kButtons];
    } heroes[] = {
        {false,
         {"abilitybutton_solvane_primary_zev", "abilitybutton_solvane_heavy_zev",
          "abilitybutton_solvane_skill_common_002", "abilitybutton_solvane_dash_zev"}},
        {true,
         {"abilitybutton_solvane_primary_prax", "abilitybutton_solvane_heavy_prax",
          "abilitybutton_solvane_skill_flame_001", "abilitybutton_solvane_dash_prax"}},
        {false,
         {"abilitybutton_solvane_primary_zev", "abilitybutton_solvane_heavy_zev",
          "abilitybutton_solvane_skill_common_002", "abilitybutton_solvane_dash_zev"}},
    };
    for (const auto& hero : heroes) {
        // The tray is not told about the switch. A single step has to be enough for the four
        // buttons to notice the new symbol and identities.
        source.mbSecond = hero.mbSecond;
        mHarness.step();
        for (uint32_t slot = 0; slot < AbilityTray::kButtons; ++slot)
            EXPECT_EQ(tray.getButton(slot)->getView()->mStyleId, Kiv::Base::hashFnv1a(hero.mpStyles[slot]))
                << hero.mbSecond << " slot " << slot;
    }
    // The source is a local and goes away before the fixture's tray, so the buttons are detached
    // from it.
    for (uint32_t slot = 0; slot < AbilityTray::kButtons; ++slot)
        tray.getButton(slot)->setSource(nullptr);
}

// Of the four traceShown() calls two give a line: the first with the hook set, and the one after
// the changes.
TEST_F(AbilityTrayTest, TheTraceGetsALineWhenWhatTheButtonsShowChanges)
{
    AbilityTray& tray = makeTray();
    ReadySource source;
    tray.setButtonsShown(0xff);
    for (uint32_t slot = 0; slot < AbilityTray::kButtons; ++slot)
        tray.getButton(slot)->setSource(&source);
    mHarness.step();
    // Without a host trace nothing is formatted or kept.
    gTraced.clear();
    // Had this call remembered the state, the first call with the hook would find nothing new and
    // its line would be missing below.
    tray.traceShown();
    // Hooks are global, so a copy is kept and put back before the final check. The changed set
    // starts from that copy and replaces the trace entry alone.
    const HostHooks saved = getHostHooks();
    HostHooks hooks = saved;
    hooks.mpTrace = &traceInto;
    setHostHooks(hooks);
    tray.traceShown();
    // Nothing has changed since the call above, so this one must not add a line.
    tray.traceShown();
    tray.setSlotEnabled(AbilityTray::kTool, false);
    // 4 + 8 + 32 leaves dash out, which the trace prints as "-". Both changes happen before one
    // call, so they share a line.
    tray.setButtonsShown(uint8_t(1u << 2 | 1u << 3 | 1u << 5));
    mHarness.step();
    tray.traceShown();
    setHostHooks(saved);
    EXPECT_EQ(gTraced, (std::vector<std::string>{
                           R"(tray primary 2 "" "" special 2 "" "" tool 2 "" "" dash 2 "" "")",
                           R"(tray primary 2 "" "" special 2 "" "" tool 7 "" "" dash -)"}));
}

} // namespace
} // namespace Kiv::Solvane
