// The touch flash, the five blasts, the all-clear burst and the chain bursts, four frames each:
// 0 the flash, 1 full strength, 2 breaking up, 3 fading.
#include <cmath>

#include "platform/sdl/art/cairo_kit.h"
#include "platform/sdl/art/painters.h"

namespace engine::sdl::art {
namespace {

constexpr double kPi = 3.14159265358979323846;
using assets::EffectKind;

// Strength and spread of each frame.
struct Phase {
    // strength multiplies the opacities, spread scales lengths and radii, and breakup runs from 0
    // to 1, thinning cores and rings and driving the sparks outwards.
    double strength, spread, breakup;
};
// Indexed by frame. The last two spreads exceed 1, so a beam as long as its sprite runs past both
// ends while it fades.
constexpr Phase kPhases[4] = {{1.0, 0.45, 0.0}, {1.0, 1.0, 0.1}, {0.7, 1.1, 0.6}, {0.35, 1.15, 1.0}};

// A beam along the x axis from -len/2 to len/2, thickness t, centred at the origin.
void Beam(cairo_t* cr, double len, double t, Rgb core, Rgb halo, const Phase& ph) {
    // Thickness follows the spread less than length does: in the flash the beam has 0.45 of its
    // length but 0.78 of its thickness.
    const double l = len * ph.spread, th = t * (0.6 + 0.4 * ph.spread);
    // Halo.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -th, 0, th);
    // The stops mirror around 0.5, the beam's axis, and reach zero opacity at -th and th, so the
    // rectangle's long edges do not show.
    AddStop(p, 0, halo, 0);
    AddStop(p, 0.3, halo, 0.45 * ph.strength);
    AddStop(p, 0.5, Lighter(halo, 0.5), 0.9 * ph.strength);
    AddStop(p, 0.7, halo, 0.45 * ph.strength);
    AddStop(p, 1, halo, 0);
    cairo_rectangle(cr, -l / 2, -th, l, th * 2);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Core, tapering at both ends.
    const double c = th * 0.22 * (1 - 0.6 * ph.breakup);
    // Both curves meet in a point at the ends. A cubic reaches three quarters of its control
    // height, so the core is at most 0.75 c to either side of the axis.
    cairo_move_to(cr, -l / 2, 0);
    cairo_curve_to(cr, -l / 4, -c, l / 4, -c, l / 2, 0);
    cairo_curve_to(cr, l / 4, c, -l / 4, c, -l / 2, 0);
    cairo_close_path(cr);
    SetColor(cr, core, ph.strength);
    cairo_fill(cr);
    // Sparks thrown off the beam as it breaks up.
    const int sparks = 14;
    for (int i = 0; i < sparks; ++i) {
        // One spark in the middle of each of 14 equal slots along the beam.
        const double x = -l / 2 + l * (i + 0.5) / sparks;
        const double side = (i % 2 == 0) ? -1 : 1;
        // The sine scatters the sparks by a fixed pattern, so the picture comes out the same on
        // every run. Distance grows with breakup from 0.35 to at most 0.85 of th, which keeps the
        // spark centres inside the halo.
        const double y = side * th * (0.35 + 0.5 * ph.breakup) * (0.6 + 0.4 * std::sin(i * 2.3));
        // The added 1 keeps sparks visible on thin beams.
        const double r = th * 0.16 * (1.0 - 0.5 * ph.breakup) + 1;
        Star(cr, x, y, r * 1.6, r * 0.5, 4, i * 0.4);
        SetColor(cr, Lighter(halo, 0.7), ph.strength);
        cairo_fill(cr);
    }
}

// The arc joins on to a current point if there is one, so the previous path must have been
// consumed.
void Ring(cairo_t* cr, double cx, double cy, double r, double width, Rgb c, double alpha) {
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_line_width(cr, width);
    SetColor(cr, c, alpha);
    cairo_stroke(cr);
}

void Rays(cairo_t* cr, double cx, double cy, int count, double inner, double outer, double width, Rgb c, double alpha,
          double turn) {
    for (int i = 0; i < count; ++i) {
        const double a = turn + i * 2 * kPi / count;
        // (na, nb) is perpendicular to the ray. The ray is a triangle with its base at inner,
        // width to either side of the axis, and its tip at outer.
        const double ca = std::cos(a), sa = std::sin(a), na = -sa, nb = ca;
        cairo_move_to(cr, cx + ca * inner + na * width, cy + sa * inner + nb * width);
        cairo_line_to(cr, cx + ca * outer, cy + sa * outer);
        cairo_line_to(cr, cx + ca * inner - na * width, cy + sa * inner - nb * width);
        cairo_close_path(cr);
    }
    // All rays are filled as one path, so where they overlap near the centre the translucent
    // colour is laid down once.
    SetColor(cr, c, alpha);
    cairo_fill(cr);
}

void Touch(cairo_t* cr, double w, double h, const Phase& ph, int frame) {
    const double cx = w / 2, cy = h / 2, R = w * 0.46;
    Glow(cr, cx, cy, R * (0.5 + 0.5 * ph.spread), Hex(0xFFF3B0), 0.8 * ph.strength);
    // The ring grows from 0.57 R in the flash to 0.9 R at full strength, while its line thins from
    // 0.12 R to 0.02 R as breakup goes to 1.
    Ring(cr, cx, cy, R * (0.3 + 0.6 * ph.spread), R * 0.1 * (1.2 - ph.breakup), Hex(0xFFFFFF), ph.strength);
    Rays(cr, cx, cy, 8, R * 0.35 * ph.spread, R * (0.6 + 0.35 * ph.spread), R * 0.05, Hex(0xFFE066), ph.strength * 0.9,
         frame * 0.2);
}

void Around(cairo_t* cr, double w, double h, const Phase& ph, int frame) {
    // s is half the side of the square. In the fading frame it is 0.46 * 1.15 = 0.529 of the
    // width, beyond the half width of 0.5, so the square has moved out of the picture.
    const double cx = w / 2, cy = h / 2, s = w * 0.46 * ph.spread;
    Glow(cr, cx, cy, w * 0.5, Hex(0xFFB347), 0.85 * ph.strength);
    RoundedRect(cr, cx - s, cy - s, s * 2, s * 2, s * 0.25);
    cairo_set_line_width(cr, w * 0.05 * (1.2 - ph.breakup));
    SetColor(cr, {1, 1, 1}, ph.strength);
    cairo_stroke(cr);
    Rays(cr, cx, cy, 16, w * 0.05, w * 0.48 * ph.spread, w * 0.025, Hex(0xFFF2A8), ph.strength, frame * 0.1);
    Star(cr, cx, cy, w * 0.16 * (1.2 - 0.5 * ph.breakup), w * 0.06, 8);
    SetColor(cr, {1, 1, 1}, ph.strength);
    cairo_fill(cr);
}

void AllDelete(cairo_t* cr, double w, double h, const Phase& ph, int frame) {
    const double cx = w / 2, cy = h / 2, R = w * 0.48;
    const Rgb rainbow[6] = {Hex(0xFF4D6D), Hex(0xFFA63D), Hex(0xFFE14D), Hex(0x4DDB7A), Hex(0x4DA6FF), Hex(0xB06DFF)};
    Glow(cr, cx, cy, R, {1, 1, 1}, 0.6 * ph.strength);
    // Four rays per colour stand 90 degrees apart and each colour is turned 15 degrees further, so
    // the six colours interleave into 24 evenly spaced rays. Later colours reach a little farther.
    for (int i = 0; i < 6; ++i)
        Rays(cr, cx, cy, 4, R * 0.1, R * ph.spread * (0.85 + 0.05 * i), R * 0.05, rainbow[i], 0.75 * ph.strength,
             i * kPi / 12 + frame * 0.08);
    // The colour index moves on with the frame: rings take colours 1, 3, 5 in frame 1 and 2, 4, 0
    // in frame 2.
    for (int i = 0; i < 3; ++i)
        Ring(cr, cx, cy, R * ph.spread * (0.35 + 0.22 * i), R * 0.025, rainbow[(i * 2 + frame) % 6], ph.strength);
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6 + frame * 0.3;
        // (i * 7) % 3 cycles through 0, 1, 2, so neighbouring stars sit at 0.8, 1.0 and 1.2 of the
        // distance instead of on one circle.
        const double d = R * (0.3 + 0.55 * ph.spread) * (0.8 + 0.2 * ((i * 7) % 3));
        Star(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, R * 0.06, R * 0.02, 4);
        SetColor(cr, {1, 1, 1}, ph.strength);
        cairo_fill(cr);
    }
}

void Combo(cairo_t* cr, double w, double h, const Phase& ph, int frame, int level) {
    const Rgb colours[5] = {Hex(0x8FD3FF), Hex(0x6BE38A), Hex(0xFFE14D), Hex(0xFF9A3D), Hex(0xFF5FD2)};
    // level must be 0 to 4. It also raises the radius from 0.32 to 0.46 of the width, the rays
    // from 8 to 16 and the stars from 4 to 12.
    const Rgb c = colours[level];
    const double cx = w / 2, cy = h / 2, R = w * (0.32 + 0.035 * level);
    Glow(cr, cx, cy, R * 1.2, c, (0.5 + 0.08 * level) * ph.strength);
    Rays(cr, cx, cy, 8 + level * 2, R * 0.2, R * (0.7 + 0.35 * ph.spread), R * 0.07, Lighter(c, 0.4), ph.strength,
         frame * 0.15);
    Ring(cr, cx, cy, R * 0.55 * ph.spread, R * 0.08, {1, 1, 1}, ph.strength);
    if (level >= 3) Ring(cr, cx, cy, R * 0.85 * ph.spread, R * 0.05, c, ph.strength);
    for (int i = 0; i < 4 + level * 2; ++i) {
        const double a = i * 2 * kPi / (4 + level * 2) + 0.3;
        const double d = R * (0.5 + 0.5 * ph.spread);
        Star(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, R * 0.09, R * 0.03, 4);
        SetColor(cr, {1, 1, 1}, ph.strength);
        cairo_fill(cr);
    }
}

}  // namespace

