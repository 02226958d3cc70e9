/*
 * Turns the markup of a picture into calls on an Image control, by three routes that share their
 * helpers. When a layout item is created, setupLayoutItem evaluates the element's members and
 * applies them to the node. A value pushed later at run time goes through the setter registered
 * under the member's name. A theme style is read into the control's style record by a bound
 * reader. Source texts from all three routes pass through resolveImageSource, so one syntax serves
 * them all.
 */
#include "KivUIML/Elements/ImageElement.h"

#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/AttributeAssignment.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// The layout-flag word every image starts with.
constexpr uint16_t kImageLayoutFlags = 0x1855;

// ---- Source texts ----

// Copies at most 63 characters of [begin, end) into a field; false when the
// piece is longer.
bool copyField(const char* begin, const char* end, char* field)
{
    const size_t length = size_t(end - begin);
    // A piece of 63 characters is the longest accepted, because the last of the 64 bytes is kept
    // for the terminator. A longer one leaves the field untouched.
    if (length >= kImageSourceFieldSize)
        return false;
    std::memcpy(field, begin, length);
    // The piece usually ends in the middle of a longer text, so the copied bytes bring no
    // terminator of their own.
    field[length] = '\0';
    return true;
}

// Compares with six fixed characters, so the answer does not depend on the locale, and a char with
// a negative value is acceptable.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Forms the path into its field, cut to 63 characters.
void formatPath(char* atlasPath, const char* scheme, const char* atlas, bool addSuffix)
{
    // snprintf returns the length the full text would have had, so a cut path is not treated as a
    // failure. With the scheme "build" and an atlas part of 55 characters the full path needs 5 +
    // 3 + 55 + 6 = 69, and the cut at 63 drops the suffix.
    const int written = std::snprintf(atlasPath, kImageSourceFieldSize, "%s://%s%s", scheme, atlas,
                                      addSuffix ? ".atlas" : "");
    // A negative result is an encoding error, after which the field's content cannot be relied on;
    // it becomes an empty path.
    if (written < 0)
        atlasPath[0] = '\0';
}

// ---- Values of members ----

// value x 255 brought into 0..255; not a number gives 0.
float byteProduct(float value)
{
    // Not a number is the one value unequal to itself. It has to be caught here, since clamp would
    // pass it on and alphaByte would then convert it to an integer, which is undefined.
    if (!(value == value))
        return 0.0f;
    return std::clamp(value * 255.0f, 0.0f, 255.0f);
}

// Multiplying and dividing by 255 amounts to a clamp to 0..1: 1.5 gives 255 and then 1.0, -1 gives
// 0. Nothing is truncated as it is for alpha, so 0.5 stays 0.5.
void applySaturation(Image& image, float value) { image.setSaturation(byteProduct(value) / 255.0f); }

void applyScale(C::Node& node, float value)
{
    // The transform is invalidated only for a real change. Both axes are compared, because a node
    // scaled unevenly must still be brought to the uniform value.
    if (node.mScale.x == value && node.mScale.y == value)
        return;
    node.setScale({value, value});
    node.invalidateWorldTransform();
}

// The descriptors of these value types come with the markup's type
// registration.
constexpr char kColorType[] = "Kiv::Base::Color";
constexpr char kResizeModeType[] = "Kiv::UI::ImageStyle::ResizeMode";
constexpr char kBlendModeType[] = "Kiv::Composite::BlendMode";
constexpr char kShaderType[] = "Kiv::Rasterizer::DefaultShader";
const R::ITypeInfo* colorType() { return markupTypeCalled<kColorType>(); }
const R::ITypeInfo* resizeModeType() { return markupTypeCalled<kResizeModeType>(); }
const R::ITypeInfo* blendModeType() { return markupTypeCalled<kBlendModeType>(); }
const R::ITypeInfo* shaderType() { return markupTypeCalled<kShaderType>(); }

// ---- Setters ----

