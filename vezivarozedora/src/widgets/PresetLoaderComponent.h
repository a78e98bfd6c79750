#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/widgets/PresetPopupMenu.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

// A field that shows a preset's name ("presetloader") and, pressed, opens the menu of packs and
// takes the chosen preset, announced through "ComponentChanged" with the widget's name. It
// tells the document when its menu opens ("PresetLoader_OpenPopup") and what it names while
// hovered ("CurrentPresetNameHovered"). Message thread only.
class PresetLoaderComponent : public DeclarativeUI::SmartComponent
{
public:
    PresetLoaderComponent(const std::string& name, Preset::IPresetManager* presetManager, int32_t mode,
                          bool displayMultiChild);
    ~PresetLoaderComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // "single" 0, "multi" 1, "all" 2, matched exactly; anything else 2.
    static int32_t ReadMode(const std::string& text);

    void SetPreset(const PresetDataId& id, bool notify);
    void RefreshModifiedMark();
    // What a menu result does: a result naming an entry is shown and announced; anything else
    // changes nothing. Answers whether it was taken.
    bool ApplyMenuChoice(int result);
    // The text hovering announces: the name, and for a multi-part preset the part's name.
    std::string GetHoverText() const;

    PresetPopupMenu& GetPopupMenu() { return *mPopupMenu; }
    const PresetPopupMenu& GetPopupMenu() const { return *mPopupMenu; }
    bool ShowsName() const { return mShowName; }
    void SetShowName(bool on) { mShowName = on; }
    // The widget and its parent take clicks.
    bool IsUsable() const;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void enablementChanged() override;

private:
    Preset::IPresetManager* mPresetManager = nullptr;
    bool mShowName = true;
    std::unique_ptr<PresetPopupMenu> mPopupMenu;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mOpenPopup;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mNameHovered;
};
}
