// Loading 64 meshes of 20,000 vertices through the "meshData" store until
// each is loaded (read, decode with every bound checked, upload into GPU
// buffers, finish) against reading the same files and copying their streams
// and indices into the same back-end buffers. Target: the store within 1.5x
// of the plain copy. Both run on the back end the renderer starts.
#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Stores/ResourceStores.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/UrlText.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Testing/MeshRecordWriter.h"
#include "Testing/PackWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kiv::Rasterizer::MeshEntry;
using Kiv::Rasterizer::MeshManager;

constexpr int kMeshCount = 64;
constexpr uint32_t kVertexCount = 20000;
constexpr uint32_t kResourceHeaderSize = 32;
// A scheme of its own: the file system outlives these benchmarks, and the
// shipped-data ones that run later mount "build".
constexpr char kScheme[] = "meshbench";

struct MeshFixture {
    std::string mFolder;
    std::vector<std::string> mUrls;
    std::vector<std::string> mHashedUrls; // where the plain copy opens them
    Kiv::Testing::MeshRecordLayout mLayout;
    Kiv::Testing::MeshRecordSource mSource = Kiv::Testing::fixtureMesh(kVertexCount);
    Kiv::DataMgr::Scheduler mScheduler;
    Kiv::DataMgr::MeshLoader mLoader{&mScheduler};

    MeshFixture()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kivbench-XXXXXX";
        mFolder = mkdtemp(pattern.data());
        const std::string record = Kiv::Testing::meshRecord(mSource, &mLayout);
        Kiv::Testing::PackWriter pack;
        for (int index = 0; index < kMeshCount; ++index) {
            mUrls.push_back(std::string(kScheme) + "://Meshes/bench" + std::to_string(index) + ".mesh");
            pack.addFile(mUrls.back(), Kiv::Testing::resourceRecord(record, {}));
            Kiv::VFS::hashedPath(mUrls.back().c_str(), mHashedUrls.emplace_back());
        }
        pack.writeHashedFolder(mFolder);
        Kiv::VFS::createFileSystem(false);
        Kiv::VFS::mount(kScheme, mFolder.c_str(), false);
        Kiv::Rasterizer::startBackend();
        Kiv::Base::TaskSystem::create(1024 * 1024);
        MeshManager::getInstance()->create(nullptr);
        mScheduler.addStore(new Kiv::DataMgr::MeshStore(MeshManager::getInstance()));
    }

    ~MeshFixture()
    {
        MeshManager::getInstance()->destroy();
        Kiv::Base::TaskSystem::destroy();
        Kiv::Rasterizer::Backend::shutdown();
        Kiv::VFS::destroyFileSystem();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
};

// Each benchmark makes its own and ends it before the next benchmark runs:
// the file system, back end and tasks it starts are the process's own.
std::unique_ptr<MeshFixture> makeFixture() { return std::make_unique<MeshFixture>(); }

// The plain copy of one mesh file into a vertex layout's buffer and an
// index buffer at offsets known in advance; false when it cannot be read.
bool plainCopy(const MeshFixture& f, int index, Kiv::Rasterizer::VertexLayout& vertices,
               Kiv::Rasterizer::IndexBuffer& indices)
{
    const Kiv::Testing::MeshRecordStream& stream = f.mSource.mStreams[0];
    const auto indexCount = static_cast<uint32_t>(f.mSource.mIndices.size());
    const int32_t handle = Kiv::VFS::openFile(f.mHashedUrls[index].c_str(), Kiv::VFS::OpenMode::Read);
    const void* data = nullptr;
    if (Kiv::VFS::readAll(handle, data) < kResourceHeaderSize + f.mLayout.mIndexData) {
        Kiv::VFS::closeFile(handle);
        return false;
    }
    const auto* record = static_cast<const uint8_t*>(data) + kResourceHeaderSize;
    vertices.construct();
    vertices.reset(kVertexCount);
    vertices.addBuffer(record + f.mLayout.mStreamData, static_cast<uint32_t>(stream.mBytes.size()), stream.mUsage,
                       stream.mStride);
    const Kiv::Testing::MeshRecordAttribute& position = f.mSource.mAttributes[0];
    vertices.addAttribute(position.mSlot, 0, position.mFormat, position.mComponents, position.mOffset, false);
    indices.construct();
    indices.create(record + f.mLayout.mIndexData, indexCount, f.mSource.mIndexSizeCode);
    Kiv::VFS::freeBuffer(handle, data);
    Kiv::VFS::closeFile(handle);
    return true;
}

