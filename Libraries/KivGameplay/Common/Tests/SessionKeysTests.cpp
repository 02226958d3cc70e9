// The session key and hello signature: MD5 as OpenSSL computes it, the
// [Network] settings, and no secret in any log line.
#include "KivGameplay/Common/Networking/Connection.h"
#include "KivGameplay/Common/Networking/FrameCodec.h"
#include "KivGameplay/Common/Networking/NetworkSecretDefaults.h"
#include "KivGameplay/Common/Networking/SessionKeys.h"
#include "LoopbackListener.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cctype>
#include <string>

namespace {

using namespace Kiv::Gameplay;

// Writes two upper-case digits per byte, high half first, so 0xA0 becomes "A0". The letter case
// matters because the results are compared as text with derived keys and with a default constant.
std::string toHex(const uint8_t* bytes, size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Works out the expected value independently of the code under test: constant, text and suffix are
// joined as raw bytes and hashed once. The lengths are passed explicitly, so a zero byte in the
// constant or suffix does not end the input early. The 16-byte digest gives 32 characters.
std::string openSslMd5Hex(const SecretBytes& constant, const std::string& text, const SecretBytes& suffix)
{
    std::string input(reinterpret_cast<const char*>(constant.data()), constant.size());
    input += text;
    input.append(reinterpret_cast<const char*>(suffix.data()), suffix.size());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr);
    return toHex(digest, length);
}

TEST(SessionKeys, DerivationIsUpperCaseMd5OfConstantTextAndSuffix)
{
    const NetworkSecrets secrets = builtInNetworkSecrets();
    ASSERT_EQ(secrets.mKeyConstant.size(), 64u);
    ASSERT_EQ(secrets.mSignatureConstant.size(), 64u);
    ASSERT_EQ(secrets.mKeySuffix.size(), 4u);
    // The texts have 0, 12 and 300 characters, which with the 64-byte constant and 4-byte suffix
    // makes inputs of 68, 80 and 368 bytes.
    for (const std::string& text : {std::string(), std::string("session-7f3a"), std::string(300, 'x')}) {
        const SecretBytes key = deriveSessionKey(secrets, text);
        const SecretBytes signature = deriveHelloSignature(secrets, text);
        EXPECT_EQ(std::string(key.text()), openSslMd5Hex(secrets.mKeyConstant, text, secrets.mKeySuffix));
        EXPECT_EQ(std::string(signature.text()),
                  openSslMd5Hex(secrets.mSignatureConstant, text, secrets.mKeySuffix));
        EXPECT_EQ(key.size(), 32u);
        // Key and signature differ just in the constant they start from, so equal results would
        // mean that one of them used the wrong one.
        EXPECT_NE(std::string(key.text()), std::string(signature.text()));
    }
}

// Reading data() after clear is deliberate: the object is empty, but its old bytes must have been
// overwritten with zeros and not merely forgotten. The copy keeps its 4, so it has storage of its
// own.
TEST(SessionKeys, SecretBytesWipeOnClear)
{
    const uint8_t bytes[4] = {1, 2, 3, 4};
    SecretBytes secret(bytes, 4);
    SecretBytes copy = secret;
    secret.clear();
    EXPECT_TRUE(secret.empty());
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(secret.data()[i], 0);
    EXPECT_EQ(copy.data()[3], 4);
}

class NetworkSettingsTest : public ::testing::Test {
protected:
    // Each call replaces the same Startup.ini, so a returned path stands for the latest text
    // written, not for the one it was returned with.
    std::string write(const std::string& text)
    {
        EXPECT_TRUE(mDir.write("Startup.ini", text));
        return mDir.file("Startup.ini");
    }

