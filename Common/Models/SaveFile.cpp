/*
 * Loads a save document from disk and writes it back once, in a compressed binary form or as plain
 * text. SaveFile::read checks and unpacks the compressed form for both classes; when it returns
 * null, readPlainText takes the same path as text. Either way the text goes through parseSaveJson
 * into the document behind mpDocument. SaveFile::write, called directly or by the destructor, runs
 * the other way: serialise, compress, put the header in front, move a damaged file aside and
 * replace the file atomically. The header built in write and the checks in read describe the same
 * layout, so they must change together.
 */
#include "Common/Models/SaveFile.h"

#include "Common/Models/SaveJson.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Codec/Md5.h"
#include "KivBase/Files/AtomicWrite.h"
#include "KivBase/Files/FileIo.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Zip/Zip.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace Kiv::Solvane {

using namespace SaveFormat;

namespace {

constexpr const char kJsonSuffix[] = ".json";
constexpr size_t kJsonSuffixLength = sizeof(kJsonSuffix) - 1;

struct StreamCloser {
    void operator()(std::FILE* file) const { Kiv::Base::fileClose(file); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// Blocks from memAllocArray must go back through memFreeArray, so a plain delete[] would not
// match. The buffer that SaveFile::read returns is wrapped in this type again by both
// constructors.
struct ArrayFree {
    void operator()(char* block) const { Kiv::Base::memFreeArray(block); }
};
using Buffer = std::unique_ptr<char[], ArrayFree>;

Buffer allocate(size_t size) { return Buffer(static_cast<char*>(Kiv::Base::memAllocArray(size))); }

bool readU32(std::FILE* file, uint32_t& value)
{
    uint8_t bytes[4];
    if (Kiv::Base::fileRead(bytes, 1, 4, file) != 4)
        return false;
    value = Kiv::Base::readU32(bytes);
    return true;
}

// Stores the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void putU32(char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = char(value >> (8 * i));
}

// The upper-case hexadecimal MD5 of the bytes.
Kiv::Base::String digestText(const char* data, uint32_t size)
{
    Kiv::Base::Md5 md5;
    // The cast to int32_t holds because callers pass sizes of at most kMaxTextBytes (64 MiB).
    md5.update(data, int32_t(size));
    uint8_t digest[Kiv::Base::Md5::kDigestSize];
    md5.finish(digest);
    Kiv::Base::String text;
    Kiv::Base::Md5::toHex(digest, text, 0);
    return text;
}

// The plain-text form: the whole file, at most kMaxTextBytes of it. False
// when it cannot be opened (`opened` tells) or is larger.
bool readPlainText(const std::string& path, std::string& text, bool& opened)
{
    text.clear();
    Stream file(Kiv::Base::fileOpen(path.c_str(), "r"));
    opened = file != nullptr;
    if (!file)
        return false;
    char chunk[kStreamBufferSize];
    uint32_t got = 0;
    while ((got = Kiv::Base::fileRead(chunk, 1, sizeof(chunk), file.get())) > 0) {
        // Tested before the append, so the text never grows past the cap, whatever the file's
        // size. Exactly kMaxTextBytes is still accepted.
        if (text.size() + got > kMaxTextBytes) {
            text.clear();
            return false;
        }
        text.append(chunk, got);
    }
    return true;
}

// The part of the path a log line may show: the document's own name,
// without the folder and the player id before it ("GameState1").
std::string documentName(const std::string& path)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken.
    // "saves/p1.GameState1.json" becomes "p1.GameState1.json", then "p1.GameState1", then
    // "GameState1".
    std::string name = path.substr(path.rfind('/') + 1);
    if (name.size() >= kJsonSuffixLength)
        name.resize(name.size() - kJsonSuffixLength);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

bool isPlainByte(unsigned char c)
{
    // Explicit ranges keep the result independent of the locale. Bytes are judged one by one, so a
    // two-byte UTF-8 letter turns into two underscores.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

std::string plainBytes(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (!isPlainByte(static_cast<unsigned char>(c)))
            c = '_';
    return out;
}

} // namespace

std::string SavePaths::documentPath(const std::string& folder, const std::string& playerId, const std::string& name)
{
    if (playerId.empty() || playerId.size() > kMaxPlayerIdBytes) {
        KIV_LOG(Kiv::Base::kLogWarning, "Save document %s: the player id is empty or too long; nothing is read or written",
                plainBytes(name).c_str());
        return std::string();
    }
    // The dots are judged in `mapped` and replaced in `part`. With a single string, "a..b" would
    // lose its first dot and the second would then seem to stand alone, giving "a_.b"; with two it
    // gives "a__b". A lone inner dot, as in "a.b", stays.
    const std::string mapped = plainBytes(playerId);
    std::string part = mapped;
    for (size_t i = 0; i < mapped.size(); ++i) {
        const bool touchesDot = (i > 0 && mapped[i - 1] == '.') || (i + 1 < mapped.size() && mapped[i + 1] == '.');
        if (mapped[i] == '.' && (i == 0 || touchesDot))
            part[i] = '_';
    }
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + part + "." + plainBytes(name);
}

std::string SavePaths::filePath(const std::string& name)
{
    if (name.empty())
        return std::string();
    // The size test comes first because the subtraction would wrap for names shorter than the
    // suffix. The comparison is case-sensitive: "a.json" stays, "a.JSON" becomes "a.JSON.json".
    const bool suffixed =
        name.size() >= kJsonSuffixLength && name.compare(name.size() - kJsonSuffixLength, kJsonSuffixLength, kJsonSuffix) == 0;
    return suffixed ? name : name + kJsonSuffix;
}

// ---------------------------------------------------------------------------
// SaveFile

SaveFile::SaveFile()
    : mpDocument(std::make_unique<SaveWriterDocument>())
{
    mpDocument->mDocument.SetObject();
}

SaveFile::SaveFile(const std::string& name, bool compressed, bool pretty)
    : mPath(SavePaths::filePath(name))
    , mbPretty(pretty)
    , mbCompressed(compressed)
    , mpDocument(std::make_unique<SaveWriterDocument>())
{
    mpDocument->mDocument.SetObject();
    if (mPath.empty())
        return;
    bool parsed = false;
    // A file that holds something but gives no document is damaged.
    bool holdsBytes = false;
    uint32_t length = 0;
    // Null means that the file is missing, is plain text or failed a check, and all three go on to
    // the plain-text attempt. A compressed file that unpacks but does not parse gets no second
    // attempt.
    if (Buffer text{read(mPath, length)}) {
        holdsBytes = true;
        parsed = parse(text.get(), length);
    } else {
        std::string plain;
        bool opened = false;
        const bool whole = readPlainText(mPath, plain, opened);
        // An empty file does not count as damaged, as there is nothing in it to keep. A file over
        // the size cap does, although its text was dropped.
        holdsBytes = opened && (!whole || !plain.empty());
        if (whole)
            parsed = parse(plain.data(), plain.size());
    }
    if (!parsed)
        mpDocument->mDocument.SetObject();
    mbDamaged = holdsBytes && !parsed;
}

// The qualified call names the version that runs in any case: during destruction the derived part
// is already gone, so an override of write() is not reached from here.
SaveFile::~SaveFile() { SaveFile::write(); }

bool SaveFile::parse(const char* text, size_t length)
{
    if (!parseSaveJson(mpDocument->mDocument, text, length))
        return false;
    // The open scopes belong to the document that was just replaced. They are cleared after a
    // successful parse alone, since a failed one leaves the document and its scopes in use.
    mpDocument->mScopes.clear();
    return true;
}

void SaveFile::loadText(const std::string& text)
{
    if (!text.empty())
        parse(text.data(), text.size());
}

bool SaveFile::serialise(std::string& text) const { return writeSaveJson(mpDocument->mDocument, mbPretty, text); }

std::string SaveFile::toJsonText() const
{
    std::string text;
    if (!serialise(text))
        text.clear();
    return text;
}

void SaveFile::write()
{
    if (mbSaved)
        return;
    // Set before any work, so a failed write is not tried again by a later call or by the
    // destructor. Changes made after the first write() do not reach the file.
    mbSaved = true;
    if (mPath.empty())
        return;

    std::string text;
    // Strictly less, because the stored text carries a NUL: size + 1 may reach kMaxTextBytes,
    // which is the largest text size that read() accepts.
    bool written = serialise(text) && text.size() < kMaxTextBytes;
    if (written && mbCompressed) {
        // The text with its NUL, behind the header: magic, digest length,
        // digest and NUL, text length.
        const uint32_t textSize = uint32_t(text.size() + 1);
        // Three 4-byte numbers and the digest field: 12 + 33 = 45 bytes. The magic lies at 0, the
        // digest length at 4, the digest at 8, the text length at 41 and the stream at 45.
        const uint32_t headerSize = 12 + kDigestFieldSize;
        uint32_t streamSize = Kiv::Base::zCompressBound(textSize);
        // One block has room for the header and the worst-case stream, so the text is compressed
        // straight into its final place and the header is filled in once that has worked.
        Buffer bytes = allocate(size_t(headerSize) + streamSize);
        written = bytes && Kiv::Base::zCompress(bytes.get() + headerSize, streamSize, text.c_str(), textSize,
                                                Kiv::Base::kZDefaultLevel);
        if (written) {
            // The digest covers the text with its NUL, the same bytes that read() hashes after
            // inflating.
            const Kiv::Base::String digest = digestText(text.c_str(), textSize);
            putU32(bytes.get(), kMagic);
            putU32(bytes.get() + 4, uint32_t(digest.size() + 1));
            std::memcpy(bytes.get() + 8, digest.c_str(), kDigestFieldSize);
            putU32(bytes.get() + 8 + kDigestFieldSize, textSize);
            // Moving aside comes last, when the new bytes are ready, and a failed move stops the
            // write, so the damaged file is not overwritten.
            written = moveDamagedAside()
                && Kiv::Base::writeFileAtomically(mPath, bytes.get(), size_t(headerSize) + streamSize);
        }
    } else if (written) {
        written = moveDamagedAside() && Kiv::Base::writeFileAtomically(mPath, text);
    }
    if (!written)
        KIV_LOG(Kiv::Base::kLogWarning, "Save document %s was not written; the previous file is kept",
                documentName(mPath).c_str());
}

bool SaveFile::moveDamagedAside()
{
    if (!mbDamaged)
        return true;
    const std::string aside = mPath + kDamagedSuffix;
    if (Kiv::Base::fileOperations().rename(mPath.c_str(), aside.c_str()) != 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "Save document %s is damaged and could not be moved aside",
                documentName(mPath).c_str());
        return false;
    }
    // Cleared once the file has moved, as the path no longer holds anything to preserve.
    mbDamaged = false;
    KIV_LOG(Kiv::Base::kLogWarning, "Save document %s was damaged; it is kept with the suffix %s",
            documentName(mPath).c_str(), kDamagedSuffix);
    return true;
}

char* SaveFile::read(const std::string& path, uint32_t& length)
{
    length = 0;
    Stream file(Kiv::Base::fileOpen(path.c_str(), "rb"));
    if (!file)
        return nullptr;
    // The C library requires setvbuf before the first read on the stream.
    std::setvbuf(file.get(), nullptr, _IOFBF, kStreamBufferSize);

    uint32_t magic = 0;
    if (!readU32(file.get(), magic) || (magic != kMagic && magic != kMagicWithLength))
        return nullptr;
    // The file's size is needed to bound the stream; afterwards reading resumes at byte 4, just
    // behind the magic.
    if (Kiv::Base::fileSeek(file.get(), 0, SEEK_END) != 0)
        return nullptr;
    const long fileSize = Kiv::Base::fileTell(file.get());
    if (fileSize < 0 || Kiv::Base::fileSeek(file.get(), 4, SEEK_SET) != 0)
        return nullptr;

    // Every length comes from the file, so each is checked before use: the
    // digest field has its one size, the stream lies within the file and
    // the text within the cap.
    uint32_t digestSize = 0;
    char storedDigest[kDigestFieldSize];
    uint32_t textSize = 0;
    if (!readU32(file.get(), digestSize) || digestSize != kDigestFieldSize ||
        Kiv::Base::fileRead(storedDigest, 1, kDigestFieldSize, file.get()) != kDigestFieldSize ||
        !readU32(file.get(), textSize))
        return nullptr;
    // 45 bytes, or 49 when the stream's length is stored too. In a 145-byte file with kMagic the
    // stream is the remaining 100 bytes. The sums are 64-bit so that they cannot wrap.
    const uint64_t headerSize = (magic == kMagic ? 12 : 16) + uint64_t(digestSize);
    if (uint64_t(fileSize) < headerSize || uint64_t(fileSize) > headerSize + kMaxTextBytes)
        return nullptr;
    const uint64_t streamRoom = uint64_t(fileSize) - headerSize;
    uint64_t streamSize = streamRoom;
    if (magic == kMagicWithLength) {
        uint32_t storedSize = 0;
        if (!readU32(file.get(), storedSize))
            return nullptr;
        streamSize = storedSize;
    }
    // A stored stream length may be smaller than the room left, and bytes behind the stream are
    // then ignored. The limits also keep both allocations bounded and the narrowing to uint32_t
    // below lossless.
    if (streamSize == 0 || streamSize > streamRoom || textSize == 0 || textSize > kMaxTextBytes)
        return nullptr;

    Buffer stream = allocate(size_t(streamSize));
    if (!stream || Kiv::Base::fileRead(stream.get(), 1, uint32_t(streamSize), file.get()) != streamSize)
        return nullptr;
    Buffer text = allocate(textSize);
    uint32_t inflated = textSize;
    if (!text || !Kiv::Base::zUncompress(text.get(), inflated, stream.get(), uint32_t(streamSize)))
        return nullptr;

    const Kiv::Base::String digest = digestText(text.get(), inflated);
    // Compares the 32 digits without the NUL. It is case-sensitive, so the stored digest must be
    // in upper case as digestText produces it.
    if (digest.size() + 1 != digestSize || std::memcmp(digest.data(), storedDigest, digestSize - 1) != 0)
        return nullptr;
    length = inflated;
    // Ownership passes to the caller, who must free the block with memFreeArray.
    return text.release();
}

// ---------------------------------------------------------------------------
// SaveFileReader

SaveFileReader::SaveFileReader()
    : mpDocument(std::make_unique<SaveReaderDocument>())
{
    mpDocument->mDocument.SetObject();
}

SaveFileReader::SaveFileReader(const std::string& name, bool compressed)
    : mPath(SavePaths::filePath(name))
    , mbCompressed(compressed)
    , mpDocument(std::make_unique<SaveReaderDocument>())
{
    mpDocument->mDocument.SetObject();
    if (mPath.empty())
        return;
    uint32_t length = 0;
    // Unlike SaveFile, the reader tries the compressed form on request alone. Without the flag, a
    // compressed file is taken as plain text.
    if (Buffer text{compressed ? SaveFile::read(mPath, length) : nullptr}) {
        load(text.get(), length);
        return;
    }
    std::string plain;
    bool opened = false;
    if (readPlainText(mPath, plain, opened))
        load(plain.data(), plain.size());
}

SaveFileReader::~SaveFileReader() = default;

void SaveFileReader::load(const char* text, size_t length)
{
    // The compressed form delivers its NUL within the length. Cutting there first makes a text
    // that starts with a NUL count as empty, so mbLoaded stays false.
    if (const void* nul = std::memchr(text, 0, length))
        length = size_t(static_cast<const char*>(nul) - text);
    mbLoaded = length > 0;
    mbParsed = parseSaveJson(mpDocument->mDocument, text, length);
    if (mbParsed)
        mpDocument->mScopes.clear();
}

void SaveFileReader::loadText(const std::string& text) { load(text.data(), text.size()); }

bool SaveFileReader::isValid() const { return mbLoaded && mbParsed; }

} // namespace Kiv::Solvane
