#pragma once

// The layout's objects as scripts see them: components by name (texts,
// bands, pages, dialog controls) with the properties that change printing,
// their Font, Fill, Frame and Lines, Engine, Report with its Variables, data
// sets, and TStringList in memory. Internal to the engine.

#include "scriptvalue_p.h"

#include <QStringList>

namespace Zemv {

class DataSet;
class ReportComponent;

namespace ScriptObjects {

std::shared_ptr<ScriptObject> makeComponent(ReportComponent *component);
std::shared_ptr<ScriptObject> makeDataSet(DataSet *dataSet);
std::shared_ptr<ScriptObject> makeEngine();
std::shared_ptr<ScriptObject> makeReport();
// Classes a script may create (TStringList); null for any other name.
std::shared_ptr<ScriptObject> makeClass(const QString &upperName);
std::shared_ptr<ScriptObject> makeException(const QString &message);
// The component a value refers to (a band passed to Engine.ShowBand); null when none.
ReportComponent *componentOf(const SValue &value);
DataSet *dataSetOf(const SValue &value);

// Layout colours are Windows colour numbers (blue, green, red from the high
// byte down; negative numbers are system colours; clNone is none).
QColor colorFromNumber(qint64 number);
qint64 numberFromColor(const QColor &color);

} // namespace ScriptObjects

} // namespace Zemv
