#include "report/grid_colors.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace report {
namespace {

// Mark tints 0 to 7: yellow, green, blue, rose, orange, violet, teal, grey.
// They are light, so black text reads on each of them.
const std::array<QColor, 8> kMarkTints = {
    QColor(255, 245, 157),
    QColor(200, 230, 201),
    QColor(187, 222, 251),
    QColor(248, 187, 208),
    QColor(255, 224, 178),
    QColor(225, 190, 231),
    QColor(178, 223, 219),
    QColor(224, 224, 224),
};

double linearChannel(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& color)
{
    return 0.2126 * linearChannel(color.redF()) + 0.7152 * linearChannel(color.greenF())
        + 0.0722 * linearChannel(color.blueF());
}

} // namespace

QColor colorFromPacked(PackedColor packed)
{
    const auto bits = static_cast<std::uint32_t>(packed);
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextOn(const QColor& background)
{
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}

QColor alternateShadeOf(const QColor& background)
{
    // A small step towards the text colour: visible as a band, and far too
    // small to cost the text its contrast.
    const QColor text = readableTextOn(background);
    const auto mix = [](int from, int to) { return from + (to - from) * 8 / 100; };
    return QColor(mix(background.red(), text.red()), mix(background.green(), text.green()),
        mix(background.blue(), text.blue()));
}

QColor markTint(std::int16_t mark)
{
    assert(mark >= 0 && "no tint for an unmarked item");
    return kMarkTints[static_cast<std::size_t>(mark) % kMarkTints.size()];
}

} // namespace report
