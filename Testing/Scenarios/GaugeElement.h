#pragma once
// A game markup element over a widget that records every setter call, for
// the tests and scenarios of the game element frame: TestGaugeElement (tag
// "TestGauge") with a level and a flag that have setters and a caption that
// has none, a derived TestDialElement ("TestDial") with no members of its
// own, TestBareElement ("TestBare") with no creator and no own node,
// TestMarkElement, a plain element without members, TestRefusingElement
// ("TestRefusing"), a parent that places no child, and the enumeration
// TestNeedle with its holder. The descriptors are built at static
// initialisation; registerGaugeTags registers the tags.
#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

// The widget: records each setter call as "<setter> <value>".
class RecordingGauge : public Kiv::Composite::LayoutNode {
public:
    // Every call so far, and the widget each was made on.
    static std::vector<std::string>& calls()
    {
        static std::vector<std::string> sCalls;
        return sCalls;
    }
    static std::vector<const RecordingGauge*>& callers()
    {
        static std::vector<const RecordingGauge*> sCallers;
        return sCallers;
    }
    static int& alive()
    {
        static int sAlive = 0;
        return sAlive;
    }
    RecordingGauge() { ++alive(); }
    ~RecordingGauge() override { --alive(); }

    void setLevel(int32_t level)
    {
        mLevel = level;
        record("setLevel " + std::to_string(level));
    }
    void setCaption(const Kiv::Base::WString& caption)
    {
        mCaption = caption.str().c_str();
        record("setCaption " + mCaption);
    }
    void setLit(bool lit)
    {
        mbLit = lit;
        record(std::string("setLit ") + (lit ? "1" : "0"));
    }

    void record(const std::string& call)
    {
        calls().push_back(call);
        callers().push_back(this);
    }

    int32_t mLevel = -1;
    std::string mCaption;
    bool mbLit = false;
};

// The test element: a level (with a setter), a caption and a flag (with a
// setter), pushed in that order after the inherited members.
class TestGaugeElement : public Kiv::UI::LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The inherited members, then the level, the caption and the flag.
    void setupLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutNode* node) override;

    Kiv::UI::UIMLProperty<int32_t> mLevel{5};
    Kiv::UI::UIMLProperty<Kiv::Base::WString> mCaption{Kiv::Base::WString("gauge")};
    Kiv::UI::UIMLProperty<bool> mLit{true};
};

// A derived element with no members of its own.
class TestDialElement : public TestGaugeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
    {
        registerGameNodeCreator<RecordingGauge>(descriptor);
    }
};

// An element with no creator and no own node.
class TestBareElement : public Kiv::UI::LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

// A plain element without members.
class TestMarkElement : public Kiv::UI::BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

// A parent that places no child.
class TestRefusingElement : public Kiv::UI::LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
    {
        registerGameNodeCreator<Kiv::Composite::LayoutNode>(descriptor);
    }
    Kiv::Composite::LayoutItem* addChildItem(Kiv::UI::ViewController*, Kiv::Composite::LayoutItem*,
                                             Kiv::Composite::LayoutNode*, Kiv::UI::BaseElement*) override
    {
        return nullptr;
    }
};

enum class TestNeedle : int32_t { LEFT = 0, UP = 1, RIGHT = 4 };

// Registers the four tags (a tag already registered is kept).
void registerGaugeTags();

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::TestGaugeElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::TestDialElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::TestBareElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::TestRefusingElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::TestMarkElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::TestNeedle>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::TestNeedle>>();
} // namespace Kiv::RTTI
