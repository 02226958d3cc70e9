// Sound bank sources: packed, read back, refused with the bad field named,
// and the shipped master bank holding every event the game data and the
// game's code name.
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
#include <vector>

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

// The shipped master bank, read back from the build's packed data.
::testing::AssertionResult readShippedBank(BankContent& content)
{
    Kiv::Base::String hashed;
    if (!Kiv::VFS::hashedPath("build://Audio/Master.bank", hashed))
        return ::testing::AssertionFailure() << "no packed path for the master bank";
    const std::string bytes = readText(Kiv::Testing::buildPath("Data") + "/" + hashed.substr(8));
    std::string error;
    if (!readBankFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), content, error))
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

// The C++ string literals of a source text that begin "event:/", with
// literals written next to each other joined as the compiler joins them (a
// long path is often split over two lines). Escapes are kept as written, so
// a literal holding one is no plain path.
std::vector<std::string> eventLiterals(const std::string& text)
{
    std::vector<std::string> found;
    size_t at = 0;
    // Reads the literal opening at text[i]; false at a line's end or the text's.
    auto literal = [&text](size_t& i, std::string& out) {
        for (++i; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size())
                out += text[i++];
            out += text[i];
        }
        if (i >= text.size() || text[i] != '"')
            return false;
        ++i;
        return true;
    };
    while ((at = text.find('"', at)) != std::string::npos) {
        // A quote in a character literal ('"') opens nothing.
        if (at > 0 && text[at - 1] == '\'' && at + 1 < text.size() && text[at + 1] == '\'') {
            at += 2;
            continue;
        }
        // A raw literal (R"(...)", such as a test's JSON) is passed over whole.
        if (at > 0 && text[at - 1] == 'R' && at + 1 < text.size() && text[at + 1] == '(') {
            const size_t end = text.find(")\"", at);
            at = end == std::string::npos ? text.size() : end + 2;
            continue;
        }
        std::string value;
        if (!literal(at, value))
            continue;
        for (;;) {
            size_t next = text.find_first_not_of(" \t\r\n", at);
            if (next == std::string::npos || text[next] != '"')
                break;
            at = next;
            if (!literal(at, value))
                break;
        }
        if (value.rfind("event:/", 0) == 0)
            found.push_back(value);
    }
    return found;
}

// Whether the file lies in a test folder ("Tests", "GpuTests") below the root.
bool inTestFolder(const std::filesystem::path& file, const std::filesystem::path& root)
{
    for (const auto& part : std::filesystem::relative(file, root).parent_path())
        if (part == "Tests" || part == "GpuTests")
            return true;
    return false;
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
        // A curve value past what a float holds (it would pack as infinity).
        {R"({"parameters": [{"name": "P", "scope": "event", "curve": {"points": [[0, 0], [1e40, 1]]}}]})",
         "a curve point is out of range"},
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

TEST(KivdataBanks, EventLiteralsAreReadWholeFromTheSource)
{
    struct Case {
        const char* source;
        std::vector<std::string> literals;
    };
    const Case cases[] = {
        {R"(play("event:/A/B");)", {"event:/A/B"}},
        // Split over lines, as a long path is written.
        {"const char* k = \"event:/Combat/\"\n    \"Boss_Roar\";", {"event:/Combat/Boss_Roar"}},
        {R"(f("x", "event:/One"); g("event:/" "Two", "y");)", {"event:/One", "event:/Two"}},
        // A path after an escaped quote, a quote character, then none at all.
        {R"(log("say \"hi\"", '"', "event:/After"); h("bus:/SFX");)", {"event:/After"}},
        {R"(t("event:/Test %s", name);)", {"event:/Test %s"}},
        {"\"event:/Open", {}},
        {"R\"({\"path\": \"event:/Raw\"})\" \"event:/Plain\"", {"event:/Plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(eventLiterals(c.source), c.literals);
    }
}

TEST(KivdataBanks, MasterBankHoldsEveryEventTheCodeNames)
{
    BankContent content;
    ASSERT_TRUE(readShippedBank(content));
    std::set<std::string> events;
    for (const BankEvent& event : content.events)
        events.insert(event.path);
    ASSERT_FALSE(events.empty());
    // A whole path; a prefix ending in "/" or a text with a format in it is
    // no event of its own.
    const std::regex plain("event:/[A-Za-z0-9_/-]*[A-Za-z0-9_-]");
    int checked = 0;
    bool splitFound = false;
    for (const char* folder : {"Common", "Client", "Libraries", "Platform"}) {
        const std::filesystem::path root = Kiv::Testing::sourcePath(folder);
        for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
            const std::string ext = file.path().extension().string();
            if (!file.is_regular_file() || (ext != ".cpp" && ext != ".h") || inTestFolder(file.path(), root))
                continue;
            const std::string text = readText(file.path().string());
            for (const std::string& path : eventLiterals(text)) {
                if (!std::regex_match(path, plain))
                    continue;
                EXPECT_TRUE(events.count(path)) << path << " named in " << file.path().filename();
                ++checked;
                splitFound = splitFound
                    || path == "event:/Combat/Abilities/Abilities_Player/Abi_Player_KettleJaw/LANDMINE/"
                               "Abi_Player_KettleJaw_Landmine_Launch";
            }
        }
    }
    // The walk reached the game's sounds, the split ones among them.
    EXPECT_GT(checked, 300);
    EXPECT_TRUE(splitFound);
}

TEST(KivdataBanks, MasterBankHoldsEveryEventTheDataNames)
{
    const std::string shipped = Kiv::Testing::buildPath("Data");
    BankContent content;
    ASSERT_TRUE(readShippedBank(content));
    Kiv::Base::String hashed;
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
    // Every event path a definition, a layout, a level or a response names.
    const std::regex named("event:/[A-Za-z0-9_/-]+");
    int checked = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(Kiv::Testing::sourcePath("Data"))) {
        const std::string ext = file.path().extension().string();
        if (!file.is_regular_file() || (ext != ".def" && ext != ".xaml" && ext != ".level" && ext != ".response"))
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
