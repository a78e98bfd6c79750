// The modulation matrix manager of a GUI document built by the shell's own builder, so that its
// bindings are the plug-in's real parameter controllers, over a small description that holds a
// 4 x 10 matrix (the instrument has none): a source chosen from outside reaches every slider,
// the remove menu's edits are begin, perform, end on the edit path, and the page is drawn.
#include "FakeParamManager.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/actions/ModulationManager.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/sliders/WithModulationDisplay.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora;
using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;
using Velmora::VeziVarozedOra::ModulationManager;
using Velmora::VeziVarozedOra::ModulationDest;

namespace
{
// The source runs fastest in the matrix blocks: cell (s, d) is number d * kS + s, so source 1 on
// destination 4 is number 17.
constexpr int kS = 4;
constexpr int kD = 10;

// Returns when fn is done, so the lambdas below can capture the test's locals by reference. An
// ASSERT inside such a lambda leaves just the lambda, and the test goes on after it.
void OnMessageThread(const std::function<void()>& fn)
{
    VeziVarozedOra::MessageThread::GetInstance()->CallAndWait(fn);
}

// Slot 0 of a description made for the test: the current source and destination, the amount
// and activated blocks of the matrix, and one main parameter per destination slider.
struct MatrixPlugin
{
    // The order of the Add calls fixes the ids: selectors 0 and 1, amounts 2 to 41, activated
    // flags 42 to 81, slider targets 82 to 91. Amount and Activated rely on it.
    MatrixPlugin()
    {
        // Has to come before the first Add, which writes into this description. Slot 0 is then
        // pointed at the same index, 1.
        mDescription = &mDescriptions.EnsureEntry(1);
        mProxy.SetInstrumentIndexForSlot(0, 1);
        // Item 0 is None, so source s has the value (s + 1) / 4; likewise destination d below has
        // (d + 1) / 10.
        mSrc = Add("ModSrc", 0.0f, {"None", "LFO 1", "LFO 2", "Env 1", "Env 2"});
        std::vector<std::string> dests{"None"};
        for (int d = 0; d < kD; ++d)
            dests.push_back("Dest " + std::to_string(d + 1));
        mDest = Add("ModDest", 0.0f, dests);
        for (int i = 0; i < kS * kD; ++i)
            Add("ModAmount" + std::to_string(i), 0.5f, {});
        for (int i = 0; i < kS * kD; ++i)
            Add("ModOn" + std::to_string(i), 1.0f, {});
        for (int d = 0; d < kD; ++d)
            Add("Target" + std::to_string(d), 0.2f + 0.06f * static_cast<float>(d), {});
    }

    // Registers one parameter under the same id in the description and in the fake manager, which
    // holds its value and records its edits. Without items it is a plain continuous parameter.
    uint32_t Add(const std::string& name, float value, const std::vector<std::string>& items)
    {
        ParameterDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mDisplayName = name;
        descriptor.mDefaultValue = ParamValue::FromFloat(value);
        // Neither MIDI learn nor macros: they would need the instrument's reserved parameters.
        descriptor.mHostFlags = 0;
        descriptor.SetFlag(ParameterDescriptor::kMidiAssignable, false);
        if (!items.empty())
        {
            ParamItemList& list = mDescription->NewItemList(descriptor);
            for (std::size_t i = 0; i < items.size(); ++i)
                list.AddItem(items[i], static_cast<int32_t>(i));
            descriptor.mHasItems = true;
        }
        const uint32_t id = mCount++;
        // The description has to take the descriptor first, because the next line moves it away.
        mDescription->AddDescriptor(InstrumentParamDesc::Kind::Vst, descriptor, id);
        mParams.Add(id, std::move(descriptor));
        return id;
    }
    // Skips the two selectors: Amount(1, 4) is 0 + 2 + 4 * 4 + 1 = 19, and its activated flag lies
    // 40 ids later, at 59.
    uint32_t Amount(int s, int d) const { return mSrc + 2 + static_cast<uint32_t>(d * kS + s); }
    uint32_t Activated(int s, int d) const { return Amount(s, d) + kS * kD; }

    // The edit path's calls for one parameter, as "begin", "perform <value>", "end".
    std::vector<std::string> Edits(uint32_t id) const
    {
        std::vector<std::string> calls;
        for (const FakeParamManager::Call& call : mParams.mCalls)
        {
            if (call.id != id)
                continue;
            // Values are cut to two decimals, not rounded: 0.5 prints as 0.500000 and becomes
            // "perform 0.50".
            if (call.kind == FakeParamManager::Call::Begin)
                calls.push_back("begin");
            else if (call.kind == FakeParamManager::Call::End)
                calls.push_back("end");
            else
                calls.push_back("perform " + std::to_string(call.value).substr(0, 4));
        }
        return calls;
    }

