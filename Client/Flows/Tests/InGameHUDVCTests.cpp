// The in-game HUD node: its construction and layout build, the forwarders,
// the element mask and its refresh, the control-mode choice, the dialogue
// caption's speaker tags and the shortcut buttons, read back through a
// recording listener and the widgets' own records.
#include "Client/App/HostHooks.h"
#include "Client/Flows/InGame/InGameHUDVC.h"
#include "Client/Flows/InGame/SpeakerTags.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivBase/DataMgr/FileRead.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingBackend.h"
#include "Testing/ShippedData.h"
#include "Testing/TextureFileLoader.h"
#include "Testing/StringsWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::WString;
using Facts = InGameHUDVC::InputFacts;
using Kiv::Gameplay::CActor;

// Turns the text into a std::string that gtest can compare and print. The copy is made inside the
// return expression, so the result does not depend on the string that str() hands out.
std::string utf8(const WString& text) { return text.str().c_str(); }

// Every call the node makes on its owner, by name, with availability
// answers the test sets.
class RecordingListener : public InGameHUDVC::Listener {
public:
    void onPortraitPressed(CActor*, CActor*) override { mCalls.push_back("portrait"); }
    void onMenuButtonPressed(CActor*) override { mCalls.push_back("menu"); }
    // Mask changes are only counted and stay out of mCalls. The tests that compare mCalls as a
    // complete list can therefore change element visibility in between without disturbing it.
    void onElementMaskChanged() override { ++mMaskChanges; }
    void onPickupButtonPressed(CActor*) override { mCalls.push_back("pickup"); }
    void onRewardOfferButtonPressed(CActor*) override { mCalls.push_back("rewardOffer"); }
    void onShopButtonPressed(CActor*) override { mCalls.push_back("shop"); }
    void onLifetimeStatsButtonPressed(CActor*) override { mCalls.push_back("stats"); }
    void onUpgradeButtonPressed(CActor*, int32_t station) override
    {
        // Two buttons share this handler, so the station goes into the recorded name: stations 0
        // and 1 become "upgrade0" and "upgrade1".
        mCalls.push_back("upgrade" + std::to_string(station));
    }
    void onArtifactsButtonPressed(CActor*) override { mCalls.push_back("artifacts"); }
    void onInteractionButtonPressed(CActor*) override { mCalls.push_back("interaction"); }
    void onSwapPlayerButtonPressed(CActor*) override { mCalls.push_back("swap"); }
    void onCeremonyDone() override { mCalls.push_back("ceremonyDone"); }
    void onArenaDocksButtonPressed(CActor*) override { mCalls.push_back("docks"); }
    void onArenaCityButtonPressed(CActor*) override { mCalls.push_back("city"); }
    void onArenaSewersButtonPressed(CActor*) override { mCalls.push_back("sewers"); }
    void onEmptyPortraitPressed() override { mCalls.push_back("emptyPortrait"); }
    // One switch answers this and the five availability queries after it, so a test flips six
    // element ids together.
    bool isInteractionAvailable() override { return mbAvailable; }
    bool isShopAvailable() override { return mbAvailable; }
    bool isLifetimeStatsAvailable() override { return mbAvailable; }
    bool isArtifactsAvailable() override { return mbAvailable; }
    bool isFortuneUpgradeAvailable() override { return mbAvailable; }
    bool isCombatUpgradeAvailable() override { return mbAvailable; }
    bool isTouchControlMode() override { return false; }
    bool isRemoteClient() override { return false; }
    bool isFlexHexAvailable() override { return false; }
    void onInfoButtonPressed(Kiv::Composite::Event&) override { mCalls.push_back("info"); }
    // Kept as a list and not as the last value only, because the tests also check how often the
    // mode was reported.
    void setControlMode(uint8_t mode) override { mModes.push_back(mode); }
    void onCeremonyActive(bool) override { mCalls.push_back("ceremonyActive"); }
    void onFlexHexButtonPressed(CActor*) override { mCalls.push_back("flexHex"); }

    std::vector<std::string> mCalls;
    std::vector<uint8_t> mModes;
    uint32_t mMaskChanges = 0;
    bool mbAvailable = false;
};

// Provides the two pools and the texts, but neither a root nor an input map. Tests that need
// frames update the HUD by hand, and those that need an input map create and destroy their own.
class InGameHUDVCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Composite::LayoutPool::create();
        Kiv::Composite::ActionPool::create();
        Kiv::Base::Localization::init();
    }
    void TearDown() override
    {
        Kiv::Base::Localization::shutdown();
        // The HUDs are locals of the test bodies and are gone by now, so an action that is still
        // taken was not given back. The check has to come before the pool itself is destroyed.
        EXPECT_EQ(Kiv::Composite::ActionPool::getTakenCount(), 0u) << "actions were not released";
        Kiv::Composite::ActionPool::destroy();
        Kiv::Composite::LayoutPool::destroy();
    }
    // Joins the entries into one table and loads it in a single call. A failed ASSERT in here
    // leaves only this helper; the calling test goes on.
    void loadTexts(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        std::string table;
        for (const auto& [key, text] : entries)
            table += Kiv::Testing::stringsRecord(key, text);
        ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    }
    // Copies the six bytes, so the result is a snapshot that later writes to the HUD do not
    // change.
    std::vector<uint8_t> mask(const InGameHUDVC& hud)
    {
        return {hud.getElementMask(), hud.getElementMask() + InGameHUDVC::kElementBytes};
    }
};

// --- construction --------------------------------------------------------------

