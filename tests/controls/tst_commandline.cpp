// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "platform/application/Application.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

// The program reads no command line: not even the toolkit's own options reach it.
int main(int argc, char **argv)
{
    int Failures = 0;
    auto check = [&](bool Ok, const char *What) {
        if (!Ok) {
            std::fprintf(stderr, "FAIL: %s\n", What);
            ++Failures;
        }
    };
    // CTest starts this with toolkit options that would mirror the layout if they were read.
    check(argc > 1 && std::strcmp(argv[1], "-reverse") == 0, "started with -reverse");
    {
        TApplication App;
        check(QCoreApplication::arguments().size() == 1, "only the program name is kept");
        check(!QGuiApplication::isRightToLeft(), "-reverse is not applied");
        check(Application == &App, "the application object is the global one");
    }
    check(Application == nullptr, "the global is cleared with the application");
    return Failures == 0 ? 0 : 1;
}
