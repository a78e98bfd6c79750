#pragma once

// The AAX types, result codes and records the wrapper uses, declared from what the wrapper needs.
#include <cstdint>

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CParamID = const char*;

enum AAX_EError : AAX_Result
{
    AAX_SUCCESS = 0,
    AAX_ERROR_INVALID_PARAMETER_ID = -20001,
    AAX_ERROR_NULL_OBJECT = -20004,
    AAX_ERROR_INVALID_CHUNK_INDEX = -20006,
    AAX_ERROR_INVALID_CHUNK_ID = -20007,
    AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008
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
