/*
 * Draws a ruler in bars, beats and finer ticks, and builds the matching kind of ruler from an XML
 * element. Static functions sort a tick into a level, give its label and decide which levels fit a
 * width. LayoutChildren stores those decisions and PaintSyncedTicks reads them, so they have to be
 * computed again whenever the width, the resolution or the maximum time changes. Subclasses do
 * that through the two Compute methods.
 */
#include "vezivarozedora/src/widgets/SyncedTimeRuler.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/SyncableTimeRuler.h"
#include "vezivarozedora/src/widgets/SyncedTimeRulerControlled.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
using Node = rapidxml::xml_node<char>;

constexpr int kMarkSpacing = 30;

// Integer text as the standard conversion reads it; text that is not a number gives 0.
int ReadIntOrZero(const std::string& text)
{
    // std::stoi accepts a leading number, so "12px" gives 12; a value too large for int throws as
    // well and ends as 0.
    try
    {
        return std::stoi(text);
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

bool IsSixOrEight(int r)
{
    return r == 6 || r == 8;
}

// Ticks of the finest levels: all of them at 12 and 16 per bar, every other one at 24 and 32.
int FineTickCount(int n, int r)
{
    // With n = 32 and r = 32 this gives 16, the ticks left after skipping every other one. Other
    // resolutions give 0, which passes the width tests below without allowing anything extra, as
    // they have no ticks of levels 3 or 4.
    if (r == 12 || r == 16)
        return n;
    if (r == 24 || r == 32)
        return n / 2;
    return 0;
}

int CeilWidth(const juce::Font& font, const char* text)
{
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}
}

SyncedTimeRuler::SyncedTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int resolution,
                                 int length)
    : TimeRuler(name, 0.0f, rulerHeight, defaultZoom), mResolution(resolution), mLength(length)
{
    // The length serves as both the tick count and the zoom limit here; Create may replace the
    // limit afterwards.
    SetMaxZoom(length);
    SetMaxTime(static_cast<float>(length));
}

SyncedTimeRuler::~SyncedTimeRuler() = default;

std::unique_ptr<SmartComponent> SyncedTimeRuler::Create(const WidgetRequest& request)
{
    Node* element = request.mElement;
    const XMLReadContext& context = request.mContext;
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;

    if (Utils::FindAttribute("ruler_height", element, style) == nullptr)
        VELMORA_THROW("Time Ruler - undefined ruler height");
    const int rulerHeight = Utils::GetAttribute<int>("ruler_height", element, style, 0, numbers, INT_MAX);
    if (Utils::FindAttribute("length", element, style) == nullptr)
        VELMORA_THROW("Synced Time Ruler - undefined length");
    const int length = Utils::GetAttribute<int>("length", element, style, 0, numbers, INT_MAX);
    // Either a "param" attribute or a "multiple_params" child ties the ruler to parameters.
    const bool bound = element->first_attribute("param") != nullptr || element->first_node("multiple_params") != nullptr;
    const float defaultZoom = Utils::GetAttribute<float>("default_zoom", element, style, 1.0f, numbers, FLT_MAX);
    const bool hasResolution = Utils::FindAttribute("resolution", element, style) != nullptr;
    // A bound ruler may leave the resolution out, as it may come from the parameter. It then reads
    // as 0, which the branches that do use it refuse below.
    if (!bound && !hasResolution)
        VELMORA_THROW("Synced Time Ruler - undefined resolution");
    const int resolution = Utils::GetAttribute<int>("resolution", element, style, 0, numbers, INT_MAX);

    // Below four ticks a bar has no beats to divide: the tick levels would divide by zero.
    const auto requireUsableResolution = [&] {
        if (resolution < 4)
            VELMORA_THROW("Synced Time Ruler '" + request.mComponentName + "': resolution " +
                          std::to_string(resolution) + " is not usable (4 ticks per bar or more).");
    };

    std::unique_ptr<SyncedTimeRuler> ruler;
    if (!bound)
    {
        requireUsableResolution();
        ruler = std::make_unique<SyncedTimeRuler>(request.mComponentName, rulerHeight, defaultZoom, resolution, length);
    }
    else
    {
        ParametersAttributes parameters =
            ParametersAttributes::ReadParameterAttributes(element, request.mComponentName, request.mContext, "param");
        // A list of parameters gives the ruler that switches between plain and musical time and
        // still needs its own resolution. A single parameter gives the one whose resolution
        // follows that parameter, so the attribute is not checked there.
        if (!parameters.mIds.empty())
        {
            requireUsableResolution();
            ruler = std::make_unique<SyncableTimeRuler>(request.mComponentName, rulerHeight, defaultZoom, resolution,
                                                        length, &request.mBuilder, parameters.mIds);
        }
        else
        {
            ruler = std::make_unique<SyncedTimeRulerControlled>(request.mComponentName, rulerHeight, defaultZoom, length,
                                                                &request.mBuilder, parameters.mId);
        }
    }
    ruler->ReadZoomResetAttributes(request, style);
    // Set after construction, because the constructors put their own zoom limit in place.
    if (Utils::FindAttribute("max-synced-zoom", element, style) != nullptr)
        ruler->SetMaxZoom(ReadIntOrZero(Utils::GetAttribute("max-synced-zoom", element, style, "", context.mTextConstants)));
    return ruler;
}

