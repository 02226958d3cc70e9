// A texture source as the content tool reads it, for the texture and the
// atlas kinds: refused with a reason that names its place and no output, or
// drawn into texture data that the renderer's reader takes as one RGBA level
// of the source's size.
#include "FuzzSupport.h"

#include "KivRasterizer/Textures/PixelFormats.h"
#include "Tools/kivdata/TextureSource.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

namespace {

using Compile = bool (*)(const std::string&, const std::string&, std::string&, std::string&);

void check(Compile compile, const std::string& text)
{
    std::string bytes;
    std::string error;
    if (!compile(text, "fuzz", bytes, error)) {
        if (error.rfind("fuzz:", 0) != 0 || !bytes.empty())
            std::abort(); // a refusal names its place and writes nothing
        return;
    }
    Kiv::Rasterizer::TextureLevel levels[Kiv::Rasterizer::kMaxTextureLevels];
    const auto* texture = reinterpret_cast<const uint8_t*>(bytes.data());
    if (Kiv::Rasterizer::readTextureHeader(texture, bytes.size(), levels) != 1 ||
        uint64_t(levels[0].mByteSize) != uint64_t(levels[0].mWidth) * levels[0].mHeight * 4)
        std::abort(); // whatever the tool writes, the renderer must read
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4 * 1024)
        return 0;
    const std::string text = Kiv::Fuzz::asString(data, size);
    // The texture kind and the atlas kind read the same source.
    check(&Kiv::Tools::compileTexture, text);
    check(&Kiv::Tools::compileAtlas, text);
    return 0;
}
