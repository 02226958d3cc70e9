// Room and shop reward offers on a host with its own player and one remote
// player, the C library generator and both choice shuffles seeded, the
// design records (slots, selectors, rewards, the power list, a slot-unlock
// group, a permanent upgrade and the bonus tunings) loaded into pool 0. The
// host gathers the two players' requests, rolls both in local-slot order,
// serves a repeated request from the cache, rerolls a shop offer turned
// room offer, completes a gathering whose third player is gone, rerolls the
// choices with their notices, sells a permanent upgrade (once, then past its
// last level) and executes the coin and artifact-inventory actions. The
// trace shows every draw of the main-slot fills, every offer record and
// every frame to the remote player's connection, the offer, bonus, notice,
// purchase, coin and inventory frames compared with bytes written here from
// their layouts. The replay feeds those frames to a client world where the
// remote player is the local one.
#include "Client/App/GamePackets.h"
#include "Common/Actions/GameActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/ShuffleInts.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/DesignImage.h"
#include "Testing/LogCapture.h"
#include "Testing/RewardRecords.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using namespace Kiv::Solvane;
using Manager = CSolvaneRoomRewardsManager;
using Bytes = std::vector<uint8_t>;

// Fed to std::srand just before the steps run. The sequence std::rand gives for a seed belongs to
// the C library in use, so the recorded r values hold only for the library that made them.
constexpr unsigned kSeed = 56;
// The power-choice shuffle starts from this value and the upgrade-choice shuffle from this value
// plus one, 5606, so the two engines do not start from the same seed.
constexpr uint32_t kShuffleSeed = 5605;
// These ids are not in the name tables; the inventory step uses them and traceInventory prints
// them as eight hex digits.
constexpr uint32_t kArtifactA = 0x0a000001u;
constexpr uint32_t kArtifactB = 0x0a000002u;
constexpr uint32_t kArtifactC = 0x0a000003u;

// Hashes cannot be turned back into text, so a name shows up in the trace only if it is listed
// here or in kPowers. Add a new record's name here, or its lines fall back to hex digits.
const char* const kNames[] = {
    "Bucket_Power", "Bucket_Coins", "Bucket_Weightless", "Bucket_Shop", "Reward_PowerChoice", "Reward_Coins",
    "Reward_DarkCoins", "Reward_Heal", "Reward_Pack", "Power_Ember", "Power_Blaze", "Power_Cinder", "Power_Flare",
    "Power_Gale", "Power_Gust", "Perma_Vigour", "Buff_Perma_Vigour", "Buff_DragonCoinUpgradeNarrative",
};
// Each row holds the reward's name, its buff's name and a number kept as text so that all three
// columns share one type; loadRecords parses the last column with atoi.
const char* const kPowers[][3] = {{"Power_Ember", "Buff_Ember", "3"}, {"Power_Blaze", "Buff_Blaze", "3"},
                                  {"Power_Cinder", "Buff_Cinder", "3"}, {"Power_Flare", "Buff_Flare", "3"},
                                  {"Power_Gale", "Buff_Gale", "5"},     {"Power_Gust", "Buff_Gust", "5"}};
// Keys of the slot records. loadRecords gives each room slot its own candidate list by index, so
// the order here decides which slot gets which selectors; the shop slots all get the same one.
const uint32_t kRoomSlots[] = {0x754999cfu, 0xdfa2734fu, 0x218ccf98u, 0xb4580158u};
const uint32_t kShopSlots[] = {0x87dc4bfeu, 0xecafcdb2u, 0x8fa74368u, 0x22077bc2u};

// The observers and event handlers write through this pointer without a null check, so it must be
// set before any of them is registered and cleared only after all of them are gone.
ScenarioTrace* gpTrace = nullptr;
// Only the address matters: it identifies the four subscriptions, so that one unsubscribeAll call
// removes them together. The value is never read.
int gSubscriber = 0;

// The permanent upgrade's buff: its stacks are the upgrade's level.
void buildNothing(Kiv::Gameplay::CBuff*) {}
// The name has to stay the same in three places: here, in the descriptor loaded by
// RewardsWorld::build and in the buff name loadRecords writes into the upgrade record.
Kiv::Gameplay::BuffDefinitionLink gVigourLink{"Buff_Perma_Vigour", &buildNothing};

