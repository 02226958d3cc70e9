/*
 * Mounts a temporary folder as "build", copies one system font into it and writes the same font
 * document under each theme resource URL that contains ".font". The constructor does all of this
 * and keeps the outcome in one flag, so ok() is to be checked before a style loads a font. The
 * file system and the font manager last as long as the object, and fontOf() needs both.
 */
#pragma once
// The "build" scheme over a folder holding DejaVuSans as every font the game
// theme names, and the font manager, for tests of the theme's styles.
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/HudStyles.h"
#include "Client/UI/Kit/MenuStyles.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/TempDir.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace Kiv::Testing {

class GameThemeFonts {
public:
    GameThemeFonts()
    {
        static constexpr const char* kSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        static constexpr const char* kSansUrl = "build://Fonts/DejaVuSans.ttf";
        std::ifstream file(kSansPath, std::ios::binary);
        // A font file that cannot be opened reads as an empty string, which turns mbOk false
        // below.
        const std::string sans((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Kiv::VFS::createFileSystem(false);
        Kiv::Composite::createFontManager();
        using W = FontDocumentWriter;
        mbOk = !sans.empty() && Kiv::VFS::mount("build", mDir.path().c_str(), false) &&
               W::putHashed(mDir.path(), kSansUrl, sans);
        const std::string document = W::sansDocument(12, W::hashedName(kSansUrl));
        auto put = [&](const char* url) {
            // Once one write fails, mbOk stays false and the later documents are not written.
            if (std::string(url).find(".font") != std::string::npos)
                mbOk = mbOk && W::putHashed(mDir.path(), url, document);
        };
        for (const auto& resource : Kiv::Solvane::GameTheme::kBaseResources)
            put(resource.mpValue);
        for (const auto& resource : Kiv::Solvane::GameTheme::kCommonResources)
            put(resource.mpValue);
        for (const auto& resource : Kiv::Solvane::GameTheme::kRootResources)
            put(resource.mpValue);
        for (const auto& resource : Kiv::Solvane::GameTheme::kHudResources)
            put(resource.mpValue);
        for (const auto& resource : Kiv::Solvane::GameTheme::kMenuResources)
            put(resource.mpValue);
    }
    ~GameThemeFonts()
    {
        // Torn down in reverse: the font manager was made after the file system, so it goes first.
        Kiv::Composite::GlyphAtlas::destroy();
        Kiv::Composite::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }
    GameThemeFonts(const GameThemeFonts&) = delete;
    GameThemeFonts& operator=(const GameThemeFonts&) = delete;
    bool ok() const { return mbOk; }

    // The font set of the URL, as the styles load it.
    static uint8_t fontOf(const char* url) { return Kiv::Composite::getFontManager()->loadFontSet(url); }

private:
    TempDir mDir;
    bool mbOk = false;
};

} // namespace Kiv::Testing
