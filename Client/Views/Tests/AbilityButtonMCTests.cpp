// The ability button's controller over a fake slot source: the state rules,
// the hero and ability styles, a stale owner and a missing ability, the
// press forwarding to the input map, the glyph's game-mode rule and the
// aim joystick's demonstration.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/Views/HUD/AbilityButtonMC.h"
#include "Client/Views/HUD/VirtualJoystick.h"
#include "Common/Actions/AbilitySlots.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Image/ImageNode.h"
#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/PointerManager.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;

// Each row feeds one set of inputs to pickState and names the state that must win. Rows with two
// status bits set fix the order of the rules: 0x8 with 0x4 gives 7, so 0x8 is tested before
// usable, while 0x4 with 0x20 gives 2, so usable is tested before 0x20. Likewise 0x200 or 0x40
// beats the in-use bit 0x2.
TEST(AbilityButtonStateTest, TheFirstRuleThatAppliesPicksTheState)
{
    struct Case {
        const char* mpWhat;
        bool mDisabled;
        bool mHoldOff;
        uint32_t mStatus;
        // Charges may be fractional. The row with 0.5 gives 5 just as a recharging slot does, so a
        // part of a charge does not count as one to use.
        float mCharges;
        float mRecharge;
        // Checked on both sides: with the usable bit and full charges, 0.5 gives state 2, but 0.75
        // and 0.0 both give 5. A change to the comparison must keep all three rows.
        float mLockout;
        uint32_t mState;
    } cases[] = {
        {"usable, full, short lockout", false, false, 0x4, 2, 0, 0.5f, 2},
        {"usable, lockout of 0.75", false, false, 0x4, 2, 0, 0.75f, 5},
        {"usable, no lockout", false, false, 0x4, 2, 0, 0.0f, 5},
        {"usable, recharging", false, false, 0x4, 1, 2.0f, 0.5f, 5},
        {"usable, no charge", false, false, 0x4, 0.5f, 0, 0.5f, 5},
        {"disabled whatever the ability says", true, false, 0x4, 2, 0, 0.5f, 7},
        {"hold-off running", false, true, 0x0, 2, 0, 0, 7},
        {"bit 0x8", false, false, 0x8 | 0x4, 2, 0, 0.5f, 7},
        {"bit 0x80", false, false, 0x80, 2, 0, 0, 7},
        {"bit 0x100", false, false, 0x100, 2, 0, 0, 7},
        {"bit 0x200", false, false, 0x200 | 0x2, 2, 0, 0, 7},
        {"bit 0x20", false, false, 0x20, 2, 0, 0, 7},
        {"bit 0x40", false, false, 0x40 | 0x2, 2, 0, 0, 7},
        {"bit 0x400", false, false, 0x400, 2, 0, 0, 7},
        {"usable before unavailable", false, false, 0x4 | 0x20, 2, 0, 0.5f, 2},
        {"in use", false, false, 0x2, 2, 0, 0, 4},
        {"nothing set", false, false, 0x0, 0, 0, 0, 2},
        {"an unknown bit", false, false, 0x1000, 0, 0, 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbilityButtonMC::pickState(c.mDisabled, c.mHoldOff, c.mStatus, c.mCharges, c.mRecharge, c.mLockout),
                  c.mState)
            << c.mpWhat;
}

TEST(AbilityButtonStyleTest, EachHeroSymbolGivesItsHerosStyles)
{
    // The asterisks belong to the hashed text: the bare name without them gets no suffix. Neither
    // does a starred name outside the known set, such as the one ending without _Hero or
    // _Tutorial, nor the empty string.
    const struct {
        const char* mpSymbol;
        const char* mpSuffix;
    } heroes[] = {
        {"*Yuskavarin*", "_yuski"},          {"*Yuskavarin_Tutorial*", "_yuski"}, {"*Praxton*", "_prax"},
        {"*Praxton_Tutorial*", "_prax"},     {"*Jexamunde*", "_jexie"},           {"*Jexamunde_Tutorial*", "_jexie"},
        {"*Zevrakin*", "_zev"},              {"*Zevrakin_Tutorial*", "_zev"},     {"*UlveyDorsk_Hero*", "_ulvey"},
        {"*UlveyDorsk_Tutorial*", "_ulvey"}, {"*Kettlejaw_Hero*", "_metal"},      {"*Kettlejaw_Tutorial*", "_metal"},
        {"*Kettlejaw*", ""},                 {"Yuskavarin", ""},                  {"", ""},
    };
    for (const auto& hero : heroes) {
        // The symbol's hash becomes a hero index once, and styleName then works from that index. A
        // symbol that matches no hero still gives a usable index, whose styles are the plain ones.
        const uint32_t index = AbilityButtonMC::heroOf(hashFnv1a(hero.mpSymbol));
        const std::string suffix = hero.mpSuffix;
        EXPECT_EQ(AbilityButtonMC::styleName(index, 0, ""), "abilitybutton_solvane_primary" + suffix) << hero.mpSymbol;
        EXPECT_EQ(AbilityButtonMC::styleName(index, 1, ""), "abilitybutton_solvane_heavy" + suffix) << hero.mpSymbol;
        EXPECT_EQ(AbilityButtonMC::styleName(index, 3, ""), "abilitybutton_solvane_dash" + suffix) << hero.mpSymbol;
        // Slot 2 takes no hero suffix. With an empty ability name it falls back to the plain skill
        // style for every hero in the table.
        EXPECT_EQ(AbilityButtonMC::styleName(index, 2, ""), "abilitybutton_solvane_skill") << hero.mpSymbol;
    }
}

TEST(AbilityButtonStyleTest, TheToolSlotFollowsTheAbilityName)
{
    const char* names[] = {"Common_001_Shuriken", "Common_002_Hook",        "Common_003_Invulnerability",
                           "Common_004_Taunt",    "Common_005_Heckle",      "Common_006_Landmines",
                           "Water_001_WaterSweep", "Water_002_RideTheWave", "Ninja_001_SmokeBomb",
                           "Ninja_002_ShurikenStorm", "Ooze_001_OozeShurikens", "Ooze_002_UnstableCanister",
                           "Zhelk_001_ElectricShurikens", "Zhelk_002_LightningRod", "Flame_001_Fireball",
                           "Flame_002_MeteorStorm", "Metal_001_AttackDrone", "Metal_002_ZhelkDrone"};
    for (const char* name : names) {
        // Keeps the text before the second underscore. In Common_001_Shuriken the underscores
        // stand at 6 and 10, so the first ten characters, Common_001, remain and become common_001
        // once lowered. The expected style is then abilitybutton_solvane_skill_common_001.
        std::string lower = std::string(name).substr(0, std::string(name).find('_', std::string(name).find('_') + 1));
        // The cast to unsigned char below is needed because tolower is undefined for negative
        // values, which a plain char can hold.
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        // Hero index 1 is passed on purpose: the tool style depends on the ability alone, so no
        // hero suffix may appear in the result.
        EXPECT_EQ(AbilityButtonMC::styleName(1, 2, std::string("Ability_") + name),
                  "abilitybutton_solvane_skill_" + lower)
            << name;
    }
    // An ability name outside the known list falls back to the plain skill style instead of giving
    // a style name built from its text.
    EXPECT_EQ(AbilityButtonMC::styleName(0, 2, "Ability_Unknown"), "abilitybutton_solvane_skill");
    // Slot 4 ignores the ability name: the same shuriken that picks its own style in slot 2 gives
    // the plain one here.
    EXPECT_EQ(AbilityButtonMC::styleName(0, 4, "Ability_Common_001_Shuriken"), "abilitybutton_solvane_skill");
    EXPECT_EQ(AbilityButtonMC::styleName(2, 4, ""), "abilitybutton_solvane_skill");
}

// A slot source whose readings the test writes.
class FakeSource : public AbilitySlotSource {
public:
    bool ownerAlive() override { return mbAlive; }
    uint32_t ownerSymbolHash() override { return mSymbol; }
    // The asked slot is noted before the mbHas test, so a test can see which slot was requested
    // even when the read fails. On failure out is left as the caller passed it.
    bool read(uint32_t slotHash, AbilitySlotReading& out) override
    {
        mAsked = slotHash;
        if (!mbHas)
            return false;
        out = mReading;
        return true;
    }
    int32_t gameMode() override { return mMode; }

    bool mbAlive = true;
    bool mbHas = true;
    uint32_t mSymbol = 0;
    // Starts at -1, the value ActorAbilitySource gives while there is no game mode.
    int32_t mMode = -1;
    uint32_t mAsked = 0;
    AbilitySlotReading mReading;
};

// Uses EXPECT because ASSERT needs a function returning void, and this one returns a bool so that
// it can initialise a fixture member. A caller may ignore the result, as the failure is already
// recorded.
bool addTextures(Kiv::Testing::UiHarness& harness)
{
    std::string error;
    const bool added = Kiv::Testing::addHudTextures(*harness.textures(), error);
    EXPECT_TRUE(added) << error;
    return added;
}

// The registry has to exist before registerTheme fills it. Whoever calls this must also call
// destroyThemeRegistry when done.
bool makeTheme()
{
    Kiv::UI::createThemeRegistry();
    return registerTheme() != 0;
}

struct PressHeard {
    std::vector<std::string> mCalls;
    static void pressed(void* self, uint32_t slot, void* controller)
    {
        // The text ends in c when a controller pointer came with the press and in a dash when it
        // was null, so one string comparison checks the slot hash and the pointer together.
        static_cast<PressHeard*>(self)->mCalls.push_back("pressed " + std::to_string(slot) +
                                                         (controller ? " c" : " -"));
    }
};

class AbilityButtonMCTest : public ::testing::Test {
protected:
    // By the time this body runs all members are built, so it only fills the reading and connects
    // the parts. The reading is the table's usable case: bit 0x4, two charges of two and a lockout
    // of 0.5, which gives state 2. Tests start from there and change one thing at a time.
    AbilityButtonMCTest()
    {
        EXPECT_TRUE(mbTextures && mbTheme);
        // The identity is only an address to compare. A test swaps in another address to pretend
        // that a different ability is in the slot.
        mSource.mReading.mpIdentity = &mSource;
        mSource.mReading.mSerial = 1;
        mSource.mReading.mStatus = 0x4;
        mSource.mReading.mCharges = 2;
        mSource.mReading.mMaxCharges = 2;
        mSource.mReading.mRechargeTime = 4;
        mSource.mReading.mLockout = 0.5f;
        mButton.setSlot(1);
        mButton.setSource(&mSource);
        mHarness.add(*mButton.getView());
    }
    // The body runs before the members are destroyed, so the registry is already gone when
    // mButton's own destructor runs.
    ~AbilityButtonMCTest() override { Kiv::UI::destroyThemeRegistry(); }

    Kiv::Testing::UserSettingsFile mSettings;
    Kiv::Testing::UiHarness mHarness{512, 256};
    // Members are initialised in the order they are declared, so the textures need mHarness above
    // them, and both textures and theme are in place before mButton is constructed. Keep this
    // order when adding members.
    bool mbTextures = addTextures(mHarness);
    bool mbTheme = makeTheme();
    FakeSource mSource;
    AbilityButtonMC mButton;
};

// Changes to the source or the button show only after the next step, which is why each change is
// followed by one before the checks.
TEST_F(AbilityButtonMCTest, EachFrameShowsTheSlotsState)
{
    mHarness.step();
    EXPECT_EQ(mSource.mAsked, abilitySlotHash(1));
    EXPECT_EQ(mButton.getShownState(), 2u);
    EXPECT_TRUE(mButton.getView()->isVisible());
    mSource.mReading.mLockout = 0.75f;
    mHarness.step();
    EXPECT_EQ(mButton.getShownState(), 5u);
    // The lockout is still 0.75, which alone gives 5, so reaching 7 shows that disabling outranks
    // it.
    mButton.setDisabled(true);
    mHarness.step();
    EXPECT_EQ(mButton.getShownState(), 7u);
    mButton.setDisabled(false);
    // One charge of two, half-way: the recharge is what is left of it.
    mSource.mReading.mCharges = 1.25f;
    // The whole part of 1.25 is the charge in hand and 0.25 is the progress towards the next. With
    // a recharge time of 4 the rest is 4 * (1 - 0.25) = 3.
    mHarness.step();
    EXPECT_FLOAT_EQ(mButton.getShownDisplay().chargeFraction, 0.25f);
    EXPECT_FLOAT_EQ(mButton.getShownDisplay().rechargeRemaining, 3.0f);
    EXPECT_TRUE(mButton.getShownDisplay().hasRecharge);
    EXPECT_TRUE(mButton.getShownDisplay().isTraySlot);
    // Not wanted by the HUD: hidden.
    mButton.setShown(false);
    mHarness.step();
    EXPECT_EQ(mButton.getShownState(), 0u);
    EXPECT_FALSE(mButton.getView()->isVisible());
}

TEST_F(AbilityButtonMCTest, AMissingAbilityHidesAndAStaleOwnerKeepsTheLook)
{
    mHarness.step();
    // A failed read gives state 0 and hides the view, but the button keeps asking: once the source
    // has an ability again, the next frame shows it.
    mSource.mbHas = false;
    mHarness.step();
    EXPECT_EQ(mButton.getShownState(), 0u);
    EXPECT_FALSE(mButton.getView()->isVisible());
    mSource.mbHas = true;
    mSource.mReading.mStatus = 0x2;
    mHarness.step();
    EXPECT_EQ(mButton.getShownState(), 4u);
    mSource.mbAlive = false;
    // Bit 0x80 would give 7 if it were read. The state stays at 4, so the dead owner's slot was
    // not consulted.
    mSource.mReading.mStatus = 0x80;
    mHarness.step();
    EXPECT_EQ(mButton.getShownState(), 4u);
    EXPECT_TRUE(mButton.getView()->isVisible());
    // Forgotten: a living owner again is not asked any more.
    mSource.mbAlive = true;
    // The status is still 0x80, so a button that asked again would now change to 7.
    mHarness.step();
    EXPECT_EQ(mButton.getShownState(), 4u);
}

TEST_F(AbilityButtonMCTest, AHeroSwitchRestylesOnTheNextFrameAndAMissingIconKeepsThePrevious)
{
    mSource.mSymbol = hashFnv1a("*Praxton*");
    mSource.mReading.mIconAtlas = "HudImages";
    mSource.mReading.mIcon = "pulseGlow";
    mSource.mReading.mOtherIcon = "SolarNob";
    mHarness.step();
    // Slot 1 is the heavy one, hence heavy plus the hero's suffix.
    EXPECT_EQ(mButton.getView()->mStyleId, hashFnv1a("abilitybutton_solvane_heavy_prax"));
    EXPECT_EQ(mButton.getView()->mpIcon->mImageName, "pulseGlow");
    // Another hero: another ability in the slot.
    mSource.mSymbol = hashFnv1a("*Unknown_Hero*");
    // The new address makes this count as another ability, which is what brings the restyle. The
    // icon name is cleared at the same time, so the style must change while the old image stays.
    mSource.mReading.mpIdentity = &mButton;
    mSource.mReading.mIcon.clear();
    mHarness.step();
    EXPECT_EQ(mButton.getView()->mStyleId, hashFnv1a("abilitybutton_solvane_heavy"));
    EXPECT_EQ(mButton.getView()->mpIcon->mImageName, "pulseGlow");
    // The same ability again: no restyle.
    mButton.getView()->setStyleName("elsewhere");
    // The identity has not changed since the last frame, so the hand-set style must survive. A
    // restyle on every frame would overwrite it.
    mHarness.step();
    EXPECT_EQ(mButton.getView()->mStyleId, hashFnv1a("elsewhere"));
}

TEST_F(AbilityButtonMCTest, GameModesOneAndTwoForceTheGlyph)
{
    ClientSettings::setShowAbilityGlyphs(false);
    // Modes 1 and 2 show the glyph although the setting is off. Mode 0 is tried with the setting
    // both ways and follows it, and mode 3 with the setting off shows that not every nonzero mode
    // forces the glyph.
    const struct {
        int32_t mMode;
        bool mSetting;
        bool mShown;
    } cases[] = {{1, false, true}, {2, false, true}, {0, false, false}, {0, true, true}, {3, false, false}};
    for (const auto& c : cases) {
        ClientSettings::setShowAbilityGlyphs(c.mSetting);
        mSource.mMode = c.mMode;
        mHarness.step();
        EXPECT_EQ(mButton.getView()->showsGlyph(), c.mShown) << c.mMode << c.mSetting;
    }
}

TEST_F(AbilityButtonMCTest, PressesReachTheInputMapUnlessDisabledOrInDocumentModeThree)
{
    // The button finds the map through its single shared instance, so it must be created before
    // the first press and destroyed at the end, or it would carry over into other tests.
    InputMap* map = InputMap::create();
    ASSERT_NE(map, nullptr);
    PressHeard heard;
    const InputMap::AbilityPressListener listener{&heard, &PressHeard::pressed};
    map->addAbilityPressListener(InputMap::kAbilityPressed, listener);
    const std::string expected = "pressed " + std::to_string(abilitySlotHash(1)) + " c";
    mButton.onPressed();
    EXPECT_EQ(heard.mCalls, (std::vector<std::string>{expected}));
    mButton.setDisabled(true);
    mButton.onPressed();
    mButton.setDisabled(false);
    Kiv::UI::UIMLDocumentManager* manager = Kiv::UI::UIMLDocumentManager::create();
    ASSERT_NE(manager, nullptr);
    manager->setIdiom(3);
    mButton.onPressed();
    manager->setIdiom(0);
    mButton.onPressed();
    // Of the four presses only the first and the last arrive: the second meets the disabled button
    // and the third meets idiom 3. The last one also shows that neither block outlives its cause.
    EXPECT_EQ(heard.mCalls, (std::vector<std::string>{expected, expected}));
    Kiv::UI::UIMLDocumentManager::destroy();
    InputMap::destroy();
}

// Listeners that note their calls; the one marked to leave removes itself
// from the pressed list on its first call.
struct LeavingListener {
    const char* mpName = "";
    bool mbLeaves = false;
    // Shared by all listeners of a test, so the order of calls between them is recorded too.
    std::vector<std::string>* mpCalls = nullptr;
    static void pressed(void* self, uint32_t, void*)
    {
        auto* listener = static_cast<LeavingListener*>(self);
        listener->mpCalls->push_back(listener->mpName);
        // A listener is identified by its object and function together, so the same pair that was
        // added is named here. This runs while the map is still calling its listeners.
        if (listener->mbLeaves)
            InputMap::get()->removeAbilityPressListener(InputMap::kAbilityPressed, {self, &LeavingListener::pressed});
    }
};

TEST_F(AbilityButtonMCTest, AListenerLeavingDuringThePressLeavesTheOthersCalled)
{
    InputMap* map = InputMap::create();
    ASSERT_NE(map, nullptr);
    std::vector<std::string> calls;
    // The one that leaves is added first, so its removal happens while two others are still
    // waiting for their call. At the end of the list it would test nothing.
    LeavingListener listeners[] = {{"first", true, &calls}, {"second", false, &calls}, {"third", false, &calls}};
    for (LeavingListener& listener : listeners)
        ASSERT_TRUE(map->addAbilityPressListener(InputMap::kAbilityPressed, {&listener, &LeavingListener::pressed}));
    mButton.onPressed();
    // Removing itself moved the last listener into the first's place: the
    // press still reaches each listener once, in the order they were added.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(map->abilityPressListenerCount(InputMap::kAbilityPressed), 2u);
    calls.clear();
    // For the second press only the number of calls and the absence of the first listener are
    // checked, since the removal has changed the order of the rest.
    mButton.onPressed();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "first"), 0);
    // The held and released lists stay apart from the pressed one.
    calls.clear();
    mButton.onHeld();
    mButton.onReleased();
    EXPECT_TRUE(calls.empty());
    InputMap::destroy();
}

