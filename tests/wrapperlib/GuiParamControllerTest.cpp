#include "wrapperlib/src/Params/GuiParamController.h"

#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/InternalParam.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace Velmora::WrapperLib;

namespace
{
// Hands out change sources 10, 12, 14, ... as the plug-in object does.
class FakeManager : public IParamManager
{
public:
    uint32_t AddParamListener(uint32_t id, IParamListener* listener) override
    {
        mParams.at(id)->AddListener(listener);
        const uint32_t source = mNext;
        mNext += 2;
        return source;
    }
    void RemoveParamListener(uint32_t id, IParamListener* listener) override { mParams.at(id)->RemoveListener(listener); }

    std::map<uint32_t, BaseParameter*> mParams;
    uint32_t mNext = 10;
};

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
    InternalParam seven(7, "Seven", false, nullptr, "", 0.f, ParamValue());
    InternalParam eight(8, "Eight", false, nullptr, "", 0.f, ParamValue());
    FakeManager manager;
    manager.mParams = {{7, &seven}, {8, &eight}};
    Controller first(&manager, 7); // takes source 10
    Controller controller(&manager, 7);
    ASSERT_EQ(controller.GetSourceId(), 12u);

    seven.SetValueCopy(ParamValue::FromFloat(0.1f), 12); // its own edit
    seven.SetValueCopy(ParamValue::FromFloat(0.2f), 5);  // from MIDI
    seven.SetValueCopy(ParamValue::FromFloat(0.3f), 6);  // shown only
    controller.ParamChangedNotification(8, eight.GetValue(), 0);
    EXPECT_EQ(controller.mChanged, (std::vector<float>{0.2f}));
    EXPECT_EQ(controller.mShown, (std::vector<float>{0.3f}));
    EXPECT_EQ(first.mChanged, (std::vector<float>{0.1f, 0.2f}));
}

TEST(GuiParamController, UnregistersThroughTheManagerWhenDestroyed)
{
    InternalParam seven(7, "Seven", false, nullptr, "", 0.f, ParamValue());
    FakeManager manager;
    manager.mParams = {{7, &seven}};
    {
        Controller controller(&manager, 7);
        EXPECT_EQ(seven.GetListenerCount(), 1u);
    }
    EXPECT_EQ(seven.GetListenerCount(), 0u);
}
