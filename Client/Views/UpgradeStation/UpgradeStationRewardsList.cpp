/*
 * Stores rows of four texts and shows the first two of each as labels, stacked in a vertical box.
 * The labels are owned here and deleted by clear(), which the destructor also runs.
 */
#include "Client/Views/UpgradeStation/UpgradeStationRewardsList.h"

#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivUI/Controls/Label.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

UpgradeStationRewardsList::UpgradeStationRewardsList()
{
    setFocusEngine(new C::FocusEngine());
    if (C::LayoutBox* box = C::LayoutBox::createVertical())
        setLayout(box);
}

UpgradeStationRewardsList::~UpgradeStationRewardsList()
{
    clear();
}

void UpgradeStationRewardsList::clear()
{
    // The box lets go of the labels before they are deleted, so it is not left with dangling
    // nodes.
    if (mpLayout)
        mpLayout->clear();
    for (Kiv::UI::Label* label : mLabels) {
        label->removeFromParent(false);
        delete label;
    }
    mLabels.clear();
    mItems.clear();
}

void UpgradeStationRewardsList::addItem(const Kiv::Base::WString& title, const Kiv::Base::WString& description,
                                        const Kiv::Base::WString& third, const Kiv::Base::WString& fourth)
{
    mItems.push_back({title, description, third, fourth});
    auto* box = dynamic_cast<C::LayoutBox*>(mpLayout);
    for (const Kiv::Base::WString* text : {&title, &description}) {
        auto* label = new Kiv::UI::Label();
        // The address tells the title from the description, so the fonts are right even when both
        // texts are equal.
        label->setFont(text == &title ? kTitleFont : kDescriptionFont, 0xFFFFFFFFu);
        label->setText(*text, false);
        mLabels.push_back(label);
        // Without a vertical box the labels become plain children.
        if (box)
            box->addNode(label, C::ALIGN_LEFT);
        else
            addChild(label, false);
    }
}

} // namespace Kiv::Solvane
