/*
 * Turns a service error code into text in two steps: an exact, case-sensitive lookup in a fixed
 * table gives a text id, and the localisation tables give the text for that id. A code found in
 * the table wins over the caller's fallback, which serves only unknown or null codes.
 */
#include "Client/Models/ServiceErrorMessages.h"

#include "KivBase/Loc/Localization.h"

#include <map>
#include <string>

namespace Kiv::Solvane {

namespace {

using MessageTable = std::map<std::string, uint32_t, std::less<>>;

// Code text to the text id of its message; several codes share a message.
const MessageTable& messageTable()
{
    // A function-local static is built once even when several threads make the first call
    // together, and it is const afterwards, so lookups need no lock.
    static const MessageTable sTable = {
        {"unauthorized", 0x48D81866},
        {"maintenance", 0xCC638F66},
        {"forbidden", 0x48D81866},
        {"invalid", 0x19E27558},
        {"method_not_allowed", 0x48D81866},
        {"command_not_supported", 0xE6C4AAD7},
        {"object_exists", 0xEC057F39},
        {"too_many_requests", 0x151A66B8},
        {"client_version_denied", 0x3CEE4AF7},
        {"update_required", 0x4DA06FE1},
        {"incompatible_version", 0x8690398E},
        {"max_tries_exceeded", 0x151A66B8},
        {"player_account_banned", 0xF28E1C7F},
        {"authentication_failure", 0xFFE986CD},
        {"already_registered", 0xF43D8CDA},
        {"player_binding_exists", 0x87EB3CD5},
        {"player_not_found", 0x4A735D4B},
        {"location_not_available", 0x19E27558},
        {"unexpected_match_origin", 0x986236B0},
        {"target_player_match_is_full", 0x76B4643A},
        {"match_no_longer_exists", 0x2CC15A04},
        {"player_not_in_match", 0xA588D1F5},
        {"hero_already_in_match", 0x28EF5699},
    };
    return sTable;
}

} // namespace

Kiv::Base::WString serviceErrorMessage(const char* code, const Kiv::Base::WString& fallback)
{
    const MessageTable& table = messageTable();
    if (code) {
        // The table's std::less<> lets the view be compared directly, without building a temporary
        // std::string.
        const auto found = table.find(std::string_view(code));
        if (found != table.end())
            return Kiv::Base::getLocalizedText(found->second);
    }
    if (fallback.isEmpty())
        return Kiv::Base::getLocalizedText(kUnknownErrorText);
    return fallback;
}

} // namespace Kiv::Solvane
