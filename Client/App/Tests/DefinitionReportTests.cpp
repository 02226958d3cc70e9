/*
 * Checks the lines that traceDefinitionReport sends to the host's trace hook. Each test writes
 * hashed files into a temporary folder mounted as "build", starts the modules and calls report(),
 * which leaves the traced lines in gLines for comparison. The bundle names documents, and the
 * symbols of each document are looked up in the definition pools. SetUp has to create the data
 * core module first, because report() takes the bundle table from it.
 */
#include "Client/App/DefinitionReport.h"
#include "Client/App/HostHooks.h"
#include "KivBase/Modules/DataCoreModule.h"
#include "KivBase/Modules/ModuleRegistry.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Modules/WorldModule.h"
#include "KivVFS/FileSystem.h"
#include "Testing/BlobWriter.h"
#include "Testing/BundleWriter.h"
#include "Testing/PackWriter.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gLines;

// The hook passes nothing but the line, so the lines go to a vector at namespace scope. The text
// is copied, so gLines does not depend on the caller's buffer.
void collect(const char* line) { gLines.emplace_back(line); }

// A definition document naming one Vector2 per name.
std::string document(const std::vector<std::string>& names)
{
    Kiv::Testing::BlobWriter blob;
    // Eight bytes are reserved per name and symbol i points at offset 8 * i: two names give a
    // 16-byte image with symbols at 0 and 8.
    blob.addImage(std::string(8 * names.size(), '\0'));
    blob.addPatches({});
    for (size_t i = 0; i < names.size(); ++i)
        blob.addSymbol(uint32_t(8 * i), Kiv::Testing::BlobWriter::typeHash("Vector2"), names[i]);
    return Kiv::Testing::definitionDocument(blob.bytes());
}

class DefinitionReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLines.clear();
        Kiv::Solvane::HostHooks hooks;
        hooks.mpTrace = &collect;
        Kiv::Solvane::setHostHooks(hooks);
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("build", mDir.file("build").c_str(), false));
        Kiv::DataMgr::createDataCoreModule(false);
        Kiv::Gameplay::createWorldModule(1u << 20, nullptr, 0, 256u << 10, 128u << 10);
    }
    void TearDown() override
    {
        // The modules go down while the trace hook is still set and the files still exist: mDir is
        // a member, so it is destroyed only after TearDown.
        Kiv::Base::shutdownModules();
        Kiv::Solvane::setHostHooks({});
    }

    void addHashed(const std::string& url, const std::string& bytes)
    {
        const std::string name = Kiv::Testing::PackWriter::hashedName(url);
        // The folder is the first two characters of the hashed name, so a name starting with "ab"
        // goes into build/ab/. Names that share a folder are fine, as create_directories accepts
        // an existing one.
        std::filesystem::create_directories(mDir.file("build/" + name.substr(0, 2)));
        ASSERT_TRUE(mDir.write("build/" + name.substr(0, 2) + "/" + name, bytes));
    }

    void report()
    {
        // Cleared on each call, so a test that reports several times compares only the lines of
        // the latest report.
        gLines.clear();
        Kiv::Solvane::traceDefinitionReport(Kiv::DataMgr::findDataCoreModule()->bundleTable(),
                                            Kiv::Gameplay::getDefinitionPools(), 0);
    }

    Kiv::Testing::TempDir mDir;
};

TEST_F(DefinitionReportTest, ListsEachDocumentsSymbolsAndWhetherThePoolHoldsThem)
{
    addHashed("build://Defs/first.def", document({"Alpha", "Beta"}));
    addHashed("build://Defs/second.def", document({"Gamma"}));
    Kiv::Testing::BundleWriter root;
    ASSERT_TRUE(root.addDocument("First", "build://Defs/first.def"));
    ASSERT_TRUE(root.addDocument("Second", "build://Defs/second.def"));
    addHashed("build://ROOT.bundle", root.bytes());
    Kiv::Base::startModules();

    // Only the first document is loaded.
    ASSERT_TRUE(Kiv::Gameplay::loadDefinitions(0, nullptr, "First"));
    report();
    const std::string rootPath = "build://" + Kiv::Testing::PackWriter::hashedName("build://ROOT.bundle").substr(0, 2) +
                                 "/" + Kiv::Testing::PackWriter::hashedName("build://ROOT.bundle");
    const std::string first = "build://" + Kiv::Testing::PackWriter::hashedName("build://Defs/first.def").substr(0, 2) +
                              "/" + Kiv::Testing::PackWriter::hashedName("build://Defs/first.def");
    const std::string second = "build://" + Kiv::Testing::PackWriter::hashedName("build://Defs/second.def").substr(0, 2) +
                               "/" + Kiv::Testing::PackWriter::hashedName("build://Defs/second.def");
    // The whole list is compared, so an extra line or another order fails too. "entries 2" matches
    // the two addDocument calls, and the second document is listed although only its symbol is
    // missing from the pool.
    EXPECT_EQ(gLines, (std::vector<std::string>{
                          "definitions bundle build://ROOT.bundle path " + rootPath + " entries 2",
                          "definitions document " + first,
                          "definitions pool 0 symbol Alpha found",
                          "definitions pool 0 symbol Beta found",
                          "definitions document " + second,
                          "definitions pool 0 symbol Gamma missing",
                      }));
}

TEST_F(DefinitionReportTest, MissingBundleAndBrokenDocumentsListNothingMore)
{
    Kiv::Base::startModules();
    report();
    ASSERT_EQ(gLines.size(), 1u);
    EXPECT_NE(gLines[0].find(" missing"), std::string::npos);

    // A document cut inside its symbol chunk lists no symbol from it.
    const std::string whole = document({"Alpha"});
    // The files are written after startModules, yet the next report is expected to list them.
    addHashed("build://Defs/cut.def", whole.substr(0, whole.size() - 3));
    Kiv::Testing::BundleWriter root;
    ASSERT_TRUE(root.addDocument("Cut", "build://Defs/cut.def"));
    addHashed("build://ROOT.bundle", root.bytes());
    report();
    ASSERT_EQ(gLines.size(), 2u);
    // With position 0, rfind can match only at the start, so this is a prefix test.
    EXPECT_EQ(gLines[1].rfind("definitions document ", 0), 0u);

    // Without a trace nothing is read or written.
    Kiv::Solvane::setHostHooks({});
    report();
    EXPECT_TRUE(gLines.empty());
}

} // namespace
