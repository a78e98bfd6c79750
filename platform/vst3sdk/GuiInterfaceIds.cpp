// The interface ids of the editor-view interfaces (IPlugView, IPlugFrame, the Linux run loop):
// the subset declares them but defines them in no source it ships, while its edit-controller and
// plug-in view classes refer to them. The values are those the headers declare.
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

namespace Steinberg
{
const FUID IPlugView::iid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
const FUID IPlugFrame::iid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
const FUID IPlugViewContentScaleSupport::iid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
namespace Linux
{
const FUID IEventHandler::iid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
const FUID ITimerHandler::iid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
const FUID IRunLoop::iid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
}
}
