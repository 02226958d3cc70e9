#pragma once
// What the arena manager's sources share: starting the arena's level
// logics under the level and the analytics records it sends.
#include <cstdint>
#include <string>

namespace Kiv::Gameplay {
class CLevelLogic;
struct LevelEventArgs;
}

namespace Kiv::Solvane::ArenaManagerSupport {

// A new CLevelLogic under the live level, not yet started; null without a
// level or when the pool is full.
Kiv::Gameplay::CLevelLogic* createLevelLogic();
// Creates one and starts it with the FNV-1a hash of the definition's name.
void startLevelLogic(const char* definitionName);
// Creates one, starts it with the definition hash and then fires its
// "onInstantiated" with the caller's record, as an instantiating block
// does. The logic, or null when none could be made.
Kiv::Gameplay::CLevelLogic* startLevelLogic(uint32_t definitionHash, const Kiv::Gameplay::LevelEventArgs& record);
// Every hero's buffs hear "BuffEvent_OnRoomEnter" once.
void raiseRoomEnterOnHeroes();
// The text, or empty for null.
inline std::string textOf(const char* text) { return text ? std::string(text) : std::string(); }

// The analytics records (applied here and sent to every peer).
void sendGameStart(uint32_t challengeId);
void sendStageStart(uint32_t challengeId, uint32_t stageIndex, uint32_t playerLevel, const std::string& roomName);
void sendGameEnd(uint32_t challengeId, uint32_t playerCount, bool success);

} // namespace Kiv::Solvane::ArenaManagerSupport
