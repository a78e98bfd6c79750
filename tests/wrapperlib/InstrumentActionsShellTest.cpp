// Instrument actions of a GUI document built by the shell's own builder over the plug-in object:
// a block paste of the parameter block copier is one step of the controller's real undo history,
// and the unison and polyphony constrainer caps the instrument's NBR_VOICES through the edit path
// and greys out the polyphony menu's items beyond the cap (looked at in a window on a server of
// its own, UnisonPolyInstrumentOwnX.AllCases).
#include "ControllerTestRig.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalSlotRecord.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/actions/UnisonPolyConstrainer.h"
#include "vezivarozedora/src/widgets/Combobox.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// After gtest and JUCE: it brings Xlib, whose macros would break their headers.
#include "vezivarozedora/gui/XTestPointer.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora;
using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

namespace
{
template <DUI::SignalType K, typename... Args>
bool CallSlot(DUI::ISmartComponentListener* action, const std::string& name, Args... args)
{
    auto* slots = dynamic_cast<DUI::Slots*>(action);
    DUI::SignalSlotRecord record;
    if (slots == nullptr || !slots->GetSlot(name, record) || record.mType != K)
        return false;
    boost::any_cast<DUI::SlotOf<K>>(record.mHandle)(args...);
    return true;
}

// The values the plug-in sent the host for the parameter, in order.
std::vector<double> Performed(ControllerRig& rig, uint32_t id)
{
    std::vector<double> values;
    for (const auto& call : rig.Handler().Calls())
        if (call.mKind == 'p' && call.mId == id)
            values.push_back(call.mValue);
    return values;
}

// The document and the builder over the rig's controller, made and dropped on the message thread.
struct Editor
{
    Editor(ControllerRig& rig, VeziVarozedOra::Preset::IPresetManager* presets) : mRig(rig)
    {
        TestController& c = rig.Controller();
        rig.OnMessageThread([&] {
            mRoot = std::make_unique<DUI::SmartComponent>("View Component");
            mBuilder = std::make_unique<ZirovUIBuilder>(&c, &c.GetParamDescriptors(), c.GetParamMappingMgr(), 0u,
                                                        presets, &c.GetMidiConfig(), nullptr);
            mBuilder->SetRootComponent(mRoot.get());
        });
    }
    ~Editor()
    {
        mRig.OnMessageThread([&] {
            mBuilder.reset();
            mRoot.reset();
        });
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    bool Build(const std::string& path)
    {
        bool built = false;
        mRig.OnMessageThread([&] { built = mBuilder->BuildUI(path, "", false); });
        return built;
    }

    ControllerRig& mRig;
    std::unique_ptr<DUI::SmartComponent> mRoot;
    std::unique_ptr<ZirovUIBuilder> mBuilder;
};

std::string Fixture(const char* name)
{
    return (std::filesystem::path(SOLVANE_FIXTURES_DIR) / "gui" / name).string();
}

// "1" per item of the menu that is greyed out.
std::string DisabledItems(VeziVarozedOra::Combobox& menu, int count)
{
    std::string flags;
    for (int item = 0; item < count; ++item)
        flags += menu.IsItemDisabled(item) ? "1" : "0";
    return flags;
}
}

// Two blocks of two oscillator switches (Osc A's saw and pulse, then Osc B's), each selected by
// its mixer level, with SYNTH_MODE as the block index: a copy of block 0 pasted into block 1 by
// "PasteFirst" and "PasteLast" is one named step of the controller's history, and one undo puts
// block 1 back.
TEST(ParamCopierShell, APasteIsOneStepOfTheControllersUndoHistory)
{
    ControllerRig rig({}, true);
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t sawA = rig.Id("SAW_OSC1");
    const uint32_t pulseA = rig.Id("SQUARE_OSC1");
    const uint32_t sawB = rig.Id("SAW_OSC2");
    const uint32_t pulseB = rig.Id("SQUARE_OSC2");
    ASSERT_EQ(pulseA, sawA + 1);
    ASSERT_EQ(pulseB, sawB + 1);
    ASSERT_GT(sawB, pulseA);

    TempDir dir;
    const std::string path = (dir / "Copier_gui.xml").string();
    WriteBytes(path, "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\"/><actions>"
                     "<param_copier title=\"OscCopier\" selectors_count=\"2\" not-empty=\"1\" jump=\"" +
                         std::to_string(sawB - sawA - 2) +
                         "\" transaction_name=\"Paste to osc @\">"
                         "<multiple_params param=\"MIXER_OSCA\"/><multiple_params param=\"MIXER_OSCB\"/>"
                         "<multiple_params param=\"SAW_OSC1\"/><multiple_params param=\"SQUARE_OSC1\"/>"
                         "<multiple_params param=\"SYNTH_MODE\"/></param_copier></actions></rootnode>");
    Editor editor(rig, c.GetPresetManager());
    ASSERT_TRUE(editor.Build(path)) << editor.mBuilder->GetErrorText();
    DUI::ISmartComponentListener* copier = editor.mBuilder->GetAction("OscCopier");

    // Osc A: saw off, pulse on; Osc B as it starts: saw on, pulse off. The block index is 1.
    for (const auto& [id, value] : {std::pair{sawA, 0.0}, {pulseA, 1.0}, {rig.Id("SYNTH_MODE"), 0.5}})
        ASSERT_EQ(c.setParamNormalized(id, value), Steinberg::kResultOk);
    rig.Flush();
    ASSERT_FLOAT_EQ(rig.Value(sawB), 1.0f);
    ASSERT_FLOAT_EQ(rig.Value(pulseB), 0.0f);

    UndoSystem& undo = c.GetUndoSystem();
    const std::size_t before = undo.GetHistorySize();
    rig.Handler().Clear();
    bool called = false;
    rig.OnMessageThread([&] {
        called = CallSlot<DUI::e_void_int>(copier, "CopyAtIndex", 0) && CallSlot<DUI::e_void_void>(copier, "PasteFirst") &&
                 CallSlot<DUI::e_void_void>(copier, "PasteLast");
    });
    ASSERT_TRUE(called);
    rig.Flush();
    EXPECT_FLOAT_EQ(rig.Value(sawB), 0.0f);
    EXPECT_FLOAT_EQ(rig.Value(pulseB), 1.0f);
    // The host heard both pastes of both parameters.
    EXPECT_EQ(Performed(rig, sawB), (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(Performed(rig, pulseB), (std::vector<double>{1.0, 1.0}));

    ASSERT_EQ(undo.GetHistorySize(), before + 1);
    EXPECT_EQ(undo.GetTransactionName(undo.GetCurrentIndex()), "Paste to osc 2");
    rig.OnMessageThread([&] { undo.Undo(); });
    rig.Flush();
    EXPECT_FLOAT_EQ(rig.Value(sawB), 1.0f);
    EXPECT_FLOAT_EQ(rig.Value(pulseB), 0.0f);
    // Block 0 is left as it was.
    EXPECT_FLOAT_EQ(rig.Value(sawA), 0.0f);
    EXPECT_FLOAT_EQ(rig.Value(pulseA), 1.0f);
}

namespace
{
// The fixture's constrainer over the instrument: NBR_VOICES at 16, the play mode at Poly, unison
// voices 4 (the stand-in's index 3), then unison switched on.
struct Voicing
{
    explicit Voicing(ControllerRig& rig) : mRig(rig), mEditor(rig, nullptr)
    {
        mVoices = rig.Id("NBR_VOICES");
        mUnisonCount = rig.Id("PITCH_BEND_RANGE");
        mMode = rig.Id("MODE_JEUX");
        mUnison = rig.Id("UNISSON");
    }
    bool Build() { return mEditor.Build(Fixture("UnisonPoly_gui.xml")); }
    // NBR_VOICES is internal: the host cannot set it, an edit of the plug-in's own does.
    void Set(uint32_t id, double value)
    {
        if (InternalParamIds::IsInternalParam(id))
            mRig.OnMessageThread([&] {
                EXPECT_TRUE(mRig.Controller().performEdit(ChangeSource::kSystem, id,
                                                          ParamValue::FromFloat(static_cast<float>(value))));
            });
        else
            EXPECT_EQ(mRig.Controller().setParamNormalized(id, value), Steinberg::kResultOk) << id << " to " << value;
        mRig.Flush();
    }
    VeziVarozedOra::Combobox* Menu() const
    {
        return dynamic_cast<VeziVarozedOra::Combobox*>(mEditor.mBuilder->GetComponent("Voices"));
    }
    std::string Disabled()
    {
        std::string flags;
        mRig.OnMessageThread([&] { flags = DisabledItems(*Menu(), 10); });
        return flags;
    }

    ControllerRig& mRig;
    Editor mEditor;
    uint32_t mVoices = 0;
    uint32_t mUnisonCount = 0;
    uint32_t mMode = 0;
    uint32_t mUnison = 0;
};
}

TEST(UnisonPolyShell, TheCapReachesTheHostAndGreysOutTheMenu)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    Voicing v(rig);
    ASSERT_TRUE(v.Build()) << v.mEditor.mBuilder->GetErrorText();
    auto* constrainer =
        dynamic_cast<VeziVarozedOra::UnisonPolyConstrainer*>(v.mEditor.mBuilder->GetAction("VoiceBudget"));
    ASSERT_NE(constrainer, nullptr);
    // The polyphony list is the default one, NBR_VOICES's own items; the stand-in counts 1 to 12.
    EXPECT_EQ(constrainer->GetUnisonCounts(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    // The instrument starts with unison off, in Poly Rotate (a poly mode), 7 stand-in voices.
    EXPECT_FALSE(constrainer->IsConstraining());
    EXPECT_TRUE(constrainer->IsPolyActive());
    EXPECT_EQ(constrainer->GetUnisonVoices(), 7);
    v.Set(v.mVoices, 8.0 / 9.0);
    v.Set(v.mMode, 0.0);
    EXPECT_TRUE(constrainer->IsPolyActive());
    v.Set(v.mUnisonCount, 3.0 / 11.0);
    EXPECT_EQ(v.Disabled(), "0000000000");
    EXPECT_EQ(constrainer->GetUnisonVoices(), 4);

    // Unison on: 32 / 4 = 8 notes; the plug-in's NBR_VOICES (internal: the host never hears
    // of it) goes to 8 (7 / 9) through the editor's edit path.
    ASSERT_TRUE(InternalParamIds::IsInternalParam(v.mVoices));
    rig.Handler().Clear();
    v.Set(v.mUnison, 1.0);
    EXPECT_NEAR(rig.Value(v.mVoices), 7.0f / 9.0f, 1e-6f);
    EXPECT_TRUE(Performed(rig, v.mVoices).empty());
    EXPECT_EQ(v.Disabled(), "0000000011");
    EXPECT_EQ(constrainer->GetPolyphony(), 8);
    EXPECT_EQ(constrainer->GetUserPolyphony(), 16);

    // Three unison voices: 10 notes, still 8.
    v.Set(v.mUnisonCount, 2.0 / 11.0);
    EXPECT_NEAR(rig.Value(v.mVoices), 7.0f / 9.0f, 1e-6f);
    EXPECT_EQ(v.Disabled(), "0000000011");

    // Unison off: the user's 16 comes back and every item is offered again.
    v.Set(v.mUnison, 0.0);
    EXPECT_NEAR(rig.Value(v.mVoices), 8.0f / 9.0f, 1e-6f);
    EXPECT_EQ(v.Disabled(), "0000000000");

    // Unison on is applied whatever the play mode; in a mono mode a new unison count is not
    // (twelve voices would leave 2 notes, 1 / 9).
    v.Set(v.mMode, 0.75);
    EXPECT_FALSE(constrainer->IsPolyActive());
    v.Set(v.mUnison, 1.0);
    EXPECT_NEAR(rig.Value(v.mVoices), 7.0f / 9.0f, 1e-6f);
    v.Set(v.mUnisonCount, 11.0 / 11.0);
    EXPECT_NEAR(rig.Value(v.mVoices), 7.0f / 9.0f, 1e-6f);
    v.Set(v.mMode, 0.0);
    v.Set(v.mUnisonCount, 10.0 / 11.0);
    EXPECT_NEAR(rig.Value(v.mVoices), 1.0f / 9.0f, 1e-6f) << "eleven voices: 2 notes";
}

// The polyphony menu opened in a window while the cap is on: items 16 and 32 are greyed out.
TEST(UnisonPolyInstrumentWindow, ThePolyphonyMenuGreysOutTheItemsBeyondTheCap)
{
    if (!XTestPointer::HasOwnServer())
        GTEST_SKIP() << "the menu needs the input focus of a server of its own: UnisonPolyInstrumentOwnX.AllCases";
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    struct RestoreHandler
    {
        XErrorHandler handler;
        ~RestoreHandler() { XSetErrorHandler(handler); }
    } restore{previous};
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();

    VeziVarozedOra::MessageThread* thread = VeziVarozedOra::MessageThread::GetInstance();
    thread->BeginHostDriven();
    {
        DUI::SmartComponent root("View Component");
        ZirovUIBuilder builder(&c, &c.GetParamDescriptors(), c.GetParamMappingMgr(), 0, nullptr, &c.GetMidiConfig(),
                               &root);
        ASSERT_TRUE(builder.BuildUI(Fixture("UnisonPoly_gui.xml"), "", false)) << builder.GetErrorText();
        auto* menu = dynamic_cast<VeziVarozedOra::Combobox*>(builder.GetComponent("Voices"));
        ASSERT_NE(menu, nullptr);
        XTestPointer pointer;
        const auto set = [&](const char* name, double value) {
            EXPECT_EQ(c.setParamNormalized(rig.Id(name), value), Steinberg::kResultOk);
            pointer.Pump(50);
        };
        // NBR_VOICES is internal: the plug-in's own edit, not the host's.
        EXPECT_TRUE(c.performEdit(ChangeSource::kSystem, rig.Id("NBR_VOICES"), ParamValue::FromFloat(8.0f / 9.0f)));
        pointer.Pump(50);
        set("MODE_JEUX", 0.0);
        set("PITCH_BEND_RANGE", 3.0 / 11.0);
        set("UNISSON", 1.0);
        EXPECT_EQ(DisabledItems(*menu, 10), "0000000011");
        ASSERT_TRUE(pointer.ShowWindow(root));

        // The menu as it is shown: the ticked current item (8) enabled, 16 and 32 not.
        std::vector<std::unique_ptr<VeziVarozedOra::ComboboxIconItem>> icons;
        const juce::PopupMenu popup = menu->BuildPopupMenu(icons);
        std::string enabled;
        for (juce::PopupMenu::MenuItemIterator it(popup); it.next();)
            if (it.getItem().itemID > 0)
                enabled += it.getItem().isEnabled ? "1" : "0";
        EXPECT_EQ(enabled, "1111111100");

        // JUCE closes menus of an application without the input focus: take it first.
        root.toFront(true);
        for (int i = 0; i < 100 && !juce::Process::isForegroundProcess(); ++i)
            pointer.Pump(10);
        ASSERT_TRUE(juce::Process::isForegroundProcess());
        struct Seen
        {
            int windows = 0;
            bool dismissed = false;
            juce::Image image;
        };
        auto seen = std::make_shared<Seen>();
        const juce::Component* rootComponent = &root;
        juce::Timer::callAfterDelay(300, [seen, rootComponent] {
            juce::Desktop& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
            {
                juce::Component* window = desktop.getComponent(i);
                if (window != nullptr && window != rootComponent && window->isVisible() && window->getWidth() > 0)
                {
                    ++seen->windows;
                    seen->image = window->createComponentSnapshot(window->getLocalBounds());
                }
            }
            seen->dismissed = juce::PopupMenu::dismissAllActiveMenus();
        });
        rig.Handler().Clear();
        menu->OpenDropDown();
        // The menu shows without a modal loop of its own: the message loop runs until it closes.
        for (int i = 0; i < 300 && !seen->dismissed; ++i)
            pointer.Pump(10);
        EXPECT_TRUE(seen->dismissed);
        ASSERT_EQ(seen->windows, 1);
        ASSERT_TRUE(seen->image.isValid());
        // Ten items below one another.
        EXPECT_GT(seen->image.getHeight(), 10 * 12);
        // Dismissed: nothing chosen, nothing sent.
        EXPECT_TRUE(Performed(rig, rig.Id("NBR_VOICES")).empty());

        const std::filesystem::path folder = std::filesystem::current_path() / "snapshots";
        std::filesystem::create_directories(folder);
        for (const auto& [name, image] :
             {std::pair{"unison_poly_menu", seen->image}, {"unison_poly_editor", root.createComponentSnapshot(root.getLocalBounds())}})
        {
            juce::File file((folder / (std::string(name) + ".png")).string());
            file.deleteFile();
            juce::FileOutputStream stream(file);
            ASSERT_TRUE(stream.openedOk());
            EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
        }
        root.removeFromDesktop();
        root.DeleteAllSmartChildren();
    }
    thread->EndHostDriven();
}
