// Loads a response-rules document through the data manager's "responseData"
// store from a private folder mounted as build://, runs the queries of
// ResponseScenario.queries and compares the chosen lines and fired rules
// with ResponseScenario.golden (all beside this file).
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Modules/DataCoreModule.h"
#include "KivBase/Modules/ModuleRegistry.h"
#include "KivGameplay/Common/Modules/WorldModule.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/Session/ResponseSelection.h"
#include "KivVFS/FileSystem.h"
#include "Testing/PackWriter.h"
#include "Testing/SourceTree.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// The trailing slash matters, since file names are appended to this directly.
const std::string kTests = Kiv::Testing::sourcePath("Libraries/KivGameplay/Common/Tests/");
const char kNarrative[] = "build://Narrative/Narrative.response";

// Binary mode keeps the bytes as stored. A file that cannot be opened yields an empty string
// instead of an error, so the tests check for emptiness themselves.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Blank lines and lines starting with '#' are dropped. Queries and golden results both pass
// through here, so either file may hold remarks without upsetting the comparison.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#')
            result.push_back(line);
    }
    return result;
}

// Names back from their hashes: every quoted text of the document.
std::map<uint32_t, std::string> namesOf(const std::string& document)
{
    std::map<uint32_t, std::string> names;
    // Quotes are taken strictly in pairs: the search for the next opening one starts after the
    // closing one, so "event": "Hello" yields event and Hello but not the text between them. An
    // escaped quote inside a string would shift the pairing, so the document must not contain one.
    for (size_t at = document.find('"'); at != std::string::npos;) {
        const size_t end = document.find('"', at + 1);
        if (end == std::string::npos)
            break;
        const std::string name = document.substr(at + 1, end - at - 1);
        names[hashFnv1a(name.c_str())] = name;
        at = document.find('"', end + 1);
    }
    return names;
}

// Files are written with addFile() first, then start() mounts the folder and brings the modules
// up, and after that documents can be requested and queries run.
class ResponseScenario : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Teardown reverses start(): the modules go down while the file system they were started
        // on still exists.
        Kiv::Base::shutdownModules();
        Kiv::VFS::destroyFileSystem();
    }

    // The file is stored under its hashed name, in a subfolder named after the first two
    // characters: a hashed name of "ab12" would go to build/ab/ab12.
    void addFile(const std::string& url, const std::string& bytes)
    {
        const std::string name = Kiv::Testing::PackWriter::hashedName(url);
        std::filesystem::create_directories(mDir.file("build/" + name.substr(0, 2)));
        // A failed ASSERT returns from this helper only; the calling test carries on with its
        // failure recorded.
        ASSERT_TRUE(mDir.write("build/" + name.substr(0, 2) + "/" + name, bytes));
    }

    // The file system and its mount come before the modules, and both modules are created before
    // startModules() runs. The two assertions at the end confirm that startup made the rule system
    // and gave its database a source; without a source a request would do nothing.
    void start()
    {
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("build", mDir.file("build").c_str(), false));
        Kiv::DataMgr::createDataCoreModule(false);
        createWorldModule(1u << 20, nullptr, 0, 256u << 10, 128u << 10);
        Kiv::Base::startModules();
        ASSERT_NE(ResponseRuleSystem::instance(), nullptr);
        ASSERT_NE(ResponseRuleSystem::instance()->database().documentSource(), nullptr);
    }

    // A hash that matches no quoted text of the document prints as "?", so the results contain
    // names and not raw numbers.
    std::string name(uint32_t hash) const
    {
        const auto found = mNames.find(hash);
        return found == mNames.end() ? "?" : found->second;
    }

    std::string describe(const Response& response) const
    {
        char delay[32];
        // %g drops trailing zeros, so a delay of 2 prints as "2" and none as "0". run() relies on
        // the latter when it cuts the start off fired responses.
        std::snprintf(delay, sizeof delay, "%g", response.lineDelay());
        std::string text;
        switch (response.lineKind()) {
        case kLineScene:
            text = "scene " + std::string(ResponseLineView(response, kLineScene).resource());
            break;
        case kLineSound: {
            const ResponseLineView view(response, kLineSound);
            char volume[32];
            std::snprintf(volume, sizeof volume, "%g", view.soundVolume());
            text = "sound " + std::string(view.resource()) + " volume " + volume;
            break;
        }
        case kLineVo: {
            const ResponseLineView view(response, kLineVo);
            char volume[32];
            std::snprintf(volume, sizeof volume, "%g", view.voVolume());
            text = "vo " + std::string(view.resource()) + " \"" + view.caption() + "\" volume " + volume;
            break;
        }
        default:
            text = "no line";
        }
        text += std::string(" delay ") + delay;
        if (response.mbImportant)
            text += " important";
        // The speaker is added only when it is set: "then Next/Bob" with one, "then Next" without.
        const ResponseFollowup followup = response.followup();
        if (followup.mEvent)
            text += " then " + name(followup.mEvent) + (followup.mWho ? "/" + name(followup.mWho) : "");
        // Only the name of a remembered fact is printed, so its value and lifetime are not
        // compared by the golden file.
        for (const ContextFact& fact : response.mContext)
            text += " remember " + name(fact.mName);
        for (uint32_t interaction : response.mInteractions)
            text += " offer " + name(interaction);
        return text;
    }

    // A query line is an event, a speaker and any number of facts, separated by spaces: "Hello Bob
    // Day:b:true Count:n:3".
    std::string run(const std::string& line)
    {
        std::istringstream in(line);
        std::string event, who;
        in >> event >> who;
        ResponseFactSet query;
        query.mEvent = hashFnv1a(event.c_str());
        // "-" stands for no speaker and becomes 0, not the hash of the dash.
        query.mWho = who == "-" ? 0 : hashFnv1a(who.c_str());
        for (std::string fact; in >> fact;) {
            // For "Day:b:true" the colons are at 3 and 5, so the name is "Day", the kind is the
            // one character at 4 and the value starts at 6. Further colons stay in the value, but
            // a space cannot, because it ends the fact.
            const size_t first = fact.find(':');
            const size_t second = fact.find(':', first + 1);
            const std::string factName = fact.substr(0, first);
            const std::string kind = fact.substr(first + 1, second - first - 1);
            const std::string value = fact.substr(second + 1);
            const uint32_t hash = hashFnv1a(factName.c_str());
            // A number must be parseable, as std::stof throws otherwise. Any kind other than n or
            // b is treated as a string, and its value is stored as a hash.
            if (kind == "n")
                query.setNumber(hash, false, std::stof(value));
            else if (kind == "b")
                query.setBool(hash, value == "true", false);
            else
                query.setString(hash, hashFnv1a(value.c_str()), false);
        }
        // Selecting changes the database, for example by moving on through a list or using up a
        // once-rule, so the results depend on the order of the query lines.
        const ResponseSelection selection = ResponseRuleSystem::instance()->database().select(query);
        std::string result = line + " => ";
        result += selection.mbHasChosen ? describe(selection.mChosen) : "nothing";
        // A fired response has no line and no delay, so its description starts with the 15
        // characters "no line delay 0". They are cut off and the rest follows, as in " | fired:
        // then Next".
        for (const Response& fired : selection.mFired)
            result += " | fired:" + (describe(fired).substr(std::string("no line delay 0").size()));
        return result;
    }

    Kiv::Testing::TempDir mDir;
    std::map<uint32_t, std::string> mNames;
};