TEST_F(InGameHUDVCTest, ConstructionSetsTheInitialMaskAndTheSticks)
{
    // Element id n is bit n % 8 of byte n / 8, counted from the lowest bit. The second byte, 0x79,
    // therefore says that ids 8 and 11 to 14 start visible and 9, 10 and 15 hidden.
    InGameHUDVC hud;
    // Touch was not the last-used kind: bit 1 of the stated bytes is clear.
    EXPECT_EQ(mask(hud), (std::vector<uint8_t>{0xFD, 0x79, 0x4C, 0xE0, 0x00, 0xFE}));
    // The HUD node does not take hits itself; children such as the menu button do that on their
    // own.
    EXPECT_FALSE(hud.hasFlag(Kiv::Composite::kNodeHittable));

    const VirtualJoystick& move = *hud.getMoveJoystick();
    // Option 2 is on for the movement stick and off for the aim stick. The control-mode test reads
    // it, together with isEnabled, to tell whether the sticks were switched off.
    const bool moveOptions[7] = {false, true, true, false, true, false, false};
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(move.getOption(i), moveOptions[i]) << "move option " << i;
    EXPECT_TRUE(move.isEnabled());
    EXPECT_FLOAT_EQ(move.mAreaSize, 350.0f);
    EXPECT_FLOAT_EQ(move.mRingSize, 180.0f);
    EXPECT_FLOAT_EQ(move.mParameter, 10.0f);
    const VirtualJoystick& aim = *hud.getAimJoystick();
    const bool aimOptions[7] = {false, true, false, false, true, true, false};
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(aim.getOption(i), aimOptions[i]) << "aim option " << i;
    EXPECT_FALSE(aim.isEnabled());
    // The movement stick steers the HUD's own listener, the aim stick none.
    EXPECT_EQ(move.getListener(), &hud.getTouchListener());
    // The link runs both ways: the stick knows its listener, and the listener knows the stick it
    // belongs to.
    EXPECT_EQ(hud.getTouchListener().getJoystick(), hud.getMoveJoystick());
    EXPECT_EQ(aim.getListener(), nullptr);

    // Coin bar 1 drops 15, coin bar 2 drops 16.
    const HUDCoins& touchCoins = *hud.getCoinBar(0);
    const HUDCoins& padCoins = *hud.getCoinBar(1);
    // Order counts as well as content: 16 comes last in bar 0, while 15 comes first in bar 1.
    EXPECT_EQ(std::vector<int32_t>(touchCoins.mCurrencies, touchCoins.mCurrencies + touchCoins.mCount),
              (std::vector<int32_t>{0, 1, 16}));
    EXPECT_EQ(std::vector<int32_t>(padCoins.mCurrencies, padCoins.mCurrencies + padCoins.mCount),
              (std::vector<int32_t>{15, 0, 1}));
    for (uint32_t slot = 0; slot < 4; ++slot) {
        // Slots 0 to 3 map to gamepad buttons 4 to 7, and only slot 0 has the full layout.
        EXPECT_EQ(hud.getTouchPortrait(slot)->mGamepadButton, int32_t(4 + slot));
        EXPECT_EQ(hud.getTouchPortrait(slot)->mLayoutKind,
                  slot == 0 ? HUDPortraitBase::kLayoutFull : HUDPortraitBase::kLayoutMini);
        EXPECT_EQ(hud.getPadPortrait(slot)->mKeyboardButton, -1);
    }
    // The language-change subscription.
    EXPECT_NE(Kiv::Base::gClientEventBus.find(Kiv::Base::hashFnv1a(InGameHUDVC::kLanguageChangedEvent)), nullptr);
}

// Global because traceInto is a plain function with no object to write to. A test using it has to
// clear the list first.
std::vector<std::string> gTraced;
void traceInto(const char* line) { gTraced.push_back(line); }

TEST_F(InGameHUDVCTest, TheTouchListenerTracesTheStickAndTheAbilityPresses)
{
    // The hooks are shared by the whole process, so the old set is kept, one entry is replaced in
    // a copy, and the old set goes back at the end.
    const HostHooks saved = getHostHooks();
    HostHooks hooks = saved;
    hooks.mpTrace = &traceInto;
    setHostHooks(hooks);
    gTraced.clear();
    // Created before the HUD, which registers its listener with the map while it is being
    // constructed. The count of 1 below depends on that order.
    InputMap* map = InputMap::create();
    ASSERT_NE(map, nullptr);
    {
        InGameHUDVC hud;
        EXPECT_EQ(map->abilityPressListenerCount(InputMap::kAbilityPressed), 1u);
        // What the HUD's making traced (the start-up settings it reads) is
        // not the listener's.
        gTraced.clear();
        JoystickInputListener& listener = hud.getTouchListener();
        listener.onJoystickBegin(128);
        // The values make the format visible: flags are traced as 1 or 0, and numbers get three
        // decimals, so 0.6 and -0.8 become 0.600 and -0.800. The direction has length 1, since
        // 0.36 + 0.64 = 1, which fits the magnitude.
        listener.onJoystickMove(128, true, true, {0.6f, -0.8f}, 1.0f);
        listener.onJoystickRelease(128, false, {0.0f, 0.0f}, 0.0f);
        listener.onJoystickCancel();
        AbilityButtonMC& special = *hud.getAbilityTray()->getButton(AbilityTray::kSpecial);
        // From here the tray's buttons are driven and not the listener, so the lines appear only
        // if a button's press finds its way to the listener.
        special.onPressed();
        special.onHeld();
        special.onReleased();
        hud.getAbilityTray()->getButton(AbilityTray::kDash)->onPressed();
    }
    // The HUD's listener leaves the lists with it.
    EXPECT_EQ(map->abilityPressListenerCount(InputMap::kAbilityPressed), 0u);
    EXPECT_EQ(map->abilityPressListenerCount(InputMap::kAbilityReleased), 0u);
    InputMap::destroy();
    setHostHooks(saved);
    // The whole list is compared, so an additional line fails the test as much as a missing or
    // misplaced one.
    EXPECT_EQ(gTraced, (std::vector<std::string>{
                           "joystick begin device 128",
                           "joystick move device 128 dragging 1 started 1 direction 0.600 -0.800 magnitude 1.000",
                           "joystick release device 128 dragging 0 direction 0.000 0.000 magnitude 0.000",
                           "joystick cancel", "ability pressed slot special", "ability held slot special",
                           "ability released slot special", "ability pressed slot dash"}));
}

TEST_F(InGameHUDVCTest, ASecondBuildAddsNoNodeAndOnlyReRunsTheModeChoice)
{
    InGameHUDVC hud;
    RecordingListener owner;
    // The owner is declared after the HUD and so is destroyed before it. In this order the HUD's
    // destructor must not call its listener.
    hud.setListener(&owner);
    hud.buildLayout(false);
    ASSERT_TRUE(hud.isLayoutBuilt());
    const uint32_t children = hud.getChildCount();
    // The pool's count is taken as well as the child count, because a second build could also make
    // nodes deeper in the tree or leave them unattached.
    const uint32_t pooled = Kiv::Composite::LayoutPool::getCount();
    EXPECT_EQ(owner.mModes.size(), 1u);
    // The flag differs from the first build, and the result still has to be the same tree.
    hud.buildLayout(true);
    EXPECT_EQ(hud.getChildCount(), children);
    EXPECT_EQ(Kiv::Composite::LayoutPool::getCount(), pooled);
    EXPECT_EQ(owner.mModes.size(), 2u);

    // Without a pointer device there is no joystick row; both sticks keep
    // their settings, and the placement of the layout build.
    EXPECT_EQ(hud.getJoystickRow(), nullptr);
    // The stick's node stays without a parent here, yet its placement has been written, so it can
    // be read back without a joystick row.
    EXPECT_FALSE(hud.getMoveJoystick()->getNode()->hasParent());
    EXPECT_EQ(hud.getMoveJoystick()->mOverride, 0);
    EXPECT_FLOAT_EQ(hud.getMoveJoystick()->mPlacementLeft, 330.0f);
    EXPECT_FLOAT_EQ(hud.getMoveJoystick()->mPlacementBottom, 140.0f);
    EXPECT_FLOAT_EQ(hud.getMoveJoystick()->mAreaSize, 350.0f);
    // The widgets are in the tree; the waiting overlays' 0 s hide has them
    // hidden after the next frame's actions.
    EXPECT_EQ(hud.getRadar()->mpParent, &hud);
    EXPECT_EQ(hud.getShortcutButton(0).mpParent, &hud);
    static_cast<Kiv::Composite::Node&>(hud).update(0.0f);
    EXPECT_FALSE(hud.getWaitingForPlayersView()->isVisible());
    EXPECT_FALSE(hud.getWaitingForHostView()->isVisible());
}

