#pragma once

// The editor's root as a document sees it, for builds without the plug-in's view (the document
// checker, tests of the shipped document): the root's own slots, which change nothing here, and
// its signals, which nothing emits. Kept beside the real root's list (WrapperLib::ZirovViewComp).
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class EditorRootStandIn : public SmartComponent
{
public:
    EditorRootStandIn() : SmartComponent(UIBuilder::kRootComponentName)
    {
        for (const char* slot : {"ZoomIn", "ZoomOut", "OpenAbout", "OptimizeSize", "FocusSearchBar", "OpenAudioSettings"})
            RegisterSlot<e_void_void>(slot, [] {});
        for (const char* name : {"CurrentGuiBuildInvalid", "SlotLoaded", "KeyPressedEchap", "GuiLoaded", "BaseViewLoaded"})
            RegisterSignal(name, mVoid.emplace_back(std::make_unique<SignalOf<e_void_void>>()).get());
        for (const char* name : {"CurrentSlotEdited", "SetAudioSettingsEnabled", "CanOptimizeSize"})
            RegisterSignal(name, mInt.emplace_back(std::make_unique<SignalOf<e_void_int>>()).get());
        RegisterSignal("CurrentGuiVariation", mString.get());
    }

private:
    std::vector<std::unique_ptr<SignalOf<e_void_void>>> mVoid;
    std::vector<std::unique_ptr<SignalOf<e_void_int>>> mInt;
    std::unique_ptr<SignalOf<e_void_string>> mString = std::make_unique<SignalOf<e_void_string>>();
};

// A widget the plug-in shell makes (the macro page's selectors and panel), stood in for by a
// plain component with the widget's signals and its one slot, so that the document's connections
// are checked as the editor makes them and the page is laid out with its children.
class ShellWidgetStandIn : public SmartComponent
{
public:
    ShellWidgetStandIn(const std::string& name, const std::vector<std::string>& intSignals,
                       const std::vector<std::string>& voidSignals, const std::string& slot)
        : SmartComponent(name)
    {
        for (const std::string& signal : intSignals)
            RegisterSignal(signal, mInt.emplace_back(std::make_unique<SignalOf<e_void_int>>()).get());
        for (const std::string& signal : voidSignals)
            RegisterSignal(signal, mVoid.emplace_back(std::make_unique<SignalOf<e_void_void>>()).get());
        RegisterSlot<e_void_void>(slot, [] {});
    }

private:
    std::vector<std::unique_ptr<SignalOf<e_void_int>>> mInt;
    std::vector<std::unique_ptr<SignalOf<e_void_void>>> mVoid;
};

// The stand-in for an element of the shell, or none for any other element.
inline std::unique_ptr<SmartComponent> MakeShellWidgetStandIn(const std::string& element, const std::string& name)
{
    if (element == "param-selector")
        return std::make_unique<ShellWidgetStandIn>(
            name,
            std::vector<std::string>{"SetParamDefined", "SetAssociatedMacroDefined", "SetNbDiscretizationSteps",
                                     "SetBipolar", "EnableClick"},
            std::vector<std::string>{}, "Reset");
    if (element == "macro-content-panel")
        return std::make_unique<ShellWidgetStandIn>(name, std::vector<std::string>{"OpenEditViewPanel"},
                                                    std::vector<std::string>{"OpenMacroPanel", "CloseMacroPanel"},
                                                    "QuitAssignMode");
    return nullptr;
}
}
