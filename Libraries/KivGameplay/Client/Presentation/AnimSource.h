#pragma once
// What the animation components share: a clip list bound as the animation
// source of a mesh's geometry instance, and a bone of the pose as a matrix
// (for attachments and effect placement).
#include "KivRasterizer/Animation/AnimClipList.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CMesh;
class Component;

// The component's parent when that is a CMesh, else the first CMesh among
// the parent's children, switched to the skinned engine with the list as its
// animation source; null (nothing bound) when there is none.
CMesh* bindAnimationSource(Component* component, Kiv::Rasterizer::AnimClipList* list);
// Clears the mesh's animation source when it is the list; null does nothing.
void unbindAnimationSource(CMesh* mesh, const Kiv::Rasterizer::AnimClipList* list);

// Samples the bone of the name hash from the list in model space and writes
// its matrix: the rotation's axis rows scaled by the matching scale
// components (their fourth elements 0), the translation in the fourth row
// and 1.0 in the last element. With a world transform (16 floats, the
// translation in 12 to 14) the bone matrix is then carried by it. False,
// writing nothing, when the list has no skeleton or the skeleton no such
// bone.
bool sampleBoneMatrix(const Kiv::Rasterizer::AnimClipList* list, uint32_t boneHash, const float* world,
                      float* out);

} // namespace Kiv::Gameplay
