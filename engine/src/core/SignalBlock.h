#pragma once

// How signals move between the engine's modules
// ----------------------------------------------
// Every module (oscillator, noise, mixer, filter, envelope, LFO, amplifier, panner, effect)
// renders one engine block of kBlockFrames frames per call and publishes each signal it makes
// through an *output*: a CModuleOutput, which is an OutputSlot plus the number of users.
//
//   producer                       OutputSlot                         consumers
//   CModuleOutput ──owns──▶ { mBlock ─▶ SignalBlock, rate kind,  ◀── list entries, single
//                              format, minimum, maximum }              inputs, audio inputs
//
// * Blocks. A SignalBlock is 32 floats plus a link. The engine owns one CBlockPool of 2,048
//   blocks; nothing is allocated while rendering. An output holds a block only while somebody
//   uses it: the first CModuleOutput::Acquire takes the pool's head, the last Release gives it
//   back to the head, so the next acquisition anywhere reuses the block returned last. When the
//   pool is exhausted the slot keeps a null block: the producer must then write to a scratch
//   block of its own, and every consumer tests the block pointer (the read helpers of
//   OutputSlot.h do) before reading.
//
// * Consumers never copy: they keep a pointer to the producer's OutputSlot (not to the block,
//   which comes and goes) and read the block the producer wrote this engine block. Modules render
//   in a fixed order, so a consumer that renders before its producer reads the previous block.
//
// * Rate kind says how much of the block means something: audio rate (all 32 frames), block
//   rate (constant over the block) or control rate (only frame 0 is written; readers take frame
//   0). Format says how a consumer that honours it interprets the value: plain, ranged (scale by
//   [minimum, maximum]) or bipolar (a control-rate read adds 0.5, see ControlValue).
//
// * Inputs come in three kinds (ModulationList.h, ModuleInputs.h): a modulation list of entries
//   {source slot, source id, amount} with a fixed capacity, whose last slot is a spare that the
//   count never includes; a single input (one source slot); an audio input (source slot and
//   gain). A source id names the route that made the entry, so one source may feed one input
//   through several routes and each route is removed or re-weighted on its own.
//
// * Sample-rate values (CSampleRate.h) are library-wide and change only when a processor is set
//   up for processing; modules turn times into coefficients with TimeCoefficient.h, read voice
//   gates with CGateReader, and flush values they feed back with FlushTiny (BlockOps.h).
//
// Everything here is touched only by the thread that renders the engine; connections change
// between blocks, never while one renders.

#include "engine/src/core/EngineConstants.h"

namespace Velmora::Processor
{
// One engine block of one signal. The link is used only while the block lies in the pool.
struct alignas(16) SignalBlock
{
    float mData[kBlockFrames];
    SignalBlock* mNext;
};
}
