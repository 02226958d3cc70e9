#pragma once
// "texData": each job reads the texture file at the job's URL as it is and
// has the renderer create the texture that is its target from the raw bytes.
// A two-task chain: a read task (tag TaskTag::ReadTexture) that outputs the
// file's {address, size} with the renderer's buffer id, and a release task
// (TaskTag::ReleaseTexture) that gives the file back after the renderer has
// read it. The store keeps a waitable task (TaskTag::WaitTexture) behind the
// renderer's last task in the job's slot 1 and waits for it in finish.
#include "KivBase/DataMgr/Store.h"

namespace Kiv::Rasterizer {
class ResourceManager;
}

namespace Kiv::DataMgr {

class TextureStore : public Store {
public:
    explicit TextureStore(Kiv::Rasterizer::ResourceManager* manager) : mpManager(manager) {}

    const char* name() const override;
    void start(Job& job) override;
    int64_t load(Job& job) override;
    void finish(Job& job) override;

private:
    Kiv::Rasterizer::ResourceManager* mpManager;
};

} // namespace Kiv::DataMgr
