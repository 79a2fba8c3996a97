#pragma once

// The settings' names, parsing and checks: declared in the library's public header.
#include <scoretone/scoretone.h>
