// The current player's card over a fixture layout whose labels show the
// pushed values and whose three animations leave marks on the card (the
// change scales it to 2, showing sets alpha 192, hiding alpha 64): hiding
// and showing by the slot and the show flag, the text with the player's
// label, the portrait of the player's skin from a fixture hero list, the
// deferred refresh that a new one replaces and the forced return drops, the
// client events, the reload, the input map's listener and the markup
// element that makes the card.
#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/HudWidgetMarkup.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/HUD/CurrentPlayerWidget.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Models/HeroList.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "Testing/BlobWriter.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// The durations are 0, so an animation leaves its end value as soon as it runs. Alpha is a byte on
// the node: 0.753 * 255 gives 192 for showing and 0.251 * 255 gives 64 for hiding, far enough from
// 0 and 255 to tell which animation ran.
constexpr const char kCard[] =
    "<ContentPage><ContentPage.Resources>"
    "<Actions Key=\"PlayerChanged_Z8mHVZ\"><ScaleTo X=\"2\" Y=\"2\" Duration=\"0\"/></Actions>"
    "<Actions Key=\"ShowCard_CN5Cpb\"><AlphaTo Alpha=\"0.753\" Duration=\"0\"/></Actions>"
    "<Actions Key=\"HideCard_F9qEkg\"><AlphaTo Alpha=\"0.251\" Duration=\"0\"/></Actions>"
    "</ContentPage.Resources><StackLayout>"
    "<Label Name=\"Message\" Text=\"{Binding Path=ControlMessage}\"/>"
    "<Label Name=\"Image\" Text=\"{Binding Path=PortraitImage}\"/>"
    "<LayoutNode Name=\"Set\" Visible=\"{Binding Path=PortraitSet}\"/>"
    "</StackLayout></ContentPage>";

// The names double as ids: their hash is the skin in the hero list, the definition of a player's
// actor and the value sent with the skin event.
constexpr const char kPraxton[] = "*Praxton*";
constexpr const char kZevrakin[] = "*Zevrakin*";

// The client events the card publishes.
struct Published {
    // Subscribes with its own address, so an object made before the card also hears the events of
    // the card's first refresh.
    Published()
    {
        Kiv::Base::gClientEventBus.subscribe(this, CurrentPlayerWidget::kHiddenEvent, &onHidden);
        Kiv::Base::gClientEventBus.subscribe(this, CurrentPlayerWidget::kPlayerShownEvent, &onShown);
    }
    ~Published() { Kiv::Base::gClientEventBus.unsubscribeAll(this); }
    // A copy would not be subscribed itself, yet its destructor would run like the original's, so
    // copying is ruled out.
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;
    static void onHidden(void* self) { static_cast<Published*>(self)->mLines.push_back("hidden"); }
    // The number is the slot given to the refresh and not the player found for it: pad 5, which
    // plays as player 3, is reported as "shown 5".
    static void onShown(void* self, uint32_t slot)
    {
        static_cast<Published*>(self)->mLines.push_back("shown " + std::to_string(slot));
    }
    std::vector<std::string> mLines;
};

