// Compiled markup documents as the document manager reads them from the
// virtual file system: the bytes go to the compiled reader with the game's
// markup vocabulary registered. Only bytes that start with the magic build
// anything; whatever is built is destroyed again (the leak check then shows
// that a failed read keeps nothing).
#include "FuzzSupport.h"

#include "Client/UI/GameMarkupTypes.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    // The vocabulary the client start-up registers: the built-in tags, then
    // the game's.
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::Solvane::registerGameMarkupTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Kiv::UI::UIMLBinaryDataLoader reader;
    Kiv::UI::BaseElement* root = reader.read(data, size);
    if (root && (size < Kiv::UI::UIMLBinaryDataLoader::kHeaderSize || std::memcmp(data, "UIML!", 5) != 0))
        __builtin_trap(); // a tree from bytes that are no compiled document
    if (root && reader.lastReadFailed())
        __builtin_trap(); // a failed read hands out a tree
    delete root;
    return 0;
}
