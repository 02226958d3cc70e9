/*
 * Keeps statistics as sparse floats by attribute id and context key, and moves them to and from
 * the save file. An AttributeSet finds one AttributeValues for an id through a hashed entry key,
 * and that holds one ContextValue for each context. Both levels are pairs of parallel arrays in
 * ascending key order, searched by sortedKeyIndex, so a change must touch both arrays at the same
 * index. The save key table is indexed by attribute id and names the file's members. Entries whose
 * values are all near zero are not saved, and what is absent reads as 0.
 */
#include "Common/Models/AttributeSet.h"

#include "Common/Models/RecordArray.h"
#include "Common/Models/SaveFile.h"
#include "KivBase/Hash/Lookup2.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {

using namespace SaveRecords;

namespace {

// The save key of every attribute id: shared by the writer and the reader.
// Ids 236 and 333 once shared one key, so that one statistic overwrote the
// other; 333 has its own.
constexpr const char* kAttributeKeys[kAttributeCount] = {
    "coins",
    "spent_coins",
    "dark_coins",
    "spent_dark_coins",
    "light_coins",
    "spent_light_coins",
    "deaths",
    "kills",
    "boss_kills",
    "boss_deaths",
    "runs_started",
    "clears",
    "victories",
    "current_streak",
    "best_streak",
    "best_time",
    "time_in_game",
    "has_seen_enrage",
    "shadow_tokens",
    "yuskavarin_talismans",
    "praxton_talismans",
    "jexamunde_talismans",
    "zevrakin_talismans",
    "shimmering_blades",
    "astral_hearts",
    "yuskavarin_wraps",
    "praxton_wraps",
    "jexamunde_wraps",
    "zevrakin_wraps",
    "lucky_dice",
    "spent_lucky_dice",
    "multiplayer_boss_kills",
    "hard_boss_kills",
    "visits",
    "collected",
    "equipped",
    "coins_earned_reward",
    "coins_earned_reward_bonus",
    "coins_earned_enemy",
    "coins_earned_veteran",
    "coins_earned_champion",
    "coins_earned_miniboss",
    "coins_earned_boss",
    "coins_earned_destructible",
    "coins_earned_running_start",
    "dark_coins_earned_reward",
    "dark_coins_earned_reward_bonus",
    "dark_coins_earned_veteran",
    "dark_coins_earned_champion",
    "dark_coins_earned_miniboss",
    "dark_coins_earned_boss",
    "light_coins_earned_reward",
    "light_coins_earned_reward_bonus",
    "light_coins_earned_veteran",
    "light_coins_earned_champion",
    "light_coins_earned_miniboss",
    "light_coins_earned_boss",
    "boss_reached",
    "miniboss_reached",
    "stat_mirefang_reached",
    "stat_mirefang_victory",
    "stat_mirefang_victory_hard",
    "stat_zorva_reached",
    "stat_zorva_victory_kunai",
    "stat_zorva_victory_flame",
    "stat_zorva_victory_shadow_hard",
    "stat_tazlowendolvast_reached",
    "stat_tazlowendolvast_victory",
    "stat_tazlowendolvast_victory_hard",
    "stat_morthane_reached",
    "stat_morthane_victory",
    "stat_morthane_victory_hard",
    "stat_miniboss_rabidrats_reached",
    "stat_miniboss_rabidrats_victory",
    "stat_miniboss_rabidrats_victory_hard",
    "stat_miniboss_lurkingmenace_reached",
    "stat_miniboss_lurkingmenace_victory",
    "stat_miniboss_lurkingmenace_victory_hard",
    "stat_miniboss_nibbotmayhem_reached",
    "stat_miniboss_nibbotmayhem_victory",
    "stat_miniboss_nibbotmayhem_victory_hard",
    "stat_miniboss_fencinglessons_reached",
    "stat_miniboss_fencinglessons_victory",
    "stat_miniboss_fencinglessons_victory_hard",
    "stat_miniboss_illumination_reached",
    "stat_miniboss_illumination_victory",
    "stat_miniboss_illumination_victory_hard",
    "stat_miniboss_nightwatch_reached",
    "stat_miniboss_nightwatch_victory",
    "stat_miniboss_nightwatch_victory_hard",
    "stat_miniboss_baybombardiers_reached",
    "stat_miniboss_baybombardiers_victory",
    "stat_miniboss_baybombardiers_victory_hard",
    "stat_miniboss_firewatch_reached",
    "stat_miniboss_firewatch_victory",
    "stat_miniboss_firewatch_victory_hard",
    "stat_miniboss_pierpressure_reached",
    "stat_miniboss_pierpressure_victory",
    "stat_miniboss_pierpressure_victory_hard",
    "stat_miniboss_docksidediplomacy_reached",
    "stat_miniboss_docksidediplomacy_victory",
    "stat_miniboss_docksidediplomacy_victory_hard",
    "stat_miniboss_mutantshowdown_reached",
    "stat_miniboss_mutantshowdown_victory",
    "stat_miniboss_mutantshowdown_victory_hard",
    "stat_miniboss_thornkeepfaceoff_reached",
    "stat_miniboss_thornkeepfaceoff_victory",
    "stat_miniboss_thornkeepfaceoff_victory_hard",
    "stat_miniboss_mysticstrike_reached",
    "stat_miniboss_mysticstrike_victory",
    "stat_miniboss_mysticstrike_victory_hard",
    "stat_miniboss_powerplay_reached",
    "stat_miniboss_powerplay_victory",
    "stat_miniboss_powerplay_victory_hard",
    "stat_miniboss_ninjaelite_reached",
    "stat_miniboss_ninjaelite_victory",
    "stat_miniboss_ninjaelite_victory_hard",
    "stat_miniboss_twinassassins_reached",
    "stat_miniboss_twinassassins_victory",
    "stat_miniboss_twinassassins_victory_hard",
    "stat_miniboss_mysticcouncil_reached",
    "stat_miniboss_mysticcouncil_victory",
    "stat_miniboss_mysticcouncil_victory_hard",
    "stat_miniboss_handofshadow_reached",
    "stat_miniboss_handofshadow_victory",
    "stat_miniboss_handofshadow_victory_hard",
    "stat_miniboss_alleywaypunks_reached",
    "stat_miniboss_alleywaypunks_victory",
    "stat_miniboss_alleywaypunks_victory_hard",
    "stat_miniboss_hurvald_reached",
    "stat_miniboss_hurvald_victory",
    "stat_miniboss_hurvald_victory_hard",
    "stat_miniboss_punksinthesewers_reached",
    "stat_miniboss_punksinthesewers_victory",
    "stat_miniboss_punksinthesewers_victory_hard",
    "stat_spokenwithkettlejawregardingallies",
    "stat_spokenwithhurvald",
    "stat_receivedallies_smallnibbots",
    "stat_receivedallies_largenibbots",
    "stat_receivedallies_supersoldier",
    "STAT_WARSTAFF_BOSSBEATEN",
    "stat_warstaff_defeatmorthane",
    "stat_warstaff_allportalsactive",
    "stat_shimmering_power",
    "stat_shimmering_power_greater",
    "stat_shimmering_power_immense",
    "stat_shimmering_power_ultimate",
    "stat_shimmering_storms",
    "stat_shimmering_mice",
    "stat_shimmering_thorn",
    "stat_shimmering_paupers",
    "stat_shimmering_projection",
    "stat_shimmering_pacing",
    "stat_shimmering_plunderedpizza",
    "stat_mirefang_victory_storm",
    "stat_morthane_victory_praxton",
    "stat_morthane_victory_yuskavarin",
    "stat_morthane_victory_zevrakin",
    "stat_morthane_victory_jexamunde",
    "stat_shimmering_entered",
    "stat_hard_portal_entered",
    "stat_allies_saved_smallnibbots",
    "stat_allies_saved_largenibbots",
    "stat_allies_saved_supersoldiers",
    "stat_allies_killedby_nibbots",
    "stat_defeat_thornkeep",
    "stat_defeat_flame_thorn",
    "stat_defeat_shadow_thorn",
    "stat_defeat_ninja_elite",
    "stat_defeat_assassins",
    "stat_defeat_swordbreakers",
    "stat_defeat_shurikens",
    "stat_defeat_swords",
    "stat_defeat_quellsyn",
    "stat_defeat_supersoldiers",
    "stat_defeat_vanguard",
    "stat_defeat_enforcer",
    "stat_defeat_marktwo",
    "stat_defeat_nibbots",
    "stat_defeat_nibbots_suppressors",
    "stat_defeat_nibbots_riotguard",
    "stat_defeat_nibbots_large",
    "stat_defeat_nibbots_small",
    "stat_defeat_mutants",
    "stat_defeat_rats",
    "stat_defeat_rats_large",
    "stat_defeat_rats_small",
    "stat_defeat_grimvelks",
    "stat_mirefang_victory_any",
    "stat_zorva_victory_any",
    "stat_tazlowendolvast_victory_any",
    "stat_morthane_victory_any",
    "stat_defeat_any",
    "stat_defeat_common",
    "stat_defeat_veterans",
    "stat_defeat_champions",
    "stat_destroyed_crates_small",
    "stat_destroyed_crates_large",
    "stat_destroyed_crates_any",
    "stat_warstaff_allportalsactive_multiplayer",
    "stat_defeat_grimvelks_crossbow",
    "stat_defeat_grimvelks_axe",
    "stat_defeat_grimvelks_polearm",
    "stat_defeat_grimvelks_mace",
    "stat_defeat_elite_any",
    "stat_defeat_elite_shadow",
    "stat_defeat_elite_mystic",
    "stat_defeat_assassins_shadow",
    "stat_defeat_assassins_flame",
    "stat_defeat_firedancer",
    "stat_defeat_nibbots_mines_large",
    "stat_defeat_nibbots_mines_small",
    "ignored_stat_do_not_use",
    "stat_receivedallies_any",
    "stat_defeat_rats_massive",
    "stat_defeat_assassins_any",
    "stat_defeat_boss_any",
    "stat_defeat_miniboss_any",
    "stat_rooms_cleared",
    "stat_rooms_with_rain",
    "stat_rooms_with_lightning",
    "stat_defeat_nibbots_artillery_small",
    "stat_defeat_nibbots_artillery_large",
    "stat_defeat_nibbots_pulsers_small",
    "stat_defeat_nibbots_pulsers_large",
    "stat_defeat_nibbots_slicers",
    "stat_defeat_nibbots_scouts",
    "stat_defeat_nibbots_arcs",
    "stat_zorva_reached_flame",
    "revive_tokens",
    "power_rewards_offered",
    "stat_morthane_victory_flame",
    "stat_morthane_victory_zhelk",
    "stat_morthane_victory_water",
    "stat_morthane_victory_ooze",
    "stat_morthane_victory_ninja",
    "stat_morthane_victory_astral",
    "stat_zorva_victory_gauntlet_hard",
    "stat_granted_dreamercoin_by_dreamer",
    "stat_mirefang_victory_waves",
    "stat_mirefang_victory_grimvelks",
    "stat_mirefang_rats_small_defeated",
    "stat_mirefang_rats_large_defeated",
    "stat_mirefang_rats_massive_defeated",
    "stat_mirefang_rats_multi_kills_penta",
    "stat_mirefang_rats_multi_kills_deca",
    "stat_mirefang_rats_multi_kills_highest",
    "stat_mirefang_reached_storm",
    "stat_mirefang_reached_waves",
    "stat_mirefang_reached_grimvelks",
    "stat_mirefang_rats_any_defeated",
    "qualifies_for_power_category_flame",
    "qualifies_for_power_category_ooze",
    "qualifies_for_power_category_astral",
    "qualifies_for_power_category_water",
    "qualifies_for_power_category_zhelk",
    "qualifies_for_power_category_ninja",
    "stat_morthane_narrative_victory",
    "stat_homelair_cinematic_scene",
    "stat_currency_seen",
    "stat_permaupgrade_confidence_tracker",
    "stat_shimmering_protection",
    "stat_shimmering_scarcity",
    "gauntlet_medallion",
    "stat_finished_artifact_Tutorial",
    "stat_artifact_seen",
    "stat_hardmodewins_thisrun",
    "run_only_equipped_manhole_cover",
    "run_only_equipped_thorn_keep_medallion",
    "run_only_equipped_broken_ooze_container",
    "run_only_equipped_sword_of_oskel",
    "run_only_equipped_tessen",
    "run_only_equipped_mystical_seal_of_protection",
    "run_only_equipped_quellsyn_id_card",
    "run_only_equipped_quarrelite",
    "run_only_equipped_war_husk_fuzzy_dice",
    "run_only_equipped_insulated_pizza_box",
    "run_only_equipped_heart_of_oskel",
    "run_only_equipped_astral_charm",
    "run_only_equipped_war_staff",
    "stat_done_perfect_run",
    "stat_miniboss_ruzz_reached",
    "stat_miniboss_ruzz_reached_variantA",
    "stat_miniboss_ruzz_reached_variantB",
    "stat_miniboss_ruzz_reached_variantC",
    "stat_miniboss_ruzz_victory",
    "stat_miniboss_ruzz_victory_variantA",
    "stat_miniboss_ruzz_victory_variantB",
    "stat_miniboss_ruzz_victory_variantC",
    "stat_miniboss_ruzz_victory_hard",
    "stat_grimvelkmech_reached",
    "stat_grimvelkMech_reached_variantA",
    "stat_grimvelkMech_reached_variantB",
    "stat_grimvelkMech_reached_variantC",
    "stat_grimvelkmech_victory",
    "stat_grimvelkmech_victory_variantA",
    "stat_grimvelkmech_victory_variantB",
    "stat_grimvelkmech_victory_variantC",
    "stat_grimvelkmech_victory_hard",
    "ulveydorsk_talismans",
    "ulveydorsk_wraps",
    "stat_untuned_guitar_equipped",
    "stat_noisy_pedal_equipped",
    "stat_vintage_blowtorch_equipped",
    "stat_busted_snare_equipped",
    "stat_taped_up_mic_equipped",
    "stat_rusty_battery_equipped",
    "stat_corrowen_drum_stick_equipped",
    "stat_ruzz_tool_equipped",
    "stat_ulvey_portrait_equipped",
    "stat_defeat_supersoldiers_punk",
    "stat_defeat_nibbots_punk",
    "stat_shimmering_coffers",
    "stat_shimmering_pockets",
    "stat_shimmering_utility",
    "stat_shimmering_specials",
    "stat_shimmering_dashes",
    "stat_shimmering_stolen",
    "run_only_equipped_untuned_guitar",
    "run_only_equipped_noisy_pedal",
    "run_only_equipped_vintage_blowtorch",
    "run_only_equipped_busted_snare",
    "run_only_equipped_taped_up_mic",
    "run_only_equipped_rusty_battery",
    "run_only_equipped_corrowen_drum_stick",
    "run_only_equipped_ruzz_tool",
    "run_only_equipped_ulvey_portrait",
    "stat_morthane_victory_ulveydorsk",
    "qualifies_for_power_category_metal",
    "stat_morthane_victory_kettlejaw",
    "kettlejaw_talismans",
    "kettlejaw_wraps",
    "run_only_equipped_cybernetics",
    "stat_morthane_victory_robotics",
    "run_only_equipped_ancient_scroll",
    "run_only_equipped_mysterious_gofu",
    "run_only_equipped_clan_tarvik_seal",
    "run_only_equipped_cracked_stasis_beacon",
    "run_only_equipped_penicillin_pizza",
    "run_only_equipped_stale_sushi",
    "run_only_equipped_giant_tusk_fragment",
    "stat_arena_victories",
    "stat_arena_victories_docks",
    "stat_arena_victories_sewers",
    "stat_arena_victories_city",
    "stat_arena_victories_docks_challenge_one",
    "stat_arena_victories_docks_challenge_two",
    "stat_arena_victories_docks_challenge_three",
    "stat_arena_victories_sewers_challenge_one",
    "stat_arena_victories_sewers_challenge_two",
    "stat_arena_victories_sewers_challenge_three",
    "stat_arena_victories_city_challenge_one",
    "stat_arena_victories_city_challenge_two",
    "stat_arena_victories_city_challenge_three",
};

// Display names that do not follow from the save key.
constexpr std::pair<uint32_t, const char*> kDisplayNameExceptions[] = {
    {22, "YuskavarinTalismans"},
    {140, "Warstaff_equippped"},
    {238, "Dreamer_Granted_DreamerCoin"},
    {259, "Currency_Seen"},
    {260, "Permaupgrade_Confidence_tracker"},
    {263, "GauntletMedallions"},
    {264, "FinishedArtifactTutorial"},
    {265, "Artifact_Seen"},
    {266, "Stat_HardmodeWins_ThisRun"},
    {291, "Grimvelkmech_reached_variantA"},
    {292, "Grimvelkmech_reached_variantB"},
    {293, "Grimvelkmech_reached_variantC"},
    {299, "UlveyDorskTalismans"},
    {300, "UlveyDorskWraps"},
    {301, "Stat_untuned_guitar_equipped"},
    {302, "Stat_noisy_pedal_equipped"},
    {303, "Stat_vintage_blowtorch_equipped"},
    {304, "Stat_busted_snare_equipped"},
    {305, "Stat_taped_up_mic_equipped"},
    {306, "Stat_rusty_battery_equipped"},
    {307, "Stat_corrowen_drum_stick_equipped"},
    {308, "Stat_ruzz_tool_equipped"},
    {309, "Stat_ulvey_portrait_equipped"},
    {316, "Shimmering_stolenslices"},
    {332, "Stat_cybernetics_equipped"},
    {333, "Morthane_victory_robotics"},
};

// Both ends belong to the range: 267 and 279 are each inside (267, 279).
bool inRange(uint32_t id, uint32_t first, uint32_t last) { return id >= first && id <= last; }

// The key's words, each with an upper-case first letter, joined by
// `separator` (none when 0).
std::string joinWords(const char* key, char separator)
{
    // With no separator "dark_coins" becomes "DarkCoins", with '_' it becomes "Dark_Coins".
    // Letters after the first of a word keep their case.
    std::string name;
    bool wordStart = true;
    for (const char* c = key; *c; ++c) {
        if (*c == '_') {
            if (separator)
                name += separator;
            wordStart = true;
            continue;
        }
        // std::toupper is undefined for negative values other than EOF, hence the cast to unsigned
        // char first.
        name += wordStart ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
        wordStart = false;
    }
    return name;
}

// Picks one of four ways to make the name: the exception table, words joined without a separator,
// words joined by underscores, or the save key with its prefix cut off. The id indexes the key
// table unchecked, so callers must pass one below kAttributeCount; displayNames does so.
std::string displayNameOf(uint32_t id)
{
    // The exceptions are searched first and win over every pattern below, so an id listed there
    // ignores the ranges.
    for (const auto& [exceptionId, name] : kDisplayNameExceptions)
        if (exceptionId == id)
            return name;
    const char* key = kAttributeKeys[id];
    // These drop the underscores: id 1, "spent_coins", gives "SpentCoins", and id 330,
    // "kettlejaw_talismans", gives "KettlejawTalismans".
    if ((id <= 56 && id != 22) || id == 212 || id == 330 || id == 331)
        return joinWords(key, 0);
    // These keep the underscores and capitalise each word: id 267 gives
    // "Run_Only_Equipped_Manhole_Cover". A leading "stat" stays here, so id 341 gives
    // "Stat_Arena_Victories".
    if (inRange(id, 267, 279) || inRange(id, 318, 326) || inRange(id, 334, 353))
        return joinWords(key, '_');
    // rfind with position 0 can only match at the start, which makes it a prefix test, and key + 5
    // skips the five characters of "stat_". Id 59, "stat_mirefang_reached", becomes
    // "Mirefang_reached"; id 57, "boss_reached", has no prefix and becomes "Boss_reached". The
    // test is case-sensitive.
    std::string name = std::string(key).rfind("stat_", 0) == 0 ? key + 5 : key;
    if (!name.empty())
        name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// The names are built together on the first call and never change afterwards, which is what lets
// attributeDisplayName hand out pointers into these strings.
const std::array<std::string, kAttributeCount>& displayNames()
{
    static const std::array<std::string, kAttributeCount> names = [] {
        std::array<std::string, kAttributeCount> built;
        for (uint32_t id = 0; id < kAttributeCount; ++id)
            built[id] = displayNameOf(id);
        return built;
    }();
    return names;
}

// Computes the key of every id once, so that lookups by id need no hashing. The table is in id
// order, not in ascending key order; code that fills a set from it must sort.
const std::array<uint32_t, kAttributeCount>& entryKeys()
{
    static const std::array<uint32_t, kAttributeCount> keys = [] {
        std::array<uint32_t, kAttributeCount> built{};
        // No bytes are hashed, so the id passed as the last argument is all that tells one key
        // from another.
        for (uint32_t id = 0; id < kAttributeCount; ++id)
            built[id] = Kiv::Base::hashLookup2(nullptr, 0, id);
        return built;
    }();
    return keys;
}

} // namespace

// Takes a plain integer, so a value outside the enum can arrive; it gets null and not a substitute
// name, and callers must be ready for that.
const char* statScopeName(int32_t scope)
{
    switch (scope) {
    case int32_t(StatScope::Run):
        return "Run";
    case int32_t(StatScope::Lifetime):
        return "Lifetime";
    default:
        return nullptr;
    }
}

// The pointer is to a string literal and stays valid for the whole run. Null for an id past the
// table.
const char* attributeKey(uint32_t id) { return id < kAttributeCount ? kAttributeKeys[id] : nullptr; }

// The text belongs to the shared name table, so the caller must not free it. The first call builds
// the names of all ids.
const char* attributeDisplayName(uint32_t id) { return id < kAttributeCount ? displayNames()[id].c_str() : nullptr; }

// An id past the table has its key computed by the same formula, so this answers for any id, while
// the set's own methods refuse such ids.
uint32_t attributeEntryKey(uint32_t id)
{
    return id < kAttributeCount ? entryKeys()[id] : Kiv::Base::hashLookup2(nullptr, 0, id);
}

// A magnitude exactly at kAttributeEpsilon counts as non-zero. Because the comparison is negated,
// NaN counts as non-zero too: every comparison with NaN is false. The saving and copying code
// relies on this test to choose what it keeps.
bool isNonZero(float value) { return !(std::fabs(value) < kAttributeEpsilon); }

// ---------------------------------------------------------------- context values

void ContextValue::toJson(SaveFile& file) const
{
    // The member names must stay the same as in fromJson, or stored contexts no longer load.
    writeSymbol(file, "key", mKey);
    file.writeFloat("value", mValue);
}

void ContextValue::fromJson(SaveFileReader& reader)
{
    readSymbol(reader, "key", mKey);
    reader.readFloat("value", mValue);
}

// ---------------------------------------------------------------- attribute values

AttributeValues::AttributeValues(const AttributeValues& other) : SaveRecord(other)
{
    // Keys and values are copied as a pair, since value i belongs to key i in both objects.
    copyArray(mContextKeys, other.mContextKeys);
    copyArray(mValues, other.mValues);
}

AttributeValues& AttributeValues::operator=(const AttributeValues& other)
{
    if (this != &other) {
        copyArray(mContextKeys, other.mContextKeys);
        copyArray(mValues, other.mValues);
    }
    return *this;
}

// Writes context 0 twice: as the single member "value" and again as an element of "values". With
// contexts 0 = 5 and 7 = 2 the file gets a value of 5 and both contexts in the list. Without a
// context 0 the member is written as 0, which fromJson takes as no context.
void AttributeValues::toJson(SaveFile& file) const
{
    // Keys are unsigned and ascending, so context 0 can only stand at index 0 and no search is
    // needed.
    const bool plain = !mContextKeys.empty() && mContextKeys[0] == 0;
    file.writeFloat("value", plain ? mValues[0].mValue : 0.0f);
    file.beginArray("values", true);
    for (const ContextValue& value : mValues)
        file.appendRecord(value);
    file.endArray();
}

namespace {

// Appends the context the way setting it would, as long as the contexts
// arrive in key order: a repeat of the last key overwrites its value. False
// (the context appended anyway) when the key is below the last one, so the
// list needs sorting.
bool appendInOrder(Kiv::Base::Array<uint32_t>& keys, Kiv::Base::Array<ContextValue>& values, uint32_t key, float value)
{
    // Only the last key is compared. With keys 3, 7 a second 7 overwrites in place, while a second
    // 3 is appended and left for sortContexts to merge.
    if (!keys.empty() && keys[keys.count() - 1] == key) {
        values[values.count() - 1].mValue = value;
        return true;
    }
    // Has to be worked out before the add, after which the last key would be the new one. With
    // keys 3, 7 a 9 is in order and a 5 is not.
    const bool ordered = keys.empty() || keys[keys.count() - 1] < key;
    // Keeps the two arrays the same length: if the value cannot be stored, its key is taken off
    // again, and if the key cannot be stored, the value is not tried.
    if (keys.add(key) && !values.add(ContextValue(key, value)))
        keys.removeAt(keys.count() - 1);
    return ordered;
}

// Sorts the contexts by key; of those with one key the one appended last
// stays.
void sortContexts(Kiv::Base::Array<uint32_t>& keys, Kiv::Base::Array<ContextValue>& values)
{
    std::vector<ContextValue> sorted(values.begin(), values.end());
    // The sort must be stable, so that contexts with equal keys stay in the order they were
    // appended and the last of a run is the newest.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ContextValue& a, const ContextValue& b) { return a.mKey < b.mKey; });
    keys.clear();
    values.clear();
    for (size_t i = 0; i < sorted.size(); ++i) {
        // Skips all but the last of a run of equal keys. Appended as 3 = 1, 7 = 2, 3 = 9, the
        // contexts sort to 3 = 1, 3 = 9, 7 = 2, and 3 = 9 and 7 = 2 remain.
        if (i + 1 < sorted.size() && sorted[i + 1].mKey == sorted[i].mKey)
            continue;
        keys.add(sorted[i].mKey);
        values.add(sorted[i]);
    }
}

} // namespace

// Adds to the contexts already held and does not clear them first, so a caller that wants only the
// file's contents must start from an empty object, as AttributeSet::fromJson does.
void AttributeValues::fromJson(SaveFileReader& reader)
{
    // The same as setting each context in turn (a later one wins), but the
    // contexts are appended and, when they came out of key order, sorted
    // once: inserting each at its place would move the stored ones every
    // time.
    bool ordered = true;
    float plain = 0.0f;
    reader.readFloat("value", plain);
    // A missing or near-zero "value" makes no context 0. If "values" then lists key 0 first, as
    // toJson writes it, that element overwrites the one added here.
    if (isNonZero(plain))
        ordered = appendInOrder(mContextKeys, mValues, 0, plain) && ordered;
    const uint32_t count = reader.beginArray("values");
    // Room for all the elements is secured in both arrays before the first is read. If that fails,
    // the list is skipped but the array is still closed below, so the reader does not stay inside
    // it.
    if (mContextKeys.reserve(mContextKeys.count() + count) && mValues.reserve(mValues.count() + count)) {
        for (uint32_t i = 0; i < count; ++i) {
            ContextValue element;
            reader.readRecordAt(int32_t(i), element);
            // The append must be the left operand. With ordered on the left, the first context out
            // of order would make && skip the append of all later ones, and they would be lost.
            ordered = appendInOrder(mContextKeys, mValues, element.mKey, element.mValue) && ordered;
        }
    }
    reader.endArray();
    // Has to come last: until it has run the keys may be unsorted or repeated, and the lookups
    // below depend on sorted keys.
    if (!ordered)
        sortContexts(mContextKeys, mValues);
}

// Returns 0 both for a context that is absent and for one stored as 0; has tells the two apart.
float AttributeValues::value(uint32_t context) const
{
    bool found = false;
    const uint32_t index = sortedKeyIndex(mContextKeys.data(), mContextKeys.count(), context, found);
    return found ? mValues[index].mValue : 0.0f;
}

bool AttributeValues::has(uint32_t context) const
{
    bool found = false;
    sortedKeyIndex(mContextKeys.data(), mContextKeys.count(), context, found);
    return found;
}

void AttributeValues::setValue(uint32_t context, float value)
{
    bool found = false;
    // When the key is missing, the index is the place where it belongs, which the insert below
    // uses to keep the order.
    const uint32_t index = sortedKeyIndex(mContextKeys.data(), mContextKeys.count(), context, found);
    if (found) {
        mValues[index].mValue = value;
        return;
    }
    // A new context is stored even when the value is 0; zeros are dropped only when a whole entry
    // is saved, loaded or copied.
    if (!insertAt(mContextKeys, index, context))
        return;
    // If the value does not fit, the key inserted just before is removed, so that later indices
    // still match between the arrays.
    if (!insertAt(mValues, index, ContextValue(context, value)))
        eraseAt(mContextKeys, index);
}

// False for an entry without contexts. One non-zero context is enough to keep the whole entry, its
// zero contexts included.
bool AttributeValues::hasNonZero() const
{
    for (const ContextValue& value : mValues)
        if (isNonZero(value.mValue))
            return true;
    return false;
}

// ---------------------------------------------------------------- attribute sets

AttributeSet::AttributeSet(const AttributeSet& other) : SaveRecord(other), mVersion(other.mVersion)
{
    // The entry keys and entries are copied together, because the index found in one is used in
    // the other.
    copyArray(mEntryKeys, other.mEntryKeys);
    copyArray(mEntries, other.mEntries);
}

AttributeSet& AttributeSet::operator=(const AttributeSet& other)
{
    if (this != &other) {
        mVersion = other.mVersion;
        copyArray(mEntryKeys, other.mEntryKeys);
        copyArray(mEntries, other.mEntries);
    }
    return *this;
}

// Goes through all ids and not just the stored entries, because ids without a value also need
// their member removed. Members are named by save key; the hashed entry keys are not written.
void AttributeSet::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    for (uint32_t id = 0; id < kAttributeCount; ++id) {
        const AttributeValues* entry = findEntry(id);
        if (entry && entry->hasNonZero())
            file.writeRecord(kAttributeKeys[id], *entry);
        else
            file.removeMember(kAttributeKeys[id]);
    }
}