// Combines a fixture card layout, a small hero list and an input map with three pads. Tests steer
// the card through the input map, through its events or by calling refresh, then read the labels,
// the marks on the node and the published events.
class CurrentPlayerWidgetTest : public Testing::HudMarkupTest {
protected:
    // The sentence uses its variable twice, so player 1 gives "Player 2 has control (Player 2)".
    // The labels count from 1 while players count from 0.
    CurrentPlayerWidgetTest()
        : HudMarkupTest({}, {{"#A366E34F", "[VAR0] has control ([VAR0])"},
                             {"#6A94B5ED", "Player 1"},
                             {"#6794B134", "Player 2"},
                             {"#6894B2C7", "Player 3"},
                             {"#6594AE0E", "Player 4"}})
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        // The layout has to be served before a card is made. A test that needs another one serves
        // it again before makeCard.
        serve(CurrentPlayerWidget::kLayoutPath, kCard);
        loadHeroes();
        mpMap = InputMap::create();
        // Pads 0 and 1 play as players 0 and 1, pad 5 as player 3.
        LocalPlayerSlots slots;
        // The pad comes first and the player second. Pad 5 playing as player 3 keeps the two
        // numbers apart, so mixing them up shows in the text, and pad 6 is left without a player.
        slots.assign(0, 0);
        slots.assign(1, 1);
        slots.assign(5, 3);
        mpMap->setPlayerDevices(slots);
        mpMap->setMultiplePlayers(true);
    }
    void TearDown() override
    {
        // The card listens to the input map, so it goes before the map does.
        mpCard.reset();
        InputMap::destroy();
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        HudMarkupTest::TearDown();
    }

    // Two heroes with portraits, under the hero list's symbol.
    void loadHeroes()
    {
        // Builds the hero list as the loader expects it: a table of 8-byte pointers, then the
        // records, then the texts. Pointers are written as patches that pair the place of the
        // pointer with the offset it points to.
        constexpr uint32_t kHeroSize = SkinGearDefLayout::kSize;
        const std::vector<std::vector<std::string>> heroes = {
            {kZevrakin, "build://HudImages.atlas", "portrait_zevrakin"},
            {kPraxton, "build://HudImages.atlas", "portrait_praxton"}};
        // One entry more than there are heroes: the extra one stays zero and ends the list. With
        // two heroes the table takes 24 bytes, so the records start at 24 and 24 + kHeroSize.
        const uint32_t heroesAt = 8 * uint32_t(heroes.size() + 1);
        std::string image(heroesAt + kHeroSize * heroes.size(), '\0');
        std::vector<Kiv::Testing::BlobWriter::Patch> patches;
        // Appends the text with its terminator and notes that the pointer at the given place leads
        // there. The offset is taken before appending, when the end of the image is where the text
        // will start.
        auto text = [&](uint32_t slot, const std::string& value) {
            patches.push_back({slot, uint32_t(image.size())});
            image += value;
            image.push_back('\0');
        };
        for (uint32_t i = 0; i < heroes.size(); ++i) {
            const uint32_t at = heroesAt + i * kHeroSize;
            patches.push_back({8 * i, at});
            // Indexes the image afresh for each record: text() appends to it, which may move its
            // buffer and would leave an older pointer dangling.
            std::memcpy(&image[at + SkinGearDefLayout::kHero], &i, sizeof i);
            text(at + SkinGearDefLayout::kName, heroes[i][0]);
            text(at + SkinGearDefLayout::kId, heroes[i][0]);
            text(at + SkinGearDefLayout::kPortraitAtlas, heroes[i][1]);
            text(at + SkinGearDefLayout::kPortraitImage, heroes[i][2]);
        }
        // Fills up to a multiple of 8 after the texts, whose lengths are arbitrary: 101 bytes
        // would become 104.
        while (image.size() % 8)
            image.push_back('\0');
        Kiv::Testing::BlobWriter writer;
        // The symbol stands at offset 0, where the pointer table begins.
        writer.addSymbol(0, Kiv::Testing::BlobWriter::typeHash("SkinGearDef**"), "*SkinManifest*");
        writer.addImage(image);
        writer.addPatches(patches);
        // Kept in a member, so the bytes handed to the pool stay where they are until the fixture
        // is destroyed.
        mHeroBlob = writer.bytes();
        Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        // The loader keeps only symbols of registered types.
        DesignTypes::registerAll();
        ASSERT_TRUE(pools && pools->pool(0) && pools->pool(0)->loadBlob(mHeroBlob.data(), mHeroBlob.size()));
        ASSERT_NE(HeroList::first(), nullptr);
    }

    // A card on the bench, its first refresh (no player) run: hidden.
    CurrentPlayerWidget& makeCard()
    {
        // A card made earlier in the same test is replaced. The two frames run the refresh that
        // the card schedules for itself and the hide animation that it starts.
        mpCard = std::make_unique<CurrentPlayerWidget>();
        mHarness.add(*mpCard->getView());
        mHarness.step(2);
        return *mpCard;
    }
    // The card shown for the pad's player, its animations run.
    CurrentPlayerWidget& shownCard(uint8_t pad)
    {
        CurrentPlayerWidget& card = makeCard();
        // The input map tells the card about the pad in control, which schedules a refresh. The
        // frames after it run that refresh and the show animation.
        mpMap->pushContext(pad);
        mHarness.step(2);
        return card;
    }
    C::Node* part(const char* name) const { return mpCard->getView()->existingMember(hashFnv1a(name)); }
    std::string label(const char* name) const
    {
        // A part that is absent or not a label gives the marker text, which differs from the empty
        // label of a card that has shown no one yet.
        auto* shown = dynamic_cast<Kiv::UI::Label*>(part(name));
        return shown ? shown->getText().str() : "<none>";
    }
    // Marks the labels and the card, so that what the next steps change
    // shows.
    void mark()
    {
        // Writes past the bindings, so a label reads "untouched" until the card pushes its values
        // again. That makes even a push of the same text visible.
        for (const char* name : {"Message", "Image"})
            dynamic_cast<Kiv::UI::Label*>(part(name))->setText(Kiv::Base::WString("untouched"), false);
        part("Set")->setFlag(C::kNodeVisible, false);
        // Running animations stop first, or they would write over the values set next. Scale 1 and
        // alpha 255 are values that none of the three animations leaves.
        mpCard->getView()->stopAllActions();
        mpCard->getView()->setScale({1.0f, 1.0f});
        mpCard->getView()->setAlpha(255);
    }
    bool untouched() const { return label("Message") == "untouched" && label("Image") == "untouched"; }
    // The slot is the player's and not the pad's: the actor for pad 5 is made with slot 3. The
    // definition id is what the card falls back on when it is given skin 0.
    Kiv::Gameplay::CActor* hero(uint32_t slot, const char* symbol)
    {
        Kiv::Gameplay::CActor* actor = mWorld->addActor();
        actor->mDefinitionId = hashFnv1a(symbol);
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(actor, slot, uint8_t(slot));
        return actor;
    }

    // Created in SetUp and destroyed through InputMap::destroy, so this pointer owns nothing.
    InputMap* mpMap = nullptr;
    std::string mHeroBlob;
    std::unique_ptr<CurrentPlayerWidget> mpCard;
};

