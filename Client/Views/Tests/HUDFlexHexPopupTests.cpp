// The run-choice popup over a run-choice world: when local player 0's offer
// shows it, what each side shows for complete, missing and partial
// definitions, the fade-in once per showing, and whose Confirm counts.
#include "Client/Views/HUD/HUDFlexHexPopup.h"
#include "Client/Views/Tests/FlexHexChoiceFixture.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Tests/FlexHexWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// The choice records, by key: complete flex and hex, one with an atlas but
// no frame and no description, and one with texts whose ids the table
// lacks. The missing key has no record.
constexpr uint32_t kFlexKey = hashFnv1a("Flex_Swift");
constexpr uint32_t kHexKey = hashFnv1a("Hex_Brittle");
constexpr uint32_t kHalfKey = hashFnv1a("Flex_Half");
constexpr uint32_t kUnknownTextsKey = hashFnv1a("Hex_Unknown");
constexpr uint32_t kMissingKey = hashFnv1a("Flex_Missing");

using Testing::ChoiceRecord;
// The columns are the record's name, title id, description id, atlas and frame. A name must hash
// to one of the key constants above, because an offer carries keys and not names. An icon needs
// both of the last two: HudImages with Flex_Icon becomes "HudImages:Flex_Icon", while Flex_Half
// and Hex_Unknown each lack one of them and show no icon.
const ChoiceRecord kRecords[] = {
    {"Flex_Swift", "T_FLEX", "D_FLEX", "HudImages", "Flex_Icon"},
    {"Hex_Brittle", "T_HEX", "D_HEX", "HudImages", "Hex_Icon"},
    {"Flex_Half", "T_HALF", nullptr, "HudImages", nullptr},
    {"Hex_Unknown", "T_NONE", "D_NONE", nullptr, "Frame"},
};

// Gives each test a fresh world with two local players, the choice records, a text table and a
// popup in a UI harness. A test changes the offer with offer() or withdraw(), runs a frame of the
// popup, then reads both the popup's own state and its view.
class FlexHexPopupTest : public ::testing::Test {
protected:
    FlexHexPopupTest() { registerStartupTypes(); }
    void SetUp() override
    {
        mpWorld = std::make_unique<Testing::FlexHexWorld>();
        ASSERT_TRUE(mpWorld->ready());
        // The buffs' blob first: a pool's later blob adds to it.
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{"Buff_Rogue_FlexHex_ShowButton", 0, 1u, false}}));
        G::foldBuffDefinitions();
        ASSERT_TRUE(Testing::loadChoiceRecords({std::begin(kRecords), std::end(kRecords)}));
        // Checks the lookup by hashed name during setup. A record that failed to load would
        // otherwise surface later as a wrong title, since a key without a record still shows the
        // popup, with "Flex" as its title.
        ASSERT_TRUE(RewardDefinitionView::find(kFlexKey).isValid());
        ASSERT_STREQ(RewardDefinitionView::find(kFlexKey).titleId(), "T_FLEX");

        Kiv::Base::Localization::init();
        std::string data;
        // T_NONE and D_NONE stay out of this list although the Hex_Unknown record names them; the
        // case about text ids the table lacks depends on their absence.
        for (const auto& [key, text] : std::vector<std::pair<std::string, std::string>>{
                 {"T_FLEX", "Swift"}, {"D_FLEX", "Moves faster"}, {"T_HEX", "Brittle"},
                 {"D_HEX", "Takes more damage"}, {"T_HALF", "Half"}})
            data += Kiv::Testing::stringsRecord(key, text);
        ASSERT_TRUE(Kiv::Base::Localization::loadTable("choices", data.data(), uint32_t(data.size()), false));
        Kiv::Base::Localization::setDefaultTable("choices");

        mpFirst = mpWorld->addPlayer(0, true);
        mpSecond = mpWorld->addPlayer(1);
        ASSERT_NE(mpFirst, nullptr);
        ASSERT_NE(mpSecond, nullptr);
        // The second player is there for the negative cases: an offer on local player 1, and a
        // Confirm from that player's device, must both have no effect.
        G::ActorHelpers::setLocalPlayerActor(mpFirst, 0, 0);
        G::ActorHelpers::setLocalPlayerActor(mpSecond, 1, 1);
        for (G::CActor* player : {mpFirst, mpSecond})
            G::createComponent(player, G::CBuffSet::sTypeIndex);
        mpPopup = std::make_unique<HUDFlexHexPopup>();
        mHarness.add(*mpPopup);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed ASSERT in SetUp, so the popup may not exist
        // yet. When it does, it leaves the harness's tree before it is destroyed, and it goes
        // before the players, the texts and the world it was built over.
        if (mpPopup)
            mpPopup->removeFromParent(false);
        mpPopup.reset();
        G::ActorHelpers::clearLocalPlayers();
        Kiv::Base::Localization::shutdown();
        mpWorld.reset();
    }

    // The offer as a run choice gives it, on the player (unlimited).
    void offer(G::CActor* player, uint32_t flex, uint32_t hex)
    {
        // The player is both source and target of the buff. The two keys travel as int32_t, so a
        // hash above 0x7FFFFFFF goes through as a negative number; the tests compare flexId() and
        // hexId() with the unsigned keys, which also checks that the bits survive.
        G::ActionApplyBuff(ActorRef(player), ActorRef(player), HUDFlexHexPopup::kShowButtonBuff, 0, int32_t(flex),
                           int32_t(hex), 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
    }
    void withdraw(G::CActor* player)
    {
        // Cancels by the same buff id that offer() applies. The case loops call it before every
        // offer, so it also runs when no such buff is on the player.
        G::ActionCancelBuff(ActorRef(player), HUDFlexHexPopup::kShowButtonBuff).execute(false);
    }
    // A click of the button's event from the device (5: controller slot 0).
    void click(const char* name, int32_t device)
    {
        // The event goes straight to the popup's view without any pointer position or hit test.
        // That lets a test click a hidden popup, which real input could not do while the view is
        // not hittable.
        C::Event event(C::eventIdFromName(name));
        event.mValue = device;
        mpPopup->getView()->dispatch(event, false);
    }
    bool viewShown() const { return mpPopup->getView()->isVisible(); }

    // Declared first, so it is built before the constructor's body runs and destroyed after the
    // other members.
    Kiv::Testing::UiHarness mHarness{256, 128};
    std::unique_ptr<Testing::FlexHexWorld> mpWorld;
    // Plain pointers to actors made by the world. They must not be used once TearDown has reset
    // mpWorld.
    G::CActor* mpFirst = nullptr;
    G::CActor* mpSecond = nullptr;
    std::unique_ptr<HUDFlexHexPopup> mpPopup;
};

