// The cipher against the published test vectors, OpenSSL's BF-ECB and the
// digits of pi its tables are made of.
#include "KivGameplay/Common/Networking/BlowfishCipher.h"
#include "KivGameplay/Common/Networking/BlowfishTables.h"
#include "Tools/pidigits/PiHexDigits.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Kiv::Gameplay::BlowfishCipher;

// Reads two digits per byte, so "4EF9" gives 4E, F9. A single digit left at the end is dropped,
// and text[i + 1] is read only once text[i] is known not to be the terminator.
std::vector<uint8_t> fromHex(const char* text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; text[i] && text[i + 1]; i += 2)
        bytes.push_back(uint8_t(std::stoul(std::string(text + i, 2), nullptr, 16)));
    return bytes;
}

// Reverses the bytes of every 4-byte word: turns the big-endian halves of
// the published convention into the little-endian ones used here.
void swapWords(std::vector<uint8_t>& bytes)
{
    // 01 23 45 67 becomes 67 45 23 01. Doing it twice restores the input, so the same function
    // converts in both directions. A tail shorter than four bytes stays as it is.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
}

// The legacy and default providers, loaded once and unloaded at exit:
// unloading the default one earlier would take MD5 away from other tests.
struct OpenSslProviders {
    // The default provider is named as well because loading any provider explicitly stops OpenSSL
    // from loading the default one by itself. One that cannot be loaded leaves a null pointer.
    OpenSslProviders() : mpLegacy(OSSL_PROVIDER_load(nullptr, "legacy")), mpDefault(OSSL_PROVIDER_load(nullptr, "default")) {}
    ~OpenSslProviders()
    {
        if (mpLegacy)
            OSSL_PROVIDER_unload(mpLegacy);
        if (mpDefault)
            OSSL_PROVIDER_unload(mpDefault);
    }
    OSSL_PROVIDER* mpLegacy;
    OSSL_PROVIDER* mpDefault;
};

// OpenSSL's BF-ECB from the legacy provider, without padding.
class OpenSslBlowfish {
public:
    OpenSslBlowfish()
    {
        // A function-local static: the first OpenSslBlowfish loads the providers and later ones
        // share them.
        static const OpenSslProviders providers;
        // Without both providers the cipher stays null and available() answers false, which lets a
        // test skip instead of failing.
        if (providers.mpLegacy && providers.mpDefault)
            mpCipher = EVP_CIPHER_fetch(nullptr, "BF-ECB", "provider=legacy");
        mpContext = EVP_CIPHER_CTX_new();
    }
    ~OpenSslBlowfish()
    {
        // Both free functions accept null, so a half-built object can be destroyed too.
        EVP_CIPHER_CTX_free(mpContext);
        EVP_CIPHER_free(mpCipher);
    }
    // A copy would free the same cipher and context a second time.
    OpenSslBlowfish(const OpenSslBlowfish&) = delete;
    OpenSslBlowfish& operator=(const OpenSslBlowfish&) = delete;
    bool available() const { return mpCipher && mpContext; }

    // Returns an empty vector if any OpenSSL step fails. The input has to be whole 8-byte blocks,
    // because padding is off.
    std::vector<uint8_t> encipher(const std::vector<uint8_t>& key, const std::vector<uint8_t>& plain)
    {
        // EVP_EncryptUpdate may write up to nearly one block more than it is given, so the buffer
        // has room to spare and is cut to the true length afterwards.
        std::vector<uint8_t> out(plain.size() + 16);
        int length = 0;
        int tail = 0;
        // The order matters: the first call picks the cipher without a key, then the key length is
        // set, and only then is the key handed over. Given in the first call, the key would be
        // read at the cipher's default length of 16 bytes whatever its real size. Padding is
        // switched off before any data, or whole blocks would gain an extra one at the end.
        if (EVP_EncryptInit_ex2(mpContext, mpCipher, nullptr, nullptr, nullptr) != 1 ||
            EVP_CIPHER_CTX_set_key_length(mpContext, int(key.size())) != 1 ||
            EVP_EncryptInit_ex2(mpContext, nullptr, key.data(), nullptr, nullptr) != 1 ||
            EVP_CIPHER_CTX_set_padding(mpContext, 0) != 1 ||
            EVP_EncryptUpdate(mpContext, out.data(), &length, plain.data(), int(plain.size())) != 1 ||
            EVP_EncryptFinal_ex(mpContext, out.data() + length, &tail) != 1)
            return {};
        out.resize(size_t(length + tail));
        return out;
    }

private:
    EVP_CIPHER* mpCipher = nullptr;
    EVP_CIPHER_CTX* mpContext = nullptr;
};

