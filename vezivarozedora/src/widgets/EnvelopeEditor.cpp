/*
 * Draws an envelope as a line through five draggable handles and writes the dragged handle's time
 * and level to parameters. UpdatePoint copies parameter values into mTimes and mLevels, and
 * UpdatePointX sums the times into the x positions that painting and hit testing share. A drag
 * runs through SelectPoint, MoveSelectedHandle and ReleaseSelectedHandle: the first opens the edit
 * gestures, the second writes and reads back, the last closes them. The parameter order is fixed
 * by position, and UpdatePoint, HandlePositions and MoveSelectedHandle have to agree on it.
 */
#include "vezivarozedora/src/widgets/EnvelopeEditor.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// A radius of 0.1, squared, measured in time and level values rather than in pixels.
constexpr float kHitRadiusSquared = 0.01f;

std::size_t U(int i)
{
    return static_cast<std::size_t>(i);
}
}

EnvelopeEditor::EnvelopeEditor(const std::string& name, const Style& style,
                               DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& ids)
    : HandleDragView(name, style.mPrecision, style.mFinePrecision),
      IViewControlled(generator, ids, this),
      mLineColour(style.mLineColour),
      mLockLastLevel(style.mLockLastLevel),
      mTimeDragPixels(style.mTimeDragPixels)
{
    // Has to come before the UpdatePoint loop, which indexes the bindings up to position 10
    // without a check of its own.
    if (ids.size() < static_cast<std::size_t>(kParamCount))
        VELMORA_THROW("EnvelopeEditor " + name + " needs " + std::to_string(kParamCount) + " parameters, " +
                      std::to_string(ids.size()) + " given");
    // A zero divisor would turn every drag into a jump to 0.
    if (style.mPrecision == 0 || style.mFinePrecision == 0)
        VELMORA_THROW("EnvelopeEditor " + name + " : mouse precision must not be 0");
    // Written as a negated comparison so that NaN is refused as well; a plain "< 0" test would let
    // it through.
    if (!(style.mTimeDragPixels >= 0.0f))
        VELMORA_THROW("EnvelopeEditor " + name + " : time-drag-pixels must not be negative");
    SetClickOnPress(true);
    for (int i = 1; i <= 5; ++i)
        UpdatePoint(i);
    repaint();
}

EnvelopeEditor::~EnvelopeEditor()
{
    // Runs while the bindings and the selection still exist; members and bases are torn down once
    // this body ends.
    ReleaseIfHeld();
}

std::unique_ptr<DeclarativeUI::SmartComponent> EnvelopeEditor::Create(const DeclarativeUI::WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const Utils::Node* element = request.mElement;
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    // The style is looked up first because each attribute read below is given both the element and
    // this style.
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const std::string tag = xml_tools::NameOf(element);
    Style s;
    if (const Utils::Attribute* a = Utils::FindAttribute("y5-locked", element, style))
        s.mLockLastLevel = xml_tools::GetAttribute(a, tag);
    if (const Utils::Attribute* a = Utils::FindAttribute("line-color", element, style))
        s.mLineColour = VColour::GetColourFromAttribute(a, context);
    // Both defaults, -1 and -5, are non-zero and so pass the constructor's check.
    s.mPrecision = Utils::GetAttribute<int>("mouse-precision", element, style, -1, context.mNumericConstants, 1000000);
    s.mFinePrecision =
        Utils::GetAttribute<int>("mouse-precision-finetune", element, style, -5, context.mNumericConstants, 1000000);
    // The default of 0 makes a time drag follow the time axis instead of a pixel length.
    s.mTimeDragPixels = static_cast<float>(
        Utils::GetAttribute<double>("time-drag-pixels", element, style, 0.0, context.mNumericConstants, 1.0e6));
    auto editor = std::make_unique<EnvelopeEditor>(request.mComponentName, s, &request.mBuilder, parameters.mIds);
    DeclarativeUI::UIBuilder::RegisterMidiAssignable(editor.get(), editor.get(), &request.mBuilder.GetMidiAssignables(),
                                                     parameters, request.mContext.mParamTooltipManager);
    // The editor draws its points itself; its children only describe them.
    request.mChildren = false;
    return editor;
}

// The position is an index into the bindings, not a parameter id. It must be in range and its
// parameter must have a controller, as neither is checked here.
float EnvelopeEditor::Value(int position)
{
    return GetController(GetBindings()[U(position)].mParamId)->GetNormalizedValue();
}

// Opens no edit gesture itself; during a drag it relies on the one begun in SelectPoint.
void EnvelopeEditor::Write(int position, float value)
{
    SetParamNormalizedValue(GetBindings()[U(position)].mParamId, value, false);
}

