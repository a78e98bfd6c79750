#pragma once

#include "vezivarozedora/src/PresetBrowser/SimpleFilledComponent.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class OkCancelDialog;
class VelmoraDialog;
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class SmartFilledController;

// A filter view bound to a filter controller ("smartfilledcomponent"): the selection, the values
// and what still matches live in the controller, the view only shows them. Unbound it is a plain
// SimpleFilledComponent. In a paged view with "hover-panel" on, resting on an item for 500 ms
// asks the controller for the value's information. Message thread only.
class SmartFilledComponent : public SimpleFilledComponent, private juce::Timer
{
public:
    static constexpr int kHoverDelayMs = 500;

    SmartFilledComponent(const std::string& name, const SmartFilledComponentParams& params);
    ~SmartFilledComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Not owned; null unbinds. The controller is not told: the caller attaches the view.
    void SetController(SmartFilledController* controller) { mController = controller; }
    SmartFilledController* GetController() const { return mController; }
    DeclarativeUI::SmartComponent* GetHoveredItem() const { return mHoveredItem; }
    bool IsHoverTimerRunning() const { return isTimerRunning(); }
    // What the hover delay does when it runs out (tests call it instead of waiting).
    void FireHoverTimer() { timerCallback(); }

    std::vector<std::string> GetSelectedNames() const override;
    std::vector<std::string> GetAllNames() const override;
    bool IsNameMatching(const std::string& name) const override;
    bool IsNameSelected(const std::string& name) const override;
    void AddName(const std::string& name) override;
    void SetNameSelected(bool on, const std::string& text, bool command, bool notify) override;
    void SelectNames(const std::vector<std::string>& names, bool command, bool notify) override;
    void ClearSelection() override;
    juce::Colour GetItemBackgroundColour(int index, bool on) const override;
    void InitAfterAllGUILoaded() override;
    void BindController(SmartFilledController* controller) override { SetController(controller); }
    void ForgetController(SmartFilledController* controller) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

protected:
    void timerCallback() override;

    SmartFilledController* mController = nullptr;
    DeclarativeUI::SmartComponent* mHoveredItem = nullptr;

private:
    const SmartFilledComponentParams mParams;
};

// The " + " item takes a typed value ("editablesmartfilledcomponent").
class EditableSmartFilledComponent : public SmartFilledComponent
{
public:
    EditableSmartFilledComponent(const std::string& name, const SmartFilledComponentParams& params, int editWidth);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    int GetEditWidth() const { return mEditWidthOfPlus; }
    void onSmartComponentStateChanged(DeclarativeUI::SmartComponent* component) override;

private:
    int mEditWidthOfPlus;
};

// Each value names an image file shown as the item ("smartfilledicon"); only files inside the
// resource folders are shown.
class SmartFilledIcon : public SmartFilledComponent
{
public:
    using SmartFilledComponent::SmartFilledComponent;
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void DecorateItem(EditableButton& item, const std::string& name, bool on, bool matching) override;
    void PlaceItemParts(int index) override;

private:
    // Width of the item at its height for the picture's proportions.
    static void FitWidthToPicture(EditableButton& item, const juce::Image& picture);
};

struct ImageAttributes
{
    int32_t mHorizontalPadding = 15;
    int32_t mTopPadding = 15;
    int32_t mCorner = 0;
};

// A square picture on each item, its file from the controller ("smartfilledwithimage").
class SmartFilledWithImage : public SmartFilledComponent
{
public:
    SmartFilledWithImage(const std::string& name, const SmartFilledComponentParams& params,
                         const ImageAttributes& image);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    static ImageAttributes ReadImageAttributes(const DeclarativeUI::WidgetRequest& request);

    void DecorateItem(EditableButton& item, const std::string& name, bool on, bool matching) override;
    void PlaceItemParts(int index) override;
    std::string PictureName(const std::string& value) const { return SmartComponent::GetName() + " image " + value; }
    const ImageAttributes& GetImageAttributes() const { return mImage; }

private:
    juce::Rectangle<int> PictureBounds(const EditableButton& item) const;

