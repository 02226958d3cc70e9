// Saved games as the save screens show them: any text read through the
// save readers into a save document, whose summary is then written into a
// test view (the formatting, the handle rule, the bounded health and
// statistics run without a layout document; nothing is pushed into one).
#include "FuzzSupport.h"

#include "Client/Models/ProgressionModel.h"
#include "Client/Views/SaveSlots/SaveSummary.h"
#include "Common/Models/SaveFile.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUIML/Elements/ViewController.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    // What a view controller needs of the scene graph, as the tests make it.
    Kiv::Composite::LayoutPool::create();
    Kiv::Composite::createPostedTaskList();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Kiv::Solvane;
    SaveFileReader reader;
    reader.loadText(Kiv::Fuzz::asString(data, size));
    ProgressionDocument document;
    document.read(reader);
    Kiv::UI::ViewController view;
    SaveSummary::populate(&view, &document, "");
    SaveSummary::populate(&view, &document, "Local");
    SaveSummary::setStatTotal(&view, document.mState, "Remote", 0, 353);
    return 0;
}
