/*
 * Turns engine sample streams into a scrolling OpenGL trace. Create builds the widget from its XML
 * attributes, and the constructor claims one stream per name. UpdateViewFromModel then binds the
 * stream buffers and starts the timer. Each tick calls Pull, which moves whole pixel columns of
 * samples into one circular history per stream and adds their number to mPendingColumns.
 * PaintOpenGLOverlay has BuildTrace scroll the kept points by that number and compute just the new
 * columns, then sets it back to zero. A resize or a new sample rate marks the full width as
 * pending, because the kept points no longer fit.
 */
#include "vezivarozedora/src/widgets/StreamFeedbackTracer.h"

#include "basictools/CException.h"
#include "basictools/StringSplit.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IStreamParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/Oscilloscope.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
using namespace juce::gl;
namespace Utils = UIBuilderUtils;

namespace
{
constexpr const char* kPadding = "y-relative-padding";

// Parses a comma-separated list and throws on the first bad token, naming the attribute, so a
// caller never gets a partial list.
std::vector<float> ReadFloatList(const std::string& text, const std::string& attribute)
{
    std::vector<float> out;
    for (const std::string& token : StringSplit::Split(text, ',', StringSplit::kDropLastEmpty))
    {
        std::size_t used = 0;
        float value = 0.0f;
        bool ok = false;
        try
        {
            value = std::stof(token, &used);
            // stof stops at the first character it can't use, so the rest of the token is checked
            // too: "0.5 " passes, while "0.5x" and "1 2" are refused.
            ok = used == token.size() || token.find_first_not_of(" \t", used) == std::string::npos;
        }
        catch (const std::exception&)
        {
            // stof throws both for text that is no number and for a value out of float range; both
            // end in the same error below.
            ok = false;
        }
        if (!ok)
            VELMORA_THROW("Cannot convert " + token + " to float in attribute " + attribute);
        out.push_back(value);
    }
    return out;
}

// Stream formatting keeps error messages short: 0.5 gives "0.5", where std::to_string would give
// "0.500000".
std::string NumberText(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}
}

void StreamFeedbackTracer::History::Append(const float* samples, std::size_t n)
{
    const std::size_t capacity = mData.size();
    // A rate times duration below one sample gives an empty buffer, which has no slot to write to.
    if (capacity == 0)
        return;
    if (n > capacity)
    {
        // Only the newest samples of a long run can survive, so the older ones are skipped: with
        // capacity 4 and n 6, the first 2 are passed over.
        samples += n - capacity;
        n = capacity;
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        // mHead is the oldest sample and so the next to be overwritten. With capacity 4 and mHead
        // 3, two samples go to slots 3 and 0, and mHead ends at 1, the new oldest.
        mData[mHead] = samples[i];
        mHead = mHead + 1 == capacity ? 0 : mHead + 1;
    }
}

// streamNames must list the audio streams first, since IsAudio compares an index with
// audioStreams. The per-stream vectors share that index; those for outlines and line colours have
// entries for audio streams only.
StreamFeedbackTracer::StreamFeedbackTracer(const std::string& name, IParameterControllerGenerator* generator,
                                           const std::vector<int32_t>& nodeIds,
                                           const std::vector<std::string>& nodeNames, float secondsShown,
                                           uint64_t audioStreams, uint64_t /*valueStreams: the streams after the audio ones*/,
                                           const std::vector<std::string>& streamNames)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, streamNames.size(), streamNames, nodeIds, nodeNames),
      mNbAudioStreams(audioStreams), mSecondsShown(secondsShown),
      mStreamNames(streamNames)
{
    SetWantsOpenGLOverlay(true);
    const std::size_t n = streamNames.size();
    mHistory.resize(n);
    mStreams.assign(n, nullptr);
    mFillColours.assign(n, juce::Colour(0x00FFFFFFu));
    mLineColours.assign(audioStreams, juce::Colour(0x00FFFFFFu));
    mVertices.resize(n);
    mOutlineVertices.resize(audioStreams);
    mPoints.resize(n);
    mDefaults.assign(n, 0.0f);
    mInvert.assign(n, false);
    mLineThickness.assign(n, 2.0f);
    for (std::size_t i = 0; i < n; ++i)
    {
        // A stream without a bound param keeps id -1 and a null controller; the dynamic_cast then
        // yields null too, so it meets the same error as a param of the wrong kind.
        const int32_t id = i < mRoleIds.size() ? mRoleIds[i] : -1;
        IParameterController* controller = id != -1 ? GetController(id) : nullptr;
        auto* stream = dynamic_cast<IStreamParameterController*>(controller);
        if (stream == nullptr || !stream->IsStreamData())
            VELMORA_THROW("StreamFeedbackTracer : " + streamNames[i] + " param must be a stream data.");
        // Pulling takes samples out of the stream, so a claim that is refused stops construction
        // instead of sharing the samples with another reader.
        if (!stream->ClaimStream())
            VELMORA_THROW("StreamFeedbackTracer : " + streamNames[i] + " stream of " + controller->GetName() +
                          " already has a reader; give each reading widget its own stream.");
    }
}

