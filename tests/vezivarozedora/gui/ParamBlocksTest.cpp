// Blocks of identical parameters: the selector that moves a panel's bindings from block to
// block, and the modifier that resets, copies, moves and swaps whole blocks.
#include "InstrumentActionsSupport.h"

#include "common/LogCapture.h"
#include "vezivarozedora/src/DeclarativeUI/SignalConnector.h"
#include "vezivarozedora/src/actions/ParamBlockModifier.h"
#include "vezivarozedora/src/actions/ParamBlockSelector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest::IA;
using SolvaneTest::FakeParam;

namespace
{
// Selector "Sel" (id 10) of `items` values; oscillator blocks of 12 from 100 ("OSC1" block
// number 1, "OSC2" number 2, ...) and effect blocks of 4 from 200 ("FX1", "FX2", ...).
void SelectorParams(Rig& rig, int items)
{
    // The item count fixes the selector's steps: with 4 items the values 0, 1/3, 2/3 and 1 stand
    // for items 0 to 3.
    rig.Param(10, "Sel", 0.0f, items);
    // Sixty parameters make five whole oscillator blocks of 12, so the block starts are 100, 112,
    // 124, 136 and 148.
    for (int id = 100; id < 160; ++id)
        rig.Param(id, "P" + std::to_string(id), 0.0f);
    // Twenty parameters make five effect blocks of 4, starting at 200, 204, 208, 212 and 216.
    for (int id = 200; id < 220; ++id)
        rig.Param(id, "P" + std::to_string(id), 0.0f);
    // Names run from number 0 to 4, while block 0 normally carries number 1. The extra number 0
    // serves the start-value case, and two consecutive names are enough to give a block size: OSC2
    // - OSC1 = 112 - 100 = 12.
    for (int n = 0; n < 5; ++n)
    {
        // For n = 0 this gives 88, one block below the parameters registered above. A test that
        // uses OSC0 has to register 88 to 99 itself.
        rig.builder.mParamNames["OSC" + std::to_string(n)] = 100 + 12 * (n - 1);
        rig.builder.mParamNames["FX" + std::to_string(n)] = 200 + 4 * (n - 1);
    }
}

// The title and parameter are pasted in as they are, so they must not hold quotes or markup. Pass
// different x values to place several faders side by side.
std::string Fader(const std::string& title, const std::string& param, int x = 0)
{
    return "<fader title=\"" + title + "\" style=\"kVerticalBar\" param=\"" + param + "\" x=\"" + std::to_string(x) +
           "\" y=\"20\" w=\"10\" h=\"40\"/>";
}

// Returns the parameter ids a view is bound to, in binding order. An unknown name, or one that is
// not an IViewControlled, gives an empty list, so a comparison with expected ids fails instead of
// crashing.
std::vector<int32_t> Bound(Rig& rig, const std::string& name)
{
    // The name is tried as a widget first and as an action second. A title used for both would
    // therefore report the widget's bindings.
    DUI::IViewControlled* view = dynamic_cast<DUI::IViewControlled*>(rig.builder.GetComponent(name));
    if (view == nullptr)
        view = dynamic_cast<DUI::IViewControlled*>(rig.Action(name));
    std::vector<int32_t> ids;
    if (view != nullptr)
        for (const DUI::ParamBinding& binding : view->GetBindings())
            ids.push_back(binding.mParamId);
    return ids;
}

// The selector at item `item` of `items`, as the parameter reports it.
void Select(Rig& rig, int item, int items)
{
    // Items are spread evenly over 0 to 1, so item 2 of 4 is sent as 2/3. The item count must
    // match the one given to SelectorParams and be at least 2, since the divisor is items - 1.
    rig.Move("bs", 10, static_cast<float>(item) / static_cast<float>(items - 1));
}
}

