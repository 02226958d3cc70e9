// The reward ceremony over fixture definitions: what each show puts on the
// entries and the header, what it refuses, where the entries fly, which
// portrait events they raise and which HUD element the close names.
#include "Client/Views/HUD/RewardCeremonyVC.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Tests/FlexHexWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/DesignImage.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

// The fixture's design image defines the portal and the relic as rewards and gives the warden a
// row in the boss name table. The last key has no row, which leads to the title without a name.
constexpr uint32_t kPortalKey = hashFnv1a("Portal_Gold");
constexpr uint32_t kRelicKey = hashFnv1a("Relic_Fang");
constexpr uint32_t kBossKey = hashFnv1a("Boss_Warden");
constexpr uint32_t kNamelessBossKey = hashFnv1a("Boss_Nobody");

// Builds the string table key for a text known only by its id: '#' and eight upper-case digits, so
// 0x1A2B becomes "#00001A2B". That is nine characters and the terminator, which fit the buffer.
std::string hex(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof(text), "#%08X", unsigned(id));
    return text;
}

// A narrative reward as the definition loader lays it out in memory.
struct ItemBytes {
    // The members' order and pointer types are the memory layout that the ceremony reads through
    // DesignRecord, so they must not be rearranged.
    const char* mpAtlas;
    const char* mpImage;
    const char* mpCaption;
};
struct NarrativeBytes {
    const char* mpTitle;
    // A list of pointers to items that ends with a null pointer; there is no separate count.
    const void* const* mpItems;
};

// Every close the game hears.
std::vector<uint32_t> gClosed;
void onClosed(void*, uint32_t element, G::CActor*) { gClosed.push_back(element); }

// The portrait events the HUD hears on the ceremony's node.
struct PortraitLog {
    // Each pair is the event's id and its value, which carries the player slot whose portrait is
    // meant.
    std::vector<std::pair<uint32_t, int32_t>> mEvents;
    void onEvent(C::Event& event, uint64_t) { mEvents.emplace_back(event.mId, event.mValue); }
};

