#pragma once
// The input prompts' fixtures: two symbol atlases written into a test's
// texture loader and a prompt style on them.
//
// "build://Controller.atlas" (128 x 64): the four face buttons of each
// family, "xbox-" discs, "ps-" diamonds and "switch-" squares, 16 x 16 each
// (left blue, up yellow, right red, down green; rows y 0, 16, 32), the key
// symbols "backspace" (64, 0) and "escape" (80, 0), dark grey on clear, the white
// key cap "KeyboardKey_Small" (64, 16, 24 x 24, a grey rim) and the white
// ring "ring" (96, 0, 32 x 32). "build://Glyphs.atlas": the same picture with
// the glyph regions only.
#include <cstdint>

namespace Kiv::UI {
class Theme;
}

namespace Kiv::Testing {

class UiAtlasTextures;

constexpr const char* kControllerAtlas = "build://Controller.atlas";
constexpr const char* kGlyphsAtlas = "build://Glyphs.atlas";

void addPromptAtlases(UiAtlasTextures& textures);

// "inputdevice_button" for the prompt class in every state: key cap
// "KeyboardKey_Small", tint white, ring "ring" in hold colour 0xff20c0ff,
// ring margin (4, 4), time to hold 2.0, interval 0.1, symbol atlas
// kControllerAtlas and the given caption font.
void registerPromptStyle(Kiv::UI::Theme* theme, const char* font);

} // namespace Kiv::Testing