// An offer shows the popup when it is on local player 0 and neither key is 0; a definition is not
// required. A missing record or description falls back to fixed texts such as "Flex Description",
// whereas a text id that the table lacks gives an empty string.
TEST_F(FlexHexPopupTest, TheOfferOfLocalPlayerZeroWithBothKeysShowsThePair)
{
    // The expected content of one half of the popup, with the icon written as atlas, colon, frame.
    struct Side {
        const char* mpIcon;
        const char* mpTitle;
        const char* mpDescription;
    };
    // mbOnSecond picks the player who gets the offer. The two sides are compared only when mbShown
    // is true, so the hidden cases fill them with a placeholder.
    struct Case {
        const char* mpName;
        bool mbOffer;
        bool mbOnSecond;
        uint32_t mFlex;
        uint32_t mHex;
        bool mbShown;
        Side mFlexSide;
        Side mHexSide;
    };
    const Side flex = {"HudImages:Flex_Icon", "Swift", "Moves faster"};
    const Side hex = {"HudImages:Hex_Icon", "Brittle", "Takes more damage"};
    const Side none = {"", "", ""};
    const Case cases[] = {
        {"no offer", false, false, 0, 0, false, none, none},
        {"an offer to local player 1 only", true, true, kFlexKey, kHexKey, false, none, none},
        {"flex key 0 with a hex key", true, false, 0, kHexKey, false, none, none},
        {"hex key 0 with a flex key", true, false, kFlexKey, 0, false, none, none},
        {"both choices defined", true, false, kFlexKey, kHexKey, true, flex, hex},
        {"a flex without a definition", true, false, kMissingKey, kHexKey, true,
         {"", "Flex", "Flex Description"}, hex},
        {"an atlas without a frame and no description", true, false, kHalfKey, kHexKey, true,
         {"", "Half", "Flex Description"}, hex},
        {"text ids the table lacks show empty; a frame without an atlas shows no icon", true, false,
         kFlexKey, kUnknownTextsKey, true, flex, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        withdraw(mpFirst);
        withdraw(mpSecond);
        // This frame without an offer hides the popup, so every case starts from the hidden state
        // and not from what the case before it left.
        mpPopup->update();
        if (c.mbOffer)
            offer(c.mbOnSecond ? mpSecond : mpFirst, c.mFlex, c.mHex);
        mpPopup->update();
        EXPECT_EQ(mpPopup->isShown(), c.mbShown);
        EXPECT_EQ(viewShown(), c.mbShown);
        EXPECT_EQ(mpPopup->getView()->hasFlag(C::kNodeHittable), c.mbShown);
        if (!c.mbShown)
            continue;
        EXPECT_EQ(mpPopup->flexId(), c.mFlex);
        EXPECT_EQ(mpPopup->hexId(), c.mHex);
        // The order matters: index 0 is compared with the popup's side 0 and holds the flex, index
        // 1 holds the hex. The qualified Side in the loop is the popup's enumeration, not the
        // local struct of that name.
        const Side* expected[2] = {&c.mFlexSide, &c.mHexSide};
        for (uint32_t side = 0; side < 2; ++side) {
            const HUDFlexHexPopup::Choice& shown = mpPopup->shownChoice(HUDFlexHexPopup::Side(side));
            EXPECT_EQ(shown.mIcon, expected[side]->mpIcon) << side;
            EXPECT_EQ(shown.mTitle.str(), expected[side]->mpTitle) << side;
            EXPECT_EQ(shown.mDescription.str(), expected[side]->mpDescription) << side;
        }
        EXPECT_FALSE(mpPopup->isPrevEnabled());
        EXPECT_FALSE(mpPopup->isNextEnabled());
    }
}

// Counts showings, not frames: three updates under one offer give 1, and a withdrawal followed by
// a second offer gives 2 however many frames follow.
TEST_F(FlexHexPopupTest, TheFadeInPlaysOncePerShowing)
{
    offer(mpFirst, kFlexKey, kHexKey);
    for (int frame = 0; frame < 3; ++frame)
        mpPopup->update();
    EXPECT_EQ(mpPopup->showCount(), 1u);
    withdraw(mpFirst);
    // The popup has to pass through a hidden frame here for the next offer to count as a new
    // showing.
    mpPopup->update();
    EXPECT_FALSE(mpPopup->isShown());
    EXPECT_FALSE(viewShown());
    offer(mpFirst, kFlexKey, kHexKey);
    mpPopup->update();
    mpPopup->update();
    EXPECT_EQ(mpPopup->showCount(), 2u);
    EXPECT_TRUE(viewShown());
}

TEST_F(FlexHexPopupTest, TheTextsFollowTheTableEveryFrame)
{
    offer(mpFirst, kFlexKey, kHexKey);
    mpPopup->update();
    // The new data holds T_FLEX alone and is loaded under the same table name. The offer stays as
    // it was, so the new title can only come from the popup reading its text again in update().
    const std::string other = Kiv::Testing::stringsRecord("T_FLEX", "Rapide");
    ASSERT_TRUE(Kiv::Base::Localization::loadTable("choices", other.data(), uint32_t(other.size()), false));
    mpPopup->update();
    EXPECT_EQ(mpPopup->shownChoice(HUDFlexHexPopup::kFlex).mTitle.str(), "Rapide");
}

TEST_F(FlexHexPopupTest, ConfirmCountsOnlyFromLocalPlayerZeroWhileShown)
{
    std::vector<std::string> calls;
    struct Case {
        const char* mpName;
        bool mbOffer;
        bool mbCallback;
        int32_t mDevice;
        size_t mCalls;
    };
    // Each later row changes one condition of the first: the device, the offer or the callback.
    // Device 6 stands for local player 1, and the last row checks that a click with no callback
    // set is harmless.
    const Case cases[] = {
        {"local player 0's controller", true, true, 5, 1},
        {"local player 1's controller", true, true, 6, 0},
        {"while hidden", false, true, 5, 0},
        {"without a callback", true, false, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        calls.clear();
        withdraw(mpFirst);
        mpPopup->update();
        if (c.mbOffer)
            offer(mpFirst, kFlexKey, kHexKey);
        mpPopup->update();
        if (c.mbCallback)
            mpPopup->setConfirmCallback([&calls](C::Event& event, HUDFlexHexPopup& popup) {
                // Keeps the event's device and the popup's flex key in one string, which proves
                // that the callback was handed the click itself and the popup that is showing.
                calls.push_back(std::to_string(event.mValue) + " " + std::to_string(popup.flexId()));
            });
        else
            mpPopup->setConfirmCallback(nullptr);
        click(HUDFlexHexPopup::kConfirmClicked, c.mDevice);
        EXPECT_EQ(calls.size(), c.mCalls);
        if (c.mCalls) {
            EXPECT_EQ(calls[0], "5 " + std::to_string(kFlexKey));
        }
    }
}

TEST_F(FlexHexPopupTest, PrevAndNextChangeNothing)
{
    offer(mpFirst, kFlexKey, kHexKey);
    mpPopup->update();
    int confirmed = 0;
    // The counter would rise if either of the two clicks below were taken for a Confirm.
    mpPopup->setConfirmCallback([&confirmed](C::Event&, HUDFlexHexPopup&) { ++confirmed; });
    click(HUDFlexHexPopup::kPrevClicked, 5);
    click(HUDFlexHexPopup::kNextClicked, 5);
    EXPECT_EQ(confirmed, 0);
    EXPECT_TRUE(mpPopup->isShown());
    EXPECT_EQ(mpPopup->flexId(), kFlexKey);
    EXPECT_EQ(mpPopup->hexId(), kHexKey);
    EXPECT_FALSE(mpPopup->isPrevEnabled());
    EXPECT_FALSE(mpPopup->isNextEnabled());
}

TEST_F(FlexHexPopupTest, TheHudsPressCallbackGetsItsOwner)
{
    struct Owner {
        int mPresses = 0;
    } owner;
    // The lambda captures nothing and reaches its object through the pointer registered beside it.
    // No confirm callback is set in this test, so the press is reported independently of that one.
    mpPopup->setPressCallback(&owner, [](void* self) { ++static_cast<Owner*>(self)->mPresses; });
    offer(mpFirst, kFlexKey, kHexKey);
    mpPopup->tick();
    click(HUDFlexHexPopup::kConfirmClicked, 5);
    EXPECT_EQ(owner.mPresses, 1);
}

} // namespace
} // namespace Kiv::Solvane
