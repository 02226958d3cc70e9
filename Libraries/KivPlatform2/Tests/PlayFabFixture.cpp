#include "Libraries/KivPlatform2/Tests/PlayFabFixture.h"

#include <rapidjson/document.h>

namespace Kiv::PlatformTesting {

using namespace Kiv::Platform;

void PlayFabRecorder::onLoginSucceeded(const PlayFabLoginResult& result)
{
    mPlayFabId = result.mPlayFabId;
    mTicket = result.mSessionTicket;
    mEntityToken = result.mEntityToken;
    mLastLogin = result.mLastLoginTime;
    std::string line = "login '" + result.mPlayFabId + "' " + (result.mSessionTicket.empty() ? "no ticket" : "ticket") +
                       (result.mbNewlyCreated ? " new" : " known") + " entity '" + result.mEntityId + "' '" +
                       result.mEntityType + "' " + (result.mEntityToken.empty() ? "no token" : "token") +
                       " expires " + std::to_string(result.mTokenExpiration) + " last " +
                       std::to_string(result.mLastLoginTime);
    line += result.mpProfile ? " profile '" + result.mpProfile->mDisplayName.str() + "'" : " no profile";
    if (result.mpTitleData) {
        line += " title";
        for (const auto& entry : result.mpTitleData->mValues)
            line += " " + entry.first + "=" + entry.second;
    } else {
        line += " no title data";
    }
    mLines.push_back(line);
}

void PlayFabRecorder::onLoginFailed(const PlatformError& error)
{
    mError = error;
    mLines.push_back("login failed " + describe(error));
}

void PlayFabRecorder::onQosServers(const PlayFabQosServers& servers)
{
    std::string line = "qos";
    for (const auto& entry : servers)
        line += " " + entry.first + "=" + entry.second;
    mLines.push_back(line);
}

void PlayFabRecorder::onQosServersFailed(const PlatformError& error)
{
    mError = error;
    mLines.push_back("qos failed " + describe(error));
}

std::string PlayFabRecorder::describe(const PlatformError& error)
{
    return "'" + error.mMessage + "' '" + error.mCode + "' " + std::to_string(error.mErrorCode);
}

void PlayFabPlatform::addRoutes()
{
    ASSERT_TRUE(mIdentity.make());
    Kiv::Backend::GameApiAuth::Settings auth;
    auth.mClock = [this] { return mServerNow.load(); };
    mpAuth = std::make_unique<Kiv::Backend::GameApiAuth>(mBackend, auth);
    Kiv::Backend::PlayFabSide::Settings settings;
    settings.mBundleId = kBundle;
    settings.mPublicKeyFile = mIdentity.publicKeyFile();
    settings.mTitleDataJson = R"({"motd": "hello", "mode": "1"})";
    settings.mQosRegions = {{"EastUs", "127.0.0.2"}, {"WestEurope", "127.0.0.3"}};
    settings.mClock = [this] { return mServerNow.load(); };
    mpPlayFab = std::make_unique<Kiv::Backend::PlayFabSide>(mBackend, settings, mpAuth.get());
    std::string reason;
    ASSERT_TRUE(mpPlayFab->isReady(reason)) << reason;
}

void PlayFabPlatform::SetUp()
{
    HttpPlatform::SetUp();
    if (HasFatalFailure())
        return;
    mCa.emplace("KIV_CA_FILE", Kiv::Testing::TestCertificates(mDir).caFile().c_str());
    ASSERT_TRUE(PlayFab::setApiUrlPattern(mBackend.httpsUrl("/%s/").c_str()));
    ASSERT_TRUE(PlayFab::registerModule(kTitle, ""));
    EXPECT_FALSE(PlayFab::registerModule(kTitle, ""));
    PlayFab::addListener(&mRecorder);
}

void PlayFabPlatform::TearDown()
{
    HttpPlatform::TearDown();
    PlayFab::setApiUrlPattern(nullptr);
    mCa.reset();
}

std::string PlayFabPlatform::credentials(const std::string& playerId) const
{
    return mIdentity.credentials(mpPlayFab->keyUrl(), playerId, kBundle, nowMs(), "salt-0123456789abcdef-0123456789");
}

void PlayFabPlatform::waitFor(const std::vector<std::string>& lines, size_t count)
{
    ASSERT_TRUE(tickUntil([&] { return lines.size() >= count; }, 20000)) << lines.size() << " of " << count;
    tickUntil([] { return false; }, 30);
}

std::string goldenLine(const std::string& line, uint16_t port)
{
    rapidjson::Document document;
    document.Parse(line.c_str());
    if (document.HasParseError() || !document.IsObject())
        return "unreadable " + line;
    std::string out = std::string(document["method"].GetString()) + " " + document["path"].GetString() + " " +
                      std::to_string(document["status"].GetInt());
    for (const auto& header : document["headers"].GetObject()) {
        const std::string name = header.name.GetString();
        if (name.rfind("X-", 0) == 0 && name != "X-DeviceOS")
            out += " " + name + ":" + header.value.GetString();
        else if (name == "Authorization" || name == "Content-Type")
            out += " " + name + ":" + header.value.GetString();
    }
    std::string body = document["body"].GetString();
    const std::string portText = ":" + std::to_string(port);
    for (size_t at = body.find(portText); at != std::string::npos; at = body.find(portText, at))
        body.replace(at, portText.size(), ":PORT");
    return out + " " + body;
}

} // namespace Kiv::PlatformTesting
