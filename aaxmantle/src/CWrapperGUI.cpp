#include "aaxmantle/src/CWrapperGUI.h"

#include "aaxmantle/src/AAXMantle_Parameters.h"
#include "aaxmantle/src/EntryGuard.h"
#include "aaxmantle/src/IFakeHost.h"
#include "basictools/CLog.h"

CWrapperGUI::CWrapperGUI()
{
    VELMORA_LOG("gui", CLog::kDebug, "CWrapperGUI::CTOR");
}

CWrapperGUI::~CWrapperGUI()
{
    AAXMantleEntry::GuardVoid("CWrapperGUI::~CWrapperGUI", [this] {
        VELMORA_LOG("gui", CLog::kDebug, "CWrapperGUI::DTOR");
        mFakeHost = nullptr;
    });
}

AAX_IEffectGUI* CWrapperGUI::Create()
{
    return AAXMantleEntry::Guard(
        "CWrapperGUI::Create",
        []() -> AAX_IEffectGUI* {
            VELMORA_LOG("gui", CLog::kDebug, "create gui aax callback");
            return new CWrapperGUI();
        },
        static_cast<AAX_IEffectGUI*>(nullptr));
}

AAX_Result CWrapperGUI::Initialize(AAX_IEffectParameters* parameters, AAX_IController* controller,
                                   AAX_ITransport* transport)
{
    return AAXMantleEntry::Guard("CWrapperGUI::Initialize",
                                 [&] { return AAX_CEffectGUI::Initialize(parameters, controller, transport); });
}

AAX_Result CWrapperGUI::SetViewContainer(AAX_IViewContainer* container)
{
    return AAXMantleEntry::Guard("CWrapperGUI::SetViewContainer",
                                 [&] { return AAX_CEffectGUI::SetViewContainer(container); });
}

void CWrapperGUI::CreateViewContents()
{
    VELMORA_LOG("gui", CLog::kDebug, "CWrapperGUI::CreateViewContents");
}

void CWrapperGUI::CreateViewContainer()
{
    VELMORA_LOG("gui", CLog::kDebug, "CWrapperGUI::CreateViewContainer");
    auto* parameters = dynamic_cast<AAXMantle_Parameters*>(GetEffectParameters());
    mFakeHost = parameters ? parameters->GetFakeHost() : nullptr;
    if (mFakeHost)
        mFakeHost->CreateGUI(GetViewContainer());
}

void CWrapperGUI::DeleteViewContainer()
{
    VELMORA_LOG("gui", CLog::kDebug, "CWrapperGUI::DeleteViewContainer");
    if (mFakeHost)
        mFakeHost->CloseGUI();
}

AAX_Result CWrapperGUI::GetViewSize(AAX_Point* size) const
{
    return AAXMantleEntry::Guard("CWrapperGUI::GetViewSize", [&]() -> AAX_Result {
        VELMORA_LOG("gui", CLog::kDebug, "CWrapperGUI::GetViewSize");
        if (mFakeHost && size)
            mFakeHost->GetViewSize(size->horz, size->vert);
        return AAX_SUCCESS;
    });
}

AAX_Result CWrapperGUI::TimerWakeup()
{
    return AAXMantleEntry::Guard("CWrapperGUI::TimerWakeup", [&]() -> AAX_Result {
        if (mFakeHost)
            mFakeHost->TimerWakeup();
        return AAX_SUCCESS;
    });
}
