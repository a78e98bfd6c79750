/*
 * Draws and edits five linked points whose X and Y parameters are cached as normalized values in
 * mX and mY. A press goes to SelectPoint, which opens an edit on both parameters; moves go through
 * WriteParams and are read back with UpdatePoint; the release closes both edits. A change in the
 * model just rereads the points and repaints. Point and segment numbers start at 1 while arrays
 * and parameter positions start at 0, so point p owns positions 2(p - 1) and 2(p - 1) + 1.
 * ValueToPixel and PixelToValue convert in opposite directions and must be changed together.
 */
#include "vezivarozedora/src/widgets/EnvelopeMixer.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
constexpr float kHitRadiusSquared = 0.013f;
// The view spans -0.08 to 1.08 of the turned square's unit box, a margin that keeps a point on a
// corner off the very edge.
constexpr float kViewMin = -0.08f;
constexpr float kViewRange = 1.16f;
constexpr float kTurn = 0.785379f;

std::size_t U(int i)
{
    return static_cast<std::size_t>(i);
}

juce::Point<float> Turn(float a, float b, float angle, float scale)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {0.5f + scale * (c * (a - 0.5f) - s * (b - 0.5f)), 0.5f + scale * (s * (a - 0.5f) + c * (b - 0.5f))};
}

// Indexed by list position, so the order must match that of the parameter ids: a missing id at
// position 3 is reported as Y1.
const char* const kRoleNames[] = {"X0", "Y0", "X1", "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4", "A", "B", "C", "D"};
}

EnvelopeMixer::EnvelopeMixer(const std::string& name, const Style& style,
                             DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& ids)
    : HandleDragView(name, style.mPrecision, style.mFinePrecision),
      IViewControlled(generator, ids, this),
      mLineColour(style.mLineColour),
      mHighlightLineColour(style.mHighlightLineColour),
      mAreaColour(style.mAreaColour),
      mComputeCoefficients(style.mComputeCoefficients)
{
    // IdAt has no range test of its own, so the list is checked here. An id of -1 counts as
    // missing; positions 10 to 13 are required only when the weights are computed.
    const std::size_t needed = mComputeCoefficients ? 14 : 10;
    for (std::size_t position = 0; position < needed; ++position)
        if (position >= ids.size() || ids[position] == -1)
            VELMORA_THROW(std::string("EnvelopeMixer::Create : unable to find parameter attached to ") +
                          kRoleNames[position]);
    if (style.mPrecision == 0 || style.mFinePrecision == 0)
        VELMORA_THROW("EnvelopeMixer " + name + " : mouse precision must not be 0");
    SetClickOnPress(true);
    using namespace DeclarativeUI;
    for (int n = 1; n <= 4; ++n)
    {
        // n is captured by value, so each slot keeps its own segment number after the loop.
        RegisterSlot<e_void_void>("segment-" + std::to_string(n) + "-hl", [this, n] { SetHighlighted(n, true); });
        RegisterSlot<e_void_void>("segment-" + std::to_string(n) + "-no-hl", [this, n] { SetHighlighted(n, false); });
    }
    // Fills the cache from the controllers, so the first paint already shows the model's values.
    for (int i = 1; i <= 5; ++i)
        UpdatePoint(i);
    repaint();
}

EnvelopeMixer::~EnvelopeMixer()
{
    // Closed while a point is held: the host must not stay touched.
    if (mSelectedPoint != -1)
    {
        // The controllers can still be reached here, because the base classes are destroyed after
        // this body.
        GetController(IdAt(2 * (mSelectedPoint - 1)))->EndEdit();
        GetController(IdAt(2 * (mSelectedPoint - 1) + 1))->EndEdit();
    }
}

// Create uses the index in this list as the number in the state key, so "img-path3" is the prefix
// followed by "1On.png". Reordering the list would change which picture a point draws.
std::vector<std::string> EnvelopeMixer::ImageFiles(const std::string& prefix)
{
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i)
    {
        files.push_back(prefix + std::to_string(i) + "Off.png");
        files.push_back(prefix + std::to_string(i) + "On.png");
    }
    return files;
}

