// The editor as createView makes it, in process: the view follows the root component the GUI
// document was built into (the size queries a host makes), the "GUI Size" setting and the zoom
// keys switch the resolution, a document that does not build still opens at a size with its
// error text kept, and the version check's message.
#include "ControllerTestRig.h"

#include "common/TempDir.h"
#include "vezivarozedora/gui/MessagePopupDocument.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/PresetBrowser/BrowserToolbarPreset.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/Services/IStandaloneHostListener.h"
#include "vezivarozedora/src/SoundStore/SoundStore.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/MessageManager.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/GUI/ZirovBaseView.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/GUI/ZirovViewComp.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/ReservedIdTables.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Velmora::WrapperLib;
using SolvaneTest::ControllerRig;
using SolvaneTest::TestController;
using Steinberg::ViewRect;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;
using Files = std::vector<std::pair<std::string, std::string>>;

namespace
{
// The instrument's sizes at a tenth of the real ones, each resolution a known size.
const char* const kDocument = R"(<rootnode>
  <constants><string name="__SIZE__" param="GUI Size"/></constants>
  <resolutions>
    <resolution name="60%" w="90" h="60"/>
    <resolution name="70%" w="105" h="70"/>
    <resolution name="80%" w="120" h="80"/>
    <resolution name="90%" w="135" h="90"/>
    <resolution name="100%" w="150" h="100"/>
  </resolutions>
  <components x="0" y="0" w="150" h="100" bg-color="0xFF15171C">
    <fader title="Cutoff" x="10" y="10" w="20" h="80" param="CUTOFF_FILTER" style="kVerticalBar"
           bg-color="0xFF2C323C" fg-color="0xFFF0A23C"/>
  </components>
</rootnode>)";

// The editor of a rig that came up; Opened() when both did.
struct OpenEditor
{
    explicit OpenEditor(ControllerRig& rig) : mRig(rig)
    {
        if (!rig.Ready())
            return;
        rig.OnMessageThread([&] {
            mView = static_cast<ZirovBaseView*>(rig.Controller().createView(Steinberg::Vst::ViewType::kEditor));
        });
    }
    bool Opened() const { return mRig.Ready() && mView != nullptr; }
    ~OpenEditor()
    {
        if (mView != nullptr)
            mRig.OnMessageThread([&] { mView->release(); });
    }
    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;

    ControllerRig& mRig;
    ZirovBaseView* mView = nullptr;
};

float GuiSizeFor(int item)
{
    return static_cast<float>(item) / 4.0f;
}

// The body run on the message thread with the controller over these documents and its editor
// open.
void WithEditor(Files files, const std::function<void(ControllerRig&, OpenEditor&, BaseController&)>& body)
{
    ControllerRig rig(std::move(files));
    OpenEditor editor(rig);
    ASSERT_TRUE(editor.Opened());
    BaseController& c = rig.Controller();
    rig.OnMessageThread([&] { body(rig, editor, c); });
}

// The same over the sizes document, with the "GUI Size" setting's parameter.
void WithSizedEditor(
    const std::function<void(ControllerRig&, OpenEditor&, BaseController&, int32_t guiSize, uint32_t id)>& body)
{
    WithEditor(Files{{"Solvane V3_gui.xml", kDocument}},
               [&](ControllerRig& rig, OpenEditor& editor, BaseController& c) {
        const int32_t guiSize = c.GetReservedIds().GetGeneral(ReservedIdTables::General::kGUISize);
        ASSERT_NE(guiSize, -1);
        body(rig, editor, c, guiSize, static_cast<uint32_t>(guiSize));
    });
}
}

// JUCE's own components take the instrument's look unless the document's "lookandfeel" asks to
// keep JUCE's; a rebuild of the GUI reads the document again.
TEST(EditorView, TheDocumentChoosesWhoseLookJucesComponentsTake)
{
    std::string keeping = kDocument;
    keeping.replace(keeping.find("<constants>"), 0, R"(<lookandfeel juce-components="1"/>)");
    struct Case
    {
        const char* name;
        std::string document;
        bool ours;
    };
    const Case cases[] = {{"no lookandfeel section", kDocument, true}, {"juce-components=\"1\"", keeping, false}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        WithEditor(Files{{"Solvane V3_gui.xml", k.document}}, [&](ControllerRig&, OpenEditor& editor, BaseController& c) {
            const auto ours = [] {
                return dynamic_cast<VeziVarozedOra::VLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
            };
            EXPECT_EQ(ours(), k.ours);
            // The widgets of the editor draw with whatever is the default.
            EXPECT_EQ(dynamic_cast<VeziVarozedOra::VLookAndFeel*>(&editor.mView->getLookAndFeel()) != nullptr, k.ours);
            ASSERT_TRUE(c.RebuildEditorView());
            EXPECT_EQ(ours(), k.ours) << "the rebuilt document decides again";
        });
    }
}

