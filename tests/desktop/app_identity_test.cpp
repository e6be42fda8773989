// The program's identity as the desktop and its windows see it.

#include "app/app_identity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace app {
namespace {

using namespace Qt::StringLiterals;

// The share of `image`'s pixels that are not transparent.
double coverage(const QImage& image)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return double(opaque) / (image.width() * image.height());
}

// The mean difference, per channel on a scale of 255, of two images of one size.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                + std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (4.0 * a.width() * a.height());
}

TEST(AppIdentity, NamesTheProgramForTheDesktop)
{
    applyIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), u"org.filterdemo.FilterDemo"_s);
    EXPECT_EQ(QCoreApplication::applicationName(), u"filterdemo"_s);
    EXPECT_FALSE(QCoreApplication::applicationVersion().isEmpty());
}

// The scalable icon draws sharp at every size a desktop asks for, and every
// window shows it without setting it itself.
TEST(AppIdentity, EveryWindowShowsTheScalableIcon)
{
    applyIdentity();
    QWidget window;
    const QIcon icon = window.windowIcon();
    ASSERT_FALSE(icon.isNull()) << "no icon; is the SVG icon engine installed?";
    QImageReader file(QStringLiteral(FILTERDEMO_ICON_FILE));
    file.setScaledSize(QSize(64, 64));
    const QImage drawn = file.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(drawn.isNull()) << file.errorString().toStdString();
    for (const int size : { 16, 48, 256 }) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_GT(coverage(image), 0.5);
    }
    // The built-in icon is the installed file's picture.
    EXPECT_LT(
        meanDifference(icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32), drawn), 2.0);
}

} // namespace
} // namespace app
