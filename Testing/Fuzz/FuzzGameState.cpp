// Game-state documents: any text read into a game-state record, which is
// written and read back.
#include "FuzzSupport.h"

#include "Common/Models/GameStateRecord.h"
#include "Common/Models/SaveFile.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Kiv::Solvane;
    SaveFileReader reader;
    reader.loadText(Kiv::Fuzz::asString(data, size));
    GameStateRecord record;
    record.fromJson(reader);
    SaveFile written;
    record.toJson(written);
    SaveFileReader again;
    again.loadText(written.toJsonText());
    GameStateRecord copy;
    copy.fromJson(again);
    return 0;
}
