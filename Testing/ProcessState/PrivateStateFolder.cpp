// Every test process keeps the device state the platform layers write (user
// defaults, pending notifications, the cloud's records) and the user data the
// game writes (settings, the analytics cache) in a folder of its own, made
// when the process starts and removed when it ends. Tests run side by side as
// separate processes, and both folders otherwise fall back to the user's own
// ~/.local/state and ~/.local/share, which they would share (one process's
// analytics cache taking up another's files) and which no test may write.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrivateStateFolder {
public:
    PrivateStateFolder()
    {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/kiv-test-state-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("kiv tests: no private state folder");
            return;
        }
        mPath = pattern;
        setenv("XDG_STATE_HOME", mPath.c_str(), 1);
        const std::string data = mPath + "/share";
        std::error_code error;
        if (std::filesystem::create_directory(data, error))
            setenv("XDG_DATA_HOME", data.c_str(), 1);
        else
            std::fprintf(stderr, "kiv tests: no private data folder: %s\n", error.message().c_str());
    }
    ~PrivateStateFolder()
    {
        if (mPath.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    PrivateStateFolder(const PrivateStateFolder&) = delete;
    PrivateStateFolder& operator=(const PrivateStateFolder&) = delete;

private:
    std::string mPath;
};

PrivateStateFolder gFolder;

} // namespace
