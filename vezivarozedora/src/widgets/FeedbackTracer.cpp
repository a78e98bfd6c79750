/*
 * Plots a running history of values as a line over graduation marks. UpdateViewFromModel turns the
 * controller's data block into floats and hands them to Append, which drops the oldest samples and
 * stores the new ones as joined straight segments instead of one point per sample. A vertex holds
 * the number of samples since the vertex before it and the value reached there. When painting,
 * TracePoints turns that list into pixels inside the area given by Geometry. The vertices and
 * mReceivedCount describe the same samples, so they must be changed together.
 */
#include "vezivarozedora/src/widgets/FeedbackTracer.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
// Clamped before the cast, since converting an out-of-range float to an 8-bit integer is
// undefined.
juce::uint8 Alpha(float a)
{
    return static_cast<juce::uint8>(std::clamp(std::nearbyint(a), 0.0f, 255.0f));
}

juce::Colour ScaledAlpha(juce::Colour colour, float factor)
{
    return colour.withAlpha(Alpha(static_cast<float>(colour.getAlpha()) * factor));
}
}

FeedbackTracer::FeedbackTracer(const std::string& name, IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

FeedbackTracer::~FeedbackTracer() = default;

std::unique_ptr<SmartComponent> FeedbackTracer::Create(const WidgetRequest& request)
{
    const std::string& name = request.mComponentName;
    XMLReadContext& context = request.mContext;
    const Utils::Node* node = request.mElement;
    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(request.mElement, name, context);
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    // Any type but these two ends the build before a tracer exists.
    const std::string type = Utils::GetAttribute("feedback-data-type", node, style, "float", context.mTextConstants);
    if (type != "float" && type != "byte")
        VELMORA_THROW(name + ": feedback-data-type unknown: " + type);

    auto tracer = std::make_unique<FeedbackTracer>(name, &request.mBuilder, parameters.mId);
    ParametersAttributes::BindViewControlled(request.mElement, name, context, parameters, *tracer, false);
    const auto colour = [&](const char* attribute, juce::Colour& out) {
        if (const auto* a = Utils::FindAttribute(attribute, node, style))
            out = VColour::GetColourFromAttribute(a, context);
    };
    colour("feedback-color", tracer->mFeedbackColour);
    colour("center-color", tracer->mCentreColour);
    colour("graduation-color", tracer->mGraduationColour);
    tracer->mLineThickness = Utils::GetAttribute<float>("line-thickness", node, style, 1.0f, numbers, FLT_MAX);
    tracer->mPretty = Utils::GetAttribute<bool>("pretty", node, style, true, numbers, true);
    tracer->mBipolar = Utils::GetAttribute<bool>("bipolar", node, style, false, numbers, true);
    tracer->mWithAlpha = Utils::GetAttribute<bool>("with-alpha", node, style, false, numbers, true);
    tracer->mGraduationGradient = Utils::GetAttribute<bool>("graduation-gradient", node, style, false, numbers, true);
    tracer->mByteData = type == "byte";
    tracer->mHistorySize = Utils::GetAttribute<std::size_t>("feedback-history-size", node, style, std::size_t{0},
                                                            numbers, std::numeric_limits<std::size_t>::max());
    // The block's size in bytes becomes the number of samples kept: a 512-byte block gives a
    // history of 512 values, even if it holds 128 floats. With no parameter bound the size stays 0
    // and Append takes nothing in.
    if (tracer->mHistorySize == 0 && tracer->GetNbParams() != 0)
        tracer->mHistorySize = tracer->GetController(-1)->GetValueData().mSize;
    return tracer;
}

// Turns the thickness from pixels into a share of the width, so the line scales with the view: 2
// pixels at a width of 200 become 0.01, which is 4 pixels at 400. It must run once per tracer, as
// a second call would divide again.
void FeedbackTracer::UpdateAfterChildrenLoading()
{
    const int w = getWidth();
    mLineThickness = w > 0 ? mLineThickness / static_cast<float>(w) : 0.0f;
}

bool FeedbackTracer::RegisterSlots(const std::string& name)
{
    if (name == "SetFeedbackColor")
        RegisterSlot<e_void_string>(name, [this](const std::string& text) {
            try
            {
                // If parsing throws, the setter is not reached, so the old colour stays and the
                // error is only logged.
                SetFeedbackColour(VColour::ParseColourValue(text));
            }
            catch (const std::exception& e)
            {
                CLog::GetInstance()->Log("gui", CLog::kError, GetName(), ": SetFeedbackColor ", text, ": ", e.what());
            }
        });
    else if (name == "SetBipolar")
        RegisterSlot<e_void_int>(name, [this](int v) { SetBipolar(v != 0); });
    else if (name == "SetUnipolar")
        RegisterSlot<e_void_int>(name, [this](int v) { SetBipolar(v == 0); });
    else if (name == "ShowFeedback")
        RegisterSlot<e_void_int>(name, [this](int v) { ShowFeedback(v != 0); });
    else
        return SmartComponent::RegisterSlots(name);
    return true;
}

void FeedbackTracer::SetFeedbackColour(juce::Colour colour)
{
    mFeedbackColour = colour;
    Repaint();
}

void FeedbackTracer::SetBipolar(bool on)
{
    mBipolar = on;
    Repaint();
}

void FeedbackTracer::ShowFeedback(bool on)
{
    // Hiding discards the history and Append takes nothing in while hidden, so the trace starts
    // empty when shown again.
    if (on == mShown)
        return;
    mShown = on;
    if (!on)
        Clear();
    Repaint();
}

void FeedbackTracer::Clear()
{
    mReceivedCount = 0;
    mVertices.clear();
}

void FeedbackTracer::Repaint()
{
    ++mRepaintCount;
    repaint();
}

void FeedbackTracer::SetParamIdForIndex(int position, int32_t)
{
    // A new parameter at position 0 starts an empty trace, so that its samples are not joined to
    // those of the parameter before it.
    if (position != 0 || mReceivedCount == 0)
        return;
    Clear();
    Repaint();
}

void FeedbackTracer::UpdateViewFromModel(int32_t)
{
    if (!mShown || GetNbParams() == 0)
        return;
    const IParameterController::DataBlock block = GetController(-1)->GetValueData();
    if (block.mData == nullptr || block.mSize == 0)
        return;
    // Bytes are scaled to 0 to 1, so 51 becomes 0.2; floats are taken as they are.
    if (mByteData)
    {
        mScratch.resize(block.mSize);
        for (std::size_t i = 0; i < block.mSize; ++i)
            mScratch[i] = static_cast<float>(block.mData[i]) / 255.0f;
    }
    else
    {
        // Bytes at the end that do not fill a whole float are dropped: 10 bytes give 2 values.
        // Copying with memcpy works whatever the alignment of the block.
        mScratch.resize(block.mSize / sizeof(float));
        if (!mScratch.empty())
            std::memcpy(mScratch.data(), block.mData, mScratch.size() * sizeof(float));
    }
    Append(mScratch.data(), mScratch.size());
}

// Removes d samples from the old end. Whole segments are popped, and a segment cut in the middle
// gets a new start value on its own line, so the rest of the trace keeps its shape.
void FeedbackTracer::DropFront(float d)
{
    while (!mVertices.empty())
    {
        Vertex& front = mVertices.front();
        if (d <= front.mCount)
        {
            front.mCount -= d;
            return;
        }
        d -= front.mCount;
        // The last vertex is kept with a count of 0, so Append still has a value to continue from.
        if (mVertices.size() == 1)
        {
            front.mCount = 0.0f;
            return;
        }
        Vertex& next = mVertices[1];
        if (next.mCount > d)
        {
            const float y0 = front.mValue;
            // With a front value of 0.2, a next vertex of 4 samples at 0.6 and d = 1, the front
            // moves to 0.6 - 3 * 0.4 / 4 = 0.3 and the next vertex keeps 3 samples.
            front = Vertex{0.0f, next.mValue - (next.mCount - d) * (next.mValue - y0) / next.mCount};
            next.mCount -= d;
            return;
        }
        // The next vertex becomes the front with its count intact; the following pass takes that
        // count off d.
        mVertices.pop_front();
        if (!(d > 0.0f))
            return;
    }
}

// Returns true when a repaint was requested, and false when the input was refused or the picture
// would stay the same.
bool FeedbackTracer::Append(const float* values, std::size_t n)
{
    // Without a history size nothing can be shown, and the drawing would divide by it.
    if (!mShown || n == 0 || mHistorySize == 0)
        return false;
    mReceivedCount += n;
    // Room is made before the new values go in: with a history of 100, 90 samples held and 20
    // arriving, the oldest 10 are dropped.
    if (mReceivedCount > mHistorySize)
    {
        DropFront(static_cast<float>(mReceivedCount - mHistorySize));
        mReceivedCount = mHistorySize;
    }
    float e = 0.0f;
    // Picks up the slope of the last stored segment, so that a line can run on across two calls.
    // The very first value also becomes the starting vertex, with a count of 0.
    if (mVertices.size() >= 2)
        e = (mVertices.back().mValue - mVertices[mVertices.size() - 2].mValue) / mVertices.back().mCount;
    else if (mVertices.size() == 1)
        e = std::numeric_limits<float>::max();
    else
        mVertices.push_back(Vertex{0.0f, values[0]});
    float g = mVertices.back().mValue;
    float h = 1.0f;
    for (std::size_t i = 0; i < n; ++i)
    {
        const float x = values[i];
        const float m = (x - g) / h;
        // A sample extends the current segment while its slope from g stays close to e and the
        // segment has fewer than 8 samples. After 0.1 and 0.2 the slope is 0.1 and the tolerance
        // 0.009, so 0.3 extends the segment; a second 0.3 gives 0.067 and starts a new one.
        if (mVertices.size() == 1 || mVertices.back().mCount >= 8.0f ||
            std::fabs(e - m) > std::fabs(e) * 0.08f + 0.001f)
        {
            mVertices.push_back(Vertex{1.0f, x});
            e = m;
            g = x;
            h = 1.0f;
        }
        else
        {
            mVertices.back().mCount += 1.0f;
            mVertices.back().mValue = x;
            h += 1.0f;
        }
    }
    // -1 stands for a trace that is not flat. The scan runs only on a full history with few
    // vertices, at most 66 for 512 samples, which spares it for busy traces.
    float flat = -1.0f;
    if (mReceivedCount == mHistorySize && mVertices.size() <= mHistorySize / 8 + 2)
    {
        const float front = mVertices.front().mValue;
        if (std::all_of(mVertices.begin(), mVertices.end(),
                        [front](const Vertex& v) { return std::fabs(v.mValue - front) <= 0.001f; }))
            flat = mVertices.back().mValue;
    }
    // A full trace that stays flat at the same value looks the same after scrolling, so it is
    // painted once and then left alone.
    const bool unchanged = flat != -1.0f && flat == mFlatValue;
    mFlatValue = flat;
    if (unchanged)
        return false;
    Repaint();
    return true;
}

// Leaves a border of one line thickness on each side, so that a stroke at the limits is not cut
// off. False means there is no room to draw.
bool FeedbackTracer::Geometry(float& a, float& pw, float& ph) const
{
    const auto W = static_cast<float>(getWidth());
    a = W * mLineThickness;
    pw = W - 2.0f * a;
    ph = static_cast<float>(getHeight()) - 2.0f * a;
    return pw > 0.0f && ph > 0.0f;
}

// Gives 0 for the top and 1 for the bottom. The unipolar view shows only the upper half of the
// range: 0.75 lands at 0.5, and anything up to 0.5 lies on the bottom line.
float FeedbackTracer::PlotY(float value) const
{
    if (mBipolar)
        return 1.0f - value;
    return value > 0.5f ? 2.0f - 2.0f * value : 1.0f;
}

std::vector<juce::Point<float>> FeedbackTracer::TracePoints() const
{
    std::vector<juce::Point<float>> points;
    float a = 0.0f;
    float pw = 0.0f;
    float ph = 0.0f;
    // No history or no room: nothing to divide by.
    if (!mShown || mReceivedCount == 0 || mVertices.size() < 2 || mHistorySize == 0 || !Geometry(a, pw, ph))
        return points;
    const auto H = static_cast<float>(mHistorySize);
    // A history that is not yet full starts further right, so the newest sample sits at the right
    // edge. With 25 of 100 samples in 200 pixels the trace starts at 150 and advances 2 pixels per
    // sample.
    float x = std::floor((H - static_cast<float>(mReceivedCount)) / (H / pw));
    for (const Vertex& v : mVertices)
    {
        x += v.mCount * pw / H;
        points.emplace_back(x + a, PlotY(v.mValue) * ph + a);
    }
    return points;
}

void FeedbackTracer::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    float a = 0.0f;
    float pw = 0.0f;
    float ph = 0.0f;
    if (!Geometry(a, pw, ph))
        return;
    // Centres a bar on y inside the border: with a = 4 and y = 50 it covers 53 to 55, around 54.
    // The gradient variant fades out towards both ends.
    const auto fill = [&](juce::Colour colour, float y) {
        if (mGraduationGradient)
        {
            juce::ColourGradient gradient(colour.withAlpha(static_cast<juce::uint8>(0)), a, 0.0f,
                                          colour.withAlpha(static_cast<juce::uint8>(0)), a + pw, 0.0f, false);
            gradient.addColour(0.5, colour);
            g.setGradientFill(gradient);
        }
        else
            g.setColour(colour);
        g.fillRect(juce::Rectangle<float>(a, std::round(y + a - a / 4.0f), pw, std::ceil(a / 2.0f)));
    };
    if (mGraduationColour.getAlpha() != 0)
    {
        const juce::Colour colour = ScaledAlpha(mGraduationColour, mShown ? 1.0f : 0.1f);
        // In the bipolar list 0.5 is left out because the centre line is drawn there. The unipolar
        // values sit at 0.75, 0.5, 0.25 and 0 of the height.
        for (const float v : mBipolar ? std::array<float, 4>{0.0f, 0.25f, 0.75f, 1.0f}
                                      : std::array<float, 4>{0.625f, 0.75f, 0.875f, 1.0f})
            fill(colour, (mBipolar ? 1.0f - v : 2.0f - 2.0f * v) * ph);
    }
    // Without a colour of its own the centre line borrows the graduation colour. In the unipolar
    // view it becomes the base line at the bottom.
    const juce::Colour centre = mCentreColour.getARGB() == kNoColour ? mGraduationColour : mCentreColour;
    fill(ScaledAlpha(centre, mShown ? 1.0f : 0.5f), mBipolar ? ph / 2.0f : ph);

    const std::vector<juce::Point<float>> points = TracePoints();
    if (points.empty())
        return;
    juce::Path trace;
    trace.startNewSubPath(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        trace.lineTo(points[i]);
    if (mPretty)
    {
        juce::ColourGradient gradient(mFeedbackColour.withAlpha(static_cast<juce::uint8>(64)), a, 0.0f,
                                      juce::Colours::white, a + pw, 0.0f, false);
        gradient.addColour(0.4, mFeedbackColour);
        // The line turns white over its last six thicknesses: a = 2 and pw = 200 put this stop at
        // 0.94, 12 pixels before the end. The clamp keeps the stop within 0 to 1 in a narrow view.
        gradient.addColour(std::clamp(1.0 - 6.0 * a / pw, 0.0, 1.0), mFeedbackColour);
        g.setGradientFill(gradient);
    }
    else
        g.setColour(mFeedbackColour);
    g.strokePath(trace, juce::PathStrokeType(a, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    if (!mWithAlpha)
        return;
    // The fill runs from just under the trace to the centre line, or to the bottom in the unipolar
    // view.
    const float base = (mBipolar ? ph / 2.0f : ph) + a;
    juce::Path area;
    area.startNewSubPath(points.front().translated(0.0f, a));
    for (std::size_t i = 1; i < points.size(); ++i)
        area.lineTo(points[i].translated(0.0f, a));
    area.lineTo(points.back().x, base);
    area.lineTo(a, base);
    area.closeSubPath();
    juce::ColourGradient gradient(mFeedbackColour.withAlpha(static_cast<juce::uint8>(76)), 0.0f, a,
                                  mFeedbackColour.withAlpha(static_cast<juce::uint8>(mBipolar ? 76 : 0)), 0.0f, ph + a,
                                  false);
    // Clears the middle, so the bipolar fill fades towards the centre line from above and from
    // below.
    if (mBipolar)
        gradient.addColour(0.5, mFeedbackColour.withAlpha(static_cast<juce::uint8>(0)));
    g.setGradientFill(gradient);
    g.fillPath(area);
}
}