TEST(ParamBlockSelector, RebindsItsTargetsBlockByBlock)
{
    Rig rig;
    SelectorParams(rig, 4);
    // The fader starts on P103, position 3 of block 0. The selector must keep that offset, so
    // block n puts it on 103 + 12 * n.
    ASSERT_TRUE(rig.Build("<param_block_selector title=\"bs\" param=\"Sel\" block-start-param=\"OSCBLOCK_IDX\">"
                          "<smartcomponent title=\"k\"/></param_block_selector>",
                          Fader("k", "P103")))
        << rig.Error();
    auto* selector = rig.As<ParamBlockSelector>("bs");
    ASSERT_NE(selector, nullptr);
    // One block-start-param makes one family. Its first id is that of OSC1, and its size is the
    // distance from there to OSC2.
    ASSERT_EQ(selector->GetFamilies().size(), 1u);
    EXPECT_EQ(selector->GetFamilies()[0].mFirst, 100);
    EXPECT_EQ(selector->GetFamilies()[0].mSize, 12);
    // Empties the call list of the "create" entries made while building, so the next Take holds
    // just what the selection causes.
    rig.generator.Take();
    Select(rig, 2, 4);
    // 103 + 2 * 12 = 127.
    EXPECT_EQ(Bound(rig, "k"), std::vector<int32_t>{127});
    const Calls calls = rig.generator.Take();
    // The binding must move by rebinding the existing controller: the fake notes the old id and
    // then the new one. The search allows other calls around it.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "rebind 103 127"), calls.end());
    EXPECT_EQ(selector->GetCurrentBlock(), 2);
    // Back to the first block, and from there to the last.
    Select(rig, 0, 4);
    EXPECT_EQ(Bound(rig, "k"), std::vector<int32_t>{103});
    Select(rig, 3, 4);
    // Coming from block 0 again, the last item gives 103 + 3 * 12 = 139, so offsets are not added
    // up over successive switches.
    EXPECT_EQ(Bound(rig, "k"), std::vector<int32_t>{139});
    // Another parameter's change is no selection.
    rig.Move("bs", 100, 0.0f);
    EXPECT_EQ(selector->GetCurrentBlock(), 3);
}

// Each bound position moves by its own family's block size; actions are targets too.
TEST(ParamBlockSelector, MovesEachFamilyByItsOwnSize)
{
    Rig rig;
    SelectorParams(rig, 4);
    // The linked view has one position in each family and the fader sits in the effect family, so
    // a single selection has to apply two different block sizes.
    ASSERT_TRUE(rig.Build("<view_linked title=\"vl\"><multiple_params param=\"P101\"/><multiple_params param=\"P201\"/>"
                          "</view_linked>"
                          "<param_block_selector title=\"bs\" param=\"Sel\" block-start-param=\"OSCBLOCK_IDX\" "
                          "block-start-param=\"FXBLOCK_IDX\"><action title=\"vl\"/><smartcomponent title=\"k\"/>"
                          "</param_block_selector>",
                          Fader("k", "P202")))
        << rig.Error();
    Select(rig, 2, 4);
    // Two blocks on, P101 moves by 2 * 12 to 125 and P201 by 2 * 4 to 209. The order of the
    // bindings stays that of the document.
    EXPECT_EQ(Bound(rig, "vl"), (std::vector<int32_t>{125, 209}));
    EXPECT_EQ(Bound(rig, "k"), std::vector<int32_t>{210});
    Select(rig, 1, 4);
    // Going back from block 2 to block 1 gives 101 + 12 = 113 and 201 + 4 = 205.
    EXPECT_EQ(Bound(rig, "vl"), (std::vector<int32_t>{113, 205}));
    // The linked view works on its new block.
    rig.Writes();
    // A change of 113 must now reach its new partner 205. Had the link kept the ids it was built
    // with, the write would go to 201 or not happen.
    rig.Move("vl", 113, 0.5f);
    EXPECT_EQ(rig.Writes(), Calls{"set 205 0.5 1"});
}

