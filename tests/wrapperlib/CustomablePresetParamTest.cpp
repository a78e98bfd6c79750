#include "wrapperlib/src/actions/CustomablePresetParam.h"

#include "ParamActionTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
using Calls = std::vector<FakeParamManager::Call>;

namespace
{
constexpr uint32_t kSelector = ParamIds::MakeParamId(0, 0, true);
constexpr uint32_t kA = ParamIds::MakeParamId(0, 1, true);
constexpr uint32_t kB = ParamIds::MakeParamId(0, 2, true);
constexpr uint32_t kContinuous = ParamIds::MakeParamId(0, 3, true);

constexpr const char* kThreePresets = R"(<preset values="0.1,0.2"/><preset values="0.3,0.4"/><preset values="0.5,0.6"/>)";

// A selector of 4 items (the last one "custom") over two affected parameters.
class CustomablePresetTest : public testing::Test
{
protected:
    CustomablePresetTest()
    {
        manager.AddFloat(kSelector, "Sel", 4);
        manager.AddFloat(kA, "A");
        manager.AddFloat(kB, "B", 0, 0.5f);
        manager.AddFloat(kContinuous, "Cont");
    }

    std::unique_ptr<CustomablePresetParam> Make(const std::string& presets = kThreePresets,
                                                const std::string& attributes = "",
                                                const std::string& selector = R"(<preset_param name="Sel"/>)")
    {
        element = std::make_unique<ActionElement>("<customablepresetparam " + attributes + ">" + selector +
                                                  R"(<param name="A"/><param name="B"/>)" + presets +
                                                  "</customablepresetparam>");
        return CreateAction<CustomablePresetParam>(*element, manager, "customablepresetparam");
    }

    FakeParamManager manager;
    std::unique_ptr<ActionElement> element;
};
}

TEST_F(CustomablePresetTest, ChoosingAnItemWritesItsSetWithoutCountingAsAHandEdit)
{
    const auto action = Make();
    manager.Change(kSelector, 1.f / 3.f, 10);
    EXPECT_EQ(manager.mCalls, (Calls{Perform(2, kA, 0.3f), Perform(2, kB, 0.4f)}));
    EXPECT_EQ(manager.Value(kSelector), 1.f / 3.f);

    // The last item brings back the remembered values, all 0 before any hand edit.
    manager.mCalls.clear();
    manager.Change(kSelector, 1.0f, 10);
    EXPECT_EQ(manager.mCalls, (Calls{Perform(2, kA, 0.f), Perform(2, kB, 0.f)}));
}

TEST_F(CustomablePresetTest, HandEditRemembersTheValuesAndTurnsTheSelectorToCustom)
{
    const auto action = Make();
    manager.Change(kA, 0.9f, 10);
    // The selector's write notifies the action again, which applies what it just remembered.
    EXPECT_EQ(manager.mCalls, (Calls{Perform(2, kSelector, 1.f), Perform(2, kA, 0.9f), Perform(2, kB, 0.5f)}));
    EXPECT_EQ(action->GetCustomValues(), (std::vector<float>{0.9f, 0.5f}));

    // Back on a stored item, then on custom again: the hand-made values return.
    manager.Change(kSelector, 0.f, 10);
    manager.mCalls.clear();
    manager.Change(kSelector, 1.f, 10);
    EXPECT_EQ(manager.mCalls, (Calls{Perform(2, kA, 0.9f), Perform(2, kB, 0.5f)}));
}

TEST_F(CustomablePresetTest, NoRecallKeepsTheCustomItemFromWriting)
{
    for (const char* noRecall : {R"(no-recall="1")", R"(no-recall="NR")"})
    {
        manager.mCalls.clear();
        manager.Change(kSelector, 0.f, ChangeSource::kPreset);
        element.reset();
        element = std::make_unique<ActionElement>(std::string("<customablepresetparam ") + noRecall +
                                                  R"(><preset_param name="Sel"/><param name="A"/><param name="B"/>)" +
                                                  kThreePresets + "</customablepresetparam>");
        element->context.mNumericConstants = {{"NR", 1.0}};
        const auto action =
            CreateAction<CustomablePresetParam>(*element, manager, "customablepresetparam");
        manager.Change(kA, 0.7f, 10);
        EXPECT_EQ(manager.mCalls, (Calls{Perform(2, kSelector, 1.f)})) << noRecall;
        EXPECT_EQ(action->GetCustomValues(), (std::vector<float>{0.7f, 0.5f}));
    }
}

