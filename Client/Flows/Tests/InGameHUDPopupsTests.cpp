// The popups the HUD's model controller opens, on a real popup manager: the
// information popup, once at a time, with the view told the popup is its
// own and the pressing device made the current controller; and the host's
// story or challenge choice.
#include "Client/Flows/InGame/InGameHUDMC.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/DifficultyModel.h"
#include "Client/Views/ModeSelect/ModeSelectMC.h"
#include "Client/Views/PlayMenu/PlayMenuMC.h"
#include "Client/Views/Popups/InfoPopupMC.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Loc/Localization.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingInGameScreens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

// One step at 60 frames a second. The tests run 40 of them after a dismissal, about 0.67 s, before
// they expect the popup count to be zero.
constexpr float kFrame = 1.0f / 60.0f;

C::PointerEvent press(int32_t kind)
{
    return C::PointerEvent(C::EVENT, kind, true, false, false, nullptr, false, 10.0f, 10.0f, 0.0f, 0.0f, false,
                           false);
}

// Sets up what a popup needs, in order of dependence: the composite library, then the texts and
// the input map, then a host node under the root, then the popup manager on that node. TearDown
// goes through the same list backwards.
class HudPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::initialize(nullptr);
        Kiv::Base::Localization::init();
        InputMap::create();
        mpHost = new C::LayoutNode();
        C::getRoot()->addChild(mpHost, true);
        mpPopups = Kiv::UI::createPopupManager(mpHost);
    }
    void TearDown() override
    {
        // One test destroys the manager itself, so there may be none left to destroy here.
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        // The host was made with a plain new and is deleted by hand. It goes after the manager
        // that was created on it and before the library shuts down.
        C::deleteNode(mpHost);
        InputMap::destroy();
        Kiv::Base::Localization::shutdown();
        C::shutdown();
    }
    // Counts over the whole recording. The recorder belongs to the fixture, so a test with several
    // rows has to clear it between rows for the count to mean one row.
    size_t viewFlags() const
    {
        return size_t(std::count(mScreens.mCalls.begin(), mScreens.mCalls.end(), std::string("popupOpenedByView")));
    }

    C::LayoutNode* mpHost = nullptr;
    // Not reset when a test destroys the manager, so such a test must leave it alone afterwards.
    Kiv::UI::PopupManager* mpPopups = nullptr;
    // A fixture member, so it outlives the local HUDs that are handed its address as their view.
    Kiv::Testing::RecordingInGameScreens mScreens;
};

TEST_F(HudPopupTest, TheInfoButtonOpensOneInformationPopup)
{
    struct Case {
        const char* mName;
        int32_t mPointerKind;
        uint8_t mControllerAfter;
    };
    // A pointer press acts for the keyboard and touch; a focus click keeps
    // the controller it found.
    const Case cases[] = {
        {"touch", C::kPointerTouch, LocalPlayerSlots::kKeyboardAndTouch},
        {"mouse", C::kPointerMouse, LocalPlayerSlots::kKeyboardAndTouch},
        {"focus click", C::kPointerFocusClick, 3},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mName);
        mScreens.mCalls.clear();
        // Starting from controller 3 separates the two outcomes: touch and mouse have to replace
        // it with the keyboard and touch slot, while the focus click has to leave the 3 in place.
        InputMap::get()->setCurrentController(3);
        InGameHUDMC hud;
        hud.setView(&mScreens);
        C::PointerEvent first = press(row.mPointerKind);
        hud.onInfoButtonPressed(first);
        EXPECT_EQ(InfoPopupMC::liveCount(), 1u);
        EXPECT_EQ(mpPopups->popupCount(), 1u);
        EXPECT_EQ(viewFlags(), 1u);
        EXPECT_EQ(InputMap::get()->currentController(), row.mControllerAfter);

        // While one is open a second press does nothing at all.
        InputMap::get()->setCurrentController(5);
        // The second press is a touch because an accepted touch would move the controller away
        // from 5. That it still reads 5 shows the press was refused before the controller was
        // changed.
        C::PointerEvent second = press(C::kPointerTouch);
        hud.onInfoButtonPressed(second);
        EXPECT_EQ(InfoPopupMC::liveCount(), 1u);
        EXPECT_EQ(mpPopups->popupCount(), 1u);
        EXPECT_EQ(viewFlags(), 1u);
        EXPECT_EQ(InputMap::get()->currentController(), 5u);

        // The popup is not expected to be gone straight after this call, so frames are run first.
        // Both counts must be back at zero here, or the next row's first press would be taken for
        // a second one and ignored.
        mpPopups->dismissPopup(mpPopups->topPopupObject()->contentNode());
        for (int i = 0; i < 40; ++i)
            C::update(kFrame);
        EXPECT_EQ(mpPopups->popupCount(), 0u);
        EXPECT_EQ(InfoPopupMC::liveCount(), 0u);
    }
}

