// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "ModelViewWindow.h"

#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

QColor colourOf(const QPushButton *button)
{
    return button->property("colour").value<QColor>();
}

// Fills each strip with its row's colour, edge to edge, and frames the current one in black.
class StripDelegate : public QStyledItemDelegate
{
public:
    StripDelegate(const int *current, QObject *parent)
        : QStyledItemDelegate(parent), m_current(current)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
        if (index.row() == *m_current) {
            painter->setPen(Qt::black);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {0, 16};
    }

private:
    const int *m_current;
};

QFrame *bevelledPanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setLineWidth(1);
    return panel;
}

QPushButton *button(const QString &text, QWidget *parent, int x, int y, int width)
{
    auto *result = new QPushButton(text, parent);
    result->setGeometry(x, y, width, 33);
    return result;
}

} // namespace

int EventModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colours.size());
}

QVariant EventModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QColor colour = m_colours.at(index.row());
    switch (role) {
    case Qt::BackgroundRole:
        return colour;
    case Qt::AccessibleTextRole:
        // What a screen reader says of a strip, which shows no text.
        return colour == Qt::green ? tr("Green") : colour == Qt::yellow ? tr("Yellow") : tr("Red");
    default:
        return {};
    }
}

void EventModel::append(const QColor &colour)
{
    const int row = int(m_colours.size());
    beginInsertRows({}, row, row);
    m_colours.append(colour);
    endInsertRows();
}

void EventModel::removeAt(int row)
{
    beginRemoveRows({}, row, row);
    m_colours.removeAt(row);
    endRemoveRows();
}

void EventModel::clear()
{
    beginResetModel();
    m_colours.clear();
    endResetModel();
}

ModelViewWindow::ModelViewWindow()
{
    setWindowTitle(QStringLiteral("Hueloop"));
    QIcon icon;
    // One folder per size the icon is drawn at, named after the size.
    const QDir icons(QStringLiteral(":/icons"));
    const QStringList sizes = icons.entryList(QDir::Dirs);
    for (const QString &size : sizes)
        icon.addFile(icons.filePath(size + QStringLiteral("/org.hueloop.Hueloop.png")),
                     QSize(size.toInt(), size.toInt()));
    setWindowIcon(icon);
    QFont smaller = font();
    smaller.setPixelSize(13);
    setFont(smaller);
    setGeometry(212, 125, 294, 207);

    auto *colours = bevelledPanel(this);
    colours->setFixedWidth(109);
    m_green = button(tr("Green"), colours, 10, 16, 89);
    m_yellow = button(tr("Yellow"), colours, 10, 60, 89);
    m_red = button(tr("Red"), colours, 10, 104, 89);
    m_green->setProperty("colour", QColor(Qt::green));
    m_yellow->setProperty("colour", QColor(Qt::yellow));
    m_red->setProperty("colour", QColor(Qt::red));

    auto *middle = bevelledPanel(this);
    middle->setFixedWidth(140);
    m_paint = new QFrame(middle);
    m_paint->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_paint->setGeometry(32, 44, 77, 65);
    m_paint->setAutoFillBackground(true);
    m_paint->setAccessibleName(tr("Colour"));

    m_list = new QListView(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setModel(&m_events);
    m_list->setItemDelegate(new StripDelegate(&m_current, m_list));
    m_list->setAccessibleName(tr("Recorded events"));
    QPalette listPalette = m_list->palette();
    listPalette.setColor(QPalette::Base, listPalette.color(QPalette::Button));
    m_list->setPalette(listPalette);
    m_list->installEventFilter(this);

    auto *playback = bevelledPanel(this);
    playback->setFixedHeight(53);
    m_play = button(tr("Play Events"), playback, 12, 12, 121);
    m_clear = button(tr("Clear Events"), playback, 152, 12, 109);

    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(colours);
    top->addWidget(middle);
    top->addWidget(m_list);
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addLayout(top);
    window->addWidget(playback);

    for (QPushButton *colour : {m_green, m_yellow, m_red})
        connect(colour, &QPushButton::clicked, this, [this, colour] {
            paint(colourOf(colour));
            m_events.append(colourOf(colour));
        });
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { replay(index.row()); });
    connect(m_clear, &QPushButton::clicked, &m_events, &EventModel::clear);
    connect(m_play, &QPushButton::clicked, this, &ModelViewWindow::playEvents);
    m_timer.setInterval(500);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ModelViewWindow::playNext);
}

void ModelViewWindow::paint(const QColor &colour)
{
    QPalette palette = m_paint->palette();
    palette.setColor(QPalette::Window, colour);
    m_paint->setPalette(palette);
}

// Moves the frame, repainting only the two strips it leaves and reaches. (A dataChanged() of
// the model would do the same to the eye, but QListView in Qt 6.4 lays out every row again
// after it, 22 ms at 1,000,000 rows, which is why the current row is the view's state here.)
void ModelViewWindow::setCurrent(int row)
{
    const int previous = m_current;
    m_current = row;
    m_list->update(m_events.index(previous));
    m_list->update(m_events.index(row));
}

void ModelViewWindow::replay(int row)
{
    if (row < 0 || row >= m_events.rowCount())
        return;
    setCurrent(row);
    paint(m_events.colourAt(row));
}

bool ModelViewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteCurrent();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The row after the removed one takes its place and its frame; the current row moves back one
// if it was the last.
void ModelViewWindow::deleteCurrent()
{
    if (m_current < 0 || m_current >= m_events.rowCount())
        return;
    m_events.removeAt(m_current);
    if (m_current > m_events.rowCount() - 1)
        setCurrent(m_current - 1);
}

void ModelViewWindow::playEvents()
{
    setCurrent(0);
    m_timer.start();
}

void ModelViewWindow::playNext()
{
    const int row = m_current;
    if (row >= m_events.rowCount())
        return;
    paint(m_events.colourAt(row));
    // As in bench/peer/, the frame moves on to the next event as this one is replayed.
    setCurrent(row + 1);
    m_timer.start();
}
