#pragma once
// The device probe: fills the screen, hardware, system and locale fields of
// the device record (Kiv::Base::gDeviceInfo) from the device profile, once,
// on the main thread, before the application starts. Also raises the
// process's open-file limit.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::GameEntry {

void probeDevice();

// The hardware id of a machine identifier: the first matching prefix of
// the model table (e.g. "iPhone11," gives 8), 0 when none matches.
int32_t hardwareIdForMachine(const char* machine);

// Splits a system version ("15.4.1") into major, minor and patch; absent
// parts give 0, a part that is not a number gives 0, parts are held to
// 0..255. A version of more than three parts leaves out untouched and
// answers false.
bool parseSystemVersion(const char* version, uint8_t out[3]);

// The preferred-languages text: every language followed by one blank, "en"
// for an empty list.
std::string joinPreferredLanguages(const std::vector<std::string>& languages);

// The open-file soft limit to ask for: at least 512 but never above the hard
// limit, and never below the current soft limit.
uint64_t raisedOpenFileLimit(uint64_t soft, uint64_t hard);

} // namespace Kiv::GameEntry
