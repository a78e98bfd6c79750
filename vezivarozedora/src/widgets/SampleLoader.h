#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/ISampleLoader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The sample loader bound to a sample parameter ("sampleloader"): loads chosen files into it
// through the samples manager, writes the file's stem into an optional fixed-length short-name
// parameter, tells other widgets the loaded name, follows the manager's sample changes and
// clears itself when the file or folder of its sample is deleted. Message thread only.
class SampleLoader : public ISampleLoader, public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr std::size_t kSampleObject = 0;
    static constexpr std::size_t kShortName = 1;

    // ids and names: the node's parameters with their role names ("sample-object" first).
    // Throws without a manager or a "sample-object" parameter.
    SampleLoader(const std::string& name, WrapperLib::ISamplesManager* manager,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& ids,
                 const std::vector<std::string>& names);
    ~SampleLoader() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    bool RegisterSignals(const std::string& name) override;
    bool RegisterSlots(const std::string& name) override;
    using DeclarativeUI::IViewControlledWithParamList::RegisterSignals;
    using DeclarativeUI::IViewControlledWithParamList::RegisterSlots;
    void UpdateAfterChildrenLoading() override;
    // Tells the name views the stored sample's name, so a reopened editor shows it again.
    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void LoadSample(const std::string& path) override;
    void SampleChanged(uint32_t sampleParamId, int32_t status, const std::string& path) override;

    void LoadIntoParameter(const std::string& path, int32_t paramId);
    void SetShortNameParameter(const std::string& path);
    // Clears the parameter when deleting path (a file, or a folder with the flag) takes its sample.
    void ClearIfMatch(const std::string& path, bool folder, int32_t paramId);
    void ClearIfMatchAny(const std::string& path, bool folder);

    int32_t GetSampleParamId() const { return mRoleIds[kSampleObject]; }
    int32_t GetShortNameParamId() const { return mRoleIds[kShortName]; }

private:
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_string>> mSampleNameLoaded;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_string>> mSampleNameLoadedNoExt;
};
}
