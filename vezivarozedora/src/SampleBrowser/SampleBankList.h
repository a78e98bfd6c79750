#pragma once

#include "vezivarozedora/src/SampleBrowser/SampleBrowserList.h"

#include <memory>
#include <set>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The sample browser's list of factory or user banks ("samplebanklist"): the bank folders of
// its samples folder, user banks with the default user bank first. Message thread only.
class SampleBankList : public SampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void OnBankChosen(const std::string& bank) = 0;
        virtual void OnRemoveBank(const std::string& bank) = 0;
    };

    SampleBankList(const std::string& name, std::set<std::string> ignoredBanks);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Set by the browser once its children are built.
    void SetUp(Owner* owner, const std::string& defaultUserBank, const std::string& subFolder, bool factory);

    int Layout() override;
    void Fill(bool a, bool b) override;
    void Remove(const std::string& name) override;
    void RowChosen(SampleBrowserItem& row) override;
    std::string RemoveConfirmationText(const std::string& name) const override;

    bool ListsFactoryBanks() const { return mFactory; }
    bool ListsUserBanks() const { return mUser; }

private:
    Owner* mOwner = nullptr;
    std::string mDefaultUserBank;
    std::string mSubFolder;
    std::set<std::string> mIgnoredBanks;
    bool mFactory = true;
    bool mUser = true;
};
}