// The pushed value in the member's type; false when it does not convert.
template <class T>
const R::ITypeInfo* valueTypeOf()
{
    // Four value types are found by name in the markup's registration; the others, such as float,
    // bool and String, come from typeOf. A null descriptor makes convertValue answer false.
    if constexpr (std::is_same_v<T, Kiv::Base::Color>)
        return colorType();
    else if constexpr (std::is_same_v<T, ImageResizeModeValue>)
        return resizeModeType();
    else if constexpr (std::is_same_v<T, BlendModeValue>)
        return blendModeType();
    else if constexpr (std::is_same_v<T, Kiv::Composite::DefaultShader>)
        return shaderType();
    else
        return R::typeOf<T>();
}

template <class T>
bool convertValue(const R::ITypeInfo* valueType, const void* value, uint32_t converterKey, T& out)
{
    // The value, its type and the target descriptor are all tested before the conversion, so
    // assignPropertyValue is not called when one of them is null.
    const R::ITypeInfo* type = valueTypeOf<T>();
    return value && valueType && type && assignPropertyValue(valueType, value, type, &out, converterKey);
}

// A member setter: the pushed value converted to T, then applied to the
// element's image once. False, changing nothing, for an item without an
// image or a value that does not convert.
template <class T, void (*Apply)(const ImageElement&, Image&, const T&)>
bool imageSetter(BaseElement* element, C::LayoutItem* item, const R::ITypeInfo* valueType, const void* value,
                 uint32_t converterKey)
{
    C::LayoutNode* node = item ? item->getNode() : nullptr;
    // A dynamic_cast of a null pointer gives null, so a missing item, a missing node and a node of
    // another kind all end in the same test below.
    auto* image = dynamic_cast<Image*>(node);
    const auto* self = dynamic_cast<const ImageElement*>(element);
    // The conversion stands last in the condition, so it runs only once the image and the element
    // are known, and Apply never sees a value that failed to convert.
    T converted{};
    if (!image || !self || !convertValue(valueType, value, converterKey, converted))
        return false;
    Apply(*self, *image, converted);
    return true;
}

// These adapters share the one signature that imageSetter takes as a template argument. The
// element matters just to sourceTo, since the render mode that picks the image call is kept there
// and not in the image.
void tintTo(const ImageElement&, Image& image, const Kiv::Base::Color& v) { image.setColor(v.mValue); }
void alphaTo(const ImageElement&, Image& image, const float& v) { applyAlpha(image, v); }
void saturationTo(const ImageElement&, Image& image, const float& v) { applySaturation(image, v); }
void flipVTo(const ImageElement&, Image& image, const bool& v) { image.setFlipV(v); }
void flipHTo(const ImageElement&, Image& image, const bool& v) { image.setFlipH(v); }
void scaleTo(const ImageElement&, Image& image, const float& v) { applyScale(image, v); }
void fixedSliceScaleTo(const ImageElement&, Image& image, const float& v) { image.setFixedSliceScale(v); }
void rotationTo(const ImageElement&, Image& image, const float& v) { image.setRotation(v); }
void windingTo(const ImageElement&, Image& image, const bool& v) { image.setWinding(v); }
void windingStartTo(const ImageElement&, Image& image, const float& v) { image.setWindingStart(v); }
void windingEndTo(const ImageElement&, Image& image, const float& v) { image.setWindingEnd(v); }
void sourceTo(const ImageElement& self, Image& image, const Kiv::Base::String& v) { self.setSource(&image, v.c_str()); }
void resizeModeTo(const ImageElement&, Image& image, const ImageResizeModeValue& v) { image.setResizeMode(v); }
void blendModeTo(const ImageElement&, Image& image, const BlendModeValue& v) { image.setBlendMode(v); }
void shaderTo(const ImageElement&, Image& image, const Kiv::Composite::DefaultShader& v) { image.setShader(v); }

