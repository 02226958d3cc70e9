#pragma once
// "animData": reads an animation file (at the hashed path of the job's URL)
// into the clip that is the job's target. The file is a resource record
// (32-byte RSC0 header and payload; compression is honoured, a key choice is
// not) whose payload is a u32 item count and the items {f32 value, byte
// codec kind (0 to 3), 3 bytes not read, u32 length, that many bytes}. Each
// item's bytes go into a block from the store's animation manager and are
// attached to the clip with the value and codec kind; a later item replaces
// an earlier one, and an item that gets no block is skipped.
//
// A file that cannot hold its header and stored size, a record that does
// not inflate, and items that run past the payload's end load nothing more,
// with a Warning.
#include "KivBase/DataMgr/Store.h"

namespace Kiv::Rasterizer {
class AnimationManager;
}

namespace Kiv::DataMgr {

class AnimStore : public Store {
public:
    explicit AnimStore(Kiv::Rasterizer::AnimationManager* manager) : mpManager(manager) {}

    const char* name() const override;
    int64_t load(Job& job) override;

private:
    Kiv::Rasterizer::AnimationManager* mpManager;
};

} // namespace Kiv::DataMgr
