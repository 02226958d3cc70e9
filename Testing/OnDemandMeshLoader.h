#pragma once
// A mesh loader for tests: it keeps every load it is asked for, and the
// test finishes them when it wants, as the end of the loading chain would.
// Header only: it needs the renderer, which the test support library does
// not link.
#include "KivRasterizer/LoaderExtras.h"
#include "KivRasterizer/Meshes/MeshManager.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

class OnDemandMeshLoader : public Kiv::Rasterizer::MeshLoaderExtras {
public:
    struct Load {
        std::string mName;
        Kiv::Rasterizer::MeshEntry* mpEntry;
    };

    bool load(const char* name, Kiv::Rasterizer::MeshEntry* mesh) override
    {
        if (mbRefuse)
            return false;
        mLoads.push_back(Load{name, mesh});
        return true;
    }
    // Finishes the oldest open load; false when none is open.
    bool finishNext(Kiv::Rasterizer::MeshManager& manager)
    {
        if (mNextToFinish >= mLoads.size())
            return false;
        manager.finishLoad(*mLoads[mNextToFinish++].mpEntry);
        return true;
    }
    void finishAll(Kiv::Rasterizer::MeshManager& manager)
    {
        while (finishNext(manager)) {
        }
    }

    std::vector<Load> mLoads;
    size_t mNextToFinish = 0;
    bool mbRefuse = false;
};

} // namespace Kiv::Testing