// Finds the name by hashing every known string again until one gives the same value; the tables
// are short, so no map is kept.
std::string nameOf(uint32_t hash)
{
    // Zero stands for an empty slot and is answered before the tables are searched, so it prints
    // as a dash and not as 00000000.
    if (hash == 0)
        return "-";
    for (const char* name : kNames)
        if (hashFnv1a(name) == hash)
            return name;
    // Only the first two columns are names; the bound of 2 keeps the number in the third from
    // being matched as one.
    for (const auto& power : kPowers)
        for (uint32_t i = 0; i < 2; ++i)
            if (hashFnv1a(power[i]) == hash)
                return power[i];
    // Eight hex digits and the terminator take 9 of the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// Handed to SolvaneWorld as its registration function. The manager's class is added on top of the
// common set, because build() spawns a manager by its type index.
void registerWithManager(Kiv::Gameplay::ComponentRegistry& registry)
{
    Kiv::Solvane::Testing::registerAllComponents(registry);
    Kiv::Gameplay::registerComponentClass<Manager>(registry, "CSolvaneRoomRewardsManager", 1);
}

// Every draw of the main-slot fills, one line each.
class DrawTrace : public RewardHelpers::RewardDrawObserver {
public:
    // The observer slot is global and holds a bare pointer to this object. The destructor sets it
    // to null and does not restore an earlier observer, so only one DrawTrace may live at a time,
    // and copying is disabled.
    DrawTrace() { RewardHelpers::setRewardDrawObserver(this); }
    ~DrawTrace() override { RewardHelpers::setRewardDrawObserver(nullptr); }
    DrawTrace(const DrawTrace&) = delete;
    DrawTrace& operator=(const DrawTrace&) = delete;

    void onSelectorDraw(uint32_t selector, int32_t r, int32_t chance, bool taken) override
    {
        // For a non-negative r the compared value runs from 1 to 100: r 169 prints as 70. Whether
        // the selector was taken is reported by the caller, not worked out again here.
        gpTrace->line("    draw selector %s r %d (r%%100+1 = %d) chance %d: %s", nameOf(selector).c_str(), r,
                      r % 100 + 1, chance, taken ? "taken" : "passed over");
    }
    void onWeightedPick(uint32_t selector, int32_t r, float t, uint32_t picked) override
    {
        gpTrace->line("    pick from %s r %d t %.4f: %s", nameOf(selector).c_str(), r, double(t), nameOf(picked).c_str());
    }
    void onTrim(int32_t r, uint32_t count) override
    {
        // Works out the dropped index from the raw draw: r 7 with 4 slots drops slot 3. The count
        // must not be zero, since it is the divisor.
        gpTrace->line("    trim r %d of %u: drops slot %u", r, count, uint32_t(r) % count);
    }
};

// The game actions applied, one line each (those the reward flow runs).
class AppliedActions : public Kiv::Gameplay::ActionDispatchObserver {
public:
    // Follows the same rule as DrawTrace: one global slot, set for this object's lifetime and then
    // cleared.
    AppliedActions() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~AppliedActions() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    AppliedActions(const AppliedActions&) = delete;
    AppliedActions& operator=(const AppliedActions&) = delete;

    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        // An action of a type not listed in this chain prints nothing, so a new action in the
        // reward flow needs its own branch before the trace can show it.
        if (const auto* a = dynamic_cast<const Kiv::Gameplay::ActionApplyBuff*>(&action))
            gpTrace->line("  applied ApplyBuff %s", nameOf(a->mBuffHash).c_str());
        else if (const auto* a = dynamic_cast<const ActionIncPlayerStatField*>(&action))
            gpTrace->line("  applied IncPlayerStatField attribute %u delta %g", a->mAttribute, double(a->mDelta));
        else if (const auto* a = dynamic_cast<const ActionPermaUpgradePurchased*>(&action))
            gpTrace->line("  applied PermaUpgradePurchased %s", nameOf(uint32_t(a->mUpgradeId)).c_str());
        else if (dynamic_cast<const ActionSaveGameState*>(&action))
            gpTrace->line("  applied SaveGameState (the save point)");
        else if (const auto* a = dynamic_cast<const ActionDoubleSelectSuccessful*>(&action))
            gpTrace->line("  applied DoubleSelectSuccessful %u", unsigned(a->mValue));
        else if (const auto* a = dynamic_cast<const ActionRewards*>(&action))
            gpTrace->line("  applied Rewards roll %llu mode %u", static_cast<unsigned long long>(a->mRollId),
                          unsigned(a->mOfferMode));
    }
};

void onRewards(void*, const RewardsNotice* notice)
{
    std::string rewards, powers, upgrades;
    // All four slots are printed, used or not. Empty rewards and powers appear as dashes through
    // nameOf, but upgrade choices are printed as plain numbers, so an empty one reads 0.
    for (uint32_t i = 0; i < 4; ++i) {
        rewards += " " + nameOf(notice->mRewards[i]);
        powers += " " + nameOf(notice->mPowerChoices[i]);
        upgrades += " " + std::to_string(notice->mUpgradeChoices[i]);
    }
    // The notice is const, so the handle is copied before it is resolved. A player that no longer
    // resolves is printed as "none".
    Kiv::Gameplay::WeakHandle handle = notice->mPlayer;
    const auto* player = handle.resolve();
    gpTrace->line("  event gameEvent_onRewards for %s roll %llu mode %u rewards%s powers%s upgrades%s",
                  player ? gpTrace->nameOf(player).c_str() : "none", static_cast<unsigned long long>(notice->mRollId),
                  unsigned(notice->mOfferMode), rewards.c_str(), powers.c_str(), upgrades.c_str());
}

void onBonus(void*, CActor* player, int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t a0, int32_t a1, int32_t a2,
             int32_t a3)
{
    // The event passes the four kinds first and the four amounts after them; they are paired by
    // index here. Kinds 1, 2, 0, 0 with amounts 8, 4, 0, 0 print {1, 8} {2, 4} {0, 0} {0, 0}.
    gpTrace->line("  event gameEvent_onBonusRewards for %s pairs {%d, %d} {%d, %d} {%d, %d} {%d, %d}",
                  player ? gpTrace->nameOf(player).c_str() : "none", k0, a0, k1, a1, k2, a2, k3, a3);
}

void onDoubleSelect(void*, uint32_t value) { gpTrace->line("  event gameEvent_onDoubleSelectSuccessful %u", value); }

void onPurchased(void*, int32_t upgrade)
{
    // The event carries the upgrade's name hash as a signed number; the cast back to unsigned
    // gives the value nameOf compares with.
    gpTrace->line("  event gameEvent_onPermaUpgradePurchased %s", nameOf(uint32_t(upgrade)).c_str());
}

void subscribeEvents()
{
    // The bus is global and outlives the world, so both runs must call unsubscribeAll before they
    // end. Subscriptions left over from the host run would still be there when the replay
    // subscribes again.
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(&gSubscriber, kEventOnRewards, &onRewards);
    bus.subscribe(&gSubscriber, kOnBonusRewards, &onBonus);
    bus.subscribe(&gSubscriber, kOnDoubleSelectSuccessful, &onDoubleSelect);
    bus.subscribe(&gSubscriber, kEventOnPermaUpgradePurchased, &onPurchased);
}

