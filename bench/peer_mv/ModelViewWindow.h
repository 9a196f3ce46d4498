// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QTimer>
#include <QWidget>

class QFrame;
class QListView;
class QPushButton;

// The recording: one row per press, oldest first, each the colour it painted.
class EventModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    QColor colourAt(int row) const { return m_colours.at(row); }
    void append(const QColor &colour);
    void removeAt(int row);
    void clear();

private:
    QList<QColor> m_colours;
};

// The same window as bench/peer/'s, written the model/view way: a QListView over EventModel
// (uniform item sizes), a delegate that paints the strips and the frame, and Qt's own
// accessibility. Built beside the benchmarks and never shipped.
class ModelViewWindow : public QWidget
{
    Q_OBJECT

public:
    ModelViewWindow();

    QPushButton *greenButton() const { return m_green; }
    QPushButton *yellowButton() const { return m_yellow; }
    QPushButton *redButton() const { return m_red; }
    QPushButton *playButton() const { return m_play; }
    QPushButton *clearButton() const { return m_clear; }
    QListView *eventList() const { return m_list; }
    EventModel *events() { return &m_events; }
    QFrame *colourPanel() const { return m_paint; }
    int current() const { return m_current; }
    // One step of playback, as the timer's timeout runs it.
    void playNext();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint(const QColor &colour);
    void setCurrent(int row);
    void replay(int row);
    void deleteCurrent();
    void playEvents();

    QPushButton *m_green;
    QPushButton *m_yellow;
    QPushButton *m_red;
    QPushButton *m_play;
    QPushButton *m_clear;
    QFrame *m_paint;
    QListView *m_list;
    EventModel m_events;
    QTimer m_timer;
    // The current event, which the black frame marks: the view's state, not the recording's.
    int m_current = 0;
};
