// The playlist view's drag under the X server's own pointer: a 6-pixel move of a pressed entry
// starts no drag, a 7-pixel one drags the selection with the view as its source.
#include "vezivarozedora/src/PresetBrowser/PlaylistViewBase.h"

#include <gtest/gtest.h>

#include "XTestPointer.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::XTestPointer;

namespace
{
class DragList : public PlaylistViewBase
{
public:
    DragList() : PlaylistViewBase("PL") {}
    std::string GetDragDescription() const override { return "playlist entries"; }
    std::vector<PresetBrowser::PresetRow> GetSelectedPresets() override { return {}; }
    bool isInterestedInDragSource(const SourceDetails&) override { return false; }
    void itemDropped(const SourceDetails&) override {}
};

class Container : public juce::Component, public juce::DragAndDropContainer
{
public:
    void dragOperationStarted(const juce::DragAndDropTarget::SourceDetails& details) override
    {
        mStarted.push_back(details.description.toString().toStdString());
        mSource = details.sourceComponent.get();
    }
    std::vector<std::string> mStarted;
    juce::Component* mSource = nullptr;
};

class PlaylistDragWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer needs a server of its own: ctest gives these one (SOLVANE_TEST_OWN_X=1)";
        mWindow.setBounds(100, 100, 300, 400);
        mWindow.addAndMakeVisible(mList);
        mList.setBounds(0, 0, 300, 400);
        // Items take the pointer where they are not transparent; unselected ones show the view's
        // background.
        mList.SetBackgroundColour(juce::Colour(0xFF202830u));
        mList.SetItemHoverColour(juce::Colour(0xFF3070B0u));
        for (int i = 0; i < 3; ++i)
        {
            auto item = std::make_unique<EditableButton>("Item" + std::to_string(i), false);
            item->SetBackgroundColour(juce::Colour(0xFF202830u));
            mList.AddItem(std::move(item), i == 0);
        }
        mList.LayoutChildren();
        ASSERT_TRUE(mPointer.ShowWindow(mWindow));
        // A first click on the bare view: until then the new window sees no plain moves.
        mPointer.Click(mWindow.localPointToGlobal(juce::Point<int>(295, 395)));
    }
    void TearDown() override
    {
        mPointer.Pump(50);
        mWindow.removeFromDesktop();
    }
    // Press on entry 1, move by dx pixels, release.
    void DragBy(int dx)
    {
        const juce::Point<int> from = mList.GetItem(1)->localPointToGlobal(juce::Point<int>(40, 40));
        mPointer.MoveTo(from.translated(-1, 0));
        mPointer.MoveTo(from);
        mPointer.Button(true);
        // Each move waits for the entry's drag event: a loaded machine delivers it late.
        mPointer.DragTo(mList, from.translated(dx / 2, 0), true);
        mPointer.DragTo(mList, from.translated(dx, 0), true);
        mDragging = mWindow.isDragAndDropActive();
        mPointer.Button(false);
        mPointer.Pump(100);
    }

    XTestPointer mPointer;
    Container mWindow;
    DragList mList;
    bool mDragging = false;
};
}

TEST_F(PlaylistDragWindow, SixPixelsStartNoDragSevenDo)
{
    DragBy(6);
    EXPECT_FALSE(mDragging);
    EXPECT_TRUE(mWindow.mStarted.empty());
    DragBy(7);
    EXPECT_TRUE(mDragging);
    EXPECT_EQ(mWindow.mStarted, (std::vector<std::string>{"playlist entries"}));
    EXPECT_EQ(mWindow.mSource, &mList);
    EXPECT_EQ(mList.GetSelection(), (std::set<int>{1}));
}
