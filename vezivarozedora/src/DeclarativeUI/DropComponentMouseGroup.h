#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <memory>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// A drop zone that tells the document when a drag comes over it ("ItemDragEnterVoid",
// "ItemDragIsOverGroup" 1) and when it leaves ("ItemDragExitVoid", "ItemDragIsOverGroup" 0).
// Any drag source is welcome; dropping does nothing here.
class DropComponentMouseGroup : public SmartComponent, public juce::DragAndDropTarget
{
public:
    explicit DropComponentMouseGroup(const std::string& name);
    ~DropComponentMouseGroup() override;

    bool RegisterSignals(const std::string& name) override;
    void InitAfterAllGUILoaded() override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override;

    bool IsDragInside() const { return mDragInside; }

private:
    bool mDragInside = false;
    std::unique_ptr<SignalOf<e_void_void>> mItemDragEnterVoid;
    std::unique_ptr<SignalOf<e_void_void>> mItemDragExitVoid;
    std::unique_ptr<SignalOf<e_void_int>> mItemDragIsOverGroup;
};
}
