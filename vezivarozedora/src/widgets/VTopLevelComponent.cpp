/*
 * Implements a dialog-like widget as two siblings under one parent: the widget itself and a panel
 * that lies beneath it and catches clicks elsewhere. Building ends with
 * UpdateAfterChildrenLoading, which finds the parent and hangs the hidden panel into it; before
 * that Open does nothing. Open and Close then switch both together, and layout or parent size
 * changes fit them again. The flags decide about centring, darkening and which input closes it.
 */
#include "vezivarozedora/src/widgets/VTopLevelComponent.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

VTopLevelComponent::VTopLevelComponent(const std::string& name, uint8_t flags)
    : OpenGLRenderedSmartComponent(name), ISmartComponentListener(name), mPanel(name + "_TransparentPanel"),
      mFlags(flags)
{
    SmartComponent::AddListener(&mPanel, this);
    mPanel.SetClickOnPress(true);
    // The panel spans the whole parent: an OpenGL pass of its own would clear everything under it
    // to its backdrop. Painted with the parent, it only dims it (or leaves it as it is).
    mPanel.SetWantsOpenGLOverlay(false);
}

// The panel is a member of this object but a child of the parent widget, so it is taken out of
// there before it is destroyed. mParent is null here if the parent was deleted first or was never
// linked.
VTopLevelComponent::~VTopLevelComponent()
{
    SmartComponent::RemoveListener(&mPanel, this);
    if (mParent != nullptr)
        SmartComponent::RemoveListener(mParent, this);
    if (juce::Component* holder = mPanel.getParentComponent())
        holder->removeChildComponent(&mPanel);
}

std::unique_ptr<VTopLevelComponent> VTopLevelComponent::Create(const Node* node, const std::string& name,
                                                               XMLReadContext& context)
{
    // Centring is the starting value; the attribute read next can still switch it off.
    auto component = std::make_unique<VTopLevelComponent>(name, kCenterOnOpening);
    component->ReadTopLevelAttributes(node, name, context);
    return component;
}

void VTopLevelComponent::ReadTopLevelAttributes(const Node* node, const std::string&, XMLReadContext& context)
{
    const std::string tag = xml_tools::NameOf(node);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const std::pair<const char*, uint8_t> flags[] = {
        {"close-on-click", kCloseOnClick},
        {"close-on-escape", kCloseOnEscape},
        {"darkening-parent", kDarkeningParent},
        {"center-on-opening", kCenterOnOpening},
    };
    // An attribute that is absent leaves its bit as the constructor set it, one that is present
    // sets or clears it. From 16, a true close-on-escape gives 18, and a false center-on-opening
    // then leaves 2.
    for (const auto& [name, bit] : flags)
        if (const auto* a = Utils::FindAttribute(name, node, style))
        {
            if (xml_tools::GetAttributeOrDefault(a, tag, context.mNumericConstants))
                mFlags = static_cast<uint8_t>(mFlags | bit);
            else
                mFlags = static_cast<uint8_t>(mFlags & ~bit);
        }
    // Comes after the loop because it needs the final flag; without darkening the colour attribute
    // is not even looked up.
    if ((mFlags & kDarkeningParent) != 0)
        if (const auto* a = Utils::FindAttribute("darkening-color", node, style))
            mDarkeningColour = VColour::GetColourFromAttribute(a, context);
}

void VTopLevelComponent::UpdateAfterChildrenLoading()
{
    // The parent has to be a SmartComponent, since its resize and deletion are followed through
    // the listener registered below.
    auto* parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (parent == nullptr)
        VELMORA_THROW("The parent component of toplevel " + getName().toStdString() + " should be a smartcomponent");
    mParent = parent;
    SmartComponent::AddListener(mParent, this);
    mPanel.setVisible(false);
    mParent->addChildComponent(mPanel);
    mPanel.InheritOpenGLRenderer();
}

void VTopLevelComponent::CenterInParent()
{
    // Without the flag both the position and the panel size stay untouched, which is why Open
    // sizes the panel itself.
    if ((mFlags & kCenterOnOpening) == 0 || mParent == nullptr)
        return;
    // A 300 x 200 widget in an 800 x 600 parent goes to 250, 200.
    setBounds(mParent->getWidth() / 2 - getWidth() / 2, mParent->getHeight() / 2 - getHeight() / 2, getWidth(),
              getHeight());
    mPanel.setSize(mParent->getWidth(), mParent->getHeight());
}

void VTopLevelComponent::Open(const std::string& text)
{
    if (mParent == nullptr)
        return;
    mPanel.setBounds(mPanel.getX(), mPanel.getY(), mParent->getWidth(), mParent->getHeight());
    // Without darkening the panel gets kNoColour but is still shown, so it goes on taking clicks.
    mPanel.SetBackgroundColour((mFlags & kDarkeningParent) != 0 ? mDarkeningColour : juce::Colour(kNoColour));
    mPanel.setVisible(true);
    SmartComponent::Open(text);
    CenterInParent();
    // The order counts: the panel first rises above the ordinary siblings, then always-on-top
    // lifts this widget over the panel. The other way round on a first opening, the panel could
    // not be told apart from a cover over the dialog.
    mPanel.toFront(false);
    setAlwaysOnTop(true);
    setWantsKeyboardFocus(true);
    // JUCE expects a component to be showing when it asks for the keyboard focus.
    if (isShowing())
        grabKeyboardFocus();
}

void VTopLevelComponent::Close(const std::string& text)
{
    mPanel.setVisible(false);
    setAlwaysOnTop(false);
    SmartComponent::Close(text);
}

void VTopLevelComponent::LayoutChildren()
{
    OpenGLRenderedSmartComponent::LayoutChildren();
    // A layout while the widget is up runs Open again to fit the panel, centre and restack, so
    // Open has to bear being repeated on an open widget.
    if (isVisible() && isShowing())
        Open("");
    else
        CenterInParent();
}

bool VTopLevelComponent::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    // Only Escape without Shift, Ctrl or Alt closes. Any other key returns false, and JUCE then
    // offers it to the parent components.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() && !mods.isCtrlDown() &&
        !mods.isAltDown() && (mFlags & kCloseOnEscape) != 0)
    {
        Close("");
        return true;
    }
    return false;
}

void VTopLevelComponent::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    // This listener also hears the parent, whose clicks must not close anything; the panel's are
    // the ones beside the dialog.
    if (widget != &mPanel)
        return;
    CLog::GetInstance()->Log("gui", CLog::kInfo, "Click on transparent panel ", getName().toStdString());
    if ((mFlags & kCloseOnClick) != 0)
        Close("");
}

void VTopLevelComponent::onSmartComponentResized(SmartComponent* widget)
{
    if (widget == mParent)
        CenterInParent();
}

void VTopLevelComponent::onSmartComponentDeleted(SmartComponent* widget)
{
    // From here on Open and CenterInParent return early, and the destructor does not unregister
    // from a dead parent.
    if (widget == mParent)
        mParent = nullptr;
}
}
