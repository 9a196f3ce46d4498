// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "PeerWindow.h"

#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

// Colour presses are kept twice, as button pointers in m_events and as coloured items in the list,
// and a row number means the same event in both. Each button carries its colour as a property,
// from which both the strip and the panel are painted. m_current is the shared position: replay,
// deletion and playback move it, and the delegate reads it through a pointer whenever a strip is
// drawn. Changing it repaints nothing by itself, so the list's viewport has to be updated as well.
QColor colourOf(const QPushButton *button)
{
    return button->property("colour").value<QColor>();
}

// Fills each strip with its item's colour, edge to edge, and frames the current one in black.
class StripDelegate : public QStyledItemDelegate
{
public:
    StripDelegate(const int *current, QObject *parent)
        : QStyledItemDelegate(parent), m_current(current)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
        if (index.row() == *m_current) {
            // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so
            // both are reduced by 1 to keep the frame inside the strip.
            painter->setPen(Qt::black);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }

    // The same height for every row, which the list's uniform item sizes rely on. The width of 0
    // asks for no room, so it cannot cause a horizontal scroll bar.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {0, 16};
    }

private:
    // Points at the window's own m_current, not a copy, so the next paint sees a new value without
    // the delegate being told.
    const int *m_current;
};

QFrame *bevelledPanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setLineWidth(1);
    return panel;
}

// Places the button by hand inside its panel; no layout manages it, so the position is relative to
// the parent and stays fixed.
QPushButton *button(const QString &text, QWidget *parent, int x, int y, int width)
{
    auto *result = new QPushButton(text, parent);
    result->setGeometry(x, y, width, 33);
    return result;
}

} // namespace

PeerWindow::PeerWindow()
{
    setWindowTitle(QStringLiteral("Hueloop"));
    QIcon icon;
    // One folder per size the icon is drawn at, named after the size.
    const QDir icons(QStringLiteral(":/icons"));
    // The folder name is both part of the path and the size: "48" registers its picture as 48 by
    // 48.
    const QStringList sizes = icons.entryList(QDir::Dirs);
    for (const QString &size : sizes)
        icon.addFile(icons.filePath(size + QStringLiteral("/org.hueloop.Hueloop.png")),
                     QSize(size.toInt(), size.toInt()));
    setWindowIcon(icon);
    QFont smaller = font();
    smaller.setPixelSize(13);
    setFont(smaller);
    // Of the 294 by 207 pixels, the playback panel takes 53 in height and leaves 154 for the top
    // row. There the two fixed panels take 109 and 140, which leaves 45 for the list.
    setGeometry(212, 125, 294, 207);

    auto *colours = bevelledPanel(this);
    colours->setFixedWidth(109);
    m_green = button(tr("Green"), colours, 10, 16, 89);
    m_yellow = button(tr("Yellow"), colours, 10, 60, 89);
    m_red = button(tr("Red"), colours, 10, 104, 89);
    // The colours have to be set before a press can be handled, since colourOf() reads them from
    // the button.
    m_green->setProperty("colour", QColor(Qt::green));
    m_yellow->setProperty("colour", QColor(Qt::yellow));
    m_red->setProperty("colour", QColor(Qt::red));

    auto *middle = bevelledPanel(this);
    middle->setFixedWidth(140);
    m_paint = new QFrame(middle);
    m_paint->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_paint->setGeometry(32, 44, 77, 65);
    // Without this the frame would not fill itself with the palette's Window colour, and paint()
    // would change nothing visible.
    m_paint->setAutoFillBackground(true);
    m_paint->setAccessibleName(tr("Colour"));

    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    // Lets the view take one row's size for all of them instead of asking for each, which matters
    // with very long lists.
    m_list->setUniformItemSizes(true);
    m_list->setItemDelegate(new StripDelegate(&m_current, m_list));
    m_list->setAccessibleName(tr("Recorded events"));
    QPalette listPalette = m_list->palette();
    listPalette.setColor(QPalette::Base, listPalette.color(QPalette::Button));
    m_list->setPalette(listPalette);
    // The filter sees the Delete key before the list does.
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

    // The pointer is captured by value, so each connection keeps its own button after the loop. A
    // press shows and records its colour but leaves m_current alone.
    for (QPushButton *colour : {m_green, m_yellow, m_red})
        connect(colour, &QPushButton::clicked, this, [this, colour] {
            paint(colour);
            record(colour);
        });
    // The row is looked up at the time of the click, because deletions shift the rows of later
    // items.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { replay(m_list->row(item)); });
    connect(m_clear, &QPushButton::clicked, this, &PeerWindow::clearEvents);
    connect(m_play, &QPushButton::clicked, this, &PeerWindow::playEvents);
    m_timer.setInterval(500);
    // Single-shot, so each step must start the timer again; playback stops simply by not doing so.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PeerWindow::playNext);
}

void PeerWindow::paint(QPushButton *button)
{
    // Works on a copy of the palette; setting it back is what makes the panel repaint.
    QPalette palette = m_paint->palette();
    palette.setColor(QPalette::Window, colourOf(button));
    m_paint->setPalette(palette);
}

// Appends to both the recording and the list, which keeps their indices equal. The list takes
// ownership of the item.
void PeerWindow::record(QPushButton *button)
{
    m_events.append(button);
    auto *item = new QListWidgetItem;
    item->setBackground(colourOf(button));
    m_list->addItem(item);
}

void PeerWindow::replay(int index)
{
    if (index < 0 || index >= m_events.size())
        return;
    m_current = index;
    m_list->viewport()->update();
    paint(m_events.at(index));
}

bool PeerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteCurrent();
        // Returning true keeps the key press from reaching the list itself.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PeerWindow::deleteCurrent()
{
    if (m_current < 0 || m_current >= m_events.size())
        return;
    // The same index leaves both sequences. takeItem() hands the item over to the caller, hence
    // the delete.
    m_events.removeAt(m_current);
    delete m_list->takeItem(m_current);
    // The following event moves into the deleted one's place and becomes current. If the last was
    // deleted, the one before it does: with 3 events and index 2, size becomes 2 and the index 1.
    // Deleting the sole event leaves -1, which the check at the top rejects on the next Delete.
    if (m_current > m_events.size() - 1)
        --m_current;
}

void PeerWindow::clearEvents()
{
    // Both are emptied together to keep them in step; clear() also deletes the list's items.
    m_events.clear();
    m_list->clear();
}

// Begins at event 0, but the panel changes only after the first interval. Pressing it during
// playback restarts both the position and the timer.
void PeerWindow::playEvents()
{
    m_current = 0;
    m_list->viewport()->update();
    m_timer.start();
}

void PeerWindow::playNext()
{
    // Past the last event the timer is not started again. Three events change the panel at about
    // 500, 1000 and 1500 ms, and a fourth timeout finds index 3 and ends the playback.
    if (m_current >= m_events.size())
        return;
    m_list->viewport()->update();
    paint(m_events.at(m_current));
    ++m_current;
    m_timer.start();
}