TEST_F(CurrentPlayerWidgetTest, ACardStartsHiddenAndShowsThePlayerInControl)
{
    // The actor exists before the card does, so the hidden start is due to no pad being in control
    // and not to a lack of players.
    hero(1, kPraxton);
    Published events;
    // Made by hand because makeCard already runs two frames, and the alpha before the first frame
    // is what is checked here.
    mpCard = std::make_unique<CurrentPlayerWidget>();
    EXPECT_EQ(mpCard->getView()->getAlpha(), 0) << "transparent until it shows";
    mHarness.add(*mpCard->getView());
    mHarness.step(2);
    CurrentPlayerWidget& card = *mpCard;
    EXPECT_FALSE(card.isShown()) << "the first refresh has no player";
    // The hide ends by making the node inactive. isShown and the active flag are checked apart,
    // because they differ while a hide is still running.
    EXPECT_FALSE(card.getView()->isActive());
    EXPECT_EQ(events.mLines, std::vector<std::string>{"hidden"});
    EXPECT_EQ(card.getView()->getAlpha(), 64);

    events.mLines.clear();
    mpMap->pushContext(1);
    EXPECT_TRUE(card.hasPendingRefresh());
    EXPECT_EQ(label("Message"), "") << "nothing until the scene graph's update";
    mHarness.step(1);
    EXPECT_TRUE(card.isShown());
    EXPECT_EQ(card.shownPlayer(), 1);
    EXPECT_EQ(label("Message"), "Player 2 has control (Player 2)");
    // Skin 0 takes the player's actor's: its portrait.
    EXPECT_EQ(label("Image"), "build://HudImages.atlas:portrait_praxton");
    EXPECT_TRUE(part("Set")->isVisible());
    // The card keeps the skin it resolved from the actor and not the 0 it was given, so later
    // events and reloads have the real one to go by.
    EXPECT_EQ(card.shownSkin(), hashFnv1a(kPraxton));
    EXPECT_EQ(card.getView()->getAlpha(), 192) << "shown";
    EXPECT_FLOAT_EQ(card.getView()->mScale.x, 1.0f) << "showing stops the change animation";
    EXPECT_EQ(events.mLines, std::vector<std::string>{"shown 1"});
}

