// The headless host's command line: the input split at zero bytes into the
// arguments after the program path, each in a buffer of its own.
#include "FuzzSupport.h"

#include "KivGameEntry/Platforms/Linux/HostOptions.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = Kiv::Fuzz::asString(data, size);
    std::vector<std::string> words{"solvane"};
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos)
            end = text.size();
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    Kiv::GameEntry::HostOptions options;
    std::string error;
    if (!Kiv::GameEntry::parseHostOptions(int(words.size()), argv.data(), options, error) && error.empty())
        __builtin_trap();
    if (options.mFps > Kiv::GameEntry::HostOptions::kMaxFps)
        __builtin_trap();
    return 0;
}
