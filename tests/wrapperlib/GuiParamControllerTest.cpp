/*
 * Checks which parameter edits a GuiParamController hands to its callbacks, and that destroying it
 * removes its listener. The Controller subclass registers on construction and records the values
 * it receives, so the tests compare whole sequences, not just the last value.
 */
#include "wrapperlib/src/Params/GuiParamController.h"

#include "FakeParamManager.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmora::WrapperLib;
using SolvaneTest::FakeParamManager;

namespace
{
class Controller : public GuiParamController
{
public:
    Controller(IParamManager* manager, uint32_t id) : GuiParamController(manager, id, 0xABCDu) { Register(); }
    void OnParamValueChanged(const ParamValue* value) override { mChanged.push_back(value->GetFloat()); }
    void OnParamValueShown(const ParamValue* value) override { mShown.push_back(value->GetFloat()); }
    std::vector<float> mChanged;
    std::vector<float> mShown;
};
}

TEST(GuiParamController, IgnoresItsOwnEditsAndOtherParameters)
{
    FakeParamManager manager;
    BaseParameter& seven = manager.Param(manager.AddFloat(7, "Seven"));
    BaseParameter& eight = manager.Param(manager.AddFloat(8, "Eight"));
    Controller first(&manager, 7); // takes source 10
    Controller controller(&manager, 7);
    ASSERT_EQ(controller.GetSourceId(), 12u);

    // Source 12 is this controller's own id, so it skips 0.1, while the one with source 10 records
    // it.
    seven.SetValueCopy(ParamValue::FromFloat(0.1f), 12); // its own edit
    seven.SetValueCopy(ParamValue::FromFloat(0.2f), 5);  // from MIDI
    seven.SetValueCopy(ParamValue::FromFloat(0.3f), ChangeSource::kShowOnly);
    // Called directly with id 8 on a controller bound to 7: neither vector may grow.
    controller.ParamChangedNotification(8, eight.GetValue(), 0);
    EXPECT_EQ(controller.mChanged, (std::vector<float>{0.2f}));
    EXPECT_EQ(controller.mShown, (std::vector<float>{0.3f}));
    EXPECT_EQ(first.mChanged, (std::vector<float>{0.1f, 0.2f}));
}

TEST(GuiParamController, UnregistersThroughTheManagerWhenDestroyed)
{
    FakeParamManager manager;
    BaseParameter& seven = manager.Param(manager.AddFloat(7, "Seven"));
    {
        // The inner scope destroys the controller while the manager still lives, so the count can
        // be read afterwards.
        Controller controller(&manager, 7);
        EXPECT_EQ(seven.GetListenerCount(), 1u);
    }
    EXPECT_EQ(seven.GetListenerCount(), 0u);
}
