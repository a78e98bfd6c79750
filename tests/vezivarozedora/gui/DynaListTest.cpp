// The dynamic list: copies of its template named by index, wired inside each copy only, stacked
// in a column or flowed into rows, and resized by its slots.
#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponentMouseGroup.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/DynaList.h"
#include "vezivarozedora/src/widgets/Flex.h"
#include "vezivarozedora/src/widgets/ProgressBar.h"
#include "vezivarozedora/src/widgets/Shadower.h"
#include "vezivarozedora/src/widgets/Spinner.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using DeclarativeUI::SmartComponent;
using SolvaneTest::BuiltWidgets;

namespace
{
// A list "L" around template T (w x 20) holding labels A and B, with A's text wired to B's.
std::string ListDocument(const std::string& listAttributes, int templateWidth = 40,
                         const std::string& connects = "<connect src=\"A\" signal=\"TextChanged\" dest=\"B\" slot=\"SetText\"/>")
{
    // The labels' geometry is written for a template 40 wide. The signals element belongs to the
    // list and uses the plain titles A and B, while the copies carry an index before them. Passing
    // another text for connects replaces the wiring completely.
    return "<dynalist title=\"L\" x=\"0\" y=\"0\" w=\"100\" h=\"10\" template-comp=\"T\" " + listAttributes + ">" +
           "<smartcomponent title=\"T\" x=\"0\" y=\"0\" w=\"" + std::to_string(templateWidth) + "\" h=\"20\">" +
           "<label title=\"A\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" text=\"a\"/>" +
           "<label title=\"B\" x=\"10\" y=\"0\" w=\"10\" h=\"10\"/></smartcomponent>" + "<signals>" + connects +
           "</signals></dynalist>";
}

// Changes the first occurrence and returns the text as it was when there is none.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Builds a document and keeps the list found in it. The pointer leads into the widgets of w and is
// valid as long as w is, so a test checks ok before it uses list.
struct List
{
    explicit List(const std::string& document)
    {
        ok = w.Build(document);
        list = w.Get<DynaList>("L");
        // A document that was refused, or has no list of that title, leaves the pointer null, and
        // then no window is shown.
        if (list != nullptr)
            w.ShowWindow();
    }
    // The index is not checked here, so a test asserts the count before it asks for positions.
    juce::Point<int> At(std::size_t i) const { return list->GetElement(i)->getPosition(); }

    BuiltWidgets w;
    bool ok = false;
    DynaList* list = nullptr;
};
}

TEST(DynaList, CopiesAreNamedByIndexAndWiredInsideThemselves)
{
    // In a grid the copies keep the template's size.
    List l(ListDocument("display=\"grid\" initial-nb-elem=\"3\""));
    ASSERT_TRUE(l.ok) << l.w.mBuilder.GetErrorText();
    ASSERT_NE(l.list, nullptr);
    ASSERT_EQ(l.list->GetCount(), 3u);
    // The template stays in the tree as a hidden child. It is the pattern for later copies and
    // takes no place in the layout.
    EXPECT_FALSE(l.list->GetTemplate()->isVisible());

    // The index goes in front of the title, and the same prefix is given to the children, which is
    // why the labels of copy 2 are looked up as 2A and 2B.
    SmartComponent* copy = l.list->GetElement(2);
    EXPECT_EQ(copy->getName(), "2T");
    EXPECT_TRUE(copy->isVisible());
    SmartComponent* a = copy->FindChild("2A", false);
    SmartComponent* b = copy->FindChild("2B", false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(copy->GetNumSmartChildren(), 2);
    // The template's attributes and geometry came along.
    EXPECT_EQ(a->GetText(), "a");
    EXPECT_EQ(b->getBounds(), juce::Rectangle<int>(10, 0, 10, 10));
    // Copies 0 and 1 fill x 0 to 80 of the 100 pixels. A third would end at 120, so it starts a
    // new row at y 20.
    EXPECT_EQ(copy->getBounds(), juce::Rectangle<int>(0, 20, 40, 20));

    a->SetText("two");
    EXPECT_EQ(b->GetText(), "two");
    // Only 2A drives 2B: neither another copy's A nor B back to A.
    SmartComponent* b1 = l.list->GetElement(1)->FindChild("1B", false);
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->GetText(), "");
    // Changing 1A after 2A shows both sides of the separation: 1B follows, and 2B keeps the text
    // it had.
    l.list->GetElement(1)->FindChild("1A", false)->SetText("one");
    EXPECT_EQ(b1->GetText(), "one");
    EXPECT_EQ(b->GetText(), "two");
    b->SetText("back");
    EXPECT_EQ(a->GetText(), "two");
    // The template itself is not wired.
    l.list->GetTemplate()->FindChild("A", false)->SetText("t");
    EXPECT_EQ(l.list->GetTemplate()->FindChild("B", false)->GetText(), "");
}