TEST_F(CurrentPlayerWidgetTest, ARefreshWithoutAPlayerHidesOnlyAShownCardAndPushesNothing)
{
    Published events;
    CurrentPlayerWidget& card = shownCard(1);
    ASSERT_TRUE(card.isShown());
    // These values count as nobody in control. A pad number without a player, such as 6, is
    // another case: it does show the card, with an empty name.
    for (uint32_t slot : {255u, 254u, 8u}) {
        SCOPED_TRACE(slot);
        // The pass before has hidden the card and left its node inactive. Setting the flag makes
        // it count as shown again; otherwise the second pass would find a hidden card and publish
        // nothing.
        card.getView()->setFlag(C::kNodeActive, true);
        mark();
        events.mLines.clear();
        card.refresh(slot, 0);
        mHarness.step(2);
        EXPECT_FALSE(card.isShown());
        EXPECT_EQ(card.getView()->getAlpha(), 64) << "the hide animation ran";
        EXPECT_EQ(events.mLines, std::vector<std::string>{"hidden"});
        EXPECT_TRUE(untouched());
        EXPECT_FALSE(part("Set")->isVisible());
    }
    // Hidden already: nothing at all.
    mark();
    events.mLines.clear();
    // The node is inactive now, so the same call that hid the card above must start no animation
    // and send no event.
    card.refresh(255, 0);
    EXPECT_FALSE(card.getView()->hasActions());
    EXPECT_FALSE(card.isShown());
    EXPECT_TRUE(events.mLines.empty());
    EXPECT_TRUE(untouched());
}

TEST_F(CurrentPlayerWidgetTest, TheSamePlayerAgainPushesAgainAndPlaysNothing)
{
    hero(1, kPraxton);
    Published events;
    CurrentPlayerWidget& card = shownCard(1);
    mark();
    events.mLines.clear();
    // A direct call works at once, unlike a change in the input map, so the labels can be checked
    // without a frame in between.
    card.refresh(1, 0);
    EXPECT_FALSE(card.getView()->hasActions()) << "no animation";
    EXPECT_EQ(label("Message"), "Player 2 has control (Player 2)");
    EXPECT_EQ(label("Image"), "build://HudImages.atlas:portrait_praxton");
    EXPECT_TRUE(part("Set")->isVisible());
    EXPECT_TRUE(events.mLines.empty()) << "the same player while shown stops before the slot event";
    EXPECT_TRUE(card.isShown());

    // Another player while shown: the change animation, no show, the slot.
    hero(3, kZevrakin);
    mark();
    // Pad 5 leads to player 3, hence "Player 4" in the text, the other hero's portrait and pad
    // number 5 in the event.
    card.refresh(5, 0);
    mHarness.step(1);
    EXPECT_EQ(card.shownPlayer(), 3);
    EXPECT_EQ(label("Message"), "Player 4 has control (Player 4)");
    EXPECT_EQ(label("Image"), "build://HudImages.atlas:portrait_zevrakin");
    // The change animation ran to its end value here, while at the first showing the scale stayed
    // at 1.
    EXPECT_FLOAT_EQ(card.getView()->mScale.x, 2.0f);
    EXPECT_EQ(card.getView()->getAlpha(), 255) << "no show animation";
    EXPECT_EQ(events.mLines, std::vector<std::string>{"shown 5"});
}

