// Widgets that light or turn for a while: the voice activity indicator's 300 ms hold (on a clock
// the test moves, and once on the real timer) and the spinner's 20 ms ticks, on the real message
// loop where the timing is the behaviour.
#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "vezivarozedora/src/widgets/Spinner.h"
#include "vezivarozedora/src/widgets/VoiceModulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;
using SolvaneTest::XTestPointer;

namespace
{
constexpr juce::uint32 kIdle = 0xFF101010u;
constexpr juce::uint32 kActive = 0xFFFF8000u;
constexpr float kPi = 3.14159265358979f;

// An indicator with n children in the idle colour, bound to "Voice" (id 20) or, with ids, to a
// list; the root on screen unless hidden.
struct Indicator
{
    Indicator(int n, const std::vector<int>& ids, bool shown = true)
    {
        w.mBuilder.mParamNames = {{"Voice", 20}};
        w.mGenerator.mParams[20] = FakeParam(0.0f, 0, 0.0, "Voice");
        std::string params = ids.empty() ? " param=\"Voice\">" : ">";
        for (int id : ids)
        {
            const std::string name = "V" + std::to_string(id);
            w.mBuilder.mParamNames[name] = id;
            w.mGenerator.mParams[id] = FakeParam(0.0f, 0, 0.0, name);
            params += "<multiple_params param=\"" + name + "\"/>";
        }
        std::string children;
        for (int i = 0; i < n; ++i)
            children += "<label title=\"C" + std::to_string(i) + "\" x=\"" + std::to_string(10 * i) +
                        "\" y=\"0\" w=\"10\" h=\"10\" fg-color=\"0xFF101010\"/>";
        ok = w.Build("<voicemodulator title=\"VM\" x=\"0\" y=\"0\" w=\"100\" h=\"10\" active-color=\"0xFFFF8000\"" +
                     params + children + "</voicemodulator>");
        vm = w.Get<VoiceModulator>("VM");
        if (vm != nullptr)
            vm->SetClock([this] { return mNow; });
        if (shown)
            w.ShowWindow();
    }
    void Set(int id, float value)
    {
        w.mGenerator.mParams[id].mValue = value;
        vm->UpdateViewFromModel(id);
    }
    // Time passes on the modulator's clock, then its hold timer ticks.
    void Advance(juce::uint32 ms)
    {
        mNow += ms;
        vm->EndHold();
    }
    // "*" for a child in the active colour, "." for the idle one, "?" otherwise.
    std::string Lights() const
    {
        std::string s;
        for (int i = 0; i < vm->GetNumSmartChildren(); ++i)
        {
            const juce::uint32 c = vm->GetChild(i)->GetForegroundColour().getARGB();
            s += c == kActive ? '*' : c == kIdle ? '.' : '?';
        }
        return s;
    }
    BuiltWidgets w;
    bool ok = false;
    VoiceModulator* vm = nullptr;
    juce::uint32 mNow = 1000;
};
}

TEST(VoiceModulator, OneParameterPicksTheRoundedChildAndHoldsIt)
{
    struct Case
    {
        float value;
        const char* lights;
    };
    // v x 7 rounded, halves away from zero: 0.5 -> 3.5 -> 4.
    const Case cases[] = {{0.0f, "*......."}, {0.5f, "....*..."}, {0.49f, "...*...."}, {1.0f, ".......*"}};
    for (const Case& c : cases)
    {
        Indicator ind(8, {});
        ASSERT_TRUE(ind.ok) << ind.w.mBuilder.GetErrorText();
        EXPECT_FALSE(ind.vm->IsMultiParameter());
        ind.Set(20, c.value);
        EXPECT_EQ(ind.Lights(), c.lights) << c.value;
    }

    Indicator ind(8, {});
    ASSERT_TRUE(ind.ok);
    // A new value moves the light at once.
    ind.Set(20, 0.0f);
    ASSERT_EQ(ind.Lights(), "*.......");
    ind.Set(20, 0.5f);
    ASSERT_EQ(ind.Lights(), "....*...");
    EXPECT_EQ(ind.vm->GetCurrentChild(), 4);
    ind.Advance(120);
    EXPECT_EQ(ind.Lights(), "....*...");
    EXPECT_TRUE(ind.vm->IsHoldRunning());
    ind.Advance(180);
    EXPECT_EQ(ind.Lights(), "........");
    EXPECT_FALSE(ind.vm->IsHoldRunning());
}

