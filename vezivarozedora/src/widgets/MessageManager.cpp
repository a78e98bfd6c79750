/*
 * Runs a message area with two outputs: a one-line notification, placed as a child of the area's
 * parent, and a popup bubble, placed either inside the editor or on the desktop. The parent is
 * tracked as mTopLevel; the area listens to it for resizing and deletion, and most output paths do
 * nothing without it. Font heights are kept as a ratio of the parent's height so that text scales
 * with the editor. A hold timer protects a notification from being replaced or hidden by the
 * ordinary calls until it expires.
 */
#include "vezivarozedora/src/widgets/MessageManager.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/BaseView.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/MessageManagerControlled.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

MessageManager::MessageManager(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name), mNotification(name + "_Notif"), mPopup(name + "_Popup")
{
    // Accepts the message but shows nothing; the notification slot is the one that displays text.
    RegisterSlot<e_void_string>("show-msg-window", [](const std::string&) {});
    RegisterSlot<e_void_string>("show-msg-notif", [this](const std::string& text) { ShowNotification(text); });
    RegisterSlot<e_void_int>("ShowDescription", [this](int mode) { mDescriptionMode = mode; });
    // Neither the area nor its line and bubble take clicks; their children may.
    setInterceptsMouseClicks(false, true);
    mNotification.setInterceptsMouseClicks(false, true);
    mPopup.setInterceptsMouseClicks(false, true);
}

MessageManager::~MessageManager()
{
    // The line and the bubble are members of this object, so they must leave their parents before
    // they are destroyed. mTopLevel is null here if the parent was deleted first.
    if (mTopLevel != nullptr)
    {
        SmartComponent::RemoveListener(mTopLevel, this);
        mTopLevel->removeChildComponent(&mNotification);
    }
    TakePopupDown();
}

std::unique_ptr<MessageManager> MessageManager::Create(UIBuilder& builder, Node* node, const std::string& name,
                                                       XMLReadContext& context)
{
    std::unique_ptr<MessageManager> area;
    // A "multiple_params" child selects the parameter-bound variant. It takes the list of ids, or
    // the single id when the list is empty.
    if (node->first_node("multiple_params") != nullptr)
    {
        const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(node, name, context);
        std::vector<int32_t> ids = parameters.mIds;
        if (ids.empty())
            ids.push_back(parameters.mId);
        auto bound = std::make_unique<MessageManagerControlled>(name, &builder, ids);
        ParametersAttributes::BindViewControlled(node, name, context, parameters, *bound, false);
        area = std::move(bound);
    }
    else
        area = std::make_unique<MessageManager>(name);
    SmartComponent::GetSmartComponentAttribute(node, *area, context);
    // Runs after the general attributes because the popup's text colour falls back to the area's
    // own text colour.
    area->ReadAttributes(node, context);
    return area;
}

// Just the two popup colours consult the predefined style; the mode and the switches are read from
// the node itself, with their defaults otherwise.
void MessageManager::ReadAttributes(Node* node, XMLReadContext& context)
{
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    mDescriptionMode =
        Utils::GetAttribute<int>("show-description", node, nullptr, 0, context.mNumericConstants, INT_MAX);
    mPopupActive = Utils::GetAttribute<bool>("popup-active", node, nullptr, true, context.mNumericConstants, true);
    mPopupInEditor =
        Utils::GetAttribute<bool>("popup-in-editor", node, nullptr, false, context.mNumericConstants, true);
    mUsageHints = Utils::GetAttribute<bool>("usage-hints", node, nullptr, false, context.mNumericConstants, true);
    mTextPopupActive =
        Utils::GetAttribute<bool>("text-popup-active", node, nullptr, false, context.mNumericConstants, true);
    mPopupBackgroundColour =
        VColour::GetColourAttributeOr("popup-bg-color", node, style, juce::Colour(0xFF000000u), context);
    mPopupTextColour = VColour::GetColourAttributeOr("popup-text-color", node, style, GetTextColour(), context);
}

// The area's hold timer and the bubble must run on the same clock, so both are switched together.
void MessageManager::SetClock(SliderClock* clock)
{
    SetTimerClock(clock);
    mPopup.SetClock(clock);
}

