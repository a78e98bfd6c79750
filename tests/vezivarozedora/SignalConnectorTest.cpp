#include "vezivarozedora/src/DeclarativeUI/SignalConnector.h"

#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::LogCapture;

namespace
{
// A widget-like owner: it creates its signals on first demand, owns them, and records what its
// slots receive.
class Widget : public Signals, public Slots
{
public:
    explicit Widget(std::string name, std::vector<std::string>* journal = nullptr)
        : mName(std::move(name)), mJournal(journal)
    {
    }

    bool RegisterSignals(const std::string& name) override
    {
        ++mSignalHookCalls;
        if (name == "ParameterValueChanged")
            RegisterSignal(name, &mValueChanged);
        else if (name == "MouseDown")
            RegisterSignal(name, &mMouseDown);
        else if (name == "TextAt")
            RegisterSignal(name, &mTextAt);
        else if (name == "Liar")
            return true; // claims the name but registers nothing
        else
            return false;
        return true;
    }

    bool RegisterSlots(const std::string& name) override
    {
        ++mSlotHookCalls;
        if (name == "SwitchParam")
            RegisterSlot<e_void_int>(name, [this](int v) { Note("SwitchParam " + std::to_string(v)); });
        else if (name == "SetParamValue")
            RegisterSlot<e_void_double>(name, [this](double v) { Note("SetParamValue " + std::to_string(v)); });
        else if (name == "Refresh")
            RegisterSlot<e_void_void>(name, [this] { Note("Refresh"); });
        else if (name == "ShowText")
            RegisterSlot<e_void_string_int_int>(name, [this](const std::string& t, int x, int y)
                                                { Note("ShowText " + t + " " + std::to_string(x) + "," + std::to_string(y)); });
        else
            return false;
        return true;
    }

    void Note(const std::string& what)
    {
        ++mCalls;
        if (mJournal != nullptr)
            mJournal->push_back(mName + ": " + what);
    }

    SignalOf<e_void_double> mValueChanged;
    SignalOf<e_void_void> mMouseDown;
    SignalOf<e_void_string_int_int> mTextAt;
    std::string mName;
    std::vector<std::string>* mJournal;
    int mCalls = 0;
    int mSignalHookCalls = 0;
    int mSlotHookCalls = 0;
};

const char* const kChecker = "Velmora::VeziVarozedOra::DeclarativeUI::SignalConnector::CheckConnection";
}

TEST(Signals, FirstRegistrationOfANameStays)
{
    LogCapture log;
    Signals registry;
    SignalOf<e_void_void> first;
    SignalOf<e_void_void> second;
    registry.RegisterSignal("MouseDown", &first);
    registry.RegisterSignal("MouseDown", &second);
    EXPECT_EQ(log.Count("internal", CLog::kWarning, "[RegisterSignal] signal is registered for the second time : MouseDown"), 1);

    SignalSlotRecord record;
    ASSERT_TRUE(registry.GetSignal("MouseDown", record));
    EXPECT_EQ(record.mType, e_void_void);
    EXPECT_EQ(boost::any_cast<SignalOf<e_void_void>*>(record.mHandle), &first);

    Slots slots;
    slots.RegisterSlot<e_void_int>("Set", [](int) {});
    slots.RegisterSlot(std::string("Set"), std::function<void(double)>([](double) {}));
    EXPECT_EQ(log.Count("internal", CLog::kWarning, "[RegisterSlot] slot is registered for the second time : Set"), 1);
    ASSERT_TRUE(slots.GetSlot("Set", record));
    EXPECT_EQ(record.mType, e_void_int);
}

TEST(Signals, LookupRunsTheHookOnlyOnAMiss)
{
    LogCapture log;
    Widget widget("w");
    SignalSlotRecord record;

    EXPECT_FALSE(widget.GetSignal("Nobody", record));
    EXPECT_EQ(widget.mSignalHookCalls, 1);
    EXPECT_EQ(log.Count("internal", CLog::kWarning,
                        "Velmora::VeziVarozedOra::DeclarativeUI::Signals::GetSignal ] this signal has not been created: Nobody"),
              1);

    ASSERT_TRUE(widget.GetSignal("MouseDown", record));
    ASSERT_TRUE(widget.GetSignal("MouseDown", record));
    EXPECT_EQ(widget.mSignalHookCalls, 2);

    EXPECT_FALSE(widget.GetSignal("Liar", record));
    EXPECT_EQ(log.Count("internal", CLog::kError, "SHOULD NEVER HAPPEN - this signal is not registered: Liar"), 1);

    // Letter case matters, and a signal and a slot may share a name.
    EXPECT_FALSE(widget.GetSignal("mousedown", record));
    widget.RegisterSlot<e_void_void>("MouseDown", [] {});
    ASSERT_TRUE(widget.GetSlot("MouseDown", record));
    EXPECT_EQ(widget.mSlotHookCalls, 0);
    EXPECT_FALSE(widget.GetSlot("Nothing", record));
    EXPECT_EQ(log.Count("internal", CLog::kWarning,
                        "Velmora::VeziVarozedOra::DeclarativeUI::Slots::GetSlot ] this slot has not been created: Nothing"),
              1);
}

