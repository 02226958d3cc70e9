#pragma once
// The value expressions of a property (BaseProperty.h): each evaluates into
// a destination of a given reflected type, or applies to a reflected member
// of an element. Conversion goes through assignPropertyValue; failures are
// markup errors (UIMLLog.h).
#include "KivBase/Hash/HashRegistry.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <cstdint>

namespace Kiv::RTTI {
class ITypeInfo;
class PropertyAccessor;
} // namespace Kiv::RTTI

namespace Kiv::UI {

class BaseElement;
class LiteralExtension;

// What a view offers its properties while they evaluate: its resources by
// the FNV-1a of their names (null when none).
class EvaluationContext {
public:
    virtual ~EvaluationContext() = default;
    virtual BaseElement* findResource(uint32_t nameHash) const = 0;
};

class MarkupExtension {
public:
    virtual ~MarkupExtension() = default;
    virtual bool evaluate(const EvaluationContext* context, void* destination,
                          const Kiv::RTTI::ITypeInfo* type) const = 0;
    virtual bool apply(const EvaluationContext* context, BaseElement* element,
                       const Kiv::RTTI::PropertyAccessor* member) const = 0;
    virtual bool isEmpty() const = 0;
    // The expression as plain text, or null: what readers of a member ask
    // first, answered without a cast through the class hierarchy.
    virtual const LiteralExtension* asLiteral() const { return nullptr; }
    // The whole text of the property the expression was parsed for (empty
    // for an expression made otherwise): the property keeps its text here.
    const Kiv::Base::String& propertyText() const { return mPropertyText; }

private:
    friend class BaseProperty;
    Kiv::Base::String mPropertyText;
};

// Plain text. The text never changes, so a literal keeps what it last
// converted to a number, a flag, an enumeration or a wide text, and hands
// that out again for the same type while the converter table stands as it
// was (a page instantiated again converts nothing). Like the rest of the
// markup layer, used from the frame thread only.
class LiteralExtension : public MarkupExtension {
public:
    explicit LiteralExtension(const char* text) : mText(text ? text : "") {}
    bool evaluate(const EvaluationContext* context, void* destination, const Kiv::RTTI::ITypeInfo* type) const override;
    // evaluate, except that a number or flag takes only a text that reads
    // whole (textReadsWhole, AssignPropertyValue.h): "12x" or "x" for an
    // int is refused and logged as a text that does not convert, with the
    // destination untouched.
    bool evaluateWhole(const EvaluationContext* context, void* destination, const Kiv::RTTI::ITypeInfo* type) const;
    bool apply(const EvaluationContext* context, BaseElement* element,
               const Kiv::RTTI::PropertyAccessor* member) const override;
    bool isEmpty() const override { return mText.empty(); }
    const LiteralExtension* asLiteral() const override { return this; }
    const Kiv::Base::String& text() const { return mText; }
    // What evaluateWhole would write for the type when that is the kept
    // conversion, with nothing converted, checked or logged: the kept value
    // of a type kept as `size` bytes, or the kept wide text. Null when the
    // kept conversion is of another type or size, did not read the whole
    // text or predates the converter table; evaluateWhole then decides.
    const void* keptWholeBytes(const Kiv::RTTI::ITypeInfo* type, uint32_t size) const;
    const Kiv::Base::WString* keptWholeWide() const;

private:
    // The kept value of the type, written into the destination; false when
    // there is none (another type, a changed converter table, nothing kept).
    bool takeConverted(void* destination, const Kiv::RTTI::ITypeInfo* type) const;
    // Converts into the destination and keeps the value when its type can
    // be kept; the conversion's answer.
    bool convertAndKeep(void* destination, const Kiv::RTTI::ITypeInfo* type) const;

