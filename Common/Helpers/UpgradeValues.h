#pragma once
// The numbers of permanent upgrades and hero powers by level, for the
// descriptions of the upgrade, power and artifact screens and for the value
// callbacks of buff definitions.
//
// Tuning rows are "PowerStats" records found in a definition pool by key:
// entries 0-19 floats, 20-27 ints, four consecutive float entries hold one
// value for each level 0 to 3. The level of an upgrade buff is its stack
// count on the given actor, or, without an actor, the level saved for it in
// the running game's upgrade list. Levels 1 to 3 pick their entry of a
// group; any other level picks the group's first.
//
// A row, upgrade or record missing from the pool reads as all 0 (a bonus of
// 0, no buff name) with one Error line per missing key; an actor without a
// CBuffSet carries no buffs. Single precision throughout; the factor
// (1 + b x s) on a value v is fmaf(b x s, v, v). Frame thread only.
//
// Description forms take (actor or null, pool index). Buff-context forms
// take the evaluation context of a buff, act on its bearer, read pool 0 and
// answer a value word (a float unless said otherwise), so that buff
// definitions bind them as typed-value callbacks.
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Kiv::RTTI {
struct TypeInfo;
}

namespace Kiv::Gameplay {
class CActor;
class EvalContext;
}

namespace Kiv::Solvane {

// Design records read in place by their key, with a check of the type bound
// to the key. Shared by the value queries.
namespace DesignRows {

// The "PowerStats" row of the key; empty (every entry 0) with an Error line
// when the pool lacks it or binds it to another type.
DesignRecord powerStats(int32_t pool, uint32_t key);
// Entry 0-19 as a float and 20-27 as an int (floats truncated, ints
// converted by the other form); 0 for an empty row or another entry.
float entry(const DesignRecord& row, uint32_t index);
int32_t intEntry(const DesignRecord& row, uint32_t index);
// Entry `index` of the "PowerStats" row of the key in pool 0.
float powerWord(uint32_t key, uint32_t index);
// The "PermaUpgrade" record of the key; empty with an Error line.
DesignRecord permaUpgrade(int32_t pool, uint32_t key);
// The record of the key whatever its type, sized by the type it is bound
// to; empty with an Error line when missing.
DesignRecord anyRecord(int32_t pool, uint32_t key);
// The values of a tuning record, value i at 4i: of a permanent upgrade its
// four values from its bonus on (its texts and level lists come first), of
// any other record its own bytes, sized by the bound type. Empty for null.
DesignRecord tuningValues(const void* data, const Kiv::RTTI::TypeInfo* type);
// The FNV-1a hash of a record's text field; 0 when the text is missing.
uint32_t textHash(const DesignRecord& record, uint32_t offset);
// The names of a design list (a record whose first field is a list of text
// entries), in order; empty when the list is missing or of another shape.
std::vector<const char*> listedNames(int32_t pool, uint32_t key);

// Toward zero, clamped to the int range; NaN gives 0.
int32_t truncToInt(float value);

// A record key the queries read, by the name the code gives it.
struct NamedKey {
    const char* mpName;
    uint32_t mKey;
};

} // namespace DesignRows

namespace UpgradeValues {

// Level of the buff for the actor: its stack count (0 without the buff or a
// CBuffSet); without an actor, the level of the first saved upgrade of that
// buff (0 when none).
int32_t upgradeLevel(Kiv::Gameplay::CActor* actor, uint32_t buff);
// Stack count of the buff on the actor; 0 without an actor.
int32_t stacksOf(Kiv::Gameplay::CActor* actor, uint32_t buff);

// The gate currency of a level record that demands nothing more.
inline constexpr uint32_t kNoGateCurrency = 21;

// The level records of a permanent upgrade (the list at `levels`, by
// default the PermaUpgrade record's own; artifacts name theirs): the cost of
// the 1-based level n, -1 for n below 1 or past the last record.
int32_t getLevelCost(const DesignRecord& definition, int32_t level,
                     uint32_t levels = PurchaseLayout::kPermaUpgradeLevels);
// The gate the next level after `level` demands: false, with the outputs
// untouched, when `level` is not below the number of records; otherwise
// the currency (a player stat kind) and amount of record level + 1
// (1-based), and whether that currency is not 21 (no gate).
bool getLevelGate(const DesignRecord& definition, int32_t level, uint32_t& currency, uint32_t& amount,
                  uint32_t levels = PurchaseLayout::kPermaUpgradeLevels);
// 1, 2 or 3 for those levels, 0 for any other.
uint32_t levelIndex(int32_t level);
// The upgrade record's bonus times the actor's stacks of the buff it names
// (a negative count reads as 0); 0 for an empty record.
float bonusTimesStacks(const DesignRecord& upgrade, Kiv::Gameplay::CActor* actor);

// Entry (firstEntry + level index) of the row, as a float.
float valueByLevel(Kiv::Gameplay::CActor* actor, int32_t pool, uint32_t rowKey, uint32_t levelBuff,
                   uint32_t firstEntry);

// The named instances, in description and buff-context forms (the last
// three have no buff-context form).
float yuskavarin1Group4(Kiv::Gameplay::CActor* actor, int32_t pool);
float yuskavarin1Group2(Kiv::Gameplay::CActor* actor, int32_t pool);
float yuskavarin2Group0(Kiv::Gameplay::CActor* actor, int32_t pool);
float zevrakin1Group2(Kiv::Gameplay::CActor* actor, int32_t pool);
float zevrakin2Group4(Kiv::Gameplay::CActor* actor, int32_t pool);
float praxton1Group0(Kiv::Gameplay::CActor* actor, int32_t pool);
float praxton2Group0(Kiv::Gameplay::CActor* actor, int32_t pool);
float praxton2Group2(Kiv::Gameplay::CActor* actor, int32_t pool);
// Halved for an actor that carries "Buff_Shimmering_Activated_Utility".
float jexamunde2Group4(Kiv::Gameplay::CActor* actor, int32_t pool);
float ulveyDorsk1Group3(Kiv::Gameplay::CActor* actor, int32_t pool);
float ulveyDorsk2Group4(Kiv::Gameplay::CActor* actor, int32_t pool);
float kettlejaw1Group4(Kiv::Gameplay::CActor* actor, int32_t pool);
float kettlejaw2Group3(Kiv::Gameplay::CActor* actor, int32_t pool);

Kiv::Gameplay::ValueWord yuskavarin1Group4(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord yuskavarin1Group2(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord yuskavarin2Group0(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord zevrakin1Group2(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord zevrakin2Group4(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord praxton1Group0(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord praxton2Group0(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord praxton2Group2(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord jexamunde2Group4(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord ulveyDorsk1Group3(Kiv::Gameplay::EvalContext& context);

// Combined formulas; all read pool 0 except jexamundeSavorTheFlavor. Their
// stacks come from the actor's CBuffSet (none without an actor).
int32_t savorTheFlavorA(Kiv::Gameplay::CActor* actor);
int32_t savorTheFlavorB(Kiv::Gameplay::CActor* actor);
// trunc(base x (1 + trunc(bonus x stacks) x 0.01)), by the upgrade's own
// buff.
int32_t upgradePercentOf(Kiv::Gameplay::CActor* actor, int32_t base);
int32_t upgradePercentOfE17(Kiv::Gameplay::CActor* actor);
int32_t upgradePercentOfE18(Kiv::Gameplay::CActor* actor);
// Entry 16 + choice (choices outside 1..3 read entry 16) of the plain or
// the alternate row, raised by the upgrade.
int32_t pantheonsBlessing(Kiv::Gameplay::CActor* actor, int32_t choice, bool alternate);

struct ValueAndBase {
    float mValue;
    float mBase;
};
ValueAndBase healthUpgrade(Kiv::Gameplay::CActor* actor);

struct SavorTheFlavor {
    float mValue;
    float mBonus;
    float mLevel;
};
// Both levels from the saved upgrade list without an actor.
SavorTheFlavor jexamundeSavorTheFlavor(Kiv::Gameplay::CActor* actor, int32_t pool);

int32_t carryCapacity(Kiv::Gameplay::CActor* actor);

// The key of a partner power's own "PowerStats" row, by the power's name
// hash ("Buff_BroPower_<hero>_00<n>"); 0 for any other buff.
uint32_t partnerPowerRowKey(uint32_t power);

// The keys the queries read: the "PowerStats" rows, the "PermaUpgrade"
// records and the carry-capacity record (of any type).
std::span<const DesignRows::NamedKey> tuningRowKeys();
std::span<const DesignRows::NamedKey> upgradeRecordKeys();
uint32_t carryCapacityRecordKey();

// Buff-context forms: savorTheFlavorA/B as floats, upgradePercentOfE17/E18
// as ints, pantheonsBlessing<choice, alternate> as an int for (0, no),
// (1, no), (1, yes), (2, no), (2, yes), (3, no) and (3, yes),
// healthUpgrade as (value, base) and jexamundeSavorTheFlavor as
// (value, bonus), the second in the word's second half.
Kiv::Gameplay::ValueWord savorTheFlavorA(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord savorTheFlavorB(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord upgradePercentOfE17(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord upgradePercentOfE18(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord healthUpgrade(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord jexamundeSavorTheFlavor(Kiv::Gameplay::EvalContext& context);

Kiv::Gameplay::ValueWord pantheonsBlessingOfBearer(Kiv::Gameplay::EvalContext& context, int32_t choice,
                                                   bool alternate);
template <int32_t Choice, bool Alternate>
Kiv::Gameplay::ValueWord pantheonsBlessing(Kiv::Gameplay::EvalContext& context)
{
    static_assert(Choice >= 0 && Choice <= 3 && !(Choice == 0 && Alternate));
    return pantheonsBlessingOfBearer(context, Choice, Alternate);
}

} // namespace UpgradeValues

} // namespace Kiv::Solvane
