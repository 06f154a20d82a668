#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// A small reports folder as users have them, made fresh for each test, and a
// byte-for-byte picture of a folder to compare before and after an operation.
namespace ReportsFixture {

// Reports/
//   Weekly.rpt (view Weekly.fr3), Weekly.fr3, Copy.fr3, Zemvora.ini, notes.txt, Old.bak
//   Old.RPT/                     a folder whose name looks like a report
//   Sales/Weekly.rpt (view Sales\Weekly.fr3), Sales/Weekly.fr3, Sales/Monthly.RPT
//   Archive/                     empty
//   Escape -> a folder outside the reports folder
// Returns the reports folder.
QString make();

// Relative path ("/"-separated) -> content; folders as "<dir>", links as
// "-> target". Links are not followed.
QMap<QString, QByteArray> snapshot(const QString &folder);

QByteArray definition(const QString &viewName);

} // namespace ReportsFixture
