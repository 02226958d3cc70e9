#pragma once
// The record shared by the tasks of one loading chain (the payload in slot 0
// of each): the URL, whether to read it at its hashed path, the decode slot
// the decode task took for the release task, and for texture chains the file
// buffer the read task got.
#include "KivBase/DataMgr/DecodeSlots.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Tasks/TaskPayload.h"

namespace Kiv::Base {
class Task;
}

namespace Kiv::DataMgr {

class ChainRecord : public Kiv::Base::TaskPayload {
public:
    ChainRecord(const char* url, bool hashUrl) : mUrl(url ? url : ""), mbHashUrl(hashUrl) {}

    // The record in a chain task's payload slot 0.
    static ChainRecord* of(Kiv::Base::Task* task);

    Kiv::Base::String mUrl;
    bool mbHashUrl;
    DecodeSlots::Ticket mSlot{nullptr, DecodeSlots::kNone};
    const void* mpFile = nullptr;
};

} // namespace Kiv::DataMgr
