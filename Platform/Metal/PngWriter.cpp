/*
 * Turns RGBA rows into a PNG in memory through libpng, and writes that to a file on request.
 * writePng encodes first and opens the file only when there are bytes, so refused input leaves an
 * existing file untouched. libpng reports its failures by a long jump back into encodePng, which
 * frees its structures and answers an empty vector.
 */
#include "Platform/Metal/PngWriter.h"

#include "KivBase/Log/Log.h"

#include <png.h>

#include <cstdio>

namespace Kiv::Platform {

namespace {

// The io pointer is the vector that encodePng registered, so the output grows as libpng produces
// it.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// An explicit empty function is needed: given null, libpng would install its own flush, which
// treats the io pointer as a FILE.
void noFlush(png_structp) {}

} // namespace

std::vector<uint8_t> encodePng(uint32_t width, uint32_t height, const uint8_t* rgba, size_t bytesPerRow)
{
    std::vector<uint8_t> out;
    // A row may be longer than its pixels but not shorter: a width of 10 needs at least 40 bytes
    // per row, or reading would run past the row.
    if (width == 0 || height == 0 || !rgba || bytesPerRow < size_t(width) * 4)
        return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(rgba + size_t(row) * bytesPerRow));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool writePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgba, size_t bytesPerRow)
{
    const std::vector<uint8_t> bytes = encodePng(width, height, rgba, bytesPerRow);
    FILE* file = bytes.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    const bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show up only here.
    if (file && std::fclose(file) != 0)
        return false;
    if (!ok)
        KIV_LOG(Kiv::Base::kLogError, "Metal: cannot write the image %s", path.c_str());
    return ok;
}

} // namespace Kiv::Platform
