// The online lobby and the menus around a run as the players see them, from
// the layouts, atlases and English texts the game ships, drawn on the device
// and compared with their goldens byte for byte, whatever the number of
// rasteriser threads: the lobby with crossplay off and a ping of 120 ms
// (yellow), the PIN entry holding "AB12" with its cursor, the find-run
// popup counting at 3, the pause menu of an online match's leader with four
// players (a kick button on the three other rows; a full match hides the
// run code), the art book's first page with its controls, and the news
// with three entries in their toggle list, the first shown.
#include "Client/Views/Tests/Gpu/EnglishShippedStage.h"
#include "Client/Models/NewsModel.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/Views/ArtBook/ImageViewerMC.h"
#include "Client/Views/Multiplayer/MultiplayerFindRunPopupVC.h"
#include "Client/Views/Multiplayer/MultiplayerMC.h"
#include "Client/Views/Multiplayer/MultiplayerPINPopupMC.h"
#include "Client/Views/Multiplayer/MultiplayerVC.h"
#include "Client/Views/News/NewsItem.h"
#include "Client/Views/News/NewsScreenMC.h"
#include "Client/Views/PlayMenu/PlayMenuVC.h"
#include "Client/Views/PlayMenu/PlayMenuValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Theme.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/InGameViewWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// The English stage under the game's own theme (its fonts, fields, toggles
// and buttons) with every shipped picture served, as the game draws its
// screens; the theme's styles go before the stage does.
class GameThemeStage {
public:
    ~GameThemeStage()
    {
        if (mbThemed) {
            Kiv::Testing::clearThemeStyles();
            GameTheme::themeId = 0;
        }
    }
    // Call with ASSERT_NO_FATAL_FAILURE.
    void setUp()
    {
        ASSERT_NO_FATAL_FAILURE(mEnglish.setUp());
        Kiv::Testing::serveShippedPictures(*stage().harness().textures());
        GameTheme::build();
        ASSERT_NE(GameTheme::themeId, 0u);
        mbThemed = true;
        Kiv::UI::getThemeRegistry()->mCurrentThemeId = GameTheme::themeId;
    }
    Kiv::Testing::ShippedMarkupStage& stage() { return mEnglish.stage(); }

private:
    Testing::EnglishShippedStage mEnglish;
    bool mbThemed = false;
};

constexpr float kPhoneScale = Kiv::Testing::ShippedMarkupStage::kPhoneScale;
// The in-game canvas: 1080 design points high on the image's 256 pixels.
constexpr float kInGameScale = float(Kiv::Testing::ShippedMarkupStage::kHeight) / 1080.0f;

void expectGolden(Kiv::Testing::ShippedMarkupStage& stage, C::LayoutNode& node, const char* golden,
                  float scale = kPhoneScale)
{
    stage.place(node, scale);
    const Kiv::Testing::RgbaImage image = stage.harness().snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, golden, true), "");
}

struct NoLobby final : MultiplayerListener {
    void onCreateMatchClicked() override {}
    void onBackClicked() override {}
    void onInviteFriendsClicked() override {}
    void showPinPopup(bool) override {}
    void showFindRunPopup() override {}
    void onEnableCrossplayClicked() override {}
};

TEST(OnlineMenusGoldenTest, TheLobbyWithCrossplayOffAndAYellowPing)
{
    GameThemeStage english;
    ASSERT_NO_FATAL_FAILURE(english.setUp());
    NoLobby lobby;
    MultiplayerVC view(&lobby);
    ASSERT_NE(view.document(), nullptr) << "the layout was not read";
    view.setIsCrossplayEnabled(true, false);
    const int32_t severity = MultiplayerMC::pingSeverity(120);
    ASSERT_EQ(severity, 1);
    view.setPing(120, severity);
    ASSERT_EQ(MultiplayerVC::pingColour(severity), MultiplayerVC::kPingYellow);
    expectGolden(english.stage(), *view.getView(), "ui/lobby");
    view.getView()->removeFromParent(false);
}

TEST(OnlineMenusGoldenTest, ThePinEntryHoldingFourCharactersWithItsCursor)
{
    GameThemeStage english;
    ASSERT_NO_FATAL_FAILURE(english.setUp());
    MultiplayerPINPopupMC::setLastEnteredPin("AB12");
    {
        MultiplayerPINPopupMC popup;
        ASSERT_NE(popup.view()->pinField(), nullptr);
        popup.prepare(false);
        EXPECT_EQ(popup.view()->pinField()->text().str(), "AB12");
        // The root's design canvas carries the phone's scale here, as the
        // game's does: the field's cursor is placed in the root's pixels.
        const float width = float(Kiv::Testing::ShippedMarkupStage::kWidth) / kPhoneScale;
        const float height = float(Kiv::Testing::ShippedMarkupStage::kHeight) / kPhoneScale;
        C::setDesignSize(width, height);
        C::LayoutNode& node = *popup.view()->getView();
        node.setSize(width, height);
        node.setPosition({width / 2.0f, height / 2.0f});
        english.stage().harness().add(node);
        english.stage().harness().step(2, 60.0f);
        const Kiv::Testing::RgbaImage image = english.stage().harness().snapshot();
        C::setDesignSize(float(Kiv::Testing::ShippedMarkupStage::kWidth),
                         float(Kiv::Testing::ShippedMarkupStage::kHeight));
        ASSERT_FALSE(image.rgba.empty());
        EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/pin-popup", true), "");
        popup.view()->getView()->removeFromParent(false);
    }
    MultiplayerPINPopupMC::setLastEnteredPin("");
}

TEST(OnlineMenusGoldenTest, TheFindRunPopupCountingAtThree)
{
    GameThemeStage english;
    ASSERT_NO_FATAL_FAILURE(english.setUp());
    MultiplayerFindRunPopupVC view(nullptr);
    ASSERT_NE(view.elapsedLabel(), nullptr);
    for (int i = 0; i < 3; ++i)
        view.advanceElapsed();
    EXPECT_EQ(view.elapsedLabel()->getText().str(), "3");
    expectGolden(english.stage(), *view.getView(), "ui/find-run");
    view.getView()->removeFromParent(false);
}

TEST(OnlineMenusGoldenTest, ThePauseMenuOfAnOnlineLeaderWithFourPlayers)
{
    GameThemeStage english;
    ASSERT_NO_FATAL_FAILURE(english.setUp());
    PlayMenuVC view;
    ASSERT_NE(view.document(), nullptr) << "the layout was not read";
    PlayMenuPlace place;
    place.mbLocalSession = false;
    place.mbLeader = true;
    place.mPlayers = 4;
    const PlayMenuValues values = playMenuValues(place);
    const bool pushed[] = {values.mbInviteVisible, values.mbInviteEnabled,        values.mbRetailBuild,
                           values.mbAccessPointAvailable, values.mbHasDetails,    values.mbCanGiveUp,
                           values.mbSkipTutorialVisible,  values.mbSinglePlayer,  values.mbMultiplayer,
                           values.mbInMatch,              values.mbPrivateMatch,  values.mbShowPinLabel};
    for (size_t i = 0; i < std::size(pushed); ++i)
        view.setValue(kPlayMenuValueNames[i], &pushed[i], Kiv::RTTI::typeOf<bool>());
    // The code is set, but a full match does not show it.
    ASSERT_FALSE(values.mbShowPinLabel);
    const Kiv::Base::WString pin = playMenuPinText(Kiv::Base::getLocalizedText(kRunCodeTextId), "AB12CD");
    view.setValue("PinCode", &pin, Kiv::RTTI::typeOf<Kiv::Base::WString>());
    view.setFlags(place.mbLeader, place.mbLocalSession);
    view.setPlayers({{"leader", hashFnv1a("Skin_Hero_Zevrakin"), 2, true, false, true},
                     {"two", hashFnv1a("Skin_Hero_Kettlejaw"), 2, false, false, false},
                     {"three", hashFnv1a("Skin_Hero_Jexamunde"), 2, false, false, false},
                     {"four", hashFnv1a("Skin_Hero_Praxton"), 2, false, false, false}});
    view.show();
    const char* const kicks[] = {"PlayerOneKickedButton", "PlayerTwoKickedButton", "PlayerThreeKickedButton",
                                 "PlayerFourKickedButton"};
    for (uint32_t row = 0; row < 4; ++row) {
        C::Node* kick = view.findInstanceNode(kicks[row]);
        ASSERT_NE(kick, nullptr) << kicks[row];
        EXPECT_EQ(kick->isVisible(), row != 0) << kicks[row];
    }
    expectGolden(english.stage(), *view.getView(), "ui/pause-menu-online", kInGameScale);
    view.getView()->removeFromParent(false);
}

TEST(OnlineMenusGoldenTest, TheArtBooksFirstPageWithItsControls)
{
    GameThemeStage english;
    ASSERT_NO_FATAL_FAILURE(english.setUp());
    ImageViewerMC viewer;
    ASSERT_NE(viewer.view()->image(), nullptr);
    ASSERT_NE(viewer.view()->controls(), nullptr);
    EXPECT_EQ(viewer.view()->pageUrl(), "build://Page1.atlas");
    expectGolden(english.stage(), *viewer.view()->getView(), "ui/art-book");
    EXPECT_TRUE(viewer.view()->controls()->isVisible());
    viewer.view()->getView()->removeFromParent(false);
}

TEST(OnlineMenusGoldenTest, TheNewsWithThreeEntriesAndTheFirstShown)
{
    GameThemeStage english;
    ASSERT_NO_FATAL_FAILURE(english.setUp());
    NewsModel::create(NewsModel::kCatalogue, 3);
    {
        NewsScreenMC news;
        ASSERT_EQ(news.view()->itemCount(), 3u);
        EXPECT_EQ(news.currentIndex(), 0u);
        for (uint32_t i = 0; i < 3; ++i) {
            ASSERT_NE(news.view()->item(i)->toggle(), nullptr) << i;
            EXPECT_EQ(news.view()->item(i)->toggle()->isToggled(), i == 0) << i;
        }
        expectGolden(english.stage(), *news.view()->getView(), "ui/news");
        news.view()->getView()->removeFromParent(false);
    }
    NewsModel::destroy();
}

} // namespace
} // namespace Kiv::Solvane
