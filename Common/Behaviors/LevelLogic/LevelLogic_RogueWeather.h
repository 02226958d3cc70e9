#pragma once
// "RogueWeather": each room's weather and lightning. On the move into a room
// it keeps the last room's weather, decides the new weather state (0 clear
// to 3 heaviest) and whether the room has a lightning storm; on entering it
// counts the rain and lightning statistics, starts the storm and, after a
// change, announces that a storm started or subsided. At its start it
// places the actor that carries the weather presentation buff. Boss fights
// and a debug event can turn the storm on during a room.
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <span>
#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::RogueWeather {

// Level events heard here.
constexpr uint32_t kRoomTransitionIn = 0x062a173e;
constexpr uint32_t kRoomEnter = 0xcb78ce64;
constexpr uint32_t kDebugStorms = 0x52af421f;
constexpr uint32_t kMirefangStormsChanged = 0xfb07cbda;
constexpr uint32_t kBossFightStart = 0xf41bb8f5;
// Level variables of the boss fight and of the debug override (1: on).
constexpr uint32_t kMirefangStorms = 0xe2ff68a7;
constexpr uint32_t kDebugForceStorms = 0x236b9dbf;
// Where the weather actor stands, and its kind word.
constexpr uint32_t kLevelCenter = 0x76ab37ec;
constexpr uint32_t kWeatherActorKind = 0x4e71799a;
// Player statistics: rooms with lightning, rooms with rain, and the story
// victory that lets boss rooms have lightning.
constexpr uint32_t kStatRoomsWithLightning = 220;
constexpr uint32_t kStatRoomsWithRain = 219;
constexpr uint32_t kStatStoryVictory = 257;
// The chapter map's lightning chances for weather 2 and weather 3.
constexpr uint32_t kChanceWeather2 = 188;
constexpr uint32_t kChanceWeather3 = 192;
constexpr float kPortalChanceFactor = 1.3f;

constexpr const char* kStormLogic = "RogueWeather_LightningStorm_Default";

// Sets the room's weather: 3 with the Portal of Storms in a boss room or
// during the boss's storm, else the planned room's weather state.
uint32_t chooseRoomWeather(Kiv::Gameplay::LevelLogicRunContext& context);
void chooseRoomWeather();
// Whether the room gets lightning (one draw, and one log line, unless an
// override decides first).
bool rollLightning();
// A boss room has lightning only after the story victory.
bool bossRoomLightningAllowed();
// The announcement check: a storm started or subsided against the last
// room. A new list for each use, in the current scratch arena.
Kiv::Gameplay::BuildingBlockList stormAnnouncementList();

void buildRogueWeather(Kiv::Gameplay::CLevelLogic* logic);
void buildStormStartAnnouncement(Kiv::Gameplay::CLevelLogic* logic);
void buildStormEndAnnouncement(Kiv::Gameplay::CLevelLogic* logic);

// The actor definitions the weather spawns.
std::span<const char* const> spawnedActors();

} // namespace Kiv::Solvane::RogueWeather
