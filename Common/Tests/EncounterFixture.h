/*
 * Collects record specs and writes them as source objects into one text stream. Small parts, such
 * as eliteness steps and profile references, become objects of their own, named after their owner
 * and written before it, and the owner then lists those names. Values that the source text cannot
 * carry go into a second list instead. A test adds its records, compiles text(), and then calls
 * writeRaw on the compiled blob if it used such values.
 */
#pragma once
// Definitions-source text for the encounter records: spawn profiles with
// their eliteness and grade steps, weighted enemy entries, mini-boss
// encounters and one chapter map, each field written by its name.
#include "Common/DesignData/DesignFieldNames.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "Testing/DefinitionBlobEdit.h"

#include <bit>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

// The defaults are neutral factors of 1. An empty buff leaves the Buff line out instead of writing
// an empty name; the other optional names below work the same way.
struct ElitenessSpec {
    std::string buff;
    float scoreFactor = 1.0f;
    float factors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

struct GradeSpec {
    std::string buff;
    float factors[3] = {1.0f, 1.0f, 1.0f};
};

// The two vectors hold steps in order: the first element is step 1 of the profile.
struct ProfileSpec {
    std::string name;
    std::string actor = "Enemy_Test";
    float score = 10.0f;
    // A value outside the registered enumeration is accepted, but reaches the blob only through
    // writeRaw.
    int32_t style = 0;
    int32_t rule = 0;
    std::string firstBuff;
    std::string secondBuff;
    std::vector<ElitenessSpec> eliteness;
    std::vector<GradeSpec> grades;
};

struct EntrySpec {
    std::string name;
    int32_t weight = 1;
    bool expand = false;
    int32_t composition = 0;
    // Written to the field called Kind.
    int32_t faction = 0;
    // -1 on both sides sets no bound: the roster tests then get the grade that follows from the
    // room alone.
    int32_t minGrade = -1;
    int32_t maxGrade = -1;
    // The names are written as text and not as object references, so a test can name a profile
    // that does not exist.
    std::vector<std::string> profiles; // profile names (references made here)
};

struct BossSpec {
    std::string name;
    int32_t weight = 1;
    int32_t roomId = 0;
    int32_t miniboss = 0;
    std::string logic;
    // List i supplies the adds for roster slot i + 1, since slot 0 belongs to the main enemies.
    std::vector<std::string> adds[3]; // entry names
};

struct MapSpec {
    // The rows are the early, middle and late stage, in that order.
    float stage[3][3] = {{0.35f, 0.2f, 0.05f}, {0.5f, 0.25f, 0.1f}, {0.7f, 0.3f, 0.15f}};
    int32_t goalBase = 2;
    int32_t goalSpread = 1;
    // One target for each stage. A NaN is allowed here and is stored through writeRaw.
    float scoreTargets[3] = {60.0f, 80.0f, 100.0f};
    float scoreSpread = 1.0f;
    int32_t types[3][2] = {{1, 2}, {2, 2}, {2, 3}};
    std::vector<std::string> enemies;   // entry names
    std::vector<std::string> minibosses; // boss names, the chapter list
    std::vector<std::string> bossRoom;   // boss names, the boss-room list
};

class EncounterSource {
public:
    // The names of the steps derive from spec.name, as in "ProfAny_Elite0", so profile names have
    // to be unique within one source.
    void profile(const ProfileSpec& spec)
    {
        // Each name is added with a space before it, so the list can follow its field name
        // directly; without steps the field name stands alone on its line.
        std::string eliteness;
        for (size_t i = 0; i < spec.eliteness.size(); ++i) {
            const ElitenessSpec& e = spec.eliteness[i];
            const std::string name = spec.name + "_Elite" + std::to_string(i);
            mOut << "object ActorEliteness " << name << "\n";
            if (!e.buff.empty())
                mOut << "Buff " << e.buff << "\n";
            mOut << "ScoreFactor " << e.scoreFactor << "\n";
            for (uint32_t f = 0; f < 4; ++f)
                mOut << "Factors[" << f << "] " << e.factors[f] << "\n";
            mOut << "end\n";
            eliteness += " " + name;
        }
        std::string grades;
        for (size_t i = 0; i < spec.grades.size(); ++i) {
            const GradeSpec& g = spec.grades[i];
            const std::string name = spec.name + "_Grade" + std::to_string(i);
            mOut << "object ActorGrade " << name << "\n";
            for (uint32_t f = 0; f < 3; ++f)
                mOut << "Factors[" << f << "] " << g.factors[f] << "\n";
            if (!g.buff.empty())
                mOut << "Buff " << g.buff << "\n";
            mOut << "end\n";
            grades += " " + name;
        }
        mOut << "object ActorScalingProfile " << spec.name << "\n"
             << "ActorName " << spec.actor << "\n"
             << "Score " << spec.score << "\n";
        // The enumeration comes from the registered design types, so they have to be registered
        // before this call. If the type is not found, the style takes the raw path even when it is
        // valid.
        const Kiv::RTTI::TypeInfo* styles =
            fieldTypeAt(DesignTypes::gActorScalingProfile.value, ActorScalingProfileLayout::kSpawnStyle);
        // The sign is tested before the cast, as -1 would otherwise turn into a huge unsigned
        // number. On the raw path the text has no SpawnStyle line at all.
        if (spec.style >= 0 && styles && uint32_t(spec.style) < styles->entryCount())
            mOut << "SpawnStyle " << spec.style << "\n";
        else
            mRaw.push_back({spec.name, ActorScalingProfileLayout::kSpawnStyle, uint32_t(spec.style)});
        mOut
             << "RankRule " << spec.rule << "\n"
             << "Eliteness" << eliteness << "\n"
             << "Grades" << grades << "\n";
        if (!spec.firstBuff.empty())
            mOut << "FirstBuff " << spec.firstBuff << "\n";
        if (!spec.secondBuff.empty())
            mOut << "SecondBuff " << spec.secondBuff << "\n";
        mOut << "end\n";
    }

