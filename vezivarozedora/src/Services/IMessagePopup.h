#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <functional>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The editor's shared message popup as widgets use it to tell or ask the user something: a
// title, a message and up to three buttons, each with a callback. The popup component of the
// GUI document implements it; widgets find it by its name "MessagePopup" in the component tree.
// Message thread only.
class IMessagePopup
{
public:
    using Callback = std::function<void()>;

    virtual ~IMessagePopup() = default;

    // Nothing of the previous use stays.
    virtual void Reset() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetMessage(const std::string& message) = 0;
    // The popup's height follows the message's wrapped height.
    virtual void FitToMessage(const std::string& text) = 0;
    // index 0-2, else std::out_of_range. An empty callback is kept as one that does nothing.
    virtual void SetButton(std::size_t index, const std::string& caption, Callback callback, bool visible) = 0;
    virtual void Open(const std::string& text) = 0;

    // The popup named "MessagePopup", searched from the top-most component above `from` (a page
    // may sit under plain containers); std::runtime_error "Mandatory component MessagePopup not
    // found" when the document has none.
    static IMessagePopup& FindFrom(juce::Component& from);

protected:
    IMessagePopup() = default;
    IMessagePopup(const IMessagePopup&) = default;
    IMessagePopup& operator=(const IMessagePopup&) = default;
};
}
