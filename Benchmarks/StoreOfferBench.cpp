// A store screen's open time: the shop's setOffer of a full offer (an
// enhancement pack, an upgrade pack, two plain items, four enhancements,
// two of them owned, and four upgrades), through to the view's setItems,
// against building the same twelve records with the StoreItemData constructor (levels,
// names, prices and the packs' contents worked out beforehand) and handing
// them to the view's setItems, in the same run (expected within 2x). Both
// are checked once to show the view the same items.
#include "Client/Views/Store/StoreMC.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "Testing/StoreWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Solvane;
using Kiv::Solvane::Testing::StoreWorld;

// The index ties the pieces together: enhancement i gets category 1 + i, the number 100 + i in its
// definition and choice slot i in the offer.
constexpr const char* kEnhancements[] = {"Bench_Enh_0", "Bench_Enh_1", "Bench_Enh_2", "Bench_Enh_3"};
constexpr const char* kUpgrades[] = {"Bench_Upg_0", "Bench_Upg_1", "Bench_Upg_2", "Bench_Upg_3"};
// The main slots in slot order, and in the order the store shows them.
constexpr const char* kMain[] = {"Bench_Plain_0", "Bench_Upg_Pack", "Bench_Plain_1", "Bench_Enh_Pack"};
// The packs lead here although they sit in slots 3 and 1 of kMain, so a price has to be looked up
// by kMain position, not by position in this list.
constexpr const char* kShown[] = {"Bench_Enh_Pack", "Bench_Upg_Pack", "Bench_Plain_0", "Bench_Plain_1"};
// Prices follow kMain: 30 for Bench_Plain_0, 70 for the upgrade pack, 45 for Bench_Plain_1 and 50
// for the enhancement pack.
constexpr int32_t kPrices[] = {30, 70, 45, 50};
constexpr int32_t kCoins = 1000;

// Holds the world, hero and offer that a benchmark needs. Set-up can stop part way without
// throwing, so callers must test loaded before they use hero or offer.
struct StoreBench {
    StoreBench()
    {
        // The scheduler is created before the world and outlives it; the destructor undoes the two
        // in the opposite order.
        Kiv::Composite::Scheduler::create();
        world = std::make_unique<StoreWorld>();
        if (!world->ready())
            return;
        std::vector<Testing::StoreDefinition> definitions = {
            {kMain[0], 1, 1, kPrices[0], 1, "bench_plain_0"},
            {kMain[1], 11, 1, kPrices[1], 1, "bench_upg_pack"},
            {kMain[2], 3, 1, kPrices[2], 1, "bench_plain_1"},
            {kMain[3], 9, 1, kPrices[3], 1, "bench_enh_pack"},
        };
        // Enhancements get categories 1, 2, 3 and 4, while the upgrades all get category 1.
        // DirectBuild looks its names up by these same numbers.
        for (int32_t i = 0; i < 4; ++i) {
            definitions.push_back({kEnhancements[i], 5, 1 + i, 0, 5, "bench_enh_" + std::to_string(i), {100 + i}});
            definitions.push_back({kUpgrades[i], 5, 1, 0, 5, "bench_upg_" + std::to_string(i), {200 + i}});
        }
        // A definition's category is an index into this list, so entry 0 stays empty and category
        // 2 leads to bench_cat_2, whose text is "Sparks".
        std::vector<std::string> categories = {"", "bench_cat_1", "bench_cat_2", "bench_cat_3", "bench_cat_4"};
        const bool texts = world->loadTexts({{"bench_cat_1", "Blades"}, {"bench_cat_2", "Sparks"},
                                             {"bench_cat_3", "Stones"}, {"bench_cat_4", "Tides"},
                                             {"bench_enh_pack", "Enhancements"}, {"bench_plain_0", "Coin Purse"}});
        // The numbers 100 and 102 are those of Bench_Enh_0 and Bench_Enh_2, which makes these two
        // offered enhancements the owned ones. If the texts did not load, the design is not tried.
        loaded = texts && world->loadDesign(definitions, categories, {{0, 21}, {0, 21}, {0, 21}, {0, 21}, {0, 21}},
                                   {{"Bench_Owned_0", "Buff_Bench_Owned_0", 5, 0, 0, {100}},
                                    {"Bench_Owned_2", "Buff_Bench_Owned_2", 5, 0, 0, {102}}});
        hero = world->addHero(kCoins, 2);
        // The tests run left to right, so no power is given to a null hero or in a world whose
        // design did not load.
        if (!loaded || !hero || !world->givePower(hero, "Buff_Bench_Owned_0", "Bench_Owned_0", 2) ||
            !world->givePower(hero, "Buff_Bench_Owned_2", "Bench_Owned_2", 4))
            loaded = false;
        // The offer is filled in slot order, not display order: putting the packs in front is part
        // of the work that setOffer is timed for.
        for (uint32_t slot = 0; slot < 4; ++slot) {
            offer.mRewards[slot] = StoreWorld::id(kMain[slot]);
            offer.mPowerChoices[slot] = StoreWorld::id(kEnhancements[slot]);
            offer.mUpgradeChoices[slot] = StoreWorld::id(kUpgrades[slot]);
        }
    }
    ~StoreBench()
    {
        // Reset by hand, because members are destroyed after the destructor's body and the world
        // would otherwise outlive the scheduler.
        world.reset();
        Kiv::Composite::Scheduler::destroy();
    }

