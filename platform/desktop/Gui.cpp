/*
 * Runs ImGui for one SDL window with OpenGL and keeps its font atlas fitted to the window's scale
 * and pixel density. Constructing a Gui creates the ImGui context, which baking fonts and running
 * frames both depend on. A frame goes from BeginFrame, which rebakes when scale or density has
 * moved a step, through the pages' drawing to EndFrame. Pages ask Fonts for a face by height, and
 * the stored density turns that height into framebuffer pixels.
 */
#include "desktop/Gui.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_freetype.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "desktop/Glsl.h"
#include "desktop/Icons.h"
#include "desktop/Window.h"

namespace desktop {

namespace {

// The typefaces by file name, and where Debian's fonts-inter and fonts-font-awesome keep them.
struct FontFile {
    const char* name;
    const char* debianFolder;
};
constexpr FontFile kRegularFont = {"Inter-SemiBold.otf", "/usr/share/fonts/opentype/inter"};
constexpr FontFile kBoldFont = {"Inter-ExtraBold.otf", "/usr/share/fonts/opentype/inter"};
constexpr FontFile kIconFont = {"fontawesome-webfont.ttf",
                                "/usr/share/fonts/truetype/font-awesome"};

// The file in the game's own font folder, else Debian's; empty when neither has it.
std::string Locate(const FontFile& font, const std::string& folder, std::string& lookedIn) {
    std::vector<std::filesystem::path> places;
    // An empty folder is skipped, as joining it to the name would search the working directory.
    if (!folder.empty()) places.push_back(std::filesystem::path(folder) / font.name);
    places.push_back(std::filesystem::path(font.debianFolder) / font.name);
    for (const std::filesystem::path& place : places) {
        // With an error code, exists reports failure instead of throwing, so an unreadable folder
        // counts as lacking the file.
        std::error_code error;
        if (std::filesystem::exists(place, error)) return place.string();
        lookedIn += std::string(lookedIn.empty() ? "" : ", ") + place.string();
    }
    return {};
}

// Latin letters, the middle dot and the dashes the pages write.
constexpr ImWchar kTextRanges[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2022, 0x2022, 0};

// Adds a text face and merges the icons into it. Merging goes into the font added last, so the
// text face must come first. ImGui keeps the pointers to both glyph ranges until the atlas is
// built, hence their static storage.
ImFont* AddFace(ImFontAtlas& atlas, const char* path, const char* iconPath, float pixels) {
    ImFontConfig config;
    config.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    ImFont* font = atlas.AddFontFromFileTTF(path, pixels, &config, kTextRanges);
    ImFontConfig icons;
    icons.MergeMode = true;
    icons.PixelSnapH = true;
    // Gives each icon at least the full text height as its advance, so narrow and wide icons line
    // up.
    icons.GlyphMinAdvanceX = pixels;
    atlas.AddFontFromFileTTF(iconPath, pixels * 0.92f, &icons, IconGlyphRanges());
    return font;
}

}  // namespace

ImFont* Fonts::Get(float pixels, bool bold) const {
    if (baked_.empty()) return ImGui::GetFont();
    // Baked sizes are whole pixels in ascending order, so half a pixel of slack accepts one that
    // was rounded down. At scale 1.05 size 24 is 25.2 and bakes at 25; asking for 25.2 looks for
    // at least 24.7 and finds it, not the 34 baked for size 32.
    for (const Baked& b : baked_)
        if (b.pixels >= pixels * density_ - 0.5f) return bold ? b.bold : b.regular;
    return bold ? baked_.back().bold : baked_.back().regular;
}

// Clearing the atlas destroys its fonts, so a pointer got from Get is dead after a bake and must
// be fetched again. Scale and density are stored before the files are looked for, so BeginFrame
// doesn't bake again each frame when they are missing.
void Fonts::Bake(float scale, float density) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.Clear();
    baked_.clear();
    scale_ = scale;
    density_ = density;
    problem_.clear();
    std::string lookedIn;
    const std::string regular = Locate(kRegularFont, folder_, lookedIn);
    const std::string bold = Locate(kBoldFont, folder_, lookedIn);
    const std::string icons = Locate(kIconFont, folder_, lookedIn);
    // One missing file drops all three; baked_ then stays empty and Get hands out ImGui's current
    // font.
    if (regular.empty() || bold.empty() || icons.empty()) {
        problem_ = "no page fonts (looked for " + lookedIn +
                   "); scripts/setup installs Debian's fonts-inter and fonts-font-awesome";
        atlas.AddFontDefault();
        atlas.Build();
        return;
    }
    // The builder must be chosen before Build; the light hinting flag set in AddFace belongs to
    // it.
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    atlas.TexDesiredWidth = 2048;
    for (float size : kSizes) {
        const float pixels = std::round(size * scale * density);
        // Braces evaluate left to right, so the regular face at the smallest size enters the atlas
        // first and becomes ImGui's default font.
        baked_.push_back({pixels, AddFace(atlas, regular.c_str(), icons.c_str(), pixels),
                          AddFace(atlas, bold.c_str(), icons.c_str(), pixels)});
    }
    atlas.Build();
}

// Keeps a reference to the window, which must outlive this object.
Gui::Gui(Window& window, std::string fontFolder) : window_(window) {
    fonts_.SetFolder(std::move(fontFolder));
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // pages are laid out by the game, nothing to remember
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 12;
    style.FrameRounding = 10;
    style.FramePadding = ImVec2(18, 10);
    style.ItemSpacing = ImVec2(12, 10);
    ImGui_ImplSDL2_InitForOpenGL(window.sdl(), window.glContext());
    ImGui_ImplOpenGL3_Init(kGlslVersion);
}

// Reverse order of set-up: the back-ends still use the ImGui context, and the renderer frees its
// objects in the GL context, so both must exist here.
Gui::~Gui() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void Gui::BeginFrame(float uiScale) {
    // Sizes snap to steps of a twentieth, so dragging a window's edge rebakes now and then.
    const float scale = std::max(0.25f, std::round(uiScale * 20) / 20);
    int windowWidth = 0, pixelWidth = 0, height = 0;
    SDL_GetWindowSize(window_.sdl(), &windowWidth, &height);
    window_.DrawableSize(pixelWidth, height);
    // Density snaps to quarters and is at least 1: 1920 pixels across a 1280 wide window give
    // round(6) / 4 = 1.5. A window of no width counts as 1, avoiding a division by zero.
    const float density =
        windowWidth > 0 ? std::max(1.0f, std::round(4.0f * pixelWidth / windowWidth) / 4) : 1;
    // Exact comparison works because both sides come from the same rounding.
    if (scale != fonts_.scale() || density != fonts_.density()) {
        // The first frame's back-end set-up makes the texture; later bakes replace it.
        const bool first = fonts_.scale() == 0;
        if (!first) ImGui_ImplOpenGL3_DestroyFontsTexture();
        fonts_.Bake(scale, density);
        if (!first) ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    // ImGui's own text (the stacked panels) at its window size on the finer glyphs.
    ImGui::GetIO().FontGlobalScale = 1.0f / density;
    // ImGui locks the atlas from NewFrame on, so baking has to be over by now. The back-ends go
    // first because NewFrame reads the display size and time they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void Gui::EndFrame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool Gui::keyboardTaken() const {
    return ImGui::GetIO().WantTextInput;
}

}  // namespace desktop
