// Sound bank sources: packed, read back, refused with the bad field named,
// and the shipped master bank holding every event the game data names.
#include "KivVFS/UrlText.h"
#include "Platform/FMOD/Studio/BankFile.h"
#include "Testing/BankWriter.h"
#include "Testing/SourceTree.h"
#include "Testing/TempDir.h"
#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/Manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

using namespace Kiv::Tools;
using namespace Kiv::Platform::FMOD::Studio;

namespace {

const char* kSmallBank = R"({"buses": [{"path": "bus:/SFX", "volume": 0.5}],
  "parameters": [{"name": "PARAM_GLOBAL_SFX", "curve": {"bus": "bus:/SFX", "points": [[0, 0], [1, 1]]}}],
  "events": [{"path": "event:/UI/Click", "bus": "bus:/SFX", "sounds": [{"file": "build://a.ogg"}]}]})";

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(KivdataBanks, PackedBankReadsBack)
{
    ManifestEntry entry{ContentKind::Bank, "Audio/Small.bank.json"};
    std::vector<ContentFile> files;
    std::string error;
    ASSERT_TRUE(contentFiles(entry, kSmallBank, files, error)) << error;
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].path, "Audio/Small.bank");
    const std::string& bytes = files[0].bytes;
    ASSERT_GT(bytes.size(), kBankHeaderBytes);
    EXPECT_EQ(bytes.substr(0, 4), "KBNK");
    BankContent content;
    ASSERT_TRUE(readBankFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), content, error)) << error;
    ASSERT_EQ(content.buses.size(), 1u);
    EXPECT_EQ(content.buses[0].parent, "bus:/");
    EXPECT_EQ(content.buses[0].volume, 0.5f);
    ASSERT_EQ(content.events.size(), 1u);
    EXPECT_EQ(content.events[0].sounds[0].weight, 1.0f);
    ASSERT_EQ(content.parameters.size(), 1u);
    EXPECT_TRUE(content.parameters[0].global);
    // The writer's own JSON of the content reads back the same.
    BankContent again;
    ASSERT_TRUE(parseBankJson(Kiv::Testing::bankJson(content), again, error)) << error;
    EXPECT_EQ(Kiv::Testing::bankJson(again), Kiv::Testing::bankJson(content));
}

TEST(KivdataBanks, BadSourcesNameTheFieldAndWriteNothing)
{
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"buses": [{"path": "bus:/A", "colour": 1}]})", "buses[0]: unknown field 'colour'"},
        {R"({"events": [{"path": "event:/A", "volume": "loud"}]})", "events[0]: field 'volume' is not a number"},
        {R"({"events": [{"path": "sound:/A"}]})", "events[0]: path must begin with event:/"},
        {R"({"events": [{"path": "event:/A", "mode": "shuffle"}]})", "field 'mode'"},
        {R"({"events": [{"path": "event:/A", "sounds": [{"file": "x", "weight": 0}]}]})", "events[0].sounds[0]"},
        {R"({"parameters": [{"name": "P", "minimum": 2, "maximum": 1}]})", "parameters[0]"},
        {R"({"snapshots": [{"path": "snapshot:/S", "offsets": [{"bus": "bus:/None", "db": -3}]}]})", "bus:/None"},
        {R"({"buses": [)", "invalid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(Kiv::Testing::packBank(c.json, out, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(out.empty());
    }
    Kiv::Testing::TempDir dir;
    ASSERT_TRUE(dir.write("bad.bank.json", cases[0].json));
    ASSERT_TRUE(dir.write("manifest.txt", "bank bad.bank.json\n"));
    std::string error;
    EXPECT_FALSE(buildContent({dir.file("manifest.txt"), dir.path(), dir.file("Pack"), dir.file("Data")}, error));
    EXPECT_NE(error.find("bad.bank.json: buses[0]: unknown field 'colour'"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.file("Pack")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Data")));
}

TEST(KivdataBanks, ManifestTakesOnlyBankSources)
{
    std::vector<ManifestEntry> entries;
    std::string error;
    EXPECT_FALSE(parseManifest("bank Audio/Master.json", "m", entries, error));
    EXPECT_NE(error.find("must end in .bank.json"), std::string::npos) << error;
    EXPECT_FALSE(parseManifest("file A.bank\nbank A.bank.json", "m", entries, error));
    EXPECT_NE(error.find("\"A.bank\" (the bank) is listed twice"), std::string::npos) << error;
    EXPECT_FALSE(parseManifest("bank A.bank.json key=2", "m", entries, error));
    std::vector<ManifestEntry> good;
    ASSERT_TRUE(parseManifest("bank A.bank.json", "m", good, error)) << error;
    ASSERT_EQ(good.size(), 1u);
    EXPECT_EQ(good[0].kind, ContentKind::Bank);
}

TEST(KivdataBanks, MasterBankHoldsEveryEventTheDataNames)
{
    const std::string shipped = Kiv::Testing::buildPath("Data");
    Kiv::Base::String hashed;
    ASSERT_TRUE(Kiv::VFS::hashedPath("build://Audio/Master.bank", hashed));
    const std::string bytes = readText(shipped + "/" + hashed.substr(8));
    BankContent content;
    std::string error;
    ASSERT_TRUE(readBankFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), content, error)) << error;
    std::set<std::string> events;
    for (const BankEvent& event : content.events) {
        events.insert(event.path);
        // Every sound the bank plays ships.
        for (const BankSound& sound : event.sounds) {
            ASSERT_TRUE(Kiv::VFS::hashedPath(sound.file.c_str(), hashed)) << sound.file;
            EXPECT_TRUE(std::filesystem::exists(shipped + "/" + hashed.substr(8))) << sound.file;
        }
    }
    // The interface's own sounds, which the client's code names: the
    // buttons' minor and major triggers, the popups' feedback, the break
    // shop's opening.
    for (const char* path : {"event:/UI/UI_Pause_Minor", "event:/UI/UI_Pause_Major", "event:/UI/UI_Pause_Feedback",
                             "event:/UI/UI_BreakShop_Menu_Open", "event:/DEBUG/BEEPS/DEBUG_EVENT"})
        EXPECT_TRUE(events.count(path)) << path;
    std::set<std::string> globals;
    for (const BankParameter& p : content.parameters)
        globals.insert(p.name);
    for (const char* name : {"PARAM_GLOBAL_MUSIC", "PARAM_GLOBAL_SFX", "PARAM_GLOBAL_VO", "PARAM_PRIMARY_GLOBAL",
             "PARAM_STRIKE_GLOBAL", "PARAM_TOOL_GLOBAL", "PARAM_SPECIAL_GLOBAL", "PARAM_DASH_GLOBAL"})
        EXPECT_TRUE(globals.count(name)) << name;
    // Every event path a definition or a layout names.
    const std::regex named("event:/[A-Za-z0-9_/-]+");
    int checked = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(Kiv::Testing::sourcePath("Data"))) {
        const std::string ext = file.path().extension().string();
        if (!file.is_regular_file() || (ext != ".def" && ext != ".xaml" && ext != ".level"))
            continue;
        const std::string text = readText(file.path().string());
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) {
            const std::string path = it->str();
            if (path.back() == '/')
                continue;
            EXPECT_TRUE(events.count(path)) << path << " named in " << file.path().filename();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}
