#pragma once
// When the HUD's context buttons may show and act: the marker buffs game
// content puts on the local players' heroes, each button's gate for an
// actor, the shop rule, the hero index of the portal tooltip and the nearest
// flex-hex choice. Frame thread only.
#include "KivBase/Containers/Array.h"
#include "KivBase/Text/WString.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane::HudButtonRules {

enum Marker : uint32_t {
    kInteraction = 0,
    kFlexHex,
    kShop,
    kLifetimeStats,
    kArtifact,
    kFortune,
    kVonnels,
    kCombat,
    kSwapPlayer,
    kArenaDocks,
    kArenaCity,
    kArenaSewers,
    kPickup,
    kMarkerCount
};

// A marker buff's name and the element it shows (-1: none of its own).
struct MarkerBuff {
    const char* mpName;
    int32_t mElement;
};
extern const MarkerBuff kMarkers[kMarkerCount];

// The FNV-1a key of the marker's buff name.
uint32_t markerKey(Marker marker);
// The actor's buff set holds the marker; false without an actor.
bool carries(const Kiv::Gameplay::CActor* actor, Marker marker);
// Local player slot 0's actor carries it.
bool playerZeroCarries(Marker marker);
// Some local player (slots 0 to count - 1, empty ones skipped) carries it.
bool anyLocalCarries(Marker marker);
// The button's gate for an actor: the artifact marker asks for a local
// player's actor while any local player carries it; the shop marker fails
// for a local player's actor that also carries the artifact marker; the
// fortune marker fails when the actor's light coins are not unlocked. Then
// the actor must carry the marker.
bool gate(Marker marker, const Kiv::Gameplay::CActor* actor);
// Some local player carries the shop marker, and not every local player
// (up to the first empty slot, which gives false) carries both the shop and
// the artifact marker.
bool shopRule();
// Player 0 carries the fortune marker and has light coins unlocked.
bool fortuneAvailable();
// Any local player carries the Vonnels or the combat marker.
bool combatAvailable();

// The portal tooltip's hero index of a hero identity: 0 to 5, else 6 (any).
uint32_t heroIndexOf(uint32_t heroKey);
constexpr uint32_t kAnyHero = 6;

// What the portal tooltip shows for the room the players came into by a
// portal: the portal's modifier record (definition pool 0, under the run's
// portal key) gives the title, its tokens filled for player 0, the body and
// one icon name per reward that counts for player 0's hero. A reward counts
// when its hero index is 6 or player 0's; one without its flag counts only
// when player 0's attribute 266 equals its statistic 18. A reward whose
// currency has no icon is left out. Without the record: empty texts and no
// rewards.
struct PortalTooltip {
    Kiv::Base::WString mTitle;
    Kiv::Base::WString mBody;
    Kiv::Base::Array<Kiv::Base::WString> mRewards;
};
PortalTooltip portalTooltip();
constexpr uint32_t kRunRecordAttribute = 266;
constexpr uint32_t kRunRecordStatistic = 18;

// The owner of the flex-hex choice nearest to the position in the ground
// plane (squared x-z distance; a later candidate replaces only when strictly
// nearer); null without one.
Kiv::Gameplay::CActor* nearestFlexHexChoice(float x, float z);

} // namespace Kiv::Solvane::HudButtonRules
