#pragma once
// The 37 entry effects with which a page (or an animation picture) enters its area during the
// preview. One call draws one frame of an effect onto the preview surface, inside the area only.

#include <QImage>
#include <QRect>

namespace brixel::preview {

inline constexpr int kEffectCount = 37;
inline constexpr int kStaticEffect = 0;
inline constexpr int kRandomEffect = 1;
// The range the random effect chooses from.
inline constexpr int kFirstRandomChoice = 2;
inline constexpr int kLastRandomChoice = 36;

// The number of the last frame of `code` on a width x height area (frames run 0 .. last).
// Codes beyond the list play as static; the random effect has no length of its own (-1).
int lastEffectFrame(int code, int width, int height);

// Draws frame `frame` of effect `code` (0 or 2..36; others play as static) for the area `area`
// of `surface`, whose page `page` (from 1) lies in `strip` at columns (page - 1) * width ..
// page * width - 1. Pixels outside the area, or outside the surface, are never written; dots of
// the area beyond the surface's edge, and parts of the page missing from the strip, read as black. A frame
// past the last one draws the last. Returns true when the frame drawn was the effect's last.
bool drawEffectFrame(QImage& surface, const QRect& area, const QImage& strip, int page, int code, int frame);

} // namespace brixel::preview
