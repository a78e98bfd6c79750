/*
 * Draws and places a bubble with a value's picture, name and description beside an item of its
 * parent. Show does the work in one pass: it loads the picture, measures the texts, picks a side,
 * sets the bounds and stores the areas that paint later fills. Lengths are multiples of mUnit, the
 * item's scale. While the bubble is visible a timer compares the mouse position with the stored
 * target and calls Hide once it has left. Show needs a parent component, because target, bounds
 * and mouse are all taken in its coordinates.
 */
#include "vezivarozedora/src/PresetBrowser/ValueInfoBubble.h"

#include "vezivarozedora/src/VFont.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
ValueInfoBubble::ValueInfoBubble()
{
    setInterceptsMouseClicks(false, false);
    setVisible(false);
}

ValueInfoBubble::~ValueInfoBubble()
{
    stopTimer();
}

namespace
{
juce::Font BubbleFont(const std::string& name, float height)
{
    // An empty font name skips the lookup and gives JUCE's default font.
    juce::Font font = name.empty() ? juce::Font() : VFont::GetInstance()->GetFontOrDefault(name);
    return font.withHeight(height);
}
}

juce::Font ValueInfoBubble::NameFont() const
{
    return BubbleFont(mLook.mNameFont, 1.6f * mUnit);
}

juce::Font ValueInfoBubble::DescriptionFont() const
{
    return BubbleFont(mLook.mDescriptionFont, 1.4f * mUnit);
}

void ValueInfoBubble::Show(const std::string& name, const std::string& description, const std::string& imagePath,
                           juce::Rectangle<int> target, float size, bool placeLeft)
{
    juce::Component* parent = getParentComponent();
    // Without a parent or a name the call changes nothing, so a bubble already on screen stays as
    // it is.
    if (parent == nullptr || name.empty())
        return;
    mName = juce::String::fromUTF8(name.c_str());
    mDescription = juce::String::fromUTF8(description.c_str());
    // Cleared first, so that a value with no image path or no such file does not keep the picture
    // of the previous one.
    mPicture = {};
    if (!imagePath.empty())
    {
        const juce::File file(juce::String::fromUTF8(imagePath.c_str()));
        if (file.existsAsFile())
            mPicture = juce::ImageFileFormat::loadFrom(file);
    }
    // The item shows the name already: without a description or a picture there is nothing to add.
    if (mDescription.isEmpty() && !mPicture.isValid())
    {
        Hide();
        return;
    }
    mTarget = target;
    // A view that resizes its items passes 100: the bubble then keeps the page's own size.
    mUnit = std::clamp(size > 40.0f ? 10.0f : size, 4.0f, 20.0f);

    // Laid out in units of the item's scale: a square picture, then the texts, the description
    // wrapped to at most a few lines of a fixed width.
    const float pad = std::round(1.0f * mUnit);
    // Set before the layout because paint uses the same length for the gap beside the box and for
    // the triangle that fills it.
    mPointer = std::round(1.0f * mUnit);
    const juce::Font nameFont = NameFont();
    const juce::Font descriptionFont = DescriptionFont();
    const float nameWidth = std::ceil(nameFont.getStringWidthFloat(mName));
    const float maxText = 26.0f * mUnit;
    float textWidth = std::min(maxText, nameWidth);
    float descriptionHeight = 0.0f;
    if (mDescription.isNotEmpty())
    {
        // A short description widens the text column up to 26 units and stays on one line; a
        // longer one wraps at that width.
        textWidth = std::max(textWidth, std::min(maxText, std::ceil(descriptionFont.getStringWidthFloat(mDescription))));
        juce::AttributedString text;
        text.append(mDescription, descriptionFont, mLook.mDescription);
        text.setWordWrap(juce::AttributedString::byWord);
        juce::TextLayout layout;
        layout.createLayout(text, textWidth);
        // Text beyond six font heights gets no room here, and paint clips it away.
        descriptionHeight = std::min(std::ceil(layout.getHeight()), 6.0f * descriptionFont.getHeight());
    }
    const float nameHeight = std::ceil(nameFont.getHeight() * 1.2f);
    const float textHeight = nameHeight + (descriptionHeight > 0.0f ? 0.4f * mUnit + descriptionHeight : 0.0f);
    // At unit 10 with a name 80 wide, a picture and no description, the name is 20 high, the
    // picture side 60, the box 170 by 80 and the component 180 wide with its pointer.
    const float pictureSide = mPicture.isValid() ? std::max(6.0f * mUnit, textHeight) : 0.0f;
    const float boxHeight = std::max(pictureSide, textHeight) + 2.0f * pad;
    const float boxWidth = pad + (pictureSide > 0.0f ? pictureSide + pad : 0.0f) + textWidth + pad;
    const int width = static_cast<int>(std::ceil(boxWidth + mPointer));
    const int height = static_cast<int>(std::ceil(boxHeight));

    const juce::Rectangle<int> room = parent->getLocalBounds();
    // The left side is taken on request or when the right lacks room, and given up again if the
    // left lacks room too. In a parent 800 wide, a target from 600 to 700 and a width of 180 give
    // 880, so x becomes 420.
    mPlacedLeft = placeLeft || target.getRight() + width > room.getRight();
    if (mPlacedLeft && target.getX() - width < room.getX())
        mPlacedLeft = false;
    const int x = mPlacedLeft ? target.getX() - width : target.getRight();
    // The inner max keeps the clamp's limits in order when the bubble is taller than the parent;
    // it then starts at the parent's top.
    const int y = std::clamp(target.getCentreY() - height / 2, room.getY(), std::max(room.getY(), room.getBottom() - height));
    setBounds(x, y, width, height);

    const float x0 = mPlacedLeft ? 0.0f : mPointer;
    float cursor = x0 + pad;
    mPictureArea = {};
    if (pictureSide > 0.0f)
    {
        mPictureArea = {cursor, (boxHeight - pictureSide) / 2.0f, pictureSide, pictureSide};
        cursor += pictureSide + pad;
    }
    const float textTop = (boxHeight - textHeight) / 2.0f;
    mNameArea = {cursor, textTop, textWidth, nameHeight};
    mDescriptionArea = {cursor, textTop + nameHeight + 0.4f * mUnit, textWidth, descriptionHeight};

    setVisible(true);
    // False leaves the keyboard focus where it is.
    toFront(false);
    repaint();
    startTimer(100);
}

