/*
 * Finds the sample export info that belongs to an instrument and hands it to SamplesManager, which
 * fills the lists of files to export or import. Export and import both start in
 * GetSampleExportInfo and leave the caller's list as it was when that finds nothing. It asks the
 * loaded slots first and falls back to the samplesmanager element of the instrument's actions
 * file. Separately, the slots' samples managers are given the pack install folder as the root for
 * their own folder paths.
 */
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/actions/SampleExportHelper.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <exception>

namespace Velmora::WrapperLib
{
// A negative onlySlot updates all slots that have a samples manager; 1 updates just slot 1, and an
// index past the last slot matches nothing.
void BaseController::UpdateSamplesFolders(int32_t onlySlot)
{
    auto* store = dynamic_cast<VeziVarozedOra::SoundStore::SoundStoreController*>(
        mPresetManager ? mPresetManager->FindBrowserController() : nullptr);
    if (store == nullptr)
        return;
    const std::string root = store->GetPackInstallFolder().string();
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        if ((onlySlot < 0 || static_cast<uint32_t>(onlySlot) == slot) && mSlots[slot].mActions.mSamplesManager)
            mSlots[slot].mActions.mSamplesManager->BuildSamplesFolderPath(root);
}

bool BaseController::GetSampleExportInfo(uint32_t instrumentId, SampleExportInfo& info)
{
    // This id is answered from slot 0 alone: without a samples manager there the call fails, and
    // no actions file is tried.
    if (instrumentId == static_cast<uint32_t>(kOwnInstrumentKind))
    {
        const auto& manager = mSlots[0].mActions.mSamplesManager;
        if (!manager)
            return false;
        info = manager->GetSampleExportInfo();
        return true;
    }
    for (const SlotData& slot : mSlots)
    {
        if (slot.mKind == static_cast<int32_t>(instrumentId) && slot.mActions.mSamplesManager)
        {
            info = slot.mActions.mSamplesManager->GetSampleExportInfo();
            return true;
        }
    }
    // The instrument's actions file by the same name a part loads it under.
    namespace InstrumentTable = VeziVarozedOra::Preset::InstrumentTable;
    const std::string instrument = InstrumentTable::GetInstrumentNameById(instrumentId);
    if (instrument.empty())
        return false;
    const std::string name = instrument + "_actions.xml";
    std::string folder;
    // FindFile fills in the folder, which is joined to the name without a separator, so it has to
    // end with one.
    if (!Resources::GetInstance()->FindFile(name, folder))
        return false;
    const std::string path = folder + name;
    try
    {
        xml_tools::Document document;
        std::string buffer;
        xml_tools::Node* root = xml_tools::GetRootNode(path, document, buffer);
        xml_tools::Node* element = root != nullptr ? root->first_node("samplesmanager") : nullptr;
        if (element == nullptr)
            return false;
        // Runs inside the try, so an exception thrown while reading the element is logged like a
        // parse error and the method returns false.
        info = SampleExportHelper::GetSampleExportInfo(element, static_cast<int32_t>(instrumentId));
        return true;
    }
    catch (const std::exception& error)
    {
        VELMORA_LOG("description", CLog::kError, "[XML] Error on parse file ", path, " : ", error.what());
    }
    catch (...)
    {
        VELMORA_LOG("description", CLog::kError, "[XML] Error on parse file ", path);
    }
    return false;
}

void BaseController::CollectSamplesForExport(VeziVarozedOra::PresetData& preset,
                                             std::vector<VeziVarozedOra::FileToExport>& files, bool inAppExport)
{
    SampleExportInfo info;
    if (!GetSampleExportInfo(preset.mId.mInstrumentId, info))
        return;
    std::vector<SampleExportEntry> entries;
    SamplesManager::CollectSamplesForExport(preset, entries, info, "", inAppExport);
    // Entries are appended, so what the list already held stays. The destination is written with
    // forward slashes on every platform, while the source keeps the native form.
    for (const SampleExportEntry& entry : entries)
        files.push_back({entry.mSource.string(), entry.mDestination.generic_string()});
}

void BaseController::ImportSamplesFromArchive(VeziVarozedOra::PresetData& preset,
                                              std::vector<VeziVarozedOra::FileToImport>& files)
{
    SampleExportInfo info;
    if (!GetSampleExportInfo(preset.mId.mInstrumentId, info))
        return;
    SamplesManager::ImportSamplesFromArchive(preset, files, info, "");
}
}
