#pragma once

#include "vezivarozedora/src/PresetBrowser/SmartFilledComponent.h"
#include "vezivarozedora/src/SoundStore/IPackTileView.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
class CircularStatusBar;
class Spinner;
}

namespace Velmora::VeziVarozedOra::SoundStore
{
class PurchasablePacksController;
class SoundStoreController;
struct PackInfo;

// A grid of the store's packs ("purchasablepacksfilter"): one tile per pack with its name,
// preset count, baseline and icon, and, from template children declared once in the document,
// an action button, a busy spinner, a download button, a "downloaded" marker and a progress
// ring per tile. The store controller pushes each pack's state through the grid's pack list.
// Message thread only.
class PurchasablePacksFilter : public PresetBrowser::SmartFilledComponent, public IPackTileView
{
public:
    static constexpr const char* kActionTemplate = " Action Template";
    static constexpr const char* kBusyTemplate = " Busy Template";
    static constexpr const char* kDownloadTemplate = " Download Template";
    static constexpr const char* kDownloadedTemplate = " Downloaded Template";
    static constexpr const char* kStatusBarTemplate = " Status Bar Template";
    static constexpr const char* kRefusal = "Can't use PurchasablePacksFilter if there's no SoundStoreController !";
    // Where a pack without an icon of its own finds its picture, under the resources folder.
    static constexpr const char* kDefaultIconFolder = "SoundStore";

    // A tile's button that knows its tile.
    class IndexedButton : public Button
    {
    public:
        enum ButtonRole : int32_t
        {
            Action = 0,
            Download = 2,
        };

        IndexedButton(const std::string& name, bool toggle, uint64_t tileIndex, int32_t role);
        ~IndexedButton() override;

        uint64_t GetTileIndex() const { return mTileIndex; }
        int32_t GetRole() const { return mRole; }

    private:
        const uint64_t mTileIndex;
        const int32_t mRole;
    };

    PurchasablePacksFilter(const std::string& name, const PresetBrowser::SmartFilledComponentParams& params,
                           SoundStoreController& store);
    ~PurchasablePacksFilter() override;

    // Refused (CException) where the browser controller is no store controller.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void OnItemCreated(std::size_t index) override;
    // The end of every refill of a tile.
    void OnItemFilled(DeclarativeUI::SmartComponent& tile, const std::string& packName, bool selected);
    void DecorateItem(EditableButton& item, const std::string& name, bool on, bool matching) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    void UpdateDownloadControls(DeclarativeUI::SmartComponent& tile);
    void ApplyPackState(DeclarativeUI::SmartComponent& tile, int state, const std::string& packName,
                        bool refreshPriceLabels);
    // The icon file of a pack: its offer label when that exists, else "<id>.png" in its icons
    // folder, else that folder's "default.png"; a pack without an icons folder looks in the
    // resources' store pictures, never beside the host's working folder.
    std::string GetPackIconPath(const PackInfo& record) const;
    // The same lookup for any view of the store (the pack page's icon).
    static std::string GetPackIconPath(const PackInfo& record, const SoundStoreController& store);

    // IPackTileView: on the first tile showing the pack.
    void ApplyPackState(const std::string& packName, int state) override;
    void ShowPackProgress(const std::string& packName, double fraction) override;
    void UpdateDownloadControls(const std::string& packName) override;

    // Lists in this grid the packs whose name holds the text.
    void FilterBanks(const std::string& text);

    // The first shown tile with that text, or null.
    DeclarativeUI::SmartComponent* FindTile(const std::string& packName) const;
    SoundStoreController& GetStoreController() const { return mStore; }
    juce::Colour GetBaselineColour() const { return mBaselineColour; }
    Button* GetActionTemplate() const { return mActionTemplate; }
    Spinner* GetBusyTemplate() const { return mBusyTemplate; }
    Button* GetDownloadTemplate() const { return mDownloadTemplate; }
    DeclarativeUI::SmartComponent* GetDownloadedTemplate() const { return mDownloadedTemplate; }
    CircularStatusBar* GetStatusBarTemplate() const { return mStatusBarTemplate; }

    // The look of a template on a copy drawn at the scale.
    static void CopyDrawableLook(const DeclarativeUI::SmartComponent& from, DeclarativeUI::SmartComponent& to,
                                 float scale);
    static void CopyButtonLook(const Button& from, Button& to, float scale);

private:
    PurchasablePacksController* GetPackList() const;
    void ClearPriceLabels(DeclarativeUI::SmartComponent& tile);
    void AddTilePart(DeclarativeUI::SmartComponent& tile, std::unique_ptr<DeclarativeUI::SmartComponent> part,
                     const DeclarativeUI::SmartComponent& from, bool listen);

    SoundStoreController& mStore;
    juce::Colour mBaselineColour{0x00FFFFFFu};
    Button* mActionTemplate = nullptr;                       // not owned
    Spinner* mBusyTemplate = nullptr;                        // not owned
    Button* mDownloadTemplate = nullptr;                     // not owned
    DeclarativeUI::SmartComponent* mDownloadedTemplate = nullptr; // not owned
    CircularStatusBar* mStatusBarTemplate = nullptr;         // not owned
};
}
