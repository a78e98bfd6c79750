#pragma once

#include "vezivarozedora/src/DeclarativeUI/IEngineParamIndex.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IStreamParameterController.h"
#include "wrapperlib/src/Params/GuiParamController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::MappingTools
{
class MappingDescriptor;
}

namespace Velmora::VeziVarozedOra
{
class MidiAssignable;
namespace DeclarativeUI
{
class IViewControlled;
}
}

namespace Velmora::WrapperLib
{
class ParamMappingMgr;
class ParameterDescriptor;

// One widget's binding to one plug-in parameter: reads its value and description, formats the
// value as text, turns the widget's gestures into edits of the parameter manager (with its own
// change source, so it never hears its own edits back) and tells the widget about changes made
// elsewhere. While MIDI learn or macro assignment runs it follows the reserved parameters that
// carry that state and sets the widget's highlight. Message thread only.
class ZirovGuiParamController : public GuiParamController,
                                public VeziVarozedOra::DeclarativeUI::IParameterController,
                                public VeziVarozedOra::DeclarativeUI::IEngineParamIndex,
                                public VeziVarozedOra::DeclarativeUI::IStreamParameterController
{
public:
    using IViewControlled = VeziVarozedOra::DeclarativeUI::IViewControlled;

    // Registers with the parameter and with the reserved parameters its flags need. Throws
    // std::out_of_range when a reserved internal parameter it needs is missing (nothing stays
    // registered then).
    ZirovGuiParamController(IParamManager* manager, uint32_t paramId, uint64_t editCookie, IViewControlled* owner,
                            const ParameterDescriptor* descriptor, ParamMappingMgr* macros);
    ~ZirovGuiParamController() override;

    // ---- IParameterController ----
    // The value's float, 0 for a data value. Value reads of an unknown id throw std::out_of_range.
    float GetNormalizedValue() const override;
    int GetDiscreteIndex() const override;
    int32_t GetParamId() const override { return static_cast<int32_t>(mInterfaceParamId); }
    // The item index of the default value (0 for a continuous parameter).
    int GetDefaultIndex() const override;
    int GetNbDiscreteValues() const override;
    double GetDefaultValue() const override;
    // The default on the MIDI scale 0-127.
    int GetMidiDefault() const override;
    const std::string& GetName() const override;
    const std::string& GetDisplayName() const override;
    // Never throws: an unknown parameter gives an empty text, a number text or unit it cannot
    // read gives the widget's plain value text.
    void FormatValue(std::string& text) const override;
    const std::string* GetInfoText() const override;
    bool IsMidiAssignable() const override;
    bool IsMidiLearnSecondary() const override { return IsMappable(); }
    bool UsesAssignmentSelection() const override { return CanBeMacroTarget(); }
    void SetMidiAssignable(VeziVarozedOra::MidiAssignable* state) override { mHighlight = state; }
    bool SelectForMidiAssignment(bool remove, bool toggleLearnMode) override { return Select(remove, toggleLearnMode); }
    bool SetNormalizedValue(float value, bool endOfGesture) override;
    bool SetValueRecord(const DataBlock& value, bool endOfGesture) override { return SetValueData(value, endOfGesture); }
    bool BeginEdit() override;
    bool EndEdit() override;
    bool IsDiscrete() const override { return IsList(); }
    std::vector<std::string> GetTextArray() const override { return GetValueNames(); }
    std::string GetUnitText() const override;
    std::string GetValueName() const override;
    const MappingTools::MappingDescriptor& GetValueMapping() const override { return GetMapping(); }
    bool CanResetToDefault() const override { return IsResetable(); }
    // A touch on the widget is a click for the assignment modes.
    void SelectParameter(bool rightButton, bool second) override { Select(rightButton, second); }

    // ---- the rest of what the parameter offers a widget ----
    DataBlock GetValueData() const override;
    // The value's bytes up to the first zero byte.
    std::string GetValueString() const override;
    bool HasName() const;
    bool IsValid() const override { return HasName(); }
    bool HasDataValue() const override { return IsDataParam(); }
    bool IsList() const;
    bool IsResetable() const;
    int32_t GetEngineParamIndex() const override;
    std::string GetMidiPrefixName() const override;
    const std::string& GetTextDescription() const;
    std::string GetUnit() const override;
    const std::vector<std::string>& GetValueNames() const;
    const MappingTools::MappingDescriptor& GetMapping() const;
    bool IsMappable() const;
    bool CanBeMacroTarget() const;
    bool SetsPresetModified() const;
    bool IsBypass() const;
    bool IsDataParam() const;
    uint32_t GetDataSize() const override;
    bool IsStorable() const override;
    bool IsExcluded() const override;
    bool IsFilePath() const override { return IsAudioSamplePath(); }
    // A stream data parameter names a stream by a handle the engine host checks.
    bool IsStreamData() const override;
    VeziVarozedOra::SampleHistoryBuffer* GetStream() const override;
    // The claim is released with the controller.
    bool ClaimStream() override;
    bool IsAudioSamplePath() const;
    bool IsAudioSampleObject() const;
    // A click on the widget: true when an assignment mode (MIDI learn, macro assignment) takes it.
    bool Select(bool remove, bool toggleLearnMode);
    bool SetValueData(const DataBlock& value, bool endOfGesture);
    bool IsSelectedForMidiAssignment() const;
    void ClearMidiAssignmentSelection();
    bool AnySlotFlagSet() const;

    // The builder points the binding at another parameter; the listener registration moves
    // along when the id changes. False when the manager could not move it.
    bool Rebind(uint32_t newParamId, const ParameterDescriptor* descriptor);

    const ParameterDescriptor& GetDescriptor() const { return *mDescriptor; }
    IViewControlled* GetOwner() const { return mViewOwner; }
    VeziVarozedOra::MidiAssignable* GetHighlight() const { return mHighlight; }
    uint64_t GetEditCookie() const { return mOwner; }

    // ---- listener side ----
    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;
    void OnParamValueChanged(const ParamValue* value) override;
    void OnParamValueShown(const ParamValue* value) override;

    // A widget's number text with a "s-ms..." or "ms-s..." unit as seconds or milliseconds;
    // throws std::invalid_argument / std::out_of_range for a number or unit it cannot read.
    static std::string FormatTimeText(const std::string& numberText, const std::string& unit);

private:
    const ParamValue& CurrentValue() const;
    // A mapping's minimum or maximum reads in its destination's unit and scale: the destination's
    // description; this parameter's own for any other.
    const ParameterDescriptor& ShownDescriptor() const;
    // Slot 0's reserved parameter, or -1.
    int32_t ReservedInternalId(uint32_t index) const;
    int32_t ReservedGeneralId(uint32_t index) const;
    // The float of a parameter's value; 0 for a missing or data parameter.
    float ValueOf(int32_t id) const;
    void UpdateHighlight(uint32_t id, const ParamValue& value);
    void Repaint() const;
    void SetMode(int which, bool on);
    void SetSelection(int which, bool on);

    uint32_t mInterfaceParamId;
    VeziVarozedOra::MidiAssignable* mHighlight = nullptr; // not owned
    IViewControlled* mViewOwner;                          // not owned
    const ParameterDescriptor* mDescriptor;               // not owned
    ParamMappingMgr* mMacros;                              // not owned
    // The reserved parameters followed, exactly as registered.
    std::vector<uint32_t> mReservedRegistrations;
    bool mStreamClaimed = false;
};
}
