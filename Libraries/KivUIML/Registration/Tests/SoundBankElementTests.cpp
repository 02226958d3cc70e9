// Sound bank elements: in a layout their node holds the bank while the view
// lives; among a document's resources the document holds it. The sound
// layer counts the references of a path.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/DocumentThemeRecord.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/SoundBankElement.h"
#include "KivUIML/Elements/SoundBankNode.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/Tests/MarkupTestElements.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
using Document = Kiv::UI::Testing::OwnedDocument;

// The flag test spells this path out in the calls it expects, so the two have to change together.
constexpr const char* kBank = "build://Sound/UI.bank";

// A view that shows one bank element of the path.
struct BankView {
    // Builds the element tree by hand, a layout node with one bank under it, and instantiates it
    // at once. The bank is therefore already requested when the constructor returns.
    explicit BankView(const char* path, bool async = false)
    {
        auto* bank = new SoundBankElement();
        bank->mPath = path;
        bank->mAsync = async;
        auto* root = new LayoutNodeElement();
        root->addChild(bank);
        mpDocument = std::make_unique<Document>(root);
        mView.instantiate(&mpDocument->mDocument);
    }
    // A test may have called close() before, so instantiate(nullptr) can run twice on one view.
    // Closing here also drops the content ahead of the document.
    ~BankView() { close(); }
    void close() { mView.instantiate(nullptr); }
    SoundBankNode* node()
    {
        // After close() there is no view left, so node() answers null; a test that needs the
        // bank's id afterwards has to copy it first.
        C::LayoutNode* content = mView.getView();
        return content && content->mpFirstChild ? dynamic_cast<SoundBankNode*>(content->mpFirstChild) : nullptr;
    }

    std::unique_ptr<Document> mpDocument;
    ViewController mView;
};

// Call recording is a global switch of the sound layer. The fixture turns it on with an empty
// record and leaves it off and empty again, so tests do not see each other's calls.
class SoundBanks : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
        Kiv::Sound::setCallRecording(true);
        Kiv::Sound::clearCallRecord();
    }
    void TearDown() override
    {
        Kiv::Sound::setCallRecording(false);
        Kiv::Sound::clearCallRecord();
        mpHarness.reset();
    }
    // The bank calls recorded since the last look, without their answers.
    static std::vector<std::string> bankCalls()
    {
        std::vector<std::string> out;
        // rfind with position 0 is a test for a prefix. Two are needed, as "unloadBank" does not
        // begin with "loadBank". The text from " -> " on is cut, and an entry without it is kept
        // whole, because substr then gets npos.
        for (const std::string& call : Kiv::Sound::callRecord())
            if (call.rfind("loadBank", 0) == 0 || call.rfind("unloadBank", 0) == 0)
                out.push_back(call.substr(0, call.find(" -> ")));
        // Emptying the record is what makes the next look report only newer calls.
        Kiv::Sound::clearCallRecord();
        return out;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
};

TEST_F(SoundBanks, TwoViewsOfOnePathLoadItOnceUntilBothClose)
{
    BankView first(kBank);
    BankView second(kBank);
    ASSERT_NE(first.node(), nullptr);
    ASSERT_NE(second.node(), nullptr);
    // Copied out because the checks go on after both nodes are gone. The references run 2, 1, 0,
    // and the bank is unloaded only at the last step.
    const uint16_t bank = first.node()->mBank;
    ASSERT_NE(bank, Kiv::Sound::kNoBank);
    EXPECT_EQ(second.node()->mBank, bank) << "one bank for the path";
    EXPECT_EQ(Kiv::Sound::bankReferences(bank), 2u);
    first.close();
    EXPECT_TRUE(Kiv::Sound::isBankLoaded(bank)) << "the other view keeps it";
    EXPECT_EQ(Kiv::Sound::bankReferences(bank), 1u);
    second.close();
    EXPECT_FALSE(Kiv::Sound::isBankLoaded(bank));
}

TEST_F(SoundBanks, TheLoadFlagsFollowAsyncAndAnEmptyPathIsHandedOn)
{
    // The digit at the end of a recorded call is the load flag, 0 for a plain load and 1 for an
    // async one. The empty path leaves two blanks in a row in its line.
    struct Row {
        const char* mPath;
        bool mbAsync;
        std::vector<std::string> mCalls;
    } rows[] = {
        {kBank, false, {"loadBank build://Sound/UI.bank 0"}},
        {kBank, true, {"loadBank build://Sound/UI.bank 1"}},
        {"", false, {"loadBank  0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mPath) + (row.mbAsync ? " async" : ""));
        BankView view(row.mPath, row.mbAsync);
        ASSERT_NE(view.node(), nullptr);
        // Read while the view is open, so the load is the only bank call in the record.
        EXPECT_EQ(bankCalls(), row.mCalls);
        if (!*row.mPath) {
            EXPECT_EQ(view.node()->mBank, Kiv::Sound::kNoBank) << "the sound layer loads nothing for it";
        }
        view.close();
        // Closing may record an unload; this throws it away so that it does not show up in the
        // next row.
        bankCalls();
    }
}

TEST_F(SoundBanks, ARefusedNodeLoadsNothing)
{
    Kiv::UI::Testing::RefusingParent parent;
    parent.mbRefuse = true;
    SoundBankElement bank;
    bank.mPath = kBank;
    ViewController view;
    // Called directly, without a document. The load has to wait until the parent has accepted the
    // node: a load made earlier would appear in the record even if an unload followed it.
    EXPECT_EQ(bank.createLayoutItem(&view, &parent, nullptr), nullptr);
    EXPECT_EQ(bankCalls(), std::vector<std::string>{}) << "nothing loaded, nothing unloaded";
}

TEST_F(SoundBanks, ABankAmongADocumentsResourcesOutlivesItsViews)
{
    // The registry, the theme and the manager are set up before the record is built, and the end
    // of the test takes them down in the opposite order.
    createThemeRegistry();
    ASSERT_NE(registerTheme(3), nullptr);
    UIMLDocumentManager* manager = UIMLDocumentManager::create();
    manager->setTheme(3);
    std::string bytes, error;
    ASSERT_TRUE(Kiv::Testing::compileUiml("<Application><Application.Resources><SoundBank Path=\"" +
                                              std::string(kBank) + "\"/></Application.Resources></Application>",
                                          bytes, error))
        << error;
    UIMLBinaryDataLoader reader;
    std::unique_ptr<BaseElement> root(reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    DocumentThemeRecord* record = buildThemeRecord(manager, root.get());
    ASSERT_NE(record, nullptr);
    {
        BankView view(kBank);
        ASSERT_NE(view.node(), nullptr);
        // One reference is held by the document's record and one by the view's node.
        EXPECT_EQ(Kiv::Sound::bankReferences(view.node()->mBank), 2u);
    }
    // This load is a probe: it answers the path's id and adds a reference of its own. The record's
    // 1 and the probe's 1 make 2, so the closed view's is gone. The unload below gives the probe's
    // back.
    const uint16_t bank = Kiv::Sound::loadBank(kBank, Kiv::Sound::kBankLoadNormal);
    EXPECT_EQ(Kiv::Sound::bankReferences(bank), 2u) << "the document's reference stayed";
    Kiv::Sound::unloadBank(bank);
    // The record now holds the last reference, so destroying it must unload the bank.
    destroyThemeRecord(record);
    EXPECT_FALSE(Kiv::Sound::isBankLoaded(bank)) << "released with the document";
    UIMLDocumentManager::destroy();
    destroyThemeRegistry();
}

} // namespace
