#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct ActionRequest;
struct ParametersAttributes;
}
namespace Preset
{
class IPresetManager;
}

// Keeps a list of parameters moving together while one of them is edited ("view_linked"):
// "notified" copies the edited value to every other enabled position, "increasing" keeps the
// list non-decreasing around the edited one, "discrete-increasing" does the same on item
// indices. The link can be switched off and on ("ToggleLinkedViewActive"); a switch may reset
// listed positions and then aligns the list by its affinity (min, max, reset). Nothing
// propagates while a preset loads. Message thread only.
class ViewLinked : public DeclarativeUI::ISmartComponentListener,
                   public DeclarativeUI::IViewControlled,
                   public DeclarativeUI::Slots,
                   public DeclarativeUI::Signals
{
public:
    enum Mode : int
    {
        kNotified = 0,
        kIncreasing = 1,
        kDiscreteIncreasing = 2,
    };
    enum Affinity : int
    {
        kMin = 0,
        kMax = 1,
        kReset = 2,
        kNone = 3,
    };

    ViewLinked(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<int32_t>& paramIds, Preset::IPresetManager* presetManager, int mode);

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);
    // Reads the element around a new action of type T bound to paramIds. Errors are CExceptions.
    template <typename T>
    static std::unique_ptr<T> CreateVL(const DeclarativeUI::ActionRequest& request,
                                       const std::vector<int32_t>& paramIds);
    // 0, 1 or 2 for "notified", "increasing", "discrete-increasing"; 0 without the attribute.
    static int GetSynchronousModeFromXml(const rapidxml::xml_node<char>* element);

    void SetActive(int on);
    void UpdateViewFromModel(int32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    bool IsActive() const { return mActive; }
    int GetMode() const { return mMode; }
    int GetAffinity() const { return mAffinity; }
    const std::vector<bool>& GetResettable() const { return mResettable; }
    const std::vector<unsigned>& GetLinkedIds() const { return mLinkedIds; }

protected:
    float ValueOf(int32_t paramId);

    bool mBusy = false;
    std::vector<unsigned> mLinkedIds;
    int mAffinity = kNone;
    std::vector<bool> mResettable;
    Preset::IPresetManager* mPresetManager; // not owned
    int mMode;
    bool mActive = true;
    bool mConditionEnabled = false;
    bool mLinkedElsewhere = false;
    int mConditionIndex = 0;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mIsLinkedAlready;
};
}