    static const void* definition(const char* symbol) { return RewardDefinitionView::find(StoreWorld::id(symbol)).data(); }

    std::unique_ptr<StoreWorld> world;
    Kiv::Gameplay::CActor* hero = nullptr;
    StoreOffer offer;
    // Becomes true once texts and design are in, and goes back to false if the hero or either
    // power could not be added.
    bool loaded = false;
};

// The twelve records the direct build makes, worked out beforehand.
struct PlannedRecord {
    const void* mpDefinition;
    Kiv::Base::WString mName;
    int32_t mMode;
    int32_t mLevel;
    // The StoreItemData constructor takes no price, so buildInto sets this one afterwards.
    int32_t mPrice;
    int32_t mKind; // 0: as built
};

// The constructor works out all that can be known beforehand; run then does just the record
// building and the hand-over, which is the part being timed. The bench must be loaded, as its hero
// and definitions are read here.
struct DirectBuild {
    explicit DirectBuild(StoreBench& bench) : hero(bench.hero)
    {
        auto nameOf = [](const char* symbol) {
            // Categories 1 to 4 name the enhancements; the upgrades are of
            // category 1.
            static const char* const kNames[] = {"", "Blades", "Sparks", "Stones", "Tides"};
            const int32_t category = RewardDefinitionView::find(StoreWorld::id(symbol)).element();
            return Kiv::Base::WString(kNames[category]);
        };
        // An owned enhancement is offered one level above the one held: 2 + 1 = 3 for the first
        // and 4 + 1 = 5 for the third. The two that are not owned start at 1.
        const int32_t enhancementLevels[] = {3, 1, 5, 1};
        // Choices carry the price of their pack, here kPrices[3] = 50, since their own definitions
        // have a price of 0.
        for (int32_t i = 0; i < 4; ++i)
            enhancements.push_back({StoreBench::definition(kEnhancements[i]), nameOf(kEnhancements[i]), 5,
                                    enhancementLevels[i], kPrices[3], 0});
        // The upgrades use mode 10 and level 0, cost the upgrade pack's 70, and have their kind
        // set to 10 after construction.
        for (int32_t i = 0; i < 4; ++i)
            upgrades.push_back({StoreBench::definition(kUpgrades[i]), nameOf(kUpgrades[i]), 10, 0, kPrices[1], 10});
        // The enhancement pack shows the category name of its first choice, "Blades", so the
        // enhancements have to be planned before this line.
        main.push_back({StoreBench::definition(kShown[0]), enhancements[0].mName, 0, 0, kPrices[3], 0});
        main.push_back({StoreBench::definition(kShown[1]), Kiv::Base::WString(), 0, 0, kPrices[1], 0});
        // Third on screen but slot 0 in the offer, hence kPrices[0] = 30.
        main.push_back({StoreBench::definition(kShown[2]), Kiv::Base::WString(), 0, 0, kPrices[0], 0});
        main.push_back({StoreBench::definition(kShown[3]), Kiv::Base::WString(), 0, 0, kPrices[2], 0});
    }

