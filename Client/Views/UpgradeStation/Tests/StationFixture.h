/*
 * Sets up an in-memory world in which the upgrade station's view can be driven and then read back
 * by property name. SetUp compiles the layout source into a memory file under the path the view
 * loads, and fills the text table. A test then calls load() to write records, and open() to build
 * the entries and the view from them, in that order, because an entry looks its record up when it
 * is built. shown(), slot() and visible() read the hosted view, and Listener keeps what the view
 * asks for. TearDown does not call close(), which takes the view off the harness while the
 * services still run.
 */
#pragma once
// The upgrade station tests' world: the value-query world with a fixture
// station layout (labels and shown flags bound to the view's properties),
// English texts of the ids the view reads, design-data upgrades of three
// levels at 100, 150 and 200, and a recording listener.
#include "Client/Views/UpgradeStation/UpgradeStationVC.h"
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/Tests/ValueWorld.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane::StationTesting {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::DesignImage;

// The badges under the names that hash to the keys the view reads.
inline std::string stationLayout()
{
    // The two values are plain words, so the text of a Badge label tells which resource the view
    // chose.
    std::string xml = "<ContentPage><ContentPage.Resources>"
                      "<String Key=\"BadgeAffordable_gq7VYH\" Value=\"badge-ok\"/>"
                      "<String Key=\"BadgeNotAffordable_dd3wTe\" Value=\"badge-short\"/>"
                      "</ContentPage.Resources><StackLayout>";
    // The node's name and its binding path are the same string, so a test finds the label for a
    // property by hashing the property's name.
    const auto label = [&](const std::string& name) {
        xml += "<Label Name=\"" + name + "\" Text=\"{Binding Path=" + name + "}\"/>";
    };
    // An empty node whose visibility is the bound flag; visible() reads it back.
    const auto shown = [&](const std::string& name) {
        xml += "<LayoutNode Name=\"" + name + "\" Visible=\"{Binding Path=" + name + "}\"/>";
    };
    // Nine slots, numbered from 0: the property Price of the third slot is Price2, in the layout
    // and in slot().
    for (int n = 0; n < 9; ++n) {
        const std::string i = std::to_string(n);
        for (const char* name : {"Tag", "Level", "Price", "State", "Badge", "CurrencyState"})
            label(name + i);
        for (const char* name : {"Visible", "ShowBadge", "PriceState"})
            shown(name + i);
    }
    for (const char* name : {"SelectedUpgradeName", "SelectedUpgradeCost", "Level", "GateValue"})
        label(name);
    for (const char* name : {"NextEnabled", "PrevEnabled", "PurchaseEnabled", "GateVisible", "ShowLevel",
                             "ShowNextLevelDescription", "ArrowTabVisible", "FirstTutorialTooltipVisible",
                             "SecondTutorialTooltipVisible", "TutorialPurchaseTooltipVisible"})
        shown(name);
    xml += "</StackLayout></ContentPage>";
    return xml;
}

// One record for load(). The name is both the record's symbol and, behind "Buff_", the buff that
// holds the player's level, so Up_C1 is levelled by giving Buff_Up_C1.
struct Upgrade {
    std::string mName;
    uint32_t mGroup;
    int32_t mRequired = 0;
    // Level 2 gated by 4 of stat 6 when set.
    bool mbGated = false;
};

// Calls are kept as text in the order they came, so a test can compare the whole sequence.
// Activity is only counted, which keeps it from mixing into that sequence.
class Listener : public UpgradeStationListener {
public:
    void onBack() override { mCalls.push_back("back"); }
    void buy(const UpgradeStationEntry& entry) override { mCalls.push_back("buy " + entry.mName); }
    void openCurrencyInfo() override { mCalls.push_back("info"); }
    void reportActivity() override { ++mActivity; }
    std::vector<std::string> mCalls;
    int mActivity = 0;
};

class StationFixture : public Kiv::Solvane::Testing::ValueWorld {
protected:
    void SetUp() override
    {
        ValueWorld::SetUp();
        C::LayoutPool::create();
        UI::registerUIMLCoreTypes();
        Kiv::VFS::createFileSystem(false);
        // The device is handed to the file system below. This pointer serves to put files on it,
        // and TearDown does not delete it.
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        std::string bytes, error;
        // layoutSource() is virtual and is called here, not in a constructor, so a derived
        // fixture's override takes effect.
        ASSERT_TRUE(Kiv::Testing::compileUiml(layoutSource(), bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(UpgradeStationVC::kLayoutPath, hashed));
        // The device stores paths without the scheme, so everything up to and including "://" is
        // cut off before the file is put.
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
        Kiv::Base::Localization::init();
        std::string table;
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"#1F289805", "Nothing selected"}, {"#D451B216", "Max"}, {"#E1D887D7", "Needs [VAR0]"}})
            table += Kiv::Testing::stringsRecord(key, value);
        ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    }
    void TearDown() override
    {
        // The services go in the reverse of the order in which SetUp created them, so none
        // outlives one it was built on.
        Kiv::Base::Localization::shutdown();
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
    }

    // The station's layout: the fixture's own unless a test serves another.
    virtual std::string layoutSource() const { return stationLayout(); }

    // Three levels at 100, 150 and 200 each.
    // With the sets: name lists under their keys.
    void load(const std::vector<Upgrade>& upgrades,
              const std::vector<std::pair<uint32_t, std::vector<std::string>>>& sets = {})
    {
        DesignImage image;
        // Names are written as given, with no check that a record exists, so a test can list a
        // missing one on purpose.
        for (const auto& [key, names] : sets) {
            const uint32_t set = image.record(8);
            image.names(set, names);
            image.keyed(set, "PermaUpgradeSet", key);
        }
        for (const Upgrade& u : upgrades) {
            const uint32_t at = image.record(PermaUpgradeLayout::kSize);
            image.text(at + PermaUpgradeLayout::kBuffName, "Buff_" + u.mName);
            image.i32(at + PermaUpgradeLayout::kGroupIndex, int32_t(u.mGroup));
            image.i32(at + PermaUpgradeLayout::kRequiredProgress, u.mRequired);
            std::vector<uint32_t> levels;
            for (int32_t l = 0; l < 3; ++l) {
                levels.push_back(image.record(PermanentUpgradeLevelLayout::kSize));
                image.i32(levels.back() + PurchaseLayout::kLevelCost, 100 + 50 * l);
                // l counts from 0, so the gate sits on the step from level 1 to level 2. The other
                // levels get currency 21 with amount 0, which an entry reads as no gate.
                const bool gated = u.mbGated && l == 1;
                image.i32(levels.back() + PermanentUpgradeLevelLayout::kCurrency, gated ? 6 : 21);
                image.i32(levels.back() + PermanentUpgradeLevelLayout::kAmount, gated ? 4 : 0);
            }
            image.list(at + PurchaseLayout::kPermaUpgradeLevels, levels);
            image.symbol(at, "PermaUpgrade", u.mName);
        }
        // A failed ASSERT leaves only this helper. A test that must stop there wraps the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(image.load());
    }
    // Each entry reads the hero's level as it is built, so buffs have to be given before this
    // call.
    std::vector<UpgradeStationEntry> entries(const std::vector<Upgrade>& upgrades)
    {
        std::vector<UpgradeStationEntry> list;
        for (const Upgrade& u : upgrades)
            list.emplace_back(u.mName, mpHero);
        return list;
    }
    // numbered("Up", 3, 1) gives Up0, Up1 and Up2, all in group 1 and ungated.
    static std::vector<Upgrade> numbered(const char* prefix, uint32_t count, uint32_t group)
    {
        std::vector<Upgrade> list;
        for (uint32_t i = 0; i < count; ++i)
            list.push_back({std::string(prefix) + std::to_string(i), group});
        return list;
    }
    std::string shown(const char* label) const
    {
        auto* node = dynamic_cast<UI::Label*>(mpView->getView()->existingMember(hashFnv1a(label)));
        return node ? std::string(node->getText().str().c_str()) : "<none>";
    }
    std::string slot(const char* format, int n) const
    {
        char name[32];
        std::snprintf(name, sizeof name, format, n);
        return shown(name);
    }
    // False stands for a hidden node and for a missing one alike, so a false result does not prove
    // that the name exists.
    bool visible(const std::string& name) const
    {
        C::LayoutNode* node = mpView->getView()->existingMember(hashFnv1a(name.c_str()));
        return node && node->isVisible();
    }
    void open(const std::vector<Upgrade>& upgrades, int32_t amount, int32_t kind = 0)
    {
        // Assigning over an older view does not unhost it, so close() comes before a second
        // open().
        mpView = std::make_unique<UpgradeStationVC>(&mListener);
        mHarness.host(*mpView->getView());
        mHarness.step(1);
        mpView->setActor(mpHero);
        mpView->setKind(kind);
        mpView->setUpgrades(entries(upgrades), amount);
        mpView->resetSelection(false);
        mpView->setVisibleForInput(true);
    }
    void close()
    {
        // Unhosting needs the view's node, so it comes before the reset. Without a view the call
        // does nothing.
        if (mpView)
            mHarness.unhost(*mpView->getView());
        mpView.reset();
    }
    static uint16_t idOf(const std::string& name)
    {
        // The lookup2 hash with this seed, cut to its low 16 bits, as the entry tests expect of
        // mId.
        return uint16_t(Kiv::Base::hashLookup2(name.data(), uint32_t(name.size()), 0x1234u));
    }

    Kiv::Testing::UiHarness mHarness{320, 240};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    // Declared before the view, and so destroyed after it: the view is given this object's
    // address.
    Listener mListener;
    std::unique_ptr<UpgradeStationVC> mpView;
};

} // namespace Kiv::Solvane::StationTesting
