#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/SoundStore/IPackInfoView.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
class Button;
class IStatusBar;
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace PresetBrowser
{
class SmartFilledComponent;
}
}

namespace Velmora::VeziVarozedOra::SoundStore
{
class SoundStoreController;
struct PackInfo;

// The pack page's details of the store's current pack ("pack-info-viewer"): name, baseline,
// icon, description, the instruments it is made for with their icons, its number of sounds,
// the action button that installs it, a busy indicator and the download's status bar. Each part
// is a child the document declares by name; a part it leaves out is skipped. The store
// controller is the source of every refill. Message thread only.
class PackInfoViewer : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::ISmartComponentListener,
                       public IPackInfoView
{
public:
    static constexpr const char* kRefusal = "Can't use PackInfoViewer if there's no SoundStoreController !";
    static constexpr const char* kNameLabel = "Pack Info Name";
    static constexpr const char* kBaselineLabel = "Pack Info Baseline";
    static constexpr const char* kDescriptionLabel = "Pack Info Description";
    static constexpr const char* kShortDescriptionLabel = "Pack Info Description Short";
    static constexpr const char* kPriceLabel = "Pack Info Price";
    static constexpr const char* kCountLabel = "Pack Info Count";
    static constexpr const char* kActionButton = "Pack Action Button";
    static constexpr const char* kBusyIndicator = "Pack Action Busy";
    static constexpr const char* kIcon = "Pack Info Icon";
    static constexpr const char* kInstrumentsLabel = "Pack Info Instruments";
    static constexpr const char* kInstrumentIcons = "Pack Info Inst Icons";
    static constexpr const char* kStatusBar = "Pack Status Bar";
    static constexpr const char* kIconState = "bg-image";

    using FontTable = std::map<std::string, std::string>;
    using ColourTable = std::map<std::string, juce::uint32>;

    PackInfoViewer(const std::string& name, SoundStoreController& store, FontTable fonts, ColourTable colours);
    ~PackInfoViewer() override;
    PackInfoViewer(const PackInfoViewer&) = delete;
    PackInfoViewer& operator=(const PackInfoViewer&) = delete;

    // Needs the string constants "STORE_FONT" and "STORE_BOLD_FONT" and a store controller as
    // the browser controller; throws (CException) otherwise.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void Open(const std::string& text) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    void ShowPack(const PackInfo& record);
    void UpdateCountLabel(CurrentPackStage stage);
    void ApplyPackState(int state);

    // IPackInfoView
    void ShowPackState(int state) override;
    void ShowStage(CurrentPackStage stage) override { UpdateCountLabel(stage); }
    void ShowProgress(float fraction) override;
    void StopProgress() override;

    // "1 Sound", else "<count> Sounds" (none too).
    static std::string FormatCount(int32_t count);

    IStatusBar* GetStatusBar() const { return mStatusBar; }
    Button* GetActionButton() const { return mActionButton; }
    PresetBrowser::SmartFilledComponent* GetInstrumentIcons() const { return mInstrumentIcons; }
    const FontTable& GetFonts() const { return mFonts; }
    const ColourTable& GetColours() const { return mColours; }
    int32_t GetPresetCount() const { return mPresetCount; }
    // How often the icon's picture was set or removed; a pack shown again leaves it alone.
    int GetIconChanges() const { return mIconChanges; }

private:
    SoundStoreController& mStore;
    DeclarativeUI::SmartComponent* mNameLabel = nullptr;
    DeclarativeUI::SmartComponent* mBaselineLabel = nullptr;
    DeclarativeUI::SmartComponent* mDescriptionLabel = nullptr;
    DeclarativeUI::SmartComponent* mShortDescriptionLabel = nullptr;
    DeclarativeUI::SmartComponent* mPriceLabel = nullptr;
    DeclarativeUI::SmartComponent* mCountLabel = nullptr;
    Button* mActionButton = nullptr;
    DeclarativeUI::SmartComponent* mBusyIndicator = nullptr;
    DeclarativeUI::SmartComponent* mIcon = nullptr;
    DeclarativeUI::SmartComponent* mInstrumentsLabel = nullptr;
    PresetBrowser::SmartFilledComponent* mInstrumentIcons = nullptr;
    IStatusBar* mStatusBar = nullptr;
    const FontTable mFonts;
    const ColourTable mColours;
    int32_t mPresetCount = 0;
    int mIconChanges = 0;
    bool mChildrenFound = false;
};
}
