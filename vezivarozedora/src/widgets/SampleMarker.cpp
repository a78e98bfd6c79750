/*
 * Turns marker attributes, parameter values and mouse input into four normalized positions and
 * draws them over the waveform. Drags go through Math::DragMarker, while parameter changes and the
 * MarkerChanged slot go through Math::ConstrainMarker; WriteMarker then sends moved markers to
 * their parameters. The zoom and the drawing width map a position to a pixel, and the triangles
 * are cached in pixels, so they must be rebuilt when a position, the zoom or the size changes.
 * mHovered, set by mouse moves or the hover slots, picks the marker that a drag or double click
 * acts on.
 */
#include "vezivarozedora/src/widgets/SampleMarker.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
namespace Math = SampleWidgetMath;

namespace
{
// Transparent white stands for "no colour given". The hover and loop fill defaults in Options
// repeat this value, so they have to change together.
constexpr uint32_t kMarkerUnsetColour = 0x00FFFFFFu;

bool MarkerColourIsSet(juce::Colour colour)
{
    return colour.getARGB() != kMarkerUnsetColour;
}

void MarkerRect(float x1, float y1, float x2, float y2, juce::Colour colour)
{
    GLDrawing::Batch batch;
    batch.mMode = juce::gl::GL_QUADS;
    batch.mVertices = {x1, y1, x2, y1, x2, y2, x1, y2};
    batch.mColours = {colour};
    GLDrawing::Emit(batch);
}
}

SampleMarker::SampleMarker(const std::string& name, IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& ids, const std::vector<std::string>& names,
                           const Options& options)
    : SmartComponent(name), IViewControlled(generator, ids, this), mOptions(options)
{
    SetWantsOpenGLOverlay(true);
    mColours = {options.mSampleMarkerColour, options.mSampleMarkerColour, options.mLoopMarkerColour,
                options.mLoopMarkerColour};
    // mRoles keeps a parameter's place in the list, not its id. With the names {"Loop End",
    // "Sample Start"}, mRoles[3] becomes 0 and mRoles[0] becomes 1, while the other roles stay at
    // -1. Unknown names are ignored, and of two equal names the later one wins.
    for (std::size_t i = 0; i < names.size() && i < ids.size(); ++i)
        for (int role = 0; role < kRoleCount; ++role)
            if (names[i] == kRoleNames[static_cast<std::size_t>(role)])
                mRoles[static_cast<std::size_t>(role)] = static_cast<int>(i);
}

SampleMarker::~SampleMarker() = default;

