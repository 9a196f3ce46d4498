// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>

// The C library's allocator itself, past the program's own malloc (MallocReserve.cpp).
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" void *__libc_malloc(std::size_t Bytes) noexcept;
extern "C" void *__libc_calloc(std::size_t Count, std::size_t Bytes) noexcept;
extern "C" void *__libc_realloc(void *Block, std::size_t Bytes) noexcept;
extern "C" void __libc_free(void *Block) noexcept;
// NOLINTEND(bugprone-reserved-identifier)
