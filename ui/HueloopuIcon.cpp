// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "HueloopuIcon.h"

#include <QDir>
#include <QImageReader>
#include <QPixmap>

QIcon appIcon()
{
    QIcon Icon;
    // The build puts in one folder per size the icon is drawn at, named after the size.
    const QDir Icons(QStringLiteral(":/icons"));
    const QStringList Sizes = Icons.entryList(QDir::Dirs);
    for (const QString &Size : Sizes) {
        QImageReader Reader(Icons.filePath(Size + QStringLiteral("/org.hueloop.Hueloop.png")),
                            "PNG");
        // The format is known: guessing it loads and asks every image plugin first, 3 % of the
        // start to the first paint on X11 (2.2 M instructions of 83 M).
        Reader.setAutoDetectImageFormat(false);
        Icon.addPixmap(QPixmap::fromImage(Reader.read()));
    }
    return Icon;
}
