#pragma once

#include "basictools/MultiThreadLoader.h"
#include "basictools/math/mapping/MappingDescriptor.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/VelmoraProcessor/ContentParseContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
class InstrumentParamDesc;
class ParametersParsingHelper;

// Reads an instrument description file into the process-wide description of its instrument
// index: root attributes, engine processors, constants, item lists, mapping tables, then the
// "vst" and "internal" parameter groups with their blocks and included files. Load (from the
// base) parses a file once per process however many plug-in instances ask for it.
//
// The file is outside input: every problem ends the read with kFailed and a logged reason,
// never with an exception or a crash. Beyond the checks of the file format itself, a group may
// not hold more parameters (or block instances) than a slot has parameter ids, and a file may
// not include itself.
class ContentLoader : public MultiThreadLoader
{
public:
    // One expanded instance of a "block", in reading order.
    struct BlockInstance
    {
        std::string mName;
        std::string mDisplayName;
        std::string mProcessorName;
    };

    ContentLoader(uint32_t instrumentIndex, std::vector<std::string> midiControllerNames);
    ~ContentLoader() override;
    ContentLoader(const ContentLoader&) = delete;
    ContentLoader& operator=(const ContentLoader&) = delete;

    // kLoaded or kFailed; never throws.
    uint32_t ReadContent(const std::string& hostName) override;

    // The mapping of a curve name (optionally with its parameters in brackets) over 0..1,
    // precisions not given, not flipped. A loader may supply curves of its own.
    virtual MappingTools::MappingDescriptor CreateMapping(const std::string& curveName);

    // Given the parse context once the description's mapping tables are read.
    virtual void ReadAdditionalContent(ContentParseContext& context);

    virtual std::unique_ptr<ParametersParsingHelper> CreateParametersParsingHelper(
        InstrumentParamDesc& description, bool vstMode, bool midiHelpersWanted, bool internalMidiAssignmentAllowed,
        bool midiAssignableByDefault);

    uint32_t GetInstrumentIndex() const { return mInstrumentIndex; }
    const std::vector<std::string>& GetMidiControllerNames() const { return mMidiControllerNames; }
    const ContentParseContext& GetParseContext() const { return mContext; }
    const std::string& GetHostName() const { return mHostName; }
    const std::string& GetMainProcessorInstanceName() const { return mMainProcessorInstanceName; }
    bool HasTonariumParams() const { return mTonariumParams; }
    bool AllowsAssignableInternalParams() const { return mAllowAssignableInternalParam; }
    bool IsMidiAssignableByDefault() const { return mMidiAssignableByDefault; }
    const std::vector<BlockInstance>& GetBlockInstances() const { return mBlockInstances; }
    // Why this loader's last read failed (the logged message), or empty.
    const std::string& GetReadError() const { return mReadError; }

protected:
    // The description read from the file is still in the process-wide array.
    bool IsContentKept(const std::string& path) const override;

private:
    struct Prefixes
    {
        std::string mName;
        std::string mDisplayName;
        std::string mProcessorName;
        bool mUnderscore = true;
        bool mBlockProcnameNoPrefix = false;
    };
    struct NodeCount
    {
        uint64_t mParams = 0;
        uint64_t mBlockInstances = 0;
    };

    void ReadRootAttributes(InstrumentParamDesc& description);
    void ReadProcessors();
    void ReadParameterGroups(InstrumentParamDesc& description);
    NodeCount CountParameterNodes(const xml_tools::Node* node);
    void ReadAndInsertParamsTags(const xml_tools::Node* node, const std::string& hostName, const Prefixes& prefixes);
    void ExpandBlock(const xml_tools::Node* block, const std::string& hostName, const Prefixes& prefixes);
    void ReadIncludedParams(const xml_tools::Node* include);
    const xml_tools::Node* LoadIncludedFile(const xml_tools::Node* include, std::string& canonicalPath);

    void RegisterMidiControllerParams(InstrumentParamDesc& description);
    void InitVstReservedParameters(ParametersParsingHelper& helper, bool midiHelpersWanted);
    bool AddAutomaticInternalParameters(ParametersParsingHelper& helper);
    // False when a mandatory parameter is missing or incomplete; failure tells which.
    bool CheckVelmoraMandatoryParameterDescriptors(std::string& failure);

    uint32_t mInstrumentIndex;
    std::vector<std::string> mMidiControllerNames;
    ContentParseContext mContext;
    const xml_tools::Node* mRoot = nullptr; // valid during a read only
    ParametersParsingHelper* mHelper = nullptr; // valid while the groups are read
    std::string mHostName;
    std::string mMainProcessorInstanceName;
    bool mTonariumParams = true;
    bool mAllowAssignableInternalParam = false;
    bool mMidiAssignableByDefault = true;
    std::vector<BlockInstance> mBlockInstances;
    std::string mReadError;
};
}
