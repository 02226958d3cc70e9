#pragma once
// The PlayFab module ("PlatformModule_PlayFab"): the player's login with
// Game Center credentials and the title's quality-of-service server list,
// sent on "playfab_api"; results go to the registered listeners, in
// registration order, under a recursive lock (a listener may call the
// module).
#include "KivBase/Strings/String.h"
#include "KivBase/Threads/Mutex.h"
#include "KivPlatform2/Modules/PlayFab/PlayFabLoginResult.h"
#include "KivPlatform2/ModuleListeners.h"
#include "KivPlatform2/PlatformModule.h"
#include "KivPlatform2/PlatformRequest.h"

#include <vector>

namespace Kiv::Platform {

class PlatformModule_PlayFab;

namespace PlayFab {

class Listener {
public:
    virtual ~Listener();
    virtual void onLoginSucceeded(const PlayFabLoginResult&) {}
    virtual void onLoginFailed(const PlatformError&) {}
    virtual void onQosServers(const PlayFabQosServers&) {}
    virtual void onQosServersFailed(const PlatformError&) {}

private:
    friend class Kiv::Platform::PlatformModule_PlayFab;
    template <class, class>
    friend class Kiv::Platform::ModuleListeners;
    PlatformModule_PlayFab* mpModule = nullptr;
};

// The service's own address convention, with "%s" for the title id.
constexpr const char* kDefaultApiUrl = "https://%s.playfabapi.com/";

// The address pattern later registrations and title changes use (one "%s"
// for the title id, no other '%'); null or empty restores the default, a
// pattern of another shape is refused with a warning (false).
bool setApiUrlPattern(const char* pattern);
// The base URL of a title under the current pattern, ending in "/".
Kiv::Base::String apiUrl(const Kiv::Base::String& titleId);

// Creates and registers the module with its "playfab_api" endpoint; false
// without a running platform or when it exists already.
bool registerModule(const Kiv::Base::String& titleId, const Kiv::Base::String& secretKey);
// A different title id clears the secret key and re-creates the endpoint
// (without the login headers); the current one changes nothing.
void setTitleId(const Kiv::Base::String& titleId);
bool isAvailable();
void addListener(Listener* listener);
void removeListener(Listener* listener);
// The credentials are four fields, each ended by a comma: public key URL,
// signature, salt, timestamp. Incomplete ones (or an empty player id) fail
// at once with 1039 and send nothing.
void login(const Kiv::Base::String& playerId, const Kiv::Base::String& credentials, bool createAccount);
void listQosServers();

} // namespace PlayFab

class PlatformModule_PlayFab : public PlatformModule {
public:
    static constexpr const char* kName = "PlatformModule_PlayFab";
    static constexpr const char* kEndpoint = "playfab_api";

    PlatformModule_PlayFab(const Kiv::Base::String& titleId, const Kiv::Base::String& secretKey);
    ~PlatformModule_PlayFab() override;
    static PlatformModule_PlayFab* instance();

    virtual void addListener(PlayFab::Listener* listener);
    virtual void removeListener(PlayFab::Listener* listener);
    uint32_t listenerCount();

    void setTitleId(const Kiv::Base::String& titleId);
    void login(const Kiv::Base::String& playerId, const Kiv::Base::String& credentials, bool createAccount);
    void listQosServers();

    const Kiv::Base::String& titleId() const { return mTitleId; }
    const Kiv::Base::String& baseUrl() const { return mBaseUrl; }
    const Kiv::Base::String& secretKey() const { return mSecretKey; }

private:
    template <class Call>
    void notify(Call call);
    void recreateEndpoint();
    PlatformRequestHandle request(const char* path);

    ModuleListeners<PlayFab::Listener, PlatformModule_PlayFab> mListeners;
    Kiv::Base::String mTitleId;
    Kiv::Base::String mBaseUrl;
    Kiv::Base::String mSecretKey;
};

} // namespace Kiv::Platform