// Writes one selector record and its entry records, then registers the selector under its name.
// The positions returned by the image are offsets, to which the layout constants are added.
uint32_t addSelector(DesignImage& image, const char* name, int32_t base,
                     const std::vector<std::pair<float, std::string>>& entries)
{
    namespace L = RewardSelectorLayout;
    const uint32_t at = image.record(L::kSize);
    image.i32(at + L::kBaseChance, base);
    // The health limits, eligibility and mode kinds are the same for every selector built here, so
    // the selectors differ only in base chance and entries.
    image.i32(at + L::kHealthAboveAlways, 1000);
    image.i32(at + L::kHealthAboveNever, 1000);
    image.i32(at + L::kEligibility, 5);
    image.i32(at + L::kAlwaysInModeKind, -1);
    image.i32(at + L::kNeverInModeKind, -1);
    std::vector<uint32_t> list;
    // Each entry is a record of its own; their positions are collected first and linked to the
    // selector in one list afterwards, in the order given. Weights are written unchecked, which
    // lets a caller pass zero or negative ones.
    for (const auto& [weight, symbol] : entries) {
        list.push_back(image.record(RewardSelectorEntryLayout::kSize));
        image.f32(list.back() + RewardSelectorEntryLayout::kWeight, weight);
        image.text(list.back() + RewardSelectorEntryLayout::kRewardSymbol, symbol);
    }
    image.list(at + L::kEntries, list);
    image.symbol(at, "RewardBucket", name);
    return at;
}

// Selectors are stored by name and not looked up here, so a slot may name one that has no record;
// the second room slot does this on purpose.
void addSlot(DesignImage& image, uint32_t symbol, const std::vector<std::string>& selectors)
{
    const uint32_t at = image.record(RewardSlotCandidatesLayout::kSize);
    image.names(at + RewardSlotCandidatesLayout::kSelectors, selectors);
    image.keyed(at, "RewardSlotSelector", symbol);
}

// The fixture: the room and shop slots, their selectors (one whose weights
// are all unusable, one missing), the rewards, the power list of two
// elements, the slot-unlock group of game-mode kind 0 (the main slots: four,
// the last locked behind 5 shadow tokens), the bonus tunings and amounts,
// and one permanent upgrade of one level.
bool loadRecords()
{
    // Nothing reaches the pool until load() at the end, whose result decides whether runRewards
    // goes on. The replay does not call this function: its client world applies frames and gets no
    // design records.
    DesignImage image;
    Kiv::Testing::addReward(image, {"Reward_PowerChoice", "", 9});
    Kiv::Testing::addReward(image, {"Reward_Coins", "", 3});
    Kiv::Testing::addReward(image, {"Reward_DarkCoins", "", 4});
    Kiv::Testing::addReward(image, {"Reward_Heal", "", 1});
    Kiv::Testing::addReward(image, {"Reward_Pack", "", 11});
    std::vector<std::string> powers;
    for (const auto& power : kPowers) {
        // The third column becomes the record's last number: 3 for the first four powers and 5 for
        // the other two, which makes the two elements of the list.
        Kiv::Testing::addReward(image, {power[0], power[1], 2, 0, std::atoi(power[2])});
        powers.push_back(power[0]);
    }
    const uint32_t list = image.record(8);
    // The list is filled from the loop above, so a row added to kPowers becomes both a reward and
    // a list entry with no further change.
    image.names(list, powers);
    image.keyed(list, "PermaUpgradeSet", RewardHelpers::kAllRewardsList);

    addSelector(image, "Bucket_Power", 70, {{3.0f, "Reward_PowerChoice"}, {1.0f, "Reward_Heal"}});
    addSelector(image, "Bucket_Coins", 50, {{1.0f, "Reward_Coins"}, {1.0f, "Reward_DarkCoins"}, {2.0f, "Reward_Heal"}});
    // The drawn value is at most 100 for a non-negative r, so a base of 100 sits at the top of the
    // range and leaves the weights as the interesting part of this selector.
    addSelector(image, "Bucket_Weightless", 100, {{0.0f, "Reward_Coins"}, {-1.0f, "Reward_Heal"}});
    addSelector(image, "Bucket_Shop", 100, {{1.0f, "Reward_Heal"}, {1.0f, "Reward_Pack"}, {1.0f, "Reward_Coins"}});
    addSlot(image, kRoomSlots[0], {"Bucket_Power"});
    // The name without a record comes first, so the two usable selectors behind it show how the
    // slot goes on.
    addSlot(image, kRoomSlots[1], {"Bucket_Missing", "Bucket_Coins", "Bucket_Power"});
    addSlot(image, kRoomSlots[2], {"Bucket_Weightless", "Bucket_Coins"});
    addSlot(image, kRoomSlots[3], {"Bucket_Coins", "Bucket_Power"});
    // With a single selector shared by all shop slots, differences between them come from the
    // draws alone.
    for (uint32_t slot : kShopSlots)
        addSlot(image, slot, {"Bucket_Shop"});

    // Game-mode kind 0: slot type 4 needs 5 shadow tokens (kind 2); every
    // other type names no material (21).
    const uint32_t unlock = image.record(RewardSlotUnlockLayout::kSize);
    // The entries lie back to back, one per slot type, so type 4 starts four entry sizes into the
    // record. Every entry is written because "no material" is 21, not zero.
    for (uint32_t type = 0; type < RewardSlotUnlockLayout::kEntryCount; ++type) {
        const uint32_t at = unlock + type * RewardSlotUnlockLayout::kEntrySize;
        image.i32(at + RewardSlotUnlockLayout::kThreshold, type == 4 ? 5 : 0);
        image.i32(at + RewardSlotUnlockLayout::kMaterialKind, type == 4 ? 2 : 21);
    }
    image.keyed(unlock, "RewardSlotUnlockGroup", 0x94116a1au);

    // The bonus chance: 0 per recycling stack, 0.6 base; the amounts of
    // coins (8 +- 25%) and dark coins (4 +- 50%).
    const uint32_t chance = image.record(RewardBalancerLayout::kSize);
    // Only the base at offset 4 is written; the per-stack part in front of it stays as the new
    // record has it.
    image.f32(chance + 4, 0.6f);
    image.keyed(chance, "RewardBalancer", 0xe6c5b24bu);
    // Base and spread together give the range: 25% of 8 is 2, so coins lie around 6 to 10; 50% of
    // 4 is 2, so dark coins lie around 2 to 6.
    const std::pair<uint32_t, std::pair<int32_t, float>> amounts[] = {{0x3f0e08d1u, {8, 0.25f}},
                                                                      {0x442efe05u, {4, 0.5f}}};
    for (const auto& [key, amount] : amounts) {
        const uint32_t at = image.record(BonusAmountLayout::kSize);
        image.i32(at + BonusAmountLayout::kBase, amount.first);
        image.f32(at + BonusAmountLayout::kSpread, amount.second);
        image.keyed(at, "BonusReward", key);
    }

    // One level for 20 dark coins, no material.
    const uint32_t perma = image.record(PermaUpgradeLayout::kSize);
    image.text(perma + PermaUpgradeLayout::kBuffName, "Buff_Perma_Vigour");
    const uint32_t level = image.record(PermanentUpgradeLevelLayout::kSize);
    image.i32(level + PurchaseLayout::kLevelCost, 20);
    image.i32(level + PurchaseLayout::kLevelMaterial, 21);
    // A single entry makes level 1 the last one. The second purchase in runSteps depends on this:
    // its 100 dark coins are well above the cost of 20, so the lack of a further level is what it
    // meets.
    image.list(perma + PurchaseLayout::kPermaUpgradeLevels, {level});
    image.symbol(perma, "PermaUpgrade", "Perma_Vigour");
    return image.load();
}