std::unique_ptr<SmartComponent> SampleMarker::Create(const WidgetRequest& request)
{
    const std::string& name = request.mComponentName;
    XMLReadContext& context = request.mContext;
    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(request.mElement, name, context);
    std::vector<int32_t> ids = parameters.mIds;
    std::vector<std::string> names = parameters.mNames;
    // Turning a single parameter into one-element lists lets the constructor treat both forms
    // alike.
    if (ids.empty() && parameters.mId != -1)
    {
        ids = {parameters.mId};
        names = {parameters.mName};
    }
    if (ids.empty())
        VELMORA_THROW("Missing parameters for component '" + name + "' ");

    const Utils::Node* node = request.mElement;
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    if (Utils::FindAttribute("min-loop-w", node, style) != nullptr &&
        Utils::FindAttribute("min-loop-w-in-ms", node, style) != nullptr)
        VELMORA_THROW(std::string("[SampleMarker] Attributes") + "min-loop-w" + " and " + "min-loop-w-in-ms" +
                      " are exclusive for component " + name);
    Options o;
    // The clamp keeps the value inside the range of a 32-bit int, since casting a double that does
    // not fit is undefined: 1e12 becomes 2000000000.
    o.mMinLoopSamples = static_cast<int>(
        std::clamp(Utils::GetAttribute<double>("min-loop-w", node, style, 0.0, numbers, DBL_MAX), -2.0e9, 2.0e9));
    o.mMinLoopMs = static_cast<float>(Utils::GetAttribute<double>("min-loop-w-in-ms", node, style, 1.0, numbers, DBL_MAX));
    o.mMarkerHeightRatio =
        static_cast<float>(Utils::GetAttribute<double>("marker-height-ratio", node, style, 0.15, numbers, DBL_MAX));
    o.mSampleMarkerColour =
        VColour::GetColourAttributeOr("sample-marker-color", node, style, juce::Colour(0xFFFFFFFFu), context);
    o.mLoopMarkerColour = VColour::GetColourAttributeOr("loop-marker-color", node, style, juce::Colour(0xFFFFFFFFu), context);
    o.mFillOutsideMarkers = Utils::GetAttribute<bool>("fill-outside-markers", node, style, true, numbers, true);
    o.mHideLoopWhenInactive =
        Utils::GetAttribute<bool>("hide-loop-markers-when-unactive", node, style, false, numbers, true);
    o.mHoverColour = VColour::GetColourAttributeOr("marker-hover-color", node, style, juce::Colour(kMarkerUnsetColour), context);
    o.mPreserveLoopSize = Utils::GetAttribute<bool>("preserve-loop-size", node, style, false, numbers, true);
    o.mBottomLine = Utils::GetAttribute<bool>("with-bottom-line", node, style, false, numbers, true);
    o.mLoopFillColour = VColour::GetColourAttributeOr("loop-fill-color", node, style, juce::Colour(kMarkerUnsetColour), context);
    // Anything other than "full" leaves the flag false, misspelt values included.
    o.mFullLoopShape = Utils::GetAttribute("loop-markers-shape", node, style, "half", context.mTextConstants) == "full";
    return std::make_unique<SampleMarker>(name, &request.mBuilder, ids, names, o);
}

// Gives the id of the parameter bound to a role, or -1 when the role is unbound. Callers test for
// -1 before they ask for a controller.
int32_t SampleMarker::RoleId(int role) const
{
    const int position = mRoles[static_cast<std::size_t>(role)];
    return position < 0 ? -1 : GetParamIdFromIdx(position);
}

bool SampleMarker::RegisterSignals(const std::string& name)
{
    // mOptimalZoom stays null until this name is registered, which is why SendOptimalZoom tests it
    // first.
    if (name == "OptimalZoom")
    {
        ProvideSignal(name, mOptimalZoom);
        return true;
    }
    return SmartComponent::RegisterSignals(name);
}

// The hover slots let another widget choose the marker that a drag moves, as mouseMove does here.
// DeactivateConstraints affects ApplyConstraints only; DragTo still passes the minimum loop width
// to DragMarker.
bool SampleMarker::RegisterSlots(const std::string& name)
{
    if (name == "NewZoom")
        RegisterSlot<e_void_double_double>(name, [this](double width, double start) { NewZoom(width, start); });
    else if (name == "MarkerChanged")
        RegisterSlot<e_void_int_float>(name, [this](int id, float value) { MarkerChanged(id, value); });
    else if (name == "TrimStartHover")
        RegisterSlot<e_void_void>(name, [this] { SetHovered(Math::kSampleStart); });
    else if (name == "TrimEndHover")
        RegisterSlot<e_void_void>(name, [this] { SetHovered(Math::kSampleEnd); });
    else if (name == "LoopStartHover")
        RegisterSlot<e_void_void>(name, [this] { SetHovered(Math::kLoopStart); });
    else if (name == "LoopEndHover")
        RegisterSlot<e_void_void>(name, [this] { SetHovered(Math::kLoopEnd); });
    else if (name == "NoHover")
        RegisterSlot<e_void_void>(name, [this] { SetHovered(Math::kNoMarker); });
    else if (name == "LockUpdate")
        RegisterSlot<e_void_int>(name, [this](int on) { mUpdateLock = on != 0; });
    else if (name == "SampleLength")
        RegisterSlot<e_void_int>(name, [this](int count) { SampleLength(count); });
    else if (name == "SampleLengthAndSR")
        RegisterSlot<e_void_double_double>(name, [this](double count, double rate) { SampleLengthAndSR(count, rate); });
    else if (name == "SendOptimalZoom")
        RegisterSlot<e_void_void>(name, [this] { SendOptimalZoom(); });
    else if (name == "DeactivateConstraints")
        RegisterSlot<e_void_void>(name, [this] { mConstraintsOff = true; });
    else if (name == "ActivateConstraints")
        RegisterSlot<e_void_void>(name, [this] { mConstraintsOff = false; });
    else
        return SmartComponent::RegisterSlots(name);
    return true;
}

