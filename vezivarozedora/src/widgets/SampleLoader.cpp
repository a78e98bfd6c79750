#include "vezivarozedora/src/widgets/SampleLoader.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <exception>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
namespace Math = SampleWidgetMath;

namespace
{
const std::vector<std::string> kLoaderRoleNames = {"sample-object", "sample-short-name"};

// An unsigned decimal number of milliseconds; CException for anything else.
uint64_t ReadLoaderMilliseconds(const Utils::Node* node, const Utils::Node* style, const char* attribute,
                          uint64_t defaultValue, const XMLReadContext& context, const std::string& name)
{
    if (Utils::FindAttribute(attribute, node, style) == nullptr)
        return defaultValue;
    const std::string text = Utils::GetAttribute(attribute, node, style, "", context.mTextConstants);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 20)
        VELMORA_THROW("sampleloader " + name + ": " + attribute + " " + text + " is not a number of milliseconds");
    try
    {
        return std::stoull(text);
    }
    catch (const std::exception&)
    {
        VELMORA_THROW("sampleloader " + name + ": " + attribute + " " + text + " is out of range");
    }
}
}

SampleLoader::SampleLoader(const std::string& name, WrapperLib::ISamplesManager* manager,
                           IParameterControllerGenerator* generator, const std::vector<int32_t>& ids,
                           const std::vector<std::string>& names)
    : ISampleLoader(name, manager),
      IViewControlledWithParamList(generator, this, kLoaderRoleNames.size(), kLoaderRoleNames, ids, names)
{
    CheckRequiredParameter("SampleLoader " + name, kSampleObject);
}

SampleLoader::~SampleLoader() = default;

std::unique_ptr<SmartComponent> SampleLoader::Create(const WidgetRequest& request)
{
    const std::string& name = request.mComponentName;
    XMLReadContext& context = request.mContext;
    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(request.mElement, name, context);
    std::vector<int32_t> ids;
    std::vector<std::string> names;
    if (parameters.mId != -1)
    {
        ids.push_back(parameters.mId);
        names.push_back("sample-object");
    }
    for (std::size_t i = 0; i < parameters.mIds.size() && i < parameters.mNames.size(); ++i)
    {
        ids.push_back(parameters.mIds[i]);
        names.push_back(parameters.mNames[i]);
    }
    auto loader = std::make_unique<SampleLoader>(name, request.mBuilder.GetSamplesManager(), &request.mBuilder, ids, names);
    const Utils::Node* node = request.mElement;
    Button::SetToggleAttributes(*loader, Button::GetToggleAttribute(node, context));
    if (Utils::FindAttribute("is-icon", node, nullptr) != nullptr || request.mElementName == "icon-button")
        Button::SetIconAttributes(*loader, Button::GetIconAttribute(node, context));
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    loader->SetShowPopup(
        Utils::GetAttribute<bool>("show-message-popup", node, style, true, context.mNumericConstants, true));
    loader->SetDurationLimits(ReadLoaderMilliseconds(node, style, "min-duration", 0, context, name),
                              ReadLoaderMilliseconds(node, style, "max-duration", Math::kNoMaximumDuration, context, name));
    return loader;
}

bool SampleLoader::RegisterSignals(const std::string& name)
{
    if (name == "SampleNameLoaded")
        ProvideSignal(name, mSampleNameLoaded);
    else if (name == "SampleNameLoadedNoExt")
        ProvideSignal(name, mSampleNameLoadedNoExt);
    else
        return ISampleLoader::RegisterSignals(name);
    return true;
}