// Does not use the fixture, because the pointer device must be swapped before a button is
// constructed, and the fixture builds its button up front.
TEST(AbilityButtonPointerTest, WithoutAPointerDeviceTheHitAreaTakesNoTouches)
{
    Kiv::Testing::UiHarness harness;
    ASSERT_TRUE(addTextures(harness));
    ASSERT_TRUE(makeTheme());
    Kiv::Input::PointerManager* const installed = Kiv::Input::gInputDevices.mpPointer;
    ASSERT_NE(installed, nullptr);
    for (bool pointer : {true, false}) {
        Kiv::Input::gInputDevices.mpPointer = pointer ? installed : nullptr;
        {
            // The inner block ends the button's life before the device is put back, so each button
            // sees one setting throughout.
            AbilityButtonMC button;
            EXPECT_EQ(button.getView()->mpHitArea->hasFlag(Kiv::Composite::kNodeHittable), pointer) << pointer;
        }
        Kiv::Input::gInputDevices.mpPointer = installed;
    }
    Kiv::UI::destroyThemeRegistry();
}

TEST_F(AbilityButtonMCTest, TheJoystickDemonstrationSwitchesTheAimStickOnAndOff)
{
    VirtualJoystick& stick = *mButton.getJoystick();
    EXPECT_FALSE(stick.isEnabled());
    for (bool swipe : {true, false}) {
        mButton.setJoystickDemo(true, swipe);
        EXPECT_TRUE(stick.isEnabled()) << swipe;
        EXPECT_TRUE(stick.getView()->isDemoRunning()) << swipe;
        EXPECT_TRUE(stick.getOption(0)) << swipe;
        EXPECT_TRUE(stick.getOption(2)) << swipe;
        // Thirty frames let the demonstration move the knob away from its centre. Its position is
        // read before switching off, while the demonstration is still running.
        mHarness.step(30);
        const float x = stick.getView()->getKnob()->mPosition.x;
        EXPECT_NE(x, 0.0f) << swipe;
        mButton.setJoystickDemo(false, swipe);
        EXPECT_FALSE(stick.isEnabled()) << swipe;
        EXPECT_FALSE(stick.getView()->isDemoRunning()) << swipe;
    }
    // A release of the stick while it is off changes nothing.
    mButton.onJoystickReleased();
    EXPECT_FALSE(stick.isEnabled());
}

