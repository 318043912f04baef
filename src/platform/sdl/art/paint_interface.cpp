// Digits, captions, banners, panels, buttons and icons of the interface.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/sdl/art/cairo_kit.h"
#include "platform/sdl/art/painters.h"

namespace engine::sdl::art {
namespace {

constexpr double kPi = 3.14159265358979323846;
using assets::BannerStyle;
using assets::ButtonStyle;
using assets::CaptionStyle;
using assets::DigitStyle;
using assets::IconKind;
using assets::PanelStyle;

constexpr Rgb kInk = Hex(0x2B2347);  // the dark outline of the game's lettering and icons

// Sets the three colours and leaves outline width and shadow at their defaults, which callers may
// then override. A value with no case gives the default white lettering.
Lettering LetteringFor(CaptionStyle style) {
    Lettering l;
    switch (style) {
    case CaptionStyle::Gold: l.top = Hex(0xFFF6B0); l.bottom = Hex(0xFFB020); l.outline = Hex(0x6B2E00); break;
    case CaptionStyle::White: l.top = {1, 1, 1}; l.bottom = Hex(0xD6E4FF); l.outline = kInk; break;
    case CaptionStyle::Blue: l.top = Hex(0xCFF1FF); l.bottom = Hex(0x3FA0FF); l.outline = Hex(0x0E2F66); break;
    case CaptionStyle::Red: l.top = Hex(0xFFD0D0); l.bottom = Hex(0xFF3B3B); l.outline = Hex(0x4A0A10); break;
    }
    return l;
}

}  // namespace

void PaintDigit(cairo_t* cr, const assets::SpriteEntry& e) {
    Lettering l;
    switch (static_cast<DigitStyle>(e.variant)) {
    case DigitStyle::Score: l = LetteringFor(CaptionStyle::White); break;
    case DigitStyle::Level: l = LetteringFor(CaptionStyle::Gold); break;
    case DigitStyle::Chain: l.top = Hex(0xFFF0C0); l.bottom = Hex(0xFF7A1A); l.outline = Hex(0x5A1A00); break;
    case DigitStyle::ChainBig:
        // Shown faint behind the readout: a thick dark outline would fill the picture's whole
        // box and read as a grey rectangle, so a thin light one keeps it a number.
        l.top = Hex(0xFFFFFF);
        l.bottom = Hex(0xFFD966);
        l.outline = Hex(0xFFA620);
        l.outlineWidth = 0.035;
        break;
    }
    // The frame number is the digit itself. Its size comes from the height, and DrawLettering
    // reduces it when it is wider than 98% of the picture.
    DrawLettering(cr, std::to_string(e.frame), e.width / 2.0, e.height / 2.0, e.height * 0.9, e.width * 0.98, l);
}

void PaintCaption(cairo_t* cr, const assets::SpriteEntry& e) {
    Lettering l = LetteringFor(static_cast<CaptionStyle>(e.variant));
    // DrawLettering does not check the height, so 0.72 leaves room for the outline, 0.16 * 0.72 =
    // 0.115 of the height above and below, and for the shadow.
    DrawLettering(cr, e.text, e.width / 2.0, e.height / 2.0, e.height * 0.72, e.width * 0.96, l);
}

// Painted from back to front: tails, band, stars, lettering. The variant picks one row of looks,
// and the two flags in it decide the layout.
void PaintBanner(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    const auto style = static_cast<BannerStyle>(e.variant);
    struct Look { Rgb ribbon; CaptionStyle letters; bool ribbonEnds; bool stars; };
    // Value-initialised, so a variant with no case still paints, with a black band and neither
    // tails nor stars.
    Look look{};
    switch (style) {
    case BannerStyle::GameStart: look = {Hex(0x3A7BFF), CaptionStyle::White, true, false}; break;
    case BannerStyle::Go: look = {Hex(0x2FC46A), CaptionStyle::White, false, true}; break;
    case BannerStyle::LevelUp: look = {Hex(0xFF8A1F), CaptionStyle::Gold, true, true}; break;
    case BannerStyle::GameOver: look = {Hex(0x3A2A55), CaptionStyle::Red, true, false}; break;
    case BannerStyle::NewRecord: look = {Hex(0xE0285A), CaptionStyle::Gold, false, true}; break;
    case BannerStyle::NextAds: look = {Hex(0x6D4CE0), CaptionStyle::White, false, false}; break;
    case BannerStyle::Reward: look = {Hex(0x19A974), CaptionStyle::Gold, false, true}; break;
    }
    // A band with tails is lower to make room for them. With h = 100 it is 64 high from y = 18,
    // and the tails end at 18 + 1.2 * 64 = 94.8, still inside the picture.
    const double bandH = look.ribbonEnds ? h * 0.64 : h * 0.8;
    const double y = (h - bandH) / 2;
    if (look.ribbonEnds) {  // folded tails behind the band
        for (int side = -1; side <= 1; side += 2) {
            // x0 is the outer end and x1 the inner one. x1 lies past the band's edge at 0.1 w, so
            // the band hides the joint.
            const double x0 = side < 0 ? w * 0.02 : w * 0.98, x1 = side < 0 ? w * 0.16 : w * 0.84;
            cairo_move_to(cr, x0, y + bandH * 0.25);
            cairo_line_to(cr, x1, y + bandH * 0.25);
            cairo_line_to(cr, x1, y + bandH * 1.2);
            cairo_line_to(cr, x0, y + bandH * 1.2);
            // side * -w is positive on the left and negative on the right, so the notch is cut
            // inwards on both: to 0.07 w and 0.93 w.
            cairo_line_to(cr, x0 + side * -w * 0.05, y + bandH * 0.72);
            cairo_close_path(cr);
            SetColor(cr, Darker(look.ribbon, 0.35));
            cairo_fill(cr);
        }
    }
    const double bx = look.ribbonEnds ? w * 0.1 : w * 0.03, bw = w - 2 * bx;
    // Half the band's height as radius makes a pill; bands with tails keep tighter corners so that
    // the tails show beside them.
    RoundedRect(cr, bx, y, bw, bandH, look.ribbonEnds ? bandH * 0.18 : bandH * 0.5);
    FillVertical(cr, y, y + bandH, Lighter(look.ribbon, 0.3), Darker(look.ribbon, 0.15));
    cairo_set_line_width(cr, h * 0.025);
    SetColor(cr, Lighter(look.ribbon, 0.7));
    // FillVertical kept the band's path, so this stroke edges the same shape and then clears it.
    cairo_stroke(cr);
    if (look.stars) {
        for (int i = 0; i < 4; ++i) {
            // Stars 0 and 1 sit at the left end, 2 and 3 at the right. The even ones are at the
            // lower edge and pushed outwards by 0.05 h, the odd ones at the upper edge.
            const double sx = (i < 2 ? bx + bw * 0.04 : bx + bw * 0.96) + (i % 2 ? 0 : (i < 2 ? -1 : 1) * h * 0.05);
            const double sy = y + (i % 2 ? bandH * 0.1 : bandH * 0.9);
            Star(cr, sx, sy, h * 0.09, h * 0.035, 5, i * 0.4);
            SetColor(cr, Hex(0xFFE45C));
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, h * 0.012);
            SetColor(cr, Hex(0x7A4A00));
            cairo_stroke(cr);
        }
    }
    DrawLettering(cr, e.text, w / 2, h / 2, bandH * 0.74, bw * 0.86, LetteringFor(look.letters));
}

