#include "vezivarozedora/src/actions/Layout.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/SignalConnector.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/TabbedGroup.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
using Node = rapidxml::xml_node<char>;

// The builder's boolean: "0", "1" or a numeric constant rounding to one of them.
bool ReadFlag(const Node* node, const char* name, bool fallback, const XMLReadContext& context)
{
    const auto* attribute = node->first_attribute(name);
    if (attribute == nullptr)
        return fallback;
    return xml_tools::GetAttributeOrDefault(attribute, xml_tools::NameOf(node), context.mNumericConstants);
}

int ReadLength(const Node* node, const char* name, const XMLReadContext& context)
{
    return UIBuilderUtils::GetAttribute<int>(name, node, nullptr, 0, context.mNumericConstants, INT_MAX);
}
}

Layout::Layout(const std::string& title, const LayoutAttributes& attributes)
    : ISmartComponentListener(title), mHorizontal(attributes.mHorizontal), mFixedHeight(attributes.mFixedHeight),
      mFixedWidth(attributes.mFixedWidth), mListenComps(attributes.mListenComps),
      mFitToScreen(attributes.mFitToScreen), mLayoutComponent(attributes.mLayoutComponent),
      mItems(attributes.mItems), mTabbedGroup(attributes.mTabbedGroup)
{
    for (LayoutItem& item : mItems)
    {
        // The parent's own child layout no longer places it: this action does.
        item.mComponent->SetAnchorMode(SmartComponent::kAbsolute);
        SmartComponent::AddListener(item.mComponent, this);
    }
    if (mLayoutComponent != nullptr)
        SmartComponent::AddListener(mLayoutComponent, this);
    RegisterSlot<e_void_void>("resizelayout", [this] { ResizeLayout(mLayoutComponent); });
    RegisterSlot<e_void_int>("resize-end", [this](int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= mItems.size())
        {
            CLog::GetInstance()->Log("gui", CLog::kError, "Layout ", GetName(), ": resize-end index ", index,
                                     " names no item");
            return;
        }
        ResizeLayout(mItems[static_cast<std::size_t>(index)].mComponent);
    });
}

Layout::~Layout()
{
    Forget();
}

void Layout::Forget()
{
    for (const LayoutItem& item : mItems)
        SmartComponent::RemoveListener(item.mComponent, this);
    mItems.clear();
    if (mLayoutComponent != nullptr)
        SmartComponent::RemoveListener(mLayoutComponent, this);
    mLayoutComponent = nullptr;
}

std::unique_ptr<ISmartComponentListener> Layout::Create(const ActionRequest& request)
{
    return std::make_unique<Layout>(request.mActionName, GetLayoutAttribute(request.mElement, request.mContext));
}

LayoutAttributes Layout::GetLayoutAttribute(Node* node, XMLReadContext& context)
{
    LayoutAttributes a;
    if (context.mHosted && ReadFlag(node, "ignore-if-hosted", false, context))
        return a;
    const std::string nodeName = xml_tools::NameOf(node);
    a.mLayoutComponent = context.mRootComponent;
    std::string layoutName = UIBuilder::kRootComponentName;
    if (const auto* component = node->first_attribute("component"))
    {
        layoutName = UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(component), context.mTextConstants);
        const auto found = context.mComponents.find(layoutName);
        a.mLayoutComponent = found != context.mComponents.end() ? found->second : nullptr;
    }
    if (a.mLayoutComponent == nullptr)
        VELMORA_THROW("The layout component " + layoutName + " has not been found.");
    if (const auto* group = node->first_attribute("tabbed-group"))
    {
        const std::string name =
            UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(group), context.mTextConstants);
        const auto found = context.mActions.find(name);
        a.mTabbedGroup = found != context.mActions.end() ? dynamic_cast<TabbedGroup*>(found->second) : nullptr;
        if (a.mTabbedGroup == nullptr)
            VELMORA_THROW("The tabbed group " + name + " of the layout has not been found.");
    }
    a.mHorizontal = ReadFlag(node, "horizontal", false, context);
    if (const auto* listen = node->first_attribute("listen-comps"))
        a.mListenComps = xml_tools::GetBoolAttribute(xml_tools::AttributeValue(listen), nodeName, "listen-comps");
    if (ReadFlag(node, "fixed-height", false, context))
        a.mFixedHeight = a.mLayoutComponent->getHeight();
    if (ReadFlag(node, "fixed-width", false, context))
        a.mFixedWidth = a.mLayoutComponent->getWidth();
    a.mFitToScreen = ReadFlag(node, "fit-to-screen", false, context);
    UIBuilderUtils::ExpandMacroNodes(
        node, context,
        [&](Node* child) {
            if (xml_tools::IsNamed(child, "group") || xml_tools::IsNamed(child, "replace"))
                return;
            a.mItems.push_back(ReadLayoutItem(child, a, context));
        },
        0);
    return a;
}

