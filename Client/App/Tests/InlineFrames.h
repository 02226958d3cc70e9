#pragma once
// Stops an application's frame thread so the test's thread runs the frames:
// as the application does when it stops that thread, the loads and the
// render queue the frame thread held come to this thread (a texture's load
// waits for its render and update steps).
#include "Client/App/SolvaneClientMain.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/Modules/DataCoreModule.h"
#include "KivRasterizer/RenderSteps.h"

namespace Kiv::Solvane::Testing {

inline void runFramesOnThisThread(SolvaneClientMain& application)
{
    application.frameThread().stop();
    if (Kiv::DataMgr::DataCoreModule* core = application.dataCoreModule())
        if (Kiv::DataMgr::Scheduler* jobs = core->scheduler())
            jobs->bindToCurrentThread();
    Kiv::Rasterizer::bindRenderQueueToCurrentThread();
}

} // namespace Kiv::Solvane::Testing
