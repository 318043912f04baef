// The player's side of the field: stock frame, guide line, aiming hint, launch strip, and the
// tutorial panel that explains the three gestures.
#include <cmath>
#include <string>

#include "platform/sdl/art/cairo_kit.h"
#include "platform/sdl/art/painters.h"

namespace engine::sdl::art {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kInk = Hex(0x2B2347);

// A pointing hand, fingertip at (x, y), size s.
void Hand(cairo_t* cr, double x, double y, double s) {
    // Drops whatever path the caller left, because the three shapes below are gathered into one
    // path and painted together.
    cairo_new_path(cr);
    RoundedRect(cr, x - s * 0.12, y, s * 0.24, s * 0.62, s * 0.12);                // finger
    RoundedRect(cr, x - s * 0.34, y + s * 0.42, s * 0.7, s * 0.58, s * 0.2);       // palm
    RoundedRect(cr, x - s * 0.44, y + s * 0.48, s * 0.18, s * 0.36, s * 0.09);     // thumb
    // The outline goes down before the skin, so the fill hides its inner half and the seams where
    // finger, thumb and palm overlap. With s = 70 the line is 4.2 wide and about 2.1 stays visible
    // around the hand.
    cairo_set_line_width(cr, s * 0.06);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, kInk);
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex(0xFFE3C8));
    cairo_fill(cr);
}

}  // namespace

// Insetting the outer edge by 6 keeps its 6 wide stroke, half of which falls outside the path, 3
// clear of the sprite border. The inner line sits 10 further in; for w = 200 its corner radius
// drops from 36 to 26, so both curves run parallel.
void PaintStockFrame(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height, m = 6;
    RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, w * 0.18);
    SetColor(cr, Hex(0x1C1838), 0.55);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 6);
    SetColor(cr, {1, 1, 1}, 0.9);
    cairo_stroke(cr);
    RoundedRect(cr, m + 10, m + 10, w - 2 * m - 20, h - 2 * m - 20, w * 0.13);
    cairo_set_line_width(cr, 3);
    SetColor(cr, Hex(0xFFD23F), 0.8);
    cairo_stroke(cr);
}

void PaintGuideLine(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    AddStop(p, 0, {1, 1, 1}, 0);
    AddStop(p, 0.5, {1, 1, 1}, 0.28);
    AddStop(p, 1, {1, 1, 1}, 0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context took its own reference in cairo_set_source, so this only gives up the local one.
    cairo_pattern_destroy(p);
    // Spacing is fixed at 90, so a taller sprite gets more chevrons, not stretched ones: h = 300
    // gives tips at 30, 120 and 210.
    for (double y = 30; y < h; y += 90) {  // chevrons pointing up the column
        cairo_move_to(cr, w * 0.28, y + 22);
        cairo_line_to(cr, w * 0.5, y);
        cairo_line_to(cr, w * 0.72, y + 22);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 7);
        SetColor(cr, {1, 1, 1}, 0.75);
        cairo_stroke(cr);
    }
}

void PaintAimHint(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    Arrow(cr, w / 2, h * 0.52, w / 2, h * 0.04, w * 0.12, false);
    cairo_set_line_width(cr, 6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, kInk);
    cairo_stroke_preserve(cr);
    FillVertical(cr, 0, h * 0.5, Hex(0xFFF3A0), Hex(0xFFB020));
    cairo_new_path(cr);
    Hand(cr, w / 2, h * 0.5, w * 0.5);
}

void PaintLaunchPad(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    // For h = 100 the corner radius is 45 against a half height of 46, which makes the ends nearly
    // round.
    RoundedRect(cr, 4, 4, w - 8, h - 8, h * 0.45);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    AddStop(p, 0, Hex(0x8FE3FF), 0.55);
    AddStop(p, 1, Hex(0x3A86F0), 0.25);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 4);
    SetColor(cr, {1, 1, 1}, 0.7);
    cairo_stroke(cr);
}

void PaintTutorial(cairo_t* cr, const assets::SpriteEntry& e) {
    // e is const, so a copy is turned into a plain panel entry for PaintPanel; size and text are
    // still read from e.
    assets::SpriteEntry panel = e;
    panel.kind = assets::ArtKind::Panel;
    panel.variant = static_cast<int>(assets::PanelStyle::Plain);
    PaintPanel(cr, panel);
    const double w = e.width, h = e.height;
    DrawLettering(cr, LineOf(e.text, 0), w / 2, h * 0.09, h * 0.055, w * 0.8, Lettering{Hex(0xFFF6B0), Hex(0xFFB020), Hex(0x6B2E00)});
    struct Step { std::string label; int gesture; };
    const Step steps[3] = {{LineOf(e.text, 1), 0}, {LineOf(e.text, 2), 1}, {LineOf(e.text, 3), 2}};
    for (int i = 0; i < 3; ++i) {
        // Centres fall at 0.28, 0.55 and 0.82 of h. For h = 1000 the cards span 180 to 400, 450 to
        // 670 and 720 to 940, leaving gaps of 50.
        const double cy = h * (0.28 + i * 0.27);
        RoundedRect(cr, w * 0.08, cy - h * 0.1, w * 0.84, h * 0.22, 40);
        SetColor(cr, Hex(0xEDE6FF));
        cairo_fill(cr);
        const double px = w * 0.3;
        DrawPoinFigure(cr, 0, px - 34, cy - 10, 30);
        DrawPoinFigure(cr, 1, px + 34, cy - 10, 30);
        switch (steps[i].gesture) {
        case 0:
            Arrow(cr, px - 110, cy + 40, px + 110, cy + 40, 12, true);
            break;
        case 1:
            cairo_new_path(cr);
            // Negative angles lie above the centre because y grows downward, so this sweep from
            // -162 to -18 degrees arches over both poins.
            cairo_arc(cr, px, cy - 10, 80, -kPi * 0.9, -kPi * 0.1);
            cairo_set_line_width(cr, 12);
            SetColor(cr, Hex(0xFF8A1F));
            cairo_stroke(cr);
            break;
        default:
            Arrow(cr, px + 120, cy + 60, px + 120, cy - 80, 12, false);
            break;
        }
        // Gestures 0 and 2 still have their Arrow path waiting for this fill; the arc of gesture 1
        // was already stroked, which emptied the path.
        if (steps[i].gesture != 1) {
            SetColor(cr, Hex(0xFF8A1F));
            cairo_fill(cr);
        }
        Hand(cr, px + (steps[i].gesture == 2 ? 120 : 0), cy + 20, 70);
        DrawLettering(cr, steps[i].label, w * 0.7, cy, h * 0.05, w * 0.38, Lettering{});
    }
}

}  // namespace engine::sdl::art
