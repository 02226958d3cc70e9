// The one translation unit that compiles the font parser, the glyph
// rasteriser and the rectangle packer. The rasteriser allocates only from
// the scratch area its caller names in the font info's user data.
#include "KivComposite/Text/FontScratch.h"

#include <cstring>

namespace Kiv::Composite {

void* FontScratch::allocate(size_t bytes)
{
    const size_t start = (size_t(mUsed) + 15) & ~size_t(15);
    if (start > kSize || bytes > kSize - start)
        return nullptr;
    mUsed = uint32_t(start + bytes);
    return mBytes + start;
}

void* fontScratchAllocate(size_t bytes, void* scratch)
{
    return scratch ? static_cast<FontScratch*>(scratch)->allocate(bytes) : nullptr;
}

} // namespace Kiv::Composite

#define STBTT_malloc(bytes, user) Kiv::Composite::fontScratchAllocate(bytes, user)
#define STBTT_free(pointer, user) ((void)(pointer), (void)(user))

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wtype-limits"
// The packer first: the font code then uses it instead of its own copy.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop
