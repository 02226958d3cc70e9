// The store screens' shared parts: the item record's deep copy and its
// children, the store view's own copy of its items, its intro timing, its
// reroll widget and zoom titles, and the upgrade station's open, close and
// back handling.
#include "Client/Views/Store/BaseStoreVCV2.h"
#include "Client/Views/Store/StoreItemData.h"
#include "Client/Views/UpgradeStation/UpgradeStationMC.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Scheduler/Scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

// Builds the small item records used to check that store data is copied deeply, that a store view
// keeps its own items and times its intro, and that the upgrade station reports its closing.
// item() makes one record and pack() nests several, while expectPack() verifies the whole tree
// after its source is gone. The view tests run on a scheduler whose time moves only through
// tick(), so delays are exact. Several checks rely on a sanitizer to notice reads of freed memory
// or leaks.
StoreItemData item(const char* symbol, int32_t price)
{
    StoreItemData data;
    data.mSymbol = symbol;
    data.mTitle = Kiv::Base::WString(symbol);
    data.mGateText = Kiv::Base::WString("locked");
    data.mIcon = std::string("atlas:") + symbol;
    data.mPrice = price;
    return data;
}

// A pack: two entries, the second with an entry of its own.
StoreItemData pack()
{
    StoreItemData root = item("Pack", 30);
    Kiv::Base::Array<StoreItemData> children;
    children.add(item("First", 10));
    children.add(item("Second", 20));
    Kiv::Base::Array<StoreItemData> grandchildren;
    grandchildren.add(item("Inner", 5));
    // The inner entry is attached before the list goes into the root. The root receives copies, so
    // a change made to the local array afterwards would not reach it.
    StoreItemData::assignList(children[1].mChildren, grandchildren);
    StoreItemData::assignList(root.mChildren, children);
    return root;
}

// The counts are asserted before the entries are indexed, so a lost child ends the check instead
// of reading past the array.
void expectPack(const StoreItemData& root)
{
    EXPECT_EQ(root.mSymbol, "Pack");
    ASSERT_EQ(root.mChildren.count(), 2u);
    EXPECT_EQ(root.mChildren[0].mSymbol, "First");
    EXPECT_EQ(root.mChildren[1].mIcon, "atlas:Second");
    ASSERT_EQ(root.mChildren[1].mChildren.count(), 1u);
    EXPECT_EQ(root.mChildren[1].mChildren[0].mTitle, Kiv::Base::WString("Inner"));
    EXPECT_EQ(root.mChildren[1].mChildren[0].mPrice, 5);
}

TEST(StoreItemData, CopiesAreDeepAndOutliveTheirSource)
{
    auto source = std::make_unique<StoreItemData>(pack());
    const StoreItemData copy(*source);
    StoreItemData assigned;
    assigned = *source;
    // Equal contents alone would not prove a deep copy, so the child arrays must also lie at
    // different addresses.
    EXPECT_NE(copy.mChildren.data(), source->mChildren.data());
    source.reset(); // ASan: a shallow copy would read freed children below
    expectPack(copy);
    expectPack(assigned);
    // An assignment that freed the old children before copying would lose them here, since source
    // and target are the same record.
    assigned = assigned; // self-assignment keeps the record
    expectPack(assigned);
}

TEST(StoreItemData, AssignListReplacesAndFreesEachOldChildOnce)
{
    StoreItemData root = pack();
    Kiv::Base::Array<StoreItemData> others;
    others.add(item("Other", 1));
    StoreItemData::assignList(root.mChildren, others); // LSan: the old pack entries are freed
    ASSERT_EQ(root.mChildren.count(), 1u);
    EXPECT_EQ(root.mChildren[0].mSymbol, "Other");
    // Children taken from inside the record itself.
    StoreItemData nested = pack();
    // The new list lives inside an entry of the list being replaced, so it must be copied before
    // the old entries are freed. The two children, First and Second, give way to the single Inner.
    StoreItemData::assignList(nested.mChildren, nested.mChildren[1].mChildren);
    ASSERT_EQ(nested.mChildren.count(), 1u);
    EXPECT_EQ(nested.mChildren[0].mSymbol, "Inner");
    // Source and target are the same list, which must keep its one entry.
    StoreItemData::assignList(nested.mChildren, nested.mChildren);
    EXPECT_EQ(nested.mChildren.count(), 1u);
}

