#pragma once
// The receiving end of "PktLevelCreate": keeps the packet's values; applying
// it changes nothing and it is never sent on.
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionLevelCreate : public GameplayAction {
public:
    ActionLevelCreate(int32_t param0, int32_t param1, uint64_t levelGuid)
        : mParam0(param0), mParam1(param1), mLevelGuid(levelGuid)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override {}
    void replicate() override {}

    int32_t mParam0;
    int32_t mParam1;
    uint64_t mLevelGuid;
};

} // namespace Kiv::Gameplay