// Grid of width 100, template width 40, padding 5: x = 5, 50, then a new row at 5.
TEST(DynaList, GridFlowsIntoRowsAndAHiddenCopyKeepsItsPlace)
{
    List l(ListDocument("display=\"grid\" padding=\"5\" initial-nb-elem=\"4\""));
    ASSERT_TRUE(l.ok) << l.w.mBuilder.GetErrorText();
    ASSERT_EQ(l.list->GetCount(), 4u);
    // The second copy starts at 5 + 40 + 5 = 50 and ends at 90, inside the list. The third would
    // run from 95 to 135, so it goes to the next row at y = 5 + 20 + 5 = 30.
    const std::vector<juce::Point<int>> expected = {{5, 5}, {50, 5}, {5, 30}, {50, 30}};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(l.At(i), expected[i]) << i;
    // The last row starts at 30, is 20 high and is followed by one padding of 5, which makes 55.
    // That is also where the next row would start.
    EXPECT_EQ(l.list->getHeight(), 5 + 30 + 20);

    // A new copy goes on the last row's start: its own row, as 95 + 40 > 100.
    l.list->EmplaceBack();
    EXPECT_EQ(l.At(4), juce::Point<int>(5, 55));
    // The fifth copy opens a third row at 55, so the height becomes 55 + 20 + 5 = 80 without a
    // separate layout call.
    EXPECT_EQ(l.list->getHeight(), 80);

    // Hidden, copy 1 stays where it was and the next one takes its slot.
    l.list->GetElement(1)->setVisible(false);
    // Changing the visibility is followed by an explicit layout call, here and in the vertical
    // test, before any position or height is compared.
    l.list->LayoutChildren();
    EXPECT_EQ(l.At(1), juce::Point<int>(50, 5));
    // Both copies now have the same position: the hidden one was skipped and not moved, and copy 2
    // was placed as if it were the second.
    EXPECT_EQ(l.At(2), juce::Point<int>(50, 5));

    // A wider list flows again.
    l.list->GetElement(1)->setVisible(true);
    // No LayoutChildren call follows, so the change of size alone has to cause the new flow.
    l.list->setSize(200, l.list->getHeight());
    EXPECT_EQ(l.At(2), juce::Point<int>(95, 5));
    // At 200 wide, four copies fit: the fourth ends at 140 + 40 = 180. A fifth would need 185 + 40
    // = 225 and wraps to the second row.
    EXPECT_EQ(l.At(3), juce::Point<int>(140, 5));
    EXPECT_EQ(l.At(4), juce::Point<int>(5, 30));
}