    void buildInto(Kiv::Base::Array<StoreItemData>& list, const std::vector<PlannedRecord>& planned)
    {
        // The arrays are used again by each run, so the records of the run before must go or the
        // list would grow by its full length every time.
        list.clear();
        for (const PlannedRecord& record : planned) {
            StoreItemData* item = list.add();
            *item = StoreItemData(record.mpDefinition, record.mName, hero, record.mMode, record.mLevel);
            item->mPrice = record.mPrice;
            if (record.mKind)
                item->mKind = record.mKind;
        }
    }

    void run(BaseStoreVCV2& view)
    {
        buildInto(enhancementItems, enhancements);
        buildInto(upgradeItems, upgrades);
        buildInto(items, main);
        // The packs are items 0 and 1 of the main list. Their children are attached after
        // buildInto has filled that list, as its clear would drop them, and before the view
        // receives the items.
        StoreItemData::assignList(items[0].mChildren, enhancementItems);
        StoreItemData::assignList(items[1].mChildren, upgradeItems);
        view.setItems(items);
    }

    Kiv::Gameplay::CActor* hero;
    std::vector<PlannedRecord> enhancements;
    std::vector<PlannedRecord> upgrades;
    std::vector<PlannedRecord> main;
    Kiv::Base::Array<StoreItemData> items;
    Kiv::Base::Array<StoreItemData> enhancementItems;
    Kiv::Base::Array<StoreItemData> upgradeItems;
};

// Turns each item and its direct children into one line of text, so that two lists can be compared
// with a plain vector comparison. Category texts enter by length, not by content.
std::vector<std::string> shownItems(const Kiv::Base::Array<StoreItemData>& items)
{
    std::vector<std::string> lines;
    for (const StoreItemData& item : items) {
        std::string line = item.mTitleId + " " + std::to_string(item.mKind) + " " + std::to_string(item.mLevel) + " " +
                           std::to_string(item.mPrice) + " " + std::to_string(item.mCategoryText.length());
        for (const StoreItemData& child : item.mChildren)
            line += " " + child.mTitleId + ":" + std::to_string(child.mKind) + ":" + std::to_string(child.mLevel) +
                    ":" + std::to_string(child.mPrice) + ":" + std::to_string(child.mCategoryText.length());
        lines.push_back(line);
    }
    return lines;
}

// Both ways show the view the same items; an empty text when they do.
std::string checkBothWays(StoreBench& bench)
{
    StoreMC store;
    store.setOffer(0, bench.hero, bench.offer);
    BaseStoreVCV2 view(StoreMC::kScreenType, nullptr, nullptr);
    DirectBuild direct(bench);
    direct.run(view);
    const std::vector<std::string> viaOffer = shownItems(store.view()->items());
    // Comparing alone would accept two equally empty lists, so the shape is tested first. The size
    // test also comes before items 0 and 1 are indexed.
    if (viaOffer.size() != 4 || store.view()->items()[0].mChildren.count() != 4 ||
        store.view()->items()[1].mChildren.count() != 4)
        return "the offer did not build two full packs and two plain items";
    if (viaOffer != shownItems(view.items()))
        return "the two ways show different items";
    return "";
}

void BM_StoreSetOfferThroughSetItems(benchmark::State& state)
{
    StoreBench bench;
    if (!bench.loaded) {
        state.SkipWithError("store world not set up");
        return;
    }
    if (const std::string problem = checkBothWays(bench); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    // One store serves all iterations, so its construction is not timed and each pass replaces the
    // offer set by the pass before.
    StoreMC store;
    for (auto _ : state) {
        store.setOffer(0, bench.hero, bench.offer);
        // Keeps the compiler from dropping the built items as unused; the clobber below makes it
        // treat their writes as seen.
        benchmark::DoNotOptimize(store.view()->items().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StoreSetOfferThroughSetItems);

void BM_StoreRecordsBuiltDirectlyThroughSetItems(benchmark::State& state)
{
    StoreBench bench;
    if (!bench.loaded) {
        state.SkipWithError("store world not set up");
        return;
    }
    if (const std::string problem = checkBothWays(bench); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    BaseStoreVCV2 view(StoreMC::kScreenType, nullptr, nullptr);
    // Planning happens here, outside the loop, so definition lookups and name choices are not
    // counted against the direct side.
    DirectBuild direct(bench);
    for (auto _ : state) {
        direct.run(view);
        benchmark::DoNotOptimize(view.items().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StoreRecordsBuiltDirectlyThroughSetItems);

} // namespace