TEST_F(CurrentPlayerWidgetTest, SkinsOfOtherPlayersAndSkinsWithoutARecordLeaveThePortrait)
{
    hero(1, kPraxton);
    CurrentPlayerWidget& card = shownCard(1);
    const struct {
        const char* mWhat;
        int32_t mPlayer;
        uint32_t mSkin;
        std::string mImage;
        bool mbSet;
        uint32_t mShownSkin;
    } cases[] = {
        {"another player's skin", 0, hashFnv1a(kZevrakin), "untouched", false, hashFnv1a(kPraxton)},
        {"a skin without a record", 1, hashFnv1a("*NoSuchHero*"), "untouched", false, hashFnv1a(kPraxton)},
        {"the shown player's new skin", 1, hashFnv1a(kZevrakin), "build://HudImages.atlas:portrait_zevrakin", true,
         hashFnv1a(kZevrakin)},
    };
    for (const auto& c : cases) {
        // The rows share one card. The shown skin therefore stays the first hero's through two
        // refused events and changes with the third.
        SCOPED_TRACE(c.mWhat);
        mark();
        part("Set")->setFlag(C::kNodeVisible, !c.mbSet);
        // The event carries a player and a skin, and the card handles it on the spot, so no frame
        // is needed. An event for player 0 must not reach a card that shows player 1.
        Kiv::Base::gClientEventBus.publish(CurrentPlayerWidget::kSkinChangedEvent, c.mPlayer, c.mSkin);
        EXPECT_EQ(label("Image"), c.mImage);
        EXPECT_EQ(card.shownSkin(), c.mShownSkin);
        // A skin event concerns the portrait alone; the sentence with the player's name is not
        // pushed again.
        EXPECT_EQ(label("Message"), "untouched");
    }
    // Another player's skin pushes nothing at all; a skin without a record
    // pushes the flag off.
    mark();
    part("Set")->setFlag(C::kNodeVisible, true);
    Kiv::Base::gClientEventBus.publish(CurrentPlayerWidget::kSkinChangedEvent, int32_t(0), hashFnv1a("*None*"));
    EXPECT_TRUE(part("Set")->isVisible());
    Kiv::Base::gClientEventBus.publish(CurrentPlayerWidget::kSkinChangedEvent, int32_t(1), hashFnv1a("*None*"));
    // The event was for the shown player, so the failed lookup does reach the layout: the flag
    // goes off while the skin shown before is kept.
    EXPECT_FALSE(part("Set")->isVisible());
}

TEST_F(CurrentPlayerWidgetTest, WithTheShowFlagOffAShownCardHidesAndAHiddenOneStays)
{
    Published events;
    CurrentPlayerWidget& card = shownCard(1);
    mark();
    events.mLines.clear();
    // Pad 1 is still in control. Turning the flag off is enough to schedule a refresh, and that
    // refresh hides the card.
    mpMap->setMultiplePlayers(false);
    mHarness.step(2);
    EXPECT_FALSE(card.isShown());
    EXPECT_EQ(events.mLines, std::vector<std::string>{"hidden"});
    EXPECT_TRUE(untouched()) << "no text while the flag is off";

    mark();
    events.mLines.clear();
    // Another pad takes control while the flag is off. The refresh runs but finds a hidden card,
    // so the alpha stays at the 255 set by mark().
    mpMap->pushContext(0);
    mHarness.step(2);
    EXPECT_FALSE(card.isShown());
    EXPECT_EQ(card.getView()->getAlpha(), 255) << "nothing played";
    EXPECT_TRUE(events.mLines.empty());
    EXPECT_TRUE(untouched());
    // Pad 0 would be player 0. The refresh stops before it stores the player, so the earlier one
    // remains.
    EXPECT_EQ(card.shownPlayer(), 1) << "the player shown last";
}

