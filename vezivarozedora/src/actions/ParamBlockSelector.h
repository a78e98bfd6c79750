#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include <rapidxml.hpp>

struct XMLReadContext;

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct ActionRequest;
}

// Lets a discrete selector parameter choose which of several identical blocks of parameters
// one panel edits ("param_block_selector"). A block family is a name template holding
// "BLOCK_IDX": its names for two consecutive block numbers give the first parameter of block 0
// and the block size. Every registered target (widgets, optionally with their descendants, and
// actions) is bound to block 0 and moved by whole blocks, each position by its own family's
// size, when the selector changes. "BlockUpdating" (1, then 0) and "BlockUpdated" surround each
// switch. Widgets deleted meanwhile are left out. Message thread only.
class ParamBlockSelector : public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::Signals
{
public:
    struct BlockFamily
    {
        int mFirst = 0; // parameter index of the first parameter of block 0
        int mSize = 0;  // parameters per block
        std::string mTemplate;
    };

    // Throws CException when a family times the selector's item count leaves the int range.
    ParamBlockSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       int32_t selectorParam, const std::vector<BlockFamily>& families, bool firstItemNone);

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);
    // The families of the element's "block-start-param" attributes, in order, for block 0 named
    // by startValue. Errors are CExceptions beginning with actionName.
    static std::vector<BlockFamily> ReadBlockFamilies(const rapidxml::xml_node<char>* element,
                                                      const std::string& actionName, XMLReadContext& context,
                                                      int startValue);

    // The id the builder's lookup gives a parameter name; -1 for a name it does not know.
    static int32_t LookUpParam(XMLReadContext& context, const std::string& actionName, const std::string& name);

    // Every position of target must lie in block 0 of exactly one family.
    void AddTarget(const std::string& title, DeclarativeUI::IViewControlled* target);
    void SelectBlock(int block);
    void SetLastBlock(int lastBlock) { mLastBlock = lastBlock; }

    void UpdateViewFromModel(int32_t paramId) override;
    void onAllGUILoaded() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    int GetCurrentBlock() const { return mCurrentBlock; }
    int GetLastBlock() const { return mLastBlock; }
    const std::vector<BlockFamily>& GetFamilies() const { return mFamilies; }
    std::size_t GetNbTargets() const { return mTargets.size(); }

private:
    struct Target
    {
        DeclarativeUI::IViewControlled* mTarget; // not owned
        // The widget mTarget is part of, when it is one: it may go before us (a dynamic
        // list's copy), actions do not.
        juce::Component::SafePointer<juce::Component> mWidget;
        bool mIsWidget = false;
        std::vector<std::size_t> mFamilyOfPosition;
    };

    // Forgets the widgets deleted since the last call.
    void DropDeletedTargets();

    std::string ParamNameOf(int32_t paramId);

    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mBlockUpdating;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mBlockUpdated;
    std::vector<BlockFamily> mFamilies;
    int mCurrentBlock = 0;
    int mLastBlock = -1;
    bool mFirstItemNone;
    std::vector<Target> mTargets;
};
}
