#pragma once
// Save documents: one JSON document per file, in the compressed form (magic,
// MD5 digest, zlib stream) or as plain text. A SaveFile loads its file,
// takes the records' members and writes itself back once; a SaveFileReader
// only reads. Neither reports errors: a missing or damaged file reads as an
// empty document and a failed write leaves the old file. A damaged file is
// moved aside (SaveFormat::kDamagedSuffix appended) just before the write
// that replaces it.
#include "Common/Models/SaveDocument.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::Solvane {

class SaveRecord;

// The file form's constants, shared by the writer, the reader and the tests.
namespace SaveFormat {
constexpr uint32_t kMagic = 1234;
// Read only: the same with the stream's length stored before it.
constexpr uint32_t kMagicWithLength = 1235;
// 32 upper-case hexadecimal digits and a NUL.
constexpr uint32_t kDigestFieldSize = 33;
// The largest text (with its NUL) a save document holds; larger files and
// texts are neither read nor written.
constexpr uint32_t kMaxTextBytes = 64u << 20;
constexpr uint32_t kStreamBufferSize = 16384;
// Appended to the path of a damaged file when it is moved aside; an older
// one there is replaced.
constexpr const char kDamagedSuffix[] = ".damaged";
} // namespace SaveFormat

namespace SavePaths {
constexpr uint32_t kMaxPlayerIdBytes = 128;

// "<folder>/<player id>.<name>", the file (before ".json") of one player's
// document: bytes other than [A-Za-z0-9_.-] become "_" in the id and the
// name, as does a "." that starts the id or touches another ".", so the file
// always lies directly in the folder. An empty id or one longer than
// kMaxPlayerIdBytes is refused with a warning: the result is empty then.
std::string documentPath(const std::string& folder, const std::string& playerId, const std::string& name);

// The name with ".json" appended unless it already ends so; empty for an
// empty name (a document without a file).
std::string filePath(const std::string& name);
} // namespace SavePaths

class SaveFile {
public:
    // Loads the file of `name` (compressed form first, whatever `compressed`
    // says, then plain text); an unreadable file gives an empty object.
    SaveFile(const std::string& name, bool compressed, bool pretty);
    // A document without a file: compact text, never written anywhere.
    SaveFile();
    // Writes the document unless it was written already.
    virtual ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Writes the document to its file, the first time only; the old file
    // stays whole when anything fails (one warning is logged). A file that
    // held bytes but gave no document is first moved aside to the path with
    // SaveFormat::kDamagedSuffix appended (one warning); when that fails
    // nothing is written.
    virtual void write();

    // Keyed operations act on the innermost open scope as an object, element
    // operations on it as an array opened by beginArray.
    virtual void beginArray(const char* key, bool clear);
    virtual void endArray();
    virtual bool hasMember(const char* key);
    virtual bool removeMember(const char* key);
    virtual void writeRecord(const char* key, const SaveRecord& record);
    virtual void writeInt(const char* key, int32_t value);
    virtual void writeFloat(const char* key, float value);
    virtual void writeString(const char* key, const std::string& text);
    virtual void writeFloat2(const char* key, const Float2& value);
    virtual void writeFloat3(const char* key, const Float3& value);
    virtual void writeFloat4(const char* key, const Float4& value);
    virtual void appendRecord(const SaveRecord& record);
    virtual void appendInt(int32_t value);
    virtual void appendFloat(float value);
    virtual void appendString(const std::string& text);
    virtual void appendFloat2(const Float2& value);
    virtual void appendFloat3(const Float3& value);
    virtual void appendFloat4(const Float4& value);
    // Removes the member named by a dotted path from the root ("state.guests").
    virtual void removePath(const char* path);

    // The root as JSON text (compact, or indented by 4 spaces when pretty).
    std::string toJsonText() const;
    // Parses the text (up to its first NUL) into the document; a text that
    // does not parse leaves the document as it was.
    void loadText(const std::string& text);
    const std::string& path() const { return mPath; }

    // Reads the compressed form: the inflated bytes (the text and its NUL)
    // and their count in `length`, or null when the file is missing, of
    // another form or fails a check. Free with Kiv::Base::memFreeArray.
    static char* read(const std::string& path, uint32_t& length);

protected:
    bool parse(const char* text, size_t length);
    bool serialise(std::string& text) const;
    // True when there is no damaged file to move or it was moved.
    bool moveDamagedAside();

    std::string mPath;
    bool mbPretty = false;
    bool mbCompressed = false;
    std::unique_ptr<SaveWriterDocument> mpDocument;
    bool mbSaved = false;
    // The file held bytes that gave no document; cleared once moved aside.
    bool mbDamaged = false;
};

class SaveFileReader {
public:
    // Loads the file of `name`: the compressed form first when `compressed`
    // is set, else (or when that fails) the plain text.
    SaveFileReader(const std::string& name, bool compressed);
    SaveFileReader();
    virtual ~SaveFileReader();
    SaveFileReader(const SaveFileReader&) = delete;
    SaveFileReader& operator=(const SaveFileReader&) = delete;

    // A non-empty text was loaded and parsed. An invalid reader still
    // answers every read with its default.
    virtual bool isValid() const;

    // Every read writes its output: a missing or mistyped value gives 0, the
    // empty text or the zero vector; only records are left as they were.
    // beginArray opens a scope even for a missing array (count 0).
    virtual uint32_t beginArray(const char* key);
    virtual void endArray();
    virtual bool hasMember(const char* key);
    virtual void readRecord(const char* key, SaveRecord& record);
    virtual void readInt(const char* key, int32_t& value);
    virtual void readFloat(const char* key, float& value);
    virtual void readString(const char* key, std::string& text);
    virtual void readFloat2(const char* key, Float2& value);
    virtual void readFloat3(const char* key, Float3& value);
    virtual void readFloat4(const char* key, Float4& value);
    virtual void readRecordAt(int32_t index, SaveRecord& record);
    virtual void readIntAt(int32_t index, int32_t& value);
    virtual void readFloatAt(int32_t index, float& value);
    virtual void readStringAt(int32_t index, std::string& text);
    virtual void readFloat2At(int32_t index, Float2& value);
    virtual void readFloat3At(int32_t index, Float3& value);
    virtual void readFloat4At(int32_t index, Float4& value);

    // loaded := the text is not empty; then parses it (up to its first NUL).
    void loadText(const std::string& text);
    const std::string& path() const { return mPath; }

protected:
    void load(const char* text, size_t length);

    std::string mPath;
    bool mbCompressed = false;
    bool mbLoaded = false;
    bool mbParsed = false;
    std::unique_ptr<SaveReaderDocument> mpDocument;
};

} // namespace Kiv::Solvane
