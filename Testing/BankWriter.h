#pragma once
// Writes banks of the mixer's format (Platform/FMOD/Studio/BankFile.h):
// the content tool packs "*.bank.json" sources with it and tests write
// their fixture banks with it.
#include "Platform/FMOD/Studio/BankFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kiv::Testing {

// The bank of a JSON source; false with `error` naming the bad field (and
// `out` left empty) when the source is no valid bank.
bool packBank(std::string_view json, std::vector<uint8_t>& out, std::string& error);

// The JSON source of a bank's content.
std::string bankJson(const Kiv::Platform::FMOD::Studio::BankContent& content);

// packBank of bankJson: the bank of a content that must be valid (empty
// when it is not).
std::vector<uint8_t> bankBytes(const Kiv::Platform::FMOD::Studio::BankContent& content);

} // namespace Kiv::Testing
