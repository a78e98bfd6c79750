// The routing actions a GUI document declares: the signal dispatcher, the multi-component
// visibility listener and the parameter-bound discrete converter, built from small documents
// and driven through their registered slots by name.
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include "BuilderErrorText.h"
#include "ParamControllerFakes.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"
#include "vezivarozedora/src/actions/DiscreteParamConverter.h"
#include "vezivarozedora/src/actions/MultiComponentListener.h"
#include "vezivarozedora/src/actions/SignalDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib defines macros (Bool) the other headers use as names.
#include "XTestPointer.h"

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;

namespace
{
using Calls = std::vector<std::string>;

// Formats with %g, which keeps six significant digits and drops trailing zeros, so the expected
// calls can be written by hand: 0.25 gives "0.25" and -2.0 gives "-2". The parameters' 1/3 reads
// 0.333333 in the same notation.
std::string Num(double value)
{
    // The longest %g text of a finite double, such as "-1.79769e+308", is 13 characters, so 32
    // leaves ample room. snprintf terminates the buffer in any case.
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
}

// An action with one slot per signature, each writing "<title>.<slot>(<arguments>)" to a log
// shared by all recorders, and an int signal "Out" a test can emit.
class Recorder : public ISmartComponentListener, public Signals, public Slots
{
public:
    // The log is kept by reference and each slot's lambda holds this, so the log must outlive the
    // recorder and the recorder must stay at its address while its slots can be reached.
    Recorder(const std::string& name, Calls& log) : ISmartComponentListener(name), mLog(log)
    {
        // The signal is registered by address. mOut is declared outside the constructor body and
        // is therefore already constructed when its pointer is handed over.
        RegisterSignal("Out", &mOut);
        RegisterSlot<e_void_void>("Void", [this] { Note("Void", ""); });
        RegisterSlot<e_void_int>("Int", [this](int a) { Note("Int", std::to_string(a)); });
        RegisterSlot<e_void_int_int>("IntInt", [this](int a, int b) {
            Note("IntInt", std::to_string(a) + "," + std::to_string(b));
        });
        RegisterSlot<e_void_string>("Str", [this](const std::string& a) { Note("Str", a); });
        RegisterSlot<e_void_string_int>("StrInt", [this](const std::string& a, int b) {
            Note("StrInt", a + "," + std::to_string(b));
        });
        RegisterSlot<e_void_double>("Dbl", [this](double a) { Note("Dbl", Num(a)); });
        RegisterSlot<e_void_double_double>("DblDbl", [this](double a, double b) { Note("DblDbl", Num(a) + "," + Num(b)); });
        RegisterSlot<e_void_double_int>("DblInt", [this](double a, int b) {
            Note("DblInt", Num(a) + "," + std::to_string(b));
        });
    }
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    // Public so that a test can emit it directly by calling it with an int, which is how the
    // wiring test starts a signal without any widget.
    SignalOf<e_void_int> mOut;

private:
    // Joins title, slot and arguments into one string, so a single vector comparison checks
    // receiver, slot, values and order together: r1's IntInt with 3 and 9 is logged as
    // "r1.IntInt(3,9)".
    void Note(const char* slot, const std::string& arguments) { mLog.push_back(GetName() + "." + slot + "(" + arguments + ")"); }
    Calls& mLog;
};

// An action with neither signals nor slots.
class Mute : public ISmartComponentListener
{
public:
    using ISmartComponentListener::ISmartComponentListener;
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
};

// Adds two element names that exist for these tests, so a document can declare its own receivers
// next to the real actions. Every recorder it makes writes to the one log passed in here, which
// must outlive the builder.
class RoutingBuilder : public SolvaneTest::FakeBuilder
{
public:
    RoutingBuilder(SolvaneTest::FakeGenerator& generator, Calls& log) : FakeBuilder(generator), mLog(log) {}

protected:
    // Chooses by element name, not by title: <recorder title="r1"/> becomes a Recorder named r1.
    // Any other name gives null. The comparison is exact, so "Recorder" would not match.
    std::unique_ptr<ISmartComponentListener> CreateCustomAction(Node* element, const std::string& name) override
    {
        const std::string kind = element->name();
        if (kind == "recorder")
            return std::make_unique<Recorder>(name, mLog);
        if (kind == "mute")
            return std::make_unique<Mute>(name);
        return nullptr;
    }

private:
    // A reference to the fixture's vector. Recorders created later receive this same reference,
    // which is what puts the calls of r1 and r2 into one sequence where their relative order can
    // be checked.
    Calls& mLog;
};

// One document with all it needs: its file, the fake parameters, the call log, the root component
// and the builder. Tests make a new one per case because titles such as "d" and "r1" are reused
// and the actions keep state between calls.
struct Fixture
{
    // The builder takes references to generator and calls. Members are initialised in order of
    // declaration, so both already exist here because they stand before builder in the class.
    Fixture() : builder(generator, calls)
    {
        // The root is set once here, so every Build and BuildUI call of a test finds it in place.
        builder.SetRootComponent(&root);
        // A four-value mode and a three-value pair, both discrete, and one continuous level.
        generator.mParams[9] = SolvaneTest::FakeParam(0.5f, 4, 0.0, "Mode");
        // Four names for four values, in index order. A string converter without rows uses them as
        // its output, so index 2 reads "Noise" and index 3 "Sine" in the expected calls.
        generator.mParams[9].mValueNames = {"Saw", "Square", "Noise", "Sine"};
        // Of the four parameters Mode is the one set to echo. An edit on it comes back to the
        // converter, which then signals by itself. A, B and Level lack this, so the tests on the
        // pair have to ask for the output with ConvertAndSignalParam.
        generator.mParams[9].mEchoToView = true;
        generator.mParams[10] = SolvaneTest::FakeParam(0.4f, 3, 0.0, "A");
        generator.mParams[11] = SolvaneTest::FakeParam(0.7f, 3, 0.0, "B");
        generator.mParams[12] = SolvaneTest::FakeParam(0.2f, 0, 0.0, "Level");
        // Documents refer to parameters by these names, while the generator's recorded calls carry
        // the numbers: an edit of "Mode" shows up as "set 9 ...".
        builder.mParamNames = {{"Mode", 9}, {"A", 10}, {"B", 11}, {"Level", 12}};
    }
    // Three labels p0-p2, the recorders r1 and r2, then the given actions.
    bool Build(const std::string& actions)
    {
        // The path is kept in a member because Error() needs it to recognise the prefix of the
        // builder's message. The directory belongs to this fixture, so the fixed file name cannot
        // clash with another case.
        path = (temp / "Test_gui.xml").string();
        // The recorders come before the given actions since a dispatcher finds a target only if it
        // was declared earlier. The labels make p0 to p2 available as widget targets and as panels
        // to watch.
        SolvaneTest::WriteBytes(
            path, "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"200\">"
                  "<label title=\"p0\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                  "<label title=\"p1\" x=\"10\" y=\"0\" w=\"10\" h=\"10\"/>"
                  "<label title=\"p2\" x=\"20\" y=\"0\" w=\"10\" h=\"10\"/>"
                  "</components><actions><recorder title=\"r1\"/><recorder title=\"r2\"/>" +
                      actions + "</actions></rootnode>");
        // False means the document was refused. The reason is then read through Error().
        return builder.BuildUI(path, "", false);
    }
    // Cuts the location prefix off the builder's message so that the tables can state just the
    // reason. A text that does not begin with this prefix is returned whole, which keeps an
    // unexpected error readable in the failure output.
    std::string Error() const
    {
        const std::string prefix = "[XML] Error on parse file " + path + " : ";
        const std::string text = SolvaneTest::WithoutSource(builder.GetErrorText());
        // rfind with position 0 can match at the very start only, so this is a "starts with" test
        // and a prefix further inside the text is left alone.
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
    }
    // Null in two cases: no action has that name, or the action does not derive from Slots, as
    // with Mute. CallSlot and HasSlot both accept null and answer false.
    Slots* SlotsOf(const std::string& name) const { return dynamic_cast<Slots*>(builder.GetAction(name)); }
    // Returns the calls logged since the last Take and leaves the log empty, so each expectation
    // covers one stretch of the test. Swapping the contents keeps the vector itself in place,
    // which matters because the recorders hold a reference to it.
    Calls Take()
    {
        Calls taken;
        taken.swap(calls);
        return taken;
    }

