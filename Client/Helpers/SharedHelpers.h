#pragma once
// Small helpers the client's screens and components share: stick input
// turned by the camera's heading, a screen point projected onto the ground,
// the artifact and power summaries the save-slot screen builds from design
// data, the comma list reader, the local controllers' names, the title id
// and the aim indicators of the local player's abilities. The currency icon
// reference (formatSymbolPair) lives with the text tokens. Frame thread
// only; missing data gives false or an empty result, nothing is logged.
#include "Client/Helpers/CommaList.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Gameplay {
class CActor;
class GameWorldView;
struct CameraState;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// The stick input (x, z) turned by the camera's heading (its yaw, in
// degrees): (x cos h - z sin h, 0, z cos h + x sin h).
Kiv::Math::Vector3 rotateByCameraHeading(const Kiv::Gameplay::CameraState& camera, float x, float z);
// The same turn of the vector's x and z by `angle` radians; y becomes 0.
Kiv::Math::Vector3 rotateXZ(const Kiv::Math::Vector3& vector, float angle);

// Where the ray from the view's camera through the screen point meets the
// ground (y = 0) in front of the camera: true with the point written.
// False, the point as it was, without a live camera (a stale handle is
// cleared), when the camera cannot unproject, when the ray runs parallel
// to the ground or when the ground lies behind the camera.
bool projectScreenPointToGround(Kiv::Math::Vector3& point, Kiv::Gameplay::GameWorldView& view, float screenX,
                                float screenY);

// The design-data list of every artifact (pool 0): a null-terminated array
// of artifact records, each found again in the pool by its name's hash.
inline constexpr uint32_t kArtifactSummaryListSymbol = 0xD91D7C30u;

// The artifact's texts (PermaUpgrade records): its id (its own symbol,
// whose FNV-1a is the artifact's id hash), the buff it grants, the
// localisation keys of its title and description and its icon's name.
namespace ArtifactSummaryLayout {
constexpr uint32_t kSize = 112;
constexpr uint32_t kId = 0; // text
constexpr uint32_t kBuffName = 8; // text
constexpr uint32_t kTitleKey = 16; // text
constexpr uint32_t kDescriptionKey = 24; // text
constexpr uint32_t kIconName = 32; // text
} // namespace ArtifactSummaryLayout

struct ArtifactSummary {
    Kiv::Base::WString mTitle;
    Kiv::Base::WString mDescription;
    std::string mId;
    std::string mBuffName;
    std::string mIconName;
};

// Fills out from the artifact whose id text hashes to idHash (an artifact
// without an id answers only to 0); false, out as it was, when no artifact
// of the list has it.
bool findArtifactSummary(uint32_t idHash, ArtifactSummary& out);

// A power's definition as its summary reads it: the localisation keys of
// its title and description, its name and two further texts, one 8-byte
// value and its null-terminated tag list (each entry starting with the
// tag's id).
namespace PowerSummaryLayout {
constexpr uint32_t kSize = 56;
constexpr uint32_t kTitleKey = 0; // text
constexpr uint32_t kDescriptionKey = 8; // text
constexpr uint32_t kName = 16; // text
constexpr uint32_t kIconName = 24; // text
constexpr uint32_t kBuffName = 32; // text
constexpr uint32_t kValue = 40; // 8 bytes
constexpr uint32_t kTags = 48; // list of tag entries
} // namespace PowerSummaryLayout

struct PowerSummary {
    Kiv::Base::WString mTitle;
    Kiv::Base::WString mDescription;
    std::string mName;
    std::string mIconName;
    std::string mBuffName;
    uint64_t mValue = 0;
    uint32_t mCategory = 0;
};

// The save-slot screen's power widgets by slot category.
using PowerSummaryMap = std::map<uint32_t, PowerSummary>;

// The slot category of a definition without a category tag.
inline constexpr uint32_t kPowerCategoryNone = 4;

// Adds the power's summary under its slot category: tag 62 gives 2, 63
// gives 0, 64 gives 1, 67 gives 3 (the last such tag wins), none of them 4.
// A category already in the map keeps its summary. Nothing for a null
// definition.
void addPowerSummary(const void* powerDefinition, PowerSummaryMap& map);

// "Controller:<index>": the name of a second or later local player.
std::string controllerName(int32_t index);

// A copy of the title id the client set at start-up.
std::string getTitleId();

// Equips the hero's abilities in the slots "primary", "special", "tool" and
// "dash", in this order, with aim indicators: each one whose definition
// names an aim shape (not 0) gets a new CAimIndicator, set up with the hero
// and hidden at once. Every call makes new indicators; a full pool skips
// that ability (reported). Answers whether the dash got one and it was
// hidden; false without a hero or an ability set.
bool setUpAbilityIndicators(Kiv::Gameplay::CActor* hero);

} // namespace Kiv::Solvane
