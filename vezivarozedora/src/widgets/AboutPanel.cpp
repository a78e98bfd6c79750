/*
 * Fills the about box's labels and closes it when either of two content children is clicked. Once
 * the children are loaded, the panel looks them up by name, writes text only into empty labels and
 * registers as listener on the content. The two content pointers are not owned, so the deletion
 * callback clears them and the destructor unregisters only from those that remain.
 */
#include "vezivarozedora/src/widgets/AboutPanel.h"

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

AboutPanel::AboutPanel(const std::string& name) : VTopLevelComponent(name, kFlags) {}

AboutPanel::~AboutPanel()
{
    if (mContent != nullptr)
        SmartComponent::RemoveListener(mContent, this);
    if (mScrollableContent != nullptr)
        SmartComponent::RemoveListener(mScrollableContent, this);
}

std::string AboutPanel::BuildArchitectureText()
{
#if defined(__x86_64__) || defined(_M_X64)
    return "(x64)";
#elif defined(__aarch64__)
    return "(arm64)";
#else
    return "(x86)";
#endif
}

std::string AboutPanel::BuildTimeText()
{
    // The preprocessor fixes date and time when this source file is compiled, so rebuilding other
    // files alone leaves the text unchanged.
    return std::string(__DATE__) + "-" + __TIME__ + "_" + std::to_string(kBuildNumber);
}

void AboutPanel::FillText(const std::string& suffix, const std::string& text)
{
    // A label's name is the panel's own name plus the suffix: a panel named About fills
    // About_Version. A missing label is skipped.
    SmartComponent* child = FindChild(getName().toStdString() + suffix, true);
    if (child != nullptr && child->GetText().empty())
        child->SetText(text);
}

void AboutPanel::UpdateAfterChildrenLoading()
{
    VTopLevelComponent::UpdateAfterChildrenLoading();
    FillText("_Version", kProductVersion);
    FillText("_Name", kProductName);
    FillText("_BuildArch", BuildArchitectureText());
    FillText("_BuildTime", BuildTimeText());

    mContent = FindChild(kContentName, false);
    mScrollableContent = FindChild(kScrollableContentName, true);
    if (mContent != nullptr)
        SmartComponent::AddListener(mContent, this);
    if (mScrollableContent != nullptr)
        SmartComponent::AddListener(mScrollableContent, this);
}

void AboutPanel::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    if (widget != nullptr && (widget == mContent || widget == mScrollableContent))
    {
        Close("");
        return;
    }
    VTopLevelComponent::onSmartComponentClicked(widget, event);
}

void AboutPanel::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget == mContent)
        mContent = nullptr;
    if (widget == mScrollableContent)
        mScrollableContent = nullptr;
    VTopLevelComponent::onSmartComponentDeleted(widget);
}
}