LayoutItem Layout::ReadLayoutItem(const Node* child, const LayoutAttributes& layout, XMLReadContext& context)
{
    const std::string nodeName = xml_tools::NameOf(child);
    if (nodeName != "smartcomponent")
        VELMORA_THROW("[LAYOUT] Unknown node " + nodeName);
    const bool h = layout.mHorizontal;
    LayoutItem item;
    const std::string name = UIBuilderUtils::GetRequiredAttribute("title", child, nullptr, context.mTextConstants, "");
    item.mComponent = layout.mLayoutComponent->FindChild(name, false);
    if (item.mComponent == nullptr)
        VELMORA_THROW("The layout child component " + name +
                      " has not been found. Must be a DIRECT child of layout component " +
                      layout.mLayoutComponent->GetName());
    if (child->first_attribute("fixed-length") != nullptr)
        item.mFixed = ReadFlag(child, "fixed-length", false, context);
    else if (child->first_attribute("fixed-width") != nullptr)
    {
        if (!h)
            VELMORA_THROW("Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length instead "
                          "of fixed-width or fixed-height.");
        item.mFixed = ReadFlag(child, "fixed-width", false, context);
    }
    else if (child->first_attribute("fixed-height") != nullptr)
    {
        if (h)
            VELMORA_THROW("Can't have items with fixed-height in an horizontal layout. Prefer to use fixed-length "
                          "instead of fixed-width or fixed-height.");
        item.mFixed = ReadFlag(child, "fixed-height", false, context);
    }
    if (item.mFixed)
    {
        item.mForceUpdate = ReadFlag(child, "force-update", false, context);
        item.mNeverResize = ReadFlag(child, "never-resize", false, context);
    }
    item.mMinLength = ReadLength(child, "min-length", context);
    if (child->first_attribute("max-length") != nullptr)
        item.mMaxLength = ReadLength(child, "max-length", context);
    else if (child->first_attribute("min-width") != nullptr)
    {
        if (!h)
            VELMORA_THROW("Can't have items with min-width in a vertical layout. Prefer to use min-length instead of "
                          "min-width or min-height.");
        item.mMinLength = ReadLength(child, "min-width", context);
    }
    else if (child->first_attribute("min-height") != nullptr)
    {
        if (h)
            VELMORA_THROW("Can't have items with min-height in an horizontal layout. Prefer to use min-length instead "
                          "of min-width or min-height.");
        item.mMinLength = ReadLength(child, "min-height", context);
    }
    item.mKeepRatio = ReadFlag(child, "keep-ratio", false, context);
    if (item.mKeepRatio && (item.mFixed || item.mMinLength > 0))
        VELMORA_THROW("Layout item  " + name +
                      ": can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")");
    item.mLength = static_cast<float>(h ? item.mComponent->getWidth() : item.mComponent->getHeight());
    return item;
}

int Layout::MainSize(const juce::Component& c) const
{
    return mHorizontal ? c.getWidth() : c.getHeight();
}

int Layout::CrossSize(const juce::Component& c) const
{
    return mHorizontal ? c.getHeight() : c.getWidth();
}

float Layout::FixedLength(const LayoutItem& item) const
{
    const auto& declared = item.mComponent->GetDeclaredBounds();
    return item.mComponent->GetRenderScale() * static_cast<float>(mHorizontal ? declared[2] : declared[3]);
}

int32_t Layout::FindItemIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].mComponent->GetName() == name)
            return static_cast<int32_t>(i);
    return -1;
}

