#pragma once

#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora::WrapperLib
{
class IParamManager;

// Turns the editor's modulation matrix (R rows, each with a selector of one of S engine
// sources, C columns, each with a selector of one of D engine destinations, and a cell amount
// per row and column) into the engine's amounts, one per pair of engine source and
// destination. The engine amount of a pair is the sum of the mapped amounts of every cell
// whose row picks that source and whose column picks that destination, stored as
// (sum + 1) / 2 clamped to 0 ... 1; a pair no cell uses returns to 0.5 (no modulation).
//
// Parameter layout, all in one slot:
//   engine amount (s, d)   A0 + s + d * S        (destination-major)
//   row selector r         Gs + r                S + 1 items, item 0 = no source
//   column selector c      Gd + c                D + 1 items, item 0 = no destination
//   cell (r, c)            Ga + r * C + c        (row-major), mapped by its description
//
// It subscribes to the selectors and cells only, never to the engine amounts it writes, so its
// own edits never come back to it.
class ModMatrixManager : public IParamAction, public IParamListener
{
public:
    struct Layout
    {
        uint64_t mRows = 0;        // R, nb-rows
        uint64_t mColumns = 0;     // C, nb-cols
        uint64_t mSources = 0;     // S, engine-src
        uint64_t mDestinations = 0; // D, engine-dest
        uint64_t mFirstAmount = 0;      // A0
        uint64_t mFirstRowSelector = 0; // Gs
        uint64_t mFirstColumnSelector = 0; // Gd
        uint64_t mFirstCell = 0;        // Ga
    };

    // Most rows times columns, and sources times destinations: one slot's parameter ids.
    static constexpr uint64_t kMaxGridSize = 1000000;

    // Reads the element modmatrixmanager: the four counts, then the parameters named by the
    // children first_amount, first_gui_src, first_gui_dest and first_gui_amount. Throws
    // CException for a missing or negative count, std::invalid_argument / std::out_of_range
    // for a count that is not a number, and std::out_of_range for a parameter the slot lacks.
    static std::unique_ptr<ModMatrixManager> Create(const ParamActionArgs& args);

    // Subscribes to every selector and cell and brings every engine amount in line with them.
    ModMatrixManager(const Layout& layout, IParamManager* controller);
    ~ModMatrixManager() override;

    // The engine amount id of a pair; throws CException for an index out of range.
    uint32_t GetAmountParamId(int64_t source, int64_t destination) const;

    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;

    void SetRowSource(uint64_t row, float value);
    void SetColumnDestination(uint64_t column, float value);
    void RecomputeCell(uint64_t cellId);

    const std::vector<int32_t>& GetRowSources() const { return mRowSources; }
    const std::vector<int32_t>& GetColumnDestinations() const { return mColumnDestinations; }

    // The choice of a selector value among count choices: trunc((count + 1) * value) clamped
    // to 0 ... count, minus 1; -1 is "none".
    static int32_t SelectorChoice(float value, uint64_t count);

private:
    float CurrentValue(uint64_t id) const;
    void WriteAmount(int32_t source, int32_t destination, float amount);

    IParamManager* mController; // not owned
    Layout mLayout;
    std::vector<int32_t> mRowSources;          // as last seen, -1 none
    std::vector<int32_t> mColumnDestinations;  // as last seen, -1 none
    bool mReady = false;
};
}