    // The order of these members is needed for destruction too, which runs from the last to the
    // first: the builder goes before the root, the log and the generator it refers to, and the
    // temporary directory goes last.
    SolvaneTest::TempDir temp;
    SolvaneTest::FakeGenerator generator;
    Calls calls;
    SmartComponent root{"View Component"};
    RoutingBuilder builder;
    std::string path;
};

// Calls a registered slot by name; false when there is none of that signature.
template <SignalType K, typename... Args>
bool CallSlot(Slots* slots, const std::string& name, Args... args)
{
    // The lookup fills this record with the slot's signature tag and a type-erased handle. The tag
    // has to be compared first, because casting the handle to another slot type would throw
    // instead of returning false.
    SignalSlotRecord record;
    if (slots == nullptr || !slots->GetSlot(name, record) || record.mType != K)
        return false;
    // K selects the function type to cast to. The arguments are deduced by value from the caller,
    // so direct callers pass std::string("Lead") and not a bare literal.
    boost::any_cast<SlotOf<K>>(record.mHandle)(args...);
    return true;
}

// Looks at the name alone, whatever the signature. It is meant for checks on which slots a mode
// registers, without calling any of them.
bool HasSlot(Slots* slots, const std::string& name)
{
    SignalSlotRecord record;
    return slots != nullptr && slots->GetSlot(name, record);
}

using Call = std::function<bool(Slots*)>;
// Binds the slot name and arguments now and leaves the Slots pointer for later. The case tables
// are built before any fixture exists, so the action can be looked up only when the step runs. The
// name is captured by copy, since the caller's string may be a temporary.
Call Void(const std::string& slot)
{
    return [slot](Slots* s) { return CallSlot<e_void_void>(s, slot); };
}
// The signature is part of the check: if the action has this name registered as void(string), the
// call returns false and RunSteps reports "no such slot".
Call Int(const std::string& slot, int a)
{
    return [=](Slots* s) { return CallSlot<e_void_int>(s, slot, a); };
}
// The order of a and b is the order of the slot's parameters. For the TransfertIntToChildren slot
// that means the value first and the target's index second.
Call IntInt(const std::string& slot, int a, int b)
{
    return [=](Slots* s) { return CallSlot<e_void_int_int>(s, slot, a, b); };
}
Call Str(const std::string& slot, const std::string& a)
{
    return [=](Slots* s) { return CallSlot<e_void_string>(s, slot, a); };
}
// The [=] capture copies the string as well as the int, although a arrives as a reference, so the
// call does not depend on the caller's temporary.
Call StrInt(const std::string& slot, const std::string& a, int b)
{
    return [=](Slots* s) { return CallSlot<e_void_string_int>(s, slot, a, b); };
}
Call Dbl(const std::string& slot, double a)
{
    return [=](Slots* s) { return CallSlot<e_void_double>(s, slot, a); };
}
// Integers in the tables, such as -2, are converted to double here, so the template deduces two
// doubles and the signature void(double, double) is met.
Call DblDbl(const std::string& slot, double a, double b)
{
    return [=](Slots* s) { return CallSlot<e_void_double_double>(s, slot, a, b); };
}

// One call on the action and what it leads to: the recorders' calls and the error lines on
// "gui" (each line's message must end with one of them, and there are no others).
struct Step
{
    // Run with the action's slots, or with null if the action is missing. It returns whether a
    // slot of that name and signature was found, not whether a target was reached.
    Call call;
    Calls calls;
    // The default lets a table leave out the errors, and an empty list is still checked: such a
    // step fails if the call writes any gui error.
    std::vector<std::string> errors = {};
};

// The title is fixed to "d", which RunSteps looks up and which the expected error texts contain.
// The attributes are inserted as raw XML. Without targets the element has no children, which
// several modes accept and others refuse.
std::string Dispatcher(const std::string& attributes, const std::string& targets = "")
{
    return "<signal_dispatcher title=\"d\" " + attributes + ">" + targets + "</signal_dispatcher>";
}
// The position of a target among its siblings is its index, counted from 0. A bare <target/> also
// takes up an index, as the placeholder case shows.
std::string Target(const std::string& title, const std::string& slot)
{
    return "<target title=\"" + title + "\" slot=\"" + slot + "\"/>";
}

// The gui error lines written since 'from', each cut to its message.
std::vector<std::string> GuiErrors(SolvaneTest::LogCapture& log, std::size_t from)
{
    // Starting at 'from' leaves out whatever was logged by the build or by earlier steps, so a
    // step answers for its own lines only.
    std::vector<std::string> errors;
    const std::vector<std::string> lines = log.Lines();
    for (std::size_t i = from; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        // A log line has fields parted by " | ". Both the "gui" channel and the error level have
        // to appear, so warnings and other channels are passed over.
        if (line.find(" | gui ") == std::string::npos || line.find(" | " + CLog::LevelName(CLog::kError)) == std::string::npos)
            continue;
        // The message is what follows the last separator, and 3 is the length of " | ". A message
        // containing that separator would be cut down to its own last part.
        std::string message = line.substr(line.rfind(" | ") + 3);
        // A line end left on the text would make the comparison by ending fail, so both kinds are
        // removed first.
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        errors.push_back(message);
    }
    return errors;
}

// The size test has to come first: the sizes are unsigned, so for a text shorter than the ending
// the subtraction would wrap to a huge position and compare would throw.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Runs the steps in order against one living action, so state carries over from one to the next,
// as with the inputs of "And" or the value kept for Reemit. Moving a step in a table can therefore
// change what later steps must expect.
void RunSteps(Fixture& f, SolvaneTest::LogCapture& log, const std::string& action, const std::vector<Step>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE("step " + std::to_string(i));
        // Taken just before the call, so the errors found afterwards are those of this step.
        const std::size_t from = log.Lines().size();
        EXPECT_TRUE(steps[i].call(f.SlotsOf(action))) << "no such slot";
        // Exact comparison: an extra call, a missing call or a different order all fail. Taking
        // the log also clears it for the next step.
        EXPECT_EQ(f.Take(), steps[i].calls);
        const std::vector<std::string> errors = GuiErrors(log, from);
        // The loop below indexes the expected errors by the number found, so the counts have to
        // agree before it runs. A failing ASSERT leaves this helper only; the calling test goes on
        // with its next case.
        ASSERT_EQ(errors.size(), steps[i].errors.size());
        for (std::size_t e = 0; e < errors.size(); ++e)
            EXPECT_TRUE(EndsWith(errors[e], steps[i].errors[e])) << errors[e];
    }
}
}

