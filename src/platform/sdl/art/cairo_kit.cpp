/*
 * Builds cairo paths for simple shapes, paints soft gradients and draws outlined lettering, on
 * whatever context the caller passes in. The shape functions add to the current path and leave the
 * painting to a later fill or stroke, while the glow and the lettering paint at once. Colours go
 * through plain linear mixing before they reach a source or a gradient stop. Everything shares the
 * state of the cairo context, its current path above all: a path that is filled with the
 * preserving call stays there until the caller strokes or clears it. A few string helpers split
 * and capitalise UTF-8 text before it is drawn.
 */
#include "platform/sdl/art/cairo_kit.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl::art {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Linear per channel: t = 0 gives a, t = 1 gives b. There is no clamping, so a t outside 0..1 runs
// past the two colours. Lighter with t = 0.5 takes a channel of 0.2 to 0.6.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Lighter(Rgb c, double t) { return Mix(c, {1, 1, 1}, t); }
Rgb Darker(Rgb c, double t) { return Mix(c, {0, 0, 0}, t); }

void SetColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }
void AddStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius is capped at half the shorter side, so an oversized one gives a pill rather than
    // crossing corners: 100 x 40 with radius 30 is drawn with 20.
    const double r = std::min({radius, w / 2, h / 2});
    // Without a new sub-path the first arc would be joined by a line to the current point. This
    // lets callers put several shapes in one path.
    cairo_new_sub_path(cr);
    // The corners run clockwise from the top right. cairo_arc draws a line from the end of the
    // previous arc, which gives the straight sides.
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Walks points * 2 vertices that alternate between the outer and the inner radius. With points at
// zero or below the loop does not run, so nothing is divided by zero and no outline is added.
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // y grows downwards, so -kPi / 2 puts the first tip at the top. Five points step 36
        // degrees per vertex.
        const double a = rotation - kPi / 2 + i * kPi / points;
        const double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void Heart(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    // Starts at the bottom tip, rises over the left lobe to the notch at cy - 0.45 s, and comes
    // back down the right lobe with mirrored control points.
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.4, cy - s * 0.1, cx - s * 0.8, cy - s * 1.1, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.8, cy - s * 1.1, cx + s * 1.4, cy - s * 0.1, cx, cy + s * 0.9);
    cairo_close_path(cr);
}

void Drop(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - s * 1.05);
    cairo_curve_to(cr, cx + s * 0.25, cy - s * 0.55, cx + s * 0.8, cy - s * 0.1, cx + s * 0.8, cy + s * 0.35);
    // The arc begins exactly where the right-hand curve ended, at cx + 0.8 s, and passes through
    // the bottom to the left side. Its radius and centre must change together with the curves' end
    // points, or a straight step appears.
    cairo_arc(cr, cx, cy + s * 0.35, s * 0.8, 0, kPi);
    cairo_curve_to(cr, cx - s * 0.8, cy - s * 0.1, cx - s * 0.25, cy - s * 0.55, cx, cy - s * 1.05);
    cairo_close_path(cr);
}

void Leaf(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    // Two curves between the lower left and upper right tips; their differing control points give
    // the blade its uneven sides.
    cairo_move_to(cr, cx - s * 0.85, cy + s * 0.85);
    cairo_curve_to(cr, cx - s * 1.0, cy - s * 0.4, cx - s * 0.1, cy - s * 1.0, cx + s * 0.95, cy - s * 0.95);
    cairo_curve_to(cr, cx + s * 1.0, cy + s * 0.1, cx + s * 0.4, cy + s * 1.0, cx - s * 0.85, cy + s * 0.85);
    cairo_close_path(cr);
}

void Crescent(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    // The outer arc covers the left side from 54 to 306 degrees. The inner, smaller circle is
    // shifted right and followed backwards, so the area between them is the crescent; short lines
    // bridge the tips.
    cairo_arc(cr, cx, cy, s, kPi * 0.30, kPi * 1.70);
    cairo_arc_negative(cr, cx + s * 0.45, cy - s * 0.12, s * 0.78, kPi * 1.62, kPi * 0.42);
    cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Scaling by zero would make the matrix singular and put the context in an error state, after
    // which cairo ignores further drawing.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    // Points are transformed when they are added, so the ellipse survives the restore, and a later
    // stroke has an even width instead of one stretched by rx and ry.
    cairo_restore(cr);
}

