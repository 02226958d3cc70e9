#pragma once
// Listeners of both managers that write each call they get as one line,
// "name: operation arguments", into a shared log; a hook may run inside a
// chosen operation.
#include "KivServices/CloudStorageListener.h"
#include "KivServices/GameConnectListener.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Services::Testing {

using CallLog = std::vector<std::string>;

inline std::string joined(const std::vector<Kiv::Base::String>& texts)
{
    std::string out = "[";
    for (size_t i = 0; i < texts.size(); ++i)
        out += (i ? "," : "") + texts[i];
    return out + "]";
}

class RecordingGameConnectListener : public GameConnectListener {
public:
    RecordingGameConnectListener(const char* name, CallLog& log) : mName(name), mLog(log) {}
    ~RecordingGameConnectListener() = default;

    void onAuthenticated(const Kiv::Base::String& playerId, const Kiv::Base::WString& displayName,
                         const Kiv::Base::String& token, const GameConnectExtras& extras) override
    {
        std::string line = "onAuthenticated " + playerId + " " + displayName.str() + " '" + token + "'";
        for (const auto& [key, value] : extras)
            line += " " + key + "=" + value;
        record(line);
    }
    void onAuthenticationFailed() override { record("onAuthenticationFailed"); }
    void onFriendsAuthorizationChanged(bool authorized) override
    {
        record(std::string("onFriendsAuthorizationChanged ") + (authorized ? "1" : "0"));
    }
    void onFriendsLoaded(const GameConnectFriends& friends) override
    {
        std::string line = "onFriendsLoaded";
        for (const GameConnectFriend& entry : friends)
            line += " " + entry.mId + "/" + entry.mName;
        record(line);
    }
    void onFriendsLoadFailed() override { record("onFriendsLoadFailed"); }
    // Each achievement as identifier:progress:completed.
    void onAchievementsLoaded(const GameConnectAchievements& achievements) override
    {
        std::string line = "onAchievementsLoaded [";
        for (size_t i = 0; i < achievements.size(); ++i) {
            char progress[32];
            std::snprintf(progress, sizeof(progress), "%g", double(achievements[i].mProgress));
            line += (i ? "," : "") + achievements[i].mIdentifier + ":" + progress + ":"
                    + (achievements[i].mbCompleted ? "1" : "0");
        }
        record(line + "]");
    }
    void onAchievementsLoadFailed() override { record("onAchievementsLoadFailed"); }
    void onCrossPlayPrivilegesSuccess() override { record("onCrossPlayPrivilegesSuccess"); }
    void onCrossPlayPrivilegesFailure() override { record("onCrossPlayPrivilegesFailure"); }
    void onMultiplayerAllowed() override { record("onMultiplayerAllowed"); }
    void onMultiplayerRestricted() override { record("onMultiplayerRestricted"); }

    // Runs after an operation whose line starts with `operation` is logged.
    void hookOn(const std::string& operation, std::function<void()> hook)
    {
        mHookOperation = operation;
        mHook = std::move(hook);
    }

private:
    void record(const std::string& line)
    {
        mLog.push_back(mName + ": " + line);
        if (mHook && line.rfind(mHookOperation, 0) == 0)
            mHook();
    }

    std::string mName;
    CallLog& mLog;
    std::string mHookOperation;
    std::function<void()> mHook;
};

class RecordingCloudListener : public CloudStorageListener {
public:
    RecordingCloudListener(const char* name, CallLog& log) : mName(name), mLog(log) {}

    void onKeysChanged(const CloudTextList& keys) override { record("onKeysChanged " + joined(keys)); }
    void onDocumentsChanged(const CloudTextList& names) override { record("onDocumentsChanged " + joined(names)); }
    void onStorageReady() override { record("onStorageReady"); }
    void onRecordChecked(const Kiv::Base::String& name, int32_t result) override
    {
        record("onRecordChecked " + name + " " + std::to_string(result));
    }
    void onRecordStored(const Kiv::Base::String& name, int32_t result) override
    {
        record("onRecordStored " + name + " " + std::to_string(result));
    }
    void onRecordLoaded(const Kiv::Base::String& name, const Kiv::Base::String& contents, bool success) override
    {
        record("onRecordLoaded " + name + " '" + contents + "' " + (success ? "1" : "0"));
    }

    void hookOn(const std::string& operation, std::function<void()> hook)
    {
        mHookOperation = operation;
        mHook = std::move(hook);
    }

private:
    void record(const std::string& line)
    {
        mLog.push_back(mName + ": " + line);
        if (mHook && line.rfind(mHookOperation, 0) == 0)
            mHook();
    }

    std::string mName;
    CallLog& mLog;
    std::string mHookOperation;
    std::function<void()> mHook;
};

} // namespace Kiv::Services::Testing
