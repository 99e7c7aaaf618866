/*
 * Draws the round status stamps and fills a report folder with them and with a template for each
 * name listed in the program's resources. The installer registers the resources, creates the
 * folder and then writes just the files that are not there, so running it again adds only what is
 * missing. A file that fails to be written does not stop the others but turns the result false.
 */
#include "common/report/report_files.h"

#include "common/report/report.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this stays a function at file scope.
static void initReportResources()
{
    Q_INIT_RESOURCE(report_files);
}

// The outer ring's 6 pixel pen is centred 6 pixels from the edge and so covers 3 to 9; the inner
// one covers 15 to 17.
QImage DrawStampPicture(const QString &text, bool done)
{
    const int side = 120;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = done ? QColor(0xD0, 0x10, 0x10) : QColor(0x80, 0x80, 0x80);
    painter.setPen(QPen(ink, 6));
    painter.drawEllipse(QRectF(6, 6, side - 12, side - 12));
    painter.setPen(QPen(ink, 2));
    painter.drawEllipse(QRectF(16, 16, side - 32, side - 32));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    // Stamps are pressed at a slant.
    painter.translate(side / 2.0, side / 2.0);
    // The origin is already at the centre, so the text turns about the middle of the rings.
    painter.rotate(-15);
    painter.drawText(QRectF(-side / 2.0, -side / 2.0, side, side), Qt::AlignCenter, text);
    return image;
}

bool InstallDefaultReportFiles(const QString &folder)
{
    initReportResources();
    if (!QDir().mkpath(folder))
        return false;
    const QDir dir(folder);
    bool ok = true;
    const struct {
        const char *file;
        const char *text;
        bool done;
    } stamps[] = {{"ysk.bmp", "已审核", true},
                  {"wsk.bmp", "未审核", false},
                  {"yjs.bmp", "已结算", true},
                  {"wjs.bmp", "未结算", false},
                  // A quotation's status.
                  {"diy-1.bmp", "报价中", false},
                  {"diy-2.bmp", "已完成", true},
                  {"diy-4.bmp", "已作废", true},
                  // An assembly quote kept as a configuration template.
                  {"diy-3.bmp", "配置", false},
                  // A stocktaking count's stock: applied or not.
                  {"ygx.bmp", "已更新", true},
                  {"qgx.bmp", "未更新", false}};
    for (const auto &stamp : stamps) {
        const QString path = dir.filePath(QString::fromLatin1(stamp.file));
        // "&& ok" comes last, so a stamp is still saved after an earlier one failed.
        if (!QFile::exists(path))
            ok =
                DrawStampPicture(QString::fromUtf8(stamp.text), stamp.done).save(path, "BMP") && ok;
    }

    QFile names(QStringLiteral(":/report/template_names.txt"));
    QFile document(QStringLiteral(":/report/document.apt"));
    if (!names.open(QIODevice::ReadOnly) || !document.open(QIODevice::ReadOnly))
        return false;
    // Read once and kept, as many names may share it.
    const QByteArray plain = document.readAll();
    for (const QString &line : QString::fromUtf8(names.readAll()).split(QLatin1Char('\n'))) {
        // Trimming also drops the carriage return of a list with Windows line ends.
        const QString name = line.trimmed();
        if (name.isEmpty() || QFile::exists(ReportTemplatePath(folder, name)))
            continue;
        // A program may bring a layout of its own for a name (resources under
        // ":/report/layouts/"); every other name starts with the plain one.
        QFile own(QStringLiteral(":/report/layouts/%1.apt").arg(name));
        const QByteArray text = own.open(QIODevice::ReadOnly) ? own.readAll() : plain;
        QFile file(dir.filePath(name + QStringLiteral(".apt")));
        // A short write counts as a failure too.
        ok = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && ok;
    }
    return ok;
}
