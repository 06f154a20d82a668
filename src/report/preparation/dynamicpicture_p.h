#pragma once

// Pictures an object makes anew each time it prints: a picture bound to a
// data field (the current row's bytes) and a chart drawn from its data. The
// band printer asks for the picture of every print. Internal to the engine.

#include "core/result.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace Zemv {

class DataSet;
class PreparedReport;
class PictureObject;
class Report;

class DynamicPicture
{
public:
    virtual ~DynamicPicture();
    // Index of this print's picture in out->pictures(); PreparedPage::noPicture when none.
    virtual quint32 picture(PreparedReport *out) = 0;
};

// A picture object with DataSet/DataField: the field's bytes (PNG, JPEG, BMP,
// or a stream as the layout file embeds pictures) decoded per row. Equal
// bytes share one decoded picture.
class DataFieldPicture : public DynamicPicture
{
public:
    // Fails with the reason when the data set or field is unknown.
    static Result<std::unique_ptr<DataFieldPicture>> create(const PictureObject *p, Report *report,
                                                            QStringList &warnings);
    quint32 picture(PreparedReport *out) override;

private:
    DataFieldPicture(QStringList &warnings) : m_warnings(warnings) {}
    QStringList &m_warnings;
    DataSet *m_ds = nullptr;
    int m_field = -1;
    QString m_name;
    bool m_warned = false;
    QHash<QByteArray, quint32> m_cache; // digest of the bytes -> picture index
};

} // namespace Zemv
