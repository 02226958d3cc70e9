// The chapter plan of a chapter written as a text fixture: the records are
// written as a definitions source, compiled and loaded into definition pool
// 0, the draws come from a seeded source, and the trace holds the plan's
// eighteen fields per room, the modifiers offered and every draw by stage.
#include "Common/Components/CGameMode.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Tools/kivdata/DefinitionSource.h"
#include "Testing/SourceTree.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Solvane;

// The draws of the plan: a seeded linear congruential source.
uint32_t gSeed = 1;
// Advances gSeed once per call and returns its upper 31 bits, so a run depends only on the seed
// and the number of draws before it. From seed 1 the state becomes 1103527590 and the first draw
// is 551763795.
int seededDraw()
{
    // The unsigned arithmetic wraps modulo 2^32, which is well defined; a signed state would
    // overflow.
    gSeed = gSeed * 1103515245u + 12345u;
    // The shift drops the lowest bit, which in a generator of this form merely alternates between
    // 0 and 1, and leaves 31 bits, so the cast can't give a negative number.
    return static_cast<int>((gSeed >> 1) & 0x7fffffff);
}

// Set only around the generate call in runPlan. logDraw uses it without a null check, so it must
// be set before the draw log is installed and cleared only after the log is removed.
ScenarioTrace* gpTrace = nullptr;
void logDraw(int draw) { gpTrace->line("draw %s %d", ChapterPlan::currentStage(), draw); }

// What readFixture gathers from the text: the source goes through the definitions compiler, while
// the other three are applied to the profile and the level at run time.
struct Fixture {
    std::string source; // the definitions source
    std::vector<std::pair<uint32_t, float>> attributes;
    // Portal codes; readFixture accepts a code only if flagSuffix knows it.
    std::vector<int32_t> consumed;
    std::vector<int32_t> activated;
};

