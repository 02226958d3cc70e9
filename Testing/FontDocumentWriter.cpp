/*
 * Builds a one-face font document with metrics scaled to the pixel size, and writes files to the
 * place their hashed names give them.
 */
#include "Testing/FontDocumentWriter.h"

#include "Testing/PackWriter.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace Kiv::Testing {

std::string FontDocumentWriter::sansDocument(uint16_t pixelSize, const std::string& faceFile)
{
    Metrics metrics;
    metrics.pixelSize = pixelSize;
    // Each metric is a fraction of 2048 rounded to whole pixels, with the descent negative: size
    // 16 gives 15, -4 and 19.
    metrics.ascent = std::round(float(pixelSize) * 1901.0f / 2048.0f);
    metrics.descent = -std::round(float(pixelSize) * 483.0f / 2048.0f);
    metrics.lineAdvance = std::round(float(pixelSize) * 2384.0f / 2048.0f);
    FaceRecord record;
    record.metrics = metrics;
    record.fileName = faceFile;
    record.ranges = {{0, 0xffff}};
    return rangesDocument(metrics, {record});
}

std::string FontDocumentWriter::hashedName(const std::string& url) { return PackWriter::hashedName(url); }

bool FontDocumentWriter::putHashed(const std::string& folder, const std::string& url, const std::string& bytes)
{
    const std::string name = hashedName(url);
    if (name.size() != 32)
        return false;
    // The error is not read: if the folder could not be made, the open fails and the stream's
    // state returns false.
    std::error_code error;
    std::filesystem::create_directories(folder + name.substr(0, 2), error);
    std::ofstream file(folder + name.substr(0, 2) + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file);
}

} // namespace Kiv::Testing
