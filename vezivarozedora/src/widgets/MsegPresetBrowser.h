#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Services/ILocalPresetManager.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
class IMessagePopup;

// The strip of preset buttons under the multi-segment envelope editor ("msegpresetbrowser"):
// the presets of a local preset manager as buttons laid out in a fixed number of slots,
// scrolled by two arrows; a click loads the preset into the selected envelope as one undo
// step. Buttons, arrows and slots are its children in the GUI document; the browser only
// finds, shows, hides and places them.
class MsegPresetBrowser : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public ILocalPresetManager::GuiHandler
{
public:
    static constexpr const char* kUndoName = "MSEG Envelope : Preset Load";

    MsegPresetBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      int32_t selectorParam, int scrollStep, bool indexAtZero);
    ~MsegPresetBrowser() override;

    // Needs its selector parameter; "scroll-step" and "index-at-zero" are read on the element.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

    // Shows the buttons of the visible range in their slots and enables the arrows.
    void Refresh();
    // A click on preset button i: the load into the target envelope, or the error popup.
    void LoadPresetAt(int i);

    int GetFirstVisible() const { return mFirstVisible; }
    int GetTargetEnvelope() const { return mTargetEnvelope; }
    int GetScrollStep() const { return mScrollStep; }
    const std::vector<DeclarativeUI::SmartComponent*>& GetSlots() const { return mSlots; }
    const std::vector<DeclarativeUI::SmartComponent*>& GetPresetButtons() const { return mPresetButtons; }
    DeclarativeUI::SmartComponent* GetScrollLeftButton() const { return mScrollLeftButton; }
    DeclarativeUI::SmartComponent* GetScrollRightButton() const { return mScrollRightButton; }

private:
    bool CanScrollRight() const;
    void EmitPresetLoaded() { mPresetLoaded(); }

    DeclarativeUI::SmartComponent* mScrollLeftButton = nullptr;
    DeclarativeUI::SmartComponent* mScrollRightButton = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> mSlots;
    std::vector<DeclarativeUI::SmartComponent*> mPresetButtons;
    IMessagePopup* mMessagePopup = nullptr;
    int32_t mSelectorParam;
    int mFirstVisible = 0;
    int mScrollStep;
    bool mIndexAtZero;
    int mTargetEnvelope = 0;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mPresetLoaded;
    // The undo history may outlive the editor: its steps reach the browser through this.
    std::shared_ptr<MsegPresetBrowser*> mSelf;
};
}
