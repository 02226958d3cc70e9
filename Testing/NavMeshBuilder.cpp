#include "Testing/NavMeshBuilder.h"

#include <algorithm>

namespace Kiv::Testing {

void NavMeshBuilder::addFloorWithWall(float minX, float minZ, float maxX, float maxZ, float wallMinX,
                                      float wallMinZ, float wallMaxX, float wallMaxZ, float y)
{
    const float left = std::clamp(wallMinX, minX, maxX);
    const float right = std::clamp(wallMaxX, minX, maxX);
    const float near = std::clamp(wallMinZ, minZ, maxZ);
    const float far = std::clamp(wallMaxZ, minZ, maxZ);
    // Up to four strips round the wall: left and right of it over the whole
    // depth, then before and behind it between them.
    if (left > minX)
        addFloor(minX, minZ, left, maxZ, y);
    if (right < maxX)
        addFloor(right, minZ, maxX, maxZ, y);
    if (right > left && near > minZ)
        addFloor(left, minZ, right, near, y);
    if (right > left && far < maxZ)
        addFloor(left, far, right, maxZ, y);
}

void NavMeshBuilder::addFloor(float minX, float minZ, float maxX, float maxZ, float y)
{
    mGeometry.addRectangle(minX, minZ, maxX, maxZ, y);
}

bool NavMeshBuilder::buildTile(NavMeshBlobParams* params, std::vector<uint8_t>* tileData) const
{
    return Kiv::Tools::buildNavMeshTile(mGeometry, params, tileData);
}

std::vector<uint8_t> NavMeshBuilder::buildBlob() const { return Kiv::Tools::buildNavMeshBlob(mGeometry); }

} // namespace Kiv::Testing
