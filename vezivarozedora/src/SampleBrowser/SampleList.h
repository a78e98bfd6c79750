#pragma once

#include "vezivarozedora/src/SampleBrowser/SampleBrowserList.h"

#include <memory>
#include <set>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The sample browser's list of the samples of one bank ("samplelist"): the accepted files of
// the folder, optionally after a row for the default sample, with separator lines between
// the rows. Message thread only.
class SampleList : public SampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void OnSampleChosen(const std::string& path, bool isDefault) = 0;
        virtual void OnRemoveSample(const std::string& path) = 0;
        virtual void OnSampleDoubleClicked() = 0;
    };

    SampleList(const std::string& name, float itemHeight, std::set<std::string> extensions);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void SetUp(Owner* owner, const std::string& defaultSample);

    // Fill(protect, withDefault).
    int Layout() override;
    void Fill(bool protect, bool withDefault) override;
    void Remove(const std::string& name) override;
    void RowChosen(SampleBrowserItem& row) override;
    std::string RemoveConfirmationText(const std::string& name) const override;

    void PaintBackground(juce::Graphics& g) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;

    const std::set<std::string>& GetExtensions() const { return mExtensions; }
    float GetItemHeight() const { return mItemHeight; }

private:
    float mItemHeight;
    Owner* mOwner = nullptr;
    std::string mDefaultSample;
    std::set<std::string> mExtensions;
};
}
