#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// A database image made by running the statements on a new connection that
// has the engine's functions and collation but none of its limits or
// checks: what a file that another program made may hold.
QByteArray craftedImage(const QStringList &statements);

// The statements that put createTable in the file's schema in place of the
// statement the table's records were written under, as a program that
// writes the schema itself can: a column that computes nothing while the
// records are written computes what createTable says when they are read.
QStringList rewrittenTable(const QString &table, const QString &createTable);

// Writes the image as a database file, sealed with the key text.
void writeSealedImage(const QString &file, const QByteArray &image, const QString &keyText);

} // namespace testsupport