// The fixture's lines as a definitions source of the records the plan
// reads; false with the line that did not parse.
bool readFixture(const std::string& text, Fixture& fixture, std::string& error)
{
    // Separate buffers let fixture lines come in any order: each kind of line adds to its own
    // buffer, and the pieces are joined once at the end.
    std::ostringstream objects;
    std::ostringstream mode;
    std::ostringstream map;
    // The names of the room id records for bags A, B and C, each preceded by a space so that they
    // can follow the field name directly.
    std::string lists[3];
    std::string rooms;
    std::string encounters;
    // Counts across all three bags, so that no two room id records share a name.
    int ids = 0;
    int roomCount = 0;
    int encounterCount = 0;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the file.
        ++number;
        std::istringstream words(line);
        std::string head;
        if (!(words >> head) || head[0] == '#')
            continue;
        bool ok = true;
        if (head == "mode_kind" || head == "variant") {
            int32_t value = 0;
            ok = static_cast<bool>(words >> value);
            mode << (head == "mode_kind" ? "ModeKind " : "ModeVariant ") << value << "\n";
        } else if (head == "unlock_all") {
            int value = 0;
            ok = static_cast<bool>(words >> value);
            mode << "UnlockAll " << (value ? "true" : "false") << "\n";
        } else if (head == "bag") {
            std::string bag;
            // The letter check also guards the index into lists below, which is computed from this
            // character.
            ok = static_cast<bool>(words >> bag) && (bag == "A" || bag == "B" || bag == "C");
            for (std::string id; ok && words >> id;) {
                const std::string name = "RoomId" + std::to_string(ids++);
                // A token is an id with optional marks: "12:first" writes Id 12 and FirstFlag
                // true. Without a colon, find gives npos and substr keeps the whole token.
                const size_t colon = id.find(':');
                objects << "object PVE_RoomId " << name << "\nId " << id.substr(0, colon) << "\n";
                // The two marks are searched for independently, so "12:first:second" sets both
                // flags.
                if (id.find(":first") != std::string::npos)
                    objects << "FirstFlag true\n";
                if (id.find(":second") != std::string::npos)
                    objects << "SecondFlag true\n";
                objects << "end\n";
                lists[bag[0] - 'A'] += " " + name;
            }
        } else if (head == "room") {
            int32_t fixedId = 0, kind = 0, reward = 0, plain = 0, power = 0;
            ok = static_cast<bool>(words >> fixedId >> kind >> reward >> plain >> power);
            const std::string name = "Room" + std::to_string(roomCount++);
            objects << "object SolvaneRoom " << name << "\nFixedId " << fixedId << "\nKind " << kind
                    << "\nRewardKind " << reward << "\nPlainModifier " << (plain ? "true" : "false")
                    << "\nPowerTier " << (power ? "true" : "false") << "\nend\n";
            rooms += " " + name;
        } else if (head == "injected_max") {
            int32_t value = 0;
            ok = static_cast<bool>(words >> value);
            map << "InjectedRooms " << value << "\n";
        } else if (head == "miniboss_chance") {
            // Kept as text and copied unchanged into the source, so no float formatting here can
            // alter its digits.
            std::string value;
            ok = static_cast<bool>(words >> value);
            map << "MinibossChance " << value << "\n";
        } else if (head == "factions") {
            // All nine chances must be on the line; the first one missing ends the loop and
            // rejects the line.
            for (uint32_t i = 0; ok && i < 9; ++i) {
                std::string value;
                ok = static_cast<bool>(words >> value);
                map << "FactionChances[" << i << "] " << value << "\n";
            }
        } else if (head == "weather") {
            std::string keep, rise;
            ok = static_cast<bool>(words >> keep >> rise);
            map << "WeatherKeep " << keep << "\n"
                << "WeatherRise " << rise << "\n";
        } else if (head == "encounter") {
            int32_t v[9] = {};
            for (int32_t& value : v)
                ok = ok && static_cast<bool>(words >> value);
            const std::string name = "Encounter" + std::to_string(encounterCount++);
            objects << "object BossEncounter " << name << "\nUnlockAllOnly " << (v[0] ? "true" : "false")
                    << "\nEnabled " << v[1] << "\nRoomId " << v[2] << "\nCounter " << v[3] << "\nMiniboss " << v[4]
                    << "\nFirstGate " << v[5] << "\nFirstThreshold " << v[6] << "\nSecondGate " << v[7]
                    << "\nSecondThreshold " << v[8] << "\nend\n";
            encounters += " " + name;
        } else if (head == "attribute") {
            uint32_t id = 0;
            float value = 0.0f;
            ok = static_cast<bool>(words >> id >> value);
            fixture.attributes.emplace_back(id, value);
        } else if (head == "consumed" || head == "activated") {
            int32_t code = 0;
            // A code without a suffix is refused here, before runPlan builds a flag key from it.
            ok = static_cast<bool>(words >> code) && ShimmeringPortals::flagSuffix(code);
            (head == "consumed" ? fixture.consumed : fixture.activated).push_back(code);
        } else {
            ok = false;
        }
        // The single exit for bad lines: a branch may already have written partial text, but
        // fixture.source is still unset at this point.
        if (!ok) {
            error = "plan fixture line " + std::to_string(number) + ": " + line;
            return false;
        }
    }
    // The records come first, then the mode and the map that list them by name. Two rooms, for
    // example, give "ScriptedRooms Room0 Room1".
    fixture.source = objects.str() + "object GameMode PlanMode\n" + mode.str() + "RoomIdsA" + lists[0] +
                     "\nRoomIdsB" + lists[1] + "\nRoomIdsC" + lists[2] + "\nScriptedRooms" + rooms +
                     "\nChapterMap PlanMap\nend\nobject EncounterChapterMap PlanMap\n" + map.str() +
                     "MinibossEncounters" + encounters + "\nend\n";
    return true;
}

