// The effect boards (pedal board cables and exclusive slots, slot panels with swaps and the
// fill after a preset load, each change one undo step) and the effect screens (distortion
// curve, reverb room, waveform samples), with what they paint.
#include "ParamControllerFakes.h"
#include "ResourceTree.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/widgets/DistortionScreen.h"
#include "vezivarozedora/src/widgets/EffectPedals.h"
#include "vezivarozedora/src/widgets/ReverbScreen.h"
#include "vezivarozedora/src/widgets/Stomps.h"
#include "vezivarozedora/src/widgets/WaveformDisplay.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;

namespace
{
// Counts the transactions the widgets open and close.
class CountingUndo : public Velmora::WrapperLib::IUndoSystem
{
public:
    // Drops both lambdas, so nothing can be undone through this fake. The tests look only at which
    // steps were opened and whether they were closed.
    void PushLambda(std::function<bool()>, std::function<bool()>, const std::string&) override {}
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    int GetCurrentIndex() const override { return 0; }
    std::size_t GetHistorySize() const override { return 0; }
    std::string GetTransactionName(int) const override { return {}; }
    void Undo() override {}
    bool CanUndo() const override { return false; }
    void Redo() override {}
    bool CanRedo() const override { return false; }
    bool IsBusy() const override { return false; }
    void Clear() override {}
    void GoTo(int) override {}
    // Records the caller's name for the step, while OpenTransaction records the fixed text
    // "<joined>". The entries in mSteps therefore tell which of the two ways a widget took.
    void BeginTransaction(const std::string& name, bool) override
    {
        mOpen = true;
        mSteps.push_back(name);
    }
    // The open state is a flag, not a depth: one end closes the step however many begins came
    // before it. mEnds counts each call, so a test can tell a single end from a repeated one.
    void EndTransaction(bool) override
    {
        mOpen = false;
        ++mEnds;
    }
    void SetNextChangeName(const std::string&) override {}
    void OpenTransaction() override
    {
        mOpen = true;
        mSteps.emplace_back("<joined>");
    }
    void TouchMergeWindow() override {}
    bool IsTransactionOpen() const override { return mOpen; }
    bool HasPendingChangeName() const override { return false; }
    bool WillStartNewTransaction() const override { return true; }
    void SetTransactionUndoOrder(bool) override {}
    void AddListener(Listener*) override {}
    void RemoveListener(Listener*) override {}

