// The texts a hardware change shows: the controller's two-line display, the message area and
// the timers that complete and send them.
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include "basictools/math/mapping/MappingDescriptor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::WrapperLib;

constexpr int32_t kDisplayId = 500;
// The tests use ids from here on for slot 1; small ids such as 7 belong to slot 0.
constexpr int32_t kSlot1 = 1000000;

// Ticks only when a test calls Fire, so timing is checked without waiting. Start replaces the
// callback and is counted, which makes restarts visible.
class ManualTimer : public IPeriodicTimer
{
public:
    void Start(int periodMs, std::function<void()> tick) override
    {
        mPeriod = periodMs;
        mTick = std::move(tick);
        ++mStarts;
    }
    void Stop() override { mTick = nullptr; }
    void Fire()
    {
        // Works on a copy, because the tick may call Stop on this timer and that clears mTick
        // while the function is still running.
        if (auto tick = mTick)
            tick();
    }
    int mPeriod = 0;
    int mStarts = 0;
    std::function<void()> mTick;
};

// Answers the display's questions from maps the test fills, and records the edits and messages the
// display produces.
class Controller : public IHardwareDisplayController
{
public:
    Controller()
    {
        ParameterDescriptor display;
        // The display parameter holds data of size 32, not a float.
        display.mDefaultValue.SetData(nullptr, 32);
        mDescriptors[kDisplayId] = std::move(display);
    }

    int32_t GetHardwareDisplayParamId() const override { return mDisplayId; }
    const ParameterDescriptor* GetDisplayDescriptor(int32_t paramId) const override
    {
        const auto it = mDescriptors.find(paramId);
        return it == mDescriptors.end() ? nullptr : &it->second;
    }
    std::string GetDisplayParamName(int32_t paramId) const override { return mNames.count(paramId) ? mNames.at(paramId) : ""; }
    // An id without an entry gets 1, which counts as automatable; a test stores 0 to forbid it.
    int32_t GetHostParamFlags(int32_t paramId) const override { return mFlags.count(paramId) ? mFlags.at(paramId) : 1; }
    bool GetMappingTarget(int32_t paramId, std::string& name, int32_t& target) override
    {
        const auto it = mMappings.find(paramId);
        if (it == mMappings.end())
            return false;
        name = it->second.first;
        target = it->second.second;
        return true;
    }
    // The key is the slot number followed directly by the name: slot 1 and "TOOLTIP_UPDATE" look
    // up "1TOOLTIP_UPDATE". The answer is -1 when the slot has no such parameter.
    int32_t FindSlotParam(uint32_t slot, const std::string& name) const override
    {
        const auto it = mSlotParams.find(std::to_string(slot) + name);
        return it == mSlotParams.end() ? -1 : it->second;
    }
    // The value's type tells the two kinds of edit apart: a float asks an engine for its text,
    // data is a finished display text. Either must carry the system source.
    bool PerformDisplayEdit(uint32_t source, int32_t paramId, const ParamValue& value) override
    {
        EXPECT_EQ(source, ChangeSource::kSystem);
        if (value.IsFloat())
            mFloatEdits.emplace_back(paramId, value.GetFloat());
        else
            mSentTexts.emplace_back(static_cast<const char*>(value.GetData()), value.GetSize());
        return true;
    }
    // An id without a text gets an empty one, which the lookup also stores.
    std::string GetValueText(int32_t paramId) override { return mValueTexts[paramId]; }
    void ShowMessageText(const std::string& text) override { mMessages.push_back(text); }
    Velmora::VeziVarozedOra::Accessibility::TextToSpeechManager* GetSpeechOutput() override { return nullptr; }

    // The reference stays valid while further parameters are added, since a std::map does not move
    // its elements. Adding an id again keeps its descriptor and changes the name only.
    ParameterDescriptor& Add(int32_t id, const std::string& name)
    {
        mNames[id] = name;
        return mDescriptors[id];
    }

    int32_t mDisplayId = kDisplayId;
    std::map<int32_t, ParameterDescriptor> mDescriptors;
    std::map<int32_t, std::string> mNames;
    std::map<int32_t, int32_t> mFlags;
    std::map<int32_t, std::pair<std::string, int32_t>> mMappings;
    std::map<std::string, int32_t> mSlotParams;
    std::map<int32_t, std::string> mValueTexts;
    std::vector<std::string> mSentTexts;
    std::vector<std::pair<int32_t, float>> mFloatEdits;
    std::vector<std::string> mMessages;
};