// Keeps the height within the limits JUCE applies to fonts. A ratio or parent height of 0, for
// example, gives 0.1 rather than 0.
float MessageManager::LimitFontHeight(float height)
{
    return std::clamp(height, 0.1f, 10000.0f);
}

// Binds the area to its current parent, moving the listener and the notification line from the old
// one. Throws when the parent is missing or is not a SmartComponent; calling it again with the
// same parent changes nothing.
void MessageManager::FindTopLevel()
{
    auto* parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (parent == nullptr)
        VELMORA_THROW("The parent component of toplevel " + getName().toStdString() + " should be a smartcomponent");
    if (parent == mTopLevel)
        return;
    if (mTopLevel != nullptr)
    {
        SmartComponent::RemoveListener(mTopLevel, this);
        mTopLevel->removeChildComponent(&mNotification);
        // The ratio stays true to the font at the new top level's size.
        if (parent->getHeight() > 0)
            mFontRatio *= static_cast<float>(mTopLevel->getHeight()) / static_cast<float>(parent->getHeight());
    }
    mTopLevel = parent;
    mTopLevel->addChildComponent(&mNotification);
    SmartComponent::AddListener(mTopLevel, this);
}

void MessageManager::UpdateAfterChildrenLoading()
{
    // Has to come first: the font ratio below is taken from mTopLevel's height.
    FindTopLevel();
    juce::Font font = GetFont();
    mNotification.setOpaque(false);
    mNotification.SetBackgroundColour(GetBackgroundColour());
    mNotification.SetTextColour(GetTextColour());
    mNotification.SetFont(font);
    mNotification.CopyTextLayout(*this);
    mPopup.SetBackgroundColour(mPopupBackgroundColour);
    mPopup.SetTextColour(mPopupTextColour);
    mPopup.SetDefaultTextColour(mPopupTextColour);
    mPopup.SetFont(font);
    mPopup.CopyTextLayout(*this);
    mPopup.SetRenderContext(GetRenderContext());
    const int topHeight = mTopLevel->getHeight();
    mFontRatio = topHeight > 0 ? font.getHeight() / static_cast<float>(topHeight) : 0.0f;
    // The reference is taken once, at the first load with a sized parent. Later calls keep it, so
    // scaling stays relative to the original layout.
    if (const juce::Component* parent = getParentComponent(); parent != nullptr && mReferenceParent.isEmpty())
    {
        mReferenceBounds = getBounds();
        mReferenceParent = parent->getLocalBounds();
    }
    // From here on parentHierarchyChanged may rebind the area; earlier changes are ignored because
    // loading binds it anyway.
    mLoaded = true;
}

void MessageManager::parentSizeChanged()
{
    const juce::Component* parent = getParentComponent();
    if (parent == nullptr || mReferenceParent.isEmpty())
        return;
    // Scales from the stored reference and not from the current bounds, so rounding does not build
    // up over repeated resizes. With a reference parent 800 wide and a parent now 1200 wide, x 100
    // and width 200 become 150 and 300.
    const double sx = parent->getWidth() / static_cast<double>(mReferenceParent.getWidth());
    const double sy = parent->getHeight() / static_cast<double>(mReferenceParent.getHeight());
    const auto scaled = [](int v, double s) { return static_cast<int>(std::lround(v * s)); };
    setBounds(scaled(mReferenceBounds.getX(), sx), scaled(mReferenceBounds.getY(), sy),
              scaled(mReferenceBounds.getWidth(), sx), scaled(mReferenceBounds.getHeight(), sy));
    if (mTopLevel == parent)
        mNotification.setBounds(getBounds());
}

void MessageManager::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    // Leaving a parent also triggers this call, and FindTopLevel would throw without one, hence
    // the null check.
    if (mLoaded && getParentComponent() != nullptr && getParentComponent() != mTopLevel)
        FindTopLevel();
}

void MessageManager::onSmartComponentResized(SmartComponent* widget)
{
    // The line follows the editor's size.
    if (widget == mTopLevel && mNotification.isVisible())
    {
        const std::string text = mNotification.GetText();
        // Clearing the text first is needed because SetNotificationText returns early on equal
        // text and would then skip the new font height and bounds.
        mNotification.SetText({});
        SetNotificationText(text);
    }
}