// Lays down shadow, body and border for all styles, then adds an inner line or a titled header to
// some. The order matters because each step paints over the last.
void PaintPanel(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    const auto style = static_cast<PanelStyle>(e.variant);
    // Rows and inputs round their corners in proportion to their height, while the large panels
    // share a fixed radius.
    const double r = style == PanelStyle::Row || style == PanelStyle::RowSelf || style == PanelStyle::Input ? h * 0.3 : 56;
    const double m = 6;  // room for the outline
    struct Look { Rgb top, bottom, border; double alpha; };
    Look look{};
    switch (style) {
    case PanelStyle::Plain: look = {Hex(0xFFFDF6), Hex(0xF3EAD8), Hex(0x6B4E9B), 1}; break;
    case PanelStyle::Dark: look = {Hex(0x27214A), Hex(0x16122E), Hex(0x8C7CFF), 0.82}; break;
    case PanelStyle::Row: look = {Hex(0xFFFFFF), Hex(0xEEF1FA), Hex(0xB8B0D8), 1}; break;
    case PanelStyle::RowSelf: look = {Hex(0xFFF6D0), Hex(0xFFE08A), Hex(0xE09A1A), 1}; break;
    case PanelStyle::Input: look = {Hex(0xFFFFFF), Hex(0xF6F8FF), Hex(0x3A86F0), 1}; break;
    case PanelStyle::Dialog: look = {Hex(0xFFFDF6), Hex(0xF6EEDD), Hex(0x5B3E8E), 1}; break;
    case PanelStyle::GameOverPopUp: look = {Hex(0xFFFDF6), Hex(0xF1E6D2), Hex(0x3A2A55), 1}; break;
    case PanelStyle::Pause: look = {Hex(0xFFFDF6), Hex(0xF1E6D2), Hex(0x2E5FB8), 1}; break;
    }
    // Drop shadow, body, inner highlight.
    RoundedRect(cr, m, m + 8, w - 2 * m, h - 2 * m - 4, r);
    // The shadow has the size of the body and sits 8 lower, ending at h - 2 against h - 10 for the
    // body, so it stays within the picture. It fades along with a translucent panel.
    SetColor(cr, {0, 0, 0}, 0.25 * look.alpha);
    cairo_fill(cr);
    RoundedRect(cr, m, m, w - 2 * m, h - 2 * m - 4, r);
    FillVertical(cr, m, h - m, look.top, look.bottom, look.alpha);
    // Half the border lies outside the body: 4 of the widest line's 8, which fits the margin of 6.
    cairo_set_line_width(cr, style == PanelStyle::Row || style == PanelStyle::Input ? 4 : 8);
    SetColor(cr, look.border);
    cairo_stroke(cr);
    if (style == PanelStyle::Plain || style == PanelStyle::Dialog) {
        // Inset by 12 on all four sides: the height loses 24 on top of the body's own h - 2 * m -
        // 4.
        RoundedRect(cr, m + 12, m + 12, w - 2 * m - 24, h - 2 * m - 28, r * 0.7);
        cairo_set_line_width(cr, 3);
        SetColor(cr, look.border, 0.25);
        cairo_stroke(cr);
    }
    if (style == PanelStyle::GameOverPopUp || style == PanelStyle::Pause) {  // header band with its title
        const double bandH = 150;
        cairo_save(cr);
        RoundedRect(cr, m, m, w - 2 * m, h - 2 * m - 4, r);
        // The header is a plain rectangle; clipping it to the body's outline gives it the panel's
        // rounded top corners.
        cairo_clip(cr);
        cairo_rectangle(cr, m, m, w - 2 * m, bandH);
        FillVertical(cr, m, m + bandH, Lighter(look.border, 0.25), look.border);
        // The path is not part of the saved state, so the rectangle kept by FillVertical is
        // cleared, or it would stay current for the next drawing.
        cairo_new_path(cr);
        // Lifts the clip before the title is drawn.
        cairo_restore(cr);
        DrawLettering(cr, e.text, w / 2, m + bandH / 2, bandH * 0.55, w * 0.8,
                      LetteringFor(style == PanelStyle::Pause ? CaptionStyle::White : CaptionStyle::Red));
    }
}

