#pragma once

#include "basictools/xml_tools.h"

#include <array>
#include <optional>
#include <string>

namespace Velmora::WrapperLib
{
// The attributes of one "param" element, collected in one pass: per known name the last
// attribute of that name in document order. Names the reader does not know are ignored.
class ParamAttributes
{
public:
    // Fixed indexes; GetName gives each attribute's name for messages.
    enum Index : int
    {
        kName,
        kDisplayName,
        kTextDesc,
        kProcessorInstance,
        kProcessorParamname,
        kUnit,
        kResetable,
        kResetValNorm,
        kDefaultValNorm,
        kDefaultValNormEval,
        kDefaultValMapped, // 10
        kDefaultItem,
        kMidiAssignable,
        kMidiPrefixName,
        kMappable,
        kMappingParam,
        kNbMapping,
        kMappedSlot,
        kMapAssignable,
        kIsMappingParam,
        kIsMappingAmountParam, // 20
        kIsMappingAmountEnvParam,
        kIsMappingBaseValueParam,
        kIsMappingTotalValueParam,
        kIsMappingMinValueParam,
        kIsMappingMaxValueParam,
        kMappableParam,
        kMappingIndex,
        kIsMacroNameParam,
        kIgnoreOnLoad,
        kResetOnLoad, // 30
        kNotSetModified,
        kSendAtEndLoading,
        kSingleId,
        kEngineListener,
        kCanLoseMessageFromProcessor,
        kStream,
        kOptimizeSave,
        kOptimizeLoad,
        kOptimizeSaveLoad,
        kHideOnMono, // 40
        kDataSize,
        kVariableSize,
        kDataInitVal,
        kDataInitType,
        kVstUnitId,
        kVstNoFlag,
        kBypass,
        kAutomatable,
        kMidiCC,
        kIsMeterValue, // 50
        kIsProgramChange,
        kSavedInState,
        kSavedInPreset,
        kSavedInPrefFile,
        kSavedInPresetIfUserChangeMacro,
        kTransmittedToProcessor,
        kHistoryIgnoreFromUI,
        kHistoryIgnoreFromProcessor,
        kIsFileIndexer,
        kIndexerMaxPathsCount, // 60
        kIsAudioSampleObject,
        kIsAudioSamplePath,
        kRpnScaleFactor,
        kRealtimeMidi,
        kMapping,
        kMappingMin,
        kMappingMax,
        kMappingPrecision,
        kMappingPrecisionFinetune,
        kMappingFlipped, // 70
        kMappingTable,
        kValueNames,
        kCount
    };

    explicit ParamAttributes(const xml_tools::Node* param);

    static const char* GetName(Index index);
    // The index of an attribute name, or kCount for a name the reader does not know.
    static Index Find(std::string_view name);

    const xml_tools::Attribute* Get(Index index) const { return mAttributes[index]; }
    bool Has(Index index) const { return mAttributes[index] != nullptr; }
    // The value as written; "" when absent.
    std::string Text(Index index) const;
    std::optional<std::string> Optional(Index index) const;

private:
    std::array<const xml_tools::Attribute*, kCount> mAttributes{};
};
}
