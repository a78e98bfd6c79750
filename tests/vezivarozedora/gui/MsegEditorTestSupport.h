#pragma once

// A parameter-bound multi-point envelope editor over fake parameters: up to 8 points, X of
// point i is parameter 100 + 2i and Y 101 + 2i, segment curves 116..122, then the named ones.
// The fake preset manager writes its undo transactions into the generator's call list, so
// the order of steps and parameter writes shows in one place.
#include "ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/widgets/BasicMultiPointEnvelopEditor.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SolvaneTest
{
namespace MsegIds
{
constexpr int32_t kCount = 130, kEditedPoint = 131, kEditedX = 132, kEditedY = 133, kPhase = 134,
                  kPhasePosition = 135, kLink = 136, kSnap = 137, kScale = 138, kBipolar = 139, kAdded = 140,
                  kRemoved = 141, kRandX1 = 142, kRandY1 = 143, kRandY2 = 144;
}

class UndoRecordingPresets : public Velmora::VeziVarozedOra::Preset::IPresetManager
{
public:
    explicit UndoRecordingPresets(FakeGenerator& generator) : mGenerator(generator) {}
    bool CanRecordUndo() override { return true; }
    void OpenUndoTransaction(const std::string& name) override
    {
        mOpen = true;
        mGenerator.mCalls.push_back("open " + name);
    }
    void CloseUndoTransaction() override
    {
        mOpen = false;
        mGenerator.mCalls.push_back("close");
    }
    bool IsUndoTransactionOpen() override { return mOpen; }

    FakeGenerator& mGenerator;
    bool mOpen = false;
};

class UndoGenerator : public FakeGenerator
{
public:
    UndoGenerator() : mPresets(*this) {}
    Velmora::VeziVarozedOra::Preset::IPresetManager* GetPresetManager() override { return &mPresets; }
    UndoRecordingPresets mPresets;
};

inline std::string MsegDocument(const std::string& attributes, bool named = true)
{
    std::string xml = "<multisegment segment-color=\"0xFF40C0FF\" " + attributes + ">";
    for (int i = 0; i < 8; ++i)
        xml += "<multiple_params param=\"" + std::to_string(100 + 2 * i) + "\" title=\"X" + std::to_string(i) +
               "\"/><multiple_params param=\"" + std::to_string(101 + 2 * i) + "\" title=\"Y" +
               std::to_string(i) + "\"/>";
    for (int j = 0; j < 7; ++j)
        xml += "<multiple_params param=\"" + std::to_string(116 + j) + "\" title=\"C" + std::to_string(j) + "\"/>";
    xml += "<multiple_params param=\"130\" title=\"EnvelopLastActivePointIndex\"/>";
    if (named)
        xml += "<multiple_params param=\"131\" title=\"Env Edited Point\"/>"
               "<multiple_params param=\"132\" title=\"Env Edited X\"/>"
               "<multiple_params param=\"133\" title=\"Env Edited Y\"/>"
               "<multiple_params param=\"134\" title=\"Env Feedback Current Phase\"/>"
               "<multiple_params param=\"135\" title=\"Env Current Phase Position\"/>"
               "<multiple_params param=\"136\" title=\"LinkFirstAndLast\"/>"
               "<multiple_params param=\"137\" title=\"Snap To Grid\"/>"
               "<multiple_params param=\"138\" title=\"Env Scale\"/>"
               "<multiple_params param=\"139\" title=\"Env Bipolar\"/>"
               "<multiple_params param=\"140\" title=\"Env Added Point\"/>"
               "<multiple_params param=\"141\" title=\"Env Removed Point\"/>"
               "<multiple_params param=\"142\" title=\"RandX2\"/>"
               "<multiple_params param=\"143\" title=\"RandY2\"/>"
               "<multiple_params param=\"144\" title=\"RandY3\"/>";
    return xml + "</multisegment>";
}

// Points (x, y) given as fractions; the editor 400 x 164 (levels 1..0 span y 32..132).
struct MsegFixture
{
    MsegFixture(const std::string& attributes = "max-points=\"8\" grid-size=\"4\"",
                         const std::vector<std::pair<float, float>>& points = {{0.0f, 0.2f}, {0.5f, 0.8f}, {1.0f, 0.4f}},
                         int width = 400, int height = 164, const std::map<int32_t, float>& before = {})
        : document(MsegDocument(attributes))
    {
        // Vertical zoom 2v - 1: 1 is the unzoomed view.
        generator.mParams[MsegIds::kScale].mValue = 1.0f;
        for (const auto& [id, value] : before)
            generator.mParams[id].mValue = value;
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            generator.mParams[100 + 2 * static_cast<int>(i)].mValue = points[i].first;
            generator.mParams[101 + 2 * static_cast<int>(i)].mValue = points[i].second;
        }
        for (int j = 0; j < 7; ++j)
            generator.mParams[116 + j].mValue = 0.5f;
        generator.mParams[MsegIds::kCount] = {static_cast<float>(points.size() - 1) / 7.0f, 8, 0.0,
                                              "EnvelopLastActivePointIndex"};
        generator.mParams[MsegIds::kEditedPoint].mItems = 8;
        generator.mParams[MsegIds::kPhase].mItems = 8;
        const auto attributesRead = Velmora::VeziVarozedOra::DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
            document.GetRootNode(), "mseg", context);
        editor = std::make_unique<Velmora::VeziVarozedOra::BasicMultiPointEnvelopEditor>("mseg", &generator,
                                                                                           attributesRead.mIds);
        editor->GetEnvelopeAttributes(attributesRead, document.GetRootNode(), context);
        editor->setBounds(0, 0, width, height);
        editor->UpdateAfterChildrenLoading();
        generator.Take();
    }
    void Set(int32_t id, float value)
    {
        generator.mParams[id].mValue = value;
        editor->UpdateViewFromModel(id);
    }
    float Value(int32_t id) { return generator.mParams[id].mValue; }

    XMLDocument document;
    XMLReadContext context;
    UndoGenerator generator;
    std::unique_ptr<Velmora::VeziVarozedOra::BasicMultiPointEnvelopEditor> editor;
};
}
