// Mesa's driver keeps allocations for the life of the process; the leak
// checker of this test program reads the suppressions for them (and only
// them) from Testing/lsan-mesa.supp.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" KIV_SOURCE_ROOT "/Testing/lsan-mesa.supp:print_suppressions=0";
}
