// Tabbed groups built by the GUI builder and driven through their slots: the "default" child,
// hiding and showing pages, the parameter-bound group over a fake parameter, and the resizable
// groups' base component. Clicks are in TabbedGroupWindowTest.cpp.
#include "TabbedGroupSupport.h"

#include "BuilderErrorText.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/actions/ResizableTabbedGroup.h"
#include "vezivarozedora/src/actions/ResizableTabbedGroupControlled.h"
#include "vezivarozedora/src/actions/TabbedGroupControlled.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SolvaneTest;
using Velmora::VeziVarozedOra::ResizableTabbedGroup;
using Velmora::VeziVarozedOra::ResizableTabbedGroupControlled;
using Velmora::VeziVarozedOra::TabbedGroup;
using Velmora::VeziVarozedOra::TabbedGroupControlled;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

// The first page the "default" child selects, or the build error it makes.
TEST(TabbedGroup, TheDefaultChildSelectsTheFirstPage)
{
    struct Case
    {
        const char* name;
        std::string group; // attributes and children of the group element
        std::string shown;
        std::string on;
        std::string error;
    };
    const std::string three = Controllers(3);
    const std::vector<Case> cases = {
        {"no default", ">" + three, "p0 off shared", "b0", ""},
        {"by index", ">" + three + "<default idx=\"2\"/>", "p2 off shared", "b2", ""},
        {"by index, not when shown", " set-active-on-show=\"0\">" + three + "<default idx=\"1\"/>", "p0 off shared",
         "b0", ""},
        {"by component, the last page holding it",
         "><controller control=\"b0\" component=\"p0\" component=\"shared\"/><controller control=\"b1\" "
         "component=\"p1\" component=\"shared\"/><controller control=\"b2\" component=\"p2\"/>"
         "<default component=\"shared\"/>",
         "p1 off shared", "b1", ""},
        {"without a page", ">" + three + "<default/>", "", "", "Idx -1 not valid for tabbed button group tg"},
        {"a flag that is no flag", " set-active-on-show=\"yes\">" + three, "", "",
         "Invalid argument for attribute set-active-on-show in node tabbed_group: required 0 or 1 instead of : yes"},
        {"a control that is no button", "><controller control=\"p0\" component=\"p1\"/>", "", "",
         "Controller (p0) on group tg should be a toggle button"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TabbedGroupDocument doc;
        const bool built = doc.Build("<tabbed_group title=\"tg\"" + c.group + "</tabbed_group>");
        EXPECT_EQ(AfterDocumentName(doc.mWidgets.mBuilder.GetErrorText()), c.error);
        if (!built)
            continue;
        EXPECT_EQ(doc.Shown(), c.shown);
        EXPECT_EQ(doc.On(), c.on);
    }
}

TEST(TabbedGroup, HideAndShowPageOutsideThePagesAreLoggedAndChangeNothing)
{
    LogCapture log;
    TabbedGroupDocument doc;
    ASSERT_TRUE(doc.Build("<tabbed_group title=\"tg\">" + Controllers(3) + "</tabbed_group>"))
        << doc.mWidgets.mBuilder.GetErrorText();
    for (const int index : {-1, 3})
    {
        doc.Slot("HidePage", index);
        doc.Slot("ShowPage", index);
    }
    EXPECT_EQ(doc.Shown(), "p0 off shared");
    EXPECT_EQ(log.Count("gui", CLog::kError, "Inavlid index for TabbedGroup::HidePage \n[LOG] ## inIdx = -1\n[LOG] ## mName = tg"), 1);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Inavlid index for TabbedGroup::HidePage \n[LOG] ## inIdx = 3"), 1);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Invalid index for TabbedGroup::ShowPage"), 2);

    // In range they open or close a page's button and components, nothing else.
    doc.Slot("HidePage_0");
    EXPECT_EQ(doc.Shown(), "off shared");
    EXPECT_FALSE(doc.Component("b0")->isVisible());
    EXPECT_EQ(doc.On(), "b0");
    doc.Slot("ShowPage", 2);
    EXPECT_EQ(doc.Shown(), "p2 off shared");
    EXPECT_EQ(doc.On(), "b0");
    doc.Slot("AllVisible");
    EXPECT_EQ(doc.Shown(), "p0 p1 p2 off shared");
    EXPECT_TRUE(doc.Component("b0")->isVisible());
    EXPECT_TRUE(doc.Events().empty());
    // A selecting slot with a bad index is logged too, and nothing leaves it.
    doc.Slot("SetActive", 3);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Idx 3 not valid for tabbed button group tg"), 1);
    EXPECT_EQ(doc.Shown(), "p0 p1 p2 off shared");
    doc.Slot("ResetActive");
    EXPECT_EQ(doc.Shown(), "p0 off shared");

    // A group driven by one toggle has one page: its "HidePage_1" names no page, so it is
    // logged as any index outside and hides nothing.
    TabbedGroupDocument single;
    ASSERT_TRUE(single.Build("<tabbed_group title=\"tg\"><controller control=\"b0\" component=\"p0\" "
                             "component_off=\"off\"/></tabbed_group>",
                             1))
        << single.mWidgets.mBuilder.GetErrorText();
    single.Slot("SetActivePage_1");
    ASSERT_EQ(single.Shown(), "p0 shared");
    single.Slot("HidePage_1");
    EXPECT_EQ(log.Count("gui", CLog::kError, "Inavlid index for TabbedGroup::HidePage \n[LOG] ## inIdx = 1\n[LOG] ## mName = tg\n"), 1);
    EXPECT_EQ(single.Shown(), "p0 shared");
    EXPECT_TRUE(single.Component("b0")->isVisible());
}

namespace
{
// A controlled group of n pages on the fake parameter 5 of n values.
void AddModeParameter(TabbedGroupDocument& doc, int values, float value = 0.0f)
{
    FakeParam mode(value, values);
    for (int i = 0; i < values; ++i)
        mode.mValueNames.push_back("V" + std::to_string(i));
    doc.mWidgets.mGenerator.mParams[5] = mode;
    doc.mWidgets.mBuilder.mParamNames = {{"Mode", 5}};
}
}

TEST(TabbedGroupControlled, ThePageFollowsTheParameter)
{
    TabbedGroupDocument doc;
    AddModeParameter(doc, 4);
    ASSERT_TRUE(doc.Build("<tabbed_group title=\"tg\">" + Controllers(4) + "<default param=\"Mode\"/></tabbed_group>", 4))
        << doc.mWidgets.mBuilder.GetErrorText();
    auto* group = doc.GroupAs<TabbedGroupControlled>();
    ASSERT_NE(group, nullptr);
    struct Case
    {
        float value;
        int page;
    };
    // int(4 x v), held to 0 ... 3.
    for (const Case c : {Case{0.74f, 2}, Case{1.0f, 3}, Case{-0.5f, 0}, Case{0.25f, 1}, Case{0.2499f, 0}})
    {
        SCOPED_TRACE(c.value);
        doc.mWidgets.mGenerator.mParams[5].mValue = c.value;
        group->UpdateViewFromModel(5);
        EXPECT_EQ(group->GetCurrentIndex(), c.page);
        EXPECT_EQ(doc.Shown(), "p" + std::to_string(c.page) + " off shared");
        EXPECT_EQ(doc.On(), "b" + std::to_string(c.page));
    }
    EXPECT_EQ(doc.Events(), (std::vector<std::string>{"SwitchVisible 2", "ChangeFinishedForComponent 2", "SwitchVisible 3",
                                                      "ChangeFinishedForComponent 3", "SwitchVisible 0",
                                                      "ChangeFinishedForComponent 0", "SwitchVisible 1",
                                                      "ChangeFinishedForComponent 1", "SwitchVisible 0",
                                                      "ChangeFinishedForComponent 0"}));
}

TEST(TabbedGroupControlled, SelectingSlotsReadTheParameterAndParameterSlotsWriteIt)
{
    TabbedGroupDocument doc;
    AddModeParameter(doc, 4, 0.5f);
    ASSERT_TRUE(doc.Build("<tabbed_group title=\"tg\">" + Controllers(4) + "<default param=\"Mode\"/></tabbed_group>", 4))
        << doc.mWidgets.mBuilder.GetErrorText();
    FakeGenerator& params = doc.mWidgets.mGenerator;
    EXPECT_EQ(doc.Shown(), "p2 off shared");
    params.Take();

    // Page-selecting slots only read the parameter again.
    for (const char* slot : {"SetActivePage_0", "SetActivePage_b3", "ResetActive", "SetPrevious"})
    {
        doc.Slot(slot);
        EXPECT_EQ(doc.Shown(), "p2 off shared") << slot;
    }
    doc.Slot("SetActive", 1);
    EXPECT_EQ(doc.Shown(), "p2 off shared");
    EXPECT_TRUE(params.Take().empty());

    doc.Slot("ActivateParameter", 1);
    EXPECT_EQ(params.Take(), (std::vector<std::string>{"begin 5", "set 5 0.333333 1", "end 5"}));
    EXPECT_EQ(doc.Shown(), "p1 off shared");
    doc.Slot("ActivateParameterIdx_3");
    EXPECT_EQ(params.Take(), (std::vector<std::string>{"begin 5", "set 5 1 1", "end 5"}));
    EXPECT_EQ(doc.Shown(), "p3 off shared");
    // One slot per value, no more.
    EXPECT_FALSE(doc.HasSlot("ActivateParameterIdx_4"));

    // A page that is none is logged and writes nothing.
    {
        LogCapture log;
        doc.Slot("ActivateParameter", 4);
        doc.Slot("ActivateParameter", -1);
        EXPECT_TRUE(params.Take().empty());
        EXPECT_EQ(doc.Shown(), "p3 off shared");
        EXPECT_EQ(log.Count("gui", CLog::kError, "ActivateParameter: no page 4"), 1);
    }

    // The default value, then the page of the parameter's discrete index.
    params.mParams[5].mDefault = 1.0 / 3.0;
    doc.Slot("ResetParameter");
    EXPECT_EQ(params.Take(), (std::vector<std::string>{"begin 5", "set 5 0.333333 1", "end 5"}));
    EXPECT_EQ(doc.Shown(), "p1 off shared");
    params.mParams[5].mValue = 2.0f / 3.0f;
    doc.Slot("RefreshParameter");
    EXPECT_EQ(doc.Shown(), "p2 off shared");
}

TEST(TabbedGroupControlled, AParameterValueWithoutAPageIsLoggedAndChangesNothing)
{
    LogCapture log;
    TabbedGroupDocument doc;
    // Five values for three pages: not checked without the strict option.
    AddModeParameter(doc, 5);
    ASSERT_TRUE(doc.Build("<tabbed_group title=\"tg\">" + Controllers(3) + "<default param=\"Mode\"/></tabbed_group>"))
        << doc.mWidgets.mBuilder.GetErrorText();
    auto* group = doc.GroupAs<TabbedGroupControlled>();
    ASSERT_NE(group, nullptr);
    doc.mWidgets.mGenerator.mParams[5].mValue = 1.0f;
    group->UpdateViewFromModel(5);
    EXPECT_EQ(doc.Shown(), "p0 off shared");
    EXPECT_EQ(log.Count("gui", CLog::kError, "Idx 4 not valid for tabbed button group tg"), 1);
    // After a deletion no value has a page.
    doc.mWidgets.mRoot.RemoveSmartChild(doc.Component("p2"));
    doc.mWidgets.mGenerator.mParams[5].mValue = 0.0f;
    group->UpdateViewFromModel(5);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Idx 0 not valid for tabbed button group tg"), 1);
}

TEST(TabbedGroupControlled, NoChangeAfterInitFreezesThePageOnceLoaded)
{
    TabbedGroupDocument doc;
    AddModeParameter(doc, 3);
    ASSERT_TRUE(doc.Build("<tabbed_group title=\"tg\" no-change-after-init=\"1\">" + Controllers(3) +
                          "<default param=\"Mode\"/></tabbed_group>"))
        << doc.mWidgets.mBuilder.GetErrorText();
    auto* group = doc.GroupAs<TabbedGroupControlled>();
    ASSERT_NE(group, nullptr);
    FakeGenerator& params = doc.mWidgets.mGenerator;
    EXPECT_TRUE(group->IsFrozen());
    params.mParams[5].mValue = 1.0f;
    group->UpdateViewFromModel(5);
    doc.Slot("SetActive", 2);
    EXPECT_EQ(doc.Shown(), "p0 off shared");
    // The parameter slots still act.
    doc.Slot("RefreshParameter");
    EXPECT_EQ(doc.Shown(), "p2 off shared");
    params.Take();
    doc.Slot("ActivateParameter", 1);
    EXPECT_EQ(params.Take(), (std::vector<std::string>{"begin 5", "set 5 0.5 1", "end 5"}));
    EXPECT_EQ(doc.Shown(), "p1 off shared");

    // Without the attribute the group follows the parameter after loading as well.
    TabbedGroupDocument free;
    AddModeParameter(free, 3);
    ASSERT_TRUE(free.Build("<tabbed_group title=\"tg\">" + Controllers(3) + "<default param=\"Mode\"/></tabbed_group>"));
    auto* follows = free.GroupAs<TabbedGroupControlled>();
    EXPECT_FALSE(follows->IsFrozen());
    free.mWidgets.mGenerator.mParams[5].mValue = 1.0f;
    follows->UpdateViewFromModel(5);
    EXPECT_EQ(free.Shown(), "p2 off shared");
}

// Under the strict option the builder checks the parameter against the pages.
TEST(TabbedGroupControlled, CheckParameterCountsTheValueNames)
{
    struct Case
    {
        int pages;
        int values;
        std::string error;
    };
    const std::vector<Case> cases = {
        {1, 2, ""},
        {1, 3, "Parameter used for tabbed group 'tg' with 2 elements should have 2 items instead of 3"},
        {3, 3, ""},
        {4, 3, "There is not as many parameter id as buttons in the tabbed group 'tg'. comp: 4 param: 3"},
        {2, 3, "There is not as many parameter id as buttons in the tabbed group 'tg'. comp: 2 param: 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, " + std::to_string(c.values) + " values");
        TabbedGroupDocument doc;
        AddModeParameter(doc, c.values);
        const std::string off = c.pages == 1 ? "<controller control=\"b0\" component=\"p0\" component_off=\"off\"/>"
                                             : Controllers(c.pages);
        doc.Build("<tabbed_group title=\"tg\">" + off + "<default param=\"Mode\"/></tabbed_group>", c.pages,
                  DUI::UIBuilder::kOptionStrict);
        EXPECT_EQ(AfterDocumentName(doc.mWidgets.mBuilder.GetErrorText()), c.error);
    }
}

TEST(TabbedGroupControlled, AOnePageGroupIsAToggleOfTwoValues)
{
    TabbedGroupDocument doc;
    AddModeParameter(doc, 2, 1.0f);
    ASSERT_TRUE(doc.Build("<tabbed_group title=\"tg\"><controller control=\"b0\" component=\"p0\" "
                          "component_off=\"off\"/><default param=\"Mode\"/></tabbed_group>",
                          1))
        << doc.mWidgets.mBuilder.GetErrorText();
    auto* group = doc.GroupAs<TabbedGroupControlled>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(doc.Shown(), "p0 shared");
    doc.mWidgets.mGenerator.mParams[5].mValue = 0.0f;
    group->UpdateViewFromModel(5);
    EXPECT_EQ(doc.Shown(), "off shared");
    EXPECT_EQ(doc.On(), "");
    EXPECT_EQ(doc.Events(), (std::vector<std::string>{"ChangeFinished"}));
    doc.mWidgets.mGenerator.Take();
    doc.Slot("ActivateParameterIdx_1");
    EXPECT_EQ(doc.mWidgets.mGenerator.Take(), (std::vector<std::string>{"begin 5", "set 5 1 1", "end 5"}));
    EXPECT_EQ(doc.Shown(), "p0 shared");
}

namespace
{
// A resizable group over p0 (200 x 300) and p1 (120 x 100) with "base" as its base component,
// among the widgets of that many pages.
bool BuildResizable(TabbedGroupDocument& doc, const std::string& attributes, const std::string& controllers,
                    const std::string& defaultChild = "", int pages = 3)
{
    if (!doc.Build("<resizable_tabbed_group title=\"tg\" base-component=\"base\" " + attributes + ">" + controllers +
                       defaultChild + "</resizable_tabbed_group>",
                   pages))
        return false;
    doc.Component("p0")->setSize(200, 300);
    if (pages > 1)
        doc.Component("p1")->setSize(120, 100);
    doc.Component("base")->setBounds(5, 6, 50, 50);
    return true;
}

juce::Rectangle<int> BaseBounds(TabbedGroupDocument& doc)
{
    return doc.Component("base")->getBounds();
}
}

TEST(ResizableTabbedGroup, TheBaseTakesThePagesSizePlusItsOffsets)
{
    struct Case
    {
        const char* name;
        std::string attributes;
        int page;
        juce::Rectangle<int> base;
    };
    const std::vector<Case> cases = {
        {"height only", "resize-flags=\"2\" base-h=\"40\"", 0, {5, 6, 50, 340}},
        {"the default flags resize the height", "base-h=\"40\"", 1, {5, 6, 50, 140}},
        {"width and height", "resize-flags=\"3\" base-w=\"10\" base-h=\"40\"", 0, {5, 6, 210, 340}},
        {"width only, offsets from constants", "resize-flags=\"1\" base-w=\"2 * 5 + 1\"", 1, {5, 6, 131, 50}},
        {"a page without component", "resize-flags=\"3\" base-w=\"10\" base-h=\"40\"", 2, {5, 6, 10, 40}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TabbedGroupDocument doc;
        ASSERT_TRUE(BuildResizable(doc, c.attributes, Controllers(2) + "<controller control=\"b2\"/>"))
            << doc.mWidgets.mBuilder.GetErrorText();
        ASSERT_NE(doc.GroupAs<ResizableTabbedGroup>(), nullptr);
        doc.Slot("SetActive", c.page);
        EXPECT_EQ(BaseBounds(doc), c.base);
    }
}

TEST(ResizableTabbedGroup, TheBaseFollowsTheShownPageComponentOnly)
{
    TabbedGroupDocument doc;
    ASSERT_TRUE(BuildResizable(doc, "resize-flags=\"2\" base-h=\"40\"", Controllers(2), "", 2))
        << doc.mWidgets.mBuilder.GetErrorText();
    doc.Slot("SetActive", 0);
    ASSERT_EQ(BaseBounds(doc).getHeight(), 340);
    // The hidden page's component changes nothing.
    doc.Component("p1")->setSize(120, 80);
    EXPECT_EQ(BaseBounds(doc).getHeight(), 340);
    doc.Component("p0")->setSize(200, 250);
    EXPECT_EQ(BaseBounds(doc).getHeight(), 290);
    // p1 is 80 high by now.
    doc.Slot("SetActivePage_1");
    EXPECT_EQ(BaseBounds(doc).getHeight(), 120);

    // The base deleted: the pages keep working, nothing is resized any more.
    doc.mWidgets.mRoot.RemoveSmartChild(doc.Component("base"));
    ASSERT_FALSE(doc.Group()->GetPages().empty());
    EXPECT_EQ(doc.GroupAs<ResizableTabbedGroup>()->GetBaseComponent(), nullptr);
    doc.Slot("SetActive", 0);
    EXPECT_EQ(doc.Shown(), "p0 off shared");
    doc.Component("p0")->setSize(200, 100);
}

TEST(ResizableTabbedGroup, OnePageFollowsPageOrOffComponentAndUnknownBaseIsNone)
{
    TabbedGroupDocument doc;
    ASSERT_TRUE(BuildResizable(doc, "resize-flags=\"3\"",
                               "<controller control=\"b0\" component=\"p0\" component_off=\"off\"/>", "", 1))
        << doc.mWidgets.mBuilder.GetErrorText();
    doc.Component("off")->setSize(70, 20);
    doc.Slot("SetActivePage_1");
    EXPECT_EQ(BaseBounds(doc), juce::Rectangle<int>(5, 6, 200, 300));
    doc.Slot("SetActivePage_0");
    EXPECT_EQ(BaseBounds(doc), juce::Rectangle<int>(5, 6, 70, 20));
    // The shown off component is the one followed.
    doc.Component("off")->setSize(90, 30);
    EXPECT_EQ(BaseBounds(doc), juce::Rectangle<int>(5, 6, 90, 30));

    TabbedGroupDocument unknown;
    ASSERT_TRUE(unknown.Build("<resizable_tabbed_group title=\"tg\" base-component=\"nothing\">" + Controllers(2) +
                              "</resizable_tabbed_group>",
                              2))
        << unknown.mWidgets.mBuilder.GetErrorText();
    EXPECT_EQ(unknown.GroupAs<ResizableTabbedGroup>()->GetBaseComponent(), nullptr);
    unknown.Slot("SetActive", 1);
    EXPECT_EQ(unknown.Shown(), "p1 off shared");
}

TEST(ResizableTabbedGroup, BuildErrors)
{
    struct Case
    {
        const char* name;
        std::string group;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"two components on a page",
         "<resizable_tabbed_group title=\"tg\"><controller control=\"b0\" component=\"p0\" component=\"p2\"/>"
         "<controller control=\"b1\" component=\"p1\"/></resizable_tabbed_group>",
         "ResizableTabbedGroup can only deal with 1 component per controller. Name:tg"},
        {"an offset that does not read", "<resizable_tabbed_group title=\"tg\" base-h=\"40px\"/>",
         "Unknown character in expression 40px"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TabbedGroupDocument doc;
        EXPECT_FALSE(doc.Build(c.group));
        EXPECT_EQ(AfterDocumentName(doc.mWidgets.mBuilder.GetErrorText()), c.error);
    }
}

TEST(ResizableTabbedGroupControlled, TheBaseFollowsTheParametersPage)
{
    TabbedGroupDocument doc;
    AddModeParameter(doc, 3);
    ASSERT_TRUE(BuildResizable(doc, "resize-flags=\"2\" base-h=\"40\"", Controllers(3), "<default param=\"Mode\"/>"))
        << doc.mWidgets.mBuilder.GetErrorText();
    auto* group = doc.GroupAs<ResizableTabbedGroupControlled>();
    ASSERT_NE(group, nullptr);
    doc.mWidgets.mGenerator.mParams[5].mValue = 0.5f;
    group->UpdateViewFromModel(5);
    EXPECT_EQ(doc.Shown(), "p1 off shared");
    EXPECT_EQ(BaseBounds(doc), juce::Rectangle<int>(5, 6, 50, 140));
    // Page 0 of several pages is sized by its own component.
    doc.mWidgets.mGenerator.mParams[5].mValue = 0.0f;
    group->UpdateViewFromModel(5);
    EXPECT_EQ(BaseBounds(doc), juce::Rectangle<int>(5, 6, 50, 340));
    doc.Component("p0")->setSize(200, 10);
    EXPECT_EQ(BaseBounds(doc), juce::Rectangle<int>(5, 6, 50, 50));
}

// A single toggle whose parameter is at its second value shows page 0 and sizes the base by it.
TEST(ResizableTabbedGroupControlled, AOnePageGroupOnItsSecondValueShowsPageZero)
{
    TabbedGroupDocument doc;
    AddModeParameter(doc, 2);
    ASSERT_TRUE(BuildResizable(doc, "resize-flags=\"3\"",
                               "<controller control=\"b0\" component=\"p0\" component_off=\"off\"/>",
                               "<default param=\"Mode\"/>", 1))
        << doc.mWidgets.mBuilder.GetErrorText();
    auto* group = doc.GroupAs<ResizableTabbedGroupControlled>();
    ASSERT_NE(group, nullptr);
    doc.Component("off")->setSize(70, 20);
    doc.mWidgets.mGenerator.mParams[5].mValue = 1.0f;
    group->UpdateViewFromModel(5);
    EXPECT_EQ(doc.Shown(), "p0 shared");
    EXPECT_EQ(BaseBounds(doc), juce::Rectangle<int>(5, 6, 200, 300));
    doc.mWidgets.mGenerator.mParams[5].mValue = 0.0f;
    group->UpdateViewFromModel(5);
    EXPECT_EQ(doc.Shown(), "off shared");
    EXPECT_EQ(BaseBounds(doc), juce::Rectangle<int>(5, 6, 70, 20));
}
