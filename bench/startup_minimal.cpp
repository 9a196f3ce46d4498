// The yardstick for hueloop's start-up: a Qt Widgets program that shows one empty window of
// hueloop's client size. Linked with first_paint_probe.cpp, it ends at its first paint.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication App(argc, argv);
    QWidget Window;
    Window.resize(294, 207);
    Window.show();
    return App.exec();
}
