#include "KivUIML/Core/BaseProperty.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/MarkupExtension.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <cstring>
#include <strings.h>

namespace Kiv::UI {

namespace {

enum class Keyword { Resource, Localize, Idiom, Binding, Other };

// A keyword selects the first built-in name whose first characters it
// spells, ignoring case; the empty keyword selects "resource".
Keyword keywordOf(const Kiv::Base::String& keyword)
{
    static constexpr struct {
        const char* mName;
        Keyword mKind;
    } kNames[] = {{"resource", Keyword::Resource},
                  {"localize", Keyword::Localize},
                  {"onidiom", Keyword::Idiom},
                  {"binding", Keyword::Binding}};
    for (const auto& name : kNames) {
        if (keyword.size() <= std::strlen(name.mName) &&
            strncasecmp(keyword.c_str(), name.mName, keyword.size()) == 0)
            return name.mKind;
    }
    return Keyword::Other;
}

} // namespace

BaseProperty::~BaseProperty()
{
    delete mpExpression;
    delete mpUnbuiltText;
}

const Kiv::Base::String& BaseProperty::text() const
{
    static const Kiv::Base::String sNone;
    if (mpExpression)
        return mpExpression->propertyText();
    return mpUnbuiltText ? *mpUnbuiltText : sNone;
}

BaseProperty::BaseProperty(const BaseProperty& other) : Kiv::RTTI::RTTIObject() { BaseProperty::assign(other); }

BaseProperty& BaseProperty::operator=(const BaseProperty& other)
{
    if (this != &other)
        assign(other);
    return *this;
}

void BaseProperty::reset()
{
    delete mpExpression;
    mpExpression = nullptr;
    delete mpUnbuiltText;
    mpUnbuiltText = nullptr;
}

bool BaseProperty::parse(const char* text, BaseElement* owner, const Kiv::RTTI::PropertyAccessor* member)
{
    bool tooDeep = false;
    const bool result = parseNested(text, owner, member, 1, tooDeep);
    if (tooDeep)
        KIV_UIML_ERROR("Property text nests more than %u levels: %.64s", unsigned(kMaxPropertyNesting),
                       this->text().c_str());
    return result;
}

bool BaseProperty::parseNested(const char* text, BaseElement* owner, const Kiv::RTTI::PropertyAccessor* member,
                               uint32_t level, bool& tooDeep)
{
    // Copied before the old text goes: the caller may pass this holder's
    // own text.
    const Kiv::Base::String whole = text ? text : "";
    reset();
    if (whole.empty())
        return false;
    const bool built = buildExpression(whole, owner, member, level, tooDeep);
    if (mpExpression)
        mpExpression->mPropertyText = whole;
    else
        mpUnbuiltText = new Kiv::Base::String(whole);
    return built;
}

bool BaseProperty::buildExpression(const Kiv::Base::String& whole, BaseElement* owner,
                                   const Kiv::RTTI::PropertyAccessor* member, uint32_t level, bool& tooDeep)
{
    const size_t length = whole.size();
    if (whole.front() == '{' && whole.back() == '}' && length >= 2) {
        if (level > kMaxPropertyNesting) {
            tooDeep = true;
            return false;
        }
        const Kiv::Base::String inner = whole.substr(1, length - 2);
        const size_t blank = inner.find(' ');
        const Kiv::Base::String keyword = blank == Kiv::Base::String::npos ? inner : inner.substr(0, blank);
        const Kiv::Base::String argument = blank == Kiv::Base::String::npos ? Kiv::Base::String() : inner.substr(blank + 1);
        switch (keywordOf(keyword)) {
        case Keyword::Resource:
            mpExpression = new ResourceExtension(argument.c_str(), level, tooDeep);
            break;
        case Keyword::Localize:
            mpExpression = new LocalizeExtension(argument.c_str());
            break;
        case Keyword::Idiom:
            mpExpression = new IdiomExtension(argument.c_str(), level, tooDeep);
            break;
        case Keyword::Binding:
            mpExpression = new BindingExtension(argument.c_str(), owner, member, level, tooDeep);
            break;
        case Keyword::Other:
            if (const FactoryEntry* entry = UIMLTypeRegistry::get().findFactory(Kiv::Base::hashFnv1a(keyword.c_str())))
                mpExpression = new ElementExtension(*entry, argument.c_str(), level);
            break;
        }
        if (tooDeep) {
            delete mpExpression;
            mpExpression = nullptr;
            return false;
        }
    } else {
        mpExpression = new LiteralExtension(whole.c_str());
    }
    return mpExpression && !mpExpression->isEmpty();
}

bool BaseProperty::assign(const BaseProperty& other)
{
    if (this == &other)
        return true;
    const Kiv::Base::String text = other.text();
    parse(text.c_str(), nullptr, nullptr);
    return true;
}

bool BaseProperty::expressionIsEmpty() const { return mpExpression->isEmpty(); }

bool BaseProperty::resolve(const EvaluationContext* context, void* destination,
                           const Kiv::RTTI::ITypeInfo* type) const
{
    if (!mpExpression)
        return false;
    if (mpExpression->isEmpty())
        return true;
    return mpExpression->evaluate(context, destination, type);
}

EventAction::~EventAction()
{
    delete mpAction;
    mpAction = nullptr;
}

ActionElement* EventAction::resolveGivenElement(const EvaluationContext* context)
{
    if (!mpAction) {
        if (mProperty.isEmpty())
            return nullptr;
        ActionElement* resolved = nullptr;
        if (!mProperty.resolve(context, &resolved, Kiv::RTTI::typeOf<ActionElement*>()) || !resolved)
            return nullptr;
        mpAction = resolved;
    }
    return dynamic_cast<ActionElement*>(mpAction);
}

} // namespace Kiv::UI
