#pragma once
// The operations the world's definition-pool registry uses on a pool, over
// the data layer's Kiv::Gameplay::DefinitionPool (hash-keyed objects loaded
// from DEF0 blobs). Installed with Kiv::Gameplay::setDefinitionPoolOps before
// the world is set up, so that "defData" can load documents into the pools.
namespace Kiv::Gameplay {
struct DefinitionPoolOps;
}

namespace Kiv::DataMgr {

const Kiv::Gameplay::DefinitionPoolOps* definitionPoolOps();

} // namespace Kiv::DataMgr
