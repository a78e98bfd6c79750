#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalSlotRecord.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/Tutorials/TutorialAction.h"

#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::LogCapture;

namespace
{
// Stands in for a widget: one slot of every signature kind, each writing what it received.
class FakeWidget : public ISmartComponentListener, public Slots
{
public:
    explicit FakeWidget(const std::string& name) : ISmartComponentListener(name)
    {
        RegisterSlot<e_void_void>("Void", [this] { Note("void"); });
        RegisterSlot<e_void_int>("Int", [this](int a) { Note("int " + std::to_string(a)); });
        RegisterSlot<e_void_int_int>("IntInt", [this](int a, int b) { Note("int_int " + Join(a, b)); });
        RegisterSlot<e_void_int_float>("IntFloat", [this](int a, float b) { Note("int_float " + Join(a, b)); });
        RegisterSlot<e_void_string>("String", [this](const std::string& a) { Note("string " + a); });
        RegisterSlot<e_void_string_string>("StringString",
                                           [this](const std::string& a, const std::string& b) { Note("string_string " + a + "," + b); });
        RegisterSlot<e_void_string_int>("StringInt", [this](const std::string& a, int b) { Note("string_int " + a + "," + std::to_string(b)); });
        RegisterSlot<e_void_string_int_int>("StringIntInt", [this](const std::string& a, int b, int c) {
            Note("string_int_int " + a + "," + Join(b, c));
        });
        RegisterSlot<e_void_double>("Double", [this](double a) { Note("double " + Join(a)); });
        RegisterSlot<e_void_double_double>("DoubleDouble", [this](double a, double b) { Note("double_double " + Join(a, b)); });
        RegisterSlot<e_void_double_int>("DoubleInt", [this](double a, int b) { Note("double_int " + Join(a, b)); });
        RegisterSlot<e_void_int>("Throws", [](int) { throw std::runtime_error("slot failed"); });
    }

    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}

    std::vector<std::string> mCalls;

private:
    void Note(const std::string& call) { mCalls.push_back(call); }
    template <typename... T>
    static std::string Join(const T&... values)
    {
        std::ostringstream out;
        int i = 0;
        ((out << (i++ ? "," : "") << values), ...);
        return out.str();
    }
};

class TutorialSignals : public ::testing::Test
{
protected:
    TutorialSignals() { mBuilder.mContext.mActions["Panel"] = &mWidget; }
    ~TutorialSignals() override { mBuilder.mContext.mActions.clear(); }

    bool Send(const std::string& slot, const std::string& value, const std::string& dest = "Panel")
    {
        return mTutorial.SendPreSignal({dest, slot, value});
    }

    LogCapture mLog{"LogInRelease 1\ngui warning\n"};
    UIBuilder mBuilder;
    FakeWidget mWidget{"Panel"};
    TutorialAction mTutorial{&mBuilder};
};

