#pragma once
// What PlayFab answers: the login result with its optional profile, user
// data and title data, the regions' quality-of-service servers, and the
// error record of a failed call. The readers take the result object (the
// "data" member inside PlayFab's body) and never fail: what is missing or of
// another kind stays at its default.
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivPlatform2/Platform.h"
#include "KivPlatform2/PlatformProperty.h"
#include "KivPlatform2/PlatformRequest.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Kiv::Platform {

struct PlayFabPlayerProfile {
    Kiv::Base::String mPlayerId;
    Kiv::Base::WString mDisplayName;
    Kiv::Base::String mAvatarUrl;
    uint64_t mCreated = 0;
    uint64_t mLastLogin = 0;
    uint64_t mBannedUntil = 0;
};

struct PlayFabUserDataEntry {
    Kiv::Base::String mValue;
    uint64_t mLastUpdated = 0;
    bool mbPrivate = false;
};

struct PlayFabUserData {
    uint32_t mVersion = 0;
    std::map<Kiv::Base::String, PlayFabUserDataEntry> mEntries;
};

struct PlayFabTitleData {
    std::map<Kiv::Base::String, Kiv::Base::String> mValues;
};

// The result owns its parts; absent parts are null.
struct PlayFabLoginResult {
    Kiv::Base::String mPlayFabId;
    Kiv::Base::String mSessionTicket;
    bool mbNewlyCreated = false;
    uint64_t mLastLoginTime = 0;
    Kiv::Base::String mEntityId;
    Kiv::Base::String mEntityType;
    Kiv::Base::String mEntityToken;
    uint64_t mTokenExpiration = 0;
    std::unique_ptr<PlayFabPlayerProfile> mpProfile;
    std::unique_ptr<PlayFabUserData> mpUserData;
    std::unique_ptr<PlayFabUserData> mpReadOnlyData;
    std::unique_ptr<PlayFabTitleData> mpTitleData;
};

using PlayFabQosServers = std::map<Kiv::Base::String, Kiv::Base::String>;

namespace PlayFab {

// An ISO-8601 time as whole seconds since the epoch; 0 when the member is
// missing, not a text, unreadable, before 1970 or beyond the 64-bit range.
uint64_t readTime(const PlatformProperty* object, const char* name);
// Fills the result from PlayFab's login result object.
void readLoginResult(const PlatformProperty* object, PlayFabLoginResult& out);
// Region to server URL from "QosServers"; elements without both "Region"
// and "ServerUrl" are skipped, a later region replaces an earlier one.
PlayFabQosServers readQosServers(const PlatformProperty* object);
// The result object of a successful reply: the body's "data" object, or null.
const PlatformProperty* resultOf(const PlatformReply& reply);
// The failure of a reply: "error_desc" as PlayFab's JSON error record
// ({"error", "errorCode", "errorMessage"}), its raw text with the HTTP
// status, or the reply's own members.
PlatformError errorOf(const PlatformReply& reply);

} // namespace PlayFab

} // namespace Kiv::Platform
