#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A status bar bound to a progress parameter and, with exactly two parameters, a status-text
// data parameter: it shows the percentage while the progress lies strictly between 0 and 1,
// the status text otherwise, and hides itself "time-to-hide" ms after the progress reaches 1
// (without a text, after it leaves the open interval). Message thread only.
template <typename T>
class StatusBarControlled : public T, public DeclarativeUI::IViewControlled
{
public:
    // Refuses (throws a character string) a data progress parameter or a second parameter that
    // is no data parameter.
    StatusBarControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& paramIds, int hideDelayMs);

    void UpdateViewFromModel(int32_t paramId) override;

    int GetProgressIndex() const { return mProgressIndex; }
    int GetTextIndex() const { return mTextIndex; }
    int GetHideDelay() const { return mHideDelay; }

private:
    int mProgressIndex = -1;
    int mTextIndex = -1;
    int mHideDelay;
};
}
