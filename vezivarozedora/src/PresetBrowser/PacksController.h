#pragma once

#include "vezivarozedora/src/PresetBrowser/SmartFilledController.h"

#include <map>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The banks filter (and the "My Banks" list): "Factory" first, then the other factory banks,
// then the user banks. Banks of the catalogue get their picture copied into the views' picture
// folder; user banks can be deleted and renamed, "Factory" never.
class PacksController : public SmartFilledController
{
public:
    static constexpr const char* kFactoryBank = "Factory";

    std::string BuildValuesQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                 const std::string& extraColumns, SqlValues& values) override;
    std::string BuildBroadValuesQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                      const std::string& extraColumns, SqlValues& values) override;
    void RebuildValueList(const std::string& query, const SqlValues& values) override;
    std::string GetValueImagePath(const std::string& name) override;
    // The home view lists the catalogue's banks.
    void PushValuesToComponents() override;
    virtual void DeletePack(const std::string& name);
    // False, with the reason in message when given, when nothing was renamed.
    virtual bool RenamePack(const std::string& oldName, const std::string& newName, std::string* message = nullptr);
    // "Factory" in any letter case, and the library host's factory bank: never a user's to change.
    static bool IsProtectedBank(const std::string& name);

    const std::map<std::string, int32_t>& GetCataloguePacks() const { return mCataloguePacks; }
    const std::string& GetIconsFolder() const { return mIconsFolder; }

private:
    // Copies the catalogue picture of the bank into the view's picture folder, when the name
    // makes a file inside that folder and none is there yet.
    void CopyCataloguePicture(IFilterView& view, const std::string& name, int32_t productId);

    std::map<std::string, int32_t> mCataloguePacks;
    std::string mIconsFolder;
};
}
