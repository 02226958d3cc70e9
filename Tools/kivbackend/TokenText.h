#pragma once
// The texts the backend's tokens and signatures are made of: base64 (the URL
// alphabet without padding out; in, the URL alphabet alone or either
// alphabet with optional padding), HMAC-SHA-256 and ISO-8601 UTC times.
#include <cstdint>
#include <string>

namespace Kiv::Backend {

std::string base64Url(const std::string& bytes);
enum class Base64Alphabet { kUrlOnly, kEither };
// False on a byte outside the alphabet (or padding where none may be).
bool fromBase64(const std::string& text, std::string& out, Base64Alphabet alphabet);
// The raw 32-byte digest.
std::string hmacSha256(const std::string& key, const std::string& text);
// "YYYY-MM-DDTHH:MM:SSZ".
std::string isoUtc(int64_t seconds);

} // namespace Kiv::Backend