TEST_F(InGameHUDVCTest, TouchPlatformNeedsAPointerAndAPhoneTabletOrPlayer)
{
    // Both conditions have to hold: family 4 with a pointer is a touch platform, family 4 without
    // one is not, and family 5 is not one even with a pointer.
    const struct {
        uint32_t mFamily;
        bool mbPointer;
        bool mbTouch;
    } cases[] = {{1, true, true},   {2, true, true},   {4, true, true},   {5, true, false},  {6, true, false},
                 {1, false, false}, {2, false, false}, {4, false, false}, {5, false, false}, {6, false, false}};
    for (const auto& c : cases)
        EXPECT_EQ(InGameHUDVC::isTouchPlatform(c.mbPointer, c.mFamily), c.mbTouch)
            << "family " << c.mFamily << " pointer " << c.mbPointer;
}

TEST_F(InGameHUDVCTest, ForwardersReachTheStickTrayOrPortrait)
{
    // The layout is not built in this test. The forwarders work on widgets the constructor has
    // already made, so they can be called before buildLayout.
    InGameHUDVC hud;
    // The second argument picks the target: 13 goes to the aim stick, 1 to the movement stick and
    // 3 to tray index 1. The counters of the others show that a demonstration reaches one stick
    // and not both.
    hud.playJoystickDemo(0, 13);
    EXPECT_EQ(hud.getAimJoystick()->mDemonstrations, 1u);
    EXPECT_EQ(hud.getMoveJoystick()->mDemonstrations, 0u);
    hud.playJoystickDemo(0, 1);
    EXPECT_EQ(hud.getMoveJoystick()->mDemonstrations, 1u);
    hud.playJoystickDemo(0, 3);
    EXPECT_EQ(hud.getAbilityTray()->mDemonstrations[1], 1u);

    // Type 1 belongs to the movement stick, so neither the tray nor the portrait lights up. Type 4
    // below is tray index 3 and lights the same index in both.
    hud.highlightElement(0, 1, true);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(hud.getAbilityTray()->mHighlights[i]);
        EXPECT_FALSE(hud.getPadPortrait(0)->mHighlights[i]);
    }
    hud.highlightElement(0, 4, true);
    EXPECT_TRUE(hud.getAbilityTray()->mHighlights[3]);
    EXPECT_TRUE(hud.getPadPortrait(0)->mHighlights[3]);

    // Types 2 to 5 are tray indices 0, 1, 3, 2: the portrait hears 1 and 2.
    const struct {
        uint32_t mType;
        uint32_t mIndex;
        bool mbPortrait;
    } charges[] = {{2, 0, false}, {3, 1, true}, {4, 3, false}, {5, 2, true}};
    for (const auto& c : charges) {
        // The portrait is compared with its count from before the call. The tray needs no such
        // value: the four rows use four different indices, so its counter for the row's index must
        // be exactly 1.
        const uint32_t before = hud.getPadPortrait(0)->mChargeAnimations[c.mIndex];
        hud.animateChargeGained(c.mType);
        EXPECT_EQ(hud.getAbilityTray()->mChargeAnimations[c.mIndex], 1u) << c.mType;
        EXPECT_EQ(hud.getPadPortrait(0)->mChargeAnimations[c.mIndex] - before, c.mbPortrait ? 1u : 0u) << c.mType;
    }

    // An actor of no local player: the tray and pad portrait 0. The event
    // names the ability slot, which is the tray's index (not a type).
    for (uint32_t abilitySlot = 0; abilitySlot < 4; ++abilitySlot) {
        hud.setAbilitySlotEnabled(nullptr, abilitySlot, false);
        EXPECT_FALSE(hud.getAbilityTray()->mEnabled[abilitySlot]) << abilitySlot;
        EXPECT_TRUE(hud.getAbilityTray()->getButton(abilitySlot)->isDisabled()) << abilitySlot;
        EXPECT_FALSE(hud.getPadPortrait(0)->mEnabled[abilitySlot]) << abilitySlot;
        EXPECT_EQ(hud.getAbilityTray()->mEnabledCalls[abilitySlot], 1u) << abilitySlot;
        // Pad portraits 1 to 3 must not have been called at all, which the call counter shows and
        // the enabled flag alone would not.
        for (uint32_t slot = 1; slot < 4; ++slot)
            EXPECT_EQ(hud.getPadPortrait(slot)->mEnabledCalls[abilitySlot], 0u);
    }

    // The reminder is visible while a player is pending, so clearing the only pending one hides it
    // as well.
    hud.remindPlayers(2);
    EXPECT_TRUE(hud.getReminder()->isPending(2));
    EXPECT_TRUE(hud.getReminder()->isVisible());
    hud.clearReminder(2);
    EXPECT_FALSE(hud.getReminder()->isPending(2));
    EXPECT_FALSE(hud.getReminder()->isVisible());
    // Currencies are read back on pad portrait 0.
    hud.refreshCurrencies();
    EXPECT_EQ(hud.getPadPortrait(0)->mCurrencyRefreshes, 1u);
}

// --- element mask --------------------------------------------------------------

