// Signing in through Game Center: the helper's sign-in sequence on the main
// queue against the GameKit stand-in (screens, cancel, offline, silent
// requests), the identity token and its signature as the PlayFab side checks
// it with OpenSSL, and the player id the bundle chooses.
#include "GameKitRig.h"
#include "KivBase/Codec/Base64.h"
#include "Platform/Foundation/HostProfile.h"
#include "Testing/LogCapture.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Kiv::Services;
using Kiv::Services::Testing::CallLog;
using Kiv::Services::Testing::GameKitRig;

namespace {

// Splits a token at its commas and keeps empty fields, so the caller's count of five also notices
// a field too many or too few. Empty text gives no fields at all rather than one empty field.
std::vector<std::string> splitFields(const std::string& text)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(text);
    while (std::getline(in, field, ','))
        fields.push_back(field);
    // getline yields nothing after a final comma, so the empty last field is added by hand: "a,"
    // gives "a" from the loop and "" from here.
    if (!text.empty() && text.back() == ',')
        fields.push_back("");
    return fields;
}

std::vector<uint8_t> decode(const std::string& text)
{
    // The buffer is sized from the text length before decoding, then cut to the count the decoder
    // returns, so no padding bytes reach the signed message or the signature.
    std::vector<uint8_t> bytes(Kiv::Base::base64DecodedSize(uint32_t(text.size())));
    bytes.resize(Kiv::Base::base64DecodeInto(bytes.data(), text.c_str(), uint32_t(text.size()), false, false));
    return bytes;
}

// The PlayFab side's check: RSA with SHA-256 over player id, bundle
// identifier, the timestamp as a big-endian u64 and the decoded salt, with
// the public key of the PEM file.
bool verifyToken(const std::string& publicKeyPem, const std::string& playerId, const std::string& token)
{
    // Field order: key URL, signature, salt, decimal timestamp, bundle identifier. The URL takes
    // no part in this check, because the caller names the key file; the test compares the URL
    // itself.
    const std::vector<std::string> fields = splitFields(token);
    if (fields.size() != 5)
        return false;
    // The parts are joined without separators or lengths, so their order and exact bytes must
    // match what was signed. A change to one of them makes verification fail.
    std::vector<uint8_t> message(playerId.begin(), playerId.end());
    message.insert(message.end(), fields[4].begin(), fields[4].end());
    const unsigned long long timestamp = std::strtoull(fields[3].c_str(), nullptr, 10);
    // Highest byte first, and always eight bytes: a timestamp of 258 (0x0102) appends six zero
    // bytes, then 1, then 2.
    for (int shift = 56; shift >= 0; shift -= 8)
        message.push_back(uint8_t(timestamp >> shift));
    const std::vector<uint8_t> salt = decode(fields[2]);
    message.insert(message.end(), salt.begin(), salt.end());
    const std::vector<uint8_t> signature = decode(fields[1]);

    FILE* file = std::fopen(publicKeyPem.c_str(), "rb");
    if (!file)
        return false;
    // Reads the public key form that "openssl pkey -pubout" writes in makeKey(). The returned key
    // belongs to this function and is freed below.
    EVP_PKEY* key = PEM_read_PUBKEY(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (!key)
        return false;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Both calls are compared with 1 because OpenSSL can return a negative value for an error,
    // which would count as true if used directly as a bool.
    const bool ok = EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key) == 1
                    && EVP_DigestVerify(context, signature.data(), signature.size(), message.data(), message.size()) == 1;
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return ok;
}