TEST_F(CurrentPlayerWidgetTest, APlayerTakingControlWhileTheCardHidesShowsItAgain)
{
    // A hide that takes a second.
    std::string slow = kCard;
    const std::string hide = "<AlphaTo Alpha=\"0.251\" Duration=\"0\"/>";
    // The text searched for has to match the hide animation in kCard to the letter; otherwise find
    // gives npos and replace throws.
    slow.replace(slow.find(hide), hide.size(), "<AlphaTo Alpha=\"0\" Duration=\"1\"/>");
    serve(CurrentPlayerWidget::kLayoutPath, slow);
    CurrentPlayerWidget& card = makeCard();
    // Enough frames to outlast the one-second fade: the card must be inactive before the test
    // begins.
    mHarness.step(70);
    ASSERT_FALSE(card.getView()->isActive());
    mpMap->pushContext(1);
    mHarness.step(1);
    ASSERT_TRUE(card.isShown());
    // Starts the slow hide. Two frames later the card counts as hidden, yet its node is still
    // active because the fade has not ended.
    mpMap->setMultiplePlayers(false);
    mHarness.step(2);
    EXPECT_FALSE(card.isShown()) << "on its way out";
    EXPECT_TRUE(card.getView()->isActive()) << "still fading";
    // The same player again before the fade ends: shown, not left to fade.
    mpMap->setMultiplePlayers(true);
    mHarness.step(70);
    EXPECT_TRUE(card.isShown());
    EXPECT_TRUE(card.getView()->isActive());
    // 192 is the show animation's mark. Had the fade been left running, the alpha would have gone
    // to 0 and the node would be inactive.
    EXPECT_EQ(card.getView()->getAlpha(), 192);
    // A hide that runs to its end leaves the card inactive.
    mpMap->setMultiplePlayers(false);
    mHarness.step(70);
    EXPECT_FALSE(card.getView()->isActive());
    EXPECT_FALSE(card.isShown());
}

TEST_F(CurrentPlayerWidgetTest, APlayerWithoutALabelGetsAnEmptyName)
{
    CurrentPlayerWidget& card = makeCard();
    // A pad without a player slot reads player 255.
    card.refresh(6, 0);
    EXPECT_TRUE(card.isShown());
    EXPECT_EQ(card.shownPlayer(), 255);
    // The sentence is used as ever with an empty name, so its fixed parts remain around the two
    // gaps.
    EXPECT_EQ(label("Message"), " has control ()");
    EXPECT_FALSE(part("Set")->isVisible()) << "no actor, no skin, no portrait";
}

TEST_F(CurrentPlayerWidgetTest, ChangesInOneFrameMakeOneRefreshAndTheForcedReturnDropsIt)
{
    CurrentPlayerWidget& card = makeCard();
    // Counted after the card's own first refresh, so the difference below comes from the three
    // changes alone.
    const uint32_t before = card.refreshes();
    mpMap->pushContext(0);
    mpMap->pushContext(1);
    mpMap->popContext();
    // Pad 1 was on top for a moment and is taken off again, leaving pad 0. The single refresh must
    // use the state at its end and not the first or second change.
    mHarness.step(2);
    EXPECT_EQ(card.refreshes(), before + 1);
    EXPECT_EQ(card.shownPlayer(), 0) << "the last change wins";
    EXPECT_TRUE(card.isShown());

    mpMap->pushContext(1);
    ASSERT_TRUE(card.hasPendingRefresh());
    // Cancels the refresh that pad 1 had scheduled. The count and the shown player then stay as
    // they were, although the input map still has pad 1 on top.
    Kiv::Base::gClientEventBus.publish(hashFnv1a("clientEvent_onForcedBackToMainMenu"));
    EXPECT_FALSE(card.hasPendingRefresh());
    mHarness.step(2);
    EXPECT_EQ(card.refreshes(), before + 1);
    EXPECT_EQ(card.shownPlayer(), 0);
}

