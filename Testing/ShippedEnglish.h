#pragma once
// Test support: the shipped English texts for tests that draw the game's own
// screens with their real words.
namespace Kiv::Testing {

// Loads Data/Localization/english.strings of the source tree, every
// "key text" line of it, into the localisation. False when the file cannot
// be read or the table is refused.
bool loadShippedEnglish();

} // namespace Kiv::Testing
