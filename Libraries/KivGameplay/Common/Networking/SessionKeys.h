#pragma once
// The secrets of online play and what is derived from them. The session key
// (the cipher's key) and the hello's signature are the upper-case hex text of
// MD5 over a 64-byte constant, the session text and a 4-byte suffix; the key
// uses the key constant, the signature the signature constant.
//
// The constants come from the start-up settings, section [Network]:
// "key_constant" and "signature_constant" (128 hex digits each) and
// "key_suffix" (8 hex digits); an absent key keeps its built-in value. None of
// these values, nor what is derived from them, is ever logged or written out.
#include <cstdint>
#include <string>
#include <string_view>

namespace Kiv::Gameplay {

// At most 64 secret bytes. Has no print or format operator on purpose and
// wipes its bytes when destroyed or overwritten.
class SecretBytes {
public:
    static constexpr uint32_t kCapacity = 64;

    SecretBytes() = default;
    // Keeps the first kCapacity bytes at most.
    SecretBytes(const void* bytes, uint32_t size);
    SecretBytes(const SecretBytes& other);
    SecretBytes& operator=(const SecretBytes& other);
    ~SecretBytes();

    const uint8_t* data() const { return mBytes; }
    uint32_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    // The bytes as text, for the cipher's key and the hello's field.
    std::string_view text() const { return {reinterpret_cast<const char*>(mBytes), mSize}; }
    void clear();

private:
    uint8_t mBytes[kCapacity] = {};
    uint32_t mSize = 0;
};

struct NetworkSecrets {
    static constexpr uint32_t kConstantSize = 64;
    static constexpr uint32_t kSuffixSize = 4;

    SecretBytes mKeyConstant;
    SecretBytes mSignatureConstant;
    SecretBytes mKeySuffix;
};

// The built-in values (the same as the game server's defaults).
NetworkSecrets builtInNetworkSecrets();

// Reads [Network] of the start-up settings file at the path; keys that are
// absent (or a missing file) keep the built-in values. A malformed value (not
// exactly the hex digits it needs) logs one Error line naming the key, never
// the value; the answer is then false and online play must not start.
bool loadNetworkSecrets(const char* startupSettingsPath, NetworkSecrets& out);
// The same, with the first fault in `error` (the key, never the value; empty
// on success).
bool loadNetworkSecrets(const char* startupSettingsPath, NetworkSecrets& out, std::string& error);

// 32 upper-case hex characters: the cipher's key for the session.
SecretBytes deriveSessionKey(const NetworkSecrets& secrets, std::string_view sessionText);
// 32 upper-case hex characters: the hello's signature for the session.
SecretBytes deriveHelloSignature(const NetworkSecrets& secrets, std::string_view sessionText);

} // namespace Kiv::Gameplay
