#pragma once
// Small drawing helpers over cairo shared by the art painters: colours, shapes, lettering.
// Coordinates are the sprite's nominal pixels (the context is already scaled by the density).
#include <cairo.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl::art {

struct Rgb {
    double r, g, b;
};

constexpr Rgb Hex(unsigned v) { return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0}; }
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Lighter(Rgb c, double t);  // towards white
Rgb Darker(Rgb c, double t);   // towards black

void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void AddStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);

// Paths (they only build the path; fill or stroke afterwards).
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
void Heart(cairo_t* cr, double cx, double cy, double size);
void Drop(cairo_t* cr, double cx, double cy, double size);
void Leaf(cairo_t* cr, double cx, double cy, double size);
void Crescent(cairo_t* cr, double cx, double cy, double size);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// An arrow from (x0, y0) to (x1, y1) with a head at the end (and at the start when both).
void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double width, bool bothEnds);

// Fills the current path with a vertical gradient from top to bottom, keeping the path.
void FillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1.0);
// A soft round glow (radial gradient to transparent).
void Glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha);

// Game lettering: bold face, thick dark outline, vertical gradient fill; centred at (cx, cy)
// and shrunk to fit maxWidth. Returns the font size used.
struct Lettering {
    Rgb top{1, 1, 1};
    Rgb bottom{0.85, 0.9, 1};
    Rgb outline{0.12, 0.1, 0.25};
    double outlineWidth = 0.16;  // of the font size
    bool shadow = true;
};
double DrawLettering(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth,
                     const Lettering& style = {});

// Line `index` of a picture's lettering (its words one per line); empty past the last.
std::string LineOf(std::string_view lettering, size_t index);
// The characters of a UTF-8 text, each as its own string.
std::vector<std::string> CharactersOf(std::string_view text);
// Latin letters in capitals; other characters as they are.
std::string InCapitals(std::string_view text);

}  // namespace engine::sdl::art