TEST_F(InGameHUDVCTest, ElementMaskWritesAndReports)
{
    InGameHUDVC hud;
    RecordingListener owner;
    hud.setListener(&owner);
    hud.buildLayout(false);
    owner.mMaskChanges = 0;

    // One call and what it should leave behind: the mask after it and the number of reports it
    // caused. The steps share one HUD, so each starts from the mask of the step before and their
    // order matters.
    struct Step {
        int32_t mId;
        bool mbVisible;
        bool mbClearFirst;
        std::vector<uint8_t> mMask;
        uint32_t mReports;
    };
    const std::vector<uint8_t> all(6, 0xFF);
    const std::vector<uint8_t> none(6, 0x00);
    // Id 41 stands for the whole mask. Valid ids are 0 to 47, the bits of six bytes, so 48, 255
    // and -1 change nothing. Hiding 47 clears bit 7 of byte 5 and turns 0xFF into 0x7F. Showing 17
    // with clear-first leaves only bit 1 of byte 2, and showing 9 the same way then drops 17
    // again. Clearing and setting in one call count as a single report.
    const Step steps[] = {
        {41, true, false, all, 1},
        {41, true, false, all, 0}, // no change, no report
        {48, false, false, all, 0},
        {255, false, false, all, 0},
        {-1, false, true, all, 0},  // clear-all-first does not run either
        {47, false, false, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 1},
        {41, false, false, none, 1},
        {0, false, false, none, 0},
        {17, true, true, {0x00, 0x00, 0x02, 0x00, 0x00, 0x00}, 1},
        {9, true, true, {0x00, 0x02, 0x00, 0x00, 0x00, 0x00}, 1},
    };
    for (const Step& step : steps) {
        const uint32_t before = owner.mMaskChanges;
        hud.setElementVisible(step.mId, step.mbVisible, step.mbClearFirst);
        EXPECT_EQ(mask(hud), step.mMask) << "id " << step.mId;
        EXPECT_EQ(owner.mMaskChanges - before, step.mReports) << "id " << step.mId;
    }
    // Ids outside the range read as hidden, so a caller may ask without checking the range first.
    EXPECT_FALSE(hud.isElementVisible(48));
    EXPECT_FALSE(hud.isElementVisible(-1));
    EXPECT_FALSE(hud.isElementVisible(255));
}

TEST_F(InGameHUDVCTest, ApplyShowsAndHidesTheWidgets)
{
    InGameHUDVC hud;
    hud.buildLayout(false);
    // With the whole mask set, a widget that is still hidden below is hidden for another reason
    // than its bit.
    hud.setElementVisible(41, true, false);
    EXPECT_TRUE(hud.getMoveJoystick()->getNode()->isVisible());
    EXPECT_TRUE(hud.getMenuButton().isVisible());
    EXPECT_TRUE(hud.getMenuGlyph().isVisible());
    for (uint32_t i = 0; i < InGameHUDVC::kShortcutButtons; ++i) {
        EXPECT_TRUE(hud.getShortcutButton(i).isShown()) << i;
        // The count shows that becoming visible plays the appear animation once. The repeated call
        // further down must not raise it.
        EXPECT_EQ(hud.getShortcutButton(i).mAppearAnimations, 1u) << i;
    }
    EXPECT_TRUE(hud.getPortalTooltip().isShown());
    // No actor, no boss: hidden whatever the bits say.
    for (uint32_t slot = 0; slot < 4; ++slot) {
        EXPECT_FALSE(hud.getTouchPortrait(slot)->isVisible());
        EXPECT_FALSE(hud.getPadPortrait(slot)->isVisible());
    }
    EXPECT_FALSE(hud.getBossBar(0)->isVisible());
    EXPECT_FALSE(hud.getBossBar(1)->isVisible());
    EXPECT_TRUE(hud.getCoinBar(0)->isVisible());
    // The tray and pad portrait 0 got the mask.
    EXPECT_EQ(hud.getAbilityTray()->mMask[0], 0xFF);
    EXPECT_EQ(hud.getPadPortrait(0)->mMask[5], 0xFF);
    // "CoinsBarVisible" needs the portrait's markup view.
    EXPECT_EQ(hud.getPadPortrait(0)->mCoinsBarWrites, 0u);
    // Set by hand, since nothing in this test gives the portrait a markup view. Apply then writes
    // the value, and what it writes is false although the mask is fully set.
    hud.getPadPortrait(0)->mbMarkupView = true;
    hud.applyElementVisibility();
    EXPECT_EQ(hud.getPadPortrait(0)->mCoinsBarWrites, 1u);
    EXPECT_FALSE(hud.getPadPortrait(0)->mbCoinsBarVisible);

    // Shown again without a change: no second appear animation.
    hud.setElementVisible(41, true, false);
    EXPECT_EQ(hud.getShortcutButton(0).mAppearAnimations, 1u);
    // Every apply restarts the overlays' fade.
    const uint32_t fades = hud.getOverlayFadeStarts(0);
    hud.applyElementVisibility();
    EXPECT_EQ(hud.getOverlayFadeStarts(0), fades + 1);

    hud.setElementVisible(41, false, false);
    EXPECT_FALSE(hud.getMoveJoystick()->getNode()->isVisible());
    EXPECT_FALSE(hud.getMenuButton().isVisible());
    EXPECT_FALSE(hud.getCoinBar(1)->isVisible());
    for (uint32_t i = 0; i < InGameHUDVC::kShortcutButtons; ++i) {
        EXPECT_FALSE(hud.getShortcutButton(i).isVisible()) << i;
        EXPECT_FALSE(hud.getShortcutButton(i).isActive()) << i;
    }
    // The overlay fades out over 0.2 s and is hidden in the frame after.
    EXPECT_TRUE(hud.getWaitingForPlayersView()->isVisible());
    // A step of 0.25 s runs past the 0.2 s fade. The hide comes after the fade as a step of its
    // own, so it needs the second update, even one of 0 s.
    static_cast<Kiv::Composite::Node&>(hud).update(0.25f);
    static_cast<Kiv::Composite::Node&>(hud).update(0.0f);
    EXPECT_FALSE(hud.getWaitingForPlayersView()->isVisible());
}

TEST_F(InGameHUDVCTest, RefreshRecomputesFromItsSources)
{
    InGameHUDVC hud;
    hud.buildLayout(false);
    // Everything is hidden and the six availability ids are then switched on again. This way both
    // directions can be seen: the refresh has to clear those six and to set the others itself.
    hud.setElementVisible(41, false, false);
    // Null listener: the six availability ids are cleared, the tray ids set
    // (no level), id 1 set (no pad), 18, 19 and 22 set.
    for (int32_t id : {27, 17, 9, 25, 24, 23})
        hud.setElementVisible(id, true, false);
    hud.refreshElementVisibility();
    for (int32_t id : {27, 17, 9, 25, 24, 23})
        EXPECT_FALSE(hud.isElementVisible(id)) << id;
    for (int32_t id : {1, 2, 3, 4, 5, 18, 19, 22})
        EXPECT_TRUE(hud.isElementVisible(id)) << id;
    // Id 21 is not turned on by the refresh here, so it stays as the clear-all left it.
    EXPECT_FALSE(hud.isElementVisible(21));

    // With a listener: one report per id that changed.
    RecordingListener owner;
    owner.mbAvailable = true;
    hud.setListener(&owner);
    hud.refreshElementVisibility();
    // The six availability ids go from hidden to shown, one report each. The remaining ids are
    // recomputed to the value they had and report nothing.
    EXPECT_EQ(owner.mMaskChanges, 6u);
    for (int32_t id : {27, 17, 9, 25, 24, 23})
        EXPECT_TRUE(hud.isElementVisible(id)) << id;
    // Nothing has changed since the last refresh, so the count has to stay at 6. A refresh can be
    // repeated without setting off further reports.
    hud.refreshElementVisibility();
    EXPECT_EQ(owner.mMaskChanges, 6u);
}

