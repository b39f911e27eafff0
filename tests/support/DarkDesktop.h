#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace testsupport {

// The palette a dark desktop theme gives every program: the colours GNOME's
// Adwaita dark gives a Qt program through Qt's GTK theme
// (QT_QPA_PLATFORMTHEME=gtk3, GTK_THEME=Adwaita:dark), light text on dark
// pages.
inline QPalette darkPalette()
{
    const QColor text(240, 240, 240);
    const QColor dimmed(130, 130, 130);
    QPalette p(text, QColor(50, 50, 50), QColor(75, 75, 75), QColor(33, 33, 33), QColor(38, 38, 38), text,
               QColor(75, 75, 75), QColor(36, 36, 36), QColor(50, 50, 50));
    p.setColor(QPalette::Midlight, QColor(42, 42, 42));
    p.setColor(QPalette::Shadow, QColor(25, 25, 25));
    p.setColor(QPalette::Highlight, QColor(48, 140, 198));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::Link, QColor(48, 140, 198));
    p.setColor(QPalette::AlternateBase, QColor(43, 43, 43));
    p.setColor(QPalette::PlaceholderText, QColor(240, 240, 240, 128));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dimmed);
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(50, 50, 50));
    return p;
}

// The application under the dark palette, as a dark desktop theme puts it,
// while the object lives: windows already open take it as they take a
// change of theme, windows made meanwhile are made under it. The palette of
// the platform and style comes back after.
class DarkDesktop {
public:
    DarkDesktop()
    {
        QApplication::setPalette(darkPalette());
        QCoreApplication::processEvents();
    }
    ~DarkDesktop()
    {
        QApplication::setPalette(QPalette());
        QCoreApplication::processEvents();
    }
    DarkDesktop(const DarkDesktop &) = delete;
    DarkDesktop &operator=(const DarkDesktop &) = delete;
};

// The WCAG 2 relative luminance of a colour and the contrast ratio of two,
// from 1 (the same) to 21 (black and white).
inline double relativeLuminance(const QColor &colour)
{
    const auto linear = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor c = colour.toRgb();
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The WCAG level for normal text.
inline constexpr double kReadableRatio = 4.5;

// A text a window shows: the colour it is drawn in and the page it stands
// on, the colour most pixels of its control show.
struct TextReading {
    QString where;
    QColor text;
    QColor page;
    double ratio() const { return contrastRatio(text, page); }
};

inline std::ostream &operator<<(std::ostream &out, const TextReading &r)
{
    return out << r.where.toStdString() << ": " << r.text.name().toStdString() << " on "
               << r.page.name().toStdString() << " (" << r.ratio() << ":1)";
}

// The colour most pixels of an area of the image show (an area mostly
// outside the image fails the test).
inline QColor mostCommonColour(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    EXPECT_GE(qint64(inside.width()) * inside.height(), qint64(area.width()) * area.height() * 9 / 10)
        << "an area outside the picture";
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    }
    return QColor::fromRgb(best);
}

// The brightest colour that pixels of an area of the image show, by
// relative luminance: on a dark page, a light text's colour as drawn.
inline QColor brightestColour(const QImage &image, const QRect &area)
{
    const QRect inside = area.intersected(image.rect());
    QColor brightest = Qt::black;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            if (relativeLuminance(pixel) > relativeLuminance(brightest))
                brightest = pixel;
        }
    return brightest;
}

// Every text of a window as it shows now: each shown label with a text and
// each line field, in the colour of its palette's text role, and each run
// of a text view's document (the characters of one format), in its own
// colour or the view's text colour, on its view's page. The window is
// drawn once; each page is what most pixels of its control show there.
inline QList<TextReading> textReadings(QWidget *window)
{
    QCoreApplication::processEvents();
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto areaOf = [window](const QWidget *w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    const auto nameOf = [](const QWidget *w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    };
    QList<TextReading> readings;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // (A window of its own, such as a tool window the window owns, is
        // read by itself.)
        if (w->window() != window || !w->isVisibleTo(window))
            continue;
        if (const auto *label = qobject_cast<QLabel *>(w)) {
            if (!label->text().trimmed().isEmpty())
                readings.append({nameOf(label), label->palette().color(label->foregroundRole()),
                                 mostCommonColour(shown, areaOf(label))});
        } else if (const auto *field = qobject_cast<QLineEdit *>(w)) {
            if (!field->text().trimmed().isEmpty())
                readings.append({nameOf(field), field->palette().color(QPalette::Text),
                                 mostCommonColour(shown, areaOf(field))});
        } else if (const auto *view = qobject_cast<QAbstractScrollArea *>(w)) {
            const QTextDocument *document = nullptr;
            if (const auto *edit = qobject_cast<const QTextEdit *>(view))
                document = edit->document();
            else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(view))
                document = plain->document();
            if (!document)
                continue;
            const QColor page = mostCommonColour(shown, areaOf(view->viewport()));
            const QColor plainText = view->palette().color(QPalette::Text);
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment run = it.fragment();
                    if (run.text().trimmed().isEmpty())
                        continue;
                    const QBrush brush = run.charFormat().foreground();
                    readings.append({nameOf(view) + QStringLiteral(": ") + run.text().trimmed().left(40),
                                     brush.style() == Qt::NoBrush ? plainText : brush.color(), page});
                }
            }
        }
    }
    return readings;
}

// The same texts read under the default palette and under the dark one:
// under the dark one each reads at 4.5:1 or more; only a text on a light
// page of its own that reads at less under the default palette too may
// read as well as there.
inline void expectReadableInTheDark(const QList<TextReading> &light, const QList<TextReading> &dark)
{
    ASSERT_FALSE(light.isEmpty());
    ASSERT_EQ(light.size(), dark.size());
    for (qsizetype i = 0; i < light.size(); ++i) {
        ASSERT_EQ(light.at(i).where, dark.at(i).where);
        // Only a text on a light page of its own (the same page under either
        // palette) keeps the fixed colour it shows under the default one.
        const bool ownPage = dark.at(i).page == light.at(i).page;
        const double wanted = ownPage ? std::min(kReadableRatio, light.at(i).ratio()) : kReadableRatio;
        EXPECT_GE(dark.at(i).ratio(), wanted - 0.005) << dark.at(i) << "; under the default palette " << light.at(i);
    }
}

} // namespace testsupport