TEST(EditorView, SizeQueriesFollowTheRoot)
{
    WithEditor(Files{{"Solvane V3_gui.xml", kDocument}}, [](ControllerRig&, OpenEditor& editor, BaseController& c) {
        ZirovBaseView& view = *editor.mView;
        ASSERT_EQ(c.GetGuiBuildMessage(0), "");
        ZirovViewComp* root = c.GetRootView();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(view.GetRoot(), root);
        EXPECT_TRUE(view.IsGuiLoaded());
        EXPECT_EQ(root->getName(), juce::String("ZIROV_VIEW_COMP"));

        // Without a stored size the editor opens at the largest size that fits its display, or at
        // the document's own when no display holds the root; then at the size "GUI Size" says.
        bool listed = false;
        for (const auto& [w, h] : {std::pair{90, 60}, {105, 70}, {120, 80}, {135, 90}, {150, 100}})
            listed = listed || (root->getWidth() == w && root->getHeight() == h);
        EXPECT_TRUE(listed) << root->getWidth() << " x " << root->getHeight();
        const int32_t guiSize = c.GetReservedIds().GetGeneral(ReservedIdTables::General::kGUISize);
        ASSERT_NE(guiSize, -1);
        c.performEdit(ChangeSource::kSystem, static_cast<uint32_t>(guiSize), ParamValue::FromFloat(GuiSizeFor(2)));
        ViewRect size;
        ASSERT_EQ(view.getSize(&size), Steinberg::kResultOk);
        EXPECT_EQ(size.left, 0);
        EXPECT_EQ(size.top, 0);
        EXPECT_EQ(size.getWidth(), 120);
        EXPECT_EQ(size.getHeight(), 80);
        EXPECT_EQ(view.getWidth(), 120);
        EXPECT_EQ(view.getHeight(), 80);
        EXPECT_EQ(view.getSize(nullptr), Steinberg::kResultFalse);

        // The host proposes a size: the editor keeps its own.
        ViewRect proposed(10, 20, 999, 999);
        ASSERT_EQ(view.checkSizeConstraint(&proposed), Steinberg::kResultOk);
        EXPECT_EQ(proposed.left, 10);
        EXPECT_EQ(proposed.top, 20);
        EXPECT_EQ(proposed.right, 130);
        EXPECT_EQ(proposed.bottom, 100);
        EXPECT_EQ(view.checkSizeConstraint(nullptr), Steinberg::kResultFalse);

        // onSize without a rectangle changes nothing; the editor's own size is taken; any other
        // (a host's first 1 x 1 allocation, a larger frame) leaves the view, its root and getSize
        // as they were, so the host's next layout asks for the editor's size again.
        EXPECT_EQ(view.onSize(nullptr), Steinberg::kResultOk);
        EXPECT_EQ(view.getWidth(), 120);
        for (const ViewRect& other : {ViewRect(0, 0, 1, 1), ViewRect(0, 0, 140, 90), ViewRect(0, 0, 120, 1)})
        {
            ViewRect hostSize = other;
            EXPECT_EQ(view.onSize(&hostSize), Steinberg::kResultFalse);
            EXPECT_EQ(view.getWidth(), 120);
            EXPECT_EQ(view.getHeight(), 80);
            EXPECT_EQ(root->getWidth(), 120);
            EXPECT_EQ(root->getHeight(), 80);
            ASSERT_EQ(view.getSize(&size), Steinberg::kResultOk);
            EXPECT_EQ(size.getWidth(), 120);
            EXPECT_EQ(size.getHeight(), 80);
        }
        ViewRect own(0, 0, 120, 80);
        EXPECT_EQ(view.onSize(&own), Steinberg::kResultOk);
        EXPECT_EQ(view.getWidth(), 120);
        // A host that resizes the window under the view (its X window to 1 x 1) leaves the root.
        view.setSize(1, 1);
        EXPECT_EQ(root->getWidth(), 120);
        EXPECT_EQ(root->getHeight(), 80);
        ASSERT_EQ(view.getSize(&size), Steinberg::kResultOk);
        EXPECT_EQ(size.getWidth(), 120);
        EXPECT_EQ(size.getHeight(), 80);
        view.setSize(120, 80);

        EXPECT_EQ(view.canResize(), Steinberg::kResultFalse);
        EXPECT_EQ(view.isPlatformTypeSupported(Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultTrue);
        EXPECT_EQ(view.isPlatformTypeSupported(Steinberg::kPlatformTypeHWND), Steinberg::kResultFalse);
        EXPECT_EQ(view.attached(nullptr, Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultFalse);
    });
}

TEST(EditorView, WithoutRootThereIsNoSize)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    rig.OnMessageThread([&] {
        auto* view = new ZirovBaseView(&rig.Controller(), nullptr, nullptr, nullptr, false);
        ViewRect size;
        EXPECT_EQ(view->getSize(&size), Steinberg::kResultFalse);
        ViewRect proposed(0, 0, 10, 10);
        EXPECT_EQ(view->checkSizeConstraint(&proposed), Steinberg::kResultFalse);
        EXPECT_EQ(view->onSize(nullptr), Steinberg::kResultOk);
        // A key the message hook handled is answered once (there is no hook here: never).
        EXPECT_EQ(view->onKeyDown(0, 0, 0), Steinberg::kResultFalse);
        view->release();
    });
}

TEST(EditorView, GuiSizeAndZoomKeysSwitchTheResolution)
{
    WithSizedEditor([](ControllerRig& rig, OpenEditor& editor, BaseController& c, int32_t guiSize, uint32_t id) {
        ZirovViewComp& root = *c.GetRootView();
        const struct
        {
            int item;
            int width;
            int height;
        } sizes[] = {{0, 90, 60}, {4, 150, 100}, {1, 105, 70}, {3, 135, 90}};
        // A programmatic change of the setting (as the stored value on opening) resizes.
        for (const auto& s : sizes)
        {
            c.performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(GuiSizeFor(s.item)));
            EXPECT_EQ(root.getWidth(), s.width) << "item " << s.item;
            EXPECT_EQ(root.getHeight(), s.height) << "item " << s.item;
            EXPECT_EQ(editor.mView->getWidth(), s.width) << "item " << s.item;
        }
        // Ctrl + "-" and Ctrl + "+" step through the list; the setting follows (an edit of the
        // GUI's, so it is not switched back); at either end nothing changes.
        ZirovBaseView& view = *editor.mView;
        const juce::KeyPress minus('-', juce::ModifierKeys::ctrlModifier, '-');
        const juce::KeyPress plus('+', juce::ModifierKeys::ctrlModifier, '+');
        EXPECT_TRUE(view.keyPressed(minus));
        EXPECT_EQ(root.getWidth(), 120);
        EXPECT_FLOAT_EQ(rig.Value(id), GuiSizeFor(2));
        EXPECT_TRUE(view.keyPressed(plus));
        EXPECT_TRUE(view.keyPressed(plus));
        EXPECT_EQ(root.getWidth(), 150);
        EXPECT_FLOAT_EQ(rig.Value(id), GuiSizeFor(4));
        EXPECT_TRUE(view.keyPressed(plus));
        EXPECT_EQ(root.getWidth(), 150);
        // A widget's own edit of the setting (a "GUI Size" combo box) resizes too.
        std::unique_ptr<DUI::IParameterController> widget(
            c.GetUIBuilder(0)->CreateParameterController(guiSize, nullptr, nullptr));
        widget->BeginEdit();
        widget->SetNormalizedValue(GuiSizeFor(1), true);
        widget->EndEdit();
        EXPECT_EQ(root.getWidth(), 105);
        EXPECT_EQ(editor.mView->getWidth(), 105);
        // Ctrl and "=", the key of "+" without Shift, zooms in.
        EXPECT_TRUE(view.keyPressed(juce::KeyPress('=', juce::ModifierKeys::ctrlModifier, '=')));
        EXPECT_EQ(root.getWidth(), 120);
        EXPECT_FLOAT_EQ(rig.Value(id), GuiSizeFor(2));
        EXPECT_TRUE(view.keyPressed(plus));
        EXPECT_TRUE(view.keyPressed(plus));
        EXPECT_EQ(root.getWidth(), 150);
        // The root's "ZoomOut" slot, as the document's buttons call it.
        DUI::SignalSlotRecord record;
        ASSERT_TRUE(root.GetSlot("ZoomOut", record));
        boost::any_cast<DUI::SlotOf<DUI::e_void_void>>(
            record.mHandle)();
        EXPECT_EQ(root.getWidth(), 135);
        // Undo is the standalone application's: a plug-in host keeps Ctrl + Z.
        EXPECT_FALSE(view.keyPressed(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 'z')));
        // Escape is the editor's.
        EXPECT_TRUE(view.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    });
}

