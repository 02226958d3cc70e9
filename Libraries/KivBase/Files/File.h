#pragma once
// A stream handle that owns one C stream and closes it when destroyed.
#include <cstdio>

namespace Kiv::Base {

// Open modes by index: "r", "w", "a", "r+", "w+", "a+"; binary appends "b".
enum FileMode : int {
    kFileRead = 0,
    kFileWrite = 1,
    kFileAppend = 2,
    kFileReadUpdate = 3,
    kFileWriteUpdate = 4,
    kFileAppendUpdate = 5,
};

class File {
public:
    File() = default;
    ~File() { close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes a stream already held, then opens the path with the mode of the
    // index. The handle holds the result (null on failure, or for a mode
    // outside 0..5); true when a stream is held.
    bool open(const char* path, int mode, bool binary);
    // Closes the held stream, if any, and clears it.
    void close();

    std::FILE* stream() const { return mpStream; }
    bool isOpen() const { return mpStream != nullptr; }

    // The mode text of an index ("w+b" for 4, binary); null outside 0..5.
    static const char* modeText(int mode, bool binary);

private:
    std::FILE* mpStream = nullptr;
};

} // namespace Kiv::Base
