/*
 * Drives the openssl command line through the shell to make a key pair and to sign with it. The
 * key files carry the state between calls: make() writes them and sign() reads the private one, so
 * make() has to succeed first. A signature passes through two more files in the same folder, the
 * payload and openssl's output, which credentials() then packs as base64 text.
 */
#include "Testing/GameCenterIdentity.h"

#include "KivBase/Codec/Base64.h"

#include <sys/wait.h>

#include <cstdlib>

namespace Kiv::Testing {

namespace {

int run(const std::string& command)
{
    const int status = std::system(command.c_str());
    // A command ended by a signal has no exit code and gives -1, so callers comparing with 0 take
    // it as failed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string base64Of(const std::string& bytes)
{
    Kiv::Base::String text;
    Kiv::Base::base64EncodeString(text, bytes.data(), uint32_t(bytes.size()));
    return text;
}

} // namespace

bool GameCenterIdentity::make()
{
    // Paths are quoted for the shell; a TempDir path holds no quote.
    const std::string quiet = " >/dev/null 2>&1";
    return run("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out '" + privateKeyFile() + "'" +
               quiet) == 0 &&
           run("openssl pkey -in '" + privateKeyFile() + "' -pubout -out '" + publicKeyFile() + "'" + quiet) == 0;
}

std::string GameCenterIdentity::sign(const std::string& playerId, const std::string& bundleId, uint64_t timestampMs,
                                     const std::string& salt) const
{
    std::string payload = playerId + bundleId;
    // High byte first: a timestamp of 0x0102 appends six zero bytes, then 01 and 02.
    for (int shift = 56; shift >= 0; shift -= 8)
        payload += char((timestampMs >> shift) & 0xFF);
    payload += salt;
    const std::string payloadName = mName + ".payload";
    const std::string signatureName = mName + ".sig";
    if (!mDir.write(payloadName, payload))
        return std::string();
    if (run("openssl dgst -sha256 -sign '" + privateKeyFile() + "' -out '" + mDir.file(signatureName) + "' '" +
            mDir.file(payloadName) + "' >/dev/null 2>&1") != 0)
        return std::string();
    return mDir.read(signatureName);
}

std::string GameCenterIdentity::credentials(const std::string& keyUrl, const std::string& playerId,
                                            const std::string& bundleId, uint64_t timestampMs,
                                            const std::string& salt) const
{
    return keyUrl + "," + base64Of(sign(playerId, bundleId, timestampMs, salt)) + "," + base64Of(salt) + "," +
           std::to_string(timestampMs) + ",";
}

} // namespace Kiv::Testing
