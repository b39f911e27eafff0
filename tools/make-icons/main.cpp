// make-icons SVG OUTDIR NAME: draws the picture of SVG at the desktop's
// icon sizes into OUTDIR/<n>x<n>/apps/NAME.png (the hicolor theme's
// layout), for the install.
#include "common/OffscreenTool.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fputs("usage: make-icons SVG OUTDIR NAME\n", stderr);
        return 2;
    }
    // Must run before QGuiApplication, which picks its platform when it is constructed.
    tools::prepareOffscreenTool();
    QGuiApplication app(argc, argv);
    // isValid() is false both for a missing file and for one that does not parse as SVG.
    QSvgRenderer picture(QString::fromLocal8Bit(argv[1]));
    if (!picture.isValid()) {
        std::fprintf(stderr, "make-icons: %s is not a picture\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    // Each size is drawn anew from the vector picture rather than scaled from another bitmap.
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared to keep the picture's empty areas
        // transparent.
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        picture.render(&painter);
        // Ends the painting before save so that the image is complete and no longer in use by the
        // painter.
        painter.end();
        const QString folder = QStringLiteral("%1x%1/apps").arg(side);
        const QString file = out.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        // mkpath also succeeds when the folder exists. The first failure stops the run and leaves
        // the sizes already written in place.
        if (!out.mkpath(folder) || !icon.save(file)) {
            std::fprintf(stderr, "make-icons: %s could not be written\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
