#include "forms/twips.h"

#include <cmath>

namespace forms {

int Twips::toPixels(double twips) const
{
    return static_cast<int>(std::lround(twips * m_scale / kTwipsPerPixel));
}

QRect Twips::toPixels(double left, double top, double width, double height) const
{
    return { toPixels(left), toPixels(top), toPixels(width), toPixels(height) };
}

float Twips::fromPixels(int pixels) const
{
    return static_cast<float>(pixels * kTwipsPerPixel / m_scale);
}

} // namespace forms