TEST(StoreItemData, DefaultsAndBuildWithoutARecord)
{
    StoreItemData built = item("Stale", 99);
    // Assigned over a filled record, so the empty symbol and zero price show that the old "Stale"
    // and 99 are overwritten. The null first argument leaves the fields at their defaults, and the
    // level stays 0 although 10 and 3 are passed.
    built = StoreItemData(nullptr, Kiv::Base::WString("name"), nullptr, 10, 3);
    EXPECT_TRUE(built.mSymbol.empty());
    EXPECT_EQ(built.mSubKind, 5);
    EXPECT_EQ(built.mbEnabled, 1);
    EXPECT_EQ(built.mbPurchased, 0);
    EXPECT_EQ(built.mPrice, 0);
    EXPECT_EQ(built.mLevel, 0);
    EXPECT_EQ(built.mpReward, nullptr);
    // The id of an empty title id.
    const StoreItemData other(nullptr, Kiv::Base::WString(), nullptr, 0, 0);
    // The two records were built with different titles and numbers but share one id, so none of
    // those arguments feeds into it.
    EXPECT_EQ(built.mId, other.mId);
}

// The scheduler must exist before a store view is shown and outlive it. The views are locals of
// the test bodies, so they are destroyed before TearDown.
class StoreViewTest : public ::testing::Test {
protected:
    void SetUp() override { C::Scheduler::create(); }
    void TearDown() override { C::Scheduler::destroy(); }
    // Matches the callback's plain function type; the user pointer must be an int, which is
    // counted up.
    static void onReroll(void* self) { ++*static_cast<int*>(self); }
};

TEST_F(StoreViewTest, SetItemsKeepsItsOwnDeepCopy)
{
    BaseStoreVCV2 view(2, nullptr, nullptr);
    {
        auto items = std::make_unique<Kiv::Base::Array<StoreItemData>>();
        items->add(pack());
        items->add(item("Single", 7));
        // The array and its records are destroyed at the end of this block, so the checks below
        // can only succeed on the view's own copy.
        view.setItems(*items);
    } // ASan: the source goes first
    ASSERT_EQ(view.items().count(), 2u);
    expectPack(view.items()[0]);
    EXPECT_EQ(view.items()[1].mPrice, 7);
    view.selectFirstItem();
    EXPECT_EQ(view.selectedItem(), 0);
    view.setItems(Kiv::Base::Array<StoreItemData>());
    EXPECT_EQ(view.items().count(), 0u);
    // Replacing the items drops the old selection, as index 0 would point at nothing in an empty
    // list. selectFirstItem() keeps -1 for the same reason.
    EXPECT_EQ(view.selectedItem(), -1);
    view.selectFirstItem();
    EXPECT_EQ(view.selectedItem(), -1);
}

TEST_F(StoreViewTest, TheIntroFollowsAShowOnceUnlessHiddenLately)
{
    BaseStoreVCV2 view(0, nullptr, nullptr);
    ASSERT_NE(view.getView(), nullptr);
    EXPECT_FALSE(view.getView()->isVisible());
    view.show();
    view.show(); // within the same 5 s: still one intro
    EXPECT_TRUE(view.getView()->isVisible());
    EXPECT_TRUE(view.getView()->hasFlag(C::kNodeHittable));
    // The second show() must not schedule another intro while the first is still waiting.
    EXPECT_EQ(C::Scheduler::getPendingCount(), 1u);
    // The intro is still waiting after 0.7 s and has played after 0.9 s in total, so its delay
    // lies between the two. The view counts as ready only once it has played.
    C::Scheduler::tick(0.7);
    EXPECT_EQ(view.introsPlayed(), 0u);
    EXPECT_FALSE(view.isReady());
    C::Scheduler::tick(0.2);
    EXPECT_EQ(view.introsPlayed(), 1u);
    EXPECT_TRUE(view.isReady());

    // Ready at once when reopened within 5 s, else only with the intro.
    struct Case {
        double hiddenFor;
        uint32_t intros;
        bool readyAtOnce;
    };
    // The limit is 5 s of being hidden: at 4.9 s the view is ready at once with no new intro, at
    // 5.1 s it has to wait for one.
    const Case cases[] = {{0.0, 0, true}, {3.0, 0, true}, {4.9, 0, true}, {5.1, 1, false}, {6.0, 1, false}};
    for (const Case& c : cases) {
        // The counter keeps growing across the cases, so each one is measured against its value at
        // the start.
        const uint32_t before = view.introsPlayed();
        view.hide();
        EXPECT_FALSE(view.getView()->isVisible());
        EXPECT_FALSE(view.getView()->hasFlag(C::kNodeHittable));
        // Time passes while the view is hidden; this is what show() measures against the limit.
        C::Scheduler::tick(c.hiddenFor);
        view.show();
        EXPECT_EQ(view.isReady(), c.readyAtOnce) << c.hiddenFor;
        // One second is longer than the intro's delay, so a scheduled intro has surely played by
        // now.
        C::Scheduler::tick(1.0);
        EXPECT_EQ(view.introsPlayed() - before, c.intros) << c.hiddenFor;
        EXPECT_TRUE(view.isReady()) << c.hiddenFor;
    }
}