// Here the view is built by hand instead of from a layout, so a test can choose how many entries
// it has. The design image, the string table and two local players supply what the shows look up.
// Ceremonies are driven frame by frame on the harness clock, and their results are read from the
// ceremony itself, from mPortraits and from gClosed.
class RewardCeremonyTest : public ::testing::Test {
protected:
    // The types are registered in the constructor, before SetUp loads a design image that uses
    // them.
    RewardCeremonyTest() { registerStartupTypes(); }
    void SetUp() override
    {
        mpWorld = std::make_unique<Testing::FlexHexWorld>();
        // A failed assert leaves SetUp early, but TearDown still runs, which is why it checks
        // mpCeremony for null.
        ASSERT_TRUE(mpWorld->ready());
        Kiv::Testing::DesignImage image;
        const uint32_t portal = image.record(RewardLayout::kSize);
        image.text(portal + RewardLayout::kTitleId, "PORTAL_GOLD");
        image.text(portal + RewardLayout::kIconAtlas, "HudImages");
        image.text(portal + RewardLayout::kIconFrame, "Portal_Gold");
        image.symbol(portal, "Reward", "Portal_Gold");
        // Unlike the portal, the relic has no title id. As a boss reward it needs none, because
        // those entries take the fixed caption "Relic".
        const uint32_t relic = image.record(RewardLayout::kSize);
        image.text(relic + RewardLayout::kIconAtlas, "HudImages");
        image.text(relic + RewardLayout::kIconFrame, "Relic_Fang");
        image.symbol(relic, "Reward", "Relic_Fang");
        const uint32_t item = image.record(RewardCeremonyItemLayout::kSize);
        // The first field names the boss and the third holds the key of its display name, here
        // "The Warden".
        image.text(item + RewardCeremonyItemLayout::kFirst, "Boss_Warden");
        image.text(item + RewardCeremonyItemLayout::kThird, "BOSS_WARDEN");
        const uint32_t table = image.record(FixedRewardCeremonyLayout::kSize);
        image.list(table + FixedRewardCeremonyLayout::kItems, {item});
        image.keyed(table, "FixedRewardCeremony", kBossNameTableSymbol);
        ASSERT_TRUE(image.load());

        Kiv::Base::Localization::init();
        std::string data;
        // The boss title holds [VAR1] twice on purpose, to show that just the first one is
        // replaced.
        for (const auto& [key, text] : std::vector<std::pair<std::string, std::string>>{
                 {hex(RewardCeremonyVC::kBossTitleText), "[VAR1] fell [VAR1]"},
                 {hex(RewardCeremonyVC::kBossTitleNoNameText), "A boss fell"},
                 {hex(RewardCeremonyVC::kPortalTitleText), "Portal"},
                 {hex(RewardCeremonyVC::kBossRewardCaptionText), "Relic"},
                 {"BOSS_WARDEN", "The Warden"},
                 {"PORTAL_GOLD", "Gold"},
                 {"NARRATIVE_TITLE", "A gift"},
                 {"GIFT_A", "Sword"},
                 {"GIFT_B", "Shield"}})
            data += Kiv::Testing::stringsRecord(key, text);
        ASSERT_TRUE(Kiv::Base::Localization::loadTable("ceremony", data.data(), uint32_t(data.size()), false));
        Kiv::Base::Localization::setDefaultTable("ceremony");

        mpFirst = mpWorld->addPlayer(0, true);
        // The players sit in slots 0 and 2. The gap makes a slot differ from the order in which
        // players were added, so mixing the two up would show.
        mpThird = mpWorld->addPlayer(2);
        ASSERT_NE(mpFirst, nullptr);
        ASSERT_NE(mpThird, nullptr);
        G::ActorHelpers::setLocalPlayerActor(mpFirst, 0, 0);
        G::ActorHelpers::setLocalPlayerActor(mpThird, 2, 2);
        gClosed.clear();
        Kiv::Base::gGameEventBus.subscribe(&gClosed, kOnCloseHUDElement, &onClosed);
        // The ceremony is made last, when the definitions, texts and players it may ask for are in
        // place.
        makeCeremony(RewardCeremonyVC::kMaxEntries);
    }
    void TearDown() override
    {
        Kiv::Base::gGameEventBus.unsubscribe(&gClosed, kOnCloseHUDElement);
        // The ceremony leaves the harness before it is destroyed. The local player registrations
        // go before the world that supplied their actors.
        if (mpCeremony)
            mpCeremony->removeFromParent(false);
        mpCeremony.reset();
        G::ActorHelpers::clearLocalPlayers();
        Kiv::Base::Localization::shutdown();
        mpWorld.reset();
    }

    // A ceremony whose view holds the overlay element and `entries` entries
    // and anchors of 40 x 20 in a 240 x 120 view.
    void makeCeremony(uint32_t entries)
    {
        // Tests call this again for each case; the previous ceremony is detached first, so the
        // harness is not left with a destroyed one.
        if (mpCeremony)
            mpCeremony->removeFromParent(false);
        mpCeremony = std::make_unique<RewardCeremonyVC>();
        Kiv::UI::ControllerView* view = mpCeremony->getView();
        view->setSize(240.0f, 120.0f);
        // The ceremony finds its elements by hashed name, so the overlay, the "Entry_0" series and
        // the "An_0" series have to be in the view before collectElements() runs.
        view->member(RewardCeremonyVC::kOverlayElement);
        for (uint32_t i = 0; i < entries; ++i) {
            char name[32];
            std::snprintf(name, sizeof(name), "Entry_%u", unsigned(i));
            C::LayoutNode* entry = view->member(hashFnv1a(name));
            entry->setSize(40.0f, 20.0f);
            // A place away from the view's edges, so that a flight target differs from the start
            // and an unwanted move can be noticed.
            entry->setPosition({100.0f, 50.0f});
            std::snprintf(name, sizeof(name), "An_%u", unsigned(i));
            view->member(hashFnv1a(name));
        }
        mpCeremony->collectElements();
        mHarness.add(*mpCeremony);
        // Portraits of an earlier ceremony are dropped, so each case counts just its own.
        mPortraits.mEvents.clear();
        // The bound goes one past the named kinds: 4 maps to the plain "OnAnimatePortrait", so an
        // event raised under that fallback id would be recorded too.
        for (int32_t kind = 0; kind < 5; ++kind)
            mpCeremony->addListener(RewardCeremonyVC::portraitEventId(kind),
                                    C::EventHandler::member<&PortraitLog::onEvent>(&mPortraits));
    }

