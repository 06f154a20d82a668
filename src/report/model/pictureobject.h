#pragma once

#include "core/result.h"
#include "reportview.h"

#include <QByteArray>
#include <QImage>

namespace Zemv {

// A picture (TfrxPictureView): embedded data ("Picture.PropData": hex of a
// stream preceded by its class name: TPNGObject, TBitmap, TJPEGImage) or a file.
// The stream is kept as read, so a save writes it back unchanged unless the
// picture was replaced.
class PictureObject : public ReportView
{
public:
    PictureObject();

    // Decoded picture (decoded on first use); null when there is none or it cannot be read.
    QImage picture() const;
    // Replaces the picture (embedded as PNG on save).
    void setPicture(const QImage &image);
    // Loads a picture file; false when it cannot be read (the picture is unchanged).
    Status loadFromFile(const QString &path);

    // The embedded stream as stored in .fr3 (class name + data), and its setter for the reader.
    // A picture given by setPicture is encoded on first use, not on every
    // replacement (the DC report replaces "Img" on every page).
    QByteArray propData() const;
    void setPropData(const QByteArray &data);

    QString fileLink() const { return m_fileLink; }
    void setFileLink(const QString &path);

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool isStretched() const { return m_stretched; } // scale to the object's rect
    void setStretched(bool on);
    bool keepAspectRatio() const { return m_keepAspect; }
    void setKeepAspectRatio(bool on);
    bool isCentered() const { return m_center; }
    void setCentered(bool on);

    // Decodes a .fr3 picture stream (class name prefix, TBitmap size word, ...).
    static QImage decodePropData(const QByteArray &data);
    // The bytes of a picture file (PNG, JPEG, BMP, GIF), turned upright as
    // the file's orientation says; a JPEG stored upright keeps its file for
    // the PDF output. Null when the bytes are no picture that can be read.
    static QImage readPictureFile(const QByteArray &bytes);
    // A linked picture file (the object's file link), read as above: only a
    // regular file of at most 64 MB is read (a FIFO or device named in a
    // layout would block or never end).
    static Result<QImage> loadLinkedFile(const QString &path);
    static QByteArray encodePng(const QImage &image);

private:
    static void keepJpegSource(QImage *image, const QByteArray &jpeg);
    mutable QImage m_image;
    mutable bool m_decoded = true;
    mutable QByteArray m_propData;
    mutable bool m_encoded = true;
    QString m_fileLink;
    bool m_autoSize = false;
    bool m_stretched = true;
    bool m_keepAspect = true;
    bool m_center = false;
};

} // namespace Zemv
