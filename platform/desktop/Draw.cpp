/*
 * Paints the game's interface as shapes, text and icon glyphs in the canvas's ImGui draw list.
 * DrawSprite picks a painter by sprite name and falls back on the icon font, while DrawButton,
 * DrawPanel and DrawControl build their plates from the same small helpers. Text goes mostly
 * through DrawLabel, icons through DrawIcon, and lighter or darker shades come from Lit. The list
 * paints in call order, so shadows and edges must be added before the faces that lie on them. No
 * state is kept here between calls.
 */
#include "desktop/Draw.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "desktop/Gui.h"
#include "desktop/Icons.h"

namespace desktop {

namespace {

constexpr float kPi = 3.14159265f;

// The second argument multiplies the colour's own alpha, so a part drawn at 0.55 of a
// half-transparent colour ends at 0.275 and fades along with the rest.
ImU32 Rgba(const engine::Color& c, float alpha = 1) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
               std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

ImVec2 Min(const Box& b) {
    return {b.x0, b.y0};
}
ImVec2 Max(const Box& b) {
    return {b.x1, b.y1};
}

// Corner radius of a plate: rounder for small ones, never more than half its short side.
float Radius(const Canvas& canvas, const Box& box, float reference) {
    // A reference of 22 at scale 2 asks for 44, but a plate 60 high gets 30.
    return std::min(reference * canvas.scale, std::min(box.width(), box.height()) / 2);
}

// A plain dark copy of the shape, moved down and not blurred. It has to be added before the plate
// it belongs to, or it would darken the plate's face.
void Shadow(const Canvas& canvas, const Box& box, float radius, float alpha) {
    const float drop = 5 * canvas.scale;
    canvas.list->AddRectFilled(Min(box.Moved(0, drop)), Max(box.Moved(0, drop)),
                               Rgba({0, 0, 0, 1}, alpha), radius);
}

// A plate with a fine rim; a glossy one is lit from above, its upper half lighter.
void Plate(const Canvas& canvas, const Box& box, const engine::Color& color, float radius,
           bool glossy) {
    ImDrawList& list = *canvas.list;
    list.AddRectFilled(Min(box), Max(box), Rgba(color), radius);
    // The highlight is rounded at its top corners only, so its lower edge runs straight across the
    // middle of the plate.
    if (glossy) {
        const Box top{box.x0, box.y0, box.x1, box.cy()};
        list.AddRectFilled(Min(top), Max(top), Rgba({1, 1, 1, 1}, 0.10f * color.a), radius,
                           ImDrawFlags_RoundCornersTop);
    }
    list.AddRect(Min(box), Max(box), Rgba(Lit(color, 1.35f), 0.55f), radius, 0,
                 std::max(1.0f, 1.5f * canvas.scale));
}

// The pieces are views into the caller's text, which must outlive them. There is at least one line
// even for empty text, and a newline at the end adds an empty last one: "a\n" gives "a" and "".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

void Coin(const Canvas& canvas, ImVec2 centre, float radius) {
    ImDrawList& list = *canvas.list;
    const engine::Color gold{1.0f, 0.76f, 0.16f, 1};
    // The darker disc sits 12% of the radius lower, so a crescent of it shows below the gold one
    // as the coin's edge.
    list.AddCircleFilled({centre.x, centre.y + radius * 0.12f}, radius, Rgba(Lit(gold, 0.55f)));
    list.AddCircleFilled(centre, radius, Rgba(gold));
    list.AddCircle(centre, radius * 0.72f, Rgba(Lit(gold, 0.7f)), 0, std::max(1.0f, radius * 0.1f));
    const ImFont* font = canvas.fonts->Get(radius * 1.1f, true);
    const char star[] = "\xef\x80\x85";  // the icon font's star
    const float size = radius * 0.95f;
    // Measured at the same size it is drawn with, so that half the extent on each side really
    // centres the star.
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, star);
    list.AddText(font, size, {centre.x - extent.x / 2, centre.y - extent.y / 2},
                 Rgba(Lit(gold, 0.68f)), star);
    list.AddCircleFilled({centre.x - radius * 0.38f, centre.y - radius * 0.42f}, radius * 0.16f,
                         Rgba({1, 1, 1, 1}, 0.6f));
}

void Bar(const Canvas& canvas, const Box& box, float fill, const engine::Color& color) {
    ImDrawList& list = *canvas.list;
    const float radius = box.height() / 2;
    list.AddRectFilled(Min(box), Max(box), Rgba({0, 0, 0, 1}, 0.45f), radius);
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (fill <= 0) return;
    // The fill is never narrower than the bar is high, which keeps its rounded ends whole: in a
    // bar of 200 by 20, a fill of 0.03 would be 6 wide and is drawn 20 wide. An empty bar has
    // already returned with just its dark track.
    const Box filled{box.x0, box.y0, box.x0 + std::max(box.height(), box.width() * fill), box.y1};
    list.AddRectFilled(Min(filled), Max(filled), Rgba(color), radius);
    // Since the filled part is at least two radii wide, taking half a radius off each end still
    // leaves a streak of one radius.
    const Box shine{filled.x0 + radius / 2, filled.y0 + box.height() * 0.15f,
                    filled.x1 - radius / 2, filled.y0 + box.height() * 0.4f};
    list.AddRectFilled(Min(shine), Max(shine), Rgba({1, 1, 1, 1}, 0.3f), radius);
}

// A speedometer's ring from the lower left round to the lower right, filled clockwise.
void Gauge(const Canvas& canvas, const Box& box, float fill, const engine::Color& color) {
    ImDrawList& list = *canvas.list;
    const ImVec2 centre{box.cx(), box.cy()};
    const float radius = std::min(box.width(), box.height()) / 2;
    list.AddCircleFilled(centre, radius, Rgba({0.04f, 0.06f, 0.12f, 1}, 0.7f), 64);
    const float thickness = radius * 0.14f;
    // Angles start at the right and grow clockwise, because y grows downwards. The ring begins at
    // 135 degrees, the lower left, and sweeps 270 to the lower right; a fill of 0.5 ends at 270
    // degrees, straight up.
    const float start = kPi * 0.75f, sweep = kPi * 1.5f;
    const float ring = radius - thickness * 0.9f;
    list.PathArcTo(centre, ring, start, start + sweep, 48);
    list.PathStroke(Rgba({1, 1, 1, 1}, 0.16f), 0, thickness);
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (fill > 0.005f) {
        const engine::Color hot{0.95f, 0.3f, 0.2f, 1};
        // The shift towards red goes with the square of the fill, so it comes late: a quarter of
        // the way at half fill, all the way at a full one.
        const engine::Color tint{color.r + (hot.r - color.r) * fill * fill,
                                 color.g + (hot.g - color.g) * fill * fill,
                                 color.b + (hot.b - color.b) * fill * fill, 1};
        list.PathArcTo(centre, ring, start, start + sweep * fill, 48);
        list.PathStroke(Rgba(tint), 0, thickness);
    }
    // Eleven ticks mark the tenths, with longer ones at 0, 5 and 10. They end at 0.6 of the
    // thickness inside the ring's middle line, just clear of the stroke, which reaches 0.5.
    for (int i = 0; i <= 10; ++i) {
        const float a = start + sweep * static_cast<float>(i) / 10;
        const float inner = ring - thickness * (i % 5 == 0 ? 1.6f : 1.0f);
        list.AddLine({centre.x + std::cos(a) * inner, centre.y + std::sin(a) * inner},
                     {centre.x + std::cos(a) * (ring - thickness * 0.6f),
                      centre.y + std::sin(a) * (ring - thickness * 0.6f)},
                     Rgba({1, 1, 1, 1}, 0.55f), std::max(1.0f, 2 * canvas.scale));
    }
}

// The menus' backdrop: a sky darkening downwards, light rays, and a city's skyline at its foot.
void Backdrop(const Canvas& canvas, const Box& box, const engine::Color& color) {
    ImDrawList& list = *canvas.list;
    const ImU32 top = Rgba(Lit(color, 1.45f)), bottom = Rgba(Lit(color, 0.45f));
    list.AddRectFilledMultiColor(Min(box), Max(box), top, top, bottom, bottom);
    // The rays' common point lies a quarter of the height above the box, so they are seen already
    // spread out. Their starting angles run from 0.18 to 0.82 of a half turn, all pointing
    // downwards.
    const ImVec2 sun{box.x0 + box.width() * 0.5f, box.y0 - box.height() * 0.25f};
    for (int i = 0; i < 9; ++i) {
        const float a0 = kPi * (0.18f + 0.08f * static_cast<float>(i));
        const float a1 = a0 + kPi * 0.035f;
        const float reach = box.height() * 1.6f;
        const ImVec2 ray[3] = {sun,
                               {sun.x + std::cos(a0) * reach, sun.y + std::sin(a0) * reach},
                               {sun.x + std::cos(a1) * reach, sun.y + std::sin(a1) * reach}};
        list.AddConvexPolyFilled(ray, 3, Rgba({1, 1, 1, 1}, 0.045f));
    }
    // Buildings of fixed, varied widths and heights, so the skyline is the same every frame.
    const float unit = canvas.scale * 10;
    const ImU32 near = Rgba(Lit(color, 0.32f)), far = Rgba(Lit(color, 0.62f));
    // The far row is painted first and the near one over it. Far buildings are 7 to 15 units high
    // and near ones 4 to 12, so the far row can show above the near one.
    for (int layer = 0; layer < 2; ++layer) {
        float x = box.x0 - unit * static_cast<float>(layer * 3);
        // Each row starts from its own constant, and unsigned arithmetic wraps by definition, so
        // the same widths and heights come out on every call.
        unsigned seed = 7u + static_cast<unsigned>(layer) * 131u;
        while (x < box.x1) {
            seed = seed * 1103515245u + 12345u;
            // Widths are 5 to 11 units, at scale 1 that is 50 to 110, with 0.4 of a unit left open
            // between neighbours. The step of at least five units is what brings x to the right
            // edge and ends the loop for a positive scale.
            const float w = unit * static_cast<float>(5 + (seed >> 16) % 7);
            const float h = unit * static_cast<float>((layer ? 4 : 7) + (seed >> 8) % 9);
            list.AddRectFilled({x, box.y1 - h}, {x + w - unit * 0.4f, box.y1}, layer ? near : far);
            x += w;
        }
    }
}

// The pointer to the next goal: an arrowhead turned clockwise by `rotation` degrees.
void Pointer(const Canvas& canvas, const Box& box, float rotation, const engine::Color& color) {
    const float r = std::min(box.width(), box.height()) / 2;
    const float a = rotation * kPi / 180;
    const ImVec2 c{box.cx(), box.cy()};
    // Takes points in a unit frame with y downwards, so (0, -1) is the tip pointing up. At 90
    // degrees it turns to (1, 0), pointing right.
    auto at = [&](float x, float y) {
        return ImVec2{c.x + (x * std::cos(a) - y * std::sin(a)) * r,
                      c.y + (x * std::sin(a) + y * std::cos(a)) * r};
    };
    // The notch at the back makes the arrowhead concave, and ImGui's fill takes convex shapes
    // only, hence two triangles that share the middle line. Both list their points clockwise on
    // screen, as its anti-aliased edges expect. The darker right half makes the arrow look folded.
    const ImVec2 left[3] = {at(0, -1), at(0, 0.45f), at(-0.8f, 0.85f)};
    const ImVec2 right[3] = {at(0, -1), at(0.8f, 0.85f), at(0, 0.45f)};
    canvas.list->AddConvexPolyFilled(left, 3, Rgba(color));
    canvas.list->AddConvexPolyFilled(right, 3, Rgba(Lit(color, 0.75f)));
}

void CheckBadge(const Canvas& canvas, const Box& box, const engine::Color& color) {
    const float r = std::min(box.width(), box.height()) / 2;
    canvas.list->AddCircleFilled({box.cx(), box.cy() + r * 0.1f}, r, Rgba({0, 0, 0, 1}, 0.35f));
    canvas.list->AddCircleFilled({box.cx(), box.cy()}, r, Rgba(color));
    DrawIcon(canvas, box.Inset(r * 0.3f), IconGlyph("check"), {1, 1, 1, 1});
}

// Three stars, the first `fill` thirds of them lit and the rest dark hollows.
void Stars(const Canvas& canvas, const Box& box, float fill, const engine::Color& color) {
    const float w = box.width() / 3;
    // Rounded to the nearest star and not cut off, so 0.33, which gives 0.99, still lights one;
    // 0.5 gives 1.5 and lights two.
    const int lit = static_cast<int>(std::lround(std::clamp(fill, 0.0f, 1.0f) * 3));
    for (int i = 0; i < 3; ++i) {
        // The middle star is raised and the outer two are lowered, which sets them in an arc. They
        // may reach past the box by these amounts.
        const float lift = i == 1 ? -box.height() * 0.18f : box.height() * 0.08f;
        const Box star{box.x0 + w * static_cast<float>(i), box.y0 + lift,
                       box.x0 + w * static_cast<float>(i + 1), box.y1 + lift};
        DrawIcon(canvas, star.Moved(0, 3 * canvas.scale), IconGlyph("star"), {0, 0, 0, 0.35f});
        DrawIcon(canvas, star, IconGlyph("star"),
                 i < lit ? color : engine::Color{0.3f, 0.34f, 0.46f, 0.9f * color.a});
    }
}

// A pedal: a plate with ribs across it and its name at the foot.
void Pedal(const Canvas& canvas, const Box& box, const engine::Color& tint, const char* name) {
    ImDrawList& list = *canvas.list;
    const Box plate = box.Inset(box.width() * 0.16f);
    const float radius = Radius(canvas, plate, 14);
    list.AddRectFilled(Min(plate), Max(plate), Rgba(Lit(tint, 0.55f), 0.9f), radius);
    // The height is divided into ninths. The last rib ends at 6.42 of them and the name's box
    // begins at 6.9, so the two do not touch; a change to the number of ribs has to keep that gap.
    const float rib = plate.height() / 9;
    for (int i = 1; i < 7; ++i) {
        const float y = plate.y0 + rib * static_cast<float>(i);
        list.AddRectFilled({plate.x0 + plate.width() * 0.18f, y},
                           {plate.x1 - plate.width() * 0.18f, y + rib * 0.42f},
                           Rgba(Lit(tint, 1.2f), 0.85f), rib * 0.2f);
    }
    DrawLabel(canvas, {plate.x0, plate.y1 - rib * 2.1f, plate.x1, plate.y1 - rib * 0.3f}, name,
              rib * 1.25f, true, {1, 1, 1, 1}, engine::TextAlign::Centre);
}

}  // namespace

