/*
 * Forwards each typed load request to the scheduler under the matching store's name. The target
 * travels as a plain integer made from its address, and the store has to turn it back into the
 * same type. The answer tells whether the request was accepted, not whether the load succeeded.
 */
#include "KivBase/DataMgr/Loaders.h"

#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/StoreNames.h"

namespace Kiv::DataMgr {

namespace {

bool enqueueOn(Scheduler* scheduler, const char* store, const char* url, const void* target, uint32_t completionId)
{
    // Without a scheduler the request is refused. Nothing here keeps the target alive for the job.
    return scheduler && scheduler->enqueue(store, url, reinterpret_cast<uintptr_t>(target), completionId);
}

} // namespace

bool BundleLoader::request(const char* url, Bundle* bundle)
{
    // Completion id 0 means that no waiters fire.
    return enqueueOn(mpScheduler, kBundleStoreName, url, bundle, 0);
}

bool ResponseLoader::request(const char* url, uint32_t completionId)
{
    // There is no target object; the completion id is the caller's only link to the load.
    return enqueueOn(mpScheduler, kResponseStoreName, url, nullptr, completionId);
}

bool AnimLoader::request(const char* url, Kiv::Rasterizer::AnimClipResource* resource)
{
    return enqueueOn(mpScheduler, kAnimStoreName, url, resource, 0);
}

bool MeshLoader::request(const char* url, Kiv::Rasterizer::Mesh* mesh)
{
    return enqueueOn(mpScheduler, kMeshStoreName, url, mesh, 0);
}

bool ShaderLoader::request(const char* url, Kiv::Rasterizer::ShaderRecord* record)
{
    return enqueueOn(mpScheduler, kShaderStoreName, url, record, 0);
}

bool TextureLoader::request(const char* url, Kiv::Rasterizer::TextureRecord* texture)
{
    return enqueueOn(mpScheduler, kTextureStoreName, url, texture, 0);
}

} // namespace Kiv::DataMgr