TEST(VoiceModulator, OneParameterPerChildLightsAtFullAndHoldsTheLastOne)
{
    Indicator ind(3, {30, 31, 32});
    ASSERT_TRUE(ind.ok) << ind.w.mBuilder.GetErrorText();
    EXPECT_TRUE(ind.vm->IsMultiParameter());
    EXPECT_EQ(ind.vm->GetBaseParam(), 30);

    // Below 1.0 nothing lights.
    ind.Set(31, 0.99f);
    EXPECT_EQ(ind.Lights(), "...");
    ind.Set(31, 1.0f);
    ind.Set(30, 1.0f);
    EXPECT_EQ(ind.Lights(), "**.");
    EXPECT_EQ(ind.vm->GetCurrentChild(), 0);
    // A lit child that is not the last one goes out at once.
    ind.Set(31, 0.0f);
    EXPECT_EQ(ind.Lights(), "*..");
    // The last one stays for another hold.
    ind.Set(30, 0.0f);
    EXPECT_EQ(ind.Lights(), "*..");
    EXPECT_TRUE(ind.vm->IsHoldRunning());
    ind.Advance(150);
    ind.Set(30, 0.0f); // restarts the hold
    ind.Advance(200);
    EXPECT_EQ(ind.Lights(), "*..");
    ind.Advance(100);
    EXPECT_EQ(ind.Lights(), "...");
    // The real timer ends a hold too.
    ind.vm->SetClock([] { return juce::Time::getMillisecondCounter(); });
    ind.Set(31, 1.0f);
    EXPECT_EQ(ind.Lights(), ".*.");
    for (int i = 0; i < 100 && ind.Lights() != "..."; ++i)
        XTestPointer::Pump(20);
    EXPECT_EQ(ind.Lights(), "...");
}

TEST(VoiceModulator, IgnoresUpdatesWhileHiddenOrWithoutChildren)
{
    Indicator hidden(4, {}, false);
    ASSERT_TRUE(hidden.ok);
    hidden.Set(20, 1.0f);
    EXPECT_EQ(hidden.Lights(), "....");
    EXPECT_FALSE(hidden.vm->IsHoldRunning());
    // Hiding the indicator itself counts too.
    Indicator shown(4, {});
    shown.vm->setVisible(false);
    shown.Set(20, 1.0f);
    EXPECT_EQ(shown.Lights(), "....");

    // Nothing to light, in either mode, and no remainder by zero.
    for (const std::vector<int>& ids : {std::vector<int>{}, std::vector<int>{30, 31}})
    {
        Indicator empty(0, ids);
        ASSERT_TRUE(empty.ok) << empty.w.mBuilder.GetErrorText();
        empty.Set(ids.empty() ? 20 : 31, 1.0f);
        EXPECT_EQ(empty.vm->GetCurrentChild(), -1);
        EXPECT_FALSE(empty.vm->IsHoldRunning());
    }
}

TEST(VoiceModulator, ListConstructorTakesTheFirstIdAndLightsEveryChildForTheHold)
{
    FakeGenerator generator;
    try
    {
        VoiceModulator empty("VM", &generator, std::vector<int32_t>{});
        ADD_FAILURE() << "an empty list was accepted";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "invalid vector subscript");
    }
    EXPECT_EQ(generator.mLive, 0) << "the controllers made before the error are released";
    VoiceModulator listed("VM", &generator, std::vector<int32_t>{41, 40, 42});
    EXPECT_TRUE(listed.IsMultiParameter());
    EXPECT_EQ(listed.GetBaseParam(), 41);
    EXPECT_EQ(listed.GetActiveColour().getARGB(), 0u);
    EXPECT_EQ(listed.GetCurrentChild(), -1);
    EXPECT_FALSE(listed.IsHoldRunning());
    EXPECT_EQ(generator.mLive, 3);

    // Built from multiple_params: the creator gives it the active colour afterwards.
    Indicator ind(3, {30, 31, 32});
    ASSERT_TRUE(ind.ok) << ind.w.mBuilder.GetErrorText();
    EXPECT_EQ(ind.vm->GetActiveColour().getARGB(), kActive);
    for (const int id : {32, 30, 31})
    {
        ind.Set(id, 1.0f);
        EXPECT_EQ(ind.vm->GetCurrentChild(), id - 30);
        EXPECT_EQ(ind.vm->GetHoldInterval(), VoiceModulator::kHoldMs);
    }
    EXPECT_EQ(ind.Lights(), "***");
    // Every lit child stays for the 300 ms after the last light, then all go out at once.
    ind.Advance(299);
    EXPECT_EQ(ind.Lights(), "***");
    ind.Advance(1);
    EXPECT_EQ(ind.Lights(), "...");
    EXPECT_FALSE(ind.vm->IsHoldRunning());
}