    Kiv::Base::String mText;
    // The kept conversion: its type (null for none), the converter table's
    // revision then, whether the whole text read as the value
    // (textReadsWhole), and the value: a wide text in mConvertedWide, any
    // other as its bytes.
    mutable const Kiv::RTTI::ITypeInfo* mpConvertedType = nullptr;
    mutable uint32_t mConvertedRevision = 0;
    mutable bool mbConvertedWhole = false;
    // The size of a value kept as bytes; 0 for the wide text.
    mutable uint32_t mConvertedSize = 0;
    alignas(8) mutable unsigned char mConvertedBytes[16] = {};
    mutable Kiv::Base::WString mConvertedWide;
};

// "{resource name}": a resource of the view by name; the name is itself a
// property text.
class ResourceExtension : public MarkupExtension {
public:
    ResourceExtension(const char* argument, uint32_t level, bool& tooDeep);
    bool evaluate(const EvaluationContext* context, void* destination, const Kiv::RTTI::ITypeInfo* type) const override;
    bool apply(const EvaluationContext* context, BaseElement* element,
               const Kiv::RTTI::PropertyAccessor* member) const override;
    bool isEmpty() const override { return mName.isEmpty(); }
    const BaseProperty& name() const { return mName; }
    // The resource the name finds in the context, or null.
    BaseElement* findResource(const EvaluationContext* context) const;

private:
    BaseProperty mName;
};

// "{localize key, comment}": the localised text of the key.
class LocalizeExtension : public MarkupExtension {
public:
    explicit LocalizeExtension(const char* argument);
    bool evaluate(const EvaluationContext* context, void* destination, const Kiv::RTTI::ITypeInfo* type) const override;
    bool apply(const EvaluationContext* context, BaseElement* element,
               const Kiv::RTTI::PropertyAccessor* member) const override;
    bool isEmpty() const override { return mKey.empty(); }
    const Kiv::Base::String& key() const { return mKey; }

private:
    Kiv::Base::String mKey;
};

// "{onidiom phone=.. tablet=.. desktop=.. console=.. default=..}": one
// variant per device idiom, keyed by lookup2 of the idiom number.
class IdiomExtension : public MarkupExtension {
public:
    static constexpr int32_t kDefaultIdiom = 4;

    IdiomExtension(const char* argument, uint32_t level, bool& tooDeep);
    ~IdiomExtension() override;
    IdiomExtension(const IdiomExtension&) = delete;
    IdiomExtension& operator=(const IdiomExtension&) = delete;

    bool evaluate(const EvaluationContext* context, void* destination, const Kiv::RTTI::ITypeInfo* type) const override;
    bool apply(const EvaluationContext* context, BaseElement* element,
               const Kiv::RTTI::PropertyAccessor* member) const override;
    bool isEmpty() const override { return mVariantCount == 0; }
    uint32_t variantCount() const { return mVariantCount; }
    // The variant of the idiom (0-4), or null.
    const BaseProperty* variant(int32_t idiom) const;

private:
    // The variant of the current idiom, else the default one, else null.
    const BaseProperty* choose() const;

    Kiv::Base::HashRegistry mVariants{uint32_t(sizeof(BaseProperty*))};
    uint32_t mVariantCount = 0;
};

// "{binding path=.. converter=.. default=..}": a data binding of the owner's
// member; until the data arrives it evaluates as its default.
class BindingExtension : public MarkupExtension {
public:
    BindingExtension(const char* argument, BaseElement* owner, const Kiv::RTTI::PropertyAccessor* member,
                     uint32_t level, bool& tooDeep);
    bool evaluate(const EvaluationContext* context, void* destination, const Kiv::RTTI::ITypeInfo* type) const override;
    bool apply(const EvaluationContext* context, BaseElement* element,
               const Kiv::RTTI::PropertyAccessor* member) const override;
    bool isEmpty() const override { return mPath.empty(); }
    const Kiv::Base::String& path() const { return mPath; }
    const Kiv::Base::String& converter() const { return mConverter; }
    const BaseProperty& defaultValue() const { return mDefault; }

private:
    Kiv::Base::String mPath;
    Kiv::Base::String mConverter;
    BaseProperty mDefault;
};

// "{Tag Key=value ...}" for a registered element tag: a new element whose
// members "m" + key take the values.
class ElementExtension : public MarkupExtension {
public:
    ElementExtension(const FactoryEntry& entry, const char* argument, uint32_t level);
    bool evaluate(const EvaluationContext* context, void* destination, const Kiv::RTTI::ITypeInfo* type) const override;
    bool apply(const EvaluationContext* context, BaseElement* element,
               const Kiv::RTTI::PropertyAccessor* member) const override;
    bool isEmpty() const override { return !mEntry.mpFactory; }
    const Kiv::Base::String& argument() const { return mArgument; }

private:
    // The element with every argument evaluated into it, or null (logged;
    // a missing member at the caller's log line).
    BaseElement* build(const EvaluationContext* context, int missingMemberLine) const;

    FactoryEntry mEntry;
    Kiv::Base::String mArgument;
    uint32_t mLevel;
};

} // namespace Kiv::UI
