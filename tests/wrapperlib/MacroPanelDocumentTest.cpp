// The macro page built by the plug-in's editor builder over the shipped description: a small
// document (tests/fixtures/gui/MacroPanel_gui.xml) with the page's parts, each required one taken
// away in turn for its error, and the built page bound to the edited macro, relabelled from the
// manager and editing it.
#include "ControllerTestRig.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/widgets/BasicMultiPointEnvelopEditor.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/TextBoxControlled.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/GUI/ZirovViewComp.h"
#include "wrapperlib/src/Macros/MacroContentPanel.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/ParamSelector.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <chrono>

using namespace SolvaneTest;
using namespace Velmora;
using namespace Velmora::WrapperLib;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

namespace
{
// Read anew on each call, so a case that changes its copy leaves nothing behind for the next.
std::string Fixture()
{
    return ReadBytes(std::filesystem::path(SOLVANE_FIXTURES_DIR) / "gui" / "MacroPanel_gui.xml");
}

// Depth-first search in document order that returns the first match. A child is tested before its
// descendants, and the element it is called on is not tested. The owner is written just on a
// match, so after a null result it still holds what the caller put there.
juce::XmlElement* FindTitled(juce::XmlElement& parent, const juce::String& title, juce::XmlElement** owner)
{
    for (auto* child : parent.getChildIterator())
    {
        if (child->getStringAttribute("title") == title)
        {
            *owner = &parent;
            return child;
        }
        if (juce::XmlElement* found = FindTitled(*child, title, owner))
            return found;
    }
    return nullptr;
}

// The fixture with one change made to the element of that title.
std::string Changed(const std::string& title, const std::function<void(juce::XmlElement& owner, juce::XmlElement& element)>& change)
{
    // The tree lives until this function returns, so change must not keep the two references it
    // gets. A text that does not parse and a title that is not found both give an empty string,
    // which the caller has to check for.
    std::unique_ptr<juce::XmlElement> root = juce::XmlDocument::parse(juce::String(Fixture()));
    juce::XmlElement* owner = nullptr;
    juce::XmlElement* element = root != nullptr ? FindTitled(*root, title, &owner) : nullptr;
    if (element == nullptr)
        return {};
    change(*owner, *element);
    return root->toString(juce::XmlElement::TextFormat().withoutHeader()).toStdString();
}

std::string Without(const std::string& title)
{
    // JUCE removes a child through its parent, hence the owner argument. The true also deletes the
    // element with its content, so taking a row button away takes its knobs along.
    return Changed(title, [](juce::XmlElement& owner, juce::XmlElement& element) { owner.removeChildElement(&element, true); });
}

// The editor's builder over the controller, its root the editor's root view.
struct Editor
{
    explicit Editor(TestController& c)
        : builder(&c, &c.GetParamDescriptors(), c.GetParamMappingMgr(), 0, nullptr, &c.GetMidiConfig(), &root)
    {
        root.setBounds(0, 0, 1000, 640);
    }
    // BuildUI reads from a path, so the text goes into a file in the temporary directory first.
    // False means that the builder holds an error text.
    bool Build(const std::string& text)
    {
        path = (dir / "MacroPanel_gui.xml").string();
        WriteBytes(path, text);
        return builder.BuildUI(path, "", false);
    }
    template <typename Widget>
    Widget* Get(const std::string& name)
    {
        return dynamic_cast<Widget*>(builder.GetComponent(name));
    }
    // The order of the members matters: builder is given the address of root, so root comes first
    // and is destroyed after it, and the directory outlives both.
    TempDir dir;
    std::string path;
    ZirovViewComp root;
    ZirovUIBuilder builder;
};

// Gives the first binding's id, and -1 for a null view as well as for one without bindings, so a
// missing widget fails a comparison and does not crash the test.
int32_t BoundId(DUI::IViewControlled* view)
{
    return view != nullptr && view->GetNbParams() > 0 ? view->GetBindings().front().mParamId : -1;
}

int32_t BoundId(DUI::SmartComponent* control)
{
    // Casts across to the binding interface of the same object; a control that lacks it becomes
    // null and ends as -1.
    return BoundId(dynamic_cast<DUI::IViewControlled*>(control));
}
}