TEST_F(InGameHUDVCTest, TutorialVariablesGateTheTrayButtons)
{
    namespace G = Kiv::Gameplay;
    Testing::ContentWorld world;
    // The refresh takes no level as an argument; it has to find this one by itself.
    auto* level = G::componentAs<G::CLevel>(G::spawnComponent(G::CLevel::sTypeIndex, nullptr));
    ASSERT_NE(level, nullptr);
    // Primary at 0 (hidden), special at 3 (shown); dash and tool missing
    // (shown).
    const struct {
        uint32_t mKey;
        int32_t mValue;
    } variables[] = {{0xCC31E2F9u, 0}, {0xE49BE450u, 3}};
    for (const auto& v : variables) {
        void* cell = level->mVariables.find(v.mKey, true);
        ASSERT_NE(cell, nullptr);
        // The lookup returns an untyped cell, so the value is copied in as bytes and not through a
        // cast pointer.
        std::memcpy(cell, &v.mValue, sizeof v.mValue);
    }
    InGameHUDVC hud;
    hud.refreshElementVisibility();
    // A variable at 0 hides its button. A value of 3 shows it just as a missing variable does, so
    // the test is for zero and not for 1.
    EXPECT_FALSE(hud.isElementVisible(2));
    EXPECT_TRUE(hud.isElementVisible(3));
    EXPECT_TRUE(hud.isElementVisible(4));
    EXPECT_TRUE(hud.isElementVisible(5));
    // 0x3C covers bits 2 to 5, the four tray ids. 0x38 is that without bit 2: the primary is off,
    // the other three are on. The tray therefore got the refreshed mask and not only the HUD.
    EXPECT_EQ(hud.getAbilityTray()->mMask[0] & 0x3C, 0x38);
}

TEST_F(InGameHUDVCTest, LocalPlayersPickThePortraitAndThePressingActor)
{
    namespace G = Kiv::Gameplay;
    Testing::ContentWorld world;
    // Two of the three actors become local players, in slots 0 and 2. The gap keeps a slot index
    // from being mistaken for a running number, and the third actor stays outside for the negative
    // case.
    G::CActor* first = world.addActor();
    G::CActor* third = world.addActor();
    G::CActor* stranger = world.addActor();
    G::ActorHelpers::setLocalPlayerActor(first, 0, 0);
    G::ActorHelpers::setLocalPlayerActor(third, 2, 2);

    InGameHUDVC hud;
    // Local slot 2: pad portrait 2 only (ability slot 0, the primary).
    hud.setAbilitySlotEnabled(third, 0, false);
    EXPECT_FALSE(hud.getPadPortrait(2)->mEnabled[0]);
    // The call counters show that the tray and portrait 0 were not touched at all, which their
    // enabled state could not tell apart from being set to the same value.
    EXPECT_EQ(hud.getAbilityTray()->mEnabledCalls[0], 0u);
    EXPECT_EQ(hud.getPadPortrait(0)->mEnabledCalls[0], 0u);
    // Local slot 0: the tray and pad portrait 0.
    hud.setAbilitySlotEnabled(first, 0, false);
    EXPECT_EQ(hud.getAbilityTray()->mEnabledCalls[0], 1u);
    EXPECT_EQ(hud.getPadPortrait(0)->mEnabledCalls[0], 1u);
    // Still the one call from before: the second actor's change did not reach portrait 2.
    EXPECT_EQ(hud.getPadPortrait(2)->mEnabledCalls[0], 1u);

    // Devices 5 to 12 are controller slots 0 to 7: device 7 is player 2.
    Kiv::Composite::ValueEvent fromPad(0, 7);
    EXPECT_EQ(G::ActorHelpers::getPlayerActorForEvent(fromPad), third);
    // A touch press: the current touch and keyboard player (slot 0).
    Kiv::Composite::ValueEvent fromTouch(0, Kiv::Composite::kPointerTouch);
    EXPECT_EQ(G::ActorHelpers::getPlayerActorForEvent(fromTouch), first);
    {
        Kiv::Testing::LogCapture log;
        // Slot 4 is out of bounds. The answer is null, with a logged message, so a caller has to
        // be ready for a null actor.
        EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(4), nullptr);
        EXPECT_TRUE(log.contains("Inconsistency. Slot for local actor out of bounds"));
    }
    // 255 marks an actor that is no local player, so the result has to be checked before it is
    // used as an index.
    EXPECT_EQ(G::ActorHelpers::getLocalPlayerIndexOfActor(stranger), 255);

    // A menu press from the pad reaches the owner; the menu button stays
    // hit-testable.
    struct MenuListener : RecordingListener {
        // The base class drops the actor and records only a name. This override keeps the pointer,
        // so the test can see who pressed.
        void onMenuButtonPressed(CActor* actor) override { mpPressed = actor; }
        CActor* mpPressed = nullptr;
    } owner;
    hud.setListener(&owner);
    hud.buildLayout(false);
    EXPECT_TRUE(static_cast<Kiv::Composite::Node&>(hud.getMenuButton()).hasFlag(Kiv::Composite::kNodeHittable));
    // Device 7 is controller slot 2, where the third actor was registered, so that actor has to
    // arrive at the owner. The press goes through the button's own event handling and not through
    // a direct call to the HUD.
    Kiv::Composite::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, 7);
    hud.getMenuButton().sendEvent(click, false);
    EXPECT_EQ(owner.mpPressed, third);
    // The registrations outlive the world unless they are cleared, so this runs while the actors
    // still exist.
    G::ActorHelpers::clearLocalPlayers();
}

// --- control mode ---------------------------------------------------------------