TEST_F(AbilityButtonMCTest, TheDemonstrationReplacesARunningOneAndTakesTheLastPress)
{
    VirtualJoystick& stick = *mButton.getJoystick();
    VirtualJoystickVC& view = *stick.getView();
    // Fixed geometry for the touch further down: half of 200 added to 156 and 28 gives 256 and
    // 128, the middle of the 512 by 256 harness.
    mButton.getView()->setFixedSize({200, 200});
    mButton.getView()->setSize(200.0f, 200.0f);
    mButton.getView()->setPosition({156.0f, 28.0f});
    mHarness.step();
    // The swipe, then the circle: the swipe stops where it was.
    mButton.setJoystickDemo(true, true);
    mHarness.step(10);
    // Kept to compare exactly later: after ten more frames of the circle it must be the same
    // number, so even one extra frame of the swipe would fail.
    const float phase = view.getSwipePhase();
    EXPECT_GT(phase, 0.0f);
    mButton.setJoystickDemo(true, false);
    mHarness.step(10);
    EXPECT_TRUE(view.isDemoRunning());
    EXPECT_EQ(view.getSwipePhase(), phase);
    EXPECT_GT(view.getCircleAngle(), 0.0f);
    mButton.setJoystickDemo(false, false);
    EXPECT_FALSE(view.isDemoRunning());

    // A finger down on the button: the demonstration starts the stick
    // under that finger, and switching it off lets go of it.
    const int finger = 0;
    const Kiv::Composite::WorldTransform& world = mButton.getView()->getWorldTransform();
    // The button's local centre, 100 by 100, is scaled and moved into world space, so the touch
    // still lands on it if the harness scales its content.
    const Kiv::Math::Vector2 centre{world.mTopLeft.x + 100.0f * world.mScale.x,
                                    world.mTopLeft.y + 100.0f * world.mScale.y};
    mHarness.touch(&finger, 0, centre.x, centre.y);
    mHarness.step();
    // An ASSERT, because the demonstration can only take over a press that the button has already
    // registered, which needs the frame stepped just before.
    ASSERT_EQ(mButton.getView()->getPressPointer(), &finger);
    mButton.setJoystickDemo(true, true);
    EXPECT_TRUE(view.isTouching());
    EXPECT_EQ(view.getOwnedTouch(), &finger);
    mButton.setJoystickDemo(false, true);
    EXPECT_FALSE(stick.isEnabled());
    EXPECT_FALSE(view.isTouching());
    mHarness.touch(&finger, 3, centre.x, centre.y);
    mHarness.step();
}

