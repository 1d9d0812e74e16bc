#pragma once

#include <QString>
#include <QStringList>

// Runs `statements` on the database file at `path` (made when missing) through a connection of its own, as another
// program would: with none of the functions and settings the program gives its connections. Fails the running test
// where one cannot run.
void writeDatabase(const QString& path, const QStringList& statements);