    FakeParamManager mParams;
    InstrumentParamDescArray mDescriptions;
    InstrumentParamDescProxy mProxy{&mDescriptions};
    InstrumentParamDesc* mDescription = nullptr;
    uint32_t mCount = 0;
    uint32_t mSrc = 0;
    uint32_t mDest = 0;
};

// Widgets and manager meet by title: s and a are a source's button and knob, d and t a
// destination's slider and select button. The titles given to the widgets must therefore match the
// src and dest nodes at the end.
std::string Document()
{
    std::string xml = "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"210\" bg-color=\"FF15171C\">";
    for (int s = 0; s < kS; ++s)
    {
        const std::string x = std::to_string(10 + 95 * s);
        xml += "<buttoncontrolled title=\"s" + std::to_string(s) + "\" x=\"" + x +
               "\" y=\"10\" w=\"85\" h=\"24\" param=\"ModSrc\" bg-color=\"FF2A2E36\" text=\"Source " +
               std::to_string(s + 1) + "\" text-color=\"FFDCE2EC\"/>";
        // The knobs start on the cells of destination 0, ModAmount0 to ModAmount3; the manager
        // rebinds them when another destination is on display.
        xml += "<softknob title=\"a" + std::to_string(s) + "\" x=\"" + std::to_string(30 + 95 * s) +
               "\" y=\"40\" w=\"44\" h=\"44\" param=\"ModAmount" + std::to_string(s) +
               "\" bg-color=\"FF2C323C\" fg-color=\"FFE88723\"/>";
    }
    for (int d = 0; d < kD; ++d)
    {
        const std::string x = std::to_string(12 + 38 * d);
        // The mod-amount binding starts on source 0's cell for this slider, which is ModAmount16
        // for slider 4.
        xml += "<softbar title=\"d" + std::to_string(d) + "\" type=\"modfader\" x=\"" + x +
               "\" y=\"95\" w=\"24\" h=\"80\" param=\"Target" + std::to_string(d) +
               "\" bg-color=\"FF2C323C\" fg-color=\"FF36C2BE\" fader-size=\"6\"><multiple_params param=\"ModAmount" +
               std::to_string(d * kS) + "\" title=\"mod-amount\"/></softbar>";
        xml += "<buttoncontrolled title=\"t" + std::to_string(d) + "\" x=\"" + x +
               "\" y=\"182\" w=\"24\" h=\"16\" param=\"ModDest\" bg-color=\"FF3A3F4A\"/>";
    }
    // The manager is given just the first amount and the first activated flag; it finds the other
    // cells by their distance from these.
    xml += "</components><actions><modulationmanager title=\"mm\" allow-rm-popup=\"1\" "
           "src-color-assigned=\"FFE88723\" src-color-default=\"FF2A2E36\">"
           "<multiple_params param=\"ModAmount0\" title=\"first-amount\"/>"
           "<multiple_params param=\"ModSrc\" title=\"current-mod-src\"/>"
           "<multiple_params param=\"ModDest\" title=\"current-mod-dest\"/>"
           "<multiple_params param=\"ModOn0\" title=\"first-activated\"/>";
    for (int s = 0; s < kS; ++s)
        xml += "<src title=\"s" + std::to_string(s) + "\" amount=\"a" + std::to_string(s) + "\"/>";
    for (int d = 0; d < kD; ++d)
        xml += "<dest title=\"d" + std::to_string(d) + "\" select=\"t" + std::to_string(d) + "\"/>";
    return xml + "</modulationmanager></actions></rootnode>";
}
}

