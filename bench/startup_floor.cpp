// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// The floor for start-up: the least any window of hueloop's size with a captioned button has to
// do before its first paint (start the toolkit and its platform, load a font and a style, paint
// a button). Nothing of hueloop's own and nothing of the window's other controls.

#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int Argc, char **Argv)
{
    QApplication App(Argc, Argv);
    QWidget Window;
    // hueloop's main window: its place and client size.
    Window.setGeometry(212, 125, 294, 207);
    auto *Button = new QPushButton(QStringLiteral("Play Events"), &Window);
    Button->setGeometry(12, 12, 121, 33);
    Window.show();
    return QApplication::exec();
}
