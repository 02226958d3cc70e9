/*
 * Gives each font test its own file system, font manager and language setting, built in SetUp and
 * taken down in reverse in TearDown. Files are stored under hashed forms of their URLs, so a test
 * writes with put() and loads through the same URL. The counting helpers walk the manager's fixed
 * tables, which lets a test see whether faces and instances are shared and whether a release has
 * freed them.
 */
#pragma once
// A file system whose "build" scheme is a temporary folder holding
// DejaVuSans and DejaVuSansMono under their hashed names, and a font
// manager. Documents are written into the folder by name.
#include "KivBase/Loc/Language.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace Kiv::Composite::Testing {

using Kiv::Testing::FontDocumentWriter;

constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuMonoPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kSansUrl = "build://Fonts/DejaVuSans.ttf";
constexpr const char* kMonoUrl = "build://Fonts/DejaVuSansMono.ttf";

// A file that cannot be opened gives an empty string, which SetUp turns into a message about the
// package to install.
inline std::string readNativeFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language is shared by the whole process and some tests change it, so TearDown puts
        // this value back.
        mSavedLanguage = Kiv::Base::getLanguage();
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("build", mDir.path().c_str(), false));
        const std::string sans = readNativeFile(kDejaVuSansPath);
        const std::string mono = readNativeFile(kDejaVuMonoPath);
        ASSERT_FALSE(sans.empty()) << "fonts-dejavu-core is not installed";
        ASSERT_FALSE(mono.empty()) << "fonts-dejavu-core is not installed";
        ASSERT_TRUE(FontDocumentWriter::putHashed(mDir.path(), kSansUrl, sans));
        ASSERT_TRUE(FontDocumentWriter::putHashed(mDir.path(), kMonoUrl, mono));
        createFontManager();
    }
    void TearDown() override
    {
        GlyphAtlas::destroy();
        destroyFontManager();
        Kiv::VFS::destroyFileSystem();
        Kiv::Base::setLanguage(mSavedLanguage);
    }

    // Documents name a face by this hashed file name and not by its URL.
    static std::string sans() { return FontDocumentWriter::hashedName(kSansUrl); }
    static std::string mono() { return FontDocumentWriter::hashedName(kMonoUrl); }

    void put(const std::string& url, const std::string& bytes)
    {
        // ASSERT_TRUE returns from put() alone: a failed write marks the test as failed, but the
        // caller goes on.
        ASSERT_TRUE(FontDocumentWriter::putHashed(mDir.path(), url, bytes));
    }
    // A set of one file face (kind 2) covering every character.
    std::string fileDocument(const std::string& face, uint16_t pixelSize)
    {
        FontDocumentWriter::FaceRecord record;
        record.metrics.pixelSize = pixelSize;
        record.fileName = face;
        record.ranges = {{0, 0xffff}};
        FontDocumentWriter::Metrics metrics;
        metrics.pixelSize = pixelSize;
        return FontDocumentWriter::rangesDocument(metrics, {record});
    }
    uint8_t loadFile(const std::string& name, const std::string& face, uint16_t pixelSize)
    {
        put(name, fileDocument(face, pixelSize));
        return loadFontSet(name.c_str());
    }
    uint32_t usedFaces()
    {
        uint32_t used = 0;
        for (uint32_t i = 0; i < FontManager::kFaceCount; ++i)
            used += getFontManager()->getFace(i)->mUseCount > 0;
        return used;
    }
    uint32_t usedInstances()
    {
        uint32_t used = 0;
        for (uint32_t i = 0; i < FontManager::kInstanceCount; ++i)
            used += getFontManager()->getInstance(i)->mUseCount > 0;
        return used;
    }
    uint32_t loadedSets()
    {
        uint32_t loaded = 0;
        // A set counts as soon as it is loaded, even with a use count of 0, unlike the faces and
        // instances above.
        for (uint32_t i = 0; i < FontManager::kSetCount; ++i)
            loaded += getFontSet(i) != nullptr;
        return loaded;
    }

    Kiv::Testing::TempDir mDir;
    int32_t mSavedLanguage = Kiv::Base::kLanguageEnglish;
};

} // namespace Kiv::Composite::Testing
