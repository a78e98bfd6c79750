#pragma once

#include <functional>
#include <string>

namespace Velmora::VeziVarozedOra
{
// What the stage asks of the project panel: a new project (concert), its name asked first; and
// its name dialog and error popup for the stage's own names (songs).
class IProjectPanel
{
public:
    virtual ~IProjectPanel() = default;
    virtual void New() = 0;
    // The name dialog with that text and title; the typed name goes to then as it stands.
    virtual void AskName(const std::string& text, const std::string& title,
                         std::function<void(const std::string&)> then) = 0;
    // The "Action canceled" popup with that text.
    virtual void ShowError(const std::string& text) = 0;
};
}
