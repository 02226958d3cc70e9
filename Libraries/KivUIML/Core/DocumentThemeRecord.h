#pragma once
// What a document whose root is a resource container registered from its
// resources: aliases in the current UI theme, styles through the style
// readers of their target types, music definitions and sound banks in the
// sound layer. Destroying the record withdraws exactly those registrations
// while the theme it was built for still exists; without the theme only the
// record is freed (the sound layer keeps its banks and music then).
//
// Aliases and styles nested in theme elements come before direct ones with
// the same key; an alias the theme already has is left as it is and not
// recorded. Every refusal is silent. Keys are the FNV-1a of the key texts.
// Frame thread only.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/SortedKeyMap.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <cstdint>
#include <vector>

namespace Kiv::UI {

class BaseElement;
class StyleElement;
class UIMLDocumentManager;

struct DocumentThemeRecord {
    struct StyleEntry {
        StyleElement* mpStyle = nullptr;
        Kiv::Base::String mKey;
        // Null when the target type has none, or no reader.
        DetachHook mpRemover = nullptr;
        bool mbNoReader = false;
    };
    // A music definition or a sound bank: its sound-layer id and its name.
    struct SoundEntry {
        uint16_t mId = 0xFFFF;
        Kiv::Base::String mName;
    };

    // The root's resources element; not owned.
    BaseElement* mpResources = nullptr;
    uint32_t mThemeIndex = 0;
    SortedKeyMap<StyleEntry> mStyles;
    std::vector<Kiv::Base::String> mAliasNames;
    SortedKeyMap<SoundEntry> mMusic;
    SortedKeyMap<SoundEntry> mSoundBanks;
};

// Null when the root is no resource container, or its resources are missing
// or empty; otherwise the record of what was registered for the manager's
// current theme.
DocumentThemeRecord* buildThemeRecord(const UIMLDocumentManager* manager, BaseElement* root);
// Withdraws what the record registered (when its theme exists) and frees
// it; nothing for null.
void destroyThemeRecord(DocumentThemeRecord* record);

void defineStyle(DocumentThemeRecord& record, StyleElement* style);
void defineMusic(DocumentThemeRecord& record, BaseElement* music);
void loadSoundBank(DocumentThemeRecord& record, BaseElement* bank);

} // namespace Kiv::UI
