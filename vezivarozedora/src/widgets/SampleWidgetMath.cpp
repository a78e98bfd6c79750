#include "vezivarozedora/src/widgets/SampleWidgetMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace Velmora::VeziVarozedOra::SampleWidgetMath
{
bool DurationMs(int64_t frames, int32_t sampleRate, uint64_t& milliseconds)
{
    if (frames <= 0 || sampleRate <= 0 || static_cast<uint64_t>(frames) > kMaxFramesForDuration)
        return false;
    milliseconds = static_cast<uint64_t>(frames) * 1000u / static_cast<uint64_t>(sampleRate);
    return true;
}

std::string SecondsText(uint64_t milliseconds)
{
    const float seconds = static_cast<float>(milliseconds) * 0.001f;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(seconds));
    std::string text(buffer);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    while (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

std::string DurationRefusal(uint64_t durationMs, uint64_t minimumMs, uint64_t maximumMs)
{
    if (minimumMs <= durationMs && durationMs <= maximumMs)
        return {};
    if (durationMs <= maximumMs)
        return "Sample is shorter than " + SecondsText(minimumMs) + " seconds ";
    return "Sample is longer than " + std::to_string(maximumMs / 1000) + " seconds ";
}

namespace
{
bool IsPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::string ForwardSlashed(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}
}

std::string FileNameOf(const std::string& path)
{
    std::size_t end = path.size();
    while (end > 0 && IsPathSeparator(path[end - 1]))
        --end;
    std::size_t begin = end;
    while (begin > 0 && !IsPathSeparator(path[begin - 1]))
        --begin;
    return path.substr(begin, end - begin);
}

std::string StemOf(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ShortNameBytes(const std::string& path, std::size_t size)
{
    std::string name = StemOf(FileNameOf(path));
    name.resize(size, '\0');
    return name;
}

bool SamplePathMatches(const std::string& deleted, const std::string& stored, bool folder)
{
    std::string wanted = ForwardSlashed(stored);
    if (folder)
    {
        const std::size_t slash = wanted.rfind('/');
        wanted = slash == std::string::npos ? std::string() : wanted.substr(0, slash);
    }
    while (!wanted.empty() && wanted.back() == '/')
        wanted.pop_back();
    if (wanted.empty())
        return false;
    const std::string in = ForwardSlashed(deleted);
    for (std::size_t at = in.find(wanted); at != std::string::npos; at = in.find(wanted, at + 1))
    {
        const std::size_t after = at + wanted.size();
        const bool startsComponent = at == 0 || in[at - 1] == '/' || wanted.front() == '/';
        const bool endsComponent = after == in.size() || in[after] == '/';
        if (startsComponent && endsComponent)
            return true;
    }
    return false;
}

void ReduceWaveform(const std::vector<float>& samples, double length, int width, double zoomStart, double zoomEnd,
                    WaveformReduction& out)
{
    if (width < 0 || samples.empty())
    {
        out.Clear();
        return;
    }
    const double n = width;
    const double first = zoomStart * length;
    const double span = (zoomEnd - zoomStart) * length;
    // The samples may hold fewer values than the length says (a short read): no index passes them.
    const auto last = static_cast<double>(samples.size() - 1);
    const auto sample = [&samples](double index) {
        return samples[static_cast<std::size_t>(std::max(index, 0.0))];
    };
    if (span > n)
    {
        out.mPolyline = false;
        out.mPoints.clear();
        const auto columns = static_cast<std::size_t>(std::max(width - 1, 0));
        out.mTops.assign(columns, 0.0f);
        out.mBottoms.assign(columns, 0.0f);
        const double perColumn = span / n;
        for (std::size_t w = 0; w < columns; ++w)
        {
            const double e = std::min(length - 1.0, static_cast<double>(w + 1) * perColumn + first);
            const double s = std::max(static_cast<double>(w) * perColumn + first - 1.0, 0.0);
            if (e < s)
                break;
            const double from = std::min(std::trunc(std::min(length - 1.0, s)), last);
            const double to = std::min(std::trunc(e), last + 1.0);
            // Whole indices from here on: the one pass over the view is the reduction's cost.
            const auto begin = static_cast<std::size_t>(std::max(from, 0.0));
            const auto end = std::max(begin + 1, static_cast<std::size_t>(std::max(to, 0.0)));
            const float* values = samples.data();
            float low = values[begin];
            float high = low;
            for (std::size_t i = begin + 1; i < end; ++i)
            {
                low = std::min(low, values[i]);
                high = std::max(high, values[i]);
            }
            out.mTops[w] = std::clamp(-high, -1.0f, 1.0f);
            out.mBottoms[w] = std::clamp(-low, -1.0f, 1.0f);
        }
        return;
    }
    out.mPolyline = true;
    out.mTops.clear();
    out.mBottoms.clear();
    out.mPoints.clear();
    const auto right = static_cast<float>(width);
    if (span <= 1.0)
    {
        out.mPoints = {{0.0f, 0.0f}, {right, 0.0f}};
        return;
    }
    const double xs = n / span;
    const double f = std::floor(span) - span;
    double index = std::trunc(first);
    for (double i = 0.0; index >= 0.0 && index <= last; i += 1.0, index += 1.0)
    {
        const auto x = static_cast<float>((i + f) * xs);
        out.mPoints.push_back({x, -std::clamp(sample(index), -1.0f, 1.0f)});
        if (x >= right)
            break;
    }
    if (!out.mPoints.empty() && out.mPoints.back()[0] < right)
        out.mPoints.back()[0] = right + 1.0f;
}

bool GrowInStep(float& progress, float& gain)
{
    const float p = progress;
    const float c = 0.9f - p;
    progress = p + 0.1f;
    gain = 1.0f - (c * c * c - c * std::sin(std::numbers::pi_v<float> * c) / 6.0f);
    // The last step: progress has reached 0.9 (steps of 0.1 in single precision land near it).
    if (p > 0.85f)
    {
        gain = 1.0f;
        return false;
    }
    return true;
}

float MinLoopWidthFromSamples(int minimumSamples, int count)
{
    if (count < 1)
        return 0.0f;
    return std::min(static_cast<float>(minimumSamples) / static_cast<float>(count), 1.0f);
}

float MinLoopWidthFromMs(float minimumMs, double count, double rate)
{
    if (!(count >= 1.0))
        return 0.0f;
    return std::min(minimumMs * 0.001f * static_cast<float>(rate) / static_cast<float>(count), 1.0f);
}

namespace
{
// A push of a neighbour: written only when it moves.
void PushMarker(MarkerPositions& positions, int marker, float value, DragResult& result)
{
    if (positions[static_cast<std::size_t>(marker)] == value)
        return;
    positions[static_cast<std::size_t>(marker)] = value;
    result.mWritten[static_cast<std::size_t>(marker)] = true;
    if (marker == kLoopStart || marker == kLoopEnd)
        result.mLoopPushed = true;
}
}

DragResult DragMarker(MarkerPositions& p, int marker, float v, float w, bool preserveLoopSize, float& loopWidth)
{
    DragResult result;
    if (marker < kSampleStart || marker > kLoopEnd)
        return result;
    v = std::clamp(v, 0.0f, 1.0f);
    float s = v;
    switch (marker)
    {
    case kSampleStart:
        s = std::min({v, p[kSampleEnd] - w, 1.0f});
        PushMarker(p, kLoopStart, std::max(s, p[kLoopStart]), result);
        PushMarker(p, kLoopEnd, std::max(s + w, p[kLoopEnd]), result);
        if (preserveLoopSize)
            PushMarker(p, kLoopEnd, std::min(p[kLoopStart] + loopWidth, p[kSampleEnd]), result);
        break;
    case kSampleEnd:
        s = std::max({v, p[kSampleStart] + w, 0.0f});
        PushMarker(p, kLoopStart, std::min(s - w, p[kLoopStart]), result);
        PushMarker(p, kLoopEnd, std::min(s, p[kLoopEnd]), result);
        break;
    case kLoopStart:
    {
        const float a = std::max(p[kSampleStart], v);
        if (preserveLoopSize)
            PushMarker(p, kLoopEnd, std::min(a + loopWidth, p[kSampleEnd]), result);
        // The loop moved with its own marker: no push of the loop from outside.
        result.mLoopPushed = false;
        s = std::min(std::max(p[kLoopEnd] - w, 0.0f), a);
        break;
    }
    default:
        s = std::max(std::min(p[kLoopStart] + w, 1.0f), std::min(p[kSampleEnd], v));
        break;
    }
    p[static_cast<std::size_t>(marker)] = s;
    result.mWritten[static_cast<std::size_t>(marker)] = true;
    loopWidth = std::max(p[kLoopEnd] - p[kLoopStart], w);
    return result;
}

float ConstrainMarker(MarkerPositions& p, int marker, float v, float w, std::array<bool, 4>& written)
{
    const auto push = [&p, &written](int m, float value) {
        if (p[static_cast<std::size_t>(m)] != value)
        {
            p[static_cast<std::size_t>(m)] = value;
            written[static_cast<std::size_t>(m)] = true;
        }
    };
    float s = v;
    switch (marker)
    {
    case kSampleStart:
        s = std::min(std::max(v, 0.0f), std::max(p[kSampleEnd] - w, 0.0f));
        push(kLoopStart, std::max(s, p[kLoopStart]));
        push(kLoopEnd, std::max(s, p[kLoopEnd]));
        break;
    case kSampleEnd:
        s = std::max(std::min(v, 1.0f), std::min(p[kSampleStart] + w, 1.0f));
        push(kLoopEnd, std::min(s, p[kLoopEnd]));
        push(kLoopStart, std::min(s, p[kLoopStart]));
        break;
    case kLoopStart:
        s = std::max(std::min(v, p[kLoopEnd] - w), p[kSampleStart]);
        break;
    case kLoopEnd:
        s = std::min(std::max(v, p[kLoopStart] + w), p[kSampleEnd]);
        break;
    default:
        return v;
    }
    p[static_cast<std::size_t>(marker)] = s;
    return s;
}

Triangle MarkerTriangle(int marker, float x, float height, float ratio, bool fullLoopShape)
{
    const float r = ratio * height;
    const float t = fullLoopShape ? (1.0f - ratio / 2.0f) * height : height;
    switch (marker)
    {
    case kSampleStart:
        return {x, r, x + r, r / 2.0f, x, 0.0f};
    case kSampleEnd:
        return {x, r, x - r, r / 2.0f, x, 0.0f};
    case kLoopStart:
        return {x, (1.0f - ratio) * height, x, height, x + r, t};
    default:
        return {x, (1.0f - ratio) * height, x, height, x - r, t};
    }
}

namespace
{
// Barycentric containment, edges included.
bool TriangleContains(const Triangle& t, float px, float py)
{
    const float d = (t[3] - t[5]) * (t[0] - t[4]) + (t[4] - t[2]) * (t[1] - t[5]);
    if (d == 0.0f)
        return false;
    const float a = ((t[3] - t[5]) * (px - t[4]) + (t[4] - t[2]) * (py - t[5])) / d;
    const float b = ((t[5] - t[1]) * (px - t[4]) + (t[0] - t[4]) * (py - t[5])) / d;
    const float c = 1.0f - a - b;
    return a >= 0.0f && b >= 0.0f && c >= 0.0f;
}
}

int HitTestMarkers(const std::array<Triangle, 4>& shapes, const std::array<float, 4>& xs, float px, float py,
                   float height, float ratio)
{
    int hit = kNoMarker;
    for (int i = 0; i < 4 && hit == kNoMarker; ++i)
        if (TriangleContains(shapes[static_cast<std::size_t>(i)], px, py))
            hit = i;
    if (hit == kNoMarker)
    {
        const std::array<int, 2> order = py > height / 2.0f ? std::array<int, 2>{kLoopStart, kLoopEnd}
                                                            : std::array<int, 2>{kSampleStart, kSampleEnd};
        for (int i : order)
            if (std::fabs(xs[static_cast<std::size_t>(i)] - px) < height * ratio)
            {
                hit = i;
                break;
            }
    }
    if (hit == kSampleStart && xs[kSampleEnd] <= xs[kSampleStart] + 1.5f && xs[kSampleStart] == 0.0f)
        hit = kSampleEnd;
    if (hit == kLoopStart && xs[kLoopStart] <= xs[kSampleStart] + 1.5f && xs[kLoopStart] + 1.5f >= xs[kLoopEnd])
        hit = kLoopEnd;
    return hit;
}
}