// The world both sides build alike, so that world ids agree: a level, the
// manager, the host's own player, the remote player and a third player.
struct RewardsWorld {
    // Both runs must spawn the same components in the same order. The recorded frames name a
    // player by its 8-byte world id, so a change made for one side only would make the replay
    // address the wrong actor.
    bool build()
    {
        registerStartupTypes();
        if (!world.ready())
            return false;
        Kiv::Gameplay::foldBuffDefinitions();
        // The definitions are folded in first, then the descriptor for the same buff name is
        // loaded; a failure stops the build before any component is spawned.
        if (!loadBuffDescriptors({{"Buff_Perma_Vigour", 0, 3}}))
            return false;
        level = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevel>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr));
        manager = Kiv::Gameplay::componentAs<Manager>(Kiv::Gameplay::spawnComponent(Manager::sTypeIndex, nullptr));
        host = addPlayer(nullptr);
        // Only this player's info is kept, because the steps set and read its statistics and
        // artifact inventory.
        remote = addPlayer(&remoteInfo);
        third = addPlayer(nullptr);
        // The spawns are not checked one by one; any null among them makes the whole build fail
        // here.
        return level && manager && host && remote && third && remoteInfo;
    }

    // Makes an actor with player info and a buff set. The buff set is needed because an upgrade's
    // level is counted in stacks of its buff. The out parameter is optional and is left untouched
    // if the actor cannot be made.
    CActor* addPlayer(CPlayerInfo** outInfo)
    {
        auto* actor =
            Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
        if (!actor)
            return nullptr;
        auto* info = Kiv::Gameplay::componentAs<CPlayerInfo>(
            Kiv::Gameplay::createComponent(actor, CPlayerInfo::sTypeIndex));
        Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CBuffSet::sTypeIndex);
        if (outInfo)
            *outInfo = info;
        return actor;
    }

    // Declared before the pointers, which do not own what they point to. Whoever frees one of
    // these actors has to null its pointer, as the steps do with the third player.
    Kiv::Solvane::Testing::SolvaneWorld world{&registerWithManager};
    Kiv::Gameplay::CLevel* level = nullptr;
    Manager* manager = nullptr;
    CActor* host = nullptr;
    CActor* remote = nullptr;
    CActor* third = nullptr;
    CPlayerInfo* remoteInfo = nullptr;
};

// traceRecord prints roll ids as a distance from this value, so they do not depend on how many ids
// were used before. The event and action lines print the raw id.
uint64_t gFirstRoll = 0;

void traceRecord(ScenarioTrace& trace, const char* who, const RoomRewardsData* record)
{
    // The manager's cached offer is passed in directly, and null is a normal answer: it prints as
    // "no offer".
    if (!record) {
        trace.line("  %s: no offer", who);
        return;
    }
    std::string rewards, bonus, powers, upgrades;
    // These lists are read up to their count, unlike the frame builders below, which always read
    // four slots.
    for (uint32_t i = 0; i < record->mRewards.mCount; ++i)
        rewards += " " + nameOf(record->mRewards.mItems[i]);
    for (uint32_t i = 0; i < record->mBonus.mCount; ++i) {
        const BonusEntry& entry = record->mBonus.mItems[i];
        bonus += " {claim " + std::to_string(entry.mClaimType) + " currency " + std::to_string(entry.mCurrencyKind) +
                 " amount " + std::to_string(entry.mAmount) + "}";
    }
    for (uint32_t i = 0; i < record->mPowerChoices.mCount; ++i)
        powers += " " + nameOf(record->mPowerChoices.mItems[i]);
    for (uint32_t i = 0; i < record->mUpgradeChoices.mCount; ++i)
        upgrades += " " + std::to_string(record->mUpgradeChoices.mItems[i]);
    // The subtraction is unsigned, so an id below gFirstRoll would print as a huge number and not
    // as a negative one.
    trace.line("  %s: roll +%llu source %u rewards%s locked %u", who,
               static_cast<unsigned long long>(record->mRollId - gFirstRoll), unsigned(record->mSource),
               rewards.c_str(), unsigned(record->mRewardsSlotLocked));
    trace.line("    bonus%s", bonus.empty() ? " none" : bonus.c_str());
    trace.line("    powers%s locked %u; upgrades%s locked %u; two levels %u; doubled %02x",
               powers.empty() ? " none" : powers.c_str(), unsigned(record->mPowerChoicesSlotLocked),
               upgrades.empty() ? " none" : upgrades.c_str(), unsigned(record->mUpgradeChoicesSlotLocked),
               unsigned(record->mTwoLevels), unsigned(record->mDoubledSlots));
}