// Stacks a dark base, the face, a light rim, a gloss strip and the caption. The base shows below
// the face and makes the button look raised.
void PaintButton(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    const auto style = static_cast<ButtonStyle>(e.variant);
    Rgb face{};
    switch (style) {
    case ButtonStyle::Main: face = Hex(0x2FC46A); break;
    case ButtonStyle::Pressed: face = Hex(0x23A155); break;
    case ButtonStyle::Secondary: face = Hex(0x3A86F0); break;
    case ButtonStyle::Danger: face = Hex(0xF0435A); break;
    case ButtonStyle::Round: face = Hex(0xFF9F1C); break;
    case ButtonStyle::Skip: face = Hex(0x5A5E73); break;
    }
    const bool pressed = style == ButtonStyle::Pressed;
    // With h = 100 the normal face spans 4 to 84 over a base from 16 to 96. Pressed, it spans 6 to
    // 94 over 8 to 96, so the edge shrinks from 12 to 2 and the face sinks.
    const double lip = pressed ? 4 : 12;  // the raised edge under the face
    if (style == ButtonStyle::Round) {
        const double cx = w / 2, r = w * 0.44;
        // The base circle lies 8 below the face circle, which plays the part of the lip here.
        cairo_arc(cr, cx, h / 2 + 6, r, 0, 2 * kPi);
        SetColor(cr, Darker(face, 0.35));
        cairo_fill(cr);
        cairo_arc(cr, cx, h / 2 - 2, r, 0, 2 * kPi);
        FillVertical(cr, h / 2 - r, h / 2 + r, Lighter(face, 0.35), face);
        cairo_set_line_width(cr, 6);
        SetColor(cr, Lighter(face, 0.6));
        cairo_stroke(cr);
        Ellipse(cr, cx, h / 2 - r * 0.5, r * 0.6, r * 0.25);
        SetColor(cr, {1, 1, 1}, 0.3);
        cairo_fill(cr);
        // The round style ends here, so its text is not drawn.
        return;
    }
    const double m = 4, r = (h - lip) * 0.5;
    RoundedRect(cr, m, m + lip, w - 2 * m, h - 2 * m - lip, r);
    SetColor(cr, Darker(face, 0.38));
    cairo_fill(cr);
    const double top = pressed ? m + lip - 2 : m;
    RoundedRect(cr, m, top, w - 2 * m, h - 2 * m - lip, r);
    FillVertical(cr, top, top + h - lip, Lighter(face, 0.35), face);
    cairo_set_line_width(cr, 4);
    SetColor(cr, Lighter(face, 0.6));
    cairo_stroke(cr);
    // Starts half a radius in from the left and is one radius narrower than the face, which leaves
    // equal gaps at both ends.
    RoundedRect(cr, m + r * 0.5, top + 8, w - 2 * m - r, (h - lip) * 0.3, (h - lip) * 0.15);
    SetColor(cr, {1, 1, 1}, 0.25);
    cairo_fill(cr);
    // A button with no text keeps a plain face.
    if (!e.text.empty()) {
        Lettering l = LetteringFor(CaptionStyle::White);
        l.outlineWidth = 0.1;
        // The face is h - 2 * m - lip high, so its middle is top + (h - lip) / 2 - m.
        DrawLettering(cr, e.text, w / 2, top + (h - lip) / 2 - m, (h - lip) * 0.5, w * 0.8, l);
    }
}

namespace {

// Paints a closed shape white with a dark rim and uses up the path. The fill goes over the inner
// half of the stroke, so lw = 6 leaves a rim of 3 outside the shape.
void StrokeAndFillIcon(cairo_t* cr, double lw) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, lw);
    SetColor(cr, kInk);
    cairo_stroke_preserve(cr);
    SetColor(cr, {1, 1, 1});
    cairo_fill(cr);
}