// The hero's source tells the game mode's variant: 1 and 2 are the values
// that always show the glyph.
TEST(ActorAbilitySourceTest, TheGameModeIsTheModesVariant)
{
    Kiv::Solvane::Testing::DesignWorld world;
    ASSERT_TRUE(world.ready());
    // Built without an actor. The game mode can still be read, as it comes from the world, while
    // ownerAlive and read both answer false.
    ActorAbilitySource source(nullptr);
    // No mode has been added yet, and -1 cannot be confused with variant 0, which is a real value
    // in the loop below.
    EXPECT_EQ(source.gameMode(), -1);
    ASSERT_NE(world.addMode(), nullptr);
    for (int32_t variant : {0, 1, 2}) {
        world.setModeI32(GameModeLayout::kModeVariant, variant);
        EXPECT_EQ(source.gameMode(), variant);
    }
    EXPECT_FALSE(source.ownerAlive());
    AbilitySlotReading reading;
    EXPECT_FALSE(source.read(abilitySlotHash(0), reading));
}

TEST(HUDDoubleRingTest, TwoRingsInactiveAtConstruction)
{
    Kiv::Testing::UiHarness harness;
    addTextures(harness);
    HUDDoubleRing ring;
    EXPECT_FALSE(ring.isActive());
    // The alphas are bytes out of 255: 0x99 is 153, or 0.6, and 0x4c is 76, or about 0.3, so the
    // wider outer ring is the fainter one.
    EXPECT_EQ(ring.mpInner->mWidth, 128.0f);
    EXPECT_EQ(ring.mpInner->getAlpha(), 0x99);
    EXPECT_EQ(ring.mpOuter->mWidth, 172.0f);
    EXPECT_EQ(ring.mpOuter->getAlpha(), 0x4c);
    EXPECT_EQ(ring.mpOuter->mAnchor.x, 0.5f);
    EXPECT_EQ(ring.mpInner->mpParent, ring.mpInnerHolder);
    // The holders are nested: the inner ring sits in its own holder, and that holder sits in the
    // outer one.
    EXPECT_EQ(ring.mpInnerHolder->mpParent, ring.mpOuterHolder);
}

} // namespace
} // namespace Kiv::Solvane
