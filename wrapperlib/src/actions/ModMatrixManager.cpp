#include "wrapperlib/src/actions/ModMatrixManager.h"

#include "basictools/CException.h"
#include "basictools/TextNumbers.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ParamActionSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Velmora::WrapperLib
{
namespace
{
uint64_t ReadCount(const xml_tools::Node* element, const char* name)
{
    const xml_tools::Attribute* attribute = element->first_attribute(name);
    if (attribute == nullptr)
        VELMORA_THROW(std::string("[ModMatrixManager] attribute ") + name + " missing");
    const int count = StringToInt(xml_tools::AttributeValue(attribute));
    // The counts size lists and address parameters: a negative one would wrap into a huge size.
    if (count < 0)
        VELMORA_THROW(std::string("[ModMatrixManager] attribute ") + name + " must not be negative: " +
                      std::to_string(count));
    return static_cast<uint64_t>(count);
}

std::string ReadFirstParam(const xml_tools::Node* element, const char* child)
{
    const xml_tools::Node* node = element->first_node(child);
    if (node == nullptr)
        VELMORA_THROW(std::string("[ModMatrixManager] node ") + child + " missing");
    return xml_tools::OptionalAttribute(node, "param").value_or("");
}

void CheckGrid(uint64_t first, uint64_t second, const char* what)
{
    if (first != 0 && second > ModMatrixManager::kMaxGridSize / first)
        VELMORA_THROW(std::string("[ModMatrixManager] too many ") + what + ": " + std::to_string(first) + " x " +
                      std::to_string(second));
}
}

std::unique_ptr<ModMatrixManager> ModMatrixManager::Create(const ParamActionArgs& args)
{
    // Named references rather than a structured binding: lambdas below capture them, which
    // clang 14 (the fuzz build's compiler) does not allow for bindings.
    [[maybe_unused]] xml_tools::Node* const element = args.mElement;
    [[maybe_unused]] const std::string& elementName = args.mElementName;
    [[maybe_unused]] const ParamNameResolver& resolver = args.mResolver;
    [[maybe_unused]] IParamManager* const controller = args.mController;
    [[maybe_unused]] XMLReadContext& context = args.mContext;
    Layout layout;
    layout.mRows = ReadCount(element, "nb-rows");
    layout.mColumns = ReadCount(element, "nb-cols");
    layout.mSources = ReadCount(element, "engine-src");
    layout.mDestinations = ReadCount(element, "engine-dest");
    CheckGrid(layout.mRows, layout.mColumns, "cells");
    CheckGrid(layout.mSources, layout.mDestinations, "engine amounts");

    const std::string amount = ReadFirstParam(element, "first_amount");
    const std::string rowSelector = ReadFirstParam(element, "first_gui_src");
    const std::string columnSelector = ReadFirstParam(element, "first_gui_dest");
    const std::string cell = ReadFirstParam(element, "first_gui_amount");
    layout.mFirstAmount = resolver(amount);
    layout.mFirstRowSelector = resolver(rowSelector);
    layout.mFirstColumnSelector = resolver(columnSelector);
    layout.mFirstCell = resolver(cell);
    return std::make_unique<ModMatrixManager>(layout, controller);
}

ModMatrixManager::ModMatrixManager(const Layout& layout, IParamManager* controller)
    : mController(controller),
      mLayout(layout),
      mRowSources(layout.mRows, -1),
      mColumnDestinations(layout.mColumns, -1)
{
    if (mController != nullptr)
    {
        for (uint64_t row = 0; row < mLayout.mRows; ++row)
        {
            const uint64_t id = mLayout.mFirstRowSelector + row;
            ParamActionSupport::Subscribe(*mController, static_cast<uint32_t>(id), this);
            SetRowSource(row, CurrentValue(id));
        }
        for (uint64_t column = 0; column < mLayout.mColumns; ++column)
        {
            const uint64_t id = mLayout.mFirstColumnSelector + column;
            ParamActionSupport::Subscribe(*mController, static_cast<uint32_t>(id), this);
            SetColumnDestination(column, CurrentValue(id));
        }
        const uint64_t cells = mLayout.mRows * mLayout.mColumns;
        for (uint64_t id = mLayout.mFirstCell; id < mLayout.mFirstCell + cells; ++id)
        {
            ParamActionSupport::Subscribe(*mController, static_cast<uint32_t>(id), this);
            RecomputeCell(id);
        }
    }
    mReady = true;
}

ModMatrixManager::~ModMatrixManager() = default; // the listener base leaves every parameter

int32_t ModMatrixManager::SelectorChoice(float value, uint64_t count)
{
    const float choices = static_cast<float>(count + 1);
    if (!(choices > 0.0f))
        return -1;
    const float scaled = std::trunc(choices * value);
    if (!(scaled > 0.0f)) // negative and NaN
        return -1;
    if (scaled >= static_cast<float>(count))
        return static_cast<int32_t>(count) - 1;
    return static_cast<int32_t>(scaled) - 1;
}

uint32_t ModMatrixManager::GetAmountParamId(int64_t source, int64_t destination) const
{
    if (source < 0 || static_cast<uint64_t>(source) >= mLayout.mSources)
        VELMORA_THROW("[ModMatrixManager] out of range src index.");
    if (destination < 0 || static_cast<uint64_t>(destination) >= mLayout.mDestinations)
        VELMORA_THROW("[ModMatrixManager] out of range dest index.");
    return static_cast<uint32_t>(mLayout.mFirstAmount + static_cast<uint64_t>(source) +
                                 static_cast<uint64_t>(destination) * mLayout.mSources);
}

float ModMatrixManager::CurrentValue(uint64_t id) const
{
    const ParamInterface* param = mController->GetParamInterface(static_cast<uint32_t>(id));
    return param != nullptr ? ParamActionSupport::FloatOf(param->GetValue()) : 0.0f;
}

void ModMatrixManager::WriteAmount(int32_t source, int32_t destination, float amount)
{
    mController->performEdit(ChangeSource::kSystem, GetAmountParamId(source, destination),
                             ParamValue::FromFloat(amount));
}

void ModMatrixManager::SetRowSource(uint64_t row, float value)
{
    if (mController == nullptr || row >= mLayout.mRows)
        return;
    const int32_t chosen = SelectorChoice(value, mLayout.mSources);
    const int32_t old = mRowSources[row];
    mRowSources[row] = chosen;
    const auto users = std::count(mRowSources.begin(), mRowSources.end(), old);

    for (uint64_t column = 0; column < mLayout.mColumns; ++column)
    {
        const int32_t destination =
            SelectorChoice(CurrentValue(mLayout.mFirstColumnSelector + column), mLayout.mDestinations);
        if (destination == -1)
            continue;
        if (old != -1 && users == 0)
            WriteAmount(old, destination, 0.5f);
        else if (users > 0)
        {
            for (uint64_t k = 0; k < mLayout.mRows; ++k)
            {
                if (mRowSources[k] == old)
                    RecomputeCell(mLayout.mFirstCell + k * mLayout.mColumns + column);
            }
        }
        if (chosen != -1)
            RecomputeCell(mLayout.mFirstCell + row * mLayout.mColumns + column);
    }
}

void ModMatrixManager::SetColumnDestination(uint64_t column, float value)
{
    if (mController == nullptr || column >= mLayout.mColumns)
        return;
    const int32_t chosen = SelectorChoice(value, mLayout.mDestinations);
    const int32_t old = mColumnDestinations[column];
    mColumnDestinations[column] = chosen;
    const auto users = std::count(mColumnDestinations.begin(), mColumnDestinations.end(), old);

    for (uint64_t row = 0; row < mLayout.mRows; ++row)
    {
        const int32_t source = SelectorChoice(CurrentValue(mLayout.mFirstRowSelector + row), mLayout.mSources);
        if (source == -1)
            continue;
        if (old != -1 && users == 0)
            WriteAmount(source, old, 0.5f);
        else if (users > 0)
        {
            for (uint64_t k = 0; k < mLayout.mColumns; ++k)
            {
                if (mColumnDestinations[k] == old)
                    RecomputeCell(mLayout.mFirstCell + row * mLayout.mColumns + k);
            }
        }
        if (chosen != -1)
            RecomputeCell(mLayout.mFirstCell + row * mLayout.mColumns + column);
    }
}

void ModMatrixManager::RecomputeCell(uint64_t cellId)
{
    const uint64_t cells = mLayout.mRows * mLayout.mColumns;
    if (mController == nullptr || cellId < mLayout.mFirstCell || cellId >= mLayout.mFirstCell + cells)
        return;
    const uint64_t row = (cellId - mLayout.mFirstCell) / mLayout.mColumns;
    const uint64_t column = (cellId - mLayout.mFirstCell) % mLayout.mColumns;

    // The selectors' current values pick the pair; the stored choices pick the cells that add
    // up (the two differ while the constructor is still reading rows and columns).
    const int32_t source = SelectorChoice(CurrentValue(mLayout.mFirstRowSelector + row), mLayout.mSources);
    const int32_t destination =
        SelectorChoice(CurrentValue(mLayout.mFirstColumnSelector + column), mLayout.mDestinations);
    if (source == -1 || destination == -1)
        return;

    float sum = 0.0f;
    for (uint64_t i = 0; i < mLayout.mRows; ++i)
    {
        if (mRowSources[i] != source)
            continue;
        for (uint64_t j = 0; j < mLayout.mColumns; ++j)
        {
            if (mColumnDestinations[j] != destination)
                continue;
            const uint64_t cell = mLayout.mFirstCell + i * mLayout.mColumns + j;
            sum += mController->GetParamDescriptor(static_cast<uint32_t>(cell)).mMapping.ToPlain(CurrentValue(cell));
        }
    }
    WriteAmount(source, destination, std::clamp((sum + 1.0f) * 0.5f, 0.0f, 1.0f));
}

void ModMatrixManager::ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t)
{
    if (!mReady)
        return;
    const uint64_t changed = id;
    const float v = ParamActionSupport::FloatOf(value);
    if (changed >= mLayout.mFirstRowSelector && changed < mLayout.mFirstRowSelector + mLayout.mRows)
        SetRowSource(changed - mLayout.mFirstRowSelector, v);
    else if (changed >= mLayout.mFirstColumnSelector && changed < mLayout.mFirstColumnSelector + mLayout.mColumns)
        SetColumnDestination(changed - mLayout.mFirstColumnSelector, v);
    else if (changed >= mLayout.mFirstCell && changed < mLayout.mFirstCell + mLayout.mRows * mLayout.mColumns)
        RecomputeCell(changed);
}
}