// A thick white stroke with a dark rim (for icons made of lines).
void InkLine(cairo_t* cr, double lw) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The wide dark stroke goes first and the white one over the same path, leaving a rim of 4 on
    // either side whatever the icon's size.
    cairo_set_line_width(cr, lw + 8);
    SetColor(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, lw);
    SetColor(cr, {1, 1, 1});
    cairo_stroke(cr);
}

// Has to come after the icon it crosses out. With s = 100 the dark stroke is 14 wide and the red
// one 8, which leaves a rim of 3.
void Slash(cairo_t* cr, double s) {
    cairo_move_to(cr, s * 0.2, s * 0.2);
    cairo_line_to(cr, s * 0.8, s * 0.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.14);
    SetColor(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.08);
    SetColor(cr, Hex(0xFF4D4D));
    cairo_stroke(cr);
}

void Note(cairo_t* cr, double s) {
    // An open line, up one stem, across the beam and down the other. The heads are painted
    // afterwards so that they cover the lower ends of the stems.
    cairo_move_to(cr, s * 0.42, s * 0.7);
    cairo_line_to(cr, s * 0.42, s * 0.22);
    cairo_line_to(cr, s * 0.74, s * 0.16);
    cairo_line_to(cr, s * 0.74, s * 0.62);
    InkLine(cr, s * 0.07);
    Ellipse(cr, s * 0.34, s * 0.72, s * 0.11, s * 0.085);
    StrokeAndFillIcon(cr, 5);
    Ellipse(cr, s * 0.66, s * 0.64, s * 0.11, s * 0.085);
    StrokeAndFillIcon(cr, 5);
}

void Speaker(cairo_t* cr, double s, bool waves) {
    cairo_move_to(cr, s * 0.18, s * 0.4);
    cairo_line_to(cr, s * 0.32, s * 0.4);
    cairo_line_to(cr, s * 0.5, s * 0.24);
    cairo_line_to(cr, s * 0.5, s * 0.76);
    cairo_line_to(cr, s * 0.32, s * 0.6);
    cairo_line_to(cr, s * 0.18, s * 0.6);
    cairo_close_path(cr);
    StrokeAndFillIcon(cr, 6);
    if (waves) {
        // Two arcs around the speaker's mouth with radii 0.14 s and 0.26 s, open about 51 degrees
        // up and down from the horizontal.
        for (int i = 0; i < 2; ++i) {
            // Keeps the arc from being joined to a leftover point.
            cairo_new_path(cr);
            cairo_arc(cr, s * 0.5, s * 0.5, s * (0.14 + 0.12 * i), -kPi / 3.5, kPi / 3.5);
            InkLine(cr, s * 0.05);
        }
    }
}

}  // namespace