    bool mOpen = false;
    int mEnds = 0;
    std::vector<std::string> mSteps;
};

class UndoPresets : public Preset::IPresetManager
{
public:
    // The pointer refers to a member held by value, here and in UndoGenerator, so it stays valid
    // exactly as long as the generator does.
    Velmora::WrapperLib::IUndoSystem* GetUndoSystem() override { return &mUndo; }
    CountingUndo mUndo;
};

// A fake generator that also hands out a preset manager, which is how the widgets reach the undo
// system. Tests read the record through mPresets.mUndo.
class UndoGenerator : public FakeGenerator
{
public:
    Preset::IPresetManager* GetPresetManager() override { return &mPresets; }
    UndoPresets mPresets;
};

// Registers the panel twice, as a JUCE child and as a smart child. VisibleCables and the resize
// test walk only the smart list. SetParentSize gets the panel's own width and height, not those of
// the parent.
SmartComponent* AddPanel(SmartComponent& parent, const std::string& name, juce::Rectangle<int> bounds,
                         juce::uint32 colour)
{
    auto* child = new SmartComponent(name);
    child->setBounds(bounds);
    child->SetParentSize(bounds.getWidth(), bounds.getHeight());
    child->SetBackgroundColour(juce::Colour(colour));
    parent.addAndMakeVisible(child);
    parent.AddSmartChild(child);
    return child;
}

// The names and image files of the visible cables, in child order.
std::vector<std::string> VisibleCables(const EffectPedals& board)
{
    std::vector<std::string> shown;
    for (int i = 0; i < board.GetNumSmartChildren(); ++i)
    {
        const SmartComponent* child = board.GetChild(i);
        const std::string name = child->getName().toStdString();
        // Keeps a child only if its name contains "Cable" with that capital and it is visible, so
        // the pedal and effect panels drop out.
        if (name.find("Cable") == std::string::npos || !child->isVisible())
            continue;
        const std::string path = child->GetStateImagePath("bg-image");
        // Cuts the path after its last slash, which leaves out the temporary root:
        // ".../cab/in1.png" on "In Cable 0" gives "In Cable 0 in1.png". Without a slash, npos + 1
        // wraps to 0 and the whole path stays.
        shown.push_back(name + " " + path.substr(path.find_last_of('/') + 1));
    }
    return shown;
}

// Routing 1 (2 items), first pedal 2 (2 items), slots 3, 4, 5 (4 items: none and three
// effects); 4 slots of images; a 500 x 200 board with 100-pixel slots.
struct BoardFixture
{
    // The order matters: pictures exist on disk before the board is built, parameters are in place
    // before its constructor runs, and the panels are added before UpdateAfterChildrenLoading,
    // which sorts them into pedals and effects.
    BoardFixture()
    {
        for (const char* name : {"in1", "link1", "link2", "link3", "nostomp", "nostompdirect"})
            tree.WriteImage(std::string("cab/") + name + ".png", 40, 20, juce::Colours::orange);
        for (int k = 1; k <= 4; ++k)
        {
            tree.WriteImage("cab/out" + std::to_string(k) + ".png", 30, 20, juce::Colours::green);
            tree.WriteImage("cab/direct" + std::to_string(k) + ".png", 30, 20, juce::Colours::blue);
        }
        const std::string r = tree.Root() + "cab/";
        // The image attributes are prefixes that a number and ".png" complete, except for the two
        // no-stomp ones, which stand for one picture each. The width "50*2" is an expression that
        // must come out as 100.
        const std::string xml = "<effect-pedals nb-slots=\"4\" slot-width=\"50*2\" cable-in-img-path=\"" + r +
                                "in\" cable-out-img-path=\"" + r + "out\" cable-direct-out-img-path=\"" + r +
                                "direct\" cable-link-img-path=\"" + r + "link\" cable-nostomp-img-path=\"" + r +
                                "nostomp\" cable-nostomp-direct-img-path=\"" + r + "nostompdirect\"/>";
        XMLDocument doc(xml);
        FakeBuilder builder(generator);
        const EffectPedals::CableImages images = EffectPedals::ReadCableImages(doc.GetRootNode(), builder.mContext);
        generator.mParams[1] = FakeParam(0.0f, 2, 0.0, "Routing");
        // A value of 1 with 2 items is index 1, so the board starts with "Pedal Main" at position
        // 0. Routing starts at index 0, the direct look, and the three slots start at "Effect
        // None".
        generator.mParams[2] = FakeParam(1.0f, 2, 0.0, "Pedal");
        for (int32_t id : {3, 4, 5})
            generator.mParams[id] = FakeParam(0.0f, 4, 0.0, "Slot " + std::to_string(id - 2));
        board = std::make_unique<EffectPedals>("Board", &generator, std::vector<int32_t>{1, 2, 3, 4, 5}, images);
        board->setBounds(0, 0, 500, 200);
        board->SetParentSize(500, 200);
        AddPanel(*board, "Pedal Off", {10, 60, 80, 100}, 0xFF333333u);
        AddPanel(*board, "Pedal Main", {10, 60, 80, 100}, 0xFFF0A23Cu);
        const juce::uint32 colours[] = {0xFF444444u, 0xFF36C2BEu, 0xFFB07BE0u, 0xFF7CC46Au};
        int i = 0;
        // The order of the panels is the order of the parameter's values: index 0 is none, 1
        // chorus, 2 delay and 3 reverb.
        for (const char* name : {"Effect None", "Effect Chorus", "Effect Delay", "Effect Reverb"})
            AddPanel(*board, name, {0, 60, 80, 100}, colours[i++]);
        board->UpdateAfterChildrenLoading();
        // Throws away the calls logged during the set-up, so that a later Take shows only what the
        // test itself caused.
        generator.Take();
    }
    // Stores the normalized value of an index: with 4 items, index 2 becomes 2 / 3. It needs at
    // least 2 items, since it divides by the count less one. It changes the field directly, so no
    // call is logged and the board learns of it only at its next refresh.
    void Set(int32_t id, int index)
    {
        FakeParam& p = generator.mParams[id];
        p.mValue = static_cast<float>(index) / static_cast<float>(p.mItems - 1);
    }
    // Members are destroyed from the last to the first, so the board goes before the generator it
    // was given a pointer to.
    ResourceTree tree;
    UndoGenerator generator;
    std::unique_ptr<EffectPedals> board;
};
}

