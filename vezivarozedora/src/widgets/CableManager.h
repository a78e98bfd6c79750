#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/Cable.h"
#include "vezivarozedora/src/widgets/CablePhysics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::WrapperLib
{
class IUndoSystem;
}

namespace Velmora::VeziVarozedOra
{
class CableInput;
class CableOutput;

// "cablemanager": the patch area. Every input jack among its descendants ("<name> In i")
// stands for one discrete connection parameter whose value index is the output jack
// ("<name> Out j", by its target value name) it is plugged into; index v is written as
// v / (n - 1). The manager draws a hanging cable for every connected input, lets the user
// drag a cable from a jack onto one of the other kind (plugging, unplugging or moving it, one
// undo step), offers right-click menus to connect, disconnect and bypass, unplugs hidden jacks
// and animates the showing cables every 25 ms. Message thread only.
class CableManager : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public juce::Timer
{
public:
    struct CableSubMenuItem
    {
        uint32_t mIndex = 0;
        bool mEnabled = true;
    };
    struct CableSubMenu
    {
        std::string mTitle;
        std::vector<CableSubMenuItem> mItems;
        bool mEnabled = true;
    };
    // What the element says of the manager itself.
    struct Settings
    {
        int mNbInputs = 0;
        int mNbOutputs = 0;
        int mNoneIndex = -1;
        int mBypassIndex = -1;
        CablePhysics mPhysics;
    };
    // Shows the menu at the jack and later hands the chosen item id, 0 when dismissed, to done;
    // inside a host it must not run a modal loop.
    using MenuRunner = std::function<void(const juce::PopupMenu&, DeclarativeUI::SmartComponent& jack,
                                          std::function<void(int)> done)>;
    // Steady milliseconds.
    using Clock = std::function<int64_t()>;

    static constexpr int kTimerMs = 25;
    static constexpr int kBypassItem = 1;
    static constexpr int kRemoveItem = 2;
    static constexpr int kFirstChoiceItem = 10;

    CableManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& ids, const std::vector<std::string>& titles, const Settings& settings);
    ~CableManager() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    static Settings ReadSettings(const rapidxml::xml_node<char>* element, XMLReadContext& context);
    // The "input-submenu" and "output-submenu" children, inputs first.
    void ReadSubMenus(const rapidxml::xml_node<char>* element, XMLReadContext& context);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentVisibilityChanged(DeclarativeUI::SmartComponent* widget, bool showing) override;
    // A jack deleted before the manager leaves its slot empty.
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;
    void timerCallback() override;

    // Places (or hides) the cable of input slot k.
    void UpdateCable(int k);
    void AddInputSubMenu(const std::string& title, const std::string& order);
    void AddOutputSubMenu(const std::string& title, const std::string& order);

    // The menus of a right-click, and what a chosen id does.
    juce::PopupMenu BuildOutputMenu(int outputSlot);
    juce::PopupMenu BuildInputMenu(int inputSlot);
    void ApplyOutputMenuResult(int outputSlot, int result);
    void ApplyInputMenuResult(int inputSlot, int result);

    // The value index the connection parameter of input slot k stands at.
    int GetValueIndex(int k);
    // Writes value index v into input slot k's parameter; refused (and logged) outside the
    // parameter's values.
    void WriteValueIndex(int k, int v);

    void SetMenuRunner(MenuRunner runner) { mMenuRunner = std::move(runner); }
    void SetClock(Clock clock) { mClock = std::move(clock); }

    const std::vector<int32_t>& GetParamIds() const { return mParamIds; }
    int32_t GetPresetLoadingParamId() const { return mPresetLoadingParamId; }
    const CablePhysics& GetPhysics() const { return mPhysics; }
    // Shared by every cable of this manager.
    CablePhysics& GetPhysics() { return mPhysics; }
    Cable* GetCable(int k) const;
    Cable& GetCurrentCable() { return *mCurrentCable; }
    int GetDragMode() const { return mDragMode; }
    const std::vector<CableSubMenu>& GetInputSubMenus() const { return mInputSubMenus; }
    const std::vector<CableSubMenu>& GetOutputSubMenus() const { return mOutputSubMenus; }
    // The centre of a jack in the manager's coordinates.
    juce::Point<int> JackCentre(const juce::Component& jack) const;

private:
    int InputSlotOf(const DeclarativeUI::SmartComponent* widget) const;
    int OutputSlotOf(const DeclarativeUI::SmartComponent* widget) const;
    std::vector<std::string> GetValueNames();
    void SetBorders(bool inputs, bool outputs);
    WrapperLib::IUndoSystem* GetUndoSystem();
    static std::vector<uint32_t> ParseOrder(const std::string& order);
    static void SetItemEnabled(std::vector<CableSubMenu>& menus, int index, bool enabled);
    static void SetSubMenuEnabled(std::vector<CableSubMenu>& menus, int index, bool enabled);

    std::vector<int32_t> mParamIds;
    int mNbInputs;
    int mNbOutputs;
    int mNoneIndex;
    int mCurrentOutputIndex;
    CablePhysics mPhysics;
    std::vector<std::unique_ptr<Cable>> mCables;
    std::unique_ptr<Cable> mCurrentCable;
    std::vector<CableInput*> mInputs;
    std::vector<CableOutput*> mOutputs;
    int mDragMode = 0;
    bool mUndoTransactionOpened = false;
    std::vector<CableSubMenu> mInputSubMenus;
    std::vector<CableSubMenu> mOutputSubMenus;
    // -1: no "PresetLoading" parameter, and nothing to wait for.
    int32_t mPresetLoadingParamId = -1;
    bool mCablesMade = false;
    MenuRunner mMenuRunner;
    Clock mClock;
};
}
