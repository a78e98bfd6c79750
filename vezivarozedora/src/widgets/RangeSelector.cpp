/*
 * Lets the user drag the two ends of a zone along a keyboard child and writes each end to its
 * parameter. Create resolves the parameter ids and images, the constructor checks the starting
 * values, and UpdateAfterChildrenLoading then attaches to the keyboard, whose mouse events drive
 * the drag. Handle positions are not stored: painting and hit testing read the parameters through
 * GetValue and HandleX. Both a drag and a split parameter change write through SetSelectedValue,
 * which acts on the handle in mSelected, so that must be set first.
 */
#include "vezivarozedora/src/widgets/RangeSelector.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IDrawableComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
std::string Normalized(float value)
{
    // The largest float prints as 39 digits, a point and six decimals, which with a sign still
    // fits the buffer.
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    return text;
}
}

RangeSelector::RangeSelector(const std::string& name, IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& paramIds, std::vector<juce::Image> handleImages)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mImages(std::move(handleImages))
{
    const float start = GetValue(kStart);
    const float stop = GetValue(kStop);
    if (stop < start)
        VELMORA_THROW("Value param " + std::to_string(paramIds.at(kStop)) + " is lower than value param " +
                      std::to_string(paramIds.at(kStart)));
    // The negated test also rejects NaN, which passes the order check above because comparisons
    // with NaN are false.
    for (const float value : {start, stop})
        if (!(value >= 0.0f && value <= 1.0f))
            VELMORA_THROW("Param Value should be normalized " + Normalized(value));
}

// A drag cut short by deletion still gets its EndEdit here, while the controllers can be reached.
// The keyboard holds a plain pointer to this listener, so it has to be removed if the keyboard is
// still alive.
RangeSelector::~RangeSelector()
{
    CloseGestures();
    if (juce::Component* keyboard = mKeyboard.getComponent())
        keyboard->removeMouseListener(this);
}

std::unique_ptr<SmartComponent> RangeSelector::Create(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const Node* node = request.mElement;
    const std::string& name = request.mComponentName;
    const auto text = [&](const Attribute* a) {
        return Utils::SubstituteConstants(xml_tools::AttributeValue(a), context.mTextConstants);
    };
    bool internal = false;
    if (const Attribute* a = Utils::FindAttribute("internal", node, nullptr))
        internal = std::atoi(xml_tools::AttributeValue(a).c_str()) > 0;
    const auto lookup = [&](const std::string& parameter) {
        // Each lookup gets its own copy, so a change made to the flag by one call cannot reach the
        // next.
        bool flag = internal;
        const int32_t id = context.mParamLookup ? context.mParamLookup(name, parameter, flag) : -1;
        if (id < 0)
            VELMORA_THROW(name + ": unknown parameter " + parameter);
        return id;
    };
    // Order matters: start and stop must come first because kStart and kStop index this list. The
    // optional split ids follow them.
    std::vector<int32_t> ids;
    for (const char* required : {"param-id-start", "param-id-stop"})
    {
        const Attribute* a = Utils::FindAttribute(required, node, nullptr);
        if (a == nullptr)
            VELMORA_THROW(std::string("Attribute (") + required + ") required not defined");
        ids.push_back(lookup(text(a)));
    }
    int32_t splitStop = -1;
    int32_t splitStart = -1;
    if (const Attribute* a = Utils::FindAttribute("split-param-stop", node, nullptr))
    {
        splitStop = lookup(text(a));
        ids.push_back(splitStop);
    }
    if (const Attribute* a = Utils::FindAttribute("split-param-start", node, nullptr))
    {
        splitStart = lookup(text(a));
        ids.push_back(splitStart);
    }
    std::vector<juce::Image> images;
    VelmoraImageManager* manager = VelmoraImageManager::GetInstance();
    for (const char* attribute : {"selector-img-path1", "selector-img-path2"})
    {
        const Attribute* a = Utils::FindAttribute(attribute, node, nullptr);
        if (a == nullptr)
            continue;
        // An absent attribute adds no entry, but a path that is not found adds an invalid image.
        // PaintBorder then leaves that handle undrawn instead of falling back to the triangle.
        juce::Image image;
        std::string key;
        if (manager->FindImageFile(text(a), key, false, true))
        {
            if (!manager->GetImage(key).isValid())
                manager->ReloadImage(key);
            image = manager->GetImage(key);
        }
        images.push_back(image);
    }
    auto selector = std::make_unique<RangeSelector>(name, &request.mBuilder, ids, std::move(images));
    selector->SetSplitParams(splitStop, splitStart);
    selector->SetSelectorColour(
        VColour::GetColourAttributeOr("selector-color", node, nullptr, juce::Colour(0x00FFFFFFu), context));
    return selector;
}

