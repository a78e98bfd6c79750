/*
 * Stops itself before notifying, so each start brings one announcement.
 */
#include "wrapperlib/src/VST3/NKSColorUpdaterTimer.h"

#include "wrapperlib/src/VST3/BaseController.h"

namespace Velmora::WrapperLib
{
void NKSColorUpdaterTimer::timerCallback()
{
    stopTimer();
    mOwner.NotifySlotParameters(0, kRefreshSource);
}
}