TEST_F(InGameHUDVCTest, ControlModeChoice)
{
    constexpr uint16_t kPad = 1, kKeys = 2, kTouch = 8;
    struct Frame {
        // What the HUD is told in one evaluation and what it should choose. The frames of a case
        // run on the same HUD, so a later frame also depends on the earlier one.
        Facts mFacts;
        uint8_t mMode;
        bool mbSticksDisabled;
    };
    struct Case {
        const char* mpName;
        std::vector<Frame> mFrames;
    };
    // In order, the facts are the last used input kind, whether a pad is connected, whether there
    // is a pointer device, the platform family and whether the session forces the pad. These two
    // differ only in the connected pad, and that alone moves the choice from 1 to 2.
    const Facts phoneWithPad{kPad, false, true, 1, false};
    const Facts phonePadConnected{kPad, true, true, 1, false};
    // With touch as the last input a connected pad does not win, and the phone stays at 1. Family
    // 5 is no touch platform, so it gets 2 with the sticks off. When the session forces the pad on
    // a phone the mode becomes 2 as well, but the sticks stay usable.
    const Case cases[] = {
        // First run rule: 1 on a touch platform; then the connected pad wins.
        {"phone, pad only", {{phoneWithPad, 1, false}, {phonePadConnected, 2, false}}},
        {"phone, touch", {{{kTouch, true, true, 1, false}, 1, false}, {{kTouch, true, true, 1, false}, 1, false}}},
        {"family 5", {{{kTouch, false, true, 5, false}, 2, true}, {{kTouch, false, true, 5, false}, 2, true}}},
        {"desktop keys", {{{kKeys, false, false, 0, false}, 2, true}}},
        {"session forces pad", {{{kTouch, false, true, 1, false}, 1, false}, {{kTouch, false, true, 1, true}, 2, false}}},
    };
    for (const Case& c : cases) {
        // A new HUD for each case, because the first evaluation follows a rule of its own and must
        // not see an earlier choice.
        InGameHUDVC hud;
        RecordingListener owner;
        hud.setListener(&owner);
        for (size_t frame = 0; frame < c.mFrames.size(); ++frame) {
            const Frame& step = c.mFrames[frame];
            // The first frame is the layout build's own evaluation.
            if (frame == 0)
                hud.buildLayout(false, step.mFacts);
            else
                hud.updateControlMode(step.mFacts);
            SCOPED_TRACE(std::string(c.mpName) + ", frame " + std::to_string(frame));
            EXPECT_EQ(hud.getControlMode(), step.mMode);
            // The owner is told at every evaluation, even if the mode is the same as before: the
            // touch case reports 1 twice.
            EXPECT_EQ(owner.mModes.size(), frame + 1);
            EXPECT_EQ(owner.mModes.back(), step.mMode);
            const bool touch = step.mMode == InGameHUDVC::kControlTouch;
            // Exactly one of the two containers is active, and element 1 follows the touch side.
            EXPECT_EQ(hud.getTouchContainer()->isActive(), touch);
            EXPECT_EQ(hud.getPadContainer()->isActive(), !touch);
            EXPECT_EQ(hud.isElementVisible(1), touch);
            // Disabled means both signs together: the stick is not enabled and its option 2, on
            // since construction, has been cleared. If only one of them changed, this would read
            // as not disabled.
            EXPECT_EQ(!hud.getMoveJoystick()->isEnabled() && !hud.getMoveJoystick()->getOption(2),
                      step.mbSticksDisabled);
            EXPECT_EQ(hud.getAimJoystick()->getOption(2), false);
        }
    }
    // Without a listener the choice still runs.
    InGameHUDVC quiet;
    quiet.buildLayout(false, phoneWithPad);
    EXPECT_EQ(quiet.getControlMode(), InGameHUDVC::kControlTouch);
}

// The live facts carry the session's mode query 1, and only while the
// session and its session object exist.
TEST_F(InGameHUDVCTest, SessionModeQueryReachesTheLiveFacts)
{
    Testing::ContentWorld world;
    // The function is static and reads the running game's state, so it can be asked before any HUD
    // exists.
    EXPECT_FALSE(InGameHUDVC::currentInputFacts().mbSessionForcesPad) << "no session";
    Kiv::Gameplay::CGameSession* session = world.addSession();
    ASSERT_NE(session, nullptr);
    // The cast relies on the test world having installed its switchable session object as the
    // delegate.
    auto* object = static_cast<Testing::SwitchableSession*>(session->mpDelegate);
    EXPECT_FALSE(InGameHUDVC::currentInputFacts().mbSessionForcesPad);
    object->mbModeQuery1 = true;
    EXPECT_TRUE(InGameHUDVC::currentInputFacts().mbSessionForcesPad);

    // The live choice on this desktop host then reports pad controls.
    InGameHUDVC hud;
    RecordingListener owner;
    hud.setListener(&owner);
    hud.buildLayout(false);
    hud.updateControlMode();
    // Two entries, one from the layout build and one from the explicit update. Both took the live
    // facts, since neither call was given any.
    EXPECT_EQ(owner.mModes, (std::vector<uint8_t>{InGameHUDVC::kControlPad, InGameHUDVC::kControlPad}));

    // The object is taken away while the session stays, which is a separate case from having no
    // session. The pointer goes back afterwards, so the world is torn down in the state it was
    // built in.
    session->mpDelegate = nullptr;
    EXPECT_FALSE(InGameHUDVC::currentInputFacts().mbSessionForcesPad) << "no session object";
    session->mpDelegate = object;
}

// --- caption -------------------------------------------------------------------

TEST_F(InGameHUDVCTest, CaptionSpeakerTags)
{
    loadTexts({{"UI_CHARACTER_NAME_02", "Ally"}, {"UI_CHARACTER_NAME_01", "Yusk"}, {"UI_CHARACTER_NAME_14", "Orsk"},
               {"UI_CHARACTER_NAME_11", "Ostrv"}});
    // The tag found is replaced by the name and a colon in the name colour, and the text after it
    // gets the text colour; {\} ends a colour. Text before the tag stays as it is, and only the
    // first occurrence is replaced. In the ORSK and YUSK row nothing follows the chosen tag, so
    // its text run is empty. The opening bracket is part of a tag, so [OSTRV] is not found inside
    // [ASTOSTRV].
    const struct {
        const char* mpText;
        const char* mpShown;
    } cases[] = {
        {"[ZEV]Move!", "{73, 94, 255}Ally:{\\}{145, 168, 255}Move!{\\}"},
        {"[ZEV]a [ZEV]b", "{73, 94, 255}Ally:{\\}{145, 168, 255}a [ZEV]b{\\}"},
        // The earlier row wins, wherever its tag stands.
        {"[ORSK] x [YUSK]", "[ORSK] x {251, 103, 34}Yusk:{\\}{255, 178, 142}{\\}"},
        {"[ASTOSTRV]Hi", "{255, 0, 198}Ostrv:{\\}{249, 157, 255}Hi{\\}"},
        {"[OSTRV]Hi", "{204, 121, 85}Ostrv:{\\}{235, 182, 159}Hi{\\}"},
        // A name without a text: the colon in the name colour.
        {"[PRAX]Go", "{222,39, 39}:{\\}{255, 119, 119}Go{\\}"},
        {"No tag here", "No tag here"},
        {"[NOBODY]Hey", "[NOBODY]Hey"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8(markUpCaption(WString(c.mpText))), c.mpShown) << c.mpText;

    // The table: 23 rows, the bare ids and the hashed keys.
    const SpeakerTag* rows = speakerTags();
    // Row order is precedence: the row for [YUSK] comes first, which is why it wins over [ORSK]
    // above.
    EXPECT_STREQ(rows[0].mpTag, "[YUSK]");
    EXPECT_EQ(rows[1].mNameTextId, Kiv::Base::hashFnv1a("UI_CHARACTER_NAME_02"));
    EXPECT_EQ(rows[2].mNameTextId, 0x0A171D61u);
    // Two rows may share a name text and still differ in tag and colours.
    EXPECT_EQ(rows[10].mNameTextId, rows[11].mNameTextId);
    EXPECT_STREQ(rows[kSpeakerTagCount - 1].mpTag, "[THRENKEL]");
    EXPECT_EQ(rows[kSpeakerTagCount - 1].mNameTextId, 0xDCC06420u);

    InGameHUDVC hud;
    hud.buildLayout(false);
    Kiv::UI::Label* label = hud.getCaptionLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isVisible());
    hud.showDialogueCaption(WString("[ZEV]Move!"));
    EXPECT_TRUE(label->isVisible());
    // The HUD puts the line through the same markup, so the first case's result can be used again
    // here.
    EXPECT_EQ(utf8(label->getText()), cases[0].mpShown);
    hud.hideDialogueCaption();
    EXPECT_FALSE(label->isVisible());
}