// With r = 32 a beat has 8 ticks and the divisor is 2: tick 0 is level 0, tick 8 level 1, tick 10
// level 3 and tick 11 level 4. With r = 24 a beat has 6 ticks, and the division by 3 again gives a
// divisor of 2.
int SyncedTimeRuler::TickLevel(int i, int r)
{
    const int quarter = std::max(1, r / 4);
    const int m = i % r;
    const int s = m % quarter;
    if (m == 0)
        return 0;
    if (s == 0)
        return 1;
    // With 8 ticks per bar a beat has two, so tick 1 ends here as level 2. Levels 3 and 4 do not
    // occur at these resolutions.
    if (IsSixOrEight(r))
        return 2;
    const int divisor = std::max(1, quarter / (r % 3 == 0 ? 3 : 4));
    return s % divisor == 0 ? 3 : 4;
}

juce::uint8 SyncedTimeRuler::GridAlpha(int level)
{
    static constexpr float kOpacity[5] = {0.5f, 0.4f, 0.3f, 0.25f, 0.2f};
    // Levels outside 0 to 4 take the nearest entry instead of reading past the table.
    const float opacity = kOpacity[std::clamp(level, 0, 4)];
    // Ties go to the even byte (127.5 gives 128, 76.5 gives 76).
    return static_cast<juce::uint8>(std::min(255.0f, std::nearbyint(255.0f * opacity)));
}

std::string SyncedTimeRuler::TickLabel(int i, int r)
{
    // This also keeps an r of zero away from the divisions below.
    if (r < 4)
        return {};
    const std::string bar = std::to_string(i / r + 1);
    const int m = i % r;
    // Bars are numbered from 1. A resolution outside these seven gets no labels at all, and 6 gets
    // labels on its bars only.
    if (m == 0)
        return r == 4 || r == 6 || r == 8 || r == 12 || r == 16 || r == 24 || r == 32 ? bar : std::string();
    const auto dot = [&bar](int a) { return bar + "." + std::to_string(a); };
    switch (r)
    {
    case 4:
        return dot(m + 1);
    case 8:
        return m % 2 != 0 ? std::string() : dot(m / 2 + 1);
    case 12:
    case 16:
    {
        // Tick 21 at 16 per bar is in bar 2 with m = 5 and beat = 4, so it reads "2.2.2"; tick 20
        // starts the beat and reads "2.2".
        const int beat = r / 4;
        std::string text = dot(m / beat + 1);
        if (m % beat != 0)
            text += "." + std::to_string(m % beat + 1);
        return text;
    }
    case 24:
    case 32:
    {
        const int beat = r / 4;
        const int s = m % beat;
        // Only even ticks within a beat have a label, and they are counted in pairs: tick 10 at 32
        // per bar has s = 2 and reads "1.2.2".
        if (s % 2 != 0)
            return {};
        std::string text = dot(m / beat + 1);
        if (s != 0)
            text += "." + std::to_string(s / 2 + 1);
        return text;
    }
    default:
        return {};
    }
}

SyncedTimeRuler::Levels SyncedTimeRuler::LabelLevelsFor(int n, int r, float maxTime, int width, int a1, int a2)
{
    Levels levels{};
    if (r < 1)
        return levels;
    const auto W = static_cast<double>(width);
    // The levels are tried from coarse to fine, and the first that does not fit ends the search.
    // With n = 64, r = 16, a1 = 30 and a width of 200, four bar labels need 120 of 170 pixels and
    // fit, but 16 beat labels need 480 of 60, so only bars are labelled.
    if (static_cast<double>(n / r) * a1 > 0.85 * W)
        return levels;
    levels[0] = true;
    const double w3 = 0.3 * W;
    // Whole bars count four beats each and a partial bar its share: n = 40 at r = 16 gives 8 + 2 =
    // 10.
    const int beats = (n % r) * 4 / r + 4 * (n / r);
    if (static_cast<double>(beats) * a1 > w3)
        return levels;
    levels[1] = true;
    if (IsSixOrEight(r))
    {
        levels[2] = static_cast<double>(a1) * maxTime <= w3;
        return levels;
    }
    if (static_cast<double>(FineTickCount(n, r)) * a2 > w3)
        return levels;
    levels[3] = true;
    if (r == 24 || r == 32)
        levels[4] = w3 >= static_cast<double>(a2) * maxTime;
    return levels;
}

