// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>

// The GNU C library's allocator itself, past the program's own malloc (Malloc.cpp).
#if defined(__GLIBC__)
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" void *__libc_malloc(std::size_t Bytes) noexcept;
extern "C" void *__libc_calloc(std::size_t Count, std::size_t Bytes) noexcept;
extern "C" void *__libc_realloc(void *Block, std::size_t Bytes) noexcept;
extern "C" void *__libc_memalign(std::size_t Alignment, std::size_t Bytes) noexcept;
extern "C" void *__libc_valloc(std::size_t Bytes) noexcept;
extern "C" void *__libc_pvalloc(std::size_t Bytes) noexcept;
extern "C" void __libc_free(void *Block) noexcept;
// NOLINTEND(bugprone-reserved-identifier)
#endif