void Layout::onAllGUILoaded()
{
    mInitialLayout = true;
    if (mTabbedGroup != nullptr && !SignalConnector(mTabbedGroup, this).Connect("ChangeFinishedForComponent", "resize-end"))
    {
        mInitialLayout = false;
        VELMORA_THROW("Cannot connect signal ChangeFinishedForComponent from TabbedGroup to slot resize-end from Layout");
    }
    for (LayoutItem& item : mItems)
        item.mLength = static_cast<float>(MainSize(*item.mComponent));
    if (mLayoutComponent != nullptr)
    {
        float sum = 0.0f;
        for (const LayoutItem& item : mItems)
            if (item.mComponent->GetWantedVisibility())
                sum += item.mLength;
        const int s = UIBuilderUtils::TruncateToCoordinate(sum);
        if (mHorizontal)
            mLayoutComponent->SetSize(mFixedWidth > 0 ? mFixedWidth : s, mLayoutComponent->getHeight());
        else
            mLayoutComponent->SetSize(mLayoutComponent->getWidth(), mFixedHeight > 0 ? mFixedHeight : s);
        // The resize above may have ended in a deletion notice; nothing is left to lay out then.
        if (mLayoutComponent != nullptr)
        {
            ResizeLayout(mLayoutComponent);
            UpdateLayout(true);
        }
    }
    mInitialLayout = false;
}

void Layout::onSmartComponentResized(SmartComponent* c)
{
    if (!mListenComps || mLayoutComponent == nullptr)
        return;
    // Force-update takes the item's new size into the sums below; the relayout still puts it
    // back to its declared size unless it never resizes.
    for (LayoutItem& item : mItems)
        if (item.mFixed)
            item.mLength = item.mForceUpdate || item.mNeverResize ? static_cast<float>(MainSize(*item.mComponent))
                                                                  : FixedLength(item);
    if (c == mLayoutComponent)
    {
        UpdateLayout(true);
        if (HasFixedMainSize())
        {
            (mHorizontal ? mFixedWidth : mFixedHeight) = MainSize(*c);
            return;
        }
        if (mResizing)
            return;
        mResizing = true;
        float sum = 0.0f;
        for (const LayoutItem& item : mItems)
            if (item.mComponent->GetWantedVisibility())
                sum += item.mLength;
        const int s = UIBuilderUtils::TruncateToCoordinate(sum);
        if (mHorizontal)
            c->SetSize(s, c->getHeight());
        else
            c->SetSize(c->getWidth(), s);
        mResizing = false;
        return;
    }
    if (mUpdating || mResizing)
        return;
    const auto found = std::find_if(mItems.begin(), mItems.end(), [c](const LayoutItem& i) { return i.mComponent == c; });
    if (found == mItems.end())
        return;
    const float now = static_cast<float>(MainSize(*c));
    if (HasFixedMainSize())
    {
        float total = 0.0f;
        for (const LayoutItem& item : mItems)
            total += item.mLength;
        float d = std::min(now, total - 1.0f);
        if (d <= 0.0f)
            d = 0.0f;
        const float old = found->mLength;
        found->mLength = d;
        // An unchanged total would divide by nothing: the others keep their lengths then.
        if (total - old != 0.0f)
            for (LayoutItem& item : mItems)
                if (&item != &*found && !item.mFixed)
                    item.mLength = item.mLength - item.mLength * (d - old) / (total - old);
        UpdateLayout(false);
    }
    else
        found->mLength = now;
    ResizeLayout(c);
}

bool Layout::canSmartComponentChangeVisibility(SmartComponent* component, bool)
{
    if (mTabbedGroup == nullptr && mListenComps)
        onSmartComponentResized(component);
    return true;
}

void Layout::onSmartComponentDeleted(SmartComponent*)
{
    // Items are children of the layout component: whichever goes first, the rest follows, so
    // the layout lets go of all of them at once.
    Forget();
}