TEST(ModulationManagerShell, RealControllersCarryTheMatrixEdits)
{
    // Declared first so that it outlives the builder, which is given pointers to its members.
    MatrixPlugin plugin;
    TempDir dir;
    const std::string path = (dir / "Matrix_gui.xml").string();
    WriteBytes(path, Document());

    std::unique_ptr<DUI::SmartComponent> root;
    std::unique_ptr<ZirovUIBuilder> builder;
    // Carries the result out of the lambda, since ASSERT_TRUE has to run in the test body to end
    // the test.
    bool built = false;
    OnMessageThread([&] {
        root = std::make_unique<DUI::SmartComponent>("View Component");
        builder = std::make_unique<ZirovUIBuilder>(&plugin.mParams, &plugin.mProxy, nullptr, 0u, nullptr, nullptr, nullptr);
        builder->SetRootComponent(root.get());
        root->setBounds(0, 0, 400, 210);
        built = builder->BuildUI(path, "", false);
    });
    ASSERT_TRUE(built) << builder->GetErrorText();
    auto* mm = dynamic_cast<ModulationManager*>(builder->GetAction("mm"));
    ASSERT_NE(mm, nullptr);
    const auto shown = [&](const std::string& widget, int position) {
        return dynamic_cast<DUI::IViewControlled*>(builder->GetComponent(widget))->GetParamIdFromIdx(position);
    };

    // The host picks source 2: every slider shows its cell, through its real controller.
    OnMessageThread([&] { plugin.mParams.Change(plugin.mSrc, 0.75f, ChangeSource::kSystem); });
    // The value 0.75 is item 3 of items 0 to 4, which is source 2. The checks run in a second
    // call, after the one with the change has returned.
    OnMessageThread([&] {
        EXPECT_EQ(mm->GetCurrentSrc(), 2);
        for (int d = 0; d < kD; ++d)
        {
            auto* slider = dynamic_cast<VeziVarozedOra::WithModulationDisplay*>(builder->GetComponent("d" + std::to_string(d)));
            ASSERT_NE(slider, nullptr);
            EXPECT_TRUE(slider->IsAssignMode());
            EXPECT_EQ(shown("d" + std::to_string(d), slider->GetAmountParamPosition()),
                      static_cast<int32_t>(plugin.Amount(2, d)));
            EXPECT_EQ(slider->AmountParamId(), static_cast<int32_t>(plugin.Amount(2, d)));
        }
    });

    // Sources 1 and 3 modulate destination 4; the menu's "Remove LFO 2" puts source 1 back.
    OnMessageThread([&] {
        plugin.mParams.Change(plugin.Amount(1, 4), 0.9f, ChangeSource::kSystem);
        plugin.mParams.Change(plugin.Amount(3, 4), 0.2f, ChangeSource::kSystem);
        // With the flag at 0, its reset to 1 by the menu is a real change. The two amounts above
        // have left 0.5, which is what gets their sources into the menu.
        plugin.mParams.Change(plugin.Activated(1, 4), 0.0f, ChangeSource::kSystem);
    });
    plugin.mParams.mCalls.clear();
    std::vector<std::string> items;
    OnMessageThread([&] {
        // Takes the place of the menu on screen: it collects the item texts and answers at once
        // with result 1, the first remove entry.
        mm->SetMenuShower([&](const juce::PopupMenu& menu, juce::Component*, std::function<void(int)> done) {
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                items.push_back(it.getItem().text.toStdString());
            done(1);
        });
        for (const ModulationDest& record : mm->GetDests())
            if (record.mIndex == 4)
            {
                // The copy keeps the argument independent of the manager's records while the
                // menu's edits run, and the loop stops right after the call instead of reading on.
                const ModulationDest copy = record;
                mm->OpenRemovePopup(copy);
                break;
            }
    });
    // Sources 0 and 2 still rest at 0.5 and are not offered. The iterator also yields the heading
    // and the separator, the latter with an empty text.
    EXPECT_EQ(items, (std::vector<std::string>{"Modulators", "Remove LFO 2", "Remove Env 2", "", "Remove All"}));
    // The destination is selected along the way: number 4 is item 5 of items 0 to 10, hence 0.50.
    EXPECT_EQ(plugin.Edits(plugin.mDest), (std::vector<std::string>{"begin", "perform 0.50", "end"}));
    EXPECT_EQ(plugin.Edits(plugin.Amount(1, 4)), (std::vector<std::string>{"begin", "perform 0.50", "end"}));
    EXPECT_EQ(plugin.Edits(plugin.Activated(1, 4)), (std::vector<std::string>{"begin", "perform 1.00", "end"}));
    EXPECT_TRUE(plugin.Edits(plugin.Amount(3, 4)).empty());
    EXPECT_FLOAT_EQ(plugin.mParams.Value(plugin.Amount(1, 4)), 0.5f);
    EXPECT_FLOAT_EQ(plugin.mParams.Value(plugin.Amount(3, 4)), 0.2f);

    // Destination 4 on display: source 3 is lit, the others not, and the knobs show its cells.
    OnMessageThread([&] {
        EXPECT_EQ(mm->GetCurrentDest(), 4);
        // Source 2 was chosen earlier; putting a destination on display clears that choice.
        EXPECT_EQ(mm->GetCurrentSrc(), -1);
        for (int s = 0; s < kS; ++s)
        {
            auto* button = dynamic_cast<VeziVarozedOra::Button*>(builder->GetComponent("s" + std::to_string(s)));
            // Source 3 is the one whose amount for destination 4, 0.2, still differs from 0.5. The
            // colours are the document's src-color-assigned and src-color-default.
            EXPECT_EQ(button->GetBackgroundColourOff().getARGB(), s == 3 ? 0xFFE88723u : 0xFF2A2E36u) << s;
            EXPECT_EQ(shown("a" + std::to_string(s), 0), static_cast<int32_t>(plugin.Amount(s, 4)));
        }
        // The page as the user sees it.
        const juce::Image image = root->createComponentSnapshot(root->getLocalBounds());
        const juce::File file =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("ModulationManagerShell.png");
        // A FileOutputStream continues at the end of an existing file, so an image from an earlier
        // run has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
        // Pixel (298, 22) lies 3 pixels inside the left edge of source 3's button, at half its
        // height, and shows that the lit colour was painted, not just set.
        EXPECT_EQ(image.getPixelAt(10 + 95 * 3 + 3, 10 + 12).getARGB(), 0xFFE88723u);
    });

    OnMessageThread([&] {
        // The builder goes before the root because it was given the root's address, and both go on
        // the message thread, where they were made.
        builder.reset();
        root.reset();
    });
}
