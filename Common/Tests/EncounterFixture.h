#pragma once
// Definitions-source text for the encounter records: spawn profiles with
// their eliteness and grade steps, weighted enemy entries, mini-boss
// encounters and one chapter map, each written at its registered offsets.
#include "Common/DesignData/DesignRecord.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

struct ElitenessSpec {
    std::string buff;
    float scoreFactor = 1.0f;
    float factors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

struct GradeSpec {
    std::string buff;
    float factors[3] = {1.0f, 1.0f, 1.0f};
};

struct ProfileSpec {
    std::string name;
    std::string actor = "Enemy_Test";
    float score = 10.0f;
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
    int32_t faction = 0;
    int32_t minGrade = -1;
    int32_t maxGrade = -1;
    std::vector<std::string> profiles; // profile names (references made here)
};

struct BossSpec {
    std::string name;
    int32_t weight = 1;
    int32_t roomId = 0;
    int32_t miniboss = 0;
    std::string logic;
    std::vector<std::string> adds[3]; // entry names
};

struct MapSpec {
    float stage[3][3] = {{0.35f, 0.2f, 0.05f}, {0.5f, 0.25f, 0.1f}, {0.7f, 0.3f, 0.15f}};
    int32_t goalBase = 2;
    int32_t goalSpread = 1;
    float scoreTargets[3] = {60.0f, 80.0f, 100.0f};
    float scoreSpread = 1.0f;
    int32_t types[3][2] = {{1, 2}, {2, 2}, {2, 3}};
    std::vector<std::string> enemies;   // entry names
    std::vector<std::string> minibosses; // boss names, the chapter list
    std::vector<std::string> bossRoom;   // boss names, the boss-room list
};

class EncounterSource {
public:
    void profile(const ProfileSpec& spec)
    {
        std::string eliteness;
        for (size_t i = 0; i < spec.eliteness.size(); ++i) {
            const ElitenessSpec& e = spec.eliteness[i];
            const std::string name = spec.name + "_Elite" + std::to_string(i);
            mOut << "object ActorEliteness " << name << "\n";
            if (!e.buff.empty())
                mOut << ActorElitenessLayout::kBuff << " text " << e.buff << "\n";
            mOut << ActorElitenessLayout::kScoreFactor << " f32 " << e.scoreFactor << "\n";
            for (uint32_t f = 0; f < 4; ++f)
                mOut << ActorElitenessLayout::kFactors + 4 * f << " f32 " << e.factors[f] << "\n";
            mOut << "end\n";
            eliteness += " " + name;
        }
        std::string grades;
        for (size_t i = 0; i < spec.grades.size(); ++i) {
            const GradeSpec& g = spec.grades[i];
            const std::string name = spec.name + "_Grade" + std::to_string(i);
            mOut << "object ActorGrade " << name << "\n";
            for (uint32_t f = 0; f < 3; ++f)
                mOut << ActorGradeLayout::kFactors + 4 * f << " f32 " << g.factors[f] << "\n";
            if (!g.buff.empty())
                mOut << ActorGradeLayout::kBuff << " text " << g.buff << "\n";
            mOut << "end\n";
            grades += " " + name;
        }
        mOut << "object ActorScalingProfile " << spec.name << "\n"
             << ActorScalingProfileLayout::kActorName << " text " << spec.actor << "\n"
             << ActorScalingProfileLayout::kScore << " f32 " << spec.score << "\n"
             << ActorScalingProfileLayout::kSpawnStyle << " i32 " << spec.style << "\n"
             << ActorScalingProfileLayout::kRankRule << " i32 " << spec.rule << "\n"
             << ActorScalingProfileLayout::kEliteness << " list" << eliteness << "\n"
             << ActorScalingProfileLayout::kGrades << " list" << grades << "\n";
        if (!spec.firstBuff.empty())
            mOut << ActorScalingProfileLayout::kFirstBuff << " text " << spec.firstBuff << "\n";
        if (!spec.secondBuff.empty())
            mOut << ActorScalingProfileLayout::kSecondBuff << " text " << spec.secondBuff << "\n";
        mOut << "end\n";
    }