void RangeSelector::SetSplitParams(int32_t stopId, int32_t startId)
{
    mSplitStop = stopId;
    mSplitStart = startId;
}

// Takes an index into the constructor's id list, not a parameter id. A position without a
// controller reads as 0.
float RangeSelector::GetValue(int position)
{
    IParameterController* controller = GetController(GetParamIdFromIdx(position));
    return controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
}

void RangeSelector::UpdateAfterChildrenLoading()
{
    const std::string child = getName().toStdString() + "_Child";
    SmartComponent* keyboard = FindChild(child, false);
    if (keyboard == nullptr)
        VELMORA_THROW("Midi Zone should have a keyboard child name " + child);
    mKeyboard = keyboard;
    // Passing true also delivers events from components nested in the keyboard, so a press on a
    // child of it can still take a handle.
    keyboard->addMouseListener(this, true);
}

// Fixes the width that later layouts are compared with; the lower bound of 1 keeps the division
// valid for an empty widget.
void RangeSelector::InitAfterAllGUILoaded()
{
    mReferenceWidth = std::max(getWidth(), 1);
    // A layout before this point measured against a width of 1.
    mTolerance = 10.0f * static_cast<float>(getWidth()) / static_cast<float>(mReferenceWidth);
}

void RangeSelector::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The grab distance grows with the widget: with a reference width of 400, a width of 600 gives
    // 15 pixels.
    mTolerance = 10.0f * static_cast<float>(getWidth()) / static_cast<float>(mReferenceWidth);
}

// Value 1 lands on the keyboard's last pixel, hence the width less 1. A keyboard 401 wide at x =
// 20 puts 0.5 at 220. mouseDrag does the reverse, so the two must change together.
int RangeSelector::HandleX(float value) const
{
    const juce::Component* keyboard = mKeyboard.getComponent();
    if (keyboard == nullptr)
        return 0;
    return static_cast<int>(static_cast<float>(keyboard->getWidth() - 1) * value) + keyboard->getX();
}

void RangeSelector::CloseGestures()
{
    for (int position : {kStart, kStop})
        if (mGesture[position])
        {
            // Cleared before EndEdit, so a nested call finds nothing left to close.
            mGesture[position] = false;
            if (IParameterController* controller = GetController(GetParamIdFromIdx(position)))
                controller->EndEdit();
        }
}

void RangeSelector::SetSelectedValue(float value)
{
    IParameterController* controller = GetController(GetParamIdFromIdx(mSelected));
    if (controller == nullptr)
        return;
    // Within a drag the gesture stays open until the release.
    if (mDragging)
    {
        // The gesture opens at the first change, not at the press, so a click without movement
        // makes no edit. After a crossing the second parameter opens its own gesture and the first
        // stays open until CloseGestures.
        if (!mGesture[mSelected])
        {
            mGesture[mSelected] = true;
            controller->BeginEdit();
        }
        controller->SetNormalizedValue(value, false);
        return;
    }
    controller->BeginEdit();
    controller->SetNormalizedValue(value, false);
    controller->EndEdit();
}

// A change of a split parameter is copied to the matching handle's parameter as an edit of its
// own, or as part of the gesture during a drag. Other ids only cause a repaint. An id of -1 means
// no split parameter.
void RangeSelector::UpdateViewFromModel(int32_t paramId)
{
    if (mSplitStop >= 0 && paramId == mSplitStop)
    {
        mSelected = kStop;
        SetSelectedValue(GetController(mSplitStop)->GetNormalizedValue());
    }
    else if (mSplitStart >= 0 && paramId == mSplitStart)
    {
        mSelected = kStart;
        SetSelectedValue(GetController(mSplitStart)->GetNormalizedValue());
    }
    repaint();
}

void RangeSelector::SetChildDrawing(bool on)
{
    if (auto* drawable = dynamic_cast<IDrawableComponent*>(mKeyboard.getComponent()))
        drawable->SetDrawing(on);
}

