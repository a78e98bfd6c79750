#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/widgets/MessageManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The message area bound to two parameters: it watches the parameter of the widget under the
// mouse, writes that parameter's engine id into the first every 20 ms and shows the value text
// the engine answers in the second (a data parameter). An answer ending with "@" waits for the
// tooltip text to complete it. Message thread only.
class MessageManagerControlled : public MessageManager, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kPollMs = 20;
    static constexpr const char* kWaiting = "waitingforengine";

    MessageManagerControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& paramIds);

    // A continuous value with a unit as the host writes it ("266 Hz", the knob's own text);
    // empty for lists, data and unitless values.
    static std::string HostValueTextOf(DeclarativeUI::IViewControlled& view, int32_t paramId);

    void Watch(DeclarativeUI::IViewControlled* widget);
    void UpdateViewFromModel(int32_t paramId) override;
    void ShowNotification(const std::string& text) override;
    void ShowPopup(const std::vector<MessageEntry>& entries) override;
    void timerCallback(int timerId) override;

    DeclarativeUI::IViewControlled* GetWatched() const { return mWatched; }
    int GetWatchedId() const { return mWatchedId; }
    const std::string& GetValueText() const { return mValueText; }
    // The parameter's own tooltip name stays reachable beside the shown one.
    using DeclarativeUI::IViewControlled::GetTooltipName;
    const std::string& GetTooltipName() const { return mTooltipNameText; }
    const std::string& GetNormalizedText() const { return mNormalizedText; }

private:
    static bool EndsWithAt(const std::string& text) { return !text.empty() && text.back() == '@'; }
    // The watched widget's own value text in place of the engine's answer, where it has one.
    void TakeWatchedText();

    DeclarativeUI::IViewControlled* mWatched = nullptr; // not owned
    std::string mTooltipNameText;
    // How the watched widget is used, after its line (empty for most).
    std::string mHintText;
    std::string mValueText;
    std::string mNormalizedText;
    std::string mParamName;
    int mWatchedId = -1;
};
}