void runPlan(ScenarioTrace& trace, uint32_t seed)
{
    const std::string path = Kiv::Testing::sourcePath("Testing/Scenarios/Fixtures/plan.txt");
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    Fixture fixture;
    std::string error;
    // If the file can't be opened, readFixture isn't called and the traced error is empty;
    // otherwise it names the offending line.
    if (!file || !readFixture(text.str(), fixture, error)) {
        trace.line("fixture %s: %s", path.c_str(), error.c_str());
        return;
    }
    std::string blob;
    if (!Kiv::Tools::compileDefinitions(fixture.source, "plan", 0, blob, error)) {
        trace.line("definitions: %s", error.c_str());
        return;
    }

    Kiv::Solvane::Testing::SolvaneWorld world;
    Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    // The world is constructed before the pools are fetched, and the compiled blob must load into
    // pool 0, where PlanMode is looked up below.
    if (!world.ready() || !pools || !pools->pool(0) || !pools->pool(0)->loadBlob(blob.data(), blob.size())) {
        trace.line("no world for the plan");
        return;
    }
    auto* level = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevel>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr));
    auto* mode = Kiv::Gameplay::componentAs<CGameMode>(Kiv::Gameplay::spawnComponent(CGameMode::sTypeIndex, nullptr));
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* record = pools->findByName(0, "PlanMode", &type);
    if (!level || !mode || !record) {
        trace.line("no level or mode");
        return;
    }
    mode->mMode = GameModeDefinition::fromPool(record, type);
    MetaRecord& profile = GameStateRecord::instance()->mLifetime;
    // Emptied first so that the profile holds the fixture's attributes and no stats from earlier
    // use.
    profile.mStats.clear();
    for (const auto& [id, value] : fixture.attributes)
        profile.mStats.setValue(id, 0, value);
    // Both kinds of flag are written to the level's variables with value 1, before generate runs.
    for (int32_t code : fixture.consumed)
        Kiv::Gameplay::ScriptVariables::applyToTable(&level->mVariables, 1, ShimmeringPortals::consumedFlagKey(code), 1);
    for (int32_t code : fixture.activated)
        Kiv::Gameplay::ScriptVariables::applyToTable(&level->mVariables, 1, ShimmeringPortals::activatedFlagKey(code), 1);

    trace.line("plan seed %u", seed);
    // Seeded just before the source is installed, so the setup above can't shift the sequence.
    gSeed = seed;
    gpTrace = &trace;
    // Remembered so that the process-wide source can be put back after the plan; nothing returns
    // early between here and the restore.
    const Kiv::Base::RandomSource previous = Kiv::Base::getRandomSource();
    Kiv::Base::setRandomSource(&seededDraw);
    GameRandom::setDrawLog(&logDraw);
    ChapterPlan& plan = GameStatics::chapterPlan();
    plan.generate(&mode->mMode);
    // Removed before gpTrace is cleared, since a logged draw would otherwise go through a null
    // pointer.
    GameRandom::setDrawLog(nullptr);
    Kiv::Base::setRandomSource(previous);
    gpTrace = nullptr;

    // The column names follow the argument order of the row below; a field added or moved in one
    // must change in the other.
    trace.line("room id type reward faction behavior portal secondary portal_shimmer room_shimmer weather state "
               "miniboss start final encounter event injected scripted");
    for (size_t i = 0; i < plan.mRooms.size(); ++i) {
        const PlannedRoom& r = plan.mRooms[i];
        trace.line("room%zu %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", i, r.mRoomId, r.mRoomType,
                   r.mReward, r.mFaction, r.mBehavior, r.mPortal, r.mPortalSecondary, r.mPortalIfShimmering,
                   r.mRoomIfShimmering, r.mWeatherState, r.mChapterState, r.mSelectedMinibossId,
                   r.mChapterStateStart, r.mChapterStateFinal, r.mEncounterOverride, r.mStartLevelEvent,
                   r.mInjectedRoomMarker, r.mScriptedRoomIndex);
    }
    // Read after generate has run, in ascending code order, so the line is stable between runs.
    std::string consumed;
    for (int32_t code = 0; code < static_cast<int32_t>(ShimmeringPortals::kCodeCount); ++code)
        if (ShimmeringPortals::isConsumed(code))
            consumed += std::string(" ") + ShimmeringPortals::flagSuffix(code);
    trace.line("consumed%s", consumed.c_str());
    // The plan is a reference to the one GameStatics hands out, so this assignment resets the
    // shared object; with the stats cleared too, later scenarios don't inherit this one's state.
    plan = ChapterPlan();
    profile.mStats.clear();
}

} // namespace

// Both cases use the same fixture and differ only in the seed, so differences between their traces
// come from the draws.
void runPlanSeed1(ScenarioTrace& trace) { runPlan(trace, 1); }
void runPlanSeed2(ScenarioTrace& trace) { runPlan(trace, 2); }

} // namespace Kiv::Testing
