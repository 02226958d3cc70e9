// Web page titles: the input is a fetched page's body, read by the web
// view's title reader.
#include "FuzzSupport.h"

#include "Platform/WebKit/HTMLTitle.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string title = Kiv::Platform::readHTMLTitle(reinterpret_cast<const char*>(data), size);
    // Collapsed and trimmed: no run of two spaces, none at either end.
    if (!title.empty() && (title.front() == ' ' || title.back() == ' ' || title.find("  ") != std::string::npos))
        __builtin_trap();
    return 0;
}
