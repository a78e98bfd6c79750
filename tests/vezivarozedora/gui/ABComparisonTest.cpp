// The A/B comparison built from a small document over fake parameters: which parameters it
// compares, what a switch writes, its undo steps and its bounded data copies.
#include "vezivarozedora/src/actions/ABComparison.h"

#include "BuilderErrorText.h"
#include "FakeUndoSystem.h"
#include "ParamControllerFakes.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;

namespace
{
using Calls = std::vector<std::string>;

int32_t Internal(uint32_t index)
{
    return static_cast<int32_t>(0x80000000u | index);
}

struct Fixture
{
    Fixture() : builder(generator)
    {
        builder.SetRootComponent(&root);
        builder.mPresetManager = &presets;
        generator.mParams[0] = SolvaneTest::FakeParam(0.3f, 0, 0.5, "Cutoff");
        generator.mParams[1] = SolvaneTest::FakeParam(0.6f, 0, 0.2, "Reso");
        generator.mParams[2] = SolvaneTest::FakeParam(0.1f, 0, 0.1, "ViewOnly");
        generator.mParams[2].mStorable = false;
        generator.mParams[3] = SolvaneTest::FakeParam(0.1f, 0, 0.1, "Excluded");
        generator.mParams[3].mExcluded = true;
        generator.mParams[4] = SolvaneTest::FakeParam(0.4f, 0, 0.4, "Env");
        generator.mParams[1000] = SolvaneTest::FakeParam(0.7f, 0, 0.7, "Beyond");
        generator.mParams[Internal(0)] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Table");
        generator.mParams[Internal(0)].mDataParam = true;
        generator.mParams[Internal(0)].mData = {1, 2, 3, 4};
        generator.mParams[Internal(1)] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Big");
        generator.mParams[Internal(1)].mDataParam = true;
        generator.mParams[Internal(1)].mData.assign(6000, 0x5a);
        generator.mParams[Internal(5)] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "ABView");
        builder.mParamNames = {{"Env", 4}, {"Big", Internal(1)}, {"ABView", Internal(5)}};
    }
    bool Build(const std::string& params)
    {
        path = (temp / "Test_gui.xml").string();
        SolvaneTest::WriteBytes(path, "<rootnode><components x=\"0\" y=\"0\" w=\"30\" h=\"20\"/><actions>"
                                      "<abcomparison title=\"ab\">" +
                                          params + "</abcomparison></actions></rootnode>");
        const bool built = builder.BuildUI(path, "", false);
        ab = dynamic_cast<ABComparison*>(builder.GetAction("ab"));
        return built && ab != nullptr;
    }
    bool BuildAll()
    {
        return Build("<multiple_params param=\"ABView\" title=\"ABView\"/>"
                     "<multiple_params param=\"Env\" title=\"LastVSTParam\"/>"
                     "<multiple_params param=\"Big\" title=\"LastInternalParam\"/>");
    }
    std::string Error() const
    {
        const std::string prefix = "[XML] Error on parse file " + path + " : ";
        const std::string text = SolvaneTest::WithoutSource(builder.GetErrorText());
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
    }
    // What changed parameters since the last call: sets and records only.
    Calls Writes()
    {
        Calls writes;
        for (const std::string& call : generator.Take())
            if (call.rfind("set ", 0) == 0 || call.rfind("record ", 0) == 0)
                writes.push_back(call);
        return writes;
    }
    // A change made elsewhere, as the parameter reports it to the view.
    void Change(int32_t id, float value)
    {
        generator.mParams[id].mValue = value;
        ab->UpdateViewFromModel(id);
    }

    SolvaneTest::TempDir temp;
    SolvaneTest::FakeGenerator generator;
    SolvaneTest::UndoPresetManager presets;
    SmartComponent root{"View Component"};
    SolvaneTest::FakeBuilder builder;
    std::string path;
    ABComparison* ab = nullptr;
};

std::string Id(int32_t id)
{
    return std::to_string(id);
}
}

