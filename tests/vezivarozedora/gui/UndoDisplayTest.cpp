// The undo buttons and the undo history list over a small undo history: enablement and
// tooltips, the cut of long names, rows, selection, scrolling and row brightness.
#include "basictools/Resources.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/UndoSystemDisplay.h"
#include "vezivarozedora/src/widgets/UndoSystemDisplayList.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"

#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;

namespace
{
// A history of named steps and a position, telling its listeners after every change.
class FakeUndo : public Velmora::WrapperLib::IUndoSystem
{
public:
    // Steps past the position are dropped before the new name is appended, as a new step replaces
    // whatever could be redone. With A, B, C at position 1, Push("F") leaves A, F at position 2.
    void Push(const std::string& name)
    {
        mNames.resize(static_cast<std::size_t>(mPosition));
        mNames.push_back(name);
        mPosition = static_cast<int>(mNames.size());
        Notify();
    }
    // Both functions are ignored and just the name is kept: undoing in this fake moves the
    // position and runs nothing.
    void PushLambda(std::function<bool()>, std::function<bool()>, const std::string& name) override { Push(name); }
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    // Position 0 is the state before the first step and position k the state after k steps, so the
    // last valid index equals the history size.
    int GetCurrentIndex() const override { return mPosition; }
    // Counts the named steps without the initial state; a list over the history therefore needs
    // one row more than this.
    std::size_t GetHistorySize() const override { return mNames.size(); }
    std::string GetTransactionName(int index) const override
    {
        // Names are shifted by one because index 0 has a fixed text. An index past the last step
        // throws std::out_of_range from at(), so a caller has to check its range first.
        return index == 0 ? "Initial State" : mNames.at(static_cast<std::size_t>(index - 1));
    }
    void Undo() override
    {
        // Without this check an undo at position 0 would still leave a -1 in mGoTos, although GoTo
        // refuses to move there.
        if (CanUndo())
            GoTo(mPosition - 1);
    }
    bool CanUndo() const override { return mPosition > 0; }
    void Redo() override
    {
        if (CanRedo())
            GoTo(mPosition + 1);
    }
    bool CanRedo() const override { return mPosition < static_cast<int>(mNames.size()); }
    bool IsBusy() const override { return false; }
    void Clear() override {}
    void GoTo(int index) override
    {
        // Recorded before the range check, so a test also sees a request that was refused. Undo
        // and Redo pass through here and are recorded too.
        mGoTos.push_back(index);
        // An index equal to the size is accepted: it is the position after the newest step.
        if (index < 0 || index > static_cast<int>(mNames.size()))
            return;
        // Listeners are told even when the index is the current position; there is no shortcut for
        // an unchanged one.
        mPosition = index;
        Notify();
    }
    void BeginTransaction(const std::string&, bool) override {}
    void EndTransaction(bool) override {}
    void SetNextChangeName(const std::string&) override {}
    void OpenTransaction() override {}
    void TouchMergeWindow() override {}
    bool IsTransactionOpen() const override { return false; }
    bool HasPendingChangeName() const override { return false; }
    bool WillStartNewTransaction() const override { return true; }
    void SetTransactionUndoOrder(bool) override {}
    // Listeners are not owned. As this is a set, adding one twice stores it once and a single
    // removal takes it out.
    void AddListener(Listener* listener) override { mListeners.insert(listener); }
    void RemoveListener(Listener* listener) override { mListeners.erase(listener); }

