#pragma once
// The tags the data manager sets on the tasks of its loading chains, and the
// payload id of a chain's raw file. Plain 32-bit constants: a tag tells a
// task's kind apart in the task graph, no name is kept with it. The decoded
// record and a texture's file travel with the renderer's id
// Kiv::Rasterizer::kResourceBufferId (FNV-1a of "buffer").
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::DataMgr::TaskTag {

constexpr uint32_t ReadResource = Kiv::Base::hashFnv1a("DataMgr.ReadResource");
constexpr uint32_t DecodeResource = Kiv::Base::hashFnv1a("DataMgr.DecodeResource");
constexpr uint32_t ReleaseResource = Kiv::Base::hashFnv1a("DataMgr.ReleaseResource");
constexpr uint32_t ReadTexture = Kiv::Base::hashFnv1a("DataMgr.ReadTexture");
constexpr uint32_t ReleaseTexture = Kiv::Base::hashFnv1a("DataMgr.ReleaseTexture");
constexpr uint32_t WaitTexture = Kiv::Base::hashFnv1a("DataMgr.WaitTexture");

// Payload id of the read task's output {address, size}.
constexpr uint32_t RawFile = Kiv::Base::hashFnv1a("DataMgr.RawFile");

} // namespace Kiv::DataMgr::TaskTag
