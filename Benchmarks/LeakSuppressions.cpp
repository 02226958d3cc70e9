// The Metal stand-in and the GL baseline drive Mesa's software drivers,
// which keep allocations for the life of the process; the leak checker of
// the benchmark program reads the suppressions for them (and only them)
// from Testing/lsan-mesa.supp.
#include "Testing/SourceTree.h"
extern "C" const char* __lsan_default_options()
{
    return Kiv::Testing::kMesaLeakOptions;
}
