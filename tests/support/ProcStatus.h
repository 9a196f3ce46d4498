// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// One figure of this process's /proc/self/status, by its name there ("VmData", "VmSize"), in
// bytes; 0 if there is none. Needs no layer of the program.
inline unsigned long long statusBytes(const std::string &Field)
{
    std::ifstream Status("/proc/self/status");
    const std::string Name = Field + ':';
    for (std::string Line; std::getline(Status, Line);)
        if (Line.rfind(Name, 0) == 0)
            return std::strtoull(Line.c_str() + Name.size(), nullptr, 10) * 1024;
    return 0;
}
