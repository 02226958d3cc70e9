/*
 * Turns callbacks from the two service managers into text that a test can compare as a plain list
 * of strings. Each recording listener formats the arguments of an operation and passes the line to
 * its private record, which appends it to the log and then runs the hook if the line matches.
 * Several listeners can share one log, so the order of lines also shows the order of calls between
 * them. The log belongs to the test and must outlive the listeners that refer to it. The neutral
 * storage at the end fills in the pure data operations, leaving the inherited queue and listener
 * handling as what a test exercises.
 */
#pragma once
// Listeners of both managers that write each call they get as one line,
// "name: operation arguments", into a shared log; a hook may run inside a
// chosen operation.
#include "KivServices/CloudStorage.h"
#include "KivServices/CloudStorageListener.h"
#include "KivServices/GameConnectListener.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Services::Testing {

using CallLog = std::vector<std::string>;

// The comma goes before each entry but the first, so two texts give "[volume,hero]" and an empty
// list gives "[]", which still shows in a log line.
inline std::string joined(const std::vector<Kiv::Base::String>& texts)
{
    std::string out = "[";
    for (size_t i = 0; i < texts.size(); ++i)
        out += (i ? "," : "") + texts[i];
    return out + "]";
}

class RecordingGameConnectListener : public GameConnectListener {
public:
    // The name is copied, but the log is kept by reference.
    RecordingGameConnectListener(const char* name, CallLog& log) : mName(name), mLog(log) {}
    ~RecordingGameConnectListener() = default;

    void onAuthenticated(const Kiv::Base::String& playerId, const Kiv::Base::WString& displayName,
                         const Kiv::Base::String& token, const GameConnectExtras& extras) override
    {
        // The quotes make an empty token visible: player P1 named Ada without a token gives
        // "onAuthenticated P1 Ada ''". Extras follow as key=value in the order the container
        // yields them.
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
            // %g drops trailing zeros, so 0.25 prints as "0.25" and 1.0 as "1". Expected lines
            // must use that short form. Six significant digits and an exponent fit well within the
            // 32 bytes.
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
        // There is one hook per listener: a second call replaces the operation and the function
        // set before.
        mHookOperation = operation;
        mHook = std::move(hook);
    }

private:
    void record(const std::string& line)
    {
        // The line is stored before the hook runs, so whatever the hook causes is logged after the
        // call that triggered it.
        mLog.push_back(mName + ": " + line);
        // rfind with position 0 only tests the start of the line. "onAuthenticated" does not match
        // "onAuthenticationFailed", but a shorter text such as "onFriendsLoad" would match both
        // the loaded and the failed line. The hook stays set and runs again on each later match.
        if (mHook && line.rfind(mHookOperation, 0) == 0)
            mHook();
    }

    std::string mName;
    CallLog& mLog;
    std::string mHookOperation;
    std::function<void()> mHook;
};

// Same scheme as the game listener, with its own hook, for the storage events.
class RecordingCloudListener : public CloudStorageListener {
public:
    RecordingCloudListener(const char* name, CallLog& log) : mName(name), mLog(log) {}

    void onKeyValuesChanged(const CloudTextList& keys) override { record("onKeyValuesChanged " + joined(keys)); }
    void onDocumentsUpdated(const CloudTextList& names) override { record("onDocumentsUpdated " + joined(names)); }
    void onDataChanged() override { record("onDataChanged"); }
    void onDataExists(const Kiv::Base::String& key, bool exists) override
    {
        record("onDataExists " + key + " " + (exists ? "1" : "0"));
    }
    void onDataStored(const Kiv::Base::String& key, bool ok) override
    {
        record("onDataStored " + key + " " + (ok ? "1" : "0"));
    }
    void onDataLoaded(const Kiv::Base::String& key, const Kiv::Base::String& contents, bool ok) override
    {
        // Only the contents are quoted. An empty key therefore leaves two spaces in a row:
        // "onDataLoaded  '' 0".
        record("onDataLoaded " + key + " '" + contents + "' " + (ok ? "1" : "0"));
    }

    // Matches by the start of the line and keeps one hook, as in the game listener.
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

// The cloud storage base with neutral answers everywhere: its queue and
// listener set alone.
class NeutralCloudStorage : public CloudStorage {
public:
    bool isSupported() const override { return true; }
    bool isAccountAvailable() override { return false; }
    // The getters hand back the caller's fallback, so a value set earlier is never seen again.
    bool getBool(const Kiv::Base::String&, bool fallback) override { return fallback; }
    int32_t getInt(const Kiv::Base::String&, int32_t fallback) override { return fallback; }
    float getFloat(const Kiv::Base::String&, float fallback) override { return fallback; }
    Kiv::Base::String getString(const Kiv::Base::String&, const Kiv::Base::String& fallback) override
    {
        return fallback;
    }
    void setBool(const Kiv::Base::String&, bool) override {}
    void setInt(const Kiv::Base::String&, int32_t) override {}
    void setFloat(const Kiv::Base::String&, float) override {}
    void setString(const Kiv::Base::String&, const Kiv::Base::String&) override {}
    bool hasKey(const Kiv::Base::String&) override { return false; }
    void removeKey(const Kiv::Base::String&) override {}
    bool documentExists(const Kiv::Base::String&) override { return false; }
    Kiv::Base::String loadDocument(const Kiv::Base::String&) override { return {}; }
    // Storing reports false and keeps nothing; none of these overrides posts an event, so the
    // queue holds only what a test posts itself.
    bool storeDocument(const Kiv::Base::String&, const Kiv::Base::String&) override { return false; }
    bool removeDocument(const Kiv::Base::String&) override { return false; }
    bool dataExists(const Kiv::Base::String&, bool) override { return false; }
    Kiv::Base::String loadData(const Kiv::Base::String&, bool) override { return {}; }
    bool storeData(const Kiv::Base::String&, const Kiv::Base::String&, bool) override { return false; }
    bool removeData(const Kiv::Base::String&, bool) override { return false; }
};

} // namespace Kiv::Services::Testing