// The zoom keys as JUCE hands them over on X11 with a US layout (measured with XTest and
// XLookupString): "+" is Shift and "=", its text '+'; the number pad's plus arrives as '+', its
// minus as the code of XK_hyphen (0xAD) with the text '-'.
TEST(EditorView, ZoomKeysInTheFormsX11GivesThem)
{
    WithSizedEditor([](ControllerRig& rig, OpenEditor& editor, BaseController& c, int32_t, uint32_t id) {
        ZirovViewComp& root = *c.GetRootView();
        ZirovBaseView& view = *editor.mView;
        const int ctrl = juce::ModifierKeys::ctrlModifier;
        const int shift = juce::ModifierKeys::shiftModifier;
        const struct
        {
            const char* what;
            juce::KeyPress key;
            int step;
        } keys[] = {
            {"Ctrl + Shift + \"=\" (the \"+\" key)", juce::KeyPress('+', ctrl | shift, '+'), 1},
            {"Ctrl + \"=\"", juce::KeyPress('=', ctrl, '='), 1},
            {"Ctrl + number pad plus", juce::KeyPress('+', ctrl, '+'), 1},
            {"Ctrl + \"-\"", juce::KeyPress('-', ctrl, '-'), -1},
            {"Ctrl + number pad minus", juce::KeyPress(0xad, ctrl, '-'), -1},
        };
        for (const auto& k : keys)
        {
            SCOPED_TRACE(k.what);
            // From the middle of the list: 120 wide, one step either way.
            c.performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(GuiSizeFor(2)));
            ASSERT_EQ(root.getWidth(), 120);
            EXPECT_TRUE(view.keyPressed(k.key));
            EXPECT_EQ(root.getWidth(), k.step > 0 ? 135 : 105);
            EXPECT_FLOAT_EQ(rig.Value(id), GuiSizeFor(2 + k.step));
        }
        // The same keys without Ctrl are not the editor's.
        c.performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(GuiSizeFor(2)));
        for (const juce::KeyPress& key : {juce::KeyPress('+', shift, '+'), juce::KeyPress(0xad, 0, '-')})
            EXPECT_FALSE(view.keyPressed(key));
        EXPECT_EQ(root.getWidth(), 120);
    });
}

TEST(EditorView, AFailedBuildStillOpensWithItsErrorText)
{
    // No GUI document in the resources.
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    OpenEditor editor(rig);
    ASSERT_NE(editor.mView, nullptr) << "a failed build still gives the host a view";
    BaseController& c = rig.Controller();
    rig.OnMessageThread([&] {
        EXPECT_FALSE(editor.mView->IsGuiLoaded()) << "the error screen shows";
        EXPECT_NE(c.GetGuiBuildMessage(0).find("[XML] File not existing"), std::string::npos)
            << c.GetGuiBuildMessage(0);
        ViewRect size;
        ASSERT_EQ(editor.mView->getSize(&size), Steinberg::kResultOk);
        EXPECT_EQ(size.getWidth(), ZirovBaseView::kDefaultWidth) << "never an empty window";
        EXPECT_EQ(size.getHeight(), ZirovBaseView::kDefaultHeight);
        try
        {
            c.GetGuiBuildMessage(3);
            ADD_FAILURE() << "no builder for slot 3";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "No UI builder available for this slot idx: 3");
        }
    });
}

TEST(EditorView, VersionMismatchMessage)
{
    const std::string advice = ").\n\nTo resolve this issue:\n"
                               "- Open the Velmora Software Center and go to 'My Preferences > 'Folders'\n"
                               "- Make sure the VST paths matches the plugin folder defined in your DAW.\n"
                               "- Reinstall the instrument from the Velmora Software Center with the 'Reinstall' "
                               "button.";
    EXPECT_EQ(BaseController::VersionMismatchMessage("3.9.1.1842"),
              "The instrument version (3.9.1.1843) does not match its resources version (3.9.1.1842" + advice);
    EXPECT_EQ(BaseController::VersionMismatchMessage(""),
              "The instrument version (3.9.1.1843) does not match its resources version (" + advice);
}

namespace
{
// The main document with the containers of slot 1's view and toolbar, and a part instrument's
// document whose own toolbar part ends at x = 180 and is 32 high.
const char* const kMainWithSlots = R"(<rootnode>
  <components x="0" y="0" w="600" h="300" bg-color="0xFF15171C">
    <smartcomponent title="Slot 1 Toolbar_Specific" x="100" y="0" w="400" h="40"/>
    <smartcomponent title="Slot 1 View" x="0" y="50" w="600" h="250"/>
  </components>
</rootnode>)";
const char* const kPartDocument = R"(<rootnode>
  <components x="0" y="0" w="300" h="200" bg-color="0xFF202830">
    <smartcomponent title="toolbarfile" x="0" y="0" w="300" h="40">
      <smartcomponent title="Toolbar_Specific" x="0" y="4" w="200" h="32">
        <label title="Part Name" x="0" y="0" w="120" h="32" text="Part"/>
        <label title="Part Octave" x="130" y="0" w="50" h="32" text="Oct"/>
      </smartcomponent>
    </smartcomponent>
    <label title="Part Body" x="0" y="50" w="300" h="150" text="Part view"/>
  </components>
</rootnode>)";
}

TEST(EditorView, SlotViewLendsItsToolbarAndTakesItBack)
{
    EXPECT_EQ(BaseController::SpecificToolbarBounds(400, 40, 180, 32), (std::array<int, 4>{212, 4, 180, 32}));
    EXPECT_EQ(BaseController::SpecificToolbarBounds(100, 20, 180, 32), (std::array<int, 4>{-88, 0, 180, 32}))
        << "too wide: still placed, never above the container";

    ControllerRig rig(Files{{"Solvane V3_gui.xml", kMainWithSlots}, {"PartTester_gui.xml", kPartDocument}});
    OpenEditor editor(rig);
    ASSERT_TRUE(editor.Opened());
    BaseController& c = rig.Controller();
    rig.OnMessageThread([&] {
        ZirovUIBuilder& main = *c.GetUIBuilder(0);
        DUI::SmartComponent* container = main.GetComponent("Slot 1 Toolbar_Specific");
        DUI::SmartComponent* view = main.GetComponent("Slot 1 View");
        ASSERT_NE(container, nullptr);
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(c.OpenInstrumentView(1, "NoSuchInstrument", false)) << "no document, nothing opened";
        EXPECT_EQ(c.GetUIBuilder(1), nullptr);

        ASSERT_TRUE(c.OpenInstrumentView(1, "PartTester", false)) << c.GetGuiBuildMessage(1);
        ZirovUIBuilder* part = c.GetUIBuilder(1);
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(c.IsGuiVisible(1));
        DUI::SmartComponent* adapter = view->FindChild("Slot 1 View Comp", false);
        ASSERT_NE(adapter, nullptr);
        EXPECT_NE(adapter->FindChild("Part Body", true), nullptr);
        // The toolbar part sits right-aligned in the main toolbar's container.
        DUI::SmartComponent* toolbar = part->GetComponent("Toolbar_Specific");
        ASSERT_NE(toolbar, nullptr);
        EXPECT_EQ(toolbar->getParentComponent(), container);
        EXPECT_EQ(toolbar->getBounds(), juce::Rectangle<int>(212, 4, 180, 32));
        EXPECT_TRUE(toolbar->isVisible());

        c.CloseInstrumentView(1);
        EXPECT_EQ(c.GetUIBuilder(1), nullptr);
        EXPECT_FALSE(c.IsGuiVisible(1));
        EXPECT_EQ(container->getNumChildComponents(), 0) << "the toolbar part went back with its view";
        EXPECT_EQ(view->FindChild("Slot 1 View Comp", false), nullptr);
        // Closing again, without a builder, is harmless.
        c.CloseInstrumentView(1);
    });
}

