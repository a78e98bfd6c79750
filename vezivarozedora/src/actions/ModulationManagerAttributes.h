#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class ButtonControlled;
class ModulationManagerDest;

namespace DeclarativeUI
{
class IViewControlled;
class SmartComponent;
}

// One destination widget of the modulation matrix; a "dest" element can give several, all with
// its index. Widgets are not owned.
struct ModulationDest
{
    std::size_t mIndex = 0;
    DeclarativeUI::SmartComponent* mComponent = nullptr;
    DeclarativeUI::IViewControlled* mView = nullptr;
    DeclarativeUI::SmartComponent* mSelect = nullptr;
    ModulationManagerDest* mDest = nullptr;
    bool mOnlyOneSrc = false;
    std::array<int, 3> mGroups{0, 0, 0};
};

// One row of a modulation source: its button and the controls that show its cell of the
// destination on display. Widgets are not owned; the Component fields name the widget behind
// each binding so that a deleted one can be dropped.
struct ModulationSrc
{
    std::size_t mIndex = 0;
    ButtonControlled* mTitle = nullptr;
    DeclarativeUI::SmartComponent* mAmount = nullptr;
    DeclarativeUI::IViewControlled* mSidechain = nullptr;
    DeclarativeUI::SmartComponent* mSidechainComponent = nullptr;
    DeclarativeUI::IViewControlled* mScAmount = nullptr;
    DeclarativeUI::SmartComponent* mScAmountComponent = nullptr;
    DeclarativeUI::IViewControlled* mActivated = nullptr;
    DeclarativeUI::SmartComponent* mActivatedComponent = nullptr;
    int mGroup = 0;
    int mScAmountPosition = 0;
};

// A further group member of the modulation manager ("misc").
struct ModulationMisc
{
    int mGroup = 0;
    DeclarativeUI::SmartComponent* mComponent = nullptr;
};

// The settings the document gives the modulation manager.
struct ModulationManagerAttributes
{
    // Alpha 0 with full red, green and blue: "no colour given".
    static constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;

    bool mHoverOnSrc = false;
    bool mSignalAssignedToDst = false;
    std::vector<ModulationDest> mDests;
    std::vector<ModulationSrc> mSrcs;
    std::vector<ModulationMisc> mMiscs;
    std::size_t mNbDests = 0;
    std::size_t mNbSrcs = 0;
    juce::Colour mColourAssigned{kTransparentWhite};
    juce::Colour mColourDefault{kTransparentWhite};
    bool mColoursOn = false;
    bool mAllowRmPopup = false;
};
}