// The plug-in object over the shipped description, with its own preset manager (which binds the
// macro manager), and macro 1 set to drive given destinations.
class MacroPanelDocument : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running on a rig that is not ready.
    void SetUp() override { ASSERT_TRUE(rig.Ready()); }
    int32_t Id(const char* name) const { return static_cast<int32_t>(rig.Id(name)); }
    // Macro 1's columns from the first on, the others emptied.
    void MapMacro1(const std::vector<const char*>& names)
    {
        // Assigning -1 empties a column. Clearing all four first gives a known start: with two
        // names, columns 0 and 1 are filled and 2 and 3 stay empty, whatever the slot held before.
        for (int k = 0; k < 4; ++k)
            manager.AssignMapping(Id("__Macro1"), -1, k);
        for (std::size_t k = 0; k < names.size(); ++k)
            manager.AssignMapping(Id("__Macro1"), Id(names[k]), static_cast<int32_t>(k));
    }
    int32_t Destination(const char* macro, int32_t k) const
    {
        int32_t d = -1;
        // What the manager left in d counts only when it reports a mapping, so an empty column is
        // -1 in each case.
        return manager.GetMappingDestination(Id(macro), d, k) ? d : -1;
    }

    // Initialised in this order, each member taken from the one before, so they cannot be
    // rearranged.
    ControllerRig rig{{}, true};
    TestController& c = rig.Controller();
    ParamMappingMgr& manager = *c.GetParamMappingMgr();
};

TEST_F(MacroPanelDocument, EachRequiredChildMissingNamesItself)
{
    // A case is a whole document with one part changed. A required part that is missing fails the
    // build with an error naming the panel's member for it; the last two cases drop parts the page
    // can do without.
    struct Case
    {
        const char* what;
        std::string document;
        const char* error; // empty: the build succeeds
    } cases[] = {
        {"row button", Without("Macro Container 2"), "Error in MacroContentPanel mButton"},
        {"minimum knob", Without("Macro Min 3 Knob"), "Error in MacroContentPanel mMinSlider"},
        // Deeper below its button than a direct child: not found.
        {"minimum knob too deep", Changed("Macro Min 2 Knob",
                                          [](juce::XmlElement& owner, juce::XmlElement& element) {
                                              // Puts a component between the button and its knob.
                                              // The knob's title is still in the document, so the
                                              // expected error shows that the panel looks no
                                              // deeper than the button's direct children.
                                              auto* holder = new juce::XmlElement("smartcomponent");
                                              holder->setAttribute("title", "holder");
                                              holder->setAttribute("x", 0);
                                              holder->setAttribute("y", 0);
                                              holder->setAttribute("w", 200);
                                              holder->setAttribute("h", 90);
                                              // JUCE deletes the replaced element here, so the
                                              // knob cannot be moved and is parsed again from
                                              // text. release() fits the call below it, as
                                              // addChildElement takes ownership of the raw
                                              // pointer.
                                              owner.replaceChildElement(&element, holder);
                                              holder->addChildElement(juce::XmlDocument::parse(
                                                  "<softknob title=\"Macro Min 2 Knob\" x=\"8\" y=\"30\" w=\"48\" "
                                                  "h=\"48\" param=\"Macro1_Mapped2_Min\"/>").release());
                                          }),
         "Error in MacroContentPanel mMinSlider"},
        {"maximum knob", Without("Macro Max 4 Knob"), "Error in MacroContentPanel mMaxSlider"},
        {"envelope view", Without("Macro Envelope 1 Macro View"), "Error in MacroContentPanel mMacroViewSlider"},
        {"envelope editor", Without("Macro Envelope 4 Editor"), "Error in MacroContentPanel mMacroEnv"},
        {"macro page", Changed("macroPanel", [](juce::XmlElement&, juce::XmlElement& e) { e.setAttribute("title", "page"); }),
         "Error in MacroContentPanel parent"},
        {"add button", Without("Panel Macro Add Destination"), "Error in MacroContentPanel mAddDestination"},
        // Optional ones.
        {"strip slider", Without("Toolbar_Macros 1 Slider"), ""},
        {"name box", Without("Macro 1 Name"), ""},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        // Empty means that the title is no longer in the fixture, and the case would not test the
        // part it names.
        ASSERT_FALSE(k.document.empty());
        // JUCE components belong to the message thread, so the editor is built, checked and
        // destroyed inside this one function.
        rig.OnMessageThread([&] {
            Editor editor(c);
            const bool built = editor.Build(k.document);
            // Found even when the build fails: the panel exists by then but has not finished its
            // setup.
            auto* panel = editor.Get<MacroContentPanel>("Macro Content");
            ASSERT_NE(panel, nullptr);
            if (std::string(k.error).empty())
            {
                EXPECT_TRUE(built) << editor.builder.GetErrorText();
                EXPECT_TRUE(panel->IsInitialised());
                return;
            }
            EXPECT_FALSE(built);
            EXPECT_NE(editor.builder.GetErrorText().find(k.error), std::string::npos) << editor.builder.GetErrorText();
            EXPECT_FALSE(panel->IsInitialised()) << "a refresh does nothing";
        });
    }
}