    void entry(const EntrySpec& spec)
    {
        std::string refs;
        for (size_t i = 0; i < spec.profiles.size(); ++i) {
            const std::string name = spec.name + "_Ref" + std::to_string(i);
            mOut << "object StringEntry " << name << "\n0 text " << spec.profiles[i] << "\nend\n";
            refs += " " + name;
        }
        mOut << "object EncounterEnemies " << spec.name << "\n"
             << EncounterEnemiesLayout::kWeight << " i32 " << spec.weight << "\n"
             << EncounterEnemiesLayout::kExpand << " bool " << (spec.expand ? "true" : "false") << "\n"
             << EncounterEnemiesLayout::kKind << " i32 " << spec.faction << "\n"
             << EncounterEnemiesLayout::kProfiles << " list" << refs << "\n"
             << EncounterEnemiesLayout::kEarlyRooms << " bool true\n"
             << EncounterEnemiesLayout::kMiddleRooms << " bool true\n"
             << EncounterEnemiesLayout::kLateRooms << " bool true\n"
             << EncounterEnemiesLayout::kBehavior1Rooms << " bool true\n"
             << EncounterEnemiesLayout::kBehavior2Rooms << " bool true\n"
             << EncounterEnemiesLayout::kComposition << " i32 " << spec.composition << "\n"
             << EncounterEnemiesLayout::kMinGrade << " i32 " << spec.minGrade << "\n"
             << EncounterEnemiesLayout::kMaxGrade << " i32 " << spec.maxGrade << "\nend\n";
    }

    void boss(const BossSpec& spec)
    {
        mOut << "object BossEncounter " << spec.name << "\n"
             << BossEncounterLayout::kWeight << " i32 " << spec.weight << "\n"
             << BossEncounterLayout::kRoomId << " i32 " << spec.roomId << "\n"
             << BossEncounterLayout::kMiniboss << " i32 " << spec.miniboss << "\n";
        if (!spec.logic.empty())
            mOut << BossEncounterLayout::kLogicName << " text " << spec.logic << "\n";
        for (uint32_t i = 0; i < 3; ++i) {
            mOut << BossEncounterLayout::kAddsLists + 8 * i << " list";
            for (const std::string& name : spec.adds[i])
                mOut << " " << name;
            mOut << "\n";
        }
        mOut << "end\n";
    }

    void map(const std::string& name, const MapSpec& spec)
    {
        mOut << "object EncounterChapterMap " << name << "\n";
        for (uint32_t s = 0; s < 3; ++s)
            for (uint32_t f = 0; f < 3; ++f)
                mOut << EncounterChapterMapLayout::kStageEarly + EncounterChapterMapLayout::kStageStride * s + 4 * f
                     << " f32 " << spec.stage[s][f] << "\n";
        mOut << EncounterChapterMapLayout::kGoalWaveBase << " i32 " << spec.goalBase << "\n"
             << EncounterChapterMapLayout::kGoalWaveSpread << " i32 " << spec.goalSpread << "\n"
             << EncounterChapterMapLayout::kScoreSpread << " f32 " << spec.scoreSpread << "\n";
        for (uint32_t s = 0; s < 3; ++s) {
            mOut << EncounterChapterMapLayout::kScoreTargets + 4 * s;
            if (std::isnan(spec.scoreTargets[s]))
                mOut << " u32 0x7fc00000\n"; // the source has no NaN literal
            else
                mOut << " f32 " << spec.scoreTargets[s] << "\n";
            mOut << EncounterChapterMapLayout::kEnemyTypes + 8 * s << " i32 " << spec.types[s][0] << "\n";
            mOut << EncounterChapterMapLayout::kEnemyTypes + 8 * s + 4 << " i32 " << spec.types[s][1] << "\n";
        }
        const auto list = [this](uint32_t offset, const std::vector<std::string>& names) {
            mOut << offset << " list";
            for (const std::string& n : names)
                mOut << " " << n;
            mOut << "\n";
        };
        list(EncounterChapterMapLayout::kEnemies, spec.enemies);
        list(EncounterChapterMapLayout::kMinibossEncounters, spec.minibosses);
        list(EncounterChapterMapLayout::kBossRoomEncounters, spec.bossRoom);
        mOut << "end\n";
    }

    std::string text() const { return mOut.str(); }

private:
    std::ostringstream mOut;
};

} // namespace Kiv::Solvane::Testing
