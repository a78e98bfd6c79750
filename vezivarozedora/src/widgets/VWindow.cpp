/*
 * Adds a title bar with text, separator and close button to the toplevel widget. Attributes start
 * from the theme colours, are overridden from the XML element and are handed to the constructor,
 * which builds the button. UpdateAfterChildrenLoading later places that button and stores the
 * title height as a share of the window height. Painting works from this share, so the bar grows
 * and shrinks with the window.
 */
#include "vezivarozedora/src/widgets/VWindow.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <algorithm>
#include <cfloat>
#include <climits>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

VWindow::VWindow(const std::string& name, const VWindowAttributes& attributes)
    : VTopLevelComponent(name, kCenterOnOpening), mTitle(attributes.mTitle), mTitleHeight(attributes.mTitleHeight),
      mShowCloseButton(attributes.mShowCloseButton), mTitleTextX(attributes.mTitleTextX),
      mTitleBackgroundColour(attributes.mTitleBackgroundColour), mTitleTextColour(attributes.mTitleTextColour),
      mSeparatorColour(attributes.mSeparatorColour)
{
    auto close = std::make_unique<Button>(name + "_Close", false);
    // An explicit size wins; 0 derives it from the title height, at least 40: a title of 60 gives
    // 50, a title of 45 gives 40 rather than 35.
    const int size =
        attributes.mCloseButtonSize != 0 ? attributes.mCloseButtonSize : std::max(attributes.mTitleHeight - 10, 40);
    close->setSize(size, size);
    close->SetParentSize(size, size);
    close->SetCustomTextColours(true);
    close->SetTextColour(mTitleTextColour);
    close->SetTextColourOn(mTitleTextColour);
    close->SetTextColourOff(mTitleTextColour);
    // With a fully transparent title colour no hover colour is set here, so hovering does not
    // bring in the configured one.
    if (mTitleTextColour.getAlpha() != 0)
        close->SetTextColourHover(attributes.mCloseButtonHoverColour);
    close->SetFont(VLookAndFeel::GetInstance()->GetSymbolFont());
    close->SetText(juce::String::charToString(Button::kCloseGlyph).toStdString());
    close->SetBackgroundColour(mTitleBackgroundColour);
    close->setVisible(mShowCloseButton);
    mCloseButton = close.get();
    // JUCE does not own child components added by pointer, so after release the button depends on
    // becoming a smart child or on the destructor deleting it.
    addChildComponent(close.release());
    SmartComponent::AddListener(mCloseButton, this);
    SetBackgroundColour(VColour::GetInstance()->GetColour("window-bg"));
}

VWindow::~VWindow()
{
    // Unregistering comes first, as it needs the button alive and the next step may delete it.
    if (mCloseButton != nullptr)
        SmartComponent::RemoveListener(mCloseButton, this);
    // Not yet among the smart children when the window dies before its build finished.
    if (mCloseButton != nullptr && !IsSmartChild(mCloseButton))
        delete mCloseButton;
}

VWindowAttributes VWindow::DefaultAttributes(const std::string& name)
{
    VColour& colours = *VColour::GetInstance();
    VWindowAttributes attributes;
    // The widget name serves as title until a window-title attribute replaces it.
    attributes.mTitle = name;
    attributes.mTitleBackgroundColour = colours.GetColour("window-title-bg");
    attributes.mTitleTextColour = colours.GetColour("window-title-text");
    attributes.mSeparatorColour = colours.GetColour("window-title-text-inactive");
    return attributes;
}

std::unique_ptr<VWindow> VWindow::Create(const Node* node, const std::string& name, XMLReadContext& context)
{
    VWindowAttributes attributes = DefaultAttributes(name);
    // Window attributes are read before construction because the constructor uses them to size and
    // colour the button. The toplevel ones are stored in the object itself, so they can only be
    // read once it exists.
    ReadWindowAttributes(node, name, context, attributes);
    auto window = std::make_unique<VWindow>(name, attributes);
    window->ReadTopLevelAttributes(node, name, context);
    return window;
}

void VWindow::ReadWindowAttributes(const Node* node, const std::string& name, XMLReadContext& context,
                                   VWindowAttributes& attributes)
{
    const std::string tag = xml_tools::NameOf(node);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    attributes.mTitle = Utils::GetAttribute("window-title", node, style, name, context.mTextConstants);
    // The value already in the structure is passed as the fallback, so what DefaultAttributes or
    // the structure preset survives a missing attribute. The title above falls back to the name
    // instead.
    attributes.mTitleHeight = Utils::GetAttribute<int>("title-height", node, style, attributes.mTitleHeight, numbers, INT_MAX);
    if (const auto* a = Utils::FindAttribute("show-close-button", node, style))
        attributes.mShowCloseButton = xml_tools::GetAttributeOrDefault(a, tag, numbers);
    // Leaves the target colour alone when the attribute is missing.
    const auto colour = [&](const char* attribute, juce::Colour& target) {
        if (const auto* a = Utils::FindAttribute(attribute, node, style))
            target = VColour::GetColourFromAttribute(a, context);
    };
    colour("title-bg-color", attributes.mTitleBackgroundColour);
    colour("title-text-color", attributes.mTitleTextColour);
    colour("close-button-hover-color", attributes.mCloseButtonHoverColour);
    colour("title-separator-color", attributes.mSeparatorColour);
    attributes.mTitleTextX = Utils::GetAttribute<float>("title-text-x", node, style, attributes.mTitleTextX, numbers, FLT_MAX);
    attributes.mCloseButtonSize =
        Utils::GetAttribute<int>("close-button-size", node, style, attributes.mCloseButtonSize, numbers, INT_MAX);
}

