#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// A small JPEG of one colour: picture data a test stores and compares.
inline QByteArray TestJpeg(Qt::GlobalColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return data;
}
