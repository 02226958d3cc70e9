#pragma once
// The request front ends of the stores: small objects that other subsystems
// hold and call to load one thing. Each enqueues on its store with the thing
// as the job's target and answers whether the scheduler took the request.
// The definition loader has a header of its own.
#include "KivRasterizer/Animation/AnimClipLoader.h"
#include "KivRasterizer/LoaderExtras.h"

#include <cstdint>

namespace Kiv::Rasterizer {
struct MeshEntry;
using Mesh = MeshEntry;
struct Shader;
struct TextureRecord;
} // namespace Kiv::Rasterizer

namespace Kiv::DataMgr {

class Bundle;
class Scheduler;

// "bundleData": reads a bundle file into a bundle.
class BundleLoader {
public:
    explicit BundleLoader(Scheduler* scheduler) : mpScheduler(scheduler) {}
    virtual ~BundleLoader() = default;
    virtual bool request(const char* url, Bundle* bundle);

private:
    Scheduler* mpScheduler;
};

// "responseData": a response-rules document; the completion id's waiters
// fire when it is loaded.
class ResponseLoader {
public:
    explicit ResponseLoader(Scheduler* scheduler) : mpScheduler(scheduler) {}
    virtual ~ResponseLoader() = default;
    virtual bool request(const char* url, uint32_t completionId);

private:
    Scheduler* mpScheduler;
};

// "animData": the item of that name into a clip resource; the animation
// manager's clip loader.
class AnimLoader : public Kiv::Rasterizer::AnimClipLoader {
public:
    explicit AnimLoader(Scheduler* scheduler) : mpScheduler(scheduler) {}
    bool request(const char* url, Kiv::Rasterizer::AnimClipResource* resource) override;

private:
    Scheduler* mpScheduler;
};

// "meshData". The two operations of MeshLoaderExtras belong to the renderer.
class MeshLoader : public Kiv::Rasterizer::MeshLoaderExtras {
public:
    explicit MeshLoader(Scheduler* scheduler) : mpScheduler(scheduler) {}
    virtual bool request(const char* url, Kiv::Rasterizer::Mesh* mesh);
    bool load(const char* url, Kiv::Rasterizer::Mesh* mesh) override { return request(url, mesh); }

private:
    Scheduler* mpScheduler;
};

// "shaderData". The two operations of ShaderLoaderExtras belong to the renderer.
class ShaderLoader : public Kiv::Rasterizer::ShaderLoaderExtras {
public:
    explicit ShaderLoader(Scheduler* scheduler) : mpScheduler(scheduler) {}
    virtual bool request(const char* url, Kiv::Rasterizer::Shader* shader);

private:
    Scheduler* mpScheduler;
};

// "texData".
class TextureLoader : public Kiv::Rasterizer::TextureRequests {
public:
    explicit TextureLoader(Scheduler* scheduler) : mpScheduler(scheduler) {}
    bool request(const char* url, Kiv::Rasterizer::TextureRecord* texture) override;

private:
    Scheduler* mpScheduler;
};

} // namespace Kiv::DataMgr
