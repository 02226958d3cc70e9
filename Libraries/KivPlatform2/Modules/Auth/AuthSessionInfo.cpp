#include "KivPlatform2/Modules/Auth/AuthSessionInfo.h"

#include "KivBase/Codec/Base64.h"
#include "KivBase/Time/Clock.h"
#include "KivBase/Time/DateTime.h"

#include <cmath>
#include <vector>

namespace Kiv::Platform {

namespace {

Kiv::Base::String textOf(const PlatformProperty* object, const char* name)
{
    Kiv::Base::String text;
    PlatformProperty::getString(object, name, text);
    return text;
}

int32_t intOf(const PlatformProperty* object, const char* name)
{
    int64_t value = 0;
    PlatformProperty::getInt(object, name, value);
    return int32_t(value);
}

void readFlag(const PlatformProperty* object, const char* name, OptionalFlag& flag)
{
    bool value = false;
    if (PlatformProperty::getBool(object, name, value)) {
        flag.mValue = value;
        flag.mbPresent = true;
    }
}

bool isContainerNode(const PlatformProperty* node)
{
    return node && (node->mKind == kPropertyObject || node->mKind == kPropertyArray);
}

// A JWT payload segment in the standard base64 alphabet with its padding
// (the decoder skips "-" and "_" rather than reading them).
Kiv::Base::String standardAlphabet(Kiv::Base::String segment)
{
    for (char& c : segment) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    while (segment.size() % 4 != 0)
        segment += '=';
    return segment;
}

} // namespace

uint64_t tokenExpiry(const Kiv::Base::String& token)
{
    constexpr uint64_t kNever = AuthSessionInfo::kNever;
    if (token.empty())
        return kNever;
    const size_t first = token.find('.');
    const size_t last = token.rfind('.');
    if (first == Kiv::Base::String::npos || first == last)
        return kNever;
    const Kiv::Base::String segment = token.substr(first + 1, last - first - 1);
    if (segment.size() > AuthSessionInfo::kMaxPayloadChars)
        return kNever;
    const Kiv::Base::String standard = standardAlphabet(segment);
    Kiv::Base::String json;
    Kiv::Base::base64Decode(json, standard.data(), uint32_t(standard.size()), true, true);

    PlatformPropertyPool* pool = PlatformPropertyPool::current();
    PlatformPropertyPool local;
    if (!pool)
        PlatformPropertyPool::install(&local);
    uint64_t expiry = kNever;
    PlatformProperty* root = takeProperty();
    if (root) {
        std::vector<char> text(json.begin(), json.end());
        text.push_back(0);
        if (PlatformProperty::parseJson(text.data(), root) && root->mKind == kPropertyObject) {
            const PlatformProperty* exp = PlatformProperty::findMember(static_cast<const PlatformProperty*>(root), "exp");
            const PlatformProperty* expireAt =
                PlatformProperty::findMember(static_cast<const PlatformProperty*>(root), "expireAt");
            if (exp) {
                int64_t value = 0;
                const bool integer = exp->mKind == kPropertyInt32 || exp->mKind == kPropertyInt64 ||
                                     exp->mKind == kPropertyUInt32;
                if (integer && PlatformProperty::intOf(exp, value) && value >= 0)
                    expiry = uint64_t(value);
            } else if (expireAt && expireAt->mKind == kPropertyString) {
                const double seconds = Kiv::Base::parseDateTime(PlatformProperty::stringOf(expireAt).c_str());
                if (std::isfinite(seconds) && seconds >= 1.0 && seconds < 1.8e19)
                    expiry = uint64_t(seconds);
            }
        }
        releaseProperty(root);
    }
    if (!pool)
        PlatformPropertyPool::install(nullptr);
    return expiry;
}

bool AuthSessionInfo::parse(const PlatformProperty* session)
{
    if (!isContainerNode(session))
        return false;
    if (!PlatformProperty::getString(session, "session_id", mSessionId))
        return false;
    const PlatformProperty* entity = PlatformProperty::findMember(session, "entity");
    if (!entity || entity->mKind != kPropertyObject || !PlatformProperty::getString(entity, "object_id", mPlayerId))
        return false;
    PlatformProperty::getString(session, "game_id", mGameId);
    Kiv::Base::String handle;
    if (PlatformProperty::getString(session, "handle", handle))
        mHandle.assignUtf8(handle.data(), uint32_t(handle.size()));
    readFlag(session, "underage", mUnderage);
    readFlag(session, "data_collecting_opt_in", mDataCollectingOptIn);
    readFlag(session, "check_required", mCheckRequired);
    return true;
}

void AuthSessionInfo::reset()
{
    mGameId.clear();
    mPlayerId.clear();
    mToken.clear();
    mExtra.clear();
    mSessionId.clear();
    mHandle.clear();
    mUnderage.mbPresent = false;
    mDataCollectingOptIn.mbPresent = false;
    mCheckRequired.mbPresent = false;
    mTokenExpiry = 0;
    mExtraValue = 0;
    mConnectionConfigs.clear();
}

bool AuthSessionInfo::isExpired() const
{
    if (mTokenExpiry == 0)
        return false;
    const int64_t now = Kiv::Base::timeNow();
    return uint64_t(now) >= mTokenExpiry;
}

void AuthSessionInfo::setToken(const Kiv::Base::String& token)
{
    mToken = token;
    const uint64_t candidate = tokenExpiry(token);
    if (mTokenExpiry == 0 || candidate < mTokenExpiry)
        mTokenExpiry = candidate;
}

bool AuthSessionInfo::parseConnectionConfigs(const PlatformProperty* session, const char* key)
{
    if (!isContainerNode(session))
        return false;
    const PlatformProperty* member = PlatformProperty::findMember(session, key);
    if (!member)
        return false;
    auto& configs = mConnectionConfigs[key ? key : ""];
    for (const PlatformProperty* child = member->firstChild(); child; child = child->mpNext) {
        MessagingConnectionConfig config;
        config.mName = child->mName;
        if (child->mKind == kPropertyObject) {
            config.mScheme = textOf(child, "scheme");
            config.mHost = textOf(child, "host");
            config.mPort = intOf(child, "port");
            config.mKeepAlive = intOf(child, "keepalive");
            config.mConnectTimeout = intOf(child, "connecttimeout");
            config.mRetryInterval = intOf(child, "retryinterval");
            config.mModule = textOf(child, "module");
            config.mUserName = textOf(child, "username");
            config.mPassword = textOf(child, "password");
            const PlatformProperty* topics = PlatformProperty::findMember(child, "topics");
            if (topics && topics->mKind == kPropertyArray) {
                for (const PlatformProperty* topic = topics->firstChild(); topic; topic = topic->mpNext)
                    config.mTopics.push_back(PlatformProperty::stringOf(topic));
            }
        }
        configs[config.mName] = std::move(config);
    }
    return true;
}

} // namespace Kiv::Platform
