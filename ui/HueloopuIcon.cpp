// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "HueloopuIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QPixmap>

#include <utility>

namespace {

struct Picture
{
    QSize Size;
    QString File;
};

// Knows its sizes from the folders alone and reads the pictures the first time one is asked
// for: the window needs none of them to show, and QIcon::addFile reads each file as it is added.
// Nothing asks on the offscreen platform or on Wayland; on X11 the window manager is given every
// size when the window is made. Once read, the pictures are an icon made as any other, with
// addPixmap, which answers every request.
class FolderIconEngine : public QIconEngine
{
public:
    explicit FolderIconEngine(QList<Picture> Pictures) : FPictures(std::move(Pictures)) {}

    QIconEngine *clone() const override { return new FolderIconEngine(*this); }
    QString key() const override { return QStringLiteral("FolderIconEngine"); }
    bool isNull() override { return FPictures.isEmpty(); }

    QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override
    {
        if (FRead)
            return FIcon.availableSizes(Mode, State);
        // addPixmap gives each picture to the normal mode and the off state.
        QList<QSize> Sizes;
        if (Mode == QIcon::Normal && State == QIcon::Off)
            for (const Picture &P : std::as_const(FPictures))
                Sizes.append(P.Size);
        return Sizes;
    }

    QPixmap pixmap(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override
    {
        return pictures().pixmap(Size, 1.0, Mode, State);
    }

    // Every picture is drawn for a device pixel ratio of 1, so the ratio asked for picks no
    // other picture: the pixmap is the one for the size in device pixels.
    QPixmap scaledPixmap(const QSize &Size, QIcon::Mode Mode, QIcon::State State, qreal) override
    {
        return pixmap(Size, Mode, State);
    }

    // The size of the pixmap that pixmap() gives, which is scaled to exactly that.
    QSize actualSize(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override
    {
        return pixmap(Size, Mode, State).size();
    }

    // As an icon of pixmaps paints: its pixmap for the rectangle in device pixels.
    void paint(QPainter *Painter, const QRect &Rect, QIcon::Mode Mode, QIcon::State State) override
    {
        const QPaintDevice *Device = Painter->device();
        const qreal Ratio = Device ? Device->devicePixelRatio() : qApp->devicePixelRatio();
        Painter->drawPixmap(Rect, scaledPixmap(Rect.size() * Ratio, Mode, State, Ratio));
    }

private:
    const QIcon &pictures()
    {
        if (!FRead) {
            FRead = true;
            for (const Picture &P : std::as_const(FPictures)) {
                QImageReader Reader(P.File, "PNG");
                // Guessing the format would load every image plugin, which costs more than the
                // rest of the window's start; the format is known.
                Reader.setAutoDetectImageFormat(false);
                FIcon.addPixmap(QPixmap::fromImage(Reader.read()));
            }
        }
        return FIcon;
    }

    QList<Picture> FPictures;
    bool FRead = false;
    QIcon FIcon;
};

} // namespace

QIcon appIcon()
{
    QList<Picture> Pictures;
    // The build puts in one folder per size the icon is drawn at, named after the size.
    const QDir Icons(QStringLiteral(":/icons"));
    const QStringList Sizes = Icons.entryList(QDir::Dirs);
    for (const QString &Size : Sizes) {
        const int Side = Size.toInt();
        Pictures.append(
            {QSize(Side, Side), Icons.filePath(Size + QStringLiteral("/org.hueloop.Hueloop.png"))});
    }
    return QIcon(new FolderIconEngine(std::move(Pictures)));
}