    std::set<Listener*> mListeners;
    std::vector<int> mGoTos;

private:
    void Notify()
    {
        // The loop runs over a copy, so a listener may add or remove itself inside the callback
        // without invalidating the iteration.
        for (Listener* listener : std::set<Listener*>(mListeners))
            listener->OnUndoHistoryChanged();
    }
    std::vector<std::string> mNames;
    // Stays between 0 and mNames.size(): Push sets it to the new size and GoTo rejects anything
    // outside.
    int mPosition = 0;
};

// Passes on the pointer it was given without owning it; the history has to outlive this object and
// the widgets that got it from here.
class FakePresets : public Preset::IPresetManager
{
public:
    explicit FakePresets(Velmora::WrapperLib::IUndoSystem* undo) : mUndo(undo) {}
    Velmora::WrapperLib::IUndoSystem* GetUndoSystem() override { return mUndo; }

private:
    Velmora::WrapperLib::IUndoSystem* mUndo;
};

// The shared widget fixture with a preset manager that has the undo history.
class UndoBuilder : public SolvaneTest::FakeBuilder
{
public:
    // The preset manager is kept by reference and must outlive the builder.
    UndoBuilder(SolvaneTest::FakeGenerator& generator, Preset::IPresetManager& presets)
        : FakeBuilder(generator), mPresets(presets)
    {
    }
    Preset::IPresetManager* GetPresetManager() override { return &mPresets; }

private:
    Preset::IPresetManager& mPresets;
};

// Three buttons of 80 pixels fill the 240 of the bar. Undo and Redo are monostable, which the
// click test relies on when it expects the toggle state to be off again after a click.
const char* kDisplay = "<undosystemdisplay title=\"UndoBar\" x=\"0\" y=\"0\" w=\"240\" h=\"30\">"
                       "<button title=\"Undo\" x=\"0\" y=\"0\" w=\"80\" h=\"30\" monostable=\"1\" text=\"Undo\" bg-color=\"FF404A60\"/>"
                       "<button title=\"Redo\" x=\"80\" y=\"0\" w=\"80\" h=\"30\" monostable=\"1\" text=\"Redo\" bg-color=\"FF404A60\"/>"
                       "<button title=\"ShowHistory\" x=\"160\" y=\"0\" w=\"80\" h=\"30\" text=\"History\" bg-color=\"FF404A60\"/>"
                       "</undosystemdisplay>";
}

TEST(UndoDisplay, ButtonsFollowTheHistoryAndNameTheirStep)
{
    FakeUndo undo;
    {
        // A null undo system has to be accepted by the constructor, the loading step and the
        // destructor alike.
        UndoSystemDisplay inert("Bar", nullptr);
        inert.UpdateAfterChildrenLoading();
        EXPECT_EQ(inert.GetUndoButton(), nullptr);
    }
    // Held by pointer so that the display can be destroyed while the history still lives and its
    // listener set can be looked at.
    auto display = std::make_unique<UndoSystemDisplay>("Bar", &undo);
    for (const char* name : {"Undo", "Redo", "ShowHistory"})
    {
        auto* button = new Button(name, false);
        display->addAndMakeVisible(button);
        display->AddSmartChild(button);
    }
    // The buttons are added under their names before this call, and the display hands them out
    // after it.
    display->UpdateAfterChildrenLoading();
    Button* undoButton = display->GetUndoButton();
    Button* redoButton = display->GetRedoButton();
    ASSERT_NE(undoButton, nullptr);
    ASSERT_NE(redoButton, nullptr);
    EXPECT_EQ(undo.mListeners.count(display.get()), 1u);

    struct Step
    {
        std::function<void()> change;
        bool undoEnabled;
        bool redoEnabled;
        std::string undoTip;
        std::string redoTip;
    };
    // The changes build on each other, through positions 0, 1, 2, 1, 0. The first one does nothing
    // and so checks the state set at loading, before any notification. At position 1 of A, B the
    // tooltips name A to undo and B to redo.
    const Step steps[] = {
        {[] {}, false, false, "Undo", "Redo"},
        {[&] { undo.Push("A"); }, true, false, "Undo \"A\"", "Redo"},
        {[&] { undo.Push("B"); }, true, false, "Undo \"B\"", "Redo"},
        {[&] { undo.Undo(); }, true, true, "Undo \"A\"", "Redo \"B\""},
        {[&] { undo.Undo(); }, false, true, "Undo", "Redo \"A\""},
    };
    for (const Step& step : steps)
    {
        // The expectations follow at once, with no message loop in between, so the display has to
        // update its buttons inside the notification.
        step.change();
        SCOPED_TRACE(step.undoTip + " / " + step.redoTip);
        EXPECT_EQ(undoButton->isEnabled(), step.undoEnabled);
        EXPECT_EQ(redoButton->isEnabled(), step.redoEnabled);
        EXPECT_EQ(undoButton->GetTooltip(), step.undoTip);
        EXPECT_EQ(redoButton->GetTooltip(), step.redoTip);
    }
    // The destructor has to take the display off the listener set, or the next notification would
    // call a deleted object.
    display.reset();
    EXPECT_TRUE(undo.mListeners.empty());
}