std::string contentsOf(const std::shared_ptr<Kiv::Platform::MTLBuffer>& buffer)
{
    return buffer ? std::string(static_cast<const char*>(buffer->contents()), buffer->length()) : std::string();
}

// Checked once before timing: the store and the plain copy make the same
// vertex and index buffers for the same file.
bool sameBuffers(MeshFixture& f)
{
    MeshEntry entry;
    entry.mReferences = 1;
    f.mLoader.request(f.mUrls[0].c_str(), &entry);
    Kiv::Rasterizer::VertexLayout vertices = {};
    Kiv::Rasterizer::IndexBuffer indices = {};
    bool same = entry.mState.load() == Kiv::Rasterizer::kMeshLoaded && plainCopy(f, 0, vertices, indices);
    if (same) {
        const Kiv::Rasterizer::MeshData& loaded = *entry.mpData;
        const std::string loadedVertices = contentsOf(loaded.mVertexLayout.mBuffers[0].mpBuffer);
        same = !loadedVertices.empty() && loadedVertices == contentsOf(vertices.mBuffers[0].mpBuffer)
            && loaded.mVertexLayout.mBuffers[0].mLengthStride == vertices.mBuffers[0].mLengthStride
            && loaded.mIndexBuffer.mKind == indices.mKind
            && contentsOf(loaded.mIndexBuffer.mpBuffer) == contentsOf(indices.mpBuffer);
    }
    MeshManager::getInstance()->releaseData(entry.mpData);
    return same;
}

void BM_MeshStoreLoad64(benchmark::State& state)
{
    const std::unique_ptr<MeshFixture> made = makeFixture();
    MeshFixture& f = *made;
    if (!Kiv::Rasterizer::haveMeshBufferBackend() || !sameBuffers(f)) {
        state.SkipWithError("no back end, or the store and the plain copy make different buffers");
        return;
    }
    for (auto _ : state) {
        std::vector<MeshEntry> entries(kMeshCount);
        for (int index = 0; index < kMeshCount; ++index) {
            entries[index].mReferences = 1;
            f.mLoader.request(f.mUrls[index].c_str(), &entries[index]);
        }
        for (MeshEntry& entry : entries) {
            if (entry.mState.load() != Kiv::Rasterizer::kMeshLoaded || !entry.mpData->mIndexBuffer.mpBuffer) {
                state.SkipWithError("a mesh did not load");
                break;
            }
            benchmark::DoNotOptimize(entry.mpData->mIndexBuffer.mpBuffer.get());
            MeshManager::getInstance()->releaseData(entry.mpData);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMeshCount);
}
BENCHMARK(BM_MeshStoreLoad64)->Unit(benchmark::kMillisecond);

void BM_MeshPlainCopy64(benchmark::State& state)
{
    const std::unique_ptr<MeshFixture> made = makeFixture();
    MeshFixture& f = *made;
    if (!Kiv::Rasterizer::haveMeshBufferBackend() || !sameBuffers(f)) {
        state.SkipWithError("no back end, or the store and the plain copy make different buffers");
        return;
    }
    for (auto _ : state) {
        // Like the loaded entries, the 64 meshes' buffers live to the end.
        std::vector<Kiv::Rasterizer::VertexLayout> vertices(kMeshCount);
        std::vector<Kiv::Rasterizer::IndexBuffer> indices(kMeshCount);
        for (int index = 0; index < kMeshCount; ++index) {
            if (!plainCopy(f, index, vertices[index], indices[index])) {
                state.SkipWithError("a mesh file could not be read");
                break;
            }
            benchmark::DoNotOptimize(indices[index].mpBuffer.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * kMeshCount);
}
BENCHMARK(BM_MeshPlainCopy64)->Unit(benchmark::kMillisecond);

} // namespace
