/*
 * Paints a small round badge whose text and circle colours follow a status number, and flashes it
 * on request. Create reads the XML attributes; afterwards the "UpdateStatus" slot, SetStatus and
 * SetMode change the state, and UpdateColours turns the status into colours. It also records them
 * as the resting pair that the flash returns to. Visibility changes here only with mShowOnCopy
 * set, and paste mode keeps the icon from being hidden.
 */
#include "vezivarozedora/src/widgets/CopyIcon.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

CopyIcon::CopyIcon(const std::string& name, const Attributes& attributes)
    : SmartComponent(name), mAttributes(attributes), mDarkActiveCircle(Darkened(attributes.mActiveCircle))
{
    if (!mAttributes.mCopyTooltip.empty() && !mAttributes.mPasteTooltip.empty())
        SetTooltip(mAttributes.mCopyTooltip);
    // The signal counts from 0 and mIndex from 1, so index 0 reaches the icon with mIndex 1 and
    // the others ignore it.
    RegisterSlot<e_void_int_int>("UpdateStatus", [this](int index, int status) {
        if (index + 1 == mAttributes.mIndex)
            SetStatus(status);
    });
    UpdateColours();
}

CopyIcon::~CopyIcon()
{
    stopTimer();
}

juce::Colour CopyIcon::Darkened(juce::Colour colour)
{
    // Integer division rounds down: 255 gives 2550 / 13 = 196.
    const auto scale = [](juce::uint8 c) { return static_cast<juce::uint8>(static_cast<int>(c) * 10 / 13); };
    return juce::Colour(scale(colour.getRed()), scale(colour.getGreen()), scale(colour.getBlue()), colour.getAlpha());
}

std::unique_ptr<SmartComponent> CopyIcon::Create(const WidgetRequest& request)
{
    const Node* element = request.mElement;
    XMLReadContext& context = request.mContext;
    const std::string tag = xml_tools::NameOf(element);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto find = [&](const char* name) { return Utils::FindAttribute(name, element, style); };
    const auto colour = [&](const char* name) {
        const Attribute* a = find(name);
        return a != nullptr ? VColour::GetColourFromAttribute(a, context) : juce::Colour(0u);
    };
    // Only the exact text "1" switches a flag on; "true" or a missing attribute leaves it off.
    const auto exactlyOne = [&](const char* name) {
        const Attribute* a = find(name);
        return a != nullptr && xml_tools::AttributeValue(a) == "1";
    };
    const auto text = [&](const char* name) {
        const Attribute* a = find(name);
        return a != nullptr ? Utils::SubstituteConstants(xml_tools::AttributeValue(a), context.mTextConstants)
                            : std::string();
    };
    Attributes attributes;
    attributes.mDefault = colour("default-color");
    attributes.mSelected = colour("selected-color");
    attributes.mActive = colour("active-color");
    attributes.mDefaultCircle = colour("default-circle-color");
    attributes.mActiveCircle = colour("active-circle-color");
    attributes.mHover = exactlyOne("hover");
    attributes.mShowOnCopy = exactlyOne("show-on-copy");
    if (const Attribute* a = find("index"))
        attributes.mIndex = static_cast<int>(ArithmeticExpression::evaluate(xml_tools::AttributeValue(a), context.mNumericConstants));
    if (const Attribute* a = find("sc-style"))
        attributes.mScStyle = xml_tools::GetAttribute(a, tag);
    attributes.mCopyTooltip = text("tooltip-copy");
    attributes.mPasteTooltip = text("tooltip-paste");
    return std::make_unique<CopyIcon>(request.mComponentName, attributes);
}

void CopyIcon::UpdateColours()
{
    // Status 0 and unknown numbers keep this default pair; the switch replaces only what differs
    // from it.
    juce::Colour textColour = mAttributes.mDefault;
    juce::Colour circle = mAttributes.mDefaultCircle;
    switch (mStatus)
    {
    case 1:
        textColour = mAttributes.mSelected;
        circle = mDarkActiveCircle;
        break;
    case 2:
        circle = mAttributes.mHover ? GetHoverColour() : mAttributes.mDefaultCircle;
        break;
    case 3:
        textColour = mAttributes.mActive;
        circle = mDarkActiveCircle;
        break;
    default:
        break;
    }
    SetTextColour(textColour);
    SetBackgroundColour(circle);
    // The flash overwrites the widget's colours but not this pair, so its last tick can restore
    // them.
    mCurrentText = textColour;
    mCurrentCircle = circle;
}

