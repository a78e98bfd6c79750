#include "wrapperlib/src/GUI/ZirovUIBuilder.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "platform/KnownFolders.h"
#include "vezivarozedora/src/Catalogue/EditorCatalogue.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/GUI/ZirovGuiParamController.h"
#include "wrapperlib/src/Macros/MacroContentPanel.h"
#include "wrapperlib/src/Macros/ParamSelector.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace Velmora::WrapperLib
{
namespace
{
const ParameterDescriptor* DescriptorOf(const InstrumentParamDescProxy* descriptors, uint32_t id)
{
    return descriptors != nullptr ? &descriptors->GetDescriptor(id) : nullptr;
}
}

ZirovUIBuilder::ZirovUIBuilder(IParamManager* paramManager, InstrumentParamDescProxy* descriptors,
                               ParamMappingMgr* macros, uint32_t slot,
                               VeziVarozedOra::Preset::IPresetManager* presetManager,
                               VeziVarozedOra::IMidiAssignmentManager* midiAssignmentManager, SmartComponent* root)
    : UIBuilder(presetManager, midiAssignmentManager, root, static_cast<int>(slot)), mParamManager(paramManager),
      mDescriptors(descriptors), mMacros(macros), mSlot(slot)
{
    // The editor's views and actions, before the first document is built.
    VeziVarozedOra::InstallEditorCatalogue();
}

ZirovUIBuilder::IParameterController* ZirovUIBuilder::CreateParameterController(int32_t paramId,
                                                                                SmartComponent* owner,
                                                                                IViewControlled* view)
{
    const auto id = static_cast<uint32_t>(paramId);
    return new ZirovGuiParamController(mParamManager, id, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(owner)),
                                       view, DescriptorOf(mDescriptors, id), mMacros);
}

bool ZirovUIBuilder::RebindParameterController(IParameterController* controller, int32_t paramId)
{
    auto* ours = dynamic_cast<ZirovGuiParamController*>(controller);
    if (ours == nullptr)
        return false;
    const auto id = static_cast<uint32_t>(paramId);
    return ours->Rebind(id, DescriptorOf(mDescriptors, id));
}

std::vector<int32_t> ZirovUIBuilder::GetExistingParamIds()
{
    std::vector<int32_t> ids;
    if (mDescriptors == nullptr || mSlot >= ParamIds::kSlotCount)
        return ids;
    for (const bool internal : {false, true})
    {
        const std::size_t count = internal ? mDescriptors->GetInternalParamCount(mSlot)
                                           : mDescriptors->GetVstParamCount(mSlot);
        for (std::size_t i = 0; i < count; ++i)
            ids.push_back(static_cast<int32_t>(
                ParamIds::LocalIdToParamId(mSlot, ParamIds::MakeLocalId(static_cast<uint32_t>(i), internal))));
    }
    return ids;
}

int32_t ZirovUIBuilder::ResolveParamId(const std::string& componentName, const std::string& paramName,
                                       bool& isInternal)
{
    uint32_t localId = 0;
    int32_t id = -1;
    if (mDescriptors != nullptr && mSlot < ParamIds::kSlotCount &&
        mDescriptors->FindParamIdByName(mSlot, paramName, localId))
        id = static_cast<int32_t>(ParamIds::LocalIdToParamId(mSlot, localId));
    if ((GetOptions() & kOptionStrict) == 0)
        return id;
    if (id != -1)
    {
        isInternal = InternalParamIds::IsInternalParam(static_cast<uint32_t>(id));
        return id;
    }
    throw CException(std::string(isInternal ? "Internal" : "Vst") + " Parameter (name:" + paramName +
                         ",idx:" + std::to_string(id) + ") not defined for component " + componentName,
                     __FILE__, __LINE__);
}

std::unique_ptr<ZirovUIBuilder::SmartComponent> ZirovUIBuilder::CreateCustomComponent(Node* element,
                                                                                     const std::string& componentName)
{
    const std::string name = element != nullptr ? std::string(element->name(), element->name_size()) : std::string();
    if (name != "param-selector" && name != "macro-content-panel")
        return nullptr;
    if (mMacros == nullptr)
    {
        VELMORA_LOG("gui", CLog::kError, "Custom component ", name, " (", componentName, ") needs the macro manager");
        return nullptr;
    }
    if (name == "param-selector")
        return ParamSelector::Create(element, componentName, *mMacros, *this);
    return std::make_unique<MacroContentPanel>(componentName, *mMacros);
}

bool ZirovUIBuilder::DumpParameters(bool includeHelpers)
{
    namespace fs = std::filesystem;
    VELMORA_LOG("gui", CLog::kNotice, "Parameters Infos");
    if (mDescriptors == nullptr || mParamManager == nullptr)
        return false;
    const std::string desktop = Platform::KnownFolders::Desktop();
    if (desktop.empty())
    {
        VELMORA_LOG("gui", CLog::kError, "Parameters Infos: no desktop folder");
        return false;
    }

    std::ostringstream out;
    auto line = [&](uint32_t id, const ParameterDescriptor& descriptor) {
        // Parameters of another slot's listing may be missing here: they show 0.
        float value = 0.0f;
        if (const ParamInterface* param = mParamManager->GetParamInterface(id))
            if (const ParamValue* current = param->GetValue(); current != nullptr && current->IsFloat())
                value = current->GetFloat();
        out << "Param: " << std::left << std::setw(20) << descriptor.mName << " - Id:" << std::setw(20) << id
            << " - Val: " << std::setw(20) << value << "\n";
        for (const std::string& item : descriptor.GetItemList().GetItemTexts())
            out << " ---- " << item << "\n";
    };
    const std::size_t vstCount = mDescriptors->GetVstParamCount(mSlot);
    for (std::size_t i = 0; i < vstCount; ++i)
    {
        const uint32_t id = ParamIds::MakeParamId(mSlot, static_cast<uint32_t>(i), false);
        const ParameterDescriptor& descriptor = mDescriptors->GetDescriptor(id);
        if (!includeHelpers && descriptor.mName.find("MIDI CC helper ") != std::string::npos)
            continue;
        line(id, descriptor);
    }
    const std::size_t internalCount = mDescriptors->GetInternalParamCount(mSlot);
    for (std::size_t j = 0; j < internalCount; ++j)
    {
        const uint32_t id = ParamIds::MakeParamId(mSlot, static_cast<uint32_t>(j), true);
        line(id, mDescriptors->GetDescriptor(id));
    }

    // Written beside the target first, so a failed write leaves the previous listing whole.
    const fs::path target = fs::path(desktop) / kDumpFileName;
    const fs::path temporary = fs::path(desktop) / (std::string(kDumpFileName) + ".tmp");
    const std::string text = out.str();
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        file.flush();
        if (!file)
        {
            VELMORA_LOG("gui", CLog::kError, "Parameters Infos: cannot write ", temporary.string());
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error)
    {
        VELMORA_LOG("gui", CLog::kError, "Parameters Infos: cannot write ", target.string(), ": ", error.message());
        fs::remove(temporary, error);
        return false;
    }
    VELMORA_LOG("gui", CLog::kNotice, "Parameters Infos Done");
    return true;
}
}
