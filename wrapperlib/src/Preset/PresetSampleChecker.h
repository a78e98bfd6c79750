#pragma once

#include "vezivarozedora/src/Preset/PresetData.h"
#include "wrapperlib/src/actions/SampleExportInfo.h"

#include <cstdint>
#include <unordered_map>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class PresetValidator;
}

namespace Velmora::WrapperLib
{
// The sound design check of the sample files a preset uses: each one missing from the
// instrument's samples folder becomes a finding of kind 22. Only instruments that play samples
// are checked; which parameters hold samples comes from the instrument's actions file in the
// resources. Needs no plug-in, so the command-line tools run the same check.
class PresetSampleChecker
{
public:
    void Check(VeziVarozedOra::SoundDesignManager::PresetValidator& errors, const VeziVarozedOra::PresetData& record,
               int32_t index);

private:
    // Per instrument id, read on first use; nothing is kept after a failure.
    std::unordered_map<uint32_t, SampleExportInfo> mSampleConfigs;
};
}