TEST(BlowfishCipher, PublishedVectorsWithWordsSwapped)
{
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::vector<uint8_t> key = fromHex(c.key);
        std::vector<uint8_t> plain = fromHex(c.plain);
        std::vector<uint8_t> expected = fromHex(c.cipher);
        // Only the data is swapped, since the difference lies in how the two halves of a block are
        // read; the key bytes go in as published. 0123456789ABCDEF becomes 67452301EFCDAB89.
        swapWords(plain);
        swapWords(expected);
        BlowfishCipher cipher;
        ASSERT_TRUE(cipher.setKey(key.data(), uint32_t(key.size())));
        std::vector<uint8_t> out(8);
        EXPECT_EQ(cipher.encode(plain.data(), 8, out.data()), 8u);
        EXPECT_EQ(out, expected);
        std::vector<uint8_t> back(8);
        ASSERT_TRUE(cipher.decode(out.data(), 8, back.data()));
        EXPECT_EQ(back, plain);
    }
}

TEST(BlowfishCipher, AgreesWithOpenSslOverRandomKeysAndBuffers)
{
    OpenSslBlowfish reference;
    if (!reference.available())
        GTEST_SKIP() << "OpenSSL's legacy provider (BF-ECB) is not installed";
    // The fixed seed gives the same keys and buffers on every run, so a failure can be repeated.
    std::mt19937 random(20261217);
    for (uint32_t keyLength = 1; keyLength <= 56; ++keyLength) {
        SCOPED_TRACE(keyLength);
        std::vector<uint8_t> key(keyLength);
        for (uint8_t& byte : key)
            byte = uint8_t(random());
        // 1 to 40 whole blocks, 8 to 320 bytes, so neither side needs padding.
        std::vector<uint8_t> plain(8 * (1 + random() % 40));
        for (uint8_t& byte : plain)
            byte = uint8_t(random());

        BlowfishCipher cipher;
        ASSERT_TRUE(cipher.setKey(key.data(), keyLength));
        std::vector<uint8_t> ours(plain.size());
        cipher.encode(plain.data(), uint32_t(plain.size()), ours.data());

        // OpenSSL reads the halves as big-endian, so its input is swapped on the way in and its
        // output on the way back before the two are compared.
        std::vector<uint8_t> swapped = plain;
        swapWords(swapped);
        std::vector<uint8_t> theirs = reference.encipher(key, swapped);
        swapWords(theirs);
        // The buffer is never empty, so the empty result of a failed encipher() is caught here as
        // a mismatch.
        ASSERT_EQ(ours, theirs);

        std::vector<uint8_t> back(plain.size());
        ASSERT_TRUE(cipher.decode(ours.data(), uint32_t(ours.size()), back.data()));
        EXPECT_EQ(back, plain);
    }
}

