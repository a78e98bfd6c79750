#pragma once

#include <cstdint>

namespace Velmora::WrapperLib
{
// The editor's macro page as the mapping manager drives it: the page registers itself with the
// manager when it is built and leaves when it goes; the manager only calls it and never owns it.
class IMacroPanelView
{
public:
    virtual ~IMacroPanelView() = default;

    // Rebinds and relabels the destination rows for the selected macro of the shown part.
    virtual void Refresh() = 0;
    // Enables or disables each macro's strip controls by whether it drives anything, then
    // refreshes a page on screen.
    virtual void RefreshMacroIndicators() = 0;
    // A slot's mappings were cleared: the rows follow slot 0's tables again.
    virtual void RebindSlot(uint32_t slot) = 0;
    // Leaves assign mode from the page: its add button off, no target, then a refresh.
    virtual void QuitAssignMode() = 0;
    // The page's own content, repainted whole (assign mode changed).
    virtual void RepaintContent() = 0;

    // The page's signals, which the document wires to the page area.
    virtual void EmitOpenMacroPanel() = 0;
    virtual void EmitCloseMacroPanel() = 0;
    // The page gives way to the part's edit pages, so that a destination can be touched.
    virtual void EmitOpenEditViewPanel(int32_t part) = 0;
};
}
