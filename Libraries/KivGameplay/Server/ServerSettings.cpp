#include "KivGameplay/Server/ServerSettings.h"

#include "KivBase/Ini/IniFile.h"
#include "KivBase/Ini/IniSettings.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Strings/PrintableText.h"

#include <algorithm>
#include <cstdint>

namespace Kiv::Gameplay {

namespace {

constexpr const char* kSection = "Server";
// Values are read into this many bytes; one that fills them is no number in range.
constexpr int32_t kValueSize = 64;
// At most this much of a refused text is repeated in the error.
constexpr size_t kShownTextBytes = 32;

// The whole number the text spells: decimal digits after an optional "-",
// or "0x"/"0X" and hexadecimal digits, nothing before or after. False for
// anything else, and for a number beyond 64 bits.
bool parseWholeNumber(const std::string& text, int64_t& value)
{
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++at;
    unsigned base = 10;
    if (!negative && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        at = 2;
    }
    if (at == text.size())
        return false;
    uint64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return false;
        if (magnitude > (uint64_t(INT64_MAX) - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
    }
    value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    return true;
}

// One whole-number key of [Server]: absent keeps `value`; a whole number in
// low..high replaces it; anything else (an empty value among them) is
// refused naming the key and the text given, the first fault in `error`.
bool readRange(const char* path, const char* key, int64_t low, int64_t high, int64_t& value, std::string& error)
{
    char text[kValueSize];
    const uint32_t length = Kiv::Base::IniFile::getString(kSection, key, "", text, sizeof(text), path);
    if (text[0] == '\0') {
        // An empty answer is either an absent key or an empty value.
        Kiv::Base::IniFile::getString(kSection, key, "-", text, sizeof(text), path);
        if (text[0] == '-')
            return true;
    }
    const std::string given = text;
    int64_t read = 0;
    // A value that fills the buffer may have been cut: no number in range is that long.
    const bool whole = length + 1 < uint32_t(kValueSize) && parseWholeNumber(given, read);
    if (whole && read >= low && read <= high) {
        value = read;
        return true;
    }
    const std::string range = std::to_string(low) + ".." + std::to_string(high);
    // The text as given, when it spells a number; quoted and made printable
    // otherwise.
    const std::string shown =
        whole ? given : "\"" + Kiv::Base::printableText(given, kShownTextBytes) + "\"";
    const std::string fault = std::string(whole ? " must lie in " : " must be a whole number in ") + range;
    KIV_LOG(Kiv::Base::kLogError, "Startup settings [%s] %s%s (it is %s)", kSection, key, fault.c_str(), shown.c_str());
    if (error.empty())
        error = std::string("[") + kSection + "] " + key + fault + " (it is " + shown + ")";
    return false;
}

} // namespace

bool loadServerSettings(const char* path, ServerSettings& out, std::string& error)
{
    out = ServerSettings();
    bool valid = loadNetworkSecrets(path, out.mSecrets, error);
    if (!path || !*path)
        return valid;
    out.mSession = Kiv::Base::IniSettings::getString(path, "Network", "session", "").c_str();
    out.mBind = Kiv::Base::IniSettings::getString(path, "Server", "bind", out.mBind.c_str()).c_str();
    out.mGameMode = Kiv::Base::IniSettings::getString(path, "Server", "game_mode", "").c_str();
    int64_t revision = out.mRevision, peers = out.mMaxPeers, idle = out.mIdleTimeoutSeconds,
            archetype = out.mPlayerArchetype, unidentified = out.mMaxUnidentified,
            perAddress = out.mMaxUnidentifiedPerAddress;
    valid &= readRange(path, "revision", 0, UINT32_MAX, revision, error);
    valid &= readRange(path, "max_peers", 1, 1000, peers, error);
    valid &= readRange(path, "idle_timeout_s", 1, 3600, idle, error);
    valid &= readRange(path, "player_archetype", 0, UINT32_MAX, archetype, error);
    valid &= readRange(path, "max_unidentified", 1, 16384, unidentified, error);
    // Without a per-address cap of its own, a total below the default one
    // caps each address too: one address can never hold more than all.
    perAddress = std::min(perAddress, unidentified);
    valid &= readRange(path, "max_unidentified_per_address", 1, unidentified, perAddress, error);
    out.mRevision = uint32_t(revision);
    out.mMaxPeers = int32_t(peers);
    out.mIdleTimeoutSeconds = int32_t(idle);
    out.mPlayerArchetype = uint32_t(archetype);
    out.mMaxUnidentified = int32_t(unidentified);
    out.mMaxUnidentifiedPerAddress = int32_t(perAddress);
    return valid;
}

} // namespace Kiv::Gameplay
