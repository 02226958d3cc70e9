// Save records from the network: the bytes as a "PktSaveGameState" handed
// to its receiver, and as a "PktInitializePlayer" whose game state is
// unpacked with the same limits.
#include "FuzzSupport.h"

#include "Common/Models/GameStateRecord.h"
#include "Common/Models/SaveRecordPackets.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::Gameplay::ActionQueue::create(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Kiv::Solvane;
    if (size > 65536)
        return 0;
    // The router hands the receiver only packets of at least its header.
    if (size >= SaveRecordPackets::kSaveGameStateHeader)
        receiveSaveGameState(0, data, uint32_t(size));
    GameStateRecord state;
    SaveRecords::unpackFromPacket(state, data, uint32_t(size), SaveRecordPackets::kSizesOffset);
    Kiv::Gameplay::ActionQueue::flush();
    return 0;
}
