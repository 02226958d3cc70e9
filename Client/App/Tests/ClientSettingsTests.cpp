#include "Client/App/Settings/ClientSettings.h"
#include "KivBase/Device/DeviceInfo.h"
#include "Testing/ProgramArguments.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using Kiv::Solvane::ClientSettings;

namespace {

class ClientSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClientSettings::clearUserSettings();
        setArguments({});
    }
    void TearDown() override
    {
        ClientSettings::releaseKioskText();
        ClientSettings::releaseStartupSettings();
        ClientSettings::clearUserSettings();
        if (!mIniPath.empty())
            std::remove(mIniPath.c_str());
    }
    void setArguments(std::vector<std::string> words) { mArguments.set(std::move(words)); }
    // A start-up settings file named by "--config".
    void useStartupFile(const std::string& text)
    {
        mIniPath = "/tmp/client-settings-" + std::to_string(getpid()) + ".ini";
        std::ofstream(mIniPath) << text;
        setArguments({"--config", mIniPath});
    }

    std::string mIniPath;
    Kiv::Testing::ProgramArguments mArguments;
};

TEST_F(ClientSettingsTest, KioskComesFromTheDebugSectionOrTheHostFlag)
{
    struct Case {
        const char* mFile; // null: no file
        bool mbFlag;
        bool mbKiosk;
    };
    const Case cases[] = {
        {nullptr, false, false},
        {nullptr, true, true},
        {"[Debug]\nkiosk=1\n", false, true},
        {"[Debug]\nkiosk=0\n", false, false},
        {"[Other]\nkiosk=1\n", false, false},
    };
    for (const Case& entry : cases) {
        if (entry.mFile)
            useStartupFile(entry.mFile);
        std::vector<std::string> words;
        if (entry.mFile)
            words = {"--config", mIniPath};
        if (entry.mbFlag)
            words.push_back("--kiosk");
        setArguments(words);
        EXPECT_TRUE(ClientSettings::loadStartupSettings());
        EXPECT_EQ(ClientSettings::isKioskMode(), entry.mbKiosk) << (entry.mFile ? entry.mFile : "no file");
        EXPECT_EQ(ClientSettings::kioskText().empty(), !entry.mbKiosk);
        ClientSettings::releaseStartupSettings();
    }
    // A named file that does not read leaves the defaults.
    setArguments({"--config", "/nonexistent/Startup.ini"});
    EXPECT_FALSE(ClientSettings::loadStartupSettings());
    EXPECT_FALSE(ClientSettings::isKioskMode());
}

TEST_F(ClientSettingsTest, AMissingNamedFileGivesWayToTheOneBesideTheExecutable)
{
    Kiv::Testing::TempDir dir;
    ASSERT_TRUE(dir.write("Startup.ini", "[Debug]\nkiosk=1\n"));
    mArguments.set({"--config", dir.file("missing.ini")}, dir.file("solvane"));
    EXPECT_TRUE(ClientSettings::loadStartupSettings());
    EXPECT_EQ(ClientSettings::startupPath(), dir.file("Startup.ini"));
    EXPECT_TRUE(ClientSettings::isKioskMode());
}

TEST_F(ClientSettingsTest, UserValuesAndTheirDefaults)
{
    struct Case {
        const char* mKey;
        const char* mValue; // null: not stored
        int32_t mFps;
        int32_t mLanguage;
    };
    // "graphics_target_fps" 0..1000 (else 0); "player_language" 0..15 (else
    // -1), or a language name.
    const Case cases[] = {
        {"graphics_target_fps", nullptr, 0, -1}, {"graphics_target_fps", "30", 30, -1},
        {"graphics_target_fps", "1001", 0, -1},  {"graphics_target_fps", "-1", 0, -1},
        {"graphics_target_fps", "fast", 0, -1},  {"player_language", "", 0, -1},
        {"player_language", "3", 0, 3},          {"player_language", "16", 0, -1},
        {"player_language", "pt-BR", 0, 10},     {"player_language", "vi", 0, 13},
        {"player_language", "klingon", 0, 1},
    };
    for (const Case& entry : cases) {
        ClientSettings::clearUserSettings();
        if (entry.mValue)
            ClientSettings::setUserText(entry.mKey, entry.mValue);
        EXPECT_EQ(ClientSettings::graphicsTargetFps(), entry.mFps) << entry.mKey << "=" << (entry.mValue ? entry.mValue : "");
        EXPECT_EQ(ClientSettings::playerLanguage(), entry.mLanguage) << entry.mKey;
    }
    ClientSettings::clearUserSettings();
    EXPECT_TRUE(ClientSettings::showHudGlyphs());
    ClientSettings::setUserText("show_hud_glyphs", "0");
    EXPECT_FALSE(ClientSettings::showHudGlyphs());
    EXPECT_FLOAT_EQ(ClientSettings::musicVolume(), 0.75f);
    ClientSettings::setSoundVolume(0.25f);
    EXPECT_FLOAT_EQ(ClientSettings::soundVolume(), 0.25f);
    ClientSettings::setPinIp("10.0.0.1", 1234);
    EXPECT_EQ(ClientSettings::userText("pin_ip"), "10.0.0.1");
    EXPECT_EQ(ClientSettings::userInt("pin_ip_ts", 0), 1234);
}

TEST_F(ClientSettingsTest, TheFirstRunIsKeptTheLastRunFollows)
{
    ClientSettings::markFirstRun(1000);
    ClientSettings::markFirstRun(2000);
    EXPECT_EQ(ClientSettings::userInt("first_run_time", 0), 1000);
    ClientSettings::markLastRun(3000);
    ClientSettings::markLastRun(4000);
    EXPECT_EQ(ClientSettings::userInt("last_run_time", 0), 4000);
}

TEST_F(ClientSettingsTest, StartupLanguageAndIdioms)
{
    useStartupFile("[Settings]\nlanguage=fr\n");
    ClientSettings::loadStartupSettings();
    EXPECT_EQ(ClientSettings::startupLanguage("de"), "fr");
    setArguments({"--config", mIniPath, "--language", "vi"});
    EXPECT_EQ(ClientSettings::startupLanguage("de"), "en");
    ClientSettings::releaseStartupSettings();
    setArguments({});
    ClientSettings::loadStartupSettings();
    EXPECT_EQ(ClientSettings::startupLanguage("id-ID"), "en");
    EXPECT_EQ(ClientSettings::startupLanguage("ja"), "ja");

    const int32_t idioms[][2] = {{2, 1}, {3, 2}, {4, 0}, {5, 3}, {0, 0}, {1, 0}, {6, 0}, {-1, 0}};
    for (const auto& idiom : idioms)
        EXPECT_EQ(ClientSettings::idiomIndex(idiom[0]), idiom[1]) << idiom[0];
}

} // namespace
