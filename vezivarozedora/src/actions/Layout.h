#pragma once

#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

struct XMLReadContext;

namespace Velmora::VeziVarozedOra
{
class TabbedGroup;
namespace DeclarativeUI
{
class SmartComponent;
}

// One child of a layout component that takes part in the layout.
struct LayoutItem
{
    DeclarativeUI::SmartComponent* mComponent = nullptr; // not owned
    bool mFixed = false;
    bool mKeepRatio = false;
    bool mForceUpdate = false;
    bool mNeverResize = false;
    int32_t mMinLength = 0;       // unscaled pixels
    int32_t mMaxLength = INT_MAX; // unscaled pixels
    float mLength = 0.0f;         // present share of the main axis, pixels
};

// What the reader of a "layout" element (and of the actions built on it) hands the constructor.
struct LayoutAttributes
{
    DeclarativeUI::SmartComponent* mLayoutComponent = nullptr;
    std::vector<LayoutItem> mItems;
    TabbedGroup* mTabbedGroup = nullptr;
    bool mHorizontal = false;
    bool mListenComps = true;
    bool mFitToScreen = false;
    int32_t mFixedHeight = -1;
    int32_t mFixedWidth = -1;
};

// The "layout" action: direct children of one component stacked along one axis (top to bottom,
// or left to right when horizontal). Items have a fixed length, min and max lengths, or keep
// their aspect ratio against the layout's cross size; the others share what is left in
// proportion to their lengths, whole pixels placed with the rounding carried on so the total is
// exact. Follows size and visibility changes of its items and of the layout component, and the
// page changes of a linked tabbed group. It stops at the first deletion it hears of and never
// touches its components afterwards. Message thread only.
class Layout : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    using Node = rapidxml::xml_node<char>;

    Layout(const std::string& title, const LayoutAttributes& attributes);
    ~Layout() override;

    // The factory's row for "layout". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);
    // The attributes and the "smartcomponent" items of an element. Errors are CExceptions.
    static LayoutAttributes GetLayoutAttribute(Node* node, XMLReadContext& context);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override;

    // Shares the main axis among the items and places them; with fillCross each item takes the
    // layout component's cross size.
    virtual void UpdateLayout(bool fillCross);
    // Stacks the items at their present sizes and fits the layout component around them.
    virtual void ResizeLayout(DeclarativeUI::SmartComponent* component);
    virtual void SetItemBounds(DeclarativeUI::SmartComponent* component, int x, int y, int width, int height);
    virtual void SetLayoutSize(int width, int height);
    virtual int32_t GetLayoutHeight();
    virtual int32_t GetLayoutWidth();

    const std::vector<LayoutItem>& GetItems() const { return mItems; }
    DeclarativeUI::SmartComponent* GetLayoutComponent() const { return mLayoutComponent; }
    TabbedGroup* GetTabbedGroup() const { return mTabbedGroup; }
    bool IsHorizontal() const { return mHorizontal; }
    bool IsListeningToComponents() const { return mListenComps; }
    bool IsFitToScreen() const { return mFitToScreen; }
    int32_t GetFixedHeight() const { return mFixedHeight; }
    int32_t GetFixedWidth() const { return mFixedWidth; }

protected:
    // The timed layouts' restack: the items set at the start along the axis (toolbars kept), the
    // layout sized, then each visible item handed to place() at its offset. Each growth is
    // logged with the caller's source position (file, line, function) as the line's source.
    void StackItems(const std::function<void(DeclarativeUI::SmartComponent*, int, int, int, int)>& place,
                    const char* file, int line, const char* function);
    // The item index of the first item whose component has that name; -1 when none.
    int32_t FindItemIndex(const std::string& name) const;
    int MainSize(const juce::Component& c) const;
    int CrossSize(const juce::Component& c) const;
    // The fixed main size of the layout: its fixed width when horizontal, else its fixed height.
    bool HasFixedMainSize() const { return (mHorizontal ? mFixedWidth : mFixedHeight) >= 0; }
    // A fixed item's declared main size times its render scale.
    float FixedLength(const LayoutItem& item) const;

    bool mInitialLayout = false;
    bool mHorizontal;
    int32_t mFixedHeight;
    int32_t mFixedWidth;
    bool mListenComps;
    bool mUpdating = false;
    bool mResizing = false;
    bool mFitToScreen;
    DeclarativeUI::SmartComponent* mLayoutComponent; // not owned, none after a deletion
    std::vector<LayoutItem> mItems;
    TabbedGroup* mTabbedGroup; // not owned

private:
    static LayoutItem ReadLayoutItem(const Node* child, const LayoutAttributes& layout, XMLReadContext& context);
    void Forget();
};
}
