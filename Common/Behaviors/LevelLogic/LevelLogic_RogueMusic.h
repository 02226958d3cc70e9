#pragma once
// The run's music: the track tables by game-mode kind and the level logics
// that send music commands to the players' music engines ("RogueMusic" for
// a whole level, "RogueMusic_SubLair", and six one-shot stingers and
// tutorial tracks that remove themselves after a second). An empty track
// name leaves the music as it plays. Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {
struct LevelLogicRunContext;
}

namespace Kiv::Solvane::RunMusic {

// Music events, matched by their ids.
constexpr uint32_t kEventRefresh = 0xe86c7ca6;
constexpr uint32_t kEventStateNormal = 0x8593076d;
constexpr uint32_t kEventStateDialogue = 0xb2e2c79e;
constexpr uint32_t kEventIntensityLow = 0x34425d1c;
constexpr uint32_t kEventIntensityMid = 0x91fff248;
constexpr uint32_t kEventIntensityHigh = 0x256cc630;
constexpr uint32_t kEventPlayMain = 0xa0aedd29;

// The tables by kind; "" past their ends and for the kinds without a track.
const char* mainTableTrack(uint32_t kind);
const char* bossTableTrack(uint32_t kind);
const char* dialogueTableTrack(uint32_t kind);
// The shop track of a thin place (kinds 10 to 12); "" for any other kind.
const char* shopTrack(uint32_t kind);

// The track of the current hub kind by the arena's stage: the shop track
// in the shop stage, the boss table in miniboss and boss stages, else the
// main table.
const char* hubTrack();
// The track to play now, by the mode's kind, the room's stage and
// "kRogueVar_MusicState".
const char* currentTrack();
// The main-table track of the current kind.
const char* mainTrack();
// The intensity of the current room's stage (0 low .. 3 ultimate).
uint8_t intensity();

// The same as the text and byte values of the music blocks.
void currentTrack(Kiv::Gameplay::LevelLogicRunContext& context, char* out, uint32_t capacity);
void mainTrack(Kiv::Gameplay::LevelLogicRunContext& context, char* out, uint32_t capacity);
uint8_t intensity(Kiv::Gameplay::LevelLogicRunContext* first, Kiv::Gameplay::LevelLogicRunContext* second);

} // namespace Kiv::Solvane::RunMusic