// "PktRewards" from its layout.
Bytes offerBytes(uint64_t player, const RoomRewardsData& record, uint8_t mode)
{
    // Offsets are written out by hand so that the action's own packing is checked against
    // something separate; only the size is shared. It must be at least 77, as the last write goes
    // to byte 76 unchecked.
    Bytes bytes(ActionRewards::kPacketSize, 0);
    Kiv::Base::writeU16(bytes.data(), 200);
    Kiv::Base::writeU64(bytes.data() + 2, player);
    Kiv::Base::writeU64(bytes.data() + 10, record.mRollId);
    bytes[18] = mode;
    // Three arrays of four 32-bit values follow one another from byte 19. For i = 3 the values
    // start at 31, 47 and 63, so the last ends at 66; the four claimed bytes fill 68 to 71.
    for (uint32_t i = 0; i < 4; ++i) {
        Kiv::Base::writeU32(bytes.data() + 19 + 4 * i, record.mRewards.at(i));
        Kiv::Base::writeU32(bytes.data() + 35 + 4 * i, record.mPowerChoices.at(i));
        Kiv::Base::writeU32(bytes.data() + 51 + 4 * i, record.mUpgradeChoices.at(i));
        bytes[68 + i] = record.mClaimed.at(i);
    }
    bytes[67] = record.mDoubledSlots;
    bytes[72] = record.mRewardsSlotLocked;
    bytes[73] = record.mTwoLevels;
    // One flag fills two positions, here and at byte 75, so a change to its meaning affects both.
    bytes[74] = record.mPowerChoicesSlotLocked;
    bytes[75] = record.mTwoLevels;
    bytes[76] = record.mUpgradeChoicesSlotLocked;
    return bytes;
}

// "PktBonusRewards": four kinds then four amounts, a byte each.
Bytes bonusBytes(uint64_t player, const RoomRewardsData& record)
{
    Bytes bytes(ActionBonusRewards::kPacketSize, 0);
    Kiv::Base::writeU16(bytes.data(), 201);
    Kiv::Base::writeU64(bytes.data() + 2, player);
    // Kinds take bytes 10 to 13 and amounts 14 to 17. Each is cut to a single byte, so amounts
    // must stay at or below 255; those of the fixture are around 10 at most.
    for (uint32_t i = 0; i < 4; ++i) {
        bytes[10 + i] = uint8_t(record.mBonus.at(i).mCurrencyKind);
        bytes[14 + i] = uint8_t(record.mBonus.at(i).mAmount);
    }
    return bytes;
}

// Builds the start shared by the smaller frames: the id in bytes 0 and 1, the player in 2 to 9,
// zeros after that. The size must be at least 10, and callers fill in their own fields from byte
// 10.
Bytes playerBytes(uint16_t id, size_t size, uint64_t player)
{
    Bytes bytes(size, 0);
    Kiv::Base::writeU16(bytes.data(), id);
    Kiv::Base::writeU64(bytes.data() + 2, player);
    return bytes;
}

// The frames the remote player's connection received since the last call;
// those of the reward flow in hex, each compared with its expected bytes
// (matched by id), the others by name.
class Frames {
public:
    explicit Frames(RecordingConnection& link) : mrLink(link) {}

    // Expectations have to be added before the trace call that covers the step, since trace()
    // compares them and then drops them.
    void expect(const Bytes& bytes) { mExpected.push_back(bytes); }

    void trace(ScenarioTrace& trace)
    {
        const std::vector<SentPacket> packets = mrLink.packets();
        // mSeen counts the packets already printed. With 5 printed and 7 recorded, this call
        // handles indexes 5 and 6.
        for (size_t i = mSeen; i < packets.size(); ++i) {
            const Bytes& bytes = packets[i].bytes;
            // A frame too short to hold an id gets 0, which is not in the list below, so it is
            // printed by name only.
            const uint16_t id = bytes.size() >= 2 ? Kiv::Base::readU16(bytes.data()) : 0;
            const bool ours = id == 200 || id == 201 || id == 204 || id == 206 || id == 211 || id == 217;
            if (!ours) {
                trace.line("  -> remote: %s (%zu bytes)", packets[i].name.c_str(), bytes.size());
                continue;
            }
            trace.line("  -> remote: %s %s", packets[i].name.c_str(), Kiv::Testing::hexPacked(bytes).c_str());
            bool matched = false;
            // The first expectation with the same id is used up whether or not its bytes agree, so
            // frames of one id are compared in order. Order between different ids is not checked;
            // it shows only in the sequence of printed lines. The loop must stop after the erase,
            // which invalidates the iterator.
            for (auto it = mExpected.begin(); it != mExpected.end(); ++it) {
                if (it->size() >= 2 && Kiv::Base::readU16(it->data()) == id) {
                    matched = *it == bytes;
                    mExpected.erase(it);
                    break;
                }
            }
            // A listed frame with no expectation left also prints DIFFERS FROM, so steps that
            // expect nothing reveal an unwanted frame this way.
            trace.line("     %s its layout", matched ? "matches" : "DIFFERS FROM");
        }
        mSeen = packets.size();
        // Whatever is left was never sent. It is reported and then cleared so that it cannot match
        // a frame of a later step.
        for (const Bytes& left : mExpected)
            trace.line("  expected frame %u not sent", unsigned(Kiv::Base::readU16(left.data())));
        mExpected.clear();
    }

private:
    RecordingConnection& mrLink;
    size_t mSeen = 0;
    std::vector<Bytes> mExpected;
};

void traceWarnings(ScenarioTrace& trace, LogCapture& log)
{
    for (const LoggedMessage& message : log.messages())
        if (message.level == Kiv::Base::kLogWarning)
            trace.line("  warning: %s", message.text.substr(0, message.text.find_last_not_of('\n') + 1).c_str());
    // Clearing drops messages of every level, so each call reports only what was logged since the
    // one before.
    log.clear();
}

void traceInventory(ScenarioTrace& trace, const CPlayerInfo& info)
{
    std::string held;
    // Ids and counts are two parallel arrays; the length of the first is used to index both.
    for (uint32_t i = 0; i < info.mArtifactIds.count(); ++i) {
        char cell[24];
        std::snprintf(cell, sizeof cell, " %08x:%u", info.mArtifactIds[i], unsigned(info.mArtifactCounts[i]));
        held += cell;
    }
    trace.line("  artifact inventory:%s", held.empty() ? " none" : held.c_str());
}

