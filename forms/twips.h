#pragma once

// Twips to pixels. 1440 twips make an inch, so at 96 dpi there are 15 twips
// to a device-independent pixel; Qt's device pixel ratio handles HiDPI. The
// layout scale stretches the whole design by one factor so that the system
// font, wider than the one the design was drawn for, never clips a caption.
//
//   Twips twips(1.25);
//   twips.toPixels(1560);   // 130
//   twips.fromPixels(130);  // 1560.0f

#include <QRect>

namespace forms {

inline constexpr double kTwipsPerPixel = 15.0;

class Twips {
public:
    explicit Twips(double layoutScale = 1.0)
        : m_scale(layoutScale)
    {
    }

    [[nodiscard]] double layoutScale() const { return m_scale; }
    /// Rounds to the nearest pixel.
    [[nodiscard]] int toPixels(double twips) const;
    [[nodiscard]] QRect toPixels(double left, double top, double width, double height) const;
    [[nodiscard]] float fromPixels(int pixels) const;

private:
    double m_scale;
};

} // namespace forms
