#pragma once

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The preset toolbar as the browser controller sees it.
class IBrowserToolbar
{
public:
    virtual ~IBrowserToolbar() = default;

    // 0: the load goes ahead; another value shows the error state.
    virtual void NotifyLoadResult(int result) = 0;
    virtual void RefreshPresetDisplay() = 0;
    // Either of its two pop-up menus is showing.
    virtual bool IsMenuShowing() const = 0;
};
}