    // Entries of the given count, each with its index in icon and caption,
    // the first belonging to the actor.
    static Kiv::Base::Array<RewardCeremonyVC::Entry> entries(uint32_t count, G::CActor* first = nullptr)
    {
        Kiv::Base::Array<RewardCeremonyVC::Entry> list;
        for (uint32_t i = 0; i < count; ++i) {
            RewardCeremonyVC::Entry* entry = list.add();
            // Entries without an actor fall back to slot 0, so only the first can show another
            // player's slot.
            entry->mpActor = i == 0 ? first : nullptr;
            entry->mIcon = "Icons:Item" + std::to_string(i);
            entry->mCaption = WString(std::to_string(i).c_str());
        }
        return list;
    }
    static RewardCeremonyRecord record(uint32_t key)
    {
        // Just the key is set. With no artifacts and all counters at zero, such a record yields
        // entries only if its key is itself a reward, as with the portal.
        RewardCeremonyRecord r{key, 0, 0, 0, {}};
        return r;
    }
    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        for (const RewardCeremonyVC::Entry& entry : mpCeremony->shownEntries())
            out.push_back(entry.mCaption.str());
        return out;
    }
    // Runs the ceremony to its end on the fake clock.
    void runToEnd()
    {
        // The limit of 300 frames is five seconds at 60 frames a second, so a ceremony that hangs
        // ends the loop instead of blocking the run. Callers check isRunning() afterwards to tell
        // the two apart.
        for (uint32_t frame = 0; frame < 300 && mpCeremony->isRunning(); ++frame)
            mHarness.step(1, 60.0f);
    }

    // Declared before the ceremony and therefore destroyed after it.
    Kiv::Testing::UiHarness mHarness{256, 128};
    std::unique_ptr<Testing::FlexHexWorld> mpWorld;
    G::CActor* mpFirst = nullptr;
    G::CActor* mpThird = nullptr;
    std::unique_ptr<RewardCeremonyVC> mpCeremony;
    PortraitLog mPortraits;
};

TEST_F(RewardCeremonyTest, TwelveRecordsOnTenEntriesEndWithTheExtraCount)
{
    ASSERT_EQ(mpCeremony->entryElements().count(), 10u);
    ASSERT_EQ(mpCeremony->anchorElements().count(), 10u);
    ASSERT_TRUE(mpCeremony->showRewards(entries(12)));
    EXPECT_EQ(mpCeremony->getKind(), uint32_t(RewardCeremonyVC::kKindReward));
    EXPECT_TRUE(mpCeremony->isOverlayShown());
    ASSERT_EQ(mpCeremony->shownEntries().count(), 10u);
    // When there are more rewards than elements, the last element is given up for the count: nine
    // of the twelve are shown and the tenth entry reads "+3", for 12 - 9.
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(mpCeremony->shownEntries()[i].mIcon, "Icons:Item" + std::to_string(i)) << i;
    EXPECT_EQ(mpCeremony->shownEntries()[9].mIcon, RewardCeremonyVC::kExtraIcon);
    EXPECT_EQ(captions().back(), "+3");
    EXPECT_EQ(mpCeremony->entrySlots().count(), 10u);
}

TEST_F(RewardCeremonyTest, EntriesTakeTheirPlayersSlotAndOnlyFilledAnchorsShow)
{
    ASSERT_TRUE(mpCeremony->showRewards(entries(3, mpThird)));
    ASSERT_EQ(mpCeremony->entrySlots().count(), 3u);
    // The first entry belongs to the player in slot 2; the second has no actor and gets slot 0.
    EXPECT_EQ(mpCeremony->entrySlots()[0], 2);
    EXPECT_EQ(mpCeremony->entrySlots()[1], 0);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(mpCeremony->anchorElements()[i]->isVisible(), i < 3) << i;
}

