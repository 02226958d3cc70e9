#pragma once
// The client configuration that PlayFab hands out as title data with the
// player's login: the sections "matchmakingConfig" (chosen by build),
// "networkConfig" and "reportConfig", read into an integer, a text and a
// flag table over the built-in matchmaking values. One instance between
// create and destroy; it listens to the PlayFab module while the module is
// there. Title data is outside input: a section that is no JSON object is
// skipped, and only 32-bit integers, texts and booleans are taken. The
// help-desk account and token ("e", "t") come only from title data and
// stay in memory. Frame thread only.
#include "Client/Models/CallbackList.h"
#include "KivBase/Strings/String.h"
#include "KivPlatform2/Modules/PlayFab/PlatformModule_PlayFab.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Solvane {

class TitleConfig : public Kiv::Platform::PlayFab::Listener {
public:
    // Invoked with the TitleConfig* as the argument.
    using LoadedCallback = CallbackList::Callback;

    static constexpr const char* kMatchmakingSection = "matchmakingConfig";
    static constexpr const char* kNetworkSection = "networkConfig";
    static constexpr const char* kReportSection = "reportConfig";

    // Makes the instance with the built-in values and listens to the PlayFab
    // module when it is available. A second create keeps the first.
    static void create();
    // Stops listening and forgets everything.
    static void destroy();
    // Null outside create .. destroy.
    static TitleConfig* get();

    // An equal record is listed once; when the title data was read already,
    // the record is called at once (also when it was listed before).
    static void addLoadedCallback(const LoadedCallback& callback);
    // An unknown record changes nothing.
    static void removeLoadedCallback(const LoadedCallback& callback);

    // From the integer table; -1 without the key or the instance.
    static int32_t getTicketTimeout();
    static int32_t getGameSessionPollingFrequencyMs();
    static int32_t getTicketPollingFrequencyMs();
    // From the text table; empty without the key or the instance.
    static Kiv::Base::String getQueueName();
    static Kiv::Base::String getHelpDeskAccount();
    static Kiv::Base::String getHelpDeskToken();

    // True once a login result was read.
    bool isLoaded() const { return mbLoaded; }
    uint32_t loadedCallbackCount() const { return mLoadedCallbacks.count(); }
    // The tables, for whoever reads a key without a getter.
    bool findInt(const Kiv::Base::String& key, int32_t& out) const;
    bool findText(const Kiv::Base::String& key, Kiv::Base::String& out) const;
    bool findFlag(const Kiv::Base::String& key, bool& out) const;
    const std::map<Kiv::Base::String, int32_t>& intValues() const { return mIntValues; }
    const std::map<Kiv::Base::String, Kiv::Base::String>& textValues() const { return mTextValues; }
    const std::map<Kiv::Base::String, bool>& flagValues() const { return mFlagValues; }

    // Reads the sections of the login's title data (when it has any), marks
    // the configuration loaded and calls the loaded callbacks from a copy of
    // their list.
    void onLoginSucceeded(const Kiv::Platform::PlayFabLoginResult& result) override;
    // The section reader on its own: the three sections in their order, a
    // later key over an earlier one.
    void readTitleData(const std::map<Kiv::Base::String, Kiv::Base::String>& titleData);

private:
    TitleConfig();
    ~TitleConfig() override = default;
    void storeBuiltIns();

    CallbackList mLoadedCallbacks;
    std::map<Kiv::Base::String, int32_t> mIntValues;
    std::map<Kiv::Base::String, Kiv::Base::String> mTextValues;
    std::map<Kiv::Base::String, bool> mFlagValues;
    bool mbLoaded = false;
};

} // namespace Kiv::Solvane