TEST_F(MacroPanelDocument, PageFollowsTheEditedMacroAndItsDestinations)
{
    rig.OnMessageThread([&] {
        Editor editor(c);
        ASSERT_TRUE(editor.Build(Fixture())) << editor.builder.GetErrorText();
        auto* panel = editor.Get<MacroContentPanel>("Macro Content");
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->IsInitialised());
        // Building registers the page with the manager. Nothing below refreshes the panel by hand,
        // so the changes it shows come by way of the manager.
        ASSERT_EQ(manager.GetMacroPanel(), panel);
        ASSERT_EQ(panel->GetDestinationRows().size(), 4u);
        ASSERT_EQ(panel->GetMacroRows().size(), 4u);
        EXPECT_NE(panel->GetMacroRows()[0].toolbarSlider, nullptr);
        EXPECT_EQ(panel->GetMacroRows()[1].toolbarSlider, nullptr) << "a missing strip slider stays null";
        EXPECT_NE(panel->GetMacroRows()[0].nameBox, nullptr);

        // Macro 1 drives two destinations.
        const int32_t macro1 = Id("__Macro1");
        MapMacro1({"CUTOFF_FILTER", "VS_FILTER_CUT"});
        const auto& rows = panel->GetDestinationRows();
        EXPECT_EQ(rows[0].button->GetText(), manager.GetMappingDisplayName(Id("CUTOFF_FILTER"), false));
        EXPECT_FALSE(rows[0].button->GetText().empty());
        EXPECT_TRUE(rows[0].button->isVisible());
        EXPECT_TRUE(rows[1].button->isVisible());
        EXPECT_FALSE(rows[2].button->isVisible()) << "a row without a destination is closed";
        // Rows count from 0 and parameter names from 1, so row 1 goes with Mapped2.
        EXPECT_EQ(BoundId(rows[1].minKnob), Id("Macro1_Mapped2_Min"));
        // The view beside the curve is bound to the macro itself and not to a parameter of the
        // row's column.
        EXPECT_EQ(BoundId(rows[1].envelopeView), macro1);
        // The bindings have a fixed order, CurveX1 at 0 and CurveSteps at 8; with two entries
        // swapped the editor would write into the wrong parameter.
        EXPECT_EQ(rows[1].envelopeEditor->GetBindings()[0].mParamId, Id("Macro1_Mapped2_CurveX1"));
        EXPECT_EQ(rows[1].envelopeEditor->GetBindings()[8].mParamId, Id("Macro1_Mapped2_CurveSteps"));
        EXPECT_TRUE(panel->GetMacroRows()[0].toolbarSlider->isEnabled());

        // The row selector with mapping index 0 names the first destination; arrows follow the colour.
        auto* rowMenu = editor.Get<ParamSelector>("Row menu");
        ASSERT_NE(rowMenu, nullptr);
        EXPECT_EQ(rowMenu->GetText(), rows[0].button->GetText());
        EXPECT_EQ(rowMenu->GetArrow().getBounds(), juce::Rectangle<float>(182.0f, 13.0f, 16.0f, 5.0f));
        EXPECT_TRUE(editor.Get<ParamSelector>("Clear arrow")->GetArrow().isEmpty());
        EXPECT_TRUE(editor.Get<ParamSelector>("No arrow")->GetArrow().isEmpty());
        EXPECT_EQ(editor.Get<ParamSelector>("Strip name")->GetMappingIndex(), -1);
        EXPECT_TRUE(rowMenu->GetHideEmptyParts());
        EXPECT_FALSE(editor.Get<ParamSelector>("Clear arrow")->GetHideEmptyParts()) << "not asked: the parts all show";

        // Another macro edited: the rows bind its parameters and show its destinations.
        c.performEdit(10, rig.Id("Macro Edited"), ParamValue::FromFloat(1.0f / 3.0f));
        EXPECT_EQ(manager.GetSelectedMacro(), 1);
        EXPECT_EQ(BoundId(rows[0].minKnob), Id("Macro2_Mapped1_Min"));
        EXPECT_EQ(BoundId(rows[3].maxKnob), Id("Macro2_Mapped4_Max"));
        EXPECT_EQ(BoundId(rows[0].envelopeView), Id("__Macro2"));
        // The test has set no destinations for macro 2, so it asks the manager what to expect and
        // does not assume that the columns are empty.
        for (int k = 0; k < 4; ++k)
        {
            int32_t d = -1;
            const bool mapped = manager.GetMappingDestination(Id("__Macro2"), d, k);
            EXPECT_EQ(rows[k].button->isVisible(), mapped) << k;
            EXPECT_EQ(rows[k].button->GetText(), mapped ? manager.GetMappingDisplayName(d, false) : "") << k;
        }
        EXPECT_EQ(BoundId(panel->GetMacroRows()[1].macroKnob), Id("__Macro2"));
    });
}

