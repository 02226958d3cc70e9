// The game's packed data holds every record its content looks up. A host
// world starts on the build's Data/ the way the program starts; then each
// name or id that the content's own tables and constants name is looked up
// the way the content looks it up, and each record found is followed to the
// records it names in turn (a game mode to its level, level logics and
// encounter chapter map; the map to its enemy sets, their spawn profiles,
// the profiles' actors and buffs). Each test reports one kind of record:
// one line per name that resolves to nothing, with what names it.
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/Views/EndRun/EndRunVictoryMC.h"
#include "Common/Behaviors/AI/BotPersonality.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Behaviors/AreaEffectBuffs/ElementAreas.h"
#include "Common/Behaviors/AreaEffectBuffs/ElementSuites.h"
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane.h"
#include "Common/Behaviors/AreaEffectBuffs/Ignition.h"
#include "Common/Behaviors/CurrencyBuffs.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/Destructibles.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerBombs.h"
#include "Common/Behaviors/EnhancementPickups.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Kettlejaw.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_UlveyDorsk.h"
#include "Common/Behaviors/HeroCore/PerkBuffs.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/BreakRoomShop.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Miniboss_Ruzz.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueCamera.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterController.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRuleSets.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueSewers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueTransitions.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueWeather.h"
#include "Common/Behaviors/LevelLogic/LightningStorm.h"
#include "Common/Behaviors/LevelLogic/MinibossSets.h"
#include "Common/Behaviors/LevelLogic/ReliableAllies.h"
#include "Common/Behaviors/LevelLogic/RogueSpawns.h"
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"
#include "Common/Behaviors/StatusEffects.h"
#include "Common/Behaviors/Powers/Powers_AstralDark.h"
#include "Common/Behaviors/Powers/Powers_AstralLight.h"
#include "Common/Behaviors/Powers/Powers_Flame.h"
#include "Common/Behaviors/Powers/Powers_Ninja.h"
#include "Common/Behaviors/Powers/Powers_Ooze.h"
#include "Common/Behaviors/Powers/Powers_Metal.h"
#include "Common/Behaviors/Powers/Powers_Mixed.h"
#include "Common/Behaviors/Powers/Powers_Water.h"
#include "Common/Behaviors/Powers/Powers_Zhelk.h"
#include "Common/Components/CCombatManager.h"
#include "Common/DesignData/EngineRecordLayout.h"
#include "Common/Behaviors/Tools/Tools.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/DidoBotStrategy.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Tutorial.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_TutorialLair.h"
#include "Common/Helpers/Tutorial.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Models/ActorDefinition.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Models/HeroList.h"
#include "Common/Models/ProgressionRecords.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/AttributeSetLayout.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Tools/kivdata/DefinitionSource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

namespace DT = Kiv::Solvane::DesignTypes;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::DesignRecord;

// Eight digits with leading zeros, so 0x2a prints as 0x0000002a and keys line up in a report. The
// text takes ten characters and a terminator, which fits the buffer.
std::string hexKey(uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", key);
    return text;
}

// Treats a null and an empty text alike. The walk uses it in two ways: with "" to get something
// that can be hashed, and with a text in brackets to get something that can be printed.
std::string textOr(const char* text, const char* otherwise) { return text && *text ? text : otherwise; }

