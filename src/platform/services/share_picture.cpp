// The game's share picture, painted with cairo like the rest of its art: the title over a sky,
// a heap of poins (each colour with its own symbol) and, when given, a caption such as the score.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/share.h"
#include "platform/text.h"

namespace engine {
namespace {

constexpr int kWidth = 1200, kHeight = 630;  // pixels, the usual shape of a shared card
constexpr double kPi = 3.14159265358979;
constexpr const char* kFont = "IPAPGothic";

struct Rgb {
    double r, g, b;
};
// The index is the colour number, so the order must match the cases in Symbol: 0 red heart, 1 blue
// drop, 2 green leaf, 3 yellow star, 4 purple crescent.
constexpr std::array<Rgb, 5> kPoinColours{{
    {0.93, 0.27, 0.30}, {0.26, 0.52, 0.96}, {0.30, 0.78, 0.40}, {0.98, 0.80, 0.22}, {0.66, 0.42, 0.92}}};

void Sky(cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.16, 0.22, 0.52);
    cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.42, 0.56, 0.90);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.96, 0.78, 0.62);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // A few soft stars, placed by a fixed rule so every picture is the same.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    for (int i = 0; i < 24; ++i) {
        // The remainders keep the stars within the width and the top 45% of the height, 283.5
        // pixels: star 4 lands at x = 1588 - 1200 = 388 and y = 524 - 283.5 = 240.5.
        const double x = std::fmod(i * 397.0, kWidth), y = std::fmod(i * 131.0, kHeight * 0.45);
        cairo_arc(cr, x, y, 1.5 + (i % 3), 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// The symbol that tells a colour apart without seeing colour.
void Symbol(cairo_t* cr, int colour, double x, double y, double r) {
    // Shapes are drawn about the origin in units of r; the save keeps the move, the leaf's
    // rotation and the crescent's fill rule from reaching later drawing.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    switch (colour) {
        case 0:  // heart
            cairo_arc(cr, -r * 0.22, -r * 0.1, r * 0.24, kPi, 2 * kPi);
            cairo_arc(cr, r * 0.22, -r * 0.1, r * 0.24, kPi, 2 * kPi);
            cairo_line_to(cr, 0, r * 0.45);
            cairo_close_path(cr);
            break;
        case 1:  // drop
            cairo_move_to(cr, 0, -r * 0.46);
            cairo_curve_to(cr, r * 0.12, -r * 0.2, r * 0.32, 0, r * 0.32, r * 0.14);
            cairo_arc(cr, 0, r * 0.14, r * 0.32, 0, kPi);
            cairo_curve_to(cr, -r * 0.32, 0, -r * 0.12, -r * 0.2, 0, -r * 0.46);
            cairo_close_path(cr);
            break;
        case 2:  // leaf, with its midrib cut out
            cairo_rotate(cr, -kPi / 4);
            cairo_move_to(cr, 0, -r * 0.46);
            cairo_curve_to(cr, r * 0.34, -r * 0.2, r * 0.34, r * 0.2, 0, r * 0.46);
            cairo_curve_to(cr, -r * 0.34, r * 0.2, -r * 0.34, -r * 0.2, 0, -r * 0.46);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_set_source_rgba(cr, 0.12, 0.4, 0.18, 0.9);
            cairo_set_line_width(cr, r * 0.06);
            cairo_move_to(cr, 0, -r * 0.36);
            cairo_line_to(cr, 0, r * 0.4);
            cairo_stroke(cr);
            // The leaf has already filled itself and stroked its midrib, so it skips the shared
            // fill below and must undo the save itself.
            cairo_restore(cr);
            return;
        case 3:  // star
            for (int i = 0; i < 10; ++i) {
                // Ten points 36 degrees apart, starting straight up, alternate between the outer
                // radius 0.46 r and the inner 0.2 r: i = 0 gives (0, -0.46 r).
                const double a = -kPi / 2 + i * kPi / 5, k = (i % 2 == 0) ? 0.46 : 0.2;
                cairo_line_to(cr, std::cos(a) * r * k, std::sin(a) * r * k);
            }
            cairo_close_path(cr);
            break;
        default:  // crescent
            cairo_arc(cr, 0, 0, r * 0.4, 0, 2 * kPi);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, r * 0.18, -r * 0.1, r * 0.32, 2 * kPi, 0);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            break;
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

// The colour must be 0 to 4, as it indexes the table unchecked.
void Poin(cairo_t* cr, int colour, double x, double y, double r) {
    const Rgb c = kPoinColours[static_cast<size_t>(colour)];
    cairo_pattern_t* body = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.35, r * 0.1, x, y, r);
    // Lightening stops at full: red's 0.93 + 0.35 is held at 1.0, while the rim below falls to
    // 0.93 * 0.75, about 0.70.
    cairo_pattern_add_color_stop_rgb(body, 0, std::min(1.0, c.r + 0.35), std::min(1.0, c.g + 0.35),
                                     std::min(1.0, c.b + 0.35));
    cairo_pattern_add_color_stop_rgb(body, 1, c.r * 0.75, c.g * 0.75, c.b * 0.75);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_source_rgba(cr, 0.1, 0.08, 0.16, 0.6);
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    Symbol(cr, colour, x, y, r);
}