TEST(DynaList, VerticalHeightFollowsTheVisibleCopiesAndTheSlotsResize)
{
    // Without a display attribute the copies are stacked in a column. They are stretched from 40
    // to 100, a factor of 2.5, so label B with x 10 and width 10 ends up at x 25 with width 25,
    // while heights stay as they are.
    List l(ListDocument("padding=\"4\" initial-nb-elem=\"2\""));
    ASSERT_TRUE(l.ok) << l.w.mBuilder.GetErrorText();
    EXPECT_EQ(l.list->getHeight(), 4 + 2 * (4 + 20));
    // Each copy takes the list's full width and keeps its height; the free height goes
    // between the copies.
    EXPECT_EQ(l.list->GetElement(0)->getBounds(), juce::Rectangle<int>(0, 0, 100, 20));
    // The list is 52 high and its two copies use 40, so 12 pixels are free. They lie between the
    // copies, and the second one starts at 20 + 12 = 32.
    EXPECT_EQ(l.list->GetElement(1)->getBounds(), juce::Rectangle<int>(0, 32, 100, 20));
    // The copy's own children follow its new width.
    EXPECT_EQ(l.list->GetElement(1)->FindChild("1B", false)->getBounds(), juce::Rectangle<int>(25, 0, 25, 10));

    l.list->GetElement(0)->setVisible(false);
    l.list->LayoutChildren();
    // The hidden copy gives up its height and its padding, 24 together, although it still exists
    // in the list.
    EXPECT_EQ(l.list->getHeight(), 4 + 24);
    l.list->GetElement(0)->setVisible(true);
    l.list->LayoutChildren();

    // The slots are fetched by name with their exact signal type and called directly, which takes
    // the same way in as a connected signal.
    const auto resize = BuiltWidgets::Slot<DeclarativeUI::e_void_int>(*l.list, "Resize");
    const auto emplace = BuiltWidgets::Slot<DeclarativeUI::e_void_void>(*l.list, "EmplaceBack");
    const auto remove = BuiltWidgets::Slot<DeclarativeUI::e_void_void>(*l.list, "DeleteBack");
    resize(5);
    EXPECT_EQ(l.list->GetCount(), 5u);
    // Growing appends at the end and continues the numbering, so the existing copies keep their
    // names and the fifth is 4T.
    EXPECT_EQ(l.list->GetElement(4)->getName(), "4T");
    EXPECT_EQ(l.list->getHeight(), 4 + 5 * 24);
    // Shrinking removes from the end: copies 3 and 4 go and 0 to 2 stay.
    resize(3);
    EXPECT_EQ(l.list->GetCount(), 3u);
    EXPECT_EQ(l.list->getHeight(), 4 + 3 * 24);
    // The removed copies are gone from the tree too.
    EXPECT_EQ(l.list->FindChild("3T", false), nullptr);
    // Three copies and the hidden template, which is a child component like them.
    EXPECT_EQ(l.list->getNumChildComponents(), 4);

    // Emptying the list leaves the height at the padding alone, 4, and keeps the template, so
    // copies can be made again afterwards.
    resize(0);
    EXPECT_EQ(l.list->GetCount(), 0u);
    EXPECT_EQ(l.list->getHeight(), 4);
    // Nothing to remove: it only lays out.
    remove();
    EXPECT_EQ(l.list->GetCount(), 0u);
    EXPECT_EQ(l.list->getHeight(), 4);
    emplace();
    EXPECT_EQ(l.list->GetCount(), 1u);
    // The name comes from the position in the list and not from a running total, so the first copy
    // after emptying is 0T again.
    EXPECT_EQ(l.list->GetElement(0)->getName(), "0T");
    // A negative count is none.
    resize(-3);
    EXPECT_EQ(l.list->GetCount(), 0u);
    EXPECT_EQ(l.list->getHeight(), 4);
    // Numbering starts again, and the new copies are wired.
    resize(2);
    // After the negative resize emptied the list, 1A exists again under its old name, and its
    // connection is a new one made with the copy.
    SmartComponent* a = l.list->GetElement(1)->FindChild("1A", false);
    ASSERT_NE(a, nullptr);
    a->SetText("x");
    EXPECT_EQ(l.list->GetElement(1)->FindChild("1B", false)->GetText(), "x");
}

