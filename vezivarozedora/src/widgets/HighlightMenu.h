#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class IMessagePopup;
class MessagePopup;

// "highlightmenu": the button of the tips mode. A press opens a menu to show the tips, to
// switch the edit mode, and to remove every tip of the preset once the message popup's Ok
// confirms ("RemoveAll", which the document wires to the containers' "RemoveHighlight", in
// one undo step). Hovering over the watched tips button (attribute "button") previews every
// tip; clicking it copies the tips-shown state into the hover state. Message thread only.
class HighlightMenu : public Button,
                      public DeclarativeUI::IViewControlledWithParamList,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    enum Role : std::size_t
    {
        kOn = 0,
        kEdit = 1,
        kHover = 2,
    };
    enum Item : int
    {
        kShowTips = 1,
        kEditTips = 2,
        kRemoveAll = 3,
    };
    static constexpr std::array<const char*, 3> kRoleNames{"highlight-on", "highlight-edit", "highlight-hover"};
    static constexpr const char* kConfirmation =
        "Are you sure you want to remove all Sound Design Tips from this preset ?";
    // Shows the menu for the widget and later hands the chosen item id, 0 for none, to done.
    // Inside a host it must not run a modal loop. Tests replace it.
    using MenuShower =
        std::function<void(const juce::PopupMenu& menu, juce::Component* target, std::function<void(int)> done)>;

    // Throws "<name>: Missing required parameter <role>." for a role without a parameter.
    HighlightMenu(const std::string& name, bool toggle, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& paramIds, const std::vector<std::string>& paramNames,
                  const std::string& watchedName);
    ~HighlightMenu() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void mouseDown(const juce::MouseEvent& e) override;
    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(int32_t paramId) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent*, bool) override { return true; }
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

    // The menu of the current state, shown; the choice is applied once the menu closes.
    void RunMenu();
    juce::PopupMenu BuildMenu() const;
    void ApplyChoice(int item);
    void SetMenuShower(MenuShower shower) { mShowMenu = std::move(shower); }

    const std::string& GetWatchedName() const { return mWatchedName; }
    DeclarativeUI::SmartComponent* GetWatchedButton() const { return mWatched; }
    // The popup as the dialog class behind it, for callers that know that class; none before
    // the lookup.
    template <typename Popup = MessagePopup>
    Popup* GetMessagePopup() const
    {
        return dynamic_cast<Popup*>(mMessagePopup);
    }

private:
    float RoleValue(Role role) const;
    void SetRole(Role role, double value);
    void EmitRemoveAll();

    std::string mWatchedName;
    DeclarativeUI::SmartComponent* mWatched = nullptr;
    IMessagePopup* mMessagePopup = nullptr;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mRemoveAll;
    MenuShower mShowMenu;
};
}
