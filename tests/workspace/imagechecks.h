#pragma once

#include <QImage>
#include <QRect>

#include <cmath>
#include <cstdlib>

namespace veilcast::testsupport {

// Mean absolute difference between neighbouring pixels (green channel): high over detail,
// near zero over a smooth or flat area.
inline double detail(const QImage &image, const QRect &area)
{
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left() + 1; x <= area.right(); ++x, ++n)
            sum += std::abs(qGreen(image.pixel(x, y)) - qGreen(image.pixel(x - 1, y)));
    return n ? sum / n : 0;
}

inline int grey(QRgb pixel)
{
    return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
}

} // namespace veilcast::testsupport
