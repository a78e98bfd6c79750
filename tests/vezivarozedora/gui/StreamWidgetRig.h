#pragma once

// Widgets built by the builder from a small GUI document, with stream data parameters.
#include "ResourceTree.h"
#include "StreamControllerFakes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <string>

namespace SolvaneTest
{
// Widgets built from a small GUI document under a 400 x 300 root, with stream parameters.
class StreamWidgets
{
public:
    StreamWidgets() : mBuilder(mGenerator)
    {
        Velmora::VeziVarozedOra::VColour::DestroyInstance();
        Velmora::VeziVarozedOra::VelmoraImageManager::DestroyInstance();
        mBuilder.SetRootComponent(&mRoot);
        mRoot.setBounds(100, 100, 400, 300);
        mRoot.SetParentSize(400, 300);
    }
    ~StreamWidgets()
    {
        mRoot.DeleteAllSmartChildren();
        Velmora::VeziVarozedOra::VelmoraImageManager::DestroyInstance();
        Velmora::VeziVarozedOra::VColour::DestroyInstance();
    }
    StreamWidgets(const StreamWidgets&) = delete;
    StreamWidgets& operator=(const StreamWidgets&) = delete;

    bool Build(const std::string& components)
    {
        const std::string text = "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + components +
                                 "</components></rootnode>";
        mTree.Write("Test_gui.xml", text);
        return mBuilder.BuildUI(mTree.Root() + "Test_gui.xml", "", false);
    }
    template <typename Widget>
    Widget* Get(const std::string& name)
    {
        return dynamic_cast<Widget*>(mBuilder.GetComponent(name));
    }

    ResourceTree mTree;
    StreamGenerator mGenerator;
    Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent mRoot{"View Component"};
    FakeBuilder mBuilder;
};
}
