#pragma once
// The authentication module ("PlatformModule_Auth"): the backend's status,
// session start and end and the deletion of the player's data, sent on
// "game_api"; results go to the registered listeners, in registration
// order, under a recursive lock (a listener may call the module).
#include "KivBase/Strings/String.h"
#include "KivBase/Threads/Mutex.h"
#include "KivPlatform2/ModuleListeners.h"
#include "KivPlatform2/PlatformModule.h"
#include "KivPlatform2/PlatformRequest.h"

#include <vector>

namespace Kiv::Platform {

class PlatformModule_Auth;

namespace Auth {

class Listener {
public:
    virtual ~Listener();
    virtual void onStatus(bool) {}
    virtual void onSessionStarted(const Kiv::Base::String&, const Kiv::Base::String&, const Kiv::Base::String&) {}
    virtual void onSessionStartFailed(const PlatformError&) {}
    virtual void onSessionEnded(const Kiv::Base::String&) {}
    virtual void onSessionEndFailed(const PlatformError&) {}
    virtual void onPlayerDataDeleted() {}
    virtual void onPlayerDataDeleteFailed(const PlatformError&) {}

private:
    friend class Kiv::Platform::PlatformModule_Auth;
    template <class, class>
    friend class Kiv::Platform::ModuleListeners;
    PlatformModule_Auth* mpModule = nullptr;
};

// Creates and registers the module; false without a running platform or
// when it exists already.
bool registerModule();
bool isAvailable();
void addListener(Listener* listener);
void removeListener(Listener* listener);
void requestStatus();
void startSession(const Kiv::Base::String& deviceId, const Kiv::Base::String& provider,
                  const Kiv::Base::String& providerToken, const Kiv::Base::String& providerUserId);
// Sends nothing (and calls no listener) for an empty session id.
void endSession(const Kiv::Base::String& sessionId);
void deletePlayerData();

} // namespace Auth

class PlatformModule_Auth : public PlatformModule {
public:
    static constexpr const char* kName = "PlatformModule_Auth";
    static constexpr const char* kDataVersion = "0";

    PlatformModule_Auth();
    ~PlatformModule_Auth() override;
    static PlatformModule_Auth* instance();

    virtual void addListener(Auth::Listener* listener);
    virtual void removeListener(Auth::Listener* listener);
    uint32_t listenerCount();

    void requestStatus();
    void startSession(const Kiv::Base::String& deviceId, const Kiv::Base::String& provider,
                      const Kiv::Base::String& providerToken, const Kiv::Base::String& providerUserId);
    void endSession(const Kiv::Base::String& sessionId);
    void deletePlayerData();

private:
    template <class Call>
    void notify(Call call);
    PlatformRequestHandle request(const char* method, const char* path);

    ModuleListeners<Auth::Listener, PlatformModule_Auth> mListeners;
};

} // namespace Kiv::Platform
