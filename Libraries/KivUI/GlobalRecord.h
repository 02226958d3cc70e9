#pragma once
// The UI controls library's global record as the presentation start-up sees
// it: made zeroed last of all start-up steps and freed first at shutdown.
// Its fields arrive with the controls; so far it is empty and the calls are
// counted.
#include <cstdint>

namespace Kiv::UI {

struct GlobalRecord {};

// Makes the zeroed record (a record made before is freed first).
void createGlobalRecord();
// Frees it; nothing happens when none exists.
void destroyGlobalRecord();
// The record, or null outside create .. destroy.
GlobalRecord* getGlobalRecord();

struct GlobalRecordCalls {
    uint32_t mCreates = 0;
    uint32_t mDestroys = 0;
};
const GlobalRecordCalls& globalRecordCalls();

} // namespace Kiv::UI
