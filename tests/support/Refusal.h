// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "tests/support/NthRequest.h"

#include "platform/memory/Memory.h"

// Refuses the N-th request the program makes of its own memory from now on, counted from 1, and
// that one only; none for 0, which only counts them. Through the core's RefuseAllocation, so a
// test of any layer that links the memory can use it.
namespace Refusal {

inline NthRequest Count;

inline bool refuseTheChosenOne()
{
    return Count.chosen();
}

inline void refuse(int Nth)
{
    Count.arm(Nth);
    RefuseAllocation = refuseTheChosenOne;
}

// Ends the refusal; the requests counted since refuse() stay in Count.Requests.
inline void stop()
{
    RefuseAllocation = nullptr;
    Count.disarm();
}

// Whether the chosen request came (and was refused) since refuse().
inline bool refused()
{
    return Count.came();
}

} // namespace Refusal
