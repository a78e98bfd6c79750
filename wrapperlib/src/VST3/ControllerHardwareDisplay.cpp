/*
 * Answers questions about a parameter's name, flags, mapping, text and edits by asking
 * mController, and reaches the message area and the speech output through it as well. Parameter
 * ids travel as int32_t with -1 for "none", while the controller takes uint32_t, so -1 has to be
 * filtered out before a cast. Lookups that find nothing come back as a null pointer, an empty
 * string, 0, -1 or false. The object keeps no state of its own besides the controller reference,
 * so the answers follow the controller's current state.
 */
#include "wrapperlib/src/VST3/ControllerHardwareDisplay.h"

#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/widgets/MessageManager.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <utf8.h>

#include <cstring>
#include <iterator>
#include <string_view>
#include <stdexcept>

namespace Velmora::WrapperLib
{
int32_t ControllerHardwareDisplay::GetHardwareDisplayParamId() const
{
    return mController.GetReservedIds().GetInternal(ReservedIdTables::Internal::kHardwareDisplay);
}

const ParameterDescriptor* ControllerHardwareDisplay::GetDisplayDescriptor(int32_t paramId) const
{
    // The test for -1 comes first because the cast would turn it into 4294967295. The interface
    // lookup then proves that the id exists: GetParamDescriptor hands out a reference and so has
    // no null to report a miss with.
    if (paramId == -1 || mController.GetParamInterface(static_cast<uint32_t>(paramId)) == nullptr)
        return nullptr;
    return &mController.GetParamDescriptor(static_cast<uint32_t>(paramId));
}

std::string ControllerHardwareDisplay::GetDisplayParamName(int32_t paramId) const
{
    const ParamInterface* param =
        paramId == -1 ? nullptr : mController.GetParamInterface(static_cast<uint32_t>(paramId));
    if (param == nullptr)
        return {};
    // The name a musician reads, as the host shows it (a name set since follows); the
    // description's own name only where there is no other.
    if (const VstParam* vst = mController.GetVstParam(static_cast<uint32_t>(paramId)))
    {
        // The title is a zero-terminated UTF-16 array, and the view's length is found by scanning
        // for that terminator.
        const std::u16string_view wide(reinterpret_cast<const char16_t*>(vst->getInfo().title));
        std::string title;
        try
        {
            // The checked conversion throws on malformed UTF-16, such as a surrogate without its
            // partner.
            utf8::utf16to8(wide.begin(), wide.end(), std::back_inserter(title));
        }
        catch (const utf8::exception&)
        {
            // Characters converted before the bad one are already in title. Clearing them makes a
            // broken title count as an empty one, so the descriptor's name is used instead of a
            // fragment.
            title.clear();
        }
        if (!title.empty())
            return title;
    }
    const std::string& shown = mController.GetParamDescriptor(static_cast<uint32_t>(paramId)).mDisplayName;
    return shown.empty() ? param->GetName() : shown;
}

int32_t ControllerHardwareDisplay::GetHostParamFlags(int32_t paramId) const
{
    const VstParam* param = paramId == -1 ? nullptr : mController.GetVstParam(static_cast<uint32_t>(paramId));
    return param != nullptr ? param->getInfo().flags : 0;
}

bool ControllerHardwareDisplay::GetMappingTarget(int32_t paramId, std::string& displayName, int32_t& target)
{
    ParamMappingMgr* mapping = mController.GetParamMappingMgr();
    // A negative target counts as no mapping. The caller's target may have been written by then,
    // so it is meaningful only when the result is true.
    if (mapping == nullptr || !mapping->GetMappingDestination(paramId, target, 0) || target < 0)
        return false;
    try
    {
        // A missing name does not undo the mapping: the result stays true, with displayName empty.
        displayName = mapping->GetMappingDisplayName(target, true);
    }
    catch (const std::out_of_range&)
    {
        displayName.clear(); // the parameter's own name is shown
    }
    return true;
}

int32_t ControllerHardwareDisplay::FindSlotParam(uint32_t slot, const std::string& name) const
{
    const uint32_t id = mController.GetSlotParamId(slot, name);
    // Translates the controller's kNoParam into the -1 that the other methods here take as "none".
    return id == ParamIds::kNoParam ? -1 : static_cast<int32_t>(id);
}

bool ControllerHardwareDisplay::PerformDisplayEdit(uint32_t source, int32_t paramId, const ParamValue& value)
{
    // The short circuit keeps -1 from reaching performEdit as a huge unsigned id; the caller just
    // gets false.
    return paramId != -1 && mController.performEdit(source, static_cast<uint32_t>(paramId), value);
}

std::string ControllerHardwareDisplay::GetValueText(int32_t paramId)
{
    const ParamInterface* param =
        paramId == -1 ? nullptr : mController.GetParamInterface(static_cast<uint32_t>(paramId));
    const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
    // Only a value that carries bytes can be text, so a float or a value without data gives an
    // empty string.
    if (value == nullptr || value->IsFloat() || value->GetData() == nullptr)
        return {};
    const auto* bytes = static_cast<const char*>(value->GetData());
    const std::size_t size = static_cast<std::size_t>(value->GetSize());
    // The text ends at the first zero byte or at the value's size, whichever comes first. Eight
    // bytes holding "Bass" and four zeros give 4 characters; eight bytes without a zero give all
    // 8, with no read past the end.
    return std::string(bytes, strnlen(bytes, size));
}
void ControllerHardwareDisplay::ShowMessageText(const std::string& text)
{
    // The builder is asked for only while a plug view exists. Each later step passes a null on, so
    // a closed editor, or a component that is not a MessageManager, drops the text silently.
    ZirovUIBuilder* builder = mController.GetPlugView() != nullptr ? mController.GetUIBuilder(0) : nullptr;
    auto* area = builder != nullptr ? dynamic_cast<VeziVarozedOra::MessageManager*>(builder->GetComponent(
                                          VeziVarozedOra::DeclarativeUI::UIBuilder::kMessageAreaName))
                                    : nullptr;
    if (area != nullptr)
        area->ShowNotification(text);
}

VeziVarozedOra::Accessibility::TextToSpeechManager* ControllerHardwareDisplay::GetSpeechOutput()
{
    const PresetManager* presets = mController.GetPlugInPresetManager();
    VeziVarozedOra::PresetBrowser::PresetBrowserController* browser =
        presets != nullptr ? presets->FindBrowserController() : nullptr;
    // Callers must expect null both when there is no browser and when speech is switched off.
    if (browser == nullptr || !browser->GetTextToSpeech().mEnabled)
        return nullptr;
    return &browser->GetTextToSpeech();
}
}
