/*
 * Turns the haptic settings of timeline and buff blocks into feedback on the local players'
 * devices. A block's requests method only lists who should feel the pattern; its hook then passes
 * each request to playHapticRequest. That takes a snapshot of the input state, lets
 * routeHapticRequest choose slot and device pairs, and plays on each. Choosing and routing play
 * nothing themselves, so they can be called just to learn the outcome.
 */
#include "KivGameplay/Client/Presentation/HapticBlocks.h"

#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

namespace {

// The world flag of an actor that gets no feedback.
constexpr uint64_t kNoFeedbackFlag = 0x800;
// The pointer among the input kinds.
constexpr uint16_t kPointerKind = 8;
constexpr uint16_t kKindMask = 15;

bool padConnected(const HapticInputState& input, uint32_t device)
{
    // This id stands for whichever pad is in use and is no index into the mask, so any connected
    // pad will do.
    if (device == kActiveGamepadDevice)
        return input.mbAnyPadConnected;
    // The range test must come before the shift, as the mask has eight bits and a huge device id
    // would make the shift undefined. With mask 0x05, pads 0 and 2 are connected and device 1 is
    // not.
    return device < 8 && (input.mConnectedPads & (1u << device)) != 0;
}

// A null actor is allowed and addresses all local slots when the request is routed.
HapticRequest requestFor(const HapticsParams& params, CActor* actor)
{
    HapticRequest request;
    request.mPattern = params.mPattern;
    for (int i = 0; i < 3; ++i)
        request.mParameters[i] = params.mParameters[i];
    request.mpActor = actor;
    return request;
}

} // namespace

// Reads the input system once, so that all targets of one request are judged by the same state.
HapticInputState currentHapticInput()
{
    HapticInputState input;
    input.mbTablet = !Kiv::Input::isDeviceFamilyNotTablet();
    input.mbPointerLastUsed = Kiv::Input::isActiveDevice(kPointerKind, kKindMask);
    for (uint32_t pad = 0; pad < 8; ++pad)
        if (Kiv::Input::isGamepadConnected(pad))
            input.mConnectedPads |= uint8_t(1u << pad);
    input.mbAnyPadConnected = Kiv::Input::isAnyGamepadConnected();
    return input;
}

// Writes at most one target per local slot, so out needs room for kLocalPlayerSlots entries. Only
// the returned number of entries is filled in.
uint32_t routeHapticRequest(const HapticRequest& request, const HapticInputState& input, HapticTarget* out)
{
    uint32_t first = 0;
    uint32_t last = ActorHelpers::kLocalPlayerSlots - 1;
    if (request.mpActor) {
        // A slot outside the range means the actor holds no local slot, and the request reaches
        // nobody.
        const uint8_t slot = ActorHelpers::getLocalSlotOfActor(request.mpActor);
        if (slot >= ActorHelpers::kLocalPlayerSlots)
            return 0;
        first = last = slot;
    }
    uint32_t count = 0;
    for (uint32_t slot = first; slot <= last; ++slot) {
        CActor* actor = ActorHelpers::getLocalPlayerActor(slot);
        // An empty or flagged slot is passed over and the later slots still get their turn.
        if (!actor || (getWorldFlags(actor) & kNoFeedbackFlag))
            continue;
        // The active-gamepad id stays as it is: the input system answers it
        // for whichever pad is in use.
        uint32_t device = ActorHelpers::getLocalPlayerIndexOfActor(actor);
        // Only slot 0 falls back to the machine's own device: when it has no device, when its pad
        // is not connected, or when the pointer was used last on a non-tablet, even with a pad
        // connected. For example, device 1 with mask 0x05 is replaced. Other slots keep the device
        // they report.
        if (slot == 0 && (device == kNoHapticDevice || !padConnected(input, device) ||
                          (!input.mbTablet && input.mbPointerLastUsed)))
            device = kOwnHapticDevice;
        out[count++] = {slot, device};
    }
    return count;
}

uint32_t playHapticRequest(const HapticRequest& request)
{
    HapticTarget targets[ActorHelpers::kLocalPlayerSlots];
    const uint32_t count = routeHapticRequest(request, currentHapticInput(), targets);
    for (uint32_t i = 0; i < count; ++i) {
        if (PresentationLog::isOn())
            PresentationLog::note("haptic pattern %u (%.3f %.3f %.3f) slot %u device %u", unsigned(request.mPattern),
                                  double(request.mParameters[0]), double(request.mParameters[1]),
                                  double(request.mParameters[2]), unsigned(targets[i].mSlot),
                                  unsigned(targets[i].mDevice));
        // Pattern 4 is the one that passes on the three parameters; for other patterns they only
        // show up in the log note.
        if (request.mPattern == 4)
            ClientHaptics::playCustom(targets[i].mDevice, request.mParameters[0], request.mParameters[1],
                                      request.mParameters[2]);
        else
            ClientHaptics::play(targets[i].mDevice, request.mPattern);
    }
    // Counts the targets addressed; the play calls report nothing back to it.
    return count;
}

std::vector<HapticRequest> AB_Haptics::requests(TimelineContext& context) const
{
    std::vector<HapticRequest> requests;
    if (!ClientGates::localPlayerExists())
        return requests;
    CActor* owner = context.getOwnerActor();
    const bool ownerIsLocal = ClientGates::belongsToLocalPlayer(owner);
    // With targets 2 a local owner is served alone, and the selection is used only when the owner
    // is not local. With targets 0 and an owner who is not local, neither branch runs and the list
    // stays empty.
    if ((mParams.mTargets == 0 || mParams.mTargets == 2) && ownerIsLocal) {
        requests.push_back(requestFor(mParams, owner));
    } else if (mParams.mTargets == 1 || mParams.mTargets == 2) {
        // An actor selected twice gets two requests.
        for (uint32_t i = 0; i < context.getSelectedCount(); ++i)
            if (CActor* actor = context.getSelectedActor(i); ClientGates::belongsToLocalPlayer(actor))
                requests.push_back(requestFor(mParams, actor));
    }
    return requests;
}

void AB_Haptics::onRun(TimelineContext& context)
{
    for (const HapticRequest& request : requests(context))
        playHapticRequest(request);
}

std::vector<HapticRequest> BB_Haptics::requests(EvalContext& context) const
{
    std::vector<HapticRequest> requests;
    if (!ClientGates::localPlayerExists())
        return requests;
    // Targets 2 differs from the timeline block: here it means every local player, not the owner
    // or else the selection.
    switch (mParams.mTargets) {
    case 0:
        if (CActor* bearer = context.getBearer(); ClientGates::belongsToLocalPlayer(bearer))
            requests.push_back(requestFor(mParams, bearer));
        break;
    case 1:
        for (uint32_t i = 0; i < context.mSelection.count(); ++i)
            if (CActor* actor = componentAs<CActor>(context.mSelection.actorAt(i));
                ClientGates::belongsToLocalPlayer(actor))
                requests.push_back(requestFor(mParams, actor));
        break;
    case 2:
        // No actor is named, so routing walks all local slots and this single request can play on
        // several devices.
        requests.push_back(requestFor(mParams, nullptr));
        break;
    default:
        break;
    }
    return requests;
}

// Each request is routed with a fresh input snapshot. An empty list plays nothing.
void BB_Haptics::onExecute(EvalContext& context)
{
    for (const HapticRequest& request : requests(context))
        playHapticRequest(request);
}

} // namespace Kiv::Gameplay
