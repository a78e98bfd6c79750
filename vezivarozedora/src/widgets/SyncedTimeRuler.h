#pragma once

#include "vezivarozedora/src/widgets/TimeRuler.h"

#include <array>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A time ruler of musical time ("syncedtimeruler"): a fixed number of ticks per bar, grid
// lines through the area below the band, and label and mark levels (bar, beat, finer
// subdivisions) chosen from the width it has. Zoom, scroll, signals and slots are the time
// ruler's. Message thread only.
class SyncedTimeRuler : public TimeRuler
{
public:
    using Levels = std::array<bool, 5>;

    SyncedTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int resolution, int length);
    ~SyncedTimeRuler() override;

    // Makes one of the three synced rulers. Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Level 0 (bar) to 4 of tick i at r ticks per bar (r of 4 or more).
    static int TickLevel(int i, int r);
    // The alpha byte of a level's grid line: 128, 102, 76, 64, 51.
    static juce::uint8 GridAlpha(int level);
    // "2.2.2" and friends; empty where a tick carries no label.
    static std::string TickLabel(int i, int r);
    // Which levels carry labels (a1, a2: the widths of "XX.X" and "X.X.X") and marks, for n
    // ticks at r per bar over width pixels.
    static Levels LabelLevelsFor(int n, int r, float maxTime, int width, int a1, int a2);
    static Levels MarkLevelsFor(int n, int r, int width);

    int GetResolution() const { return mResolution; }
    int GetLength() const { return mLength; }
    const Levels& GetLabelLevels() const { return mLabelLevels; }
    const Levels& GetMarkLevels() const { return mMarkLevels; }

    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;

protected:
    void SetResolution(int resolution) { mResolution = resolution; }
    void ComputeLabelLevels();
    void ComputeMarkLevels();
    void PaintSyncedTicks(juce::Graphics& g);

private:
    int mResolution;
    int mLength;
    Levels mLabelLevels{};
    Levels mMarkLevels{};
};
}
