// The playlist views' base: group arithmetic, the click selection with Shift, Ctrl and the right
// button over two groups, the header rule for clicks, the group filter, the layout at render
// scale 2, a reset asked while the selection is being announced, and the stacked drag picture.
#include "WidgetTestSupport.h"

#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistViewBase.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;

namespace
{
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

// The smallest concrete view over the base. The drag and drop overrides are inert, while the two
// click overrides log the rows that the base passes on, so a test can tell a click that merely
// selects from one that reaches the view.
class TestPlaylist : public PlaylistViewBase
{
public:
    TestPlaylist() : PlaylistViewBase("PL") {}
    std::string GetDragDescription() const override { return "presets"; }
    std::vector<PresetBrowser::PresetRow> GetSelectedPresets() override { return {}; }
    bool isInterestedInDragSource(const SourceDetails&) override { return false; }
    void itemDropped(const SourceDetails&) override {}
    void ItemClicked(int index) override { mClicked.push_back(index); }
    // The base hands over the item itself here, not its index as in ItemClicked; IndexOf turns it
    // into a row so that both logs compare alike.
    void ItemRightClicked(DUI::SmartComponent* item) override { mRightClicked.push_back(IndexOf(item)); }

    std::vector<int> mClicked;
    std::vector<int> mRightClicked;
};

// Groups of sizes 2 and 1: [H0, E, E, H1, E].
void Fill(TestPlaylist& list)
{
    // True marks the row that opens a group; the false rows after it belong to that group until
    // the next true.
    const bool headers[] = {true, false, false, true, false};
    for (int i = 0; i < 5; ++i)
    {
        auto item = std::make_unique<EditableButton>("Item" + std::to_string(i), false);
        // Opaque greys, a different one for each row: 0x202020 for row 0 up to 0xA0A0A0 for row 4.
        // The largest channel is 5 * 0x20 = 0xA0, so nothing carries into the next channel or the
        // alpha.
        item->SetBackgroundColour(juce::Colour(0xFF000000u + static_cast<juce::uint32>(0x202020 * (i + 1))));
        // The list owns the item from here on; the tests reach it through GetItem.
        list.AddItem(std::move(item), headers[i]);
    }
}

// A synthetic single click handed straight to the list, so no window is needed. Press and current
// position are the same point; "dragged" alone marks the event as one whose mouse moved since the
// press.
juce::MouseEvent Event(juce::Component* on, juce::ModifierKeys mods, bool dragged = false)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, on, on, now, {5.0f, 5.0f}, now, 1, dragged);
}

// The slot is looked up by name, as its signature is hidden in a boost::any; a slot of another
// signature makes the cast throw. A failed ASSERT leaves this helper, not the test that called it.
void CallVoidSlot(DUI::SmartComponent& widget, const std::string& name)
{
    DUI::SignalSlotRecord record;
    ASSERT_TRUE(widget.GetSlot(name, record)) << name;
    boost::any_cast<DUI::SlotOf<DUI::e_void_void>>(record.mHandle)();
}

void SavePng(const juce::Image& image, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    juce::File file((folder / name).string());
    // juce::FileOutputStream opens an existing file at its end, so without the delete a second run
    // would append its PNG behind the old one.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}

constexpr int kLeft = juce::ModifierKeys::leftButtonModifier;
constexpr int kRight = juce::ModifierKeys::rightButtonModifier;
constexpr int kShift = juce::ModifierKeys::shiftModifier;
constexpr int kCtrl = juce::ModifierKeys::ctrlModifier;
}

TEST(PlaylistViewBase, GroupsAndCountedEntries)
{
    TestPlaylist list;
    Fill(list);
    // The sizes leave the headers out: five rows, but 2 + 1 entries.
    EXPECT_EQ(list.GetGroupSizes(), (std::vector<uint64_t>{2, 1}));
    const std::vector<bool> headers = {true, false, false, true, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.IsHeader(i), headers[static_cast<std::size_t>(i)]) << i;
    for (int i : {0, 1, 4})
        list.onSmartComponentClicked(list.GetItem(i), Event(list.GetItem(i), kLeft | kCtrl));
    EXPECT_EQ(list.GetSelection(), (std::set<int>{0, 1, 4}));
    // Three rows are selected, but row 0 is a header and does not count as an entry.
    EXPECT_EQ(list.CountSelectedEntries(), 2u);
}

