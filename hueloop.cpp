// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "platform/application/Application.h"
#include "ui/Hueloopu.h"

#include <QGuiApplication>

// Reads no command line: whatever arguments are given, the program starts the same way.
int main(int, char **)
{
    TApplication App;
    // Ties the window to its desktop entry (and so its icon and name) on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.hueloop.Hueloop"));
    Application->Initialize();
    Application->CreateForm(FrmHueloop);
    Application->Run();
    return Application->ExitCode();
}
