/*
 * Reads PNG files into 8-bit RGBA and compares an image with a stored one pixel by pixel.
 * matchGolden() passes three gates in order: the golden is readable, the sizes agree, the pixels
 * lie within tolerance. The first gate that fails sets the message and writes the actual image;
 * only the last also writes a difference, since only there do the two images line up.
 */
#include "Testing/ImageGolden.h"

#include "Platform/Metal/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace Kiv::Testing {

bool readPng(const std::string& path, RgbaImage& out, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": " + image.message;
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which computes the buffer size from the format; libpng converts
    // whatever the file holds to four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

GoldenMatch matchGolden(const RgbaImage& actual, const std::string& goldenPath, const std::string& failureDir, bool bExact)
{
    GoldenMatch result;
    RgbaImage golden;
    std::string error;
    const std::string name = std::filesystem::path(goldenPath).stem().string();
    // Appends the paths to result.message, so the reason has to be assigned before the call.
    auto writeFailure = [&](const std::vector<uint8_t>* diff) {
        std::error_code ignored;
        std::filesystem::create_directories(failureDir, ignored);
        const std::string actualPath = failureDir + "/" + name + "-actual.png";
        Kiv::Platform::writePng(actualPath, actual.width, actual.height, actual.rgba.data(), size_t(actual.width) * 4);
        result.message += "; actual written to " + actualPath;
        if (diff) {
            const std::string diffPath = failureDir + "/" + name + "-diff.png";
            Kiv::Platform::writePng(diffPath, actual.width, actual.height, diff->data(), size_t(actual.width) * 4);
            result.message += ", difference to " + diffPath;
        }
    };
    if (!readPng(goldenPath, golden, error)) {
        result.message = "golden unreadable: " + error;
        writeFailure(nullptr);
        return result;
    }
    // The byte counts are compared too, because the loop below indexes both vectors with the same
    // offsets.
    if (golden.width != actual.width || golden.height != actual.height || actual.rgba.size() != golden.rgba.size()) {
        result.message = "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", golden "
            + std::to_string(golden.width) + "x" + std::to_string(golden.height);
        writeFailure(nullptr);
        return result;
    }
    std::vector<uint8_t> diff(actual.rgba.size(), 0);
    size_t offPixels = 0;
    int worst = 0;
    const size_t pixels = size_t(actual.width) * actual.height;
    for (size_t p = 0; p < pixels; ++p) {
        int pixelWorst = 0;
        for (int c = 0; c < 4; ++c) {
            const int d = std::abs(int(actual.rgba[p * 4 + c]) - int(golden.rgba[p * 4 + c]));
            pixelWorst = d > pixelWorst ? d : pixelWorst;
            // Scaled by 16 to be visible: a difference of 3 shows as 48, one of 16 or more as 255.
            diff[p * 4 + c] = uint8_t(d * 16 > 255 ? 255 : d * 16);
        }
        // Opaque, so the difference can be seen; an alpha mismatch still counts through
        // pixelWorst.
        diff[p * 4 + 3] = 255;
        worst = pixelWorst > worst ? pixelWorst : worst;
        if (pixelWorst > (bExact ? 0 : 2))
            ++offPixels;
    }
    // One pixel in a thousand may be off by 3 to 8: of 20000 pixels 20 pass and 21 fail (21000 >
    // 20000). A single channel off by 9 fails at once.
    const bool within = bExact ? offPixels == 0 : (worst <= 8 && offPixels * 1000 <= pixels);
    if (within) {
        result.bMatch = true;
        return result;
    }
    result.message = std::to_string(offPixels) + " of " + std::to_string(pixels) + " pixels differ, worst by "
        + std::to_string(worst) + "/255";
    writeFailure(&diff);
    return result;
}

std::string goldenFailureDir()
{
    if (const char* dir = std::getenv("KIV_GOLDEN_FAILURES"))
        return dir;
    return (std::filesystem::temp_directory_path() / "kiv-golden-failures").string();
}

} // namespace Kiv::Testing