// Lays every icon out in a square of the entry's width; the height is not read. Positions scale
// with s, but many outline widths are fixed. A variant with no case paints nothing.
void PaintIcon(cairo_t* cr, const assets::SpriteEntry& e) {
    const double s = e.width;
    // Drops whatever path the caller left, which would otherwise be painted with the icon.
    cairo_new_path(cr);
    switch (static_cast<IconKind>(e.variant)) {
    case IconKind::Pause:
        // Both bars go into one path, since RoundedRect opens its own sub-path, and are painted
        // together.
        RoundedRect(cr, s * 0.28, s * 0.22, s * 0.15, s * 0.56, s * 0.04);
        RoundedRect(cr, s * 0.57, s * 0.22, s * 0.15, s * 0.56, s * 0.04);
        StrokeAndFillIcon(cr, 6);
        break;
    case IconKind::Play:
        cairo_move_to(cr, s * 0.34, s * 0.2);
        cairo_line_to(cr, s * 0.78, s * 0.5);
        cairo_line_to(cr, s * 0.34, s * 0.8);
        cairo_close_path(cr);
        StrokeAndFillIcon(cr, 6);
        break;
    case IconKind::Retry:
        // Runs clockwise from -36 to 261 degrees, leaving a gap at the upper right where the
        // arrowhead is painted over the line's end.
        cairo_arc(cr, s * 0.5, s * 0.52, s * 0.26, -kPi * 0.2, kPi * 1.45);
        InkLine(cr, s * 0.09);
        cairo_move_to(cr, s * 0.6, s * 0.12);
        cairo_line_to(cr, s * 0.84, s * 0.3);
        cairo_line_to(cr, s * 0.58, s * 0.42);
        cairo_close_path(cr);
        StrokeAndFillIcon(cr, 5);
        break;
    case IconKind::Home:
        // One outline for roof, walls and door: the step up to 0.62 s between 0.58 s and 0.42 s
        // leaves the doorway open.
        cairo_move_to(cr, s * 0.5, s * 0.16);
        cairo_line_to(cr, s * 0.86, s * 0.48);
        cairo_line_to(cr, s * 0.74, s * 0.48);
        cairo_line_to(cr, s * 0.74, s * 0.84);
        cairo_line_to(cr, s * 0.58, s * 0.84);
        cairo_line_to(cr, s * 0.58, s * 0.62);
        cairo_line_to(cr, s * 0.42, s * 0.62);
        cairo_line_to(cr, s * 0.42, s * 0.84);
        cairo_line_to(cr, s * 0.26, s * 0.84);
        cairo_line_to(cr, s * 0.26, s * 0.48);
        cairo_line_to(cr, s * 0.14, s * 0.48);
        cairo_close_path(cr);
        StrokeAndFillIcon(cr, 6);
        break;
    case IconKind::Ranking:  // a crown
        cairo_move_to(cr, s * 0.16, s * 0.72);
        cairo_line_to(cr, s * 0.14, s * 0.3);
        cairo_line_to(cr, s * 0.34, s * 0.48);
        cairo_line_to(cr, s * 0.5, s * 0.2);
        cairo_line_to(cr, s * 0.66, s * 0.48);
        cairo_line_to(cr, s * 0.86, s * 0.3);
        cairo_line_to(cr, s * 0.84, s * 0.72);
        cairo_close_path(cr);
        // The same outline-then-fill order as StrokeAndFillIcon, written out because that helper
        // fills with white.
        cairo_set_line_width(cr, 6);
        SetColor(cr, kInk);
        cairo_stroke_preserve(cr);
        SetColor(cr, Hex(0xFFD23F));
        cairo_fill(cr);
        RoundedRect(cr, s * 0.16, s * 0.74, s * 0.68, s * 0.1, s * 0.03);
        StrokeAndFillIcon(cr, 5);
        break;
    case IconKind::Share:
        for (const auto& p : {std::pair{0.7, 0.25}, std::pair{0.3, 0.5}, std::pair{0.7, 0.75}}) {
            // Without this the three circles would be linked by lines and filled as one shape.
            cairo_new_sub_path(cr);
            cairo_arc(cr, s * p.first, s * p.second, s * 0.11, 0, 2 * kPi);
        }
        StrokeAndFillIcon(cr, 5);
        // The links start 0.094 s from the circle centres, inside the radius of 0.11 s, so they
        // overlap the circles with no gap.
        cairo_move_to(cr, s * 0.62, s * 0.3);
        cairo_line_to(cr, s * 0.38, s * 0.45);
        cairo_move_to(cr, s * 0.38, s * 0.55);
        cairo_line_to(cr, s * 0.62, s * 0.7);
        InkLine(cr, s * 0.05);
        break;
    case IconKind::Close:
        // Both strokes share one path, so all of the dark rim is down before any white. Drawn one
        // after the other, the second rim would cut across the first bar.
        cairo_move_to(cr, s * 0.28, s * 0.28);
        cairo_line_to(cr, s * 0.72, s * 0.72);
        cairo_move_to(cr, s * 0.72, s * 0.28);
        cairo_line_to(cr, s * 0.28, s * 0.72);
        InkLine(cr, s * 0.12);
        break;
    case IconKind::Back:
        // Goes from right to left, which puts the head on the left.
        Arrow(cr, s * 0.82, s * 0.5, s * 0.18, s * 0.5, s * 0.16, false);
        StrokeAndFillIcon(cr, 6);
        break;
    case IconKind::Mail:
        RoundedRect(cr, s * 0.14, s * 0.26, s * 0.72, s * 0.5, s * 0.06);
        StrokeAndFillIcon(cr, 6);
        // The flap is an open line over the white envelope, so it is stroked and not filled.
        cairo_move_to(cr, s * 0.16, s * 0.3);
        cairo_line_to(cr, s * 0.5, s * 0.56);
        cairo_line_to(cr, s * 0.84, s * 0.3);
        cairo_set_line_width(cr, 5);
        SetColor(cr, kInk);
        cairo_stroke(cr);
        break;
    case IconKind::Star:
        // Centred slightly low because the lower tips reach less far than the top one: 0.38 s up
        // against about 0.31 s down, leaving margins of 0.15 s and 0.16 s.
        Star(cr, s * 0.5, s * 0.53, s * 0.38, s * 0.17, 5);
        cairo_set_line_width(cr, 6);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColor(cr, kInk);
        cairo_stroke_preserve(cr);
        SetColor(cr, Hex(0xFFD23F));
        cairo_fill(cr);
        break;
    case IconKind::Info:
        cairo_arc(cr, s * 0.5, s * 0.24, s * 0.08, 0, 2 * kPi);
        StrokeAndFillIcon(cr, 5);
        RoundedRect(cr, s * 0.42, s * 0.4, s * 0.16, s * 0.42, s * 0.04);
        StrokeAndFillIcon(cr, 5);
        break;
    case IconKind::Document:
        cairo_move_to(cr, s * 0.24, s * 0.14);
        cairo_line_to(cr, s * 0.6, s * 0.14);
        // The slanted line cuts off the upper right corner of the page.
        cairo_line_to(cr, s * 0.76, s * 0.3);
        cairo_line_to(cr, s * 0.76, s * 0.86);
        cairo_line_to(cr, s * 0.24, s * 0.86);
        cairo_close_path(cr);
        StrokeAndFillIcon(cr, 6);
        // Three text lines at 0.42, 0.55 and 0.68 of the size, collected in one path and stroked
        // once.
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, s * 0.34, s * (0.42 + i * 0.13));
            cairo_line_to(cr, s * 0.66, s * (0.42 + i * 0.13));
        }
        cairo_set_line_width(cr, 5);
        SetColor(cr, kInk);
        cairo_stroke(cr);
        break;
    case IconKind::Rotate:
        // Covers 18 to 288 degrees. The arrowhead sits on the starting end at the right and points
        // up, so the turn reads as anticlockwise.
        cairo_arc(cr, s * 0.5, s * 0.5, s * 0.28, kPi * 0.1, kPi * 1.6);
        InkLine(cr, s * 0.09);
        cairo_move_to(cr, s * 0.78, s * 0.36);
        cairo_line_to(cr, s * 0.9, s * 0.62);
        cairo_line_to(cr, s * 0.64, s * 0.62);
        cairo_close_path(cr);
        StrokeAndFillIcon(cr, 5);
        break;
    case IconKind::Swap:
        Arrow(cr, s * 0.2, s * 0.36, s * 0.8, s * 0.36, s * 0.1, false);
        StrokeAndFillIcon(cr, 5);
        // The first arrow has been painted and its path consumed, so the second, pointing the
        // other way, starts afresh.
        Arrow(cr, s * 0.8, s * 0.66, s * 0.2, s * 0.66, s * 0.1, false);
        StrokeAndFillIcon(cr, 5);
        break;
    case IconKind::Lock:
        // From kPi to 2 * kPi passes over the top. The body is painted afterwards and covers both
        // ends of the shackle.
        cairo_arc(cr, s * 0.5, s * 0.4, s * 0.17, kPi, 2 * kPi);
        InkLine(cr, s * 0.08);
        RoundedRect(cr, s * 0.24, s * 0.42, s * 0.52, s * 0.4, s * 0.06);
        cairo_set_line_width(cr, 6);
        SetColor(cr, kInk);
        cairo_stroke_preserve(cr);
        SetColor(cr, Hex(0xFFC83A));
        cairo_fill(cr);
        cairo_arc(cr, s * 0.5, s * 0.58, s * 0.05, 0, 2 * kPi);
        SetColor(cr, kInk);
        cairo_fill(cr);
        break;
    // The braces give l its own scope; without them the later case labels would jump past its
    // initialisation, which does not compile.
    case IconKind::Ad: {
        RoundedRect(cr, s * 0.1, s * 0.24, s * 0.8, s * 0.52, s * 0.1);
        cairo_set_line_width(cr, 6);
        SetColor(cr, kInk);
        cairo_stroke_preserve(cr);
        SetColor(cr, Hex(0xFF4F9A));
        cairo_fill(cr);
        Lettering l;
        l.outlineWidth = 0.06;
        l.shadow = false;
        DrawLettering(cr, e.text, s * 0.5, s * 0.5, s * 0.34, s * 0.64, l);
        break;
    }
    case IconKind::MusicOn: Note(cr, s); break;
    case IconKind::MusicOff:
        // The note has to be finished first so that the slash lies on top.
        Note(cr, s);
        Slash(cr, s);
        break;
    case IconKind::SoundOn: Speaker(cr, s, true); break;
    case IconKind::SoundOff:
        Speaker(cr, s, false);
        Slash(cr, s);
        break;
    }
}

