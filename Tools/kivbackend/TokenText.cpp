#include "Tools/kivbackend/TokenText.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <ctime>

namespace Kiv::Backend {

std::string base64Url(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(buffer >> bits) & 0x3F];
        }
    }
    if (bits > 0)
        out += kAlphabet[(buffer << (6 - bits)) & 0x3F];
    return out;
}

bool fromBase64(const std::string& text, std::string& out, Base64Alphabet alphabet)
{
    const bool either = alphabet == Base64Alphabet::kEither;
    uint32_t buffer = 0;
    int bits = 0;
    out.clear();
    size_t end = text.size();
    while (either && end > 0 && text[end - 1] == '=')
        --end;
    for (size_t i = 0; i < end; ++i) {
        const char c = text[i];
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '-' || (either && c == '+'))
            value = 62;
        else if (c == '_' || (either && c == '/'))
            value = 63;
        else
            return false;
        buffer = (buffer << 6) | uint32_t(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((buffer >> bits) & 0xFF);
        }
    }
    return true;
}

std::string hmacSha256(const std::string& key, const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
         digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

bool signedPayload(const std::string& token, const std::string& secret, Base64Alphabet alphabet,
                   std::string& payload)
{
    const size_t first = token.find('.');
    const size_t last = token.rfind('.');
    if (first == std::string::npos || first == last)
        return false;
    const std::string expected = base64Url(hmacSha256(secret, token.substr(0, last)));
    const std::string given = token.substr(last + 1);
    if (expected.size() != given.size() || CRYPTO_memcmp(expected.data(), given.data(), given.size()) != 0)
        return false;
    return fromBase64(token.substr(first + 1, last - first - 1), payload, alphabet);
}

std::string isoUtc(int64_t seconds)
{
    const std::time_t value = std::time_t(seconds);
    std::tm fields{};
    gmtime_r(&value, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
    return text;
}

} // namespace Kiv::Backend