// Picks the phase by frame and the drawing by variant; a variant with no case paints nothing. The
// beam cases leave their translation and rotation on the context, so a caller that goes on drawing
// has to save and restore around the call.
void PaintEffect(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    // A frame outside 0..3 is shown as the flash, which keeps the table lookup in bounds.
    const int frame = e.frame < 0 || e.frame > 3 ? 0 : e.frame;
    const Phase& ph = kPhases[frame];
    const auto kind = static_cast<EffectKind>(e.variant);
    switch (kind) {
    case EffectKind::Touch: Touch(cr, w, h, ph, frame); break;
    case EffectKind::HorizontalLine:
        // Beam draws around the origin, so the origin is moved to the middle of the sprite first.
        cairo_translate(cr, w / 2, h / 2);
        Beam(cr, w, h * 0.45, {1, 1, 1}, Hex(0xFF9F1C), ph);
        break;
    case EffectKind::VerticalLine:
        cairo_translate(cr, w / 2, h / 2);
        // After a quarter turn the beam's x axis runs down the picture, so length comes from h and
        // thickness from w.
        cairo_rotate(cr, kPi / 2);
        Beam(cr, h, w * 0.45, {1, 1, 1}, Hex(0x2EC4F0), ph);
        break;
    case EffectKind::DiagonalR:  // lower left to upper right
        cairo_translate(cr, w / 2, h / 2);
        // With y pointing down, a negative angle lifts the right-hand end.
        cairo_rotate(cr, -kPi / 4);
        // 1.38 w stays just short of a square's diagonal, 1.414 w.
        Beam(cr, w * 1.38, w * 0.065, {1, 1, 1}, Hex(0xFF5FA8), ph);
        break;
    case EffectKind::DiagonalL:  // upper left to lower right
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, kPi / 4);
        Beam(cr, w * 1.38, w * 0.065, {1, 1, 1}, Hex(0x9B6DFF), ph);
        break;
    case EffectKind::Around: Around(cr, w, h, ph, frame); break;
    case EffectKind::AllDelete: AllDelete(cr, w, h, ph, frame); break;
    case EffectKind::Combo1:
    case EffectKind::Combo2:
    case EffectKind::Combo3:
    case EffectKind::Combo4:
    case EffectKind::Combo5:
        // The level is the distance from Combo1, so the five Combo values must stay consecutive
        // and in order in the enum.
        Combo(cr, w, h, ph, frame, static_cast<int>(kind) - static_cast<int>(EffectKind::Combo1));
        break;
    }
}

}  // namespace engine::sdl::art