// A null text matches no prefix, so callers may pass names straight from a record. The comparison
// is case-sensitive and starts at the first character.
bool startsWith(const char* text, const char* prefix)
{
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The enemies' and bosses' actor records already list the abilities of
// their kits, whose builders come with the enemies' and bosses' own ability
// units, not built yet. An ability of one of these families counts as
// missing only once any builder of its family is linked: from then on the
// whole family must be there. Any other ability without a builder is
// always missing.
struct LaterFamily {
    // No prefix in the table below is the beginning of another one, so the order of the rows does
    // not matter. A new row should keep to that, because the first match wins.
    const char* mpPrefix;
    const char* mpUnit; // the unit that brings the family's builders
};
constexpr LaterFamily kLaterAbilityFamilies[] = {
    // One family per ThornKeep fighter: the sword soldier's sweep is built
    // while the other fighters' tree attacks are not. The spear fighter's
    // tree attack is its jab, which is built.
    {"TS_Sword_", "enemies I"},
    {"TS_Shuriken_", "enemies I"},
    {"TS_Daggers_", "enemies I"},
    {"FeralRat_", "enemies I"},
    {"GC_DualSword_", "enemies I"},
    {"Mirefang_", "boss abilities II"},
    {"Mire_Ambush_", "boss abilities II"},
    {"Boss_Morthane_", "boss abilities II"},
    {"Morthane_", "boss abilities II"},
    {"Ruzz_", "boss abilities II"},
};

// The boss rooms' encounter logics come the same way with the bosses' level
// logic unit.
constexpr LaterFamily kLaterLevelLogicFamilies[] = {
    {"LevelLogic_RogueBoss_", "boss level logic"},
};

// The table is taken by reference to an array, so its length is deduced and a new row needs no
// count changed. Null means that the name belongs to no family still to come, and then nothing
// excuses its absence.
template <size_t N>
const LaterFamily* laterFamilyOf(const char* name, const LaterFamily (&families)[N])
{
    for (const LaterFamily& family : families)
        if (startsWith(name, family.mpPrefix))
            return &family;
    return nullptr;
}

// Abilities are the table that actors use; level logics call the two-argument form with their own
// table.
const LaterFamily* laterFamilyOf(const char* ability) { return laterFamilyOf(ability, kLaterAbilityFamilies); }

// Whether a linked ability definition's name passes the test.
template <typename Test>
bool abilityLinked(const Test& test)
{
    // Walks the chain of definitions linked into this test program. That is the code's side of the
    // check, while the names being tested come from the data. A record without a name is passed
    // over, so the test is never handed a null.
    for (const Kiv::Gameplay::AbilityDefinitionRecord* record = Kiv::Gameplay::getAbilityDefinitionList(); record;
         record = record->mpNext)
        if (record->mpName && test(record->mpName))
            return true;
    return false;
}

// The names that resolve to nothing, by kind: each once, with the first
// place that names it.
class Gaps {
public:
    // The first place that names a missing thing is the one printed; later places add nothing. If
    // a mode and then a profile name the same absent buff, the report has one line, and it points
    // at the mode. The kind is part of the key, so one name missing as two kinds gives two lines.
    void add(const std::string& kind, const std::string& name, const std::string& namedBy)
    {
        std::vector<std::string>& lines = mLines[kind];
        // A missing name ("(...)") counts once per place that lacks it.
        const std::string key = kind + '\n' + name + (name.starts_with('(') ? '\n' + namedBy : std::string());
        // insert() reports whether the key is new, so the lookup and the marking are one step.
        if (mSeen.insert(key).second)
            lines.push_back(name + "  (named by " + namedBy + ")");
    }
    // One line per missing name of the kind; empty when none is missing.
    std::string report(const std::string& kind) const
    {
        // Uses find() and not the index operator: the method is const, and asking about a kind
        // without gaps must not create an entry for it.
        const auto found = mLines.find(kind);
        if (found == mLines.end() || found->second.empty())
            return {};
        // The count goes on a line of its own, before the names. The chain test cuts the report at
        // the first line break, so that header has to stay a single line.
        std::string text = std::to_string(found->second.size()) + " " + kind + " name(s) resolve to nothing:\n";
        for (const std::string& line : found->second)
            text += "  no " + kind + ": " + line + "\n";
        return text;
    }

private:
    // The lines of each kind stay in the order the walk found them, which the chain test relies
    // on. The key is a string and not a pointer, so kinds are told apart by their text.
    std::map<std::string, std::vector<std::string>> mLines;
    // Holds the keys already reported, for every kind together; the kind at the front of each key
    // keeps them apart.
    std::set<std::string> mSeen;
};

// The kinds of the report.
constexpr char kGameMode[] = "game mode";
// Each of these texts works twice: the walk files a gap under it, and the test of that kind asks
// for the same text and prints it in the message. Two kinds with the same text would merge into
// one report.
constexpr char kLevel[] = "level";
constexpr char kLevelLogic[] = "level logic";
constexpr char kChapterMap[] = "encounter chapter map";
constexpr char kProfile[] = "spawn profile";
constexpr char kActor[] = "actor definition";
// A moving actor walks the level's walk mesh: its agent names that mesh.
constexpr char kWalkMesh[] = "walk mesh";
// An actor a behaviour tree drives spawns as an AI actor, and type index 0
// gives an AI actor the disabled flag: it could never move or start an
// ability.
constexpr char kAiType[] = "enabled type index";
constexpr char kBuffDescriptor[] = "buff descriptor";
constexpr char kAbility[] = "ability definition";
constexpr char kAbilityData[] = "ability data record";
constexpr char kTuningRow[] = "tuning row";
constexpr char kUpgrade[] = "upgrade record";
// Used for records that buffs and kits read by symbol, where any type will do, and also for the
// rewards on the two reward lists, which must be of the reward type.
constexpr char kValueRecord[] = "value record";
constexpr char kArtifact[] = "artifact";
constexpr char kBalancer[] = "reward balancer";
constexpr char kTiers[] = "enhancement tier record";
constexpr char kAoe[] = "AOE record";
constexpr char kVfxSuite[] = "VFXSuite record";
constexpr char kSchema[] = "attribute schema entry";
constexpr char kDesignList[] = "design list";
constexpr char kBotPersonality[] = "bot personality";
constexpr char kModifierInfo[] = "modifier info record";

// Follows the content's names through the loaded data, noting each gap.
class DataWalk {
public:
    // Keeps a reference only, so the Gaps object must outlive the walk.
    explicit DataWalk(Gaps& gaps) : mGaps(gaps) {}

    // The record of the key in pool 0 when it is of the type; a gap
    // otherwise (also for a record of another type).
    DesignRecord typed(const char* kind, uint32_t key, const Kiv::RTTI::StructType& type, const std::string& name,
                       const std::string& namedBy)
    {
        // Three outcomes: a record of the right type is returned, no record gives a gap under the
        // plain name, and a record of another type gives a gap that says so. chapterMap(),
        // upgrade() and the reward loops read from the returned record without asking isValid(),
        // so they count on an invalid one giving empty lists and no text.
        const Kiv::RTTI::TypeInfo* found = nullptr;
        const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        // Without pools, or with key 0, no lookup is made and the result is a gap, so a broken
        // start shows up as missing names and not as a crash.
        const void* data = pools && key ? pools->find(0, key, &found) : nullptr;
        const DesignRecord record = DesignRecord::ofType(data, found, type.value);
        if (!record.isValid())
            mGaps.add(kind, data ? name + " (a record of another type)" : name, namedBy);
        return record;
    }
    DesignRecord named(const char* kind, const char* name, const Kiv::RTTI::StructType& type,
                       const std::string& namedBy)
    {
        // The key of a named record is the FNV-1a hash of its name. A null name is turned into ""
        // for hashing and shown as "(empty name)"; the opening bracket makes Gaps list every place
        // that lacks the name.
        return typed(kind, hashFnv1a(textOr(name, "").c_str()), type, textOr(name, "(empty name)"), namedBy);
    }
    // A record of any type under the key.
    bool any(const char* kind, uint32_t key, const std::string& name, const std::string& namedBy)
    {
        // Only presence is checked, so no type is asked back from the pool. Used where the reader
        // of the record does not tie it to one type in this walk.
        const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        const bool found = pools && key && pools->find(0, key, nullptr);
        if (!found)
            mGaps.add(kind, name, namedBy);
        return found;
    }

    // The top of the chain: from a mode the walk goes to its level, level logics, scripted rooms,
    // start buffs, bot personalities and chapter map. The mode is marked as visited before
    // anything is read, so a mode named from several places is walked once, under the first of
    // them.
    void gameMode(const char* name, const std::string& namedBy)
    {
        if (!mVisited.insert(std::string("mode ") + textOr(name, "")).second)
            return;
        const DesignRecord record = named(kGameMode, name, DT::gGameMode, namedBy);
        // Nothing can be followed from a missing mode. Its own gap is already noted, and going on
        // would add gaps that are only consequences of it.
        if (!record.isValid())
            return;
        const std::string self = std::string("game mode ") + name;
        // The level is the end of this branch: it must exist and be of the level type, and nothing
        // is read from it.
        named(kLevel, record.readText(Kiv::Solvane::GameModeLayout::kLevelName), DT::gLevel, self);
        // A second view of the same record. It gives the level logic names by list and index,
        // while the other fields are read below through their offsets.
        const Kiv::Solvane::GameModeDefinition mode(record.data());
        for (uint32_t list = 0; list < Kiv::Solvane::GameModeLayout::kLevelLogicListCount; ++list)
            for (uint32_t i = 0; i < mode.levelLogicCount(list); ++i)
                levelLogic(mode.levelLogicName(list, i), self);
        // A scripted room's encounter override is the level logic it spawns.
        for (uint32_t i = 0; i < record.listCount(Kiv::Solvane::GameModeLayout::kScriptedRooms); ++i) {
            // listAt() gives the address of a raw element, so the element's own size has to be
            // passed along to read it as a record.
            const DesignRecord room(record.listAt(Kiv::Solvane::GameModeLayout::kScriptedRooms, i),
                                    Kiv::Solvane::SolvaneRoomLayout::kSize);
            const char* encounter = room.readText(Kiv::Solvane::SolvaneRoomLayout::kEncounterOverride);
            // A room without an override is normal and is no gap. The room's index goes into the
            // text because scripted rooms are told apart only by their place in the list.
            if (encounter && *encounter)
                levelLogic(encounter, self + " scripted room " + std::to_string(i));
        }
        // Every player the mode sets up starts with the buffs of its three
        // start-buff lists.
        for (uint32_t list = 0; list < Kiv::Solvane::GameModeLayout::kStartBuffListCount; ++list) {
            // Each list field takes 8 bytes, so lists 0, 1 and 2 lie at offsets 0, 8 and 16 from
            // the first. The list number also goes into the text: the chain test fills list 2 and
            // expects "start buffs 2".
            const uint32_t offset = Kiv::Solvane::GameModeLayout::kStartBuffLists + list * 8;
            for (uint32_t i = 0; i < record.listCount(offset); ++i)
                buff(DesignRecord(record.listAt(offset, i), Kiv::Solvane::StringEntryLayout::kSize)
                         .readText(Kiv::Solvane::StringEntryLayout::kText),
                     self + " start buffs " + std::to_string(list));
        }
        // The personalities for team modes are a separate list, so both are walked; a name on both
        // is still reported once.
        for (const uint32_t list :
             {Kiv::Solvane::GameModeLayout::kBotPersonalities, Kiv::Solvane::GameModeLayout::kTeamModeBotPersonalities})
            for (uint32_t i = 0; i < record.listCount(list); ++i)
                botPersonality(DesignRecord(record.listAt(list, i), Kiv::Solvane::StringEntryLayout::kSize)
                                   .readText(Kiv::Solvane::StringEntryLayout::kText),
                               self);
        // An ordinary mode may go without a chapter map, but a chapter mode may not. The text
        // "(none named)" starts with a bracket, so every chapter mode without a map gets its own
        // line.
        const char* map = record.readText(Kiv::Solvane::GameModeLayout::kChapterMap);
        if (map && *map)
            chapterMap(map, self);
        else if (mbChapterMode)
            mGaps.add(kChapterMap, "(none named)", self);
    }

    // A mode whose runs draw their encounters from a chapter map.
    void chapterGameMode(const char* name, const std::string& namedBy)
    {
        // The flag covers this one call. gameMode() does not call itself, so no other mode is
        // walked while it is set.
        mbChapterMode = true;
        gameMode(name, namedBy);
        mbChapterMode = false;
    }

    // A level logic a record names: registered, unless its family's
    // logics are all still to come.
    void levelLogic(const char* name, const std::string& namedBy)
    {
        // Asks the registry of linked level logics. The test is a parameter because the same walk
        // is needed twice: for the exact name, and for any member of a family.
        const auto registered = [](const auto& test) {
            for (const Kiv::Gameplay::DefinitionListNode* node = Kiv::Gameplay::LevelLogicDefinitionRegistry::list();
                 node; node = node->mpNext)
                if (node->mpName && test(node->mpName))
                    return true;
            return false;
        };
        // Three cases in order. A registered name is fine. A name of a later family is passed over
        // while no member of that family is registered. Everything else is a gap. So a
        // LevelLogic_RogueBoss_ logic stays silent until the first logic with that prefix is
        // linked, and from then on each absent one is reported.
        if (registered([name](const char* linked) { return name && std::strcmp(name, linked) == 0; }))
            return;
        if (const LaterFamily* family = laterFamilyOf(name, kLaterLevelLogicFamilies))
            if (!registered([family](const char* linked) { return startsWith(linked, family->mpPrefix); }))
                return;
        mGaps.add(kLevelLogic, textOr(name, "(empty name)"), namedBy);
    }

    // The callers have already dropped null and empty symbols, so the symbol can be joined to a
    // string here.
    void chapterMap(const char* symbol, const std::string& namedBy)
    {
        using namespace Kiv::Solvane;
        if (!mVisited.insert(std::string("map ") + symbol).second)
            return;
        // The key comes from the game's own helper and is not hashed here, so the test looks the
        // map up under the key the game uses.
        const DesignRecord map =
            typed(kChapterMap, ChapterHelpers::chapterMapKey(symbol), DT::gEncounterChapterMap, symbol, namedBy);
        const std::string self = std::string("encounter chapter map ") + symbol;
        for (uint32_t i = 0; i < map.listCount(EncounterChapterMapLayout::kEnemies); ++i)
            enemies(map.listAt(EncounterChapterMapLayout::kEnemies, i), self + " enemies " + std::to_string(i));
        // Boss rooms and mini-boss rooms hold elements of the same layout, so one function follows
        // both.
        for (const uint32_t list :
             {EncounterChapterMapLayout::kBossRoomEncounters, EncounterChapterMapLayout::kMinibossEncounters})
            for (uint32_t i = 0; i < map.listCount(list); ++i)
                bossEncounter(map.listAt(list, i), self + " boss encounter " + std::to_string(i));
    }

    // An encounter leads to two things: the level logic that runs it, which may be absent, and the
    // enemy sets of its adds.
    void bossEncounter(const void* data, const std::string& namedBy)
    {
        using namespace Kiv::Solvane;
        const DesignRecord encounter(data, BossEncounterLayout::kSize);
        const char* logic = encounter.readText(BossEncounterLayout::kLogicName);
        if (logic && *logic)
            levelLogic(logic, namedBy);
        // The three lists of adds follow each other 8 bytes apart, like the start-buff lists of a
        // mode.
        for (uint32_t adds = 0; adds < 3; ++adds) {
            const uint32_t list = BossEncounterLayout::kAddsLists + 8 * adds;
            for (uint32_t i = 0; i < encounter.listCount(list); ++i)
                enemies(encounter.listAt(list, i), namedBy + " adds " + std::to_string(adds));
        }
    }

    // Serves a map's ordinary rooms and the adds of a boss encounter alike. A set does not name
    // its profiles directly: each element is a string entry whose text is the profile's name. In
    // the chain test, Test_Enemies lists Test_Present, whose text *Test_Profile* is what gets
    // looked up.
    void enemies(const void* data, const std::string& namedBy)
    {
        using namespace Kiv::Solvane;
        const DesignRecord set(data, EncounterEnemiesLayout::kSize);
        for (uint32_t i = 0; i < set.listCount(EncounterEnemiesLayout::kProfiles); ++i) {
            const DesignRecord reference(set.listAt(EncounterEnemiesLayout::kProfiles, i), StringEntryLayout::kSize);
            profile(reference.readText(StringEntryLayout::kText), namedBy);
        }
    }

    // Reduces a name to its id so that both ways in share one path and one visited mark.
    void profile(const char* name, const std::string& namedBy)
    {
        const std::string text = textOr(name, "(empty name)");
        profileById(hashFnv1a(textOr(name, "").c_str()), text, namedBy);
    }

    void profileById(uint32_t id, const std::string& name, const std::string& namedBy)
    {
        using namespace Kiv::Solvane;
        // The mark uses the id and not the name, so a profile named by a map and given only as a
        // number by a boss table is walked once. The name shown is the one the first caller gave.
        if (!mVisited.insert("profile " + hexKey(id)).second)
            return;
        const DesignRecord profile = typed(kProfile, id, DT::gActorScalingProfile, name, namedBy);
        if (!profile.isValid())
            return;
        const std::string self = "spawn profile " + name;
        // The actor's name is required, and an empty one is reported. The buffs after it are
        // optional, since buff() ignores a missing name.
        actor(profile.readText(ActorScalingProfileLayout::kActorName), self);
        buff(profile.readText(ActorScalingProfileLayout::kFirstBuff), self);
        buff(profile.readText(ActorScalingProfileLayout::kSecondBuff), self);
        // Every eliteness level, like every grade below, may add a buff of its own. They are
        // checked whether or not a run would ever reach that level.
        for (uint32_t i = 0; i < profile.listCount(ActorScalingProfileLayout::kEliteness); ++i)
            buff(DesignRecord(profile.listAt(ActorScalingProfileLayout::kEliteness, i), ActorElitenessLayout::kSize)
                     .readText(ActorElitenessLayout::kBuff),
                 self + " eliteness");
        for (uint32_t i = 0; i < profile.listCount(ActorScalingProfileLayout::kGrades); ++i)
            buff(DesignRecord(profile.listAt(ActorScalingProfileLayout::kGrades, i), ActorGradeLayout::kSize)
                     .readText(ActorGradeLayout::kBuff),
                 self + " grade");
    }

    // The last big step of the chain: an actor leads to the buff it carries, its walk mesh, its
    // abilities and their data records.
    void actor(const char* name, const std::string& namedBy)
    {
        using namespace Kiv::Solvane;
        const std::string text = textOr(name, "(empty name)");
        if (!mVisited.insert("actor " + text).second)
            return;
        // Uses the lookup from the archetype code, so an actor counts as found only when that code
        // gives a valid definition for it.
        const ActorDefinition definition = ArchetypeParts::findActorDefinition(hashFnv1a(textOr(name, "").c_str()));
        if (!definition.isValid()) {
            mGaps.add(kActor, text, namedBy);
            return;
        }
        const std::string self = "actor definition " + text;
        buff(definition.record().readText(ActorLayout::kBuffName), self);
        // Both conditions are needed: type index 0 is accepted for an actor without a behaviour.
        // In the chain test, *Test_Actor* has a behaviour and sets no type index, and the gap it
        // expects shows the index as 0.
        if (definition.record().readText(ActorLayout::kBehaviorName) && definition.typeIndex() == 0)
            mGaps.add(kAiType, "0", self);
        // An actor with no speed never walks, so it may do without a mesh.
        if (definition.record().readF32(ActorLayout::kMoveSpeed) > 0.0f) {
            // The agent is embedded in the actor record, so the offset of the name is the agent's
            // offset plus the name's offset within the agent. An actor without a mesh name is
            // shown as "(none)".
            const std::string mesh =
                textOr(definition.record().readText(ActorLayout::kNavAgent + NavAgentLayout::kNavMeshName), "(none)");
            // The combat manager holds the mesh name as a hash, so hashes are compared. There is
            // one accepted mesh: an actor naming a different one is reported, even if that mesh
            // exists.
            if (hashFnv1a(mesh.c_str()) != CCombatManager::kNavMeshName && mVisited.insert("mesh " + text).second)
                mGaps.add(kWalkMesh, mesh, self);
        }
        // Entries that give no ability are skipped, so the index and the number of abilities
        // checked can differ.
        for (uint32_t i = 0; i < definition.abilityCount(); ++i) {
            const Kiv::Gameplay::AbilityDefinition* ability = definition.ability(i);
            if (!ability)
                continue;
            abilityBuilder(ability->mpName, self);
            // The builder and the data record are separate needs: an ability can have one and lack
            // the other, and each lack is its own kind of gap. An ability that names no data
            // record needs none.
            if (ability->mpDataName && *ability->mpDataName)
                any(kAbilityData, hashFnv1a(ability->mpDataName), ability->mpDataName,
                    self + " ability " + textOr(ability->mpName, "(unnamed)"));
        }
    }

    // An ability an actor lists: its builder among the linked definitions,
    // unless its family's builders are all still to come.
    void abilityBuilder(const char* name, const std::string& namedBy)
    {
        // The same three cases as for level logics. In the chain test, TS_Shuriken_Test_Swing is
        // passed over because no builder of its family is linked, while Test_NoSuchAbility belongs
        // to no family and becomes a gap.
        if (abilityLinked([name](const char* linked) { return name && std::strcmp(name, linked) == 0; }))
            return;
        if (const LaterFamily* family = laterFamilyOf(name))
            if (!abilityLinked([family](const char* linked) { return startsWith(linked, family->mpPrefix); }))
                return;
        mGaps.add(kAbility, textOr(name, "(empty name)"), namedBy);
    }

    // A buff a record names: its descriptor in "*AllBuffs*"; no name, no
    // buff.
    void buff(const char* name, const std::string& namedBy)
    {
        // The lookup is limited to the buff list, so a record of the same name elsewhere does not
        // count as the buff's descriptor.
        if (name && *name && !Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"))
            mGaps.add(kBuffDescriptor, name, namedBy);
    }

    void botPersonality(const char* name, const std::string& namedBy)
    {
        if (!Kiv::Solvane::findBotPersonality(name))
            mGaps.add(kBotPersonality, textOr(name, "(empty name)"), namedBy);
    }

    // An artifact the way the buy and equip code finds it: an "Artifact"
    // record or the permanent upgrade the artifact is.
    void artifact(uint32_t key, const char* name, const std::string& namedBy)
    {
        // An artifact resolves when a buff name can be found for its key. The name passed in
        // serves only for the report and does not take part in the lookup.
        const char* buffName = Kiv::Solvane::artifactBuffName(key);
        if (!buffName) {
            const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
            // Looks at the pool again only to word the gap: a key that is present but gives no
            // buff name means a record of the wrong type, not a missing one.
            const bool other = pools && key && pools->find(0, key, nullptr);
            const std::string text = textOr(name, "(empty name)");
            mGaps.add(kArtifact, other ? text + " (a record of another type)" : text, namedBy);
            return;
        }
        // Finding the artifact is half of the check; the buff it grants must have its descriptor
        // too.
        buff(buffName, std::string("artifact ") + name);
    }

    // Upgrades are followed one step further, to their buff, which is then reported as named by
    // the upgrade and not by the caller.
    void upgrade(uint32_t key, const std::string& name, const std::string& namedBy)
    {
        const DesignRecord record = typed(kUpgrade, key, DT::gPermaUpgrade, name, namedBy);
        buff(record.readText(Kiv::Solvane::PermaUpgradeLayout::kBuffName), "upgrade record " + name);
    }

private:
    Gaps& mGaps;
    // One set for modes, maps, profiles, actors and meshes. The word in front of each entry keeps
    // a mode and a map of the same name from hiding each other.
    std::set<std::string> mVisited;
    // Set by chapterGameMode() around a single mode, and read where gameMode() finds no chapter
    // map.
    bool mbChapterMode = false;
};

// The names one unit of the content gives, with the unit.
struct UnitNames {
    // The span only points at the names, so the arrays the units hand out must outlive the loops
    // that read them.
    const char* mpUnit;
    std::span<const char* const> mNames;
};

// Every walk, once, over one host world on the shipped data.
class DataCompleteness : public ::testing::Test {
protected:
    // Starting a world and walking the data is done once for the whole suite. The single tests
    // then only read the collected gaps, so their order does not matter.
    static void SetUpTestSuite()
    {
        Kiv::Testing::RoleWorldOptions options;
        options.mbShippedData = true;
        sWorld = std::make_unique<Kiv::Testing::RoleWorld>(Kiv::Solvane::GameRole::kHost, options);
        sGaps = std::make_unique<Gaps>();
        // Without a world every name would look missing, so the walk is skipped and the failed
        // start is reported by SetUp instead.
        if (sWorld->ready())
            walkEverything(*sGaps);
    }
    static void TearDownTestSuite()
    {
        sGaps.reset();
        sWorld.reset();
    }

    // A fatal failure in SetUp keeps the test body from running, so a world that did not start
    // gives one clear message per test and not an empty report that would pass.
    void SetUp() override { ASSERT_TRUE(sWorld && sWorld->ready()) << "the world did not start on the shipped data"; }

    // A kind without gaps has an empty report. Otherwise the whole list is printed at once, so one
    // run shows every missing name of the kind.
    static void expectComplete(const char* kind)
    {
        const std::string report = sGaps->report(kind);
        EXPECT_TRUE(report.empty()) << report;
    }

    static void walkEverything(Gaps& gaps);

    static std::unique_ptr<Kiv::Testing::RoleWorld> sWorld;
    static std::unique_ptr<Gaps> sGaps;
};

// Static members declared in the class need a definition outside it. Both stay null until
// SetUpTestSuite runs.
std::unique_ptr<Kiv::Testing::RoleWorld> DataCompleteness::sWorld;
std::unique_ptr<Gaps> DataCompleteness::sGaps;

void DataCompleteness::walkEverything(Gaps& gaps)
{
    using namespace Kiv::Solvane;
    // One walk serves all the sections below, so its visited marks span them. The order of the
    // sections therefore decides which place is printed as naming a missing record.
    DataWalk walk(gaps);

    // The game modes a run moves through: the statics' table, the chapters
    // (each drawing its encounters from a chapter map), the home lair's
    // stages, the sub lair, and the modes the client starts.
    for (uint32_t chapter = 1; chapter <= 5; ++chapter)
        walk.chapterGameMode(ChapterHelpers::chapterModeName(chapter), "chapter " + std::to_string(chapter));
    // Modes already walked as chapters return at once. The chapters have to come first: were this
    // loop to reach one of them earlier, it would be marked as visited with the chapter flag off,
    // and a missing chapter map would go unreported.
    for (uint32_t i = 0; i < kGameModeNameCount; ++i)
        walk.gameMode(GameStatics::gameModeName(i).c_str(), "the statics' game mode " + std::to_string(i));
    for (uint32_t stage = 0; stage < kHomeLairStageCount; ++stage)
        walk.gameMode(GameStatics::homeLairMode(stage).c_str(), "home lair stage " + std::to_string(stage));
    walk.gameMode(ChapterHelpers::subLairModeName(), "the sub lair");
    for (const char* mode : {SolvaneClientCoordinator::kChapterLoaderMode, SolvaneClientCoordinator::kTutorialMode,
                             SolvaneClientCoordinator::kHomeLairTutorialMode})
        walk.gameMode(mode, "the client's start modes");

    // Spawn profiles the level logics spawn by name or id, and the actors
    // the content spawns or recognises by name.
    for (const char* profile : RogueSpawns::summonedProfiles())
        walk.profile(profile, "the rats' summons");
    for (const char* profile : EncounterHelpers::allyProfiles())
        walk.profile(profile, "the reliable allies");
    // These sets always have the profile's id, but a name only for some, so the hash stands in for
    // the name in the report where there is none.
    for (const MinibossSets::SetProfile& used : MinibossSets::setProfiles())
        walk.profileById(used.mProfile, used.mpName ? used.mpName : hexKey(used.mProfile),
                         std::string("mini-boss set ") + used.mpSet);
    for (const char* profile : RuzzEncounter::addProfiles())
        walk.profile(profile, "Ruzz's encounter's adds");
    // The bosses are known by key alone, so a gap can only show the number; the text after it
    // tells a maintainer where to look.
    for (const uint32_t key : RuzzEncounter::profileKeys())
        walk.profileById(key, hexKey(key), "Ruzz's encounter's bosses");
    // From here on actors are named directly and not through a spawn profile. An actor that a
    // profile already led to is not walked again.
    for (const char* hero : Tutorial::heroActors())
        walk.actor(hero, "the heroes");
    for (const char* boss : ChapterController::bossActors())
        walk.actor(boss, "the chapters' bosses");
    for (const char* ally : ChapterController::allyActors())
        walk.actor(ally, "the chapter allies");
    for (const BreakRoomShop::SpawnRow& row : BreakRoomShop::kSpawnRows)
        walk.actor(row.mpSymbol, "the break room's spawns");
    // A unit that spawns actors by name belongs in this table with the list it hands out; an actor
    // spawned by a unit that is not listed is checked only if something else leads to it.
    const UnitNames spawners[] = {
        {"the chapter's rooms", ChapterFlow::spawnedActors()},
        {"the rule sets", RuleSets::spawnedActors()},
        {"the room transitions", RoomTransitions::spawnedActors()},
        {"the Sewers rooms", SewersRooms::spawnedActors()},
        {"the weather", RogueWeather::spawnedActors()},
        {"the breakables", Destructibles::spawnedActors()},
        {"the landmines", Tools::landmineActors()},
        {"the grappling hook", Tools::hookActors()},
        {"the actors' lifecycle", CommonAbilities::lifecycleActors()},
        {"Kettlejaw's kit", Kettlejaw::spawnedActors()},
        {"the status effects", StatusEffects::spawnedActors()},
        {"the camera controller", CameraController::spawnedActors()},
        {"the rooftops tutorial's first room", TutorialRoom1::spawnedActors()},
        {"the lair's tutorial", TutorialLair::spawnedActors()},
    };
    for (const UnitNames& spawner : spawners)
        for (const char* actor : spawner.mNames)
            walk.actor(actor, spawner.mpUnit);
    // The area effects have one actor in common, so it is walked by itself and not as a list.
    walk.actor(AreaEffects::kEffectActorDefinition, "the area effects");

    for (const char* profile : TutorialRoom1::scalingProfiles())
        walk.profile(profile, "the rooftops tutorial's first room");
    // The tutorial's buffs are named in code and not through a profile or mode, so the chain from
    // the game modes would not reach them.
    for (const char* buff : TutorialRoom1::namedBuffs())
        walk.buff(buff, "the rooftops tutorial's first room");
    for (const char* buff : TutorialLair::namedBuffs())
        walk.buff(buff, "the lair's tutorial");

    // Every buff the content links a builder for has its descriptor.
    for (const Kiv::Gameplay::BuffDefinitionRecord* record : linkedContentBuffs())
        walk.buff(record->mpName, "the content's buff definitions");

    // Tuning rows and upgrade records the value queries read by key.
    for (const DesignRows::NamedKey& row : UpgradeValues::tuningRowKeys())
        walk.typed(kTuningRow, row.mKey, DT::gPowerStats, hexKey(row.mKey) + " " + row.mpName, "the upgrade values");
    // The label joins the hash and the name, because the key is what the code reads by and the
    // name is what a reader can search for.
    for (const DesignRows::NamedKey& upgrade : UpgradeValues::upgradeRecordKeys())
        walk.upgrade(upgrade.mKey, hexKey(upgrade.mKey) + " " + upgrade.mpName, "the upgrade values");
    // Reported as a tuning row like the ones above, but checked for presence only, with no type
    // asked for.
    walk.any(kTuningRow, UpgradeValues::carryCapacityRecordKey(),
             hexKey(UpgradeValues::carryCapacityRecordKey()) + " carry capacity", "the upgrade values");
    walk.upgrade(ReliableAllies::kReliableAlliesTuning, hexKey(ReliableAllies::kReliableAlliesTuning),
                 "the reliable allies' tuning");
    // Records whose values buffs and kits read by symbol, of any type.
    const UnitNames readers[] = {
        {"the coin multipliers", Currency::readRecordNames()},
        {"the hero core buffs", HeroCore::coreRecordNames()},
        {"the hero perks", HeroCore::perkRecordNames()},
        {"the status effects", StatusEffects::designRecordNames()},
        {"Kettlejaw's masteries", Kettlejaw::masteryRecordNames()},
        {"Ulvey Dorsk's mastery", UlveyDorsk::masteryRecordNames()},
        {"the astral dark powers", AstralDark::recordNames()},
        {"the astral light powers", AstralLight::recordNames()},
        {"the ooze powers", OozePowers::recordNames()},
        {"the shuriken stars", NinjaPowers::recordNames()},
        {"the flame tools", FlamePowers::recordNames()},
        {"the electric powers", ZhelkPowers::recordNames()},
        {"the water powers", WaterPowers::recordNames()},
        {"the metal powers", MetalPowers::recordNames()},
        {"the mixed powers", MixedPowers::recordNames()},
    };
    // These units give symbols and not keys, so each is hashed here. The report names the unit,
    // which is where the symbol is written.
    for (const UnitNames& reader : readers)
        for (const char* record : reader.mNames)
            walk.any(kValueRecord, hashFnv1a(record), record, reader.mpUnit);
    // The symbol is the key that is looked up, and the buff's name is what the report prints for
    // it.
    for (const ArtifactSymbol& artifact : artifactSymbols())
        walk.artifact(artifact.mSymbol, artifact.mpBuffName, "the artifact table");
    // A tier record without a name is shown by its hash. The buff that reads the tiers is given as
    // the place that names it.
    for (const EnhancementPickups::TierRecord& tiers : EnhancementPickups::tierRecords())
        walk.any(kTiers, tiers.mKey, tiers.mpRecord ? tiers.mpRecord : hexKey(tiers.mKey), tiers.mpBuff);

    // The design lists and records the managers read by key, the bots'
    // default personality, and the shimmering portals' modifier records and
    // portal-type buffs.
    walk.any(kDesignList, CFlexHexManager::kAllFlexesHexes,
             "*AllFlexesHexes* " + hexKey(CFlexHexManager::kAllFlexesHexes), "the flex and hex manager");
    // For this list and the next two only presence is checked; their entries are not followed
    // here. The two reward lists below are also walked entry by entry.
    walk.any(kDesignList, HeroList::kHeroListSymbol, hexKey(HeroList::kHeroListSymbol), "the hero list");
    walk.any(kDesignList, kArtifactListSymbol, hexKey(kArtifactListSymbol), "the artifact records");
    walk.any(kDesignList, kEquippedArtifactDefinition, hexKey(kEquippedArtifactDefinition), "the player statistics");
    walk.any(kDesignList, RewardHelpers::kAllRewardsList, hexKey(RewardHelpers::kAllRewardsList),
             "the power choices");
    // Goes through the names on the list, each of which must lead to a reward record. The reward's
    // own name field then names the buff it grants, and that buff must have a descriptor.
    for (const char* reward : DesignRows::listedNames(0, RewardHelpers::kAllRewardsList)) {
        const DesignRecord record =
            walk.typed(kValueRecord, hashFnv1a(reward), DT::gReward, reward, "the list of every reward");
        if (const char* granted = record.readText(RewardLayout::kName))
            walk.buff(granted, std::string("reward ") + reward);
    }
    // The list is checked separately from its entries, because the loop after it can only report
    // names that the list holds.
    walk.any(kDesignList, EndRunVictoryMC::kModifierRewardList, hexKey(EndRunVictoryMC::kModifierRewardList),
             "the victory screen's run modifiers");
    // A reward may be on this list and on the one above. It is then looked up twice, but Gaps
    // keeps only the first line for it.
    for (const char* reward : DesignRows::listedNames(0, EndRunVictoryMC::kModifierRewardList)) {
        const DesignRecord record =
            walk.typed(kValueRecord, hashFnv1a(reward), DT::gReward, reward, "the run-modifier rewards");
        if (const char* granted = record.readText(RewardLayout::kName))
            walk.buff(granted, std::string("run modifier ") + reward);
    }
    // The fallback personality is a constant in the code, so no mode's list needs to name it and
    // it is checked on its own.
    walk.botPersonality(DidoBotStrategy::kDefaultPersonality, "the bots' default");
    for (const RoguePortals::ShimmeringRow& row : RoguePortals::kShimmering) {
        // Both names of a portal's row are reported under the row's log name, so a gap leads back
        // to the portal.
        walk.any(kModifierInfo, hashFnv1a(row.mpModifierInfo), row.mpModifierInfo, row.mpLogName);
        walk.buff(row.mpPortalTypeBuff, row.mpLogName);
    }

    // The reward balancer of every area and chapter stage, the thin places'
    // and the fallback.
    for (int32_t kind = 1; kind <= 6; ++kind)
        for (int32_t stage = 0; stage <= 6; ++stage)
            walk.named(kBalancer, RewardHelpers::balancerName(kind, stage), DT::gRewardBalancer,
                       "mode kind " + std::to_string(kind) + " stage " + std::to_string(stage));
    // The loops above ask for 6 kinds with 7 stages each, 42 names; these three kinds are asked
    // for with stage 0 alone.
    for (int32_t kind : {10, 11, 12})
        walk.named(kBalancer, RewardHelpers::balancerName(kind, 0), DT::gRewardBalancer,
                   "mode kind " + std::to_string(kind));
    walk.named(kBalancer, RewardHelpers::kFallbackBalancer, DT::gRewardBalancer, "the fallback");

    // The area effects' records.
    for (const AreaEffectBuffs::ElementMember& member : AreaEffectBuffs::elementMembers())
        walk.named(kVfxSuite, member.mpSuite, DT::gVFXSuite, member.mpName);
    // The oil zone is not among the element members, so its suite is named here.
    walk.named(kVfxSuite, AreaEffectBuffs::kOilSuite, DT::gVFXSuite, "the oil zone");
    for (const char* wall : AreaEffectBuffs::flameWallRecords())
        walk.named(kAoe, wall, DT::gAOE, "the oil zone's ignition");
    walk.named(kAoe, LightningStorm::kStrikeRecord, DT::gAOE, "the lightning storm");
    for (const char* zone : DaggerBombs::zoneRecords())
        walk.named(kAoe, zone, DT::gAOE, "the dagger bombs");
    for (const AreaEffectSpec& area :
         {Morthane::fractureArea(false), Morthane::rainArea(), Morthane::frostArea()})
        walk.named(kAoe, area.mpAoe, DT::gAOE, "Morthane's fracture, rain of fire and pursuit");

    // The attribute schema the role start-up makes: its layout holds every
    // declared attribute.
    const Kiv::Gameplay::AttributeSchema* schema = Kiv::Gameplay::AttributeSchema::get();
    // Without a schema there is no layout either, and then every attribute below becomes a gap, so
    // the failure shows in the schema test.
    const Kiv::Gameplay::AttributeSetLayout* layout =
        schema ? schema->findLayout(kDefaultAttributeSchemaName) : nullptr;
    // The array turns a slot into an attribute id, so the loop counts slots and the id is read
    // from it; the report shows the id.
    const uint8_t* order = defaultAttributeSlotOrder();
    for (uint32_t i = 0; i < kDefaultAttributeCount; ++i) {
        const uint32_t id = order[i];
        // An attribute needs both: a definition in the schema and a place in the layout. The null
        // arguments are results of the lookup that are not wanted here.
        const bool declared = schema && schema->findDefinition(id, nullptr, nullptr, nullptr, nullptr);
        if (!declared || !layout || layout->indexOf(id) == Kiv::Gameplay::AttributeSetLayout::kNoIndex)
            gaps.add(kSchema, "attribute " + std::to_string(id), kDefaultAttributeSchemaName);
    }
}

// The walk itself over records of a test's own: a chain from a game mode
// down to the profiles' actors and buffs is followed link by link, and only
// its gaps are named.
TEST(DataWalk, FollowsAChainToItsGaps)
{
    // Every link has a counterpart that leads nowhere, so the test sees both that the walk goes on
    // and that it reports. The names that must resolve, Buff_RogueChapter_Trapper and
    // Rogue_ChapterController, come from outside this source. The number in brackets picks one of
    // several lists: LevelLogicLists[1] is the second.
    const char* const source = "object GameMode *Test_Mode*\n"
                               "Name *Test_Mode*\n"
                               "LevelName Test_Level\n"
                               "LevelLogicLists[1] Logic_Known Logic_Unknown\n"
                               "StartBuffLists[2] Start_Known Start_Unknown\n"
                               "ChapterMap *Test_Map*\n"
                               "end\n"
                               "object StringEntry Start_Known\n"
                               "Text Buff_RogueChapter_Trapper\n"
                               "end\n"
                               "object StringEntry Start_Unknown\n"
                               "Text Test_NoSuchStartBuff\n"
                               "end\n"
                               "object StringEntry Logic_Known\n"
                               "Text Rogue_ChapterController\n"
                               "end\n"
                               "object StringEntry Logic_Unknown\n"
                               "Text Test_NoSuchLogic\n"
                               "end\n"
                               "object Level Test_Level\n"
                               "Name Test_Level\n"
                               "end\n"
                               "object EncounterChapterMap *Test_Map*\n"
                               "Enemies Test_Enemies\n"
                               "end\n"
                               "object EncounterEnemies Test_Enemies\n"
                               "Profiles Test_Present Test_Absent Test_Spawner\n"
                               "end\n"
                               "object StringEntry Test_Present\n"
                               "Text *Test_Profile*\n"
                               "end\n"
                               "object StringEntry Test_Absent\n"
                               "Text *Test_NoSuchProfile*\n"
                               "end\n"
                               "object ActorScalingProfile *Test_Profile*\n"
                               "ActorName *Test_NoSuchActor*\n"
                               "FirstBuff Buff_RogueChapter_Trapper\n"
                               "SecondBuff Test_NoSuchBuff\n"
                               "end\n"
                               "object StringEntry Test_Spawner\n"
                               "Text *Test_SpawnerProfile*\n"
                               "end\n"
                               "object ActorScalingProfile *Test_SpawnerProfile*\n"
                               "ActorName *Test_Actor*\n"
                               "end\n"
                               "object Ability TS_Shuriken_Test_Swing\n"
                               "Name TS_Shuriken_Test_Swing\n"
                               "end\n"
                               "object Ability Test_NoSuchAbility\n"
                               "Name Test_NoSuchAbility\n"
                               "end\n"
                               "object Actor *Test_Actor*\n"
                               "BuffName Test_NoSuchCarriedBuff\n"
                               "MoveSpeed 5\n"
                               "BehaviorName FeralRat\n"
                               "Abilities.List TS_Shuriken_Test_Swing Test_NoSuchAbility\n"
                               "end\n";
    Kiv::Testing::RoleWorldOptions options;
    // The shipped data is loaded beside the test's own records, because the chain also names a
    // buff that these records do not define.
    options.mbShippedData = true;
    std::string error;
    // The records must be compiled into the options before the world is built, since the world
    // takes them from there. A mistake in the source text ends the test here with the compiler's
    // message.
    ASSERT_TRUE(Kiv::Tools::compileDefinitions(source, "walk", 0, options.mDefinitionBlob, error)) << error;
    Kiv::Testing::RoleWorld world(Kiv::Solvane::GameRole::kHost, options);
    ASSERT_TRUE(world.ready());

    Gaps gaps;
    DataWalk walk(gaps);
    // Walked as a chapter mode, so the empty report expected for chapter maps also shows that the
    // map the mode names was found.
    walk.chapterGameMode("*Test_Mode*", "the test");
    walk.gameMode("*Test_NoSuchMode*", "the test");
    // Within a kind the lines stand in the order the walk meets them: the mode's start buffs come
    // before its chapter map, and the map's profiles come before the actor of the last one.
    // Changing the order of steps in the walk changes the buff row below.
    const struct {
        const char* mpKind;
        const char* mpReport; // empty: nothing missing
    } rows[] = {
        {kGameMode, "  no game mode: *Test_NoSuchMode*  (named by the test)\n"},
        {kLevel, ""},
        {kChapterMap, ""},
        {kLevelLogic, "  no level logic: Test_NoSuchLogic  (named by game mode *Test_Mode*)\n"},
        {kProfile, "  no spawn profile: *Test_NoSuchProfile*  (named by encounter chapter map *Test_Map* enemies 0)\n"},
        {kActor, "  no actor definition: *Test_NoSuchActor*  (named by spawn profile *Test_Profile*)\n"},
        {kWalkMesh, "  no walk mesh: (none)  (named by actor definition *Test_Actor*)\n"},
        {kAiType, "  no enabled type index: 0  (named by actor definition *Test_Actor*)\n"},
        {kBuffDescriptor, "  no buff descriptor: Test_NoSuchStartBuff  (named by game mode *Test_Mode* start buffs 2)\n"
                          "  no buff descriptor: Test_NoSuchBuff  (named by spawn profile *Test_Profile*)\n"
                          "  no buff descriptor: Test_NoSuchCarriedBuff  (named by actor definition *Test_Actor*)\n"},
        // A boss kit's ability waits for its family's builders; any other
        // ability without a builder is missing.
        {kAbility, "  no ability definition: Test_NoSuchAbility  (named by actor definition *Test_Actor*)\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpKind);
        // Only the part after the header line is compared, so the expected texts need no count. If
        // a report is empty where lines were expected, find() gives npos, adding 1 wraps it to 0,
        // and the comparison fails with the expected lines shown.
        const std::string report = gaps.report(row.mpKind);
        if (!*row.mpReport)
            EXPECT_EQ(report, "");
        else
            EXPECT_EQ(report.substr(report.find('\n') + 1), row.mpReport);
    }
}

// One test per kind, so a gap fails under the name of what is missing. A new kind needs its
// constant, a place in the walk that files gaps under it, and a test here; without the test its
// gaps would be collected and never shown.
TEST_F(DataCompleteness, GameModes) { expectComplete(kGameMode); }
TEST_F(DataCompleteness, Levels) { expectComplete(kLevel); }
TEST_F(DataCompleteness, LevelLogics) { expectComplete(kLevelLogic); }
TEST_F(DataCompleteness, EncounterChapterMaps) { expectComplete(kChapterMap); }
TEST_F(DataCompleteness, SpawnProfiles) { expectComplete(kProfile); }
TEST_F(DataCompleteness, ActorDefinitions) { expectComplete(kActor); }
TEST_F(DataCompleteness, WalkMeshes) { expectComplete(kWalkMesh); }
TEST_F(DataCompleteness, AiActorTypes) { expectComplete(kAiType); }
TEST_F(DataCompleteness, BuffDescriptors) { expectComplete(kBuffDescriptor); }
TEST_F(DataCompleteness, AbilityDefinitions) { expectComplete(kAbility); }
TEST_F(DataCompleteness, AbilityDataRecords) { expectComplete(kAbilityData); }
TEST_F(DataCompleteness, TuningRows) { expectComplete(kTuningRow); }
TEST_F(DataCompleteness, UpgradeRecords) { expectComplete(kUpgrade); }
TEST_F(DataCompleteness, ValueRecords) { expectComplete(kValueRecord); }
TEST_F(DataCompleteness, Artifacts) { expectComplete(kArtifact); }
TEST_F(DataCompleteness, RewardBalancers) { expectComplete(kBalancer); }
TEST_F(DataCompleteness, EnhancementTiers) { expectComplete(kTiers); }
TEST_F(DataCompleteness, AreaEffectRecords) { expectComplete(kAoe); }
TEST_F(DataCompleteness, VfxSuites) { expectComplete(kVfxSuite); }
TEST_F(DataCompleteness, AttributeSchema) { expectComplete(kSchema); }
TEST_F(DataCompleteness, DesignLists) { expectComplete(kDesignList); }
TEST_F(DataCompleteness, BotPersonalities) { expectComplete(kBotPersonality); }
TEST_F(DataCompleteness, ModifierInfoRecords) { expectComplete(kModifierInfo); }

// The power words the powers divide by (a lifetime from a range and a
// speed, the fireball's flight time): each shipped one above 0 and finite,
// so the guarded quotient never falls back to 0 on the shipped data.
TEST_F(DataCompleteness, PowerDivisorWordsAreAboveZero)
{
    // A row gives the record, the position of the word within it and the quotient that depends on
    // it. The last text is also the trace printed when a check fails.
    const struct {
        const char* mpRecord;
        uint32_t mWord;
        const char* mpUse;
    } divisors[] = {
        {"*Shot_Shuriken*", 16, "the star's speed, its lifetime's divisor"},
        {"*Ability_Flame_001_Fireball*", 16, "the fireball's speed, its flight time's divisor"},
    };
    for (const auto& d : divisors) {
        SCOPED_TRACE(d.mpUse);
        // Made anew for each row, so the count starts at zero and a message caused by one record
        // is not held against the next.
        Kiv::Testing::LogCapture log;
        const Kiv::Solvane::DesignRecord row =
            Kiv::Solvane::DesignRows::powerStats(0, hashFnv1a(d.mpRecord));
        // The word is read through the same row and entry helpers that work on power records, and
        // the log is checked only after both calls, so a message from either one fails the row.
        const float value = Kiv::Solvane::DesignRows::entry(row, d.mWord);
        EXPECT_EQ(log.count(), 0u) << d.mpRecord << " is missing";
        // Both checks are needed: infinity is above 0 yet would turn the quotient into 0, and a
        // value that is not a number is caught by isfinite().
        EXPECT_TRUE(std::isfinite(value) && value > 0.0f) << d.mpRecord << " word " << d.mWord << " is " << value;
    }
}

} // namespace
