// A parameter-bound tabbed group on the instrument's own SYNTH_MODE, built by the plug-in's
// editor builder over the plug-in object made from the instrument's description: page buttons
// clicked by the X server's pointer reach the host as edits, and values the host sets switch the
// pages. On a server of its own (TabbedGroupInstrumentOwnX.AllCases), as the pointer needs.
#include "ControllerTestRig.h"

#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/actions/TabbedGroupControlled.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// After gtest and JUCE: it brings Xlib, whose macros would break their headers.
#include "vezivarozedora/gui/XTestPointer.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace SolvaneTest;
using namespace Velmora;
using namespace Velmora::WrapperLib;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

namespace
{
const char* const kDocument = R"(<rootnode>
  <components x="0" y="0" w="400" h="260" bg-color="0xFF1A2230">
    <button title="mode_a" x="10" y="10" w="120" h="30" bg-color="0xFF404858" bg-active-color="0xFFF0A23C"
            text="A" text-color="0xFFFFFFFF"/>
    <button title="mode_b" x="140" y="10" w="120" h="30" bg-color="0xFF404858" bg-active-color="0xFF36C2BE"
            text="B" text-color="0xFFFFFFFF"/>
    <button title="mode_ab" x="270" y="10" w="120" h="30" bg-color="0xFF404858" bg-active-color="0xFFB07BE0"
            text="A+B" text-color="0xFFFFFFFF"/>
    <label title="page_a" x="10" y="50" w="380" h="200" bg-color="0xFF4A3A20" text="Synth A controls"
           text-color="0xFFFFFFFF"/>
    <label title="page_b" x="10" y="50" w="380" h="200" bg-color="0xFF1F3F3E" text="Synth B controls"
           text-color="0xFFFFFFFF"/>
    <label title="page_ab" x="10" y="50" w="380" h="200" bg-color="0xFF3A2A4A" text="Routing of A and B"
           text-color="0xFFFFFFFF"/>
  </components>
  <actions>
    <tabbed_group title="Synth mode pages">
      <controller control="mode_a" component="page_a"/>
      <controller control="mode_b" component="page_b"/>
      <controller control="mode_ab" component="page_ab"/>
      <default param="SYNTH_MODE"/>
    </tabbed_group>
  </actions>
</rootnode>
)";

void WriteSnapshot(juce::Component& root, const std::string& name)
{
    const juce::Image image = root.createComponentSnapshot(root.getLocalBounds());
    const std::filesystem::path folder = std::filesystem::current_path() / "snapshots";
    std::filesystem::create_directories(folder);
    juce::File file((folder / (name + ".png")).string());
    file.deleteFile();
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}
}

TEST(TabbedGroupInstrumentWindow, SynthModePagesFollowTheHostAndClicksReachIt)
{
    if (!XTestPointer::HasOwnServer())
        GTEST_SKIP() << "the pointer needs a server of its own: TabbedGroupInstrumentOwnX.AllCases runs this on one";
    // JUCE leaves X errors to its host; a bare server without window manager makes harmless ones
    // (a property atom it lacks), on which Xlib's default handler would end the process.
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    struct RestoreHandler
    {
        XErrorHandler handler;
        ~RestoreHandler() { XSetErrorHandler(handler); }
    } restore{previous};
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t mode = rig.Id("SYNTH_MODE");
    ASSERT_NE(mode, ParamIds::kNoParam);

    // This thread dispatches JUCE's messages, as a host's UI thread with a run loop does.
    VeziVarozedOra::MessageThread* thread = VeziVarozedOra::MessageThread::GetInstance();
    thread->BeginHostDriven();
    {
        TempDir dir;
        const std::string path = (dir / "Modes_gui.xml").string();
        std::ofstream(path) << kDocument;
        DUI::SmartComponent root("View Component");
        ZirovUIBuilder builder(&c, &c.GetParamDescriptors(), c.GetParamMappingMgr(), 0, nullptr, &c.GetMidiConfig(),
                               &root);
        ASSERT_TRUE(builder.BuildUI(path, "", false)) << builder.GetErrorText();
        auto* group = dynamic_cast<VeziVarozedOra::TabbedGroupControlled*>(builder.GetAction("Synth mode pages"));
        ASSERT_NE(group, nullptr);
        const auto shown = [&] {
            std::string text;
            for (const char* name : {"page_a", "page_b", "page_ab"})
                if (builder.GetComponent(name)->isVisible())
                    text += (text.empty() ? "" : " ") + std::string(name);
            return text;
        };
        EXPECT_EQ(shown(), "page_a");

        XTestPointer pointer;
        ASSERT_TRUE(pointer.ShowWindow(root));
        WriteSnapshot(root, "synth_mode_a");
        const auto click = [&](const char* name) {
            juce::Component* button = builder.GetComponent(name);
            pointer.Click(button->localPointToGlobal(button->getLocalBounds().getCentre()));
            pointer.Pump(450);
        };

        // A page click is one edit gesture of the host parameter: 2 / (3 - 1).
        rig.Handler().Clear();
        click("mode_ab");
        const auto calls = rig.Handler().Calls();
        std::vector<char> kinds;
        for (const auto& call : calls)
            if (call.mId == mode)
                kinds.push_back(call.mKind);
        EXPECT_EQ(kinds, (std::vector<char>{'b', 'p', 'e'}));
        for (const auto& call : calls)
        {
            if (call.mId == mode && call.mKind == 'p')
            {
                EXPECT_DOUBLE_EQ(call.mValue, 1.0);
            }
        }
        EXPECT_FLOAT_EQ(rig.Value(mode), 1.0f);
        EXPECT_EQ(shown(), "page_ab");
        WriteSnapshot(root, "synth_mode_ab");

        // Host automation switches the pages.
        EXPECT_EQ(c.setParamNormalized(mode, 0.5), Steinberg::kResultOk);
        pointer.Pump(100);
        EXPECT_EQ(shown(), "page_b");
        EXPECT_TRUE(static_cast<VeziVarozedOra::Button*>(builder.GetComponent("mode_b"))->GetToggleState());
        EXPECT_FALSE(static_cast<VeziVarozedOra::Button*>(builder.GetComponent("mode_ab"))->GetToggleState());
        WriteSnapshot(root, "synth_mode_b");
        EXPECT_EQ(c.setParamNormalized(mode, 0.0), Steinberg::kResultOk);
        pointer.Pump(100);
        EXPECT_EQ(shown(), "page_a");

        root.removeFromDesktop();
        root.DeleteAllSmartChildren();
    }
    thread->EndHostDriven();
}
