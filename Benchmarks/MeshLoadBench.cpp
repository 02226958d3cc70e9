// Loading 64 meshes of 20,000 vertices through the "meshData" store until
// each is loaded (read, decode with every bound checked, upload, finish)
// against reading the same files and copying their streams and indices into
// the same buffers. Target: the store within 1.5x of the plain copy.
#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Stores/ResourceStores.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivRasterizer/Buffers/IndexBuffer.h"
#include "KivRasterizer/Buffers/VertexBuffer.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/UrlText.h"
#include "Testing/MeshRecordWriter.h"
#include "Testing/PackWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Kiv::Rasterizer::MeshEntry;
using Kiv::Rasterizer::MeshManager;

constexpr int kMeshCount = 64;
constexpr uint32_t kVertexCount = 20000;
constexpr uint32_t kResourceHeaderSize = 32;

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
            mUrls.push_back("build://Meshes/bench" + std::to_string(index) + ".mesh");
            pack.addFile(mUrls.back(), Kiv::Testing::resourceRecord(record, {}));
            Kiv::VFS::hashedPath(mUrls.back().c_str(), mHashedUrls.emplace_back());
        }
        pack.writeHashedFolder(mFolder);
        Kiv::VFS::createFileSystem(false);
        Kiv::VFS::mount("build", mFolder.c_str(), false);
        Kiv::Base::TaskSystem::create(1024 * 1024);
        MeshManager::getInstance()->create(nullptr);
        mScheduler.addStore(new Kiv::DataMgr::MeshStore(MeshManager::getInstance()));
    }

    ~MeshFixture()
    {
        MeshManager::getInstance()->destroy();
        Kiv::Base::TaskSystem::destroy();
        Kiv::VFS::destroyFileSystem();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
};

MeshFixture& fixture()
{
    static MeshFixture instance;
    return instance;
}

void BM_MeshStoreLoad64(benchmark::State& state)
{
    MeshFixture& f = fixture();
    for (auto _ : state) {
        std::vector<MeshEntry> entries(kMeshCount);
        for (int index = 0; index < kMeshCount; ++index) {
            entries[index].mReferences = 1;
            f.mLoader.request(f.mUrls[index].c_str(), &entries[index]);
        }
        for (MeshEntry& entry : entries) {
            if (entry.mState.load() != Kiv::Rasterizer::kMeshLoaded) {
                state.SkipWithError("a mesh did not load");
                break;
            }
            benchmark::DoNotOptimize(entry.mpData->mIndexBuffer.mBytes.data());
            MeshManager::getInstance()->releaseData(entry.mpData);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMeshCount);
}
BENCHMARK(BM_MeshStoreLoad64)->Unit(benchmark::kMillisecond);

// The same files read whole, their stream and index bytes copied into a
// vertex and an index buffer at offsets known in advance.
void BM_MeshPlainCopy64(benchmark::State& state)
{
    MeshFixture& f = fixture();
    const Kiv::Testing::MeshRecordStream& stream = f.mSource.mStreams[0];
    const auto indexCount = static_cast<uint32_t>(f.mSource.mIndices.size());
    for (auto _ : state) {
        // Like the loaded entries, the 64 meshes' buffers live to the end.
        std::vector<Kiv::Rasterizer::VertexBuffer> vertices(kMeshCount);
        std::vector<Kiv::Rasterizer::IndexBufferRecord> indices(kMeshCount);
        for (int index = 0; index < kMeshCount; ++index) {
            const int32_t handle = Kiv::VFS::openFile(f.mHashedUrls[index].c_str(), Kiv::VFS::OpenMode::Read);
            const void* data = nullptr;
            if (Kiv::VFS::readAll(handle, data) < kResourceHeaderSize + f.mLayout.mIndexData) {
                state.SkipWithError("a mesh file could not be read");
                Kiv::VFS::closeFile(handle);
                break;
            }
            const auto* record = static_cast<const uint8_t*>(data) + kResourceHeaderSize;
            vertices[index].setVertexCount(kVertexCount);
            vertices[index].createBuffer(record + f.mLayout.mStreamData, static_cast<uint32_t>(stream.mBytes.size()),
                                         stream.mUsage, stream.mStride);
            Kiv::Rasterizer::IndexBuffer::create(indices[index], record + f.mLayout.mIndexData, indexCount,
                                                 f.mSource.mIndexSizeCode);
            benchmark::DoNotOptimize(indices[index].mBytes.data());
            Kiv::VFS::freeBuffer(handle, data);
            Kiv::VFS::closeFile(handle);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMeshCount);
}
BENCHMARK(BM_MeshPlainCopy64)->Unit(benchmark::kMillisecond);

} // namespace
