#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// The arithmetic of the sample loader, the sample waveform viewer and the sample markers, kept
// apart from the widgets so that it runs without a window or an OpenGL context.
namespace Velmora::VeziVarozedOra::SampleWidgetMath
{
// ---- Loader ----

constexpr uint64_t kNoMaximumDuration = std::numeric_limits<uint64_t>::max();
// Above this many frames, frames × 1000 no longer fits in 64 bits.
constexpr uint64_t kMaxFramesForDuration = std::numeric_limits<uint64_t>::max() / 1000;

// frames × 1000 / rate in milliseconds, truncated; false (out of range) for a frame count whose
// product would not fit, or for no frames or no rate.
bool DurationMs(int64_t frames, int32_t sampleRate, uint64_t& milliseconds);
// The minimum in seconds as the refusal writes it: 500 gives "0.5", 2000 gives "2".
std::string SecondsText(uint64_t milliseconds);
// The popup's refusal text, or empty when minimum <= duration <= maximum.
std::string DurationRefusal(uint64_t durationMs, uint64_t minimumMs, uint64_t maximumMs);
// The last component of the path (either separator), trailing separators dropped.
std::string FileNameOf(const std::string& path);
// The name without its last extension.
std::string StemOf(const std::string& name);
// The file's stem as exactly size bytes: cut, or padded with zero bytes.
std::string ShortNameBytes(const std::string& path, std::size_t size);
// Whether deleting `deleted` (a file, or a folder with the folder flag) takes away the sample
// stored as `stored` (absolute, or relative to a folder node). The stored text, or with the
// folder flag its parent folder, must appear in the deleted path as whole path components, so
// that deleting "Drums" leaves a sample in "Drums2"; an empty text matches nothing. Both
// separators count.
bool SamplePathMatches(const std::string& deleted, const std::string& stored, bool folder);

// ---- Waveform viewer ----

// One channel reduced to the viewer's width: per column the negated extremes (the drawing's y
// axis points down), or, zoomed in, a polyline through the samples themselves.
struct WaveformReduction
{
    bool mPolyline = false;
    std::vector<float> mTops;
    std::vector<float> mBottoms;
    std::vector<std::array<float, 2>> mPoints;

    void Clear()
    {
        mTops.clear();
        mBottoms.clear();
        mPoints.clear();
    }
    // Nothing to draw in the current mode.
    bool IsEmpty() const { return mPolyline ? mPoints.empty() : mTops.empty(); }
};

// The visible part [zoomStart, zoomEnd] (normalized) of the samples over width pixels. A
// negative width or no samples give empty lists (the mode stays).
void ReduceWaveform(const std::vector<float>& samples, double length, int width, double zoomStart, double zoomEnd,
                    WaveformReduction& out);

// One tick of the grow-in after a load: progress starts at -0.1, the gain at 0; false once the
// animation has ended (gain 1).
bool GrowInStep(float& progress, float& gain);

// ---- Markers ----

enum Marker : int
{
    kSampleStart = 0,
    kSampleEnd = 1,
    kLoopStart = 2,
    kLoopEnd = 3,
    kNoMarker = 4,
};

using MarkerPositions = std::array<float, 4>;
using Triangle = std::array<float, 6>;

// "min-loop-w" samples of a sample of count frames, normalized; 0 without frames, at most 1.
float MinLoopWidthFromSamples(int minimumSamples, int count);
// "min-loop-w-in-ms" of a sample of count frames at rate, normalized; 0 without frames, at most 1.
float MinLoopWidthFromMs(float minimumMs, double count, double rate);

// What one drag step wrote: the dragged marker always, a pushed one only when it moved.
struct DragResult
{
    std::array<bool, 4> mWritten{};
    // A loop marker was pushed while the loop was off.
    bool mLoopPushed = false;
};

// Moves marker (0-3) to v (normalized, clamped) keeping the order and the minimum loop width w;
// with preserveLoopSize moving the sample or loop start drags the loop end along. loopWidth is
// the last known loop width and is updated.
DragResult DragMarker(MarkerPositions& positions, int marker, float v, float w, bool preserveLoopSize,
                      float& loopWidth);

// The constrained value of an outside change of marker to v, pushing the neighbours; which
// markers changed go into written (the changed marker itself is left to the caller).
float ConstrainMarker(MarkerPositions& positions, int marker, float v, float w, std::array<bool, 4>& written);

// The handle of marker i at pixel x in a component of height h (ratio: "marker-height-ratio",
// full: "loop-markers-shape" "full").
Triangle MarkerTriangle(int marker, float x, float height, float ratio, bool fullLoopShape);

// The marker under the pointer: its handle, else the nearest line within height × ratio in the
// pointer's half, else kNoMarker; then the overlap tie-breaks (a start on the end picks the end).
// xs: the markers' pixel positions.
int HitTestMarkers(const std::array<Triangle, 4>& shapes, const std::array<float, 4>& xs, float px, float py,
                   float height, float ratio);
}
