#pragma once
// Test support: what a function writes to the standard output while it
// runs (the game's own prints, which bypass the log), for a trace to show
// in its place.
#include <cstdio>
#include <string>

#include <unistd.h>

namespace Kiv::Testing {

// The standard output written while the function runs.
template <class F>
std::string captureStdout(F&& run)
{
    std::fflush(stdout);
    FILE* sink = std::tmpfile();
    const int saved = dup(1);
    if (!sink || saved < 0) {
        run();
        if (sink)
            std::fclose(sink);
        return "";
    }
    dup2(fileno(sink), 1);
    run();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string text;
    std::rewind(sink);
    for (int c; (c = std::fgetc(sink)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(sink);
    return text;
}

} // namespace Kiv::Testing