void MessageManager::onSmartComponentDeleted(SmartComponent* widget)
{
    // Its children, the line among them, leave with it.
    if (widget == mTopLevel)
        mTopLevel = nullptr;
}

// Updates text, font height and bounds without changing visibility; the callers decide that. Equal
// text is a no-op, so repeated calls cost no repaint.
void MessageManager::SetNotificationText(const std::string& text)
{
    if (mTopLevel == nullptr || mNotification.GetText() == text)
        return;
    mNotification.SetText(text);
    const float target = static_cast<float>(mTopLevel->getHeight()) * mFontRatio;
    const float limited = LimitFontHeight(target);
    // Comparing with the limited height avoids setting a new font when the size has not changed.
    if (mNotification.GetFont().getHeight() != limited)
        mNotification.SetFont(mNotification.GetFont().withHeight(limited));
    // The area is laid out with its parent already: the line covers it at every size.
    mNotification.setBounds(getBounds());
    mNotification.toFront(false);
    mNotification.repaint();
}

// Ordinary messages are dropped, not queued, while a held one is on display.
void MessageManager::ShowNotificationIfFree(const std::string& text)
{
    if (mTopLevel == nullptr || isTimerRunning(kHoldTimer))
        return;
    SetNotificationText(text);
    mNotification.setVisible(true);
}

void MessageManager::ShowNotification(const std::string& text)
{
    ShowNotificationIfFree(text);
}

// Replaces even a held text. It leaves the hold timer alone, so a running hold still clears the
// line when it ends.
void MessageManager::ShowNotificationNow(const std::string& text)
{
    if (mTopLevel == nullptr)
        return;
    SetNotificationText(text);
    mNotification.setVisible(true);
}

void MessageManager::HoldNotification(const std::string& text, int ms)
{
    // The text goes up before the timer starts; in the other order the running hold would block
    // its own message.
    ShowNotification(text);
    startTimer(kHoldTimer, ms);
}

// Hides both the line and the bubble, but does nothing during a hold. The bubble is stopped if it
// is running, then hidden and detached, so the next ShowPopup attaches it afresh.
void MessageManager::HideNotification()
{
    if (isTimerRunning(kHoldTimer))
        return;
    mNotification.setVisible(false);
    mNotification.SetText({});
    if (mPopup.IsRunning())
        mPopup.Stop();
    mPopup.setVisible(false);
    TakePopupDown();
}

// Being up means being attached, to a parent or to the desktop depending on the mode, whether or
// not the bubble is visible.
bool MessageManager::IsPopupUp() const
{
    return mPopupInEditor ? mPopup.getParentComponent() != nullptr : mPopup.isOnDesktop();
}

// Checks both places regardless of the current mode; when the bubble is attached nowhere this does
// nothing.
void MessageManager::TakePopupDown()
{
    if (mPopup.isOnDesktop())
        mPopup.removeFromDesktop();
    if (juce::Component* holder = mPopup.getParentComponent())
        holder->removeChildComponent(&mPopup);
}

SmartComponent* MessageManager::PopupHost()
{
    // The GUI's root view, under the editor's outer view (which only holds it).
    SmartComponent* host = nullptr;
    // Climbs from the area and keeps the last SmartComponent found before a BaseView, or before
    // the end of the chain when there is none. The result is the outermost one, in whose
    // coordinates an in-editor bubble is placed.
    for (juce::Component* c = this; c != nullptr && dynamic_cast<BaseView*>(c) == nullptr; c = c->getParentComponent())
        if (auto* smart = dynamic_cast<SmartComponent*>(c))
            host = smart;
    return host;
}

