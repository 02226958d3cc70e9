#include "Testing/FontDocumentWriter.h"

#include "KivBase/Codec/LittleEndian.h"
#include "Testing/PackWriter.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace Kiv::Testing {

namespace {

void putU16(std::string& out, uint16_t value)
{
    uint8_t bytes[2];
    Kiv::Base::writeU16(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), 2);
}

void putF32(std::string& out, float value)
{
    uint8_t bytes[4];
    Kiv::Base::writeF32(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

void putName(std::string& out, const std::string& name)
{
    std::string field = name.substr(0, 32);
    field.resize(33, '\0');
    out += field;
}

void putMetrics(std::string& out, const FontDocumentWriter::Metrics& metrics)
{
    putU16(out, metrics.pixelSize);
    putF32(out, metrics.ascent);
    putF32(out, metrics.descent);
    putF32(out, metrics.lineAdvance);
}

} // namespace

std::string FontDocumentWriter::tableDocument(uint8_t kind, const Metrics& metrics, const std::string& fileName,
                                              const std::vector<GlyphRecord>& glyphs, const std::vector<Pair>& pairs)
{
    std::string out;
    putU16(out, uint16_t(glyphs.size()));
    putU16(out, uint16_t(pairs.size()));
    putMetrics(out, metrics);
    out += char(kind);
    putName(out, fileName);
    for (const GlyphRecord& glyph : glyphs) {
        putU16(out, glyph.codepoint);
        for (float value : {glyph.advance, glyph.offsetX, glyph.offsetY, glyph.width, glyph.height, glyph.left,
                            glyph.top, glyph.right, glyph.bottom})
            putF32(out, value);
    }
    for (const Pair& pair : pairs) {
        putU16(out, pair.first);
        putU16(out, pair.second);
        putF32(out, pair.amount);
    }
    return out;
}

std::string FontDocumentWriter::sansDocument(uint16_t pixelSize, const std::string& faceFile)
{
    Metrics metrics;
    metrics.pixelSize = pixelSize;
    metrics.ascent = std::round(float(pixelSize) * 1901.0f / 2048.0f);
    metrics.descent = -std::round(float(pixelSize) * 483.0f / 2048.0f);
    metrics.lineAdvance = std::round(float(pixelSize) * 2384.0f / 2048.0f);
    FaceRecord record;
    record.metrics = metrics;
    record.fileName = faceFile;
    record.ranges = {{0, 0xffff}};
    return rangesDocument(metrics, {record});
}

std::string FontDocumentWriter::rangesDocument(const Metrics& metrics, const std::vector<FaceRecord>& faces)
{
    std::string out;
    putU16(out, uint16_t(faces.size()));
    putU16(out, 0);
    putMetrics(out, metrics);
    out += char(2);
    putName(out, "");
    for (const FaceRecord& face : faces) {
        putMetrics(out, face.metrics);
        putName(out, face.fileName);
        for (size_t i = 0; i < 16; ++i) {
            const std::pair<uint16_t, uint16_t> range = i < face.ranges.size() ? face.ranges[i] : std::pair<uint16_t, uint16_t>{};
            putU16(out, range.first);
            putU16(out, range.second);
        }
    }
    return out;
}

std::string FontDocumentWriter::hashedName(const std::string& url) { return PackWriter::hashedName(url); }

bool FontDocumentWriter::putHashed(const std::string& folder, const std::string& url, const std::string& bytes)
{
    const std::string name = hashedName(url);
    if (name.size() != 32)
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder + name.substr(0, 2), error);
    std::ofstream file(folder + name.substr(0, 2) + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file);
}

} // namespace Kiv::Testing