TEST(DynaList, ClonesKeepTheKindOfTheWidgetsTheyCopy)
{
    // One template holds a widget of each kind under test, with settings that have to survive the
    // copying: a push button, a stopped spinner with a period of 2, and a shadow around a child of
    // its own.
    const std::string document =
        "<dynalist title=\"L\" x=\"0\" y=\"0\" w=\"100\" h=\"10\" template-comp=\"T\" initial-nb-elem=\"1\">"
        "<flex-vertical title=\"T\" x=\"0\" y=\"0\" w=\"60\" h=\"40\">"
        "<button title=\"Toggle\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
        "<button title=\"Push\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" monostable=\"1\"/>"
        "<spinner title=\"Busy\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" period=\"2\" spinning=\"0\"/>"
        "<progressbar title=\"Bar\" x=\"0\" y=\"0\" w=\"10\" h=\"4\"/>"
        "<smartcomponentmousegroup title=\"Group\" x=\"0\" y=\"0\" w=\"10\" h=\"4\"/>"
        "<label title=\"Text\" x=\"0\" y=\"0\" w=\"10\" h=\"4\"/>"
        "<shadower title=\"Shade\" x=\"0\" y=\"0\" w=\"20\" h=\"10\" radius=\"4\" off-x=\"2\" off-y=\"1\" alpha=\"0.5\""
        " toggle-mode=\"0\"><label title=\"Shaded\" x=\"0\" y=\"0\" w=\"20\" h=\"10\"/></shadower>"
        "</flex-vertical></dynalist>";
    List l(document);
    ASSERT_TRUE(l.ok) << l.w.mBuilder.GetErrorText();
    SmartComponent* copy = l.list->GetElement(0);
    // The template itself may be something other than a plain component, and its copy has to be a
    // flex container too, or its children would not be laid out as in the source.
    EXPECT_NE(dynamic_cast<DeclarativeUI::Flex*>(copy), nullptr);
    const auto* toggle = dynamic_cast<Button*>(copy->FindChild("0Toggle", false));
    const auto* push = dynamic_cast<Button*>(copy->FindChild("0Push", false));
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(push, nullptr);
    // Compared with the source button and not with a fixed value, as the document does not set the
    // mode of this one.
    EXPECT_EQ(toggle->IsToggle(), l.w.Get<Button>("Toggle")->IsToggle());
    EXPECT_FALSE(push->IsToggle());
    const auto* spinner = dynamic_cast<Spinner*>(copy->FindChild("0Busy", false));
    ASSERT_NE(spinner, nullptr);
    EXPECT_DOUBLE_EQ(spinner->GetPeriod(), 2.0);
    EXPECT_FALSE(spinner->IsSpinning());
    EXPECT_NE(dynamic_cast<ProgressBar*>(copy->FindChild("0Bar", false)), nullptr);
    EXPECT_NE(dynamic_cast<DeclarativeUI::SmartComponentMouseGroup*>(copy->FindChild("0Group", false)), nullptr);
    SmartComponent* text = copy->FindChild("0Text", false);
    ASSERT_NE(text, nullptr);
    // A dynamic_cast would also accept a derived widget. typeid demands exactly the plain class,
    // which is what a label is built as.
    EXPECT_EQ(typeid(*text), typeid(SmartComponent));
    // A shadow of the same fractions of the height, alpha and mode, around its own copied child.
    const auto* source = l.w.Get<Shadower>("Shade");
    auto* shade = dynamic_cast<Shadower*>(copy->FindChild("0Shade", false));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(shade, nullptr);
    // The radius and offsets are compared with the source and not with the 4, 2 and 1 of the
    // document, because a normalised shadow holds them relative to the height. Equal results from
    // RadiusAt(10) then confirm that both scale alike.
    EXPECT_FLOAT_EQ(shade->GetRadius(), source->GetRadius());
    EXPECT_FLOAT_EQ(shade->GetOffsetX(), source->GetOffsetX());
    EXPECT_FLOAT_EQ(shade->GetOffsetY(), source->GetOffsetY());
    EXPECT_FLOAT_EQ(shade->GetAlpha(), 0.5f);
    EXPECT_EQ(shade->GetToggleMode(), 0);
    EXPECT_TRUE(shade->IsNormalised());
    EXPECT_EQ(shade->RadiusAt(10), source->RadiusAt(10));
    // The index prefix reaches children of children as well, so the label inside the shadow is
    // found as 0Shaded.
    EXPECT_NE(shade->FindChild("0Shaded", false), nullptr);
}

TEST(DynaList, DocumentErrors)
{
    struct Case
    {
        std::string document;
        const char* error;
    };
    // A does exist in this document, but inside T. It shows that the search for the template stops
    // at the list's direct children.
    const std::string nested = "<dynalist title=\"L\" x=\"0\" y=\"0\" w=\"100\" h=\"10\" template-comp=\"A\">"
                               "<smartcomponent title=\"T\" x=\"0\" y=\"0\" w=\"40\" h=\"20\">"
                               "<label title=\"A\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></smartcomponent></dynalist>";
    // The wiring errors name 0Q and 0Z, because the titles are resolved inside a copy, and one
    // copy is asked for to reach that step. The connect without a slot is refused with no copy
    // asked for, so its attributes are checked apart from the wiring.
    const Case cases[] = {
        {Replaced(ListDocument(""), "template-comp=\"T\"", "template-comp=\"X\""),
         "L: can't find template_comp 'X'. Must be a direct child of L."},
        {nested, "L: can't find template_comp 'A'. Must be a direct child of L."},
        {ListDocument("initial-nb-elem=\"1\"", 40, "<connect src=\"Q\" signal=\"TextChanged\" dest=\"B\" slot=\"SetText\"/>"),
         "L: can't find signal src 0Q"},
        {ListDocument("initial-nb-elem=\"1\"", 40, "<connect src=\"A\" signal=\"TextChanged\" dest=\"Z\" slot=\"SetText\"/>"),
         "L: can't find signal dest 0Z"},
        {ListDocument("", 40, "<connect src=\"A\" signal=\"TextChanged\" dest=\"B\"/>"),
         "connect: Attribute (slot) required not defined"},
    };
    for (const Case& c : cases)
    {
        BuiltWidgets w;
        EXPECT_FALSE(w.Build(c.document));
        // The whole remaining text is compared, so an additional message would fail the case too.
        // The document's name in front is cut off first.
        EXPECT_EQ(SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText()), c.error) << w.mBuilder.GetErrorText();
    }
    // Without the template attribute at all.
    BuiltWidgets w;
    EXPECT_FALSE(w.Build("<dynalist title=\"L\" x=\"0\" y=\"0\" w=\"100\" h=\"10\"/>"));
    EXPECT_EQ(SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText()), "Attribute (template-comp) required not defined");
}
