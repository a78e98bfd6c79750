// The parameter text: a number's value text, a data parameter's bytes up to the first zero.
#include "vezivarozedora/src/widgets/ParamTextDisplay.h"

#include "ButtonWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeParam;

// Builds a paramtext widget over a fake parameter for each case, checks its text straight after
// the build, then changes the parameter in place and checks the text again after
// UpdateViewFromModel.
TEST(ParamTextDisplay, ShowsValueTextOrData)
{
    struct Case
    {
        bool data;
        float value;
        std::vector<uint8_t> bytes;
        const char* shown;
    };
    // "Saw" drops the x behind the zero; "Pad" holds no zero, so the text must end with the
    // vector.
    const Case cases[] = {
        {false, 0.25f, {}, "0.25"},
        {true, 0.0f, {}, ""},
        {true, 0.0f, {'S', 'a', 'w', 0, 'x'}, "Saw"},
        {true, 0.0f, {'P', 'a', 'd'}, "Pad"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        BuiltWidgets w;
        w.mBuilder.mParamNames = {{"P", 3}};
        FakeParam param(c.value, 0, 0.0, "P");
        param.mDataParam = c.data;
        param.mData = c.bytes;
        // Key 3 is the id given to P above, filled before Build because the first check follows
        // without an update.
        w.mGenerator.mParams[3] = param;
        ASSERT_TRUE(w.Build("<paramtext title=\"T\" x=\"0\" y=\"0\" w=\"80\" h=\"20\" param=\"P\"/>"))
            << w.mBuilder.GetErrorText();
        auto* text = w.Get<ParamTextDisplay>("T");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), c.shown);
        // A change reaches the text whatever the id.
        w.mGenerator.mParams[3].mValue = 0.5f;
        // Value and bytes both change in every case, so each kind must ignore the other's source.
        w.mGenerator.mParams[3].mData = {'N', 'e', 'w'};
        text->UpdateViewFromModel(12345);
        EXPECT_EQ(text->GetText(), c.data ? "New" : "0.50");
    }
}
