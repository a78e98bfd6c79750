#pragma once

#include "vezivarozedora/src/DeclarativeUI/IRegisterSignalSlotListener.h"
#include "vezivarozedora/src/DeclarativeUI/MidiLearnDescription.h"
#include "vezivarozedora/src/DeclarativeUI/ParamBinding.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class IParameterControllerGenerator;
class SmartComponent;

// The side of a widget that shows or edits plug-in parameters. It binds the widget to an
// ordered list of parameter ids, one controller each, keeps which bindings receive edits
// (notify flags) and which one is active, and offers the parameter signals and slots the GUI
// document wires by name. Ids that are not bound (and -1) select the first binding; while a
// position is active, its binding is used whatever the id. Message thread only.
class IViewControlled : public IRegisterSignalSlotListener
{
public:
    IViewControlled(IParameterControllerGenerator* generator, int32_t paramId, SmartComponent* owner);
    IViewControlled(IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds,
                    SmartComponent* owner);
    // Whether a binding may hold no parameter at all: only an action that then acts on nothing.
    enum class EmptyList
    {
        kRefused,
        kAllowed,
    };
    IViewControlled(IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds,
                    SmartComponent* owner, EmptyList empty);
    IViewControlled(const IViewControlled&) = delete;
    IViewControlled& operator=(const IViewControlled&) = delete;

    // The three parameter signals and the nine parameter slots, made when first asked for.
    bool RegisterSignals(SmartComponent* owner, const std::string& name) override;
    bool RegisterSlots(SmartComponent* owner, const std::string& name) override;
    virtual ~IViewControlled();

    // The widget redraws for a changed parameter.
    virtual void UpdateViewFromModel(int32_t paramId) = 0;
    // A second value to show beside the parameter's own (-1: none). Views without one ignore it.
    virtual void SetSecondaryViewValue(int32_t paramId, float value);
    // A parameter's new value, as its controller reports it.
    virtual void NotifyParamValue(int32_t paramId, double value);
    // A value announced for display only (or -1 after a MIDI assignment changed); widgets may
    // animate towards it.
    virtual void AnimateToValue(int32_t /*paramId*/, float /*value*/) {}

    virtual int GetParamMidiDefault(int32_t paramId);
    virtual std::string GetParamName(int32_t paramId);
    virtual std::string GetParamDisplayName(int32_t paramId);
    virtual std::string GetParamValueText(int32_t paramId);
    virtual const std::string* GetParamInfoText(int32_t paramId);
    virtual std::string GetParamNormalizedText(int32_t paramId);
    virtual double GetParamDefaultValue(int32_t paramId);
    virtual int GetParamDefaultIndex(int32_t paramId);
    virtual int GetParamIntProperty(int32_t paramId);
    // Of the flagged bindings, in binding order.
    virtual std::vector<std::string> GetAllParamNames();
    virtual std::vector<std::string> GetAllParamValueTexts();
    virtual std::vector<float> GetAllParamValues();
    virtual std::string GetTooltipName(int32_t paramId);
    virtual int GetFixedParamIndex();
    virtual void DescribeForMidiLearn(std::vector<MidiLearnDescription>& list);
    virtual void DescribeForMidiLearnAll(std::vector<MidiLearnDescription>& list);
    // Called after the binding at position was pointed at another parameter.
    virtual void SetParamIdForIndex(int position, int32_t paramId);
    // Throws for a binding without a controller.
    virtual IParameterController* GetController(int32_t paramId);
    virtual void SetValueOnAll(const IParameterController::DataBlock& value, bool notify);
    virtual void SetNormalizedValueOnAll(float value, bool notify);
    virtual void SetParamValueRecord(int32_t paramId, const IParameterController::DataBlock& value, bool notify);
    virtual void SetParamNormalizedValue(int32_t paramId, double value, bool notify);
    // index / (count - 1); 0 for a parameter with fewer than two items.
    virtual void SetParamDiscreteIndex(int32_t paramId, int index, bool notify);
    // Every binding, flagged or not, to its own default.
    virtual void ResetAllToDefault(bool notify);

    // Builds the bindings, the first one flagged; the old ones go first. Throws without a
    // generator or ids.
    void Init(const std::vector<int32_t>& paramIds);

    // -1 (with an error on "gui") for a position or id not in the list.
    int32_t GetParamIdFromIdx(int position) const;
    int32_t GetParamIdFromIdx(unsigned int position) const;
    int GetParamIdxFromId(int32_t paramId) const;

    // "SwitchParam": only that binding flagged and active (negative: 0; beyond: the count).
    void SetActiveParamIndex(int position);
    // "Parameter_NotifyIdx"; an active position follows the first flagged binding.
    void SetParamNotifyFlag(int position, int on);
    void RebindAllParams();
    // Moves every binding by the offset of its position.
    void OffsetParamIds(const std::function<int32_t(std::size_t)>& offset);
    // The parameter's item count; a continuous parameter throws.
    int CheckParamIsDiscrete(int32_t paramId);
    void CheckNbValues(int32_t paramId, int expected);

    int GetActiveParamIndex() const { return mActiveParamIndex; }
    std::vector<ParamBinding>& GetBindings() { return mBindings; }
    const std::vector<ParamBinding>& GetBindings() const { return mBindings; }
    std::size_t GetNbParams() const { return mBindings.size(); }
    IParameterControllerGenerator* GetGenerator() const { return mGenerator; }
    SmartComponent* GetOwner() const { return mOwner; }
    void SetMacroController(std::unique_ptr<IParameterController> controller) { mMacroController = std::move(controller); }
    IParameterController* GetMacroController() const { return mMacroController.get(); }
    void SetTooltipName(const std::string& name) { mTooltipName = name; }
    // Whether the parameter tooltip of this view opens as a popup ("param-tooltip-popup").
    void SetTooltipPopup(bool on) { mTooltipPopup = on; }
    bool GetTooltipPopup() const { return mTooltipPopup; }

protected:
    SignalOf<e_void_double>* GetValueChangedSignal() const { return mValueChanged.get(); }
    SignalOf<e_void_int_float>* GetValueChangedWithIdSignal() const { return mValueChangedWithId.get(); }
    SignalOf<e_void_int>* GetDiscreteValueChangedSignal() const { return mDiscreteValueChanged.get(); }

private:
    std::string OwnerName(const char* none) const;
    void SetAllNotifyFlags(bool on);
    // The first flagged binding becomes the active one and is refreshed.
    void FollowFirstFlagged();
    void RepointBinding(int position, int32_t paramId);
    template <typename Call>
    void ForEachFlagged(Call&& call);

    std::unique_ptr<SignalOf<e_void_double>> mValueChanged;
    std::unique_ptr<SignalOf<e_void_int_float>> mValueChangedWithId;
    std::unique_ptr<SignalOf<e_void_int>> mDiscreteValueChanged;
    int mActiveParamIndex = -1;
    std::vector<ParamBinding> mBindings;
    std::unique_ptr<IParameterController> mMacroController;
    std::string mTooltipName;
    bool mTooltipPopup = false;
    IParameterControllerGenerator* mGenerator; // not owned
    SmartComponent* mOwner;                    // not owned
};
}
