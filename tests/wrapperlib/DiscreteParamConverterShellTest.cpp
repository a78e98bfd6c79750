// The parameter-bound discrete converter of a GUI document built by the shell's own builder over
// the plug-in object: it names the synth mode as the host moves it, and its "SetParamValue"
// reaches the host as an edit of that parameter.
#include "ControllerTestRig.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalSlotRecord.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Velmora;
using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

TEST(DiscreteParamConverterShell, NamesTheModeAndSetsItThroughTheHost)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t mode = rig.Id("SYNTH_MODE");
    ASSERT_NE(mode, ParamIds::kNoParam);

    TempDir dir;
    const std::string path = (dir / "Modes_gui.xml").string();
    WriteBytes(path, "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"60\">"
                     "<label title=\"ModeLabel\" x=\"0\" y=\"0\" w=\"300\" h=\"60\"/></components><actions>"
                     "<discrete_param_converter title=\"ModeNames\" type=\"string\" param=\"SYNTH_MODE\" "
                     "dest=\"ModeLabel\" slot=\"SetText\"/></actions></rootnode>");

    std::unique_ptr<DUI::SmartComponent> root;
    std::unique_ptr<ZirovUIBuilder> builder;
    const auto label = [&] {
        std::string text;
        rig.OnMessageThread([&] { text = builder->GetComponent("ModeLabel")->GetText(); });
        return text;
    };
    rig.OnMessageThread([&] {
        root = std::make_unique<DUI::SmartComponent>("View Component");
        builder = std::make_unique<ZirovUIBuilder>(&c, &c.GetParamDescriptors(), c.GetParamMappingMgr(), 0u, nullptr,
                                                   &c.GetMidiConfig(), nullptr);
        builder->SetRootComponent(root.get());
    });
    bool built = false;
    rig.OnMessageThread([&] { built = builder->BuildUI(path, "", false); });
    ASSERT_TRUE(built) << builder->GetErrorText();
    // The rows are the item names of the mode; the current one is shown once the GUI is loaded.
    EXPECT_EQ(label(), "Solvane 5");

    // Host automation moves the mode: the label follows each value.
    struct Point
    {
        double value;
        const char* name;
    };
    for (const Point& point : {Point{0.5, "Solvane VS"}, Point{1.0, "Solvane 5 + VS"}, Point{0.0, "Solvane 5"},
                               Point{0.6, "Solvane VS"}})
    {
        SCOPED_TRACE(point.value);
        ASSERT_EQ(c.setParamNormalized(mode, point.value), Steinberg::kResultOk);
        rig.Flush();
        EXPECT_EQ(label(), point.name);
    }

    // The converter's own slot sets the mode: the host hears it, and the label follows.
    rig.Handler().Clear();
    bool called = false;
    rig.OnMessageThread([&] {
        auto* slots = dynamic_cast<DUI::Slots*>(builder->GetAction("ModeNames"));
        DUI::SignalSlotRecord record;
        if (slots != nullptr && slots->GetSlot("SetParamValue", record) && record.mType == DUI::e_void_int)
        {
            boost::any_cast<DUI::SlotOf<DUI::e_void_int>>(record.mHandle)(2);
            called = true;
        }
    });
    ASSERT_TRUE(called);
    rig.Flush();
    bool reachedHost = false;
    for (const auto& call : rig.Handler().Calls())
        if (call.mKind == 'p' && call.mId == mode)
        {
            EXPECT_DOUBLE_EQ(call.mValue, 1.0);
            reachedHost = true;
        }
    EXPECT_TRUE(reachedHost);
    EXPECT_FLOAT_EQ(rig.Value(mode), 1.0f);
    EXPECT_EQ(label(), "Solvane 5 + VS");

    rig.OnMessageThread([&] {
        builder.reset();
        root.reset();
    });
}
