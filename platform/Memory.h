#pragma once

#include <new>

// The one place where the platform's collections ask for memory for a new element. Tests set
// RefuseAllocation to see how the program copes when there is none; it is null otherwise.
inline bool (*RefuseAllocation)() = nullptr;

inline void checkAllocation()
{
    if (RefuseAllocation && RefuseAllocation())
        throw std::bad_alloc();
}
