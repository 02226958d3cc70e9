// The hero core file's definitions: linked in the file's order, each found
// by the FNV-1a hash of its name once the lists are folded, and no name
// linked twice across the four definition lists.
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Kiv::Solvane;

namespace {

// The file's linking order, all rows.
const char* const kFileOrder[] = {
    "Buff_AbilityEffect_PrimaryAttackTrigger", "Buff_AbilityEffect_FinalStrikeTrigger",
    "Buff_AbilityEffect_ToolTrigger", "Buff_AbilityEffect_SpecialTrigger", "Buff_AbilityEffect_DashTrigger",
    "Buff_AbilityEffect_AstralDark", "Buff_AbilityEffect_AstralLight", "Buff_AbilityEffect_Fire",
    "Buff_AbilityEffect_Ninja", "Buff_AbilityEffect_Ooze", "Buff_AbilityEffect_Zhelk", "Buff_AbilityEffect_Water",
    "Buff_PrimaryEffect_AstralDark", "Buff_PrimaryEffect_AstralLight", "Buff_PrimaryEffect_Fire",
    "Buff_PrimaryEffect_Ninja", "Buff_PrimaryEffect_Ooze", "Buff_PrimaryEffect_Zhelk", "Buff_PrimaryEffect_Water",
    "Buff_Effect_Primary", "Buff_Effect_Strike", "Buff_Effect_Tool", "Buff_Effect_Special", "Buff_Effect_Dash",
    "Buff_Ostravel", "Buff_Vonnel_CriticalHitter", "Buff_Vonnel_CooldownOnAttack_Instance",
    "Buff_Vonnel_InterceptDeath_Effect", "Buff_Vonnel_InterceptDeath", "Buff_Vonnel_PowerUpGained_Effect",
    "Buff_RecentlyTakenDamage_FromVonnel", "Buff_SpectatorCamera", "Buff_ApplySpectatorCameraAfterDelay",
    "Buff_Vonnel", "Buff_PowerCountTracker_Astral", "Buff_PowerCountTracker_Light", "Buff_PowerCountTracker_Dark",
    "Buff_PowerCountTracker_Flame", "Buff_PowerCountTracker_Ninja", "Buff_PowerCountTracker_Ooze",
    "Buff_PowerCountTracker_Zhelk", "Buff_PowerCountTracker_Water", "Buff_PowerCountTracker_Robotics",
    "Buff_Power_Metal_FirstCharge", "Buff_Vonnel_AcidResist", "Buff_Vonnel_Hit_Reaction",
    "Buff_PrimaryComboTracker_1", "Buff_PrimaryComboTracker_2", "Buff_PrimaryComboTracker_3",
    "Buff_Yuskavarin_LifetimeBuff", "Buff_Jexamunde_LifetimeBuff", "Buff_Praxton_LifetimeBuff",
    "Buff_Zevrakin_LifetimeBuff", "Buff_UlveyDorsk_LifetimeBuff", "Buff_Kettlejaw_LifetimeBuff",
    "Buff_Shimmering_Activated_TotalCount", "Buff_Shimmering_Activated_Storms", "Buff_Shimmering_Activated_Mice",
    "Buff_Shimmering_Activated_Thorn", "Buff_Shimmering_Activated_Pacing", "Buff_Shimmering_Activated_Projection",
    "Buff_Shimmering_Activated_PlunderedPizza", "Buff_Shimmering_Activated_Paupers",
    "Buff_Shimmering_Activated_Protection", "Buff_Shimmering_Activated_Scarcity",
    "Buff_Shimmering_Activated_Power1", "Buff_Shimmering_Activated_Power2", "Buff_Shimmering_Activated_Power3",
    "Buff_Shimmering_Activated_Power4", "Buff_Shimmering_Activated_Coffers", "Buff_Shimmering_Activated_Pockets",
    "Buff_Shimmering_Activated_Utility", "Buff_Shimmering_Activated_Specials", "Buff_Shimmering_Activated_Dashes",
    "Buff_Shimmering_Activated_StolenSlices", "Buff_VonnelPortalOnRunEnd", "Buff_VonnelPortalOnRunComplete",
};
// An extra name would slip past the order test, which only asks that the built rows be a
// subsequence of this list, so the count is pinned at compile time. Add or remove a name and this
// number has to move with it.
static_assert(std::size(kFileOrder) == 77);

// The names the four lists hold once every static initialiser has run
// (before any test links records of its own), with the list of each.
std::vector<std::pair<std::string, const char*>>& staticLinks()
{
    // A function-local static is constructed on the first call, so the vector is ready whenever it
    // is asked for, whatever order the translation units initialise in. Names are copied into
    // strings; the second member points at a string literal and needs no owner.
    static std::vector<std::pair<std::string, const char*>> links;
    return links;
}

// Takes a snapshot of the four global lists. GoogleTest runs a global environment's SetUp after
// main has started and before the first test, so static initialisers have finished and no test has
// linked anything yet.
class StaticLinks : public ::testing::Environment {
public:
    void SetUp() override
    {
        auto& links = staticLinks();
        // The vector outlives a single SetUp. If SetUp runs again under test repetition, appending
        // without clearing would count each name once more and report false duplicates.
        links.clear();
        // A std::string can't be built from a null pointer, so a record without a name is stored
        // as "". Two such records, in the same list or in different ones, then count as one name
        // linked twice.
        for (auto* r = Kiv::Gameplay::getAbilityDefinitionList(); r; r = r->mpNext)
            links.emplace_back(r->mpName ? r->mpName : "", "abilities");
        for (auto* r = Kiv::Gameplay::getBuffDefinitionList(); r; r = r->mpNext)
            links.emplace_back(r->mpName ? r->mpName : "", "buffs");
        for (auto* r = Kiv::Gameplay::LevelLogicDefinitionRegistry::list(); r; r = r->mpNext)
            links.emplace_back(r->mpName ? r->mpName : "", "level logic");
        for (auto* r = Kiv::Gameplay::getShotDefinitionList(); r; r = r->mpNext)
            links.emplace_back(r->mpName ? r->mpName : "", "shots");
    }
};
// The call registers the environment during static initialisation, ahead of RUN_ALL_TESTS.
// GoogleTest takes ownership of the object and deletes it, so nothing here may. The pointer exists
// only to give the call an initialiser to run in.
[[maybe_unused]] ::testing::Environment* const gStaticLinks = ::testing::AddGlobalTestEnvironment(new StaticLinks);

} // namespace

