#pragma once
// "animData": reads an animation item (at the hashed path of the job's URL)
// into the clip resource that is the job's target. The file is a resource
// record (32-byte RSC0 header and payload; compression is honoured, a key
// choice is not) whose payload is a u32 record count and the records {f32
// duration, byte encoding (0 to 3), 3 bytes not read, u32 length L, L bytes
// of clip data}. Each record's bytes go into a block of the animation
// manager's heap (AnimationManager::allocate) and are bound to the resource
// (AnimClipResource::bind); a later record replaces an earlier one, and a
// record that gets no block is skipped.
//
// A file that cannot hold its header and stored size, a record that does
// not inflate, and records that run past the payload's end load nothing
// more, with a Warning. Without an animation manager nothing is loaded.
#include "KivBase/DataMgr/Store.h"

namespace Kiv::DataMgr {

class AnimStore : public Store {
public:
    const char* name() const override;
    int64_t load(Job& job) override;
};

} // namespace Kiv::DataMgr
