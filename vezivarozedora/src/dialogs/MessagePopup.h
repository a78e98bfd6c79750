#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::VeziVarozedOra
{
// A popup of the GUI that shows a title, a message and a button. This is as much of it as the
// root views use: reset, title, message, the first button and the flag they set. Message
// thread only.
class MessagePopup : public DeclarativeUI::SmartComponent
{
public:
    explicit MessagePopup(const std::string& name);
    ~MessagePopup() override;

    // Title "Info", no message, the first button shown with its caption, flag cleared.
    void Reset();
    void SetTitle(const std::string& title);
    const std::string& GetTitle() const { return mTitle->GetText(); }
    void SetMessage(const std::string& message);
    const std::string& GetMessage() const { return GetText(); }
    DeclarativeUI::SmartComponent& GetFirstButton() { return *mButton; }
    bool GetFlag() const { return mFlag; }
    void SetFlag(bool on) { mFlag = on; }

private:
    DeclarativeUI::SmartComponent* mTitle = nullptr;
    DeclarativeUI::SmartComponent* mButton = nullptr;
    bool mFlag = false;
};
}
