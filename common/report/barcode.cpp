/*
 * Draws a text as a barcode through zint: the symbology name becomes a zint id, zint encodes into
 * its own bitmap, and the pixels are copied into an image that outlives it.
 */
#include "common/report/barcode.h"

#include <zint.h>

#include <memory>

namespace {

int symbologyId(const QString &name)
{
    const QString key = name.toLower();
    if (key == QLatin1String("code39"))
        return BARCODE_CODE39;
    if (key == QLatin1String("ean13"))
        return BARCODE_EANX;
    if (key == QLatin1String("qr"))
        return BARCODE_QRCODE;
    if (key == QLatin1String("code128") || key.isEmpty())
        return BARCODE_CODE128;
    // Zero marks an unknown name; the caller turns it into a null image.
    return 0;
}

} // namespace

QImage BarcodeImage(const QString &symbology, const QString &text)
{
    const int id = symbologyId(symbology);
    if (id == 0 || text.isEmpty())
        return {};
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(),
                                                                    &ZBarcode_Delete);
    if (!symbol)
        return {};
    symbol->symbology = id;
    symbol->input_mode = UNICODE_MODE;
    symbol->scale = 2;
    const QByteArray data = text.toUtf8();
    // Results below ZINT_ERROR are warnings, and the symbol is still drawn.
    if (ZBarcode_Encode_and_Buffer(symbol.get(),
                                   reinterpret_cast<const unsigned char *>(data.data()),
                                   int(data.size()), 0) >= ZINT_ERROR)
        return {};
    const int width = symbol->bitmap_width;
    const int height = symbol->bitmap_height;
    QImage image(width, height, QImage::Format_RGB888);
    // Copied row by row because QImage pads each line to four bytes: at width 101, zint's row
    // takes 303 bytes, QImage's 304.
    for (int y = 0; y < height; ++y)
        memcpy(image.scanLine(y), symbol->bitmap + size_t(y) * width * 3, size_t(width) * 3);
    return image;
}
