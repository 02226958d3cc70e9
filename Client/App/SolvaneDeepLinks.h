#pragma once
// The game's deep links: the factory that turns a parsed link into one of
// the game's two requests, going to a screen ("goto" with "screen") or
// joining a match ("dropin/", "inviteAccept/" and "activityJoin/" with
// "matchPIN" and "timestamp"), and those two records. Frame thread only.
#include "KivComposite/Flow/DeepLink.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

class DeepLinkGotoScreen : public Kiv::Composite::DeepLink {
public:
    static const uint32_t KIND; // "SOLVANE::DeepLinkGotoScreen"

    DeepLinkGotoScreen() : DeepLink(KIND) {}
    bool isType(uint32_t kind) const override { return kind == KIND; }
    Kiv::Composite::DeepLink* clone() const override;

    std::string mScreen;
    Kiv::Composite::DeepLinkQuery mParameters;
};

class DeepLinkJoinMatch : public Kiv::Composite::DeepLink {
public:
    static const uint32_t KIND; // "SOLVANE::DeepLinkJoinMatch"

    DeepLinkJoinMatch() : DeepLink(KIND) {}
    bool isType(uint32_t kind) const override { return kind == KIND; }
    Kiv::Composite::DeepLink* clone() const override;

    // Decimal after leading blanks and an optional sign, up to the first
    // non-digit; saturated to the 32-bit range; 0 without a number.
    static int64_t timestampFromText(const char* text);

    std::string mMatchPin;
    // "timestamp" as timestampFromText reads it.
    int64_t mTimestamp = 0;
};

class SolvaneDeepLinkFactory : public Kiv::Composite::DeepLinkFactory {
public:
    // The shared factory, made on first use and kept for the process.
    static SolvaneDeepLinkFactory& instance();

    // Null for an unknown path (byte comparison) or a missing key.
    Kiv::Composite::DeepLink* create(const std::string& path, const Kiv::Composite::DeepLinkQuery& query) override;
};

} // namespace Kiv::Solvane