void ValueInfoBubble::Hide()
{
    stopTimer();
    setVisible(false);
}

void ValueInfoBubble::timerCallback()
{
    juce::Component* parent = getParentComponent();
    if (parent == nullptr || !isVisible())
    {
        Hide();
        return;
    }
    // The pointer left the item (or the window lost it): the bubble goes.
    const juce::Point<int> mouse =
        parent->getLocalPoint(nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().toInt());
    if (!mTarget.contains(mouse) || !parent->isShowing())
        Hide();
}

void ValueInfoBubble::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float box = w - mPointer;
    const float x0 = mPlacedLeft ? 0.0f : mPointer;
    juce::Path path;
    path.addRoundedRectangle(x0, 0.0f, box, h, 0.6f * mUnit);
    // The pointer at the height of the item's centre.
    const float cy = std::clamp(static_cast<float>(mTarget.getCentreY() - getY()), mPointer, h - mPointer);
    if (mPlacedLeft)
        path.addTriangle(w, cy, box, cy - mPointer, box, cy + mPointer);
    else
        path.addTriangle(0.0f, cy, mPointer, cy - mPointer, mPointer, cy + mPointer);
    g.setColour(mLook.mBackground);
    g.fillPath(path);

    if (mPicture.isValid())
        g.drawImage(mPicture, mPictureArea, juce::RectanglePlacement::centred);
    g.setColour(mLook.mText);
    g.setFont(NameFont());
    g.drawText(mName, mNameArea, juce::Justification::centredLeft, true);
    if (mDescription.isNotEmpty())
    {
        // Laid out again at the width Show measured with, so the lines break in the same places.
        juce::AttributedString text;
        text.append(mDescription, DescriptionFont(), mLook.mDescription);
        text.setWordWrap(juce::AttributedString::byWord);
        juce::TextLayout layout;
        layout.createLayout(text, mDescriptionArea.getWidth());
        g.saveState();
        g.reduceClipRegion(mDescriptionArea.toNearestInt());
        // The layout gets its full height to draw in, while the clip region cuts it to the area
        // Show reserved.
        layout.draw(g, mDescriptionArea.withHeight(std::max(mDescriptionArea.getHeight(), layout.getHeight())));
        g.restoreState();
    }
}
}
