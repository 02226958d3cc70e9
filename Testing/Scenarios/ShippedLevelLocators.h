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

} // namespace Kiv::Testing