TEST(BlowfishCipher, PadsWithZerosAndRefusesPartialBlocks)
{
    const uint8_t key[] = {'k', 'e', 'y'};
    BlowfishCipher cipher;
    ASSERT_TRUE(cipher.setKey(key, sizeof(key)));
    // Five bytes fill up to one block with three zeros. Decoding gives those zeros back as data,
    // so the true length has to be known from elsewhere.
    const uint8_t plain[5] = {1, 2, 3, 4, 5};
    uint8_t out[8];
    EXPECT_EQ(cipher.encode(plain, 5, out), 8u);
    uint8_t back[8];
    ASSERT_TRUE(cipher.decode(out, 8, back));
    const uint8_t expected[8] = {1, 2, 3, 4, 5, 0, 0, 0};
    EXPECT_EQ(std::memcmp(back, expected, 8), 0);

    // Seven bytes are no whole block; the marker value shows that decode refuses before it writes
    // to the output.
    uint8_t untouched[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(cipher.decode(out, 7, untouched));
    EXPECT_EQ(untouched[0], 9);
    // Sizes round up to a multiple of 8: 16 stays 16 with no extra block, 17 becomes 24 and 0
    // stays 0.
    EXPECT_EQ(BlowfishCipher::encodedSize(16), 16u);
    EXPECT_EQ(BlowfishCipher::encodedSize(17), 24u);
    EXPECT_EQ(BlowfishCipher::encodedSize(0), 0u);
}

TEST(BlowfishCipher, KeyLengthsOutsideOneTo56AreRefusedAndLeaveNoState)
{
    std::vector<uint8_t> key(57, 0x5A);
    BlowfishCipher cipher;
    ASSERT_TRUE(cipher.setKey(key.data(), 56));
    EXPECT_TRUE(cipher.isKeyed());
    // The cipher held a good key until now. A refused key must also drop that one, so that nothing
    // can go on under the old key unnoticed.
    EXPECT_FALSE(cipher.setKey(key.data(), 57));
    EXPECT_FALSE(cipher.isKeyed());
    EXPECT_FALSE(cipher.setKey(key.data(), 0));
    // Never keyed, so it shows what the state of a cleared cipher has to equal.
    BlowfishCipher cleared;
    EXPECT_TRUE(cipher.sameState(cleared));
}

TEST(BlowfishCipher, KeyingTwiceGivesTheSameState)
{
    // The literal's terminator makes the array 33 bytes long, which is why 32 is passed instead of
    // sizeof.
    const uint8_t key[] = "0123456789ABCDEF0123456789ABCDEF";
    BlowfishCipher once;
    BlowfishCipher twice;
    ASSERT_TRUE(once.setKey(key, 32));
    ASSERT_TRUE(twice.setKey(key, 32));
    // Blowfish's key schedule rewrites the P-array and S-boxes in place. The second keying must
    // therefore start from the initial tables again; started from the first one's result it would
    // end in a different state.
    ASSERT_TRUE(twice.setKey(key, 32));
    EXPECT_TRUE(once.sameState(twice));
}

// The initial tables are pi's hex digits: a sample spread over the P-array
// and all four S-boxes is computed again here by digit extraction.
TEST(BlowfishTables, SampleMatchesPiDigits)
{
    for (uint32_t index = 0; index < 18; index += 5)
        EXPECT_EQ(Kiv::Gameplay::kBlowfishInitialP[index], Kiv::Tools::piHexWord(index)) << index;
    for (uint32_t box = 0; box < 4; ++box) {
        for (uint32_t entry : {0u, 97u, 255u}) {
            // Pi's words fill the 18 P entries first and then the boxes, 256 words each: box 2,
            // entry 97 is word 18 + 512 + 97 = 627. The last sample, box 3, entry 255, is word
            // 1041, the final one of 1042.
            const uint32_t index = 18 + box * 256 + entry;
            EXPECT_EQ(Kiv::Gameplay::kBlowfishInitialS[box][entry], Kiv::Tools::piHexWord(index))
                << box << "/" << entry;
        }
    }
    // Compared with a literal, so this check holds even if the table and piHexWord were wrong in
    // the same way.
    EXPECT_EQ(Kiv::Gameplay::kBlowfishInitialP[0], 0x243F6A88u);
}

} // namespace