TEST_F(ResponseScenario, QueriesMatchTheGoldenFile)
{
    const std::string document = readFile(kTests + "ResponseScenario.response");
    ASSERT_FALSE(document.empty()) << "missing: " << kTests << "ResponseScenario.response";
    // The names must be known before the first run(), or describe() would print "?" for them.
    mNames = namesOf(document);
    addFile(kNarrative, document);
    start();
    ResponseDatabase& database = ResponseRuleSystem::instance()->database();
    database.requestDocument(kNarrative, 1);
    // The list count is read right after the request, so the document has to be loaded by the time
    // requestDocument() returns.
    ASSERT_EQ(database.lineListCount(), 7u);

    std::vector<std::string> actual;
    for (const std::string& line : lines(readFile(kTests + "ResponseScenario.queries")))
        actual.push_back(run(line));
    // Without this check, missing query and golden files would both give empty lists and compare
    // as equal.
    ASSERT_FALSE(actual.empty());
    const std::vector<std::string> expected = lines(readFile(kTests + "ResponseScenario.golden"));
    // On a mismatch the whole actual output is printed in the layout of the golden file, so the
    // two can be compared line by line.
    if (expected != actual) {
        std::string all;
        for (const std::string& line : actual)
            all += line + "\n";
        ADD_FAILURE() << "the results differ from ResponseScenario.golden; they are:\n" << all;
    }
}

TEST_F(ResponseScenario, TheStoreTakesOnlyResponseDocumentsWithContent)
{
    // The accepted document has one rule and Other.json has two, so taking the wrong file would
    // change the count from 1 to 2. The rules name no response, which is why they are counted
    // through rulesWithoutResponse().
    addFile(kNarrative, R"({"rules": {"r": {"event": "E"}}})");
    addFile("build://Narrative/Empty.response", "");
    addFile("build://Narrative/Other.json", R"({"rules": {"a": {"event": "A"}, "b": {"event": "B"}}})");
    addFile("build://Narrative/Broken.Response", R"({"rules": )");
    start();
    ResponseDatabase& database = ResponseRuleSystem::instance()->database();
    database.requestDocument(kNarrative, 1);
    ASSERT_EQ(database.rulesWithoutResponse().size(), 1u);
    // The last address was never added as a file. Like the three files that are refused, it must
    // leave the loaded rule in place.
    for (const char* url : {"build://Narrative/Empty.response", "build://Narrative/Other.json",
                            "build://Narrative/Broken.Response", "build://Narrative/Missing.response"}) {
        SCOPED_TRACE(url);
        database.requestDocument(url, 2);
        EXPECT_EQ(database.rulesWithoutResponse().size(), 1u);
    }
}

} // namespace
