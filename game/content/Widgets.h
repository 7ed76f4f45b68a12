/*
 * Declares the page, text and button builders shared by the scene files; each returns a reference
 * to what it has just created.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/Ui.h"

// Small builders for the pages that scene builders lay out.
namespace game::content {

engine::Object& MakePage(engine::Engine& engine, const std::string& name, engine::Object* parent,
                         bool shown);
engine::Text& MakeText(engine::Engine& engine, engine::Object& parent, const std::string& name,
                       const std::string& text);
// The button keeps the handler beyond this call, so the handler must not capture the caller's
// locals by reference.
engine::Button& MakeButton(engine::Engine& engine, engine::Object& parent, const std::string& name,
                           const std::string& label, const std::string& handlerName,
                           std::function<void()> handler);

}  // namespace game::content
