#pragma once

// The AAX types, result codes and records the wrapper uses, declared from what the wrapper needs.
#include <cstdint>

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CParamID = const char*;
using AAX_CFieldIndex = int32_t;
using AAX_CPropertyValue = int32_t;
using AAX_CSelector = uint32_t;

enum AAX_EError : AAX_Result
{
    AAX_SUCCESS = 0,
    AAX_ERROR_INVALID_PARAMETER_ID = -20001,
    AAX_ERROR_NULL_OBJECT = -20004,
    AAX_ERROR_INVALID_CHUNK_INDEX = -20006,
    AAX_ERROR_INVALID_CHUNK_ID = -20007,
    AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008,
    AAX_ERROR_INVALID_ARGUMENT = -20012,
    // Answered by an entry point that caught an exception instead of letting it reach the host.
    AAX_ERROR_UNKNOWN_EXCEPTION = -20050
};

// Channel layouts of stems: the channel count in the low 16 bits.
enum AAX_EStemFormat : int32_t
{
    AAX_eStemFormat_Mono = 1,
    AAX_eStemFormat_Stereo = 65538,
    AAX_eStemFormat_None = -100
};

// Component properties by number.
enum AAX_EProperty : int32_t
{
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    AAX_eProperty_Number58 = 58,
    AAX_eProperty_Number60 = 60,
    AAX_eProperty_Number116 = 116,
    AAX_eProperty_Number151 = 151
};

enum AAX_EMIDINodeType : int32_t
{
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput = 1,
    AAX_eMIDINodeType_Global = 2,
    AAX_eMIDINodeType_Transport = 3
};

enum AAX_EDataInPortType : int32_t
{
    AAX_eDataInPortType_Buffered = 0,
    AAX_eDataInPortType_Unbuffered = 1
};

// Effect categories (a bit mask).
constexpr uint32_t AAX_ePlugInCategory_SWGenerators = 0x800;

// Proc ids of the creation functions an effect descriptor registers.
enum AAX_EProcPtrID : int32_t
{
    kAAX_ProcPtrID_Create_EffectParameters = 0,
    kAAX_ProcPtrID_Create_EffectGUI = 1
};

enum AAX_EParameterType : int32_t
{
    AAX_eParameterType_Discrete = 0,
    AAX_eParameterType_Continuous = 1
};

// Who asked for a parameter update.
enum AAX_EUpdateSource : int32_t
{
    AAX_eUpdateSource_Unspecified = 0,
    AAX_eUpdateSource_Parameter = 1,
    AAX_eUpdateSource_Chunk = 2
};

// A size in pixels: vertical first, as the host lays it out.
struct AAX_Point
{
    float vert = 0.0f;
    float horz = 0.0f;
};

// A stored chunk: a header the host fills (size, version, name) and the data that follows it.
// fSize is the size of fData in bytes; the host allocates at least that much.
struct AAX_SPlugInChunk
{
    int32_t fSize = 0;
    int32_t fVersion = 0;
    char fName[32] = {};
    char fData[1] = {};
};

// Four characters, the first in the most significant byte.
constexpr AAX_CTypeID AAX_FourCC(char a, char b, char c, char d)
{
    return (static_cast<AAX_CTypeID>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<AAX_CTypeID>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<AAX_CTypeID>(static_cast<unsigned char>(c)) << 8) |
           static_cast<AAX_CTypeID>(static_cast<unsigned char>(d));
}

// The chunk holding every parameter's value.
constexpr AAX_CTypeID AAX_ControlsChunkID = AAX_FourCC('e', 'l', 'c', 'k');

// The native process procedure: one call renders every instance context between the bounds.
using AAX_CProcessProc = void (*)(void* const inInstancesBegin[], const void* inInstancesEnd);
using AAX_CInstanceInitProc = int32_t (*)(const void* inInstanceContext, int32_t inAction);
using AAX_CBackgroundProc = int32_t (*)();
