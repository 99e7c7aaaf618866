#pragma once

#include <QImage>
#include <QString>

// A barcode of the text in black on white with its human-readable line, or a null image when
// the symbology is unknown or the text cannot be encoded in it. Symbologies: "code128",
// "code39", "ean13", "qr".
QImage BarcodeImage(const QString &symbology, const QString &text);