TEST(EffectPedalsBoard, CablesJoinTheOccupiedPositions)
{
    BoardFixture f;
    ASSERT_EQ(f.board->mPedals.size(), 2u);
    ASSERT_EQ(f.board->mEffects.size(), 4u);
    // The slot width is kept as a share of the board, 100 / 500, which lets the slots scale with
    // it.
    EXPECT_FLOAT_EQ(f.board->mSlotWidth, 0.2f);
    EXPECT_EQ(f.board->mNbPositions, 4);
    // Positions 0, 2 and 3, routed direct.
    f.Set(4, 1);
    f.Set(5, 2);
    f.board->LayoutChildren();
    // A link's picture is chosen by the distance it spans: 0 to 2 takes link2, 2 to 3 takes link1.
    // The out picture goes by position counted from 1, so position 3 takes direct4.
    EXPECT_EQ(VisibleCables(*f.board), (std::vector<std::string>{"In Cable 0 in1.png", "Link Cable 0 to 2 link2.png",
                                                                  "Link Cable 2 to 3 link1.png",
                                                                  "Out Cable 3 direct4.png"}));
    // The refresh wrote nothing.
    EXPECT_TRUE(f.generator.Take().empty());
    // The pedal and the two effects show, each effect at its slot: int(500 * 0.2 * (i + 1)) + 10.
    EXPECT_TRUE(f.board->mPedals[1]->isVisible());
    EXPECT_FALSE(f.board->mPedals[0]->isVisible());
    EXPECT_TRUE(f.board->mEffects[1]->isVisible());
    EXPECT_EQ(f.board->mEffects[1]->getX(), 210);
    EXPECT_EQ(f.board->mEffects[2]->getX(), 310);
    EXPECT_FALSE(f.board->mEffects[3]->isVisible());
    // Routed out: the out look of the last position.
    f.Set(1, 1);
    f.board->UpdateViewFromModel(1);
    // The out cable comes after the links in child order, so the last entry is enough to see the
    // change of routing.
    EXPECT_EQ(VisibleCables(*f.board).back(), "Out Cable 3 out4.png");

    // Nothing occupied: one no-stomp cable, by the routing.
    f.Set(2, 0);
    // Slot 1 was empty from the start, so clearing the pedal and these two slots leaves no
    // position occupied.
    f.Set(4, 0);
    f.Set(5, 0);
    f.board->UpdateViewFromModel(-1);
    EXPECT_EQ(VisibleCables(*f.board), (std::vector<std::string>{"No Stomp Cable nostomp.png"}));
    f.Set(1, 0);
    f.board->UpdateViewFromModel(1);
    EXPECT_EQ(VisibleCables(*f.board), (std::vector<std::string>{"No Stomp Direct Cable nostompdirect.png"}));
    EXPECT_TRUE(f.generator.Take().empty());
}

TEST(EffectPedalsBoard, AnEffectSitsInOneSlotOnly)
{
    BoardFixture f;
    f.Set(3, 2);
    f.board->UpdateViewFromModel(3);
    // Drops whatever the first refresh logged, so the calls read below belong to the conflict
    // alone.
    f.generator.Take();
    // Slot 2 takes the delay that slot 1 holds: slot 1 empties, in the same undo step.
    f.Set(4, 2);
    f.board->UpdateViewFromModel(4);
    const std::vector<std::string> calls = f.generator.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "set 3 0 0"), calls.end());
    EXPECT_EQ(f.generator.GetPresetManager()->GetUndoSystem()->IsTransactionOpen(), false);
    // The board calls OpenTransaction rather than BeginTransaction, so the clearing of slot 1
    // joins the user's own change and one undo takes back both.
    EXPECT_EQ(f.generator.mPresets.mUndo.mSteps, (std::vector<std::string>{"<joined>"}));
    EXPECT_EQ(f.generator.mPresets.mUndo.mEnds, 1);
    // The cables now skip slot 1: pedal 0 links to slot 2.
    EXPECT_EQ(VisibleCables(*f.board), (std::vector<std::string>{"In Cable 0 in1.png", "Link Cable 0 to 2 link2.png",
                                                                  "Out Cable 2 direct3.png"}));
    // A choice that conflicts with nothing writes nothing and opens no step.
    f.Set(5, 3);
    f.board->UpdateViewFromModel(5);
    EXPECT_TRUE(f.generator.Take().empty());
    EXPECT_EQ(f.generator.mPresets.mUndo.mSteps.size(), 1u);
}

