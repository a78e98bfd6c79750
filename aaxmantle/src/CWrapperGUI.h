#pragma once

#include "platform/aax/AAX_CEffectGUI.h"

class IFakeHost;

// The AAX editor of one instance: it opens the hosted plug-in's own editor in the host's view
// container, answers the size query and passes the host's GUI timer on. The fake host is
// borrowed from the instance's parameters object.
class CWrapperGUI : public AAX_CEffectGUI
{
public:
    CWrapperGUI();
    ~CWrapperGUI() override;

    // The creation function the description registers.
    static AAX_IEffectGUI* Create();

    AAX_Result Initialize(AAX_IEffectParameters* parameters, AAX_IController* controller,
                          AAX_ITransport* transport) override;
    AAX_Result SetViewContainer(AAX_IViewContainer* container) override;
    AAX_Result GetViewSize(AAX_Point* size) const override;
    AAX_Result TimerWakeup() override;

    IFakeHost* GetFakeHost() const { return mFakeHost; }

protected:
    void CreateViewContents() override;
    void CreateViewContainer() override;
    void DeleteViewContainer() override;

private:
    IFakeHost* mFakeHost = nullptr;
};