// The main toolbar's close button of a part's view takes the part document's two colours: fill
// and frame the first, label the second. A document without them leaves the button's label
// colours and never hides the button.
TEST(EditorView, ThePartsColoursDressItsCloseButton)
{
    const std::string main = R"(<rootnode>
  <components x="0" y="0" w="600" h="300" bg-color="0xFF15171C">
    <smartcomponent title="Slot 1 Toolbar_Specific" x="100" y="0" w="400" h="40"/>
    <button title="Close Instrument View 1" x="520" y="4" w="60" h="32" text="Close"/>
    <smartcomponent title="Slot 1 View" x="0" y="50" w="600" h="250"/>
  </components>
</rootnode>)";
    const std::string part = kPartDocument;
    std::string coloured = part;
    coloured.replace(coloured.find("<components"), 0,
                     R"(<constants><color name="BROWSER_SPEC_COLOR_1" value="0xFF336699"/>)"
                     R"(<color name="BROWSER_SPEC_COLOR_2" value="0xFFEEDD11"/></constants>)");
    struct Case
    {
        const char* name;
        std::string document;
        bool coloured;
    };
    const Case cases[] = {{"with the part's colours", coloured, true}, {"without them", part, false}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        ControllerRig rig(Files{{"Solvane V3_gui.xml", main}, {"PartTester_gui.xml", k.document}});
        OpenEditor editor(rig);
        ASSERT_TRUE(editor.Opened());
        BaseController& c = rig.Controller();
        rig.OnMessageThread([&] {
            auto* close = dynamic_cast<VeziVarozedOra::Button*>(c.GetUIBuilder(0)->GetComponent("Close Instrument View 1"));
            ASSERT_NE(close, nullptr);
            ASSERT_TRUE(c.OpenInstrumentView(1, "PartTester", false)) << c.GetGuiBuildMessage(1);
            EXPECT_TRUE(close->isVisible()) << "the musician can always close the view";
            if (k.coloured)
            {
                EXPECT_EQ(close->GetBackgroundColourOn(), juce::Colour(0xFF336699u));
                EXPECT_EQ(close->GetBackgroundColourOff(), juce::Colour(0xFF336699u));
                EXPECT_EQ(close->GetTextColourOn(), juce::Colour(0xFFEEDD11u));
                EXPECT_EQ(close->GetTextColourOff(), juce::Colour(0xFFEEDD11u));
                EXPECT_EQ(close->GetTextColour(), juce::Colour(0xFFEEDD11u)) << "the label is drawn in it";
            }
            c.CloseInstrumentView(1);
        });
    }
}

// Before the main GUI goes, each part's view hands its lent pieces back and its builder goes;
// slot 0's builder and the root stay.
TEST(EditorView, PartGuisAreReleasedWithTheirLentPiecesGivenBack)
{
    WithEditor(Files{{"Solvane V3_gui.xml", kMainWithSlots}, {"PartTester_gui.xml", kPartDocument}},
               [](ControllerRig&, OpenEditor&, BaseController& c) {
        ZirovUIBuilder* main = c.GetUIBuilder(0);
        ASSERT_NE(main, nullptr);
        DUI::SmartComponent* container = main->GetComponent("Slot 1 Toolbar_Specific");
        ASSERT_NE(container, nullptr);
        ASSERT_TRUE(c.OpenInstrumentView(1, "PartTester", false)) << c.GetGuiBuildMessage(1);
        ASSERT_EQ(container->getNumChildComponents(), 1);

        c.ReleasePartGuis();
        EXPECT_EQ(c.GetUIBuilder(1), nullptr);
        EXPECT_EQ(c.GetUIBuilder(2), nullptr);
        EXPECT_EQ(container->getNumChildComponents(), 0) << "the lent toolbar went back before its builder";
        EXPECT_EQ(c.GetUIBuilder(0), main);
        EXPECT_NE(c.GetRootView(), nullptr);
        c.ReleasePartGuis();
        EXPECT_EQ(c.GetUIBuilder(0), main) << "nothing left to release";
    });
}

namespace
{
// A part's view slot under a splash that follows the root view's build signals, as the
// instrument's document connects them.
const char* const kMainWithSplash = R"(<rootnode>
  <components x="0" y="0" w="600" h="300" bg-color="0xFF15171C">
    <smartcomponent title="Slot 1 View" x="0" y="0" w="600" h="300"/>
    <smartcomponent title="SplashOverlay" x="0" y="0" w="600" h="300" bg-color="0xC80B0C10" hide="1">
      <smartcomponent title="SplashOverlay_Card" x="200" y="100" w="200" h="100" bg-color="0xFF2C323C"/>
    </smartcomponent>
  </components>
  <actions>
    <connect title="Splash_Show" src="View Component" signal="CurrentSlotEdited" dest="SplashOverlay" slot="OpenOrClose"/>
    <connect title="Splash_Hide" src="View Component" signal="SlotLoaded" dest="SplashOverlay" slot="CloseComponentVoid"/>
    <connect title="Splash_Picture" src="View Component" signal="CurrentGuiVariation" dest="SplashOverlay_Card"
             slot="SetBackgroundImage"/>
  </actions>
</rootnode>)";
}

// Building a part's view shows its splash at once and leaves the build to the message loop, so
// the splash paints first without a loop run inside the caller; the splash goes when the build
// ran. Without a preset browser the build is refused before anything shows.
TEST(EditorView, APartsViewIsBuiltBehindItsSplash)
{
    ControllerRig rig(Files{{"Solvane V3_gui.xml", kMainWithSplash}});
    OpenEditor editor(rig);
    ASSERT_TRUE(editor.Opened());
    TestController& c = rig.Controller();
    SolvaneTest::TempDir db;
    std::chrono::steady_clock::time_point asked;
    const auto overlayShown = [&] {
        DUI::SmartComponent* overlay = c.GetUIBuilder(0)->GetComponent("SplashOverlay");
        EXPECT_NE(overlay, nullptr);
        return overlay != nullptr && overlay->isVisible();
    };
    rig.OnMessageThread([&] {
        ASSERT_EQ(c.GetGuiBuildMessage(0), "");
        PresetManager* presets = c.GetPlugInPresetManager();
        ASSERT_NE(presets, nullptr);
        presets->GetCurrentPreset().mSlotIds.resize(2);
        presets->GetCurrentPreset().mSlotIds[0].mInstrumentId = 6;
        presets->SetBrowserController(nullptr);
        EXPECT_THROW(c.BuildGui(1), std::runtime_error);
        EXPECT_FALSE(overlayShown()) << "refused: no splash left behind";
        EXPECT_FALSE(c.HasPendingGuiBuild());

        presets->SetBrowserController(std::make_unique<Velmora::VeziVarozedOra::PresetBrowser::PresetBrowserController>(
            (db / "db.db3").string(), std::vector<std::string>{}, presets));
        asked = std::chrono::steady_clock::now();
        c.BuildGui(1);
        EXPECT_TRUE(overlayShown()) << "shown as the build is asked for";
        EXPECT_TRUE(c.HasPendingGuiBuild()) << "the build waits for the message loop";
        c.BuildGui(0);
        EXPECT_TRUE(c.HasPendingGuiBuild()) << "part 0 has no view of its own";
    });
    // The splash stays while the build waits; the loop runs it about kSplashPaintMs later.
    bool pending = true;
    const auto start = std::chrono::steady_clock::now();
    while (pending && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        rig.OnMessageThread([&] {
            pending = c.HasPendingGuiBuild();
            if (pending)
            {
                EXPECT_TRUE(overlayShown());
            }
        });
    }
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked).count();
    EXPECT_FALSE(pending) << "the build never ran";
    // JUCE's timers may fire a little early; half the delay still tells a deferred build from one run at once.
    EXPECT_GE(waited, BaseController::kSplashPaintMs / 2);
    rig.OnMessageThread([&] {
        EXPECT_FALSE(overlayShown()) << "hidden once the build ran";
        // A second request for the same part shows and hides the splash the same way.
        c.BuildGui(1);
        EXPECT_TRUE(overlayShown());
        c.FinishPendingGuiBuilds();
        EXPECT_FALSE(overlayShown());
        EXPECT_FALSE(c.HasPendingGuiBuild());
        c.GetPlugInPresetManager()->SetBrowserController(nullptr);
    });
}

