// The empty window with one push button: what showing any text at all costs at start-up.
// Linked with first_paint_probe.cpp, it ends at its first paint.

#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication App(argc, argv);
    QWidget Window;
    Window.resize(294, 207);
    QPushButton Button(QStringLiteral("Play Events"), &Window);
    Button.setGeometry(12, 166, 121, 33);
    Window.show();
    return App.exec();
}
