#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/widgets/Combobox.h"

#include <juce_events/juce_events.h>

#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class Button;

// A combo box whose list is a panel of the GUI document ("combobox-custom"): the panel named by
// "custom-comp" holds one button per value, "<panel>_Item<k>" for value index k - 1, and may
// hold a "<panel>_Close" button. The combo box places the panel beside itself, switches on the
// current value's button, hides the buttons of values it does not list, greys out disabled
// ones, and closes the panel a moment after a choice. The panel and its buttons belong to the
// component tree. Message thread only.
class ComboboxCustom : public Combobox, public DeclarativeUI::ISmartComponentListener, private juce::Timer
{
public:
    // The explicit-position placement code.
    static constexpr int kExplicit = 128;

    ComboboxCustom(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                   DeclarativeUI::SmartComponent* custom);
    ~ComboboxCustom() override;

    // The factory of "combobox-custom". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // "T"/"B" then "L"/"R" (either order), each followed by "O" for outside or another
    // character for inside, or "C"; "0" is the explicit position. Errors are CExceptions.
    static int ParsePlacement(const std::string& text);

    void OpenCustomComponent();
    void CloseCustomComponent();
    // Looks the item buttons up again among the panel's descendants.
    void CollectItemButtons();
    void RefreshItemButtons();

    bool IsOpen() const { return mOpen; }
    int GetPlacement() const { return mPlacement; }
    int GetCloseDelay() const { return mCloseDelay; }
    bool IsClosing() const { return isTimerRunning(); }
    float GetXFraction() const { return mX; }
    float GetYFraction() const { return mY; }
    DeclarativeUI::SmartComponent* GetCustomComponent() const { return mCustom; }
    const std::vector<Button*>& GetItemButtons() const { return mItems; }
    // Fires the close timer now (tests run no clock).
    void FireCloseTimer() { timerCallback(); }

    // Widget base.
    bool RegisterSlots(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void mouseDown(const juce::MouseEvent& e) override;

    // Listener of the panel, its close button and its item buttons.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent* widget, bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

private:
    void timerCallback() override;
    int ItemIndexOf(const DeclarativeUI::SmartComponent* widget) const;
    void MoveToStoredPosition();
    void ReadCustomAttributes(const Node* node, XMLReadContext& context);

    DeclarativeUI::SmartComponent* mCustom; // not owned
    std::string mCustomText;
    float mX = -1.0f;
    float mY = -1.0f;
    bool mRelative = false;
    bool mChangePosition = true;
    int mPlacement = kExplicit;
    int mPadding = 0;
    bool mOpen = false;
    bool mCloseOnClick = true;
    bool mCloseOnDoubleClick = false;
    bool mSetItemText = false;
    std::vector<Button*> mItems;    // not owned
    Button* mCloseButton = nullptr; // not owned
    int mCloseDelay = 300;
};
}