namespace
{
// A small picture file of one colour.
std::string WritePicture(const std::filesystem::path& path, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    image.clear(image.getBounds(), colour);
    juce::File file(path.string());
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    out.flush();
    return path.string();
}
}

// Every GUI build reads the pictures from their files again, so a rebuilt editor shows what
// changed on disk; a rebuild that keeps its pictures is the developer's and records the elements
// the document used. The builder is told about its host.
TEST(EditorView, AGuiBuildReadsItsPicturesAgain)
{
    ControllerRig rig(Files{{"Solvane V3_gui.xml", kDocument}});
    OpenEditor editor(rig);
    ASSERT_TRUE(editor.Opened());
    BaseController& c = rig.Controller();
    SolvaneTest::TempDir pictures;
    rig.OnMessageThread([&] {
        Velmora::VeziVarozedOra::VelmoraImageManager& images = *Velmora::VeziVarozedOra::VelmoraImageManager::GetInstance();
        const std::string key = WritePicture(pictures / "face.png", juce::Colours::red);
        images.ReloadImage(key);
        ASSERT_EQ(images.GetImage(key).getPixelAt(0, 0), juce::Colours::red);
        WritePicture(pictures / "face.png", juce::Colours::blue);
        ASSERT_TRUE(c.LoadGuiDescription(false)) << c.GetGuiBuildMessage(0);
        images.ReloadImage(key);
        EXPECT_EQ(images.GetImage(key).getPixelAt(0, 0), juce::Colours::blue) << "the file as it is now";

        for (const bool keep : {false, true})
        {
            images.ReloadImage(key);
            ASSERT_TRUE(images.GetImage(key).isValid());
            ASSERT_TRUE(c.LoadGuiDescription(keep)) << c.GetGuiBuildMessage(0);
            EXPECT_FALSE(images.IsReloadMode());
            EXPECT_TRUE(images.GetImage(key).isNull()) << "read again at its next draw, keep " << keep;
            ZirovUIBuilder& builder = *c.GetUIBuilder(0);
            EXPECT_EQ(builder.GetOptions(), keep ? 6 : 2);
            EXPECT_FALSE(builder.IsNKSHosted());
            EXPECT_FALSE(builder.IsStandaloneHost());
            EXPECT_EQ(builder.GetHostFamily(), c.GetHostFamily());
        }
        const std::filesystem::path used =
            std::filesystem::path(c.GetUIBuilder(0)->GetGuiXmlPath()).parent_path() / "usedcomponents_Solvane V3_gui.csv";
        EXPECT_TRUE(std::filesystem::exists(used)) << used;
        std::filesystem::remove(used);
    });
}

namespace
{
const char* const kMainWithView = R"(<rootnode>
  <components x="0" y="0" w="600" h="300" bg-color="0xFF15171C">
    <smartcomponent title="Slot 1 View" x="0" y="50" w="600" h="250"/>
  </components>
</rootnode>)";
const char* const kHostedPart = R"(<rootnode>
  <components x="0" y="0" w="300" h="200">
    <part-scale-probe title="Scale Probe" x="0" y="0" w="1" h="1"/>
    <label title="Part Body" x="0" y="0" w="300" h="150" text="Part view"/>
    <label title="Own Window Only" x="0" y="150" w="300" h="50" text="Alone" hide-if-hosted="1"/>
  </components>
</rootnode>)";

// The drawing scale the part view's widgets meet while they are made ("part-scale-probe").
float gScaleSeenByPartWidgets = -1.0f;
std::unique_ptr<DUI::SmartComponent> MakePartScaleProbe(const DUI::WidgetRequest& request)
{
    const DUI::SmartComponent* root = request.mBuilder.GetRootComponent();
    gScaleSeenByPartWidgets =
        root != nullptr && root->GetRenderContext() != nullptr ? root->GetRenderContext()->mRenderScale : -1.0f;
    return std::make_unique<DUI::SmartComponent>(request.mComponentName);
}
}

// A part's view is built as a view hosted in the main editor, through the main view's drawing
// context at the document's own scale (its widgets are made at scale 1, the main view's comes
// back after); closing it lets go of the pictures nobody holds.
TEST(EditorView, APartsViewIsBuiltAsAHostedView)
{
    static std::once_flag probe;
    std::call_once(probe, [] {
        const DUI::WidgetFactory::Row rows[] = {{"part-scale-probe", &MakePartScaleProbe}};
        DUI::WidgetFactory::Install(rows);
    });
    ControllerRig rig(Files{{"Solvane V3_gui.xml", kMainWithView}, {"PartTester_gui.xml", kHostedPart}});
    OpenEditor editor(rig);
    ASSERT_TRUE(editor.Opened());
    BaseController& c = rig.Controller();
    SolvaneTest::TempDir pictures;
    rig.OnMessageThread([&] {
        DUI::SmartComponent* view = c.GetUIBuilder(0)->GetComponent("Slot 1 View");
        ASSERT_NE(view, nullptr);
        DUI::GLRenderContext drawing;
        drawing.mRenderScale = 0.5f;
        view->SetRenderContext(&drawing);
        // Without a toolbar of its own the answer is false, but the view is open.
        EXPECT_FALSE(c.OpenInstrumentView(1, "PartTester", false));
        ASSERT_NE(c.GetUIBuilder(1), nullptr);
        EXPECT_EQ(c.GetGuiBuildMessage(1), "");
        ZirovUIBuilder& part = *c.GetUIBuilder(1);
        EXPECT_TRUE(part.mContext.mHosted);
        EXPECT_EQ(part.GetOptions(), 2);
        DUI::SmartComponent* alone = part.GetComponent("Own Window Only");
        ASSERT_NE(alone, nullptr);
        EXPECT_FALSE(alone->isVisible()) << "hidden in a hosted view";
        EXPECT_TRUE(part.GetComponent("Part Body")->isVisible());
        DUI::SmartComponent* adapter = view->FindChild("Slot 1 View Comp", false);
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->GetRenderContext(), &drawing);
        EXPECT_FLOAT_EQ(gScaleSeenByPartWidgets, 1.0f) << "the part's widgets are made at the document's scale";
        EXPECT_FLOAT_EQ(drawing.mRenderScale, 0.5f) << "the main view's scale is back after the build";

        Velmora::VeziVarozedOra::VelmoraImageManager& images = *Velmora::VeziVarozedOra::VelmoraImageManager::GetInstance();
        const std::string held = WritePicture(pictures / "held.png", juce::Colours::red);
        const std::string unused = WritePicture(pictures / "unused.png", juce::Colours::blue);
        images.ReloadImage(held);
        images.ReloadImage(unused);
        const juce::Image copy = images.GetImage(held);
        ASSERT_TRUE(images.GetImage(unused).isValid());
        c.CloseInstrumentView(1);
        EXPECT_TRUE(images.GetImage(unused).isNull()) << "nobody held it";
        EXPECT_EQ(images.GetImage(held), copy) << "still drawn from";
        adapter = nullptr;
        view->SetRenderContext(nullptr);
    });
}