void runSteps(ScenarioTrace& trace, RewardsWorld& w, RecordingConnection& link)
{
    // The steps are one chain, not separate cases. They share the manager's cache, the player's
    // statistics and a single sequence of random draws, so adding, removing or moving a step
    // changes the trace of those after it.
    Manager& manager = *w.manager;
    const uint64_t remoteId = Kiv::Gameplay::getWorldId(w.remote);
    Frames frames(link);
    // Captures from here on, but warnings are printed only where traceWarnings is called. The
    // first call follows the shop request, so warnings from the earlier room rolls appear there
    // too.
    LogCapture log(LogCapture::kAllLevels);
    // Both observers last until the function returns, which is before runRewards clears gpTrace.
    DrawTrace draws;
    AppliedActions applied;

    trace.line("gathering both players (remote first in the list)");
    // The remote player is put at index 0 and the host at 1, the reverse of the order in which
    // they are rolled, so the trace can tell list order from local-slot order.
    CActor* both[] = {w.remote, w.host};
    manager.setPlayers(both, 2);
    trace.line("  local slots: host %d, remote %d", manager.mPlayers[1].mLocalSlot, manager.mPlayers[0].mLocalSlot);
    trace.line("the remote player asks for the room's offer");
    manager.requestRewards(w.remote, Manager::kSourceRoom, 0);
    traceRecord(trace, "remote", manager.cachedOffer(w.remote));
    // Nothing is expected yet, because the host's player has not asked; an offer sent too early
    // would print as differing.
    frames.trace(trace);
    trace.line("the host's player asks: both are rolled, the lower local slot first");
    manager.requestRewards(w.host, Manager::kSourceRoom, 0);
    traceRecord(trace, "host", manager.cachedOffer(w.host));
    // Copied, because later requests replace the cached record and this one is still needed for
    // comparison. The pointer is not checked, so an offer must exist at this point.
    const RoomRewardsData roomOffer = *manager.cachedOffer(w.remote);
    traceRecord(trace, "remote", &roomOffer);
    // The expected bytes come from the cached record itself. They check how the offer is packed
    // and sent, not whether the roll was right; the draw lines are there for that.
    frames.expect(offerBytes(remoteId, roomOffer, 0));
    if (roomOffer.mBonus.mCount != 0)
        frames.expect(bonusBytes(remoteId, roomOffer));
    frames.trace(trace);

    trace.line("the remote player asks again: the cached offer, the same roll, its bonus again");
    manager.requestRewards(w.remote, Manager::kSourceRoom, 0);
    traceRecord(trace, "remote", manager.cachedOffer(w.remote));
    // Built from the earlier copy, not from the cache, so a fresh roll in answer to the repeated
    // request would show as a difference in the frame.
    frames.expect(offerBytes(remoteId, roomOffer, 0));
    if (roomOffer.mBonus.mCount != 0)
        frames.expect(bonusBytes(remoteId, roomOffer));
    frames.trace(trace);

    trace.line("the remote player asks for the shop's offer, then for the room's");
    manager.requestRewards(w.remote, Manager::kSourceShop, 0);
    traceWarnings(trace, log);
    const RoomRewardsData shopOffer = *manager.cachedOffer(w.remote);
    traceRecord(trace, "remote", &shopOffer);
    // Offer mode 1 marks the shop and 0 the room. No bonus frame is expected with a shop offer, so
    // one that arrived would be flagged.
    frames.expect(offerBytes(remoteId, shopOffer, 1));
    frames.trace(trace);
    manager.requestRewards(w.remote, Manager::kSourceRoom, 0);
    traceWarnings(trace, log);
    const RoomRewardsData reroll = *manager.cachedOffer(w.remote);
    traceRecord(trace, "remote", &reroll);
    // Proves that going from shop back to room made a new offer; serving the cached one would have
    // kept the id.
    trace.line("  new roll id: %s", reroll.mRollId > shopOffer.mRollId ? "yes" : "no");
    frames.expect(offerBytes(remoteId, reroll, 0));
    if (reroll.mBonus.mCount != 0)
        frames.expect(bonusBytes(remoteId, reroll));
    frames.trace(trace);

    trace.line("gathering the remote and the third player; the third player's actor is destroyed");
    CActor* pair[] = {w.remote, w.third};
    manager.setPlayers(pair, 2);
    // Destroyed after setPlayers, so that the gathering still lists a player whose actor is gone
    // when the remote player asks.
    Kiv::Gameplay::detachAndFree(w.third);
    w.third = nullptr;
    // Without this the request would find the room offer of the step before and be served from the
    // cache, and the gathering would not be put to the test.
    manager.forgetRewards(w.remote);
    manager.requestRewards(w.remote, Manager::kSourceRoom, 0);
    trace.line("  gathering %s", manager.mPlayerCount == 0 ? "completed" : "still waiting");
    const RoomRewardsData gathered = *manager.cachedOffer(w.remote);
    traceRecord(trace, "remote", &gathered);
    frames.expect(offerBytes(remoteId, gathered, 0));
    if (gathered.mBonus.mCount != 0)
        frames.expect(bonusBytes(remoteId, gathered));
    frames.trace(trace);

    trace.line("shimmering scarcity: two slots fewer, the rest dropped at random");
    // Switched on for one request and off again right after it, since the variable lives on the
    // level and would shrink the later offers too. The cache is emptied in between to force a new
    // roll.
    Kiv::Gameplay::ScriptVariables::applyToTable(&w.level->mVariables, 1, kRogueVar_HasActivated_Shimmering_Scarcity, 1);
    manager.forgetRewards(w.remote);
    manager.requestRewards(w.remote, Manager::kSourceRoom, 0);
    Kiv::Gameplay::ScriptVariables::applyToTable(&w.level->mVariables, 1, kRogueVar_HasActivated_Shimmering_Scarcity, 0);
    const RoomRewardsData scarce = *manager.cachedOffer(w.remote);
    traceRecord(trace, "remote", &scarce);
    frames.expect(offerBytes(remoteId, scarce, 0));
    if (scarce.mBonus.mCount != 0)
        frames.expect(bonusBytes(remoteId, scarce));
    frames.trace(trace);

    trace.line("free reroll of the upgrade choices with the notice: the notice first");
    // The action is executed directly, not queued, so its frames are already recorded when trace()
    // runs. Its second argument, 5, comes back as the mode byte of the expected offer.
    ActionRerollRewards(ActorRef(w.remote), 5, 1).execute(false);
    const RoomRewardsData upgrades = *manager.cachedOffer(w.remote);
    Bytes notice = playerBytes(206, ActionDoubleSelectSuccessful::kPacketSize, remoteId);
    // The notice's one value is 1 when the reroll left a first choice and 0 when that slot is
    // empty. The same buffer serves the next step, where only this byte changes.
    notice[10] = upgrades.mUpgradeChoices.at(0) != 0 ? 1 : 0;
    frames.expect(notice);
    frames.expect(offerBytes(remoteId, upgrades, 5));
    frames.trace(trace);
    trace.line("free reroll of the power choices with the notice: the offer first");
    ActionRerollRewards(ActorRef(w.remote), 2, 1).execute(false);
    const RoomRewardsData powers = *manager.cachedOffer(w.remote);
    traceRecord(trace, "remote", &powers);
    notice[10] = powers.mPowerChoices.at(0) != 0 ? 1 : 0;
    frames.expect(offerBytes(remoteId, powers, 2));
    frames.expect(notice);
    frames.trace(trace);
    trace.line("the host's player rerolls its power choices with the notice: the remote peer sees the notice");
    ActionRerollRewards(ActorRef(w.host), 2, 1).execute(false);
    // Only the notice is expected: the host's player is local, so its new offer should not travel
    // to the remote connection.
    Bytes hostNotice = playerBytes(206, ActionDoubleSelectSuccessful::kPacketSize, Kiv::Gameplay::getWorldId(w.host));
    hostNotice[10] = manager.cachedOffer(w.host)->mPowerChoices.at(0) != 0 ? 1 : 0;
    frames.expect(hostNotice);
    frames.trace(trace);
    trace.line("a lucky-die reroll without a die changes nothing");
    ActionRerollRewards(ActorRef(w.remote), 0, 0).execute(false);
    // Compared with the copy from the last successful reroll. The trace call after it expects no
    // frame, so any reward frame sent here would stand out.
    trace.line("  roll unchanged: %s", manager.cachedOffer(w.remote)->mRollId == powers.mRollId ? "yes" : "no");
    frames.trace(trace);

    trace.line("the remote player buys the permanent upgrade with 30 dark coins");
    // The level costs 20, so 30 is enough for one purchase and the statistics should then show 20
    // spent. The upgrade is named by its hash, passed as a signed number.
    w.remoteInfo->mLifetimeStats.setValue(StatAttribute::DarkCoins, 0, 30.0f);
    ActionClaimReward(ActorRef(w.remote), 8, 0, int32_t(hashFnv1a("Perma_Vigour"))).execute(false);
    trace.line("  level %u, dark coins spent %g", unsigned(RewardHelpers::permaUpgradeLevel(w.remote, hashFnv1a("Perma_Vigour"))),
               double(w.remoteInfo->mLifetimeStats.getValue(StatAttribute::SpentDarkCoins, 0)));
    Bytes purchased = playerBytes(211, ActionPermaUpgradePurchased::kPacketSize, remoteId);
    Kiv::Base::writeU32(purchased.data() + 10, hashFnv1a("Perma_Vigour"));
    frames.expect(purchased);
    frames.trace(trace);
    trace.line("with 100 dark coins, buying past the last level fails at the payment");
    // The balance is raised so that a shortage of coins cannot be the reason for the refusal.
    // Level and spent amount should read as before, and no purchase frame is expected.
    w.remoteInfo->mLifetimeStats.setValue(StatAttribute::DarkCoins, 0, 100.0f);
    ActionClaimReward(ActorRef(w.remote), 8, 0, int32_t(hashFnv1a("Perma_Vigour"))).execute(false);
    trace.line("  level %u, dark coins spent %g", unsigned(RewardHelpers::permaUpgradeLevel(w.remote, hashFnv1a("Perma_Vigour"))),
               double(w.remoteInfo->mLifetimeStats.getValue(StatAttribute::SpentDarkCoins, 0)));
    frames.trace(trace);

    trace.line("spending 2.75 coins for the remote player: recorded here, the server sends no request");
    // 2.75 has an exact binary form, so both totals print without rounding noise. The run and
    // lifetime totals are separate values, and both are read back.
    ActionSpendCoins(ActorRef(w.remote), 2.75f).execute(false);
    trace.line("  spent coins: run %g, lifetime %g", double(w.remoteInfo->mRunStats.getValue(StatAttribute::SpentCoins, 0)),
               double(w.remoteInfo->mLifetimeStats.getValue(StatAttribute::SpentCoins, 0)));
    frames.trace(trace);

    trace.line("the remote player's artifact inventory with a zero id and a zero count in the middle");
    ActionSetArtifactInventory inventory{ActorRef(w.remote)};
    const std::pair<uint32_t, uint8_t> entries[] = {{kArtifactB, 1}, {0, 2}, {kArtifactC, 0}, {kArtifactA, 3}};
    // Ids start at byte 10, four bytes each, and counts at 138, which leaves room for 32 ids in
    // the 128 bytes between. Entry 2 has its id at 18 and its count at 140; unused places stay
    // zero.
    Bytes inventoryBytes = playerBytes(217, ActionSetArtifactInventory::kPacketSize, remoteId);
    for (size_t i = 0; i < 4; ++i) {
        inventory.mValues32.add(entries[i].first);
        inventory.mValues8.add(entries[i].second);
        Kiv::Base::writeU32(inventoryBytes.data() + 10 + 4 * i, entries[i].first);
        inventoryBytes[138 + i] = entries[i].second;
    }
    // The expected frame keeps the zero id and the zero count where they were given, while the
    // inventory line shows what was stored on the player, so the two can be compared.
    inventory.execute(false);
    traceInventory(trace, *w.remoteInfo);
    frames.expect(inventoryBytes);
    frames.trace(trace);
    traceWarnings(trace, log);
    trace.line("the remote player's connection received %zu packets", link.count());
}

} // namespace

