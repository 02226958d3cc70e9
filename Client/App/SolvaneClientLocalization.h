#pragma once
// The game's language: chosen at start-up from the player's setting, else
// the start-up language (launch argument, start-up file, system), and
// loaded into the text registry's table "default": English first, so that
// every key has a text, then the chosen language over it. The settings
// screen loads a picked language the same way. Frame thread only.
#include "KivBase/Text/WString.h"

#include <cstdint>

namespace Kiv::Solvane {

class SolvaneClientLocalization {
public:
    // The start-up choice and load, with the system's preferred languages
    // (blank-separated codes); the first form asks the device. Answers the
    // chosen index.
    static int32_t selectAndLoad();
    static int32_t selectAndLoad(const char* systemLanguages);
    // Loads the language's file over the table "default" (a missing or
    // empty file logs a Warning and leaves the table), then makes the
    // language current, selects "default" and reloads the scene graph's
    // fonts. An index outside 0..15 changes nothing but logs a Warning.
    static void load(int32_t language);
    // The language's display name in the current table; "Unsupported
    // language." outside 0..15.
    static Kiv::Base::WString getLanguageName(int32_t language);
    // What the settings screen offers: every language but Indonesian and
    // Vietnamese.
    static bool isSelectable(int32_t language);
    // The text id of a language's display name; 0 outside 0..15.
    static uint32_t nameTextId(int32_t language);

    static constexpr const char* kTable = "default";
    static constexpr const char* kFolder = "build://Localization/";
};

} // namespace Kiv::Solvane