TEST_F(CurrentPlayerWidgetTest, AReloadRefreshesTheShownPlayerAndSkin)
{
    hero(1, kPraxton);
    CurrentPlayerWidget& card = shownCard(1);
    mark();
    // The labels were marked, so their return proves a push. The reload schedules it and one frame
    // runs it, for the player and skin shown before.
    card.reload();
    EXPECT_TRUE(card.hasPendingRefresh());
    mHarness.step(1);
    EXPECT_EQ(label("Message"), "Player 2 has control (Player 2)");
    EXPECT_EQ(label("Image"), "build://HudImages.atlas:portrait_praxton");
}

TEST_F(CurrentPlayerWidgetTest, AGoneCardLeavesTheInputMapAndTheUpdaters)
{
    CurrentPlayerWidget& card = makeCard();
    mpMap->pushContext(1);
    ASSERT_TRUE(card.hasPendingRefresh());
    // The harness still has the view as a child, so it is taken out before the card is destroyed.
    card.getView()->removeFromParent(false);
    mpCard.reset();
    // ASan: neither the listener nor the pending refresh reaches the card.
    mpMap->pushContext(0);
    // Covers two ways back to the card: the refresh pending since before it went, and the input
    // map's listener, which the new context would call.
    mHarness.step(2);
    // The bus is the third way; the card's subscription has to be gone with it.
    Kiv::Base::gClientEventBus.publish(CurrentPlayerWidget::kSkinChangedEvent, int32_t(0), uint32_t(0));
}

TEST_F(CurrentPlayerWidgetTest, TheElementMakesTheCardOrLogsARefusal)
{
    // The tag's hash is the key the markup is looked up by, so the type is registered before a
    // layout that uses the tag is loaded.
    Kiv::UI::registerElementType<CurrentPlayerWidgetElement>(hashFnv1a("CurrentPlayer"));
    ASSERT_TRUE(registerHudWidgetMarkup());
    serve("build://Screen.xaml",
          "<ContentPage><StackLayout><CurrentPlayer Name=\"Card\"/></StackLayout></ContentPage>");
    {
        // The inner scope ends the screen's life before the refusal below is tried, so the card it
        // holds is freed by then.
        Kiv::UI::ViewController screen;
        screen.setLayout("build://Screen.xaml");
        C::LayoutNode* node = screen.getView()->existingMember(hashFnv1a("Card"));
        auto* view = dynamic_cast<Kiv::UI::ControllerView*>(node);
        ASSERT_NE(view, nullptr);
        // The element puts the card's view into the layout, and the card itself is reached as that
        // view's controller.
        auto* card = dynamic_cast<CurrentPlayerWidget*>(view->controller());
        ASSERT_NE(card, nullptr);
        // The parent frees the view, and the view frees the card. Nothing else in this test holds
        // or deletes the card.
        EXPECT_TRUE(view->hasFlag(C::kNodeOwnedByParent));
        EXPECT_TRUE(view->isLayoutWhenHidden());
        EXPECT_EQ(card->layoutPath(), CurrentPlayerWidget::kLayoutPath);
        EXPECT_NE(card->document(), nullptr);
        // ASan: the screen's view frees the card with itself.
    }
    // Starts before the layout is loaded, because the refusal is logged while the screen is being
    // built.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    // The tag stands directly under the page here and not inside a StackLayout, and the page
    // element does not take it as a child.
    serve("build://Refused.xaml", "<ContentPage><CurrentPlayer Name=\"Card\"/></ContentPage>");
    Kiv::UI::ViewController screen;
    screen.setLayout("build://Refused.xaml");
    EXPECT_TRUE(log.contains(
        "Failed to add Kiv::Solvane::CurrentPlayerWidgetElement to parent Kiv::UI::ContentPageElement"));
    EXPECT_EQ(screen.getView()->existingMember(hashFnv1a("Card")), nullptr);
    // ASan: the refused card is gone, and with it its listeners.
    mpMap->pushContext(1);
    // Runs the refresh that a card still listening to the input map would have scheduled.
    mHarness.step(1);
}

} // namespace
} // namespace Kiv::Solvane