StreamFeedbackTracer::~StreamFeedbackTracer()
{
    // Ends the callbacks before the histories and stream pointers they use are destroyed.
    stopTimer();
}

std::unique_ptr<SmartComponent> StreamFeedbackTracer::Create(const WidgetRequest& request)
{
    const std::string& name = request.mComponentName;
    XMLReadContext& context = request.mContext;
    const Utils::Node* node = request.mElement;
    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(request.mElement, name, context);
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    const float seconds = Utils::GetAttribute<float>("nb-seconds-shown", node, style, 3.0f, numbers, FLT_MAX);
    const auto audio = Utils::GetAttribute<unsigned int>("nb-audio-streams", node, style, 0u, numbers, 1024u);
    const auto values = Utils::GetAttribute<unsigned int>("nb-val-streams", node, style, 0u, numbers, 1024u);
    std::vector<std::string> streamNames;
    // The names double as param roles and as prefixes of the per-stream attributes. Two audio
    // streams and one value stream give AudioStream0, AudioStream1, ValStream0, at indices 0, 1
    // and 2.
    for (unsigned int i = 0; i < audio; ++i)
        streamNames.push_back("AudioStream" + std::to_string(i));
    for (unsigned int j = 0; j < values; ++j)
        streamNames.push_back("ValStream" + std::to_string(j));
    // Both counts default to 0, so a widget that sets neither ends here.
    if (streamNames.empty())
        VELMORA_THROW(name + ": You must specify at least one stream");
    auto widget = std::make_unique<StreamFeedbackTracer>(name, &request.mBuilder, parameters.mIds, parameters.mNames,
                                                         seconds, audio, values, streamNames);
    // Must come after construction, which sizes the per-stream vectors filled here, and before the
    // first sample rate is adopted, which copies the defaults into the histories.
    widget->ReadAttributes(node, style, context);
    return widget;
}

void StreamFeedbackTracer::ReadAttributes(const Utils::Node* node, const Utils::Node* style, XMLReadContext& context)
{
    const auto& numbers = context.mNumericConstants;
    mBipolar = Utils::GetAttribute<bool>("bipolar", node, style, false, numbers, true);
    const double padding = Utils::GetAttribute<double>(kPadding, node, style, 0.05, numbers, DBL_MAX);
    // The margin is taken off twice, at top and bottom, so 0.5 would leave no height for the
    // trace. Writing the test as a negation also refuses NaN.
    if (!(padding >= 0.0 && padding < 0.5))
        VELMORA_THROW(std::string("StreamFeedbackTracer: ") + kPadding + " attribute's value must be 0 <= x < 0.5, but is " +
                      NumberText(padding));
    mRelativeMargin = static_cast<float>(padding);
    for (std::size_t i = 0; i < mStreamNames.size(); ++i)
    {
        const std::string& base = mStreamNames[i];
        const bool audio = IsAudio(i);
        mFillColours[i] = VColour::GetColourAttributeOr(base + "-color", node, style,
                                                        juce::Colour(audio ? 0xFFFFE4C4u : 0xFFFF0000u), context);
        // Value streams have no separate line colour: their line is drawn in the fill colour, and
        // mLineColours has no entry for them.
        if (audio)
            mLineColours[i] = VColour::GetColourAttributeOr(base + "-line-color", node, style,
                                                            juce::Colour(0x00FFFFFFu), context);
        mLineThickness[i] = Utils::GetAttribute<float>(base + "-line-thickness", node, style, 2.0f, numbers, FLT_MAX);
        mDefaults[i] = static_cast<float>(Utils::GetAttribute<double>(base + "-default", node, style, 0.0, numbers, DBL_MAX));
        mInvert[i] = Utils::GetAttribute<bool>(base + "-invert", node, style, false, numbers, true);
    }
    mGridLinesColour = VColour::GetColourAttributeOr("grid-lines-color", node, style, juce::Colour(0xFFFFE4C4u), context);
    mGridLinesThickness = Utils::GetAttribute<float>("grid-lines-thickness", node, style, 1.0f, numbers, FLT_MAX);
    const auto& texts = context.mTextConstants;
    // X positions are in seconds from the left edge and y positions in stream values;
    // PaintBackground converts them to pixels, so they follow a resize.
    mXGridLines = ReadFloatList(Utils::GetAttribute("x-grid-lines", node, style, std::string(), texts), "x-grid-lines");
    mYGridLines = ReadFloatList(Utils::GetAttribute("y-grid-lines", node, style, std::string(), texts), "y-grid-lines");
}

