#pragma once
// Reading a navigation mesh from its blob (little-endian):
//   0   u32 tile count
//   4   mesh parameters: origin x, y, z, tile width, tile height (floats),
//       maximum tiles, maximum polygons per tile (i32)
//   32  tile count records: tile reference (u32), data size (u32), then the
//       Detour tile data of that size.
#include <cstdint>

class dtNavMesh;

namespace Kiv::Gameplay {

constexpr uint32_t kNavMeshBlobHeaderSize = 32;
constexpr uint32_t kNavMeshTileRecordHeaderSize = 8;

// Builds a Detour mesh from a blob of size bytes: each tile's data is copied
// into a buffer that the mesh then owns. Null, with a Warning and nothing
// kept, when the header or a tile record does not fit in the size, the
// parameters or a tile's data are inconsistent, or Detour refuses them.
// Free the mesh with dtFreeNavMesh.
dtNavMesh* loadNavMeshBlob(const void* blob, uint32_t size);

} // namespace Kiv::Gameplay
