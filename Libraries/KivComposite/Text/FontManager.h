#pragma once
// The font manager: the process's 64 font sets, 128 face-at-size instances
// and 32 faces in one block. Sets load by name from ".font" documents and
// are counted by their users; faces and instances are shared between sets
// and counted by their users. Font files are parsed without range checks
// and so are trusted data: faces are read from the shipped "build" scheme
// only. Frame thread only; no lock.
#include "KivBase/Codec/Uuid.h"
#include "KivComposite/Text/FontFace.h"
#include "KivComposite/Text/FontInstance.h"
#include "KivComposite/Text/FontSet.h"

#include <cstdint>

namespace Kiv::Composite {

class FontDocument;

// Called after a reload of every set, with the value it was registered with.
using FontReloadListener = void (*)(void* userValue);

class FontManager {
public:
    static constexpr uint32_t kSetCount = 64;
    static constexpr uint32_t kInstanceCount = 128;
    static constexpr uint32_t kFaceCount = 32;
    static constexpr uint32_t kListenerCount = 16;

    FontManager();
    // Releases every loaded set completely.
    virtual ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // The index of the set loaded under the name, loading it into a free
    // slot first; kNoFontSet when all slots are used or the document cannot
    // be read. The use count is not changed.
    uint8_t loadFontSet(const char* name);
    void retainFontSet(uint32_t index);
    // One user less; the last one clears the set and frees its slot.
    void releaseFontSet(uint32_t index);
    // The set of a loaded index, else null.
    FontSet* getFontSet(uint32_t index);
    // Reloads every loaded set whose document can be read, then calls the
    // listeners in slot order.
    void reloadFonts();
    // The first free of 16 slots; a seventeenth registration is dropped.
    void addReloadListener(FontReloadListener listener, void* userValue);
    void removeReloadListener(FontReloadListener listener);

    // Stores the screen scale in every used instance; a font-file instance
    // whose scale changed empties its glyph table (references to its glyphs
    // must be looked up again).
    void setDisplayScale(float sx, float sy);

    // By index (null outside 0..127 or 0..31), and back from a pointer
    // (kNoFontIndex when it is not one of the manager's).
    FontInstance* getInstance(uint32_t index);
    FontFace* getFace(uint32_t index);
    uint16_t getInstanceIndex(const FontInstance* instance) const;

private:
    bool readDocument(const char* name, uint8_t*& bytes, uint64_t& size) const;
    void fillSet(FontSet& set, const FontDocument& document);
    // The face index for the URL, shared or newly loaded; kNoFontSet when
    // all faces are used.
    uint32_t findOrLoadFace(const char* url, uint32_t kind);
    void releaseFace(FontFace& face);
    // The instance for the face (whose reference it takes over) at the key's
    // pixel size; kNoFontIndex when all are used.
    uint16_t findOrCreateInstance(uint32_t faceIndex, const FontKey& key);
    void releaseInstance(FontInstance& instance);
    // The instance for the face file named in a document, at the key.
    FontInstance* instanceForFile(const char* documentName, const char* fileName, uint32_t kind, const FontKey& key);
    void clearSet(FontSet& set);
    void measureDigits(FontSet& set);

    struct ReloadListener {
        FontReloadListener mpListener = nullptr;
        void* mpUserValue = nullptr;
    };

    FontSet mSets[kSetCount];
    FontInstance mInstances[kInstanceCount];
    FontFace mFaces[kFaceCount];
    ReloadListener mListeners[kListenerCount];
    // The sets' version stamps come from a generator of their own: a screen
    // that loads or reloads its fonts moves neither the simulation's draws
    // nor the presentation's.
    static constexpr uint32_t kStampSeed = 0x464f4e54u;
    Kiv::Base::UuidSource mStamps{kStampSeed};
};

// The process's manager, made by the scene graph's start and destroyed at
// its shutdown. A second create replaces the first.
void createFontManager();
void destroyFontManager();
FontManager* getFontManager();

// The manager's set operations for the rest of the scene graph; without a
// manager they do nothing and answer kNoFontSet or null.
uint8_t loadFontSet(const char* name);
void retainFontSet(uint32_t index);
void releaseFontSet(uint32_t index);
FontSet* getFontSet(uint32_t index);
void reloadFonts();
void addFontReloadListener(FontReloadListener listener, void* userValue);
void removeFontReloadListener(FontReloadListener listener);

} // namespace Kiv::Composite
