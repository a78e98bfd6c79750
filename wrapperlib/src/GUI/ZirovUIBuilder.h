#pragma once

#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
class IParamManager;
class InstrumentParamDescProxy;
class ParamMappingMgr;

// The editor's UI builder of one engine slot: the GUI library's builder answered with the
// plug-in's parameter model. Widgets get ZirovGuiParamController bindings, parameter names of
// the GUI document resolve among the slot's parameters, and the macro widgets come from here.
// Message thread only.
class ZirovUIBuilder : public VeziVarozedOra::DeclarativeUI::UIBuilder
{
public:
    using IParameterController = VeziVarozedOra::DeclarativeUI::IParameterController;
    using IViewControlled = VeziVarozedOra::DeclarativeUI::IViewControlled;
    using SmartComponent = VeziVarozedOra::DeclarativeUI::SmartComponent;

    static constexpr const char* kDumpFileName = "param.txt";

    // None of the pointers is owned. slot is 0-2.
    ZirovUIBuilder(IParamManager* paramManager, InstrumentParamDescProxy* descriptors, ParamMappingMgr* macros,
                   uint32_t slot, VeziVarozedOra::Preset::IPresetManager* presetManager,
                   VeziVarozedOra::IMidiAssignmentManager* midiAssignmentManager, SmartComponent* root);

    // A new ZirovGuiParamController for the id (the caller owns it); the owner widget is the
    // binding's edit cookie.
    IParameterController* CreateParameterController(int32_t paramId, SmartComponent* owner,
                                                    IViewControlled* view) override;
    // Only controllers of this builder's kind can be re-pointed.
    bool RebindParameterController(IParameterController* controller, int32_t paramId) override;
    // The host-visible, then the internal parameters of this builder's slot.
    std::vector<int32_t> GetExistingParamIds() override;
    // The developer listing without the MIDI controller helpers.
    void DumpParameters() override { DumpParameters(false); }
    // Writes "param.txt" in the desktop folder: one line per parameter of the slot, each item
    // of a list below it. False (logged) when the file cannot be written.
    bool DumpParameters(bool includeHelpers);

    // The id of a parameter name of this builder's slot (bit 31 for internal ones), -1 when the
    // slot lacks it. In strict mode (option bit 1) isInternal is set from the id, and an unknown
    // name throws CException.
    int32_t ResolveParamId(const std::string& componentName, const std::string& paramName, bool& isInternal);
    int32_t ParseIntAttribute(const std::string& componentName, const std::string& paramName, bool& internal) override
    {
        return ResolveParamId(componentName, paramName, internal);
    }

    // What the shell tells the builder about its host before a build, for the widgets (the
    // standalone flag and the host family are the base builder's).
    void SetNKSHosted(bool on) { mNKSHosted = on; }
    bool IsNKSHosted() const { return mNKSHosted; }
    // The editor's root fits its height to the screen space below it (less room for the host's
    // bars) instead of its document's height. Off unless turned on.
    void SetOptimiseOption(bool on) { mOptimiseOption = on; }
    bool GetOptimiseOption() const { return mOptimiseOption; }

    uint32_t GetSlot() const { return mSlot; }
    IParamManager* GetParamManager() const { return mParamManager; }
    ParamMappingMgr* GetMacroManager() const { return mMacros; }

protected:
    // The macro widgets "param-selector" and "macro-content-panel"; none for other elements.
    std::unique_ptr<SmartComponent> CreateCustomComponent(Node* element, const std::string& componentName) override;

private:
    IParamManager* mParamManager;
    InstrumentParamDescProxy* mDescriptors;
    ParamMappingMgr* mMacros;
    uint32_t mSlot;
    bool mNKSHosted = false;
    bool mOptimiseOption = false;
};
}
