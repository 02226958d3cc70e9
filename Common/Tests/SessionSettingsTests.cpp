/*
 * Checks the session settings record: its single shared instance, its default limits, and the
 * cipher key and hello signature it derives from the session text. The tests on the fixture may
 * create that shared instance, and the fixture destroys it after each of them, so no texts carry
 * over. The derived values are compared with the free derivation functions, with changed inputs
 * and with captured log output. A separate table test ties the music intensity names to their
 * indices.
 */
#include "Common/Helpers/GameModule.h"
#include "Common/Models/SessionSettings.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/RoleWorld.h"

#include "KivGameplay/Common/Networking/SessionKeys.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace Kiv::Solvane;

namespace {

std::string text(const Kiv::Gameplay::SecretBytes& bytes) { return std::string(bytes.text()); }

// An empty string passes, so the callers check the length as well.
bool isUpperHex(const std::string& value)
{
    for (char c : value)
        if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'F'))
            return false;
    return true;
}

class SessionSettingsTest : public ::testing::Test {
protected:
    // Also runs after a test that destroyed the instance itself or never created one, so destroy()
    // has to accept having nothing to destroy.
    void TearDown() override { SessionSettings::destroy(); }
};

} // namespace

TEST_F(SessionSettingsTest, ANewRecordHoldsEmptyTextsAndTheDefaultLimits)
{
    EXPECT_EQ(SessionSettings::get(), nullptr);
    SessionSettings* settings = SessionSettings::create();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(SessionSettings::get(), settings);
    // A second create() hands back the existing record instead of replacing it.
    EXPECT_EQ(SessionSettings::create(), settings);
    EXPECT_TRUE(settings->sessionText().empty());
    EXPECT_TRUE(settings->secondText().empty());
    EXPECT_TRUE(settings->thirdText().empty());
    EXPECT_EQ(settings->mEmptyGameShutdownSeconds, 3600u);
    EXPECT_EQ(settings->mIdleLimitASeconds, 3600u);
    EXPECT_EQ(settings->mIdleLimitBSeconds, 3600u);
    EXPECT_EQ(settings->mHostDisconnectGraceSeconds, 60u);
    EXPECT_EQ(settings->mLongLimitSeconds, 80000u);
    SessionSettings::destroy();
    EXPECT_EQ(SessionSettings::get(), nullptr);
}

TEST_F(SessionSettingsTest, TheKeyFollowsTheSessionTextAndDiffersFromTheSignature)
{
    SessionSettings* settings = SessionSettings::create();
    settings->setSessionText("match-7f3a");
    settings->setSecondText("room-2");
    EXPECT_EQ(settings->secondText(), "room-2");
    const std::string key = text(settings->cipherKey());
    const std::string signature = text(settings->helloSignature());
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(signature.size(), 32u);
    EXPECT_TRUE(isUpperHex(key));
    EXPECT_TRUE(isUpperHex(signature));
    // Both values come from the same secrets and the same text, so the derivations themselves must
    // keep them apart.
    EXPECT_NE(key, signature);

    // The same derivation the connection uses.
    const auto secrets = Kiv::Gameplay::builtInNetworkSecrets();
    EXPECT_EQ(key, text(Kiv::Gameplay::deriveSessionKey(secrets, "match-7f3a")));
    EXPECT_EQ(signature, text(Kiv::Gameplay::deriveHelloSignature(secrets, "match-7f3a")));

    // A plain local object, separate from the shared instance. Equal keys therefore depend on the
    // text and the secrets, not on which record holds them.
    SessionSettings other;
    other.setSessionText("match-7f3a");
    EXPECT_EQ(text(other.cipherKey()), key);
    // One changed character is enough, and the key must follow a text set after an earlier key was
    // read.
    settings->setSessionText("match-7f3b");
    EXPECT_NE(text(settings->cipherKey()), key);
    // The second text is not an input.
    other.setSecondText("elsewhere");
    EXPECT_EQ(text(other.cipherKey()), key);
}

TEST_F(SessionSettingsTest, OtherNetworkConstantsGiveAnotherKey)
{
    SessionSettings settings;
    settings.setSessionText("match-7f3a");
    const std::string builtIn = text(settings.cipherKey());
    Kiv::Gameplay::NetworkSecrets secrets = Kiv::Gameplay::builtInNetworkSecrets();
    const uint8_t other[4] = {1, 2, 3, 4};
    // The session text stays the same, so a different key can come only from the replaced suffix.
    secrets.mKeySuffix = Kiv::Gameplay::SecretBytes(other, sizeof(other));
    settings.setNetworkSecrets(secrets);
    EXPECT_NE(text(settings.cipherKey()), builtIn);
}

TEST_F(SessionSettingsTest, AFullSetUpNeverLogsTheKeyOrTheSignature)
{
    // The capture starts before the record exists, so it covers creation, derivation and the
    // set-up of the worlds below.
    Kiv::Testing::LogCapture capture(Kiv::Testing::LogCapture::kAllLevels);
    SessionSettings* settings = SessionSettings::create();
    settings->setSessionText("session-under-capture");
    const std::string key = text(settings->cipherKey());
    const std::string signature = text(settings->helloSignature());

    // The shared record still holds its text while each world is built and torn down in turn.
    for (GameRole role : {GameRole::kHost, GameRole::kServer, GameRole::kClient}) {
        Kiv::Testing::RoleWorld world(role);
        EXPECT_TRUE(world.ready()) << roleName(role);
    }

    EXPECT_FALSE(capture.contains(key));
    EXPECT_FALSE(capture.contains(signature));
    EXPECT_FALSE(capture.contains("session-under-capture"));
}

TEST(MusicIntensityName, NamesTheSixIntensitiesAndNothingElse)
{
    const char* const expected[] = {"music_intensity_low",      "music_intensity_mid",
                                    "music_intensity_high",     "music_intensity_ultimate",
                                    "music_intensity_death",    "music_intensity_special"};
    for (int32_t index = 0; index < 6; ++index) {
        ASSERT_NE(musicIntensityName(index), nullptr);
        EXPECT_STREQ(musicIntensityName(index), expected[index]);
    }
    // Both neighbours of the range 0 to 5 and the extremes of the type must give null, negative
    // indices included.
    for (int32_t index : {-1, 6, 7, 1000, INT32_MIN, INT32_MAX})
        EXPECT_EQ(musicIntensityName(index), nullptr) << index;
}
