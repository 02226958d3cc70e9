#pragma once
// The markers of a shipped level put into the live level's locator set, each
// where the level file places it and with its groups: for the scenes that
// play a room of the shipped level on a headless level.
#include <cstdint>

namespace Kiv::Testing {

// The locators of the level record `levelName` of the shipped document at
// `url` (build://<path>); the count placed, 0 with an Error when the
// document or the record is missing or no level is live.
uint32_t placeShippedLocators(const char* url, const char* levelName);

// The navigation meshes of the same level record, each loaded under the live
// level as the game's level archetype loads them (with the packed data
// mounted for the read); the count loaded, 0 with an Error when there are
// none.
uint32_t loadShippedNavMeshes(const char* url, const char* levelName);

} // namespace Kiv::Testing
