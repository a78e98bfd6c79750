#pragma once

#include "vezivarozedora/src/widgets/CablePhysics.h"
#include "vezivarozedora/src/widgets/CableStyle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// One mass point of a cable's chain, in the manager's pixel space (y downwards).
struct CablePoint
{
    double mX = 0.0;
    double mY = 0.0;
    double mVelocityX = 0.0;
    double mVelocityY = 0.0;
    double mMass = 0.0;
    double mInverseMass = 0.0;
    bool mMovable = true;
    CablePoint* mPrevious = nullptr;
    CablePoint* mNext = nullptr;
};

// A hanging patch cable: a chain of 40 points joined by springs, pulled down by gravity,
// slowed by the air, with fixed ends. The pointer either pushes the cable away or, when the
// manager turns the finger off, fades it while hovering. Owned by its manager, which adds the
// style component as its child and drives the cable from its timer. Message thread only.
class Cable
{
public:
    static constexpr std::size_t kPointCount = CableStyle::kPointCount;

    Cable(const std::string& name, double x1, double y1, double x2, double y2, const CablePhysics* physics);
    Cable(const Cable&) = delete;
    Cable& operator=(const Cable&) = delete;

    // Lays the chain at rest on the straight line between the two ends.
    void Reset(double x1, double y1, double x2, double y2);
    // Runs one step per 10 ms since the previous call (at least 1, at most 100) and the hover
    // fade; answers the number of steps run.
    int Simulate(int64_t nowMs);
    // Redraws once the rounded points moved far enough from where they were drawn.
    bool RepaintIfMoved();

    CableStyle& GetStyle() { return mStyle; }
    const CableStyle& GetStyle() const { return mStyle; }
    std::vector<CablePoint>& GetPoints() { return mPoints; }
    const std::vector<CablePoint>& GetPoints() const { return mPoints; }
    void SetPointerDown(bool down) { mPointerDown = down; }
    bool IsPointerDown() const { return mPointerDown; }
    void SetLength(double length) { mLength = length; }
    double GetLength() const { return mLength; }

private:
    void Integrate();
    void UpdateFade(int64_t nowMs);

    std::size_t mPointCount = kPointCount;
    CableStyle mStyle;
    int64_t mLastStepTime = 0;
    int64_t mLastFarTime = 0;
    std::vector<CablePoint> mPoints;
    const CablePhysics* mPhysics;
    bool mPointerDown = false;
    double mLength = 0.0;
};
}
