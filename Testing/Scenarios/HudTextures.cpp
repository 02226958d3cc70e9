/*
 * Compiles a fixed list of texture and atlas sources in memory and stores the results in the
 * fixture loader. Each entry goes through the same path: read the source, compile it with the
 * entry's function, turn its URL into a packed path and file the bytes under that path. The first
 * failure ends the loop with its reason in the error string.
 */
#include "Testing/Scenarios/HudTextures.h"

#include "Client/Flows/InGame/InGameHUDVC.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "Client/Views/HUD/HUDVignetteFlash.h"
#include "KivBase/Strings/String.h"
#include "KivVFS/UrlText.h"
#include "Testing/SourceTree.h"
#include "Testing/UiStyleFixtures.h"
#include "Tools/kivdata/TextureSource.h"

#include <fstream>
#include <sstream>

namespace Kiv::Testing {

bool addHudTextures(UiAtlasTextures& textures, std::string& error)
{
    using Compile = bool (*)(const std::string&, const std::string&, std::string&, std::string&);
    // Both compile functions share one signature, so a new texture needs just a row with its
    // source, the URL the code asks for and the matching function.
    const struct {
        const char* mpSource;
        const char* mpUrl;
        Compile mCompile;
    } shipped[] = {
        {"Data/HudImages.atlas", Kiv::Solvane::InGameHUDVC::kHudAtlas, &Kiv::Tools::compileAtlas},
        {"Data/LUT_Respawn.tga", Kiv::Solvane::InGameHUDVC::kRespawnLut, &Kiv::Tools::compileTexture},
        {"Data/TutorialImages.atlas", "build://TutorialImages.atlas", &Kiv::Tools::compileAtlas},
        // The PIN banner and the theme's input glyphs' key caps.
        {"Data/MenuImages.atlas", Kiv::Solvane::InGameHUDVC::kMenuAtlas, &Kiv::Tools::compileAtlas},
        {"Data/FogVignette.tga", Kiv::Gameplay::GameWorldView::kVignetteImage, &Kiv::Tools::compileTexture},
        {"Data/FogVignette_Flash.tga", Kiv::Solvane::HUDVignetteFlash::kTexture, &Kiv::Tools::compileTexture},
        {"Data/DialogueImages_Bosses.atlas", "build://DialogueImages_Bosses.atlas", &Kiv::Tools::compileAtlas},
        // The ability buttons' tool icons and the plaques' dialogue mark.
        {"Data/Tools.atlas", "build://Tools.atlas", &Kiv::Tools::compileAtlas},
        {"Data/DialogueImages.atlas", "build://DialogueImages.atlas", &Kiv::Tools::compileAtlas},
    };
    for (const auto& entry : shipped) {
        // Binary mode keeps the image bytes unchanged on platforms that translate line ends.
        std::ifstream in(sourcePath(entry.mpSource), std::ios::binary);
        std::ostringstream source;
        source << in.rdbuf();
        std::string bytes;
        if (!entry.mCompile(source.str(), entry.mpSource, bytes, error))
            return false;
        Kiv::Base::String packed;
        if (!Kiv::VFS::hashedPath(entry.mpUrl, packed)) {
            error = std::string(entry.mpUrl) + ": no packed path";
            return false;
        }
        // The key is the packed path and not the URL. Entries stored before a later failure stay
        // in the loader.
        textures.mFiles[packed.c_str()] = bytes;
    }
    return true;
}

} // namespace Kiv::Testing
