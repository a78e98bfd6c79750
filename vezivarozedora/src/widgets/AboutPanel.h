#pragma once

#include "vezivarozedora/src/widgets/VTopLevelComponent.h"

#include <string>

namespace Velmora::VeziVarozedOra
{
// The about box: a top-level panel that centres itself over a darkened parent, fills its
// labelled children with the product's version, name, architecture and build time (children
// the document already gave a text keep it) and closes when its content is clicked.
// Message thread only.
class AboutPanel : public VTopLevelComponent
{
public:
    static constexpr uint8_t kFlags = kCloseOnClick | kCloseOnEscape | kDarkeningParent | kCenterOnOpening;
    static constexpr const char* kProductVersion = "3.9.1.1843";
    static constexpr const char* kProductName = "Solvane V3";
    static constexpr int kBuildNumber = 1843;
    static constexpr const char* kContentName = "AboutPanel_Content";
    static constexpr const char* kScrollableContentName = "AboutPanel_ScrollableContent";

    explicit AboutPanel(const std::string& name);
    ~AboutPanel() override;

    // "(x64)" style: the architecture this library was compiled for.
    static std::string BuildArchitectureText();
    // The compiler's date and time of this file, "-" between them, then "_" and the build number.
    static std::string BuildTimeText();

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

    DeclarativeUI::SmartComponent* GetContent() const { return mContent; }
    DeclarativeUI::SmartComponent* GetScrollableContent() const { return mScrollableContent; }

private:
    void FillText(const std::string& suffix, const std::string& text);

    DeclarativeUI::SmartComponent* mContent = nullptr;           // not owned
    DeclarativeUI::SmartComponent* mScrollableContent = nullptr; // not owned
};
}