// Width comes before start, the order in which SendOptimalZoom sends them too. The new zoom must
// be stored before the rebuild, because PixelOf reads it.
void SampleMarker::NewZoom(double width, double start)
{
    mZoomWidth = static_cast<float>(width);
    mZoomStart = static_cast<float>(start);
    ZoomChangedHook();
    RebuildAllShapes();
    repaint();
}

void SampleMarker::MarkerChanged(int paramId, float value)
{
    ApplyConstraints(paramId, value, false);
    repaint();
}

void SampleMarker::SetHovered(int marker)
{
    mHovered = marker;
    repaint();
}

// Uses the minimum given in samples, while SampleLengthAndSR uses the one in milliseconds. Both
// set mMinLoopWidth, so the later call decides; the positions themselves are not constrained again
// here.
void SampleMarker::SampleLength(int count)
{
    mMinLoopWidth = Math::MinLoopWidthFromSamples(mOptions.mMinLoopSamples, count);
}

void SampleMarker::SampleLengthAndSR(double count, double rate)
{
    mMinLoopWidth = Math::MinLoopWidthFromMs(mOptions.mMinLoopMs, count, rate);
}

void SampleMarker::SendOptimalZoom()
{
    if (mOptimalZoom)
        (*mOptimalZoom)(mPositions[Math::kSampleEnd] - mPositions[Math::kSampleStart], mPositions[Math::kSampleStart]);
}

void SampleMarker::GetHorizontalMargin(float, float, float& margin) const
{
    margin = 0.0f;
}

// The comparison is false for a not-a-number value, so that becomes 0 as well.
float SampleMarker::ClampPosition(float value) const
{
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// With a zoom start of 0.25, a zoom width of 0.5 and 200 pixels, position 0.5 lands at (0.5 -
// 0.25) / 0.5 * 200 = 100. Positions outside the zoom give pixels below 0 or beyond the width. A
// zoom width of 0 returns 0 and avoids the division.
float SampleMarker::PixelOf(float position) const
{
    return mZoomWidth == 0.0f ? 0.0f : (position - mZoomStart) / mZoomWidth * mDrawingWidth;
}

// Inverse of PixelOf: with the same numbers, pixel 100 gives 100 / 200 * 0.5 + 0.25 = 0.5. A
// pointer outside the component can reach beyond the visible part, but the clamp stops it at the
// sample's ends.
float SampleMarker::PositionOf(float px) const
{
    const float at = mDrawingWidth > 0.0f ? px / mDrawingWidth * mZoomWidth + mZoomStart : mZoomStart;
    return ClampPosition(at);
}

void SampleMarker::RebuildMarkerShape(int marker)
{
    mShapes[static_cast<std::size_t>(marker)] =
        Math::MarkerTriangle(marker, PixelOf(mPositions[static_cast<std::size_t>(marker)]),
                             static_cast<float>(getHeight()), mOptions.mMarkerHeightRatio, mOptions.mFullLoopShape);
}

void SampleMarker::RebuildAllShapes()
{
    for (int i = 0; i < 4; ++i)
        RebuildMarkerShape(i);
    repaint();
}

void SampleMarker::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    float margin = 0.0f;
    GetHorizontalMargin(static_cast<float>(getWidth()), static_cast<float>(getHeight()), margin);
    // PixelOf scales by this width, so it has to be set before the shapes are rebuilt.
    mDrawingWidth = static_cast<float>(getWidth()) - 2.0f * margin;
    RebuildAllShapes();
}

