/*
 * Instrument actions run here against text logs, so a test drives them and then compares lines.
 * Rig writes an XML document into a temporary folder and has ActionsBuilder build it. Recorder
 * slots and the undo history append to the same Calls vector, which keeps their order relative to
 * each other visible. Parameter writes go to the generator's separate log, so their order against
 * the shared lines is not recorded. A test sets parameters, calls Build, triggers slots or Move,
 * then reads Take and Writes, which both empty what they read.
 */
#pragma once

// A small GUI document built over fake parameters for the instrument actions: labels e0-e4,
// the caller's extra components and actions, and recorder actions ("recorder") whose slots
// write "<title>.<slot>(<arguments>)" into one log. The preset manager answers whether a
// preset is loading and hands out a recording undo history.
#include "BuilderErrorText.h"
#include "ParamControllerFakes.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace SolvaneTest
{
namespace IA
{
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;
using Calls = std::vector<std::string>;

// "%g" keeps six significant digits and drops trailing zeros, so 0.5f logs as "0.5" and 1.0 as
// "1". A float such as 0.1f, widened to double, still prints as "0.1".
inline std::string Num(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
}

// The slots capture this and the log is held by reference, so the recorder must stay at its
// address while its slots can be called, and the log must outlive it.
class Recorder : public DUI::ISmartComponentListener, public DUI::Signals, public DUI::Slots
{
public:
    Recorder(const std::string& name, Calls& log) : ISmartComponentListener(name), mLog(log)
    {
        RegisterSlot<DUI::e_void_void>("Void", [this] { Note("Void", ""); });
        RegisterSlot<DUI::e_void_int>("Int", [this](int a) { Note("Int", std::to_string(a)); });
        RegisterSlot<DUI::e_void_int_int>("IntInt",
                                          [this](int a, int b) { Note("IntInt", std::to_string(a) + "," + std::to_string(b)); });
        RegisterSlot<DUI::e_void_int_float>("IntFloat",
                                            [this](int a, float b) { Note("IntFloat", std::to_string(a) + "," + Num(b)); });
    }
    void onSmartComponentClicked(DUI::SmartComponent*, const juce::MouseEvent&) override {}

private:
    // The listener's own name comes first, which tells recorders apart: IntFloat on "r" with 3 and
    // 0.5f logs "r.IntFloat(3,0.5)", and Void logs "r.Void()".
    void Note(const char* slot, const std::string& arguments) { mLog.push_back(GetName() + "." + slot + "(" + arguments + ")"); }
    Calls& mLog;
};

// Writes "begin <name> <flag>" and "end <flag>" into the log.
class RecordingUndo : public Velmora::WrapperLib::IUndoSystem
{
public:
    explicit RecordingUndo(Calls& log) : mLog(log) {}
    // Both functions are dropped, so a pushed step is neither run nor logged; only transaction
    // boundaries leave a trace.
    void PushLambda(std::function<bool()>, std::function<bool()>, const std::string&) override {}
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    int GetCurrentIndex() const override { return 0; }
    std::size_t GetHistorySize() const override { return 0; }
    std::string GetTransactionName(int) const override { return {}; }
    void Undo() override {}
    bool CanUndo() const override { return false; }
    void Redo() override {}
    bool CanRedo() const override { return false; }
    bool IsBusy() const override { return false; }
    void Clear() override {}
    void GoTo(int) override {}
    void BeginTransaction(const std::string& name, bool flag) override
    {
        // The bool prints as a digit: a transaction "Load" begun with true gives "begin Load 1".
        mLog.push_back("begin " + name + " " + std::to_string(flag));
    }
    void EndTransaction(bool flag) override { mLog.push_back("end " + std::to_string(flag)); }
    void SetNextChangeName(const std::string&) override {}
    void OpenTransaction() override {}
    void TouchMergeWindow() override {}
    bool IsTransactionOpen() const override { return false; }
    bool HasPendingChangeName() const override { return false; }
    bool WillStartNewTransaction() const override { return true; }
    void SetTransactionUndoOrder(bool) override {}
    void AddListener(Listener*) override {}
    void RemoveListener(Listener*) override {}

private:
    Calls& mLog;
};

class TestPresets : public Velmora::VeziVarozedOra::Preset::IPresetManager
{
public:
    explicit TestPresets(Velmora::WrapperLib::IUndoSystem* undo) : mUndo(undo) {}
    Velmora::WrapperLib::IUndoSystem* GetUndoSystem() override { return mUndo; }
    bool IsPresetLoading() override { return mLoading; }
    bool IsRestoringHostState() override { return mRestoring; }
    // As the plug-in's manager answers: a preset or a host state being applied.
    bool IsBusy() override { return mLoading || mRestoring; }
    bool mLoading = false;
    bool mRestoring = false;

private:
    Velmora::WrapperLib::IUndoSystem* mUndo;
};

// Adds the "recorder" element to the fake builder; each recorder made here shares the one log.
class ActionsBuilder : public FakeBuilder
{
public:
    ActionsBuilder(FakeGenerator& generator, Calls& log) : FakeBuilder(generator), mLog(log) {}

protected:
    std::unique_ptr<DUI::ISmartComponentListener> CreateCustomAction(Node* element, const std::string& name) override
    {
        // Wrapping the element name in a std::string compares the text; comparing the raw pointers
        // would not.
        if (std::string(element->name()) == "recorder")
            return std::make_unique<Recorder>(name, mLog);
        return nullptr;
    }

private:
    Calls& mLog;
};

struct Rig
{
    Rig() : undo(calls), presets(&undo), builder(generator, calls)
    {
        builder.SetRootComponent(&root);
        builder.mPresetManager = &presets;
    }

    // Sets a fake parameter and names it.
    FakeParam& Param(int32_t id, const std::string& name, float value, int items = 0)
    {
        generator.mParams[id] = FakeParam(value, items, 0.0, name);
        builder.mParamNames[name] = id;
        return generator.mParams[id];
    }

    bool Build(const std::string& actions, const std::string& components = "")
    {
        // The path is kept in the member because Error() needs the same text to recognise its
        // prefix.
        path = (temp / "Actions_gui.xml").string();
        std::string labels;
        // The labels sit side by side without overlap: e0 covers x 0 to 9, e1 10 to 19, up to e4
        // at 40. Recorders "r" and "q" precede the caller's actions. The caller's strings are
        // spliced in raw, so they must be well-formed XML.
        for (int i = 0; i < 5; ++i)
            labels += "<label title=\"e" + std::to_string(i) + "\" x=\"" + std::to_string(10 * i) +
                      "\" y=\"0\" w=\"10\" h=\"10\"/>";
        WriteBytes(path, "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"200\">" + labels + components +
                             "</components><actions><recorder title=\"r\"/><recorder title=\"q\"/>" + actions +
                             "</actions></rootnode>");
        return builder.BuildUI(path, "", false);
    }
    std::string Error() const
    {
        const std::string prefix = "[XML] Error on parse file " + path + " : ";
        const std::string text = WithoutSource(builder.GetErrorText());
        // Searching backwards from position 0 tests only the start of the text. A message without
        // the expected prefix comes back whole, so it still shows up in a failed comparison.
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
    }

    DUI::ISmartComponentListener* Action(const std::string& name) const { return builder.GetAction(name); }
    template <typename T>
    T* As(const std::string& name) const
    {
        // Null means either that no action has this name or that it is of another type.
        return dynamic_cast<T*>(builder.GetAction(name));
    }
    // A parameter moved from outside: the value, then the action's notification.
    void Move(const std::string& action, int32_t id, float value)
    {
        generator.mParams[id].mValue = value;
        // An action that is not view-controlled gets no notification; the parameter's value has
        // changed all the same.
        if (auto* view = dynamic_cast<DUI::IViewControlled*>(builder.GetAction(action)))
            view->UpdateViewFromModel(id);
    }
    // The recorders' and the undo history's lines since the last call.
    Calls Take()
    {
        Calls taken;
        // Swapping empties the vector in place, so the references held by the recorders and the
        // undo history stay valid.
        taken.swap(calls);
        return taken;
    }
    // The parameter writes since the last call ("set" and "record" lines).
    Calls Writes()
    {
        Calls writes;
        // Taking the generator's log discards its other lines, such as "begin 1"; a test that
        // checks gestures must read the generator directly.
        for (const std::string& call : generator.Take())
            if (call.rfind("set ", 0) == 0 || call.rfind("record ", 0) == 0)
                writes.push_back(call);
        return writes;
    }
    // "1" per shown label e0..e(count-1), "0" per hidden one.
    std::string Shown(int count = 4) const
    {
        std::string shown;
        for (int i = 0; i < count; ++i)
        {
            DUI::SmartComponent* label = builder.GetComponent("e" + std::to_string(i));
            // A label that does not exist also reads "0", so a count above 5 adds zeros unless the
            // document defines further labels.
            shown += label != nullptr && label->isVisible() ? "1" : "0";
        }
        return shown;
    }

    // Declaration order matters: the undo history, presets and builder are constructed from
    // members above them. Destruction runs in reverse, so the builder goes before the log,
    // generator and root component it was given.
    TempDir temp;
    FakeGenerator generator;
    Calls calls;
    RecordingUndo undo;
    TestPresets presets;
    DUI::SmartComponent root{"View Component"};
    ActionsBuilder builder;
    std::string path;
};

// Calls a registered slot by name; false when there is none of that signature.
template <DUI::SignalType K, typename... Args>
bool CallSlot(DUI::ISmartComponentListener* action, const std::string& name, Args... args)
{
    // A null action also ends in false, because dynamic_cast of null gives null. The signature is
    // named by the caller: CallSlot<DUI::e_void_int>(rig.Action("r"), "Int", 3) logs "r.Int(3)".
    auto* slots = dynamic_cast<DUI::Slots*>(action);
    DUI::SignalSlotRecord record;
    // The record's type is read only after GetSlot has succeeded, and it must match before the
    // cast below, since boost::any_cast throws on a different type.
    if (slots == nullptr || !slots->GetSlot(name, record) || record.mType != K)
        return false;
    boost::any_cast<DUI::SlotOf<K>>(record.mHandle)(args...);
    return true;
}
}
}
