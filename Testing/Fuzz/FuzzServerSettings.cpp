// The server's start-up settings: the input as "Startup.ini", read as the
// server reads it. Settings it keeps lie in their ranges; a refusal names
// a key of [Server] or [Network] and shows the text given printably and
// briefly, so that the line stays one line.
#include "FuzzSupport.h"

#include "KivGameplay/Server/ServerSettings.h"
#include "Testing/TempDir.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Kiv::Testing::TempDir folder;
    if (!folder.write("Startup.ini", Kiv::Fuzz::asString(data, size)))
        return 0;
    Kiv::Gameplay::ServerSettings settings;
    std::string error;
    const bool valid = Kiv::Gameplay::loadServerSettings(folder.file("Startup.ini").c_str(), settings, error);
    if (valid) {
        if (!error.empty() || settings.mMaxPeers < 1 || settings.mMaxPeers > 1000 || settings.mIdleTimeoutSeconds < 1 ||
            settings.mIdleTimeoutSeconds > 3600 || settings.mMaxUnidentified < 1 || settings.mMaxUnidentified > 16384 ||
            settings.mMaxUnidentifiedPerAddress < 1 || settings.mMaxUnidentifiedPerAddress > settings.mMaxUnidentified)
            std::abort();
        return 0;
    }
    if (error.rfind("[Server] ", 0) != 0 && error.rfind("[Network] ", 0) != 0)
        std::abort();
    if (error.size() > 256)
        std::abort();
    for (const char c : error)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            std::abort();
    return 0;
}