void RangeSelector::mouseDown(const juce::MouseEvent& event)
{
    // Events come from the keyboard as well as from this widget, so positions are converted before
    // they are compared with HandleX.
    const juce::MouseEvent e = event.getEventRelativeTo(this);
    mDragging = false;
    if (!isEnabled() || mKeyboard == nullptr)
        return;
    const int x = juce::roundToInt(e.position.x);
    const int y = juce::roundToInt(e.position.y);
    for (int position : {kStart, kStop})
    {
        const float distance = std::fabs(static_cast<float>(x - HandleX(GetValue(position))));
        // Start is tested first and wins when both handles coincide. Dragging right then passes
        // the stop value, and mouseDrag hands the drag to the stop handle, so a closed zone can be
        // opened either way.
        if (distance < mTolerance && y <= kGrabHeight)
        {
            mSelected = position;
            mDragging = true;
            SetChildDrawing(false);
            break;
        }
    }
}

void RangeSelector::mouseDrag(const juce::MouseEvent& event)
{
    const juce::MouseEvent e = event.getEventRelativeTo(this);
    juce::Component* keyboard = mKeyboard.getComponent();
    if (mDragging && keyboard != nullptr && isEnabled())
    {
        const float span = static_cast<float>(keyboard->getWidth() - 1);
        // Positions beyond the keyboard clamp to 0 or 1, and a keyboard one pixel wide or less
        // gives 0 instead of a division by zero.
        const float v = span > 0.0f ? std::clamp((e.position.x - static_cast<float>(keyboard->getX())) / span, 0.0f, 1.0f) : 0.0f;
        // Handles cross over instead of pushing each other.
        if (mSelected == kStart && v > GetValue(kStop))
            mSelected = kStop;
        else if (mSelected == kStop && v < GetValue(kStart))
            mSelected = kStart;
        CLog::GetInstance()->Log("gui", CLog::kNotice, "Drag (", getName().toStdString(), ": val = ", v, " for param ",
                                 GetParamIdFromIdx(mSelected));
        // Writes the handle chosen after the crossing test, which keeps start at or below stop.
        // With a zone of 0.3 to 0.6, dragging start straight to 0.7 sets stop to 0.7 and leaves
        // start at 0.3.
        SetSelectedValue(v);
    }
    repaint();
}

void RangeSelector::mouseUp(const juce::MouseEvent&)
{
    const bool wasDragging = mDragging;
    // Reset before the gestures close, so an update arriving during EndEdit makes a complete edit
    // of its own instead of opening a gesture.
    mDragging = false;
    CloseGestures();
    if (wasDragging)
        SetChildDrawing(true);
}

void RangeSelector::PaintBorder(juce::Graphics& g)
{
    SmartComponent::PaintBorder(g);
    if (mKeyboard == nullptr)
        return;
    const int width = getWidth();
    const int height = getHeight();
    const int start = HandleX(GetValue(kStart));
    const int stop = HandleX(GetValue(kStop));
    g.setColour(juce::Colour(0x555555u).withAlpha(static_cast<juce::uint8>(128)));
    // With handles at 100 and 300 in a width of 400, columns 0 to 99 and 300 to 399 are dimmed.
    g.fillRect(0, 0, start, height);
    g.fillRect(stop, 0, width - stop, height);
    for (int position : {kStart, kStop})
    {
        const int x = position == kStart ? start : stop;
        if (static_cast<std::size_t>(position) < mImages.size())
        {
            const juce::Image& image = mImages[static_cast<std::size_t>(position)];
            if (!image.isValid())
                continue;
            const int w = image.getWidth();
            // The start image extends right from its handle and the stop image left, so both lie
            // inside the zone. A 20 pixel stop image at x = 300 begins at 280. The inner maximum
            // keeps the clamp bounds in order when the image is wider than the widget.
            const int left = std::clamp(position == kStart ? x : x - w, 0, std::max(width - w, 0));
            // The dimming colour left its half opacity on the context, and the image would be
            // drawn with it.
            g.setOpacity(1.0f);
            g.drawImage(image, left, 0, w, height, 0, 0, image.getWidth(), image.getHeight());
            continue;
        }
        // The default selector colour has zero alpha, so this fallback handle shows only once a
        // visible colour is set.
        g.setColour(mSelectorColour);
        juce::Path triangle;
        triangle.addTriangle(static_cast<float>(x - 7), 0.0f, static_cast<float>(x + 7), 0.0f, static_cast<float>(x),
                             static_cast<float>(kGrabHeight));
        g.fillPath(triangle);
        if (height > 0)
            g.fillRect(x, 0, 1, height);
    }
}
}
