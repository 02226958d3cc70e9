#pragma once
// Test support: the stage a view test loads its layouts on. setUp makes the
// layout pool, the markup's core types, a file system over one in-memory
// device, the posted tasks and the document manager; putLayout compiles a
// markup page into that device under the hashed path a view reads it from.
#include <string>

namespace Kiv::Testing {

class MemoryFileDevice;

class CompiledLayoutStage {
public:
    // False when the file system refuses the device (tearDown still holds).
    bool setUp();
    void tearDown();
    // False, with the reason in error, when the page does not compile or
    // the path has no hashed form.
    bool putLayout(const char* layoutPath, const std::string& markup, std::string& error);
    MemoryFileDevice* device() const { return mpDevice; }

private:
    MemoryFileDevice* mpDevice = nullptr; // owned by the file system
};

} // namespace Kiv::Testing