// Each mode over its targets: which slots the dispatcher offers and where each call goes.
TEST(SignalDispatcher, ModesRouteTheirCalls)
{
    // Each case gets its own document, fixture and log capture, so nothing a dispatcher remembers
    // can reach the next case.
    struct Case
    {
        const char* name;
        std::string actions;
        // Run in order on the same dispatcher. Reemit depends on that: before any value has
        // arrived it sends nothing, and afterwards it repeats the latest one, so after 4 and then
        // -6 it sends -6 to both targets.
        std::vector<Step> steps;
    };
    // r1 stands at index 0 and r2 at index 1. An indexed call with 1 therefore reaches r2 alone,
    // while a call to all reaches r1 first and then r2.
    const std::string two = Target("r1", "Int") + Target("r2", "Int");
    // With the list "2,_,0" index 0 gives 2, index 1 is dropped without a message, index 2 gives 0
    // and index 3 is logged. An index of -1 is reported as 18446744073709551615, which is -1
    // converted to an unsigned 64-bit number.
    const std::string outOfRange = " out of range for SignalDispatcher d in Reindex mode.";
    // The logic modes send their result on the first call and later only when it changes. Traced
    // for "And": And_0(1) sends 0, And_1(1) sends 1, And_1(5) is still true and sends nothing,
    // AndNot_0(1) makes input 0 false and sends 0, AndNot_0(0) sends 1, And_1(-1) sends 0 since -1
    // counts as false. The Void variants call their target just on the change to true, so a first
    // result of false stays silent.
    const std::vector<Case> cases = {
        {"TransfertIntToChildren addresses one target; outside them it logs",
         Dispatcher("slot_transfered=\"TransfertIntToChildren\"", two),
         {{IntInt("TransfertIntToChildren", 7, 1), {"r2.Int(7)"}},
          {IntInt("TransfertIntToChildren", 7, 0), {"r1.Int(7)"}},
          {IntInt("TransfertIntToChildren", 5, 2), {}, {"The SignalDispatcher d doesnt have children index 2"}},
          {IntInt("TransfertIntToChildren", 5, -1), {}, {"The SignalDispatcher d doesnt have children index -1"}}}},
        {"a placeholder keeps its index and ignores calls",
         Dispatcher("slot_transfered=\"TransfertVoidToChildren\"", Target("r1", "Void") + "<target/>" + Target("r2", "Void")),
         {{Int("TransfertVoidToChildren", 1), {}}, {Int("TransfertVoidToChildren", 2), {"r2.Void()"}},
          {Int("TransfertVoidToChildren", 0), {"r1.Void()"}}}},
        {"TransfertStringToChildren", Dispatcher("slot_transfered=\"TransfertStringToChildren\"", Target("r1", "Str") + Target("r2", "Str")),
         {{StrInt("TransfertStringToChildren", "x", 1), {"r2.Str(x)"}}}},
        {"SignalAllVoid calls every target in order",
         Dispatcher("slot_transfered=\"SignalAllVoid\"", Target("r2", "Void") + Target("r1", "Void")),
         {{Void("SignalAllVoid"), {"r2.Void()", "r1.Void()"}}}},
        {"SignalAllInt and Reemit", Dispatcher("slot_transfered=\"SignalAllInt\"", two),
         {{Void("Reemit"), {}}, {Int("SignalAllInt", 4), {"r1.Int(4)", "r2.Int(4)"}},
          {Int("SignalAllInt", -6), {"r1.Int(-6)", "r2.Int(-6)"}}, {Void("Reemit"), {"r1.Int(-6)", "r2.Int(-6)"}}}},
        {"SignalAllString and Reemit", Dispatcher("slot_transfered=\"SignalAllString\"", Target("r1", "Str")),
         {{Str("SignalAllString", "on"), {"r1.Str(on)"}}, {Void("Reemit"), {"r1.Str(on)"}}}},
        {"SignalAllDouble and Reemit", Dispatcher("slot_transfered=\"SignalAllDouble\"", Target("r1", "Dbl")),
         {{Void("Reemit"), {}}, {Dbl("SignalAllDouble", 0.25), {"r1.Dbl(0.25)"}}, {Void("Reemit"), {"r1.Dbl(0.25)"}}}},
        {"SignalAllDoubleDouble and Reemit", Dispatcher("slot_transfered=\"SignalAllDoubleDouble\"", Target("r1", "DblDbl")),
         {{DblDbl("SignalAllDoubleDouble", 1.5, -2), {"r1.DblDbl(1.5,-2)"}}, {Void("Reemit"), {"r1.DblDbl(1.5,-2)"}}}},
        {"Void_AddIdx: one slot per index", Dispatcher("slot_transfered=\"Void_AddIdx\" nb-generated-slots=\"4\"", Target("r1", "Int")),
         {{Void("Void_AddIdx_2"), {"r1.Int(2)"}}, {Void("Void_AddIdx_0"), {"r1.Int(0)"}}, {Void("Void_AddIdx_3"), {"r1.Int(3)"}}}},
        {"String_AddIdx", Dispatcher("slot_transfered=\"String_AddIdx\" nb-generated-slots=\"2\"", Target("r1", "StrInt")),
         {{Str("String_AddIdx_1", "t"), {"r1.StrInt(t,1)"}}}},
        {"Double_AddIdx", Dispatcher("slot_transfered=\"Double_AddIdx\" nb-generated-slots=\"1+1\"", Target("r1", "DblInt")),
         {{Dbl("Double_AddIdx_1", 0.5), {"r1.DblInt(0.5,1)"}}}},
        {"Void_AddIdx without a target calls nothing", Dispatcher("slot_transfered=\"Void_AddIdx\" nb-generated-slots=\"2\""),
         {{Void("Void_AddIdx_1"), {}}}},
        {"And over two inputs", Dispatcher("slot_transfered=\"And\" nb-generated-slots=\"2\"", Target("r1", "Int")),
         {{Int("And_0", 1), {"r1.Int(0)"}}, {Int("And_1", 1), {"r1.Int(1)"}}, {Int("And_1", 5), {}},
          {Int("AndNot_0", 1), {"r1.Int(0)"}}, {Int("AndNot_0", 0), {"r1.Int(1)"}}, {Int("And_1", -1), {"r1.Int(0)"}}}},
        {"Or over two inputs, -1 is false", Dispatcher("slot_transfered=\"Or\" nb-generated-slots=\"2\"", two),
         {{Int("Or_0", -1), {"r1.Int(0)", "r2.Int(0)"}}, {Int("Or_1", 2), {"r1.Int(1)", "r2.Int(1)"}},
          {Int("Or_0", 1), {}}, {Int("Or_1", 0), {}}, {Int("Or_0", 0), {"r1.Int(0)", "r2.Int(0)"}}}},
        {"OrVoid calls only when it becomes true", Dispatcher("slot_transfered=\"OrVoid\" nb-generated-slots=\"1\"", Target("r1", "Void")),
         {{Int("Or_0", 0), {}}, {Int("Or_0", 3), {"r1.Void()"}}, {Int("Or_0", 4), {}}, {Int("OrNot_0", 4), {}},
          {Int("Or_0", 1), {"r1.Void()"}}}},
        {"AndVoid", Dispatcher("slot_transfered=\"AndVoid\" nb-generated-slots=\"2\"", Target("r1", "Void")),
         {{Int("And_0", 1), {}}, {Int("AndNot_1", 0), {"r1.Void()"}}, {Int("And_1", 0), {}}}},
        {"ReindexVoid maps, drops and logs",
         Dispatcher("slot_transfered=\"ReindexVoid\" arguments=\"2,_,0\"", Target("r1", "Int")),
         {{Int("ReindexVoid", 0), {"r1.Int(2)"}}, {Int("ReindexVoid", 1), {}}, {Int("ReindexVoid", 2), {"r1.Int(0)"}},
          {Int("ReindexVoid", 3), {}, {"Index 3" + outOfRange}},
          {Int("ReindexVoid", -1), {}, {"Index 18446744073709551615" + outOfRange}}}},
        {"a leading comma opens no item; 007 is 7",
         Dispatcher("slot_transfered=\"ReindexVoid\" arguments=\",1,007\"", Target("r1", "Int")),
         {{Int("ReindexVoid", 0), {"r1.Int(1)"}}, {Int("ReindexVoid", 1), {"r1.Int(7)"}},
          {Int("ReindexVoid", 2), {}, {"Index 2" + outOfRange}}}},
        {"ReindexInt1 maps the first argument",
         Dispatcher("slot_transfered=\"ReindexInt1\" arguments=\"3\"", Target("r1", "IntInt")),
         {{IntInt("ReindexInt1", 0, 9), {"r1.IntInt(3,9)"}},
          {IntInt("ReindexInt1", 1, 9), {}, {"Index 1 out of range for SignalDispatcher d in Reindex_IdxFirst mode."}}}},
        {"ReindexInt2 maps the second", Dispatcher("slot_transfered=\"ReindexInt2\" arguments=\"_,4\"", Target("r1", "IntInt")),
         {{IntInt("ReindexInt2", 9, 1), {"r1.IntInt(9,4)"}}, {IntInt("ReindexInt2", 9, 0), {}}}},
        {"ReindexString", Dispatcher("slot_transfered=\"ReindexString\" arguments=\"5\"", Target("r1", "StrInt")),
         {{StrInt("ReindexString", "s", 0), {"r1.StrInt(s,5)"}}}},
        {"Reindex without a target logs", Dispatcher("slot_transfered=\"ReindexVoid\" arguments=\"1\""),
         {{Int("ReindexVoid", 0), {}, {"Index 0" + outOfRange}}}},
        {"DropInt", Dispatcher("slot_transfered=\"DropInt\"", Target("r1", "Void")), {{Int("DropInt", 3), {"r1.Void()"}}}},
        {"DropIntInt", Dispatcher("slot_transfered=\"DropIntInt\"", Target("r1", "Void")),
         {{IntInt("DropIntInt", 3, 4), {"r1.Void()"}}}},
        {"DropString", Dispatcher("slot_transfered=\"DropString\"", Target("r1", "Void")), {{Str("DropString", "z"), {"r1.Void()"}}}},
        {"DropStringInt with two targets calls the first",
         Dispatcher("slot_transfered=\"DropStringInt\"", Target("r1", "Void") + Target("r2", "Void")),
         {{StrInt("DropStringInt", "z", 1), {"r1.Void()"}}}},
        {"a widget is a target too",
         Dispatcher("slot_transfered=\"SignalAllString\"", Target("p1", "SetText") + Target("r1", "Str")),
         {{Str("SignalAllString", "Lead"), {"r1.Str(Lead)"}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Created before the fixture and so destroyed after it: the capture spans the build, the
        // steps and the teardown of the widgets.
        SolvaneTest::LogCapture log;
        Fixture f;
        // Stops the whole test, not just this case, because without a built document every step
        // would fail for the same reason.
        ASSERT_TRUE(f.Build(c.actions)) << f.Error();
        RunSteps(f, log, "d", c.steps);
    }
}

// Looks at the registered slots themselves instead of the calls they make, then at dispatchers fed
// by a connect element and by a macro. Each block has its own fixture, so all of them can use the
// title "d".
TEST(SignalDispatcher, SlotNamesAndDocumentWiring)
{
    {
        // 2.9 is truncated to two slots.
        Fixture f;
        ASSERT_TRUE(f.Build(Dispatcher("slot_transfered=\"Void_AddIdx\" nb-generated-slots=\"2.9\"", Target("r1", "Int"))))
            << f.Error();
        EXPECT_TRUE(HasSlot(f.SlotsOf("d"), "Void_AddIdx_1"));
        // Names count from 0, so two slots end at "_1". The name without an index is not
        // registered either; in this mode a caller has to pick a generated slot.
        EXPECT_FALSE(HasSlot(f.SlotsOf("d"), "Void_AddIdx_2"));
        EXPECT_FALSE(HasSlot(f.SlotsOf("d"), "Void_AddIdx"));
    }
    {
        Fixture f;
        ASSERT_TRUE(f.Build(Dispatcher("slot_transfered=\"Or\" nb-generated-slots=\"1\"", Target("r1", "Int"))));
        // Each input gets two slots, a plain one and a negated one, so a count of 1 gives both
        // Or_0 and OrNot_0. This mode offers no Reemit.
        EXPECT_TRUE(HasSlot(f.SlotsOf("d"), "Or_0"));
        EXPECT_TRUE(HasSlot(f.SlotsOf("d"), "OrNot_0"));
        EXPECT_FALSE(HasSlot(f.SlotsOf("d"), "Or"));
        EXPECT_FALSE(HasSlot(f.SlotsOf("d"), "Reemit"));
    }
    {
        // The second DropStringInt registration is refused with the registry's warning.
        SolvaneTest::LogCapture log;
        // The capture above has to exist before Build, because the slots are registered while the
        // document is being built and the warning is written then.
        Fixture f;
        ASSERT_TRUE(f.Build(Dispatcher("slot_transfered=\"DropStringInt\"", Target("r1", "Void") + Target("r2", "Void"))));
        EXPECT_EQ(log.Count("internal", CLog::kWarning, "[RegisterSlot] slot is registered for the second time : DropStringInt"), 1);
    }
    {
        // A signal of the document reaches the dispatcher and through it the target.
        Fixture f;
        // "8,9" maps index 0 to 8 and index 1 to 9. The connect element stands after the
        // dispatcher it names as destination.
        ASSERT_TRUE(f.Build(Dispatcher("slot_transfered=\"ReindexVoid\" arguments=\"8,9\"", Target("r2", "Int")) +
                            "<connect title=\"c\" src=\"r1\" signal=\"Out\" dest=\"d\" slot=\"ReindexVoid\"/>"))
            << f.Error();
        // The cast holds because RoutingBuilder turns every recorder element into a Recorder.
        // Emitting 1 enters ReindexVoid, picks the item at index 1, which is 9, and arrives as
        // r2.Int(9).
        static_cast<Recorder*>(f.builder.GetAction("r1"))->mOut(1);
        EXPECT_EQ(f.Take(), (Calls{"r2.Int(9)"}));
    }
    {
        // Built from a macro: three targets out of one for.
        Fixture f;
        // K runs from 1 to 2 with both ends included and replaces the letter in the title, so rK
        // becomes r1 and r2. The order of the calls below shows that the generated targets keep
        // the order of the loop.
        ASSERT_TRUE(f.Build("<signal_dispatcher title=\"d\" slot_transfered=\"SignalAllVoid\">"
                            "<for src=\"K\" from=\"1\" to=\"2\"><target title=\"rK\" slot=\"Void\"/></for>"
                            "</signal_dispatcher>"))
            << f.Error();
        EXPECT_TRUE(CallSlot<e_void_void>(f.SlotsOf("d"), "SignalAllVoid"));
        EXPECT_EQ(f.Take(), (Calls{"r1.Void()", "r2.Void()"}));
    }
}

// A widget target deleted before the dispatcher is skipped; the others are still called
// (AddressSanitizer would report a call into the deleted widget).
TEST(SignalDispatcher, SkipsATargetWidgetDeletedBeforeIt)
{
    Fixture f;
    ASSERT_TRUE(f.Build(Dispatcher("slot_transfered=\"TransfertStringToChildren\"",
                                   Target("p1", "SetText") + Target("r1", "Str"))))
        << f.Error();
    // This raw pointer is good until RemoveSmartChild below; after that the test reaches the
    // target through the dispatcher alone.
    SmartComponent* panel = f.builder.GetComponent("p1");
    // Shows first that index 0 does reach the label while it lives. Otherwise the silence after
    // the deletion would prove nothing.
    EXPECT_TRUE(CallSlot<e_void_string_int>(f.SlotsOf("d"), "TransfertStringToChildren", std::string("Lead"), 0));
    EXPECT_EQ(panel->GetText(), "Lead");
    auto* parent = dynamic_cast<SmartComponent*>(panel->getParentComponent());
    ASSERT_NE(parent, nullptr);
    // The builder's entry goes before the widget does, so the name "p1" does not lead to a deleted
    // component.
    f.builder.mContext.mComponents.erase("p1");
    parent->RemoveSmartChild(panel);
    // The slot belongs to the dispatcher and still exists, so the call is found and returns true
    // although index 0 has nobody left to receive it.
    EXPECT_TRUE(CallSlot<e_void_string_int>(f.SlotsOf("d"), "TransfertStringToChildren", std::string("Pad"), 0));
    // The deleted target keeps its place: r1 is still reached with index 1 and does not move up to
    // 0.
    EXPECT_TRUE(CallSlot<e_void_string_int>(f.SlotsOf("d"), "TransfertStringToChildren", std::string("Pad"), 1));
    // A single entry for the whole test. Both calls with index 0 went to the label's position, so
    // r1 has logged just the one addressed to it.
    EXPECT_EQ(f.Take(), (Calls{"r1.Str(Pad)"}));
}

// Every build check (A-F and the target checks), with its exact text.
TEST(SignalDispatcher, BuildChecksRefuseTheDocument)
{
    // The error is the complete reason after the file prefix and is compared exactly, so changing
    // a message in the code means changing it here too.
    struct Case
    {
        const char* name;
        std::string actions;
        std::string error;
    };
    // Keeps the quotes inside the expected messages readable in the table.
    const std::string q = "\"";
    // Where a document breaks two rules, the expected text fixes which check comes first. "And"
    // without a count but with a void target reports the wrong signature, and ReindexVoid with two
    // targets and no arguments reports the number of children. For the argument lists, an empty
    // item is refused in the middle and at the end, whereas the routing test accepts a leading
    // comma.
    const std::vector<Case> cases = {
        {"no mode", Dispatcher("", Target("r1", "Int")), "Attribute (slot_transfered) required not defined"},
        {"unknown mode", Dispatcher("slot_transfered=\"signalAllInt\"", Target("r1", "Int")),
         "The SignalDispatcher d cannot handle slot signalAllInt"},
        {"A: arguments, even empty, on SignalAllInt", Dispatcher("slot_transfered=\"SignalAllInt\" arguments=\"\"", Target("r1", "Int")),
         "SignalDispatcher d: " + q + "arguments" + q + " are useless for slot SignalAllInt"},
        {"A: on a Drop mode", Dispatcher("slot_transfered=\"DropInt\" arguments=\"1\"", Target("r1", "Void")),
         "SignalDispatcher d: " + q + "arguments" + q + " are useless for slot DropInt"},
        {"B: AddIdx with two targets",
         Dispatcher("slot_transfered=\"Void_AddIdx\" nb-generated-slots=\"2\"", Target("r1", "Int") + Target("r2", "Int")),
         "The SignalDispatcher d cannot have more than one child for slot Void_AddIdx"},
        {"B: before D on Reindex", Dispatcher("slot_transfered=\"ReindexVoid\"", Target("r1", "Int") + Target("r2", "Int")),
         "The SignalDispatcher d cannot have more than one child for slot ReindexVoid"},
        {"C: And without a count", Dispatcher("slot_transfered=\"And\"", Target("r1", "Int")),
         "SignalDispatcher d: slot And requires a 'nb-generated-slots' attribute"},
        {"C: Or without a target", Dispatcher("slot_transfered=\"OrVoid\" nb-generated-slots=\"2\""),
         "The SignalDispatcher d must have at least one child for slot OrVoid"},
        {"bind before C", Dispatcher("slot_transfered=\"And\"", Target("r1", "Void")),
         "The SignalDispatcher d should connect to a slot void(int) for component r1"},
        {"D: Reindex without arguments", Dispatcher("slot_transfered=\"ReindexInt2\"", Target("r1", "IntInt")),
         "SignalDispatcher d: must have an " + q + "arguments" + q + " attribute for slot ReindexInt2"},
        {"D: two commas in a row", Dispatcher("slot_transfered=\"ReindexVoid\" arguments=\"1,,2\"", Target("r1", "Int")),
         "SignalDispatcher d: bad argument " + q + q + "  for ReindexVoid. Expected integer or " + q + "_" + q + "."},
        {"D: a trailing comma", Dispatcher("slot_transfered=\"ReindexVoid\" arguments=\"1,\"", Target("r1", "Int")),
         "SignalDispatcher d: bad argument " + q + q + "  for ReindexVoid. Expected integer or " + q + "_" + q + "."},
        {"D: -1", Dispatcher("slot_transfered=\"ReindexVoid\" arguments=\"-1\"", Target("r1", "Int")),
         "SignalDispatcher d: bad argument " + q + "-1" + q + "  for ReindexVoid. Expected integer or " + q + "_" + q + "."},
        {"D: a blank", Dispatcher("slot_transfered=\"ReindexVoid\" arguments=\"0, 1\"", Target("r1", "Int")),
         "SignalDispatcher d: bad argument " + q + " 1" + q + "  for ReindexVoid. Expected integer or " + q + "_" + q + "."},
        {"E1: DropInt with two targets", Dispatcher("slot_transfered=\"DropInt\"", Target("r1", "Void") + Target("r2", "Void")),
         "The SignalDispatcher d must have exactly one child for slot DropInt"},
        {"E1: DropString without", Dispatcher("slot_transfered=\"DropString\""),
         "The SignalDispatcher d must have exactly one child for slot DropString"},
        {"E2: DropIntInt with a count", Dispatcher("slot_transfered=\"DropIntInt\" nb-generated-slots=\"1\"", Target("r1", "Void")),
         "SignalDispatcher d: slot DropIntInt doesn't use 'nb-generated-slots' attribute."},
        {"E2: DropStringInt", Dispatcher("slot_transfered=\"DropStringInt\" nb-generated-slots=\"3\"", Target("r1", "Void")),
         "SignalDispatcher d: slot DropStringInt doesn't use 'nb-generated-slots' attribute."},
        {"Drop modes bind to void()", Dispatcher("slot_transfered=\"DropInt\"", Target("r1", "Int")),
         "The SignalDispatcher d should connect to a slot void() for component r1"},
        {"void(void) of SignalAllVoid", Dispatcher("slot_transfered=\"SignalAllVoid\"", Target("r1", "Str")),
         "The SignalDispatcher d should connect to a slot void(void) for component r1"},
        {"void(double, double)", Dispatcher("slot_transfered=\"SignalAllDoubleDouble\"", Target("r1", "Dbl")),
         "The SignalDispatcher d should connect to a slot void(double, double) for component r1"},
        {"void(string,int)", Dispatcher("slot_transfered=\"ReindexString\" arguments=\"0\"", Target("r1", "Str")),
         "The SignalDispatcher d should connect to a slot void(string,int) for component r1"},
        {"unknown slot", Dispatcher("slot_transfered=\"SignalAllInt\"", Target("r1", "Zap")),
         "The SignalDispatcher d cannot connect to unknown slot Zap for component r1"},
        {"unknown target", Dispatcher("slot_transfered=\"SignalAllInt\"", Target("zz", "Int")),
         "The SignalDispatcher target component zz has not been found."},
        {"a target without slots", "<mute title=\"m\"/>" + Dispatcher("slot_transfered=\"SignalAllInt\"", Target("m", "Int")),
         "The SignalDispatcher target component m has no slots."},
        {"a target declared later is not found",
         Dispatcher("slot_transfered=\"SignalAllInt\"", Target("r3", "Int")) + "<recorder title=\"r3\"/>",
         "The SignalDispatcher target component r3 has not been found."},
        {"a target without slot", Dispatcher("slot_transfered=\"SignalAllInt\"", "<target title=\"r1\"/>"),
         "Attribute (slot) required not defined"},
        {"a placeholder with an attribute", Dispatcher("slot_transfered=\"SignalAllInt\"", "<target slot=\"Int\"/>"),
         "SignalDispatcher : a child with no title can't have any attributes"},
        {"another child", Dispatcher("slot_transfered=\"SignalAllInt\"", "<child title=\"r1\" slot=\"Int\"/>"),
         "[SIGNAL DISPATCHER] Unknown node child"},
        // The count is unsigned: a negative one would ask for four billion slots.
        {"a negative count", Dispatcher("slot_transfered=\"Void_AddIdx\" nb-generated-slots=\"-1\"", Target("r1", "Int")),
         "SignalDispatcher d: attribute nb-generated-slots must be between 0 and 4096 instead of -1"},
        {"a count above 4096", Dispatcher("slot_transfered=\"And\" nb-generated-slots=\"4096+1\"", Target("r1", "Int")),
         "SignalDispatcher d: attribute nb-generated-slots must be between 0 and 4096 instead of 4096+1"},
        {"a count of 1/0", Dispatcher("slot_transfered=\"And\" nb-generated-slots=\"1/0\"", Target("r1", "Int")),
         "SignalDispatcher d: attribute nb-generated-slots must be between 0 and 4096 instead of 1/0"},
        {"an element name in another case", "<Signal_Dispatcher title=\"d\" slot_transfered=\"SignalAllVoid\"/>",
         "Actions - Node not existing Signal_Dispatcher title = d"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Failing is not enough: the text has to match as well, since a document refused for
        // another reason would also return false.
        EXPECT_FALSE(f.Build(c.actions));
        EXPECT_EQ(f.Error(), c.error);
        // A refused dispatcher must not stay registered under its title, where a later lookup
        // could find one that is half set up.
        EXPECT_EQ(f.builder.GetAction("d"), nullptr);
    }
}

// The other side of the "4096+1" case: 4096 itself is allowed. Slots count from 0, so the last
// index is 4095, and it exists in the negated form as well.
TEST(SignalDispatcher, CountAtTheLimitIsBuilt)
{
    Fixture f;
    ASSERT_TRUE(f.Build(Dispatcher("slot_transfered=\"And\" nb-generated-slots=\"4096\"", Target("r1", "Int")))) << f.Error();
    EXPECT_TRUE(HasSlot(f.SlotsOf("d"), "AndNot_4095"));
    EXPECT_FALSE(HasSlot(f.SlotsOf("d"), "And_4096"));
}

namespace
{
// Wires the listener's signal to r1's Int slot, so each emitted position appears in the log as
// "r1.Int(n)". The children are given by the caller, either written out or made by a macro.
std::string VisibilityListener(const std::string& children)
{
    return "<multicomponentlistener title=\"m\">" + children + "</multicomponentlistener>"
           "<connect title=\"c\" src=\"m\" signal=\"sendfirstvisible\" dest=\"r1\" slot=\"Int\"/>";
}
// The same titles as the three labels of Fixture::Build, in the same order, so the position in
// this list equals the number in the name.
const std::string kThreePanels =
    "<smartcomponent title=\"p0\"/><smartcomponent title=\"p1\"/><smartcomponent title=\"p2\"/>";
}

// Each visibility change emits the position of the first visible panel.
TEST(MultiComponentListener, EmitsTheFirstVisiblePanel)
{
    // One visibility change and the calls that follow from that change alone.
    struct Change
    {
        const char* panel;
        bool visible;
        Calls calls;
    };
    // Each row builds on the state the rows before it left, beginning with all three panels
    // visible. The number sent is the position in the listener's list, counted from 0. After p0
    // and p1 are hidden p2 remains, which gives 2; once p2 and then p1 are shown again, p1 comes
    // first, which gives 1.
    const std::vector<Change> changes = {
        {"p0", false, {"r1.Int(1)"}},
        {"p1", false, {"r1.Int(2)"}}, // the third only
        {"p0", false, {"r1.Int(2)"}}, // a repeated change emits again
        {"p2", false, {}},            // none visible
        {"p2", true, {"r1.Int(2)"}},
        {"p1", true, {"r1.Int(1)"}}, // two visible: the lower wins
        {"p2", false, {"r1.Int(1)"}},
        {"p0", true, {"r1.Int(0)"}},
    };
    Fixture f;
    // From a macro, as documents list their panels.
    ASSERT_TRUE(f.Build(VisibilityListener("<for src=\"K\" from=\"0\" to=\"2\"><smartcomponent title=\"pK\"/></for>")))
        << f.Error();
    // Checks that the macro produced three children. With fewer, some of the positions expected
    // above could not occur.
    ASSERT_EQ(dynamic_cast<MultiComponentListener*>(f.builder.GetAction("m"))->GetComponents().size(), 3u);
    // Drops anything sent while the document was built, so that the first row is compared with its
    // own calls only.
    f.Take();
    for (const Change& change : changes)
    {
        SCOPED_TRACE(std::string(change.panel) + (change.visible ? " shown" : " hidden"));
        f.builder.GetComponent(change.panel)->setVisible(change.visible);
        EXPECT_EQ(f.Take(), change.calls);
    }
}

// Once one watched panel is gone the action is silent, for the others too; nothing touches the
// deleted widget (AddressSanitizer would report it).
TEST(MultiComponentListener, SilentAfterADeletion)
{
    // The first, the middle and the last panel each take a turn, because the result must not
    // depend on where in the list the gap appears.
    for (const char* deleted : {"p0", "p1", "p2"})
    {
        SCOPED_TRACE(deleted);
        Fixture f;
        ASSERT_TRUE(f.Build(VisibilityListener(kThreePanels))) << f.Error();
        SmartComponent* panel = f.builder.GetComponent(deleted);
        auto* parent = dynamic_cast<SmartComponent*>(panel->getParentComponent());
        ASSERT_NE(parent, nullptr);
        // Same order as for a dispatcher's target: first the builder's entry, then the widget, so
        // that no lookup by name returns a deleted component.
        f.builder.mContext.mComponents.erase(deleted);
        parent->RemoveSmartChild(panel);
        // Clears what the build and the removal itself may have sent. The test is about changes
        // made after the deletion.
        f.Take();
        for (const char* other : {"p0", "p1", "p2"})
            if (std::string(other) != deleted)
            {
                // Hiding and then showing gives the listener two real changes per remaining panel,
                // each of which would send a position if it were still attached.
                f.builder.GetComponent(other)->setVisible(false);
                f.builder.GetComponent(other)->setVisible(true);
            }
        EXPECT_EQ(f.Take(), Calls{});
        // The list is emptied completely, not reduced to the two panels left. That agrees with the
        // silence: a shortened list would shift the positions that receivers rely on.
        EXPECT_TRUE(dynamic_cast<MultiComponentListener*>(f.builder.GetAction("m"))->GetComponents().empty());
    }
}

// A listener that goes first lets go of its panels: they can change and be deleted afterwards.
TEST(MultiComponentListener, ListenerGoneBeforeItsPanels)
{
    // Declared outside the inner block so that both components live longer than the listener, the
    // reverse of the test above.
    SmartComponent a("a"), b("b");
    // Remembers the address for the two questions after the block. By then the object is
    // destroyed, so the pointer must not be dereferenced.
    ISmartComponentListener* gone = nullptr;
    {
        MultiComponentListener listener("m");
        listener.AddComponent(&a);
        listener.AddComponent(&b);
        // Makes the later checks meaningful: the listener was really attached, so its absence
        // afterwards comes from its destruction.
        EXPECT_TRUE(a.HasListener(&listener));
        gone = &listener;
    }
    EXPECT_FALSE(a.HasListener(gone));
    EXPECT_FALSE(b.HasListener(gone));
    // Two changes with the listener gone. A registration left behind would be called here, on an
    // object that no longer exists.
    a.setVisible(false);
    b.setVisible(true);
}

// The titles of a multicomponentlistener's children are looked up among the widgets. That is why
// r1, which does exist but as an action, is reported with the same text as the unknown zz.
TEST(MultiComponentListener, DocumentErrors)
{
    struct Case
    {
        const char* name;
        std::string children;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"another child", "<component title=\"p0\"/>", "[MultiComponentListener] Unknown node component"},
        {"no title", "<smartcomponent/>", "Attribute (title) required not defined"},
        {"unknown widget", "<smartcomponent title=\"zz\"/>", "The component zz has not been found."},
        {"actions are not searched", "<smartcomponent title=\"r1\"/>", "The component r1 has not been found."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_FALSE(f.Build("<multicomponentlistener title=\"m\">" + c.children + "</multicomponentlistener>"));
        EXPECT_EQ(f.Error(), c.error);
    }
}

namespace
{
// The title "conv" and the destination r1 are fixed; the caller chooses the slot and thereby the
// signature the converter has to fit. Empty rows leave the output to come from the parameter,
// where the type allows it.
std::string ParamConverter(const std::string& attributes, const std::string& rows, const std::string& slot)
{
    return "<discrete_param_converter title=\"conv\" " + attributes + " dest=\"r1\" slot=\"" + slot + "\">" + rows +
           "</discrete_param_converter>";
}
}

// The parameter-bound converter: what it sends when the GUI has loaded, and what each call on
// its slots sends and sets.
TEST(DiscreteParamConverter, FollowsAndSetsItsParameters)
{
    // Follows one converter through its life: what it sends during the build, what each slot call
    // sends, and which edits reach the parameters.
    struct Case
    {
        const char* name;
        std::string actions;
        // The calls logged by the time Build returns. Empty means that loading sends nothing, as
        // with signal_on_param_changed="0" or when one of the pair's rows in use is ignored.
        Calls atLoad;
        std::vector<Step> steps;
        std::vector<std::string> sets; // the generator's "set" calls, in order
    };
    // The values show which row each half came from: row 0 holds 10 and 11, row 1 holds 20 and 21,
    // row 2 holds 30 and 31. At load A picks row 1 and B row 2, so the pair sent is 20,31.
    const std::string pairRows = "<child int1=\"10\" int2=\"11\"/><child int1=\"20\" int2=\"21\"/><child int1=\"30\" int2=\"31\"/>";
    // An index is written as index / (count - 1): for Mode index 1 becomes 1/3 = 0.333333 and
    // index 3 becomes 1, and for the three-value pair index 2 becomes 1. Indexes 4 and -1 lie
    // outside Mode's four values and neither set nor send. A row marked ignore keeps its index, so
    // SetParamValue(1) still edits the parameter but sends nothing, and ConvertVoid passes over
    // it.
    const std::vector<Case> cases = {
        // Mode: four values at 0.5, index 2; its edits come back to the converter as the shell's do.
        {"int over four values without rows", ParamConverter("type=\"int\" param=\"Mode\"", "", "Int"), {"r1.Int(2)"},
         {{Int("SetParamValue", 3), {"r1.Int(3)"}},
          {Int("SetParamValue", 4), {}},
          {Int("SetParamValue", -1), {}},
          {Void("SetParamValue_1"), {"r1.Int(1)"}},
          {Void("SetParamValue_0"), {"r1.Int(0)"}},
          {Void("ConvertAndSignalParam"), {"r1.Int(0)"}}},
         {"set 9 1 1", "set 9 0.333333 1", "set 9 0 1"}},
        {"string rows from the value names", ParamConverter("type=\"string\" param=\"Mode\"", "", "Str"), {"r1.Str(Noise)"},
         {{Int("Convert", 0), {"r1.Str(Saw)"}}, {Int("SetParamValue", 3), {"r1.Str(Sine)"}}}, {"set 9 1 1"}},
        {"explicit rows", ParamConverter("type=\"string_int\" param=\"Mode\"",
                                         "<child string=\"a\" int=\"1\"/><child ignore=\"1\"/><child string=\"c\" int=\"3\"/>"
                                         "<child string=\"d\" int=\"4\"/>",
                                         "StrInt"),
         {"r1.StrInt(c,3)"},
         {{Int("SetParamValue", 1), {}}, {Void("ConvertVoid"), {"r1.StrInt(a,1)", "r1.StrInt(c,3)", "r1.StrInt(d,4)"}}},
         {"set 9 0.333333 1"}},
        // A at 0.4 of 3: index 1; B at 0.7 of 3: index 2. The pair goes once per parameter.
        {"int_int pair, twice at load", ParamConverter("type=\"int_int\" param=\"A\" param2=\"B\"", pairRows, "IntInt"),
         {"r1.IntInt(20,31)", "r1.IntInt(20,31)"},
         // Without echo from the fake parameters the pair is sent when asked.
         {{Int("SetParamValue", 0), {}}, {Void("ConvertAndSignalParam"), {"r1.IntInt(10,11)"}},
          {Void("SetParamValue_2"), {}}, {Void("ConvertAndSignalParam"), {"r1.IntInt(30,31)"}}},
         {"set 10 0 1", "set 11 0 1", "set 10 1 1", "set 11 1 1"}},
        {"int_int with an ignored row sends nothing",
         ParamConverter("type=\"int_int\" param=\"A\" param2=\"B\"", "<child int1=\"1\" int2=\"2\"/><child ignore=\"1\"/>"
                        "<child int1=\"5\" int2=\"6\"/>", "IntInt"),
         {}, {{Void("ConvertAndSignalParam"), {}}}, {}},
        {"signal_on_param_changed 0", ParamConverter("type=\"int\" param=\"Mode\" signal_on_param_changed=\"0\"", "", "Int"), {},
         {{Int("SetParamValue", 1), {}}, {Void("ConvertAndSignalParam"), {"r1.Int(1)"}}}, {"set 9 0.333333 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SolvaneTest::LogCapture log;
        Fixture f;
        ASSERT_TRUE(f.Build(c.actions)) << f.Error();
        EXPECT_EQ(f.Take(), c.atLoad);
        // Discards what the generator recorded during the build, so the list of edits below begins
        // with the first step.
        f.generator.Take();
        RunSteps(f, log, "conv", c.steps);
        // The generator may record other calls too, so those starting with "set " are picked out
        // and compared in order. For the pair one slot call gives two edits, first parameter 10
        // and then 11.
        std::vector<std::string> sets;
        for (const std::string& call : f.generator.Take())
            if (call.rfind("set ", 0) == 0)
                sets.push_back(call);
        // Sends and edits are checked apart because they can differ: with signalling switched off
        // a value is still set although nothing is sent.
        EXPECT_EQ(sets, c.sets);
    }
}

// Covers the match between parameter and converter. The number of rows has to equal the number of
// discrete values, and a second parameter needs the same count as the first.
TEST(DiscreteParamConverter, DocumentErrors)
{
    struct Case
    {
        const char* name;
        std::string actions;
        std::string error;
    };
    // Without rows the type "int" takes its size from the parameter, so a three-value A next to
    // the four-value Mode is reported against 4. The type "int_int" has no such source and counts
    // 0 rows when none are written.
    const std::vector<Case> cases = {
        {"no parameter", ParamConverter("type=\"int\"", "", "Int"), "Attribute (param) required not defined"},
        {"a continuous parameter", ParamConverter("type=\"int\" param=\"Level\"", "", "Int"),
         "IViewControlled - The parameter Level(attached to None) should be discrete but isn't, maybe you forgot to "
         "assign an item list for this parameter."},
        {"rows that do not match the values", ParamConverter("type=\"string\" param=\"Mode\"",
                                                             "<child string=\"a\"/><child string=\"b\"/>", "Str"),
         "IViewControlled - The parameter Mode(attached to None) have 4 discrete values but this not match to the "
         "component nb values (2)"},
        {"a pair without rows", ParamConverter("type=\"int_int\" param=\"A\" param2=\"B\"", "", "IntInt"),
         "IViewControlled - The parameter A(attached to None) have 3 discrete values but this not match to the "
         "component nb values (0)"},
        {"a second parameter of another size", ParamConverter("type=\"int\" param=\"Mode\" param2=\"A\"", "", "Int"),
         "IViewControlled - The parameter A(attached to None) have 3 discrete values but this not match to the "
         "component nb values (4)"},
        {"a bad flag", ParamConverter("type=\"int\" param=\"Mode\" signal_on_param_changed=\"yes\"", "", "Int"),
         "Invalid argument for attribute signal_on_param_changed in node discrete_param_converter: required 0 or 1 "
         "instead of : yes"},
        {"output of another signature", ParamConverter("type=\"int\" param=\"Mode\"", "", "Str"),
         "Cannot connect discrete converter (conv) to slot Str for component (r1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_FALSE(f.Build(c.actions));
        EXPECT_EQ(f.Error(), c.error);
    }
}

// Turns a parameter value into a row index. The result has to be a usable index even for values
// outside 0 to 1, since the rows are picked with it.
TEST(DiscreteParamConverter, DiscreteIndexIsTruncatedAndClamped)
{
    struct Case
    {
        int count;
        float value;
        int index;
    };
    // The expected indexes follow value times count, cut to a whole number and kept within 0 and
    // count - 1: 0.2499 * 4 = 0.9996 gives 0, 0.25 * 4 gives 1, 1.0 * 4 = 4 is held at 3, and -0.5
    // gives 0. A count of 0 gives 0 as well, so the caller has to know that no row exists.
    for (const Case& c : std::vector<Case>{{4, 0.5f, 2}, {4, 0.2499f, 0}, {4, 0.25f, 1}, {4, 0.999f, 3}, {4, 1.0f, 3},
                                           {4, -0.5f, 0}, {4, 7.0f, 3}, {1, 0.9f, 0}, {0, 0.5f, 0}, {3, 0.34f, 1}})
        EXPECT_EQ(DiscreteParamConverter::DiscreteIndex(c.count, c.value), c.index) << c.count << " " << c.value;
}

// "ChangeChildValue" rewrites a row in place; an index outside the rows logs on "gui" and
// changes nothing.
TEST(DiscreteSignalConverter, ChangeChildValueInAndOutsideTheRows)
{
    SolvaneTest::LogCapture log;
    Fixture f;
    ASSERT_TRUE(f.Build("<discrete_signal_converter title=\"conv\" type=\"string\" dest=\"r1\" slot=\"Str\">"
                        "<child string=\"a\"/><child string=\"b\"/></discrete_signal_converter>"))
        << f.Error();
    // With two rows the valid indexes are 0 and 1. ConvertVoid after the two refused calls shows
    // that both rows are unchanged. A successful change sends nothing by itself; the new text
    // appears with the next Convert(1).
    RunSteps(f, log, "conv",
             {{StrInt("ChangeChildValue", "z", 2), {}, {"ChangeChildValue: index 2 out of range for discrete converter conv (2 rows)"}},
              {StrInt("ChangeChildValue", "z", -1), {}, {"ChangeChildValue: index -1 out of range for discrete converter conv (2 rows)"}},
              {Void("ConvertVoid"), {"r1.Str(a)", "r1.Str(b)"}},
              {StrInt("ChangeChildValue", "z", 1), {}},
              {Int("Convert", 1), {"r1.Str(z)"}}});
}

// The keyword tables other code relies on.
TEST(ActionKeywords, TablesAndLetterCase)
{
    using namespace ModulationManagerKeywords;
    // Compares the order as well as the content. The size 7 is part of the type, so a table with
    // another number of entries would no longer compile here.
    EXPECT_EQ(kFirstStateAttributes, (std::array<std::string, 7>{kFirstAmount, kCurrentModSrc, kCurrentModDest, kFirstActivated,
                                                                  kFirstDestAssigned, kFirstSidechain, kFirstSidechainAmount}));
    // The comparison above sets constants against constants and would pass whatever they contain.
    // The literals here and in the next line pin the spelling that documents use.
    EXPECT_EQ(kFirstStateAttributes.front(), "first-amount");
    EXPECT_EQ(kFirstStateAttributes.back(), "first-sidechain-amount");
    // Two conditions, "next" as 0 and the empty string as 1. at() throws for a missing key, so a
    // removed entry cannot pass as a default 0.
    const auto& conditions = TutorialActionKeywords::kStepConditions;
    EXPECT_EQ(conditions.size(), 2u);
    EXPECT_EQ(conditions.at("next"), 0);
    EXPECT_EQ(conditions.at(""), 1);
    // The keys are case-sensitive. count() asks without requiring the key to be present.
    EXPECT_EQ(conditions.count("Next"), 0u);
    // The factory knows the routing elements by their exact names only.
    for (const std::string& name : {SignalDispatcherKeywords::kTarget, std::string("Multicomponentlistener"),
                                    std::string("signal_Dispatcher")})
        EXPECT_EQ(ActionFactory::Get().Find(WidgetFactory::HashName(name)), nullptr) << name;
    // Shows that the lookup works for a correct name, so the nulls above come from the spelling
    // and not from an empty factory. The target element is a child of the dispatcher and not an
    // action of its own.
    EXPECT_NE(ActionFactory::Get().Find(WidgetFactory::HashName("multicomponentlistener")), nullptr);
}

namespace
{
// A document under a window on a server of its own, clicked through the server's pointer.
class RoutingWindow : public testing::Test
{
protected:
    // Skipping in SetUp keeps the test body from running at all, so no window is shown and no
    // pointer event is sent on a server shared with others.
    void SetUp() override
    {
        if (!SolvaneTest::XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer needs a server of its own: ctest gives these one (SOLVANE_TEST_OWN_X=1)";
    }
    // Paints the root into an image and writes it as PNG to the system's temporary directory,
    // outside the fixture's own one, so the pictures remain after the test for a person to look
    // at. No check depends on them.
    juce::Image Snapshot(const std::string& name)
    {
        juce::Image image = f.root.createComponentSnapshot(f.root.getLocalBounds());
        const juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
        // A FileOutputStream on an existing file starts at its end, so a picture left from an
        // earlier run would stay in front of the new one if it were not deleted first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return image;
    }

    // Declared before the fixture, so it is destroyed after it, when the root component and its
    // window are already gone.
    SolvaneTest::XTestPointer pointer;
    Fixture f;
};
}

// A click on the button sets the mode through its controller (the edit a host hears), and the
// converter names the new mode on the label.
TEST_F(RoutingWindow, AButtonClickSetsTheModeAndTheLabelNamesIt)
{
    // This document needs a button and a styled label and no recorders, so it goes straight to the
    // builder. The fixture's own path stays empty, and Error() therefore returns a message
    // together with its file prefix.
    const std::string path = (f.temp / "Window_gui.xml").string();
    SolvaneTest::WriteBytes(
        path, "<rootnode><components x=\"0\" y=\"0\" w=\"240\" h=\"120\">"
              "<label title=\"ModeLabel\" x=\"10\" y=\"10\" w=\"220\" h=\"40\" text-color=\"FFFFFFFF\" "
              "bg-color=\"FF203040\"/>"
              "<button title=\"Next\" x=\"10\" y=\"60\" w=\"100\" h=\"50\" bg-color=\"FF806020\" text=\"Set Sine\" text-active=\"Set Sine\" text-color=\"FFFFFFFF\"/>"
              "</components><actions>"
              "<discrete_param_converter title=\"conv\" type=\"string\" param=\"Mode\" dest=\"ModeLabel\" slot=\"SetText\"/>"
              "<connect title=\"c\" src=\"Next\" signal=\"ToggleOn\" dest=\"conv\" slot=\"SetParamValue_3\"/>"
              "</actions></rootnode>");
    // The root gets the size of the document's components element before the build, so the
    // button's bounds lie inside the window that is clicked later.
    f.root.setBounds(0, 0, 240, 120);
    f.root.SetParentSize(240, 120);
    ASSERT_TRUE(f.builder.BuildUI(path, "", false)) << f.Error();
    SmartComponent* label = f.builder.GetComponent("ModeLabel");
    SmartComponent* button = f.builder.GetComponent("Next");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button, nullptr);
    // Mode is at 0.5 of four values when the GUI has loaded.
    EXPECT_EQ(label->GetText(), "Noise");
    // A click through the server can land only on a window that is on screen, so the rest of the
    // test depends on this succeeding.
    ASSERT_TRUE(pointer.ShowWindow(f.root));
    Snapshot("RoutingWindowBefore.png");
    // Removes the calls recorded during loading, leaving just the edits caused by the click.
    f.generator.Take();

    // The pointer works in screen coordinates, so the button's centre is converted from its local
    // ones. The centre stays a hit even if the window has been placed elsewhere.
    pointer.Click(button->localPointToGlobal(button->getLocalBounds().getCentre()));
    // The click arrives as an event and has to be processed by the message loop before there is
    // anything to check.
    SolvaneTest::XTestPointer::Pump(100);
    Calls sets;
    for (const std::string& call : f.generator.Take())
        if (call.rfind("set ", 0) == 0)
            sets.push_back(call);
    // The click raises ToggleOn, which calls SetParamValue_3, and index 3 of four values is
    // written as 3/3 = 1. Exactly one edit is expected, so a click that set the value twice would
    // fail.
    EXPECT_EQ(sets, (Calls{"set 9 1 1"}));
    // The text comes back by way of the parameter: Mode echoes the edit, the converter reads index
    // 3 and sends the fourth value name to the label's SetText.
    EXPECT_EQ(label->GetText(), "Sine");
    Snapshot("RoutingWindowAfter.png");
    // Takes the window off the screen while the root is still whole, before the fixture begins to
    // destroy its members.
    f.root.removeFromDesktop();
}
