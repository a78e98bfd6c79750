#include "wrapperlib/src/Macros/MacroContentPanel.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/widgets/BasicMultiPointEnvelopEditor.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/Slider.h"
#include "vezivarozedora/src/widgets/TextBoxControlled.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <algorithm>

namespace Velmora::WrapperLib
{
namespace DUI = VeziVarozedOra::DeclarativeUI;
using VeziVarozedOra::BasicMultiPointEnvelopEditor;
using VeziVarozedOra::Button;
using VeziVarozedOra::ISlider;
using VeziVarozedOra::TextBoxControlled;

namespace
{
void Fail(const char* what)
{
    throw CException(std::string("Error in MacroContentPanel ") + what, __FILE__, __LINE__);
}

template <typename Widget>
Widget* Find(DUI::SmartComponent& below, const std::string& name, bool recursive)
{
    return dynamic_cast<Widget*>(below.FindChild(name, recursive));
}

// A slider of either family, else null.
DUI::SmartComponent* FindSlider(DUI::SmartComponent& below, const std::string& name, bool recursive)
{
    DUI::SmartComponent* found = below.FindChild(name, recursive);
    if (dynamic_cast<ISlider*>(found) != nullptr || dynamic_cast<VeziVarozedOra::Slider*>(found) != nullptr)
        return found;
    return nullptr;
}

void SetToggle(Button* button, bool on)
{
    if (button != nullptr && button->GetToggleState() != on)
        button->SetToggleState(on);
}

int32_t At(const std::vector<int32_t>& list, std::size_t i)
{
    return i < list.size() ? list[i] : -1;
}
}

MacroContentPanel::MacroContentPanel(const std::string& name, ParamMappingMgr& manager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mManager(manager)
{
    mOpenMacroPanel = std::make_unique<DUI::SignalOf<DUI::e_void_void>>();
    RegisterSignal("OpenMacroPanel", mOpenMacroPanel.get());
    mCloseMacroPanel = std::make_unique<DUI::SignalOf<DUI::e_void_void>>();
    RegisterSignal("CloseMacroPanel", mCloseMacroPanel.get());
    mOpenEditViewPanel = std::make_unique<DUI::SignalOf<DUI::e_void_int>>();
    RegisterSignal("OpenEditViewPanel", mOpenEditViewPanel.get());
    RegisterSlot<DUI::e_void_void>("QuitAssignMode", [this] { QuitAssignMode(); });
    setWantsKeyboardFocus(true);
    mManager.SetMacroPanel(this);
}

MacroContentPanel::~MacroContentPanel()
{
    // The host may move macros after the editor closed: the manager must not call a gone page.
    if (mManager.GetMacroPanel() == this)
        mManager.SetMacroPanel(nullptr);
    for (const MacroDestinationRow& row : mDestinationRows)
        if (row.button != nullptr)
            SmartComponent::RemoveListener(row.button, this);
    if (mAddDestinationButton != nullptr)
        SmartComponent::RemoveListener(mAddDestinationButton, this);
    mDestinationRows.clear();
    mMacroRows.clear();
}

// ---- binding ----

void MacroContentPanel::BindControl(DUI::IViewControlled& view, int32_t p)
{
    if (view.GetNbParams() >= 1)
    {
        DUI::ParamBinding& binding = view.GetBindings().front();
        binding.mParamId = p;
        if (DUI::IParameterControllerGenerator* generator = view.GetGenerator())
            generator->RebindParameterController(binding.mController.get(), p);
        binding.mMidiLearn.SetMidiLearnState(binding.mController.get());
    }
    view.SetParamIdForIndex(0, p);
    view.UpdateViewFromModel(p);
}

void MacroContentPanel::BindControl(DUI::SmartComponent* control, int32_t p)
{
    if (auto* view = dynamic_cast<DUI::IViewControlled*>(control))
        BindControl(*view, p);
}

void MacroContentPanel::BindEnvelope(BasicMultiPointEnvelopEditor& editor, const MappingEnvelopeParams& envelope)
{
    std::vector<DUI::ParamBinding>& bindings = editor.GetBindings();
    const auto bind = [&](std::size_t position, int32_t p) {
        if (position >= bindings.size())
            return;
        DUI::ParamBinding& binding = bindings[position];
        binding.mParamId = p;
        if (DUI::IParameterControllerGenerator* generator = editor.GetGenerator())
            generator->RebindParameterController(binding.mController.get(), p);
        binding.mMidiLearn.SetMidiLearnState(binding.mController.get());
    };
    const std::size_t n = std::min(envelope.xParams.size(), envelope.yParams.size());
    for (std::size_t k = 0; k < n; ++k)
    {
        bind(2 * k, envelope.xParams[k]);
        bind(2 * k + 1, envelope.yParams[k]);
    }
    bind(2 * n, envelope.stepParam);
    editor.RebindAllParams();
    editor.repaint();
}

// ---- building ----

void MacroContentPanel::InitAfterAllGUILoaded()
{
    ForgetWidgets();
    SlotFamily family;
    if (!mManager.GetSelectedMacroFamilyOfMainSlot(family))
        return;
    for (std::size_t i = 0; i < family.selectorSources.size(); ++i)
    {
        const std::string n = std::to_string(i + 1);
        MacroDestinationRow row;
        row.button = Find<Button>(*this, "Macro Container " + n, false);
        if (row.button == nullptr)
            Fail("mButton");
        SmartComponent::AddListener(row.button, this);
        row.minKnob = FindSlider(*row.button, "Macro Min " + n + " Knob", false);
        if (row.minKnob == nullptr)
            Fail("mMinSlider");
        row.maxKnob = FindSlider(*row.button, "Macro Max " + n + " Knob", false);
        if (row.maxKnob == nullptr)
            Fail("mMaxSlider");
        row.envelopeView = FindSlider(*this, "Macro Envelope " + n + " Macro View", true);
        if (row.envelopeView == nullptr)
            Fail("mMacroViewSlider");
        row.envelopeEditor = Find<BasicMultiPointEnvelopEditor>(*this, "Macro Envelope " + n + " Editor", true);
        if (row.envelopeEditor == nullptr)
            Fail("mMacroEnv");
        mDestinationRows.push_back(row);
    }
    SmartComponent& root = DocumentRoot();
    SmartComponent* page = root.FindChild("macroPanel", true);
    if (page == nullptr)
        Fail("parent");
    const std::size_t macros = mManager.GetSlot(0).macroParams.size();
    for (std::size_t j = 0; j < macros; ++j)
    {
        const std::string n = std::to_string(j + 1);
        MacroRow row;
        row.toolbarSlider = FindSlider(root, "Toolbar_Macros " + n + " Slider", true);
        row.infoKnob = FindSlider(root, "Info Macro " + n + " Knob", true);
        row.macroKnob = FindSlider(*page, "Macro " + n + " Knob", true);
        row.nameBox = Find<TextBoxControlled>(*page, "Macro " + n + " Name", true);
        mMacroRows.push_back(row);
    }
    mAddDestinationButton = Find<Button>(*page, "Panel Macro Add Destination", true);
    if (mAddDestinationButton == nullptr)
        Fail("mAddDestination");
    SmartComponent::AddListener(mAddDestinationButton, this);
    mInitialised = true;
}

void MacroContentPanel::ForgetWidgets()
{
    for (const MacroDestinationRow& row : mDestinationRows)
        if (row.button != nullptr)
            SmartComponent::RemoveListener(row.button, this);
    mDestinationRows.clear();
    mMacroRows.clear();
    mInitialised = false;
}

// ---- refresh ----

bool MacroContentPanel::PartPrefixesOn() const
{
    VeziVarozedOra::Preset::IPresetManager* presets = mManager.GetPresetManager();
    if (presets == nullptr)
        return false;
    const VeziVarozedOra::PresetDataId& id = presets->GetCurrentPreset().mId;
    return (id.mInstrumentId == 1 || id.mInstrumentId == 60) && id.mInstrumentPart1 != 0 && id.mInstrumentPart2 != 0;
}

void MacroContentPanel::Refresh()
{
    if (!mInitialised)
        return;
    const bool prefixes = PartPrefixesOn();
    mManager.NotifyMacroAssigned(-1, false);
    SlotFamily family;
    if (!mManager.GetSelectedMacroFamily(family))
    {
        for (const MacroDestinationRow& row : mDestinationRows)
            row.button->Close({});
        return;
    }
    const uint32_t part = mManager.GetCurrentSlot();
    if (part != 0 && mManager.GetEditedPartSeen() == 0)
        mManager.SetMappingInProgress(false);
    const int32_t target = mManager.GetEditedTarget();
    const std::size_t n = std::min(family.selectorSources.size(), mDestinationRows.size());
    if (n > 0)
        mManager.SelectMappingSource(family.selectorSources.front());
    bool anyLabel = false;
    for (std::size_t i = 0; i < n; ++i)
    {
        const MacroDestinationRow& row = mDestinationRows[i];
        const int32_t source = family.selectorSources[i];
        BindControl(row.minKnob, At(family.minValueParams, i));
        BindControl(row.maxKnob, At(family.maxValueParams, i));
        BindControl(row.envelopeView, source);
        if (i < family.envelopes.size())
            BindEnvelope(*row.envelopeEditor, family.envelopes[i]);

        int32_t d = -1;
        const bool found = mManager.GetMappingDestination(source, d, static_cast<int32_t>(i));
        if (!found)
            d = -1;
        std::string label = found ? mManager.GetMappingDisplayName(d, false) : std::string();
        std::string prefix;
        if (d != -1)
        {
            const uint32_t s = (static_cast<uint32_t>(d) & 0x7FFFFFFFu) / ParamIds::kSlotStride;
            const ParameterDescriptor& descriptor = mManager.GetParamDescriptors().GetDescriptor(static_cast<uint32_t>(d));
            if (descriptor.HasMappingRole(ParameterDescriptor::kMappable) && descriptor.mNbMappings > 1 && (s == 1 || s == 2))
            {
                const SlotMappings& slot = mManager.GetSlot(s);
                const auto it = std::find(slot.macroParams.begin(), slot.macroParams.end(), d);
                if (it != slot.macroParams.end())
                {
                    const std::size_t index = static_cast<std::size_t>(it - slot.macroParams.begin());
                    if (index < slot.macroNames.size() && !slot.macroNames[index].empty())
                        label = slot.macroNames[index];
                }
            }
            if (s != 0 && prefixes)
                prefix = "P" + std::to_string(s) + " ";
        }
        row.button->SetText(prefix + label);
        row.button->repaint();
        row.button->OpenOrClose(label.empty() ? 0 : 1);
        anyLabel = anyLabel || !label.empty();
        SetToggle(row.button, row.button->isVisible() && target != -1 && d == target);
        if (found)
            mManager.NotifyMacroAssigned(d, true);
    }
    if (part <= 2)
    {
        const SlotMappings& slot = mManager.GetSlot(part);
        const int32_t selected = mManager.GetSelectedMacro();
        for (std::size_t i = 0; i < mMacroRows.size(); ++i)
        {
            const MacroRow& row = mMacroRows[i];
            if (row.macroKnob != nullptr && i < slot.macroParams.size())
                BindControl(row.macroKnob, slot.macroParams[i]);
            if (row.nameBox != nullptr && i < slot.macroNameParams.size() && slot.macroNameParams[i] != -1)
                BindControl(*row.nameBox, slot.macroNameParams[i]);
            if (static_cast<int32_t>(i) == selected)
            {
                if (row.toolbarSlider != nullptr)
                    row.toolbarSlider->setEnabled(anyLabel);
                if (row.infoKnob != nullptr)
                    row.infoKnob->setEnabled(anyLabel);
            }
        }
    }
}

void MacroContentPanel::RefreshMacroIndicators()
{
    const uint32_t part = mManager.GetCurrentSlot();
    if (part > 2)
        return;
    IParamManager& params = mManager.GetParamManager();
    float midiAssign = 0.0f;
    if (const uint32_t id = params.GetSlotParamId(0, "MIDI Assign"); id != ParamIds::kNoParam)
        if (const ParamInterface* param = params.GetParamInterface(id))
            if (const ParamValue* value = param->GetValue(); value != nullptr && value->IsFloat())
                midiAssign = value->GetFloat();
    for (std::size_t i = 0; i < mMacroRows.size(); ++i)
    {
        const bool on = mManager.IsMacroMapped(static_cast<int32_t>(i)) || midiAssign > 0.0f;
        if (mMacroRows[i].toolbarSlider != nullptr)
            mMacroRows[i].toolbarSlider->setEnabled(on);
        if (mMacroRows[i].infoKnob != nullptr)
            mMacroRows[i].infoKnob->setEnabled(on);
    }
    if (isShowing())
        Refresh();
}

void MacroContentPanel::RebindSlot(uint32_t slot)
{
    const uint32_t part = mManager.GetCurrentSlot();
    if (slot == 0 || part >= ParamMappingMgr::kSlotCount ||
        static_cast<int32_t>(slot) != mManager.GetSlot(part).slotIndex)
        return;
    SlotFamily family;
    if (mManager.GetSelectedMacroFamilyOfMainSlot(family))
    {
        const std::size_t n = std::min(family.selectorSources.size(), mDestinationRows.size());
        for (std::size_t i = 0; i < n; ++i)
        {
            const MacroDestinationRow& row = mDestinationRows[i];
            BindControl(row.minKnob, At(family.minValueParams, i));
            BindControl(row.maxKnob, At(family.maxValueParams, i));
            BindControl(row.envelopeView, family.selectorSources[i]);
            if (i < family.envelopes.size())
                BindEnvelope(*row.envelopeEditor, family.envelopes[i]);
        }
    }
    const SlotMappings& main = mManager.GetSlot(0);
    for (std::size_t j = 0; j < mMacroRows.size() && j < main.macroParams.size(); ++j)
    {
        if (mMacroRows[j].macroKnob != nullptr)
            BindControl(mMacroRows[j].macroKnob, main.macroParams[j]);
        if (mMacroRows[j].nameBox != nullptr && j < main.macroNameParams.size() && main.macroNameParams[j] != -1)
            BindControl(*mMacroRows[j].nameBox, main.macroNameParams[j]);
    }
}

// ---- assign mode ----

void MacroContentPanel::LeaveAssignMode()
{
    SetToggle(mAddDestinationButton, false);
    mManager.SetMappingInProgress(false);
    mManager.SetEditedMacro(-1);
    mManager.NotifyMacroAssigned(-1, false);
}

void MacroContentPanel::QuitAssignMode()
{
    LeaveAssignMode();
    Refresh();
}

void MacroContentPanel::StartAddDestination()
{
    const uint32_t part = mManager.GetCurrentSlot();
    if (VeziVarozedOra::Preset::IPresetManager* presets = mManager.GetPresetManager())
        presets->SetSelectedPart(part);
    mManager.SetEditedPartSeen(part);
    EmitOpenEditViewPanel(static_cast<int32_t>(part));
    mManager.SetMappingInProgress(true);
    mManager.SetEditedMacro(-1);
    mManager.NotifyMacroAssigned(-1, false);
}

void MacroContentPanel::DeleteMapping(int32_t source, int32_t row)
{
    mManager.SetEditedMacro(-1);
    mManager.AssignMapping(source, -1, row);
    if (VeziVarozedOra::Preset::IPresetManager* presets = mManager.GetPresetManager())
        presets->NotifyPartPresetChanged(static_cast<uint32_t>(-1), 0, -1);
    Refresh();
}

void MacroContentPanel::RepaintContent()
{
    repaint();
}

void MacroContentPanel::EmitOpenMacroPanel()
{
    (*mOpenMacroPanel)();
}

void MacroContentPanel::EmitCloseMacroPanel()
{
    (*mCloseMacroPanel)();
}

void MacroContentPanel::EmitOpenEditViewPanel(int32_t part)
{
    (*mOpenEditViewPanel)(part);
}

// ---- events ----

juce::PopupMenu MacroContentPanel::RowMenu()
{
    juce::PopupMenu menu;
    menu.addItem(1, "Delete");
    return menu;
}

void MacroContentPanel::HandleRowMenuResult(int result, std::size_t row)
{
    if (result != 1)
        return;
    SlotFamily family;
    if (!mManager.GetSelectedMacroFamily(family) || row >= family.selectorSources.size())
        return;
    CLog::GetInstance()->Log("gui", CLog::kInfo, "Right-Click - Delete Mapping " + std::to_string(row + 1));
    DeleteMapping(family.selectorSources[row], static_cast<int32_t>(row));
}

void MacroContentPanel::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    if (widget == nullptr)
        return;
    if (widget == mAddDestinationButton)
    {
        if (mManager.IsMappingInProgress())
            LeaveAssignMode();
        else
            StartAddDestination();
        Refresh();
        return;
    }
    SlotFamily family;
    if (!mManager.GetSelectedMacroFamily(family))
        return;
    const std::size_t n = std::min(family.selectorSources.size(), mDestinationRows.size());
    if (event.mods.isRightButtonDown())
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            Button* button = mDestinationRows[i].button;
            if (button != widget)
                continue;
            juce::PopupMenu menu = RowMenu();
            menu.setLookAndFeel(&getLookAndFeel());
            menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(button).withMinimumWidth(button->getWidth()),
                               [self = juce::Component::SafePointer<MacroContentPanel>(this), i](int result) {
                                   if (self != nullptr)
                                       self->HandleRowMenuResult(result, i);
                               });
            return;
        }
        return;
    }
    int32_t d = -1;
    for (std::size_t i = 0; i < mDestinationRows.size(); ++i)
    {
        Button* button = mDestinationRows[i].button;
        if (button != widget)
        {
            SetToggle(button, false);
            continue;
        }
        if (button->GetToggleState() && i < n)
        {
            grabKeyboardFocus();
            if (!mManager.GetMappingDestination(family.selectorSources[i], d, static_cast<int32_t>(i)))
                d = -1;
        }
    }
    mManager.SetEditedMacro(d);
}

bool MacroContentPanel::keyPressed(const juce::KeyPress& key)
{
    if (key != juce::KeyPress::deleteKey)
        return false;
    SlotFamily family;
    if (!mManager.GetSelectedMacroFamily(family))
        return false;
    const std::size_t n = std::min(family.selectorSources.size(), mDestinationRows.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        if (mDestinationRows[i].button->GetToggleState())
        {
            DeleteMapping(family.selectorSources[i], static_cast<int32_t>(i));
            return true;
        }
    }
    return false;
}

void MacroContentPanel::NotifyVisibilityChanged(bool showing)
{
    SmartComponent::NotifyVisibilityChanged(showing);
    if (showing)
        Refresh();
    else if (mInitialised)
        LeaveAssignMode();
}

void MacroContentPanel::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget == mAddDestinationButton)
        mAddDestinationButton = nullptr;
    mDestinationRows.clear();
    mMacroRows.clear();
    mInitialised = false;
}
}
