#pragma once

// Reader of the binary property streams Delphi programs write (the "TPF0"
// component format and bare property lists), as layouts from the Windows
// designer embed them (chart settings). Internal to the engine.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace Zemv {

struct DelphiComponent {
    QString className; // "TChart", "TBarSeries"
    QString name;
    QList<QPair<QString, QVariant>> properties; // dotted names as stored ("Title.Text.Strings")
    QList<DelphiComponent> children;

    // The value of a property (without regard to case); `def` when absent.
    QVariant value(const QString &name, const QVariant &def = {}) const;
};

// Values: integers qint64, floats double, strings and identifiers QString,
// booleans bool, binary QByteArray, sets QStringList, lists QVariantList,
// collections QVariantList of QVariantMap.
class DelphiStream
{
public:
    explicit DelphiStream(const QByteArray &data) : m_data(data) {}

    // A component ("TPF0" and what follows); false when the bytes are not one.
    bool readComponent(DelphiComponent *out);
    // Name/value pairs up to the end of the data or an empty name.
    bool readProperties(QList<QPair<QString, QVariant>> *out);
    QString errorString() const { return m_error; }

private:
    bool component(DelphiComponent *out, int depth);
    bool value(QVariant *out, int depth);
    // Name/value pairs up to an empty name.
    bool namedValues(QList<QPair<QString, QVariant>> *out, int depth);
    bool shortString(QString *out);
    bool bytes(qsizetype n, QByteArray *out);
    bool fail(const QString &what);

    QByteArray m_data;
    qsizetype m_pos = 0;
    QString m_error;
};

} // namespace Zemv
