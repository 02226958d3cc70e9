#pragma once
// The names under which the stores are found.
namespace Kiv::DataMgr {

inline constexpr char kBundleStoreName[] = "bundleData";
inline constexpr char kDefinitionStoreName[] = "defData";
inline constexpr char kResponseStoreName[] = "responseData";
inline constexpr char kAnimStoreName[] = "animData";
inline constexpr char kMeshStoreName[] = "meshData";
inline constexpr char kShaderStoreName[] = "shaderData";
inline constexpr char kTextureStoreName[] = "texData";

} // namespace Kiv::DataMgr