class GameCenterSignIn : public GameKitRig {
protected:
    // A key pair made by the openssl tool: NAME.pem and NAME.pub.pem.
    std::string makeKey(const std::string& name)
    {
        const std::string key = mDir.file(name + ".pem");
        // Needs the openssl tool on the path. The && lets the public key be extracted only once
        // the private key exists, so one exit status covers both steps. Calling again with the
        // same name replaces the pair, as the case table below does in each round.
        const std::string command = "openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out '" + key
                                    + "' 2>/dev/null && openssl pkey -in '" + key + "' -pubout -out '"
                                    + mDir.file(name + ".pub.pem") + "' 2>/dev/null";
        // EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return key;
    }
    // Sets no key, so a test that wants a real token must also set gc_key.
    void signedInPlayer()
    {
        set("gc_state", "signed-in");
        set("gc_player", "P1");
        set("gc_alias", "Ada");
    }
    // The token of the last onAuthenticated in the log.
    static std::string tokenOf(const CallLog& log)
    {
        for (const std::string& line : log) {
            const size_t open = line.find(" '");
            // In "G: onAuthenticated P1 Ada 'abc'" the opening " '" is at 25 and the last quote at
            // 30, so the token starts at 27 and has 30 - 25 - 2 = 3 characters. The test relies on
            // an alias without a space followed by a quote.
            if (line.rfind("G: onAuthenticated ", 0) == 0 && open != std::string::npos)
                return line.substr(open + 2, line.rfind('\'') - open - 2);
        }
        // No matching line gives the same empty string as a sign-in without a token; callers that
        // must tell them apart compare the log itself.
        return std::string();
    }
};

} // namespace

TEST_F(GameCenterSignIn, ASignedInPlayerGetsAFiveFieldTokenThePlayFabSideAccepts)
{
    signedInPlayer();
    set("gc_key", makeKey("device"));
    set("gc_public_key_url", "https://127.0.0.1:9/playfab/gc-key");
    makeKey("other");
    // Capturing starts before the manager does and takes all levels, so the search for secrets
    // below also covers what is logged during start-up.
    Kiv::Testing::LogCapture logged(Kiv::Testing::LogCapture::kAllLevels);
    GameConnectManagerApple& manager = start();
    EXPECT_EQ(tick(), CallLog{}) << "initialize signs nobody in";

    // The arguments are silent, then require-token. This request may show a screen and must fail
    // if no token can be had.
    manager.authenticate(false, true);
    const CallLog log = tick();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("G: onAuthenticated P1 Ada '", 0), 0u) << log[0];
    const std::string token = tokenOf(log);
    const std::vector<std::string> fields = splitFields(token);
    ASSERT_EQ(fields.size(), 5u) << token;
    EXPECT_EQ(fields[0], "https://127.0.0.1:9/playfab/gc-key");
    EXPECT_EQ(decode(fields[2]).size(), 32u) << "a 32-byte salt";
    // verifyToken() takes the bundle identifier from the token itself, so a consistently signed
    // wrong one would pass there; only this comparison catches it.
    EXPECT_EQ(fields[4], Kiv::Platform::HostProfile::current().bundleId());
    EXPECT_TRUE(manager.isAuthenticated());
    EXPECT_TRUE(manager.hasPlatformToken());

    EXPECT_TRUE(verifyToken(mDir.file("device.pub.pem"), "P1", token));
    EXPECT_FALSE(verifyToken(mDir.file("other.pub.pem"), "P1", token)) << "a token from another key";
    EXPECT_FALSE(verifyToken(mDir.file("device.pub.pem"), "P2", token)) << "another player's id";
    std::vector<std::string> tampered = fields;
    // The first base64 character holds the top six bits of the first salt byte, so swapping it
    // always changes the decoded salt while the text stays decodable. The failure therefore comes
    // from the signature and not from a malformed field.
    tampered[2][0] = tampered[2][0] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(verifyToken(mDir.file("device.pub.pem"), "P1",
                             tampered[0] + "," + tampered[1] + "," + tampered[2] + "," + tampered[3] + ","
                                 + tampered[4]))
        << "a tampered salt";

    // No log line holds the signature, the salt or the key file's contents.
    for (const Kiv::Testing::LoggedMessage& message : logged.messages()) {
        EXPECT_EQ(message.text.find(fields[1]), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find(fields[2]), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find("PRIVATE KEY"), std::string::npos) << message.text;
    }

    // Each sign-in signs anew.
    manager.authenticate(true, true);
    const std::string again = tokenOf(tick());
    // Key, player and bundle are the same as before, so the difference has to come from a new salt
    // or timestamp, and with it a new signature.
    EXPECT_NE(again, token);
    EXPECT_TRUE(verifyToken(mDir.file("device.pub.pem"), "P1", again));
}

