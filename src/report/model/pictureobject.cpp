#include "pictureobject.h"

#include "core/regularfile.h"

#include "report/pdf/pdfpaintdevice.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace Zemv {

PictureObject::PictureObject() : ReportView(ObjectKind::Picture, QStringLiteral("TfrxPictureView")) {}

QImage PictureObject::picture() const
{
    if (!m_decoded) {
        m_image = decodePropData(m_propData);
        m_decoded = true;
    }
    return m_image;
}

void PictureObject::setPicture(const QImage &image)
{
    m_image = image;
    m_decoded = true;
    m_propData.clear();
    m_encoded = image.isNull();
    changed();
}

QByteArray PictureObject::propData() const
{
    if (!m_encoded) {
        m_propData = encodePng(m_image);
        m_encoded = true;
    }
    return m_propData;
}

Status PictureObject::loadFromFile(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage img = reader.read();
    if (img.isNull())
        return Failure(QStringLiteral("Cannot load picture %1: %2").arg(path, reader.errorString()));
    setPicture(img);
    return {};
}

void PictureObject::setPropData(const QByteArray &data)
{
    m_propData = data;
    m_encoded = true;
    m_image = QImage();
    m_decoded = data.isEmpty();
    changed();
}

void PictureObject::setFileLink(const QString &path) { m_fileLink = path; changed(); }
void PictureObject::setAutoSize(bool on) { m_autoSize = on; changed(); }
void PictureObject::setStretched(bool on) { m_stretched = on; changed(); }
void PictureObject::setKeepAspectRatio(bool on) { m_keepAspect = on; changed(); }
void PictureObject::setCentered(bool on) { m_center = on; changed(); }

void PictureObject::keepJpegSource(QImage *image, const QByteArray &jpeg)
{
    // The PDF output writes the file as it is instead of compressing the
    // decoded pixels again.
    QByteArray file = jpeg;
    const qsizetype end = file.lastIndexOf("\xff\xd9");
    if (end > 0)
        file.truncate(end + 2);
    image->setText(Pdf::PaintDevice::jpegSourceKey(), QString::fromLatin1(file.toBase64()));
}

QImage PictureObject::readPictureFile(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Small files must not be allowed to claim gigabytes when decoded.
    reader.setAllocationLimit(256);
    QImage img = reader.read();
    // A JPEG goes into a PDF as it is, unless it is stored turned or
    // mirrored: the PDF would show it as stored, not upright.
    if (!img.isNull() && bytes.startsWith("\xff\xd8\xff") && reader.transformation() == QImageIOHandler::TransformationNone)
        keepJpegSource(&img, bytes);
    return img;
}

Result<QImage> PictureObject::loadLinkedFile(const QString &path)
{
    constexpr qint64 MaxLinkedPictureBytes = 64 * 1024 * 1024;
    const Result<QByteArray> read = readRegularFile(path, MaxLinkedPictureBytes);
    if (!read)
        return Failure(read.errorString());
    const QImage img = readPictureFile(read.value());
    if (img.isNull())
        return Failure(QStringLiteral("%1: not a picture that can be read").arg(path));
    return img;
}

QImage PictureObject::decodePropData(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    // A Delphi short string with the graphic class name comes first.
    int pos = 0;
    const int nameLen = quint8(data.at(0));
    if (nameLen > 0 && nameLen < 64 && nameLen + 1 <= data.size()) {
        const QByteArray name = data.mid(1, nameLen);
        bool plausible = name.startsWith('T');
        for (char c : name)
            plausible = plausible && (QChar::fromLatin1(c).isLetterOrNumber() || c == '_');
        if (plausible)
            pos = nameLen + 1;
    }
    // Then the stream, behind a size word (TBitmap, TJPEGImage) or a Delphi
    // property header ("Data", binary length): find a known signature near the start.
    static const QByteArray sigs[] = {QByteArray("\x89PNG", 4), QByteArray("\xff\xd8\xff", 3), QByteArray("BM"),
                                      QByteArray("GIF8"), QByteArray("\xd7\xcd\xc6\x9a", 4)};
    const QByteArray head = data.left(160);
    for (const QByteArray &s : sigs) {
        for (qsizetype off = head.indexOf(s); off >= 0; off = head.indexOf(s, off + 1)) {
            QImage img;
            if (img.loadFromData(reinterpret_cast<const uchar *>(data.constData()) + off, int(data.size() - off))) {
                if (s.startsWith('\xff'))
                    keepJpegSource(&img, data.mid(off));
                return img;
            }
        }
    }
    QImage img;
    img.loadFromData(data.mid(pos));
    return img;
}

QByteArray PictureObject::encodePng(const QImage &image)
{
    QByteArray out;
    out.append(char(10));
    out.append("TPNGObject");
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly | QIODevice::Append);
    image.save(&buf, "PNG");
    return out;
}

} // namespace Zemv