void StreamFeedbackTracer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Binds the streams that already exist when loading ends.
    for (std::size_t i = 0; i < mRoleIds.size(); ++i)
        UpdateViewFromModel(mRoleIds[i]);
    // Replaces the 20 ms interval the updates above may have set; a later update that finds a
    // stream returns to 20 ms.
    startTimer(100);
}

void StreamFeedbackTracer::UpdateViewFromModel(int32_t paramId)
{
    // The timer restarts only at the end, so an update that finds no stream leaves it stopped.
    stopTimer();
    const auto position = std::find(mRoleIds.begin(), mRoleIds.end(), paramId);
    if (position == mRoleIds.end())
        return;
    const auto stream = static_cast<std::size_t>(position - mRoleIds.begin());
    auto* controller = dynamic_cast<IStreamParameterController*>(GetController(paramId));
    SampleHistoryBuffer* record = controller != nullptr ? controller->GetStream() : nullptr;
    mStreams[stream] = record;
    if (record == nullptr)
        return;
    // A rate of 0 is not yet usable. An unchanged rate is skipped because adopting it would throw
    // away the samples shown so far.
    if (record->GetSampleRate() > 0.0f && record->GetSampleRate() != mSampleRate)
        AdoptSampleRate(record->GetSampleRate());
    startTimer(20);
}

// Replaces all histories at once, as one rate serves every stream. At 48000 Hz and 3 seconds each
// holds 144000 samples, filled with the stream's default so the trace starts as a flat line.
void StreamFeedbackTracer::AdoptSampleRate(float rate)
{
    mSampleRate = rate;
    const auto capacity = static_cast<std::size_t>(rate * mSecondsShown);
    for (std::size_t i = 0; i < mHistory.size(); ++i)
        mHistory[i] = std::make_unique<History>(capacity, mDefaults[i]);
    mPullBuffer.reserve(capacity);
    mPendingColumns = static_cast<uint64_t>(std::max(getWidth(), 0));
}

void StreamFeedbackTracer::timerCallback()
{
    // Waits until every stream is bound, since a pull takes the same number of samples from each
    // to keep the traces aligned in time.
    if (std::any_of(mStreams.begin(), mStreams.end(), [](SampleHistoryBuffer* s) { return s == nullptr; }))
        return;
    Pull();
}

// With 144000 samples over 300 pixels a column takes 480. The width counts as at least 1 to avoid
// a division by zero.
uint64_t StreamFeedbackTracer::SamplesPerColumn() const
{
    const auto total = static_cast<uint64_t>(mSampleRate * mSecondsShown);
    const auto width = static_cast<uint64_t>(std::max(getWidth(), 1));
    return std::max<uint64_t>(total / width, 1);
}

