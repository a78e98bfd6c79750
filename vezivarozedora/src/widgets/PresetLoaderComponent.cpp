#include "vezivarozedora/src/widgets/PresetLoaderComponent.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/ChildPartName.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
constexpr juce::uint32 kLoaderEnabledForeground = 0x00FFFFFFu;

bool ReadLoaderFlag(const xml_tools::Node* node, const char* name, bool fallback)
{
    const xml_tools::Attribute* attribute = UIBuilderUtils::FindAttribute(name, node, nullptr);
    if (attribute == nullptr)
        return fallback;
    return xml_tools::GetBoolAttribute(xml_tools::AttributeValue(attribute), xml_tools::NameOf(node), name);
}
}

PresetLoaderComponent::PresetLoaderComponent(const std::string& name, Preset::IPresetManager* presetManager,
                                             int32_t mode, bool displayMultiChild)
    : SmartComponent(name), mPresetManager(presetManager),
      mPopupMenu(std::make_unique<PresetPopupMenu>(presetManager, mode, displayMultiChild))
{
    mPopupMenu->SetAttachWidget(this);
    RegisterSignal("PresetLoader_OpenPopup", &mOpenPopup);
    RegisterSignal("CurrentPresetNameHovered", &mNameHovered);
    SetClickOnPress(true);
}

PresetLoaderComponent::~PresetLoaderComponent() = default;

int32_t PresetLoaderComponent::ReadMode(const std::string& text)
{
    if (text == "single")
        return PresetPopupMenu::kModeSingle;
    if (text == "multi")
        return PresetPopupMenu::kModeMulti;
    return PresetPopupMenu::kModeAll;
}

std::unique_ptr<SmartComponent> PresetLoaderComponent::Create(const WidgetRequest& request)
{
    const xml_tools::Node* node = request.mElement;
    const xml_tools::Attribute* modeAttribute = UIBuilderUtils::FindAttribute("mode", node, nullptr);
    const int32_t mode = ReadMode(modeAttribute != nullptr ? xml_tools::AttributeValue(modeAttribute) : std::string());
    const bool displayMultiChild = ReadLoaderFlag(node, "display-multi-child", true);
    auto loader = std::make_unique<PresetLoaderComponent>(request.mComponentName, request.mBuilder.GetPresetManager(),
                                                          mode, displayMultiChild);
    loader->mShowName = ReadLoaderFlag(node, "display-preset-name", true);
    // Ours: the menu starts from the current preset, which the field names from the start.
    if (ReadLoaderFlag(node, "show-current-preset", false) && request.mBuilder.GetPresetManager() != nullptr)
    {
        loader->mPopupMenu->SetSelectedPreset(request.mBuilder.GetPresetManager()->GetCurrentPreset().mId, 0);
        if (loader->mShowName)
            loader->SetText(loader->mPopupMenu->GetSelectedPreset().mName);
    }
    return loader;
}

void PresetLoaderComponent::SetPreset(const PresetDataId& id, bool notify)
{
    mPopupMenu->SetSelectedPreset(id, mPopupMenu->GetSelectedPart());
    if (mShowName)
        SetText(id.mName);
    repaint();
    if (notify)
        EmitString(kComponentChanged, getName().toStdString());
}

void PresetLoaderComponent::RefreshModifiedMark()
{
    if (mShowName)
    {
        const std::string mark = mPresetManager != nullptr ? mPresetManager->GetModifiedMark() : std::string();
        const std::string text = GetText();
        if (text.empty())
            SetText(mPopupMenu->GetSelectedPreset().mName + mark);
        else if (text.substr(text.size() - 1) != mark)
            SetText(text + mark);
    }
    repaint();
}

bool PresetLoaderComponent::ApplyMenuChoice(int result)
{
    if (mPopupMenu->ApplyMenuResult(result) <= 0)
        return false;
    SetPreset(mPopupMenu->GetSelectedPreset(), true);
    return true;
}

std::string PresetLoaderComponent::GetHoverText() const
{
    const PresetDataId& id = mPopupMenu->GetSelectedPreset();
    if (id.mMode != 1)
        return id.mName;
    const int32_t part = mPopupMenu->GetSelectedPart();
    return id.mName + " " +
           Preset::InstrumentTable::GetChildPartName(part < 0 ? 0 : part, id.mInstrumentId);
}

bool PresetLoaderComponent::IsUsable() const
{
    return isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
}

void PresetLoaderComponent::mouseEnter(const juce::MouseEvent& e)
{
    mNameHovered(GetHoverText());
    SmartComponent::mouseEnter(e);
}

void PresetLoaderComponent::mouseExit(const juce::MouseEvent& e)
{
    mNameHovered(std::string());
    SmartComponent::mouseExit(e);
}

void PresetLoaderComponent::mouseDown(const juce::MouseEvent& e)
{
    if (!IsUsable())
        return;
    mOpenPopup(getName().toStdString());
    SmartComponent::mouseDown(e);
    juce::Component::SafePointer<PresetLoaderComponent> self(this);
    mPopupMenu->ShowPopupMenu(PresetPopupMenu::kPackMenu, true, [self](int result) {
        if (self != nullptr && result > 0)
            self->SetPreset(self->mPopupMenu->GetSelectedPreset(), true);
    });
}

void PresetLoaderComponent::enablementChanged()
{
    SetForegroundColour(IsUsable() ? juce::Colour(kLoaderEnabledForeground) : GetDisabledOverlayColour());
    SmartComponent::enablementChanged();
}
}