void SampleMarker::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The starting values are taken as stored; nothing is constrained or written back here.
    ReadMarkers();
    if (RoleId(kRoleLoopActive) != -1)
        mLoopActive = GetController(RoleId(kRoleLoopActive))->GetNormalizedValue() > 0.0f;
    if (RoleId(kRoleTunePosition) != -1)
        mTunePosition = GetController(RoleId(kRoleTunePosition))->GetNormalizedValue();
    if (RoleId(kRoleFeedback) != -1)
        mFeedbackPosition = GetController(RoleId(kRoleFeedback))->GetNormalizedValue();
    mLoopWidth = std::max(mPositions[Math::kLoopEnd] - mPositions[Math::kLoopStart], mMinLoopWidth);
}

int SampleMarker::HitTest(float px, float py) const
{
    std::array<float, 4> xs{};
    for (std::size_t i = 0; i < 4; ++i)
        xs[i] = PixelOf(mPositions[i]);
    return Math::HitTestMarkers(mShapes, xs, px, py, static_cast<float>(getHeight()), mOptions.mMarkerHeightRatio);
}

void SampleMarker::mouseMove(const juce::MouseEvent& e)
{
    // JUCE sends moves only while no button is down, so the marker found here stays the grabbed
    // one for the whole drag, even when the pointer leaves its shape.
    mHovered = HitTest(e.position.x, e.position.y);
    setMouseCursor(mHovered != Math::kNoMarker ? juce::MouseCursor::LeftRightResizeCursor
                                               : juce::MouseCursor::NormalCursor);
    repaint();
}

void SampleMarker::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mHovered = Math::kNoMarker;
    repaint();
}

// The triangle is rebuilt even for a marker without a parameter, which still moves on screen but
// has nowhere to store its position.
void SampleMarker::WriteMarker(int marker)
{
    RebuildMarkerShape(marker);
    const int32_t id = RoleId(marker);
    if (id != -1)
        SetParamNormalizedValue(id, mPositions[static_cast<std::size_t>(marker)], false);
}

void SampleMarker::mouseDrag(const juce::MouseEvent& e)
{
    DragTo(e.position.x);
}

void SampleMarker::DragTo(float px)
{
    if (mHovered < Math::kSampleStart || mHovered > Math::kLoopEnd)
        return;
    const float v = PositionOf(px);
    const Math::DragResult result =
        Math::DragMarker(mPositions, mHovered, v, mMinLoopWidth, mOptions.mPreserveLoopSize, mLoopWidth);
    // Remembered for UpdateViewFromModel, which may reset the loop when it is next switched on.
    if (result.mLoopPushed)
        mLoopMovedWhileInactive = !mLoopActive;
    for (int i = 0; i < 4; ++i)
        if (result.mWritten[static_cast<std::size_t>(i)] && i != mHovered)
            WriteMarker(i);
    WriteMarker(mHovered);
    repaint();
}

void SampleMarker::mouseDoubleClick(const juce::MouseEvent& e)
{
    SmartComponent::mouseDoubleClick(e);
    if (mHovered < Math::kSampleStart || mHovered > Math::kLoopEnd)
        return;
    const int32_t id = RoleId(mHovered);
    if (id == -1)
        return;
    // Forced, because a default that already fits the constraints comes back unchanged and would
    // otherwise not be written to the parameter.
    ApplyConstraints(id, static_cast<float>(GetController(id)->GetDefaultValue()), true);
}

