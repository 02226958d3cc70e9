// Mesa's driver keeps allocations for the life of the process; the leak
// checker of this test program reads the suppressions for them (and only
// them) from Testing/lsan-mesa.supp.
#include "Testing/SourceTree.h"
extern "C" const char* __lsan_default_options()
{
    return Kiv::Testing::kMesaLeakOptions;
}
