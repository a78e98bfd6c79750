#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "wrapperlib/src/Macros/IMacroPanelView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class BasicMultiPointEnvelopEditor;
class Button;
class ISlider;
class TextBoxControlled;
namespace DeclarativeUI
{
class IViewControlled;
}
}

namespace Velmora::WrapperLib
{
class ParamMappingMgr;
struct MappingEnvelopeParams;

// "macro-content-panel": the page of the macro being edited. It keeps the page's controls bound
// to that macro's parameters (a row per destination: its button with the destination's name,
// minimum and maximum knobs, the curve and its view; per macro its knob, name box and strip
// controls) and adds, selects and deletes destinations through the mapping manager. It holds no
// mapping data. Message thread only.
class MacroContentPanel : public VeziVarozedOra::DeclarativeUI::SmartComponent,
                          public VeziVarozedOra::DeclarativeUI::ISmartComponentListener,
                          public IMacroPanelView
{
public:
    // Sliders of either family (the drawn ones and the older faders and knobs).
    using Slider = VeziVarozedOra::DeclarativeUI::SmartComponent;
    struct MacroDestinationRow
    {
        VeziVarozedOra::Button* button = nullptr;
        Slider* minKnob = nullptr;
        Slider* maxKnob = nullptr;
        Slider* envelopeView = nullptr;
        VeziVarozedOra::BasicMultiPointEnvelopEditor* envelopeEditor = nullptr;
    };
    struct MacroRow
    {
        Slider* macroKnob = nullptr;
        VeziVarozedOra::TextBoxControlled* nameBox = nullptr;
        Slider* toolbarSlider = nullptr;
        Slider* infoKnob = nullptr;
    };

    MacroContentPanel(const std::string& name, ParamMappingMgr& manager);
    ~MacroContentPanel() override;

    // Finds the rows' widgets once the whole document is built; a missing required one throws
    // CException naming it (the rows found before stay, the panel stays uninitialised).
    void InitAfterAllGUILoaded() override;
    void NotifyVisibilityChanged(bool showing) override;
    bool keyPressed(const juce::KeyPress& key) override;

    // IMacroPanelView.
    void Refresh() override;
    void RefreshMacroIndicators() override;
    void RebindSlot(uint32_t slot) override;
    void QuitAssignMode() override;
    void RepaintContent() override;
    void EmitOpenMacroPanel() override;
    void EmitCloseMacroPanel() override;
    void EmitOpenEditViewPanel(int32_t part) override;

    void DeleteMapping(int32_t source, int32_t row);
    void StartAddDestination();
    // The right-click menu of a row: "Delete" (1) alone.
    static juce::PopupMenu RowMenu();
    // The row menu's result for row i (0: dismissed).
    void HandleRowMenuResult(int result, std::size_t row);

    // ISmartComponentListener.
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(SmartComponent* widget) override;

    bool IsInitialised() const { return mInitialised; }
    const std::vector<MacroDestinationRow>& GetDestinationRows() const { return mDestinationRows; }
    const std::vector<MacroRow>& GetMacroRows() const { return mMacroRows; }
    VeziVarozedOra::Button* GetAddDestinationButton() const { return mAddDestinationButton; }

    // Points the first parameter position of a control at p, with its MIDI-learn state.
    static void BindControl(VeziVarozedOra::DeclarativeUI::IViewControlled& view, int32_t p);
    static void BindControl(VeziVarozedOra::DeclarativeUI::SmartComponent* control, int32_t p);

private:
    void BindEnvelope(VeziVarozedOra::BasicMultiPointEnvelopEditor& editor, const MappingEnvelopeParams& envelope);
    void LeaveAssignMode();
    bool PartPrefixesOn() const;
    void ForgetWidgets();

    ParamMappingMgr& mManager;
    bool mInitialised = false;
    VeziVarozedOra::Button* mAddDestinationButton = nullptr;
    std::vector<MacroDestinationRow> mDestinationRows;
    std::vector<MacroRow> mMacroRows;
    std::unique_ptr<VeziVarozedOra::DeclarativeUI::SignalOf<VeziVarozedOra::DeclarativeUI::e_void_void>> mOpenMacroPanel;
    std::unique_ptr<VeziVarozedOra::DeclarativeUI::SignalOf<VeziVarozedOra::DeclarativeUI::e_void_void>> mCloseMacroPanel;
    std::unique_ptr<VeziVarozedOra::DeclarativeUI::SignalOf<VeziVarozedOra::DeclarativeUI::e_void_int>> mOpenEditViewPanel;
};
}
