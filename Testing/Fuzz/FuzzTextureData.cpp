// Texture data from files: the header is read and its levels laid out, the
// layout is redone without data, RGB levels are expanded and WebP levels
// decoded into buffers sized for their level, in every output mode. The
// texture manager's load chain then takes the same bytes as a file read
// (regions, mip skip, WebP conversion), on this thread and without a back
// end.
#include "FuzzSupport.h"

#include "KivBase/Memory/Memory.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivRasterizer/ResourceLoaders.h"
#include "KivRasterizer/Textures/PixelFormats.h"

#include <vector>

namespace {

struct FileBytes {
    const uint8_t* mpData;
    size_t mSize;
};

void readFile(Kiv::Base::Task* task)
{
    auto* bytes = reinterpret_cast<const FileBytes*>(task->callable().mUser0);
    Kiv::Base::getTaskContext()->setOutput(new Kiv::Rasterizer::ResourceBuffer(bytes->mpData, bytes->mSize),
                                           Kiv::Rasterizer::kResourceBufferId);
}

void loadThroughTheChain(const uint8_t* data, size_t size, int8_t mipSkip)
{
    using namespace Kiv::Rasterizer;
    FileBytes bytes{data, size};
    Kiv::Base::Task* read = Kiv::Base::Task::allocate();
    Kiv::Base::TaskHandle handle(read);
    handle.setCallable(Kiv::Base::TaskCallable{reinterpret_cast<uintptr_t>(&bytes), 0, &readFile});
    handle.build();
    TextureRecord record;
    record.mMipSkip = mipSkip;
    loadTexture(0, &record, nullptr, true, read, nullptr);
    Kiv::Base::Task::submit(read);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::Base::TaskSystem::create(1 << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Kiv::Rasterizer;
    // Levels large enough to cost more than a decode are left alone.
    constexpr uint64_t kMaxPixels = 1u << 18;
    constexpr uint32_t kModes[] = {0, 1, 15, 16};

    TextureLevel levels[kMaxTextureLevels];
    const uint32_t count = readTextureHeader(data, size, levels);
    if (count == 0)
        return 0;
    const uint32_t format = uint32_t(data[12]) | uint32_t(data[13]) << 8;
    const uint32_t mode = kModes[data[8] & 3];

    TextureLevel offsets[kMaxTextureLevels];
    layoutLevels(nullptr, 0, format, count, levels[0].mWidth, levels[0].mHeight, offsets);

    std::vector<uint8_t> buffer;
    for (uint32_t i = 0; i < count; ++i) {
        const TextureLevel& level = levels[i];
        const uint64_t pixels = uint64_t(level.mWidth) * level.mHeight;
        if (pixels > kMaxPixels)
            continue;
        if (format == 0 && level.mByteSize >= pixels * 3) {
            buffer.assign(pixels * 4, 0);
            expandRgbToRgba(level.mpData, level.mWidth, level.mHeight, buffer.data());
        }
        if (!getPixelFormatInfo(format)->mbSizePrefixed)
            continue;
        buffer.assign(pixels * 4, 0);
        uint8_t* target = buffer.data();
        uint32_t width = 0, height = 0;
        decodeWebpLevel(level.mpData, level.mByteSize, mode, level.mWidth, level.mHeight, &target, &width, &height);
        uint8_t* own = nullptr;
        if (decodeWebpLevel(level.mpData, level.mByteSize, mode, level.mWidth, level.mHeight, &own, nullptr, nullptr))
            Kiv::Base::memFreeArray(own);
    }
    // Large textures would make the conversion cost more than the rest.
    if (uint64_t(levels[0].mWidth) * levels[0].mHeight <= kMaxPixels)
        loadThroughTheChain(data, size, int8_t(data[8] >> 2) % 4 - 1);
    return 0;
}