// Each x is the running sum of the stage times. Times 0.1, 0.2, 0.3 and 0.4 with a sustain width
// of 0.5 give 0, 0.1, 0.3, 0.6, 1.1 and 1.5. Index 4 is the end of the sustain plateau and has no
// handle.
void EnvelopeEditor::UpdatePointX()
{
    mPointX[0] = 0.0f;
    mPointX[1] = mTimes[0];
    mPointX[2] = mPointX[1] + mTimes[1];
    mPointX[3] = mPointX[2] + mTimes[2];
    mPointX[4] = mPointX[3] + mSustainWidth;
    mPointX[5] = mPointX[4] + mTimes[3];
}

void EnvelopeEditor::UpdatePoint(int i)
{
    switch (i)
    {
    case 1:
        mLevels[0] = Value(0);
        break;
    case 2:
        mTimes[0] = Value(1);
        mLevels[1] = Value(2);
        break;
    case 3:
        mTimes[1] = Value(3);
        mLevels[2] = Value(4);
        break;
    case 4:
        mTimes[2] = Value(5);
        mLevels[3] = Value(6);
        break;
    case 5:
        // The cast truncates, so a value between 0 and 1 counts as 0 and only a full 1 selects
        // position 9 for the release time.
        mReleaseSelector = static_cast<int>(Value(10));
        mTimes[3] = mReleaseSelector != 0 ? Value(9) : Value(7);
        mLevels[4] = Value(8);
        break;
    default:
        break;
    }
    // Runs for every point, since a change to one time shifts all the points after it.
    UpdatePointX();
}

juce::Point<float> EnvelopeEditor::HandleValue(int handle) const
{
    switch (handle)
    {
    case 1:
        return {mPointX[0], mLevels[0]};
    case 2:
        return {mPointX[1], mLevels[1]};
    case 3:
        return {mPointX[2], mLevels[2]};
    case 4:
        return {mPointX[3], mLevels[3]};
    case 5:
        // Takes x index 5, not 4, because the plateau's end lies between handles 4 and 5.
        return {mPointX[5], mLevels[4]};
    default:
        return {};
    }
}

// SelectPoint and ReleaseSelectedHandle both walk this list, so each BeginEdit gets its EndEdit. A
// position that MoveSelectedHandle writes must be listed here, or it would be written outside a
// gesture. Handle 1 has a level only, as its x stays 0.
std::vector<int> EnvelopeEditor::HandlePositions(int handle) const
{
    switch (handle)
    {
    case 1:
        return {0};
    case 2:
        return {1, 2};
    case 3:
        return {3, 4};
    case 4:
        return {5, 6};
    case 5:
        return {7, 8};
    default:
        return {};
    }
}

// The points are listed in handle order; SelectPoint takes the result as a handle number from 1 to
// 5, or -1 for none in reach.
int EnvelopeEditor::NearestHandle(float x, float y) const
{
    return NearestWithin({HandleValue(1), HandleValue(2), HandleValue(3), HandleValue(4), HandleValue(5)}, {x, y},
                         kHitRadiusSquared);
}

bool EnvelopeEditor::SelectPoint(float x, float y)
{
    const int handle = NearestHandle(x, y);
    if (handle == -1)
        return false;
    mSelectedPoint = handle;
    for (const int position : HandlePositions(handle))
        GetController(GetBindings()[U(position)].mParamId)->BeginEdit();
    // The drag starts from the stage's own time, not from the summed x, because that is what the
    // parameter stores. The leading 0 stands in for handle 1, which has no time. Handle 3 starts
    // from mTimes[1] and mLevels[2].
    const float times[] = {0.0f, mTimes[0], mTimes[1], mTimes[2], mTimes[3]};
    mDragStart = {times[handle - 1], mLevels[U(handle - 1)]};
    return true;
}

int EnvelopeEditor::Px(float x) const
{
    return juce::roundToInt((x - mXMin) / mXRange * static_cast<float>(getWidth() - 1));
}

// Levels grow upwards and rows downwards, so mYMax maps to row 0.
int EnvelopeEditor::Py(float y) const
{
    return juce::roundToInt((mYMax - y) / mYRange * static_cast<float>(getHeight() - 1));
}

juce::Point<float> EnvelopeEditor::MouseToValue(juce::Point<float> mouse) const
{
    // At least 1, so an editor that has no size yet does not divide by zero.
    const float w = static_cast<float>(std::max(1, getWidth()));
    const float h = static_cast<float>(std::max(1, getHeight()));
    return {mouse.x / w * mXRange + mXMin, mYMax - mouse.y / h * mYRange};
}

