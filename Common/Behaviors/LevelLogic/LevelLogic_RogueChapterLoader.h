#pragma once
// "Rogue_ChapterLoader": the entry mode's level logic. For every saved game
// state loaded into the session it waits 0.1 s, closes a run the state
// marks as ended (a negative room index: chapter and index back to 0, then
// a save) and switches to the game mode of the run's chapter, or to the
// home lair of the player's stage when no chapter is under way.
#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace ChapterLoader {
// The mode a session starts in when nothing else is named.
constexpr const char* kLoaderGameMode = "*GameMode_Rogue_ChapterLoader*";

// The game mode of "RogueVar_CurrentChapter" (absent: -1): chapters 1 to 5
// name their mode, any other number the home lair's.
const char* chapterGameModeNameText();
// The same as the text callback of the switch.
void chapterGameModeName(Kiv::Gameplay::LevelLogicRunContext& context, char* out, uint32_t capacity);

void build(Kiv::Gameplay::CLevelLogic* logic);
} // namespace ChapterLoader

} // namespace Kiv::Solvane