TEST(HeroCoreRegistration, RowsFollowTheFilesOrderAndAreFoundAfterTheFold)
{
    const auto table = HeroCore::definitionTable();
    // Fatal on purpose: table.back() below needs at least one row, and the loops over an empty
    // table would pass without checking anything.
    ASSERT_FALSE(table.empty());
    // The rows built so far are a subsequence of the file's order.
    size_t at = 0;
    for (const HeroCore::DefinitionRow& row : table) {
        // The index only moves forward. With Buff_Effect_Primary matched at 19, a following
        // Buff_Effect_Tool skips the unbuilt Buff_Effect_Strike at 20 and stops at 21. Were
        // Buff_Effect_Primary to come after that, the scan would run to 77 and that row would
        // fail, as would the rows after it.
        while (at < std::size(kFileOrder) && std::string(kFileOrder[at]) != row.mpName)
            ++at;
        EXPECT_LT(at, std::size(kFileOrder)) << row.mpName << " is out of the file's order";
    }

    HeroCore::linkDefinitions(); // once only: a second call links nothing
    HeroCore::linkDefinitions();
    // The lookups below go by name hash and depend on this fold, so it has to follow the linking.
    Kiv::Gameplay::foldBuffDefinitions();
    for (const HeroCore::DefinitionRow& row : table) {
        SCOPED_TRACE(row.mpName);
        EXPECT_EQ(Kiv::Gameplay::findBuffBuilder(Kiv::Base::hashFnv1a(row.mpName)), row.mpBuilder);
    }

    // Linked at the head one after another: the list holds the rows
    // contiguously, the last row nearest the head.
    const Kiv::Gameplay::BuffDefinitionRecord* record = Kiv::Gameplay::getBuffDefinitionList();
    // Records linked after this table sit nearer the head and are skipped. If the last row is not
    // in the list, the walk ends on null and the assertion in the next loop reports it.
    while (record && std::string(record->mpName) != table.back().mpName)
        record = record->mpNext;
    // The test reads i before decrementing it, so the body sees size - 1 down to 0 and the
    // unsigned counter never wraps inside it. For rows A, B, C the list reads C, B, A from the
    // head, matched by i = 2, 1, 0.
    for (size_t i = table.size(); i-- > 0;) {
        // Fatal because the next line dereferences the record; a list that ends early stops the
        // test here.
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->mpName, table[i].mpName);
        record = record->mpNext;
    }
    Kiv::Gameplay::clearBuffDefinitions();
}

TEST(HeroCoreRegistration, NoNameIsLinkedTwiceAcrossTheFourLists)
{
    // Built from the start-up snapshot and not from the live lists, so records linked by other
    // tests don't affect the counts, whichever test runs first.
    std::map<std::string, std::vector<const char*>> seen;
    for (const auto& [name, list] : staticLinks())
        seen[name].push_back(list);
    // A name absent from the snapshot yields an empty list, so a row fails with 0 if it was not
    // linked at start-up, just as it fails with 2 if, say, a buff and an ability share its name.
    for (const HeroCore::DefinitionRow& row : HeroCore::definitionTable())
        EXPECT_EQ(seen[row.mpName].size(), 1u) << row.mpName;
    for (const auto& [name, lists] : seen) {
        EXPECT_EQ(lists.size(), 1u) << "\"" << name << "\" linked " << lists.size() << " times, first in "
                                    << lists.front();
    }
}
