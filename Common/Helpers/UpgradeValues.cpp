/*
 * Looks up design records by pool and key and turns them into the numbers of hero powers and
 * permanent upgrades. DesignRows finds a record, checks its type and reads fields from it;
 * UpgradeValues builds on that in two ways, picking a row entry by upgrade level or raising a base
 * value by a bonus per buff stack. Nothing is cached here: a query goes back to the definition
 * pools and to the actor's buff set, or, for level queries without an actor, to the saved game
 * record. The EvalContext overloads run the same arithmetic for the context's bearer and pack the
 * result into a ValueWord.
 */
#include "Common/Helpers/UpgradeValues.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"

#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Behaviors/Upgrades/RewardBoosts.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Kiv::Solvane {

namespace DesignRows {

namespace {

// The type is cleared first, so a caller without definition pools gets a null type along with the
// null data and never an unset pointer.
const void* findRecord(int32_t pool, uint32_t key, const Kiv::RTTI::TypeInfo** type)
{
    *type = nullptr;
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    return pools ? pools->find(pool, key, type) : nullptr;
}

// Tells the two failures apart in the log: a missing key returns an empty record at once, while a
// record of another type is logged as a mismatch and comes back invalid. Callers may therefore
// test isValid() alone.
DesignRecord typedRecord(int32_t pool, uint32_t key, const Kiv::RTTI::StructType& expected, const char* typeName)
{
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = findRecord(pool, key, &type);
    if (!data) {
        KIV_LOG(Kiv::Base::kLogError, "Design data: no %s 0x%08x in pool %d", typeName, key, pool);
        return {};
    }
    const DesignRecord record = DesignRecord::ofType(data, type, expected.value);
    if (!record.isValid())
        KIV_LOG(Kiv::Base::kLogError, "Design data: 0x%08x in pool %d is not a %s", key, pool, typeName);
    return record;
}

} // namespace

DesignRecord powerStats(int32_t pool, uint32_t key)
{
    return typedRecord(pool, key, DesignTypes::gPowerStats, "PowerStats row");
}

// Pool 0 only; a missing row is logged by the lookup.
float powerWord(uint32_t key, uint32_t index) { return entry(powerStats(0, key), index); }

// The row mixes two encodings: entries below kFirstIntEntry are floats, those from it up to
// kEntryCount are 32-bit integers. An index past the end gives 0 without touching the row.
float entry(const DesignRecord& row, uint32_t index)
{
    if (index >= PowerStatsLayout::kEntryCount)
        return 0.0f;
    // Converted by value, not reinterpreted: a stored integer 3 comes back as 3.0. Integers beyond
    // 2^24 may be rounded by the float.
    if (index >= PowerStatsLayout::kFirstIntEntry)
        return float(row.readI32(PowerStatsLayout::entryOffset(index)));
    return row.readF32(PowerStatsLayout::entryOffset(index));
}

// The integer counterpart of entry(): integer entries come back exact, float entries lose their
// fraction toward zero, so 2.9 gives 2 and -2.9 gives -2.
int32_t intEntry(const DesignRecord& row, uint32_t index)
{
    if (index >= PowerStatsLayout::kEntryCount)
        return 0;
    if (index >= PowerStatsLayout::kFirstIntEntry)
        return row.readI32(PowerStatsLayout::entryOffset(index));
    return truncToInt(row.readF32(PowerStatsLayout::entryOffset(index)));
}

DesignRecord permaUpgrade(int32_t pool, uint32_t key)
{
    return typedRecord(pool, key, DesignTypes::gPermaUpgrade, "PermaUpgrade");
}

// Works on whatever struct type the record is bound to, as long as its first field is a list of
// string entries at offset 0. All failures give an empty vector and, unlike the typed lookups, log
// nothing. The pointers come straight from readText, so they are not copies owned by the vector.
std::vector<const char*> listedNames(int32_t pool, uint32_t key)
{
    std::vector<const char*> names;
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(pool, key, &type) : nullptr;
    // The entry count must be tested before fields()[0] is read below; a struct without fields has
    // no first one.
    if (!data || !type || type->kind() != Kiv::RTTI::kTypeStruct || type->entryCount() == 0)
        return names;
    const Kiv::RTTI::TypeField& first = type->fields()[0];
    // The loop below reads the list at offset 0 and steps by the string entry's size, so both the
    // offset and the exact list type have to match.
    if (first.offset != 0 || first.type != &Kiv::RTTI::Engine::gStringEntry.list)
        return names;
    const DesignRecord list(data, type->size());
    const uint32_t entrySize = Kiv::RTTI::Engine::gStringEntry.value.size();
    // The list ends where listAt gives null. Entries without text are skipped, so a position in
    // the result need not be the entry's index in the list.
    for (uint32_t i = 0; const void* element = list.listAt(0, i); ++i)
        if (const char* name = DesignRecord(element, entrySize).readText(0))
            names.push_back(name);
    return names;
}

// For records whose type the caller does not know: only a missing key is an error, and no type
// check is made.
DesignRecord anyRecord(int32_t pool, uint32_t key)
{
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = findRecord(pool, key, &type);
    if (!data) {
        KIV_LOG(Kiv::Base::kLogError, "Design data: no record 0x%08x in pool %d", key, pool);
        return {};
    }
    // Sized by its bound type, so that reads beyond that type give 0.
    return DesignRecord(data, type ? type->size() : 0);
}

// Narrows a PermaUpgrade to its tuning numbers; other types are returned whole. Offsets into a
// narrowed record count from kBonus, so the bonus itself is then at offset 0.
DesignRecord tuningValues(const void* data, const Kiv::RTTI::TypeInfo* type)
{
    if (!data || !type)
        return {};
    const DesignRecord record(data, type->size());
    // The window runs from kBonus through the four bytes of kValue4, hence the + 4 before the
    // start is subtracted.
    if (type == &DesignTypes::gPermaUpgrade.value)
        return record.embedded(PermaUpgradeLayout::kBonus, PermaUpgradeLayout::kValue4 + 4 - PermaUpgradeLayout::kBonus);
    return record;
}

// 0 stands for "no text"; upgradePercentOf relies on that to skip the stack lookup.
uint32_t textHash(const DesignRecord& record, uint32_t offset)
{
    const char* text = record.readText(offset);
    return text ? Kiv::Base::hashFnv1a(text) : 0;
}

// Converting a NaN or an out-of-range float to an integer is undefined in C++, so these cases are
// settled before the cast: NaN gives 0, the rest saturate.
int32_t truncToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // The bound is 2^31 because a float cannot hold 2147483647 exactly; the test must be >=, as
    // 2^31 itself no longer fits.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

} // namespace DesignRows

