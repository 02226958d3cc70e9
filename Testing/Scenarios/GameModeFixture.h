#pragma once
// A "GameMode" record and its "Level" record written into a design image:
// the level's locators and variables, the teams, the match keeper's settings, the level
// tags, the level logics and one spawn camp per named locator.
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Math/Vector.h"
#include "Testing/DesignImage.h"

#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

struct GameModeFixture {
    std::string mode = "GameMode_Test";
    std::string level = "Level_Test";
    bool writeLevel = true; // false: the mode names a level the image lacks
    int32_t teamCount = 2;
    int32_t keeper = 1;
    // As the record holds them: the keeper takes the first two swapped.
    uint32_t settings[3] = {11, 22, 33};
    int32_t extraPlayers = 3;
    int32_t minBots = 2;
    bool teamMode = true;
    std::vector<std::string> personalities = {"Bot_Brawler", "Bot_Sniper"};
    std::vector<std::string> teamPersonalities = {"Bot_Guard"};
    std::vector<std::string> tags = {"Tag_Arena"};
    std::vector<std::string> levelLogics[3] = {{"LL_Rules"}, {}, {"LL_Music"}};
    std::vector<std::pair<std::string, Kiv::Math::Vector3>> locators = {{"Camp_A", {4.0f, 0.0f, 0.0f}},
                                                                      {"Camp_B", {-4.0f, 0.0f, 2.0f}}};
    // One camp (placed at its locator) per name, waiting this long first.
    std::vector<std::string> camps = {"Camp_A", "Camp_B"};
    float campDelay = 2.0f;
    // Per camp, in the order of `camps`: the announcement its wave raises
    // (none when missing or empty); and the waves a camp spawns (below 1
    // unlimited).
    std::vector<std::string> campAnnouncements;
    int32_t campMaxWaves = 0;
    // The level's variables with their starting values: a name, a type (as
    // LevelVariableLayout counts them; any other is written as it is) and
    // the value of that type.
    struct Variable {
        std::string name;
        uint32_t type = 0;
        int32_t intValue = 0;
        float floatValue = 0.0f;
    };
    std::vector<Variable> variables;
};

inline void writeGameMode(DesignImage& image, const GameModeFixture& fixture)
{
    using namespace Kiv::Solvane;
    const uint32_t level = image.record(LevelLayout::kSize);
    image.text(level + LevelLayout::kName, fixture.level);
    std::vector<uint32_t> locators;
    for (const auto& [name, position] : fixture.locators) {
        locators.push_back(image.record(88));
        image.text(locators.back(), name);
        image.f32(locators.back() + 48, position.x);
        image.f32(locators.back() + 52, position.y);
        image.f32(locators.back() + 56, position.z);
    }
    image.list(level + LevelLayout::kLocators, locators);
    if (!fixture.variables.empty()) {
        std::vector<uint32_t> variables;
        for (const GameModeFixture::Variable& variable : fixture.variables) {
            variables.push_back(image.record(LevelVariableLayout::kSize));
            if (!variable.name.empty())
                image.text(variables.back() + LevelVariableLayout::kName, variable.name);
            image.i32(variables.back() + LevelVariableLayout::kType, int32_t(variable.type));
            image.i32(variables.back() + LevelVariableLayout::kInt, variable.intValue);
            image.f32(variables.back() + LevelVariableLayout::kFloat, variable.floatValue);
        }
        image.list(level + LevelLayout::kVariables, variables);
    }
    if (fixture.writeLevel)
        image.symbol(level, "Level", fixture.level);

    const uint32_t mode = image.record(GameModeLayout::kSize);
    image.text(mode + GameModeLayout::kName, fixture.mode);
    image.text(mode + GameModeLayout::kLevelName, fixture.level);
    image.i32(mode + GameModeLayout::kTeamCount, fixture.teamCount);
    image.i32(mode + GameModeLayout::kKeeper, fixture.keeper);
    for (uint32_t i = 0; i < 3; ++i)
        image.i32(mode + GameModeLayout::kKeeperSettings + 4 * i, int32_t(fixture.settings[i]));
    image.i32(mode + GameModeLayout::kKeeperExtraPlayers, fixture.extraPlayers);
    image.i32(mode + GameModeLayout::kKeeperMinBots, fixture.minBots);
    image.i32(mode + GameModeLayout::kKeeperTeamMode, fixture.teamMode ? 1 : 0);
    image.names(mode + GameModeLayout::kBotPersonalities, fixture.personalities);
    image.names(mode + GameModeLayout::kTeamModeBotPersonalities, fixture.teamPersonalities);
    image.names(mode + GameModeLayout::kLevelTags, fixture.tags);
    for (uint32_t list = 0; list < GameModeLayout::kLevelLogicListCount; ++list)
        image.names(mode + GameModeLayout::kLevelLogicLists + 8 * list, fixture.levelLogics[list]);
    std::vector<uint32_t> camps;
    for (const std::string& name : fixture.camps) {
        camps.push_back(image.record(SpawnCampLayout::kSize));
        image.text(camps.back() + SpawnCampLayout::kLocatorName, name);
        image.f32(camps.back() + SpawnCampLayout::kInitialDelayMin, fixture.campDelay);
        image.f32(camps.back() + SpawnCampLayout::kInitialDelayMax, fixture.campDelay);
        const size_t index = camps.size() - 1;
        if (index < fixture.campAnnouncements.size() && !fixture.campAnnouncements[index].empty())
            image.text(camps.back() + SpawnCampLayout::kAnnouncement, fixture.campAnnouncements[index]);
        image.i32(camps.back() + SpawnCampLayout::kMaxWaves, fixture.campMaxWaves);
    }
    image.list(mode + GameModeLayout::kSpawnCamps, camps);
    image.symbol(mode, "GameMode", fixture.mode);
}

} // namespace Kiv::Testing
