// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/memory/Memory.h"

// Refuses the N-th request the program makes of its own memory from now on, counted from 1, and
// that one only; none for 0, which only counts them. Through the core's RefuseAllocation, so a
// test of any layer that links the memory can use it.
namespace Refusal {

inline int RefuseAt = 0;
inline int Requests = 0;

inline bool refuseTheChosenOne()
{
    return ++Requests == RefuseAt;
}

inline void refuse(int Nth)
{
    RefuseAt = Nth;
    Requests = 0;
    RefuseAllocation = refuseTheChosenOne;
}

// Ends the refusal; the requests counted since refuse() stay in Requests.
inline void stop()
{
    RefuseAllocation = nullptr;
}

// Whether the chosen request came (and was refused) since refuse().
inline bool refused()
{
    return RefuseAt > 0 && Requests >= RefuseAt;
}

} // namespace Refusal
