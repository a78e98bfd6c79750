// The actions that route parameter values between parameters and widgets: the data dispatcher,
// the parameter block copier, the exclusive combo-box values and the linked component
// dispatcher, each built from a small document over fake parameters.
#include "InstrumentActionsSupport.h"

#include "common/LogCapture.h"
#include "vezivarozedora/src/actions/DataDispatcher.h"
#include "vezivarozedora/src/actions/ExclusiveComboboxValue.h"
#include "vezivarozedora/src/actions/LinkedComponentParamDispatcher.h"
#include "vezivarozedora/src/actions/ParamCopier.h"
#include "vezivarozedora/src/widgets/Combobox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest::IA;
using SolvaneTest::FakeParam;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

namespace
{
std::vector<uint8_t> Floats(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

std::vector<float> AsFloats(const std::vector<uint8_t>& bytes)
{
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

int Overflows(SolvaneTest::LogCapture& log)
{
    return log.Count("parameters", CLog::kError, "Data Dispatcher : there is more target blocks than available data !");
}
}

// Forward mode: one target, optionally only while it holds a value, shifted for discrete ones.
TEST(DataDispatcher, ForwardsToItsTarget)
{
    struct Step
    {
        float own;
        Calls writes;
    };
    struct Case
    {
        const char* name;
        std::string attributes;
        int items; // of source and target; 0: continuous
        float target;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"continuous, only while the target is 0", "if_dest_equals=\"0\"", 0, 0.0f,
         {{0.7f, {"set 21 0.7 0"}}, {0.3f, {}}, {0.7f, {}}}},
        {"continuous, without condition", "", 0, 0.2f, {{0.6f, {"set 21 0.6 0"}}, {0.6f, {}}, {0.1f, {"set 21 0.1 0"}}}},
        // Index 2 + 1 is 0.75 on five values; at index 3 already nothing; index 4 + 1 stays on the list.
        {"five values shifted by one", "dest_offset=\"1\"", 5, 0.0f,
         {{0.5f, {"set 21 0.75 0"}}, {0.5f, {}}, {1.0f, {"set 21 1 0"}}, {1.0f, {}}, {0.0f, {"set 21 0.25 0"}}}},
        {"a negative offset stays at index 0", "dest_offset=\"-2.9\"", 5, 1.0f, {{0.25f, {"set 21 0 0"}}}},
        {"discrete, only while the target is at index 0", "if_dest_equals=\"0\"", 5, 0.0f,
         {{0.5f, {"set 21 0.5 0"}}, {1.0f, {}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Param(20, "Src", 0.0f, c.items);
        rig.Param(21, "Dst", c.target, c.items);
        ASSERT_TRUE(rig.Build("<data_dispatcher title=\"dd\" param=\"Src\" forward_to=\"Dst\" " + c.attributes + "/>"))
            << rig.Error();
        rig.Writes();
        for (std::size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE("step " + std::to_string(i));
            rig.Move("dd", 20, c.steps[i].own);
            EXPECT_EQ(rig.Writes(), c.steps[i].writes);
        }
        // A change of the target never flows back without blocks.
        rig.Move("dd", 21, 0.9f);
        EXPECT_EQ(rig.Writes(), Calls{});
    }
}

// Block mode: consecutive blocks of the source data to their parameters; what does not fit is
// not applied and logged once.
TEST(DataDispatcher, CutsItsDataIntoBlocks)
{
    SolvaneTest::LogCapture log;
    {
        Rig rig;
        FakeParam& data = rig.Param(30, "Data", 0.0f);
        data.mDataParam = true;
        // A float, two skipped bytes, one byte (51 / 255 = 0.2), then eight bytes.
        data.mData = Floats({0.25f});
        data.mData.insert(data.mData.end(), {9, 9, 51, 1, 2, 3, 4, 5, 6, 7, 8});
        ASSERT_EQ(data.mData.size(), 15u);
        rig.Param(31, "B1", 0.0f);
        rig.Param(32, "B2", 0.0f);
        rig.Param(33, "B3", 0.0f).mDataParam = true;
        ASSERT_TRUE(rig.Build("<data_dispatcher title=\"dd\" param=\"Data\"><data_block forward_to=\"B1\"/>"
                              "<data_block skip=\"2\"/><data_block forward_to=\"B2\" block_size=\"1\"/>"
                              "<data_block forward_to=\"B3\" block_size=\"8\"/></data_dispatcher>"))
            << rig.Error();
        EXPECT_EQ(rig.As<DataDispatcher>("dd")->GetNbParams(), 4u);
        rig.Writes();
        rig.Move("dd", 30, 0.0f);
        EXPECT_EQ(rig.Writes(), (Calls{"set 31 0.25 0", "set 32 0.2 1", "record 33 8 0"}));
        EXPECT_EQ(rig.generator.mParams[33].mData, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
        // The float block already holds its value: not written again.
        rig.Move("dd", 30, 0.0f);
        EXPECT_EQ(rig.Writes(), (Calls{"set 32 0.2 1", "record 33 8 0"}));
        // Without the rebuild flag a target's change leaves the data alone.
        rig.Move("dd", 31, 0.8f);
        EXPECT_EQ(rig.Writes(), Calls{});
        EXPECT_EQ(Overflows(log), 0);
    }
    {
        Rig rig;
        FakeParam& data = rig.Param(30, "Data", 0.0f);
        data.mDataParam = true;
        data.mData = Floats({0.1f, 0.2f});
        for (int i = 0; i < 3; ++i)
            rig.Param(31 + i, "B" + std::to_string(i + 1), 0.0f);
        ASSERT_TRUE(rig.Build("<data_dispatcher title=\"dd\" param=\"Data\"><data_block forward_to=\"B1\"/>"
                              "<data_block forward_to=\"B2\"/><data_block forward_to=\"B3\"/></data_dispatcher>"))
            << rig.Error();
        rig.Writes();
        rig.Move("dd", 30, 0.0f);
        EXPECT_EQ(rig.Writes(), (Calls{"set 31 0.1 0", "set 32 0.2 0"}));
        EXPECT_EQ(Overflows(log), 1);
    }
}

// The rebuild writes every target back at its float position: a one-byte block takes no room.
TEST(DataDispatcher, RebuildsItsDataFromTheTargets)
{
    SolvaneTest::LogCapture log;
    Rig rig;
    FakeParam& data = rig.Param(30, "Data", 0.0f);
    data.mDataParam = true;
    data.mData = Floats({0.9f, 0.9f, 0.9f});
    rig.Param(31, "A", 0.5f);
    rig.Param(32, "C", 0.3f);
    rig.Param(33, "D", 0.75f);
    rig.Param(34, "E", 0.0f).mDataParam = true;
    rig.generator.mParams[34].mData = Floats({0.125f, 0.625f});
    ASSERT_TRUE(rig.Build("<data_dispatcher title=\"dd\" param=\"Data\" build_data_when_children_changed=\"1\">"
                          "<data_block forward_to=\"A\"/><data_block forward_to=\"C\" block_size=\"1\"/>"
                          "<data_block forward_to=\"D\"/><data_block forward_to=\"E\" block_size=\"4\"/>"
                          "</data_dispatcher>"))
        << rig.Error();
    rig.Writes();
    // E's block is a float block of a data parameter: its value, not its data, goes back.
    rig.Move("dd", 31, 0.5f);
    EXPECT_EQ(rig.Writes(), Calls{"record 30 12 0"});
    EXPECT_EQ(AsFloats(rig.generator.mParams[30].mData), (std::vector<float>{0.5f, 0.75f, 0.0f}));
    EXPECT_EQ(Overflows(log), 0);

    // A data block wider than what is left is cut at the end; a further block overflows.
    Rig second;
    FakeParam& own = second.Param(30, "Data", 0.0f);
    own.mDataParam = true;
    own.mData = Floats({0.0f, 0.0f});
    second.Param(31, "A", 0.5f);
    second.Param(32, "W", 0.0f).mDataParam = true;
    second.generator.mParams[32].mData = Floats({0.25f, 0.5f, 0.75f});
    second.Param(33, "Z", 0.1f);
    ASSERT_TRUE(second.Build("<data_dispatcher title=\"dd\" param=\"Data\" build_data_when_children_changed=\"1\">"
                             "<data_block forward_to=\"A\"/><data_block forward_to=\"W\" block_size=\"4\"/>"
                             "<data_block forward_to=\"Z\"/></data_dispatcher>"))
        << second.Error();
    second.Writes();
    second.Move("dd", 33, 0.1f);
    EXPECT_EQ(second.Writes(), Calls{"record 30 8 0"});
    EXPECT_EQ(AsFloats(second.generator.mParams[30].mData), (std::vector<float>{0.5f, 0.0f}));
    EXPECT_EQ(Overflows(log), 1);
}

TEST(DataDispatcher, DocumentErrors)
{
    struct Case
    {
        const char* name;
        std::string actions;
        std::string error; // empty: any error
    };
    const std::vector<Case> cases = {
        {"a child of another name", "<data_dispatcher title=\"dd\" param=\"Src\"><block forward_to=\"Dst\"/></data_dispatcher>",
         "[DATA DISPATCHER] Unknown node block"},
        {"no target without children", "<data_dispatcher title=\"dd\" param=\"Src\"/>",
         "Attribute (forward_to) required not defined"},
        {"no source", "<data_dispatcher title=\"dd\" forward_to=\"Dst\"/>", "No parameter attribute for node dd"},
        {"a condition that is no number", "<data_dispatcher title=\"dd\" param=\"Src\" forward_to=\"Dst\" if_dest_equals=\"x\"/>",
         ""},
        {"an offset that is no number", "<data_dispatcher title=\"dd\" param=\"Src\" forward_to=\"Dst\" dest_offset=\"x\"/>",
         ""},
        {"a negative block", "<data_dispatcher title=\"dd\" param=\"Src\"><data_block skip=\"-4\"/></data_dispatcher>",
         "[DATA DISPATCHER] Negative block size -4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Param(20, "Src", 0.0f);
        rig.Param(21, "Dst", 0.0f);
        EXPECT_FALSE(rig.Build(c.actions));
        if (!c.error.empty())
        {
            EXPECT_EQ(rig.Error(), c.error);
        }
        else
        {
            EXPECT_FALSE(rig.Error().empty());
        }
        EXPECT_EQ(rig.Action("dd"), nullptr);
    }
}

namespace
{
// Four blocks of three parameters (50-61), selectors 40-43 and the index parameter 62 (five
// items); parameter k of block j holds 0.1 (j + 1) + 0.01 k. CopySignal and PasteSignal go to
// r.Int, the void signals to q.Void.
struct CopierRig : Rig
{
    explicit CopierRig(const std::vector<float>& selectors = {1, 0, 1, 0})
    {
        for (int i = 0; i < 4; ++i)
            Param(40 + i, "Sel" + std::to_string(i), selectors[static_cast<std::size_t>(i)]);
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 3; ++k)
                Param(50 + 3 * j + k, "V" + std::to_string(j) + std::to_string(k), 0.1f * (j + 1) + 0.01f * k);
        Param(62, "Idx", 0.0f, 5);
    }
    bool BuildCopier(const std::string& attributes)
    {
        std::string params;
        for (const char* name : {"Sel0", "Sel1", "Sel2", "Sel3", "V00", "V02", "Idx"})
            params += std::string("<multiple_params param=\"") + name + "\"/>";
        return Build("<param_copier title=\"cp\" selectors_count=\"4\" " + attributes + ">" + params + "</param_copier>"
                     "<connect title=\"k1\" src=\"cp\" signal=\"CopySignal\" dest=\"r\" slot=\"Int\"/>"
                     "<connect title=\"k2\" src=\"cp\" signal=\"PasteSignal\" dest=\"r\" slot=\"Int\"/>"
                     "<connect title=\"k3\" src=\"cp\" signal=\"CopySignalVoid\" dest=\"q\" slot=\"Void\"/>"
                     "<connect title=\"k4\" src=\"cp\" signal=\"PasteSignalVoid\" dest=\"q\" slot=\"Void\"/>");
    }
    bool Void(const std::string& slot) { return CallSlot<DUI::e_void_void>(Action("cp"), slot); }
    bool Int(const std::string& slot, int block) { return CallSlot<DUI::e_void_int>(Action("cp"), slot, block); }
};

// The writes of block j with the values v0, v1, v2.
Calls BlockWrites(int block, const std::vector<std::string>& values)
{
    Calls writes;
    for (int k = 0; k < 3; ++k)
        writes.push_back("set " + std::to_string(50 + 3 * block + k) + " " + values[static_cast<std::size_t>(k)] + " 1");
    return writes;
}
const std::vector<std::string> kBlock0 = {"0.1", "0.11", "0.12"};
const std::vector<std::string> kBlock2 = {"0.3", "0.31", "0.32"};
}

TEST(ParamCopier, CopiesAndPastesBlocks)
{
    CopierRig rig;
    ASSERT_TRUE(rig.BuildCopier("")) << rig.Error();
    auto* copier = rig.As<ParamCopier>("cp");
    ASSERT_NE(copier, nullptr);
    EXPECT_EQ(copier->GetBlockSize(), 3);
    EXPECT_EQ(copier->GetNbParams(), 4u + 12u + 1u);
    rig.Writes();

    // An empty buffer pastes nothing and says nothing.
    ASSERT_TRUE(rig.Void("Paste"));
    EXPECT_EQ(rig.Take(), Calls{});
    EXPECT_EQ(rig.Writes(), Calls{});

    // Selectors 1, 0, 1, 0: blocks 0 and 2, six entries.
    ASSERT_TRUE(rig.Void("Copy"));
    EXPECT_EQ(copier->GetFilled(), 6);
    EXPECT_EQ(rig.Take(), (Calls{"r.Int(0)", "r.Int(2)", "q.Void()"}));
    EXPECT_EQ(rig.Writes(), Calls{});

    // From block 3 only block 3 exists.
    ASSERT_TRUE(rig.Int("PasteAtIndex", 3));
    EXPECT_EQ(rig.Take(), (Calls{"r.Int(3)", "q.Void()"}));
    EXPECT_EQ(rig.Writes(), BlockWrites(3, kBlock0));

    // From block 1: blocks 1 and 2 take buffer blocks 0 and 1.
    ASSERT_TRUE(rig.Int("PasteAtIndex", 1));
    EXPECT_EQ(rig.Take(), (Calls{"r.Int(1)", "r.Int(2)", "q.Void()"}));
    Calls expected = BlockWrites(1, kBlock0);
    for (const std::string& write : BlockWrites(2, kBlock2))
        expected.push_back(write);
    EXPECT_EQ(rig.Writes(), expected);

    // "not-empty" off: index 0 means no block, so the paste starts at -1 and buffer block 1
    // goes to block 0.
    ASSERT_TRUE(rig.Void("Paste"));
    EXPECT_EQ(rig.Take(), (Calls{"r.Int(0)", "q.Void()"}));
    EXPECT_EQ(rig.Writes(), BlockWrites(0, kBlock2));
    // Index 2 (0.5 of five items) is the second block.
    rig.generator.mParams[62].mValue = 0.5f;
    ASSERT_TRUE(rig.Void("Paste"));
    EXPECT_EQ(rig.Take(), (Calls{"r.Int(1)", "r.Int(2)", "q.Void()"}));
    rig.Writes();

    // One block copied at an index goes to the block pasted at.
    ASSERT_TRUE(rig.Int("CopyAtIndex", 2));
    EXPECT_EQ(copier->GetFilled(), 3);
    EXPECT_EQ(rig.Take(), (Calls{"r.Int(2)", "q.Void()"}));
    ASSERT_TRUE(rig.Int("PasteAtIndex", 0));
    EXPECT_EQ(rig.Take(), (Calls{"r.Int(0)", "q.Void()"}));
    EXPECT_EQ(rig.Writes(), BlockWrites(0, kBlock2));
    // With index 0 and a one-block buffer, "Paste" starts at -1 and writes nothing.
    rig.generator.mParams[62].mValue = 0.0f;
    ASSERT_TRUE(rig.Void("Paste"));
    EXPECT_EQ(rig.Take(), Calls{"q.Void()"});
    EXPECT_EQ(rig.Writes(), Calls{});
}

TEST(ParamCopier, BlockNumbersOutsideTheBlocksCopyNothing)
{
    SolvaneTest::LogCapture log;
    CopierRig rig;
    ASSERT_TRUE(rig.BuildCopier("")) << rig.Error();
    ASSERT_TRUE(rig.Int("CopyAtIndex", 1));
    rig.Take();
    for (int block : {4, -1, 1000})
    {
        SCOPED_TRACE(block);
        ASSERT_TRUE(rig.Int("CopyAtIndex", block));
        ASSERT_TRUE(rig.Int("CopyAtIndexAsReset", block));
        EXPECT_EQ(rig.Take(), Calls{});
        EXPECT_EQ(log.Count("parameters", CLog::kError, "[Param Copier] : no block " + std::to_string(block)), 2);
    }
    // The buffer copied before is still there.
    EXPECT_EQ(rig.As<ParamCopier>("cp")->GetFilled(), 3);
    rig.Writes();
    ASSERT_TRUE(rig.Int("PasteAtIndex", 3));
    EXPECT_EQ(rig.Writes(), BlockWrites(3, {"0.2", "0.21", "0.22"}));
}

TEST(ParamCopier, ResetValuesAndPasteInSelected)
{
    // A selector at 0.5 is not copied but is pasted into; before any copy the buffer is zeros.
    CopierRig rig({1, 0.5f, 0, 1});
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 3; ++k)
            rig.generator.mParams[50 + 3 * j + k].mDefault = 0.5;
    rig.generator.mParams[51].mCanReset = false;
    ASSERT_TRUE(rig.BuildCopier("paste-in-selected=\" 1\"")) << rig.Error();
    rig.Writes();
    ASSERT_TRUE(rig.Int("PasteAtIndex", 0));
    EXPECT_EQ(rig.Take(), (Calls{"r.Int(0)", "r.Int(1)", "r.Int(3)", "q.Void()"}));
    Calls zeros;
    for (int block : {0, 1, 3})
        for (const std::string& write : BlockWrites(block, {"0", "0", "0"}))
            zeros.push_back(write);
    EXPECT_EQ(rig.Writes(), zeros);

    // Blocks 0 and 3 selected at exactly 1; reset values except where a parameter refuses.
    rig.generator.mParams[50].mValue = 0.9f;
    ASSERT_TRUE(rig.Void("CopyAsReset"));
    EXPECT_EQ(rig.Take(), (Calls{"r.Int(0)", "r.Int(3)", "q.Void()"}));
    ASSERT_TRUE(rig.Int("PasteAtIndex", 2));
    Calls resets;
    for (int block : {0, 1, 3})
        for (const std::string& write : BlockWrites(block, {"0.5", "0", "0.5"}))
            resets.push_back(write);
    EXPECT_EQ(rig.Writes(), resets);

    // "reset" makes "Copy" take the reset values too; without it, the values.
    CopierRig plain({1, 0, 0, 0});
    ASSERT_TRUE(plain.BuildCopier("reset=\"01\"")) << plain.Error();
    plain.generator.mParams[50].mDefault = 0.75;
    ASSERT_TRUE(plain.Void("Copy"));
    plain.Writes();
    ASSERT_TRUE(plain.Int("PasteAtIndex", 1));
    EXPECT_EQ(plain.Writes(), BlockWrites(1, {"0.75", "0", "0"}));
    CopierRig values({1, 0, 0, 0});
    ASSERT_TRUE(values.BuildCopier("reset=\"yes\"")) << values.Error();
    ASSERT_TRUE(values.Void("Copy"));
    values.Writes();
    ASSERT_TRUE(values.Int("PasteAtIndex", 1));
    EXPECT_EQ(values.Writes(), BlockWrites(1, kBlock0));
}

// "PasteFirst" opens the step named after the designated block, "PasteLast" closes it.
TEST(ParamCopier, PastesAreOneNamedUndoStep)
{
    struct Case
    {
        const char* name;
        std::string attributes;
        float index; // of five items
        std::string step;
    };
    const std::vector<Case> cases = {
        {"an at sign, index 2", "transaction_name=\"Paste @\"", 0.5f, "Paste 2"},
        {"not-empty counts from 1", "transaction_name=\"Paste @\" not-empty=\"1\"", 0.5f, "Paste 3"},
        {"only the first at sign", "transaction_name=\"@ to @\"", 0.25f, "1 to @"},
        {"no at sign", "transaction_name=\"Paste block\"", 0.5f, "Paste block"},
        {"no name: the title", "", 0.5f, "cp"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CopierRig rig;
        ASSERT_TRUE(rig.BuildCopier(c.attributes)) << rig.Error();
        rig.generator.mParams[62].mValue = c.index;
        ASSERT_TRUE(rig.Int("CopyAtIndex", 0));
        rig.Take();
        rig.Writes();
        ASSERT_TRUE(rig.Void("PasteFirst"));
        ASSERT_TRUE(rig.Void("PasteLast"));
        const Calls calls = rig.Take();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "begin " + c.step + " 1");
        EXPECT_EQ(calls.back(), "end 0");
        EXPECT_EQ(rig.Writes().size(), 6u);
    }
}

TEST(ParamCopier, DataBlocksUpTo1280Bytes)
{
    SolvaneTest::LogCapture log;
    Rig rig;
    rig.Param(40, "Sel0", 1.0f);
    rig.Param(41, "Sel1", 1.0f);
    rig.Param(50, "D0", 0.0f).mDataParam = true;
    rig.Param(51, "D1", 0.0f).mDataParam = true;
    rig.Param(52, "Idx", 0.0f, 3);
    rig.generator.mParams[50].mData.assign(1280, 7);
    rig.generator.mParams[51].mData.assign(1281, 8);
    ASSERT_TRUE(rig.Build("<param_copier title=\"cp\" selectors_count=\"2\" is_data=\"1\">"
                          "<multiple_params param=\"Sel0\"/><multiple_params param=\"Sel1\"/>"
                          "<multiple_params param=\"D0\"/><multiple_params param=\"D0\"/>"
                          "<multiple_params param=\"Idx\"/></param_copier>"
                          "<connect title=\"k5\" src=\"cp\" signal=\"CopySignal\" dest=\"r\" slot=\"Int\"/>"))
        << rig.Error();
    // Block 1 is the 1281-byte parameter: refused with the log, no signal; block 0 is kept.
    ASSERT_TRUE(CallSlot<DUI::e_void_void>(rig.Action("cp"), "Copy"));
    EXPECT_EQ(rig.Take(), Calls{"r.Int(0)"});
    EXPECT_EQ(log.Count("parameters", CLog::kError, "[Param Copier] : param data is bigger than max allowed : 1281"), 1);
    EXPECT_EQ(log.Count("parameters", CLog::kError, "max allowed"), 1);
    rig.Writes();
    ASSERT_TRUE(CallSlot<DUI::e_void_int>(rig.Action("cp"), "PasteAtIndex", 1));
    // One whole block in the buffer: block 1 takes block 0's bytes.
    EXPECT_EQ(rig.Writes(), (Calls{"record 51 1280 1"}));
    EXPECT_EQ(rig.generator.mParams[51].mData, std::vector<uint8_t>(1280, 7));

    // A plain parameter in a data copier ends the block silently.
    Rig mixed;
    mixed.Param(40, "Sel0", 1.0f);
    mixed.Param(50, "F0", 0.3f);
    mixed.Param(52, "Idx", 0.0f, 3);
    ASSERT_TRUE(mixed.Build("<param_copier title=\"cp\" selectors_count=\"1\" is_data=\"1\">"
                            "<multiple_params param=\"Sel0\"/><multiple_params param=\"F0\"/>"
                            "<multiple_params param=\"F0\"/><multiple_params param=\"Idx\"/></param_copier>"
                            "<connect title=\"k6\" src=\"cp\" signal=\"CopySignal\" dest=\"r\" slot=\"Int\"/>"))
        << mixed.Error();
    ASSERT_TRUE(CallSlot<DUI::e_void_void>(mixed.Action("cp"), "Copy"));
    EXPECT_EQ(mixed.Take(), Calls{});
}

TEST(ParamCopier, DocumentErrors)
{
    struct Case
    {
        const char* name;
        std::string actions;
        std::string error;
    };
    const auto copier = [](const std::string& attributes, const std::vector<std::string>& params) {
        std::string xml = "<param_copier title=\"cp\" " + attributes + ">";
        for (const std::string& p : params)
            xml += "<multiple_params param=\"" + p + "\"/>";
        return xml + "</param_copier>";
    };
    const std::vector<Case> cases = {
        {"one parameter too many", copier("selectors_count=\"1\"", {"Sel0", "Sel1", "V00", "V02", "Idx"}),
         "[ParamCopier] invalid number of parameters :5"},
        {"a count that is no number is 0", copier("selectors_count=\"two\"", {"Sel0", "V00", "V02", "Idx"}),
         "[ParamCopier] invalid number of parameters :4"},
        {"a negative count", copier("selectors_count=\"-1\"", {"V00", "V02"}), "[ParamCopier] invalid number of parameters :2"},
        {"the last before the first", copier("selectors_count=\"1\"", {"Sel0", "V02", "V00", "Idx"}),
         "[ParamCopier] the last block parameter (50) comes before the first (52)"},
        {"too many blocks", copier("selectors_count=\"1\" jump=\"0\"", {"Sel0", "V00", "Big", "Idx"}),
         "[ParamCopier] too many block parameters : 1 x 100000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CopierRig rig;
        rig.Param(99999 + 50, "Big", 0.0f);
        EXPECT_FALSE(rig.Build(c.actions));
        EXPECT_EQ(rig.Error(), c.error);
    }
}

namespace
{
// Three five-item sources S1-S3 (70-72), a box for each, and a four-item S4.
struct ExclusiveRig : Rig
{
    ExclusiveRig()
    {
        for (int i = 0; i < 4; ++i)
        {
            FakeParam& p = Param(70 + i, "S" + std::to_string(i + 1), 0.0f, i == 3 ? 4 : 5);
            p.mValueNames = i == 3 ? std::vector<std::string>{"a", "b", "c", "d"}
                                   : std::vector<std::string>{"a", "b", "c", "d", "e"};
        }
    }
    static std::string Boxes()
    {
        std::string xml;
        for (int i = 1; i <= 3; ++i)
            xml += "<combobox title=\"c" + std::to_string(i) + "\" x=\"0\" y=\"" + std::to_string(20 * i) +
                   "\" w=\"80\" h=\"18\" param=\"S" + std::to_string(i) + "\"/>";
        return xml;
    }
    bool BuildExclusive(const std::string& attributes, const std::string& children = "")
    {
        return Build("<exclusive_combobox title=\"ex\" " + attributes +
                         "><multiple_params param=\"S1\"/><multiple_params param=\"S2\"/><multiple_params param=\"S3\"/>"
                         "<combobox title=\"c1\"/><combobox title=\"c2\"/><combobox title=\"c3\"/>" +
                         children + "</exclusive_combobox>",
                     Boxes());
    }
    // "1" per disabled item of box c<i>.
    std::string Disabled(int box) const
    {
        auto* combobox = dynamic_cast<Combobox*>(builder.GetComponent("c" + std::to_string(box)));
        std::string flags;
        for (int item = 0; item < 5; ++item)
            flags += combobox != nullptr && combobox->IsItemDisabled(item) ? "1" : "0";
        return flags;
    }
    std::string AllBoxes() const { return Disabled(1) + " " + Disabled(2) + " " + Disabled(3); }
};
}

TEST(ExclusiveComboboxValue, AnItemHeldIsDisabledInEveryBox)
{
    ExclusiveRig rig;
    ASSERT_TRUE(rig.BuildExclusive("")) << rig.Error();
    ASSERT_EQ(rig.As<ExclusiveComboboxValue>("ex")->GetComboboxes().size(), 3u);
    // Nothing is flagged before a parameter is reported.
    EXPECT_EQ(rig.AllBoxes(), "00000 00000 00000");
    rig.Move("ex", 70, 0.5f); // item 2
    EXPECT_EQ(rig.AllBoxes(), "00100 00100 00100");
    rig.Move("ex", 70, 0.7f); // item 3: item 2 is free again
    EXPECT_EQ(rig.AllBoxes(), "00010 00010 00010");
    rig.Move("ex", 71, 0.0f);
    EXPECT_EQ(rig.AllBoxes(), "10010 10010 10010");
    // Two parameters on one item (a preset did it): the first to leave frees it.
    rig.Move("ex", 72, 0.7f);
    rig.Move("ex", 70, 1.0f);
    EXPECT_EQ(rig.AllBoxes(), "10001 10001 10001");
    // None of the parameters is written.
    EXPECT_EQ(rig.Writes(), Calls{});
}

TEST(ExclusiveComboboxValue, NonExclusiveItemsStayAvailable)
{
    ExclusiveRig rig;
    ASSERT_TRUE(rig.BuildExclusive("non-excl-values=\"0\"")) << rig.Error();
    rig.Move("ex", 70, 0.0f);
    rig.Move("ex", 71, 0.0f);
    EXPECT_EQ(rig.AllBoxes(), "00000 00000 00000");
    rig.Move("ex", 72, 0.25f);
    EXPECT_EQ(rig.AllBoxes(), "01000 01000 01000");

    EXPECT_EQ(ExclusiveComboboxValue::ReadNonExclusiveValues("3,,4"), (std::set<int>{0, 3, 4}));
    EXPECT_EQ(ExclusiveComboboxValue::ReadNonExclusiveValues("2,"), (std::set<int>{2}));
    EXPECT_EQ(ExclusiveComboboxValue::ReadNonExclusiveValues(""), (std::set<int>{}));
    EXPECT_EQ(ExclusiveComboboxValue::ReadNonExclusiveValues("1, 7x"), (std::set<int>{1, 7}));
}

TEST(ExclusiveComboboxValue, DocumentErrors)
{
    struct Case
    {
        const char* name;
        std::string actions;
        std::string error; // empty: built
    };
    const std::vector<Case> cases = {
        {"four and five items",
         "<exclusive_combobox title=\"ex\"><multiple_params param=\"S4\"/><multiple_params param=\"S1\"/></exclusive_combobox>",
         "[ExclusiveComboboxValue] Not all the parameters have the same number of items"},
        {"a box nobody has", "<exclusive_combobox title=\"ex\" param=\"S1\"><combobox title=\"zz\"/></exclusive_combobox>",
         "The ExclusiveComboboxValue target component zz has not been found."},
        {"a box without title", "<exclusive_combobox title=\"ex\" param=\"S1\"><combobox/></exclusive_combobox>",
         "Attribute (title) required not defined"},
        {"another child", "<exclusive_combobox title=\"ex\" param=\"S1\"><box title=\"c1\"/></exclusive_combobox>",
         "[ExclusiveComboboxValue] Unknown node box"},
        {"a label is skipped", "<exclusive_combobox title=\"ex\" param=\"S1\"><combobox title=\"e0\"/></exclusive_combobox>", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExclusiveRig rig;
        const bool built = rig.Build(c.actions, ExclusiveRig::Boxes());
        EXPECT_EQ(built, c.error.empty());
        if (!c.error.empty())
        {
            EXPECT_EQ(rig.Error(), c.error);
        }
        else
        {
            EXPECT_TRUE(rig.As<ExclusiveComboboxValue>("ex")->GetComboboxes().empty());
        }
    }
}

namespace
{
// LVL1-LVL3 (80-82).
struct LinkRig : Rig
{
    LinkRig(float a, float b, float c)
    {
        Param(80, "LVL1", a);
        Param(81, "LVL2", b);
        Param(82, "LVL3", c);
    }
    bool BuildLink(const std::string& attributes)
    {
        return Build("<linkedcompparamdispatcher title=\"ln\" param_prefix=\"LVL\" params_count=\"3\" " + attributes +
                     "/><connect title=\"k7\" src=\"ln\" signal=\"lcpd_updateparam\" dest=\"r\" slot=\"IntFloat\"/>");
    }
    void Status(int position, int state)
    {
        EXPECT_TRUE(CallSlot<DUI::e_void_int_int>(Action("ln"), "LinkedComponentParamDispatcherStatus", position, state));
    }
    // The master moved: its value, then the change slot.
    void Master(float value)
    {
        generator.mParams[80].mValue = value;
        EXPECT_TRUE(CallSlot<DUI::e_void_int_float>(Action("ln"), "lcpdParamChanged", 80, value));
    }
    // A write of the dispatcher lands in the fake parameter; the writes since the last call.
    Calls Followed() { return Writes(); }
};
}

TEST(LinkedComponentParamDispatcher, RelativeModeMovesFollowersByTheMastersStep)
{
    LinkRig rig(0.5f, 0.2f, 0.95f);
    ASSERT_TRUE(rig.BuildLink("")) << rig.Error();
    rig.Writes();
    // Before a master is named nothing is acted on.
    rig.Master(0.6f);
    EXPECT_EQ(rig.Followed(), Calls{});
    rig.generator.mParams[80].mValue = 0.5f;
    rig.Status(0, 3);
    rig.Status(1, 1);
    rig.Status(2, 1);
    rig.Master(0.6f);
    Calls writes = rig.Followed();
    std::sort(writes.begin(), writes.end());
    EXPECT_EQ(writes, (Calls{"set 81 0.3 0", "set 82 1 0"}));
    // The second follower is at the top already: only the first moves.
    rig.Master(0.7f);
    EXPECT_EQ(rig.Followed(), Calls{"set 81 0.4 0"});
    // Other changes than the master's, and unlinked parameters, are not followed.
    EXPECT_TRUE(CallSlot<DUI::e_void_int_float>(rig.Action("ln"), "lcpdParamChanged", 81, 0.1f));
    rig.Status(1, 0);
    rig.Status(1, 0);
    rig.Master(0.5f);
    EXPECT_EQ(rig.Followed(), Calls{"set 82 0.8 0"});
    EXPECT_EQ(rig.Take(), Calls{});
}

TEST(LinkedComponentParamDispatcher, KeepDifferenceAndAbsoluteModes)
{
    {
        LinkRig rig(0.7f, 0.4f, 0.0f);
        ASSERT_TRUE(rig.BuildLink("keep_diff=\"1\"")) << rig.Error();
        auto* link = rig.As<LinkedComponentParamDispatcher>("ln");
        rig.Status(0, 3);
        rig.Status(1, 1);
        EXPECT_FLOAT_EQ(link->GetDifference(81), 0.3f);
        // Linked again from elsewhere: the first difference stays.
        rig.generator.mParams[81].mValue = 0.1f;
        rig.Status(1, 1);
        EXPECT_FLOAT_EQ(link->GetDifference(81), 0.3f);
        rig.Writes();
        rig.Master(0.9f);
        EXPECT_EQ(rig.Followed(), Calls{"set 81 0.6 0"});
        rig.Master(0.2f);
        EXPECT_EQ(rig.Followed(), Calls{"set 81 0 0"});
        // The follower moved on its own: its new distance is kept from then on.
        rig.Move("ln", 81, 0.5f);
        EXPECT_FLOAT_EQ(link->GetDifference(81), -0.3f);
        rig.Master(0.4f);
        EXPECT_EQ(rig.Followed(), Calls{"set 81 0.7 0"});
        // Naming another master replaces it; the old one is not linked by that.
        rig.Status(2, 3);
        EXPECT_EQ(link->GetMaster(), 82);
        EXPECT_FALSE(link->IsLinked(80));
    }
    for (const char* attributes : {"absolute_link=\"1\"", "absolute_link=\"1\" keep_diff=\"1\""})
    {
        SCOPED_TRACE(attributes);
        LinkRig rig(0.7f, 0.4f, 0.1f);
        ASSERT_TRUE(rig.BuildLink(attributes)) << rig.Error();
        rig.Status(0, 3);
        rig.Status(1, 1);
        rig.Status(2, 1);
        rig.Writes();
        rig.Master(0.25f);
        Calls writes = rig.Followed();
        std::sort(writes.begin(), writes.end());
        EXPECT_EQ(writes, (Calls{"set 81 0.25 0", "set 82 0.25 0"}));
    }
}

TEST(LinkedComponentParamDispatcher, SignalModeEmitsInsteadOfWriting)
{
    SolvaneTest::LogCapture log;
    LinkRig rig(0.5f, 0.2f, 1.0f);
    ASSERT_TRUE(rig.BuildLink("update-mode=\"signal\"")) << rig.Error();
    rig.Status(0, 3);
    rig.Status(1, 1);
    rig.Status(2, 1);
    // A position outside the list and an unknown state are ignored.
    rig.Status(3, 1);
    rig.Status(1, 2);
    EXPECT_EQ(log.Count("gui", CLog::kError, "Cannot find index 3"), 1);
    rig.Writes();
    rig.Master(0.6f);
    EXPECT_EQ(rig.Writes(), Calls{});
    // The third is at the top already: one signal, for the second.
    EXPECT_EQ(rig.Take(), Calls{"r.IntFloat(81,0.3)"});
}

TEST(LinkedComponentParamDispatcher, DocumentErrors)
{
    struct Case
    {
        const char* name;
        std::string actions;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"no prefix", "<linkedcompparamdispatcher title=\"ln\" params_count=\"3\"/>",
         "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute param_prefix"},
        {"no count", "<linkedcompparamdispatcher title=\"ln\" param_prefix=\"LVL\"/>",
         "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute params_count"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LinkRig rig(0, 0, 0);
        EXPECT_FALSE(rig.Build(c.actions));
        EXPECT_EQ(rig.Error(), c.error);
    }
    // What the lookup answers for a name it does not know is bound as it is, and that position
    // never acts; a count of 0 or less builds a dispatcher of no parameter, which never acts.
    {
        LinkRig unknown(0.5f, 0.2f, 0.4f);
        ASSERT_TRUE(unknown.Build("<linkedcompparamdispatcher title=\"ln\" param_prefix=\"LVL\" params_count=\"4\"/>"))
            << unknown.Error();
        auto* link = unknown.As<LinkedComponentParamDispatcher>("ln");
        ASSERT_EQ(link->GetNbParams(), 4u);
        EXPECT_EQ(link->GetBindings()[3].mParamId, -1);
        unknown.Status(0, 3);
        unknown.Status(3, 1);
        unknown.Status(1, 1);
        unknown.Writes();
        unknown.Master(0.6f);
        EXPECT_EQ(unknown.Writes(), Calls{"set 81 0.3 0"});
    }
    for (const char* count : {"0", "-2"})
    {
        SCOPED_TRACE(count);
        LinkRig none(0.5f, 0.2f, 0.4f);
        ASSERT_TRUE(none.Build("<linkedcompparamdispatcher title=\"ln\" param_prefix=\"LVL\" params_count=\"" +
                               std::string(count) + "\"/>"))
            << none.Error();
        EXPECT_EQ(none.As<LinkedComponentParamDispatcher>("ln")->GetNbParams(), 0u);
        none.Writes();
        none.Status(0, 3);
        none.Master(0.6f);
        EXPECT_EQ(none.Writes(), Calls{});
    }
    // The suffix is part of every name.
    LinkRig rig(0, 0, 0);
    rig.Param(90, "OSC1_LVL", 0.0f);
    rig.Param(91, "OSC2_LVL", 0.0f);
    ASSERT_TRUE(rig.Build("<linkedcompparamdispatcher title=\"ln\" param_prefix=\"OSC\" param_suffix=\"_LVL\" "
                          "params_count=\"2\"/>"))
        << rig.Error();
    auto* link = rig.As<LinkedComponentParamDispatcher>("ln");
    ASSERT_EQ(link->GetNbParams(), 2u);
    EXPECT_EQ(link->GetBindings()[1].mParamId, 91);
}
