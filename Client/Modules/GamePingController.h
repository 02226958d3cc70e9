#pragma once
// The client's ping controller, one between create and destroy (the client
// game's start and stop). It places this client's pings: a kind armed for
// the next click on the game view is requested for the clicked ground point
// under the feature flag and a rate limit (three pings of credit, one more
// every 10 seconds), as a request action for the local player's actor. And
// it shows the pings it hears on the game bus ("gameEvent_onPing", raised
// only for the pinging actor's team): the kind's effect on the ground and
// its sound. Frame thread only.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class GamePingController {
public:
    static constexpr const char* kEventPing = "gameEvent_onPing";
    static constexpr const char* kSubscriberName = "GamePingController";
    static constexpr const char* kFeatureFlag = "FeaturePlayerPingsEnabled";
    // Each ping costs kPingCost seconds of credit; at most kCreditWindow
    // seconds of credit are kept.
    static constexpr float kPingCost = 10.0f;
    static constexpr float kCreditWindow = 20.0f;

    // Makes the instance and subscribes it; a second create keeps the first.
    static GamePingController* create();
    // Unsubscribes and frees the instance, when there is one.
    static void destroy();
    static GamePingController* instance();

    // Kinds 1 to 4 arm the next click; any other value disarms.
    void setPendingKind(uint8_t kind);
    uint8_t pendingKind() const { return mPendingKind; }
    bool hasPendingPing() const { return mPendingKind != 0; }
    // Requests the armed kind at the point and disarms, refused or not.
    void placePendingPing(const Kiv::Math::Vector3& point);
    // False when the feature is off, the rate limit refuses (the limiter's
    // time is stored all the same) or the local player has no actor (the
    // credit is spent all the same). The point takes the height of the
    // nearest point of navigation mesh 0, when there is one.
    bool requestPing(uint8_t kind, const Kiv::Math::Vector3& point);
    float nextFreeTime() const { return mNextFreeTime; }

    // The kind's effect at the point for the lifetime and, when asked, its
    // sound; a kind outside 1 to 4 shows nothing.
    void showPing(Kiv::Gameplay::CActor* actor, uint8_t kind, const Kiv::Math::Vector3& point, bool playSound,
                  float lifetime);
    // A particle effect under the level's representation, unrotated at the
    // point, stopping after the lifetime; nothing without the level or room
    // in the pool.
    static void spawnPingEffect(const char* path, const Kiv::Math::Vector3& point, float lifetime);

private:
    GamePingController() = default;
    static void onPing(void* self, Kiv::Gameplay::CActor* actor, uint8_t kind, uint8_t team,
                       const Kiv::Math::Vector3* point, float lifetime, uint8_t playSound);

    uint8_t mPendingKind = 0;
    // World time of the rate limiter; only grows.
    float mNextFreeTime = 0.0f;
};

} // namespace Kiv::Solvane