namespace
{
// A status line (the builder's message area) under a hoverable fader.
const char* const kStatusDocument = R"(<rootnode>
  <sharedcomponents>
    <messagemanager parent="Status" x="4" y="2" w="290" h="20" popup-active="0" fontsize="12"/>
  </sharedcomponents>
  <components x="0" y="0" w="300" h="100" bg-color="0xFF15171C">
    <fader title="Cutoff" x="10" y="10" w="20" h="60" param="CUTOFF_FILTER" style="kVerticalBar"
           param-tooltip-name="Cutoff" bg-color="0xFF2C323C" fg-color="0xFFF0A23C"/>
    <smartcomponent title="Status" x="0" y="76" w="300" h="24"/>
  </components>
</rootnode>)";

Velmora::VeziVarozedOra::MessageManager* StatusLine(ZirovBaseView& view)
{
    return dynamic_cast<Velmora::VeziVarozedOra::MessageManager*>(
        view.GetZirovUIBuilder()->GetComponent(DUI::UIBuilder::kMessageAreaName));
}

juce::MouseEvent HoverOver(juce::Component& widget)
{
    const juce::Point<float> at(2.0f, 2.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &widget, &widget, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), 1, false);
}
}

TEST(EditorView, UndoKeysOfTheStandaloneApplicationAnnounceTheStepOnTheStatusLine)
{
    SolvaneTest::NamedHost standalone(u"Standalone Velmora");
    ControllerRig rig(Files{{"Solvane V3_gui.xml", kStatusDocument}}, false, &standalone);
    ASSERT_TRUE(rig.Ready());
    BaseController& c = rig.Controller();
    ASSERT_TRUE(c.IsStandaloneHost());
    OpenEditor editor(rig);
    ASSERT_NE(editor.mView, nullptr);
    rig.OnMessageThread([&] {
        ASSERT_EQ(c.GetGuiBuildMessage(0), "");
        ZirovBaseView& view = *editor.mView;
        auto* status = StatusLine(view);
        ASSERT_NE(status, nullptr);
        UndoSystem& undo = c.GetUndoSystem();
        std::vector<std::string> moves;
        const std::string longName(200, 'w');
        for (const std::string& name : {longName, std::string("Cutoff")})
        {
            undo.BeginTransaction(name, true);
            undo.PushLambda([&moves, name] { moves.push_back("redo " + name.substr(0, 6)); return true; },
                            [&moves, name] { moves.push_back("undo " + name.substr(0, 6)); return true; }, name);
            undo.EndTransaction(false);
        }
        ASSERT_EQ(undo.GetHistorySize(), 2u);
        ASSERT_EQ(undo.GetTransactionName(1), longName);

        // The quote and 146 characters, "...", then the verb; the step's name as it was before
        // the move. Each announcement replaces the one still held and is held 2 s.
        const std::string cut = "\"" + std::string(146, 'w') + "...";
        const juce::KeyPress ctrlZ('z', juce::ModifierKeys::ctrlModifier, 'z');
        const juce::KeyPress ctrlShiftZ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 'Z');
        const juce::KeyPress ctrlY('y', juce::ModifierKeys::ctrlModifier, 'y');
        const struct
        {
            const juce::KeyPress* key;
            std::string shown;
            std::string move;
        } steps[] = {{&ctrlZ, "\"Cutoff\" Undone !", "undo Cutoff"},
                     {&ctrlZ, cut + "\" Undone !", "undo wwwwww"},
                     {&ctrlY, cut + "\" Redone !", "redo wwwwww"},
                     {&ctrlShiftZ, "\"Cutoff\" Redone !", "redo Cutoff"}};
        for (const auto& step : steps)
        {
            ASSERT_TRUE(view.keyPressed(*step.key)) << step.shown;
            EXPECT_EQ(status->GetNotification().GetText(), step.shown);
            EXPECT_TRUE(status->GetNotification().isVisible());
            EXPECT_TRUE(status->isTimerRunning(Velmora::VeziVarozedOra::MessageManager::kHoldTimer));
            ASSERT_FALSE(moves.empty());
            EXPECT_EQ(moves.back(), step.move);
        }
        EXPECT_EQ(moves.size(), 4u);
        EXPECT_EQ(ZirovBaseView::UndoStatusText(std::string(149, 'a'), false),
                  "\"" + std::string(149, 'a') + "\" Undone !");
        // A cut never splits a character: after "x", 146 bytes of "é" would end inside one.
        const std::string accents = [] {
            std::string s = "x";
            for (int i = 0; i < 100; ++i)
                s += "\xC3\xA9";
            return s;
        }();
        EXPECT_EQ(ZirovBaseView::UndoStatusText(accents, true), "\"" + accents.substr(0, 145) + "...\" Redone !");
    });
}

TEST(EditorView, LosingTheKeyboardFocusHidesTheTooltip)
{
    WithEditor(Files{{"Solvane V3_gui.xml", kStatusDocument}},
               [](ControllerRig&, OpenEditor& editor, BaseController& c) {
        ASSERT_EQ(c.GetGuiBuildMessage(0), "");
        ZirovBaseView& view = *editor.mView;
        auto* status = StatusLine(view);
        ASSERT_NE(status, nullptr);
        DUI::SmartComponent* cutoff = c.GetRootView()->FindChild("Cutoff", true);
        ASSERT_NE(cutoff, nullptr);

        view.ApplyWindowState(false, true);
        EXPECT_TRUE(view.IsWindowFocused());
        cutoff->mouseEnter(HoverOver(*cutoff));
        ASSERT_TRUE(status->GetNotification().isVisible());
        EXPECT_NE(status->GetNotification().GetText().find("Cutoff"), std::string::npos);
        // Focus kept: the tooltip stays.
        view.ApplyWindowState(false, true);
        EXPECT_TRUE(status->GetNotification().isVisible());
        view.ApplyWindowState(false, false);
        EXPECT_FALSE(view.IsWindowFocused());
        EXPECT_FALSE(status->GetNotification().isVisible());
        EXPECT_EQ(status->GetNotification().GetText(), "");
    });
}