// The cables follow the board when it is resized, as its panels do: each keeps its place and
// size in proportion.
TEST(EffectPedalsBoard, CablesKeepTheirShapeWhenTheBoardIsResized)
{
    BoardFixture f;
    std::vector<std::pair<SmartComponent*, juce::Rectangle<int>>> cables;
    for (int i = 0; i < f.board->GetNumSmartChildren(); ++i)
    {
        SmartComponent* child = f.board->GetChild(i);
        // Takes hidden cables too, unlike VisibleCables, because a cable may be shown only after
        // the board has changed size.
        if (child->getName().contains("Cable"))
            cables.emplace_back(child, child->getBounds());
    }
    // 4 in, 6 links, 4 out, 4 direct out and the two no-stomp cables.
    ASSERT_EQ(cables.size(), 20u);
    // Each scale is relative to the first size, not to the one before. The last entry returns to
    // 500 x 200, so rounding errors that pile up from one resize to the next would show there.
    const struct
    {
        int w, h;
        double scale;
    } sizes[] = {{1000, 400, 2.0}, {250, 100, 0.5}, {500, 200, 1.0}};
    for (const auto& size : sizes)
    {
        f.board->setSize(size.w, size.h);
        for (const auto& [cable, before] : cables)
        {
            const juce::Rectangle<int> expected(juce::roundToInt(before.getX() * size.scale),
                                                juce::roundToInt(before.getY() * size.scale),
                                                juce::roundToInt(before.getWidth() * size.scale),
                                                juce::roundToInt(before.getHeight() * size.scale));
            const juce::Rectangle<int> now = cable->getBounds();
            // One pixel of slack, since a half pixel such as 12.5 may round either way depending
            // on how the cable derives its bounds.
            EXPECT_NEAR(now.getX(), expected.getX(), 1) << cable->getName() << " at " << size.w;
            EXPECT_NEAR(now.getY(), expected.getY(), 1) << cable->getName() << " at " << size.w;
            EXPECT_NEAR(now.getWidth(), expected.getWidth(), 1) << cable->getName() << " at " << size.w;
            EXPECT_NEAR(now.getHeight(), expected.getHeight(), 1) << cable->getName() << " at " << size.w;
        }
    }
}

TEST(EffectPedalsBoard, ReaderErrorsAndMissingPictures)
{
    FakeGenerator generator;
    FakeBuilder builder(generator);
    struct Case
    {
        const char* xml;
        const char* message;
    };
    const Case cases[] = {
        {"<effect-pedals slot-width=\"10\"/>", "Attribute (nb-slots) required not defined"},
        {"<effect-pedals nb-slots=\"2\"/>", "Attribute (slot-width) required not defined"},
        {"<effect-pedals nb-slots=\"two\" slot-width=\"10\"/>", "stoi"},
    };
    for (const Case& c : cases)
    {
        XMLDocument doc(c.xml);
        // Looks for a part of the message, because the text for "two" comes from std::stoi and its
        // full wording differs between standard libraries.
        EXPECT_NE(MessageOf([&] { EffectPedals::ReadCableImages(doc.GetRootNode(), builder.mContext); }).find(c.message),
                  std::string::npos)
            << c.xml;
    }
    XMLDocument doc("<effect-pedals nb-slots=\"2\" slot-width=\"10\" cable-out-img-path=\"o/\" "
                    "cable-link-img-path=\"l/\"/>");
    const EffectPedals::CableImages images = EffectPedals::ReadCableImages(doc.GetRootNode(), builder.mContext);
    // Numbering starts at 1. Two slots need two out pictures but only one link picture, since the
    // longest link spans one slot less than there are slots. An absent attribute gives an empty
    // list.
    EXPECT_EQ(images.mOut, (std::vector<std::string>{"o/1.png", "o/2.png"}));
    EXPECT_EQ(images.mLinks, (std::vector<std::string>{"l/1.png"}));
    EXPECT_TRUE(images.mIn.empty());

    // No pedal child: no cable, and the refresh does nothing. Missing pictures: no cables.
    generator.mParams[3] = FakeParam(1.0f, 4, 0.0, "Slot");
    EffectPedals board("Board", &generator, {1, 2, 3}, images);
    board.setBounds(0, 0, 300, 100);
    AddPanel(board, "Effect One", {0, 0, 10, 10}, 0xFF000000u);
    board.UpdateAfterChildrenLoading();
    board.LayoutChildren();
    // The one child is the panel added above, so loading and layout have created no cable.
    EXPECT_EQ(board.GetNumSmartChildren(), 1);
    EXPECT_TRUE(generator.Take().size() <= 3u); // only the controllers' creation
}

