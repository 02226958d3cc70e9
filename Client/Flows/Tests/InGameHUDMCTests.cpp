// The HUD's model controller: the element rule and the marker-buff gates,
// the presses and the screens they open, the captions, the prompts, the PIN
// banner, the HUD model's answers and the flex-hex vote, read back through a
// recording in-game view, the node it owns and the packets sent.
#include "Client/Flows/InGame/InGameHUDMC.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/InGame/HudButtonRules.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Helpers/TextTokens.h"
#include "Client/Models/HUDModel.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/NarrativeActions.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Time/Clock.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivServices/DeviceServices.h"
#include "KivVFS/UrlText.h"
#include "KivVFS/FileSystem.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/DataMgr/FileRead.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Client/Presentation/CSound2D.h"
#include "KivGameplay/Client/Presentation/SoundBlocks.h"
#include "KivSound/SoundLayer.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UserNotifications.h"
#include "Testing/DesignImage.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/RecordingInGameScreens.h"
#include "Testing/TextureFileLoader.h"
#include "Testing/ShippedData.h"
#include "Testing/RecordingBackend.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/ShareSheetStage.h"
#include "Testing/StringsWriter.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
namespace Rules = HudButtonRules;
using G::CActor;

// The first 8 bytes' world id of the packets of that id.
std::vector<uint64_t> packetsOf(const Kiv::Testing::RecordingPacketSink& sink, uint16_t id)
{
    // A packet starts with its little-endian 16-bit id, and the world id follows at offset 2, so 2
    // + 8 = 10 bytes must be there before either is read. A shorter packet of the same id is left
    // out, which means an empty result does not prove that nothing with that id was sent. Sending
    // order and repeats are kept, so comparing with a one-element list also checks that the packet
    // went out once.
    std::vector<uint64_t> ids;
    for (const auto& packet : sink.packets())
        if (packet.bytes.size() >= 10 && Kiv::Base::readU16(packet.bytes.data()) == id)
            ids.push_back(Kiv::Base::readU64(packet.bytes.data() + 2));
    return ids;
}

void publish(int32_t element, bool visible)
{
    // Going through the bus runs the controller's own subscription and its element rule, unlike
    // setElementVisible on the node, which the tests use to force a starting state. The callers
    // check the node straight after this call, so they rely on the event being handled before
    // publish returns.
    Kiv::Base::gGameEventBus.publish(kEventHudElementVisibility, element, visible);
}

// The actors a game event of one actor argument was raised with.
struct HeardActors {
    // The bus keeps the address of this object and hands it back to onEvent as self. The object
    // must therefore stay in one place, which is why copying is deleted, and the destructor has to
    // unsubscribe before that address becomes stale.
    explicit HeardActors(uint32_t key) : mKey(key) { Kiv::Base::gGameEventBus.subscribe(this, key, &onEvent); }
    ~HeardActors() { Kiv::Base::gGameEventBus.unsubscribe(this, mKey); }
    HeardActors(const HeardActors&) = delete;
    HeardActors& operator=(const HeardActors&) = delete;
    // The function is static because the bus calls a plain function with the subscriber as an
    // untyped pointer. The actors are noted in the order heard and are compared by address, never
    // owned or read, so a null argument would show up as a null entry.
    static void onEvent(void* self, CActor* actor) { static_cast<HeardActors*>(self)->mActors.push_back(actor); }

    uint32_t mKey;
    std::vector<CActor*> mActors;
};

// The tests build their controllers inside the test body, after SetUp and gone again before
// TearDown, so a controller always finds the scheduler, the input map and the pools alive, both
// when it is built and when it is destroyed. The two members outlive TearDown, since googletest
// destroys the fixture object after it.
class HudControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Composite::LayoutPool::create();
        Kiv::Composite::ActionPool::create();
        Kiv::Composite::Scheduler::create();
        Kiv::Base::Localization::init();
        InputMap::create();
    }
    void TearDown() override
    {
        // The registered heroes point at actors owned by mWorld, which is destroyed after this
        // function. Dropping the registrations first keeps those pointers from reaching the next
        // test. The services then go in the exact reverse of the order in SetUp.
        G::ActorHelpers::clearLocalPlayers();
        InputMap::destroy();
        Kiv::Base::Localization::shutdown();
        Kiv::Composite::Scheduler::destroy();
        Kiv::Composite::ActionPool::destroy();
        Kiv::Composite::LayoutPool::destroy();
    }
    // Adds an actor to the world and registers it as the local player of the slot. An actor made
    // with mWorld.addActor alone stays a non-local one, which is how the tests get a stranger or a
    // remote player.
    CActor* hero(uint32_t slot)
    {
        CActor* actor = mWorld.addActor();
        G::ActorHelpers::setLocalPlayerActor(actor, slot, uint8_t(slot));
        return actor;
    }
    // The marker's value is the index into kMarkers, so the enum and the table must keep the same
    // order. Granting raises visibility events of its own, and a controller that already exists
    // hears them; tests that need a known element state set it again after this call.
    void grant(CActor* actor, Rules::Marker marker) { mWorld.grant(actor, Rules::kMarkers[marker].mpName); }
    // The small tolerance stops the rounding of the summed times from adding a frame: tick(1.0 /
    // 60.0) runs one frame and tick(0.1) runs six. A time that is no whole number of frames is
    // rounded up to the next one.
    static void tick(double seconds)
    {
        // Frames of 1/60 s up to the time.
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0)
            Kiv::Composite::Scheduler::tick(1.0 / 60.0);
    }

    Testing::ContentWorld mWorld;
    // Records each call as text, such as "open 0" or "close 2", in mCalls, the opened screens with
    // actor and payload in mOpened, and the ones still open in mOpen. Nothing here makes it busy
    // by itself: a test sets mbBusy by hand. Controllers hold its address through setView, so it
    // has to outlive them.
    Kiv::Testing::RecordingInGameScreens mScreens;
};

// --- the element bits and the interaction button ---------------------------------

TEST_F(HudControllerTest, ElementsFollowTheEventAndIdsOutsideTheMaskAreIgnored)
{
    InGameHUDMC hud;
    const InGameHUDVC& node = hud.getViewController();
    publish(10, true);
    publish(42, false);
    // The whole mask is copied, not just two bits, so a write for a bad id that lands on some
    // other element is caught as well. The ids tried next are one below the range, one past the
    // last id 47, and one well beyond it. Were -1 taken for "all elements", element 42 would come
    // back and the comparison would fail.
    const std::vector<uint8_t> before(node.getElementMask(), node.getElementMask() + InGameHUDVC::kElementBytes);
    publish(-1, true);
    publish(48, true);
    publish(64, false);
    EXPECT_TRUE(node.isElementVisible(10));
    EXPECT_FALSE(node.isElementVisible(42));
    EXPECT_EQ(std::vector<uint8_t>(node.getElementMask(), node.getElementMask() + InGameHUDVC::kElementBytes), before);
}

TEST_F(HudControllerTest, AllElementsAndTheDemoEndScreen)
{
    hero(0);
    InGameHUDMC hud;
    hud.setView(&mScreens);
    const InGameHUDVC& node = hud.getViewController();
    publish(InGameHUDVC::kAllElements, false);
    // One event has to reach the full range of ids from 0 to kElementCount - 1, so each id is
    // checked and named in the failure message.
    for (int32_t id = 0; id < InGameHUDVC::kElementCount; ++id)
        EXPECT_FALSE(node.isElementVisible(id)) << id;
    publish(InGameHUDVC::kAllElements, true);
    // The hero carries no buff, so asking for element 9 alone would leave it hidden, as the
    // element rule's rows show. The request for all elements sets the bits without consulting that
    // rule.
    EXPECT_TRUE(node.isElementVisible(9));
    EXPECT_TRUE(node.isElementVisible(47));
    mScreens.mCalls.clear();
    // Element 34 is tied to screen 11: hiding it closes the screen and showing it opens the
    // screen, while the element's own bit follows too. The recorder was cleared just before, so
    // that the close is the one call in the list.
    publish(34, false);
    EXPECT_EQ(mScreens.mCalls, (std::vector<std::string>{"close 11"}));
    EXPECT_FALSE(node.isElementVisible(34));
    publish(34, true);
    EXPECT_EQ(mScreens.mCalls.back(), "open 11");
    EXPECT_TRUE(node.isElementVisible(34));
}

TEST_F(HudControllerTest, TheInteractionButtonNeedsTheBuffOnTheLocalHero)
{
    Kiv::Testing::RecordingPacketSink sink;
    // This actor is never registered as a local player. Giving it the buff later shows that the
    // gate looks at the local hero and not at whoever in the world carries the buff.
    CActor* other = mWorld.addActor();
    InGameHUDMC hud;
    hud.setView(&mScreens);
    const InGameHUDVC& node = hud.getViewController();
    publish(27, true);
    EXPECT_FALSE(node.isElementVisible(27)) << "no local hero";

    CActor* player = hero(0);
    grant(other, Rules::kInteraction);
    publish(27, true);
    EXPECT_FALSE(node.isElementVisible(27)) << "the buff on another hero";
    hud.onInteractionButtonPressed(player);
    EXPECT_TRUE(packetsOf(sink, 216).empty());

    grant(player, Rules::kInteraction);
    // For this element the buff decides and the requested value is ignored, so a request to hide
    // it shows it. The button was hidden until here, which makes the change visible.
    publish(27, false);
    EXPECT_TRUE(node.isElementVisible(27)) << "asked hidden with the buff: shown";
    hud.onInteractionButtonPressed(player);
    // The buff is still on the hero when this is checked, and the visibility rule would answer
    // "shown" for it. The press must therefore hide the element directly instead of asking the
    // rule.
    EXPECT_FALSE(node.isElementVisible(27)) << "a press closes the button";
    // One entry covers both presses: the earlier one without the buff sent nothing, and this one
    // sent a single packet 216 with the presser's world id.
    EXPECT_EQ(packetsOf(sink, 216), std::vector<uint64_t>{G::getWorldId(player)});
}

