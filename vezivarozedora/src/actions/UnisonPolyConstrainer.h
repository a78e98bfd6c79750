#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct ActionRequest;
}

// Keeps notes times unison voices within the largest polyphony setting
// ("unisonpolyconstrainer"). It watches P[0] poly mode, P[1] unison voices (discrete, its value
// names are the counts), P[2] polyphony (discrete, one entry of the polyphony list per item)
// and P[3] unison on/off: with unison on it lowers the polyphony where needed, emits
// "DisableItem"(item, 1/0) for every polyphony item, and restores the user's polyphony when
// unison goes off. Message thread only.
class UnisonPolyConstrainer : public DeclarativeUI::ISmartComponentListener,
                              public DeclarativeUI::IViewControlled,
                              public DeclarativeUI::Signals
{
public:
    // Throws CException for a list of other than four parameters, a unison parameter that is not
    // discrete or whose names do not match its items, or an empty polyphony list.
    UnisonPolyConstrainer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<int32_t>& paramIds, bool invertPolyMode, std::vector<int> polyphonies);

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);
    // "poly-voices": comma-separated decimal counts, sorted.
    static std::vector<int> ReadPolyphonies(const std::string& text);
    static std::vector<int> DefaultPolyphonies() { return {1, 2, 3, 4, 5, 6, 7, 8, 16, 32}; }

    void UpdateViewFromModel(int32_t paramId) override;
    // Takes the four parameters as they are when the editor opens and greys out the menu's items
    // accordingly; nothing is written.
    void onAllGUILoaded() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    bool IsPolyActive() const { return mPolyActive; }
    bool IsConstraining() const { return mConstrain; }
    int GetUnisonVoices() const { return mUnisonVoices; }
    int GetPolyphony() const { return mPolyphony; }
    int GetUserPolyphony() const { return mUserPolyphony; }
    const std::vector<int>& GetPolyphonies() const { return mPolyphonies; }
    // 0 for a value name that is no number.
    const std::vector<int>& GetUnisonCounts() const { return mUnisonCounts; }

private:
    // Reads one of the four parameters into the state; false for a value outside its list.
    bool ReadParam(std::size_t position);
    void ApplyConstraint(bool forced);
    // The largest polyphony the unison count allows and its index; false (logged) when the count
    // is no divisor.
    bool FindLimit(int& limit, int& index);
    void EmitItemFlags(int index);
    // A preset or a host state being applied: either may bring the four values in any order.
    bool IsLoading();
    void SetPolyphonyIndex(int index);

    bool mPolyActive = false;
    bool mInvertPolyMode;
    bool mConstrain = true;
    int mUnisonVoices = 1;
    int mPolyphony = 1;
    int mUserPolyphony = 1;
    bool mPolyphonyUntouched = true;
    std::vector<int> mPolyphonies;
    std::vector<int> mUnisonCounts;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int_int> mDisableItem;
};
}
