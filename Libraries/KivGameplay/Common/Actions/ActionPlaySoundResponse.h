#pragma once
// A spoken or played sound response, in order with the gameplay. The apply
// raises "gameEvent_onPlaySoundResponse" (const char* text, uint32_t context
// hash, double arg0, double arg1), which the in-game HUD takes up.
// Replicated as "PktPlaySoundResponse", whose text field holds 127
// characters: longer texts reach the peers cut.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

constexpr uint32_t kEventOnPlaySoundResponse = 0x694f5e03;
static_assert(kEventOnPlaySoundResponse == Kiv::Base::hashFnv1a("gameEvent_onPlaySoundResponse"));

class ActionPlaySoundResponse : public GameplayAction {
public:
    static constexpr uint32_t kTextSize = 4096;

    // The text is copied as it stands (it is never read as a format), cut
    // to 4,095 characters; null is empty. The context hash is the FNV-1a
    // hash of the context name, 0 for none.
    ActionPlaySoundResponse(const char* text, const char* contextName, float arg0, float arg1);

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    char mResponse[kTextSize];
    uint32_t mContextHash;
    float mResponseArg0;
    float mResponseArg1;
};

} // namespace Kiv::Gameplay