// Needs a display (the suite's own X server): the space below the editor is read from it, and
// what the editor may take follows from that display, short or tall.
TEST(EditorView, HeightFollowsTheScreenSpaceBelowAndTheOptimiseOption)
{
    WithEditor(Files{{"Solvane V3_gui.xml", kDocument}}, [](ControllerRig&, OpenEditor& editor, BaseController& c) {
        ZirovBaseView& view = *editor.mView;
        ZirovViewComp& root = *c.GetRootView();
        ZirovUIBuilder& builder = *view.GetZirovUIBuilder();
        const int32_t guiSize = c.GetReservedIds().GetGeneral(ReservedIdTables::General::kGUISize);
        ASSERT_NE(guiSize, -1);
        c.performEdit(ChangeSource::kSystem, static_cast<uint32_t>(guiSize), ParamValue::FromFloat(GuiSizeFor(4)));
        view.setVisible(true);
        const juce::Displays::Display* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForRect(root.getScreenBounds());
        ASSERT_NE(display, nullptr);
        const int below = display->userArea.getBottom() - view.getScreenY();
        // At 100 % the editor may always take 1150: more than a short display offers below it.
        const int least = static_cast<int>(std::trunc(root.GetRenderScale() * 1150.0f));
        constexpr int kAsked = 2000;

        std::vector<int> emitted;
        DUI::SignalSlotRecord record;
        ASSERT_TRUE(root.GetSignal("CanOptimizeSize", record));
        boost::any_cast<DUI::SignalOf<DUI::e_void_int>*>(record.mHandle)->connect([&](int v) { emitted.push_back(v); });

        // Without the option the editor takes the space below or its least height, the larger:
        // asked for 2000, kept at 300, it can grow to that limit, and "OptimizeSize" grows it.
        const int space = std::max(below, least);
        EXPECT_EQ(root.GetSpaceBelowOnScreen(), space);
        root.SetSize(root.getWidth(), kAsked);
        root.setSize(root.getWidth(), 300);
        emitted.clear();
        root.UpdateSize();
        EXPECT_EQ(root.getHeight(), 300);
        EXPECT_EQ(emitted, std::vector<int>{1});
        EXPECT_TRUE(root.CanOptimizeSize());
        ASSERT_TRUE(root.GetSlot("OptimizeSize", record));
        boost::any_cast<DUI::SlotOf<DUI::e_void_void>>(record.mHandle)();
        EXPECT_EQ(root.getHeight(), std::min(kAsked, space)) << "space below " << below << ", least " << least;
        // The next update finds nothing more to gain.
        root.UpdateSize();
        EXPECT_EQ(emitted, (std::vector<int>{1, 0}));
        EXPECT_FALSE(root.CanOptimizeSize());

        // With it, the space below less the host's bars, whatever the least height; each update
        // fits the editor into it, but never below 500.
        builder.SetOptimiseOption(true);
        EXPECT_EQ(root.GetSpaceBelowOnScreen(), below - 68);
        const int fitted = std::max(below - 68, 500);
        root.setSize(root.getWidth(), 300);
        root.UpdateSize();
        EXPECT_EQ(root.getHeight(), std::min(kAsked, fitted));
        EXPECT_EQ(root.GetLastAppliedHeight(), fitted);
        // A document shorter than the space keeps its own height.
        root.SetSize(root.getWidth(), 420);
        root.setSize(root.getWidth(), 300);
        root.UpdateSize();
        EXPECT_EQ(root.getHeight(), 420);
        builder.SetOptimiseOption(false);
    });
}

namespace
{
const char* const kStoreDocument = R"(<rootnode>
  <components x="0" y="0" w="300" h="200" bg-color="0xFF15171C">
    <soundstore title="Sound Store" x="0" y="0" w="300" h="200" bg-color="FF15171C"/>
  </components>
</rootnode>)";
}

