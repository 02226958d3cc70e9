// The seven enemy content units (Nibbots, GrimVelk axe, mace, crossbow and
// polearm, rats, super soldier): every definition they link has a builder
// of its own, none the empty placeholder that only makes a name findable,
// and each name is linked once.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Axe.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Crossbow.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Mace.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Polearm.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Rats.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;

// One linked definition reduced to what the checks need, so abilities, shots and buffs can share a
// single list. The unit is kept only for failure messages.
struct Listed {
    std::string mUnit;
    std::string mName;
    bool mbPlaceholder;
};

// Appends to the list, so calls for several units accumulate. A null name becomes an empty string,
// since building std::string from null is undefined, and the test then reports it. A null builder
// counts as a placeholder, just like the shared thunk.
void listAbilities(std::vector<Listed>& out, const char* unit, std::span<const G::AbilityDefinitionRecord> records)
{
    for (const G::AbilityDefinitionRecord& r : records)
        out.push_back({unit, r.mpName ? r.mpName : "", !r.mpBuilder || r.mpBuilder == &unscriptedAbilityThunk});
}

void listShots(std::vector<Listed>& out, const char* unit, std::span<const G::ShotDefinitionRecord> records)
{
    for (const G::ShotDefinitionRecord& r : records)
        out.push_back({unit, r.mpName ? r.mpName : "", !r.mpBuilder || r.mpBuilder == &unscriptedShotThunk});
}

void listBuffs(std::vector<Listed>& out, const char* unit, std::span<const G::BuffDefinitionRecord> records)
{
    for (const G::BuffDefinitionRecord& r : records)
        out.push_back({unit, r.mpName ? r.mpName : "", !r.mpBuilder || r.mpBuilder == &markerBuffThunk});
}

// Gathers everything first and checks afterwards, so that duplicate names are found across units
// and across record types, not just within one table.
TEST(EnemyUnitCompleteness, EveryDefinitionOfTheSevenUnitsHasItsOwnBuilder)
{
    std::vector<Listed> listed;
    listAbilities(listed, "nibbots", NibbotAbilities::links().mAbilities);
    listShots(listed, "nibbots", NibbotAbilities::links().mShots);
    listAbilities(listed, "axe", GrimVelkAxe::links().mAbilities);
    listBuffs(listed, "axe", GrimVelkAxe::links().mBuffs);
    listShots(listed, "axe", GrimVelkAxe::links().mShots);
    listBuffs(listed, "mace", GrimVelkMace::links().mBuffs);
    listAbilities(listed, "mace", GrimVelkMace::links().mAbilities);
    listAbilities(listed, "crossbow", GrimVelkCrossbow::links().mAbilities);
    listShots(listed, "crossbow", GrimVelkCrossbow::links().mShots);
    // Here links() itself converts to the span of abilities, with no member to select.
    listAbilities(listed, "polearm", GrimVelkPolearm::links());
    listAbilities(listed, "rats", RatAbilities::links().mAbilities);
    listShots(listed, "rats", RatAbilities::links().mShots);
    listAbilities(listed, "super soldier", SuperSoldier::links().mAbilities);
    listShots(listed, "super soldier", SuperSoldier::links().mShots);
    // Guards against a table shrinking unnoticed, which the loop below could not detect. Adding or
    // removing a linked definition means changing this total too.
    EXPECT_EQ(listed.size(), 114u);
    std::set<std::string> names;
    for (const Listed& l : listed) {
        EXPECT_FALSE(l.mName.empty()) << l.mUnit;
        // insert reports false when the name is already present, so an ability and a buff sharing
        // a name fail as well. Two unnamed records would also collide here, on the empty string.
        EXPECT_TRUE(names.insert(l.mName).second) << l.mName << " linked twice";
        EXPECT_FALSE(l.mbPlaceholder) << l.mName << " (" << l.mUnit << ") has no builder of its own";
    }
}

} // namespace
} // namespace Kiv::Solvane
