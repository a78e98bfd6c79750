#include "wrapperlib/src/Preset/PresetSampleChecker.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Services/ISamplesManager.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/sounddesign/PresetValidator.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"
#include "wrapperlib/src/actions/SampleExportHelper.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace Velmora::WrapperLib
{
namespace
{
// The instruments that play sample files.
constexpr std::array<uint32_t, 10> kSampleInstruments = {15, 22, 26, 35, 52, 53, 60, 67, 69, 71};
}

void PresetSampleChecker::Check(VeziVarozedOra::SoundDesignManager::PresetValidator& errors,
                                const VeziVarozedOra::PresetData& record, int32_t index)
{
    const uint32_t id = record.mId.mInstrumentId;
    if (std::find(kSampleInstruments.begin(), kSampleInstruments.end(), id) == kSampleInstruments.end())
        return;
    const std::string instrument = VeziVarozedOra::Preset::InstrumentTable::GetInstrumentNameById(id);
    auto config = mSampleConfigs.find(id);
    if (config == mSampleConfigs.end())
    {
        // Nothing is kept after a failure: the next preset tries again.
        const std::string fileName = instrument + "_actions.xml";
        std::string folder;
        if (!Resources::GetInstance()->FindFile(fileName, folder))
        {
            CLog::GetInstance()->Log("preset", CLog::kError, "Samples check : couldn't find the file ", fileName);
            return;
        }
        const std::string path = folder + fileName;
        xml_tools::Document document;
        std::string buffer;
        if (!xml_tools::LoadFile(path, document, buffer))
        {
            CLog::GetInstance()->Log("preset", CLog::kError, "Samples check : couldn't read the file ", path);
            return;
        }
        xml_tools::Node* root = document.first_node("rootnode");
        if (root == nullptr)
        {
            CLog::GetInstance()->Log("preset", CLog::kError, "Samples check : couldn't find the node rootnode in the file ",
                                     path);
            return;
        }
        xml_tools::Node* element = root->first_node("samplesmanager");
        if (element == nullptr)
        {
            CLog::GetInstance()->Log("preset", CLog::kError,
                                     "Samples check : couldn't find the node samplesmanager in the file ", path);
            return;
        }
        try
        {
            config = mSampleConfigs.emplace(id, SampleExportHelper::GetSampleExportInfo(element, static_cast<int32_t>(id))).first;
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance()->Log("preset", CLog::kError, "Samples check : couldn't read the file ", path, " : ",
                                     e.what());
            return;
        }
    }
    const std::filesystem::path folder(ISamplesManager::FindSamplesFolder(instrument));
    const std::string missing = "Missing sample file";
    for (const std::string& name : config->second.mSampleParamNames)
    {
        try
        {
            const auto value = record.mStringValues.find(name);
            if (value == record.mStringValues.end())
                continue;
            const std::string relative = ISamplesManager::AudioSample::FromString(value->second).GetPathText();
            if (relative.empty())
                continue;
            const std::filesystem::path full = folder / relative;
            std::error_code error;
            if (!std::filesystem::exists(full, error) || error)
                errors.AddResult(VeziVarozedOra::SoundDesignManager::ResultKinds::kMissingSample,
                                 missing + " " + full.string(), record, index);
            VeziVarozedOra::VelmoraImageManager::GetInstance()->CheckPathCaseOnce(full.string());
        }
        catch (const std::exception&)
        {
            errors.AddResult(VeziVarozedOra::SoundDesignManager::ResultKinds::kMissingSample, missing, record, index);
        }
    }
}
}
