// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Dispatch.h"

#include <cstdio>
#include <utility>

namespace {
TExceptionReporter Reporter = nullptr;
std::uint64_t HandlerCalls = 0; // the toolkit calls handlers on its main thread only
} // namespace

std::uint64_t handlerCalls() noexcept
{
    return HandlerCalls;
}

void noteHandlerCall() noexcept
{
    ++HandlerCalls;
}

TExceptionReporter setExceptionReporter(TExceptionReporter Value) noexcept
{
    return std::exchange(Reporter, Value);
}

void reportException(TObject *Sender, const Exception &E) noexcept
{
    try {
        if (Reporter) {
            Reporter(Sender, E);
            return;
        }
    } catch (...) {
        // The report itself failed (no memory for the box): the message on stderr is all that
        // is left, and the loop must still go on.
    }
    std::fprintf(stderr, "%s\n", E.Message().c_str());
}
