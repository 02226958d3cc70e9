/*
 * Turns a font source into a font document plus the list of face files to pack beside it. The work
 * runs in two passes. The first reads the text line by line and only collects the pixel size and
 * the face lines; the second opens each face file, measures it at that size and derives its packed
 * path. The size has to be known before a face can be measured, so splitting the passes lets the
 * size line stand before or after the faces. Problems found in either pass carry the source line
 * they belong to.
 */
#include "Tools/kivdata/FontSource.h"

#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/SourceLines.h"

#include "KivComposite/Text/Document/FontDocument.h"
#include "KivComposite/Text/Document/FontDocumentBuilder.h"
#include "KivVFS/Url.h"
#include "Testing/PackWriter.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// The font parser for the faces' vertical metrics, private to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wtype-limits"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace Kiv::Tools {

namespace {

using Kiv::Composite::FontDocument;
using Kiv::Composite::FontDocumentBuilder;

// The bound has four digits, which is why parsePixelSize turns down longer text before converting
// it.
constexpr unsigned kMaxPixelSize = 1024;

// A hexadecimal code unit of one to four digits.
bool parseUnit(const std::string& text, uint16_t& unit)
{
    // The digit check comes before strtoul because strtoul itself would accept leading blanks, a
    // sign or a 0x prefix. Four hex digits reach at most FFFF, so the cast below loses nothing.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    unit = uint16_t(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}

// "<first>-<last>" with first <= last and last above 0 (a last of 0 ends
// the document's range list).
bool parseRange(const std::string& text, std::pair<uint16_t, uint16_t>& range)
{
    // The split is at the first dash, so a second one ends up in the right half and parseUnit
    // refuses it. "41-5A" gives 0x41 to 0x5A; "41", "-5A" and "5A-41" are all refused. A refused
    // range may already have been partly written.
    const size_t dash = text.find('-');
    if (dash == std::string::npos || !parseUnit(text.substr(0, dash), range.first) ||
        !parseUnit(text.substr(dash + 1), range.second))
        return false;
    return range.second != 0 && range.first <= range.second;
}

bool parsePixelSize(const std::string& text, uint16_t& size)
{
    // At most four decimal digits reach stoul, so it can't throw here. Leading zeros pass: "0012"
    // is 12. The output is written only on success, so a refused size leaves the caller's value
    // alone.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned value = unsigned(std::stoul(text));
    if (value < 1 || value > kMaxPixelSize)
        return false;
    size = uint16_t(value);
    return true;
}

// The face's ascent, descent and line advance at the pixel size; false when
// the bytes are no font the engine can parse.
bool faceMetrics(const std::string& bytes, uint16_t pixelSize, FontDocumentBuilder::Metrics& metrics)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The font library is given no length, so data under 12 bytes is refused before it reads any;
    // the -1 then takes the same way out as an offset it could not find.
    const int offset = bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    stbtt_fontinfo info;
    if (offset < 0 || stbtt_InitFont(&info, data, offset) == 0)
        return false;
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Pixels per font unit, with the em square scaled to the pixel size: 2048 units per em at size
    // 16 give 1/128. A face that declares zero units per em has no finite scale, which the next
    // check catches.
    const float k = stbtt_ScaleForMappingEmToPixels(&info, float(pixelSize));
    if (!std::isfinite(k) || k <= 0.0f)
        return false;
    metrics.pixelSize = pixelSize;
    metrics.ascent = std::round(k * float(ascent));
    metrics.descent = std::round(k * float(descent));
    // Descent is normally negative, so subtracting it adds its depth. The sum is rounded once, not
    // built from the rounded parts: at 1/128, ascent 1850, descent -430 and gap 0 give 14 and -3,
    // but an advance of 18 (17.81), not 17.
    metrics.lineAdvance = std::round(k * float(ascent - descent + gap));
    return true;
}

// A face line as read, held until the second pass; the line number is kept so that errors about
// the file can still point at the source.
struct FaceLine {
    std::string nativePath;
    std::vector<std::pair<uint16_t, uint16_t>> ranges;
    int line = 0;
};

} // namespace