void StreamFeedbackTracer::Pull()
{
    if (mStreams.empty() || std::any_of(mStreams.begin(), mStreams.end(), [](SampleHistoryBuffer* s) { return s == nullptr; }))
        return;
    // The streams' rate changed (the engine host replaced their FIFOs): new histories.
    if (mStreams[0]->GetSampleRate() > 0.0f && mStreams[0]->GetSampleRate() != mSampleRate)
        AdoptSampleRate(mStreams[0]->GetSampleRate());
    // AdoptSampleRate creates the histories together, so the first one tells whether any rate has
    // been adopted yet.
    if (mHistory.empty() || mHistory[0] == nullptr)
        return;
    std::size_t available = std::numeric_limits<std::size_t>::max();
    // The stream with the fewest samples sets the amount for all.
    for (SampleHistoryBuffer* stream : mStreams)
        available = std::min(available, stream->Available());
    const uint64_t perColumn = SamplesPerColumn();
    // Rounds down to whole columns so the trace scrolls by whole pixels. With 480 per column and
    // 1100 available, 960 are read and the other 140 are left for a later pull.
    available -= available % perColumn;
    if (available > 0)
    {
        mPullBuffer.resize(available);
        for (std::size_t i = 0; i < mStreams.size(); ++i)
        {
            const std::size_t read = mStreams[i]->ReadLocked(mPullBuffer.data(), available);
            if (read == 0)
                continue;
            // Inversion mirrors 0 to 1, so 0.2 becomes 0.8. It is done before storing, so the
            // history holds inverted samples, while the default it was filled with stays as given.
            if (mInvert[i])
                for (std::size_t k = 0; k < read; ++k)
                    mPullBuffer[k] = 1.0f - mPullBuffer[k];
            mHistory[i]->Append(mPullBuffer.data(), read);
        }
    }
    // Pulls add up until the next paint, and the cap at the width means that a long gap between
    // paints ends in one full rebuild.
    mPendingColumns = std::min<uint64_t>(static_cast<uint64_t>(std::max(getWidth(), 0)),
                                         mPendingColumns + available / perColumn);
    repaint();
}

void StreamFeedbackTracer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int w = std::max(getWidth(), 0);
    const auto height = static_cast<float>(getHeight());
    // The points are reset below, so every column has to be computed again.
    mPendingColumns = static_cast<uint64_t>(w);
    mMarginPixels = height * mRelativeMargin;
    // With a height of 200 and a margin of 0.05, 180 pixels remain for the value range.
    mUsableHeight = height - 2.0f * height * mRelativeMargin;
    for (std::size_t i = 0; i < mPoints.size(); ++i)
    {
        // An audio stream has two points per column: the upper edge from left to right, then the
        // lower edge from right to left, which together run round the envelope. Column i has its
        // lower point at 2 * w - 1 - i.
        mPoints[i].assign(static_cast<std::size_t>(IsAudio(i) ? 2 * w : w), {});
        if (IsAudio(i))
            mVertices[i].reserve(2 * mPoints[i].size() + 2);
    }
}

void StreamFeedbackTracer::BuildTraces()
{
    for (std::size_t i = 0; i < mStreams.size(); ++i)
        BuildTrace(i);
}

