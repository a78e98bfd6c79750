#include "vezivarozedora/src/sounddesign/TabOrganize.h"

#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include <algorithm>
#include <mutex>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
TabOrganize::TabOrganize(SoundDesigner* core)
    : mCore(core), mSourceModel(&mSourceListBox, &mSource), mFeaturedList(core, "Featured"),
      mCandidateList(core, "Candidate"), mSourceListBox(core, nullptr)
{
    mSourceListBox.getViewport()->setScrollBarThickness(10);
    mSourceListBox.setModel(&mSourceModel);
    mSourceListBox.setRowHeight(35);
    TakeSelection();
    mSourceListBox.updateContent();
    mSourceListBox.setComponentID("Source");
    addAndMakeVisible(mSourceListBox);
    addAndMakeVisible(mFeaturedList);
    addAndMakeVisible(mCandidateList);
    if (mCore != nullptr)
        mCore->AddObserver(this);
}

void TabOrganize::TakeSelection()
{
    if (mCore == nullptr)
        return;
    const int32_t state = mCore->taskState.load();
    if (state == Running || state == CancelRequested)
        return;
    std::lock_guard<std::mutex> lock(mCore->GetValidationLock());
    if (mCore->selection == mSelectionSeen)
        return;
    mSelectionSeen = mCore->selection;
    mSource = mSelectionSeen;
}

void TabOrganize::paint(juce::Graphics& g)
{
    for (const juce::Component* column :
         {static_cast<const juce::Component*>(&mSourceListBox), static_cast<const juce::Component*>(&mFeaturedList),
          static_cast<const juce::Component*>(&mCandidateList)})
        mShadow.drawForRectangle(g, column->getBounds());
}

void TabOrganize::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    const int m = W / 64;
    const int c = W / 3;
    const auto inset = [m, H](int x, int width) {
        return juce::Rectangle<int>(x + m, m, std::max(width - 2 * m, 0), std::max(H - 2 * m, 0));
    };
    const int source = std::min(W, c);
    int left = W - source;
    const int featured = std::min(left, c);
    left -= featured;
    const int candidate = std::min(left, c);
    mSourceListBox.setBounds(inset(0, source));
    mFeaturedList.setBounds(inset(W - featured, featured));
    mCandidateList.setBounds(inset(W - featured - candidate, candidate));
}

void TabOrganize::OnStateChanged(const int& currentTab)
{
    if (currentTab != 1)
        return;
    TakeSelection();
    mSourceListBox.updateContent();
    mSourceListBox.repaint();
    mFeaturedList.resized();
    mCandidateList.resized();
}
}
