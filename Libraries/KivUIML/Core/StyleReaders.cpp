/*
 * Turns the setter texts of a style into typed fields of image and label records. Each reader
 * builds or takes a key, asks findStyleValue for its text and converts that text to the type of
 * the field. The lookup tries the named state before the style itself, so all readers share one
 * fallback. Fonts take a further step through the theme's aliases before the label receives them.
 */
#include "KivUIML/Core/StyleReaders.h"

#include "KivBase/Math/Color.h"
#include "KivBase/Math/Size.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/TextStyle.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/BaseElement.h"

#include <cstdint>
#include <strings.h>

namespace Kiv::UI {

namespace {

using Kiv::Base::String;

String keyOf(const char* prefix, const char* suffix) { return String(prefix ? prefix : "") + suffix; }

// The colour descriptor is built with the markup's type registration.
const Kiv::RTTI::ITypeInfo* colorType() { return Kiv::RTTI::findDescriptorByName("Kiv::Base::Color"); }

// Converts into a copy that starts from the present value, so a conversion that fails part-way
// cannot leave out half written. A null type counts as a failure.
template <class T>
bool convert(const String& text, const Kiv::RTTI::ITypeInfo* type, T& out)
{
    T value = out;
    if (!type || !assignPropertyValue(Kiv::RTTI::typeOf<String>(), &text, type, &value))
        return false;
    out = value;
    return true;
}

bool convertColor(const String& text, uint32_t& out)
{
    Kiv::Base::Color colour{out};
    if (!convert(text, colorType(), colour))
        return false;
    out = colour.mValue;
    return true;
}

// The resize mode's name table.
bool convertResizeMode(const String& text, uint8_t& out)
{
    // The position in this table is the number stored, so the order must stay: "cover" in any
    // letter case gives 2, and an unknown name leaves out unchanged.
    static const char* const names[] = {"FIXED", "CONTAIN", "COVER", "STRETCH"};
    for (uint8_t i = 0; i < 4; ++i) {
        if (strcasecmp(text.c_str(), names[i]) == 0) {
            out = i;
            return true;
        }
    }
    return false;
}

// The limits are tested before the cast because a negative or too large float has no defined
// conversion to uint32_t: -3 gives 0, 12.9 gives 12, 70000 gives 65535.
uint32_t sizeLength(float value) { return value <= 0.0f ? 0u : value >= 65535.0f ? 65535u : uint32_t(value); }

} // namespace

bool readStyleSize(const StyleElement& style, const char* stateName, const char* key, uint32_t& width,
                   uint32_t& height)
{
    const String& text = findStyleValue(style, stateName, key);
    Kiv::Base::Size size;
    if (text.empty() || !convert(text, Kiv::RTTI::findDescriptorByName("Kiv::Base::Size"), size))
        return false;
    width = sizeLength(size.mWidth);
    height = sizeLength(size.mHeight);
    return true;
}

const SetterContainer* findState(const StyleElement& style, const char* stateName)
{
    if (!stateName || !*stateName)
        return nullptr;
    return style.stateOfHash(StyleElement::stateHash(stateName));
}

const String& findStyleValue(const StyleElement& style, const char* stateName, const char* key)
{
    const String name = key ? key : "";
    // A state setter with an empty text counts as missing and falls through to the style's own, so
    // a state cannot blank out a value by setting it empty.
    if (const SetterContainer* state = findState(style, stateName)) {
        const auto found = state->setters().find(name);
        if (found != state->setters().end() && !found->second.empty())
            return found->second;
    }
    const auto found = style.setters().find(name);
    return found == style.setters().end() ? Kiv::Base::emptyString : found->second;
}

bool readStyleValue(const StyleElement& style, const char* stateName, const char* key,
                    const Kiv::RTTI::ITypeInfo* type, void* field)
{
    const String& text = findStyleValue(style, stateName, key);
    return !text.empty() && type && assignPropertyValue(Kiv::RTTI::typeOf<String>(), &text, type, field);
}

void readImageStyle(const StyleElement& style, const char* stateName, ImageAsset& image, const char* prefix)
{
    // The key is a temporary that dies with this declaration. The reference stays valid because it
    // refers to the text in the style's setters, or to the shared empty string, and not to the
    // key.
    if (const String& mode = findStyleValue(style, stateName, keyOf(prefix, "ResizeMode").c_str()); !mode.empty())
        convertResizeMode(mode, image.mResizeMode);
    if (const String& tint = findStyleValue(style, stateName, keyOf(prefix, "Tint").c_str()); !tint.empty())
        convertColor(tint, image.mColor);
    if (const String& width = findStyleValue(style, stateName, keyOf(prefix, "MinWidth").c_str()); !width.empty())
        convert(width, Kiv::RTTI::typeOf<unsigned int>(), image.mMinWidth);
    if (const String& height = findStyleValue(style, stateName, keyOf(prefix, "MinHeight").c_str()); !height.empty())
        convert(height, Kiv::RTTI::typeOf<unsigned int>(), image.mMinHeight);
}

// Follows at most two aliases. With "title" naming "body" and "body" naming a "://" path, the
// first lookup gives "body" and the second the path. A value that already has "://" skips both
// lookups, and without a theme any other value gives the empty text.
String resolveFontPath(const Theme* theme, const String& value)
{
    String path = value;
    if (path.find("://") == String::npos && theme) {
        if (const char* alias = theme->resource(path.c_str()))
            path = alias;
    }
    if (path.find("://") != String::npos)
        return path;
    const char* second = theme ? theme->resource(path.c_str()) : nullptr;
    return second ? String(second) : String();
}

void readLabelStyle(const Theme* theme, const StyleElement& style, const char* stateName, TextStyle& label,
                    const char* prefix)
{
    // The colour is read before the font because setFont is passed mTextColour; in the other order
    // the font would be set with the previous colour.
    if (const String& colour = findStyleValue(style, stateName, keyOf(prefix, "Color").c_str()); !colour.empty())
        convertColor(colour, label.mTextColour);
    if (const String& font = findStyleValue(style, stateName, keyOf(prefix, "Font").c_str()); !font.empty()) {
        const String path = resolveFontPath(theme, font);
        if (!path.empty())
            label.setFont(path.c_str(), label.mTextColour);
    }
    if (const String& shadow = findStyleValue(style, stateName, keyOf(prefix, "ShadowColor").c_str()); !shadow.empty())
        convertColor(shadow, label.mShadowColour);
    if (const String& on = findStyleValue(style, stateName, keyOf(prefix, "Shadow").c_str()); !on.empty()) {
        bool flag = label.mShadowOption != 0;
        if (convert(on, Kiv::RTTI::typeOf<bool>(), flag))
            label.mShadowOption = flag ? 1 : 0;
    }
    // Both offsets are read as int and then cut to a signed byte, so they wrap rather than clamp:
    // 200 becomes -56 and 300 becomes 44.
    int32_t offset = 0;
    if (const String& x = findStyleValue(style, stateName, keyOf(prefix, "ShadowOffsetX").c_str());
        !x.empty() && convert(x, Kiv::RTTI::typeOf<int>(), offset))
        label.mShadowOffsetX = int8_t(uint8_t(uint32_t(offset) & 0xFFu));
    if (const String& y = findStyleValue(style, stateName, keyOf(prefix, "ShadowOffsetY").c_str());
        !y.empty() && convert(y, Kiv::RTTI::typeOf<int>(), offset))
        label.mShadowOffsetY = int8_t(uint8_t(uint32_t(offset) & 0xFFu));
}

} // namespace Kiv::UI