TEST(PlaylistViewBase, ClickSelectionTable)
{
    struct Step
    {
        int mIndex;
        int mMods;
        std::set<int> mSelection;
        // The row from which the next Shift click draws its range, -1 when there is none.
        int mAnchor;
    };
    struct Case
    {
        const char* mName;
        std::vector<Step> mSteps;
    };
    // Every step starts from the selection and anchor left by the one before. In the third case
    // the last click finds {3, 4} with anchor 3; Ctrl+Shift on row 1 joins the range 1 to 3 to it,
    // giving {1, 2, 3, 4}, and the anchor moves to 1. Header row 3 is selected like any row inside
    // a range.
    const std::vector<Case> cases = {
        {"shift without anchor is a plain click", {{2, kLeft | kShift, {2}, 2}}},
        {"shift range upwards across the groups", {{4, kLeft, {4}, 4}, {1, kLeft | kShift, {1, 2, 3, 4}, 1}}},
        {"shift range replaces, ctrl+shift adds",
         {{0, kLeft, {0}, 0}, {1, kLeft | kShift, {0, 1}, 1}, {4, kLeft, {4}, 4}, {3, kLeft | kShift | kCtrl, {3, 4}, 3},
          {1, kLeft | kShift | kCtrl, {1, 2, 3, 4}, 1}}},
        {"ctrl adds and a second ctrl removes, clearing the anchor",
         {{1, kLeft, {1}, 1}, {4, kLeft | kCtrl, {1, 4}, 4}, {4, kLeft | kCtrl, {1}, -1},
          {2, kLeft | kShift, {2}, 2}}},
        {"ctrl right-click keeps a selected entry", {{1, kLeft, {1}, 1}, {1, kRight | kCtrl, {1}, 1}}},
        {"a right-click on a selected entry keeps the selection",
         {{1, kLeft, {1}, 1}, {2, kLeft | kCtrl, {1, 2}, 2}, {1, kRight, {1, 2}, 1}}},
        {"a right-click elsewhere selects that entry only", {{1, kLeft, {1}, 1}, {4, kRight, {4}, 4}}},
    };
    for (const Case& c : cases)
    {
        // A new list for each case, since selection and anchor would otherwise carry over.
        TestPlaylist list;
        Fill(list);
        for (const Step& s : c.mSteps)
        {
            list.onSmartComponentClicked(list.GetItem(s.mIndex), Event(list.GetItem(s.mIndex), juce::ModifierKeys(s.mMods)));
            EXPECT_EQ(list.GetSelection(), s.mSelection) << c.mName << " at " << s.mIndex;
            EXPECT_EQ(list.GetAnchor(), s.mAnchor) << c.mName << " at " << s.mIndex;
        }
    }
}

TEST(PlaylistViewBase, ClicksReachTheViewOnlyOnPlainEntryClicks)
{
    TestPlaylist list;
    Fill(list);
    std::vector<int> announced;
    DUI::SignalSlotRecord record;
    ASSERT_TRUE(list.GetSignal("SelectionChanged", record));
    // A signal's record holds a pointer to the signal, unlike a slot's, which holds the callable
    // itself.
    auto connection = boost::any_cast<DUI::SignalOf<DUI::e_void_int>*>(record.mHandle)->connect(0, [&](int n) {
        announced.push_back(n);
        // A reset asked while the change is announced changes nothing.
        CallVoidSlot(list, "ResetSelection");
    });
    // In turn: a header, a plain entry click, a Ctrl click, a click that ended a drag, and a right
    // click on an unselected entry. Each changes the selection, but just the second arrives in
    // mClicked and the last in mRightClicked.
    list.onSmartComponentClicked(list.GetItem(0), Event(list.GetItem(0), kLeft));
    list.onSmartComponentClicked(list.GetItem(1), Event(list.GetItem(1), kLeft));
    list.onSmartComponentClicked(list.GetItem(2), Event(list.GetItem(2), kLeft | kCtrl));
    list.onSmartComponentClicked(list.GetItem(4), Event(list.GetItem(4), kLeft, true));
    list.onSmartComponentClicked(list.GetItem(2), Event(list.GetItem(2), kRight));
    EXPECT_EQ(list.mClicked, (std::vector<int>{1}));
    EXPECT_EQ(list.mRightClicked, (std::vector<int>{2}));
    // The number announced is that of selected rows, headers included: the click on header 0 gives
    // 1, the Ctrl click 2.
    EXPECT_EQ(announced, (std::vector<int>{1, 1, 2, 1, 1}));
    EXPECT_EQ(list.GetSelection(), (std::set<int>{2}));
    // With the listener gone the reset runs outside an announcement, and the same slot now does
    // clear selection and anchor.
    connection.disconnect();
    CallVoidSlot(list, "ResetSelection");
    EXPECT_TRUE(list.GetSelection().empty());
    EXPECT_EQ(list.GetAnchor(), -1);
}