namespace
{
// Three slots on parameters 1..3 (4 items: 0 empty, effects 1..3), markers 4 and 5 when asked,
// each slot with a panel per value named "Effect <name> <slot>".
struct StompsFixture
{
    // Builds the widget but stops short of loading it. Tests set the starting values first and
    // then call Load, or leave Load out to check the unloaded state.
    explicit StompsFixture(bool start, bool stop)
    {
        std::vector<int32_t> ids{1, 2, 3};
        std::vector<std::string> names{"Slot 1", "Slot 2", "Slot 3"};
        for (int32_t id : ids)
            generator.mParams[id] = FakeParam(0.0f, 4, 0.0, names[static_cast<std::size_t>(id - 1)]);
        if (start)
        {
            generator.mParams[4] = FakeParam(0.0f, 2, 0.0, "Start Loading Stomps");
            // The ids and names are parallel lists and must grow together, because the widget
            // finds the markers among them by these entries.
            ids.push_back(4);
            names.emplace_back("Start Loading Stomps");
        }
        if (stop)
        {
            generator.mParams[5] = FakeParam(0.0f, 2, 0.0, "Stop Loading Stomps");
            ids.push_back(5);
            names.emplace_back("Stop Loading Stomps");
        }
        stomps = std::make_unique<Stomps>("Stomps", &generator, ids, names, 3);
        stomps->mEmptyIndex = 0;
        stomps->setBounds(0, 0, 300, 100);
        // The digit at the end of the name assigns a panel to its slot, and the order within a
        // slot gives the value it stands for: None 0, Chorus 1, Delay 2, Reverb 3.
        for (int slot = 1; slot <= 3; ++slot)
            for (const char* effect : {"None", "Chorus", "Delay", "Reverb"})
                AddPanel(*stomps, std::string("Effect ") + effect + " " + std::to_string(slot),
                         {(slot - 1) * 100, 0, 100, 100}, 0xFF202020u);
        // Ignored: a digit 0, a digit past the slots.
        AddPanel(*stomps, "Effect Stray 0", {0, 0, 10, 10}, 0xFF000000u);
        AddPanel(*stomps, "Effect Stray 7", {0, 0, 10, 10}, 0xFF000000u);
    }
    void Load()
    {
        stomps->UpdateAfterChildrenLoading();
        generator.Take();
    }
    // Divides by 3 because the slots have 4 items. It suits the slot ids 1 to 3, not the markers,
    // which have 2 items.
    void Set(int32_t id, int index) { generator.mParams[id].mValue = static_cast<float>(index) / 3.0f; }
    int Index(int32_t id) const
    {
        // Adds a half before the cut to int, so that a value such as 2 / 3, which may come back as
        // slightly under 2 after the multiplication, still reads as 2.
        return static_cast<int>(generator.mParams.at(id).mValue * 3.0f + 0.5f);
    }
    // The calls that wrote a parameter since the last look.
    int Writes()
    {
        // Reading empties the log, so a second call counts only later writes. Some tests call it
        // just to discard. The rfind at position 0 is a test for the prefix "set".
        int n = 0;
        for (const std::string& call : generator.Take())
            n += call.rfind("set", 0) == 0 ? 1 : 0;
        return n;
    }
    UndoGenerator generator;
    std::unique_ptr<Stomps> stomps;
};
}