void PaintModeButton(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    const Rgb faces[3] = {Hex(0xFF8A1F), Hex(0x2FC46A), Hex(0xE0285A)};
    // The remainder keeps a variant of 3 or more inside the three-element tables, 5 giving 2. The
    // variant must not be negative.
    const Rgb face = faces[e.variant % 3];
    const double lip = 14, r = 60;
    RoundedRect(cr, 6, 6 + lip, w - 12, h - 12 - lip, r);
    SetColor(cr, Darker(face, 0.4));
    cairo_fill(cr);
    // The face has the same size as the dark base but starts 14 higher, which leaves the base
    // visible as a lip.
    RoundedRect(cr, 6, 6, w - 12, h - 12 - lip, r);
    FillVertical(cr, 6, h - lip, Lighter(face, 0.35), face);
    cairo_set_line_width(cr, 6);
    SetColor(cr, Lighter(face, 0.65));
    cairo_stroke(cr);
    // A poin mascot on the left: yellow for score attack, green for normal, purple for expert.
    const int mascot[3] = {3, 2, 4};
    // Placed by the height, so its distance from the left edge does not depend on the button's
    // width.
    DrawPoinFigure(cr, mascot[e.variant % 3], h * 0.55, (h - lip) / 2, (h - lip) * 0.32);
    Lettering l = LetteringFor(CaptionStyle::White);
    // Centred at 0.58 w and at most 0.62 w wide, so the text stays between 0.27 w and 0.89 w, to
    // the right of the mascot.
    DrawLettering(cr, e.text, w * 0.58, (h - lip) / 2, (h - lip) * 0.36, w * 0.62, l);
}

