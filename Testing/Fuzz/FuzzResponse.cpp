// Response-rules documents (JSON): loaded into a fresh rule system, which
// then answers one query.
#include "FuzzSupport.h"

#include "KivGameplay/Common/Session/ResponseFacts.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Kiv::Gameplay;
    ResponseRuleSystem* system = ResponseRuleSystem::create();
    if (system)
        system->loadDocument("fuzz.response", data, size);
    ResponseRuleSystem::destroy();
    return 0;
}
