/*
 * Converts between normalized and two-state values, so a round trip snaps: 0.7 becomes true, then
 * 1.0.
 */
#pragma once

#include "platform/aax/AAX_ITaperDelegate.h"

// Two states: normalized values from 0.5 up are true.
template <typename T>
class AAX_CBinaryTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
    std::unique_ptr<AAX_ITaperDelegate<T>> Clone() const override
    {
        return std::make_unique<AAX_CBinaryTaperDelegate>(*this);
    }
    T NormalizedToReal(double normalized) const override { return static_cast<T>(normalized >= 0.5); }
    // Whatever converts to true, not just one, maps to 1.0.
    double RealToNormalized(T real) const override { return real ? 1.0 : 0.0; }
};
