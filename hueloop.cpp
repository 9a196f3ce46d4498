// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "platform/application/Application.h"
#include "ui/Hueloopu.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>

namespace {

// The toolkit aborts with a long trace when it finds no display; say it in one line instead.
bool displayAvailable()
{
    const QByteArray Platform = qgetenv("QT_QPA_PLATFORM");
    if (!Platform.isEmpty() && !Platform.startsWith("xcb") && !Platform.startsWith("wayland"))
        return true;
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

} // namespace

// Reads no command line: whatever arguments are given, the program starts the same way.
int main(int, char **)
{
    if (!displayAvailable()) {
        // No application exists yet, so this is the text as written; marked all the same, so
        // that it is translated with the rest.
        const QString Message = QCoreApplication::translate(
            "main",
            "no display found (DISPLAY is not set); to run it without a screen use: "
            "xvfb-run -a hueloop");
        std::fprintf(stderr, "hueloop: %s\n", qPrintable(Message));
        return 1;
    }
    TApplication App;
    // Ties the window to its desktop entry (and so its icon and name) on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.hueloop.Hueloop"));
    Application->Initialize();
    Application->CreateForm(FrmHueloop);
    Application->Run();
    return Application->ExitCode();
}