SyncedTimeRuler::Levels SyncedTimeRuler::MarkLevelsFor(int n, int r, int width)
{
    Levels levels{};
    // Bar marks stay on at any width, even when the resolution is unusable.
    levels[0] = true;
    if (r < 1)
        return levels;
    // Marks may fill 70 percent of the width at kMarkSpacing pixels each. For n = 64, r = 16 and a
    // width of 800, 16 beats need 480 of 560 pixels and are marked, while 64 fine ticks need 1920
    // and are not.
    const double g = 0.7 * static_cast<double>(width);
    const double beats = std::floor(4.0 / r * (n % r)) + 4.0 * (n / r);
    if (beats * kMarkSpacing > g)
        return levels;
    levels[1] = true;
    if (IsSixOrEight(r))
    {
        levels[2] = static_cast<double>(n) * kMarkSpacing <= g;
        return levels;
    }
    if (static_cast<double>(FineTickCount(n, r)) * kMarkSpacing > g)
        return levels;
    levels[3] = true;
    if (r == 24 || r == 32)
        levels[4] = g >= static_cast<double>(n) * kMarkSpacing;
    return levels;
}

void SyncedTimeRuler::ComputeLabelLevels()
{
    // The two sample texts stand for a beat label and a finer label, so the result follows the
    // current font as well as the width.
    const juce::Font font = GetCurrentFont();
    const float maxTime = GetMaxTime();
    mLabelLevels = LabelLevelsFor(Utils::TruncateToInt(maxTime), mResolution, maxTime, getWidth(),
                                  CeilWidth(font, "XX.X"), CeilWidth(font, "X.X.X"));
}

void SyncedTimeRuler::ComputeMarkLevels()
{
    mMarkLevels = MarkLevelsFor(Utils::TruncateToInt(GetMaxTime()), mResolution, getWidth());
}

void SyncedTimeRuler::LayoutChildren()
{
    TimeRuler::LayoutChildren();
    ComputeLabelLevels();
    ComputeMarkLevels();
}

void SyncedTimeRuler::PaintBackground(juce::Graphics& g)
{
    PaintSyncedTicks(g);
}

void SyncedTimeRuler::PaintSyncedTicks(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const int h = GetBandHeight();
    const int q = h / 4;
    const juce::Font font = GetCurrentFont();
    const int labelHeight = static_cast<int>(font.getHeight() * 1.5f);
    g.setColour(GetBackgroundColour());
    g.fillRect(0, 0, width, h);
    const float maxTime = GetMaxTime();
    // Without a positive, finite time and a width there is no usable scale; the negated comparison
    // also catches NaN. The band is already filled at this point.
    if (!(maxTime > 0.0f) || !std::isfinite(maxTime) || width <= 0 || mResolution < 1)
        return;
    g.setFont(font);
    const float p = static_cast<float>(width) / maxTime;
    // Each label gets a box as wide as the wider sample text, placed below the marks, which take
    // the top quarter of the band.
    const int w = std::max(CeilWidth(font, "XX.X"), CeilWidth(font, "X.X.X"));
    const int labelBoxHeight = std::min(h - q, labelHeight);
    const juce::Colour foreground = GetForegroundColour();

    // Only the ticks whose mark or label reaches into the clip.
    const juce::Rectangle<int> clip = g.getClipBounds();
    // A label starts at its tick and extends right, so ticks up to one label width left of the
    // clip count too. With the clip at 100, w = 40 and p = 10 the loop starts at tick 6.
    const int first = std::max(0, static_cast<int>(std::floor(static_cast<float>(clip.getX() - w) / p)));
    const float last = std::min(maxTime, std::ceil(static_cast<float>(clip.getRight()) / p) + 1.0f);
    const int everyFourthBar = 4 * mResolution;
    // Ticks denser than a few per pixel paint nothing new: a document's huge length must not
    // hang the editor.
    const long long maxTicks = 4LL * (clip.getWidth() + w) + 16;
    long long count = 0;
    for (int i = first; static_cast<float>(i) < last && count < maxTicks; ++i, ++count)
    {
        const int x = Utils::TruncateToCoordinate(static_cast<double>(i) * p);
        const int level = TickLevel(i, mResolution);
        // When bar labels do not fit, every fourth bar keeps its label: at 16 ticks per bar these
        // are ticks 0, 64 and 128, labelled 1, 5 and 9.
        const bool label = mLabelLevels[static_cast<std::size_t>(level)] ||
                           (level == 0 && !mLabelLevels[0] && i % everyFourthBar == 0);
        if (label)
        {
            g.setColour(foreground);
            g.drawFittedText(Utf8ToJuce(TickLabel(i, mResolution)), x, q, w, labelBoxHeight,
                             juce::Justification::centredLeft, 1, 0.0f);
        }
        if (mMarkLevels[static_cast<std::size_t>(level)])
        {
            g.setColour(foreground);
            if (q > 0)
                g.fillRect(x, 0, 1, q);
            // The grid line continues the mark below the band, fainter for finer levels.
            if (h < height)
            {
                g.setColour(foreground.withAlpha(GridAlpha(level)));
                g.fillRect(x, h, 1, height - h);
            }
        }
    }
}
}