TEST(SignalConnector, ConnectEmitAndDisconnectByName)
{
    std::vector<std::string> journal;
    Widget knob("knob", &journal);
    Widget first("first", &journal);
    Widget second("second", &journal);

    EXPECT_TRUE(SignalConnector(&knob, &first).Connect("ParameterValueChanged", "SetParamValue"));
    EXPECT_TRUE(SignalConnector(&knob, &second).Connect("ParameterValueChanged", "SetParamValue"));
    EXPECT_EQ(knob.GetConnections().size(), 2u);
    EXPECT_EQ(knob.GetConnections().begin()->first.mSignalName, "ParameterValueChanged");

    knob.mValueChanged(0.5);
    EXPECT_EQ(journal, (std::vector<std::string>{"first: SetParamValue 0.500000", "second: SetParamValue 0.500000"}));

    EXPECT_TRUE(SignalConnector(&knob, &first).Disconnect("ParameterValueChanged", "SetParamValue"));
    journal.clear();
    knob.mValueChanged(0.25);
    EXPECT_EQ(journal, (std::vector<std::string>{"second: SetParamValue 0.250000"}));
    EXPECT_EQ(knob.GetConnections().size(), 1u);

    // Reconnecting puts the pair back, at the end of the call order.
    EXPECT_TRUE(SignalConnector(&knob, &first).Connect("ParameterValueChanged", "SetParamValue"));
    journal.clear();
    knob.mValueChanged(1.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"second: SetParamValue 1.000000", "first: SetParamValue 1.000000"}));
}

TEST(SignalConnector, EverySignatureKindConnects)
{
    std::vector<std::string> journal;
    Widget source("source", &journal);
    Widget target("target", &journal);
    SignalConnector connector(&source, &target);
    EXPECT_TRUE(connector.Connect("MouseDown", "Refresh"));
    EXPECT_TRUE(connector.Connect("TextAt", "ShowText"));

    source.mMouseDown();
    source.mTextAt("C4", 3, 7);
    EXPECT_EQ(journal, (std::vector<std::string>{"target: Refresh", "target: ShowText C4 3,7"}));

    EXPECT_TRUE(connector.Disconnect("TextAt", "ShowText"));
    source.mTextAt("D4", 1, 1);
    EXPECT_EQ(journal.size(), 2u);

    // Eleven typed members, one per kind: each kind wires a signal to a slot of its own kind.
    Signals signals;
    Slots slots;
    int calls = 0;
    SignalOf<e_void_void> s0;
    SignalOf<e_void_int> s1;
    SignalOf<e_void_int_int> s2;
    SignalOf<e_void_int_float> s3;
    SignalOf<e_void_string> s4;
    SignalOf<e_void_string_string> s5;
    SignalOf<e_void_string_int> s6;
    SignalOf<e_void_string_int_int> s7;
    SignalOf<e_void_double> s8;
    SignalOf<e_void_double_double> s9;
    SignalOf<e_void_double_int> s10;
    signals.RegisterSignal("S0", &s0);
    signals.RegisterSignal("S1", &s1);
    signals.RegisterSignal("S2", &s2);
    signals.RegisterSignal("S3", &s3);
    signals.RegisterSignal("S4", &s4);
    signals.RegisterSignal("S5", &s5);
    signals.RegisterSignal("S6", &s6);
    signals.RegisterSignal("S7", &s7);
    signals.RegisterSignal("S8", &s8);
    signals.RegisterSignal("S9", &s9);
    signals.RegisterSignal("S10", &s10);
    slots.RegisterSlot<e_void_void>("L0", [&] { calls += 1; });
    slots.RegisterSlot<e_void_int>("L1", [&](int a) { calls += a; });
    slots.RegisterSlot<e_void_int_int>("L2", [&](int a, int b) { calls += a + b; });
    slots.RegisterSlot<e_void_int_float>("L3", [&](int a, float b) { calls += a + static_cast<int>(b); });
    slots.RegisterSlot<e_void_string>("L4", [&](const std::string& a) { calls += static_cast<int>(a.size()); });
    slots.RegisterSlot<e_void_string_string>("L5", [&](const std::string& a, const std::string& b)
                                             { calls += static_cast<int>(a.size() + b.size()); });
    slots.RegisterSlot<e_void_string_int>("L6", [&](const std::string& a, int b) { calls += static_cast<int>(a.size()) + b; });
    slots.RegisterSlot<e_void_string_int_int>("L7", [&](const std::string&, int a, int b) { calls += a * b; });
    slots.RegisterSlot<e_void_double>("L8", [&](double a) { calls += static_cast<int>(a); });
    slots.RegisterSlot<e_void_double_double>("L9", [&](double a, double b) { calls += static_cast<int>(a * b); });
    slots.RegisterSlot<e_void_double_int>("L10", [&](double a, int b) { calls += static_cast<int>(a) - b; });
    SignalConnector typed(&signals, &slots);
    for (int k = 0; k < kSignalTypeCount; ++k)
        EXPECT_TRUE(typed.Connect("S" + std::to_string(k), "L" + std::to_string(k))) << k;
    s0();
    s1(2);
    s2(3, 4);
    s3(5, 6.5f);
    s4("abc");
    s5("ab", "cd");
    s6("x", 7);
    s7("y", 8, 9);
    s8(10.0);
    s9(2.0, 5.5);
    s10(20.0, 3);
    EXPECT_EQ(calls, 1 + 2 + 7 + 11 + 3 + 4 + 8 + 72 + 10 + 11 + 17);
    for (int k = 0; k < kSignalTypeCount; ++k)
        EXPECT_TRUE(typed.Disconnect("S" + std::to_string(k), "L" + std::to_string(k))) << k;
    s7("y", 8, 9);
    EXPECT_EQ(calls, 146);
    EXPECT_TRUE(signals.GetConnections().empty());
}