// Only existing parameters up to the last ones named are compared (storable, not excluded),
// and the A/B view parameter is bound last; no controller is asked for an id that does not exist.
TEST(ABComparison, ComparesTheExistingStorableParameters)
{
    Fixture f;
    ASSERT_TRUE(f.BuildAll()) << f.Error();
    std::vector<int32_t> bound;
    for (const ParamBinding& binding : f.ab->GetBindings())
        bound.push_back(binding.mParamId);
    EXPECT_EQ(bound, (std::vector<int32_t>{0, 1, 4, Internal(0), Internal(1), Internal(5)}));
    EXPECT_EQ(f.ab->GetABViewParam(), Internal(5));
    for (const std::string& call : f.generator.Take())
        if (call.rfind("create ", 0) == 0)
        {
            const int32_t id = std::stoi(call.substr(7));
            EXPECT_EQ(f.generator.mParams.count(id), 1u) << call;
        }

    // Without one of the three names the action is refused.
    for (const char* missing : {"ABView", "LastVSTParam", "LastInternalParam"})
    {
        SCOPED_TRACE(missing);
        Fixture g;
        std::string params;
        for (const auto& [name, param] : std::vector<std::pair<std::string, std::string>>{
                 {"ABView", "ABView"}, {"LastVSTParam", "Env"}, {"LastInternalParam", "Big"}})
            if (name != missing)
                params += "<multiple_params param=\"" + param + "\" title=\"" + name + "\"/>";
        EXPECT_FALSE(g.Build(params));
        EXPECT_NE(g.Error().find("[AB Comparison] last VST, last Internal, AB View, and preset loading params must "
                                 "be defined."),
                  std::string::npos)
            << g.Error();
    }
}

