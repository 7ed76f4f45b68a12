#pragma once

#include <cstdio>
#include <string>

namespace runner {

// `busgame buttons`: every clickable object of every scene with the handlers it calls.
void ListButtons(std::FILE* out);
// `busgame objects [SCENE]`: the hierarchy of one scene, or of all: name, tag, layer, active,
// components. Returns false when the scene is unknown.
bool ListObjects(std::FILE* out, const std::string& scene);

}  // namespace runner
