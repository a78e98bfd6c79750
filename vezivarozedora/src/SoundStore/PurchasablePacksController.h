#pragma once

#include "vezivarozedora/src/PresetBrowser/PacksController.h"
#include "vezivarozedora/src/PresetBrowser/SqlClause.h"

#include <cstdint>
#include <map>
#include <string>

namespace Velmora::VeziVarozedOra::SoundStore
{
class SoundStoreController;

// One of the store's pack lists: the catalogue's packs of this instrument in the list's mode,
// and the restriction of the store's preset list to the packs selected here.
class PurchasablePacksController : public PresetBrowser::PacksController
{
public:
    // Bits of the list mode.
    static constexpr int32_t Latest = 8;
    static constexpr int32_t AllButLatest = 16;
    static constexpr int32_t Promotions = 32;
    static constexpr int32_t kLatestCount = 5;
    // Where the store's preset query reads the playable flag.
    static constexpr const char* kPlayableAlias = "pb";

    void Init(const PresetBrowser::FilterDescriptor& descriptor, PresetBrowser::PresetBrowserController* browser) override;

    void SetListMode(int32_t mode) { mListMode = mode; }
    int32_t GetListMode() const { return mListMode; }
    // Sort terms before the product id (fixed SQL of the store).
    void SetOrderPrefix(std::string prefix) { mOrderPrefix = std::move(prefix); }
    const std::string& GetOrderPrefix() const { return mOrderPrefix; }

    // The list query: distinct names of the alias, then the extra columns, newest product first;
    // the extra condition and columns carry their own bound values.
    PresetBrowser::SqlClause BuildValueQuery(const PresetBrowser::SqlClause& extraCondition, const std::string& alias,
                                             const PresetBrowser::SqlClause& extraColumns) const;
    // Reads every catalogue row's name and product id first, then lists the query's names.
    void RebuildValueList(const std::string& query, const PresetBrowser::SqlValues& values) override;
    // The presets linked to the selected packs' product ids, with the playable flag joined.
    void BuildWhereClause(const std::string& joiner, std::string& condition, std::string& joins,
                          PresetBrowser::SqlValues& values) override;
    // A selection change goes to the store controller.
    void RequestControllerUpdate() override;
    // Catalogue packs are not the user's to delete or rename.
    void DeletePack(const std::string&) override {}
    bool RenamePack(const std::string&, const std::string&, std::string* message = nullptr) override
    {
        if (message != nullptr)
            *message = "A catalogue bank cannot be renamed.";
        return false;
    }

    // Every attached grid, not only the first, scrolls to the item.
    void SetHighlightedIndex(int index, float scale) override;

    void SetPackState(const std::string& name, int state);
    void SetPackProgress(const std::string& name, double fraction);
    void RefreshDownloadControls(const std::string& name);

    // 0 when the catalogue has no pack of that name.
    int32_t GetListedProductId(const std::string& name) const;
    const std::string& GetListedIconsFolder() const { return mListedIconsFolder; }
    SoundStoreController* GetStoreController() const { return mStore; }

private:
    SoundStoreController* mStore = nullptr;
    int32_t mListMode = 0;
    std::string mOrderPrefix;
    std::map<std::string, int32_t> mProductIds;
    std::string mListedIconsFolder;
};
}