bool compileFontSource(const std::string& text, const std::string& name, std::string& document,
                       std::vector<ContentFile>& faces, std::string& error)
{
    document.clear();
    faces.clear();
    // Zero means no size has been given yet. parsePixelSize never yields 0, so this also serves to
    // detect a repeated or absent size line.
    uint16_t pixelSize = 0;
    std::vector<FaceLine> faceLines;
    const bool read = forEachSourceLine(text, name, [&](SourceLine& line) {
        std::istringstream& words = line.words;
        const std::string& where = line.where;
        const std::string& word = line.keyword;
        if (word == "size") {
            std::string value;
            if (pixelSize != 0) {
                error = where + "the size is given twice";
                return false;
            }
            if (!(words >> value) || !parsePixelSize(value, pixelSize)) {
                error = where + "the size must be 1 to " + std::to_string(kMaxPixelSize) + " pixels";
                return false;
            }
            if (words >> value) {
                error = where + "\"" + value + "\" follows the size";
                return false;
            }
        } else if (word == "face") {
            FaceLine face;
            face.line = line.number;
            if (!(words >> face.nativePath)) {
                error = where + "the face names no file";
                return false;
            }
            for (std::string range; words >> range;) {
                std::pair<uint16_t, uint16_t> parsed;
                if (!parseRange(range, parsed)) {
                    error = where + "\"" + range + "\" is no range of hexadecimal first-last";
                    return false;
                }
                if (face.ranges.size() == FontDocument::kRangesPerFace) {
                    error = where + "a face covers at most " + std::to_string(FontDocument::kRangesPerFace) +
                            " ranges";
                    return false;
                }
                face.ranges.push_back(parsed);
            }
            // A face without ranges gets the full span, so each record passed to the builder has
            // at least one range.
            if (face.ranges.empty())
                face.ranges.push_back({0, 0xffff});
            if (faceLines.size() == FontDocument::kMaxFaces) {
                error = where + "a set has at most " + std::to_string(FontDocument::kMaxFaces) + " faces";
                return false;
            }
            faceLines.push_back(std::move(face));
        } else {
            error = where + "unknown word \"" + word + "\"";
            return false;
        }
        return true;
    });
    if (!read)
        return false;
    if (pixelSize == 0) {
        error = name + ": no size";
        return false;
    }
    if (faceLines.empty()) {
        error = name + ": no face";
        return false;
    }

    FontDocumentBuilder::Metrics setMetrics;
    std::vector<FontDocumentBuilder::FaceRecord> records;
    for (const FaceLine& face : faceLines) {
        const std::string where = name + ":" + std::to_string(face.line) + ": ";
        std::string bytes;
        if (!readNativeFile(face.nativePath, bytes)) {
            error = where + "cannot read the face " + face.nativePath;
            return false;
        }
        FontDocumentBuilder::FaceRecord record;
        if (!faceMetrics(bytes, pixelSize, record.metrics)) {
            error = where + face.nativePath + " is no font file";
            return false;
        }
        // Only the file name of the native path survives, so faces from different directories can
        // end up at the same packed path; the loop below deals with that.
        const std::string packed = folderOf(name) + std::filesystem::path(face.nativePath).filename().string();
        if (!Kiv::VFS::Url(("build://" + packed).c_str()).valid) {
            error = where + "\"" + packed + "\" is not a valid path for the face";
            return false;
        }
        record.fileName = Kiv::Testing::PackWriter::hashedName("build://" + packed);
        record.ranges = face.ranges;
        if (records.empty())
            setMetrics = record.metrics;
        records.push_back(record);
        // Several face lines may name the same file, say with different ranges. Each gets its own
        // record, but the bytes are listed for packing once; equal paths with unequal bytes are an
        // error.
        bool listed = false;
        for (const ContentFile& file : faces) {
            if (file.path != packed)
                continue;
            if (file.bytes != bytes) {
                error = where + "two different faces would be packed as " + packed;
                return false;
            }
            listed = true;
        }
        // The bytes are moved out here, so anything that needs them, such as the metrics and the
        // comparison above, has to come earlier.
        if (!listed)
            faces.push_back({packed, std::move(bytes)});
    }
    // Assigned only once every face has passed, so the document stays empty on failure, while the
    // face list may already hold earlier entries.
    document = FontDocumentBuilder::rangesDocument(setMetrics, records);
    return true;
}

} // namespace Kiv::Tools
