#pragma once

#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultList.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultListHeader.h"

#include <cstddef>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PresetBrowserController;

// The browser controller's ear on the page's result list and header: activations load, likes,
// sort and column choices go to the controller's own operations. Message thread only.
class ResultListFeedback : public PresetBrowserResultList::IListener, public PresetBrowserResultListHeader::IListener
{
public:
    explicit ResultListFeedback(PresetBrowserController& controller) : mController(controller) {}

    void OnRowActivated(int row, int how) override;
    void OnDeleteRequested(const std::vector<int>& rows) override;
    void OnSelectionChanged(const std::vector<int>& rows) override;
    void OnResultLikeToggled(int row, const SBrowserRow& entry) override;
    void OnSortChoiceChanged(std::size_t column, std::size_t choice, bool fromUser) override;
    void OnSortChanged(std::size_t column, std::size_t choice, bool inverted) override;
    void OnLikedFirstChanged(bool on, bool refresh) override;
    void OnFeaturedChanged(bool on, bool refresh) override;

private:
    PresetBrowserController& mController;
};
}
