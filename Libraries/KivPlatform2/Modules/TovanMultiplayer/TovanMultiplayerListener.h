#pragma once
// What the multiplayer module tells its listeners: one operation per reply,
// every one empty unless a listener overrides it. A listener holds the
// module it is registered with and leaves it when destroyed.
#include "KivBase/Containers/Array.h"
#include "KivBase/Strings/String.h"
#include "KivPlatform2/PlatformRequest.h"

#include <cstdint>

namespace Kiv::Platform {

class PlatformModule_Multiplayer;
template <class Listener, class Module>
class ModuleListeners;

// A matchmaking ticket's state while it has no game server. A ticket that
// found one is reported as an allocation instead.
enum class TicketState : int32_t {
    kOther = 0,
    kQueued = 2,
    kFailed = 3,
};

// A running game session, as a PIN lookup finds it.
struct GameSessionInfo {
    Kiv::Base::String mId;
    Kiv::Base::String mGameId;
    Kiv::Base::String mGameMode;
    Kiv::Base::String mHost;
    uint32_t mPort = 0;
    Kiv::Base::String mState;
    Kiv::Base::String mShortExternalId; // upper case
    Kiv::Base::String mQueueName;
    Kiv::Base::String mExternalId;
    Kiv::Base::String mProvider;
    bool mbCrossPlayEnabled = false;
};

class TovanMultiplayerListener {
public:
    virtual ~TovanMultiplayerListener();

    // The PIN and the short external id come upper-cased.
    virtual void onAllocateSuccess(const Kiv::Base::String& /*host*/, uint32_t /*port*/,
                                   const Kiv::Base::String& /*gameSessionId*/, const Kiv::Base::String& /*pin*/,
                                   const Kiv::Base::String& /*shortExternalId*/,
                                   const Kiv::Base::String& /*externalId*/)
    {
    }
    virtual void onAllocateFailure(const PlatformError&) {}
    virtual void onCreateMatchTicketSuccess(const Kiv::Base::String& /*ticketId*/) {}
    virtual void onCreateMatchTicketFailure(const PlatformError&) {}
    virtual void onDeleteMatchTicketSuccess(const Kiv::Base::String& /*ticketId*/) {}
    virtual void onDeleteMatchTicketFailure(const PlatformError&) {}
    virtual void onMatchTicketStatus(const Kiv::Base::String& /*ticketId*/, TicketState) {}
    virtual void onGetMatchTicketFailure(const PlatformError&) {}
    virtual void onGameSessionInfo(const GameSessionInfo&) {}
    virtual void onGameSessionInfoFailure(const PlatformError&) {}
    virtual void onLockResourceSuccess() {}
    virtual void onLockResourceFailure(const PlatformError&) {}
    // The resource is held by another player of the session.
    virtual void onResourceAlreadyLocked() {}
    virtual void onGetLockedResourcesSuccess(const Kiv::Base::Array<uint32_t>& /*resourceIds*/) {}
    virtual void onGetLockedResourcesFailure(const PlatformError&) {}

    PlatformModule_Multiplayer* module() const { return mpModule; }

private:
    friend class PlatformModule_Multiplayer;
    template <class, class>
    friend class Kiv::Platform::ModuleListeners;
    PlatformModule_Multiplayer* mpModule = nullptr;
};

} // namespace Kiv::Platform
