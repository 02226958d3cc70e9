#pragma once
// Mesh records for tests, fuzz seeds and benchmarks: the content tool's
// writer (Tools/kivdata/MeshRecordWriter.h), where each part of a written
// record starts, RSC0 resources of them and a fixture mesh.
#include "Testing/ResourceWriter.h"
#include "Tools/kivdata/MeshRecordWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

using Kiv::Tools::MeshRecordAttribute;
using Kiv::Tools::MeshRecordSource;
using Kiv::Tools::MeshRecordStream;
using Kiv::Tools::MeshRecordSubMesh;

// Where each part starts in a written record.
struct MeshRecordLayout {
    uint32_t mNames = 0;
    uint32_t mSubMeshes = 0;
    uint32_t mFormat = 0;
    uint32_t mStreamRecords = 0;
    uint32_t mAttributes = 0;
    uint32_t mStreamData = 0;
    uint32_t mIndexData = 0;
};

std::string meshRecord(const MeshRecordSource& source, MeshRecordLayout* layout = nullptr);
std::string meshResource(const MeshRecordSource& source, const RecordOptions& options = {});

// A fixture mesh: vertexCount positions (three floats, stride 12) in one
// stream, one triangle per vertex over a ring of the vertices, material
// "Materials/Fixture", one sub-mesh over every index. 16-bit indices up to
// 65,536 vertices, 32-bit beyond.
MeshRecordSource fixtureMesh(uint32_t vertexCount);

} // namespace Kiv::Testing
