// The game element frame from a layout ("kit-elements"): four test gauges
// (Testing/Scenarios/GaugeElement.h) whose members are given as literals,
// as "localize" texts of a loaded table, as bindings and not at all (a
// derived dial), instantiated into a view on the UI bench; then values are
// pushed by name with setValue (an int, a text, a flag, a member without
// a setter), and each gauge's setters are called
// directly with a converting text, a value of the member's type and a value
// that does not convert. One line per widget setter call, per setter result
// and, at the end, per gauge's widget and stored members.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/Scenarios/GaugeElement.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using Kiv::Solvane::RecordingGauge;
using Kiv::Solvane::TestGaugeElement;

constexpr const char* kPage =
    "<ContentPage><StackLayout>"
    "<TestGauge Name=\"Literal\" Level=\"3\" Caption=\"full\" Lit=\"false\"/>"
    "<TestGauge Name=\"Localized\" Level=\"{Localize gauge_level}\" Caption=\"{Localize gauge_title}\"/>"
    "<TestGauge Name=\"Bound\" Level=\"{Binding Path=Fuel}\" Caption=\"{Binding Path=Title}\" "
    "Lit=\"{Binding Path=Lit}\"/>"
    "<TestDial Name=\"Dial\" Level=\"{Binding Path=Fuel}\"/>"
    "</StackLayout></ContentPage>";

const char* const kGauges[] = {"Literal", "Localized", "Bound", "Dial"};

// A table record: key length, value length (little endian), key, value.
void appendRecord(std::string& table, const std::string& key, const std::string& value)
{
    table += char(key.size());
    table += char(value.size() & 0xff);
    table += char(value.size() >> 8);
    table += key;
    table += value;
}

struct Bench {
    ScenarioTrace& mTrace;
    Kiv::UI::ViewController& mView;

    std::string nameOf(const RecordingGauge* gauge) const
    {
        for (const char* name : kGauges) {
            const Kiv::UI::NamedItem* item = mView.findNamedItem(Kiv::Base::hashFnv1a(name));
            if (item && item->mpItem && item->mpItem->getNode() == gauge)
                return name;
        }
        return "other";
    }

    // The setter calls since the last flush, one line each.
    void flush()
    {
        std::vector<std::string>& calls = RecordingGauge::calls();
        std::vector<const RecordingGauge*>& callers = RecordingGauge::callers();
        for (size_t i = 0; i < calls.size(); ++i)
            mTrace.line("  %s %s", nameOf(callers[i]).c_str(), calls[i].c_str());
        calls.clear();
        callers.clear();
    }

    template <class T>
    void push(const char* name, const T& value, const char* shown)
    {
        mTrace.line("-- setValue %s %s", name, shown);
        mView.setValue(Kiv::Base::String(name), &value, Kiv::RTTI::typeOf<T>());
        flush();
    }

    void callSetter(const char* gauge, const char* member, const Kiv::RTTI::ITypeInfo* type, const void* value,
                    const char* shown)
    {
        const Kiv::UI::NamedItem* item = mView.findNamedItem(Kiv::Base::hashFnv1a(gauge));
        const Kiv::UI::MemberSetter setter =
            item ? Kiv::UI::findMemberSetter(item->mpElement->getTypeInfo(), Kiv::Base::hashFnv1a(member)) : nullptr;
        if (!setter) {
            mTrace.line("-- %s %s: no setter", gauge, member);
            return;
        }
        const bool applied = type && setter(item->mpElement, item->mpItem, type, value, 0);
        mTrace.line("-- %s %s <- %s: %s", gauge, member, shown, applied ? "applied" : "refused");
        flush();
    }

    void state()
    {
        for (const char* name : kGauges) {
            const Kiv::UI::NamedItem* item = mView.findNamedItem(Kiv::Base::hashFnv1a(name));
            const auto* gauge = item && item->mpItem ? dynamic_cast<const RecordingGauge*>(item->mpItem->getNode())
                                                     : nullptr;
            const auto* element = item ? dynamic_cast<const TestGaugeElement*>(item->mpElement) : nullptr;
            if (!gauge || !element) {
                mTrace.line("%s: missing", name);
                continue;
            }
            mTrace.line("%s: widget level %d caption \"%s\" lit %d; stored level %d lit %d", name, gauge->mLevel,
                        gauge->mCaption.c_str(), gauge->mbLit ? 1 : 0, element->mLevel.mValue,
                        element->mLit.mValue ? 1 : 0);
        }
    }
};

} // namespace

void runKitElements(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::Solvane::registerGaugeTags();
    Kiv::Base::Localization::init();
    std::string table;
    appendRecord(table, "gauge_level", "7");
    appendRecord(table, "gauge_title", "Reserve");
    uint32_t records = 0;
    Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false, &records);
    trace.line("strings %u", unsigned(records));
    UiHarness harness(240, 120);
    RecordingGauge::calls().clear();
    RecordingGauge::callers().clear();
    {
        Kiv::UI::UIMLDocument document;
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string xml = kPage;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        trace.line("page %s", document.mpRoot ? "read" : "missing");
        if (!document.mpRoot) {
            Kiv::Base::Localization::shutdown();
            return;
        }
        Kiv::UI::ViewController view;
        Bench bench{trace, view};
        trace.line("-- instantiate");
        view.instantiate(&document);
        bench.flush();
        bench.state();

        bench.push("Fuel", int32_t(9), "int 9");
        bench.push("Fuel", Kiv::Base::String("12"), "text \"12\"");
        bench.push("Lit", Kiv::Base::String("false"), "text \"false\"");
        bench.push("Title", Kiv::Base::WString("Empty"), "wide text \"Empty\" (no setter)");

        const Kiv::Base::String three("3");
        const int32_t forty = 40;
        const Kiv::Math::Vector2 point{1.0f, 2.0f};
        const Kiv::RTTI::ITypeInfo* vector2 = Kiv::UI::markupTypeNamed("Kiv::Math::Vector2");
        for (const char* gauge : kGauges) {
            bench.callSetter(gauge, "mLevel", Kiv::RTTI::typeOf<Kiv::Base::String>(), &three, "text \"3\"");
            bench.callSetter(gauge, "mLevel", Kiv::RTTI::typeOf<int32_t>(), &forty, "int 40");
            bench.callSetter(gauge, "mLevel", vector2, &point, "vector (1, 2)");
            bench.callSetter(gauge, "mCaption", Kiv::RTTI::typeOf<Kiv::Base::String>(), &three, "text \"3\"");
        }
        bench.state();
        view.instantiate(nullptr);
    }
    trace.line("widgets left %d", RecordingGauge::alive());
    Kiv::Base::Localization::shutdown();
}

} // namespace Kiv::Testing
