// The module manager built from a document: which module each slot shows, a module taken by
// another slot, the empty index, an index out of range, and "ModuleChanged" after loading.
#include "ButtonWidgetTestSupport.h"
#include "ParamControllerFakes.h"

#include "vezivarozedora/src/widgets/ModuleManager.h"

#include <gtest/gtest.h>

#include <boost/signals2.hpp>

#include <string>
#include <utility>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeParam;

namespace
{
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

// Two slots (parameters 1 and 2, `items` values each) over three 100-wide modules M0..M2.
struct ManagerFixture
{
    // Slot values are normalised: value * (items - 1) gives the index, so 0.5 with 3 items means
    // index 1. The parameters are filled in before the build because the multiple_params elements
    // refer to them by id.
    ManagerFixture(int items, float slot0, float slot1, const std::string& attributes = "")
    {
        w.mGenerator.mParams[1] = FakeParam(slot0, items);
        w.mGenerator.mParams[2] = FakeParam(slot1, items);
        std::string xml = "<modulemanager title=\"MM\" x=\"0\" y=\"0\" w=\"400\" h=\"100\" " + attributes +
                          "><multiple_params param=\"1\"/><multiple_params param=\"2\"/>";
        for (int i = 0; i < 3; ++i)
            xml += "<smartcomponent title=\"M" + std::to_string(i) + "\" x=\"0\" y=\"10\" w=\"100\" h=\"80\"/>";
        xml += "</modulemanager>";
        // Fatal assertions can't be used in a constructor, so a failed build is only recorded
        // here. The early return leaves `manager` null, and each test has to assert on it before
        // going further.
        EXPECT_TRUE(w.Build(xml)) << w.mBuilder.GetErrorText();
        manager = w.Get<ModuleManager>("MM");
        if (manager == nullptr)
            return;
        DUI::SignalSlotRecord record;
        EXPECT_TRUE(manager->GetSignal("ModuleChanged", record));
        // The handle is type-erased, so the cast must name the exact signal pointer type or it
        // throws. Connecting after the build means `changes` starts with what happens from here
        // on.
        connection = boost::any_cast<DUI::SignalOf<DUI::e_void_int_int>*>(record.mHandle)
                         ->connect(0, [this](int module, int shown) { changes.push_back({module, shown}); });
    }
    // Needs a non-null manager and i from 0 to 2.
    DUI::SmartComponent& Module(int i) { return *manager->GetModules()[static_cast<std::size_t>(i)]; }
    // Acts as a parameter change coming from the model. The value is stored first, as the manager
    // is told only the id. Slot n listens to id n + 1.
    void Set(int32_t id, float value)
    {
        w.mGenerator.mParams[id].mValue = value;
        manager->UpdateViewFromModel(id);
    }

    SolvaneTest::BuiltWidgets w;
    ModuleManager* manager = nullptr;
    std::vector<std::pair<int, int>> changes;
    // Declared last so it is destroyed first: the lambda captures `this` and must be disconnected
    // before `changes` goes.
    boost::signals2::scoped_connection connection;
};
}

TEST(ModuleManager, TakingAModuleEmptiesTheSlotThatHadIt)
{
    // Slot 0 shows module 2, slot 1 is empty (index 0).
    ManagerFixture f(3, 1.0f, 0.0f);
    ASSERT_NE(f.manager, nullptr);
    ASSERT_EQ(f.manager->GetModules().size(), 3u);
    // 1.0 * (3 - 1) = 2, so slot 0 shows module 2.
    EXPECT_TRUE(f.Module(2).isVisible());
    EXPECT_FALSE(f.Module(0).isVisible());
    EXPECT_FALSE(f.Module(1).isVisible());
    EXPECT_EQ(f.Module(2).getX(), 0);

    f.Set(2, 1.0f);
    // Slot 0's parameter went to the empty index: 0 / (3 - 1).
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[1].mValue, 0.0f);
    // The two slots share the 400 width, so slot 1 starts at 200. The module's own y of 10 is
    // kept.
    EXPECT_EQ(f.Module(2).getX(), 200);
    EXPECT_EQ(f.Module(2).getY(), 10);
    EXPECT_TRUE(f.Module(2).isVisible());
    EXPECT_EQ(f.manager->GetShown(1), 2);
    ASSERT_FALSE(f.changes.empty());
    // Module 2 left one slot and entered another in the same step; its last report must say shown.
    EXPECT_EQ(f.changes.back(), (std::pair<int, int>{2, 1}));

    // Module 1 into slot 0: beside module 2.
    f.Set(1, 0.5f);
    EXPECT_TRUE(f.Module(1).isVisible());
    EXPECT_EQ(f.Module(1).getX(), 0);
    EXPECT_EQ(f.Module(2).getX(), 200);
}

TEST(ModuleManager, EmptyIndexAndIndicesOutOfRange)
{
    {
        // Empty index 3 with modules 0 to 2: valid, and hides the slot's module.
        ManagerFixture f(4, 1.0f / 3.0f, 2.0f / 3.0f, "empty-index=\"3\"");
        ASSERT_NE(f.manager, nullptr);
        EXPECT_EQ(f.manager->GetEmptyIndex(), 3);
        EXPECT_TRUE(f.Module(1).isVisible());
        EXPECT_EQ(f.Module(2).getX(), 200);
        f.changes.clear();
        f.Set(1, 1.0f);
        EXPECT_FALSE(f.Module(1).isVisible());
        EXPECT_EQ(f.manager->GetShown(0), 3);
        ASSERT_FALSE(f.changes.empty());
        // The second number is the shown flag: module 1 is reported hidden.
        EXPECT_EQ(f.changes.front(), (std::pair<int, int>{1, 0}));
        EXPECT_TRUE(f.Module(2).isVisible());
    }
    {
        // Index 5 of 6 values with three modules: logged, nothing changes.
        ManagerFixture f(6, 0.2f, 0.4f);
        ASSERT_NE(f.manager, nullptr);
        EXPECT_EQ(f.manager->GetShown(0), 1);
        f.changes.clear();
        f.Set(1, 1.0f);
        EXPECT_EQ(f.manager->GetShown(0), 1);
        EXPECT_TRUE(f.Module(1).isVisible());
        EXPECT_TRUE(f.changes.empty());
    }
    // Built without the fixture, which expects its build to succeed.
    SolvaneTest::BuiltWidgets w;
    EXPECT_FALSE(w.Build("<modulemanager title=\"MM\" x=\"0\" y=\"0\" w=\"400\" h=\"100\" param=\"1\"/>"));
    EXPECT_NE(w.mBuilder.GetErrorText().find("Module Manager - This component must contain at least two modules"),
              std::string::npos)
        << w.mBuilder.GetErrorText();
}

TEST(ModuleManager, ModuleChangedOncePerModuleAfterLoading)
{
    ManagerFixture f(3, 1.0f, 0.5f);
    ASSERT_NE(f.manager, nullptr);
    f.changes.clear();
    f.manager->InitAfterAllGUILoaded();
    // One report per module in index order, not per slot. Module 2 sits in slot 0 yet reports 1,
    // so the second number can't be the slot.
    EXPECT_EQ(f.changes, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}}));
}