void Layout::UpdateLayout(bool fillCross)
{
    if (mLayoutComponent == nullptr)
        return;
    mUpdating = true;
    float excess = -static_cast<float>(MainSize(*mLayoutComponent));
    for (const LayoutItem& item : mItems)
        if (item.mComponent->GetWantedVisibility())
            excess += item.mLength;
    const int cross = CrossSize(*mLayoutComponent);
    float flexible = 0.0f;
    for (LayoutItem& item : mItems)
    {
        const bool visible = item.mComponent->GetWantedVisibility();
        if (item.mKeepRatio)
        {
            float r = item.mLength;
            const int own = CrossSize(*item.mComponent);
            if (own != cross)
            {
                if (cross != 0)
                    r *= static_cast<float>(cross);
                if (own != 0)
                    r /= static_cast<float>(own);
            }
            if (visible)
                excess += r - item.mLength;
            item.mLength = r;
        }
        else if (item.mFixed)
            item.mLength = item.mNeverResize ? static_cast<float>(MainSize(*item.mComponent)) : FixedLength(item);
        else if (visible)
            flexible += item.mLength;
    }
    const float share = std::max(flexible - std::min(flexible, excess), 0.0f);
    for (LayoutItem& item : mItems)
        if (!item.mFixed && !item.mKeepRatio)
            item.mLength = item.mLength * std::max(share, 1.0f) * (1.0f / std::max(flexible, 1.0f));

    int pos = 0;
    float placed = 0.0f;
    float carry = 0.0f;
    // Placing an item notifies listeners, and a deletion notice may empty the list meanwhile.
    for (std::size_t i = 0; i < mItems.size() && mLayoutComponent != nullptr; ++i)
    {
        LayoutItem& item = mItems[i];
        SmartComponent* component = item.mComponent;
        const float scale = component->GetRenderScale();
        int size = 0;
        if (item.mFixed)
        {
            size = item.mNeverResize ? MainSize(*component) : UIBuilderUtils::TruncateToCoordinate(FixedLength(item));
            item.mLength = static_cast<float>(size);
        }
        else if (item.mKeepRatio)
            size = UIBuilderUtils::TruncateToCoordinate(item.mLength);
        else
        {
            const float r = std::roundf(item.mLength + carry);
            const float lo = static_cast<float>(item.mMinLength) * scale;
            const float hi = static_cast<float>(item.mMaxLength) * scale;
            size = UIBuilderUtils::TruncateToCoordinate(std::min(std::max(r, lo), hi));
            if (mFixedHeight == 0 && mFixedWidth == 0)
                item.mLength = static_cast<float>(size);
        }
        const int c = fillCross ? cross : CrossSize(*component);
        const juce::Rectangle<int> bounds = mHorizontal ? juce::Rectangle<int>(pos, 0, size, c)
                                                        : juce::Rectangle<int>(0, pos, c, size);
        mLayoutComponent->SetChildRelativeBounds(component, bounds.getX(), bounds.getY(), bounds.getWidth(),
                                                 bounds.getHeight());
        const bool visible = component->GetWantedVisibility();
        const float length = item.mLength;
        SetItemBounds(component, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
        if (mLayoutComponent == nullptr)
            break;
        if (visible)
        {
            placed += length;
            pos += MainSize(*component);
            carry = placed - static_cast<float>(pos);
        }
    }
    mUpdating = false;
}

void Layout::ResizeLayout(SmartComponent* component)
{
    if (mLayoutComponent == nullptr || component == nullptr)
        return;
    mResizing = true;
    int shownCross = 0;
    for (const LayoutItem& item : mItems)
        if (item.mComponent->isVisible())
            shownCross = std::max(shownCross, CrossSize(*item.mComponent));
    if (shownCross == 0)
        shownCross = CrossSize(*mLayoutComponent);
    const int length = mHorizontal ? GetLayoutWidth() : GetLayoutHeight();
    if (mHorizontal)
        mLayoutComponent->VDrawable::SetParentSize(length, shownCross);
    else
        mLayoutComponent->VDrawable::SetParentSize(shownCross, length);
    int pos = 0;
    for (std::size_t i = 0; i < mItems.size() && mLayoutComponent != nullptr; ++i)
    {
        SmartComponent* c = mItems[i].mComponent;
        const juce::Rectangle<int> bounds = mHorizontal
                                                ? juce::Rectangle<int>(pos, 0, c->getWidth(), mLayoutComponent->getHeight())
                                                : juce::Rectangle<int>(0, pos, mLayoutComponent->getWidth(), c->getHeight());
        mLayoutComponent->SetChildRelativeBounds(c, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
        const bool visible = c->GetWantedVisibility();
        const std::string name = c->GetName();
        SetItemBounds(c, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
        if (mLayoutComponent == nullptr)
            break;
        if (visible)
        {
            pos += MainSize(*c);
            CLog::GetInstance()->Log("gui", CLog::kInfo, mHorizontal ? "update width of layout " : "update height of layout ",
                                     pos, " by adding component ", name);
        }
    }
    if (mLayoutComponent != nullptr)
    {
        if (mHorizontal)
            SetLayoutSize(length, shownCross);
        else
            SetLayoutSize(shownCross, length);
    }
    mResizing = false;
}

void Layout::SetItemBounds(SmartComponent* component, int x, int y, int width, int height)
{
    component->setBounds(x, y, width, height);
}

void Layout::SetLayoutSize(int width, int height)
{
    if (mLayoutComponent != nullptr && (mHorizontal || mFixedHeight <= 0))
        mLayoutComponent->SetSize(width, height);
}

int32_t Layout::GetLayoutHeight()
{
    if (mFixedHeight >= 0)
        return mFixedHeight;
    int result = 0;
    if (mHorizontal)
    {
        for (const LayoutItem& item : mItems)
            result = std::max(result, item.mComponent->getHeight());
        return result;
    }
    for (const LayoutItem& item : mItems)
        if (item.mComponent->GetWantedVisibility())
            result += item.mComponent->getHeight();
    return result > 0 ? result : 1;
}

int32_t Layout::GetLayoutWidth()
{
    if (mFixedWidth >= 0)
        return mFixedWidth;
    int result = 0;
    if (!mHorizontal)
    {
        for (const LayoutItem& item : mItems)
            result = std::max(result, item.mComponent->getWidth());
        return result;
    }
    for (const LayoutItem& item : mItems)
        if (item.mComponent->GetWantedVisibility())
            result += item.mComponent->getWidth();
    return result > 0 ? result : 1;
}

void Layout::StackItems(const std::function<void(SmartComponent*, int, int, int, int)>& place,
                        const char* file, int line, const char* function)
{
    if (mLayoutComponent == nullptr)
        return;
    const bool h = mHorizontal;
    const int length = h ? GetLayoutWidth() : GetLayoutHeight();
    if (h)
        mLayoutComponent->VDrawable::SetParentSize(length, mLayoutComponent->getHeight());
    else
        mLayoutComponent->VDrawable::SetParentSize(mLayoutComponent->getWidth(), length);
    int c = 0;
    for (const LayoutItem& item : mItems)
    {
        SmartComponent* comp = item.mComponent;
        if (h)
            mLayoutComponent->SetChildRelativeBounds(comp, c, comp->getY(), comp->getWidth(), comp->getHeight());
        else
            mLayoutComponent->SetChildRelativeBounds(comp, comp->getX(), c, comp->getWidth(), comp->getHeight());
        if (comp->GetWantedVisibility() && comp->GetName() == "toolbarfile")
            c += h ? comp->getWidth() : comp->getHeight();
    }
    if (h)
        SetLayoutSize(length, mLayoutComponent->getHeight());
    else
        SetLayoutSize(mLayoutComponent->getWidth(), length);
    int d = 0;
    for (std::size_t i = 0; i < mItems.size() && mLayoutComponent != nullptr; ++i)
    {
        SmartComponent* comp = mItems[i].mComponent;
        const bool visible = comp->GetWantedVisibility();
        const std::string name = comp->GetName();
        if (h)
            place(comp, d, comp->getY(), comp->getWidth(), comp->getHeight());
        else
            place(comp, comp->getX(), d, comp->getWidth(), comp->getHeight());
        if (i >= mItems.size())
            break;
        if (visible)
        {
            d += h ? comp->getWidth() : comp->getHeight();
            CLog::GetInstance()->LogWithSource("gui", CLog::kError, file, line, function,
                                               h ? "update width of layout " : "update height of layout ", d,
                                               " by adding component ", name);
        }
    }
}
}