TEST_F(HudPopupTest, WithoutAPopupManagerNothingOpens)
{
    Kiv::UI::destroyPopupManager();
    InGameHUDMC hud;
    hud.setView(&mScreens);
    Kiv::Testing::LogCapture log;
    C::PointerEvent event = press(C::kPointerTouch);
    hud.onInfoButtonPressed(event);
    EXPECT_EQ(InfoPopupMC::liveCount(), 0u);
    bool warned = false;
    // Looks for a fragment in the captured messages, so the rest of the wording may change. Once a
    // match is found the flag stays set.
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        warned |= message.text.find("information popup") != std::string::npos;
    EXPECT_TRUE(warned);
    // The view is told even though no popup follows. This record alone is therefore no proof that
    // a popup is open.
    EXPECT_EQ(mScreens.mCalls, (std::vector<std::string>{"popupOpenedByView"}));
}

// The host's mode choice shows once, for a host of a mode that asks for it
// while no mode is chosen; a shown prompt ends the local player's entry.
TEST_F(HudPopupTest, TheModeSelectPromptShowsOnlyForAHostStillToChoose)
{
    // The inputs of one entry and whether the prompt is expected. An mChosen of 0 means no choice
    // yet, 1 story and 2 challenge.
    struct Case {
        const char* mName;
        bool mbHost;
        bool mbMode;
        bool mbSuppressed;
        int32_t mChosen;
        bool mbShown;
    };
    // The first row is the only one that shows the prompt. The others each change a single input
    // of it, so a failing row points at the condition that broke.
    const Case cases[] = {
        {"to choose", true, true, false, 0, true},
        {"an online client", false, true, false, 0, false},
        {"no mode", true, false, false, 0, false},
        {"suppressed by the mode", true, true, true, 0, false},
        {"story chosen", true, true, false, 1, false},
        {"challenge chosen", true, true, false, 2, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mName);
        Testing::ContentWorld world;
        world.mbAuthority = row.mbHost;
        ASSERT_NE(world.addSession(), nullptr);
        if (row.mbMode) {
            ASSERT_NE(world.addMode(), nullptr);
        }
        world.setModeFlag(GameModeCompanion::kSuppressModeSelection, row.mbSuppressed);
        // Made anew for each row, before the HUD that consults it, so a mode chosen in one row
        // cannot silence the prompt in the next.
        DifficultyModel::create();
        DifficultyModel::get()->setChosenMode(row.mChosen);
        {
            InGameHUDMC hud;
            hud.setView(&mScreens);
            // Checks the row's own setup: without this, a mode left over from elsewhere would make
            // the row without a mode test something else.
            ASSERT_EQ(GameModeHelpers::currentModeOrNull() != nullptr, row.mbMode);
            // Entry settles the authority and also runs the prompt. The host still to choose ends
            // up with local authority and one popup, the online client with remote authority and
            // none.
            hud.onLocalPlayerEntered();
            EXPECT_EQ(hud.getAuthority(), row.mbHost ? InGameHUDMC::kAuthorityLocal : InGameHUDMC::kAuthorityRemote);
            EXPECT_EQ(mpPopups->isShowing(screenTypeId<ModeSelectMC>()), row.mbShown);
            EXPECT_EQ(mpPopups->popupCount(), row.mbShown ? 1u : 0u);
            // Never a second one over the first.
            EXPECT_FALSE(hud.runModeSelectPrompt());
            // The direct call returns false for two reasons: in the first row a prompt is already
            // showing, in the others the conditions refuse it. Either way the count stays as entry
            // left it.
            EXPECT_EQ(mpPopups->popupCount(), row.mbShown ? 1u : 0u);
        }
        // Only the first row leaves a popup behind; in the others there is no top popup to
        // dismiss.
        if (Kiv::UI::Popup* popup = mpPopups->topPopupObject())
            mpPopups->dismissPopup(popup->contentNode());
        for (int i = 0; i < 40; ++i)
            C::update(kFrame);
        EXPECT_EQ(mpPopups->popupCount(), 0u);
        DifficultyModel::destroy();
        // Put back by hand, so the one row that sets the flag does not affect the rows and tests
        // after it.
        world.setModeFlag(GameModeCompanion::kSuppressModeSelection, false);
    }
}