// --- shortcut buttons ------------------------------------------------------------

TEST_F(InGameHUDVCTest, ShortcutButtonsReachTheOwner)
{
    InGameHUDVC hud;
    hud.buildLayout(false);
    // Set up by the table.
    const struct {
        // mbHasIconWritten tells whether the setup wrote the icon flag at all. Button 0 had false
        // written to it, while button 8 was left alone, and mbHasIcon by itself would look the
        // same for both.
        uint32_t mIndex;
        uint32_t mGamepadButton;
        uint32_t mIntent;
        bool mbHasIcon;
        bool mbHasIconWritten;
    } setups[] = {{0, 9, 0xF42E4C1Eu, false, true}, {2, 9, 0xF42E4C1Eu, true, true}, {7, 8, 0x3CF9F20Fu, true, true},
                  {8, 9, 0xF42E4C1Eu, false, false}, {11, 9, 0xF42E4C1Eu, false, true}};
    for (const auto& s : setups) {
        const InputDevicePushButton& button = hud.getShortcutButton(s.mIndex);
        EXPECT_EQ(button.mGamepadButton, s.mGamepadButton) << s.mIndex;
        EXPECT_EQ(button.mIntent, s.mIntent) << s.mIndex;
        EXPECT_EQ(button.mbHasIcon, s.mbHasIcon) << s.mIndex;
        EXPECT_EQ(button.mbHasIconWritten, s.mbHasIconWritten) << s.mIndex;
        EXPECT_FALSE(button.isShown()) << s.mIndex;
    }
    EXPECT_EQ(hud.getShortcutButton(2).clickSound(), "event:/UI/UI_BreakShop_Menu_Open");
    EXPECT_EQ(hud.getShortcutButton(3).clickSound(), "event:/UI/UI_Pause_Minor");
    EXPECT_STREQ(hud.getShortcutButton(7).mpIcon, "build://MenuImages:InteractIcon");

    // No listener: nothing reaches anybody (and nothing breaks).
    hud.setElementVisible(41, true, false);
    // The elements are shown first, so a press is not stopped by a cleared bit and does get as far
    // as the missing listener.
    for (uint32_t i = 0; i < InGameHUDVC::kShortcutButtons; ++i)
        hud.getShortcutButton(i).press(2);
    hud.getPortalTooltip().pressInfoButton(2);

    RecordingListener owner;
    hud.setListener(&owner);
    for (uint32_t i = 0; i < InGameHUDVC::kShortcutButtons; ++i)
        hud.getShortcutButton(i).press(2);
    hud.getPortalTooltip().pressInfoButton(2);
    // The order is that of the button indices, 0 to 11, followed by the tooltip's info button.
    // Buttons 4 and 5 are the two upgrade stations.
    EXPECT_EQ(owner.mCalls, (std::vector<std::string>{"pickup", "rewardOffer", "shop", "stats", "upgrade0", "upgrade1",
                                                      "artifacts", "interaction", "swap", "docks", "city", "sewers",
                                                      "info"}));

    // Cleared in the same frame: buttons 9 to 11 and the info button test
    // their bit at the press.
    owner.mCalls.clear();
    hud.setElementVisible(38, false, false);
    hud.setElementVisible(32, false, false);
    // Ids 38 and 32 silence button 10 and the info button. Button 9 keeps its bit and serves as
    // the check that presses still get through.
    hud.getShortcutButton(10).press(2);
    hud.getPortalTooltip().pressInfoButton(2);
    hud.getShortcutButton(9).press(2);
    EXPECT_EQ(owner.mCalls, (std::vector<std::string>{"docks"}));
}

TEST_F(InGameHUDVCTest, LanguageChangeSetsEveryCaptionAgain)
{
    InGameHUDVC hud;
    hud.buildLayout(false);
    uint32_t before[InGameHUDVC::kShortcutButtons];
    for (uint32_t i = 0; i < InGameHUDVC::kShortcutButtons; ++i)
        before[i] = hud.getShortcutButton(i).mLabelWrites;
    // A new table, then the event: hidden buttons too get the new text.
    std::string table = Kiv::Testing::stringsRecord("x", "unused");
    ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a(InGameHUDVC::kLanguageChangedEvent));
    for (uint32_t i = 0; i < InGameHUDVC::kShortcutButtons; ++i) {
        // The new table and the event together cause exactly one write per button. It is there as
        // soon as publish returns, with no update in between.
        EXPECT_EQ(hud.getShortcutButton(i).mLabelWrites, before[i] + 1) << i;
        EXPECT_FALSE(hud.getShortcutButton(i).isVisible()) << i;
    }
}

TEST_F(InGameHUDVCTest, PortalTooltipHeaderShowsOnlyWithText)
{
    InGameHUDVC hud;
    Kiv::Base::Array<WString> rewards;
    rewards.add(WString("Coins"));
    rewards.add(WString("Keys"));
    // An empty header hides only the header; the two rewards are still taken over. The second call
    // shows that the same tooltip can be filled again and that its header comes back.
    hud.setPortalTooltip(WString("Label"), WString(""), rewards);
    EXPECT_FALSE(hud.getPortalTooltip().mbHeaderVisible);
    EXPECT_EQ(hud.getPortalTooltip().mRewardCount, 2u);
    hud.setPortalTooltip(WString("Label"), WString("Header"), rewards);
    EXPECT_TRUE(hud.getPortalTooltip().mbHeaderVisible);
    EXPECT_EQ(utf8(hud.getPortalTooltip().mHeader), "Header");
}