// Paints shadow, landscape, white frame, name plate and name, each over the one before.
void PaintStageButton(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height, m = 8, r = 36;
    RoundedRect(cr, m, m + 6, w - 2 * m, h - 2 * m, r);
    SetColor(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    cairo_save(cr);
    RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
    // Cuts the landscape to the rounded shape. The translation after it puts the landscape's
    // origin at the inner corner, and the restore undoes both.
    cairo_clip(cr);
    cairo_translate(cr, m, m);
    DrawLandscape(cr, e.variant, w - 2 * m, h - 2 * m);
    cairo_restore(cr);
    // cairo_clip consumed the first outline, so it is built again. Stroking after the restore
    // keeps the outer half of the frame, which the clip would have cut off.
    RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
    cairo_set_line_width(cr, 7);
    SetColor(cr, {1, 1, 1});
    cairo_stroke(cr);
    RoundedRect(cr, w * 0.18, h * 0.66, w * 0.64, h * 0.24, h * 0.12);
    SetColor(cr, kInk, 0.6);
    cairo_fill(cr);
    // 0.78 h is the middle of the plate: 0.66 + 0.24 / 2.
    DrawLettering(cr, e.text, w / 2, h * 0.78, h * 0.17, w * 0.6, LetteringFor(CaptionStyle::White));
}

void PaintStageMask(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height, m = 8;
    // Margin and radius match those in PaintStageButton, so the dark layer covers exactly its
    // picture area; change them together.
    RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, 36);
    SetColor(cr, Hex(0x120E24), 0.72);
    cairo_fill(cr);
    // PaintIcon takes its size and its kind from the entry, so it gets a copy with those fields
    // replaced and e stays as it was.
    assets::SpriteEntry lock = e;
    lock.width = lock.height = 120;
    lock.variant = static_cast<int>(IconKind::Lock);
    cairo_save(cr);
    // Half of 120 is taken off so that the lock is centred at 0.42 h, above the name plate of the
    // stage button.
    cairo_translate(cr, w / 2 - 60, h * 0.42 - 60);
    PaintIcon(cr, lock);
    cairo_restore(cr);
}

// Paints strokes and one star, so the inside of the frame stays clear and can show what lies under
// it.
void PaintStageSelect(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    // Three translucent bands, widest first, with insets 13, 10, 7 and widths 15, 10, 5. Where
    // they overlap the opacity adds up, which gives a glow around the solid frame.
    for (int i = 3; i >= 1; --i) {
        RoundedRect(cr, 4 + i * 3, 4 + i * 3, w - 8 - i * 6, h - 8 - i * 6, 40);
        cairo_set_line_width(cr, i * 5);
        SetColor(cr, Hex(0xFFE45C), 0.25);
        cairo_stroke(cr);
    }
    RoundedRect(cr, 12, 12, w - 24, h - 24, 38);
    cairo_set_line_width(cr, 8);
    SetColor(cr, Hex(0xFFD23F));
    cairo_stroke(cr);
    // Set at a fixed distance from the top right corner, after the frame so that it lies on top.
    Star(cr, w - 34, 34, 28, 11, 5);
    SetColor(cr, Hex(0xFFE45C));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColor(cr, Hex(0x7A4A00));
    cairo_stroke(cr);
}

void PaintTitleLogo(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    // The title's first word in bubbly letters, each in a poin colour; the rest on a ribbon.
    const std::string& title = e.text;
    const size_t space = title.find(' ');
    // With no space in the title, space is npos and substr takes the whole title as the first
    // word.
    const std::vector<std::string> letters = CharactersOf(title.substr(0, space));
    const std::string rest = space == std::string::npos ? std::string() : InCapitals(title.substr(space + 1));
    const Rgb colours[5] = {Hex(0xF0435A), Hex(0x3A86F0), Hex(0x34B857), Hex(0xF6C02B), Hex(0x9C55DE)};
    const double n = static_cast<double>(letters.size());
    // The pitch is 0.155 w for up to six letters and shrinks beyond that: ten letters get 0.093 w.
    // std::max prevents a division by zero for an empty title. x0 is the centre of the first
    // letter, half the row's span left of the middle.
    const double step = std::min(w * 0.155, w * 0.93 / std::max(1.0, n)), x0 = w / 2 - step * (n - 1) / 2, y = h * 0.34;
    for (size_t i = 0; i < letters.size(); ++i) {
        const Rgb colour = colours[i % 5];
        Lettering l;
        l.top = Lighter(colour, 0.55);
        l.bottom = colour;
        l.outline = kInk;
        l.outlineWidth = 0.1;
        // Odd letters move up by 3% of the height and even ones down by 2%, which makes the word
        // bounce.
        DrawLettering(cr, letters[i], x0 + static_cast<double>(i) * step, y + (i % 2 ? -h * 0.03 : h * 0.02),
                      std::min(h * 0.58, step * 3.74), step * 1.25, l);
    }
    // A title of one word ends here, without the ribbon and without the two figures.
    if (rest.empty()) return;
    const double ry = h * 0.66, rh = h * 0.22;
    RoundedRect(cr, w * 0.2, ry, w * 0.6, rh, rh * 0.3);
    FillVertical(cr, ry, ry + rh, Hex(0xFFB347), Hex(0xFF7A1A));
    cairo_set_line_width(cr, 6);
    SetColor(cr, kInk);
    cairo_stroke(cr);
    // Limited to 0.52 w, so the text keeps clear of the ends of the 0.6 w ribbon.
    DrawLettering(cr, rest, w / 2, ry + rh / 2, rh * 0.7, w * 0.52, LetteringFor(CaptionStyle::White));
    DrawPoinFigure(cr, 1, w * 0.1, h * 0.8, h * 0.1);
    DrawPoinFigure(cr, 3, w * 0.9, h * 0.78, h * 0.11);
}