TEST_F(CustomablePresetTest, PresetLoadsAndControllerStatesChangeNothing)
{
    const auto action = Make();
    manager.Change(kA, 0.25f, ChangeSource::kPreset);
    manager.Change(kSelector, 1.f / 3.f, ChangeSource::kHostState);
    const auto ignoredWhile = [&](bool& flag) {
        flag = true;
        manager.Change(kSelector, 2.f / 3.f, 10);
        manager.Change(kA, 0.75f, 10);
        flag = false;
    };
    ignoredWhile(manager.mBindingSlots);
    ignoredWhile(manager.mApplyingState);
    ignoredWhile(manager.mSlotBusy);
    EXPECT_TRUE(manager.mCalls.empty());
    EXPECT_EQ(action->GetCustomValues(), (std::vector<float>{0.f, 0.f}));
}

TEST_F(CustomablePresetTest, ValueSetsSkipEmptyRunsAndReadNumbersAsTheCLibraryDoes)
{
    const auto action = Make(R"(<preset values="0.5,,0.25"/><preset values=",1x,abc,"/><preset values="1,1"/>)");
    manager.Change(kSelector, 0.f, 10);
    manager.Change(kSelector, 1.f / 3.f, 10);
    EXPECT_EQ(manager.mCalls,
              (Calls{Perform(2, kA, 0.5f), Perform(2, kB, 0.25f), Perform(2, kA, 1.f), Perform(2, kB, 0.f)}));
}

TEST_F(CustomablePresetTest, CreationChecks)
{
    struct ErrorCase
    {
        const char* presets;
        const char* selector;
        const char* message;
    };
    const ErrorCase table[] = {
        {R"(<preset values="0.1,0.2"/><preset values="0.3,0.4"/>)", R"(<preset_param name="Sel"/>)",
         "[CustomablePresetParam] not enough preset nodes were given"},
        {R"(<preset values="0.5"/>)", R"(<preset_param name="Sel"/>)",
         "[CustomablePresetParam] not enough or too many values given in preset node according to the number of "
         "affected parameter given"},
        {R"(<preset/>)", R"(<preset_param name="Sel"/>)",
         "[CustomablePresetParam] not enough or too many values given in preset node according to the number of "
         "affected parameter given"},
        {R"(<preset values="0.1,nan"/><preset values="0.3,0.4"/><preset values="0.5,0.6"/>)", R"(<preset_param name="Sel"/>)",
         "[CustomablePresetParam] value: nan is not a finite number"},
        {kThreePresets, "", "[CustomablePresetParam] should declare one preset_param node"},
        {kThreePresets, R"(<preset_param name="Cont"/>)", "[CustomablePresetParam] preset param must be discrete"},
        {kThreePresets, R"(<preset_param name="Nope"/>)", "ParamInterface 4294967295 not found"},
        {kThreePresets, R"(<preset_param/>)", "Attribute (name) required not defined"},
    };
    for (const ErrorCase& c : table)
    {
        EXPECT_EQ(ErrorOf([&] { Make(c.presets, "", c.selector); }), c.message) << c.presets << c.selector;
        // A failed check drops the subscriptions made so far.
        for (const uint32_t id : {kSelector, kA, kB, kContinuous})
            EXPECT_EQ(manager.Param(id).GetListenerCount(), 0u);
    }
}

TEST_F(CustomablePresetTest, SetsBeyondTheStoredItemsAreKeptButNeverUsed)
{
    const auto action = Make(std::string(kThreePresets) + R"(<preset values="0.7,0.8"/><preset values="0.9,1"/>)",
                             "", R"(<preset_param name="Cont"/><preset_param name="Sel"/>)");
    manager.Change(kSelector, 1.f, 10);
    EXPECT_EQ(manager.mCalls, (Calls{Perform(2, kA, 0.f), Perform(2, kB, 0.f)}));
}
