#pragma once
// The UI controls library's global record as the presentation start-up sees
// it: made zeroed last of all start-up steps and freed first at shutdown.
// Its fields arrive with the controls; the calls are counted.
#include <cstdint>

namespace Kiv::UI {

// The game's answer to which controller's buttons the input prompts watch
// (an index below 8 counts; anything else lets them look at every pad).
struct ActiveControllerCallback {
    uint8_t (*mpFunction)(void* context) = nullptr;
    void* mpContext = nullptr;
};

struct GlobalRecord {
    ActiveControllerCallback mActiveController;
};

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