void PaintSplashLogo(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height, cx = w / 2, cy = h * 0.42;
    Glow(cr, cx, cy, w * 0.45, Hex(0xFFE9A8), 0.8);
    cairo_arc(cr, cx, cy, w * 0.3, 0, 2 * kPi);
    // Keeps the disc's path for the white edge below. The disc is sized by the width while its
    // centre follows the height.
    FillVertical(cr, cy - w * 0.3, cy + w * 0.3, Hex(0x6D4CE0), Hex(0x3A2A8A));
    cairo_set_line_width(cr, 10);
    SetColor(cr, {1, 1, 1});
    cairo_stroke(cr);
    DrawPoinFigure(cr, 0, cx, cy + w * 0.02, w * 0.17);
    // Takes the title up to its first space; when there is none, find returns npos and the whole
    // title is used.
    DrawLettering(cr, InCapitals(e.text.substr(0, e.text.find(' '))), cx, h * 0.86, h * 0.11, w * 0.9,
                  LetteringFor(CaptionStyle::White));
}

// Expects up to three lines in the entry's text: headline, second line and badge. LineOf returns
// an empty string for a missing one, so that spot stays bare.
void PaintAdBanner(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    cairo_rectangle(cr, 0, 0, w, h);
    FillVertical(cr, 0, h, Hex(0x6D4CE0), Hex(0x3A2A8A));
    // Clears the background rectangle that FillVertical kept, so it does not become part of the
    // next shape.
    cairo_new_path(cr);
    // Five figures, half a banner height apart, centred from 0.5 h to 2.5 h whatever the width.
    for (int i = 0; i < 5; ++i) DrawPoinFigure(cr, i, h * 0.5 + i * h * 0.5, h * 0.55, h * 0.26);
    DrawLettering(cr, LineOf(e.text, 0), w * 0.6, h * 0.36, h * 0.3, w * 0.42, LetteringFor(CaptionStyle::Gold));
    DrawLettering(cr, LineOf(e.text, 1), w * 0.6, h * 0.72, h * 0.2, w * 0.4, LetteringFor(CaptionStyle::White));
    // The badge has a fixed size in the top right corner. Its middle is (w - 54 + 23, 8 + 15) = (w
    // - 31, 23), the point its text is centred on below, so the two must move together.
    RoundedRect(cr, w - 54, 8, 46, 30, 8);
    SetColor(cr, {1, 1, 1}, 0.85);
    cairo_fill(cr);
    Lettering l;
    // One colour for top and bottom turns the gradient into a flat dark fill, readable on the
    // light badge.
    l.top = l.bottom = kInk;
    l.outline = {1, 1, 1};
    l.outlineWidth = 0.02;
    l.shadow = false;
    DrawLettering(cr, LineOf(e.text, 2), w - 31, 23, 20, 40, l);
}

void PaintAdCard(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    RoundedRect(cr, 0, 0, w, h, 60);
    FillVertical(cr, 0, h, Hex(0x8A6DFF), Hex(0x2A1E6E));
    // As in the banner, the kept background path has to go before the stars are added.
    cairo_new_path(cr);
    for (int i = 0; i < 24; ++i) {
        // The remainders scatter the stars without a random source, so the card looks the same
        // each time. Star 10 lands at 970 % 900 + 30 = 100 and 2110 % 1400 + 40 = 750. The ranges
        // are fixed pixels and do not follow w and h.
        Star(cr, (i * 97 % 900) + 30, (i * 211 % 1400) + 40, 14, 5, 4);
        SetColor(cr, {1, 1, 1}, 0.5);
        cairo_fill(cr);
    }
    DrawLettering(cr, LineOf(e.text, 0), w / 2, h * 0.2, h * 0.08, w * 0.85, LetteringFor(CaptionStyle::Gold));
    for (int i = 0; i < 5; ++i) {
        // Five figures 72 degrees apart, the first at the top. Both offsets below use w, so the
        // ring stays a circle on a tall card.
        const double a = i * 2 * kPi / 5 - kPi / 2;
        DrawPoinFigure(cr, i, w / 2 + std::cos(a) * w * 0.24, h * 0.48 + std::sin(a) * w * 0.24, w * 0.1);
    }
    DrawPoinFigure(cr, 11, w / 2, h * 0.48, w * 0.12);
    DrawLettering(cr, LineOf(e.text, 1), w / 2, h * 0.74, h * 0.045, w * 0.85, LetteringFor(CaptionStyle::White));
}

void PaintWhite(cairo_t* cr, const assets::SpriteEntry& e) {
    // Covers the sprite from edge to edge at full opacity, with no margin or rounded corners.
    cairo_rectangle(cr, 0, 0, e.width, e.height);
    SetColor(cr, {1, 1, 1});
    cairo_fill(cr);
}

}  // namespace engine::sdl::art