// Moves one marker to value within the limits set by the others. ConstrainMarker returns the place
// actually given and flags the markers that had to give way, which are written at once. The
// marker's own parameter is written only when that place differs from value or forced is set:
// asked for 0.9 and given 0.8, it writes 0.8; given 0.9, it writes nothing.
void SampleMarker::ApplyConstraints(int32_t paramId, float value, bool forced)
{
    if (mConstraintsOff || GetParamIdxFromId(paramId) < 0)
        return;
    int marker = -1;
    for (int role = 0; role < 4; ++role)
        if (RoleId(role) == paramId)
            marker = role;
    if (marker < 0)
        return;
    std::array<bool, 4> pushed{};
    const float s = Math::ConstrainMarker(mPositions, marker, value, mMinLoopWidth, pushed);
    for (int i = 0; i < 4; ++i)
        if (pushed[static_cast<std::size_t>(i)] && i != marker)
            WriteMarker(i);
    RebuildMarkerShape(marker);
    if (forced || s != value)
    {
        const int32_t id = RoleId(marker);
        SetParamNormalizedValue(id, s, false);
    }
    repaint();
}

// An unbound role keeps its current position, initially 0 for a start and 1 for an end, so all
// four entries stay usable when markers are compared.
void SampleMarker::ReadMarkers()
{
    for (int role = 0; role < 4; ++role)
    {
        const int32_t id = RoleId(role);
        if (id != -1)
            mPositions[static_cast<std::size_t>(role)] = GetController(id)->GetNormalizedValue();
        RebuildMarkerShape(role);
    }
}

void SampleMarker::UpdateViewFromModel(int32_t paramId)
{
    if (GetParamIdxFromId(paramId) < 0)
        return;
    if (paramId == RoleId(kRoleLoopActive))
    {
        const bool wasActive = mLoopActive;
        mLoopActive = GetController(paramId)->GetNormalizedValue() > 0.0f;
        // A hidden loop that was pushed by a drag is stretched over the whole range between the
        // sample markers when it reappears. This needs a step from off to on, so a repeated "on"
        // value leaves the loop alone.
        if (mOptions.mHideLoopWhenInactive && mLoopMovedWhileInactive && mLoopActive && !wasActive)
        {
            if (RoleId(kRoleLoopStart) != -1)
                SetParamNormalizedValue(RoleId(kRoleLoopStart), mPositions[Math::kSampleStart], true);
            if (RoleId(kRoleLoopEnd) != -1)
                SetParamNormalizedValue(RoleId(kRoleLoopEnd), mPositions[Math::kSampleEnd], true);
            mLoopMovedWhileInactive = false;
        }
        repaint();
        return;
    }
    if (paramId == RoleId(kRoleFeedback))
    {
        mFeedbackPosition = GetController(paramId)->GetNormalizedValue();
        repaint();
        return;
    }
    if (paramId == RoleId(kRoleTunePosition))
    {
        mTunePosition = GetController(paramId)->GetNormalizedValue();
        repaint();
        return;
    }
    // Every bound marker is read again, not just the changed one, because ConstrainMarker works on
    // all four positions. While the lock is set, the stored values are shown without correction.
    ReadMarkers();
    if (mUpdateLock)
        return;
    // Should a write made by ApplyConstraints lead back into this method, the lock ends the nested
    // call after reading, so one correction does not set off another.
    mUpdateLock = true;
    ApplyConstraints(paramId, GetController(paramId)->GetNormalizedValue(), false);
    mUpdateLock = false;
    mLoopWidth = std::max(mPositions[Math::kLoopEnd] - mPositions[Math::kLoopStart], mMinLoopWidth);
    repaint();
}

void SampleMarker::PaintOpenGLOverlay()
{
    GLRenderContext* context = GetRenderContext();
    if (!GLDrawing::CanDrawOverlay(context))
        return;
    const auto width = static_cast<double>(getWidth());
    const auto height = static_cast<double>(getHeight());
    // The vertical range runs from height to 0, so y grows downwards and the drawing shares its
    // coordinates with the mouse positions in HitTest.
    GLDrawing::SetOverlayProjection(0.0, width, height, 0.0, -width, 0.0, true);
    BeforeMarkersDrawn();
    DrawMarkers();
    AfterMarkersDrawn();
}

