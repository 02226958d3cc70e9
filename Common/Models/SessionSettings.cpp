/*
 * Holds the process's one settings object behind a static pointer that create fills and destroy
 * empties, and derives the key and signature from its current texts.
 */
#include "Common/Models/SessionSettings.h"

#include <memory>

namespace Kiv::Solvane {

namespace {

std::unique_ptr<SessionSettings>& instance()
{
    static std::unique_ptr<SessionSettings> settings;
    return settings;
}

} // namespace

SessionSettings* SessionSettings::create()
{
    // A second create returns the existing object with its texts unchanged.
    if (!instance())
        instance() = std::make_unique<SessionSettings>();
    return instance().get();
}

// Pointers handed out earlier dangle after this.
void SessionSettings::destroy() { instance().reset(); }

SessionSettings* SessionSettings::get() { return instance().get(); }

SessionSettings::SessionSettings() : mSecrets(Kiv::Gameplay::builtInNetworkSecrets()) {}

Kiv::Gameplay::SecretBytes SessionSettings::cipherKey() const
{
    return Kiv::Gameplay::deriveSessionKey(mSecrets, mSessionText);
}

Kiv::Gameplay::SecretBytes SessionSettings::helloSignature() const
{
    return Kiv::Gameplay::deriveHelloSignature(mSecrets, mSessionText);
}

} // namespace Kiv::Solvane
