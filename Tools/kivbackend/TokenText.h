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
// A token "HEAD.PAYLOAD.SIGNATURE" whose signature is the URL base64 of the
// HMAC over "HEAD.PAYLOAD" with the secret: the decoded payload, or false
// (a wrong signature is compared in constant time).
bool signedPayload(const std::string& token, const std::string& secret, Base64Alphabet alphabet,
                   std::string& payload);
// "YYYY-MM-DDTHH:MM:SSZ".
std::string isoUtc(int64_t seconds);

} // namespace Kiv::Backend