TEST(PlaylistViewBase, LayoutAtRenderScaleTwoAndTheGroupFilter)
{
    DUI::GLRenderContext render;
    render.mRenderScale = 2.0f;
    DUI::SmartComponent parent("Parent");
    parent.SetRenderContext(&render);
    TestPlaylist list;
    parent.addAndMakeVisible(list);
    // The scale sits in the parent's context, so the list must be its child before it inherits.
    list.InheritOpenGLRenderer();
    list.setBounds(0, 0, 300, 10);
    list.SetChildrenOffsetX(10);
    Fill(list);
    list.LayoutChildren();
    // Rows are 174 pixels high, twice the 87 of scale 1. Header 3 starts after three rows (522)
    // plus a gap of 184 between the groups. The offset of 10 doubles to 20, while the width given
    // to setBounds is not scaled: 300 - 20 leaves 280.
    const std::vector<int> tops = {0, 174, 348, 522 + 184, 522 + 184 + 174};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(list.GetItem(i)->getBounds(), juce::Rectangle<int>(20, tops[static_cast<std::size_t>(i)], 280, 174))
            << i;
    }
    EXPECT_EQ(list.getHeight(), tops.back() + 174);

    // The argument counts groups, not rows. The header of the chosen group is hidden too, and its
    // entries move up to the top without the gap.
    list.FilterPlaylist(1);
    const std::vector<bool> shown = {false, false, false, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.GetItem(i)->isVisible(), shown[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(list.GetItem(4)->getY(), 0);
    EXPECT_EQ(list.getHeight(), 174);
    list.FilterPlaylist(0);
    EXPECT_TRUE(list.GetItem(1)->isVisible());
    EXPECT_TRUE(list.GetItem(2)->isVisible());
    EXPECT_FALSE(list.GetItem(4)->isVisible());
    // Outside the groups nothing changes.
    list.FilterPlaylist(7);
    // Group 0 is still the one shown, its header still hidden.
    EXPECT_TRUE(list.GetItem(1)->isVisible());
    EXPECT_FALSE(list.GetItem(0)->isVisible());
    parent.removeChildComponent(&list);
}

TEST(PlaylistViewBase, TheDragPictureStacksTheSelectedItems)
{
    // No render context here, so rows keep their height of 87.
    TestPlaylist list;
    list.setBounds(0, 0, 200, 10);
    list.SetItemHoverColour(juce::Colour(0xFF3070B0u));
    Fill(list);
    list.LayoutChildren();
    for (int i : {1, 2, 4})
        list.onSmartComponentClicked(list.GetItem(i), Event(list.GetItem(i), kLeft | kCtrl));
    juce::Point<int> offset;
    // Row 2 is the one grabbed, at (15, 30) inside it. It is second among the selected rows 1, 2
    // and 4, so one picture row lies above the pointer and the offset is -(87 + 30) = -117 down
    // and -15 across.
    const juce::Image image = list.BuildDragImage(2, {15, 30}, offset);
    EXPECT_EQ(image.getWidth(), 200);
    EXPECT_EQ(image.getHeight(), 3 * 87);
    EXPECT_EQ(offset, juce::Point<int>(-15, -(87 + 30)));
    // The three selected items in the selection colour, each at 0.7 of its alpha; an unselected
    // one keeps the view's background.
    for (int slot = 0; slot < 3; ++slot)
    {
        // The middle of each stacked row: y = 43, 130 and 217.
        const juce::Colour pixel = image.getPixelAt(100, slot * 87 + 43);
        // 0.7 * 255 is about 178; the colour checks below allow for rounding, as the image stores
        // its channels multiplied by alpha.
        EXPECT_NEAR(pixel.getAlpha(), 178, 2) << slot;
        EXPECT_NEAR(pixel.getBlue(), 0xB0, 3) << slot;
        EXPECT_NEAR(pixel.getRed(), 0x30, 3) << slot;
    }
    // Fill gave row 3 the grey 0x808080; the view has replaced it with its own background.
    EXPECT_EQ(list.GetItem(3)->GetBackgroundColour(), list.GetBackgroundColour());
    SavePng(image, "PlaylistDragImage.png");
    list.SetSeparatorColour(juce::Colour(0xFFE0E0E0u));
    SavePng(list.createComponentSnapshot(list.getLocalBounds(), true, 1.0f), "PlaylistTwoGroups.png");
}