TEST(UndoDisplay, LongNamesAreCutTo147CharactersAndDots)
{
    struct Case
    {
        std::size_t nameLength;
        // Length of the whole tooltip, not of the name. A text of 149 characters is left alone,
        // while one of exactly 150 is already cut to 147 plus three dots and so comes out 150 long
        // again: 142 + 7 = 149 stays, 143 + 7 = 150 is cut.
        std::size_t shown;
        bool cut;
    };
    // "Undo \"" + name + "\"" is 7 characters longer than the name.
    const Case cases[] = {{200, 150, true}, {143, 150, true}, {142, 149, false}, {10, 17, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nameLength);
        FakeUndo undo;
        // Just the undo button is added here, so loading and updating have to work without a redo
        // button. The display is declared after the history and is therefore destroyed first,
        // while it can still unregister.
        UndoSystemDisplay display("Bar", &undo);
        auto* button = new Button("Undo", false);
        display.addAndMakeVisible(button);
        display.AddSmartChild(button);
        display.UpdateAfterChildrenLoading();
        undo.Push(std::string(c.nameLength, 'n'));
        const std::string tip = button->GetTooltip();
        EXPECT_EQ(tip.size(), c.shown);
        // A cut tooltip loses its closing quote: the 147 characters are the 6 of the prefix and
        // 141 of the name. The quote at the end shows that a short one is whole.
        if (c.cut)
            EXPECT_EQ(tip, ("Undo \"" + std::string(c.nameLength, 'n')).substr(0, 147) + "...");
        else
            EXPECT_EQ(tip.back(), '"');
    }
    // Characters, not bytes: a cut never splits one.
    const std::string accented = UndoSystemDisplay::CutText(std::string(148, 'a') + "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(accented, std::string(147, 'a') + "...");
    // 145 letters and 5 accented ones are 150 characters in 155 bytes. The first 147 characters
    // hold two accented letters; a cut after 147 bytes would keep just one.
    EXPECT_EQ(UndoSystemDisplay::CutText(std::string(145, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"),
              std::string(145, 'a') + "\xC3\xA9\xC3\xA9...");
}

TEST(UndoDisplay, ClicksUndoAndRedoFromTheDocument)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    // Locals are destroyed in reverse order, so the history outlives the widgets under w that
    // listen to it, also when an ASSERT leaves the test early.
    FakeUndo undo;
    FakePresets presets(&undo);
    SolvaneTest::FakeGenerator generator;
    // The shared fixture's builder has no preset manager: the display stays inert there.
    {
        BuiltWidgets w;
        ASSERT_TRUE(w.Build(kDisplay)) << w.mBuilder.GetErrorText();
        auto* display = w.Get<UndoSystemDisplay>("UndoBar");
        ASSERT_NE(display, nullptr);
        // The document does have an Undo button, so the null comes from the lack of an undo system
        // and not from a missing child.
        EXPECT_EQ(display->GetUndoButton(), nullptr);
    }
    BuiltWidgets w;
    UndoBuilder builder(generator, presets);
    // The widgets go under the root of w although its own builder is not used, so that w can show
    // and click them.
    builder.SetRootComponent(&w.mRoot);
    w.mTree.Write("Undo_gui.xml", std::string("<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">") + kDisplay +
                                      "</components></rootnode>");
    ASSERT_TRUE(builder.BuildUI(w.mTree.Root() + "Undo_gui.xml", "", false)) << builder.GetErrorText();
    auto* display = dynamic_cast<UndoSystemDisplay*>(builder.GetComponent("UndoBar"));
    ASSERT_NE(display, nullptr);
    w.ShowWindow();
    undo.Push("Cutoff");
    undo.Push("Resonance");
    // Clicks are given in the coordinates of w.mRoot, so the centre is converted from those of the
    // button.
    const auto centre = [&](Button* b) { return w.mRoot.getLocalPoint(b, b->getLocalBounds().getCentre()).toFloat(); };
    ASSERT_TRUE(display->GetUndoButton()->isShowing());
    ASSERT_TRUE(display->GetUndoButton()->isEnabled());
    w.Click(centre(display->GetUndoButton()));
    EXPECT_EQ(undo.GetCurrentIndex(), 1);
    EXPECT_FALSE(display->GetUndoButton()->GetToggleState());
    // Redo is enabled only because the click before moved the position from 2 to 1; the two clicks
    // cannot change places.
    w.Click(centre(display->GetRedoButton()));
    EXPECT_EQ(undo.GetCurrentIndex(), 2);
    // This destroys the display, so the pointer to it must not be used from here on.
    w.mRoot.DeleteAllSmartChildren();
    EXPECT_TRUE(undo.mListeners.empty());
}

TEST(UndoDisplayList, OneRowPerPositionWithTheCurrentOneSelected)
{
    FakeUndo undo;
    ResultListAttributes look;
    look.mRowHeight = 20;
    auto list = std::make_unique<UndoSystemDisplayList>("History", look, &undo);
    list->setBounds(0, 0, 200, 40);
    EXPECT_EQ(list->GetNbRows(), 1);
    EXPECT_EQ(list->GetCellText(0, 0), "Initial State");
    EXPECT_EQ(list->GetSelection(), std::vector<int>{0});
    // The fake would throw for index 1 of an empty history, so the list has to check the row
    // itself before asking for a name.
    EXPECT_EQ(list->GetCellText(1, 0), "");
    // Scaling brightness over the number of rows minus one would divide by zero here.
    EXPECT_EQ(list->GetRowTextColour(juce::Colour::fromHSV(0.5f, 0.5f, 0.7f, 1.0f), 0).getBrightness(),
              juce::Colour::fromHSV(0.5f, 0.5f, 0.7f, 1.0f).getBrightness())
        << "a single row at full brightness";

    for (const char* name : {"A", "B", "C", "D", "E"})
        undo.Push(name);
    // Five steps and the initial state; a row's number is the history position it stands for.
    EXPECT_EQ(list->GetNbRows(), 6);
    EXPECT_EQ(list->GetCellText(5, 0), "E");
    EXPECT_EQ(list->GetSelection(), std::vector<int>{5});
    EXPECT_EQ(list->getHeight(), 6 * 20) << "one row per position, no blank row";
    undo.GoTo(1);
    EXPECT_EQ(list->GetSelection(), std::vector<int>{1});

    // A new step after an undo drops the redone rows.
    undo.Push("F");
    // Initial State, A and F are left: the step was pushed at position 1, which dropped B to E.
    EXPECT_EQ(list->GetNbRows(), 3);
    EXPECT_EQ(list->GetCellText(2, 0), "F");
    list.reset();
    EXPECT_TRUE(undo.mListeners.empty());
}

// In a scrolled view the current step sits third from the top, under the two before it.
TEST(UndoDisplayList, TheTwoStepsBeforeTheCurrentOneAreInSightAboveIt)
{
    FakeUndo undo;
    FakePresets presets(&undo);
    SolvaneTest::FakeGenerator generator;
    BuiltWidgets w;
    // The list's fonts come with the build's resources.
    Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
    UndoBuilder builder(generator, presets);
    builder.SetRootComponent(&w.mRoot);
    w.mTree.Write("Undo_gui.xml",
                  "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                  "<zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" w=\"200\" h=\"40\" attached_comp=\"History\">"
                  "<undosystemdisplaylist title=\"History\" x=\"0\" y=\"0\" w=\"200\" h=\"40\" row-height=\"20\" "
                  "title-color=\"FFDCE2EC\" header-color=\"FF8C95A8\" bar-color=\"FF36C2BE\" font=\"Inter-Regular.ttf\" "
                  "font-title=\"Inter-SemiBold.ttf\" fontsize-title=\"16\" "
                  "fontsize=\"13\" scrollbar-width=\"6\" bg-hover-color=\"FF2C323C\" bg-active-color=\"FF36C2BE\" "
                  "text-hover-color=\"FFFFFFFF\" text-active-color=\"FF15171C\" text-color-grey=\"FF8C95A8\" "
                  "bg-color=\"FF1E2229\" text-color=\"FFDCE2EC\"/>"
                  "</zoomablecomponent></components></rootnode>");
    ASSERT_TRUE(builder.BuildUI(w.mTree.Root() + "Undo_gui.xml", "", false)) << builder.GetErrorText();
    auto* list = dynamic_cast<UndoSystemDisplayList*>(builder.GetComponent("History"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetZoomView(), nullptr);
    // The scroll position is read from the viewport of the zoomable component, which names the
    // list in its attached_comp.
    const juce::Viewport& view = list->GetZoomView()->GetViewport();
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G"})
        undo.Push(name);
    ASSERT_EQ(list->GetNbRows(), 8);
    ASSERT_EQ(list->GetRowHeightPixels(), 20);
    // At most two rows in sight, so no expected top below is cut by the end of the list.
    ASSERT_LE(view.getViewHeight(), 40);
    // Position 7 puts row 5 at the top. With 8 rows of 20 pixels in a view of 40 the scroll range
    // ends at 120, so 100 is not merely the end of the list.
    EXPECT_EQ(view.getViewPositionY(), 5 * 20) << "after the newest step";
    // Position -> the row at the top.
    const std::pair<int, int> steps[] = {{5, 3}, {3, 1}, {2, 0}, {1, 0}, {0, 0}, {6, 4}, {4, 2}};
    for (const auto& [position, top] : steps)
    {
        // The expected top is the position minus 2, but not below 0: 5 gives row 3, while 2, 1 and
        // 0 all give row 0. The order moves both back and forward, so scrolling is checked in both
        // directions.
        undo.GoTo(position);
        EXPECT_EQ(list->GetSelection(), std::vector<int>{position});
        EXPECT_EQ(view.getViewPositionY(), top * 20) << "position " << position;
    }
}

TEST(UndoDisplayList, OlderRowsAreDarker)
{
    FakeUndo undo;
    for (const char* name : {"A", "B", "C", "D"})
        undo.Push(name);
    // Created after the steps were pushed, so the list has to read the existing history itself; no
    // notification follows.
    UndoSystemDisplayList list("History", ResultListAttributes{}, &undo);
    ASSERT_EQ(list.GetNbRows(), 5);
    const juce::Colour text = juce::Colour::fromHSV(0.6f, 0.4f, 0.8f, 0.9f);
    // Brightness factors from the oldest row to the newest, in steps of 0.1. Row 0 of a text with
    // brightness 0.8 is expected at 0.8 * 0.6 = 0.48.
    const float expected[] = {0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    for (int row = 0; row < 5; ++row)
    {
        SCOPED_TRACE(row);
        const juce::Colour shown = list.GetRowTextColour(text, row);
        // A juce::Colour holds 8 bits per channel, so brightness moves in steps of about 0.004 and
        // cannot be compared exactly. Alpha is not scaled and is.
        EXPECT_NEAR(shown.getBrightness(), 0.8f * expected[row], 0.005f);
        EXPECT_NEAR(shown.getHue(), text.getHue(), 0.005f);
        EXPECT_NEAR(shown.getSaturation(), text.getSaturation(), 0.01f);
        EXPECT_EQ(shown.getAlpha(), text.getAlpha());
    }
    const juce::Colour bright = juce::Colour::fromHSV(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(list.GetRowTextColour(bright, 4).getBrightness(), 1.0f) << "capped at 1";
}

TEST(UndoDisplayList, ClickingARowMovesTheHistory)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    FakeUndo undo;
    undo.Push("Cutoff");
    undo.Push("Attack");
    undo.Push("Chorus on");
    BuiltWidgets w;
    auto* list = new UndoSystemDisplayList("History", ResultListAttributes{}, &undo);
    list->setBounds(20, 20, 240, 120);
    w.mRoot.addAndMakeVisible(list);
    w.mRoot.AddSmartChild(list);
    // No document is built here, so the loading and layout steps are called by hand before the
    // window is shown.
    list->UpdateAfterChildrenLoading();
    list->LayoutChildren();
    w.ShowWindow();
    w.Click({60.0f, 20.0f + 10.0f}); // row 0
    EXPECT_EQ(undo.GetCurrentIndex(), 0);
    // Exactly one request: the selection update that the notification brings must not lead to a
    // second GoTo.
    EXPECT_EQ(undo.mGoTos, std::vector<int>{0});
    EXPECT_EQ(list->GetSelection(), std::vector<int>{0});
    // The click points suit row heights from 17 to 25 pixels: 50 then lies in row 2, and the four
    // rows end at 100 or before, above the last click at 110.
    w.Click({60.0f, 20.0f + 50.0f}); // row 2
    EXPECT_EQ(undo.GetCurrentIndex(), 2);
    w.Click({60.0f, 20.0f + 110.0f}); // below the rows: nothing
    // A click below the rows that asked for an invalid index would show up here as a third entry,
    // even though the position would not change.
    EXPECT_EQ(undo.mGoTos, (std::vector<int>{0, 2}));
    // The picture takes in the list with a margin of 20 pixels around it; it is saved for looking
    // at and compared with nothing here.
    SolvaneTest::SaveSnapshot(w.mRoot.createComponentSnapshot({0, 0, 280, 160}, true, 1.0f), "undo-history-list.png");
}
