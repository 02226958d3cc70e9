#pragma once
// The in-game HUD's shipped textures, drawn from their sources in the tree
// and handed to the fixture texture loader under their packed paths: the
// HUD atlas, the tutorial atlas, the menu atlas of the PIN banner and the
// input glyphs' key caps, the respawn grading table, the fog vignette of the
// world view the HUD grades, the damage flash's vignette and the boss
// portraits' atlas, the tools' icons and the dialogue images.
#include <string>

namespace Kiv::Testing {

class UiAtlasTextures;

// False, with the source's reason, when one of them does not compile.
bool addHudTextures(UiAtlasTextures& textures, std::string& error);

} // namespace Kiv::Testing