// The holder descriptors are built with the markup's type registration;
// they are looked up by name when the member is first read.
template <const char* HolderName>
const R::ITypeInfo* holderType(uint64_t)
{
    return markupTypeCalled<HolderName>();
}

// The names are arrays at namespace scope because a string literal cannot be a template argument.
// Each must match the name under which the descriptor is registered, as nothing checks the
// spelling at compile time.
constexpr char kColorHolder[] = "Kiv::UI::UIMLProperty<Kiv::Base::Color>";
constexpr char kFloatHolder[] = "Kiv::UI::UIMLProperty<float>";
constexpr char kBoolHolder[] = "Kiv::UI::UIMLProperty<bool>";
constexpr char kStringHolder[] = "Kiv::UI::UIMLProperty<Kiv::Base::String>";
constexpr char kAssetMode[] = "Kiv::UI::ImageAsset::Mode";
constexpr char kResizeModeHolder[] = "Kiv::UI::UIMLProperty<Kiv::UI::ImageStyle::ResizeMode>";
constexpr char kBlendModeHolder[] = "Kiv::UI::UIMLProperty<Kiv::Composite::BlendMode>";
constexpr char kShaderHolder[] = "Kiv::UI::UIMLProperty<Kiv::Rasterizer::DefaultShader>";

template <const char* HolderName, class M>
void member(R::TypeDescriptor* d, M ImageElement::*field, const char* name)
{
    // The address of holderType is passed, not its result, so a member can be declared before the
    // descriptor of its holder exists.
    d->addPropertyOfType(elementMemberOffset(field), name, &holderType<HolderName>);
}

// ---- Styles ----

void fillAsset(ImageAsset& asset, uint32_t mode, const char* path, const char* name)
{
    // The slice forms share one loader, which is told the form. A mode outside the list leaves the
    // asset as it was.
    switch (mode) {
    case ImageAsset::kQuad:
        asset.loadQuad(path, name);
        break;
    case ImageAsset::kSlice3H:
    case ImageAsset::kSlice3V:
    case ImageAsset::kSlice9:
    case ImageAsset::kSlice9StretchSides:
    case ImageAsset::kSlice17:
        asset.loadSliced(path, name, ImageAsset::Mode(mode));
        break;
    case ImageAsset::kTile9:
        loadTiledNineSlice(asset, path, name);
        break;
    default:
        break;
    }
}

// The reader bound to an image style: the whole record (asset, resize
// mode, tint, minimum size) from the style's own values, for every state.
void readImageStyle(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    // Without a bound style there is nothing to read, and without mpStyle there is no record to
    // fill.
    if (!style || !control.mpStyle)
        return;
    ImageStyle& record = Image::Styles::of(control.mpStyle)->mData;
    for (ImageStyleState& state : record.mStates) {
        readImageAssetStyle(control.mpStyle->mpTheme, *style, "", state.mAsset, "");
        // This is the four-parameter overload for a single asset, not a recursive call.
        readImageStyle(*style, "", state.mAsset, "");
    }
}

} // namespace

// The product is already within 0..255, so the conversion cannot overflow; 0.5 gives 127.5 and
// then 127.
uint8_t alphaByte(float value) { return uint8_t(byteProduct(value)); }

void applyAlpha(Kiv::Composite::Node& node, float value)
{
    const uint8_t alpha = alphaByte(value);
    // Comparing bytes and not floats means that a change too small to show costs nothing: 0.5 and
    // 0.501 both give 127.
    if (alpha == node.getAlpha())
        return;
    node.setAlpha(alpha);
    node.invalidateWorldTransform();
}