// Scrolls the points by the pending columns, computes the columns that came in at the right, then
// rebuilds the vertices from all points. It only reads mPendingColumns, because each stream needs
// the same value.
void StreamFeedbackTracer::BuildTrace(std::size_t stream)
{
    const History* history = mHistory[stream].get();
    GLDrawing::FloatArray& vertices = mVertices[stream];
    if (history == nullptr)
    {
        vertices.clear();
        return;
    }
    const auto d = static_cast<std::size_t>(std::max(getWidth(), 0));
    const std::size_t h = history->Capacity();
    auto& points = mPoints[stream];
    const bool audio = IsAudio(stream);
    // Points laid out for another width can't be scrolled or indexed, so nothing is drawn for this
    // stream until LayoutChildren has resized them.
    if (h == 0 || d == 0 || points.size() != (audio ? 2 * d : d))
    {
        vertices.clear();
        if (audio)
            mOutlineVertices[stream].clear();
        return;
    }
    const auto j = static_cast<std::size_t>(std::min<uint64_t>(mPendingColumns, d));
    // With j equal to d nothing old remains to be moved, and with j at 0 the points stay as they
    // are.
    if (j < d && j > 0)
    {
        std::move(points.begin() + static_cast<std::ptrdiff_t>(j), points.begin() + static_cast<std::ptrdiff_t>(d),
                  points.begin());
        // The lower edge is stored in reverse, so scrolling left moves it towards the end. With d
        // 4 and j 1, column 1 goes from index 6 to 7, the place of column 0. The ranges overlap,
        // hence the backward move.
        if (audio)
            std::move_backward(points.begin() + static_cast<std::ptrdiff_t>(d),
                               points.begin() + static_cast<std::ptrdiff_t>(2 * d - j), points.end());
        // Moved points still carry their old x. The slots of the new columns are shifted as well,
        // but the loop below overwrites them.
        for (auto& p : points)
            p.x -= static_cast<float>(j);
    }
    const float step = static_cast<float>(h) / static_cast<float>(d);
    const float s = GetRenderScale();
    const float t = mLineThickness[stream];
    const float u = mUsableHeight;
    const float centre = static_cast<float>(getHeight()) / 2.0f;
    // Interpolation reaches one sample before and two after, which can fall outside the history;
    // those count as 0.
    const auto sample = [&](int64_t k)
    { return k >= 0 && k < static_cast<int64_t>(h) ? (*history)[static_cast<std::size_t>(k)] : 0.0f; };
    float position = 0.0f;
    for (std::size_t i = 0; i < d; ++i)
    {
        const float start = position;
        position += step;
        // The position has to advance through the kept columns too, so the test comes after the
        // addition. With d 300 and j 2, only columns 298 and 299 are computed.
        if (i < d - j)
            continue;
        float v = 0.0f;
        float low = 0.0f;
        float high = 0.0f;
        if (step >= 1.0f)
        {
            const auto first = std::min<std::size_t>(static_cast<std::size_t>(std::floor(start)), h - 1);
            // Rounding in the running sum could give an empty range or one past the end, so the
            // range is held to at least one sample and to the history's size.
            const auto last = std::clamp<std::size_t>(static_cast<std::size_t>(std::floor(position)), first + 1, h);
            float minimum = (*history)[first];
            float maximum = minimum;
            for (std::size_t k = first + 1; k < last; ++k)
            {
                minimum = std::min(minimum, (*history)[k]);
                maximum = std::max(maximum, (*history)[k]);
            }
            // A value stream follows the middle of the column's range, while the audio envelope is
            // stretched to include zero. Samples from 0.2 to 0.6 give v 0.4, low 0 and high 0.6.
            v = (minimum + maximum) / 2.0f;
            low = std::min(minimum, 0.0f);
            high = std::max(maximum, 0.0f);
        }
        else
        {
            // Here there are fewer samples than pixels, so each column falls between two of them.
            // With step 0.5, column 3 starts at 1.5, which gives k 1 and x 0.5.
            const auto k = static_cast<int64_t>(std::floor(start));
            const float x = start - static_cast<float>(k);
            v = Oscilloscope::Interpolate(sample(k - 1), sample(k), sample(k + 1), sample(k + 2), x);
            low = std::min(v, 0.0f);
            high = std::max(v, 0.0f);
        }
        const auto x = static_cast<float>(i);
        if (mBipolar)
        {
            if (!audio)
                points[i] = {x, centre + std::clamp(v, -1.0f, 1.0f) * u / 2.0f};
            else
            {
                const float top = centre + std::clamp(high, -1.0f, 1.0f) * u / 2.0f;
                points[i] = {x, top};
                // Keeps the envelope at least one line thickness high, so silence still shows.
                // With height 200, usable height 180, scale 1 and thickness 2, a silent column
                // runs from 100 down to 98.
                points[2 * d - 1 - i] = {x, std::min(centre + std::clamp(low, -1.0f, 1.0f) * u / 2.0f, top - s * t)};
            }
        }
        else if (!audio)
        {
            // Y grows upwards from the bottom edge here: 0.5 with a usable height of 180 gives 90.
            points[i] = {x, std::clamp(v, 0.0f, 1.0f) * u};
        }
        else
        {
            const float top = std::clamp(high, 0.0f, 1.0f) * u;
            points[i] = {x, top};
            points[2 * d - 1 - i] = {x, std::min(std::clamp(low, 0.0f, 1.0f) * u, top - s * t)};
        }
    }
    if (!audio)
    {
        GLDrawing::BuildThickLineStrip(points, vertices, s * t);
        return;
    }
    vertices.clear();
    for (const auto& p : points)
    {
        vertices.push_back(p.x);
        vertices.push_back(p.y);
    }
    // Repeats the first point to close the polygon; these are the two extra floats LayoutChildren
    // reserves.
    vertices.push_back(points.front().x);
    vertices.push_back(points.front().y);
    GLDrawing::FloatArray& outline = mOutlineVertices[stream];
    outline.clear();
    // A fully transparent line colour, the default, leaves the outline empty, and painting then
    // skips it.
    if (mLineColours[stream].getAlpha() != 0)
    {
        if (mBipolar)
            GLDrawing::BuildThickLineStrip(points, outline, s * t);
        else
            GLDrawing::BuildThickLineStrip(GLDrawing::Polyline(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(d)),
                                           outline, s * t);
    }
}

juce::Colour StreamFeedbackTracer::ScaleAlpha(juce::Colour colour, float factor)
{
    // Halves go to the even number in the default rounding mode: 255 at 0.5 is 127.5 and gives
    // 128, while 253 at 0.5 is 126.5 and gives 126.
    const float alpha = std::nearbyint(static_cast<float>(colour.getAlpha()) * factor);
    // The cast selects the 0 to 255 overload of withAlpha; a float would be read as 0 to 1.
    return colour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0.0f, 255.0f)));
}

