#pragma once
// Test support: the bytes of localisation table files, a run of records
// {u8 key length, u16 LE text length, key, text}, raw or as Base64 text.
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

// One record.
std::string stringsRecord(const std::string& key, const std::string& text);
// Base64 text of the bytes.
std::string base64Text(const std::string& bytes);
// A ".strings" file: the records of the pairs, as Base64 text.
std::string stringsFile(const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace Kiv::Testing