class HWDisplay : public ::testing::Test
{
protected:
    HWDisplay()
        : mDisplay(mController, [this] { return mNow; },
                   [this] {
                       auto timer = std::make_unique<ManualTimer>();
                       // The display owns the timer; the test keeps a plain pointer, in order of
                       // creation, which is valid only as long as the display keeps the timer.
                       mTimers.push_back(timer.get());
                       return timer;
                   })
    {
    }

    // A parameter over 0..1 with two decimals and the unit.
    ParameterDescriptor& Plain(int32_t id, const std::string& name, const std::string& unit = "")
    {
        ParameterDescriptor& descriptor = mController.Add(id, name);
        descriptor.mMapping = Velmora::MappingTools::MappingDescriptor(
            Velmora::MappingTools::PotardMappingVariant(Velmora::MappingTools::LinearPotardMapping()), 0.0f, 1.0f, 2, 2, false);
        descriptor.mUnit = unit;
        return descriptor;
    }

    Controller mController;
    // The display's clock reads this; it stays at 0 throughout these tests.
    int64_t mNow = 0;
    std::vector<ManualTimer*> mTimers;
    // Declared last, so it is built after the controller, clock and timer list it refers to, and
    // destroyed before them.
    OutputHWDisplay mDisplay;
};
}

TEST_F(HWDisplay, FirstLineHoldsAtMostSixteenCharacters)
{
    struct Case
    {
        std::string name;
        std::string display;
    };
    // The colon and the line feed count towards the sixteen: 14 + 2 just fits, 15 leaves room for
    // the colon only, and 16 for neither.
    const std::vector<Case> cases = {
        {"Cutoff Frequenc", "Cutoff Frequenc:0.25"},      // 15: the colon, no line feed
        {"Cutoff Frequen", "Cutoff Frequen:\n0.25"},      // 14: colon and line feed
        {"Cutoff Frequency", "Cutoff Frequency0.25"},     // 16: cut before the colon
        {"Cutoff Frequency A", "Cutoff Frequency0.25"},   // longer: the first 16
        {std::string("Cut\0off", 7), "Cutoff:\n0.25"},    // zero characters go
    };
    int32_t id = 1;
    for (const Case& c : cases)
    {
        Plain(id, c.name);
        mDisplay.ShowParameterValue(id, 0.25f);
        EXPECT_EQ(mDisplay.GetDisplayText(), c.display) << c.name;
        ++id;
    }
    // This is the last row's tooltip: the zero character is gone, and a space replaces the colon
    // and line feed.
    EXPECT_EQ(mDisplay.GetTooltipText(), "Cutoff 0.25");
}

TEST_F(HWDisplay, ValueTexts)
{
    ParameterDescriptor& list = mController.Add(1, "Mode");
    ParamItemList items;
    int32_t itemValue = 0;
    for (const char* name : {"Saw", "Square", "Sine", "Noise"})
        items.AddItem(name, itemValue++);
    // The descriptor only points at the list, so items must live until the last ShowParameterValue
    // below.
    list.mItemList = &items;
    struct Case
    {
        int32_t id;
        float value;
        std::string valueText;
    };
    Plain(2, "Attack", "s-ms");
    Plain(3, "Release", "ms-s");
    Plain(4, "Amount");
    // The four items share the range in equal quarters: 0.24 * 4 = 0.96 falls in item 0, 0.99 * 4
    // = 3.96 in item 3, and 1.0 must stay at the last item instead of reaching a fifth. Of a
    // double unit, the part before the dash is shown for these values. 0.125 is rounded up to
    // 0.13.
    const std::vector<Case> cases = {{1, 1.0f, "Noise"}, {1, 0.99f, "Noise"}, {1, 0.24f, "Saw"},
                                     {2, 0.25f, "0.25 s"}, {3, 0.5f, "0.50 ms"}, {4, 0.125f, "0.13"}};
    for (const Case& c : cases)
    {
        mDisplay.ShowParameterValue(c.id, c.value);
        EXPECT_EQ(mDisplay.GetValueText(), c.valueText) << c.id << " at " << c.value;
    }
}

