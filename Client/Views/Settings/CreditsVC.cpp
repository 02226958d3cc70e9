#include "Client/Views/Settings/CreditsVC.h"

#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUIML/Elements/FloatValueElement.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

// The tag of the element whose call to action closes the credits.
const uint16_t kClosingTag = Kiv::UI::userTagOf("0");
constexpr int32_t kClosingKind = 1;
// Starts the music without a fade-in.
constexpr float kNoFade = -1.0f;

} // namespace

// The automatic scroll, once the list has been laid out. A tap opens the
// credits in the very update whose posted tasks run next, before that
// frame's layout pass: while the list holds labels but the scroll view's
// content has no height yet, the start waits for a later pass.
class CreditsScrollStart : public C::Updater {
public:
    explicit CreditsScrollStart(CreditsVC* credits) : mpCredits(credits) {}
    bool step() override
    {
        const Kiv::UI::ScrollView* view = mpCredits->mpScrollView;
        if (view && !mpCredits->mLabels.empty() && view->contentSize().y <= 0.0f)
            return false;
        mpCredits->mpScrollStart = nullptr;
        mpCredits->startScroll();
        return true;
    }
    const void* target() const override { return mpCredits; }

private:
    CreditsVC* mpCredits;
};

CreditsVC::CreditsVC()
{
    setLayout(kLayoutPath);
    findElements();
    mPreviousTrack = SolvaneCompositeAudioEngine::currentTrack();
    SolvaneCompositeAudioEngine::playMusicByName(kTrack, kNoFade);
    buildList();
    if (C::LayoutNode* view = getView())
        view->addListener(C::eventIdFromName(kCallToAction), C::EventHandler::member<&CreditsVC::onCallToAction>(this));
}

CreditsVC::~CreditsVC()
{
    cancelScrollStart();
    destroyLabels();
    SolvaneCompositeAudioEngine::switchMusicById(mPreviousTrack, kNoFade);
}

void CreditsVC::findElements()
{
    mpScrollView = document() ? dynamic_cast<Kiv::UI::ScrollView*>(findNamedNode(kScrollViewName)) : nullptr;
    const uint32_t listName = kListName;
    mpList = document() ? dynamic_cast<C::LayoutBox*>(findNamedEntry(&listName)) : nullptr;
    if (const auto* value =
            dynamic_cast<const Kiv::UI::FloatValueElement*>(document() ? findResource(kSecondsPerRowName) : nullptr))
        mSecondsPerRow = value->mValue;
    activate(this);
}

void CreditsVC::refresh()
{
    findElements();
    buildList();
}

void CreditsVC::onBeforeReload()
{
    cancelScrollStart();
    destroyLabels();
    mpList = nullptr;
    mpScrollView = nullptr;
}

void CreditsVC::destroyLabels()
{
    for (Kiv::UI::Label* label : mLabels) {
        if (mpList)
            mpList->removeNode(label);
        label->removeFromParent(false);
        delete label;
    }
    mLabels.clear();
}

void CreditsVC::cancelScrollStart()
{
    if (mpScrollStart)
        C::unregisterUpdater(mpScrollStart);
    mpScrollStart = nullptr;
}

void CreditsVC::buildList()
{
    // Only the automatic scroll moves the list.
    if (mpScrollView)
        mpScrollView->setJoystickScrolling(false);
    destroyLabels();
    if (!mpList)
        return;
    // The gaps of an earlier build in the same list go too.
    mpList->clear();
    const CreditsRow* table = rows();
    for (uint32_t i = 0; i < kRowCount; ++i) {
        const CreditsRow& row = table[i];
        if (!row.mpStyle || !row.mpText) {
            mpList->addSpacing(kGap, 0);
            continue;
        }
        auto* label = new Kiv::UI::Label();
        label->setFlag(C::kNodeOwnedByParent, false);
        label->setStyleName(row.mpStyle);
        if (row.mbLocalized)
            label->setText(Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(row.mpText)), true);
        else
            label->setText(Kiv::Base::WString(row.mpText), true);
        mpList->addNode(label, C::Alignment(kLabelAlignment));
        mLabels.push_back(label);
    }
    cancelScrollStart();
    mpScrollStart = C::registerUpdater(new CreditsScrollStart(this));
    const bool on = true;
    setValue(kEnableAppleCredits, &on, Kiv::RTTI::typeOf<bool>());
}

void CreditsVC::startScroll()
{
    if (!mpScrollView)
        return;
    const float end = mpScrollView->getSize().y - mpScrollView->contentSize().y;
    mpScrollView->scrollTo(nullptr, {0.0f, end}, scrollSeconds());
}

void CreditsVC::onCallToAction(C::Event& event, uint64_t)
{
    if (!event.mpTarget || event.mpTarget->getNameHash() != kClosingTag || event.mValue != kClosingKind)
        return;
    if (C::LayoutNode* view = getView()) {
        C::Event close(C::eventIdFromName(kCloseClicked));
        view->sendEvent(close, true);
    }
}

} // namespace Kiv::Solvane
