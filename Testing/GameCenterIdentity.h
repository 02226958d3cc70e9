#pragma once
// A Game Center identity for tests of the PlayFab login: an RSA key pair made
// with openssl in a folder of the caller's, and the identity verification
// credentials signed with it as the native sign-in hands them on: four
// fields, each ended by a comma (public key URL, signature, salt, timestamp
// in milliseconds). The signature covers the player id, the bundle
// identifier, the timestamp as a big-endian u64 and the salt's bytes.
#include "Testing/TempDir.h"

#include <cstdint>
#include <string>

namespace Kiv::Testing {

class GameCenterIdentity {
public:
    // Files "<name>.key" and "<name>.pub" in the folder.
    GameCenterIdentity(const TempDir& dir, std::string name) : mDir(dir), mName(std::move(name)) {}

    // Runs openssl; false when a step failed.
    bool make();
    std::string privateKeyFile() const { return mDir.file(mName + ".key"); }
    std::string publicKeyFile() const { return mDir.file(mName + ".pub"); }

    // The signature's bytes (empty when openssl failed).
    std::string sign(const std::string& playerId, const std::string& bundleId, uint64_t timestampMs,
                     const std::string& salt) const;
    // "<key URL>,<signature>,<salt>,<timestamp>," with the signature and the
    // salt in base64.
    std::string credentials(const std::string& keyUrl, const std::string& playerId, const std::string& bundleId,
                            uint64_t timestampMs, const std::string& salt) const;

private:
    const TempDir& mDir;
    std::string mName;
};

} // namespace Kiv::Testing
