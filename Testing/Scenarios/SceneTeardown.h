#pragma once
// What a headless combat scene leaves behind, cleared in one go: the block
// and timeline factories, the level-logic and shot block registries, the
// buff definitions and the test attribute schema. (The damage and heal
// pipelines go with the role.)

namespace Kiv::Testing {

void clearSceneDefinitions();

} // namespace Kiv::Testing