std::unique_ptr<DeclarativeUI::SmartComponent> EnvelopeMixer::Create(const DeclarativeUI::WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const Utils::Node* element = request.mElement;
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const std::string tag = xml_tools::NameOf(element);
    Style s;
    s.mImagePath = Utils::GetAttribute("img-path", element, style, "", context.mTextConstants);
    s.mPrecision = Utils::GetAttribute<int>("mouse-precision", element, style, -1, context.mNumericConstants, 1000000);
    s.mFinePrecision =
        Utils::GetAttribute<int>("mouse-precision-finetune", element, style, -5, context.mNumericConstants, 1000000);
    if (const Utils::Attribute* a = Utils::FindAttribute("compute-coeff", element, style))
        s.mComputeCoefficients = xml_tools::GetAttribute(a, tag);
    // A colour is assigned only when its attribute is found; otherwise the fully transparent
    // default of Style stays.
    if (const Utils::Attribute* a = Utils::FindAttribute("line-color", element, style))
        s.mLineColour = VColour::GetColourFromAttribute(a, context);
    if (const Utils::Attribute* a = Utils::FindAttribute("hl-line-color", element, style))
        s.mHighlightLineColour = VColour::GetColourFromAttribute(a, context);
    if (const Utils::Attribute* a = Utils::FindAttribute("area-color", element, style))
        s.mAreaColour = VColour::GetColourFromAttribute(a, context);
    auto mixer = std::make_unique<EnvelopeMixer>(request.mComponentName, s, &request.mBuilder, parameters.mIds);
    if (!s.mImagePath.empty())
    {
        const std::vector<std::string> files = ImageFiles(s.mImagePath);
        for (std::size_t i = 0; i < files.size(); ++i)
            if (!mixer->LoadStateImage("img-path" + std::to_string(i), files[i], false))
                VELMORA_THROW("Can't find image " + files[i] + " for envelopemixer " + request.mComponentName);
    }
    // Comes last: when a picture is missing, the throw above destroys the mixer before its address
    // is handed on here.
    DeclarativeUI::UIBuilder::RegisterMidiAssignable(mixer.get(), mixer.get(), &request.mBuilder.GetMidiAssignables(),
                                                     parameters, request.mContext.mParamTooltipManager);
    return mixer;
}

void EnvelopeMixer::SetHighlighted(int segment, bool on)
{
    if (segment < 1 || segment > 4)
        return;
    mHighlighted[U(segment - 1)] = on;
    repaint();
}

// Several segments can be on at once and the lowest number wins: with 2 and 3 on this returns 2,
// and once 2 is switched off it returns 3.
int EnvelopeMixer::HighlightedSegment() const
{
    for (int n = 0; n < 4; ++n)
        if (mHighlighted[U(n)])
            return n + 1;
    return 0;
}

// Refreshes the cache only, so the callers repaint. Numbers outside 1 to 5 are ignored.
void EnvelopeMixer::UpdatePoint(int i)
{
    if (i < 1 || i > 5)
        return;
    mX[U(i - 1)] = GetController(IdAt(2 * (i - 1)))->GetNormalizedValue();
    mY[U(i - 1)] = GetController(IdAt(2 * (i - 1) + 1))->GetNormalizedValue();
}

// In a 117 by 117 view, (0, 0) turns to (0, 0.5) and lands on pixel (8, 58), since 0.08 / 1.16 *
// 116 = 8; (1, 1) lands on (108, 58).
juce::Point<int> EnvelopeMixer::ValueToPixel(float a, float b) const
{
    const juce::Point<float> t = Turn(a, b, -kTurn, 0.70710677f);
    return {juce::roundToInt((t.x - kViewMin) / kViewRange * static_cast<float>(getWidth() - 1)),
            juce::roundToInt((t.y - kViewMin) / kViewRange * static_cast<float>(getHeight() - 1))};
}

juce::Point<float> EnvelopeMixer::PixelToValue(juce::Point<float> pixel) const
{
    // At least 1, so a view without a size does not divide by zero.
    const float w = static_cast<float>(std::max(1, getWidth()));
    const float h = static_cast<float>(std::max(1, getHeight()));
    return Turn(pixel.x / w * kViewRange + kViewMin, pixel.y / h * kViewRange + kViewMin, kTurn, 1.4142135f);
}

int EnvelopeMixer::NearestPoint(float x, float y) const
{
    return NearestWithin({{mX[0], mY[0]}, {mX[1], mY[1]}, {mX[2], mY[2]}, {mX[3], mY[3]}, {mX[4], mY[4]}}, {x, y},
                         kHitRadiusSquared);
}

// A success must be followed by ReleaseSelectedHandle or the destructor, which close the two edits
// opened here. When no point is in reach, nothing is opened and the selection is left as it was.
bool EnvelopeMixer::SelectPoint(float x, float y)
{
    const int point = NearestPoint(x, y);
    if (point == -1)
        return false;
    mSelectedPoint = point;
    GetController(IdAt(2 * (point - 1)))->BeginEdit();
    GetController(IdAt(2 * (point - 1) + 1))->BeginEdit();
    mDragStart = {mX[U(point - 1)], mY[U(point - 1)]};
    return true;
}

