#pragma once

#include "core/result.h"

#include <QLocale>
#include <QString>

class QProcessEnvironment;

namespace Zemv {

// The locale report output formats dates and numbers with (month and day
// names, decimal and thousands separators; Qt's own locale data, so no
// system locale is needed). Messages of the system stay English whatever
// it is.
namespace FormatLocale {

// The base folder's setting: Zemvora.ini, [Options] Locale=pt_BR.
inline constexpr const char *iniSection = "Options";
inline constexpr const char *iniKey = "Locale";

// Decided in this order: `name` (zemvreport --locale) when not empty, else
// the base folder's setting, else the environment's LC_ALL, LC_TIME, LANG
// (the first that is set), else the C locale, which formats as the engine
// always has. A name that is given but names no locale is an error; so is
// a base folder setting of that kind. An environment value Qt does not
// know (or "C", "POSIX") gives the C locale.
Result<QLocale> resolve(const QString &name, const QString &baseFolder, const QProcessEnvironment &environment);

// "pt_BR", "pt-BR", "pt_BR.UTF-8", "de_DE@euro", "C"; fails on a name Qt has
// no data for.
Result<QLocale> fromName(const QString &name);

} // namespace FormatLocale
} // namespace Zemv
