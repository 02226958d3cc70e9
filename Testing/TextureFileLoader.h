#pragma once
// The texture manager's requests answered from texture files held in
// memory by packed path, loaded on the calling thread; every request takes
// the ticks given (on the test's manual clock). Header only: it needs the
// renderer, which the test support library does not link.
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivRasterizer/ResourceLoaders.h"
#include "Testing/TimeHooks.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Testing {

class TextureFileLoader : public Kiv::Rasterizer::TextureRequests {
public:
    bool request(const char* url, Kiv::Rasterizer::TextureRecord* texture) override
    {
        ++mRequests[url];
        if (mpTimebase)
            mpTimebase->advance(mTicksPerLoad);
        const auto found = mFiles.find(url);
        Kiv::Base::Task* read = Kiv::Base::Task::allocate();
        Kiv::Base::TaskHandle handle(read);
        handle.setCallable(Kiv::Base::TaskCallable{
            found == mFiles.end() ? 0 : reinterpret_cast<uintptr_t>(&found->second), 0, &readFile});
        handle.build();
        Kiv::Rasterizer::loadTexture(0, texture, Kiv::Rasterizer::ResourceManager::getInstance(), true, read, nullptr);
        Kiv::Base::Task::submit(read);
        return true;
    }

    std::map<std::string, std::string> mFiles;
    std::map<std::string, int> mRequests;
    ScopedTimebase* mpTimebase = nullptr;
    uint64_t mTicksPerLoad = 0;

private:
    static void readFile(Kiv::Base::Task* task)
    {
        auto* bytes = reinterpret_cast<const std::string*>(task->callable().mUser0);
        if (bytes)
            Kiv::Base::getTaskContext()->setOutput(new Kiv::Rasterizer::ResourceBuffer(bytes->data(), bytes->size()),
                                                   Kiv::Rasterizer::kResourceBufferId);
    }
};

} // namespace Kiv::Testing
