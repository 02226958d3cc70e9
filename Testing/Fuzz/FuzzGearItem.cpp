// Gear items as the client receives them: any text read into a gear item,
// which is written and read back.
#include "FuzzSupport.h"

#include "Common/Models/GearItem.h"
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
    GearItem item;
    item.mItemId = "fuzz";
    item.fromJson(reader);
    SaveFile written;
    item.toJson(written);
    item.toJson(written);
    SaveFileReader again;
    again.loadText(written.toJsonText());
    GearItem copy;
    copy.fromJson(again);
    return 0;
}
