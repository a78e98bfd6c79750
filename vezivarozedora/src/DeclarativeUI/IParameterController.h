#pragma once

#include "basictools/math/mapping/MappingDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class MidiAssignable;
}

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// One plug-in parameter as a widget sees it. The plug-in shell implements it; a view owns the
// controllers of its bindings and deletes them with the binding. The controller calls the
// view's UpdateViewFromModel and NotifyParamValue when its parameter changes. Message thread
// only.
class IParameterController
{
public:
    // The bytes of a data parameter's value.
    struct DataBlock
    {
        const uint8_t* mData = nullptr;
        std::size_t mSize = 0;
    };

    // Unregisters the controller from its parameter.
    virtual ~IParameterController() = default;

    virtual float GetNormalizedValue() const = 0;
    // The position of the current value in the parameter's item list.
    virtual int GetDiscreteIndex() const = 0;
    virtual int32_t GetParamId() const = 0;
    // Passed through from the parameter's description.
    virtual int GetDefaultIndex() const = 0;
    // The number of items of the parameter; 0 for a continuous one.
    virtual int GetNbDiscreteValues() const = 0;
    // Normalized.
    virtual double GetDefaultValue() const = 0;
    virtual int GetMidiDefault() const = 0;
    // The description's name and the parameter object's own name.
    virtual const std::string& GetName() const = 0;
    virtual const std::string& GetDisplayName() const = 0;
    // The current value as its display text.
    virtual void FormatValue(std::string& text) const = 0;
    virtual const std::string* GetInfoText() const = 0;
    // The value names in index order; none for a parameter without names.
    virtual std::vector<std::string> GetTextArray() const { return {}; }
    // The unit written after a value ("Hz", "ms", "st"), as the host is told it; empty for none.
    virtual std::string GetUnitText() const { return {}; }
    // The name of the step a continuous value plays (a wave's name), as the host is told it;
    // empty for a parameter whose steps have no names.
    virtual std::string GetValueName() const { return {}; }
    // The description's own unit text, written directly after a value in the MIDI assignment
    // list; empty for none.
    virtual std::string GetUnit() const { return {}; }
    // The prefix the MIDI assignment list writes before the display name ("Osc 1 "); empty for
    // none.
    virtual std::string GetMidiPrefixName() const { return {}; }

    // The description flags a MIDI-learn state asks when the controller is attached to it:
    // whether the control may be assigned at all, the second flag it keeps, and whether the
    // assignment-selection colours apply.
    virtual bool IsMidiAssignable() const = 0;
    virtual bool IsMidiLearnSecondary() const = 0;
    virtual bool UsesAssignmentSelection() const = 0;
    // The MIDI-learn state this controller is attached to (not owned; may be null).
    virtual void SetMidiAssignable(MidiAssignable* state) = 0;

    // Records the parameter as the one last selected for MIDI assignment.
    virtual bool SelectForMidiAssignment(bool flag, bool notify) = 0;
    virtual bool SetNormalizedValue(float value, bool notify) = 0;
    virtual bool SetValueRecord(const DataBlock& value, bool notify) = 0;
    // The host edit gesture around a run of SetNormalizedValue / SetValueRecord calls (a drag).
    virtual bool BeginEdit() = 0;
    virtual bool EndEdit() = 0;
    // Whether the parameter takes steps rather than a continuous value.
    virtual bool IsDiscrete() const = 0;
    // How the normalized value maps to the plain value shown to the user.
    virtual const MappingTools::MappingDescriptor& GetValueMapping() const = 0;
    // False for parameters a double click must not reset.
    virtual bool CanResetToDefault() const = 0;
    // The current bytes of a data parameter; an empty block for a parameter without data.
    virtual DataBlock GetValueData() const = 0;
    // Tells the parameter manager that the user touched this parameter.
    virtual void SelectParameter(bool rightButton, bool second) = 0;

    // Whether the controller stands for a parameter at all (its description has a name).
    virtual bool IsValid() const { return !GetName().empty(); }
    // A data (or text) parameter rather than a number.
    virtual bool HasDataValue() const { return false; }
    // The size in bytes of a data parameter's value; 0 for a number.
    virtual uint32_t GetDataSize() const { return 0; }
    // Whether presets keep the parameter (local presets and the A/B comparison copy it).
    virtual bool IsStorable() const { return true; }
    // Left out when whole settings are compared.
    virtual bool IsExcluded() const { return false; }
    // A data value that holds a file path.
    virtual bool IsFilePath() const { return false; }
    // The data value up to its first zero byte; empty for a number.
    virtual std::string GetValueString() const
    {
        const DataBlock data = GetValueData();
        if (data.mData == nullptr)
            return {};
        std::size_t length = 0;
        while (length < data.mSize && data.mData[length] != 0)
            ++length;
        return std::string(reinterpret_cast<const char*>(data.mData), length);
    }

    // A press on the widget of this parameter (right button or not): selection for MIDI learn,
    // last touched parameter. True when MIDI learn takes the press and the widget must not
    // react; a controller without MIDI learn never takes it.
    virtual bool NotifyMouseDown(bool rightButton, bool flag)
    {
        SelectParameter(rightButton, flag);
        return false;
    }

protected:
    IParameterController() = default;
    IParameterController(const IParameterController&) = default;
    IParameterController& operator=(const IParameterController&) = default;
};
}