TEST(StompsSlots, SwapTable)
{
    struct Case
    {
        const char* what;
        int before[3];
        int slot;   // 0-based
        int choice;
        int after[3];
        // Writes made by the widget. The user's own choice is stored by Set and isn't counted, so
        // a swap costs one write: the other slot's new value.
        int writes;
    };
    const Case cases[] = {
        {"slot 2 takes slot 1's effect: slot 1 gets slot 2's old one", {2, 3, 1}, 1, 2, {3, 2, 1}, 1},
        {"slot 3 takes slot 1's effect", {1, 2, 3}, 2, 1, {3, 2, 1}, 1},
        {"a free effect: no swap", {1, 0, 0}, 1, 3, {1, 3, 0}, 0},
        {"the empty index never swaps", {1, 2, 0}, 0, 0, {0, 2, 0}, 0},
        {"two empty slots stay empty", {0, 0, 2}, 1, 0, {0, 0, 2}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StompsFixture f(true, true);
        for (int s = 0; s < 3; ++s)
            f.Set(s + 1, c.before[s]);
        // Must come after the starting values and before the choice. In the first case slot 2 goes
        // from 3 to 2 and slot 1 must receive the 3, which the parameter no longer holds by then;
        // the widget has to remember it from this refresh.
        f.Load();
        f.Set(c.slot + 1, c.choice);
        f.stomps->UpdateViewFromModel(c.slot + 1);
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(f.Index(s + 1), c.after[s]) << "slot " << s + 1;
        EXPECT_EQ(f.Writes(), c.writes);
        // A swap is one undo step with one write, and a choice without a swap opens no step, so
        // the same number serves for both.
        EXPECT_EQ(f.generator.mPresets.mUndo.mSteps.size(), static_cast<std::size_t>(c.writes));
        EXPECT_FALSE(f.generator.mPresets.mUndo.mOpen);
        // Each slot shows the panel of its value, and only that one.
        for (std::size_t s = 0; s < 3; ++s)
        {
            // Exactly four panels per slot also proves that the two stray panels were ignored.
            ASSERT_EQ(f.stomps->mSlotPanels[s].size(), 4u);
            for (int e = 0; e < 4; ++e)
                EXPECT_EQ(f.stomps->mSlotPanels[s][static_cast<std::size_t>(e)]->isVisible(), e == c.after[s]);
        }
    }
}

TEST(StompsSlots, FillAfterAPresetLoadAndMarkerRules)
{
    StompsFixture f(true, true);
    f.Set(1, 0);
    f.Set(2, 2);
    f.Set(3, 0);
    f.Load();
    // The marker's value is still 0 here: being told of its id is what starts the loading, not the
    // value.
    f.stomps->UpdateViewFromModel(4);
    EXPECT_TRUE(f.stomps->mLoading);
    // During loading swaps still happen.
    f.Set(1, 2);
    f.stomps->UpdateViewFromModel(1);
    EXPECT_EQ(f.Index(2), 0);
    f.Writes();
    // Puts the slots back to 0, 2, 0. Neither update swaps: the empty index is exempt, and by then
    // no other slot holds effect 2.
    f.Set(1, 0);
    f.stomps->UpdateViewFromModel(1);
    f.Set(2, 2);
    f.stomps->UpdateViewFromModel(2);
    f.Writes();
    f.generator.mPresets.mUndo.mSteps.clear();
    // The stop marker: the two empty slots get the two lowest free effects, in slot order.
    f.stomps->UpdateViewFromModel(5);
    EXPECT_FALSE(f.stomps->mLoading);
    // Effect 2 is taken, which leaves 1 and 3 free; slot 1 gets 1 and slot 3 gets 3. Both writes
    // share one named undo step.
    EXPECT_EQ(f.Index(1), 1);
    EXPECT_EQ(f.Index(2), 2);
    EXPECT_EQ(f.Index(3), 3);
    EXPECT_EQ(f.Writes(), 2);
    EXPECT_EQ(f.generator.mPresets.mUndo.mSteps, (std::vector<std::string>{"Stomps : Filling Empty Slots"}));
    EXPECT_FALSE(f.generator.mPresets.mUndo.mOpen);

    // A resize (the layout refresh, id -1) with no markers, or only a start marker, writes
    // nothing and starts no loading.
    for (const bool start : {false, true})
    {
        SCOPED_TRACE(start ? "only a start marker" : "no markers");
        StompsFixture g(start, false);
        // Slots 1 and 3 stay empty on purpose: a fill started by mistake would have something to
        // write and so be noticed.
        g.Set(2, 1);
        g.Load();
        g.stomps->setSize(320, 100);
        g.stomps->LayoutChildren();
        g.stomps->UpdateViewFromModel(-1);
        EXPECT_EQ(g.Writes(), 0);
        EXPECT_FALSE(g.stomps->mLoading);
        // An absent marker is stored as -1, the same number as the refresh id. The refresh must
        // not be taken for a stop marker, or each resize would fill the empty slots.
        EXPECT_EQ(g.stomps->mStopLoadingParam, -1);
    }
    // Before the children are loaded nothing happens at all.
    StompsFixture early(true, true);
    // All three slots are empty and the id is the stop marker, so a loaded widget would fill them
    // here.
    early.stomps->UpdateViewFromModel(5);
    EXPECT_EQ(early.Writes(), 0);

    // A value beyond a slot's panels shows no panel there.
    StompsFixture few(false, false);
    few.Load();
    // Leaves panels only for values 0 and 1, so value 3 below lies past the end of the list. Panel
    // 0 was showing after Load and has to be hidden as well.
    few.stomps->mSlotPanels[0].resize(2);
    few.Set(1, 3);
    few.stomps->UpdateViewFromModel(1);
    EXPECT_FALSE(few.stomps->mSlotPanels[0][0]->isVisible());
    EXPECT_FALSE(few.stomps->mSlotPanels[0][1]->isVisible());
}

TEST(StompsSlots, CableAndRequiredAttributes)
{
    FakeGenerator generator;
    FakeBuilder builder(generator);
    const std::string element = "stomp-cable";
    const std::string name = "Cable";
    bool children = false;
    XMLDocument good("<stomp-cable from-slot=\"1\" to-slot=\"3\"/>");
    const WidgetRequest request{good.GetRootNode(), element, name, builder.mContext, builder, children};
    const std::unique_ptr<SmartComponent> made = StompCable::Create(request);
    // Create returns the base type. The cast checks that the real type is a cable, and the
    // assertion ends the test before a null pointer could be used.
    auto* cable = dynamic_cast<StompCable*>(made.get());
    ASSERT_NE(cable, nullptr);
    EXPECT_EQ(cable->mFromSlot, 1);
    EXPECT_EQ(cable->mToSlot, 3);
    XMLDocument bad("<stomp-cable from-slot=\"1\"/>");
    const WidgetRequest missing{bad.GetRootNode(), element, name, builder.mContext, builder, children};
    EXPECT_EQ(MessageOf([&] { StompCable::Create(missing); }), "Attribute (to-slot) required not defined");
    const std::string stomps = "stomps";
    XMLDocument noCount("<stomps param=\"1\"/>");
    const WidgetRequest noEffects{noCount.GetRootNode(), stomps, name, builder.mContext, builder, children};
    EXPECT_EQ(MessageOf([&] { Stomps::Create(noEffects); }), "Attribute (nb-effects) required not defined");
}

TEST(EffectScreens, DistortionDriveAndCurve)
{
    struct Case
    {
        float normalized;
        float drive;
    };
    // The drive doesn't grow in a straight line: 0.5 gives 2.6, not the 3.5 halfway between 1 and
    // 6. Inputs outside 0 to 1 are held at the ends, so 1.5 gives 6 and -0.2 gives 1.
    const Case cases[] = {{0.0f, 1.0f},  {0.35f, 1.95f}, {0.5f, 2.6f},  {0.95f, 5.725f},
                          {1.0f, 6.0f},  {1.5f, 6.0f},   {-0.2f, 1.0f}, {0.1f, 1.2f}};
    for (const Case& c : cases)
        EXPECT_NEAR(DistortionScreen::DriveOf(c.normalized), c.drive, 1e-5f) << c.normalized;

    FakeGenerator generator;
    generator.mParams[7] = FakeParam(0.35f, 0, 0.0, "Drive");
    DistortionScreen screen("Dist", &generator, 7);
    // mDrive keeps the normalized parameter value; the curve converts it through DriveOf, here to
    // 1.95.
    EXPECT_FLOAT_EQ(screen.mDrive, 0.35f);
    screen.setBounds(0, 0, 120, 80);
    screen.LayoutChildren();
    EXPECT_FLOAT_EQ(screen.mThickness, 3.0f);
    // The curve runs from near the bottom at the left edge (tanh(d) at x 0) to near the top.
    const juce::Path curve = screen.BuildTransferCurve(120, 80);
    const juce::Rectangle<float> box = curve.getBounds();
    // The 77 is the height 80 less the thickness 3. As y grows downwards, the left edge is the
    // bottom: tanh(1.95) is about 0.960, which gives about 78.5. The last point lies at x 119, not
    // 120, and gives about 4.6.
    EXPECT_NEAR(box.getBottom(), (std::tanh(1.95f) + 1.0f) * 77.0f * 0.5f + 3.0f, 1e-3f);
    EXPECT_NEAR(box.getY(), (std::tanh((1.0f - 2.0f * 119.0f / 120.0f) * 1.95f) + 1.0f) * 77.0f * 0.5f + 3.0f, 1e-3f);
    // A width of 0 must be caught before the formula, which divides by it.
    EXPECT_TRUE(screen.BuildTransferCurve(0, 80).isEmpty());
    // Under an OpenGL render context at render scale 2 the gaps and the stroke are 6 pixels.
    juce::OpenGLContext context;
    GLRenderContext render;
    render.mContext = &context;
    render.mRenderScale = 2.0f;
    screen.SetRenderContext(&render);
    screen.LayoutChildren();
    EXPECT_FLOAT_EQ(screen.mThickness, 6.0f);
    // The screen was declared before the render context and so outlives it; detaching here keeps
    // it from holding a dangling pointer.
    screen.SetRenderContext(nullptr);
    generator.mParams[7].mValue = 1.0f;
    // For this screen the refresh id -1 reads the parameter again, unlike the waveform display
    // below.
    screen.UpdateViewFromModel(-1);
    EXPECT_FLOAT_EQ(screen.mDrive, 1.0f);
}

TEST(EffectScreens, ReverbRoomAndFill)
{
    const ReverbScreen::Room room = ReverbScreen::RoomFor(0.0f, 200, 100);
    // At size 0 the front wall is half as wide and high as at size 1, 90 x 45 against 180 x 90.
    // The back wall is smaller and set up and to the right.
    EXPECT_EQ(room.mFront, juce::Rectangle<int>(50, 30, 90, 45));
    EXPECT_EQ(room.mBack, juce::Rectangle<int>(69, 25, 81, 40));
    const ReverbScreen::Room full = ReverbScreen::RoomFor(1.0f, 200, 100);
    EXPECT_EQ(full.mFront, juce::Rectangle<int>(0, 10, 180, 90));
    struct Case
    {
        float fill;
        int alpha;
    };
    // The fill is multiplied by 128 and cut to an int: 0.6 gives 76.8, so 76. The limit applies to
    // the result, not to the fill: 3 gives 384 and is held at 255, where a fill limited to 1 would
    // give 128.
    for (const Case c : {Case{0.0f, 0}, Case{1.0f, 128}, Case{0.6f, 76}, Case{-1.0f, 0}, Case{3.0f, 255}})
        EXPECT_EQ(ReverbScreen::FillAlpha(c.fill), c.alpha) << c.fill;

    // One bound parameter drives both values.
    FakeGenerator generator;
    generator.mParams[3] = FakeParam(0.4f, 0, 0.0, "Size");
    ReverbScreen screen("Room", juce::Colour(0xFF808080u), &generator, {3});
    EXPECT_FLOAT_EQ(screen.mSize, 0.4f);
    EXPECT_FLOAT_EQ(screen.mFill, 0.4f);
}

TEST(EffectScreens, WaveformSamplesAndUnboundIds)
{
    FakeGenerator generator;
    generator.mParams[1] = FakeParam(0.0f, 0, 0.0, "WaveForm");
    generator.mParams[2] = FakeParam(0.0f, 0, 0.0, "Phase");
    WaveformDisplay display("Wave", &generator, {1, 2}, {"WaveForm", "Phase"});
    struct Case
    {
        float shape;
        float phase;
        std::vector<float> samples; // 4 samples of the period
    };
    // The shape value is cut down to one of five steps, not rounded: 0.99 still gives the samples
    // of 0.75, and only 1 reaches the last shape. A phase of 0.25 moves the wave on by one of the
    // four samples.
    const Case cases[] = {
        {0.0f, 0.0f, {0.0f, 1.0f, 0.0f, -1.0f}},     {0.0f, 0.25f, {1.0f, 0.0f, -1.0f, 0.0f}},
        {0.25f, 0.0f, {-1.0f, 0.0f, 1.0f, 0.0f}},    {0.25f, 0.25f, {0.0f, 1.0f, 0.0f, -1.0f}},
        {0.5f, 0.0f, {0.0f, 0.5f, -1.0f, -0.5f}},    {0.5f, 0.25f, {0.5f, -1.0f, -0.5f, 0.0f}},
        {0.75f, 0.0f, {0.0f, -0.5f, 1.0f, 0.5f}},    {0.75f, 0.25f, {-0.5f, 1.0f, 0.5f, 0.0f}},
        {1.0f, 0.0f, {1.0f, 1.0f, -1.0f, -1.0f}},    {1.0f, 0.25f, {1.0f, -1.0f, -1.0f, 1.0f}},
        {0.99f, 0.0f, {0.0f, -0.5f, 1.0f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("shape " + std::to_string(c.shape) + " phase " + std::to_string(c.phase));
        generator.mParams[1].mValue = c.shape;
        generator.mParams[2].mValue = c.phase;
        // Each id must be reported on its own, since the display takes over only the value of the
        // id it is told about.
        display.UpdateViewFromModel(1);
        display.UpdateViewFromModel(2);
        const std::vector<float> v = display.Samples(4);
        ASSERT_EQ(v.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(v[i], c.samples[i], 1e-5f) << "sample " << i;
    }
    // Not centred: the sine is negated and the other shapes shift by half a period.
    display.mCentered = false;
    generator.mParams[1].mValue = 0.0f;
    generator.mParams[2].mValue = 0.0f;
    display.UpdateViewFromModel(1);
    display.UpdateViewFromModel(2);
    // Sample 1 is the sine's peak, so the negation turns its 1 into -1.
    EXPECT_NEAR(display.Samples(4)[1], -1.0f, 1e-5f);
    display.mCentered = true;

    // -1 (the refresh) and an id it does not bind change nothing and throw nothing.
    generator.mParams[1].mValue = 0.5f;
    display.UpdateViewFromModel(1);
    const int shape = display.mWaveform;
    const float phase = display.mPhase;
    // Changes the parameter without reporting its id, so a display that read it again on -1 or 42
    // would move to another shape and fail the comparison.
    generator.mParams[1].mValue = 1.0f;
    EXPECT_NO_THROW(display.UpdateViewFromModel(-1));
    EXPECT_NO_THROW(display.UpdateViewFromModel(42));
    EXPECT_EQ(display.mWaveform, shape);
    EXPECT_EQ(display.mPhase, phase);

    // Two ids with one name: the constructor refuses lists of different length, as each id gets
    // its role from the name at the same place.
    EXPECT_THROW(WaveformDisplay("Bad", &generator, {1, 2}, {"WaveForm"}), std::runtime_error);
}