// Construction requests the shipped respawn look-up table at full size; it
// loads without a warning, a table of edge 16, and the node gives it back
// when it goes.
TEST_F(InGameHUDVCTest, TheRespawnLookupTableLoadsFromTheShippedData)
{
    namespace R = Kiv::Rasterizer;
    ASSERT_TRUE(Kiv::Testing::mountShippedData());
    // readShippedFile fills in the packed name and the contents. The packed name is the key under
    // which the loader below serves the file.
    std::string packed, bytes;
    ASSERT_TRUE(Kiv::Testing::readShippedFile(InGameHUDVC::kRespawnLut, packed, bytes));
    // The sticks and the ability buttons draw from the HUD's atlases (the
    // buttons' glyphs from the menu atlas), which load beside the table; the
    // radar's atlas and the damage flash's vignette are asked for too.
    std::vector<std::pair<std::string, std::string>> atlases;
    // The list has to cover the textures the HUD asks for during construction. One that the loader
    // cannot serve could log a warning, and the check on the messages would then fail.
    for (const char* url : {InGameHUDVC::kHudAtlas, "build://TutorialImages.atlas", "build://MenuImages.atlas", HUDRadar::kAtlasPath,
                            HUDVignetteFlash::kTexture}) {
        std::string atlasPacked, atlasBytes;
        ASSERT_TRUE(Kiv::Testing::readShippedFile(url, atlasPacked, atlasBytes)) << url;
        atlases.emplace_back(atlasPacked, atlasBytes);
    }
    // From here on the files come from memory, so the HUD is constructed without the shipped data
    // mounted.
    Kiv::Testing::unmountShippedData();

    ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
    {
        Kiv::Testing::RecordingBackend backend;
        Kiv::Testing::TextureFileLoader loader;
        loader.mFiles[packed] = bytes;
        for (const auto& [packedAtlas, atlasBytes] : atlases)
            loader.mFiles[packedAtlas] = atlasBytes;
        R::ResourceManager& manager = *R::ResourceManager::getInstance();
        // The manager is shared, so it is emptied before the test's loader goes in. At the end it
        // is emptied again and the loader taken out, because the loader is a local that is about
        // to be destroyed.
        manager.reset();
        manager.setLoader(&loader);
        R::TextureRecord* record = nullptr;
        int32_t held = 0;
        {
            Kiv::Testing::LogCapture log;
            InGameHUDVC hud;
            const Kiv::Composite::TextureRef& lut = hud.getRespawnLut();
            // With this flag clear, the request does not accept a reduced size, which would spoil
            // a look-up table.
            EXPECT_EQ(lut.mFlags & Kiv::Composite::TextureRef::kAllowReduced, 0);
            R::Texture* texture = lut.readyTexture();
            ASSERT_NE(texture, nullptr);
            // 256 by 16 is sixteen tiles of 16 by 16 side by side, which makes a cube with an edge
            // of 16.
            EXPECT_EQ(texture->mWidth, 256u);
            EXPECT_EQ(texture->mHeight, 16u);
            for (const Kiv::Testing::LoggedMessage& message : log.messages())
                EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
            // The table's reference lives inside the HUD, so the record and its count are noted
            // before the HUD's scope ends.
            record = lut.mpEntry->mpRecord;
            held = record->mRefCount.load();
        }
        ASSERT_NE(record, nullptr);
        // One less than while the HUD was alive: the node held a single reference. The count is
        // read before the manager is reset, while the record still exists.
        EXPECT_EQ(record->mRefCount.load(), held - 1) << "the node's reference is given back";
        manager.reset();
        manager.setLoader(nullptr);
    }
    Kiv::Base::TaskSystem::destroy();
}

// The node leaves the ceremony's input context when it goes, and the input
// map's other contexts stay.
TEST_F(InGameHUDVCTest, DestructionLeavesTheCeremonyContext)
{
    Kiv::Input::initInput(Kiv::Input::INPUT_INIT_BINDINGS);
    InputMap* map = InputMap::create();
    ASSERT_NE(map, nullptr);
    const uint32_t ceremony = Kiv::Base::hashFnv1a(InGameHUDVC::kRewardCeremonyContext);
    const uint32_t other = Kiv::Base::hashFnv1a("Pause");
    {
        InGameHUDVC hud;
        hud.buildLayout(false);
        // The context is switched on directly and not by running a ceremony, so it is the
        // destructor that has to switch it off.
        map->setContextActive(ceremony, true);
        map->setContextActive(other, true);
    }
    EXPECT_FALSE(map->isContextActive(ceremony));
    EXPECT_TRUE(map->isContextActive(other));
    // The HUD leaves this context alone, so the test has to clear it before the map goes.
    map->setContextActive(other, false);
    // Without an input map the node goes quietly.
    InputMap::destroy();
    {
        // Both the constructor and the destructor run without an input map here, so each has to
        // check for one.
        InGameHUDVC hud;
    }
    Kiv::Input::shutdownInput();
}

TEST_F(InGameHUDVCTest, DestructionLeavesNoSubscription)
{
    const uint32_t event = Kiv::Base::hashFnv1a(InGameHUDVC::kLanguageChangedEvent);
    {
        // Three HUDs in different states end in this scope: one with its layout built, one never
        // built, and one with its sticks placed and then detached. All of them subscribed during
        // construction, so all have to unsubscribe.
        InGameHUDVC built;
        built.buildLayout(true);
        InGameHUDVC unbuilt;
        // With a pointer device the sticks are placed in their row; the
        // parent detaching the node releases them before the node goes.
        Kiv::Composite::LayoutNode parent;
        InGameHUDVC placed;
        // Touch input with a pointer device on family 1, which is the combination that makes the
        // layout build create a joystick row.
        placed.buildLayout(false, Facts{8, false, true, 1, false});
        ASSERT_NE(placed.getJoystickRow(), nullptr);
        // The stick's node is a child of the HUD itself and not of the row.
        EXPECT_EQ(placed.getMoveJoystick()->getNode()->mpParent, &placed);
        placed.attachTo(&parent, true);
        placed.detach(false, false);
    }
    // Publishing reaches no destroyed node (ASan would catch it).
    Kiv::Base::gClientEventBus.publish(event);
    const auto* list = Kiv::Base::gClientEventBus.find(event);
    // The bus may drop the list with its last subscriber or keep an empty one; both count as no
    // subscription.
    EXPECT_TRUE(list == nullptr || list->mCount == 0);
}

} // namespace
} // namespace Kiv::Solvane