TEST(EditorView, EscapeClosesAnOpenSoundStore)
{
    ControllerRig rig(Files{{"Solvane V3_gui.xml", kStoreDocument}}, true, nullptr, true);
    OpenEditor editor(rig);
    ASSERT_TRUE(editor.Opened());
    BaseController& c = rig.Controller();
    Velmora::VeziVarozedOra::SoundStore::SoundStore* store = nullptr;
    int escapes = 0;
    rig.OnMessageThread([&] {
        ASSERT_EQ(c.GetGuiBuildMessage(0), "");
        store = dynamic_cast<Velmora::VeziVarozedOra::SoundStore::SoundStore*>(
            editor.mView->GetZirovUIBuilder()->GetComponent("Sound Store"));
        ASSERT_NE(store, nullptr);
        DUI::SignalSlotRecord record;
        ASSERT_TRUE(c.GetRootView()->GetSignal("KeyPressedEchap", record));
        boost::any_cast<DUI::SignalOf<DUI::e_void_void>*>(record.mHandle)->connect([&] { ++escapes; });
        store->setVisible(true);
        store->GetStoreController().SetStoreOpen(true);
        ASSERT_TRUE(store->GetStoreController().IsStoreOpen());
        EXPECT_TRUE(editor.mView->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
        EXPECT_FALSE(store->isVisible());
        EXPECT_EQ(escapes, 1);
    });
    ASSERT_NE(store, nullptr);
    // The store closes on its own timer.
    bool open = true;
    for (int i = 0; i < 100 && open; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        rig.OnMessageThread([&] { open = store->GetStoreController().IsStoreOpen(); });
    }
    EXPECT_FALSE(open);
    // Escape with the store closed only tells the document.
    rig.OnMessageThread([&] {
        EXPECT_TRUE(editor.mView->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
        EXPECT_FALSE(store->GetStoreController().IsStoreOpen());
        EXPECT_EQ(escapes, 2);
    });
}

namespace
{
const char* const kAboutDocument = R"(<rootnode>
  <components x="0" y="0" w="300" h="200" bg-color="0xFF15171C">
    <aboutpanel title="AboutPanel" x="20" y="20" w="200" h="120" hide="1">
      <smartcomponent title="AboutPanel_Content" x="0" y="0" w="200" h="120"/>
    </aboutpanel>
  </components>
</rootnode>)";
}

// The host's "About": with the editor open the about panel opens (a check alone opens nothing);
// without an editor there is nothing to open and the answer is still yes.
TEST(EditorView, TheHostsAboutOpensTheAboutPanel)
{
    ControllerRig rig(Files{{"Solvane V3_gui.xml", kAboutDocument}});
    ASSERT_TRUE(rig.Ready());
    BaseController& c = rig.Controller();
    EXPECT_EQ(c.openAboutBox(false), Steinberg::kResultOk);
    OpenEditor editor(rig);
    ASSERT_TRUE(editor.Opened());
    rig.OnMessageThread([&] {
        EXPECT_EQ(c.GetMainUIBuilder(), editor.mView->GetZirovUIBuilder());
        ASSERT_NE(c.GetMainUIBuilder(), nullptr);
        DUI::SmartComponent* panel = c.GetMainUIBuilder()->GetComponent("AboutPanel");
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(c.openAboutBox(true), Steinberg::kResultOk);
        EXPECT_FALSE(panel->isVisible()) << "only asked whether there is one";
        EXPECT_EQ(c.openAboutBox(false), Steinberg::kResultOk);
        EXPECT_TRUE(panel->isVisible());
    });
}

namespace
{
// The maker's standalone application as the editor talks to it.
class StandaloneApplication : public Velmora::VeziVarozedOra::IStandaloneHostListener
{
public:
    void HandleStandaloneHostNotice(int32_t kind, const std::string& text) override { mNotices.emplace_back(kind, text); }
    void ShowAudioSettings(int32_t a, int32_t b) override { mSettings.emplace_back(a, b); }
    std::vector<std::pair<int32_t, std::string>> mNotices;
    std::vector<std::pair<int32_t, int32_t>> mSettings;
};

// The shipped document's connections between the root and the preset strip, by their titles.
std::string ShippedConnections(const std::vector<std::string>& titles)
{
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(SOLVANE_FIXTURES_DIR).parent_path().parent_path() / "resources" / "Solvane V3_gui.xml";
    std::ifstream in(shipped);
    std::stringstream text;
    text << in.rdbuf();
    const std::string document = text.str();
    std::string found;
    for (const std::string& title : titles)
    {
        const std::size_t at = document.find("<connect title=\"" + title + "\"");
        if (at == std::string::npos)
            continue;
        found += document.substr(at, document.find("/>", at) + 2 - at) + "\n";
    }
    return found;
}

std::string StripDocument(const std::string& actions)
{
    const auto button = [](const std::string& name, int x, int w) {
        return "<button title=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"0\" w=\"" + std::to_string(w) +
               "\" h=\"24\" monostable=\"1\"/>";
    };
    const auto combo = [](const std::string& name, const std::string& kind) {
        return "<browsercombobox title=\"" + name + "\" x=\"10\" y=\"70\" w=\"200\" h=\"24\" item-type=\"" + kind +
               "\"><textbox title=\"" + name + " text\" x=\"0\" y=\"0\" w=\"176\" h=\"24\"/><button title=\"" + name +
               " button\" x=\"176\" y=\"0\" w=\"24\" h=\"24\"/></browsercombobox>";
    };
    return "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\" bg-color=\"0xFF15171C\">"
           "<browser_toolbar_preset title=\"Toolbar_Preset_Lib\" x=\"0\" y=\"0\" w=\"400\" h=\"24\">" +
           button("Toolbar_Preset_Previous", 0, 24) + button("Toolbar_Preset_Preset", 30, 160) +
           button("Toolbar_Preset_Next", 200, 24) +
           "<button title=\"Toolbar_Preset_Favorite\" x=\"230\" y=\"0\" w=\"24\" h=\"24\"/>" +
           button("Toolbar_Settings_Button", 260, 24) + "</browser_toolbar_preset>"
           "<preset-save-popup title=\"PresetSavePopup\" x=\"0\" y=\"30\" w=\"380\" h=\"260\" hide=\"1\">"
           "<textbox title=\"Save Preset Name Editor\" x=\"10\" y=\"10\" w=\"200\" h=\"24\"/>"
           "<textbox title=\"Save Author Name Editor\" x=\"10\" y=\"40\" w=\"200\" h=\"24\"/>" +
           combo("Save Pack Selector", "Packs") + combo("Save Type Selector", "Types") +
           "<textbox title=\"Save Comment Name Editor\" x=\"10\" y=\"130\" w=\"200\" h=\"24\"/>"
           "<button title=\"Save Buttons Cancel\" x=\"10\" y=\"220\" w=\"80\" h=\"24\"/>"
           "<button title=\"Save Buttons Ok\" x=\"100\" y=\"220\" w=\"80\" h=\"24\"/>"
           "<button title=\"Toolbar_Save_Title\" x=\"10\" y=\"190\" w=\"200\" h=\"24\"/>"
           "</preset-save-popup>" +
           SolvaneTest::MessagePopupDocument() + "</components><actions>" + actions + "</actions></rootnode>";
}

bool HasEntry(const Velmora::VeziVarozedOra::PresetMenuItem& menu, const std::string& text, int& id)
{
    if (menu.mText == text && menu.mKind == Velmora::VeziVarozedOra::PresetMenuItem::kItem)
    {
        id = menu.mId;
        return true;
    }
    for (const auto& child : menu.mChildren)
        if (HasEntry(child, text, id))
            return true;
    return false;
}
}

// No standalone application ships, so the test plays it: once it listens to the editor, the
// preset strip's menu (wired as the shipped document wires it) offers its audio settings and the
// entry asks the application for them; a plug-in host's editor offers nothing of the kind.
TEST(EditorView, AStandaloneApplicationListeningGetsTheAudioSettingsEntry)
{
    const std::string actions = ShippedConnections({"AudioSettings_Enabled", "Toolbar_Menu_AudioSettings"});
    ASSERT_NE(actions.find("SetAudioSettingsEnabled"), std::string::npos) << "the shipped document wires the strip";
    ASSERT_NE(actions.find("OpenAudioSettings"), std::string::npos);
    ControllerRig rig(Files{{"Solvane V3_gui.xml", StripDocument(actions)}}, true);
    OpenEditor editor(rig);
    ASSERT_TRUE(editor.Opened());
    BaseController& c = rig.Controller();
    StandaloneApplication application;
    rig.OnMessageThread([&] {
        ASSERT_EQ(c.GetGuiBuildMessage(0), "");
        auto* strip = dynamic_cast<Velmora::VeziVarozedOra::PresetBrowser::BrowserToolbarPreset*>(
            c.GetMainUIBuilder()->GetComponent("Toolbar_Preset_Lib"));
        ASSERT_NE(strip, nullptr);
        constexpr const char* kEntry = "Audio Midi Settings";
        int id = 0;
        EXPECT_FALSE(HasEntry(strip->BuildMainMenu(), kEntry, id)) << "a plug-in host has no such settings";

        ZirovBaseView& view = *editor.mView;
        view.SetListener(&application);
        EXPECT_EQ(view.GetListener(), &application);
        ASSERT_TRUE(HasEntry(strip->BuildMainMenu(), kEntry, id));
        strip->ApplyMainMenuResult(id);
        EXPECT_EQ(application.mSettings, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));

        // The application has gone: the entry reaches nobody.
        view.ClearListener();
        EXPECT_EQ(view.GetListener(), nullptr);
        strip->ApplyMainMenuResult(id);
        EXPECT_EQ(application.mSettings.size(), 1u);
    });
}