bool SampleLoader::RegisterSlots(const std::string& name)
{
    const auto guarded = [this](const std::string& path, bool folder, bool any) {
        try
        {
            if (any)
                ClearIfMatchAny(path, folder);
            else
                ClearIfMatch(path, folder, GetSampleParamId());
        }
        catch (const std::exception& e)
        {
            Report(std::string("An error happened while clearing the sample. ") + e.what());
        }
    };
    if (name == "ClearIfMatchCurrent")
        RegisterSlot<e_void_string>(name, [guarded](const std::string& p) { guarded(p, false, false); });
    else if (name == "ClearIfMatchCurrentFolder")
        RegisterSlot<e_void_string>(name, [guarded](const std::string& p) { guarded(p, true, false); });
    else if (name == "ClearIfMatchAny")
        RegisterSlot<e_void_string>(name, [guarded](const std::string& p) { guarded(p, false, true); });
    else if (name == "ClearIfMatchAnyFolder")
        RegisterSlot<e_void_string>(name, [guarded](const std::string& p) { guarded(p, true, true); });
    else
        return ISampleLoader::RegisterSlots(name);
    return true;
}

void SampleLoader::UpdateAfterChildrenLoading()
{
    ISampleLoader::UpdateAfterChildrenLoading();
    WrapperLib::ISamplesManager::AudioSample record;
    GetSamplesManager().GetAudioSample(record, static_cast<uint32_t>(GetSampleParamId()));
    const std::string stored = record.GetPathText();
    if (stored.empty())
        return;
    std::string full;
    SetLoadStatus(GetSamplesManager().GetSamplePath(record, full), stored);
}

void SampleLoader::InitAfterAllGUILoaded()
{
    ISampleLoader::InitAfterAllGUILoaded();
    WrapperLib::ISamplesManager::AudioSample record;
    GetSamplesManager().GetAudioSample(record, static_cast<uint32_t>(GetSampleParamId()));
    const std::string fileName = Math::FileNameOf(record.GetPathText());
    if (fileName.empty())
        return;
    if (mSampleNameLoaded)
        (*mSampleNameLoaded)(fileName);
    if (mSampleNameLoadedNoExt)
        (*mSampleNameLoadedNoExt)(Math::StemOf(fileName));
}

void SampleLoader::UpdateViewFromModel(int32_t)
{
    repaint();
}

void SampleLoader::LoadSample(const std::string& path)
{
    LoadIntoParameter(path, GetSampleParamId());
}

void SampleLoader::LoadIntoParameter(const std::string& path, int32_t paramId)
{
    const int32_t status = GetSamplesManager().ResolveSampleByName(path, static_cast<uint32_t>(paramId), true);
    const std::string fileName = Math::FileNameOf(path);
    if (mSampleNameLoaded)
        (*mSampleNameLoaded)(fileName);
    if (mSampleNameLoadedNoExt)
        (*mSampleNameLoadedNoExt)(Math::StemOf(fileName));
    EmitSampleLoaded();
    if (paramId == GetSampleParamId() && GetShortNameParamId() != -1 && status == WrapperLib::ISamplesManager::kSuccess)
        SetShortNameParameter(path);
    SetLoadStatus(status, path);
}

void SampleLoader::SetShortNameParameter(const std::string& path)
{
    const int32_t id = GetShortNameParamId();
    if (id == -1)
        return;
    const IParameterController::DataBlock current = GetController(id)->GetValueData();
    const std::string bytes = Math::ShortNameBytes(path, current.mSize);
    SetParamValueRecord(id, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, false);
}

void SampleLoader::SampleChanged(uint32_t sampleParamId, int32_t status, const std::string& path)
{
    if (static_cast<int32_t>(sampleParamId) != GetSampleParamId())
        return;
    SetLoadStatus(status, path);
    SetShortNameParameter(path);
}

void SampleLoader::ClearIfMatch(const std::string& path, bool folder, int32_t paramId)
{
    WrapperLib::ISamplesManager::AudioSample record;
    GetSamplesManager().GetAudioSample(record, static_cast<uint32_t>(paramId));
    if (Math::SamplePathMatches(path, record.GetPathText(), folder))
        LoadIntoParameter(std::string(), paramId);
}

void SampleLoader::ClearIfMatchAny(const std::string& path, bool folder)
{
    // A copy: clearing a parameter may change the manager's list.
    const std::vector<uint32_t> ids = GetSamplesManager().GetSampleParamIds();
    for (const uint32_t id : ids)
        ClearIfMatch(path, folder, static_cast<int32_t>(id));
}
}
