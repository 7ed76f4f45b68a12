#include "desktop/Pages.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "desktop/Gui.h"
#include "desktop/Icons.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "kit/InputSource.h"

namespace desktop {

namespace {

constexpr float kMargin = 12;
constexpr float kGap = 10;

bool OnUiLayer(const engine::Object* object) {
    return object && object->layer() == kUiLayer;
}

template <class T>
T* Enabled(const engine::Object& object) {
    T* component = object.GetComponent<T>();
    return component && component->enabled() ? component : nullptr;
}

void CollectWidgets(engine::Object& object, int depth, engine::Button* owner,
                    std::vector<Widget>& out) {
    if (!object.activeInHierarchy()) return;
    Widget widget{&object,
                  depth,
                  Enabled<engine::Text>(object),
                  Enabled<engine::Image>(object),
                  Enabled<engine::Button>(object),
                  Enabled<kit::OnScreenControl>(object),
                  owner};
    if (widget.button) widget.owner = widget.button;
    if (widget.text || widget.image || widget.button || widget.control) out.push_back(widget);
    for (int i = 0; i < object.childCount(); ++i)
        CollectWidgets(object.child(i), depth + 1, widget.owner, out);
}

Box ToBox(const engine::PixelRect& r, const engine::Screen& screen) {
    const float height = static_cast<float>(screen.height);
    return {r.x, height - (r.y + r.height), r.x + r.width, height - r.y};
}

bool InSubtree(const engine::Object& object, const engine::Object& root) {
    for (const engine::Object* o = &object; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

// What a pointer cannot pass: a picture with some colour that is no icon.
bool Stops(const Widget& w) {
    return w.image && w.image->color.a > 0.05f && IconGlyph(w.image->sprite) == 0;
}

template <class T>
bool Has(const std::vector<const T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

float Rotation(const engine::Object& object) {
    const auto* layout = object.GetComponent<engine::RectLayout>();
    return layout ? layout->rotation : 0;
}

void DrawWidget(const Widget& w, const Box& box, const Canvas& canvas,
                const PointerLook& pointers) {
    if (w.control) {
        DrawControl(canvas, box, w.image ? w.image->sprite : "",
                    Has(pointers.held, static_cast<const kit::OnScreenControl*>(w.control)));
        return;
    }
    const float pixels = w.text ? static_cast<float>(w.text->fontSize) * canvas.scale : 0;
    if (w.button) {
        ButtonState state;
        state.disabled = !w.button->interactable;
        state.pressed = Has(pointers.pressed, static_cast<const engine::Button*>(w.button));
        state.hovered = box.Contains(pointers.mouseX, pointers.mouseY);
        const engine::Color face = w.image ? w.image->color : engine::Color{0.18f, 0.5f, 0.92f, 1};
        const unsigned icon = w.image ? IconGlyph(w.image->sprite) : 0;
        DrawButton(canvas, box, face, icon, w.text ? std::string_view(w.text->text) : "", pixels,
                   w.text ? w.text->color : engine::Color{}, state);
        return;
    }
    if (w.image && !DrawSprite(canvas, box, *w.image, Rotation(*w.object)))
        DrawPanel(canvas, box, w.image->color);
    if (w.text)
        DrawLabel(canvas, box, w.text->text, pixels, w.text->bold, w.text->color, w.text->align);
}

// Screen-space images and texts: placed in pixels by their anchors, over every page.
void DrawScreenSpace(const engine::Engine& engine, const Canvas& canvas) {
    const engine::Screen& screen = engine.screen();
    engine.ForEachObject([&](engine::Object& object) {
        if (!object.activeInHierarchy()) return;
        if (auto* image = Enabled<engine::ScreenImage>(object)) {
            const Box box =
                ToBox(engine::ScreenRectOf(image->anchor, image->pixelRect, screen), screen);
            if (!DrawSprite(canvas, box, *image, 0)) DrawPanel(canvas, box, image->color);
            if (auto* label = Enabled<engine::Text>(object))
                DrawLabel(canvas, box.Inset(box.height() * 0.1f), label->text,
                          static_cast<float>(label->fontSize) * canvas.scale, label->bold,
                          label->color, label->align);
        }
        if (auto* text = Enabled<engine::ScreenText>(object)) {
            // A text's rectangle may be empty: it then sits on its anchor point.
            Box box = ToBox(engine::ScreenRectOf(text->anchor, text->pixelRect, screen), screen);
            const auto size = static_cast<float>(text->fontSize);
            if (box.width() <= 0)
                box = {box.x0 - size * 4, box.y0 - size, box.x0 + size * 4, box.y0 + size};
            DrawLabel(canvas, box, text->text, size, text->bold, text->color, text->align);
        }
    });
}

ImVec4 ToImGui(const engine::Color& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

std::vector<Page> CollectPages(const engine::Engine& engine) {
    std::vector<Page> pages;
    const engine::Object* modal = engine::TopModalPage(engine);
    engine.ForEachObject([&pages, modal](engine::Object& object) {
        if (!object.activeInHierarchy() || !OnUiLayer(&object) || OnUiLayer(object.parent()))
            return;
        Page page{&object,
                  {},
                  object.GetComponent<engine::RectLayout>() != nullptr,
                  modal && InSubtree(*modal, object)};
        CollectWidgets(object, 0, nullptr, page.widgets);
        if (!page.widgets.empty()) pages.push_back(std::move(page));
    });
    std::stable_partition(pages.begin(), pages.end(), [](const Page& p) { return !p.covers; });
    return pages;
}

Box BoxOf(const engine::Object& object, const engine::Screen& screen) {
    return ToBox(engine::LayoutRectOf(object, screen), screen);
}

Target HitTest(const std::vector<Page>& pages, const engine::Screen& screen, float x, float y) {
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        if (!page->laidOut) continue;
        for (auto w = page->widgets.rbegin(); w != page->widgets.rend(); ++w) {
            if (!BoxOf(*w->object, screen).Contains(x, y)) continue;
            if (w->control) return {nullptr, w->control};
            if (w->owner) return {w->owner, nullptr};
            if (Stops(*w)) return {};
        }
        if (page->covers) return {};
    }
    return {};
}

bool PageTakesKey(const engine::Engine& engine, const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.keysym.sym == SDLK_ESCAPE) return false;
    return engine::TopModalPage(engine) != nullptr && !engine::TopPageListensForKeys(engine);
}

engine::Button* PageView::Draw(const engine::Engine& engine, const std::vector<Page>& pages,
                               const Canvas& canvas, const PointerLook& pointers) {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    const engine::Screen screen{std::max(1, static_cast<int>(size.x)),
                                std::max(1, static_cast<int>(size.y))};
    std::vector<const Page*> stacked;
    const Page* cover = nullptr;
    for (const Page& page : pages) {
        if (page.covers && page.laidOut) {
            cover = &page;
        } else if (!page.laidOut) {
            stacked.push_back(&page);
        } else {
            for (const Widget& w : page.widgets)
                DrawWidget(w, BoxOf(*w.object, screen), canvas, pointers);
        }
    }
    DrawScreenSpace(engine, canvas);
    if (cover) {
        DrawDim(canvas, {0, 0, size.x, size.y});
        for (const Widget& w : cover->widgets)
            DrawWidget(w, BoxOf(*w.object, screen), canvas, pointers);
    }
    return stacked.empty() ? nullptr : DrawStacked(stacked, canvas);
}

// Pages without a layout of their own: one panel each, the first at the top left, the others
// centred one under another.
engine::Button* PageView::DrawStacked(const std::vector<const Page*>& pages, const Canvas& canvas) {
    engine::Button* clicked = nullptr;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    float nextY = screen.y * 0.18f;
    ImGui::PushFont(canvas.fonts->Get(24 * canvas.scale, false));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Page& page = *pages[i];
        const std::string& name = page.root->name();
        if (i == 0)
            ImGui::SetNextWindowPos(ImVec2(kMargin, kMargin), ImGuiCond_Always, ImVec2(0, 0));
        else
            ImGui::SetNextWindowPos(ImVec2(screen.x / 2, nextY), ImGuiCond_Always, ImVec2(0.5f, 0));
        ImGui::SetNextWindowBgAlpha(0.9f);
        const std::string title =
            name + "##" + std::to_string(reinterpret_cast<std::uintptr_t>(page.root));
        ImGui::Begin(title.c_str(), nullptr,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoFocusOnAppearing);
        for (const Widget& w : page.widgets) {
            if (w.depth > 1) ImGui::Indent(static_cast<float>(w.depth - 1) * 10);
            if (w.image) {
                ImGui::PushStyleColor(ImGuiCol_PlotHistogram, ToImGui(w.image->color));
                const std::string overlay =
                    w.image->sprite.empty() ? w.object->name() : w.image->sprite;
                ImGui::ProgressBar(std::clamp(w.image->fillAmount, 0.0f, 1.0f), ImVec2(220, 0),
                                   overlay.c_str());
                ImGui::PopStyleColor();
            }
            if (w.button) {
                const std::string& label = w.text ? w.text->text : w.object->name();
                ImGui::BeginDisabled(!w.button->interactable);
                ImGui::PushID(w.object);
                if (ImGui::Button(label.c_str()) && w.button->clickable()) clicked = w.button;
                ImGui::PopID();
                ImGui::EndDisabled();
            } else if (w.text) {
                ImGui::TextColored(ToImGui(w.text->color), "%s", w.text->text.c_str());
            }
            if (w.depth > 1) ImGui::Unindent(static_cast<float>(w.depth - 1) * 10);
        }
        heights_[name] = ImGui::GetWindowHeight();
        ImGui::End();
        if (i > 0) nextY += heights_[name] + kGap;
    }
    ImGui::PopFont();
    return clicked;
}

}  // namespace desktop
