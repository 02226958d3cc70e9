#pragma once
// Shared by the save document tests: records made of lambdas and raw save
// files assembled field by field.
#include "Common/Models/SaveFile.h"
#include "Common/Models/SaveRecord.h"
#include "KivBase/Codec/Md5.h"

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace Kiv::Solvane::Testing {

class LambdaRecord : public SaveRecord {
public:
    std::function<void(SaveFile&)> mWrite;
    std::function<void(SaveFileReader&)> mRead;

    void toJson(SaveFile& file) const override
    {
        if (mWrite)
            mWrite(file);
    }
    void fromJson(SaveFileReader& reader) override
    {
        if (mRead)
            mRead(reader);
    }
};

// A SaveFile that loads like any other but is never written back, for tests
// that look at files as they are.
class UnsavedFile : public SaveFile {
public:
    using SaveFile::SaveFile;
    ~UnsavedFile() override { mbSaved = true; }
};

inline std::string le32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

inline uint32_t fromLe32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(bytes.at(at + i));
    return value;
}

inline std::string md5Upper(const std::string& bytes)
{
    Kiv::Base::Md5 md5;
    md5.update(bytes.data(), int32_t(bytes.size()));
    uint8_t digest[Kiv::Base::Md5::kDigestSize];
    md5.finish(digest);
    std::string hex;
    Kiv::Base::Md5::toHex(digest, hex, 0);
    return hex;
}

inline std::string deflate(const std::string& bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    std::string stream(size, '\0');
    compress2(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              uLong(bytes.size()), Z_DEFAULT_COMPRESSION);
    stream.resize(size);
    return stream;
}

// The fields of a compressed save file; unset ones take the values a
// correct file of the text has.
struct RawSaveFile {
    uint32_t mMagic = SaveFormat::kMagic;
    std::optional<uint32_t> mDigestSize;
    std::optional<std::string> mDigest; // without its NUL
    std::optional<uint32_t> mTextSize;
    std::optional<uint32_t> mStreamSize; // magic 1235 only
    std::string mTrailing;

    std::string bytes(const std::string& text) const
    {
        const std::string stored = text + std::string(1, '\0');
        const std::string stream = deflate(stored);
        const std::string digest = mDigest.value_or(md5Upper(stored));
        std::string out = le32(mMagic) + le32(mDigestSize.value_or(uint32_t(digest.size() + 1))) + digest +
                          std::string(1, '\0') + le32(mTextSize.value_or(uint32_t(stored.size())));
        if (mMagic == SaveFormat::kMagicWithLength)
            out += le32(mStreamSize.value_or(uint32_t(stream.size())));
        return out + stream + mTrailing;
    }
};

// The corruption corpus of the save tests: every prefix of `original`, one
// flipped byte at each position, and `noisyCopies` copies with 1 to 8 random
// bytes; each mutation goes to `check` with a description.
inline void forEachMutation(const std::string& original, uint32_t seed,
                            const std::function<void(const std::string&, const std::string&)>& check,
                            int noisyCopies = 200)
{
    std::mt19937 random(seed);
    for (size_t length = 0; length < original.size(); ++length)
        check(original.substr(0, length), "cut to " + std::to_string(length));
    for (size_t at = 0; at < original.size(); ++at) {
        std::string flipped = original;
        flipped[at] = char(flipped[at] ^ (1 + random() % 255));
        check(flipped, "flip at " + std::to_string(at));
    }
    if (original.empty())
        return;
    for (int i = 0; i < noisyCopies; ++i) {
        std::string noisy = original;
        for (int flips = 1 + int(random() % 8); flips > 0; --flips)
            noisy[random() % noisy.size()] = char(random());
        check(noisy, "noise " + std::to_string(i));
    }
}

// A record's members as compact JSON text.
inline std::string recordText(const SaveRecord& record)
{
    SaveFile file;
    record.toJson(file);
    return file.toJsonText();
}

// Reads the record from the JSON text.
inline void readRecordText(SaveRecord& record, const std::string& text)
{
    SaveFileReader reader;
    reader.loadText(text);
    record.fromJson(reader);
}

} // namespace Kiv::Solvane::Testing
