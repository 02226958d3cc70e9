#include "KivPlatform2/Modules/PlayFab/PlayFabLoginResult.h"

#include "KivBase/Time/DateTime.h"

#include <cmath>
#include <vector>

namespace Kiv::Platform::PlayFab {

namespace {

const PlatformProperty* objectMember(const PlatformProperty* object, const char* name)
{
    const PlatformProperty* member = PlatformProperty::findMember(object, name);
    return member && member->mKind == kPropertyObject ? member : nullptr;
}

Kiv::Base::String textOf(const PlatformProperty* object, const char* name)
{
    Kiv::Base::String text;
    PlatformProperty::getString(object, name, text);
    return text;
}

uint32_t versionOf(const PlatformProperty* object, const char* name)
{
    const PlatformProperty* member = PlatformProperty::findMember(object, name);
    if (!member)
        return 0;
    int64_t value = 0;
    if (member->mKind != kPropertyInt32 && member->mKind != kPropertyInt64 && member->mKind != kPropertyUInt32)
        return 0;
    if (!PlatformProperty::intOf(member, value) || value < 0 || value > int64_t(UINT32_MAX))
        return 0;
    return uint32_t(value);
}

void readUserData(const PlatformProperty* payload, const char* name, const char* versionName,
                  std::unique_ptr<PlayFabUserData>& out)
{
    const PlatformProperty* entries = objectMember(payload, name);
    const PlatformProperty* version = PlatformProperty::findMember(payload, versionName);
    if (!entries && !version)
        return;
    out = std::make_unique<PlayFabUserData>();
    out->mVersion = versionOf(payload, versionName);
    for (const PlatformProperty* entry = entries ? entries->firstChild() : nullptr; entry; entry = entry->mpNext) {
        if (entry->mKind != kPropertyObject)
            continue;
        PlayFabUserDataEntry value;
        value.mValue = textOf(entry, "Value");
        value.mLastUpdated = readTime(entry, "LastUpdated");
        const Kiv::Base::String permission = textOf(entry, "Permission");
        value.mbPrivate = permission == "Private";
        // Later duplicates win.
        out->mEntries[entry->mName] = std::move(value);
    }
}

} // namespace

uint64_t readTime(const PlatformProperty* object, const char* name)
{
    Kiv::Base::String text;
    if (!PlatformProperty::getString(object, name, text))
        return 0;
    const double seconds = Kiv::Base::parseDateTime(text.c_str());
    // 2^64 is exactly representable; anything at or past it cannot convert.
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds >= 18446744073709551616.0)
        return 0;
    return uint64_t(seconds);
}

void readLoginResult(const PlatformProperty* object, PlayFabLoginResult& out)
{
    PlatformProperty::getBool(object, "NewlyCreated", out.mbNewlyCreated);
    out.mPlayFabId = textOf(object, "PlayFabId");
    out.mSessionTicket = textOf(object, "SessionTicket");
    out.mLastLoginTime = readTime(object, "LastLoginTime");
    if (const PlatformProperty* token = objectMember(object, "EntityToken")) {
        const PlatformProperty* entity = objectMember(token, "Entity");
        out.mEntityId = textOf(entity, "Id");
        out.mEntityType = textOf(entity, "Type");
        out.mEntityToken = textOf(token, "EntityToken");
        out.mTokenExpiration = readTime(token, "TokenExpiration");
    }
    const PlatformProperty* payload = objectMember(object, "InfoResultPayload");
    if (!payload)
        return;
    if (const PlatformProperty* profile = objectMember(payload, "PlayerProfile")) {
        out.mpProfile = std::make_unique<PlayFabPlayerProfile>();
        out.mpProfile->mPlayerId = textOf(profile, "PlayerId");
        out.mpProfile->mDisplayName.assign(textOf(profile, "DisplayName").c_str());
        out.mpProfile->mAvatarUrl = textOf(profile, "AvatarUrl");
        out.mpProfile->mCreated = readTime(profile, "Created");
        out.mpProfile->mLastLogin = readTime(profile, "LastLogin");
        out.mpProfile->mBannedUntil = readTime(profile, "BannedUntil");
    }
    readUserData(payload, "UserData", "UserDataVersion", out.mpUserData);
    readUserData(payload, "UserReadOnlyData", "UserReadOnlyDataVersion", out.mpReadOnlyData);
    if (const PlatformProperty* titleData = objectMember(payload, "TitleData")) {
        out.mpTitleData = std::make_unique<PlayFabTitleData>();
        for (const PlatformProperty* entry = titleData->firstChild(); entry; entry = entry->mpNext) {
            if (entry->mKind == kPropertyString)
                out.mpTitleData->mValues[entry->mName] = PlatformProperty::stringOf(entry);
        }
    }
}

PlayFabQosServers readQosServers(const PlatformProperty* object)
{
    PlayFabQosServers servers;
    const PlatformProperty* list = PlatformProperty::findMember(object, "QosServers");
    if (!list || list->mKind != kPropertyArray)
        return servers;
    for (const PlatformProperty* element = list->firstChild(); element; element = element->mpNext) {
        Kiv::Base::String region;
        Kiv::Base::String url;
        if (PlatformProperty::getString(element, "Region", region) && PlatformProperty::getString(element, "ServerUrl", url))
            servers[region] = url;
    }
    return servers;
}

const PlatformProperty* resultOf(const PlatformReply& reply)
{
    const PlatformProperty* body = objectMember(static_cast<const PlatformProperty*>(reply.mpRoot), "data");
    return objectMember(body, "data");
}

PlatformError errorOf(const PlatformReply& reply)
{
    PlatformError error;
    error.mUrl = reply.stringOf("url");
    error.mMessage = "An unknown error occurred";
    error.mCode = "unknown_error";
    error.mErrorCode = 1039;

    const PlatformProperty* source = reply.mpRoot;
    PlatformProperty* parsed = nullptr;
    Kiv::Base::String description;
    if (PlatformProperty::getString(reply.mpRoot, "error_desc", description)) {
        std::vector<char> text(description.begin(), description.end());
        text.push_back(0);
        parsed = takeProperty();
        if (!parsed || !PlatformProperty::parseJson(text.data(), parsed)) {
            releaseProperty(parsed);
            error.mErrorCode = reply.errorCode();
            error.mMessage = description;
            return error;
        }
        source = parsed;
    }
    Kiv::Base::String code;
    if (PlatformProperty::getString(source, "error", code))
        error.mCode = code;
    const PlatformProperty* errorCode = PlatformProperty::findMember(source, "errorCode");
    if (errorCode && errorCode->mKind == kPropertyInt32)
        error.mErrorCode = errorCode->mValue.mInt32;
    Kiv::Base::String message;
    if (PlatformProperty::getString(source, "errorMessage", message))
        error.mMessage = message;
    releaseProperty(parsed);
    return error;
}

} // namespace Kiv::Platform::PlayFab