TEST_F(StoreViewTest, AViewGoneWithItsIntroPendingPlaysNothing)
{
    {
        BaseStoreVCV2 view(0, nullptr, nullptr);
        view.show();
        EXPECT_EQ(C::Scheduler::getPendingCount(), 1u);
    }
    // Destroying the view must remove its waiting intro. Otherwise the next tick would call into
    // memory that is gone.
    EXPECT_EQ(C::Scheduler::getPendingCount(), 0u);
    C::Scheduler::tick(1.0); // ASan: would call into the deleted view
}

TEST_F(StoreViewTest, RerollZoomPortraitAndFlags)
{
    int rerolls = 0;
    BaseStoreVCV2 view(1, &onReroll, &rerolls);
    // The result tells whether a callback was there to be called: true here, false for the view
    // built without one.
    EXPECT_TRUE(view.clickReroll());
    EXPECT_EQ(rerolls, 1);
    BaseStoreVCV2 silent(1, nullptr, nullptr);
    EXPECT_FALSE(silent.clickReroll());

    view.setRerollCount(2);
    EXPECT_EQ(view.rerollCount(), 2);
    view.setFirstTime(true);
    EXPECT_TRUE(view.isFirstTime());

    // Remembered before zooming, because mode 0 has to bring back exactly this title.
    const Kiv::Base::WString own = view.headerTitle();
    view.setZoomMode(2);
    EXPECT_EQ(view.zoomMode(), 2);
    view.setZoomMode(0);
    EXPECT_EQ(view.headerTitle(), own);

    // The six heroes by their ids, then an id outside the table, which
    // keeps the last portrait.
    struct Portrait {
        const char* symbol;
        const char* frame;
        const char* portrait;
    } const portraits[] = {
        {"*Zevrakin*", ":Frame_Ink_Zev", ":zevrakin_0"},         {"*Praxton*", ":Frame_Ink_Prax", ":praxton_0"},
        {"*Yuskavarin*", ":Frame_Ink_Yusk", ":yuskavarin_0"},    {"*Jexamunde*", ":Frame_Ink_Jex", ":jexamunde_0"},
        {"*UlveyDorsk_Hero*", ":Frame_Ink_Ulvey", ":ulvey_0"}, {"*Kettlejaw_Hero*", ":Frame_Ink_Kettle", ":kettle_0"},
        {"*Somebody*", ":Frame_Ink_Kettle", ":kettle_0"}};
    // All rows run on the same view, so the order matters: the last symbol is unknown and must
    // keep the frame and image that the row before it set.
    for (const Portrait& p : portraits) {
        SCOPED_TRACE(p.symbol);
        view.setHeroPortrait(Kiv::Base::hashFnv1a(p.symbol));
        EXPECT_EQ(view.portraitFrame(), std::string("build://Multiplayer.atlas") + p.frame);
        EXPECT_EQ(view.portraitImage(), std::string("build://DialogueImages.atlas") + p.portrait);
    }
    // Choosing a portrait by id does not give the view a hero object.
    EXPECT_EQ(view.hero(), nullptr);
}

// Records the calls of the close callback. The kind starts at -1, so a kind reported by the
// station can be told from no report at all.
struct Closed {
    int calls = 0;
    int32_t kind = -1;
    static void onClosed(void* self, int32_t kind)
    {
        auto* closed = static_cast<Closed*>(self);
        ++closed->calls;
        closed->kind = kind;
    }
};

TEST(UpgradeStation, CloseTellsTheKindOnceAndBackClosesOnlyAnOpenStation)
{
    Closed closed;
    UpgradeStationMC station;
    // The first entry is the pointer that comes back as self, so the record must outlive every
    // close of the station.
    station.setCloseCallback({&closed, nullptr, &Closed::onClosed});
    // A station that was never opened does not consume the back action, and closing it must not
    // reach the callback.
    EXPECT_FALSE(station.handleBack());
    station.close();
    EXPECT_EQ(closed.calls, 0);

    station.open(UpgradeStationMC::kFortune, true);
    EXPECT_TRUE(station.isOpen());
    EXPECT_TRUE(station.isAuthority());
    // Back takes the same route as close(): the callback runs once and gets the kind the station
    // was opened with.
    EXPECT_TRUE(station.handleBack());
    EXPECT_FALSE(station.isOpen());
    EXPECT_EQ(closed.calls, 1);
    EXPECT_EQ(closed.kind, UpgradeStationMC::kFortune);
    // The station is already closed, so this call must not report a second time.
    station.close();
    EXPECT_EQ(closed.calls, 1);

    // Opened again with another kind, to show that the callback reports the current kind and not
    // the one from the first opening.
    station.open(UpgradeStationMC::kCombat, false);
    station.close();
    EXPECT_EQ(closed.calls, 2);
    EXPECT_EQ(closed.kind, UpgradeStationMC::kCombat);
    EXPECT_EQ(station.openCalls(), 2u);
    EXPECT_EQ(station.actor(), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