TEST_F(HudPopupTest, NoModeSelectPromptWithoutASessionOrAMode)
{
    // Without a world there is no session: the authority stays undecided.
    InGameHUDMC hud;
    // No view has been set either, so entry has to manage without one.
    hud.onLocalPlayerEntered();
    EXPECT_EQ(hud.getAuthority(), InGameHUDMC::kAuthorityUnknown);
    EXPECT_FALSE(hud.runModeSelectPrompt());
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

// What the pause menu offers follows the session's leader (the host slot
// holding this device's player), the mode's tutorial kind and give-up lock,
// and the number of players in the world.
TEST_F(HudPopupTest, ThePauseMenuFollowsTheLeaderTheModeAndThePlayers)
{
    // The upper fields are the world to build, and those from mbLeader on are what the menu should
    // make of it.
    struct Case {
        const char* mName;
        const char* mpHostId;
        int32_t mTutorialKind;
        bool mbGiveUpForbidden;
        uint32_t mPlayers;
        bool mbLeader;
        bool mbCanGiveUp;
        bool mbSkipVisible;
        bool mbHasDetails;
        uint32_t mCounted;
    };
    // Giving up needs a leader, no tutorial and no lock: the first row has all three, while the
    // tutorial run and the lair each lose it although they are led from this device. An empty host
    // id does not match "me", so nobody leads yet. Five player records are counted as 4.
    const Case cases[] = {
        {"a chapter run's leader", "me", 0, false, 1, true, true, false, true, 1},
        {"the tutorial run", "me", 1, false, 1, true, false, true, false, 1},
        {"the lair", "me", 0, true, 1, true, false, false, true, 1},
        {"a follower", "other", 0, false, 2, false, false, false, true, 2},
        {"no leader known yet", "", 0, false, 1, false, false, false, true, 1},
        {"five player records", "me", 0, false, 5, true, true, false, true, 4},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mName);
        Testing::ContentWorld world;
        ASSERT_NE(world.addSession(), nullptr);
        ASSERT_NE(world.addMode(), nullptr);
        world.setModeInt(GameModeCompanion::kTutorialKind, row.mTutorialKind);
        world.setModeFlag(GameModeCompanion::kGiveUpForbidden, row.mbGiveUpForbidden);
        world.setLocalId("me");
        for (uint32_t i = 0; i < row.mPlayers; ++i)
            ASSERT_NE(world.addPlayer(), nullptr);
        // With a null actor the host slot is identified by its id alone, which is compared with
        // the local id set above.
        world.makeHost(nullptr, row.mpHostId);
        {
            PlayMenuMC menu;
            menu.refreshValues();
            // The menu gathers the facts into its place, and playMenuValues derives from that what
            // is offered. Checking both tells a wrongly read world from a wrong rule.
            const PlayMenuValues values = playMenuValues(menu.place());
            EXPECT_EQ(menu.place().mbLeader, row.mbLeader);
            EXPECT_EQ(values.mbCanGiveUp, row.mbCanGiveUp);
            EXPECT_EQ(values.mbSkipTutorialVisible, row.mbSkipVisible);
            EXPECT_EQ(values.mbHasDetails, row.mbHasDetails);
            EXPECT_EQ(menu.place().mPlayers, row.mCounted);
            EXPECT_FALSE(menu.place().mbShareService) << "no services are started here";
        }
        world.setModeInt(GameModeCompanion::kTutorialKind, 0);
        world.setModeFlag(GameModeCompanion::kGiveUpForbidden, false);
        world.makeHost(nullptr, "");
        world.setLocalId("");
    }
    // A host slot that names its player by the actor alone: the leader is
    // the device whose local player is that actor.
    for (const bool hostIsLocal : {true, false}) {
        SCOPED_TRACE(hostIsLocal ? "the host's actor is this device's player" : "another player's actor");
        Testing::ContentWorld world;
        ASSERT_NE(world.addSession(), nullptr);
        ASSERT_NE(world.addMode(), nullptr);
        Kiv::Gameplay::CActor* mine = world.addPlayer();
        Kiv::Gameplay::CActor* theirs = world.addPlayer();
        ASSERT_TRUE(mine && theirs);
        // Only this actor becomes a local player. The same world then gives a leader when the host
        // slot holds it and a follower when the slot holds the other one.
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mine, 0, 0);
        world.makeHost(hostIsLocal ? mine : theirs, "");
        {
            PlayMenuMC menu;
            menu.refreshValues();
            EXPECT_EQ(menu.place().mbLeader, hostIsLocal);
            // No tutorial and no lock are set here, so giving up follows leadership alone.
            EXPECT_EQ(playMenuValues(menu.place()).mbCanGiveUp, hostIsLocal);
        }
        world.makeHost(nullptr, "");
        // The registrations are not part of the world, so they are cleared before its actors go.
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    }
}

// The pause menu's settings: a popup over the menu without the home
// screen's options.
TEST_F(HudPopupTest, ThePauseMenusSettingsOpenWithoutTheHomeOptions)
{
    {
        PlayMenuMC menu;
        menu.openSettings();
        ASSERT_TRUE(mpPopups->isShowing(screenTypeId<SettingsMC>()));
        // isShowing only answers yes or no; the cast to the concrete popup type is what gives
        // access to the controller and its options.
        auto* popup = dynamic_cast<ScreenPopup<SettingsMC>*>(mpPopups->topPopupObject());
        ASSERT_NE(popup, nullptr);
        // A reference into the popup's controller, so it is read before the popup is dismissed.
        const SettingsScreenOptions& options = popup->controller()->screenOptions();
        EXPECT_EQ(options.mCanChangeMultiplayerConsent, 0);
        EXPECT_EQ(options.mLanguagesVisible, 0);
        EXPECT_EQ(options.mCanReplayTutorial, 0);
        mpPopups->dismissPopup(popup->contentNode());
    }
    for (int i = 0; i < 40; ++i)
        C::update(kFrame);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

} // namespace
} // namespace Kiv::Solvane
