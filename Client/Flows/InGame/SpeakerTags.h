#pragma once
// The speakers a dialogue caption may name by a tag in square brackets: the
// tag, the colour mark-up of the name, the mark-up that closes the name with
// a colon and tints the rest of the line, and the name's text id.
#include "KivBase/Text/WString.h"

#include <cstdint>

namespace Kiv::Solvane {

struct SpeakerTag {
    const char* mpTag;
    const char* mpNameColor;
    const char* mpTint;
    uint32_t mNameTextId;
};

constexpr uint32_t kSpeakerTagCount = 23;
// The rows in search order.
const SpeakerTag* speakerTags();

// The caption as shown: the first row whose tag occurs anywhere in the text
// has that tag's first occurrence replaced by name colour, localised name
// and tint, and "{\}" appended; a text without a known tag is unchanged.
Kiv::Base::WString markUpCaption(const Kiv::Base::WString& text);

} // namespace Kiv::Solvane
