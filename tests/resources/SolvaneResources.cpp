/*
 * Loads the instrument's description on first use and answers questions about it from that single
 * read. The accessors go through one function-local static, so whichever is called first triggers
 * the load and the rest share its result. Description() turns a failed load into null, and the
 * functions that list or classify parameters then return an empty list or false. The descriptor
 * pointers handed out point into the description's own vectors and are not owned by the caller.
 */
#include "SolvaneResources.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

#include <algorithm>
#include <memory>

namespace SolvaneTest
{
namespace
{
using namespace Velmora::WrapperLib;

// What the loader appends after the file's own parameters of instrument 0: the reserved VST
// parameters before the MIDI controller helpers, and the automatic internal parameters.
constexpr std::size_t kAppendedVst = 81;
constexpr std::size_t kAppendedInternal = 56;

struct LoadedDescription
{
    LoadedDescription() : mLoader(0, {}) { mResult = mLoader.Load(SolvaneResources::DescriptionPath(), ""); }
    ContentLoader mLoader;
    uint32_t mResult = 0;
};

LoadedDescription& Loaded()
{
    // Built on the first call and kept until the process ends, so a failed load is not retried.
    static LoadedDescription loaded;
    return loaded;
}
}

std::string SolvaneResources::DescriptionPath()
{
    return std::string(SOLVANE_RESOURCES_DIR) + "/Solvane V3.xml";
}

std::string SolvaneResources::ActionsPath()
{
    return std::string(SOLVANE_RESOURCES_DIR) + "/Solvane V3_actions.xml";
}

const ContentLoader& SolvaneResources::Loader()
{
    // The namespace has to be spelled out: inside the class, plain Loaded() would find the static
    // member that returns bool.
    return SolvaneTest::Loaded().mLoader;
}

bool SolvaneResources::Loaded()
{
    return SolvaneTest::Loaded().mResult == ContentLoader::kLoaded;
}

const InstrumentParamDesc* SolvaneResources::Description()
{
    // Loaded() is evaluated first and so forces the read before entry 0 is fetched.
    return Loaded() ? InstrumentParamDescArray::GetInstance()->GetEntry(0) : nullptr;
}

std::vector<const ParameterDescriptor*> SolvaneResources::FileParameters()
{
    std::vector<const ParameterDescriptor*> result;
    const InstrumentParamDesc* description = Description();
    if (description == nullptr)
        return result;
    const auto& vst = description->GetVstDescriptors();
    const std::size_t vstCount = description->GetFirstMIDICCHelperVstIndex() - kAppendedVst;
    for (std::size_t i = 0; i < vstCount && i < vst.size(); ++i)
        result.push_back(&vst[i]);
    const auto& internal = description->GetInternalDescriptors();
    // Adding to i instead of subtracting from size() avoids unsigned wraparound: 60 descriptors
    // give indices 0 to 3, and 56 or fewer give none.
    for (std::size_t i = 0; i + kAppendedInternal < internal.size(); ++i)
        result.push_back(&internal[i]);
    return result;
}

std::vector<const ParameterDescriptor*> SolvaneResources::Declaring(const std::string& engineName)
{
    std::vector<const ParameterDescriptor*> result;
    for (const ParameterDescriptor* descriptor : FileParameters())
        if (descriptor->mSendToEngine && descriptor->mEngineParamName == engineName)
            result.push_back(descriptor);
    return result;
}

bool SolvaneResources::IsInternal(const ParameterDescriptor* descriptor)
{
    const InstrumentParamDesc* description = Description();
    if (description == nullptr || description->GetInternalDescriptors().empty())
        return false;
    const auto& internal = description->GetInternalDescriptors();
    // Membership is decided by address within the vector's contiguous storage, so a copy of an
    // internal descriptor is not recognised.
    return descriptor >= &internal.front() && descriptor <= &internal.back();
}

float SolvaneResources::EngineValueOf(const ParameterDescriptor& descriptor, float normalized)
{
    if (!descriptor.mHasItems)
        return normalized;
    const auto count = static_cast<int>(descriptor.GetItemCount());
    // A list of one item has no span, and the division by count - 1 below would be by zero.
    if (count <= 1)
        return 0.0f;
    // The range is cut into equal slices, one per item: with 4 items, 0.5 picks item 2, whose
    // processor value is then divided by 3. At 1.0 the product is 4, which the clamp brings back
    // to the last item, 3.
    const int item = std::clamp(static_cast<int>(static_cast<float>(count) * normalized), 0, count - 1);
    return static_cast<float>(descriptor.GetItemList().GetProcessorValues()[static_cast<std::size_t>(item)]) /
           static_cast<float>(count - 1);
}

const std::map<std::string, std::uint64_t>& SolvaneResources::DataOutputs()
{
    static const std::map<std::string, std::uint64_t> outputs = {{"WAVE_OSC_TABLE1", 512},
                                                                 {"WAVE_OSC_TABLE2", 512},
                                                                 {"WAVE_OSC_TABLE3", 512},
                                                                 {"WAVE_OSC_TABLE4", 512},
                                                                 {"TOOLTIP_TEXT", 256}};
    return outputs;
}
}