void MessageManager::ShowPopup(const std::vector<MessageEntry>& entries)
{
    // Needs a parent, at least one of the two popup switches, a pending request and something to
    // show.
    if (mTopLevel == nullptr || (!mPopupActive && !mTextPopupActive) || !mPopupRequested || entries.empty())
        return;
    // Sizing and attaching happen just when the bubble is neither running nor up; otherwise the
    // new entries go straight to it. For a parent 600 high and a ratio of 0.02 the font is 12 and
    // the bubble's height 18.
    if (!mPopup.IsRunning() && !IsPopupUp())
    {
        const float target = static_cast<float>(mTopLevel->getHeight()) * mFontRatio;
        mPopup.SetFont(mPopup.GetFont().withHeight(LimitFontHeight(target)));
        mPopup.setBounds(mPopup.getX(), mPopup.getY(), mPopup.getWidth(), Utils::TruncateToCoordinate(1.5 * target));
        SmartComponent* host = mPopupInEditor ? PopupHost() : nullptr;
        // A window of its own shows its round corners unpainted on a screen without compositing,
        // and may stand past the editor's edge.
        if (host != nullptr)
            host->addChildComponent(mPopup);
        else
            mPopup.addToDesktop(juce::ComponentPeer::windowIsTemporary |
                                juce::ComponentPeer::windowIgnoresKeyPresses);
        mPopup.setVisible(true);
        mPopup.toFront(false);
    }
    mPopup.ShowMessages(entries);
}

void MessageManager::PositionPopup(SmartComponent* target)
{
    if (target == nullptr)
        return;
    const float s = mPopup.GetRenderScale();
    const std::array<int, 3> offsets = target->GetTooltipOffsets();
    SmartComponent* host = mPopupInEditor ? PopupHost() : nullptr;
    // The target's rectangle must match where the bubble lives: the host's coordinates inside the
    // editor, screen coordinates on the desktop. The offsets are multiplied by the render scale,
    // so 4 at scale 1.5 becomes 6.
    mPopup.SetTarget(host != nullptr ? host->getLocalArea(target, target->getLocalBounds()) : target->getScreenBounds());
    mPopup.SetFixedPosition(target->GetPopupPosition());
    mPopup.SetOffsets(static_cast<float>(offsets[0]) * s, static_cast<float>(offsets[1]) * s,
                      static_cast<float>(offsets[2]) * s);
    mPopup.SetPlacedLeft(false);
    mPopup.SetChooseSideOnShow(true);
    // Inside the editor the bubble also gets the host's area and the neighbouring controls; on the
    // desktop it gets an empty area and no neighbours.
    mPopup.SetPlacedClear(host != nullptr, host != nullptr ? host->getLocalBounds() : juce::Rectangle<int>(),
                          host != nullptr ? ControlsAround(*host, *target) : std::vector<juce::Rectangle<int>>());
    // Comes last so that the new position is worked out from all the settings above.
    mPopup.Reposition();
}

// Collects the bounds of visible controls under the host, in the host's coordinates. The walk is
// recursive, and a hidden component is skipped with everything inside it, as are the bubble, the
// line and this area.
std::vector<juce::Rectangle<int>> MessageManager::ControlsAround(SmartComponent& host, juce::Component& target) const
{
    std::vector<juce::Rectangle<int>> controls;
    std::function<void(juce::Component&)> walk = [&](juce::Component& parent) {
        for (juce::Component* c : parent.getChildren())
        {
            if (!c->isVisible() || c == &mPopup || c == &mNotification || c == this)
                continue;
            // The target itself, its parts and the panels that hold it are no neighbours.
            if (c != &target && !c->isParentOf(&target) && !target.isParentOf(c) && IsControl(*c))
                controls.push_back(host.getLocalArea(c, c->getLocalBounds()));
            // Goes on even below an excluded panel: the panel holding the target is no neighbour,
            // but the other controls in it are.
            walk(*c);
        }
    };
    walk(host);
    return controls;
}

bool MessageManager::IsControl(juce::Component& component)
{
    if (dynamic_cast<IViewControlled*>(&component) != nullptr || dynamic_cast<juce::Button*>(&component) != nullptr ||
        dynamic_cast<juce::TextEditor*>(&component) != nullptr || dynamic_cast<juce::ComboBox*>(&component) != nullptr)
        return true;
    // Any other SmartComponent counts as a control when it has a tooltip; plain panels and
    // decoration without one do not.
    const auto* smart = dynamic_cast<SmartComponent*>(&component);
    return smart != nullptr && !smart->GetTooltip().empty();
}

void MessageManager::timerCallback(int timerId)
{
    if (timerId == kHoldTimer)
    {
        // The hold ends once. Stopping the timer lets ShowNotificationIfFree and HideNotification
        // work again, as both test whether it is running. The bubble is left as it is.
        stopTimer(kHoldTimer);
        mNotification.setVisible(false);
        mNotification.SetText({});
    }
}
}