TEST_F(GameCenterSignIn, SignatureFailuresAndOutcomesOfTheSignInSequence)
{
    struct Case {
        const char* mpName;
        const char* mpState;
        bool mbLoginScreen;
        bool mbSignatureFails;
        bool mbSilent;
        bool mbRequireToken;
        CallLog mLog;
        std::vector<std::string> mScreens;
        // The id is stored as soon as the player is known, even if a required token then fails:
        // the second row expects onAuthenticationFailed and still "P1". It stays empty where no
        // player was obtained.
        const char* mpPlayerAfter; // the manager's stored id
        const char* mpVersion = "17.0";
    };
    const Case cases[] = {
        {"signature failing, token not required: signed in without a token", "signed-in", false, true, false, false,
         {"G: onAuthenticated P1 Ada ''"}, {}, "P1"},
        {"signature failing, token required: a failure that names the player", "signed-in", false, true, false, true,
         {"G: onAuthenticationFailed"}, {}, "P1"},
        {"a silent sign-in that needs the screen fails and shows nothing", "signed-in", true, false, true, true,
         {"G: onAuthenticationFailed"}, {}, ""},
        {"a sign-in that may show the screen presents it and waits", "signed-in", true, false, false, true, {},
         {"sign-in"}, ""},
        {"offline reports nothing before a sign-in", "offline", false, false, false, true, {}, {}, ""},
        {"a player without an account fails", "signed-out", false, false, false, true, {"G: onAuthenticationFailed"},
         {}, ""},
        {"before 13.5 no signature is asked for: required, a failure", "signed-in", false, false, false, true,
         {"G: onAuthenticationFailed"}, {}, "P1", "13.4"},
        {"before 13.5, not required: signed in without a token", "signed-in", false, false, false, false,
         {"G: onAuthenticated P1 Ada ''"}, {}, "P1", "13.4.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        // The login and signature settings are written only by rows that need them, so without
        // this reset one row's failure or screen would carry over to the next.
        resetStandIns();
        set("gc_state", c.mpState);
        set("gc_player", "P1");
        set("gc_alias", "Ada");
        set("gc_key", makeKey("device"));
        if (c.mbLoginScreen)
            set("gc_login", "screen");
        if (c.mbSignatureFails)
            set("gc_signature", "fail");
        Kiv::Platform::DeviceProfile::current().mSystemVersion = c.mpVersion;
        GameConnectManagerApple& manager = start();
        manager.authenticate(c.mbSilent, c.mbRequireToken);
        EXPECT_EQ(tick(), c.mLog);
        EXPECT_EQ(Kiv::Platform::GameKitHost::screens(), c.mScreens);
        EXPECT_EQ(manager.getPlayerId(), c.mpPlayerAfter);
        // Holds for all rows although each has a usable key: the token is missing because of the
        // row's own condition, not for want of a key.
        EXPECT_FALSE(manager.hasPlatformToken());
        servicesStop();
    }
}

// One manager goes through all the steps, so each depends on the state left by the one before, and
// the list of screens grows until it is checked near the end.
TEST_F(GameCenterSignIn, TheSignInScreenAnswersCancelOkAndOffline)
{
    signedInPlayer();
    set("gc_login", "screen");
    set("gc_signature", "fail");
    GameConnectManagerApple& manager = start();
    EXPECT_FALSE(answerLogin("ok")) << "no screen waits yet";

    manager.authenticate(false, false);
    EXPECT_EQ(tick(), CallLog{});
    EXPECT_EQ(Kiv::Platform::GameKitHost::screens(), (std::vector<std::string>{"sign-in"}));
    ASSERT_TRUE(answerLogin("cancel"));
    EXPECT_EQ(tick(), CallLog{"G: onAuthenticationFailed"});
    EXPECT_TRUE(manager.isUserCancelled());
    // A silent request needing the screen shows nothing, so nothing can
    // answer it; a later request that may show it presents the one kept.
    manager.authenticate(true, false);
    // Checked before tick(), which shows that authenticate() itself clears the flag rather than
    // the work it queues.
    EXPECT_FALSE(manager.isUserCancelled()) << "a new request clears the flag before it starts";
    EXPECT_EQ(tick(), CallLog{"G: onAuthenticationFailed"});
    EXPECT_FALSE(answerLogin("ok"));
    // Another silent request fails on the kept screen without asking GameKit.
    manager.authenticate(true, false);
    EXPECT_EQ(tick(), CallLog{"G: onAuthenticationFailed"});

    // Offline on the screen: nothing while not authenticated.
    manager.authenticate(false, false);
    EXPECT_EQ(tick(), CallLog{});
    ASSERT_TRUE(answerLogin("offline"));
    // The offline answer takes the screen down, as the list below shows, but reports neither
    // success nor failure.
    EXPECT_EQ(tick(), CallLog{});
    EXPECT_FALSE(manager.isAuthenticated());

    manager.authenticate(false, false);
    // Needed although its result is dropped: the screen comes up during the tick, and
    // answerLogin() returns false while none is shown.
    tick();
    ASSERT_TRUE(answerLogin("ok"));
    EXPECT_EQ(tick(), CallLog{"G: onAuthenticated P1 Ada ''"});
    EXPECT_FALSE(answerLogin("ok")) << "the screen is gone";
    // Three pairs, for the cancel, offline and ok answers. The two silent requests add no entry.
    EXPECT_EQ(Kiv::Platform::GameKitHost::screens(),
              (std::vector<std::string>{"sign-in", "dismissed", "sign-in", "dismissed", "sign-in", "dismissed"}));

    // Already authenticated: a request reports the identity again.
    manager.authenticate(true, false);
    // The request is silent and gc_login still asks for a screen, yet it succeeds, because a
    // player who is already signed in needs none.
    EXPECT_EQ(tick(), CallLog{"G: onAuthenticated P1 Ada ''"});
}

TEST_F(GameCenterSignIn, TheBundleChoosesTheGameOrTheTeamScopedId)
{
    signedInPlayer();
    set("gc_friends", "F1:Bo,F2:Cy:transient,F3:Di");
    for (bool alternate : {false, true}) {
        SCOPED_TRACE(alternate ? "alternate bundle" : "maker's bundle");
        // Chosen before start(), so that the sign-in, the friends list and the stored id all use
        // the same kind of id.
        Kiv::Platform::GameCenterHelper::setUseGamePlayerId(alternate);
        Kiv::Platform::GKLocalPlayer::local().reset();
        GameConnectManagerApple& again = start();
        again.authenticate(false, false);
        // Two different prefixes meet here: "G: " with a space begins each log line, while "G:"
        // directly before P1 is part of the game-scoped id.
        EXPECT_EQ(tick(), CallLog{alternate ? "G: onAuthenticated G:P1 Ada ''" : "G: onAuthenticated P1 Ada ''"});
        again.loadFriends();
        if (alternate)
            EXPECT_EQ(tick(), CallLog{"G: onFriendsLoaded G:F1/Bo G:F3/Di"});
        else
            EXPECT_EQ(tick(), CallLog{"G: onFriendsLoaded F1/Bo F3/Di"});
        EXPECT_EQ(again.getPlayerId(), alternate ? "G:P1" : "P1");
        servicesStop();
    }
}
