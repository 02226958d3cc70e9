#pragma once
// The helpers every control style reader is built from. Keys are a prefix
// chosen by the reader followed by a fixed suffix ("BtnIcon" + "Tint");
// values are setter texts converted by the markup's typed assignment. A key
// found nowhere, or a value that does not convert, leaves its field as it
// was: records are never cleared first. Frame thread only.
#include "KivBase/Strings/String.h"

#include <cstdint>

namespace Kiv::RTTI {
class ITypeInfo;
}

namespace Kiv::UI {

class ImageAsset;
class SetterContainer;
class StyleElement;
class TextStyle;
class Theme;

// The value of the key for the state: the state's own setter when it has a
// non-empty one, else the style's; the empty string when neither has it.
// The state name is matched in lower case. Valid while the style lives.
const Kiv::Base::String& findStyleValue(const StyleElement& style, const char* stateName, const char* key);
// The style's state of the name (matched in lower case, the caller's text
// unchanged); null for a null or empty name or a state the style lacks.
const SetterContainer* findState(const StyleElement& style, const char* stateName);
// The key's value for the state (as findStyleValue finds it) converted to
// the type into the field; false, the field untouched, when the value is
// empty, the type null or the conversion fails.
bool readStyleValue(const StyleElement& style, const char* stateName, const char* key,
                    const Kiv::RTTI::ITypeInfo* type, void* field);

// The key's value for the state as a size ("w h", a Kiv::Base::Size) into
// the two fields, each component clamped to 0..65535 and truncated; false,
// the fields untouched, when the value is empty or does not convert.
bool readStyleSize(const StyleElement& style, const char* stateName, const char* key, uint32_t& width,
                   uint32_t& height);

// The image part: prefix + "ResizeMode" (FIXED, CONTAIN, COVER, STRETCH),
// "Tint", "MinWidth" and "MinHeight".
void readImageStyle(const StyleElement& style, const char* stateName, ImageAsset& image, const char* prefix);

// The label part: prefix + "Color", "Font" (a path with "://", or an alias of
// the theme naming one, or an alias of an alias), "ShadowColor", "Shadow",
// "ShadowOffsetX" and "ShadowOffsetY" (the low 8 bits of the integer).
void readLabelStyle(const Theme* theme, const StyleElement& style, const char* stateName, TextStyle& label,
                    const char* prefix);

// The font path a "Font" value names through the theme's aliases; empty
// when it names none.
Kiv::Base::String resolveFontPath(const Theme* theme, const Kiv::Base::String& value);

} // namespace Kiv::UI