TEST_F(RewardCeremonyTest, WhatIsRefusedShowsNothing)
{
    const ItemBytes full = {"HudImages", "Gift", "GIFT_A"};
    const ItemBytes noImage = {"HudImages", "", "GIFT_B"};
    const void* const fullList[] = {&full, nullptr};
    // The good item comes first, so this case shows that one incomplete item refuses the whole
    // list instead of being skipped.
    const void* const brokenList[] = {&full, &noImage, nullptr};
    // Its list is complete, which leaves the empty title as the only reason to refuse.
    const NarrativeBytes noTitle = {"", fullList};
    const NarrativeBytes incomplete = {"NARRATIVE_TITLE", brokenList};
    struct Case {
        const char* mpName;
        std::function<bool(RewardCeremonyVC&)> mShow;
    };
    const Case cases[] = {
        {"an empty list", [](RewardCeremonyVC& c) { return c.showRewards(entries(0)); }},
        {"a narrative reward without a title",
         [&](RewardCeremonyVC& c) { return c.showNarrativeRewards(DesignRecord(&noTitle, sizeof noTitle)); }},
        {"a narrative reward with an incomplete description",
         [&](RewardCeremonyVC& c) { return c.showNarrativeRewards(DesignRecord(&incomplete, sizeof incomplete)); }},
        {"a missing narrative record", [](RewardCeremonyVC& c) { return c.showNarrativeRewards(DesignRecord()); }},
        {"a boss with nothing to give", [](RewardCeremonyVC& c) { return c.showBossOrPortalRewards(record(kBossKey)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        // A fresh ceremony for each case, so nothing shown or refused earlier can affect the
        // result.
        makeCeremony(RewardCeremonyVC::kMaxEntries);
        EXPECT_FALSE(c.mShow(*mpCeremony));
        EXPECT_FALSE(mpCeremony->isOverlayShown());
        // A refusal must leave no trace: no overlay, no running ceremony and no entries kept from
        // the items read before the fault was met.
        EXPECT_FALSE(mpCeremony->isRunning());
        EXPECT_EQ(mpCeremony->shownEntries().count(), 0u);
    }
}

TEST_F(RewardCeremonyTest, BossAndPortalRecordsBuildTheirEntriesAndHeaders)
{
    struct Case {
        const char* mpName;
        RewardCeremonyRecord mRecord;
        RewardCeremonyVC::Kind mKind;
        const char* mpTitle;
        std::vector<std::string> mCaptions;
    };
    RewardCeremonyRecord firstAndLast = record(kNamelessBossKey);
    firstAndLast.mCounters[0] = 5;
    // Index 18 is the last counter and 0 the first, so a loop that misses either end loses an
    // entry. The zeros between them produce none.
    firstAndLast.mCounters[18] = 7;
    RewardCeremonyRecord named = record(kBossKey);
    named.mArtifactA = kRelicKey;
    // This key is not in the design image, so the artifact is passed over without refusing the
    // rest.
    named.mArtifactB = hashFnv1a("Relic_Missing");
    named.mArtifactC = kPortalKey;
    named.mCounters[3] = 0xFFFF; // -1: not above 0
    named.mCounters[4] = 12;
    // For the named boss, artifacts A and C each give "Relic", B is undefined, counter 3 is not
    // above 0 and counter 4 gives "12". The portal record shows that the key alone can choose the
    // kind: it is a reward, so its own title "Gold" is the caption, while the same reward as a
    // boss artifact reads "Relic".
    const Case cases[] = {
        {"a boss without a name, amounts in the first and last fields", firstAndLast, RewardCeremonyVC::kKindBoss,
         "A boss fell", {"5", "7"}},
        {"a named boss: the first [VAR1] only, its defined rewards, then amounts above 0", named,
         RewardCeremonyVC::kKindBoss, "The Warden fell [VAR1]", {"Relic", "Relic", "12"}},
        {"a portal reward", record(kPortalKey), RewardCeremonyVC::kKindPortal, "Portal", {"Gold"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        makeCeremony(RewardCeremonyVC::kMaxEntries);
        ASSERT_TRUE(mpCeremony->showBossOrPortalRewards(c.mRecord));
        EXPECT_EQ(mpCeremony->getKind(), uint32_t(c.mKind));
        EXPECT_EQ(mpCeremony->headerText().str(), c.mpTitle);
        EXPECT_EQ(mpCeremony->headerImage(), RewardCeremonyVC::kDefaultHeaderImage);
        EXPECT_EQ(captions(), c.mCaptions);
    }
    makeCeremony(RewardCeremonyVC::kMaxEntries);
    ASSERT_TRUE(mpCeremony->showBossOrPortalRewards(record(kPortalKey)));
    // An icon is the atlas and the frame joined by a colon.
    EXPECT_EQ(mpCeremony->shownEntries()[0].mIcon, "HudImages:Portal_Gold");
}

TEST_F(RewardCeremonyTest, NarrativeRewardsTakeAtMostTheEntryElements)
{
    const ItemBytes a = {"HudImages", "GiftA", "GIFT_A"};
    const ItemBytes b = {"HudImages", "GiftB", "GIFT_B"};
    const void* const list[] = {&a, &b, &a, nullptr};
    const NarrativeBytes reward = {"NARRATIVE_TITLE", list};
    // Three items meet two elements. Unlike showRewards(), this show simply drops the surplus, so
    // the second entry is still "Shield" and not an extra count.
    makeCeremony(2);
    ASSERT_TRUE(mpCeremony->showNarrativeRewards(DesignRecord(&reward, sizeof reward)));
    EXPECT_EQ(mpCeremony->getKind(), uint32_t(RewardCeremonyVC::kKindNarrative));
    EXPECT_EQ(mpCeremony->headerText().str(), "A gift");
    EXPECT_EQ(captions(), (std::vector<std::string>{"Sword", "Shield"}));
    EXPECT_EQ(mpCeremony->shownEntries()[1].mIcon, "HudImages:GiftB");
}

TEST_F(RewardCeremonyTest, EntriesFlyToTheirPlayersCorner)
{
    // The view is 240 x 120 at the origin; an entry is 40 x 20.
    struct Case {
        int32_t mSlot;
        float mX, mY;
    };
    // Across, an entry ends flush with the view's side: 0 on the left, 240 - 40 = 200 on the
    // right. Down, it is centred on the edge: 0 - 10 at the top, 120 - 10 = 110 at the bottom.
    // Slots 0 and 1 go to the top, 2 and 3 to the bottom, and an unknown slot such as 7 goes where
    // slot 0 does.
    const Case cases[] = {{0, 0.0f, -10.0f}, {1, 200.0f, -10.0f}, {2, 0.0f, 110.0f}, {3, 200.0f, 110.0f}, {7, 0.0f, -10.0f}};
    C::Node* entry = mpCeremony->entryElements()[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mSlot);
        const Kiv::Math::Vector2 target = mpCeremony->flyTarget(entry, c.mSlot);
        EXPECT_FLOAT_EQ(target.x, c.mX);
        EXPECT_FLOAT_EQ(target.y, c.mY);
        // Asking for the target must not move the entry itself.
        EXPECT_FLOAT_EQ(entry->mPosition.x, 100.0f);
    }
}

TEST_F(RewardCeremonyTest, PortraitEventsCarryTheKindsIdAndTheClosesNameTheKindsElement)
{
    // Kinds below and above the known ones share the plain event name.
    EXPECT_EQ(RewardCeremonyVC::portraitEventId(-1), C::eventIdFromName("OnAnimatePortrait"));
    EXPECT_EQ(RewardCeremonyVC::portraitEventId(4), C::eventIdFromName("OnAnimatePortrait"));
    const ItemBytes a = {"HudImages", "GiftA", "GIFT_A"};
    const void* const list[] = {&a, nullptr};
    const NarrativeBytes reward = {"NARRATIVE_TITLE", list};
    RewardCeremonyRecord boss = record(kBossKey);
    // Two counters above 0 make two entries, and so two portrait events for the boss case.
    boss.mCounters[1] = 3;
    boss.mCounters[2] = 4;
    struct Case {
        RewardCeremonyVC::Kind mKind;
        const char* mpEvent;
        uint32_t mClosed;
        uint32_t mEntries;
    };
    // A portal closes the same element as the rewards do, 30, although its portrait event is its
    // own.
    const Case cases[] = {{RewardCeremonyVC::kKindReward, "OnAnimatePortraitReward", 30, 2},
                          {RewardCeremonyVC::kKindBoss, "OnAnimatePortraitBoss", 29, 2},
                          {RewardCeremonyVC::kKindNarrative, "OnAnimatePortraitNarrative", 31, 1},
                          {RewardCeremonyVC::kKindPortal, "OnAnimatePortraitPortal", 30, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpEvent);
        makeCeremony(RewardCeremonyVC::kMaxEntries);
        // The list is shared by the cases, so the close of the previous one is removed first.
        gClosed.clear();
        bool shown = false;
        switch (c.mKind) {
        case RewardCeremonyVC::kKindReward: shown = mpCeremony->showRewards(entries(2, mpThird)); break;
        // Boss and portal go through the same call; the record's key decides which of them is
        // shown.
        case RewardCeremonyVC::kKindBoss: shown = mpCeremony->showBossOrPortalRewards(boss); break;
        case RewardCeremonyVC::kKindNarrative:
            shown = mpCeremony->showNarrativeRewards(DesignRecord(&reward, sizeof reward));
            break;
        case RewardCeremonyVC::kKindPortal: shown = mpCeremony->showBossOrPortalRewards(record(kPortalKey)); break;
        }
        ASSERT_TRUE(shown);
        EXPECT_EQ(RewardCeremonyVC::portraitEventId(c.mKind), C::eventIdFromName(c.mpEvent));
        runToEnd();
        EXPECT_FALSE(mpCeremony->isRunning());
        EXPECT_FALSE(mpCeremony->isOverlayShown());
        // Comparing the whole list also fails if an element is closed twice.
        EXPECT_EQ(gClosed, std::vector<uint32_t>{c.mClosed});
        ASSERT_EQ(mPortraits.mEvents.size(), c.mEntries);
        for (uint32_t i = 0; i < c.mEntries; ++i) {
            EXPECT_EQ(mPortraits.mEvents[i].first, C::eventIdFromName(c.mpEvent)) << i;
            // Only the reward case passes an actor, and only for its first entry, so that event
            // alone carries slot 2.
            const int32_t slot = c.mKind == RewardCeremonyVC::kKindReward && i == 0 ? 2 : 0;
            EXPECT_EQ(mPortraits.mEvents[i].second, slot) << i;
        }
    }
}

TEST_F(RewardCeremonyTest, TheCeremonyEndsWithItsDoneEventOnItsNode)
{
    uint32_t done = 0;
    struct Counter {
        // The handler is bound to this local object and counts through the pointer, which lets the
        // test read the total from done.
        uint32_t* mpCount;
        void onDone(C::Event&, uint64_t) { ++*mpCount; }
    } counter{&done};
    mpCeremony->addListener(C::eventIdFromName(RewardCeremonyVC::kEventDone),
                            C::EventHandler::member<&Counter::onDone>(&counter));
    ASSERT_TRUE(mpCeremony->showRewards(entries(1)));
    // Nothing closes before the entry has faded in and flown.
    mHarness.step(6, 60.0f);
    // Six frames are 0.1 s, too short for the entry's fade and flight.
    EXPECT_TRUE(mpCeremony->isRunning());
    EXPECT_EQ(done, 0u);
    runToEnd();
    // Exactly one: the event must not be raised again once the ceremony has stopped.
    EXPECT_EQ(done, 1u);
}

// The HUD's starts without content keep their answers.
TEST_F(RewardCeremonyTest, TheHudsStartsWithoutContentAcceptOnceUntilTheClose)
{
    // A count of zero is refused and does not occupy the ceremony, so the next start is still
    // accepted.
    EXPECT_FALSE(mpCeremony->startWithRewards(0));
    EXPECT_TRUE(mpCeremony->startWithRewards(2));
    // Despite its name, this start runs as the boss kind.
    EXPECT_EQ(mpCeremony->getKind(), uint32_t(RewardCeremonyVC::kKindBoss));
    // Refused because the start above is still open, although its count is not zero.
    EXPECT_FALSE(mpCeremony->startWithEntries(1));
    EXPECT_FALSE(mpCeremony->isOverlayShown());
    // With no content there is nothing to play to its end, so the test calls the done handler
    // directly. That frees the ceremony for the narrative start below.
    C::Event done(C::eventIdFromName(RewardCeremonyVC::kEventDone));
    mpCeremony->onCeremonyDone(done, 0);
    EXPECT_TRUE(mpCeremony->startWithNarrativeReward(7));
    EXPECT_EQ(mpCeremony->getKind(), uint32_t(RewardCeremonyVC::kKindNarrative));
}

} // namespace
} // namespace Kiv::Solvane
