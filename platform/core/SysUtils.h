// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Object.h"

#include <exception>
#include <string>

// The root of the platform's exception family; carries a message text (UTF-8).
class Exception : public TObject, public std::exception
{
public:
    explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
    Exception(const Exception &Other) : TObject(), std::exception(Other), FMessage(Other.FMessage)
    {}

    const std::string &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// A position in a list that holds no entry.
class EListError : public Exception
{
public:
    using Exception::Exception;
};

// What running out of memory is reported as.
class EOutOfMemory : public Exception
{
public:
    EOutOfMemory() : Exception("Out of memory") {}
};
