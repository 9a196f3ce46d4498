// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Counts requests for memory while armed and picks out the N-th, counted from 1, and that one
// only; none for 0, which only counts them. Plain data that asks for nothing, so that it can
// answer from inside a replaced operator new or malloc.
struct NthRequest
{
    bool Armed = false;
    long Requests = 0;
    long RefuseAt = 0;

    void arm(long Nth)
    {
        Requests = 0;
        RefuseAt = Nth;
        Armed = true;
    }
    // Ends the count; returns how many requests it saw.
    long disarm()
    {
        Armed = false;
        return Requests;
    }
    // Counts one request while armed; true for the chosen one.
    bool chosen() { return Armed && ++Requests == RefuseAt; }
    // Whether the chosen request came since arm().
    bool came() const { return RefuseAt > 0 && Requests >= RefuseAt; }
};