TEST(ParamBlockSelector, WhichItemsSelectWhichBlock)
{
    struct Case
    {
        const char* name;
        std::string attributes;
        std::vector<std::pair<int, int32_t>> steps; // item -> the knob's parameter after it
    };
    // The steps of a case run in order on one selector, so an expected id may depend on the step
    // before it. With param-first-item-none, item 3 means block 2 (103 + 24 = 127), item 0 leaves
    // the knob there, and item 1 means block 0. With max-block 3 the blocks are 0 to 2, and items
    // 3 and 4 leave the knob on 127.
    const std::vector<Case> cases = {
        {"first item none", "param-first-item-none=\"1\"", {{0, 103}, {3, 127}, {0, 127}, {1, 103}}},
        {"max-block 3", "max-block=\"3\"", {{2, 127}, {4, 127}, {3, 127}, {1, 115}}},
        {"start-value 0 names block 0 with digit 0", "start-value=\"0\"", {{1, 115}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        SelectorParams(rig, 5);
        // With start-value 0 block 0 is "OSC0" (88), so the knob sits on 91.
        const bool fromZero = c.attributes.find("start-value") != std::string::npos;
        // SelectorParams registers nothing below 100, so the twelve parameters of block 0 are
        // added here, before the document refers to P91.
        if (fromZero)
            for (int id = 88; id < 100; ++id)
                rig.Param(id, "P" + std::to_string(id), 0.0f);
        ASSERT_TRUE(rig.Build("<param_block_selector title=\"bs\" param=\"Sel\" block-start-param=\"OSCBLOCK_IDX\" " +
                                  c.attributes + "><smartcomponent title=\"k\"/></param_block_selector>",
                              Fader("k", fromZero ? "P91" : "P103")))
            << rig.Error();
        for (const auto& [item, expected] : c.steps)
        {
            Select(rig, item, 5);
            // The item is printed on failure because several steps of a case expect the same id.
            EXPECT_EQ(Bound(rig, "k"), std::vector<int32_t>{fromZero ? expected - 12 : expected}) << "item " << item;
        }
    }
}

// With include-children the widget's bound descendants follow, but not an excluded subtree.
TEST(ParamBlockSelector, ExcludedChildrenKeepTheirBinding)
{
    Rig rig;
    SelectorParams(rig, 4);
    // All three faders lie in block 0, so each could be moved. "k2" is excluded by its own title
    // and "k3" through its parent "sub", while the label has no parameter to follow.
    const std::string panel = "<smartcomponent title=\"panel\" x=\"0\" y=\"20\" w=\"300\" h=\"100\">" +
                              Fader("k1", "P100") + Fader("k2", "P101", 20) +
                              "<smartcomponent title=\"sub\" x=\"100\" y=\"0\" w=\"100\" h=\"100\">" +
                              Fader("k3", "P102") + "</smartcomponent>" +
                              "<label title=\"caption\" x=\"200\" y=\"0\" w=\"50\" h=\"10\"/></smartcomponent>";
    ASSERT_TRUE(rig.Build("<param_block_selector title=\"bs\" param=\"Sel\" block-start-param=\"OSCBLOCK_IDX\">"
                          "<smartcomponent title=\"panel\" include-children=\"1\" exclude=\"k2\" exclude=\"sub\"/>"
                          "</param_block_selector>",
                          panel))
        << rig.Error();
    // Counts what is actually moved: only "k1" is left. The panel, the label and the excluded
    // widgets do not count.
    EXPECT_EQ(rig.As<ParamBlockSelector>("bs")->GetNbTargets(), 1u);
    Select(rig, 1, 4);
    // 100 + 12 = 112, while the two excluded faders below keep the ids from the document.
    EXPECT_EQ(Bound(rig, "k1"), std::vector<int32_t>{112});
    EXPECT_EQ(Bound(rig, "k2"), std::vector<int32_t>{101});
    EXPECT_EQ(Bound(rig, "k3"), std::vector<int32_t>{102});
}

// "BlockUpdating" 1, then 0 after the rebinding, then "BlockUpdated", once per real switch.
TEST(ParamBlockSelector, AnnouncesEachSwitch)
{
    Rig rig;
    SelectorParams(rig, 4);
    ASSERT_TRUE(rig.Build("<param_block_selector title=\"bs\" param=\"Sel\" block-start-param=\"OSCBLOCK_IDX\">"
                          "<smartcomponent title=\"k\"/></param_block_selector>"
                          "<connect title=\"c1\" src=\"bs\" signal=\"BlockUpdating\" dest=\"r\" slot=\"Int\"/>"
                          "<connect title=\"c2\" src=\"bs\" signal=\"BlockUpdated\" dest=\"q\" slot=\"Void\"/>",
                          Fader("k", "P103")))
        << rig.Error();
    // Drops whatever the receivers heard during the build, so the lists below start with the
    // selection.
    rig.Take();
    Select(rig, 2, 4);
    // The order matters to listeners: 1 before the targets move, 0 after, and the final signal
    // last.
    EXPECT_EQ(rig.Take(), (Calls{"r.Int(1)", "r.Int(0)", "q.Void()"}));
    // Selecting the current block again is not a switch and must send nothing. Otherwise listeners
    // would refresh on every repeated report of the same value.
    Select(rig, 2, 4);
    EXPECT_EQ(rig.Take(), Calls{});
    Select(rig, 0, 4);
    EXPECT_EQ(rig.Take(), (Calls{"r.Int(1)", "r.Int(0)", "q.Void()"}));
}

// An envelope editor among the targets hears "BlockUpdating".
TEST(ParamBlockSelector, ConnectsEnvelopeEditors)
{
    Rig rig;
    SelectorParams(rig, 4);
    // The editor's four parameters are two points with an X and a Y each, P104 to P107, all inside
    // block 0.
    ASSERT_TRUE(rig.Build("<param_block_selector title=\"bs\" param=\"Sel\" block-start-param=\"OSCBLOCK_IDX\">"
                          "<smartcomponent title=\"env\"/><smartcomponent title=\"k\"/></param_block_selector>",
                          "<multisegment title=\"env\" x=\"0\" y=\"20\" w=\"200\" h=\"100\" segment-color=\"0xFF40C0FF\" max-points=\"2\" grid-size=\"4\">"
                          "<multiple_params param=\"P104\" title=\"X0\"/><multiple_params param=\"P105\" title=\"Y0\"/>"
                          "<multiple_params param=\"P106\" title=\"X1\"/><multiple_params param=\"P107\" title=\"Y1\"/>"
                          "</multisegment>" +
                              Fader("k", "P103", 220)))
        << rig.Error();
    auto* selector = rig.As<ParamBlockSelector>("bs");
    // Two targets but one connection: the plain fader has no part in it. The connection is made by
    // the selector itself, as the document holds no connect element.
    ASSERT_EQ(selector->GetConnections().size(), 1u);
    EXPECT_EQ(selector->GetConnections().begin()->first.mSlotName, "UpdatingParamBlock");
    Select(rig, 1, 4);
    // All four bindings move by 12 and keep their order, so each point still has its own X and Y.
    EXPECT_EQ(Bound(rig, "env"), (std::vector<int32_t>{116, 117, 118, 119}));
}

TEST(ParamBlockSelector, DocumentErrors)
{
    struct Case
    {
        const char* name;
        std::string selector; // attributes, then children
        std::string error;
    };
    // The opening tag is left unfinished, so every case text must close it with ">" before any
    // children. The test adds the end tag.
    const std::string head = "<param_block_selector title=\"bs\" param=\"Sel\" ";
    const std::string osc = "block-start-param=\"OSCBLOCK_IDX\"";
    // Two limits are easy to miss. A start-value needs two consecutive one-digit numbers, so 8
    // (names 8 and 9) is the highest and 9 fails. The range in the last message ends one past the
    // block: P112 is the first parameter of block 1, so the accepted ids are 100 to 111.
    const std::vector<Case> cases = {
        {"no macro", "block-start-param=\"OSC1\">",
         "bs: block-start-param attribute MUST contain the BLOCK_IDX macro. It's required to compute the block size."},
        {"macro twice", "block-start-param=\"OSCBLOCK_IDXBLOCK_IDX\">",
         "bs: block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE."},
        {"no family", ">", "bs: param_block_selector needs at least one block-start-param attribute."},
        {"blocks going down", "block-start-param=\"DOWNBLOCK_IDX\">", "bs: bad parameter. 'DOWN1' is greater than 'DOWN2'"},
        {"unknown names", "block-start-param=\"NONEBLOCK_IDX\">",
         "bs: block-start-param 'NONEBLOCK_IDX' names the unknown parameter 'NONE1'."},
        {"start-value without two digits", osc + " start-value=\"9\">",
         "bs: start-value 9 gives no block names: it must be between 0 and 8."},
        {"missing widget", osc + "><smartcomponent title=\"nowhere\"/>", "bs: smartcomponent nowhere not found."},
        {"unbound widget", osc + "><smartcomponent title=\"e0\"/>",
         "bs: if include-children is false, smartcomponent \"e0\" must be a IViewControlled."},
        {"exclude without children", osc + "><smartcomponent title=\"k\" exclude=\"x\"/>",
         "bs: exclude is accepted only if include-children is true"},
        {"missing action", osc + "><action title=\"nothing\"/>", "bs: action nothing not found."},
        {"unbound action", osc + "><action title=\"r\"/>", "bs: action \"r\" is not a IViewControlled."},
        {"children of an action", osc + "><action title=\"vl\" include-children=\"0\"/>",
         "bs: include-children is not accepted on actions."},
        {"missing title", osc + "><smartcomponent/>", "bs: Attribute (title) required not defined"},
        {"overlapping families", osc + " block-start-param=\"HALFBLOCK_IDX\"><smartcomponent title=\"k\"/>",
         "bs: blocks managed by the same param_block_selector can't overlap !"},
        {"a target outside block 0", osc + " block-start-param=\"FXBLOCK_IDX\"><smartcomponent title=\"far\"/>",
         "ParamBlockSelector 'bs': Bad parameter in target \"far\":\n  Got param P150 (id 150).\n  But expected a param "
         "between P100 (id 100) and P112 (id 112).\n  or between P200 (id 200) and P204 (id 204).\n  You might want to "
         "add \"far\" to the exclude list, or check the block-start-param attributes.\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        SelectorParams(rig, 4);
        // DOWN2 lies below DOWN1, which would give a size of 120 - 130 = -10.
        rig.builder.mParamNames["DOWN1"] = 130;
        rig.builder.mParamNames["DOWN2"] = 120;
        // HALF starts in the middle of an oscillator block with the same size: 106 to 117 overlaps
        // 100 to 111. "k" sits on P107, which is in both, so the overlap is what gets reported and
        // not a target out of range.
        rig.builder.mParamNames["HALF1"] = 106;
        rig.builder.mParamNames["HALF2"] = 118;
        // Both faders exist in every case, but "far" becomes a target in the last one alone. P150
        // is an oscillator parameter of block 4, and a target has to start in block 0.
        EXPECT_FALSE(rig.Build("<view_linked title=\"vl\"><multiple_params param=\"P101\"/></view_linked>" + head +
                                   c.selector + "</param_block_selector>",
                               Fader("k", "P107") + Fader("far", "P150", 20)));
        // A selector that fails must not stay behind as an action, half set up.
        EXPECT_EQ(rig.Action("bs"), nullptr);
        // Looks for the message inside the whole error text, as other text may stand around it.
        EXPECT_NE(rig.Error().find(c.error), std::string::npos) << rig.Error();
    }
    // A selector whose items times the block size leave the int range.
    Rig rig;
    // 2^28 items times a block size of 12 is 3221225472, above the int maximum of 2147483647. The
    // fake table merely stores the item count, so the huge number costs no memory.
    SelectorParams(rig, 1 << 28);
    EXPECT_FALSE(rig.Build("<param_block_selector title=\"bs\" param=\"Sel\" block-start-param=\"OSCBLOCK_IDX\"/>"));
    EXPECT_NE(rig.Error().find("bs: Block size is way too big, there must be a problem in the parameters you gave."),
              std::string::npos)
        << rig.Error();
}

namespace
{
// Blocks of three from 300: "AMT<n>_A", "_B", "_C" for block number n (block 0 is n = 1).
void ModifierParams(Rig& rig)
{
    // Ids 300 to 314. The initial value shows where it came from: tenths are the block, hundredths
    // the position plus one, so 0.23 belongs to block 2, "_C", id 308. The default 0.5 matches
    // none of them, so a reset is always visible as a write.
    for (int block = 0; block < 5; ++block)
        for (int k = 0; k < 3; ++k)
        {
            const int32_t id = 300 + 3 * block + k;
            rig.Param(id, "AMT" + std::to_string(block + 1) + "_" + std::string(1, static_cast<char>('A' + k)),
                      0.1f * static_cast<float>(block) + 0.01f * static_cast<float>(k + 1))
                .mDefault = 0.5;
        }
}

std::string Modifier(const std::string& attributes, const std::string& children = "")
{
    // Here the macro stands inside the name: "AMTBLOCK_IDX_A" becomes AMT1_A (300) and AMT2_A
    // (303), a block size of 3.
    return "<param_block_modifier title=\"bm\" block-start-param=\"AMTBLOCK_IDX_A\" " + attributes + ">" + children +
           "</param_block_modifier>";
}

std::string Ignore(const char* kind, const std::string& param)
{
    // The kind is the element name, copy_ignore or swap_ignore. The parameter is given with the
    // macro as well, so one entry covers that position in all blocks.
    return std::string("<") + kind + " block-start-param=\"AMTBLOCK_IDX_A\"><multiple_params param=\"" + param +
           "\"/></" + kind + ">";
}

// Writes the modifier's signals into the parameter call list, so their place among the writes
// shows.
class Marker : public DUI::Slots
{
public:
    // Keeps a reference to the rig, so the rig must be declared before the marker and outlive it.
    explicit Marker(Rig& rig) : mRig(rig)
    {
        // Each slot carries the name of its signal. The name is captured by value because the loop
        // variable is gone when the signal fires.
        for (const std::string name : {"BeforePaste", "AfterPaste"})
            RegisterSlot<DUI::e_void_void>(name, [this, name] { mRig.generator.mCalls.push_back(name); });
    }
    // Connects the signal of "bm" to the slot of the same name. False when the action is missing
    // or has no signals, so call it after a successful Build and check the result.
    bool Attach(const std::string& signal)
    {
        auto* signals = dynamic_cast<DUI::Signals*>(mRig.Action("bm"));
        return signals != nullptr && DUI::SignalConnector(signals, this).Connect(signal, signal);
    }

private:
    Rig& mRig;
};
}

TEST(ParamBlockModifier, RefusesBlocksOutsideItsRange)
{
    SolvaneTest::LogCapture log;
    Rig rig;
    ModifierParams(rig);
    ASSERT_TRUE(rig.Build(Modifier("max-block=\"4\""))) << rig.Error();
    auto* modifier = rig.As<ParamBlockModifier>("bm");
    ASSERT_NE(modifier, nullptr);
    // Four blocks of three parameters; block 4 (312 to 314) exists in the table but lies outside
    // max-block.
    EXPECT_EQ(modifier->GetNbParams(), 12u);
    rig.Writes();
    // The wording says "reset slot" for every operation, and mMaxIndex is max-block - 1. Counting
    // by index tells which argument was refused.
    const auto refused = [&](int index) {
        return log.Count("gui", CLog::kError,
                         "Trying to reset slot: " + std::to_string(index) + " whereas mMaxIndex=3");
    };
    modifier->ResetBlock(4);
    modifier->ResetBlock(-1);
    modifier->CopyPasteBlock(0, 4);
    modifier->CutPasteBlock(5, 4); // the source is checked first
    modifier->SwapBlock(-1, 0);
    EXPECT_EQ(rig.Writes(), Calls{});
    // Two, not three: ResetBlock(4) and the destination of the copy. The move stops at its source
    // 5 and never reports its destination 4.
    EXPECT_EQ(refused(4), 2);
    EXPECT_EQ(refused(-1), 2);
    EXPECT_EQ(refused(5), 1);
    // Equal source and destination is an error of its own, checked with indices inside the range
    // so that the range check cannot be what stops it.
    modifier->CopyPasteBlock(2, 2);
    modifier->SwapBlock(1, 1);
    EXPECT_EQ(log.Count("gui", CLog::kError, "inSrcIdx: 2must be different than inDestIdx:2"), 1);
    EXPECT_EQ(log.Count("gui", CLog::kError, "inLIdx: 1must be different than inRIdx:1"), 1);
    EXPECT_EQ(rig.Writes(), Calls{});
    // The last block is accepted; a parameter without the reset flag keeps its value.
    rig.generator.mParams[310].mCanReset = false;
    // Block 3 is 309 to 311, and 310 is skipped because its reset flag was cleared.
    modifier->ResetBlock(3);
    EXPECT_EQ(rig.Writes(), (Calls{"set 309 0.5 1", "set 311 0.5 1"}));
}

TEST(ParamBlockModifier, CopiesAroundItsSignals)
{
    Rig rig;
    ModifierParams(rig);
    ASSERT_TRUE(rig.Build(Modifier("max-block=\"4\"", Ignore("copy_ignore", "AMTBLOCK_IDX_C")) +
                          "<connect title=\"c1\" src=\"bm\" signal=\"BeforePaste\" dest=\"r\" slot=\"Void\"/>"
                          "<connect title=\"c2\" src=\"bm\" signal=\"AfterPaste\" dest=\"q\" slot=\"Void\"/>"))
        << rig.Error();
    // The marker writes into the same list as the parameter calls. The document's own connections
    // record elsewhere and could not show the order against the writes.
    Marker marker(rig);
    ASSERT_TRUE(marker.Attach("BeforePaste"));
    ASSERT_TRUE(marker.Attach("AfterPaste"));
    rig.generator.Take();
    rig.Take();
    rig.As<ParamBlockModifier>("bm")->CopyPasteBlock(0, 2);
    // Both signals enclose the complete edits: the first comes before any "begin", the second
    // after the last "end". Id 308 is missing because "_C" is ignored.
    EXPECT_EQ(rig.generator.Take(), (Calls{"BeforePaste", "begin 306", "set 306 0.01 1", "end 306", "begin 307",
                                           "set 307 0.02 1", "end 307", "AfterPaste"}));
    EXPECT_EQ(rig.Take(), (Calls{"r.Void()", "q.Void()"}));
    // The ignored parameter keeps its initial value of 0.2 + 0.03.
    EXPECT_FLOAT_EQ(rig.generator.mParams[308].mValue, 0.23f);
    // The slot does the same.
    ASSERT_TRUE((CallSlot<DUI::e_void_int_int>(rig.Action("bm"), "CopyPasteBlock", 1, 3)));
    // Block 1 holds 0.11 and 0.12 in its first two places, and these go to 309 and 310.
    EXPECT_EQ(rig.Writes(), (Calls{"set 309 0.11 1", "set 310 0.12 1"}));
}

// A move copies what is not ignored, then resets every resettable parameter of the source.
TEST(ParamBlockModifier, MovesThenResetsTheSource)
{
    Rig rig;
    ModifierParams(rig);
    rig.generator.mParams[304].mCanReset = false;
    ASSERT_TRUE(rig.Build(Modifier("max-block=\"4\"", Ignore("copy_ignore", "AMTBLOCK_IDX_C")))) << rig.Error();
    rig.Writes();
    ASSERT_TRUE((CallSlot<DUI::e_void_int_int>(rig.Action("bm"), "CutPasteBlock", 1, 0)));
    // The work goes position by position: 303 is copied to 300 and reset, then 304 is copied to
    // 301 but cannot be reset. At the third position nothing is copied, yet 305 is still reset,
    // because copy_ignore does not protect the source.
    EXPECT_EQ(rig.Writes(), (Calls{"set 300 0.11 1", "set 303 0.5 1", "set 301 0.12 1", "set 305 0.5 1"}));
    EXPECT_FLOAT_EQ(rig.generator.mParams[302].mValue, 0.03f);
}

// A swap exchanges values and data exactly, unrefreshed, and leaves the ignored pair alone.
TEST(ParamBlockModifier, SwapsValuesAndData)
{
    Rig rig;
    ModifierParams(rig);
    // These are the "_B" parameters of blocks 0 to 3. The first byte differs for each id, so the
    // records can be told apart after the exchange.
    for (const int32_t id : {301, 304, 307, 310})
    {
        rig.generator.mParams[id].mDataParam = true;
        rig.generator.mParams[id].mData = {static_cast<uint8_t>(id & 0xFF), 7, 7};
    }
    ASSERT_TRUE(rig.Build(Modifier("max-block=\"4\"", Ignore("swap_ignore", "AMTBLOCK_IDX_A")))) << rig.Error();
    rig.Writes();
    ASSERT_TRUE((CallSlot<DUI::e_void_int_int>(rig.Action("bm"), "SwapBlock", 1, 3)));
    // Plain values come first and data records after them, the right block before the left in each
    // pair. The trailing 0 is the notify flag. Ids 303 and 309 are absent because "_A" is ignored.
    EXPECT_EQ(rig.Writes(), (Calls{"set 311 0.13 0", "set 305 0.33 0", "record 310 3 0", "record 304 3 0"}));
    // 304 & 0xFF is 48 and 310 & 0xFF is 54. Both records must arrive whole, so one has to be kept
    // aside before the other is overwritten.
    EXPECT_EQ(rig.generator.mParams[310].mData, (std::vector<uint8_t>{304 & 0xFF, 7, 7}));
    EXPECT_EQ(rig.generator.mParams[304].mData, (std::vector<uint8_t>{310 & 0xFF, 7, 7}));
    EXPECT_FLOAT_EQ(rig.generator.mParams[303].mValue, 0.11f);
    EXPECT_FLOAT_EQ(rig.generator.mParams[309].mValue, 0.31f);
    // A data parameter resets to an empty record.
    rig.As<ParamBlockModifier>("bm")->ResetBlock(1);
    // swap_ignore has no effect on a reset, so 303 is written too. The record entry reads size 0,
    // notify 1.
    EXPECT_EQ(rig.Writes(), (Calls{"set 303 0.5 1", "record 304 0 1", "set 305 0.5 1"}));
}

// The host sees each write as a gesture of its own, and nothing of a parameter that already held
// the value written: reset, copy, move and swap alike.
TEST(ParamBlockModifier, EachWriteIsAGestureOfItsOwn)
{
    Rig rig;
    ModifierParams(rig);
    rig.generator.mParams[307].mValue = 0.02f; // block 2's B already holds block 0's
    // The "_B" parameters of blocks 3 and 4 get the same two bytes, ready for the copy of equal
    // data below.
    for (const int32_t id : {310, 313})
    {
        rig.generator.mParams[id].mDataParam = true;
        rig.generator.mParams[id].mData = {1, 2};
    }
    ASSERT_TRUE(rig.Build(Modifier("max-block=\"5\""))) << rig.Error();
    auto* modifier = rig.As<ParamBlockModifier>("bm");
    rig.generator.Take();
    // Expands each write into begin, write, end for its id. As whole lists are compared, a shared
    // or nested gesture would fail the test.
    const auto gestures = [](std::initializer_list<std::pair<const char*, const char*>> writes) {
        Calls all;
        for (const auto& [id, write] : writes)
            all.insert(all.end(), {std::string("begin ") + id, write, std::string("end ") + id});
        return all;
    };
    modifier->CopyPasteBlock(0, 2);
    // 307 already holds 0.02, so not even an empty begin and end pair may appear for it.
    EXPECT_EQ(rig.generator.Take(), gestures({{"306", "set 306 0.01 1"}, {"308", "set 308 0.03 1"}}));
    // After the first copy both blocks are equal, so the same call has nothing left to do.
    modifier->CopyPasteBlock(0, 2);
    EXPECT_EQ(rig.generator.Take(), Calls{});
    // Equal data is not written either.
    modifier->CopyPasteBlock(4, 3);
    EXPECT_EQ(rig.generator.Take(), gestures({{"309", "set 309 0.41 1"}, {"311", "set 311 0.43 1"}}));
    modifier->ResetBlock(3);
    EXPECT_EQ(rig.generator.Take(),
              gestures({{"309", "set 309 0.5 1"}, {"310", "record 310 0 1"}, {"311", "set 311 0.5 1"}}));
    modifier->SwapBlock(1, 2);
    // Block 2 still holds block 0's values from the copy above, hence 0.01 to 0.03 going back to
    // block 1. The destination is written before the source for each pair.
    EXPECT_EQ(rig.generator.Take(), gestures({{"306", "set 306 0.11 0"}, {"303", "set 303 0.01 0"},
                                              {"307", "set 307 0.12 0"}, {"304", "set 304 0.02 0"},
                                              {"308", "set 308 0.13 0"}, {"305", "set 305 0.03 0"}}));
}

// "block-size" limits every operation to the first parameters of each block.
TEST(ParamBlockModifier, BlockSizeLimitsWhatIsTouched)
{
    Rig rig;
    ModifierParams(rig);
    // block-size takes an arithmetic expression: 4/2 is 2. It limits how much of a block is
    // handled, not the distance between blocks, which stays 3.
    ASSERT_TRUE(rig.Build(Modifier("max-block=\"3\" block-size=\"4/2\""))) << rig.Error();
    EXPECT_EQ(rig.As<ParamBlockModifier>("bm")->GetBlockSize(), 2);
    rig.Writes();
    rig.As<ParamBlockModifier>("bm")->CopyPasteBlock(2, 0);
    // Block 2 still starts at 306, so 0.21 and 0.22 arrive, and 302 is left alone.
    EXPECT_EQ(rig.Writes(), (Calls{"set 300 0.21 1", "set 301 0.22 1"}));
    rig.As<ParamBlockModifier>("bm")->SwapBlock(0, 1);
    // Block 0 now holds the copied 0.21 and 0.22, which move to 303 and 304. The third pair, 302
    // and 305, is not touched.
    EXPECT_EQ(rig.Writes(), (Calls{"set 303 0.21 0", "set 300 0.11 0", "set 304 0.22 0", "set 301 0.12 0"}));
}

TEST(ParamBlockModifier, DocumentErrors)
{
    struct Case
    {
        const char* name;
        std::string actions;
        std::string error;
    };
    // Some messages speak of param_block_selector although the element is a modifier; the tests
    // expect that text. An ignore list must name the family with the macro: AMT1_A is refused even
    // though it is the name of an existing parameter.
    const std::vector<Case> cases = {
        {"block-size above a family's size",
         "<param_block_modifier title=\"bm\" block-start-param=\"BIGBLOCK_IDX\" max-block=\"2\" block-size=\"13\"/>",
         "bm: param_block_selector block-size is greater than the size of the block"},
        {"no family", "<param_block_modifier title=\"bm\" max-block=\"2\"/>",
         "bm: param_block_selector needs at least one block-start-param attribute."},
        {"no max-block", Modifier(""), "Attribute (max-block) required not defined"},
        {"block-size that is no expression", Modifier("max-block=\"2\" block-size=\"2x\""),
         "Unknown character in expression 2x"},
        {"ignore of another family",
         Modifier("max-block=\"2\"", "<copy_ignore block-start-param=\"AMT1_A\"><multiple_params param=\"AMT1_B\"/>"
                                     "</copy_ignore>"),
         "AMT1_A is not a valid param name"},
        {"ignore without parameters",
         Modifier("max-block=\"2\"", "<swap_ignore block-start-param=\"AMTBLOCK_IDX_A\"/>"),
         "No parameters found to add to the list of parameters to ignore"},
        {"family errors as the selector's", Modifier("max-block=\"2\" block-start-param=\"AMTBLOCK_IDX_BLOCK_IDX\""),
         "bm: block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        ModifierParams(rig);
        // A family of twelve, 412 - 400, so that block-size 13 is just one too many.
        rig.builder.mParamNames["BIG1"] = 400;
        rig.builder.mParamNames["BIG2"] = 412;
        EXPECT_FALSE(rig.Build(c.actions));
        EXPECT_EQ(rig.Action("bm"), nullptr);
        EXPECT_NE(rig.Error().find(c.error), std::string::npos) << rig.Error();
    }
    // Twelve fits a family of twelve.
    Rig rig;
    rig.builder.mParamNames["BIG1"] = 400;
    rig.builder.mParamNames["BIG2"] = 412;
    // The limit itself is accepted: block-size may equal the family's size.
    EXPECT_TRUE(rig.Build(
        "<param_block_modifier title=\"bm\" block-start-param=\"BIGBLOCK_IDX\" max-block=\"2\" block-size=\"12\"/>"))
        << rig.Error();
}
