#pragma once

namespace Velmora::VeziVarozedOra::TutoEditor
{
// A view of the tutorial editor: rebuilt from the controller whenever its model changes (open
// state, steps, the current step and its fields, signal rows, spell warnings, the last error).
class TutoCompObserver
{
public:
    virtual ~TutoCompObserver() = default;
    virtual void Refresh() = 0;
};
}
