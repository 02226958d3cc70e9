#pragma once
// The picture element's helpers: the rule that turns a source text such as
// "icons:heart" into an atlas path and a sub-image name, the reader of an
// image asset from a style. The element class itself is declared with the
// other layout elements.
#include "KivUIML/Elements/LayoutElements.h"

#include <cstddef>
#include <cstdint>

namespace Kiv::Composite {
class Node;
}

namespace Kiv::UI {

class ImageAsset;
class StyleElement;
class Theme;

// The size of an atlas path and of a sub-image name field, terminator
// included.
constexpr size_t kImageSourceFieldSize = 64;

// "[scheme://]atlas:name". The name ends at the first white space. With a
// scheme the path is "scheme://atlas", with ".atlas" appended unless the
// atlas part holds a '.'; without one the current theme's alias of the
// atlas part is used as it stands, else "build://atlas" (".atlas" as
// before). The path is cut to 63 characters. False, with the name cleared,
// when the text has no atlas part or no name, or when the scheme, the atlas
// part or the name is longer than 63 characters. Both fields hold
// kImageSourceFieldSize bytes.
bool resolveImageSource(const char* text, char* atlasPath, char* imageName);

// Reads prefix + "RenderMode" and prefix + "Source" of the style into the
// asset: the source resolved as above, a path without a scheme replaced by
// the style's theme's resource of that name. A missing or unresolvable
// source leaves the asset as it was. Values are the state's own, else the
// style's.
void readImageAssetStyle(const Theme* theme, const StyleElement& style, const char* state, ImageAsset& asset,
                         const char* prefix);

// A markup alpha as the node's alpha byte: value x 255 clamped to 0..255
// and truncated; not a number gives 0.
uint8_t alphaByte(float value);
// Sets the node's alpha byte to alphaByte(value) and marks its world
// transform dirty; nothing when the byte is the node's already.
void applyAlpha(Kiv::Composite::Node& node, float value);

} // namespace Kiv::UI
