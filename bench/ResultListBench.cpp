// Painting a 10,000-row result list one page per frame, scrolled a page further each frame:
// only the rows meeting the clip are visited, so a frame costs one page, wherever it is. The
// preset list again with its hearts and stars: a whole frame, and one row's scroll step.
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultList.h"
#include "vezivarozedora/src/widgets/ResultList.h"
#include "vezivarozedora/src/widgets/SRows.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace
{
using namespace Velmora::VeziVarozedOra;

struct BenchRow
{
    std::string mName;
    std::string mPack;
    std::string GetCellText(int column) const { return column == 0 ? mName : column == 1 ? mPack : std::string(); }
};

class BenchList : public SRows<BenchRow>, public ResultList
{
public:
    explicit BenchList(const ResultListAttributes& attributes) : ResultList("Rows", attributes, this)
    {
        ChoiceSelector name;
        name.mRelativeWidth = 0.6f;
        name.mRelativeInset = 0.02f;
        ChoiceSelector pack;
        pack.mRelativeWidth = 0.4f;
        pack.mRelativeInset = 0.02f;
        GetColumns() = {name, pack};
    }
    void RowsChanged() override { RefreshRows(); }
};

void BM_ResultListPagePerFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    constexpr int kWidth = 700;
    constexpr int kPage = 400;
    ResultListAttributes look;
    look.mRowHeight = 20.0f;
    look.mFontSize = 13.0f;
    BenchList list(look);
    for (int i = 0; i < 10000; ++i)
        list.mRows.push_back({"Preset number " + std::to_string(i) + " with a fairly long name",
                              "Pack " + std::to_string(i % 17)});
    list.setBounds(0, 0, kWidth, kPage);
    list.UpdateAfterChildrenLoading();
    list.RowsChanged();
    list.SetSelection({5, 500, 5000}, false);
    const int pages = list.getHeight() / kPage;
    juce::Image image(juce::Image::ARGB, kWidth, kPage, true);
    int page = 0;
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.setOrigin(0, -page * kPage);
        g.reduceClipRegion(0, page * kPage, kWidth, kPage);
        list.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(kWidth / 2, kPage / 2));
        page = (page + 1) % pages;
    }
    state.counters["rows"] = list.GetNbRows();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ResultListPagePerFrame)->Unit(benchmark::kMillisecond);

// The browser's three-column list of 10,000 presets, every third liked, every fourth featured.
struct PresetListRig
{
    static constexpr int kWidth = 700;
    static constexpr int kPage = 480;

    PresetListRig() : list("PRL Body", nullptr, Look(), 2)
    {
        for (int i = 0; i < 10000; ++i)
        {
            PresetBrowser::SBrowserRow row;
            row.mName = "Preset number " + std::to_string(i) + " with a fairly long name";
            row.mTypeText = i % 2 == 0 ? "Keys" : "Bass";
            row.mThirdText = "Bank " + std::to_string(i % 17);
            row.mLiked = i % 3 == 0 ? 1 : 0;
            row.mFeatured = i % 4 == 0 ? 1 : 0;
            row.mPresetKey = i + 1;
            list.mRows.push_back(row);
        }
        list.setBounds(0, 0, kWidth, kPage);
        list.UpdateAfterChildrenLoading();
        list.RowsChanged();
        list.SetSelection({5, 500, 5000}, false);
    }
    static ResultListAttributes Look()
    {
        ResultListAttributes look;
        look.mRowHeight = 24.0f;
        look.mFontSize = 13.0f;
        look.mPaddingX = 0.01f;
        return look;
    }
    // One frame of the view whose top is at y.
    void Paint(juce::Image& image, int top)
    {
        juce::Graphics g(image);
        g.setOrigin(0, -top);
        g.reduceClipRegion(0, top, kWidth, kPage);
        list.paintEntireComponent(g, false);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    PresetBrowser::PresetBrowserResultList list;
};

void BM_PresetResultListFrame(benchmark::State& state)
{
    PresetListRig rig;
    juce::Image image(juce::Image::ARGB, PresetListRig::kWidth, PresetListRig::kPage, true);
    const int pages = rig.list.getHeight() / PresetListRig::kPage;
    int page = 0;
    for (auto _ : state)
    {
        rig.Paint(image, page * PresetListRig::kPage);
        benchmark::DoNotOptimize(image.getPixelAt(PresetListRig::kWidth / 2, PresetListRig::kPage / 2));
        page = (page + 7) % pages;
    }
    state.counters["rows"] = rig.list.GetNbRows();
}
BENCHMARK(BM_PresetResultListFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A wheel step: the view moves by one row and the frame is painted again.
void BM_PresetResultListScrollStep(benchmark::State& state)
{
    PresetListRig rig;
    juce::Image image(juce::Image::ARGB, PresetListRig::kWidth, PresetListRig::kPage, true);
    const int rowHeight = rig.list.GetRowHeightPixels();
    const int last = rig.list.getHeight() - PresetListRig::kPage;
    int top = 0;
    for (auto _ : state)
    {
        top = top + rowHeight > last ? 0 : top + rowHeight;
        rig.Paint(image, top);
        benchmark::DoNotOptimize(image.getPixelAt(PresetListRig::kWidth / 2, PresetListRig::kPage / 2));
    }
    state.counters["row_height"] = rowHeight;
}
BENCHMARK(BM_PresetResultListScrollStep)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
}

BENCHMARK_MAIN();