engine::Color Lit(const engine::Color& c, float factor) {
    if (factor >= 1) {
        const float t = factor - 1;
        return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
    }
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

// Draws the text centred vertically in the box, shrinking all its lines together until they fit;
// it never enlarges. The lines are measured at the wanted size first, then again at the final one,
// because each is aligned by its own width.
void DrawLabel(const Canvas& canvas, const Box& box, std::string_view text, float pixels, bool bold,
               const engine::Color& color, engine::TextAlign align) {
    if (text.empty() || pixels <= 0) return;
    const ImFont* font = canvas.fonts->Get(pixels, bold);
    const std::vector<std::string_view> lines = Lines(text);
    float widest = 0;
    for (std::string_view line : lines)
        widest = std::max(
            widest, font->CalcTextSizeA(pixels, 1e9f, 0, line.data(), line.data() + line.size()).x);
    const float lineHeight = pixels * 1.18f;
    float size = pixels;
    // The widest line decides: one of 400 in a box of 200 halves the size.
    if (widest > box.width() && widest > 0) size *= box.width() / widest;
    const float tall = lineHeight * static_cast<float>(lines.size());
    // The block may overrun the height by 15% before it shrinks. Two lines at 40 are 94.4 tall; a
    // box of 60 allows 69, which brings the size to about 29. Taking the smaller value keeps the
    // width's limit too.
    if (tall > box.height() * 1.15f) size = std::min(size, pixels * box.height() * 1.15f / tall);
    const float step = size * 1.18f;
    // The last term puts half of a line's extra spacing above the first line, so the letters and
    // not the line slots look centred.
    float y = box.cy() - step * static_cast<float>(lines.size()) / 2 + (step - size) / 2;
    for (std::string_view line : lines) {
        const float w =
            font->CalcTextSizeA(size, 1e9f, 0, line.data(), line.data() + line.size()).x;
        float x = box.x0;
        if (align == engine::TextAlign::Centre) x = box.cx() - w / 2;
        if (align == engine::TextAlign::Right) x = box.x1 - w;
        // The shadow's alpha follows the text's, so a fading label does not leave its shadow
        // behind.
        canvas.list->AddText(font, size, {x + size * 0.04f, y + size * 0.06f},
                             Rgba({0, 0, 0, 1}, 0.35f * color.a), line.data(),
                             line.data() + line.size());
        canvas.list->AddText(font, size, {x, y}, Rgba(color), line.data(),
                             line.data() + line.size());
        y += step;
    }
}

void DrawIcon(const Canvas& canvas, const Box& box, unsigned glyph, const engine::Color& color) {
    // Zero stands for no glyph, so an unknown icon name draws nothing. The encoding below holds
    // for code points from 0x800 to 0xFFFF: 0xF123 becomes the bytes EF 84 A3.
    if (glyph == 0) return;
    // Icon glyphs lie in the private use area: three bytes of UTF-8 each.
    const char text[4] = {static_cast<char>(0xE0 | (glyph >> 12)),
                          static_cast<char>(0x80 | ((glyph >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (glyph & 0x3F)), 0};
    const float size = std::min(box.width(), box.height()) * 0.86f;
    const ImFont* font = canvas.fonts->Get(size, true);
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, text);
    canvas.list->AddText(font, size, {box.cx() - extent.x / 2, box.cy() - extent.y / 2},
                         Rgba(color), text);
}

void DrawPanel(const Canvas& canvas, const Box& box, const engine::Color& color) {
    const float radius = Radius(canvas, box, 22);
    // Under a see-through panel the shadow would show through the face as a dark patch, so it is
    // drawn only for panels more than half opaque.
    if (color.a > 0.5f) Shadow(canvas, box, radius, 0.3f * color.a);
    Plate(canvas, box, color, radius, false);
}

// Chooses one of four looks: a fully transparent face gives an underlined text link, a square box
// with an icon a round button, and otherwise the label stands alone or beside its icon. It only
// draws; the caller finds out about presses and passes them in as the state.
void DrawButton(const Canvas& canvas, const Box& box, const engine::Color& face, unsigned icon,
                std::string_view label, float labelPixels, const engine::Color& labelColor,
                const ButtonState& state) {
    ImDrawList& list = *canvas.list;
    // A round button shows its icon only, even when a label is given. The tolerance of one pixel
    // lets boxes with fractional sizes still count as square.
    const bool round = icon != 0 && std::abs(box.width() - box.height()) < 1;
    engine::Color colour = face;
    if (state.disabled) colour = {0.42f, 0.45f, 0.52f, face.a};
    engine::Color text =
        state.disabled ? engine::Color{0.8f, 0.82f, 0.86f, labelColor.a} : labelColor;
    if (face.a <= 0) {
        // A text button: the label alone, underlined as a link, brighter under the pointer.
        if (state.hovered || state.pressed) text = Lit(text, 1.3f);
        DrawLabel(canvas, box, label, labelPixels, true, text, engine::TextAlign::Centre);
        const ImFont* font = canvas.fonts->Get(labelPixels, true);
        // DrawLabel shrinks a label that is too wide, so the underline is held to the box as well.
        const float half = std::min(
            box.width() / 2,
            font->CalcTextSizeA(labelPixels, 1e9f, 0, label.data(), label.data() + label.size()).x /
                2);
        const float y = box.cy() + labelPixels * 0.62f;
        list.AddLine({box.cx() - half, y}, {box.cx() + half, y},
                     Rgba(text, state.hovered ? 0.9f : 0.5f), std::max(1.0f, 2 * canvas.scale));
        return;
    }
    if (state.hovered && !state.disabled) colour = Lit(colour, 1.12f);
    if (state.pressed && !state.disabled) colour = Lit(colour, 0.82f);
    // The pressed face sinks 4 of the 6 units down to its edge, so a thin strip of the edge stays
    // visible.
    const float sink = state.pressed ? 4 * canvas.scale : 0;
    const Box face_box = box.Moved(0, sink);
    const float radius = round ? box.width() / 2 : Radius(canvas, box, 20);
    // The button's edge below its face: it looks raised until pressed down onto it.
    const float lip = 6 * canvas.scale;
    if (!state.pressed) Shadow(canvas, box.Moved(0, lip * 0.6f), radius, 0.3f);
    list.AddRectFilled(Min(box.Moved(0, lip)), Max(box.Moved(0, lip)), Rgba(Lit(colour, 0.6f)),
                       radius);
    Plate(canvas, face_box, colour, radius, true);
    if (round || label.empty()) {
        DrawIcon(canvas, face_box.Inset(box.height() * 0.2f), icon, text);
        return;
    }
    if (icon == 0) {
        DrawLabel(canvas, face_box.Inset(box.height() * 0.12f), label, labelPixels, true, text,
                  engine::TextAlign::Centre);
        return;
    }
    // Icon and label centred together as one line.
    const float iconSize = std::min(labelPixels * 1.15f, face_box.height() * 0.6f);
    const ImFont* font = canvas.fonts->Get(labelPixels, true);
    const float gap = labelPixels * 0.4f;
    // With a face 200 wide and a label size of 20, on a tall enough button, the icon takes 23 and
    // the gap 8, which leaves 149 of the usable 180. A label 298 wide is then drawn at size 10.
    const float room = face_box.width() * 0.9f - iconSize - gap;
    float size = labelPixels;
    const float w = font->CalcTextSizeA(size, 1e9f, 0, label.data(), label.data() + label.size()).x;
    if (w > room && w > 0) size *= room / w;
    // Text width grows in proportion to its size, so the first measurement is scaled and not
    // repeated. The sum of icon, gap and this width is what gets centred.
    const float labelWidth = w * size / labelPixels;
    const float x = face_box.cx() - (iconSize + gap + labelWidth) / 2;
    DrawIcon(canvas, {x, face_box.cy() - iconSize / 2, x + iconSize, face_box.cy() + iconSize / 2},
             icon, text);
    DrawLabel(canvas,
              {x + iconSize + gap, face_box.y0, x + iconSize + gap + labelWidth, face_box.y1},
              label, size, true, text, engine::TextAlign::Left);
}

// Named sprites are tried before icons, so a name in this chain hides an icon of the same name.
// False means that nothing was drawn and the caller has to deal with the image itself. Only the
// pointer uses the rotation, and the coin ignores the image's colour.
bool DrawSprite(const Canvas& canvas, const Box& box, const engine::Image& image, float rotation) {
    const std::string& sprite = image.sprite;
    const engine::Color& color = image.color;
    if (sprite == "panel" || sprite == "banner" || sprite == "bar-frame") {
        DrawPanel(canvas, box, color);
    } else if (sprite == "shade") {
        canvas.list->AddRectFilled(Min(box), Max(box), Rgba(color), Radius(canvas, box, 20));
    } else if (sprite == "backdrop") {
        Backdrop(canvas, box, color);
    } else if (sprite == "bar") {
        Bar(canvas, box, image.fillAmount, color);
    } else if (sprite == "bar-fill") {
        // Here the box is already the filled part, unlike "bar", which takes its share from
        // fillAmount. At one pixel or less nothing is drawn.
        if (box.width() > 1)
            canvas.list->AddRectFilled(Min(box), Max(box), Rgba(color), box.height() / 2);
    } else if (sprite == "gauge") {
        Gauge(canvas, box, image.fillAmount, color);
    } else if (sprite == "coin") {
        Coin(canvas, {box.cx(), box.cy()}, std::min(box.width(), box.height()) / 2 * 0.92f);
    } else if (sprite == "check-badge") {
        CheckBadge(canvas, box, color);
    } else if (sprite == "stars") {
        Stars(canvas, box, image.fillAmount, color);
    } else if (sprite == "pointer") {
        Pointer(canvas, box, rotation, color);
    } else if (unsigned glyph = IconGlyph(sprite)) {
        DrawIcon(canvas, box.Moved(0, 2 * canvas.scale), glyph, {0, 0, 0, 0.3f * color.a});
        DrawIcon(canvas, box, glyph, color);
    } else {
        return false;
    }
    return true;
}

void DrawControl(const Canvas& canvas, const Box& box, std::string_view sprite, bool held) {
    ImDrawList& list = *canvas.list;
    const float radius = Radius(canvas, box, 28);
    // Held controls turn from a dark plate to a light one. For the pedals this is the only sign
    // along with the rim, since Pedal is not told about it; its own plate is inset, so the change
    // shows around it.
    const engine::Color plate =
        held ? engine::Color{1, 1, 1, 0.42f} : engine::Color{0.05f, 0.07f, 0.14f, 0.42f};
    list.AddRectFilled(Min(box), Max(box), Rgba(plate), radius);
    list.AddRect(Min(box), Max(box), Rgba({1, 1, 1, 1}, held ? 0.9f : 0.45f), radius, 0,
                 std::max(1.5f, 3 * canvas.scale));
    if (sprite == "gas") {
        Pedal(canvas, box, {0.25f, 0.8f, 0.35f, 1}, "GAS");
    } else if (sprite == "brake") {
        Pedal(canvas, box, {0.92f, 0.3f, 0.28f, 1}, "BRAKE");
    } else {
        const Box icon = box.Inset(std::min(box.width(), box.height()) * 0.2f);
        DrawIcon(canvas, icon, IconGlyph(sprite), {1, 1, 1, held ? 1.0f : 0.9f});
    }
}

void DrawDim(const Canvas& canvas, const Box& screen) {
    // Darkens only what is already in the list, so it goes before whatever should stand out on
    // top.
    canvas.list->AddRectFilled(Min(screen), Max(screen), Rgba({0.01f, 0.02f, 0.06f, 1}, 0.62f));
}

}  // namespace desktop