// The outline is laid out along the x axis from 0 to len and turned into place by the translate
// and rotate. Equal end points have no direction, so they add nothing.
void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double width, bool bothEnds) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double len = std::hypot(dx, dy);
    if (len <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, x0, y0);
    cairo_rotate(cr, std::atan2(dy, dx));
    // The head is at most 45% of the length, which leaves a shaft even with two heads. From x = 82
    // to 18 with width 16, len is 64, the head is min(35.2, 28.8) = 28.8, its half width 25.6 and
    // the shaft's half width 8.
    const double head = std::min(width * 2.2, len * 0.45), hw = width * 1.6, w = width * 0.5;
    const double start = bothEnds ? head : 0;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, start, -w);
    cairo_line_to(cr, len - head, -w);
    cairo_line_to(cr, len - head, -hw);
    cairo_line_to(cr, len, 0);
    cairo_line_to(cr, len - head, hw);
    cairo_line_to(cr, len - head, w);
    cairo_line_to(cr, start, w);
    if (bothEnds) {
        cairo_line_to(cr, start, hw);
        cairo_line_to(cr, 0, 0);
        cairo_line_to(cr, start, -hw);
    }
    cairo_close_path(cr);
    cairo_restore(cr);
}

void FillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    AddStop(p, 0, top, alpha);
    AddStop(p, 1, bottom, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // cairo_set_source took its own reference, so the local one can be dropped here.
    cairo_pattern_destroy(p);
}

// Starts with an arc and no new sub-path, so the current path should be empty on entry; the fill
// then consumes it.
void Glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha) {
    if (radius <= 0) return;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    AddStop(p, 0, c, alpha);
    // Pulls the middle below a straight fade: at 45% of the radius the opacity is 0.45 of alpha
    // where a linear ramp would give 0.55.
    AddStop(p, 0.45, c, alpha * 0.45);
    AddStop(p, 1, c, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

namespace {

// The display face has Latin letters only; words in Japanese script (kana, kanji, full-width
// forms, all from U+3000 on: lead bytes E3 and up) take the game's Japanese face.
const char* FaceFor(const std::string& text) {
    // The cast matters where char is signed, since bytes from 0x80 up would be negative there and
    // fail the comparison. Continuation bytes stop at 0xBF, so they cannot match by accident.
    const bool japanese = std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE3; });
    return japanese ? "IPAPGothic" : "DejaVu Sans";
}

}  // namespace

// Measures the text, shrinks it until it fits, then paints shadow, outline and gradient fill in
// that order so that each covers part of the one before. The fit concerns the width alone; a
// maxWidth of zero or less turns it off.
double DrawLettering(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth,
                     const Lettering& style) {
    cairo_save(cr);
    cairo_select_font_face(cr, FaceFor(text), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Glyph widths do not scale exactly with the size (hinting), so shrink until it fits.
    for (int tries = 0; tries < 6 && maxWidth > 0; ++tries) {
        // The outline sticks out by size * outlineWidth on both sides. At size 50 with 0.16, ink
        // 200 wide counts as 216.
        const double fullWidth = ext.width + size * style.outlineWidth * 2;
        if (fullWidth <= maxWidth) break;
        // The first pass scales by the plain ratio; later ones take 2% more so that rounding of
        // glyph widths cannot stall the loop. It gives up after six tries.
        size *= maxWidth / fullWidth * (tries == 0 ? 1.0 : 0.98);
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    const double lineWidth = size * style.outlineWidth;
    // The bearings lead from the text origin to the ink box, so subtracting them centres the
    // visible ink rather than the advance width.
    const double x = cx - ext.width / 2 - ext.x_bearing;
    const double y = cy - ext.height / 2 - ext.y_bearing;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (style.shadow) {
        cairo_move_to(cr, x, y + size * 0.07);
        cairo_text_path(cr, text.c_str());
        cairo_set_line_width(cr, lineWidth * 2);
        SetColor(cr, {0, 0, 0}, 0.35);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    // Half of a stroke falls inside the glyph and is covered by the fill, so the width is doubled
    // to leave lineWidth visible outside.
    cairo_set_line_width(cr, lineWidth * 2);
    SetColor(cr, style.outline);
    cairo_stroke_preserve(cr);
    FillVertical(cr, cy - ext.height / 2, cy + ext.height / 2, style.top, style.bottom);
    // cairo_restore does not bring back the old path, and FillVertical kept the glyphs, so they
    // are dropped here or the next shape would be added to them.
    cairo_new_path(cr);
    cairo_restore(cr);
    return size;
}

std::string LineOf(std::string_view lettering, size_t index) {
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        const size_t end = lettering.find('\n', start);
        // Fewer line breaks than index means the line does not exist.
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
    // On the last line find returns npos; the resulting huge count is cut by substr to what
    // remains. For "A\nB" and index 1, start is 2 and the result is "B".
    return std::string(lettering.substr(start, lettering.find('\n', start) - start));
}

std::vector<std::string> CharactersOf(std::string_view text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // Starting at 1 also guarantees progress when the text begins with a stray continuation
        // byte.
        size_t n = 1;  // continuation bytes (10xxxxxx) belong to the character before them
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string InCapitals(std::string_view text) {
    std::string out(text);
    // Only the bytes a to z change. Bytes of multi-byte characters are 0x80 or above, so UTF-8
    // text stays intact.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace engine::sdl::art