// Colours come in left and right pairs from bottom to top, matching the strip in
// PaintOpenGLOverlay. Each left value is half its right one, so older samples look fainter, and
// the pair at the zero line is the strongest.
std::vector<juce::Colour> StreamFeedbackTracer::FillColours(juce::Colour colour) const
{
    if (mBipolar)
        return {ScaleAlpha(colour, 0.4f), ScaleAlpha(colour, 0.8f), ScaleAlpha(colour, 0.5f),
                ScaleAlpha(colour, 1.0f), ScaleAlpha(colour, 0.4f), ScaleAlpha(colour, 0.8f)};
    return {ScaleAlpha(colour, 0.5f), ScaleAlpha(colour, 1.0f), ScaleAlpha(colour, 0.4f), ScaleAlpha(colour, 0.8f)};
}

void StreamFeedbackTracer::PaintOpenGLOverlay()
{
    GLRenderContext* context = GetRenderContext();
    // Returning here leaves mPendingColumns untouched, so the columns skipped now are built at the
    // next paint that can draw.
    if (!GLDrawing::CanDrawOverlay(context))
        return;
    BuildTraces();
    // Cleared only once all streams are built, since each of them scrolls by this count.
    mPendingColumns = 0;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float s = GetRenderScale();
    GLDrawing::SetOverlayProjection(0.0, width, 0.0, height, -1.0, 1.0, false);
    {
        // Marks the zero line: a bar across the middle in bipolar mode, or along the bottom edge
        // in unipolar mode.
        GLDrawing::Batch bar;
        bar.mMode = GL_QUADS;
        bar.mColours = {GetBorderColour()};
        if (mBipolar)
            bar.mVertices = {0.0f, height / 2.0f - s, width, height / 2.0f - s, width, height / 2.0f + s, 0.0f,
                             height / 2.0f + s};
        else
            bar.mVertices = {0.0f, 2.0f * s, width, 2.0f * s, width, 0.0f, 0.0f, 0.0f};
        GLDrawing::Emit(bar);
    }
    for (std::size_t i = 0; i < mNbAudioStreams; ++i)
    {
        const juce::Colour fillColour = mFillColours[i];
        // The envelope is generally not convex, so it can't be drawn directly as a GL polygon. It
        // serves as a mask instead, and the callback paints a shaded strip over the whole widget.
        GLDrawing::FillPolygonThroughStencil(mVertices[i],
                                             [this, fillColour, width, height]
                                             {
                                                 GLDrawing::Batch fill;
                                                 fill.mMode = GL_QUAD_STRIP;
                                                 fill.mColours = FillColours(fillColour);
                                                 if (mBipolar)
                                                     fill.mVertices = {0.0f, 0.0f, width, 0.0f, 0.0f, height / 2.0f,
                                                                       width, height / 2.0f, 0.0f, height, width, height};
                                                 else
                                                     fill.mVertices = {0.0f, 0.0f, width, 0.0f, 0.0f, height, width, height};
                                                 GLDrawing::Emit(fill);
                                             });
        if (!mOutlineVertices[i].empty())
            GLDrawing::DrawVertexArray(mOutlineVertices[i], GL_TRIANGLE_STRIP, mLineColours[i]);
    }
    // Value streams come after the audio ones, so their lines lie on top of the filled envelopes.
    for (std::size_t i = mNbAudioStreams; i < mStreams.size(); ++i)
        if (!mVertices[i].empty())
            GLDrawing::DrawVertexArray(mVertices[i], GL_TRIANGLE_STRIP, mFillColours[i]);
}

void StreamFeedbackTracer::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float thickness = GetRenderScale() * mGridLinesThickness;
    // e is the value at the bottom edge and f the share of the height that one unit covers: -1 and
    // 0.5 for the bipolar range of two units, 0 and 1 for the unipolar range.
    const float e = mBipolar ? -1.0f : 0.0f;
    const float f = mBipolar ? 0.5f : 1.0f;
    g.setColour(mGridLinesColour);
    for (float v : mXGridLines)
        g.fillRect(juce::Rectangle<float>(width * v / mSecondsShown, 0.0f, thickness, height));
    for (float v : mYGridLines)
        g.fillRect(juce::Rectangle<float>(0.0f, height - (v - e) * height * f, width, thickness));
}
}