TEST(Spinner, StepAngleAndSlot)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<spinner title=\"S\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" text=\"x\" period=\"2 * 0.5\"/>"
                        "<spinner title=\"Off\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" period=\"4\" spinning=\"0\"/>"))
        << w.mBuilder.GetErrorText();
    auto* spinner = w.Get<Spinner>("S");
    ASSERT_NE(spinner, nullptr);
    EXPECT_DOUBLE_EQ(spinner->GetPeriod(), 1.0);
    EXPECT_FLOAT_EQ(spinner->GetStep(), 0.04f * kPi);
    // Built visible: it turns at once.
    EXPECT_TRUE(spinner->IsTicking());
    auto* off = w.Get<Spinner>("Off");
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->IsTicking());
    EXPECT_FLOAT_EQ(off->GetStep(), 0.01f * kPi);

    for (int i = 0; i < 25; ++i)
        spinner->Tick();
    EXPECT_NEAR(spinner->GetAngle(), kPi, 1e-4f);
    // The drawable draws the text at that angle.
    EXPECT_EQ(spinner->GetTextRotation(), spinner->GetAngle());
    // 50 ticks are one turn, kept in [0, 2 pi).
    for (int i = 0; i < 25; ++i)
        spinner->Tick();
    const float angle = spinner->GetAngle();
    EXPECT_TRUE(angle < 1e-4f || angle > 2.0f * kPi - 1e-4f) << angle;
    EXPECT_LT(angle, 2.0f * kPi);

    // Hidden it stops; shown again it goes on from where it was.
    for (int i = 0; i < 10; ++i)
        spinner->Tick();
    const float before = spinner->GetAngle();
    spinner->setVisible(false);
    EXPECT_FALSE(spinner->IsTicking());
    spinner->setVisible(true);
    EXPECT_TRUE(spinner->IsTicking());
    EXPECT_EQ(spinner->GetAngle(), before);

    const auto setSpinning = BuiltWidgets::Slot<Velmora::VeziVarozedOra::DeclarativeUI::e_void_int>(*spinner, "SetSpinning");
    setSpinning(0);
    EXPECT_FALSE(spinner->IsTicking());
    EXPECT_EQ(spinner->GetAngle(), 0.0f);
    setSpinning(1);
    EXPECT_TRUE(spinner->IsTicking());
    const auto offSlot = BuiltWidgets::Slot<Velmora::VeziVarozedOra::DeclarativeUI::e_void_int>(*off, "SetSpinning");
    off->setVisible(false);
    offSlot(1);
    EXPECT_FALSE(off->IsTicking());
    off->setVisible(true);
    EXPECT_TRUE(off->IsTicking());
}

// The ticks come from the message loop: about 10 in 200 ms.
TEST(Spinner, TurnsOnTheMessageLoop)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<spinner title=\"S\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" period=\"1\"/>"));
    auto* spinner = w.Get<Spinner>("S");
    ASSERT_NE(spinner, nullptr);
    w.ShowWindow();
    XTestPointer::Pump(200);
    const float ticks = spinner->GetAngle() / spinner->GetStep();
    EXPECT_GE(ticks, 3.0f);
    EXPECT_LE(ticks, 11.0f);
}

TEST(Spinner, PeriodIsRequiredAndPositive)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    const Case cases[] = {{"", "Attribute (period) required not defined"},
                          {"period=\"0\"", "S: spinner period must be positive"},
                          {"period=\"-1\"", "S: spinner period must be positive"}};
    for (const Case& c : cases)
    {
        BuiltWidgets w;
        EXPECT_FALSE(w.Build(std::string("<spinner title=\"S\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" ") + c.attributes + "/>"));
        EXPECT_EQ(SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText()), c.error) << w.mBuilder.GetErrorText();
    }
}
