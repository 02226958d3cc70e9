// Markup XML as the content tool compiles it: whatever the compiler accepts
// the compiled reader reads back without meeting malformed input, and
// whatever it refuses gives a reason and no bytes.
#include "FuzzSupport.h"

#include "Client/UI/GameMarkupTypes.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UimlWriter.h"

#include <string>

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
    // Bound the source: the tool reads the project's own layouts.
    if (size > 64 * 1024)
        return 0;
    std::string out;
    std::string error;
    if (!Kiv::Testing::compileUiml(Kiv::Fuzz::asString(data, size), out, error)) {
        if (error.empty() || !out.empty())
            __builtin_trap(); // a refusal without a reason, or with bytes
        return 0;
    }
    if (out.compare(0, 5, "UIML!") != 0)
        __builtin_trap();
    static Kiv::UI::UIMLBinaryDataLoader reader;
    Kiv::UI::BaseElement* root = reader.read(reinterpret_cast<const uint8_t*>(out.data()), out.size());
    if (reader.lastReadFailed())
        __builtin_trap(); // the compiler wrote what the reader cannot read
    delete root;
    return 0;
}
