#pragma once
// What a mesh component hands the mesh engines: the item head the render
// tasks carry (draw flags and engine), its binding and its world matrix
// (16 floats, row by row, translation in the fourth row).
#include "KivRasterizer/Frame/GeometryEngine.h"

namespace Kiv::Rasterizer {

class MeshBinding;

class MeshSource : public GeometryItem {
public:
    MeshSource() = default;
    MeshSource(const MeshSource&) = delete;
    MeshSource& operator=(const MeshSource&) = delete;
    virtual ~MeshSource() = default;

    virtual MeshBinding* getMeshBinding() = 0;
    virtual const float* getWorldTransform() = 0;

    // The source of an item a task handed to a mesh engine.
    static MeshSource* fromItem(void* item) { return static_cast<MeshSource*>(static_cast<GeometryItem*>(item)); }
};

} // namespace Kiv::Rasterizer