// --- the element rule ---------------------------------------------------------

TEST_F(HudControllerTest, ElementRule)
{
    struct Row {
        const char* mpName;
        bool mbPlayer;
        int32_t mMarker; // granted to player 0 (-1: none)
        int32_t mElement;
        bool mbAsked;
        bool mbExpected;
    };
    // Three kinds of gate are covered. For 17 and 27 the buff alone decides, whatever was asked.
    // For 35 both the request and the buff are needed, hence its three rows. Others depend on more
    // than a buff: 24 stays hidden with its buff but no light coins, 1 needs touch mode, and 33
    // stays hidden in local play. Element 23 accepts either of two buffs.
    const Row rows[] = {
        {"9 asked visible without player 0", false, -1, 9, true, false},
        {"9 asked visible with the buff", true, Rules::kLifetimeStats, 9, true, true},
        {"9 asked visible without the buff", true, -1, 9, true, false},
        {"24 asked visible without player 0", false, -1, 24, true, false},
        {"24 without light coins", true, Rules::kFortune, 24, true, false},
        {"23 asked visible with the combat buff", true, Rules::kCombat, 23, true, true},
        {"23 asked visible with the Vonnels buff", true, Rules::kVonnels, 23, true, true},
        {"23 asked visible without a buff", true, -1, 23, true, false},
        {"27 asked visible without the buff", true, -1, 27, true, false},
        {"27 asked hidden with the buff", true, Rules::kInteraction, 27, false, true},
        {"17 asked visible without the shop buff", true, -1, 17, true, false},
        {"17 asked hidden with the shop buff", true, Rules::kShop, 17, false, true},
        {"1 asked visible outside touch mode", true, -1, 1, true, false},
        {"33 asked visible in local play", true, -1, 33, true, false},
        {"35 asked visible without the buff", true, -1, 35, true, false},
        {"35 asked visible with the buff", true, Rules::kFlexHex, 35, true, true},
        {"35 asked hidden with the buff", true, Rules::kFlexHex, 35, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        G::ActorHelpers::clearLocalPlayers();
        CActor* player = row.mbPlayer ? hero(0) : nullptr;
        if (player && row.mMarker >= 0)
            grant(player, Rules::Marker(row.mMarker));
        // The controller is built after the buff is granted, so the visibility events of the grant
        // itself do not reach it, and the one published below is what is measured.
        InGameHUDMC hud;
        // The element starts in the opposite of the expected state, so an event that did nothing
        // would fail the row. For "27 asked hidden with the buff" it starts hidden, false is
        // published, and it must end up visible.
        hud.getViewController().setElementVisible(row.mElement, !row.mbExpected, false);
        publish(row.mElement, row.mbAsked);
        EXPECT_EQ(hud.getViewController().isElementVisible(row.mElement), row.mbExpected);
        // The world lives through the entire table, so the row's actor is freed here to keep its
        // buff from lingering. Its registration as a local player is dropped by clearLocalPlayers
        // at the start of the next row, or by TearDown after the last.
        if (player)
            G::freeComponentNow(player);
    }
}

TEST_F(HudControllerTest, ElementRuleTouchModeAndTheArtifactsElementSetsTheShop)
{
    CActor* player = hero(0);
    InGameHUDMC hud;
    hud.setControlMode(InGameHUDVC::kControlTouch);
    publish(1, true);
    EXPECT_TRUE(hud.getViewController().isElementVisible(1));
    // 25 follows the artifact buff whatever was asked, and sets 17 by the
    // shop rule.
    grant(player, Rules::kShop);
    // Granting the shop buff may already have shown 17, because this controller exists and hears
    // the grant's events. Hiding it again makes sure that the event for 25 is what brings it back.
    hud.getViewController().setElementVisible(17, false, false);
    // Asked visible without the artifact buff, 25 stays hidden. The same event runs the shop rule
    // for 17, and a hero with the shop buff but not the artifact buff makes that rule true.
    publish(25, true);
    EXPECT_FALSE(hud.getViewController().isElementVisible(25));
    EXPECT_TRUE(hud.getViewController().isElementVisible(17));
    grant(player, Rules::kArtifact);
    publish(25, false);
    EXPECT_TRUE(hud.getViewController().isElementVisible(25));
    EXPECT_FALSE(hud.getViewController().isElementVisible(17)) << "every local hero has both buffs";
}

TEST_F(HudControllerTest, ShopRule)
{
    struct Row {
        const char* mpName;
        bool mbSlot0;
        std::vector<Rules::Marker> mFirst;
        std::vector<Rules::Marker> mSecond;
        bool mbExpected;
    };
    // The rule goes false when nobody has the shop buff and also when each local hero has both
    // buffs, while one hero with the shop buff alone is enough to make it true. The last row fixes
    // the walk over the slots: an empty slot 0 ends it, so the carrier in slot 1 is not reached.
    const Row rows[] = {
        {"nobody carries the shop buff", true, {}, {}, false},
        {"one of two carries it", true, {Rules::kShop}, {}, true},
        {"both carry shop and artifact", true, {Rules::kShop, Rules::kArtifact}, {Rules::kShop, Rules::kArtifact}, false},
        {"one carries both, one only the shop", true, {Rules::kShop, Rules::kArtifact}, {Rules::kShop}, true},
        {"an empty slot before a carrier", false, {}, {Rules::kShop}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        G::ActorHelpers::clearLocalPlayers();
        CActor* first = row.mbSlot0 ? hero(0) : nullptr;
        CActor* second = hero(1);
        // A row whose slot 0 is empty has to leave mFirst empty, because first is null then and a
        // marker in that list would be granted to no actor.
        for (Rules::Marker marker : row.mFirst)
            grant(first, marker);
        for (Rules::Marker marker : row.mSecond)
            grant(second, marker);
        EXPECT_EQ(Rules::shopRule(), row.mbExpected);
        for (CActor* actor : {first, second})
            if (actor)
                G::freeComponentNow(actor);
    }
}

TEST_F(HudControllerTest, TheMarkerBuffsAndTheHeroIndices)
{
    // The key of a marker is the FNV-1a hash of its buff's name, so renaming a buff in the table
    // changes the key that is looked up.
    EXPECT_EQ(Rules::markerKey(Rules::kShop), Kiv::Base::hashFnv1a("Buff_Rogue_Shop_ShowButton"));
    EXPECT_EQ(Rules::kMarkers[Rules::kPickup].mElement, 16);
    const struct {
        uint32_t mKey;
        uint32_t mIndex;
    } heroes[] = {{0x92261a75u, 0}, {0x0ba19d8cu, 1}, {0xbfd06e97u, 2}, {0x69b46ab3u, 3},
                  {0xc94d7a6eu, 4}, {0x6862f2b7u, 5}, {0u, 6},          {0x12345678u, 6}};
    // Index 6 is the answer for a definition id that is none of the six heroes, including 0. The
    // portal rewards use the same number for "any hero", which is why the tooltip can treat an
    // unknown hero without a special case.
    for (const auto& entry : heroes)
        EXPECT_EQ(Rules::heroIndexOf(entry.mKey), entry.mIndex) << std::hex << entry.mKey;
}

// --- the portal tooltip ------------------------------------------------------------

// The room's portal record: its title and body, and rewards for any hero
// or hero 2, with and without their flag, and one whose currency has no
// icon. Player 0's hero, attribute 266 and statistic 18 choose the rows.
TEST_F(HudControllerTest, PortalTooltipOfTheRoomsPortalRecord)
{
    namespace Layout = ModifierInfoLayout;
    constexpr uint32_t kPortal = 0x5eed0001u;
    // The text table is keyed by '#' and eight upper-case hex digits of the hashed name, nine
    // characters and the terminator, which fit the 16-byte buffer. The portal record stores the
    // plain names, so the texts are found only if both sides hash alike.
    const auto key = [](const char* name) {
        char text[16];
        std::snprintf(text, sizeof text, "#%08X", unsigned(Kiv::Base::hashFnv1a(name)));
        return std::string(text);
    };
    const std::string table = Kiv::Testing::stringsRecord(key("PORTAL_TITLE"), "Portal of Storms") +
                              Kiv::Testing::stringsRecord(key("PORTAL_BODY"), "Lightning strikes");
    ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));

    // The start-up's design types, which the records are loaded under.
    DesignTypes::registerAll();
    Kiv::Testing::DesignImage image;
    std::vector<uint32_t> currencies;
    // The position in this list is the currency number the rewards refer to: 0 Coins, 1 Gems, 2
    // Keys. Number 3 keeps its entry without atlas or image, so it can be looked up but yields no
    // icon.
    for (const char* name : {"Coins", "Gems", "Keys", ""}) {
        const uint32_t entry = image.record(CurrencyIconLayout::kEntrySize);
        if (name[0]) {
            image.text(entry + CurrencyIconLayout::kAtlas, "Icons");
            image.text(entry + CurrencyIconLayout::kImage, name);
        }
        currencies.push_back(entry);
    }
    const uint32_t manifest = image.record(8);
    image.list(manifest + CurrencyIconLayout::kList, currencies);
    image.keyed(manifest, "CurrenciesManifest", kCurrencyIconListSymbol);
    struct Reward {
        uint32_t mHero, mRequired, mCurrency;
    };
    std::vector<uint32_t> rewards;
    // The fields are hero, required flag and currency. Coins are for any hero and appear in each
    // row below; Gems are for hero 2 alone; Keys, with flag 0, appear just in the rows where the
    // two records agree. The last reward meets the same conditions as Coins but has no icon, so it
    // must never be listed.
    for (const Reward& reward : {Reward{6, 1, 0}, Reward{2, 2, 1}, Reward{6, 0, 2}, Reward{6, 1, 3}}) {
        const uint32_t at = image.record(PortalRewardLayout::kSize);
        image.i32(at + PortalRewardLayout::kHero, int32_t(reward.mHero));
        image.i32(at + PortalRewardLayout::kRequired, int32_t(reward.mRequired));
        image.i32(at + PortalRewardLayout::kCurrency, int32_t(reward.mCurrency));
        rewards.push_back(at);
    }
    const uint32_t portal = image.record(Layout::kSize);
    image.text(portal + Layout::kName, "PORTAL_TITLE");
    image.text(portal + Layout::kDescription, "PORTAL_BODY");
    image.list(portal + Layout::kPortalRewards, rewards);
    image.keyed(portal, "ModifierInfo", kPortal);
    ASSERT_TRUE(image.load());

    // The narrow text returned by str() is a temporary that lives to the end of the expression, so
    // it is copied into a std::string before its pointer becomes invalid.
    const auto utf8 = [](const Kiv::Base::WString& text) { return std::string(text.str().c_str()); };
    const auto icons = [&](const HudButtonRules::PortalTooltip& tooltip) {
        std::vector<std::string> names;
        for (const Kiv::Base::WString& reward : tooltip.mRewards)
            names.push_back(utf8(reward));
        return names;
    };
    CActor* player = hero(0);
    // The attribute and the statistic are both stored in this component, so it has to exist before
    // the rows write them.
    auto* info = G::componentAs<CPlayerInfo>(G::createComponent(player, CPlayerInfo::sTypeIndex));
    ASSERT_NE(info, nullptr);
    ASSERT_NE(mWorld.addLevel(), nullptr);

    // No portal record: empty texts, no rewards.
    HudButtonRules::PortalTooltip none = HudButtonRules::portalTooltip();
    // A level exists by now, but its portal variable has not been set. This is the missing-record
    // case and not a missing level.
    EXPECT_TRUE(none.mTitle.isEmpty());
    EXPECT_TRUE(none.mBody.isEmpty());
    EXPECT_EQ(none.mRewards.count(), 0u);

    mWorld.setLevelInt(kScriptVar_Transitions_PortalModifierType, int32_t(kPortal));
    struct Row {
        const char* mpName;
        uint32_t mHero;
        float mAttribute;
        float mStatistic;
        std::vector<std::string> mIcons;
    };
    const Row rows[] = {
        {"hero 0, the records differ", 0x92261a75u, 3.0f, 2.0f, {"Icons:Coins"}},
        {"hero 2, the records differ", 0xbfd06e97u, 3.0f, 2.0f, {"Icons:Coins", "Icons:Gems"}},
        {"hero 0, the records agree", 0x92261a75u, 2.0f, 2.0f, {"Icons:Coins", "Icons:Keys"}},
        {"an unknown hero is hero 6", 0x12345678u, 2.0f, 2.0f, {"Icons:Coins", "Icons:Keys"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        player->mDefinitionId = row.mHero;
        info->mRunStats.setValue(HudButtonRules::kRunRecordAttribute, 0, row.mAttribute);
        info->mLifetimeStats.setValue(StatAttribute::GauntletMedallion, 0, row.mStatistic);
        // The value is written through the attribute GauntletMedallion and read back here through
        // the statistic number the tooltip uses. If the two stopped meaning the same slot, this
        // line would say so, instead of a puzzling icon list further down.
        ASSERT_EQ(PlayerInfo::getStat(player, HudButtonRules::kRunRecordStatistic), int32_t(row.mStatistic));
        const HudButtonRules::PortalTooltip tooltip = HudButtonRules::portalTooltip();
        EXPECT_EQ(utf8(tooltip.mTitle), "Portal of Storms");
        EXPECT_EQ(utf8(tooltip.mBody), "Lightning strikes");
        // Two rows traced: with attribute 3 and statistic 2 the records differ, so Keys are left
        // out, and hero 2 gets Coins and Gems. With 2 and 2 they agree, so hero 0 gets Coins and
        // Keys. The order is that of the reward list.
        EXPECT_EQ(icons(tooltip), row.mIcons);
    }

    // Showing element 32 fills the node's tooltip.
    InGameHUDMC hud;
    InGameHUDVC& node = hud.getViewController();
    node.setElementVisible(32, true, false);
    // The node's header takes the record's body text, not its title. The count of 2 comes from the
    // state the last row left behind: an unknown hero with agreeing records, which gives Coins and
    // Keys. Reordering the rows can change this number.
    EXPECT_EQ(utf8(node.getPortalTooltip().mHeader), "Lightning strikes");
    EXPECT_EQ(node.getPortalTooltip().mRewardCount, 2u);
}

// --- presses ------------------------------------------------------------------

TEST_F(HudControllerTest, MenuPress)
{
    CActor* player = hero(0);
    InGameHUDMC hud;
    hud.setView(&mScreens);
    // The actor's slot is not an active input slot: nothing.
    hud.onMenuButtonPressed(player);
    EXPECT_TRUE(mScreens.mCalls.empty());
    LocalPlayerSlots slots;
    slots.assign(5, 0);
    InputMap::get()->setPlayerDevices(slots);
    hud.onMenuButtonPressed(player);
    EXPECT_EQ(mScreens.mCalls, (std::vector<std::string>{"open 0"}));
    // Busy with the play menu open: it closes.
    mScreens.mbBusy = true;
    // The busy view alone would make a press do nothing. The press is let through because the
    // screen that is open is the play menu itself, screen 0, and then it closes that menu.
    hud.onMenuButtonPressed(player);
    EXPECT_EQ(mScreens.mCalls.back(), "close 0");
    // Busy without it, or blocked: ignored.
    hud.onMenuButtonPressed(nullptr);
    // Busy is taken back before the block flag is set, so the flag alone has to refuse the second
    // press. The count of 2 below stands for the earlier open and close, with nothing added by
    // either ignored press.
    mScreens.mbBusy = false;
    mScreens.setBlockFlags(InGameScreens::kBlockRunEnded);
    hud.onMenuButtonPressed(nullptr);
    EXPECT_EQ(mScreens.mCalls.size(), 2u);
}

TEST_F(HudControllerTest, PortraitPressTogglesTheDetails)
{
    CActor* player = hero(0);
    CActor* other = mWorld.addActor();
    InGameHUDMC hud;
    hud.setView(&mScreens);
    hud.onPortraitPressed(other, player);
    ASSERT_EQ(mScreens.mOpened.size(), 1u);
    EXPECT_EQ(mScreens.mOpened[0].mKind, SCREEN_RUN_DETAILS);
    EXPECT_EQ(mScreens.mOpened[0].mpActor, player);
    // Two actors travel with the screen: the one who pressed is its actor, and the one whose
    // portrait was pressed is its payload. Swapping them would show the presser's own details.
    EXPECT_EQ(mScreens.mOpened[0].mpPayload, other);
    // The same press closes the screen because the recorder still lists it as open. The toggle
    // follows what the view reports.
    hud.onPortraitPressed(other, player);
    EXPECT_EQ(mScreens.mCalls.back(), "close 2");
    // Ignored during a ceremony.
    hud.onCeremonyActive(true);
    EXPECT_TRUE(mScreens.hasBlockFlags(InGameScreens::kBlockCeremony));
    hud.onPortraitPressed(other, player);
    EXPECT_EQ(mScreens.mCalls.size(), 2u);
    hud.onCeremonyActive(false);
    EXPECT_FALSE(mScreens.hasBlockFlags(InGameScreens::kBlockCeremony));
}

TEST_F(HudControllerTest, InputSelectionsReachThePortraits)
{
    CActor* player = hero(0);
    CActor* other = mWorld.addActor();
    {
        InGameHUDMC hud;
        hud.setView(&mScreens);
        InGameHUDVC& node = hud.getViewController();
        node.buildLayout(false, InGameHUDVC::InputFacts{});
        // Portrait 1 needs an actor and has to be shown before its input list is notified. The
        // actor set here is the one that comes back as the payload, while the local hero of slot 0
        // is the presser.
        node.setPlayerActor(other, 1);
        node.getPadPortrait(1)->setShown(true);
        InputMap& map = *InputMap::get();
        // Busy: nothing; then portrait 1's list opens the run details, and
        // the numbered selection 2 (counted from 1) closes them again.
        mScreens.mbBusy = true;
        map.notify(InputMap::kListPortrait0 + 1, 0);
        EXPECT_TRUE(mScreens.mCalls.empty());
        mScreens.mbBusy = false;
        map.notify(InputMap::kListPortrait0 + 1, 0);
        ASSERT_EQ(mScreens.mOpened.size(), 1u);
        EXPECT_EQ(mScreens.mOpened[0].mKind, SCREEN_RUN_DETAILS);
        EXPECT_EQ(mScreens.mOpened[0].mpActor, player);
        EXPECT_EQ(mScreens.mOpened[0].mpPayload, other);
        map.notify(InputMap::kListNumberedSelection, 2);
        EXPECT_EQ(mScreens.mCalls.back(), "close 2");
    }
    // The controller took its listeners with it.
    mScreens.mCalls.clear();
    // The controller and its node ended with the scope above. A listener left in the input map
    // would now be called with a destroyed object, so the map has to be free of them by this
    // point.
    InputMap::get()->notify(InputMap::kListPortrait0 + 1, 0);
    EXPECT_TRUE(mScreens.mCalls.empty());
}

TEST_F(HudControllerTest, UpgradePress)
{
    Kiv::Testing::RecordingPacketSink sink;
    CActor* player = hero(0);
    InGameHUDMC hud;
    hud.setView(&mScreens);
    InGameHUDVC& node = hud.getViewController();
    // Without a gate buff nothing opens; which 2 is no station.
    for (int32_t which : {0, 1, 2})
        hud.onUpgradeButtonPressed(player, which);
    EXPECT_TRUE(mScreens.mCalls.empty());
    // The Vonnels buff opens the combat screen.
    grant(player, Rules::kVonnels);
    // Nobody published a visibility event for this element; it is shown by hand so that hiding it
    // can be put down to the press alone.
    node.setElementVisible(23, true, false);
    node.remindPlayers(0);
    hud.onUpgradeButtonPressed(player, 0);
    EXPECT_EQ(mScreens.mCalls, (std::vector<std::string>{"open 3"}));
    EXPECT_FALSE(node.isElementVisible(23));
    // The earlier press with 2 was made without a buff and could have failed for that reason. Here
    // the Vonnels buff is on the player, so the refusal comes from the station number itself.
    hud.onUpgradeButtonPressed(player, 2);
    EXPECT_EQ(mScreens.mCalls.size(), 1u);
    // Busy: ignored.
    mScreens.mbBusy = true;
    hud.onUpgradeButtonPressed(player, 0);
    EXPECT_EQ(mScreens.mCalls.size(), 1u);
    // The combat buff opens the combat screen too.
    mScreens.mbBusy = false;
    CActor* second = hero(1);
    // The hero of slot 0 already has a gate buff, but this press comes from the hero of slot 1.
    // The gate is checked on the presser, so the other hero's buff does not help.
    hud.onUpgradeButtonPressed(second, 0);
    EXPECT_EQ(mScreens.mCalls.size(), 1u);
    grant(second, Rules::kCombat);
    hud.onUpgradeButtonPressed(second, 0);
    ASSERT_EQ(mScreens.mOpened.size(), 2u);
    EXPECT_EQ(mScreens.mOpened[1].mKind, SCREEN_UPGRADE_COMBAT);
    EXPECT_EQ(mScreens.mOpened[1].mpActor, second);
}

TEST_F(HudControllerTest, ShopAndRewardOfferPresses)
{
    Kiv::Testing::RecordingPacketSink sink;
    CActor* player = hero(0);
    InGameHUDMC hud;
    hud.setView(&mScreens);
    InGameHUDVC& node = hud.getViewController();
    node.setElementVisible(17, true, false);
    // The shop gate fails without the shop buff, and with the artifact buff
    // on the same local hero.
    hud.onShopButtonPressed(player);
    // A refused press must leave the button alone; an element that is still visible is the sign
    // that the gate failed, since an accepted press would hide it.
    EXPECT_TRUE(node.isElementVisible(17));
    grant(player, Rules::kShop);
    grant(player, Rules::kArtifact);
    // (The buffs' own visibility events ran the shop rule.)
    node.setElementVisible(17, true, false);
    hud.onShopButtonPressed(player);
    EXPECT_TRUE(node.isElementVisible(17));
    // No marker has been granted for element 15, and the shop gate just refused this same player,
    // yet the press hides the button. The reward offer does not share that gate.
    node.setElementVisible(15, true, false);
    hud.onRewardOfferButtonPressed(player);
    EXPECT_FALSE(node.isElementVisible(15));
}

TEST_F(HudControllerTest, FlexHexVote)
{
    Kiv::Testing::RecordingPacketSink sink;
    CActor* player = mWorld.addActor(0, {0.0f, 0.0f, 0.0f});
    G::ActorHelpers::setLocalPlayerActor(player, 0, 0);
    // The positions are chosen so that height matters. From the origin this choice is about 5.4
    // away in full 3D but 2 away on the ground, and the other is 3 away. It wins only if the y
    // coordinate is left out.
    CActor* near = mWorld.addActor(0, {2.0f, 5.0f, 0.0f});
    CActor* far = mWorld.addActor(0, {0.0f, 0.0f, 3.0f});
    for (CActor* owner : {near, far})
        ASSERT_NE(G::createComponent(owner, CFlexHexChoice::sTypeIndex), nullptr);
    InGameHUDMC hud;
    InGameHUDVC& node = hud.getViewController();
    node.setElementVisible(35, true, false);
    // Without the buff: no vote.
    hud.onFlexHexButtonPressed(player);
    EXPECT_TRUE(node.isElementVisible(35));
    grant(player, Rules::kFlexHex);
    // The permission answer of the construction logs from the service's
    // thread: it is in before the line is captured.
    Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().waitForAnswers();
    ::testing::internal::CaptureStdout();
    // The press goes through the controller's gate and, once the vote is cast, hides the element.
    // The line it prints ends in fixed text, including the two spaces and the plus sign, so it is
    // compared in full.
    hud.onFlexHexButtonPressed(player);
    const std::string line = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(line, "InGameHUDMC: Player GUID " + std::to_string(G::getWorldId(player)) + " voting for choice  + \n");
    EXPECT_EQ(packetsOf(sink, 229), std::vector<uint64_t>{G::getWorldId(player)});
    EXPECT_FALSE(node.isElementVisible(35));
    EXPECT_EQ(hud.getVotedChoice(), G::getWorldId(near)) << "the height does not count";
    // The same place again: no second vote.
    node.setElementVisible(35, true, false);
    // The nearest choice is still the one already stored, so vote returns false and leaves the
    // element visible. Repeated presses on one spot therefore do not send a packet each time.
    EXPECT_FALSE(hud.vote(player));
    EXPECT_TRUE(node.isElementVisible(35));
    // Strictly nearer another choice: a new vote.
    player->setTransformFromFacing({0.0f, 0.0f, 2.5f}, {0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(hud.vote(player));
    EXPECT_EQ(hud.getVotedChoice(), G::getWorldId(far));
}

TEST_F(HudControllerTest, TheVoteLinePrintsTheWholeWorldId)
{
    // An id above 2^32: printed whole, as an unsigned 64-bit number.
    constexpr uint64_t kPlayerId = (uint64_t(1) << 40) + 5;
    // The counter hands out the id after the one it holds.
    Kiv::Gameplay::setNextWorldId(kPlayerId - 1);
    // This has to be the first actor added after the counter was set, since it takes the next id.
    // The choice below then gets the one after it.
    CActor* player = mWorld.addActor(0, {0.0f, 0.0f, 0.0f});
    ASSERT_EQ(G::getWorldId(player), kPlayerId);
    G::ActorHelpers::setLocalPlayerActor(player, 0, 0);
    CActor* choice = mWorld.addActor(0, {1.0f, 0.0f, 0.0f});
    ASSERT_NE(G::createComponent(choice, CFlexHexChoice::sTypeIndex), nullptr);
    grant(player, Rules::kFlexHex);
    InGameHUDMC hud;
    Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().waitForAnswers();
    ::testing::internal::CaptureStdout();
    // The id is 2^40 + 5 = 1099511627781. Cut to 32 bits it would print as 5, so the expected line
    // tells a full-width print from a narrowed one.
    EXPECT_TRUE(hud.vote(player));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "InGameHUDMC: Player GUID 1099511627781 voting for choice  + \n");
}

// --- events -------------------------------------------------------------------

TEST_F(HudControllerTest, MatchEndOpensTheEndScreenOnlyWithFlagZero)
{
    hero(0);
    InGameHUDMC hud;
    hud.setView(&mScreens);
    const uint32_t matchEnd = Kiv::Base::hashFnv1a("gameEvent_onMatchEnd");
    // The first argument is the flag: with 1 the event is heard and nothing opens. The same event
    // with 0 closes the open screens before it opens the end screen, and the exact list below
    // fixes that order.
    Kiv::Base::gGameEventBus.publish(matchEnd, 1u, 0u);
    EXPECT_TRUE(mScreens.mCalls.empty());
    Kiv::Base::gGameEventBus.publish(matchEnd, 0u, 0u);
    EXPECT_EQ(mScreens.mCalls, (std::vector<std::string>{"closeAll", "open 7"}));
    // The arena hub's kinds open the arena's end screen.
    ASSERT_NE(mWorld.addMode(), nullptr);
    for (int32_t kind : {10, 11, 12}) {
        mScreens.mCalls.clear();
        // The recorder keeps open screens apart from the call list, so both are emptied; each kind
        // then starts with no screen open and cannot profit from the one before it.
        mScreens.mOpen.clear();
        mWorld.setModeI32(GameModeLayout::kModeKind, kind);
        Kiv::Base::gGameEventBus.publish(matchEnd, 0u, 0u);
        EXPECT_EQ(mScreens.mCalls, (std::vector<std::string>{"closeAll", "open 12"})) << kind;
    }
}

TEST_F(HudControllerTest, PhoneCallAndPendingPause)
{
    InGameHUDMC hud;
    hud.setView(&mScreens);
    const uint32_t phone = 0xfc8fca82u;
    // This is the key that the event table further down lists as the phone call's, and it is
    // published on the client bus. The pause request below goes over the game bus.
    mScreens.mbBusy = true;
    Kiv::Base::gClientEventBus.publish(phone);
    // Busy is taken back before the block is set, so that each of the two reasons has to refuse a
    // call by itself.
    mScreens.mbBusy = false;
    mScreens.setBlockFlags(InGameScreens::kBlockCeremony);
    Kiv::Base::gClientEventBus.publish(phone);
    EXPECT_TRUE(mScreens.mCalls.empty());
    mScreens.clearBlockFlags(InGameScreens::kBlockCeremony);
    Kiv::Base::gClientEventBus.publish(phone);
    EXPECT_EQ(mScreens.mCalls, (std::vector<std::string>{"open 0"}));

    // A pending pause waits for an idle stack and an unblocked view.
    mScreens.mCalls.clear();
    // The phone call left the play menu open in the recorder. It is removed so that the pending
    // pause has to open the menu anew.
    mScreens.mOpen.clear();
    Kiv::Base::gGameEventBus.publish(InGameHUDMC::kRequestPauseMenuForAnyController);
    mScreens.mbBusy = true;
    // The request is looked at in the controller's scheduled frames and not in the event handler.
    // While the view is busy it stays pending through these six frames and is not dropped.
    tick(0.1);
    EXPECT_TRUE(hud.isPauseRequested());
    mScreens.mbBusy = false;
    mScreens.setBlockFlags(InGameScreens::kBlockRunEnded);
    tick(0.1);
    EXPECT_TRUE(mScreens.mCalls.empty());
    mScreens.clearBlockFlags(InGameScreens::kBlockRunEnded);
    // One frame after the last obstacle goes, the menu opens. The request is then used up, so that
    // closing the menu does not bring it back on a later frame.
    tick(1.0 / 60.0);
    EXPECT_EQ(mScreens.mCalls, (std::vector<std::string>{"open 0"}));
    EXPECT_FALSE(hud.isPauseRequested());
}

TEST_F(HudControllerTest, CloseHUDElementOnlyForLocalActors)
{
    CActor* player = hero(0);
    CActor* remote = mWorld.addActor();
    InGameHUDMC hud;
    InGameHUDVC& node = hud.getViewController();
    node.setElementVisible(26, true, false);
    // The event names an element and an actor. Another player's event reaches the same handler,
    // but since that actor is not a local player it must not close this machine's button.
    Kiv::Base::gGameEventBus.publish(kOnCloseHUDElement, uint32_t(26), remote);
    EXPECT_TRUE(node.isElementVisible(26));
    Kiv::Base::gGameEventBus.publish(kOnCloseHUDElement, uint32_t(26), player);
    EXPECT_FALSE(node.isElementVisible(26));
}

TEST_F(HudControllerTest, CaptionsOfVoiceResponses)
{
    const std::string table = Kiv::Testing::stringsRecord("#00000077", "Hello");
    ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    InGameHUDMC hud;
    InGameHUDVC& node = hud.getViewController();
    node.buildLayout(false, InGameHUDVC::InputFacts{});
    Kiv::UI::Label& caption = *node.getCaptionLabel();
    // A caption without a sound stays 3.0 s.
    hud.onVoiceResponse("", 0x77, 1.0f);
    EXPECT_TRUE(caption.isVisible());
    // The two waits bracket the limit: after 2.9 s the caption is still there, and after 3.1 s in
    // total it is gone.
    tick(2.9);
    EXPECT_TRUE(caption.isVisible());
    tick(0.2);
    EXPECT_FALSE(caption.isVisible());
    // A debug caption suppresses responses until its timer hides it.
    hud.onDebugCaption("debug", 1.0f);
    EXPECT_TRUE(hud.isDebugCaption());
    // The response is dropped and not put off: its text does not replace the debug caption, and
    // when the debug timer runs out the caption hides instead of showing "Hello". A response that
    // comes after that is shown again.
    hud.onVoiceResponse("", 0x77, 1.0f);
    EXPECT_EQ(std::string(caption.getText().str().c_str()).find("Hello"), std::string::npos);
    tick(1.1);
    EXPECT_FALSE(hud.isDebugCaption());
    EXPECT_FALSE(caption.isVisible());
    hud.onVoiceResponse("", 0x77, 1.0f);
    EXPECT_TRUE(caption.isVisible());
}

// The line ends the HUD reported to the response player of its machine
// ("gameEvent_onSoundResponseFinished").
struct LineEnds {
    // The count must already be 0 when the first event can arrive; the member's initialiser runs
    // before this body, so subscribing here is early enough. As the bus holds this address, the
    // object is not copyable and leaves the bus in its destructor.
    LineEnds() { Kiv::Base::gGameEventBus.subscribe(this, 0x9afb4a2fu, &onEnd); }
    ~LineEnds() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    LineEnds(const LineEnds&) = delete;
    LineEnds& operator=(const LineEnds&) = delete;
    static void onEnd(void* self) { ++static_cast<LineEnds*>(self)->mCount; }
    size_t mCount = 0;
};

// A voice response with a sound of 1 s: the caption stays while it plays;
// once it has ended the narrative pause goes out with state 0 together with
// the line's end (which frees the response player for the next line), and
// the caption hides 1.0 s later.
TEST_F(HudControllerTest, AVoiceResponseWithASoundKeepsItsCaptionASecondPastTheSound)
{
    const std::string table = Kiv::Testing::stringsRecord("#00000077", "Hello");
    ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    constexpr const char* kLine = "event:/VO/HudControllerLine";
    Kiv::Testing::FixtureSoundBank bank;
    ASSERT_NE(bank.setEvent(kLine, 1.0f), Kiv::Sound::kNoBank);
    ASSERT_NE(mWorld.addSession(), nullptr);
    Kiv::Testing::RecordingPacketSink sink;
    // Declared before the controller, so it is destroyed after it and still listens while the
    // controller goes away.
    LineEnds ends;
    // A narrative pause is packet 220 with one state byte after its id. The exact length of 3
    // makes reading that third byte valid, and the comparison with 0 leaves out pauses of any
    // other state.
    const auto pauses = [&] {
        size_t count = 0;
        for (const auto& packet : sink.packets())
            if (packet.bytes.size() == 3 && Kiv::Base::readU16(packet.bytes.data()) == 220 && packet.bytes[2] == 0)
                ++count;
        return count;
    };
    InGameHUDMC hud;
    InGameHUDVC& node = hud.getViewController();
    node.buildLayout(false, InGameHUDVC::InputFacts{});
    const Kiv::UI::Label& caption = *node.getCaptionLabel();
    hud.onVoiceResponse(kLine, 0x77, 1.0f);
    EXPECT_TRUE(caption.isVisible());
    constexpr float kFrame = 1.0f / 60.0f;
    // -1 stands for "not seen yet", and frames count from 1. If the pause or the hiding never
    // came, the -1 would fail the checks after the loop.
    int paused = -1;
    int hidden = -1;
    for (int frame = 1; frame <= 240 && hidden < 0; ++frame) {
        // The sound advances before the scheduler, so the controller's watch sees a line that has
        // ended in the same frame. The loop is limited to 240 frames, 4 s for a 1 s sound and a 1
        // s delay, and it stops as soon as the caption hides.
        Kiv::Sound::update(kFrame);
        Kiv::Gameplay::updateWorld();
        Kiv::Gameplay::lateUpdateWorld();
        Kiv::Composite::Scheduler::tick(kFrame);
        if (paused < 0 && pauses() > 0) {
            paused = frame;
            EXPECT_EQ(ends.mCount, 1u) << "the line's end goes out with the pause";
        }
        if (!caption.isVisible())
            hidden = frame;
    }
    // The sound played for some frames (how long is the mixer's matter);
    // the caption goes 1.0 s after the watch saw it end.
    EXPECT_GT(paused, 1);
    // 1.0 s at 60 frames a second is 60 frames. One frame either way is allowed, because the
    // summed frame times may fall just short of or just past the limit.
    EXPECT_NEAR(hidden - paused, 60, 1);
    EXPECT_EQ(pauses(), 1u);
    EXPECT_EQ(ends.mCount, 1u);
}

// A line that arrives while another still plays ends the first: the
// response player hears that line's end at once.
TEST_F(HudControllerTest, ANewVoiceLineEndsTheOneStillPlaying)
{
    constexpr const char* kLine = "event:/VO/HudControllerLine";
    Kiv::Testing::FixtureSoundBank bank;
    ASSERT_NE(bank.setEvent(kLine, 1.0f), Kiv::Sound::kNoBank);
    ASSERT_NE(mWorld.addSession(), nullptr);
    LineEnds ends;
    InGameHUDMC hud;
    hud.getViewController().buildLayout(false, InGameHUDVC::InputFacts{});
    hud.onVoiceResponse(kLine, 0, 1.0f);
    EXPECT_EQ(ends.mCount, 0u);
    // Even the same event started again counts as a new line. No frame runs between the two calls,
    // so the first line's end has to be reported inside this one and not by the watch that polls
    // the sound.
    hud.onVoiceResponse(kLine, 0, 1.0f);
    EXPECT_EQ(ends.mCount, 1u);
}

TEST_F(HudControllerTest, HudModelAnswers)
{
    // A fresh model: the one an earlier controller made may have seen the
    // match end.
    HUDModel::destroy();
    HUDModel* model = HUDModel::instance();
    InGameHUDMC hud;
    hud.setView(&mScreens);
    hud.getViewController().buildLayout(false, InGameHUDVC::InputFacts{});
    // The controller registers itself with the model when it is built. Exactly one listener means
    // that it did so once and that nobody from before was left on the fresh model.
    EXPECT_EQ(model->listenerCount(), 1u);
    Kiv::Gameplay::GameWorldView view;
    hud.getViewController().setGameWorldView(&view);
    const Kiv::Composite::RectNode& fade = hud.getViewController().getDeathFade();
    // Every hero down ends the run; the match is not over: no death fade.
    model->setHeroesDown(true, true);
    model->tick();
    EXPECT_EQ(mScreens.mCalls, (std::vector<std::string>{"runEnded"}));
    EXPECT_FALSE(fade.isVisible());
    model->setHeroesDown(false, false);
    model->tick();
    EXPECT_EQ(mScreens.mCalls.size(), 1u);
    // The match is over: the death fade, whatever the heroes.
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onMatchStatePost"));
    model->tick();
    EXPECT_TRUE(model->isMatchOver());
    EXPECT_TRUE(fade.isVisible());
    EXPECT_TRUE(fade.hasActions());
    EXPECT_EQ(mScreens.mCalls.size(), 1u);
    // The view was declared after the controller and is destroyed before it, so the node has to
    // let go of it while it still exists.
    hud.getViewController().setGameWorldView(nullptr);
    // The controller is still alive here and is destroyed after the model, so its own teardown has
    // to manage without one.
    HUDModel::destroy();
}

// The respawn grading follows the local heroes: all of them down blends it
// in over 3 s, any one up resets it at once. The shipped table is loaded
// through a recording device.
TEST_F(HudControllerTest, HudModelAnswersWithTheRespawnGrading)
{
    namespace R = Kiv::Rasterizer;
    ASSERT_TRUE(Kiv::Testing::mountShippedData());
    std::string packed, bytes;
    // The file's bytes are copied into strings and the shipped data is unmounted right away. The
    // texture loader below serves them from memory under the packed name, so the test needs the
    // mounted files no longer than this.
    ASSERT_TRUE(Kiv::Testing::readShippedFile(InGameHUDVC::kRespawnLut, packed, bytes));
    Kiv::Testing::unmountShippedData();

    ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
    {
        Kiv::Testing::RecordingBackend backend;
        Kiv::Testing::TextureFileLoader loader;
        loader.mFiles[packed] = bytes;
        R::ResourceManager& manager = *R::ResourceManager::getInstance();
        // The manager is shared by the process. It is emptied before the loader is set, so the
        // table is loaded through this loader and not taken from an earlier test.
        manager.reset();
        manager.setLoader(&loader);
        {
            HUDModel::destroy();
            HUDModel* model = HUDModel::instance();
            InGameHUDMC hud;
            InGameHUDVC& node = hud.getViewController();
            Kiv::Gameplay::GameWorldView view;
            node.setGameWorldView(&view);
            node.installRespawnGrading();
            ASSERT_TRUE(node.isRespawnGradingInstalled());
            auto& graded = view.worldNode();
            // Steps of 0.05 s advance the graded node directly, and a call continues where the
            // last one stopped: 1.5 s and then 1.6 s make 3.1 s, just past the 3 s blend. The
            // tolerance keeps float rounding from adding a step.
            const auto weightAfter = [&](float seconds) {
                for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f)
                    graded.update(0.05f);
                return graded.getWeight(InGameHUDVC::kRespawnLutLayer);
            };
            EXPECT_EQ(graded.getWeight(InGameHUDVC::kRespawnLutLayer), 0.0f);
            model->setHeroesDown(true, false);
            model->tick();
            EXPECT_GT(weightAfter(1.5f), 0.2f);
            EXPECT_EQ(weightAfter(1.6f), 1.0f);
            model->setHeroesDown(false, false);
            model->tick();
            // A single step is enough to find the weight at exactly 0. A blend back over time
            // would still leave most of it after 0.05 s.
            EXPECT_EQ(weightAfter(0.05f), 0.0f);
            node.setGameWorldView(nullptr);
            HUDModel::destroy();
        }
        // The inner scope has ended, so the node that used the texture is gone. The manager now
        // drops its textures while the backend and the loader still exist, and then forgets the
        // loader, which dies at the end of this scope.
        manager.reset();
        manager.setLoader(nullptr);
    }
    Kiv::Base::TaskSystem::destroy();
}

TEST_F(HudControllerTest, NotificationPrompt)
{
    Kiv::Testing::UserSettingsFile user;
    struct Row {
        int32_t mCount;
        bool mbShown;
    };
    // The stored count is the one before this session's.
    for (const Row& row : {Row{2, true}, Row{3, false}, Row{5, true}, Row{8, true}, Row{1, false}, Row{0, false},
                           Row{-1, false}}) {
        SCOPED_TRACE(row.mCount);
        // One less than the wanted count is stored, and forgetting the process state makes the
        // settings count a new session. For the row 5 a 4 is stored and 5 is read; for the row -1
        // a -2 is stored, and the answer is held at 1.
        ClientSettings::setUserInt("session_count", row.mCount - 1);
        ClientSettings::forgetProcessState();
        // The settings never answer a count below 1.
        ASSERT_EQ(ClientSettings::sessionCount(), std::max(row.mCount, 1));
        InGameHUDMC hud;
        EXPECT_EQ(hud.runNotificationPrompt(), row.mbShown);
        // Never twice for the same count.
        EXPECT_FALSE(hud.runNotificationPrompt());
    }
    // Authorised notifications show nothing, nor does a mode of another
    // kind.
    ClientSettings::setUserInt("session_count", 10);
    ClientSettings::forgetProcessState();
    {
        InGameHUDMC hud;
        hud.getNotificationFlags()->mbAuthorized = true;
        // The refusals for authorised notifications and for the other mode must not use up session
        // count 10: the last controller, in a mode of kind 0, still gets its prompt for that same
        // count.
        EXPECT_FALSE(hud.runNotificationPrompt());
    }
    ASSERT_NE(mWorld.addMode(), nullptr);
    mWorld.setModeI32(GameModeLayout::kModeKind, 2);
    {
        InGameHUDMC hud;
        EXPECT_FALSE(hud.runNotificationPrompt());
    }
    mWorld.setModeI32(GameModeLayout::kModeKind, 0);
    InGameHUDMC hud;
    EXPECT_TRUE(hud.runNotificationPrompt());
    // The prompt's button, once the answer is known, opens the settings.
    Kiv::Platform::UIApplication& application = Kiv::Platform::UIApplication::sharedApplication();
    // The application object is shared by the whole process and may hold addresses opened by
    // earlier tests, so the check is for one more than before.
    const size_t opened = application.openedUrls().size();
    hud.getNotificationFlags()->mbDecided = true;
    hud.onNotificationPromptAccepted();
    ASSERT_EQ(application.openedUrls().size(), opened + 1);
}

TEST_F(HudControllerTest, PinBannerRefresh)
{
    Kiv::Testing::UserSettingsFile user;
    const std::string table = Kiv::Testing::stringsRecord("#83E49A4C", "Code: [PIN]");
    ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    ASSERT_NE(mWorld.addMode(), nullptr);
    ASSERT_NE(mWorld.addSession(), nullptr);
    MultiPlayerModel::create();
    struct Row {
        const char* mpName;
        bool mbAuthority; // the session's answer when the controller decides
        int32_t mKind;
        bool mbSetting;
        const char* mpPin;
        const char* mpShown; // null: hidden
    };
    // The first row meets each condition, and the next three break one apiece, so a banner that
    // ignored one of them would fail a named row. The last keeps the banner but gives an
    // undecodable PIN, which becomes empty text: the label then reads "Code: " with nothing after
    // it.
    const Row rows[] = {
        {"an online client with the setting on", false, 0, true, "AB12", "Code: AB12"},
        {"the host", true, 0, true, "AB12", nullptr},
        {"a mode of another kind", false, 3, true, "AB12", nullptr},
        {"the setting off", false, 0, false, "AB12", nullptr},
        {"a PIN that is no UTF-8", false, 0, true, "\xff\xfe", "Code: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        mWorld.mbAuthority = row.mbAuthority;
        mWorld.setModeI32(GameModeLayout::kModeKind, row.mKind);
        ClientSettings::setShowRunCode(row.mbSetting);
        MultiPlayerModel::setMatchPin(row.mpPin);
        InGameHUDMC hud;
        InGameHUDVC& node = hud.getViewController();
        node.buildLayout(false, InGameHUDVC::InputFacts{});
        // The authority is decided after the layout exists, and this call makes the controller
        // settle the banner. The world's answer is set to the same value beforehand, so the two
        // cannot disagree.
        hud.setAuthority(row.mbAuthority);
        EXPECT_EQ(hud.getAuthority(), row.mbAuthority ? InGameHUDMC::kAuthorityLocal : InGameHUDMC::kAuthorityRemote);
        EXPECT_EQ(node.getPinBanner()->isVisible(), row.mpShown != nullptr);
        if (row.mpShown) {
            EXPECT_EQ(std::string(node.getPinLabel()->getText().str().c_str()), row.mpShown);
        }
    }
    // The setting's change event refreshes the banner.
    mWorld.mbAuthority = false;
    mWorld.setModeI32(GameModeLayout::kModeKind, 0);
    // The last row left a PIN that cannot be decoded, so a readable one is set again. The setting
    // itself is still on from that row, and the visible banner below depends on it: a new last row
    // with the setting off would break this part.
    MultiPlayerModel::setMatchPin("AB12");
    InGameHUDMC hud;
    InGameHUDVC& node = hud.getViewController();
    node.buildLayout(false, InGameHUDVC::InputFacts{});
    hud.setAuthority(false);
    EXPECT_TRUE(node.getPinBanner()->isVisible());
    ClientSettings::setShowRunCode(false);
    // The banner is decided again when the event arrives on the client bus. The layout and the
    // authority are untouched in between, so the setting is what hides it.
    Kiv::Base::gClientEventBus.publish(0xcb1cfff3u);
    EXPECT_FALSE(node.getPinBanner()->isVisible());
    MultiPlayerModel::destroy();
}

// Every event of the controller's table reaches it on its bus (the key is
// the FNV-1a hash of the name, or the key the table gives), and none once
// it is gone.
TEST_F(HudControllerTest, TheEventTableIsHeardOnItsBuses)
{
    struct Row {
        const char* mpName;
        uint32_t mKey; // 0: the hash of the name
        bool mbClient;
    };
    const Row rows[] = {
        {"gameEvent_onSetAbilitySlotEnabled", 0, false},
        {"gameEvent_onSetGameModeHUDElementVisibility", 0, false},
        {"gameEvent_onSetNarrativeDialogScene", 0, false},
        {"gameEvent_onCloseNarrativeDialog", 0, false},
        {"gameEvent_onJoystickDemo", 0, false},
        {"gameEvent_onHighlightHUDElement", 0, false},
        {"gameEvent_onAnimateChargeGained", 0, false},
        {"gameEvent_onActorRevive", 0, false},
        {"gameEvent_onPlaySoundResponse", 0, false},
        {"gameEvent_onDebugCaptionResponse", 0, false},
        {"gameEvent_onPlayerLeave", 0, false},
        {"gameEvent_onMatchEnd", 0, false},
        {"gameEvent_onCloseHUDRewards", 0, false},
        {"gameEvent_onSetHUDBossHealth", 0, false},
        {"gameEvent_onCloseHUDBossHealth", 0, false},
        {"gameEvent_onPauseClicked", 0x924e5350u, false},
        {"requestPauseMenuForAnyController", 0x51d0bc11u, false},
        {"gameEvent_onUnrequestPauseMenu", 0x9662d4aeu, false},
        {"gameEvent_onLocalPlayerActorSpawn", 0, false},
        {"gameEvent_onEndNarrativeSequence", 0, false},
        {"gameEvent_onPlayRewardCeremony", 0, false},
        {"gameEvent_onRoomTransitionInterruptCaptions", 0, false},
        {"gameEvent_onCloseArenaModeSelector", 0, false},
        {"gameEvent_onShowNarrativeRewardDialog", 0, false},
        {"onCloseShop", 0x26276752u, false},
        {"onCloseShop", 0x26276752u, true},
        {"clientevent_OnRemindingPlayers", 0x250fab45u, false},
        {"onCloseArtifacts", 0xd7a7f769u, true},
        {"onCloseUpgradeStation", 0xe404593au, true},
        {"clientevent_PhoneCallStarted", 0xfc8fca82u, true},
        {"clientEvent_RunCodeVisibilityChanged", 0xcb1cfff3u, true},
        {"gameEvent_onCloseHUDElement", 0, false},
        {"gameEvent_onLevelCreated", 0, false},
    };
    // The subscription lists are searched instead of publishing the events, since the events take
    // different arguments and their handlers would open screens and send packets. A key that
    // nobody has subscribed to may give a null list, which counts as not heard.
    const auto heard = [](const void* subscriber, const Row& row) {
        const Kiv::Base::EventBus& bus = row.mbClient ? Kiv::Base::gClientEventBus : Kiv::Base::gGameEventBus;
        const Kiv::Base::EventBus::Subscriptions* list =
            bus.find(row.mKey ? row.mKey : Kiv::Base::hashFnv1a(row.mpName));
        for (uint32_t i = 0; list && i < list->mCount; ++i)
            if (list->mpEntries[i].mpSubscriber == subscriber)
                return true;
        return false;
    };
    // Held by pointer so that it can be destroyed in the middle of the test. The address kept
    // beside it is compared after that but never followed.
    auto hud = std::make_unique<InGameHUDMC>();
    const void* subscriber = hud.get();
    for (const Row& row : rows)
        EXPECT_TRUE(heard(subscriber, row)) << row.mpName << (row.mbClient ? " (client bus)" : "");
    hud.reset();
    for (const Row& row : rows)
        EXPECT_FALSE(heard(subscriber, row)) << row.mpName << (row.mbClient ? " (client bus)" : "");
}

TEST_F(HudControllerTest, DestructionCancelsTheScheduleAndTheSubscriptions)
{
    {
        InGameHUDMC hud;
        EXPECT_TRUE(Kiv::Composite::Scheduler::isScheduled(&hud));
    }
    // The fixture makes a new scheduler for each test, so zero entries means that the controller
    // removed its own and left none behind under its address.
    EXPECT_EQ(Kiv::Composite::Scheduler::getEntriesInUse(), 0u);
    // Nothing is left to hear the events.
    publish(10, true);
    Kiv::Base::gClientEventBus.publish(0xfc8fca82u);
}

TEST_F(HudControllerTest, PermissionAnswersArriveOnTheMainQueueAndOutliveTheController)
{
    Kiv::GameEntry::MainThreadQueue::main().open();
    Kiv::GameEntry::installPlatformMainQueue();
    Kiv::Platform::DeviceProfile::current().mNotificationPermission = Kiv::Platform::kUNAuthorizationAuthorized;
    Kiv::Platform::UNUserNotificationCenter& center = Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter();
    {
        // A live controller: the answer sets both flags on the next turn.
        InGameHUDMC hud;
        // The answer travels over the main queue, and nothing has drained that queue yet. The flag
        // is false here however fast the service's thread was, so the check does not depend on
        // timing.
        EXPECT_FALSE(hud.getNotificationFlags()->mbDecided);
        // Waiting first makes sure that the answer is in the queue, and draining then runs it. In
        // the other order the drain could find an empty queue and leave the flags unset.
        center.waitForAnswers();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        EXPECT_TRUE(hud.getNotificationFlags()->mbDecided);
        EXPECT_TRUE(hud.getNotificationFlags()->mbAuthorized);
    }
    // Not decided yet: the prompt's button asks for the permission, and
    // the answer (the player allows) sets both flags.
    Kiv::Platform::DeviceProfile::current().mNotificationPermission = Kiv::Platform::kUNAuthorizationNotDetermined;
    Kiv::Platform::DeviceProfile::current().mbNotificationAnswerAllows = true;
    {
        InGameHUDMC hud;
        center.waitForAnswers();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        // The status answer has arrived and has been run, but "not determined" does not count as a
        // decision. This is what makes the button ask for the permission instead of opening the
        // settings.
        ASSERT_FALSE(hud.getNotificationFlags()->mbDecided);
        const size_t opened = Kiv::Platform::UIApplication::sharedApplication().openedUrls().size();
        hud.onNotificationPromptAccepted();
        center.waitForAnswers();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        EXPECT_TRUE(hud.getNotificationFlags()->mbDecided);
        EXPECT_TRUE(hud.getNotificationFlags()->mbAuthorized);
        // A request, not the settings.
        EXPECT_EQ(Kiv::Platform::UIApplication::sharedApplication().openedUrls().size(), opened);
    }
    Kiv::Platform::DeviceProfile::current().mNotificationPermission = Kiv::Platform::kUNAuthorizationAuthorized;
    {
        // The controller goes before its answers (the status and a
        // permission request): they touch nothing freed.
        auto* hud = new InGameHUDMC();
        hud->onNotificationPromptAccepted();
        // Nothing has drained the queue since the controller was built, so its answers run when
        // their owner no longer exists. They have to go through the flag record, checking that it
        // still lives, and not through the controller.
        delete hud;
        center.waitForAnswers();
        EXPECT_GE(Kiv::GameEntry::MainThreadQueue::main().drain(), 1u);
    }
    // The device profile and the main queue are shared by the process, so both are put back. The
    // platform's hook is removed before the queue closes, the reverse of how they were set up.
    Kiv::Platform::DeviceProfile::current().mNotificationPermission = Kiv::Platform::kUNAuthorizationNotDetermined;
    Kiv::GameEntry::removePlatformMainQueue();
    Kiv::GameEntry::MainThreadQueue::main().close();
}

TEST_F(HudControllerTest, PickupPress)
{
    struct Row {
        const char* mpName;
        bool mbBuff;
        uint32_t mVarA;
        int32_t mVarC;
        size_t mGrants;
    };
    // Packet 226 needs both the dragon coin id in the first variable and an amount in the third.
    // In each row, even the one without a buff, the button hides and the pickup event is raised.
    const Row rows[] = {
        {"dragon coins", true, InGameHUDMC::kDragonCoinPickup, 5, 1},
        {"another pickup", true, 0x1234u, 5, 0},
        {"no amount", true, InGameHUDMC::kDragonCoinPickup, 0, 0},
        {"no buff", false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        G::ActorHelpers::clearLocalPlayers();
        Kiv::Testing::RecordingPacketSink sink;
        CActor* player = hero(0);
        if (row.mbBuff) {
            G::CBuff* buff = mWorld.grant(player, Rules::kMarkers[Rules::kPickup].mpName);
            ASSERT_NE(buff, nullptr);
            buff->setIntParam1(int32_t(row.mVarA));
            buff->setIntParam3(row.mVarC);
            // The amount is written as parameter 3 and read back as variable C. This guards the
            // link between the two names, which the press relies on.
            EXPECT_EQ(buff->getIntVarC(), row.mVarC);
        }
        InGameHUDMC hud;
        hud.getViewController().setElementVisible(16, true, false);
        HeardActors heard(kOnPickupPressed);
        hud.onPickupButtonPressed(player);
        EXPECT_FALSE(hud.getViewController().isElementVisible(16));
        EXPECT_EQ(packetsOf(sink, 226).size(), row.mGrants);
        // The pickup itself: heard on this machine with the player, and no
        // packet of its own.
        EXPECT_EQ(heard.mActors, std::vector<CActor*>{player});
        // The total is compared as well as the count of packet 226, so a packet of another id sent
        // by the press would fail the row.
        EXPECT_EQ(sink.count(), row.mGrants);
        G::freeComponentNow(player);
    }
}

TEST_F(HudControllerTest, ArtifactsClosedTellsTheLevelWhoClosedThemAndRefreshes)
{
    CActor* first = hero(0);
    CActor* second = hero(1);
    struct Row {
        const char* mpName;
        CActor* mpNamed;
        CActor* mpHeard;
    };
    // Nobody named: the player of the device in use, local slot 0 here.
    for (const Row& row : {Row{"named", second, second}, Row{"nobody named", nullptr, first}}) {
        SCOPED_TRACE(row.mpName);
        Kiv::Testing::RecordingPacketSink sink;
        InGameHUDMC hud;
        hud.setView(&mScreens);
        // Nobody carries the artifact buff: the screen-closed refresh hides
        // the artifacts button.
        hud.getViewController().setElementVisible(25, true, false);
        HeardActors heard(kOnArtifactsClosed);
        // A null actor is still passed as a typed actor pointer, so the handler gets its argument
        // and picks the player itself. The comparison below is with a list of one, so the level
        // must be told exactly once.
        Kiv::Base::gClientEventBus.publish(InGameHUDMC::kCloseArtifacts, row.mpNamed);
        EXPECT_EQ(heard.mActors, std::vector<CActor*>{row.mpHeard});
        EXPECT_FALSE(hud.getViewController().isElementVisible(25));
        EXPECT_EQ(sink.count(), 0u);
    }
}

TEST_F(HudControllerTest, ScreenPressesFollowTheirGates)
{
    using Press = void (InGameHUDMC::*)(CActor*);
    struct Row {
        const char* mpName;
        Press mPress;
        Rules::Marker mMarker;
        uint32_t mScreen;
        int32_t mElement; // hidden by the press (-1: none)
    };
    const Row rows[] = {
        {"lifetime statistics", &InGameHUDMC::onLifetimeStatsButtonPressed, Rules::kLifetimeStats, SCREEN_STATS, -1},
        {"artifacts", &InGameHUDMC::onArtifactsButtonPressed, Rules::kArtifact, SCREEN_ARTIFACTS, 25},
        {"swap player", &InGameHUDMC::onSwapPlayerButtonPressed, Rules::kSwapPlayer, SCREEN_CHARACTER_SELECT, -1},
        {"arena docks", &InGameHUDMC::onArenaDocksButtonPressed, Rules::kArenaDocks, SCREEN_ARENA_MODE_SELECTOR_1, 37},
        {"arena city", &InGameHUDMC::onArenaCityButtonPressed, Rules::kArenaCity, SCREEN_ARENA_MODE_SELECTOR_2, 38},
        {"arena sewers", &InGameHUDMC::onArenaSewersButtonPressed, Rules::kArenaSewers, SCREEN_ARENA_MODE_SELECTOR_3,
         39},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        G::ActorHelpers::clearLocalPlayers();
        // Each row has its own recorder, so the counts and the busy flag start afresh. It is
        // declared before the controller, which keeps its address, and so is destroyed after it.
        Kiv::Testing::RecordingInGameScreens screens;
        CActor* player = hero(0);
        InGameHUDMC hud;
        hud.setView(&screens);
        InGameHUDVC& node = hud.getViewController();
        // Without the buff nothing opens.
        (hud.*row.mPress)(player);
        EXPECT_TRUE(screens.mCalls.empty());
        grant(player, row.mMarker);
        // The grant above was heard by this controller and may have changed the button, so it is
        // set to shown by hand. Its absence after the press is then the press's doing.
        if (row.mElement >= 0)
            node.setElementVisible(row.mElement, true, false);
        // Busy: nothing either.
        screens.mbBusy = true;
        (hud.*row.mPress)(player);
        EXPECT_TRUE(screens.mCalls.empty());
        screens.mbBusy = false;
        (hud.*row.mPress)(player);
        ASSERT_EQ(screens.mOpened.size(), 1u);
        EXPECT_EQ(screens.mOpened[0].mKind, row.mScreen);
        EXPECT_EQ(screens.mOpened[0].mpActor, player);
        if (row.mElement >= 0) {
            EXPECT_FALSE(node.isElementVisible(row.mElement));
        }
        G::freeComponentNow(player);
    }
}

TEST_F(HudControllerTest, TheCeremonyDoneAndTheNarrativeCloseExecuteThePause)
{
    Kiv::Testing::RecordingPacketSink sink;
    hero(0);
    InGameHUDMC hud;
    hud.setView(&mScreens);
    // Counts the packets of id 220 whatever their state byte, unlike the caption test, which looks
    // for state 0 alone. The count is a running total: one from the ceremony and a second from the
    // narrative close.
    const auto pauses = [&] {
        size_t count = 0;
        for (const auto& packet : sink.packets())
            if (packet.bytes.size() >= 2 && Kiv::Base::readU16(packet.bytes.data()) == 220)
                ++count;
        return count;
    };
    hud.onCeremonyDone();
    EXPECT_EQ(pauses(), 1u);
    // A narrative scene opens its screen and shows element 20; a close
    // without an ended dialogue does nothing; with id 0 it pauses.
    Kiv::Base::gGameEventBus.publish(kOnSetNarrativeDialogScene, uint32_t(42));
    EXPECT_EQ(mScreens.mCalls, (std::vector<std::string>{"closeAll", "open 8"}));
    EXPECT_TRUE(hud.getViewController().isElementVisible(20));
    // The recorder reports that no dialogue has ended until mbNarrativeEnds is set. The close
    // event alone therefore leaves element 20 and the screen as they were, and sends no pause.
    Kiv::Base::gGameEventBus.publish(kOnCloseNarrativeDialog);
    EXPECT_TRUE(hud.getViewController().isElementVisible(20));
    mScreens.mbNarrativeEnds = true;
    Kiv::Base::gGameEventBus.publish(kOnCloseNarrativeDialog);
    EXPECT_EQ(mScreens.mCalls.back(), "close 8");
    EXPECT_FALSE(hud.getViewController().isElementVisible(20));
    EXPECT_EQ(pauses(), 2u);
}

TEST_F(HudControllerTest, BossRecordsShowAndCloseTheBossBars)
{
    CActor* boss = mWorld.addActor();
    InGameHUDMC hud;
    InGameHUDVC& node = hud.getViewController();
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onSetHUDBossHealth"), boss);
    EXPECT_TRUE(node.isElementVisible(21));
    EXPECT_EQ(node.getBossBar(0)->boss(), boss);
    // The close event names no boss, so it clears the bars as a whole. Both the element's bit and
    // the bar's hold on the actor are checked, since a bar that kept the boss could later point at
    // a freed actor.
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onCloseHUDBossHealth"));
    EXPECT_FALSE(node.isElementVisible(21));
    EXPECT_FALSE(node.hasBossBar());
}

TEST_F(HudControllerTest, EmptyPortraitSharesTheInvitationOnlyAsTheRemoteHost)
{
    // Without authority 2 nothing is shared (the remembered host and the
    // share service are asked only then).
    const std::string keptBase = Kiv::Base::gDeviceInfo.mDeepLinkUrl;
    std::snprintf(Kiv::Base::gDeviceInfo.mDeepLinkUrl, sizeof(Kiv::Base::gDeviceInfo.mDeepLinkUrl), "solvane://");
    Kiv::Testing::ShareSheetStage stage;
    ASSERT_TRUE(stage.isReady());
    // Removing the share service first means that the later press by the real host can fail for
    // this reason alone, before the service is created.
    Kiv::Services::destroyShareService();
    MultiPlayerModel::create();
    MultiPlayerModel::setMatchPin("AB12");
    {
        InGameHUDMC hud;
        hud.onEmptyPortraitPressed();
        EXPECT_TRUE(stage.presented().empty());
    }
    // An online client (authority 2) that is not the remembered host
    // shares nothing either.
    ASSERT_NE(mWorld.addSession(), nullptr);
    mWorld.mbAuthority = false;
    CActor* player = hero(0);
    mWorld.setLocalId("local-uuid");
    // The remembered host carries another id than the local one, so the press is refused although
    // the authority is already the remote one. Both conditions are needed.
    mWorld.makeHost(player, "someone-else");
    InGameHUDMC hud;
    hud.setAuthority(false);
    ASSERT_EQ(hud.getAuthority(), InGameHUDMC::kAuthorityRemote);
    hud.onEmptyPortraitPressed();
    EXPECT_TRUE(stage.presented().empty());
    // As the remembered host: the drop-in link holds the deep-link base, the
    // PIN and the time of the press.
    mWorld.makeHost(player, "local-uuid");
    // The host shares only while the services run a share service.
    hud.onEmptyPortraitPressed();
    EXPECT_TRUE(stage.presented().empty());
    Kiv::Services::createShareService();
    // The link carries the time of the press, which cannot be known in advance, so the clock is
    // read on both sides and the stamp must lie between the two, ends included.
    const long long before = Kiv::Base::timeNow();
    hud.onEmptyPortraitPressed();
    const long long after = Kiv::Base::timeNow();
    const auto presented = stage.presented();
    ASSERT_EQ(presented.size(), 1u);
    ASSERT_FALSE(presented[0].empty());
    const std::string link = presented[0][0].mText;
    const std::string prefix = "solvane://dropin/?matchPIN=AB12&timestamp=";
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // link begins with the prefix. What follows the prefix is then read as the decimal time stamp.
    ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
    const long long stamp = std::stoll(link.substr(prefix.size()));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    MultiPlayerModel::destroy();
    std::snprintf(Kiv::Base::gDeviceInfo.mDeepLinkUrl, sizeof(Kiv::Base::gDeviceInfo.mDeepLinkUrl), "%s",
                  keptBase.c_str());
}

} // namespace
} // namespace Kiv::Solvane