TEST(SignalConnector, RefusalsAreLoggedAndChangeNothing)
{
    LogCapture log;
    Widget view("view");
    Widget other("other");
    SignalConnector connector(&view, &other);

    // Kind mismatch: both kinds named.
    EXPECT_FALSE(connector.Connect("ParameterValueChanged", "SwitchParam"));
    EXPECT_EQ(log.Count("description", CLog::kError,
                        std::string(kChecker) +
                            " ] The signal type e_void_double is not compatible with the slot type e_void_int"),
              1);
    EXPECT_FALSE(connector.Connect("MouseDown", "ShowText"));
    EXPECT_EQ(log.Count("description", CLog::kError,
                        "The signal type e_void_void is not compatible with the slot type e_void_string_int_int"),
              1);

    // Unknown names, after the lazy-registration warning.
    EXPECT_FALSE(connector.Connect("ParameterValueChanged", "Unknown"));
    EXPECT_EQ(log.Count("internal", CLog::kWarning, "this slot has not been created: Unknown"), 1);
    EXPECT_EQ(log.Count("description", CLog::kError, "The slot Unknown does not exist in this component"), 1);
    EXPECT_FALSE(connector.Connect("Unknown", "SwitchParam"));
    EXPECT_EQ(log.Count("description", CLog::kError, "The signal Unknown does not exist in this component"), 1);

    // Never connected.
    EXPECT_FALSE(connector.Disconnect("ParameterValueChanged", "SetParamValue"));
    EXPECT_EQ(log.Count("internal", CLog::kError,
                        "[SignalConnector::Disconnect] connection does not exist ParameterValueChanged"),
              1);
    EXPECT_TRUE(view.GetConnections().empty());

    // The same pair twice: refused, and the slot still runs once per emission.
    EXPECT_TRUE(connector.Connect("ParameterValueChanged", "SetParamValue"));
    EXPECT_FALSE(connector.Connect("ParameterValueChanged", "SetParamValue"));
    EXPECT_EQ(log.Count("internal", CLog::kError, "[SignalConnector::Connect] connection already exists ParameterValueChanged"), 1);
    view.mValueChanged(0.1);
    EXPECT_EQ(other.mCalls, 1);
    EXPECT_EQ(view.GetConnections().size(), 1u);
}

TEST(SignalConnector, ReceiverDestroyedBeforeItsSenderIsNotCalled)
{
    Widget sender("sender");
    auto receiver = std::make_unique<Widget>("receiver");
    ASSERT_TRUE(SignalConnector(&sender, receiver.get()).Connect("ParameterValueChanged", "SetParamValue"));
    sender.mValueChanged(0.5);
    EXPECT_EQ(receiver->mCalls, 1);

    // The slot's closure points into the receiver: calling it now would touch freed memory.
    receiver.reset();
    sender.mValueChanged(0.75);
    EXPECT_EQ(sender.mValueChanged.num_slots(), 0u);

    // A new receiver, even at the old address, can be wired to the same signal again.
    Widget again("again");
    ASSERT_TRUE(SignalConnector(&sender, &again).Connect("ParameterValueChanged", "SetParamValue"));
    sender.mValueChanged(0.25);
    EXPECT_EQ(again.mCalls, 1);
}

TEST(SignalConnector, SenderDestroyedFirstTakesItsConnectionsAlong)
{
    Widget receiver("receiver");
    {
        Widget sender("sender");
        ASSERT_TRUE(SignalConnector(&sender, &receiver).Connect("MouseDown", "Refresh"));
        sender.mMouseDown();
    }
    EXPECT_EQ(receiver.mCalls, 1);
    Widget next("next");
    ASSERT_TRUE(SignalConnector(&next, &receiver).Connect("MouseDown", "Refresh"));
    next.mMouseDown();
    EXPECT_EQ(receiver.mCalls, 2);
}
