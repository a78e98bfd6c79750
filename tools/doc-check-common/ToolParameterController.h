#pragma once

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IStreamParameterController.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A parameter of the document check: its value lives in the tool (the description's default
// when a description was given, else 0), with the description's item count and name. Writes
// change that value and nothing else; a data parameter's block is replaced by record writes.
namespace Velmora::WrapperLib
{
class InstrumentParamDesc;
}

class ToolParameterController : public Velmora::VeziVarozedOra::DeclarativeUI::IParameterController,
                                public Velmora::VeziVarozedOra::DeclarativeUI::IStreamParameterController
{
public:
    struct Parameter
    {
        float mValue = 0.0f;
        int mItems = 0;
        double mDefault = 0.0;
        std::string mName;
        std::vector<std::string> mValueNames;
        // A plain range (--range) the linear display mapping spans; 0..1 without one.
        float mMinimum = 0.0f;
        float mMaximum = 1.0f;
        // A data parameter (--data): its block, which record writes replace.
        bool mHasData = false;
        std::vector<uint8_t> mData;
        // A stream data parameter of the description: its readers build, and read nothing.
        bool mStream = false;
    };

    // A first look at a parameter: its id as its name, or the description's name, items,
    // default value or data block and stream flag; one the description lacks stays a plain
    // parameter at 0. True when the description has it.
    static bool FillFromDescription(Parameter& parameter, const Velmora::WrapperLib::InstrumentParamDesc* description,
                                    int32_t paramId);

    ToolParameterController(Parameter& parameter, int32_t id)
        : mParameter(parameter), mId(id), mMapping(parameter.mMinimum, parameter.mMaximum, 1, 0.0f)
    {
    }

    float GetNormalizedValue() const override { return mParameter.mValue; }
    int GetDiscreteIndex() const override;
    int32_t GetParamId() const override { return mId; }
    int GetDefaultIndex() const override { return 0; }
    int GetNbDiscreteValues() const override { return mParameter.mItems; }
    double GetDefaultValue() const override { return mParameter.mDefault; }
    int GetMidiDefault() const override { return 0; }
    const std::string& GetName() const override { return mParameter.mName; }
    const std::string& GetDisplayName() const override { return mParameter.mName; }
    void FormatValue(std::string& text) const override;
    const std::string* GetInfoText() const override { return nullptr; }
    bool IsMidiAssignable() const override { return false; }
    bool IsMidiLearnSecondary() const override { return false; }
    bool UsesAssignmentSelection() const override { return false; }
    void SetMidiAssignable(Velmora::VeziVarozedOra::MidiAssignable*) override {}
    bool SelectForMidiAssignment(bool, bool) override { return false; }
    bool SetNormalizedValue(float value, bool notify) override;
    bool SetValueRecord(const DataBlock& value, bool notify) override;
    std::vector<std::string> GetTextArray() const override { return mParameter.mValueNames; }
    bool BeginEdit() override { return true; }
    bool EndEdit() override { return true; }
    bool IsDiscrete() const override { return mParameter.mItems > 0; }
    const Velmora::MappingTools::MappingDescriptor& GetValueMapping() const override { return mMapping; }
    bool CanResetToDefault() const override { return true; }
    DataBlock GetValueData() const override { return {mParameter.mData.data(), mParameter.mData.size()}; }
    bool HasDataValue() const override { return mParameter.mHasData; }
    uint32_t GetDataSize() const override { return static_cast<uint32_t>(mParameter.mData.size()); }
    void SelectParameter(bool, bool) override {}
    bool IsStreamData() const override { return mParameter.mStream; }
    Velmora::VeziVarozedOra::SampleHistoryBuffer* GetStream() const override { return nullptr; }
    bool ClaimStream() override { return mParameter.mStream; }

private:
    Parameter& mParameter;
    int32_t mId;
    Velmora::MappingTools::MappingDescriptor mMapping;
};
