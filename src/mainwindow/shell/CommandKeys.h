#pragma once

#include "mainwindow/core/CommandTable.h"

#include <QList>
#include <QObject>

class QAction;
class QWidget;

namespace mainwindow {

// The keys of commandKeys() on the window, in both modes: each runs its command through the command table and
// is taken only while the table has the command enabled, so the key is free for the widget otherwise.
class CommandKeys final : public QObject
{
    Q_OBJECT

public:
    CommandKeys(QWidget* window, const CommandTable& table);

    void refreshStates();

private:
    const CommandTable& m_table;
    QList<QPair<QAction*, Command>> m_keys;
};

} // namespace mainwindow
