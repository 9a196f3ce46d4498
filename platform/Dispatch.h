#pragma once

#include "Object.h"
#include "SysUtils.h"

#include <new>
#include <utility>

// Every handler the platform calls goes through here, so that no exception reaches the loop.
void reportException(TObject *Sender, const Exception &E) noexcept;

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

// Calls a handler on behalf of Sender; false when it failed and the failure was reported.
template <class Handler>
bool dispatchNotification(TObject *Sender, Handler &&Call) noexcept
{
    return catchExceptions(std::forward<Handler>(Call),
                           [Sender](const Exception &E) { reportException(Sender, E); });
}
