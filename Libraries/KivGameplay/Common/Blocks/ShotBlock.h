#pragma once
// The blocks of shot lists ("SB_" names). execute answers as a level-logic
// block does (1 done, 0 run again on the next call, 2 end the list); the
// base is done at once. reset is called on every block when its list begins.
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct ShotContext;

class ShotBlock : public BuildingBlock {
public:
    using BuildingBlock::execute;

    // Called once by the block's factory right after construction.
    virtual void init() {}
    virtual uint32_t execute(ShotContext& context);
    virtual void cancel(ShotContext& context);
    virtual void reset();

    ShotBlock* next() const { return static_cast<ShotBlock*>(mpNext); }
};

} // namespace Kiv::Gameplay