void CopyIcon::SetStatus(int status)
{
    if (mAttributes.mShowOnCopy)
    {
        // mStatus still holds the old value here, so these tests see the change itself: 0 to 3
        // shows the icon, 3 to 0 hides it unless pasting.
        if (status == 3 && mStatus != 3)
            setVisible(true);
        else if (mStatus == 3 && status != 3 && mMode != kPaste)
            setVisible(false);
    }
    mStatus = status;
    UpdateColours();
    repaint();
}

void CopyIcon::SetMode(int mode)
{
    const bool tooltips = !mAttributes.mCopyTooltip.empty() && !mAttributes.mPasteTooltip.empty();
    // Only a switch to copy mode with a copy tooltip resets the icon; otherwise the status and
    // colours stay, and just the mode and perhaps the tooltip change.
    if (mAttributes.mCopyTooltip.empty() || mode != kCopy)
    {
        if (mode == kPaste && tooltips)
            SetTooltip(mStatus == 3 ? std::string("Cancel Copy/Paste") : mAttributes.mPasteTooltip);
        mMode = mode;
        return;
    }
    // Tested before the reset below, while mStatus and mMode still describe the state being left.
    if (mAttributes.mShowOnCopy && mMode != kPaste && mStatus == 3)
        setVisible(false);
    mStatus = 0;
    UpdateColours();
    repaint();
    SetTooltip(mAttributes.mCopyTooltip);
    mMode = kCopy;
}

// A call during a flash restarts the count, so three full fades follow from that moment.
void CopyIcon::StartFlash()
{
    mFlashing = true;
    mStep = 0;
    mFades = 0;
    startTimer(kFlashPeriodMs);
}

void CopyIcon::TickFlash()
{
    if (!mFlashing)
    {
        stopTimer();
        return;
    }
    // 0.04 a step: 25 steps a fade, counted in whole steps so that float rounding cannot add one.
    ++mStep;
    float x = static_cast<float>(mStep) * 0.04f;
    // The 25th step lands exactly on 1 and ends the fade; at 20 ms a tick a fade takes about half
    // a second.
    if (mStep >= 25)
    {
        x = 1.0f;
        mStep = 0;
        ++mFades;
    }
    // The tick that completes the third fade draws the resting colours instead of the end of the
    // fade.
    if (mFades >= kFlashFades)
    {
        stopTimer();
        mFlashing = false;
        SetTextColour(mCurrentText);
        SetBackgroundColour(mCurrentCircle);
        if (mAttributes.mShowOnCopy && mStatus != 3 && mMode != kPaste)
            setVisible(false);
        repaint();
        return;
    }
    // An active icon already rests on mActive, so its text fades from mSelected to give a visible
    // change; its circle has equal ends and stays still.
    const juce::Colour textFrom = mStatus == 3 ? mAttributes.mSelected : mCurrentText;
    const juce::Colour circleFrom = mStatus == 3 ? mDarkActiveCircle : mCurrentCircle;
    SetTextColour(textFrom.interpolatedWith(mAttributes.mActive, x));
    SetBackgroundColour(circleFrom.interpolatedWith(mDarkActiveCircle, x));
    repaint();
}

void CopyIcon::mouseEnter(const juce::MouseEvent& e)
{
    if (mAttributes.mHover)
    {
        UpdateColours();
        // Changes the widget's colour but not mCurrentCircle, so a flash that ends under the mouse
        // returns to the resting circle.
        SetBackgroundColour(GetHoverColour());
    }
    SmartComponent::mouseEnter(e);
}

void CopyIcon::mouseExit(const juce::MouseEvent& e)
{
    if (mAttributes.mHover)
        UpdateColours();
    SmartComponent::mouseExit(e);
}

void CopyIcon::PaintBackground(juce::Graphics& g)
{
    if (mAttributes.mScStyle)
    {
        SmartComponent::PaintBackground(g);
        return;
    }
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    g.setColour(GetBackgroundColour());
    // Margins of an eighth on each side: 40 by 40 pixels gives a 30 pixel circle at (5, 5).
    g.fillEllipse(w / 8.0f, h / 8.0f, 3.0f * w / 4.0f, 3.0f * h / 4.0f);
    g.setColour(GetTextColour());
    g.setFont(GetCurrentFont());
    g.drawText(Utf8ToJuce(GetText()), getLocalBounds(), juce::Justification(GetJustification()), false);
}
}