// The mass of poins hanging from the top edge, as the field shows it.
void Heap(cairo_t* cr) {
    constexpr double r = 34;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 18; ++col) {
            // Modulo 5, neighbours in a row differ by 2, or by 3 where col / 4 steps up, and
            // neighbours in a column by 3, so no poin repeats the colour beside or above it.
            // Column 5 of row 1 gives 35 + 3 + 1 = 39, colour 4.
            const int colour = (col * 7 + row * 3 + col / 4) % 5;
            Poin(cr, colour, 40 + col * 2 * r * 0.98, 30 + row * 2 * r * 0.92, r);
        }
    for (int i = 0; i < 4; ++i) Poin(cr, (i * 2 + 1) % 5, kWidth - 170 + i * 38.0, kHeight - 90 - (i % 2) * 40.0, 30);
}

void OutlinedText(cairo_t* cr, const std::string& text, double size, double centreX, double baseline, Rgb fill) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the ink rather than the advance: x_bearing is the gap between the pen position and
    // the first ink, so it is taken off.
    cairo_move_to(cr, centreX - ext.width / 2 - ext.x_bearing, baseline);
    cairo_text_path(cr, text.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 0.12, 0.08, 0.24);
    cairo_set_line_width(cr, size * 0.16);
    // Half the line falls inside the letters, so the fill must come after it to cover that half;
    // at size 124 about 10 of the 20 pixels show outside.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, fill.r, fill.g, fill.b);
    cairo_fill(cr);
}

void Caption(cairo_t* cr, const std::string& caption) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 64);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, caption.c_str(), &ext);
    // The ends are half circles of radius 52, and the 90 extra pixels leave 45 on each side of the
    // ink: ink 510 wide gives a plate 600 wide starting at x = 300.
    const double w = ext.width + 90, h = 104, x = (kWidth - w) / 2, y = 430;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - h / 2, y + h / 2, h / 2, -kPi / 2, kPi / 2);
    cairo_arc(cr, x + h / 2, y + h / 2, h / 2, kPi / 2, 3 * kPi / 2);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.16, 0.12, 0.3);
    // y_bearing is negative for ink above the baseline, so taking it off moves the baseline down
    // until the ink's middle sits at 482, the plate's middle.
    cairo_move_to(cr, kWidth / 2.0 - ext.width / 2 - ext.x_bearing, y + h / 2 - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, caption.c_str());
}

}  // namespace

bool WriteSharePicture(const std::string& resource, const std::string& caption, const std::string& pngPath) {
    if (resource != "UI/Share/ShareImg") {
        LogWarning("share picture: no picture named " + resource);
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    Sky(cr);
    Heap(cr);
    OutlinedText(cr, Tr(TextId::GameTitle), 124, kWidth / 2.0, 380, {1.0, 0.86, 0.3});
    if (!caption.empty()) Caption(cr, caption);
    cairo_destroy(cr);
    // cairo returns an error surface rather than null when it cannot make one, and drawing on it
    // does nothing, so the status of this write covers that failure too.
    const cairo_status_t status = cairo_surface_write_to_png(surface, pngPath.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        LogWarning("share picture: cannot write " + pngPath + ": " + cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace engine
