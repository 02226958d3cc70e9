#pragma once
// The multiplayer module ("PlatformModule_Multiplayer"): server allocation,
// matchmaking tickets, game sessions by PIN and resource locks, each one
// request on "game_api" (resource locks fall back to "server_api") whose
// reply reaches every registered listener, in registration order, under a
// recursive lock. The module keeps no ticket or session of its own.
#include "KivBase/Strings/String.h"
#include "KivBase/Threads/Mutex.h"
#include "KivPlatform2/Modules/TovanMultiplayer/TovanMultiplayerListener.h"
#include "KivPlatform2/ModuleListeners.h"
#include "KivPlatform2/PlatformModule.h"
#include "KivPlatform2/PlatformRequest.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiv::Platform {

// Region name to measured latency in milliseconds, in key order.
using LatencyMap = std::map<Kiv::Base::String, uint32_t>;

namespace TovanMultiplayer {

// Creates and registers the module; false without a running platform or
// when it exists already.
bool registerModule();
bool isAvailable();
void addListener(TovanMultiplayerListener* listener);
void removeListener(TovanMultiplayerListener* listener);

// Each sends one request and returns at once; without the module or its
// endpoint nothing is sent and no listener hears of it.
void allocate(const Kiv::Base::String& gameServerVersion, bool assignShareablePin, const Kiv::Base::String& gameMode,
              const LatencyMap& latencies, bool crossPlay);
// A timeout of 0 asks for the module's default.
void createMatchTicket(const Kiv::Base::String& queueName, const Kiv::Base::String& gameMode,
                       const LatencyMap& latencies, const std::vector<Kiv::Base::String>& playerIds,
                       int32_t timeoutSeconds, bool crossPlay);
void getMatchTicket(const Kiv::Base::String& ticketId);
void deleteMatchTicket(const Kiv::Base::String& ticketId);
// Sent that many whole seconds later (none when negative).
void getGameSessionByPin(const Kiv::Base::String& pin, int32_t startDelaySeconds, bool crossPlay);
void lockResource(const Kiv::Base::String& gameSessionId, uint32_t resourceId);
void getLockedResources(const Kiv::Base::String& gameSessionId);

} // namespace TovanMultiplayer

class PlatformModule_Multiplayer : public PlatformModule {
public:
    static constexpr const char* kName = "PlatformModule_Multiplayer";
    static constexpr const char* kDataVersion = "0";
    static constexpr int32_t kDefaultTicketTimeoutSeconds = 60;

    PlatformModule_Multiplayer();
    ~PlatformModule_Multiplayer() override;
    static PlatformModule_Multiplayer* instance();

    void addListener(TovanMultiplayerListener* listener);
    void removeListener(TovanMultiplayerListener* listener);
    uint32_t listenerCount();
    int32_t defaultTicketTimeout() const { return mDefaultTicketTimeout; }

    void allocate(const Kiv::Base::String& gameServerVersion, bool assignShareablePin,
                  const Kiv::Base::String& gameMode, const LatencyMap& latencies, bool crossPlay);
    void createMatchTicket(const Kiv::Base::String& queueName, const Kiv::Base::String& gameMode,
                           const LatencyMap& latencies, const std::vector<Kiv::Base::String>& playerIds,
                           int32_t timeoutSeconds, bool crossPlay);
    void getMatchTicket(const Kiv::Base::String& ticketId);
    void deleteMatchTicket(const Kiv::Base::String& ticketId);
    void getGameSessionByPin(const Kiv::Base::String& pin, int32_t startDelaySeconds, bool crossPlay);
    void lockResource(const Kiv::Base::String& gameSessionId, uint32_t resourceId);
    void getLockedResources(const Kiv::Base::String& gameSessionId);

    // The reply handlers, by row: what a reply delivers to the listeners.
    void deliverAllocation(PlatformReply& reply);
    void deliverTicketCreated(PlatformReply& reply);
    void deliverTicketDeleted(PlatformReply& reply);
    void deliverTicketStatus(PlatformReply& reply);
    void deliverGameSession(PlatformReply& reply);
    void deliverLock(PlatformReply& reply);
    void deliverLockedResources(PlatformReply& reply);

private:
    template <class Call>
    void notify(Call call);
    PlatformRequestHandle request(const char* method, const char* path, const char* endpoint);

    ModuleListeners<TovanMultiplayerListener, PlatformModule_Multiplayer> mListeners;
    int32_t mDefaultTicketTimeout = kDefaultTicketTimeoutSeconds;
};

} // namespace Kiv::Platform