void runRewards(ScenarioTrace& trace)
{
    gpTrace = &trace;
    Kiv::Gameplay::setServer(true);
    // Being server and client at once makes this a host: it rolls the offers and also has a player
    // of its own.
    Kiv::Gameplay::setClient(true);
    {
        // The inner block destroys the connection and the world while the roles and gpTrace are
        // still set, so anything that reports during teardown has a trace to write to.
        RewardsWorld w;
        RecordingConnection link;
        link.recordFramesOf(trace, "rewards");
        trace.line("host world: the manager, the host's own player, a remote player and a third player");
        const bool built = w.build();
        // The records are loaded only into a world that was built; after a failed build both
        // values in the line below print as 0.
        const bool loaded = built && loadRecords();
        if (loaded) {
            // The result is not used. The call makes the manager the first object the trace is
            // asked to name, before the three players, and the replay asks in the same order.
            trace.nameOf(w.manager);
            trace.line("  players: host %s, remote %s, third %s", trace.nameOf(w.host).c_str(),
                       trace.nameOf(w.remote).c_str(), trace.nameOf(w.third).c_str());
            Kiv::Gameplay::setRemoteAuthority(false);
            Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(w.host, 0, 0);
            Kiv::Gameplay::changeWorldFlags(w.host, Kiv::Gameplay::kActorFlagLocalPlayer, true);
            Kiv::Gameplay::PeerInfo peer;
            // Ties the recording connection to the remote player's actor, so that frames meant for
            // that player end up in it.
            peer.mUuid = "remote-player";
            peer.mActor = Kiv::Gameplay::getWorldId(w.remote);
            Kiv::Gameplay::PeerInfoManager::addPeer(link.id(), peer);
            subscribeEvents();
            // Seeded after the world and records are in place and right before the steps, so that
            // draws made during setup cannot shift the recorded sequence.
            std::srand(kSeed);
            ShuffleEngine<PowerChoiceShuffle>::seedForTest(kShuffleSeed);
            ShuffleEngine<UpgradeChoiceShuffle>::seedForTest(kShuffleSeed + 1);
            // Has to come before the first request. If the call returns 7, the value becomes 8 and
            // an offer with roll id 8 prints as +0.
            gFirstRoll = Manager::nextRollId() + 1;
            runSteps(trace, w, link);
            // The bus, the peer list and the local players are global, so they are emptied before
            // the world and connection they refer to go out of scope.
            Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
            Kiv::Gameplay::PeerInfoManager::removePeer(link.id());
            Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        } else {
            trace.line("no world (built %d, records %d)", built, loaded);
        }
    }
    Kiv::Gameplay::setServer(false);
    Kiv::Gameplay::setClient(false);
    trace.line("end");
    gpTrace = nullptr;
}