    ImageAttributes mImage;
};

// The banks filter ("smartfilledbank"): a right click on a user bank offers delete, rename and
// export. The menu is built apart from applying its choice, and shown without a nested loop;
// the rename dialog is not modal.
class SmartFilledBank : public SmartFilledWithImage
{
public:
    static constexpr int kDeleteId = 1;
    static constexpr int kRenameId = 2;
    static constexpr int kExportId = 3;
    static constexpr int kMaxBankNameLength = 32;
    static constexpr const char* kRenameEditor = "packRename";

    using MenuShower = std::function<void(juce::PopupMenu&, juce::Component& target, std::function<void(int)>)>;
    using DialogShower = std::function<void(OkCancelDialog&)>;

    SmartFilledBank(const std::string& name, const SmartFilledComponentParams& params, const ImageAttributes& image);
    ~SmartFilledBank() override;
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Null for a bank that offers no menu ("Factory" in any case, the library host's bank).
    std::unique_ptr<juce::PopupMenu> BuildBankMenu(const std::string& bank) const;
    void ApplyBankMenuResult(const std::string& bank, int result, const std::string& itemName);
    bool OnDeleteConfirmed();
    bool OnRenameConfirmed(VelmoraDialog* dialog);

    void SetMenuShower(MenuShower shower) { mMenuShower = std::move(shower); }
    void SetDialogShower(DialogShower shower) { mDialogShower = std::move(shower); }
    OkCancelDialog* GetRenameDialog() const { return mRenameDialog.get(); }
    const std::string& GetPendingDelete() const { return mPendingDelete; }
    const std::string& GetPendingRename() const { return mPendingRename; }

    bool RegisterSignals(const std::string& name) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

private:
    void ShowRefusal(const std::string& message);

    std::string mPendingDelete;
    std::string mPendingRename;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_string>> mExportPack;
    std::unique_ptr<juce::DrawableText> mDeleteIcon;
    std::unique_ptr<juce::DrawableText> mRenameIcon;
    std::unique_ptr<juce::DrawableText> mExportIcon;
    std::unique_ptr<OkCancelDialog> mRenameDialog;
    MenuShower mMenuShower;
    DialogShower mDialogShower;
};

// The types filter ("smartfilledtypes"): under each type's title a nested view of its
// sub-types, bound to the browser's sub-types filter.
class SmartFilledTypes : public SmartFilledComponent
{
public:
    SmartFilledTypes(const std::string& name, const SmartFilledComponentParams& params,
                     const SmartFilledComponentParams& subFilter);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void DecorateItem(EditableButton& item, const std::string& name, bool on, bool matching) override;
    void PlaceItemParts(int index) override;
    void HighlightItem(int index, float scale) override;

    std::string SubFilterName(const std::string& type) const
    {
        return SmartComponent::GetName() + " subtypes filter " + type;
    }
    std::string ZoomableName(const std::string& type) const
    {
        return SmartComponent::GetName() + " subtypes filter zoomable " + type;
    }
    // The sub-types view of the type's item; null before the item was decorated.
    SmartFilledComponent* GetSubFilter(const std::string& type) const;

private:
    SmartFilledComponentParams mSubFilterParams;
    int mTitleHighlighted = -1;
};

// Item-button colours a playlist view reads from its element.
struct ButtonStyle
{
    juce::Colour mTextColourOn;
    juce::Colour mTextColourOff;
    juce::Colour mBackgroundColourOn;
    juce::Colour mHoverColour;
    int32_t mItemHeight = 0;
    int32_t mTextX = 0;

    void ReadAttributes(const rapidxml::xml_node<char>* node, XMLReadContext& context);
    void ApplyTo(Button& button, float scale) const;
};
}
