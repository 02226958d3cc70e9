// Client data the game ships: the achievement manifest, found under its key
// as the manifest type and scored as the game scores it after a save; the
// English messages of the service error codes; the licence notice; the
// shimmering portals' modifier records.
#include "Client/Helpers/LegalLinks.h"
#include "Client/Models/AchievementProgress.h"
#include "Client/Models/ServiceErrorMessages.h"
#include "Client/Views/RunDetails/RunDetailsPlayer.h"
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "Testing/ShippedData.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

// The shipped English texts in the localisation; a test ends them with
// Kiv::Base::Localization::shutdown().
bool loadEnglishTexts()
{
    if (!Kiv::Testing::mountShippedData())
        return false;
    std::string url;
    std::string bytes;
    const bool read = Kiv::Testing::readShippedFile("build://Localization/english.strings", url, bytes);
    Kiv::Testing::unmountShippedData();
    if (!read)
        return false;
    Kiv::Base::Localization::init();
    return Kiv::Base::Localization::loadTable(nullptr, bytes.data(), uint32_t(bytes.size()), true);
}

TEST(ShippedAchievements, TheManifestHoldsTheRunAchievementsAndACompletedRooftopsCompletesTheFirst)
{
    registerStartupTypes();
    Kiv::Testing::PrivateDefinitionPool held(64 * 1024);
    ASSERT_TRUE(Kiv::Testing::loadShippedDocument("build://Definitions/Run/Achievements.def", held.pool));
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = held.pool.find(kAchievementManifestSymbol, &type);
    const DesignRecord manifest = DesignRecord::ofType(data, type, DesignTypes::gAchievementManifest.value);
    ASSERT_TRUE(manifest.isValid());
    std::vector<std::string> names;
    for (uint32_t i = 0; i < manifest.listCount(AchievementManifestLayout::kAchievements); ++i) {
        const DesignRecord achievement(manifest.listAt(AchievementManifestLayout::kAchievements, i),
                                       AchievementLayout::kSize);
        names.push_back(achievement.readText(AchievementLayout::kName));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"FirstRunFinished", "ThreeRunsFinished"}));

    AchievementStates states;
    std::vector<std::string> reported;
    const auto record = [&](const Kiv::Services::GameConnectAchievements& reports) {
        for (const auto& report : reports)
            reported.push_back(std::string(report.mIdentifier.c_str()) + " " + std::to_string(report.mProgress));
    };
    // The lifetime clears (attribute 11) a completed chapter counts under its
    // number: a run is finished with the Rooftops (5).
    constexpr uint32_t kClears = 11;
    constexpr uint32_t kRooftops = 5;
    GameStateRecord state;
    AchievementProgress::update(states, manifest, state, "b", record);
    EXPECT_TRUE(reported.empty()) << "nothing done yet";
    // Other chapters, the tutorial lair and the context 0 finish no run.
    state.mLifetime.mStats.setValue(kClears, 1, 1.0f);
    state.mLifetime.mStats.setValue(kClears, 4, 1.0f);
    state.mLifetime.mStats.setValue(kClears, kTutorialLairContext, 1.0f);
    state.setStat(kClears, 1, 1.0f);
    AchievementProgress::update(states, manifest, state, "b", record);
    EXPECT_TRUE(reported.empty()) << "no run finished";
    state.mLifetime.mStats.setValue(kClears, kRooftops, 1.0f);
    AchievementProgress::update(states, manifest, state, "b", record);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported, (std::vector<std::string>{"b.FirstRunFinished 1.000000", "b.ThreeRunsFinished 0.333333"}));
    state.mLifetime.mStats.setValue(kClears, kRooftops, 3.0f);
    AchievementProgress::update(states, manifest, state, "b", record);
    EXPECT_EQ(reported.back(), "b.ThreeRunsFinished 1.000000");
    EXPECT_TRUE(states[Kiv::Base::hashFnv1a("ThreeRunsFinished")].mbCompleted);
}