void replayRewards(ScenarioTrace& trace, const std::string& frames)
{
    // Sets no seed and registers no draw or action observer: the client makes no rolls, and its
    // lines come from the events and inventory changes that the frames cause.
    gpTrace = &trace;
    Kiv::Gameplay::setServer(false);
    Kiv::Gameplay::setClient(true);
    {
        RewardsWorld w;
        trace.line("client world: the remote player is the local one");
        if (w.build()) {
            trace.nameOf(w.manager);
            trace.line("  players: host %s, remote %s, third %s", trace.nameOf(w.host).c_str(),
                       trace.nameOf(w.remote).c_str(), trace.nameOf(w.third).c_str());
            Kiv::Gameplay::setNetworkedSession(true);
            becomeReplayClient();
            // The packet types must be registered before the frames are fed, or the router has
            // nothing to match their ids with.
            registerGamePackets();
            // The actor that was remote on the host is the local player here, so offers addressed
            // to its world id count as this client's own.
            Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(w.remote, 0, 0);
            Kiv::Gameplay::changeWorldFlags(w.remote, Kiv::Gameplay::kActorFlagLocalPlayer, true);
            subscribeEvents();
            std::string lastInventory;
            RecordingConnection own;
            own.feed(trace, frames, [&] {
                // Actions queued by a received frame are applied first, so the inventory read
                // below already includes them.
                Kiv::Gameplay::ActionQueue::flush();
                std::string held;
                for (uint32_t i = 0; i < w.remoteInfo->mArtifactIds.count(); ++i)
                    held += std::to_string(w.remoteInfo->mArtifactIds[i]) + ":" +
                            std::to_string(w.remoteInfo->mArtifactCounts[i]) + " ";
                // The joined text serves only to detect a change; the line itself is printed by
                // traceInventory. It starts out empty, so an inventory that stays empty prints
                // nothing.
                if (held != lastInventory) {
                    lastInventory = held;
                    traceInventory(trace, *w.remoteInfo);
                }
            });
            // The third player left the host's world during the gathering;
            // a client hears of a departed player from the session, not
            // from these frames, and lets its actor go too.
            Kiv::Gameplay::detachAndFree(w.third);
            w.third = nullptr;
            // Read after all frames are in. The host recorded its coin spending without sending a
            // request, so these totals show what the client side knows of it.
            trace.line("spent coins: run %g, lifetime %g",
                       double(w.remoteInfo->mRunStats.getValue(StatAttribute::SpentCoins, 0)),
                       double(w.remoteInfo->mLifetimeStats.getValue(StatAttribute::SpentCoins, 0)));
            Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
            Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        }
    }
    // Stands outside the block, so the packet types are also unregistered when the build failed
    // and none were added.
    Kiv::Gameplay::PacketRouter::instance().unregisterAll();
    Kiv::Gameplay::setNetworkedSession(false);
    Kiv::Gameplay::setClient(false);
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
