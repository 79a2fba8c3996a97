#pragma once

// What the page's renderers take of the plan, each in a module of its own: the render shared
// out, a share's notes each rendered to its 16-bit bytes, and the shares joined into the WAV
// file through a byte sink.

#include <scoretone/scoretone.h>

#include "output/byte_sink.h"
#include "rendering/pcm16_note.h"
#include "rendering/shared_render.h"

namespace scoretone {

// The plan's render shared out among up to `workers` renderers that share no memory.
SharedRender share_out(const Plan& plan, unsigned workers);

}  // namespace scoretone
