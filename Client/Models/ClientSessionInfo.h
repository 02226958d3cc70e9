#pragma once
// The client's record of its backend session: the platform's session record
// with the client's additions. Reading the backend's session description
// also takes the messaging connection settings handed out under
// "multiplayer_clients". Like its base it has no print form: the token stays
// out of every log. Frame thread only.
#include "KivBase/Strings/String.h"
#include "KivPlatform2/Modules/Auth/AuthSessionInfo.h"

#include <cstdint>
#include <map>

namespace Kiv::Solvane {

class ClientSessionInfo : public Kiv::Platform::AuthSessionInfo {
public:
    // Where the backend's messaging connection settings are listed.
    static constexpr const char* kConnectionsKey = "multiplayer_clients";

    struct FlagGroup {
        uint8_t mFirst = 0;
        uint8_t mSecond = 0;
        uint16_t mValue = 0;
    };

    ClientSessionInfo() = default;
    ClientSessionInfo(const ClientSessionInfo&) = default;
    ClientSessionInfo& operator=(const ClientSessionInfo&) = default;
    ~ClientSessionInfo() override = default;

    // The base fields first; false when they fail. Then the connection
    // settings under "multiplayer_clients": false when the description has
    // no such member.
    bool parse(const Kiv::Platform::PlatformProperty* session) override;
    // The base reset, then the extra values and the provider entity are
    // emptied; the flag groups and the extra texts keep their values.
    void reset() override;

    std::map<Kiv::Base::String, Kiv::Base::String> mExtraValues;
    // The compact JSON {"id", "type"} of the player's PlayFab entity, set
    // when the sign-in finishes.
    Kiv::Base::String mProviderEntity;
    FlagGroup mFirstFlags;
    Kiv::Base::String mFirstExtraText;
    FlagGroup mSecondFlags;
    Kiv::Base::String mSecondExtraText;
};

} // namespace Kiv::Solvane