// After the GUI has loaded A equals B; a switch writes only the values that differ, two
// switches give back the first settings, and changes reported during a switch are ignored.
TEST(ABComparison, SwitchTwiceIsIdentityAndWritesOnlyWhatDiffers)
{
    Fixture f;
    ASSERT_TRUE(f.BuildAll());
    f.ab->onAllGUILoaded();
    f.Writes();
    f.presets.mUndo.mEnabled = false; // this test looks at the values only

    // A equals B: no value parameter is written (the data parameters are, with their lengths).
    f.ab->SwitchStates();
    EXPECT_EQ(f.Writes(), (Calls{"record " + Id(Internal(0)) + " 4 0"}));

    f.Change(0, 0.9f);
    f.generator.mParams[Internal(0)].mData = {9, 9, 9, 9};
    f.ab->UpdateViewFromModel(Internal(0));
    f.ab->SwitchStates();
    EXPECT_EQ(f.Writes(), (Calls{"set 0 0.3 0", "record " + Id(Internal(0)) + " 4 0"}));
    EXPECT_EQ(f.generator.mParams[0].mValue, 0.3f);
    EXPECT_EQ(f.generator.mParams[Internal(0)].mData, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(f.generator.mParams[1].mValue, 0.6f);

    f.ab->SwitchStates();
    EXPECT_EQ(f.Writes(), (Calls{"set 0 0.9 0", "record " + Id(Internal(0)) + " 4 0"}));
    EXPECT_EQ(f.generator.mParams[0].mValue, 0.9f);
    EXPECT_EQ(f.generator.mParams[Internal(0)].mData, (std::vector<uint8_t>{9, 9, 9, 9}));
    EXPECT_EQ(f.ab->GetOtherValues().at(0), 0.3f);
    EXPECT_EQ(f.ab->GetLiveValues().at(0), 0.9f);

    // The echo of every write reaches the view while it switches and changes nothing there.
    f.generator.mEchoEveryChange = true;
    f.ab->SwitchStates();
    EXPECT_EQ(f.ab->GetLiveValues().at(0), 0.3f);
    EXPECT_EQ(f.ab->GetOtherValues().at(0), 0.9f);
}

// The host sees every parameter a switch changes in a gesture that stays open until all are
// written, so that a write which moves another switched parameter (a macro moving its mapped
// destination) lands inside that one's gesture too; nothing of those that hold the same value in
// A and B; the undo of a switch flips the view parameter inside a gesture too.
TEST(ABComparison, EveryWriteOfASwitchLiesInsideItsParametersGesture)
{
    Fixture f;
    ASSERT_TRUE(f.BuildAll());
    // The envelope drives the cutoff, as a macro drives its destination.
    f.generator.mParams[4].mMoves = 0;
    f.ab->onAllGUILoaded();
    f.Change(0, 0.9f);
    f.Change(4, 0.05f);
    f.generator.mParams[Internal(0)].mData = {9, 9, 9, 9};
    f.ab->UpdateViewFromModel(Internal(0));
    f.generator.Take();
    const auto edits = [&] {
        Calls seen;
        for (const std::string& call : f.generator.Take())
            for (const char* kind : {"begin ", "end ", "set ", "record ", "moved "})
                if (call.rfind(kind, 0) == 0)
                    seen.push_back(call);
        return seen;
    };
    const std::string table = Id(Internal(0));
    f.ab->SwitchStates();
    EXPECT_EQ(edits(), (Calls{"begin 0", "begin 4", "begin " + table, "set 0 0.3 0", "set 4 0.4 0",
                              "moved 0 0.4 0", "record " + table + " 4 0", "end " + table, "end 4", "end 0"}));

    // Back again: the same three with A's values.
    f.ab->SwitchStates();
    EXPECT_EQ(edits(), (Calls{"begin 0", "begin 4", "begin " + table, "set 0 0.9 0", "set 4 0.05 0",
                              "moved 0 0.05 0", "record " + table + " 4 0", "end " + table, "end 4", "end 0"}));

    // A and B equal after a duplicate: a switch begins no gesture at all.
    f.ab->DuplicateState();
    f.ab->SwitchStates();
    for (const std::string& call : edits())
        EXPECT_TRUE(call.rfind("begin ", 0) != 0 && call.rfind("end ", 0) != 0) << call;

    // Undoing a switch: the switch's gestures, then the view parameter's.
    f.presets.mUndo.Undo();
    const Calls undone = edits();
    ASSERT_GE(undone.size(), 3u);
    const std::string view = Id(Internal(5));
    EXPECT_EQ(Calls(undone.end() - 3, undone.end()), (Calls{"begin " + view, "set " + view + " 1 0", "end " + view}));
}

// "Switch A / B" and "Duplicate A / B" are one step each; undoing a switch switches back and
// flips the view parameter, undoing a duplicate gives the other state back.
TEST(ABComparison, SwitchAndDuplicateAreUndoSteps)
{
    Fixture f;
    ASSERT_TRUE(f.BuildAll());
    f.ab->onAllGUILoaded();
    SolvaneTest::FakeUndoSystem& undo = f.presets.mUndo;
    EXPECT_TRUE(undo.mSteps.empty()); // opening the editor is no step
    f.Change(1, 0.8f);

    f.ab->SwitchStates();
    EXPECT_EQ(undo.mLog, (Calls{"push Switch A / B", "disable", "enable"}));
    ASSERT_EQ(undo.mSteps.size(), 1u);
    EXPECT_EQ(f.generator.mParams[1].mValue, 0.6f);
    EXPECT_EQ(f.generator.mParams[Internal(5)].mValue, 0.0f);

    undo.Undo();
    EXPECT_EQ(f.generator.mParams[1].mValue, 0.8f);
    EXPECT_EQ(f.generator.mParams[Internal(5)].mValue, 1.0f);
    undo.Redo();
    EXPECT_EQ(f.generator.mParams[1].mValue, 0.6f);
    EXPECT_EQ(f.generator.mParams[Internal(5)].mValue, 0.0f);
    EXPECT_EQ(undo.mSteps.size(), 1u); // undo and redo recorded nothing new

    // Live 0.6, other 0.8: duplicating makes other 0.6; its undo gives 0.8 back.
    undo.mLog.clear();
    f.ab->DuplicateState();
    EXPECT_EQ(undo.mLog, (Calls{"push Duplicate A / B"}));
    EXPECT_EQ(f.ab->GetOtherValues().at(1), 0.6f);
    undo.Undo();
    EXPECT_EQ(f.ab->GetOtherValues().at(1), 0.8f);
    undo.Redo();
    EXPECT_EQ(f.ab->GetOtherValues().at(1), 0.6f);

    // The history outlives the editor: a step of a destroyed comparison does nothing.
    auto gone = std::make_unique<ABComparison>("gone", &f.builder, std::vector<int32_t>{0, 1, Internal(5)});
    gone->onAllGUILoaded();
    f.Change(1, 0.1f);
    gone->UpdateViewFromModel(1);
    gone->SwitchStates();
    ASSERT_EQ(undo.mSteps.back().mName, "Switch A / B");
    gone.reset();
    f.Writes();
    undo.Undo();
    EXPECT_EQ(f.Writes(), Calls{});
}

// A data value longer than the 5,120-byte buffers is copied only as far as they hold (under
// AddressSanitizer nothing reads or writes past them), logged, and never written back cut.
TEST(ABComparison, LongDataIsBoundedAndLeftAlone)
{
    SolvaneTest::LogCapture log("LogInRelease 1\ngui warning\n");
    Fixture f;
    ASSERT_TRUE(f.BuildAll());
    f.ab->onAllGUILoaded();
    f.presets.mUndo.mEnabled = false;
    f.generator.mParams[Internal(1)].mData.assign(6000, 0x33);
    f.ab->UpdateViewFromModel(Internal(1));
    const ABComparison::DataBuffer* live = f.ab->GetLiveData(Internal(1));
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(std::all_of(live->begin(), live->end(), [](uint8_t b) { return b == 0x33; }));
    f.Writes();
    f.ab->SwitchStates();
    for (const std::string& write : f.Writes())
        EXPECT_EQ(write.find("record " + Id(Internal(1))), std::string::npos) << write;
    EXPECT_EQ(f.generator.mParams[Internal(1)].mData, std::vector<uint8_t>(6000, 0x33));
    bool logged = false;
    for (const std::string& line : log.Lines())
        logged = logged || line.find("[AB Comparison] the data of Big") != std::string::npos;
    EXPECT_TRUE(logged);
}