TEST_F(MacroPanelDocument, DeletingARowIsOneUndoStep)
{
    rig.OnMessageThread([&] {
        Editor editor(c);
        ASSERT_TRUE(editor.Build(Fixture())) << editor.builder.GetErrorText();
        auto* panel = editor.Get<MacroContentPanel>("Macro Content");
        ASSERT_NE(panel, nullptr);
        MapMacro1({"CUTOFF_FILTER", "VS_FILTER_CUT", "RESONANCE_FILTER"});
        UndoSystem& undo = c.GetUndoSystem();
        // Steps a user takes seconds apart; closer ones join one step.
        const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
        // Sets the mapping edits apart from the deletion, which could otherwise join their step
        // and leave the history size as it was.
        pause();
        const auto destination = [&](int32_t k) { return Destination("__Macro1", k); };

        // The row menu dismissed changes nothing; "Delete" on the second row deletes it.
        const std::size_t before = undo.GetHistorySize();
        // The first argument is the menu's result and the second the row: 0 is a dismissed menu, 1
        // is the Delete item.
        panel->HandleRowMenuResult(0, 1);
        EXPECT_EQ(destination(1), Id("VS_FILTER_CUT"));
        panel->HandleRowMenuResult(1, 1);
        pause();
        EXPECT_EQ(destination(1), -1);
        // Deleting empties the column and moves nothing up: row 0 keeps its destination, and the
        // third one is still found at index 2 further down.
        EXPECT_EQ(destination(0), Id("CUTOFF_FILTER"));
        EXPECT_EQ(undo.GetHistorySize(), before + 1);
        EXPECT_FALSE(panel->GetDestinationRows()[1].button->isVisible());

        // The Delete key: nothing without a selected row; the selected row goes.
        EXPECT_FALSE(panel->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
        EXPECT_EQ(destination(2), Id("RESONANCE_FILTER"));
        // The toggle state of a row's button is what marks the row as selected for the Delete key.
        panel->GetDestinationRows()[2].button->SetToggleState(true);
        EXPECT_FALSE(panel->keyPressed(juce::KeyPress('a'))) << "another key is left to others";
        // True says that the key was used; false, as for the letter above, lets JUCE offer it to
        // other components.
        EXPECT_TRUE(panel->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
        pause();
        EXPECT_EQ(destination(2), -1);
        EXPECT_EQ(undo.GetHistorySize(), before + 2);
        // Takes back the latest step alone, the deletion by key; the one made from the menu is a
        // step of its own.
        undo.Undo();
        EXPECT_EQ(destination(2), Id("RESONANCE_FILTER")) << "one step back brings the row back";
    });
}

TEST_F(MacroPanelDocument, APageThatGoesLeavesTheManager)
{
    rig.OnMessageThread([&] {
        {
            // The inner block ends the life of the editor, and of its page, before the manager is
            // asked again.
            Editor editor(c);
            ASSERT_TRUE(editor.Build(Fixture())) << editor.builder.GetErrorText();
            // Shows that the page had registered, so the null after the block is the result of its
            // going and not of a page that was never there.
            ASSERT_NE(c.GetParamMappingMgr()->GetMacroPanel(), nullptr);
        }
        EXPECT_EQ(c.GetParamMappingMgr()->GetMacroPanel(), nullptr);
    });
    // The host moves a macro with no editor: nothing calls the gone page. The host's calls come
    // on its message thread, as every controller call does.
    rig.OnMessageThread([&] {
        // A macro move and a mapping change are both things the page follows while it is open; a
        // pointer left behind would be used here after its object was destroyed.
        c.performEdit(10, rig.Id("__Macro1"), ParamValue::FromFloat(0.25f));
        c.GetParamMappingMgr()->AssignMapping(static_cast<int32_t>(rig.Id("__Macro1")), -1, 3);
    });
    rig.Flush();
}

TEST_F(MacroPanelDocument, InAssignModeTheTouchedParameterBecomesTheEditedMacrosDestination)
{
    rig.OnMessageThread([&] {
        MapMacro1({"CUTOFF_FILTER"});
        // Touched parameters go to the selected macro, so macro 1 is chosen here and not left to
        // what the slot brought.
        manager.SelectMacro(0);
        const auto destination = [&](int32_t k) { return Destination("__Macro1", k); };

        // Outside assign mode a touch selects for MIDI learn only.
        c.SetLastSelectedParameterId(rig.Id("RESONANCE_FILTER"), false, false);
        EXPECT_EQ(destination(1), -1);

        // In assign mode: the reserved switch itself and internal parameters are never taken.
        manager.SetMappingInProgress(true);
        c.SetLastSelectedParameterId(rig.Id("MapAssignModeOn"), false, false);
        // As a destination this range bound would let a macro change the very mapping it drives
        // through.
        c.SetLastSelectedParameterId(rig.Id("Macro1_Mapped2_Min"), false, false);
        EXPECT_EQ(destination(1), -1);
        // A host parameter goes into the first free column after the last one in use, one undo
        // step (a user's steps are seconds apart; closer ones join one).
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Counted after the wait, so the earlier mapping edits cannot absorb the step made below.
        const std::size_t steps = c.GetUndoSystem().GetHistorySize();
        c.SetLastSelectedParameterId(rig.Id("RESONANCE_FILTER"), false, false);
        EXPECT_EQ(destination(1), Id("RESONANCE_FILTER"));
        EXPECT_EQ(c.GetUndoSystem().GetHistorySize(), steps + 1);
        EXPECT_EQ(manager.GetEditedTarget(), Id("RESONANCE_FILTER"));
        // Touched again, it is only selected.
        c.SetLastSelectedParameterId(rig.Id("RESONANCE_FILTER"), false, false);
        EXPECT_EQ(destination(2), -1);
    });
}

TEST_F(MacroPanelDocument, ARowMenusAssignTakesTheNextTouchedParameterInOneUndoStep)
{
    rig.OnMessageThread([&] {
        Editor editor(c);
        ASSERT_TRUE(editor.Build(Fixture())) << editor.builder.GetErrorText();
        auto* rowMenu = editor.Get<ParamSelector>("Row menu");
        ASSERT_NE(rowMenu, nullptr);
        MapMacro1({"CUTOFF_FILTER"});
        manager.SelectMacro(0);
        const auto destination = [&](int32_t k) { return Destination("__Macro1", k); };
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        UndoSystem& undo = c.GetUndoSystem();
        const std::size_t steps = undo.GetHistorySize();

        // "Assign" only arms assign mode: nothing changes until a control is touched.
        rowMenu->HandleMenuResult(ParamSelector::kAssignItem, {});
        EXPECT_TRUE(manager.IsMappingInProgress());
        EXPECT_EQ(destination(0), Id("CUTOFF_FILTER"));
        EXPECT_EQ(undo.GetHistorySize(), steps);

        // The touched host parameter joins the macro after its last destination, one step.
        c.SetLastSelectedParameterId(rig.Id("RESONANCE_FILTER"), false, false);
        // The menu sits on mapping index 0, yet that column keeps its destination: the touched
        // parameter is added in column 1 and replaces nothing.
        EXPECT_EQ(destination(1), Id("RESONANCE_FILTER"));
        // Assign from a row menu is good for one touch. Taking the parameter also ends assign
        // mode, so the next control touched is not mapped by accident.
        EXPECT_FALSE(manager.IsMappingInProgress());
        EXPECT_EQ(undo.GetHistorySize(), steps + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        undo.Undo();
        EXPECT_EQ(destination(1), -1) << "one step back the macro drives the cutoff alone";
        // The undo removes just the added destination; the mapping that was there before Assign
        // comes through untouched.
        EXPECT_EQ(destination(0), Id("CUTOFF_FILTER"));
    });
}
