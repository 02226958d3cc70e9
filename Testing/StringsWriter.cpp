/*
 * Packs keys and texts into length-prefixed records and wraps a run of them in Base64.
 */
#include "Testing/StringsWriter.h"

#include "KivBase/Codec/Base64.h"
#include "KivBase/Strings/String.h"

#include <cstdint>

namespace Kiv::Testing {

std::string stringsRecord(const std::string& key, const std::string& text)
{
    std::string bytes;
    // The length is one byte, so a key may have at most 255 bytes; a text may have 65535.
    bytes += static_cast<char>(key.size());
    // Low byte first: 300 bytes (0x012C) are written as 0x2C, then 0x01.
    bytes += static_cast<char>(text.size() & 0xFF);
    bytes += static_cast<char>(text.size() >> 8);
    return bytes + key + text;
}

std::string base64Text(const std::string& bytes)
{
    Kiv::Base::String text;
    Kiv::Base::base64EncodeString(text, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return text;
}

std::string stringsFile(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string bytes;
    for (const auto& [key, text] : entries)
        bytes += stringsRecord(key, text);
    return base64Text(bytes);
}

} // namespace Kiv::Testing