// Replaces the set's entries with the file's. Each id is read under its save key into a temporary
// list, which is then sorted and moved into the two arrays.
void AttributeSet::fromJson(SaveFileReader& reader)
{
    clear();
    reader.readInt("version", mVersion);
    // Loaded in id order, stored in key order: sort once instead of
    // inserting one by one.
    std::vector<std::pair<uint32_t, AttributeValues>> loaded;
    // A missing member leaves the entry empty, so it is dropped.
    for (uint32_t id = 0; id < kAttributeCount; ++id) {
        // A new object for each id, since reading adds to the contexts already there and would
        // otherwise carry over those of the previous id.
        AttributeValues values;
        reader.readRecord(kAttributeKeys[id], values);
        if (values.hasNonZero())
            loaded.emplace_back(entryKeys()[id], std::move(values));
    }
    // The hashed keys do not follow the ids, and sortedKeyIndex needs them ascending; without this
    // sort, stored entries would be missed.
    std::sort(loaded.begin(), loaded.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Both arrays are reserved before anything is added, so a failure leaves the set empty and not
    // filled on one side only.
    if (!mEntryKeys.reserve(uint32_t(loaded.size())) || !mEntries.reserve(uint32_t(loaded.size())))
        return;
    for (auto& [key, values] : loaded) {
        mEntryKeys.add(key);
        // The loop binds by non-const reference so that the contexts can be moved out; the
        // temporary list is not used again.
        mEntries.add(std::move(values));
    }
}

// The pointer leads into mEntries. Adding or removing an entry may shift or reallocate that array,
// so it must be looked up again after such a change.
const AttributeValues* AttributeSet::findEntry(uint32_t id) const
{
    if (id >= kAttributeCount)
        return nullptr;
    bool found = false;
    const uint32_t index = sortedKeyIndex(mEntryKeys.data(), mEntryKeys.count(), entryKeys()[id], found);
    return found ? &mEntries[index] : nullptr;
}

// The prototype is used only when the id has no entry yet; an existing entry is returned
// unchanged. Null means that the id is out of range or that memory ran out, and the set is then as
// it was before.
AttributeValues* AttributeSet::findOrAddEntry(uint32_t id, const AttributeValues& prototype)
{
    if (id >= kAttributeCount)
        return nullptr;
    const uint32_t key = entryKeys()[id];
    bool found = false;
    const uint32_t index = sortedKeyIndex(mEntryKeys.data(), mEntryKeys.count(), key, found);
    if (found)
        return &mEntries[index];
    if (!insertAt(mEntryKeys, index, key))
        return nullptr;
    // The argument is a full copy made before insertAt runs, so a prototype that itself lives in
    // mEntries is read before any entry moves.
    AttributeValues* entry = insertAt(mEntries, index, AttributeValues(prototype));
    // Takes back the key inserted above, or each later key would point one entry too far.
    if (!entry)
        eraseAt(mEntryKeys, index);
    return entry;
}

// An id out of range, an id without an entry and an entry without the context all read as 0.
float AttributeSet::getValue(uint32_t id, uint32_t context) const
{
    const AttributeValues* entry = findEntry(id);
    return entry ? entry->value(context) : 0.0f;
}

// Setting 0 on an id without an entry still creates one; copyNonZero removes such entries. An id
// out of range is ignored.
void AttributeSet::setValue(uint32_t id, uint32_t context, float value)
{
    if (AttributeValues* entry = findOrAddEntry(id))
        entry->setValue(context, value);
}

// A missing entry or context starts from 0, so adding 5 to it stores 5. Here the context comes
// last, whereas setValue takes it before the value; both types convert implicitly, so swapped
// arguments can still compile.
void AttributeSet::addValue(uint32_t id, float delta, uint32_t context)
{
    if (AttributeValues* entry = findOrAddEntry(id))
        entry->setValue(context, entry->value(context) + delta);
}

// Returns its own copy in ascending order, so the caller can change the set while walking through
// the keys. Empty when the id has no entry.
Kiv::Base::Array<uint32_t> AttributeSet::contextKeys(uint32_t id) const
{
    Kiv::Base::Array<uint32_t> keys;
    if (const AttributeValues* entry = findEntry(id))
        copyArray(keys, entry->mContextKeys);
    return keys;
}

// Bit 0 of the flags decides whether context 0 joins the sum; the other bits have no effect. For
// contexts 0 = 5, 3 = 2 and 9 = 1 the result is 8 with flags 1 and 3 with flags 0.
float AttributeSet::sumContexts(uint32_t id, uint32_t flags) const
{
    const AttributeValues* entry = findEntry(id);
    if (!entry)
        return 0.0f;
    float sum = 0.0f;
    for (const ContextValue& value : entry->mValues)
        if (value.mKey != 0 || (flags & 1u))
            sum += value.mValue;
    return sum;
}

// True only if the id had no entry before. False covers both a replaced entry and a failure, so it
// must not be read as an error code.
bool AttributeSet::setEntry(uint32_t id, const AttributeValues& entry)
{
    if (id >= kAttributeCount)
        return false;
    // Must be read before the call below, since a grown count is the only sign that an entry was
    // added.
    const uint32_t before = mEntries.count();
    AttributeValues* target = findOrAddEntry(id, entry);
    if (!target)
        return false;
    const bool created = mEntries.count() != before;
    // A new entry already holds the values, having been copied from the prototype; only an
    // existing one still has to be overwritten.
    if (!created)
        *target = entry;
    return created;
}

// Does nothing for an id out of range or without an entry. Pointers from findEntry or
// findOrAddEntry must not be used after a removal.
void AttributeSet::removeEntry(uint32_t id)
{
    if (id >= kAttributeCount)
        return;
    bool found = false;
    const uint32_t index = sortedKeyIndex(mEntryKeys.data(), mEntryKeys.count(), entryKeys()[id], found);
    if (!found)
        return;
    eraseAt(mEntryKeys, index);
    eraseAt(mEntries, index);
}

// Makes the destination's entries match the source's non-zero ones: what the source lacks, or
// holds only as zeros, is removed from the destination. Entries are copied whole, so a zero
// context beside a non-zero one goes along. The destination's version is left alone.
void AttributeSet::copyNonZero(AttributeSet& destination, const AttributeSet& source)
{
    // With one object on both sides there is nothing to copy, so only the entries that are all
    // zero are dropped.
    if (&destination == &source) {
        for (uint32_t id = 0; id < kAttributeCount; ++id) {
            // Looked up anew for each id, because a removal in the previous turn shifts the
            // entries behind it.
            const AttributeValues* entry = source.findEntry(id);
            if (entry && !entry->hasNonZero())
                destination.removeEntry(id);
        }
        return;
    }
    for (uint32_t id = 0; id < kAttributeCount; ++id) {
        const AttributeValues* entry = source.findEntry(id);
        if (entry && entry->hasNonZero())
            destination.setEntry(id, *entry);
        else
            destination.removeEntry(id);
    }
}

// Empties both arrays together and leaves mVersion as it is.
void AttributeSet::clear()
{
    mEntryKeys.clear();
    mEntries.clear();
}

} // namespace Kiv::Solvane
