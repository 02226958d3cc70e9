#pragma once
// Haptic feedback for the local players concerned by an ability or a buff.
// Blocks build requests; playHapticRequest decides the local player slots
// and the input device of each and hands the request to the client's
// haptics switch (ClientHaptics).
#include "KivGameplay/Client/Presentation/ClientBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

class CActor;

struct HapticRequest {
    uint32_t mPattern = 0; // 1 to 3 impacts, 4 custom, others the default
    float mParameters[3] = {0.0f, 0.0f, 0.0f};
    CActor* mpActor = nullptr; // null: every local player
};

// The device of a player's own haptics (a phone's motor).
constexpr uint32_t kOwnHapticDevice = 128;
// A slot's device id for "the active gamepad".
constexpr uint32_t kActiveGamepadDevice = 254;
// A slot's device id for "no device".
constexpr uint32_t kNoHapticDevice = 255;

// What the routing asks of the input system.
struct HapticInputState {
    bool mbTablet = false;       // the device family is the tablet's
    bool mbPointerLastUsed = false;
    uint8_t mConnectedPads = 0;  // bit n: a gamepad is connected under id n
    bool mbAnyPadConnected = false;
};
HapticInputState currentHapticInput();

struct HapticTarget {
    uint32_t mSlot = 0;
    uint32_t mDevice = 0;
};

// The slots (in order 0 to 3) and devices the request plays on: the actor's
// slot alone (none for an actor of no local player), or every slot without
// an actor; a slot without a live actor, or whose actor carries world flag
// 0x800, is passed over. Slot 0 falls back to its own haptics when its
// device is none, when no gamepad is connected under it, or when a phone's
// pointer was used last. Answers the count written.
uint32_t routeHapticRequest(const HapticRequest& request, const HapticInputState& input, HapticTarget* out);
// Plays the request on every routed device; answers the number of calls.
uint32_t playHapticRequest(const HapticRequest& request);

class AB_Haptics : public ClientTimelineElement {
public:
    static constexpr uint32_t kHash = 0x697b7571;
    // Targets: 0 the owner (a local player's), 1 every selected actor of a
    // local player, 2 the owner when it is a local player's, else as 1;
    // others nothing.
    void onRun(TimelineContext& context) override;
    // The requests a run plays, in order (none without a local player).
    std::vector<HapticRequest> requests(TimelineContext& context) const;
    HapticsParams mParams;
};

class BB_Haptics : public ClientBuffBlock {
public:
    static constexpr uint32_t kHash = 0x172d3efa;
    // Targets: 0 the bearer (a local player's), 1 every actor of the
    // context's selection of a local player, 2 every local player; others
    // nothing.
    void onExecute(EvalContext& context) override;
    std::vector<HapticRequest> requests(EvalContext& context) const;
    HapticsParams mParams;
};

} // namespace Kiv::Gameplay