void EnvelopeMixer::WriteParams(int point, float a, float b)
{
    SetParamNormalizedValue(IdAt(2 * (point - 1)), a, false);
    SetParamNormalizedValue(IdAt(2 * (point - 1) + 1), b, false);
    if (!mComputeCoefficients)
        return;
    // The weights follow the position just written, whether or not the writes echoed back.
    const float u = a;
    const float v = b;
    // The four weights add up to 1, and each is full at one corner of the square: a = 0.25 and b =
    // 0.5 give 0.375, 0.125, 0.125 and 0.375. All five points share them, so the point written
    // last decides.
    SetParamNormalizedValue(IdAt(10), (1.0f - u) * (1.0f - v), false);
    SetParamNormalizedValue(IdAt(11), u * (1.0f - v), false);
    SetParamNormalizedValue(IdAt(12), u * v, false);
    SetParamNormalizedValue(IdAt(13), (1.0f - u) * v, false);
}

void EnvelopeMixer::MoveSelectedHandle(juce::Point<float> v, const juce::MouseEvent&)
{
    // Works from the position at the press and the pointer's travel since then, so a point grabbed
    // off its centre does not jump to the pointer.
    WriteParams(mSelectedPoint, Follow(mDragStart.x, v.x - mDownPoint.x), Follow(mDragStart.y, v.y - mDownPoint.y));
    // Rereads the controllers, so the point is drawn where they now hold it and not where the drag
    // asked for it.
    UpdatePoint(mSelectedPoint);
    repaint();
}

void EnvelopeMixer::ReleaseSelectedHandle()
{
    // Needs mSelectedPoint to name the held point still, so it must not be cleared before this
    // call.
    GetController(IdAt(2 * (mSelectedPoint - 1)))->EndEdit();
    GetController(IdAt(2 * (mSelectedPoint - 1) + 1))->EndEdit();
    // Painted once let go.
    repaint();
}

// Keeps the first picture's size as a share of the view, and all five points use it. A 20 pixel
// picture in a 200 pixel view gives 0.1, and is drawn 40 pixels wide if the view later grows to
// 400.
void EnvelopeMixer::UpdateAfterChildrenLoading()
{
    const juce::Image image = GetStateImagePath("img-path0").empty() ? juce::Image() : GetStateImage("img-path0");
    if (image.isValid() && getWidth() > 0 && getHeight() > 0)
        mImageScale = {static_cast<float>(image.getWidth()) / static_cast<float>(getWidth()),
                       static_cast<float>(image.getHeight()) / static_cast<float>(getHeight())};
    else
        mImageScale = {};
}

void EnvelopeMixer::UpdateViewFromModel(int32_t)
{
    // The id is ignored: whichever parameter changed, all ten coordinates are reread.
    for (int i = 1; i <= 5; ++i)
        UpdatePoint(i);
    repaint();
}

void EnvelopeMixer::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    std::array<juce::Point<int>, 5> p;
    for (int i = 0; i < 5; ++i)
        p[U(i)] = ValueToPixel(mX[U(i)], mY[U(i)]);
    const float t = 0.007f * h;
    // Without the square's outline the turned corners are invisible, and a drag towards the
    // view's own corners seems to miss.
    if (mAreaColour.getAlpha() != 0)
    {
        juce::Path area;
        area.startNewSubPath(ValueToPixel(0.0f, 0.0f).toFloat());
        area.lineTo(ValueToPixel(1.0f, 0.0f).toFloat());
        area.lineTo(ValueToPixel(1.0f, 1.0f).toFloat());
        area.lineTo(ValueToPixel(0.0f, 1.0f).toFloat());
        area.closeSubPath();
        g.setColour(mAreaColour);
        g.strokePath(area, juce::PathStrokeType(std::max(1.0f, t)));
    }
    const int highlighted = HighlightedSegment();
    for (int n = 1; n <= 4; ++n)
    {
        g.setColour(n == highlighted ? mHighlightLineColour : mLineColour);
        g.drawLine(juce::Line<float>(p[U(n - 1)].toFloat(), p[U(n)].toFloat()), t);
    }
    const float iw = w * mImageScale.x;
    const float ih = h * mImageScale.y;
    for (int i = 0; i < 5; ++i)
    {
        // The held point takes the even key and the others the odd one: with point 2 held, it
        // draws "img-path2" while point 1 draws "img-path1". Pictures follow the lines so that
        // they lie on top, and a higher point covers a lower one.
        const std::string key = "img-path" + std::to_string(mSelectedPoint == i + 1 ? 2 * i : 2 * i + 1);
        if (GetStateImagePath(key).empty())
            continue;
        const juce::Image image = GetStateImage(key);
        if (!image.isValid())
            continue;
        const juce::Rectangle<float> area(static_cast<float>(p[U(i)].x) - iw / 2.0f,
                                          static_cast<float>(p[U(i)].y) - ih / 2.0f, iw, ih);
        g.drawImage(image, area);
    }
}
}
