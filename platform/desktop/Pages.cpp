/*
 * Gathers the game's UI objects into pages and draws each page as an ImGui window. CollectPages
 * finds the root objects and walks their subtrees into flat widget lists, which PageView::Draw
 * then lays out in order. Widgets hold raw pointers to live engine objects, so pages are good for
 * one frame and must not outlast the objects. A click is handed back as a pointer instead of being
 * run while drawing.
 */
#include "desktop/Pages.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/Ui.h"

namespace desktop {

namespace {

constexpr float kDefaultFontSize = 24;  // engine::Text's default: ImGui's font at scale 1.6
constexpr float kFontScaleAtDefault = 1.6f;
constexpr float kMargin = 12;
constexpr float kGap = 10;

bool OnUiLayer(const engine::Object* object) {
    return object && object->layer() == kUiLayer;
}

// Walks depth first, parent before children, which gives the drawing order. An inactive object
// cuts off its whole subtree, while an active one with nothing to show is skipped but still passes
// depth + 1 to its children.
void CollectWidgets(engine::Object& object, int depth, std::vector<Widget>& out) {
    if (!object.activeInHierarchy()) return;
    Widget widget{&object, depth, object.GetComponent<engine::Text>(),
                  object.GetComponent<engine::Image>(), object.GetComponent<engine::Button>()};
    if (widget.text && !widget.text->enabled()) widget.text = nullptr;
    if (widget.image && !widget.image->enabled()) widget.image = nullptr;
    if (widget.button && !widget.button->enabled()) widget.button = nullptr;
    if (widget.text || widget.image || widget.button) out.push_back(widget);
    for (int i = 0; i < object.childCount(); ++i) CollectWidgets(object.child(i), depth + 1, out);
}

ImVec4 ToImGui(const engine::Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// A null text counts as size 24. Size 24 gives 1.6 and 48 gives 3.2; the limits are reached at 9
// (0.6) and 60 (4.0).
float FontScale(const engine::Text* text) {
    const float size = text ? static_cast<float>(text->fontSize) : kDefaultFontSize;
    return std::clamp(size / kDefaultFontSize * kFontScaleAtDefault, 0.6f, 4.0f);
}

bool DrawButton(const Widget& w, bool blocked) {
    const std::string& label = w.text ? w.text->text : w.object->name();
    // A blocked button keeps its normal look, since the greying below follows interactable alone;
    // its clicks are just not reported.
    const bool clickable = w.button->clickable() && !blocked;
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(kButtonRgb[0] / 255.0f, kButtonRgb[1] / 255.0f,
                                                  kButtonRgb[2] / 255.0f, 1));
    ImGui::BeginDisabled(!w.button->interactable);
    // Keyed by object, so two buttons with the same label in one window stay distinct to ImGui.
    ImGui::PushID(w.object);
    // ImGui::Button stands left of && so that the button is drawn even when its click will not
    // count.
    const bool clicked = ImGui::Button(label.c_str(), ImVec2(0, 0)) && clickable;
    ImGui::PopID();
    ImGui::EndDisabled();
    ImGui::PopStyleColor();
    return clicked;
}

// An image as a bar filled to its fill amount, named by its picture.
void DrawImage(const Widget& w) {
    const engine::Image& image = *w.image;
    const engine::Color& c = image.color;
    // Picks overlay text that contrasts with the bar: yellow (1, 1, 0) weighs 0.9 and gets black,
    // blue (0, 0, 1) weighs 0.1 and gets white.
    const bool bright = 0.3f * c.r + 0.6f * c.g + 0.1f * c.b > 0.6f;
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, ToImGui(c));
    ImGui::PushStyleColor(ImGuiCol_Text, bright ? ImVec4(0, 0, 0, 1) : ImVec4(1, 1, 1, 1));
    const std::string overlay = image.sprite.empty() ? w.object->name() : image.sprite;
    ImGui::ProgressBar(std::clamp(image.fillAmount, 0.0f, 1.0f), ImVec2(180, 0), overlay.c_str());
    ImGui::PopStyleColor(2);
}

// Returns whether the widget's button was clicked.
bool DrawWidget(const Widget& w, bool blocked) {
    // The scale sticks to the window until set again, so each widget sets its own.
    ImGui::SetWindowFontScale(FontScale(w.text));
    // Depths 0 and 1 share the left edge and depth 3 moves in by 20. The test also keeps a zero
    // from reaching Indent, which would take it as the default spacing.
    if (w.depth > 1) ImGui::Indent(static_cast<float>(w.depth - 1) * 10);
    bool clicked = false;
    if (w.image) DrawImage(w);
    // A button uses the text as its label, so the text is printed separately just when there is no
    // button.
    if (w.button)
        clicked = DrawButton(w, blocked);
    else if (w.text)
        ImGui::TextColored(ToImGui(w.text->color), "%s", w.text->text.c_str());
    if (w.depth > 1) ImGui::Unindent(static_cast<float>(w.depth - 1) * 10);
    return clicked;
}

}  // namespace

std::vector<Page> CollectPages(const engine::Engine& engine) {
    std::vector<Page> pages;
    engine.ForEachObject([&pages](engine::Object& object) {
        // A null parent is not on the UI layer, so a top-level UI object starts a page.
        if (!object.activeInHierarchy() || !OnUiLayer(&object) || OnUiLayer(object.parent()))
            return;
        Page page{&object, {}};
        CollectWidgets(object, 0, page.widgets);
        if (!page.widgets.empty()) pages.push_back(std::move(page));
    });
    return pages;
}

engine::Button* PageView::Draw(const std::vector<Page>& pages, bool blocked) {
    engine::Button* clicked = nullptr;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    float nextY = screen.y * 0.18f;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Page& page = pages[i];
        const std::string& name = page.root->name();
        if (i == 0)
            ImGui::SetNextWindowPos(ImVec2(kMargin, kMargin), ImGuiCond_Always, ImVec2(0, 0));
        else
            ImGui::SetNextWindowPos(ImVec2(screen.x / 2, nextY), ImGuiCond_Always, ImVec2(0.5f, 0));
        ImGui::SetNextWindowBgAlpha(0.8f);
        // ImGui tells windows apart by title, so the address keeps pages with equal names
        // separate; the title bar is hidden.
        const std::string title =
            name + "##" + std::to_string(reinterpret_cast<std::uintptr_t>(page.root));
        ImGui::Begin(title.c_str(), nullptr,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoFocusOnAppearing);
        for (const Widget& widget : page.widgets)
            if (DrawWidget(widget, blocked)) clicked = widget.button;
        heights_[name] = ImGui::GetWindowHeight();
        ImGui::End();
        // The first page sits apart in the corner and does not push the column down. On a 720-high
        // screen the column starts at 129.6, and a 100-high page puts the next one at 239.6.
        if (i > 0) nextY += heights_[name] + kGap;
    }
    return clicked;
}

}  // namespace desktop
