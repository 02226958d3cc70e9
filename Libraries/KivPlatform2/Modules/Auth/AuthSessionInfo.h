#pragma once
// The client's record of its backend session: ids, the session token and
// its expiry, the player's handle, consent flags, messaging connection
// settings and title data. It has no print form: the token and the
// credentials in it never reach a log.
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivPlatform2/PlatformProperty.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiv::Platform {

struct MessagingConnectionConfig {
    Kiv::Base::String mName;
    Kiv::Base::String mScheme;
    Kiv::Base::String mHost;
    int32_t mPort = 0;
    int32_t mKeepAlive = 0;
    int32_t mConnectTimeout = 0;
    int32_t mRetryInterval = 0;
    Kiv::Base::String mModule;
    Kiv::Base::String mUserName;
    Kiv::Base::String mPassword;
    std::vector<Kiv::Base::String> mTopics;
};

struct OptionalFlag {
    bool mValue = false;
    bool mbPresent = false;
};

class AuthSessionInfo {
public:
    static constexpr uint64_t kNever = ~uint64_t(0);
    // A token payload segment longer than this reads as "never".
    static constexpr uint32_t kMaxPayloadChars = 8192;

    AuthSessionInfo() = default;
    virtual ~AuthSessionInfo() = default;

    // The backend's session description: "session_id" and "entity" with
    // "object_id" are required; false leaves what was read so far.
    virtual bool parse(const PlatformProperty* session);
    // Clears the texts, the handle, the flags' presence, the expiry and the
    // connection settings; the title data stays.
    virtual void reset();

    // The expiry is known (not 0) and the wall clock reached it.
    bool isExpired() const;
    // Stores the token and lowers the expiry to its payload's "exp" (or
    // "expireAt"); an unreadable token counts as never expiring.
    void setToken(const Kiv::Base::String& token);
    // The configurations under the key (such as "multiplayer_clients").
    bool parseConnectionConfigs(const PlatformProperty* session, const char* key);

    Kiv::Base::String mGameId;
    Kiv::Base::String mPlayerId;
    Kiv::Base::String mToken;
    Kiv::Base::String mExtra;
    Kiv::Base::String mSessionId;
    Kiv::Base::WString mHandle;
    OptionalFlag mUnderage;
    OptionalFlag mDataCollectingOptIn;
    OptionalFlag mCheckRequired;
    uint64_t mTokenExpiry = 0;
    uint64_t mExtraValue = 0;
    std::map<Kiv::Base::String, std::map<Kiv::Base::String, MessagingConnectionConfig>> mConnectionConfigs;
    std::map<Kiv::Base::String, Kiv::Base::String> mTitleData;
};

// The expiry a token's payload names: "exp" (a non-negative integer), else
// "expireAt" (ISO-8601), else never.
uint64_t tokenExpiry(const Kiv::Base::String& token);

} // namespace Kiv::Platform