bool VWindow::IsSmartChild(const SmartComponent* child) const
{
    // A linear search by address; the child is compared but not dereferenced, and null is not
    // special.
    for (int i = 0; i < GetNumSmartChildren(); ++i)
        if (GetChild(i) == child)
            return true;
    return false;
}

int VWindow::GetTitleBarHeight() const
{
    // A title of 50 in a window built 400 high gives a ratio of 0.125, so at a height of 600 the
    // bar is 75. The result is rounded down, and is 0 while the ratio is unset or zero.
    return static_cast<int>(static_cast<float>(getHeight()) * mTitleRatio);
}

void VWindow::UpdateAfterChildrenLoading()
{
    // The base runs first: it throws if the parent is unsuitable, before anything is done to the
    // button.
    VTopLevelComponent::UpdateAfterChildrenLoading();
    mCloseButton->setVisible(mShowCloseButton);
    // The icon at the same point size as the window's own text.
    const juce::Font own = GetCurrentFont();
    juce::Font icon = mCloseButton->GetCurrentFont();
    // Height times this factor is the point size, and fonts differ in it. Own height 20 at 0.75 is
    // 15 points; an icon font at 0.5 then needs height 30. A missing typeface counts as 1, and the
    // test below avoids dividing by zero.
    const float ownFactor = own.getTypefacePtr() != nullptr ? own.getTypefacePtr()->getHeightToPointsFactor() : 1.0f;
    const float iconFactor = icon.getTypefacePtr() != nullptr ? icon.getTypefacePtr()->getHeightToPointsFactor() : 1.0f;
    if (iconFactor > 0.0f)
    {
        icon.setHeight(own.getHeight() * ownFactor / iconFactor);
        mCloseButton->SetFont(icon);
    }
    mCloseButton->SetAlphaHitTest(false);
    // In JUCE this changes nothing while the button is still a child of this window from the
    // constructor.
    addChildComponent(mCloseButton);
    // The same gap is used above and to the right: a title of 60 with a button of 50 gives 5, so
    // in a window 400 wide the button sits at 345, 5.
    const int margin = (mTitleHeight - mCloseButton->getHeight()) / 2;
    mCloseButton->setTopLeftPosition(getWidth() - mCloseButton->getWidth() - margin, margin);
    // The check keeps the button from entering the smart children twice. Once it is among them,
    // the destructor no longer deletes it.
    if (!IsSmartChild(mCloseButton))
        AddSmartChild(mCloseButton);
    // Taken from the height at the end of the build; a window without height gets 0, which avoids
    // the division and means no bar.
    mTitleRatio = getHeight() > 0 ? static_cast<float>(mTitleHeight) / static_cast<float>(getHeight()) : 0.0f;
}

void VWindow::PaintBackground(juce::Graphics& g)
{
    // The base background goes first, since the bar, separator and text are drawn over it.
    SmartComponent::PaintBackground(g);
    const int w = getWidth();
    const float h = static_cast<float>(getHeight());
    const int bar = GetTitleBarHeight();
    g.setColour(mTitleBackgroundColour);
    g.fillRect(0, 0, w, bar);
    if (mSeparatorColour.getAlpha() != 0)
    {
        g.setColour(mSeparatorColour);
        // Inset by 16 on both sides: a width of 400 gives a line of 368. A fully transparent
        // separator colour skips it.
        g.fillRect(16.0f, h * mTitleRatio, static_cast<float>(w - 32), 1.0f);
    }
    g.setColour(mTitleTextColour);
    g.setFont(GetCurrentFont());
    const juce::String title = Utf8ToJuce(mTitle);
    // A negative text position means centred over the whole bar. Otherwise it is scaled and cut
    // from the width: 12 at scale 2 starts at 24 and leaves w - 24. In both cases text that is too
    // long ends in an ellipsis.
    if (mTitleTextX < 0.0f)
        g.drawText(title, juce::Rectangle<int>(0, 0, w, bar), juce::Justification::centred, true);
    else
    {
        const int x = static_cast<int>(GetRenderScale() * mTitleTextX);
        g.drawText(title, juce::Rectangle<int>(x, 0, w - x, bar), juce::Justification::centredLeft, true);
    }
}

bool VWindow::RegisterSlots(const std::string& name)
{
    // Only this one slot is handled here; other names go on to the base, whose result is returned.
    if (name != "CloseOrOpenCloseButton")
        return VTopLevelComponent::RegisterSlots(name);
    RegisterSlot<e_void_int>(name, [this](int v) {
        // Zero shows the button, any other value hides it. The flag is stored as well, because
        // UpdateAfterChildrenLoading sets the visibility from it again.
        mShowCloseButton = v == 0;
        mCloseButton->setVisible(mShowCloseButton);
    });
    return true;
}

void VWindow::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    // A widget that is not a Button casts to null and does not match. The close button works
    // whatever the close flags say; other clicks, such as those on the panel, go to the base,
    // which checks them.
    if (widget != nullptr && dynamic_cast<Button*>(widget) == mCloseButton)
    {
        Close("");
        return;
    }
    VTopLevelComponent::onSmartComponentClicked(widget, event);
}
}