TEST_F(TutorialSignals, EveryKindReceivesItsConvertedPieces)
{
    struct Case
    {
        const char* mSlot;
        const char* mValue;
        const char* mCall;
    };
    const Case cases[] = {
        {"Void", "anything|at all", "void"},
        {"Int", "42|ignored", "int 42"},
        {"IntInt", "3|7", "int_int 3,7"},
        {"IntInt", "|3||7|", "int_int 3,7"},
        {"IntFloat", "-2|0.5", "int_float -2,0.5"},
        {"String", "a|b||c", "string a|b||c"},
        {"StringString", "left|right", "string_string left,right"},
        {"StringInt", "tab|4", "string_int tab,4"},
        {"StringIntInt", "name|1|2", "string_int_int name,1,2"},
        {"Double", "2.25|x", "double 2.25"},
        {"DoubleDouble", "1.5|-3", "double_double 1.5,-3"},
        {"DoubleInt", "0.125|9", "double_int 0.125,9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mSlot) + " <- " + c.mValue);
        mWidget.mCalls.clear();
        EXPECT_TRUE(Send(c.mSlot, c.mValue));
        EXPECT_EQ(mWidget.mCalls, std::vector<std::string>{c.mCall});
        EXPECT_TRUE(mTutorial.GetConnections().empty());
    }
}

TEST_F(TutorialSignals, ValuesThatDoNotFitFailWithTheirMessage)
{
    struct Case
    {
        const char* mDest;
        const char* mSlot;
        const char* mValue;
        const char* mMessage;
    };
    const Case cases[] = {
        {"Panel", "IntInt", "3", "Tutorials - [SendPreSignal] Couldn't send signal toPanel"},
        {"Panel", "IntInt", "1|2|3", "Tutorials - [SendPreSignal] Couldn't send signal toPanel"},
        {"Panel", "StringIntInt", "a|1", "Tutorials - [SendPreSignal] Couldn't send signal toPanel"},
        {"Panel", "Int", "", "Tutorials - [SendPreSignal] Couldn't send signal toPanel"},
        {"Panel", "Double", "|", "Tutorials - [SendPreSignal] Couldn't send signal toPanel"},
        {"Panel", "Int", "abc", "Tutorials - [SendPreSignal] Slot destination doesn't exist invalid stoi argument"},
        {"Panel", "Int", "99999999999", "Tutorials - [SendPreSignal] Slot destination doesn't exist stoi argument out of range"},
        {"Panel", "DoubleInt", "x|1", "Tutorials - [SendPreSignal] Slot destination doesn't exist invalid stod argument"},
        {"Panel", "IntFloat", "1|y", "Tutorials - [SendPreSignal] Slot destination doesn't exist invalid stof argument"},
        {"Panel", "Missing", "1", "Tutorials - [SendPreSignal] slot doesn't exist : Missing"},
        {"Nope", "Int", "1",
         "Tutorials - [SendPreSignal] Slot destination doesn't exist 'Nope' not found in components and actions."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mDest) + "." + c.mSlot + " <- " + c.mValue);
        mWidget.mCalls.clear();
        const int before = mLog.Count("gui", CLog::kError, c.mMessage);
        EXPECT_FALSE(Send(c.mSlot, c.mValue, c.mDest));
        EXPECT_EQ(mLog.Count("gui", CLog::kError, c.mMessage), before + 1);
        EXPECT_TRUE(mWidget.mCalls.empty());
        EXPECT_TRUE(mTutorial.GetConnections().empty());
    }
}

TEST_F(TutorialSignals, InternalSignalIsMadeOnceAndNeverLeftConnected)
{
    SignalSlotRecord first;
    SignalSlotRecord second;
    ASSERT_TRUE(Send("IntInt", "1|2"));
    ASSERT_TRUE(mTutorial.GetSignal("__Internal_PreActionint_int", first));
    ASSERT_TRUE(Send("IntInt", "5|6"));
    ASSERT_TRUE(mTutorial.GetSignal("__Internal_PreActionint_int", second));
    EXPECT_EQ(first.mType, e_void_int_int);
    EXPECT_EQ(boost::any_cast<SignalOf<e_void_int_int>*>(first.mHandle),
              boost::any_cast<SignalOf<e_void_int_int>*>(second.mHandle));
    EXPECT_EQ(mWidget.mCalls, (std::vector<std::string>{"int_int 1,2", "int_int 5,6"}));
    EXPECT_TRUE(mTutorial.GetConnections().empty());

    // Names outside the eleven are not made.
    EXPECT_FALSE(mTutorial.CreateSignal("__Internal_PreActionfloat"));
    EXPECT_FALSE(mTutorial.CreateSignal("__Internal_PreAction"));

    // A name made before is not made again: the registry keeps its first signal, which must
    // stay the one alive and the one a send then uses.
    EXPECT_TRUE(mTutorial.CreateSignal("__Internal_PreActionint"));
    SignalSlotRecord registered;
    ASSERT_TRUE(mTutorial.GetSignal("__Internal_PreActionint", registered));
    EXPECT_FALSE(mTutorial.CreateSignal("__Internal_PreActionint"));
    SignalSlotRecord kept;
    ASSERT_TRUE(mTutorial.GetSignal("__Internal_PreActionint", kept));
    EXPECT_EQ(boost::any_cast<SignalOf<e_void_int>*>(kept.mHandle), boost::any_cast<SignalOf<e_void_int>*>(registered.mHandle));
    EXPECT_TRUE(Send("Int", "4"));
    EXPECT_EQ(mWidget.mCalls.back(), "int 4");
    EXPECT_EQ(mLog.Count("internal", CLog::kWarning, "[RegisterSignal] signal is registered for the second time"), 0);

    // A slot that throws is reported, and its connection still goes.
    EXPECT_FALSE(Send("Throws", "1"));
    EXPECT_EQ(mLog.Count("gui", CLog::kError, "Tutorials - [SendPreSignal] Slot destination doesn't exist slot failed"), 1);
    EXPECT_TRUE(mTutorial.GetConnections().empty());
    EXPECT_TRUE(Send("Int", "8"));
    EXPECT_EQ(mWidget.mCalls.back(), "int 8");
}
}
