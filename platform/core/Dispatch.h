// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Object.h"
#include "SysUtils.h"

#include <cstdint>
#include <new>
#include <utility>

// Every handler the platform calls goes through here, so that no exception reaches the loop.
// The report goes to the reporter installed, or with none to stderr.
void reportException(TObject *Sender, const Exception &E) noexcept;

// Where reports go: the application installs its own, so that no control needs to know it.
using TExceptionReporter = void (*)(TObject *Sender, const Exception &E);
// Installs Value (null for none) and returns the reporter it replaces.
TExceptionReporter setExceptionReporter(TExceptionReporter Value) noexcept;

// Runs Call; whatever escapes it is handed to Report as an Exception. Running out of memory
// becomes EOutOfMemory, any other exception an Exception with the same message.
template <class Handler, class Reporter>
bool catchExceptions(Handler &&Call, Reporter &&Report) noexcept
{
    try {
        Call();
        return true;
    } catch (const Exception &E) {
        Report(E);
    } catch (const std::bad_alloc &) {
        Report(EOutOfMemory());
    } catch (const std::exception &E) {
        Report(Exception(E.what()));
    } catch (...) {
        Report(Exception("Unknown exception"));
    }
    return false;
}

// How many handler calls have begun so far.
std::uint64_t handlerCalls() noexcept;
void noteHandlerCall() noexcept;

// Calls a handler on behalf of Sender; false when it failed and the failure was reported.
template <class Handler>
bool dispatchNotification(TObject *Sender, Handler &&Call) noexcept
{
    noteHandlerCall();
    return catchExceptions(std::forward<Handler>(Call),
                           [Sender](const Exception &E) { reportException(Sender, E); });
}

// Where the toolkit calls into a control: runs Call, letting nothing escape. A failure is
// reported as a handler's is, unless a handler ran meanwhile: then its work is done, or its own
// failure was reported, and what failed after it in the toolkit's part is not reported, so that
// finished work is never reported as failed and a failure never twice.
template <class Call>
bool guardBoundary(TObject *Sender, Call &&C) noexcept
{
    const std::uint64_t Before = handlerCalls();
    return catchExceptions(std::forward<Call>(C), [&](const Exception &E) {
        if (handlerCalls() == Before)
            reportException(Sender, E);
    });
}