bool resolveImageSource(const char* text, char* atlasPath, char* imageName)
{
    if (!atlasPath || !imageName)
        return false;
    // Both fields are emptied before the text is looked at, so each later failure leaves them
    // empty. The text must therefore not lie inside either field.
    imageName[0] = '\0';
    atlasPath[0] = '\0';
    if (!text)
        return false;

    const char* separator = std::strstr(text, "://");
    const char* rest = separator ? separator + 3 : text;
    // "atlas:name": the atlas part runs to the first ':', the name from the
    // first character after it that is no white space to the next one.
    const char* colon = std::strchr(rest, ':');
    // Refuses "heart", which has no ':', and ":heart", whose atlas part is empty.
    if (!colon || colon == rest)
        return false;
    const char* nameBegin = colon + 1;
    // In "icons: heart big" this skips the blank, and the next loop stops after "heart"; "big" is
    // ignored.
    while (*nameBegin && isSpace(*nameBegin))
        ++nameBegin;
    const char* nameEnd = nameBegin;
    while (*nameEnd && !isSpace(*nameEnd))
        ++nameEnd;
    // The pieces are checked in local buffers, so the caller's fields receive nothing until the
    // whole text has been accepted.
    char atlas[kImageSourceFieldSize];
    char name[kImageSourceFieldSize];
    if (nameEnd == nameBegin || !copyField(rest, colon, atlas) || !copyField(nameBegin, nameEnd, name))
        return false;

    // Only the atlas part is examined: "icons" gets the suffix, "icons.v2" does not, and a '.' in
    // the name has no influence.
    const bool addSuffix = std::strchr(atlas, '.') == nullptr;
    if (separator) {
        // The separator contains a ':', so this search cannot fail. A text that starts with "://"
        // has an empty scheme and is refused.
        const char* schemeEnd = std::strchr(text, ':');
        char scheme[kImageSourceFieldSize];
        if (schemeEnd == text || !copyField(text, schemeEnd, scheme))
            return false;
        formatPath(atlasPath, scheme, atlas, addSuffix);
    } else {
        const Theme* theme = findTheme(currentThemeId());
        const char* alias = theme ? theme->resource(atlas) : nullptr;
        if (alias) {
            if (std::snprintf(atlasPath, kImageSourceFieldSize, "%s", alias) < 0)
                atlasPath[0] = '\0';
        } else {
            formatPath(atlasPath, "build", atlas, addSuffix);
        }
    }
    std::memcpy(imageName, name, std::strlen(name) + 1);
    return true;
}

void readImageAssetStyle(const Theme* theme, const StyleElement& style, const char* state, ImageAsset& asset,
                         const char* prefix)
{
    // A null prefix has to be replaced first, because building a std::string from a null pointer
    // is undefined.
    const std::string base = prefix ? prefix : "";
    uint32_t mode = ImageAsset::kQuad;
    ImageAsset::Mode named = ImageAsset::kQuad;
    // The parsed mode goes to a variable of its own, so a missing or unknown text leaves kQuad in
    // force whatever the parser did to its output.
    if (parseImageAssetMode(findStyleValue(style, state, (base + "RenderMode").c_str()).c_str(), &named))
        mode = named;
    const Kiv::Base::String& source = findStyleValue(style, state, (base + "Source").c_str());
    if (source.empty())
        return;
    char path[kImageSourceFieldSize];
    char name[kImageSourceFieldSize];
    if (!resolveImageSource(source.c_str(), path, name))
        return;
    std::string atlas = path;
    // An alias from the current theme may itself be a plain name. It is then looked up once more,
    // this time in the theme passed in; if that has no entry, the loader is called with an empty
    // path.
    if (atlas.find("://") == std::string::npos) {
        const char* entry = theme ? theme->resource(path) : nullptr;
        atlas = entry ? entry : "";
    }
    fillAsset(asset, mode, atlas.c_str(), name);
}