TEST_F(HWDisplay, TimersSendTheTextOnceTheEngineHasWrittenIt)
{
    // Slot 1's engine writes value texts itself.
    ParameterDescriptor& engine = Plain(kSlot1 + 4, "Drive");
    // This index is what the display sends as the float 12 to the slot's TOOLTIP_UPDATE parameter,
    // so the engine knows which text to write.
    engine.mEngineParamIndex = 12;
    mController.mSlotParams["1TOOLTIP_UPDATE"] = kSlot1 + 90;
    mController.mSlotParams["1TOOLTIP_TEXT"] = kSlot1 + 91;
    // Stands for the text the engine has written by the time a timer fires.
    mController.mValueTexts[kSlot1 + 91] = "12 dB";
    // Not automatable by the host: still shown, as slot 1 is not the host's.
    mController.mFlags[kSlot1 + 4] = 0;

    mDisplay.ShowParameterValue(kSlot1 + 4, 0.5f);
    ASSERT_EQ(mTimers.size(), 2u);
    EXPECT_EQ(mController.mFloatEdits, (std::vector<std::pair<int32_t, float>>{{kSlot1 + 90, 12.0f}}));
    EXPECT_EQ(mDisplay.GetEngineTextParamId(), kSlot1 + 91);
    EXPECT_EQ(mTimers[0]->mPeriod, 100);
    EXPECT_EQ(mTimers[1]->mPeriod, 500);
    // A second change restarts only the 500 ms timer.
    mDisplay.ShowParameterValue(kSlot1 + 4, 0.6f);
    EXPECT_EQ(mTimers[0]->mStarts, 1);
    EXPECT_EQ(mTimers[1]->mStarts, 2);
    // Showing a value only prepares the text; sending is left to the timers.
    EXPECT_TRUE(mController.mSentTexts.empty());

    // Fired in the order of their periods, 100 ms before 500 ms. Each sends the text, hence two
    // equal entries below.
    mTimers[0]->Fire();
    mTimers[1]->Fire();
    EXPECT_FALSE(mDisplay.IsTimerRunning(OutputHWDisplay::kFirstTimer));
    EXPECT_FALSE(mDisplay.IsTimerRunning(OutputHWDisplay::kSecondTimer));
    EXPECT_EQ(mController.mSentTexts, (std::vector<std::string>{"Drive:\n12 dB", "Drive:\n12 dB"}))
        << "the engine's text is added once per change";
    EXPECT_EQ(mController.mMessages.back(), "Drive  12 dB");
    // One-shot: firing again does nothing.
    mTimers[0]->Fire();
    EXPECT_EQ(mController.mSentTexts.size(), 2u);
}

TEST_F(HWDisplay, WhatIsNotShown)
{
    // A host parameter of slot 0 the host may not automate.
    Plain(7, "Hidden");
    mController.mFlags[7] = 0;
    mDisplay.ShowParameterValue(7, 0.5f);
    // Passes whether the display created no timers or created them and left the second one
    // stopped.
    EXPECT_TRUE(mTimers.empty() || !mDisplay.IsTimerRunning(OutputHWDisplay::kSecondTimer));
    EXPECT_EQ(mDisplay.GetDisplayText(), "");

    // A macro without a target.
    ParameterDescriptor& macro = Plain(8, "Macro 1");
    // This role makes the display follow the parameter's mapping instead of showing its own name
    // and value; mMappings has no entry for 8 yet.
    macro.mMappingRoles = ParameterDescriptor::kMappable;
    mDisplay.ShowParameterValue(8, 0.5f);
    EXPECT_EQ(mDisplay.GetDisplayText(), "Unassigned");
    // With a target: its mapping name and the target's value; a loop of macros ends.
    mController.mMappings[8] = {"Cutoff (M1)", 9};
    Plain(9, "Cutoff");
    mDisplay.ShowParameterValue(8, 0.5f);
    EXPECT_EQ(mDisplay.GetDisplayText(), "Cutoff (M1):\n0.50");
    // Now 8 leads to 9 and 9 back to 8, so no plain parameter is ever reached and the text is the
    // same as without a target.
    mController.mDescriptors[9].mMappingRoles = ParameterDescriptor::kMappable;
    mController.mMappings[9] = {"Back", 8};
    mDisplay.ShowParameterValue(8, 0.5f);
    EXPECT_EQ(mDisplay.GetDisplayText(), "Unassigned");

    // Without "Hardware Display" the texts are built but never sent.
    mController.mDescriptors[9].mMappingRoles = 0;
    mController.mDisplayId = -1;
    mDisplay.ShowParameterValue(9, 0.5f);
    // No timer was fired earlier in this test, so the empty list below covers these ticks and all
    // the changes before them.
    for (ManualTimer* timer : mTimers)
        timer->Fire();
    EXPECT_TRUE(mController.mSentTexts.empty());
    // The message area does not depend on the display parameter and still gets its text.
    EXPECT_EQ(mController.mMessages.back(), "Cutoff 0.50");
}
