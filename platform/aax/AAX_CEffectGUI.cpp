/*
 * Runs an editor's life cycle around overridable hooks: the pointers are stored before the
 * contents hook runs, opening a container builds the view and then refreshes it from the
 * parameters, and Uninitialize closes a view that is still open before dropping the pointers.
 */
#include "platform/aax/AAX_CEffectGUI.h"

#include "platform/aax/AAX_IEffectParameters.h"

#include <string>

AAX_Result AAX_CEffectGUI::Initialize(AAX_IEffectParameters* parameters, AAX_IController* controller,
                                      AAX_ITransport* transport)
{
    mEffectParameters = parameters;
    mController = controller;
    mTransport = transport;
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    if (mViewContainer)
        SetViewContainer(nullptr);
    mEffectParameters = nullptr;
    mController = nullptr;
    mTransport = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container)
{
    if (container)
    {
        mViewContainer = container;
        CreateViewContainer();
        // Must follow CreateViewContainer, so that overrides of ParameterUpdated find the view
        // already built.
        UpdateAllParameters();
    }
    else
    {
        mViewContainer = nullptr;
        DeleteViewContainer();
    }
    return AAX_SUCCESS;
}

void AAX_CEffectGUI::UpdateAllParameters()
{
    if (!mEffectParameters)
        return;
    // Starting at 0 makes the loop do nothing if the call leaves the count unwritten.
    int32_t count = 0;
    mEffectParameters->GetNumberOfParameters(&count);
    std::string identifier;
    for (int32_t i = 0; i < count; ++i)
        if (mEffectParameters->GetParameterIDFromIndex(i, &identifier) == AAX_SUCCESS)
            ParameterUpdated(identifier.c_str());
}
