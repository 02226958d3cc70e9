/*
 * Loads three secrets and hashes them with a session text into the session key or the hello's
 * signature. Loading starts from the built-in values and lets each well-formed setting replace
 * one; parseHex decodes the digits and writes its output on success alone. Both derivations go
 * through derive and differ just in the constant they pass. Working buffers that held secret
 * material are wiped with explicit_bzero before their function returns.
 */
#include "KivGameplay/Common/Networking/SessionKeys.h"

#include "KivBase/Codec/Md5.h"
#include "KivBase/Ini/IniFile.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Networking/NetworkSecretDefaults.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace Kiv::Gameplay {

namespace {

constexpr const char* kSection = "Network";

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Exactly 2 * size hex digits into `out`; false otherwise.
bool parseHex(const char* text, uint32_t size, SecretBytes& out)
{
    // The exact length lets the loop read digit pairs without passing the NUL: size 4 needs 8
    // digits, so 7 or 9 fail here.
    if (std::strlen(text) != size_t(size) * 2)
        return false;
    uint8_t bytes[SecretBytes::kCapacity];
    bool valid = true;
    for (uint32_t i = 0; i < size && valid; ++i) {
        const int high = hexValue(text[2 * i]);
        const int low = hexValue(text[2 * i + 1]);
        valid = high >= 0 && low >= 0;
        // The first digit is the upper half: "3F" gives high 3 and low 15, so 48 | 15 = 63.
        bytes[i] = uint8_t(high << 4 | low);
    }
    if (valid)
        out = SecretBytes(bytes, size);
    // Wiped on failure too, as digits before a bad one are already decoded. Unlike a plain memset,
    // explicit_bzero is not optimised away.
    explicit_bzero(bytes, sizeof(bytes));
    return valid;
}

// One key of [Network]: absent keeps `out`, a well-formed value replaces it.
// A malformed one sets `error` (the first fault only).
bool readSecret(const char* path, const char* key, uint32_t size, SecretBytes& out, std::string& error)
{
    // Holds the longest valid value, 128 digits, and its NUL.
    char value[160];
    Kiv::Base::IniFile::getString(kSection, key, "", value, sizeof(value), path);
    bool present = value[0] != '\0';
    if (!present) {
        // An empty answer is either an absent key or an empty value.
        Kiv::Base::IniFile::getString(kSection, key, "-", value, sizeof(value), path);
        // An absent key now answers "-". A key with an empty value answers "" again, so it counts
        // as present and parseHex rejects its length 0.
        present = value[0] != '-';
    }
    bool valid = true;
    if (present && !parseHex(value, size, out)) {
        KIV_LOG(Kiv::Base::kLogError, "Startup settings [%s] %s is malformed: it needs %u hex digits", kSection, key,
                unsigned(size * 2));
        if (error.empty())
            error = std::string("[") + kSection + "] " + key + " is malformed: it needs " + std::to_string(size * 2)
                + " hex digits";
        valid = false;
    }
    explicit_bzero(value, sizeof(value));
    return valid;
}

SecretBytes derive(const SecretBytes& constant, std::string_view sessionText, const SecretBytes& suffix)
{
    // The order constant, session text, suffix is part of the result; another order gives another
    // digest.
    Kiv::Base::Md5 md5;
    md5.update(constant.data(), int32_t(constant.size()));
    md5.update(sessionText.data(), int32_t(sessionText.size()));
    md5.update(suffix.data(), int32_t(suffix.size()));
    uint8_t digest[Kiv::Base::Md5::kDigestSize];
    md5.finish(digest);
    std::string hex;
    Kiv::Base::Md5::toHex(digest, hex, 0);
    // 16 digest bytes make 32 characters, within kCapacity, so the constructor cuts nothing off.
    SecretBytes result(hex.data(), uint32_t(hex.size()));
    // Must follow the copy into result and come before the string releases its memory.
    explicit_bzero(hex.data(), hex.size());
    explicit_bzero(digest, sizeof(digest));
    explicit_bzero(static_cast<void*>(&md5), sizeof(md5));
    return result;
}

} // namespace

SecretBytes::SecretBytes(const void* bytes, uint32_t size)
{
    mSize = size < kCapacity ? size : kCapacity;
    // Size 0 skips the copy, so `bytes` may then be null.
    if (mSize)
        std::memcpy(mBytes, bytes, mSize);
}

SecretBytes::SecretBytes(const SecretBytes& other) : SecretBytes(other.mBytes, other.mSize) {}

SecretBytes& SecretBytes::operator=(const SecretBytes& other)
{
    // Without this test, self-assignment would clear the bytes it is about to copy.
    if (this != &other) {
        // Clears the whole array first: a 4-byte secret over a 64-byte one would otherwise leave
        // 60 old bytes behind.
        clear();
        mSize = other.mSize;
        std::memcpy(mBytes, other.mBytes, mSize);
    }
    return *this;
}

SecretBytes::~SecretBytes() { clear(); }

void SecretBytes::clear()
{
    explicit_bzero(mBytes, sizeof(mBytes));
    mSize = 0;
}

NetworkSecrets builtInNetworkSecrets()
{
    NetworkSecrets secrets;
    parseHex(kDefaultKeyConstant, NetworkSecrets::kConstantSize, secrets.mKeyConstant);
    parseHex(kDefaultSignatureConstant, NetworkSecrets::kConstantSize, secrets.mSignatureConstant);
    parseHex(kDefaultKeySuffix, NetworkSecrets::kSuffixSize, secrets.mKeySuffix);
    return secrets;
}

bool loadNetworkSecrets(const char* startupSettingsPath, NetworkSecrets& out, std::string& error)
{
    error.clear();
    out = builtInNetworkSecrets();
    // A null or empty path is no error: the built-in values stand.
    if (!startupSettingsPath || !*startupSettingsPath)
        return true;
    bool valid =
        readSecret(startupSettingsPath, "key_constant", NetworkSecrets::kConstantSize, out.mKeyConstant, error);
    // &= still runs the remaining reads after a failure, so each malformed key gets its log line,
    // while `error` keeps the first.
    valid &= readSecret(startupSettingsPath, "signature_constant", NetworkSecrets::kConstantSize,
                        out.mSignatureConstant, error);
    valid &= readSecret(startupSettingsPath, "key_suffix", NetworkSecrets::kSuffixSize, out.mKeySuffix, error);
    return valid;
}

bool loadNetworkSecrets(const char* startupSettingsPath, NetworkSecrets& out)
{
    std::string error;
    return loadNetworkSecrets(startupSettingsPath, out, error);
}

SecretBytes deriveSessionKey(const NetworkSecrets& secrets, std::string_view sessionText)
{
    return derive(secrets.mKeyConstant, sessionText, secrets.mKeySuffix);
}

SecretBytes deriveHelloSignature(const NetworkSecrets& secrets, std::string_view sessionText)
{
    return derive(secrets.mSignatureConstant, sessionText, secrets.mKeySuffix);
}

} // namespace Kiv::Gameplay