void EnvelopeEditor::MoveSelectedHandle(juce::Point<float> v, const juce::MouseEvent& e)
{
    // With a drag length the time moves by pixels of pointer travel, not by the time axis,
    // where a few dozen pixels hold a whole stage.
    const float timeStep = mTimeDragPixels > 0.0f ? (e.position.x - e.mouseDownPosition.x) / mTimeDragPixels
                                                  : v.x - mDownPoint.x;
    const float time = Follow(mDragStart.x, timeStep);
    const float level = Follow(mDragStart.y, v.y - mDownPoint.y);
    switch (mSelectedPoint)
    {
    case 1:
        Write(0, level);
        break;
    case 2:
        Write(1, time);
        Write(2, level);
        break;
    case 3:
        Write(3, time);
        Write(4, level);
        break;
    case 4:
        Write(5, time);
        Write(6, level);
        break;
    case 5:
        Write(7, time);
        // A locked last level is written back with its value from the start of the drag, so only
        // the time follows the pointer.
        Write(8, mLockLastLevel ? mDragStart.y : level);
        break;
    default:
        break;
    }
    // Reads the values back from the controllers, so the curve shows what the parameters hold
    // rather than what was asked for.
    UpdatePoint(mSelectedPoint);
    repaint();
}

void EnvelopeEditor::ReleaseSelectedHandle()
{
    // mSelectedPoint must still be the handle that SelectPoint chose, otherwise the gestures
    // closed would not be those opened. A number outside 1 to 5 yields no positions and closes
    // nothing.
    for (const int position : HandlePositions(mSelectedPoint))
        GetController(GetBindings()[U(position)].mParamId)->EndEdit();
}

void EnvelopeEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Five percent of the height, truncated: a height of 150 gives 7 pixels. It is set here
    // because it depends on the size.
    mHandleSize = static_cast<int>(static_cast<float>(getHeight()) * 0.05f);
    UpdateViewFromModel(-1);
}

// Ignores which parameter changed and rereads all five points, which also lets LayoutChildren call
// it with -1.
void EnvelopeEditor::UpdateViewFromModel(int32_t)
{
    for (int i = 1; i <= 5; ++i)
        UpdatePoint(i);
    repaint();
}

void EnvelopeEditor::PaintBackground(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const auto pixel = [this](int handle) {
        const juce::Point<float> v = HandleValue(handle);
        return juce::Point<float>(static_cast<float>(Px(v.x)), static_cast<float>(Py(v.y)));
    };
    juce::Path line;
    juce::Path fill;
    const juce::Point<float> first = pixel(1);
    line.startNewSubPath(first);
    // The fill starts in the bottom left corner and follows the same points as the line, so that
    // it can be closed along the bottom edge.
    fill.startNewSubPath(0.0f, h);
    fill.lineTo(0.0f, first.y);
    fill.lineTo(first);
    for (int i = 2; i <= 4; ++i)
    {
        line.lineTo(pixel(i));
        fill.lineTo(pixel(i));
    }
    // The release bends away from the sustain level; the plateau lies inside its span.
    const float x3 = static_cast<float>(Px(mPointX[3]));
    const float x4 = static_cast<float>(Px(mPointX[5]));
    const float y4 = static_cast<float>(Py(mLevels[3]));
    const float y5 = static_cast<float>(Py(mLevels[4]));
    // The control point goes 92% of the way to the last level but only 30% along the span, so the
    // curve changes fast first and then flattens. From (100, 40) to (200, 140) it is (130, 132).
    const float bend = std::fabs(y5 - y4) * 0.92f;
    const float cy = y5 < y4 ? y4 - bend : y4 + bend;
    const juce::Point<float> control(x3 + std::fabs(x4 - x3) * 0.3f, cy);
    const juce::Point<float> end(x4, y5);
    line.quadraticTo(control, end);
    fill.quadraticTo(control, end);
    // Carries the last level on to the right edge before dropping to the corner, so the area
    // behind the release is filled too.
    fill.lineTo(w, y5);
    VLookAndFeel::GetInstance()->StrokePathWithGlow(g, line, 0.007f * h, 0.03f * h, mLineColour);
    fill.lineTo(w, h);
    fill.closeSubPath();
    // The tint fades from alpha 33 at the top to fully transparent at the bottom.
    g.setGradientFill(juce::ColourGradient(mLineColour.withAlpha(static_cast<juce::uint8>(33)), 0.0f, 0.0f,
                                           mLineColour.withAlpha(static_cast<juce::uint8>(0)), 0.0f, h, false));
    g.fillPath(fill);
    const int s = mHandleSize;
    // Handles are painted last so that they stay on top of the line and the fill. Half the size is
    // subtracted to centre each on its point, and the translucent disc is inset by one pixel
    // within its outline.
    for (int i = 1; i <= 5; ++i)
    {
        const juce::Point<float> v = HandleValue(i);
        const int left = Px(v.x) - s / 2;
        const int top = Py(v.y) - s / 2;
        g.setColour(mLineColour);
        g.drawEllipse(static_cast<float>(left), static_cast<float>(top), static_cast<float>(s), static_cast<float>(s),
                      0.005f * h);
        g.setColour(mLineColour.withAlpha(static_cast<juce::uint8>(128)));
        g.fillEllipse(static_cast<float>(left + 1), static_cast<float>(top + 1), static_cast<float>(s - 2),
                      static_cast<float>(s - 2));
    }
}
}