namespace UpgradeValues {

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::EvalContext;
using Kiv::Gameplay::ValueWord;
namespace Rows = DesignRows;

// The pool for queries that take no pool argument, the EvalContext overloads among them.
constexpr int32_t kBuffPool = 0;

// Rows and upgrades of the named queries.
constexpr uint32_t kYuskavarin1Row = 0x3f442994u;
constexpr uint32_t kYuskavarin2Row = 0x1941af2bu;
constexpr uint32_t kZevrakin1Row = 0xb7a79d5au;
constexpr uint32_t kZevrakin2Row = 0x19aef365u;
constexpr uint32_t kPraxton1Row = 0x7a1c8709u;
constexpr uint32_t kPraxton2Row = 0xd814cc3eu;
constexpr uint32_t kJexamunde1Row = 0x38425b1eu;
constexpr uint32_t kJexamunde2Row = 0x5a494c69u;
constexpr uint32_t kUlveyDorsk1Row = 0xae919f24u;
constexpr uint32_t kUlveyDorsk2Row = 0xc88f897bu;
constexpr uint32_t kKettlejaw1Row = 0xf536ed95u;
constexpr uint32_t kKettlejaw2Row = 0x532f32cau;
constexpr uint32_t kSavorTheFlavorRowA = 0x12b36b9fu;
constexpr uint32_t kSavorTheFlavorRowB = 0xe3a2211au;
constexpr uint32_t kSavorTheFlavorUpgrade = 0x5e42f7a5u;
constexpr uint32_t kPercentUpgrade = 0xd42e0e38u;
constexpr uint32_t kPercentRow = 0x6dbead28u;
constexpr uint32_t kPantheonsRow = 0xd34b5517u;
constexpr uint32_t kPantheonsAlternateRow = 0xf2c2a2b2u;
constexpr uint32_t kPantheonsUpgrade = 0x7e41ce43u;
constexpr uint32_t kHealthRow = 0x51233d91u;
constexpr uint32_t kHealthUpgrade = 0xe61f75ecu;
constexpr uint32_t kShelfLifeRow = 0xa21f95e6u;
// In neither key table below; carryCapacityRecordKey() hands it out on its own.
constexpr uint32_t kCarryCapacityRecord = 0xb1f27a60u;

// Symbols of the bought upgrades, whose stack count is the upgrade level. They differ from the
// "Buff_BroPower_" symbols of the powers themselves, which partnerPowerRowKey maps to rows.
constexpr uint32_t kYuskavarin1 = hashFnv1a("Buff_PermaUpgrade_BroPower_Yuskavarin_001");
constexpr uint32_t kYuskavarin2 = hashFnv1a("Buff_PermaUpgrade_BroPower_Yuskavarin_002");
constexpr uint32_t kZevrakin1 = hashFnv1a("Buff_PermaUpgrade_BroPower_Zevrakin_001");
constexpr uint32_t kZevrakin2 = hashFnv1a("Buff_PermaUpgrade_BroPower_Zevrakin_002");
constexpr uint32_t kPraxton1 = hashFnv1a("Buff_PermaUpgrade_BroPower_Praxton_001");
constexpr uint32_t kPraxton2 = hashFnv1a("Buff_PermaUpgrade_BroPower_Praxton_002");
constexpr uint32_t kJexamunde1 = hashFnv1a("Buff_PermaUpgrade_BroPower_Jexamunde_001");
constexpr uint32_t kJexamunde2 = hashFnv1a("Buff_PermaUpgrade_BroPower_Jexamunde_002");
constexpr uint32_t kUlveyDorsk1 = hashFnv1a("Buff_PermaUpgrade_BroPower_UlveyDorsk_001");
constexpr uint32_t kUlveyDorsk2 = hashFnv1a("Buff_PermaUpgrade_BroPower_UlveyDorsk_002");
// Kettlejaw's powers follow their bought upgrades like every other hero's
// (the power itself always carries the one stack its lifetime buff gives).
constexpr uint32_t kKettlejaw1 = hashFnv1a("Buff_PermaUpgrade_BroPower_Kettlejaw_001");
constexpr uint32_t kKettlejaw2 = hashFnv1a("Buff_PermaUpgrade_BroPower_Kettlejaw_002");
constexpr uint32_t kUtility = hashFnv1a("Buff_Shimmering_Activated_Utility");
constexpr uint32_t kSavorTheFlavor = hashFnv1a("Buff_PermaUpgrade_Combat_002_SavorTheFlavor");
constexpr uint32_t kPantheonsBlessing = hashFnv1a("Buff_PermaUpgrade_Fortune_006_PantheonsBlessing");
constexpr uint32_t kHealth = hashFnv1a("Buff_PermaUpgrade_Combat_001_Health");

// Plain carry capacity, before any upgrade.
constexpr int32_t kBaseCarry = 4;

// Stringizes the constant's identifier, so renaming a constant also changes the name its table
// entry carries.
#define KEYED(key) DesignRows::NamedKey{#key, key}
constexpr DesignRows::NamedKey kTuningRows[] = {
    KEYED(kYuskavarin1Row), KEYED(kYuskavarin2Row),     KEYED(kZevrakin1Row),        KEYED(kZevrakin2Row),
    KEYED(kPraxton1Row),    KEYED(kPraxton2Row),        KEYED(kJexamunde1Row),       KEYED(kJexamunde2Row),
    KEYED(kUlveyDorsk1Row), KEYED(kUlveyDorsk2Row),     KEYED(kKettlejaw1Row),       KEYED(kKettlejaw2Row),
    KEYED(kSavorTheFlavorRowA), KEYED(kSavorTheFlavorRowB), KEYED(kPercentRow),      KEYED(kPantheonsRow),
    KEYED(kPantheonsAlternateRow), KEYED(kHealthRow),   KEYED(kShelfLifeRow),
};
// Kept apart from the tuning rows because these keys are looked up as PermaUpgrade records, not as
// PowerStats rows.
constexpr DesignRows::NamedKey kUpgradeRecords[] = {
    KEYED(kSavorTheFlavorUpgrade), KEYED(kPercentUpgrade), KEYED(kPantheonsUpgrade), KEYED(kHealthUpgrade),
};
#undef KEYED

// Mostly a fraction per stack, as raised() expects: 0.25 adds a quarter of the base for each
// stack. The kPercentUpgrade record counts in whole percent instead; see upgradePercentOf.
float bonusOf(const DesignRecord& upgrade) { return upgrade.readF32(PermaUpgradeLayout::kBonus); }

// v x (1 + b x s).
float raised(float value, float bonus, float stacks) { return std::fmaf(bonus * stacks, value, value); }

// Adds in 64 bits, so two 32-bit operands cannot overflow before the clamp: 2147483647 + 4 stays
// 2147483647.
int32_t clampedSum(int64_t a, int64_t b)
{
    const int64_t sum = a + b;
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

ValueWord floatWord(float value) { return ValueWord::ofFloat(value); }

// Base is the row's entry 16, raised by the upgrade's bonus per stack and then truncated. With a
// base of 10, a bonus of 0.25 and 3 stacks: 10 + 7.5 = 17.5, which gives 17. Stacks come from the
// actor alone; without one the truncated base remains.
int32_t savorTheFlavor(CActor* actor, uint32_t rowKey)
{
    const float value = Rows::entry(Rows::powerStats(kBuffPool, rowKey), 16);
    const float bonus = bonusOf(Rows::permaUpgrade(kBuffPool, kSavorTheFlavorUpgrade));
    return Rows::truncToInt(raised(value, bonus, float(stacksOf(actor, kSavorTheFlavor))));
}

} // namespace

// Takes the symbol of the power buff, not of its upgrade. An unknown power gives 0, which callers
// have to treat as "no row".
uint32_t partnerPowerRowKey(uint32_t power)
{
    struct PowerRow {
        uint32_t mPower;
        uint32_t mRow;
    };
    static constexpr PowerRow kRows[] = {
        {hashFnv1a("Buff_BroPower_Yuskavarin_001"), kYuskavarin1Row},
        {hashFnv1a("Buff_BroPower_Yuskavarin_002"), kYuskavarin2Row},
        {hashFnv1a("Buff_BroPower_Zevrakin_001"), kZevrakin1Row},
        {hashFnv1a("Buff_BroPower_Zevrakin_002"), kZevrakin2Row},
        {hashFnv1a("Buff_BroPower_Praxton_001"), kPraxton1Row},
        {hashFnv1a("Buff_BroPower_Praxton_002"), kPraxton2Row},
        {hashFnv1a("Buff_BroPower_Jexamunde_001"), kJexamunde1Row},
        {hashFnv1a("Buff_BroPower_Jexamunde_002"), kJexamunde2Row},
        {hashFnv1a("Buff_BroPower_UlveyDorsk_001"), kUlveyDorsk1Row},
        {hashFnv1a("Buff_BroPower_UlveyDorsk_002"), kUlveyDorsk2Row},
        {hashFnv1a("Buff_BroPower_Kettlejaw_001"), kKettlejaw1Row},
        {hashFnv1a("Buff_BroPower_Kettlejaw_002"), kKettlejaw2Row},
    };
    for (const PowerRow& row : kRows)
        if (row.mPower == power)
            return row.mRow;
    return 0;
}

// A null actor and an actor without a buff set both count as 0 stacks.
int32_t stacksOf(CActor* actor, uint32_t buff)
{
    const auto* set = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(actor) : nullptr;
    return set ? int32_t(set->getStacks(buff)) : 0;
}

// The actor's live stacks win whenever there is an actor, even if they are 0. Only a null actor
// falls back to the levels in the saved record, where an upgrade that is not listed has level 0.
int32_t upgradeLevel(CActor* actor, uint32_t buff)
{
    if (actor)
        return stacksOf(actor, buff);
    for (const UpgradeRecord& upgrade : GameStateRecord::instance()->mLifetime.mUpgrades)
        if (upgrade.mBuffSymbol == buff)
            return upgrade.mLevel;
    return 0;
}

// Levels count from 1 while the list counts from 0: the cost of level 3 is in element 2. The test
// for level >= 1 must come before the cast, since level 0 would otherwise wrap to a huge index. -1
// means there is no such level, which keeps it apart from a cost of 0.
int32_t getLevelCost(const DesignRecord& definition, int32_t level, uint32_t levels)
{
    const void* entry = level >= 1 ? definition.listAt(levels, uint32_t(level - 1)) : nullptr;
    return entry ? DesignRecord(entry, PermanentUpgradeLevelLayout::kSize).readI32(PurchaseLayout::kLevelCost) : -1;
}

// Here the level is the list index itself, so level 2 reads element 2, the one getLevelCost reads
// for level 3. Without an element the outputs stay untouched; with one they are written even when
// the result is false because the entry carries kNoGateCurrency.
bool getLevelGate(const DesignRecord& definition, int32_t level, uint32_t& currency, uint32_t& amount,
                  uint32_t levels)
{
    const void* entry = level >= 0 ? definition.listAt(levels, uint32_t(level)) : nullptr;
    if (!entry)
        return false;
    const DesignRecord record(entry, PermanentUpgradeLevelLayout::kSize);
    currency = record.readU32(PermanentUpgradeLevelLayout::kCurrency);
    amount = record.readU32(PermanentUpgradeLevelLayout::kAmount);
    return currency != kNoGateCurrency;
}

// Maps a level to its place in a group of four entries. Anything outside 1 to 3 gives 0, so level
// 4 reads the group's first entry, not its last.
uint32_t levelIndex(int32_t level) { return level >= 1 && level <= 3 ? uint32_t(level) : 0; }

// The total bonus alone, without a base. The buff to count is named by the record itself, and a
// negative count is taken as 0. A null actor gives 0 here, as the saved levels are not consulted.
float bonusTimesStacks(const DesignRecord& upgrade, CActor* actor)
{
    if (!upgrade.isValid())
        return 0.0f;
    const uint32_t buff = Rows::textHash(upgrade, PermaUpgradeLayout::kBuffName);
    const int32_t count = stacksOf(actor, buff);
    return bonusOf(upgrade) * static_cast<float>(count > 0 ? count : 0);
}

// firstEntry is the start of a group of four: with 16, level 0 reads entry 16 and level 2 reads
// entry 18. A null actor is allowed and reads the saved level.
float valueByLevel(CActor* actor, int32_t pool, uint32_t rowKey, uint32_t levelBuff, uint32_t firstEntry)
{
    const DesignRecord row = Rows::powerStats(pool, rowKey);
    return Rows::entry(row, firstEntry + levelIndex(upgradeLevel(actor, levelBuff)));
}

// The group number in these names times four is the first entry passed on: group 4 starts at 16,
// group 2 at 8.
float yuskavarin1Group4(CActor* actor, int32_t pool) { return valueByLevel(actor, pool, kYuskavarin1Row, kYuskavarin1, 16); }
float yuskavarin1Group2(CActor* actor, int32_t pool) { return valueByLevel(actor, pool, kYuskavarin1Row, kYuskavarin1, 8); }
float yuskavarin2Group0(CActor* actor, int32_t pool) { return valueByLevel(actor, pool, kYuskavarin2Row, kYuskavarin2, 0); }
float zevrakin1Group2(CActor* actor, int32_t pool) { return valueByLevel(actor, pool, kZevrakin1Row, kZevrakin1, 8); }
float zevrakin2Group4(CActor* actor, int32_t pool) { return valueByLevel(actor, pool, kZevrakin2Row, kZevrakin2, 16); }
float praxton1Group0(CActor* actor, int32_t pool) { return valueByLevel(actor, pool, kPraxton1Row, kPraxton1, 0); }
float praxton2Group0(CActor* actor, int32_t pool) { return valueByLevel(actor, pool, kPraxton2Row, kPraxton2, 0); }
float praxton2Group2(CActor* actor, int32_t pool) { return valueByLevel(actor, pool, kPraxton2Row, kPraxton2, 8); }
float ulveyDorsk1Group3(CActor* actor, int32_t pool) { return valueByLevel(actor, pool, kUlveyDorsk1Row, kUlveyDorsk1, 12); }
float ulveyDorsk2Group4(CActor* actor, int32_t pool) { return valueByLevel(actor, pool, kUlveyDorsk2Row, kUlveyDorsk2, 16); }
float kettlejaw1Group4(CActor* actor, int32_t pool) { return valueByLevel(actor, pool, kKettlejaw1Row, kKettlejaw1, 16); }
float kettlejaw2Group3(CActor* actor, int32_t pool) { return valueByLevel(actor, pool, kKettlejaw2Row, kKettlejaw2, 12); }

// Halved while the actor has the utility buff: 8 becomes 4. That buff is looked for on a live
// actor only, so a value read from saved levels is never halved.
float jexamunde2Group4(CActor* actor, int32_t pool)
{
    const float value = valueByLevel(actor, pool, kJexamunde2Row, kJexamunde2, 16);
    return actor && Kiv::Gameplay::hasBuffStacks(actor, kUtility, 1) ? value * 0.5f : value;
}

// These overloads differ from the ones above only in their source: the context's bearer and
// kBuffPool. With a null bearer they would read the saved levels.
ValueWord yuskavarin1Group4(EvalContext& context) { return floatWord(yuskavarin1Group4(context.getBearer(), kBuffPool)); }
ValueWord yuskavarin1Group2(EvalContext& context) { return floatWord(yuskavarin1Group2(context.getBearer(), kBuffPool)); }
ValueWord yuskavarin2Group0(EvalContext& context) { return floatWord(yuskavarin2Group0(context.getBearer(), kBuffPool)); }
ValueWord zevrakin1Group2(EvalContext& context) { return floatWord(zevrakin1Group2(context.getBearer(), kBuffPool)); }
ValueWord zevrakin2Group4(EvalContext& context) { return floatWord(zevrakin2Group4(context.getBearer(), kBuffPool)); }
ValueWord praxton1Group0(EvalContext& context) { return floatWord(praxton1Group0(context.getBearer(), kBuffPool)); }
ValueWord praxton2Group0(EvalContext& context) { return floatWord(praxton2Group0(context.getBearer(), kBuffPool)); }
ValueWord praxton2Group2(EvalContext& context) { return floatWord(praxton2Group2(context.getBearer(), kBuffPool)); }
ValueWord jexamunde2Group4(EvalContext& context) { return floatWord(jexamunde2Group4(context.getBearer(), kBuffPool)); }
ValueWord ulveyDorsk1Group3(EvalContext& context) { return floatWord(ulveyDorsk1Group3(context.getBearer(), kBuffPool)); }

int32_t savorTheFlavorA(CActor* actor) { return savorTheFlavor(actor, kSavorTheFlavorRowA); }
int32_t savorTheFlavorB(CActor* actor) { return savorTheFlavor(actor, kSavorTheFlavorRowB); }

// Here the record's bonus is in percent, and the total is cut to a whole percent before it is
// applied. With a bonus of 12.5 and 3 stacks, 37.5 becomes 37, so a base of 200 gives 274 rather
// than 275. A record without a buff name adds nothing.
int32_t upgradePercentOf(CActor* actor, int32_t base)
{
    const DesignRecord upgrade = Rows::permaUpgrade(kBuffPool, kPercentUpgrade);
    const uint32_t buff = Rows::textHash(upgrade, PermaUpgradeLayout::kBuffName);
    const float stacks = buff ? float(stacksOf(actor, buff)) : 0.0f;
    const int32_t percent = Rows::truncToInt(bonusOf(upgrade) * stacks);
    // 0.01f takes the place of the stack count in raised() and turns the percent into a fraction.
    return Rows::truncToInt(raised(float(base), float(percent), 0.01f));
}

int32_t upgradePercentOfE17(CActor* actor)
{
    return upgradePercentOf(actor, Rows::intEntry(Rows::powerStats(kBuffPool, kPercentRow), 17));
}

int32_t upgradePercentOfE18(CActor* actor)
{
    return upgradePercentOf(actor, Rows::intEntry(Rows::powerStats(kBuffPool, kPercentRow), 18));
}

// choice picks the base and is not an upgrade level: 1 to 3 read entries 17 to 19, anything else
// entry 16. The stacks then raise it, whichever row was chosen: a base of 100, a bonus of 0.25 and
// 3 stacks give 175.
int32_t pantheonsBlessing(CActor* actor, int32_t choice, bool alternate)
{
    const DesignRecord row = Rows::powerStats(kBuffPool, alternate ? kPantheonsAlternateRow : kPantheonsRow);
    const float base = float(Rows::intEntry(row, 16 + levelIndex(choice)));
    const float bonus = bonusOf(Rows::permaUpgrade(kBuffPool, kPantheonsUpgrade));
    return Rows::truncToInt(raised(base, bonus, float(stacksOf(actor, kPantheonsBlessing))));
}

// Left untruncated, and returned together with the base before the upgrade.
ValueAndBase healthUpgrade(CActor* actor)
{
    const float base = Rows::entry(Rows::powerStats(kBuffPool, kHealthRow), 16);
    const float bonus = bonusOf(Rows::permaUpgrade(kBuffPool, kHealthUpgrade));
    return {raised(base, bonus, float(stacksOf(actor, kHealth))), base};
}

// Two separate levels meet here: the base follows the level of kJexamunde1, the bonus that of
// kSavorTheFlavor. Both use upgradeLevel, so unlike savorTheFlavorA and B this also works from the
// saved record. The returned bonus is already multiplied by the level: base 40, bonus 0.25 and
// level 2 give 60, 0.5 and 2.
SavorTheFlavor jexamundeSavorTheFlavor(CActor* actor, int32_t pool)
{
    const int32_t level = upgradeLevel(actor, kSavorTheFlavor);
    const float bonus = bonusOf(Rows::permaUpgrade(pool, kSavorTheFlavorUpgrade)) * float(level);
    const float base = valueByLevel(actor, pool, kJexamunde1Row, kJexamunde1, 16);
    return {std::fmaf(bonus, base, base), bonus, float(level)};
}

// Both spans view constant arrays of static lifetime, so callers may keep them.
std::span<const DesignRows::NamedKey> tuningRowKeys() { return kTuningRows; }
std::span<const DesignRows::NamedKey> upgradeRecordKeys() { return kUpgradeRecords; }
uint32_t carryCapacityRecordKey() { return kCarryCapacityRecord; }

// Three bonus rooms give 7.
int32_t carryCapacity(CActor* actor)
{
    // The boosts' own bonus rooms, shown above the plain four.
    return clampedSum(RewardBoosts::bonusRooms(actor), kBaseCarry);
}

// Already truncated to whole numbers but packed as floats, unlike the percent queries below, which
// pack integers. A reader of the word has to use the matching type.
ValueWord savorTheFlavorA(EvalContext& context) { return floatWord(float(savorTheFlavorA(context.getBearer()))); }
ValueWord savorTheFlavorB(EvalContext& context) { return floatWord(float(savorTheFlavorB(context.getBearer()))); }
ValueWord upgradePercentOfE17(EvalContext& context) { return ValueWord::ofInt(upgradePercentOfE17(context.getBearer())); }
ValueWord upgradePercentOfE18(EvalContext& context) { return ValueWord::ofInt(upgradePercentOfE18(context.getBearer())); }

ValueWord healthUpgrade(EvalContext& context)
{
    const ValueAndBase health = healthUpgrade(context.getBearer());
    ValueWord word = floatWord(health.mValue);
    // The second word carries the base as raw float bits; it has to be read back as a float, not
    // as an integer.
    word.mSecond = floatWord(health.mBase).mBits;
    return word;
}

// The second word is the bonus times the level, not the base as in healthUpgrade; the level itself
// is not passed on.
ValueWord jexamundeSavorTheFlavor(EvalContext& context)
{
    const SavorTheFlavor savor = jexamundeSavorTheFlavor(context.getBearer(), kBuffPool);
    ValueWord word = floatWord(savor.mValue);
    word.mSecond = floatWord(savor.mBonus).mBits;
    return word;
}

// Only the actor comes from the context; choice and alternate have to be supplied by the caller.
ValueWord pantheonsBlessingOfBearer(EvalContext& context, int32_t choice, bool alternate)
{
    return ValueWord::ofInt(pantheonsBlessing(context.getBearer(), choice, alternate));
}

} // namespace UpgradeValues

} // namespace Kiv::Solvane