    Kiv::Testing::TempDir mDir;
};

TEST_F(NetworkSettingsTest, AbsentSectionOrFileKeepsTheBuiltInValues)
{
    const NetworkSecrets builtIn = builtInNetworkSecrets();
    for (const std::string& path :
         {write("[Debug]\nkiosk = 0\n"), mDir.file("missing.ini"), std::string()}) {
        SCOPED_TRACE(path);
        NetworkSecrets loaded;
        EXPECT_TRUE(loadNetworkSecrets(path.c_str(), loaded));
        // Key and signature together depend on both constants and the suffix, so a difference in
        // any of the three values shows up in these two comparisons.
        EXPECT_EQ(deriveSessionKey(loaded, "s").text(), deriveSessionKey(builtIn, "s").text());
        EXPECT_EQ(deriveHelloSignature(loaded, "s").text(), deriveHelloSignature(builtIn, "s").text());
    }
}

TEST_F(NetworkSettingsTest, ValuesFromTheSettingsReplaceTheDefaults)
{
    // Two digits make one byte: 128 times 'a' is 64 bytes of 0xAA. The suffix mixes upper and
    // lower case on purpose, as both have to be accepted.
    const std::string keyConstant(128, 'a');
    const std::string path = write("[Network]\nkey_constant = " + keyConstant + "\nkey_suffix = 0102A0ff\n");
    NetworkSecrets loaded;
    ASSERT_TRUE(loadNetworkSecrets(path.c_str(), loaded));
    EXPECT_EQ(loaded.mKeyConstant.data()[0], 0xAA);
    EXPECT_EQ(loaded.mKeyConstant.size(), 64u);
    EXPECT_EQ(toHex(loaded.mKeySuffix.data(), 4), "0102A0FF");
    // The absent signature constant keeps its default.
    EXPECT_EQ(toHex(loaded.mSignatureConstant.data(), 64), kDefaultSignatureConstant);
}

TEST_F(NetworkSettingsTest, MalformedValuesAreNamedButNeverShown)
{
    struct Case {
        const char* key;
        std::string value;
    };
    // The cases fail for different reasons: 126 digits are one byte short, 127 and a G have the
    // right length but a bad digit, nine digits are one too many for the suffix, and "12 4567Z"
    // has eight characters that are not all hex. An empty value is an error too, unlike an absent
    // key.
    const Case cases[] = {
        {"key_constant", std::string(126, '7')},
        {"signature_constant", std::string(127, 'B') + "G"},
        {"key_suffix", "123456789"},
        {"key_suffix", "12 4567Z"},
        {"key_constant", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + std::string(" = ") + c.value);
        const std::string path = write(std::string("[Network]\n") + c.key + " = " + c.value + "\n");
        Kiv::Testing::LogCapture log;
        NetworkSecrets loaded;
        EXPECT_FALSE(loadNetworkSecrets(path.c_str(), loaded));
        // One error line per bad value, which names the key so that the setting can be found.
        ASSERT_EQ(log.count(), 1u);
        const Kiv::Testing::LoggedMessage line = log.messages().front();
        EXPECT_EQ(line.level, Kiv::Base::kLogError);
        EXPECT_NE(line.text.find(c.key), std::string::npos);
        // Searching for an empty string succeeds at position 0 in any text, so the check would
        // fail for the empty value without saying anything about the log.
        if (!c.value.empty()) {
            EXPECT_EQ(line.text.find(c.value), std::string::npos);
        }
    }
}

// Connects with the derived key, sends an enciphered frame and closes;
// nothing secret may reach the log on the way.
class SilentDelegate : public ConnectionDelegate {
public:
    bool onConnect(ClientConnection&) override { return true; }
    void onDisconnect(ClientConnection&) override {}
    void onConnectFailure(ClientConnection&) override {}
    void onReceive(ClientConnection&) override {}
    void onWritable(ClientConnection& connection) override
    {
        // Leaves just the read interest, since the delegate itself has nothing to write.
        connection.setInterest(ClientConnection::kInterestRead);
    }
    void onException(ClientConnection& connection) override { connection.close(); }
};

TEST(SessionKeysLog, AFullConnectLogsNoSecret)
{
    Kiv::Testing::LogCapture log;
    Kiv::Testing::TempDir dir;
    const std::string keyHex(128, 'C');
    // The key constant is well formed and the suffix is not, so the load fails and logs an error
    // while a valid secret from the same file is at hand to leak.
    ASSERT_TRUE(dir.write("Startup.ini", "[Network]\nkey_constant = " + keyHex + "\nkey_suffix = zz\n"));
    NetworkSecrets secrets;
    EXPECT_FALSE(loadNetworkSecrets(dir.file("Startup.ini").c_str(), secrets));
    // The built-in values replace whatever the failed load left behind, so the derivations below
    // start from a complete set.
    secrets = builtInNetworkSecrets();

    const SecretBytes key = deriveSessionKey(secrets, "session text");
    const SecretBytes signature = deriveHelloSignature(secrets, "session text");
    FrameCodec codec;
    ASSERT_TRUE(codec.setCipher(true, key.text()));

    Kiv::Testing::LoopbackListener listener;
    SilentDelegate delegate;
    ClientConnection connection;
    connection.setDelegate(&delegate);
    ASSERT_TRUE(connection.connect("127.0.0.1", listener.port(), 10, 0));
    ASSERT_TRUE(listener.accept());
    connection.pump(0.0f, 0.0f);
    uint8_t frame[64];
    uint32_t total = 0;
    // encode reports the full size of the frame in total, and the listener has to receive exactly
    // that many bytes.
    ASSERT_TRUE(codec.encode(signature.data(), signature.size(), frame, total));
    connection.send(frame, total);
    connection.flushNow();
    EXPECT_EQ(listener.readExactly(total).size(), total);
    connection.close();

    ASSERT_GE(log.count(), 1u); // the malformed line
    const std::string secretsText[] = {
        keyHex,
        kDefaultKeyConstant,
        kDefaultSignatureConstant,
        kDefaultKeySuffix,
        std::string(key.text()),
        std::string(signature.text()),
    };
    // The log text is raised to upper case because the derived key and signature and the written
    // constant are upper-case hex; the same value logged in lower case would otherwise slip past
    // the search.
    for (const Kiv::Testing::LoggedMessage& line : log.messages()) {
        std::string upper = line.text;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& secret : secretsText)
            EXPECT_EQ(upper.find(secret), std::string::npos) << line.text;
    }
}

} // namespace