void ImageElement::declareMembers(R::TypeDescriptor* d)
{
    registerLayoutItemCreator(d, &addChildLayoutItem<Image>);
    member<kColorHolder>(d, &ImageElement::mTint, "mTint");
    member<kFloatHolder>(d, &ImageElement::mAlpha, "mAlpha");
    member<kFloatHolder>(d, &ImageElement::mSaturation, "mSaturation");
    member<kBoolHolder>(d, &ImageElement::mFlipV, "mFlipV");
    member<kBoolHolder>(d, &ImageElement::mFlipH, "mFlipH");
    member<kFloatHolder>(d, &ImageElement::mScale, "mScale");
    member<kFloatHolder>(d, &ImageElement::mFixedSliceScale, "mFixedSliceScale");
    member<kFloatHolder>(d, &ImageElement::mRotation, "mRotation");
    member<kBoolHolder>(d, &ImageElement::mWinding, "mWinding");
    member<kFloatHolder>(d, &ImageElement::mWindingPercentStart, "mWindingPercentStart");
    member<kFloatHolder>(d, &ImageElement::mWindingPercentEnd, "mWindingPercentEnd");
    member<kStringHolder>(d, &ImageElement::mSource, "mSource");
    member<kResizeModeHolder>(d, &ImageElement::mResizeMode, "mResizeMode");
    // Declared by its plain type and not as a UIMLProperty holder. It has no run-time setter
    // either; setSource reads it whenever a source is applied.
    member<kAssetMode>(d, &ImageElement::mRenderMode, "mRenderMode");
    member<kBlendModeHolder>(d, &ImageElement::mBlendMode, "mBlendMode");
    member<kShaderHolder>(d, &ImageElement::mCustomShader, "mCustomShader");

    registerSetters();
}

void ImageElement::registerSetters()
{
    // The table is local, but its names are string literals and its setters plain functions, so
    // what is registered stays valid after the return. The names have to be spelled as in
    // declareMembers.
    const struct {
        const char* mpName;
        MemberSetter mpSetter;
    } setters[] = {
        {"mTint", &imageSetter<Kiv::Base::Color, &tintTo>},
        {"mAlpha", &imageSetter<float, &alphaTo>},
        {"mSaturation", &imageSetter<float, &saturationTo>},
        {"mFlipV", &imageSetter<bool, &flipVTo>},
        {"mFlipH", &imageSetter<bool, &flipHTo>},
        {"mScale", &imageSetter<float, &scaleTo>},
        {"mFixedSliceScale", &imageSetter<float, &fixedSliceScaleTo>},
        {"mRotation", &imageSetter<float, &rotationTo>},
        {"mWinding", &imageSetter<bool, &windingTo>},
        {"mWindingPercentStart", &imageSetter<float, &windingStartTo>},
        {"mWindingPercentEnd", &imageSetter<float, &windingEndTo>},
        {"mSource", &imageSetter<Kiv::Base::String, &sourceTo>},
        {"mResizeMode", &imageSetter<ImageResizeModeValue, &resizeModeTo>},
        {"mBlendMode", &imageSetter<BlendModeValue, &blendModeTo>},
        {"mCustomShader", &imageSetter<Kiv::Composite::DefaultShader, &shaderTo>},
    };
    for (const auto& setter : setters)
        registerMemberAccessor(R::typeOf<ImageElement>(), setter.mpName, setter.mpSetter);
}

const R::PropertyAccessor* ImageElement::getContentProperty() const
{
    // getTypeInfo is virtual, so a derived element is searched through its own descriptor.
    const R::ITypeInfo* type = getTypeInfo();
    return type ? type->findProperty("mSource") : nullptr;
}

Kiv::Composite::Tintable* ImageElement::getTintTarget(C::Node* node) const
{
    auto* image = dynamic_cast<Image*>(node);
    return image ? &image->tintTarget() : LayoutNodeElement::getTintTarget(node);
}

void ImageElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    auto* image = dynamic_cast<Image*>(node);
    // The flags are written before the base setup; written afterwards, they would undo any flag
    // that setup had changed.
    if (image)
        image->setLayoutFlags(kImageLayoutFlags);
    LayoutNodeElement::setupLayoutItem(view, node);
    if (!image)
        return;

    const Kiv::Base::String style = effectiveValue(mStyle, view, R::typeOf<Kiv::Base::String>());
    // The style is named before the single members are applied, so whatever naming it changes at
    // once cannot replace a value given in the markup.
    if (!style.empty())
        image->setStyleName(style.c_str());

    // These locals are reused by several calls below. A value left from an earlier member does no
    // harm, because each is read only after givenValue has answered true.
    float number = 0.0f;
    bool flag = false;
    Kiv::Base::Color tint;
    Kiv::Composite::DefaultShader shader{};
    if (givenValue(mCustomShader, view, shaderType(), shader))
        image->setShader(shader);
    BlendModeValue blend{};
    if (givenValue(mBlendMode, view, blendModeType(), blend))
        image->setBlendMode(blend);
    if (givenValue(mTint, view, colorType(), tint))
        image->setColor(tint.mValue);
    if (givenValue(mSaturation, view, R::typeOf<float>(), number))
        applySaturation(*image, number);
    if (givenValue(mFlipV, view, R::typeOf<bool>(), flag))
        image->setFlipV(flag);
    if (givenValue(mFlipH, view, R::typeOf<bool>(), flag))
        image->setFlipH(flag);
    if (givenValue(mAlpha, view, R::typeOf<float>(), number))
        applyAlpha(*image, number);
    if (givenValue(mScale, view, R::typeOf<float>(), number))
        applyScale(*image, number);
    if (givenValue(mFixedSliceScale, view, R::typeOf<float>(), number))
        image->setFixedSliceScale(number);
    ImageResizeModeValue resize{};
    if (givenValue(mResizeMode, view, resizeModeType(), resize))
        image->setResizeMode(resize);
    if (givenValue(mRotation, view, R::typeOf<float>(), number))
        image->setRotation(number);

    // Apply reveals a sweep but never switches winding off.
    if (effectiveValue(mWinding, view, R::typeOf<bool>())) {
        // Both ends are taken with effectiveValue, so a complete range is passed on. Percentages
        // given without mWinding have no effect during setup.
        const float start = effectiveValue(mWindingPercentStart, view, R::typeOf<float>());
        const float end = effectiveValue(mWindingPercentEnd, view, R::typeOf<float>());
        // The range goes in before winding is switched on, so the image does not wind with an
        // earlier one.
        image->setWindingRange(start, end);
        image->setWinding(true);
    }

    const Kiv::Base::String source = effectiveValue(mSource, view, R::typeOf<Kiv::Base::String>());
    // An empty source has no ':' and is refused by resolveImageSource, so the image keeps what it
    // shows.
    setSource(image, source.c_str());
}

void ImageElement::setSource(Image* control, const char* text) const
{
    char path[kImageSourceFieldSize];
    char name[kImageSourceFieldSize];
    // A text that does not resolve leaves the current image in place, both during setup and for a
    // value pushed at run time.
    if (!control || !resolveImageSource(text, path, name))
        return;
    switch (mRenderMode) {
    case ImageAsset::kQuad:
        control->setImage(path, name);
        break;
    case ImageAsset::kSlice3H:
        control->setThreeSliceImage(path, name, true);
        break;
    case ImageAsset::kSlice3V:
        control->setThreeSliceImage(path, name, false);
        break;
    case ImageAsset::kSlice9:
    case ImageAsset::kTile9:
        // The element has no tiled form; styles keep it.
        control->setNineSliceImage(path, name, false);
        break;
    case ImageAsset::kSlice9StretchSides:
        control->setNineSliceImage(path, name, true);
        break;
    case ImageAsset::kSlice17:
        control->setSeventeenSliceImage(path, name);
        break;
    default:
        break;
    }
}

bool ImageElement::registerStyle(void* theme, BaseElement* style)
{
    // The parameter's type selects the two-parameter readImageStyle from the overloads of that
    // name.
    return registerMarkupStyle(Image::styles(), theme, style, &readImageStyle);
}

void ImageElement::unregisterStyle(void* theme, const char* key) { unregisterMarkupStyle(Image::styles(), theme, key); }

} // namespace Kiv::UI