void SampleMarker::DrawMarkers()
{
    GLRenderContext* context = GetRenderContext();
    const float rendererScale = context != nullptr && context->mRenderScale > 0.0f ? context->mRenderScale : 1.0f;
    // Two scaled units wide, but at least one pixel of the renderer: a GetRenderScale of 0.25 with
    // an mRenderScale of 1 gives max(0.5, 1) = 1.
    const float lw = std::max(2.0f * GetRenderScale(), 1.0f / rendererScale);
    const auto width = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float xs = PixelOf(mPositions[Math::kSampleStart]);
    const float xe = PixelOf(mPositions[Math::kSampleEnd]);
    const float xls = PixelOf(mPositions[Math::kLoopStart]);
    const float xle = PixelOf(mPositions[Math::kLoopEnd]);

    if (mOptions.mFillOutsideMarkers)
    {
        const juce::Colour fg = GetForegroundColour();
        // The cast selects JUCE's 8-bit overload of withAlpha, since a plain int would be
        // ambiguous with the float one. 51 of 255 is 20 percent opacity.
        const juce::Colour fill = MarkerColourIsSet(fg) ? fg : juce::Colour(0xFFD3D3D3u).withAlpha(static_cast<uint8_t>(51));
        MarkerRect(0.0f, 0.0f, xs, h, fill);
        MarkerRect(xe, 0.0f, width, h, fill);
    }
    const bool loopShown = IsLoopShown();
    if (loopShown && MarkerColourIsSet(mOptions.mLoopFillColour) && xle >= 0.0f && xls <= width)
        MarkerRect(xls, 0.0f, xle, h, mOptions.mLoopFillColour);
    for (int i = 0; i < 4; ++i)
    {
        if (i >= Math::kLoopStart && !loopShown)
            continue;
        juce::Colour colour = mColours[static_cast<std::size_t>(i)];
        if (i == mHovered)
            colour = MarkerColourIsSet(mOptions.mHoverColour) ? mOptions.mHoverColour
                                                  : colour.interpolatedWith(juce::Colour(0xFFFFFFFFu), 0.5f);
        // Applied after the hover colour, so an inactive loop marker stays at 40 percent opacity
        // (102 of 255) even while hovered.
        if (i >= Math::kLoopStart && !mLoopActive)
            colour = colour.withAlpha(static_cast<uint8_t>(102));
        const float x = PixelOf(mPositions[static_cast<std::size_t>(i)]);
        MarkerRect(x - lw / 2.0f, 0.0f, x + lw / 2.0f, h, colour);
        GLDrawing::Batch triangle;
        triangle.mMode = juce::gl::GL_TRIANGLES;
        const auto& t = mShapes[static_cast<std::size_t>(i)];
        triangle.mVertices.assign(t.begin(), t.end());
        triangle.mColours = {colour};
        GLDrawing::Emit(triangle);
    }
    if (mOptions.mBottomLine && xe >= 0.0f && xs <= width)
        MarkerRect(xs, h - lw, xe, h, mColours[0]);
    if (RoleId(kRoleTunePosition) != -1)
    {
        const float x = PixelOf(mTunePosition);
        MarkerRect(x - lw / 2.0f, 0.0f, x + lw / 2.0f, h, juce::Colour(0xFFFFFFFFu).withAlpha(static_cast<uint8_t>(102)));
    }
    // Both end values hide the line. An unbound feedback role keeps its initial 0, so no separate
    // test for the role is needed.
    if (mFeedbackPosition != 0.0f && mFeedbackPosition != 1.0f)
    {
        const float x = PixelOf(mFeedbackPosition);
        MarkerRect(x - lw / 2.0f, 0.0f, x + lw / 2.0f, h, mColours[0].withAlpha(static_cast<uint8_t>(204)));
    }
}
}
