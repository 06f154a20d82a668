/*
 * Builds pictures from the bytes of a data field in the current row. create resolves the data set
 * and the field index once. picture then reads the row's bytes on each print, decodes them, and
 * adds the result to the prepared report. A SHA-1 digest of the bytes keys a cache, so equal bytes
 * reuse one picture index. Bytes that cannot be decoded are cached as well, and they raise at most
 * one warning per object.
 */
#include "dynamicpicture_p.h"

#include "dataset.h"
#include "pictureobject.h"
#include "preparedreport.h"
#include "report.h"

#include <QCryptographicHash>

namespace Zemv {

DynamicPicture::~DynamicPicture() = default;

Result<std::unique_ptr<DataFieldPicture>> DataFieldPicture::create(const PictureObject *p, Report *report,
                                                                   QStringList &warnings)
{
    // The data set name takes precedence over the component. If no data set has that name, the
    // component's name is tried next. When the name is empty, dsName is already the component, so
    // the second lookup only repeats the first.
    const QString dsName = !p->dataSetName().isEmpty() ? p->dataSetName() : p->dataSetComponent();
    DataSet *ds = report->findDataSet(dsName);
    if (!ds && !p->dataSetComponent().isEmpty())
        ds = report->findDataSet(p->dataSetComponent());
    if (!ds)
        return Failure(QStringLiteral("picture from data field %1: data set %2 not found").arg(p->dataField(), dsName));
    const int field = ds->fieldIndex(p->dataField());
    if (field < 0)
        return Failure(QStringLiteral("picture from data field %1: no such field in %2").arg(p->dataField(), ds->name()));
    std::unique_ptr<DataFieldPicture> d(new DataFieldPicture(warnings));
    d->m_ds = ds;
    d->m_field = field;
    d->m_name = p->name();
    return d;
}

quint32 DataFieldPicture::picture(PreparedReport *out)
{
    // A data set past its last row, a Null value and empty bytes each give no picture, and none of
    // them is cached.
    if (m_ds->eof())
        return PreparedPage::noPicture;
    const QVariant v = m_ds->value(m_field);
    if (v.isNull())
        return PreparedPage::noPicture;
    const QByteArray bytes = v.toByteArray();
    if (bytes.isEmpty())
        return PreparedPage::noPicture;
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    const auto hit = m_cache.constFind(key);
    if (hit != m_cache.constEnd())
        return *hit;
    // The bytes as a picture file; else as the layout file's picture stream
    // (a class name first), as data set fields of pictures often hold.
    QImage img = PictureObject::readPictureFile(bytes);
    if (img.isNull())
        img = PictureObject::decodePropData(bytes);
    quint32 index = PreparedPage::noPicture;
    if (img.isNull()) {
        // m_warned is per object, not per distinct bytes: after the first unreadable value, later
        // unreadable values print nothing and add no further warning.
        if (!m_warned)
            m_warnings.append(QStringLiteral("%1: data field %2 holds no picture that can be read (PNG, JPEG or BMP); "
                                             "not drawn where it does not")
                                  .arg(m_name, m_ds->field(m_field).name));
        m_warned = true;
    } else
        index = out->addPicture(img);
    // Failures are cached as noPicture too, so the same unreadable bytes are not decoded again on
    // later rows.
    m_cache.insert(key, index);
    return index;
}

} // namespace Zemv
