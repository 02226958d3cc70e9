/*
 * Turns a colour text into a packed 32-bit value: numeric forms are tried first, then the
 * lower-cased text is hashed and looked up among the named colours. The lookup table sits behind
 * one file-wide pointer, which is null until a name is needed and null again after a release.
 */
#include "KivUIML/Elements/ColorText.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashRegistry.h"
#include "KivBase/Strings/TextParse.h"

#include <cstdlib>
#include <string>

namespace Kiv::UI {

namespace {

struct NamedColor {
    uint32_t mKey; // FNV-1a of the lower-cased name
    uint32_t mColor;
};

// In the order the table is built. The first entry is "black0".
constexpr NamedColor kNamedColors[] = {
    {0xd793f9fcu, 0x00000000u}, {0x568f4ba4u, 0xff000000u}, {0xde020766u, 0xffffffffu},
    {0xba9ab39au, 0xff909090u}, {0x40f480dcu, 0xff0000ffu}, {0x011decbcu, 0xff00ff00u},
    {0x82fbf5cdu, 0xffff0000u}, {0x05bf6449u, 0xff00ffffu}, {0x45b473ebu, 0xff28aaffu},
    {0x63e629e8u, 0xffff00ffu}, {0x4961533au, 0xffffff00u}, {0x30be372fu, 0xff195080u},
    {0x5c6e1222u, 0x00000000u},
};

Kiv::Base::HashRegistry* sNamedColors = nullptr;
// Stays true after a release, so a table that is built again does not register the exit handler
// twice.
bool sbExitHandlerSet = false;

Kiv::Base::HashRegistry* namedColors()
{
    if (sNamedColors)
        return sNamedColors;
    sNamedColors = new Kiv::Base::HashRegistry(sizeof(uint32_t));
    for (const NamedColor& named : kNamedColors) {
        Kiv::Base::HashPair* pair = sNamedColors->insert(named.mKey);
        // Only a key that has no value yet gets one; if two entries shared a hash, the first would
        // keep it.
        if (pair && pair->index == Kiv::Base::HashRegistry::kNone)
            pair->index = sNamedColors->append(&named.mColor);
    }
    if (!sbExitHandlerSet) {
        sbExitHandlerSet = true;
        std::atexit(&releaseNamedColorTable);
    }
    return sNamedColors;
}

uint32_t pack(const Kiv::Base::Rgba8& colour)
{
    // Red is the lowest byte and alpha the highest: red 255, green 128, blue 0, alpha 255 gives
    // 0xff0080ff.
    return uint32_t(colour.red) | uint32_t(colour.green) << 8 | uint32_t(colour.blue) << 16 |
           uint32_t(colour.alpha) << 24;
}

} // namespace

bool namedColorTableBuilt() { return sNamedColors != nullptr; }

void releaseNamedColorTable()
{
    if (!sNamedColors)
        return;
    for (uint32_t index = 0; index < sNamedColors->valueCount(); ++index)
        sNamedColors->release(index);
    sNamedColors->clear();
    delete sNamedColors;
    sNamedColors = nullptr;
}

bool parseColorText(const char* text, Kiv::Base::Color& colour)
{
    if (!text)
        text = "";
    Kiv::Base::Rgba8 numeric{};
    if (Kiv::Base::parseColor(numeric, text)) {
        colour.mValue = pack(numeric);
        return true;
    }
    std::string lower(text);
    // The table keys are hashes of lower-case names, so "Red" must become "red" before hashing.
    // Only A to Z change.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    Kiv::Base::HashRegistry* table = namedColors();
    const uint32_t index = table ? table->find(Kiv::Base::hashFnv1a(lower.c_str())) : Kiv::Base::HashRegistry::kNone;
    if (const void* value = table && index != Kiv::Base::HashRegistry::kNone ? table->value(index) : nullptr) {
        colour.mValue = *static_cast<const uint32_t*>(value);
        return true;
    }
    colour.mValue = 0xffffffffu;
    return false;
}

} // namespace Kiv::UI