    void entry(const EntrySpec& spec)
    {
        std::string refs;
        for (size_t i = 0; i < spec.profiles.size(); ++i) {
            const std::string name = spec.name + "_Ref" + std::to_string(i);
            // Each profile name is wrapped in a StringEntry of its own, because the Profiles field
            // lists objects.
            mOut << "object StringEntry " << name << "\nText " << spec.profiles[i] << "\nend\n";
            refs += " " + name;
        }
        // The five room flags are fixed to true, so no spec can limit an entry to certain rooms.
        mOut << "object EncounterEnemies " << spec.name << "\n"
             << "Weight " << spec.weight << "\n"
             << "Expand " << (spec.expand ? "true" : "false") << "\n"
             << "Kind " << spec.faction << "\n"
             << "Profiles" << refs << "\n"
             << "EarlyRooms true\n"
             << "MiddleRooms true\n"
             << "LateRooms true\n"
             << "Behavior1Rooms true\n"
             << "Behavior2Rooms true\n"
             << "Composition " << spec.composition << "\n"
             << "MinGrade " << spec.minGrade << "\n"
             << "MaxGrade " << spec.maxGrade << "\nend\n";
    }

    void boss(const BossSpec& spec)
    {
        mOut << "object BossEncounter " << spec.name << "\n"
             << "Weight " << spec.weight << "\n"
             << "RoomId " << spec.roomId << "\n"
             << "Miniboss " << spec.miniboss << "\n";
        if (!spec.logic.empty())
            mOut << "LogicName " << spec.logic << "\n";
        // All three lists are written even when empty; the names must be those of entries added to
        // the same source.
        for (uint32_t i = 0; i < 3; ++i) {
            mOut << "AddsLists[" << i << "]";
            for (const std::string& name : spec.adds[i])
                mOut << " " << name;
            mOut << "\n";
        }
        mOut << "end\n";
    }

    void map(const std::string& name, const MapSpec& spec)
    {
        mOut << "object EncounterChapterMap " << name << "\n";
        const char* const stages[] = {"StageEarly", "StageMiddle", "StageLate"};
        for (uint32_t s = 0; s < 3; ++s)
            for (uint32_t f = 0; f < 3; ++f)
                mOut << stages[s] << "[" << f << "] " << spec.stage[s][f] << "\n";
        mOut << "GoalWaveBase " << spec.goalBase << "\n"
             << "GoalWaveSpread " << spec.goalSpread << "\n"
             << "ScoreSpread " << spec.scoreSpread << "\n";
        for (uint32_t s = 0; s < 3; ++s) {
            // A NaN has no spelling in the source, so its exact bits are kept with the offset of
            // the element: for s = 2 that is 8 bytes past kScoreTargets.
            if (!std::isnan(spec.scoreTargets[s]))
                mOut << "ScoreTargets[" << s << "] " << spec.scoreTargets[s] << "\n";
            else
                mRaw.push_back({name, EncounterChapterMapLayout::kScoreTargets + 4 * s,
                                std::bit_cast<uint32_t>(spec.scoreTargets[s])});
            // The pairs are flattened into one array, so stage 1 fills elements 2 and 3.
            mOut << "EnemyTypes[" << 2 * s << "] " << spec.types[s][0] << "\n";
            mOut << "EnemyTypes[" << 2 * s + 1 << "] " << spec.types[s][1] << "\n";
        }
        // Writes one field with its names on a single line; an empty vector leaves the field name
        // alone.
        const auto list = [this](const char* field, const std::vector<std::string>& names) {
            mOut << field;
            for (const std::string& n : names)
                mOut << " " << n;
            mOut << "\n";
        };
        list("Enemies", spec.enemies);
        list("MinibossEncounters", spec.minibosses);
        list("BossRoomEncounters", spec.bossRoom);
        mOut << "end\n";
    }

    // Returns a copy of what was added so far, so call it after the last record.
    std::string text() const { return mOut.str(); }

    // Writes the values that no source may hold (a NaN score target, a
    // spawn style past its enumeration), left out of text(), into the
    // compiled blob.
    bool writeRaw(Kiv::Testing::DefinitionBlobEdit& blob) const
    {
        // Stops at the first field that cannot be written, so on false the earlier ones have
        // already changed the blob. With no raw values it returns true and changes nothing.
        for (const RawField& field : mRaw)
            if (!blob.writeU32(field.object, field.offset, field.bits))
                return false;
        return true;
    }

private:
    // The record's name, the byte offset of the field inside it, and the 32 bits to store there.
    struct RawField {
        std::string object;
        uint32_t offset;
        uint32_t bits;
    };

    // Default stream formatting keeps six significant digits, so spec values with more digits are
    // rounded in the text.
    std::ostringstream mOut;
    std::vector<RawField> mRaw;
};

} // namespace Kiv::Solvane::Testing
