/*
 * Turns font documents into sets and keeps the counted chain behind them: a set entry holds an
 * instance, and an instance holds a face with its file data. Loading runs from readDocument
 * through fillSet and instanceForFile to findOrLoadFace and findOrCreateInstance; clearSet walks
 * the same chain back. A slot is free when its name hash (sets) or use count (instances, faces) is
 * 0. The free functions at the end forward to the one process-wide manager.
 */
#include "KivComposite/Text/FontManager.h"

#include "KivBase/Codec/Uuid.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Strings/Format.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Text/Document/FontDocument.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/UrlText.h"

#include <cstring>

namespace Kiv::Composite {

namespace {

FontManager* gpFontManager = nullptr;

// Devices with at most this much memory use reduced-resolution bitmap fonts.
constexpr uint64_t kSmallDeviceRam = 0x20000000;

constexpr uint32_t kNoFace = kNoFontSet;

// The only place font files are read from.
constexpr const char* kFaceScheme = "build://";

// The whole file at a URL into a new buffer; false when it cannot be
// opened. An empty file gives true with no buffer.
bool readWholeFile(const char* url, uint8_t*& bytes, uint64_t& size)
{
    bytes = nullptr;
    size = 0;
    const int32_t handle = Kiv::VFS::openFile(url, Kiv::VFS::OpenMode::Read);
    // Only a positive handle is an open file.
    if (handle <= 0)
        return false;
    const uint64_t length = Kiv::VFS::size(handle);
    // The upper bound keeps the length valid as the signed count that read takes.
    if (length > 0 && length <= uint64_t(INT64_MAX)) {
        auto* buffer = static_cast<uint8_t*>(Kiv::Base::memAllocArray(size_t(length)));
        if (buffer && Kiv::VFS::read(handle, buffer, int64_t(length), true) == int64_t(length)) {
            bytes = buffer;
            size = length;
        } else {
            // After a short read the result is still true but without a buffer, which
            // findOrLoadFace treats like an empty file.
            Kiv::Base::memFreeArray(buffer);
        }
    }
    Kiv::VFS::closeFile(handle);
    return true;
}

} // namespace

FontManager::FontManager() = default;

// Faces hold their file data by raw pointer, so it is freed only through the release chain that
// clearSet starts, not by destroying the arrays.
FontManager::~FontManager()
{
    for (FontSet& set : mSets) {
        if (set.mNameHash == 0)
            continue;
        clearSet(set);
        set.mName.clear();
        set.mNameHash = 0;
        set.mUseCount = 0;
    }
}

// Prefers a variant for the current language, named by appending a dot and the language's file
// name: "a.font" with "xx" becomes "a.font.xx". On success the caller owns the bytes and frees
// them with memFreeArray.
bool FontManager::readDocument(const char* name, uint8_t*& bytes, uint64_t& size) const
{
    bytes = nullptr;
    size = 0;
    if (!name || !*name)
        return false;
    Kiv::Base::String url = name;
    if (const char* language = Kiv::Base::languageFileName(Kiv::Base::getLanguage())) {
        Kiv::Base::String localised = Kiv::Base::String(name) + "." + language;
        Kiv::Base::String hashed;
        // The plain name stays in use unless the variant's hashed path really exists.
        if (Kiv::VFS::hashedPath(localised.c_str(), hashed) && Kiv::VFS::exists(hashed.c_str()))
            url = localised;
    }
    void* buffer = nullptr;
    size = Kiv::VFS::loadFile(url.c_str(), buffer, false);
    bytes = static_cast<uint8_t*>(buffer);
    return size != 0 && bytes;
}

uint8_t FontManager::loadFontSet(const char* name)
{
    if (!name || !*name)
        return kNoFontSet;
    const uint32_t hash = Kiv::Base::hashLookup2(name, uint32_t(std::strlen(name)), Kiv::Base::kLookup2TypeSeed);
    uint32_t free = kSetCount;
    // The scan goes on past the first free slot, because the set may already be loaded in a later
    // one.
    for (uint32_t i = 0; i < kSetCount; ++i) {
        if (mSets[i].mNameHash == 0) {
            if (free == kSetCount)
                free = i;
        } else if (mSets[i].mNameHash == hash && mSets[i].mName == name) {
            return uint8_t(i);
        }
    }
    if (free == kSetCount)
        return kNoFontSet;
    uint8_t* bytes = nullptr;
    uint64_t size = 0;
    if (!readDocument(name, bytes, size))
        return kNoFontSet;
    FontDocument document;
    const bool readable = document.read(bytes, size_t(size), name);
    if (readable) {
        FontSet& set = mSets[free];
        set.mName = name;
        set.mNameHash = hash;
        // A new set has no users yet: each user has to call retainFontSet itself.
        set.mUseCount = 0;
        fillSet(set, document);
    }
    Kiv::Base::memFreeArray(bytes);
    return readable ? uint8_t(free) : kNoFontSet;
}

void FontManager::retainFontSet(uint32_t index)
{
    if (FontSet* set = getFontSet(index)) {
        // The count stops at 0xffff, since wrapping round to 0 would make a set in heavy use look
        // unused.
        if (set->mUseCount < 0xffff)
            ++set->mUseCount;
    }
}

void FontManager::releaseFontSet(uint32_t index)
{
    FontSet* set = getFontSet(index);
    if (!set)
        return;
    // Counts of 1 and 0 both fall through to the clearing, so a set that was loaded but never
    // retained can be released as well.
    if (set->mUseCount > 1) {
        --set->mUseCount;
        return;
    }
    clearSet(*set);
    set->mName.clear();
    set->mNameHash = 0;
    set->mUseCount = 0;
}

FontSet* FontManager::getFontSet(uint32_t index)
{
    return index < kSetCount && mSets[index].mNameHash != 0 ? &mSets[index] : nullptr;
}

// Each set keeps its slot, name and use count, so indices held by users stay valid. Glyph
// references may not, as instances are released and looked up again; the listeners are called once
// all sets are done.
void FontManager::reloadFonts()
{
    for (FontSet& set : mSets) {
        if (set.mNameHash == 0)
            continue;
        uint8_t* bytes = nullptr;
        uint64_t size = 0;
        if (!readDocument(set.mName.c_str(), bytes, size))
            continue;
        FontDocument document;
        // The old content is dropped only after the new document has been parsed, so an unreadable
        // document leaves the set as it was.
        if (document.read(bytes, size_t(size), set.mName.c_str())) {
            // Clearing before filling lets a face used by this set alone drop to zero users, so
            // that its file is read again. A face also held through another set stays loaded and
            // is shared again.
            clearSet(set);
            fillSet(set, document);
        }
        Kiv::Base::memFreeArray(bytes);
    }
    for (const ReloadListener& listener : mListeners) {
        if (listener.mpListener)
            listener.mpListener(listener.mpUserValue);
    }
}

void FontManager::addReloadListener(FontReloadListener listener, void* userValue)
{
    if (!listener)
        return;
    // Duplicates are not looked for: a function registered twice takes two slots and is called
    // twice.
    for (ReloadListener& slot : mListeners) {
        if (!slot.mpListener) {
            slot = {listener, userValue};
            return;
        }
    }
}

void FontManager::removeReloadListener(FontReloadListener listener)
{
    for (ReloadListener& slot : mListeners) {
        // Only the function is compared, not the user value, and only the first matching slot is
        // freed.
        if (listener && slot.mpListener == listener) {
            slot = {};
            return;
        }
    }
}

void FontManager::setDisplayScale(float sx, float sy)
{
    for (FontInstance& instance : mInstances) {
        if (instance.mUseCount == 0)
            continue;
        const bool changed = instance.mDisplayScale[0] != sx || instance.mDisplayScale[1] != sy;
        instance.mDisplayScale[0] = sx;
        instance.mDisplayScale[1] = sy;
        // Boxes made by glyphFor are rounded for one scale, so they are dropped and measured again
        // on demand. A bitmap face keeps its table, which comes from the document and which
        // glyphFor could not rebuild.
        if (changed && instance.mpFace && instance.mpFace->mKind != kFontBitmap)
            instance.mGlyphs.clear();
    }
}

FontInstance* FontManager::getInstance(uint32_t index)
{
    // A slot that is not in use is answered too; only the range is checked.
    return index < kInstanceCount ? &mInstances[index] : nullptr;
}

FontFace* FontManager::getFace(uint32_t index)
{
    return index < kFaceCount ? &mFaces[index] : nullptr;
}

uint16_t FontManager::getInstanceIndex(const FontInstance* instance) const
{
    if (instance < mInstances || instance >= mInstances + kInstanceCount)
        return kNoFontIndex;
    return uint16_t(instance - mInstances);
}

// Expects a set whose name is stored and whose faces are cleared, since it starts counting faces
// at 0 and takes new references. Kinds with a table in the document get a single face entry; the
// ranges kind gets one entry per face and an empty table that fills on demand.
void FontManager::fillSet(FontSet& set, const FontDocument& document)
{
    set.mKind = document.kind();
    set.mPixelSize = document.pixelSize();
    set.mAscent = document.ascent();
    set.mDescent = document.descent();
    set.mLineAdvance = document.lineAdvance();
    set.mpManager = this;
    set.mFaceCount = 0;
    const char* name = set.mName.c_str();

    if (document.kind() != kFontFileRanges) {
        FontFaceEntry& entry = set.mFaces[set.mFaceCount++];
        entry.mRangeCount = 1;
        // The single face covers 0 to 0xffff, so findGlyph finds nothing above that in such a set.
        entry.mRanges[0] = {0, 0xffff};
        const FontKey key{document.pixelSize(), document.ascent(), document.descent(), document.lineAdvance(),
                          document.kind()};
        FontInstance* instance = instanceForFile(name, document.fileName(), document.kind(), key);
        entry.mpInstance = instance;
        if (instance) {
            // A shared instance may already hold glyphs. Starting from an empty table makes slot i
            // the document's record i, which the kerning pairs below rely on.
            instance->mGlyphs.clear();
            if (instance->mGlyphs.reserve(document.glyphCount())) {
                for (uint32_t i = 0; i < document.glyphCount(); ++i) {
                    const FontDocument::GlyphRecord record = document.glyph(i);
                    Glyph glyph;
                    glyph.mCodepoint = record.mCodepoint;
                    glyph.mAdvance = record.mAdvance;
                    glyph.mOffsetX = record.mOffsetX;
                    glyph.mOffsetY = record.mOffsetY;
                    glyph.mWidth = record.mWidth;
                    glyph.mHeight = record.mHeight;
                    if (document.kind() == kFontBitmap) {
                        glyph.mLeft = record.mLeft;
                        glyph.mTop = record.mTop;
                        glyph.mRight = record.mRight;
                        glyph.mBottom = record.mBottom;
                    }
                    instance->mGlyphs.add(glyph);
                }
            }
            const uint16_t index = getInstanceIndex(instance);
            if (set.mKerning.reserve(document.pairCount())) {
                for (uint32_t i = 0; i < document.pairCount(); ++i) {
                    const FontDocument::Pair pair = document.pair(i);
                    // Pairs naming a slot the table does not have are dropped.
                    if (pair.mFirst >= document.glyphCount() || pair.mSecond >= document.glyphCount())
                        continue;
                    // The document's pairs name bare slots, while lookups compare full references.
                    // With instance 5, the pair 3 and 7 is stored as slot 3 of instance 5 and slot
                    // 7 of instance 5.
                    set.mKerning.add(KerningEntry{makeGlyphRef(index, pair.mFirst), makeGlyphRef(index, pair.mSecond),
                                                  pair.mAmount});
                }
            }
        }
    } else {
        for (uint32_t f = 0; f < document.faceCount(); ++f) {
            const FontDocument::FaceRecord record = document.face(f);
            FontFaceEntry& entry = set.mFaces[set.mFaceCount++];
            const FontKey key{record.mPixelSize, record.mAscent, record.mDescent, record.mLineAdvance,
                              document.kind()};
            // A face that cannot be had leaves a null instance; the entry stays, and findGlyph
            // passes over it.
            entry.mpInstance = instanceForFile(name, record.mFileName, kFontFileRanges, key);
            entry.mRangeCount = 0;
            for (uint32_t r = 0; r < FontDocument::kRangesPerFace; ++r) {
                // A last character of 0 marks an unused range, so the ranges kept are packed at
                // the front.
                if (record.mLast[r] != 0)
                    entry.mRanges[entry.mRangeCount++] = {record.mFirst[r], record.mLast[r]};
            }
        }
    }
    // Has to follow the filling: it looks digits up through the set's manager and faces, and for
    // on-demand faces this already adds them to the table.
    measureDigits(set);
    set.mVersion = Kiv::Base::hashFnv1a(mStamps.next().c_str());
}

FontInstance* FontManager::instanceForFile(const char* documentName, const char* fileName, uint32_t kind,
                                           const FontKey& key)
{
    Kiv::Base::String scheme;
    if (!Kiv::VFS::schemeOf(documentName, scheme))
        return nullptr;
    char url[256];
    const int length = Kiv::Base::strFormatN(url, sizeof url, "%s://%.2s/%s", scheme.c_str(), fileName, fileName);
    // A cut-off URL is refused, as it would name another file; the longest that fits is 255
    // characters.
    if (length < 0 || size_t(length) >= sizeof url)
        return nullptr;
    const uint32_t face = findOrLoadFace(url, kind);
    if (face == kNoFace)
        return nullptr;
    const uint16_t instance = findOrCreateInstance(face, key);
    return instance == kNoFontIndex ? nullptr : &mInstances[instance];
}

// Every index returned carries one new reference, even for a face without data. The caller must
// pass it on to findOrCreateInstance, which keeps it or gives it back.
uint32_t FontManager::findOrLoadFace(const char* url, uint32_t kind)
{
    const uint32_t hash = Kiv::Base::hashFnv1a(url);
    uint32_t free = kFaceCount;
    for (uint32_t i = 0; i < kFaceCount; ++i) {
        FontFace& face = mFaces[i];
        if (face.mUseCount > 0 && face.mNameHash == hash) {
            ++face.mUseCount;
            return i;
        }
        if (face.mUseCount == 0 && free == kFaceCount)
            free = i;
    }
    if (free == kFaceCount)
        return kNoFace;
    FontFace& face = mFaces[free];
    face = FontFace();
    face.mKind = kind;
    face.mNameHash = hash;
    face.mUseCount = 1;
    if (kind == kFontBitmap) {
        // The full-resolution texture only on devices with memory to spare
        // that ask for it.
        const Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
        // The limit is inclusive: a device with exactly 512 MiB takes the reduced variant. Only
        // the choice is recorded here; the texture pointer stays null.
        face.mbReducedTexture = device.getRamBytes() <= kSmallDeviceRam || !device.isHighResolution();
        return free;
    }
    // Font files are parsed without range checks, so they are read from the
    // shipped, read-only game data only.
    uint8_t* bytes = nullptr;
    uint64_t size = 0;
    // The slot stays taken under the URL's hash, so later requests share this face without data
    // while it is in use and do not try the file again.
    if (std::strncmp(url, kFaceScheme, std::strlen(kFaceScheme)) != 0 || !readWholeFile(url, bytes, size))
        return free; // no data: the face gives no glyphs
    if (!bytes) {
        face.mKind = kFontEmpty;
        return free;
    }
    face.mpFileData = bytes;
    face.mFileSize = size;
    // The parser works with int offsets, hence the size limit. It also keeps a pointer into the
    // bytes, so they must live as long as the record.
    face.mbFontInfo = size <= uint64_t(INT32_MAX) && stbtt_InitFont(&face.mFontInfo, bytes, 0) != 0;
    face.mFontInfo.userdata = nullptr;
    return free;
}

void FontManager::releaseFace(FontFace& face)
{
    if (face.mUseCount == 0)
        return;
    if (--face.mUseCount > 0)
        return;
    Kiv::Base::memFreeArray(face.mpFileData);
    // The reset clears the file pointer and the parser's record into it along with the name hash,
    // leaving the slot free to reuse.
    face = FontFace();
}

// A face is counted once per instance, not once per set. When a second set names a face at the
// same pixel size, findOrLoadFace raises the face from 1 to 2, this call returns it to 1, and the
// instance goes to 2.
uint16_t FontManager::findOrCreateInstance(uint32_t faceIndex, const FontKey& key)
{
    FontFace* face = &mFaces[faceIndex];
    uint32_t free = kInstanceCount;
    for (uint32_t i = 0; i < kInstanceCount; ++i) {
        FontInstance& instance = mInstances[i];
        if (instance.mUseCount > 0 && instance.mpFace == face && instance.mPixelSize == key.mPixelSize) {
            ++instance.mUseCount;
            // The instance already holds the face.
            releaseFace(*face);
            return uint16_t(i);
        }
        if (instance.mUseCount == 0 && free == kInstanceCount)
            free = i;
    }
    if (free == kInstanceCount) {
        // The reference taken for this call has to be returned, or the face could never reach zero
        // users.
        releaseFace(*face);
        return kNoFontIndex;
    }
    FontInstance& instance = mInstances[free];
    instance.mpFace = face;
    instance.mPixelSize = key.mPixelSize;
    instance.mKey = key;
    instance.mGlyphs.clear();
    // Taken before any glyph is measured, since setDisplayScale updates only instances already in
    // use.
    const Kiv::Math::Vector2 scale = getRootScale();
    instance.mDisplayScale[0] = scale.x;
    instance.mDisplayScale[1] = scale.y;
    instance.mUseCount = 1;
    return uint16_t(free);
}

void FontManager::releaseInstance(FontInstance& instance)
{
    // The zero test comes first so that the unsigned count is not decremented below 0.
    if (instance.mUseCount == 0 || --instance.mUseCount > 0)
        return;
    // The atlas is told while the index still means this instance; once the slot is reused, the
    // same index names another one.
    GlyphAtlas::forgetInstance(getInstanceIndex(&instance));
    if (instance.mpFace)
        releaseFace(*instance.mpFace);
    instance.mpFace = nullptr;
    instance.mPixelSize = 0;
    instance.mKey = FontKey();
    instance.mGlyphs.release();
}

// Leaves the name, hash and use count alone: reloadFonts needs them kept, and the other callers
// reset them afterwards. The kerning goes too, because its references contain the indices of
// instances released here.
void FontManager::clearSet(FontSet& set)
{
    set.mKerning.release();
    set.mpManager = nullptr;
    set.mVersion = 0;
    for (uint32_t i = 0; i < set.mFaceCount; ++i) {
        FontFaceEntry& entry = set.mFaces[i];
        // One release for each entry matches the one reference fillSet took for it, even when two
        // entries share an instance.
        if (entry.mpInstance)
            releaseInstance(*entry.mpInstance);
        entry = FontFaceEntry();
    }
    set.mFaceCount = 0;
    set.mWidestDigitAdvance = 0.0f;
    set.mWidestDigitWidth = 0.0f;
}

// Digits the set lacks are skipped, and a set without digits keeps 0 for both values. The two
// maxima may come from different digits.
void FontManager::measureDigits(FontSet& set)
{
    set.mWidestDigitAdvance = 0.0f;
    set.mWidestDigitWidth = 0.0f;
    for (uint32_t digit = '0'; digit <= '9'; ++digit) {
        const Glyph* glyph = set.getGlyph(set.findGlyph(digit));
        if (!glyph)
            continue;
        if (glyph->mAdvance > set.mWidestDigitAdvance)
            set.mWidestDigitAdvance = glyph->mAdvance;
        if (glyph->mWidth > set.mWidestDigitWidth)
            set.mWidestDigitWidth = glyph->mWidth;
    }
}

void createFontManager()
{
    // The old manager goes first, with its sets, instances and faces, so pointers and indices
    // obtained from it must not be used afterwards.
    delete gpFontManager;
    gpFontManager = new FontManager();
}

void destroyFontManager()
{
    delete gpFontManager;
    gpFontManager = nullptr;
}

FontManager* getFontManager() { return gpFontManager; }

uint8_t loadFontSet(const char* name) { return gpFontManager ? gpFontManager->loadFontSet(name) : kNoFontSet; }

void retainFontSet(uint32_t index)
{
    if (gpFontManager)
        gpFontManager->retainFontSet(index);
}

void releaseFontSet(uint32_t index)
{
    if (gpFontManager)
        gpFontManager->releaseFontSet(index);
}

FontSet* getFontSet(uint32_t index) { return gpFontManager ? gpFontManager->getFontSet(index) : nullptr; }

void reloadFonts()
{
    if (gpFontManager)
        gpFontManager->reloadFonts();
}

void addFontReloadListener(FontReloadListener listener, void* userValue)
{
    if (gpFontManager)
        gpFontManager->addReloadListener(listener, userValue);
}

void removeFontReloadListener(FontReloadListener listener)
{
    if (gpFontManager)
        gpFontManager->removeReloadListener(listener);
}

} // namespace Kiv::Composite