// Each portal type's modifier record, under the symbol the run details list
// and the portal finds it by: its level variable is the flag the portal's
// activation sets, its name is the portal's plaque name, both texts have
// English words, and it names an icon.
TEST(ShippedPortalModifiers, EachPortalsRecordNamesItsFlagItsTextsAndAnIcon)
{
    registerStartupTypes();
    Kiv::Testing::PrivateDefinitionPool held(64 * 1024);
    ASSERT_TRUE(Kiv::Testing::loadShippedDocument("build://Definitions/Portals.def", held.pool));
    ASSERT_TRUE(loadEnglishTexts());
    const auto english = [](const char* key) {
        return key ? Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(key)).length() : 0u;
    };
    std::set<std::string> rows;
    for (const RoguePortals::ShimmeringRow& row : RoguePortals::kShimmering) {
        SCOPED_TRACE(row.mpModifierInfo);
        rows.insert(row.mpModifierInfo);
        const Kiv::RTTI::TypeInfo* type = nullptr;
        const void* data = held.pool.find(Kiv::Base::hashFnv1a(row.mpModifierInfo), &type);
        const DesignRecord record = DesignRecord::ofType(data, type, DesignTypes::gModifierInfo.value);
        ASSERT_TRUE(record.isValid());
        const char* variable = record.readText(ModifierInfoLayout::kLevelVariable);
        const char* name = record.readText(ModifierInfoLayout::kName);
        const char* description = record.readText(ModifierInfoLayout::kDescription);
        EXPECT_STREQ(variable ? variable : "", row.mpActivationFlag);
        EXPECT_STREQ(name ? name : "", row.mpPlaqueKey);
        EXPECT_GT(english(name), 0u);
        EXPECT_GT(english(description), 0u) << (description ? description : "no description");
        const char* atlas = record.readText(ModifierInfoLayout::kIconAtlas);
        const char* image = record.readText(ModifierInfoLayout::kIconImage);
        EXPECT_TRUE(atlas && *atlas && image && *image);
    }
    // The run details list the same nineteen records.
    const auto& listed = RunDetailsPlayer::portalModifiers();
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), rows);
    Kiv::Base::Localization::shutdown();
}

// Every code of the message table, and an unknown one without a fallback,
// finds a non-empty English text.
TEST(ShippedClientTexts, EveryServiceErrorCodeHasAnEnglishMessage)
{
    ASSERT_TRUE(loadEnglishTexts());
    const char* codes[] = {
        "unauthorized", "maintenance", "forbidden", "invalid", "method_not_allowed", "command_not_supported",
        "object_exists", "too_many_requests", "client_version_denied", "update_required", "incompatible_version",
        "max_tries_exceeded", "player_account_banned", "authentication_failure", "already_registered",
        "player_binding_exists", "player_not_found", "location_not_available", "unexpected_match_origin",
        "target_player_match_is_full", "match_no_longer_exists", "player_not_in_match", "hero_already_in_match",
        "no such code",
    };
    for (const char* code : codes)
        EXPECT_GT(serviceErrorMessage(code, Kiv::Base::WString()).length(), 0u) << code;
    Kiv::Base::Localization::shutdown();
}

// The notice names every package of the build's set-up that the program
// links or carries, and splits into label pieces as the licence screen
// splits it.
TEST(ShippedClientTexts, TheLicenceNoticeNamesTheLinkedPackagesAndSplits)
{
    std::ifstream setupFile(Kiv::Testing::sourcePath("scripts/setup.sh"));
    std::stringstream setup;
    setup << setupFile.rdbuf();
    ASSERT_TRUE(Kiv::Testing::mountShippedData());
    std::string url;
    std::string notice;
    ASSERT_TRUE(Kiv::Testing::readShippedFile("build://Text/Licences.txt", url, notice));
    Kiv::Testing::unmountShippedData();
    const char* linked[] = {
        "zlib1g-dev",      "libcurl4-openssl-dev", "libssl-dev",      "libtinyxml-dev",    "librecast-dev",
        "libvulkan-dev",   "libpng-dev",           "libwebp-dev",     "libavformat-dev",   "libavcodec-dev",
        "libswscale-dev",  "libswresample-dev",    "libavutil-dev",   "libxml2-dev",       "libsndfile1-dev",
        "libsamplerate0-dev", "libsqlite3-dev",    "rapidjson-dev",   "libstb-dev",        "fonts-dejavu-core",
    };
    for (const char* package : linked) {
        EXPECT_NE(setup.str().find(std::string(" ") + package), std::string::npos) << package << " left setup.sh";
        EXPECT_NE(notice.find(package), std::string::npos) << package;
    }
    Kiv::Base::Array<Kiv::Base::WString> pieces;
    ASSERT_TRUE(splitTextAtSeparators(pieces, notice.c_str(), '\n', 1024));
    EXPECT_GT(pieces.count(), 100u);
    EXPECT_EQ(pieces[0].str().rfind("Open-source software\n", 0), 0u);
}

} // namespace
} // namespace Kiv::Solvane
